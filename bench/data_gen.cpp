/*
 * Builds a household of names, providers and claims from one seeded generator, and writes it to a
 * folder as the files the store reads. makeHousehold takes the names as listed, then draws the
 * providers and after them the claims in index order, so adding, removing or moving a draw changes
 * what follows it. writeHousehold turns the result into the claim file and the two list files.
 * writeHouseholdDetails has to run after it, because it reads that claim file back; its values
 * come from the claim's index and need no generator. A failed read or write ends the process
 * through qFatal.
 */
#include "data_gen.h"

#include "store/claim_store.h"
#include "store/details_db.h"

#include "platform/file_ops.h"
#include "store/dates.h"
#include "store/list_files.h"

#include <QDate>

#include <algorithm>

namespace vxbench {

namespace {

// splitmix64: the same numbers on every platform, unlike the standard
// distributions.
class Rng {
  public:
    explicit Rng(quint64 seed) : state_(seed) {}
    // The state moves on by an odd constant, and the shifts and multiplications mix a copy of it.
    // Unsigned arithmetic wraps modulo 2^64 by the language's rules, so the overflow is well
    // defined.
    quint64 next() {
        quint64 z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    int below(int n) { return int(next() % quint64(n)); }
    // Both ends are included: between(-45, 10) is -45 plus a number from 0 to 55. hi must not be
    // less than lo, since below needs a positive n for its modulo.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

  private:
    quint64 state_;
};

// makeHousehold picks from these tables with the entry counts written as plain numbers (40 here,
// 56 surnames, 12 towns, 10 of each suffix, 27 note parts). A longer table needs its number raised
// to be used in full, and a shorter one would be read past its end.
const char* const FirstNames[] = {
    "Ann",    "Anna",     "Andrew", "Barbara", "Ben",      "Bob",   "Carol",   "Charles",
    "Chris",  "Dana",     "David",  "Dorothy", "Edward",   "Elena", "Emily",   "Frank",
    "Grace",  "Hannah",   "Henry",  "Isabel",  "Jack",     "James", "Jane",    "Joseph",
    "Karen",  "Laura",    "Linda",  "Lucas",   "Margaret", "Maria", "Michael", "Nancy",
    "Oliver", "Patricia", "Paul",   "Rachel",  "Robert",   "Sarah", "Thomas",  "William",
};

const char* const Surnames[] = {
    "Adams",   "Baker",   "Bennett", "Brooks",    "Campbell", "Carter",  "Chen",    "Collins",
    "Cooper",  "Diaz",    "Edwards", "Evans",     "Fischer",  "Foster",  "Garcia",  "Gonzalez",
    "Gray",    "Hall",    "Harris",  "Hernandez", "Hughes",   "Jackson", "Kelly",   "Kim",
    "Lee",     "Lewis",   "Lopez",   "Martin",    "Mitchell", "Morgan",  "Murphy",  "Nguyen",
    "O'Brien", "Parker",  "Patel",   "Perez",     "Peterson", "Price",   "Ramirez", "Reed",
    "Rivera",  "Roberts", "Rogers",  "Sanders",   "Schmidt",  "Shaw",    "Stewart", "Sullivan",
    "Taylor",  "Turner",  "Walker",  "Ward",      "Watson",   "Wright",  "Young",   "Zimmerman",
};

const char* const Towns[] = {
    "Riverside", "Oak Park",  "Fairview", "Springfield", "Lakewood",   "Greenville",
    "Millbrook", "Westfield", "Ashland",  "Brookside",   "Cedar Hill", "Northgate",
};

const char* const PracticeSuffixes[] = {
    " Family Practice", " Pediatrics", " Dental",           " Orthodontics", " Eye Care",
    " Dermatology",     " Cardiology", " Physical Therapy", " Chiropractic", " Podiatry",
};

const char* const FacilitySuffixes[] = {
    " Medical Center", " Hospital",       " Pharmacy", " Radiology", " Urgent Care",
    " Laboratory",     " Surgery Center", " Clinic",   " Imaging",   " Ambulance",
};

const char* const NoteParts[] = {
    "annual checkup",
    "follow-up visit",
    "flu shot",
    "lab work, blood panel",
    "x-ray left wrist",
    "prescription refill",
    "cleaning and exam",
    "new glasses",
    "physical therapy session",
    "emergency room visit",
    "allergy testing",
    "ear infection",
    "stitches, right knee",
    "MRI lower back",
    "well-child visit",
    "contact lenses",
    "orthodontic adjustment",
    "vaccination",
    "sports physical",
    "sinus infection",
    "deductible applied",
    "copay at visit",
    "billed twice, called office",
    "referral from GP",
    "claim resubmitted",
    "paid by check #",
    "see EOB in file",
};

} // namespace

Household makeHousehold(int claimCount, quint64 seed) {
    Rng rng(seed);
    Household h;
    for (const char* n : FirstNames)
        h.names << QString::fromLatin1(n);

    // Doctors, practices and facilities until there are 300 distinct names.
    QStringList seen;
    // Runs until 300 distinct names are found, so the tables must be able to yield that many; the
    // doctors alone give 40 x 56 = 2240 combinations.
    while (h.providers.size() < 300) {
        QString p;
        switch (rng.below(4)) {
        case 0:
            p = QStringLiteral("Dr. %1 %2")
                    .arg(QString::fromLatin1(FirstNames[rng.below(40)]),
                         QString::fromLatin1(Surnames[rng.below(56)]));
            break;
        case 1:
            p = QString::fromLatin1(Surnames[rng.below(56)]) +
                QString::fromLatin1(PracticeSuffixes[rng.below(10)]);
            break;
        case 2:
            p = QString::fromLatin1(Towns[rng.below(12)]) +
                QString::fromLatin1(FacilitySuffixes[rng.below(10)]);
            break;
        default:
            p = QStringLiteral("%1 & %2%3")
                    .arg(QString::fromLatin1(Surnames[rng.below(56)]),
                         QString::fromLatin1(Surnames[rng.below(56)]),
                         QString::fromLatin1(PracticeSuffixes[rng.below(10)]));
            break;
        }
        // Cut before the duplicate test, so that two long names that become equal at 30 characters
        // count as one.
        p.truncate(30);
        if (!h.providers.contains(p))
            h.providers << p;
    }

    // Claims are typed in as the bills come, so the file is roughly in date
    // order, with bills that arrive weeks late.
    const QDate first(1995, 1, 1);
    const QDate last(2024, 12, 31);
    const qint64 span = first.daysTo(last);
    h.claims.resize(size_t(claimCount));
    for (int i = 0; i < claimCount; ++i) {
        vx::ClaimRecord& c = h.claims[size_t(i)];
        c.setRecordNumber(i + 1);
        // A few family members go to the doctor far more often.
        const int who = rng.chance(50) ? rng.below(8) : rng.below(40);
        c.setText(vx::ClaimRecord::Name, h.names[who]);
        // Spreads the claims evenly over the span of 10957 days: of 20000 claims, index 10000
        // lands on 10957 * 10000 / 19999 = day 5478. A single claim gets day 0, which avoids
        // dividing by zero.
        qint64 day = claimCount > 1 ? span * i / (claimCount - 1) : 0;
        // The shift of up to 45 days back or 10 days forward puts neighbours out of order; the
        // clamp keeps the first and last claims inside the 30 years.
        day = std::clamp<qint64>(day + rng.between(-45, 10), 0, span);
        const QDate date = first.addDays(day);
        c.setText(vx::ClaimRecord::ClaimDate, vx::formatLongDate(date));
        const int where = rng.chance(40) ? rng.below(25) : rng.below(300);
        // The first 25 providers get about 45 percent of the claims: 40 directly and 60 * 25 / 300
        // = 5 from the wide draw. A claim keeps 26 characters of a name where the provider list
        // keeps 30, so a long name differs between the two files.
        c.setText(vx::ClaimRecord::Provider, h.providers[where].left(26));
        if (!rng.chance(10)) {
            QString notes = QString::fromLatin1(NoteParts[rng.below(27)]);
            if (rng.chance(60))
                notes += QStringLiteral("; ") + QString::fromLatin1(NoteParts[rng.below(27)]);
            if (rng.chance(30))
                notes += QStringLiteral("; ") + QString::fromLatin1(NoteParts[rng.below(27)]);
            // The second and third parts are drawn independently, so a note has one to three
            // parts, and the joined text is cut at 80 characters.
            c.setText(vx::ClaimRecord::Notes, notes.left(80));
        }
        const vx::Money cost = vx::Money(rng.between(1500, 250000)) * 100; // 15.00 .. 2500.00
        c.setMoney(vx::ClaimRecord::Cost, cost);
        // The household pays the bill and the insurers pay it back in part,
        // or it pays a copay at the visit and the provider bills the
        // insurer.
        const bool paidBill = rng.chance(70);
        // Money counts ten-thousandths, so 10000 is 1.00 and the copay is a whole amount from
        // 10.00 to 50.00.
        const vx::Money paid = paidBill ? cost : vx::Money(rng.between(10, 50)) * 10000;
        c.setMoney(vx::ClaimRecord::Paid, paid);
        if (rng.chance(85)) {
            const QDate sent = date.addDays(rng.between(1, 30));
            c.setText(vx::ClaimRecord::PrimarySent, vx::formatLongDate(sent));
            if (rng.chance(90)) {
                c.setText(vx::ClaimRecord::PrimaryReturned,
                          vx::formatLongDate(sent.addDays(rng.between(7, 60))));
                // Dividing by 100 first loses nothing, because cost is a multiple of 100: 150000 /
                // 100 * 50 = 75000, or 7.50 of 15.00. With at most 80 percent here and 20 from the
                // secondary insurer, the two never pay back more than was paid.
                const int share = rng.between(50, 80);
                if (paidBill)
                    c.setMoney(vx::ClaimRecord::PrimaryAmount, paid / 100 * share);
            }
            if (rng.chance(30)) {
                const QDate sent2 = sent.addDays(rng.between(20, 70));
                c.setText(vx::ClaimRecord::SecondarySent, vx::formatLongDate(sent2));
                if (rng.chance(80)) {
                    c.setText(vx::ClaimRecord::SecondaryReturned,
                              vx::formatLongDate(sent2.addDays(rng.between(7, 45))));
                    const int share = rng.between(5, 20);
                    if (paidBill)
                        c.setMoney(vx::ClaimRecord::SecondaryAmount, paid / 100 * share);
                }
            }
        }
    }
    return h;
}

// The records are joined without header or separator, so the record at index i starts at i *
// ClaimRecord::Size.
QByteArray claimFileBytes(const std::vector<vx::ClaimRecord>& claims) {
    QByteArray out;
    out.reserve(qsizetype(claims.size()) * vx::ClaimRecord::Size);
    for (const vx::ClaimRecord& c : claims)
        out.append(c.data(), vx::ClaimRecord::Size);
    return out;
}

void writeHousehold(const QString& dir, const Household& h) {
    auto put = [&](const char* name, const QByteArray& bytes) {
        const vx::FileStatus st =
            vx::fileops::replace(vx::dataPath(dir, QString::fromLatin1(name)),
                                 vx::dataPath(dir, QStringLiteral("bench.tmp")), bytes);
        if (!st)
            qFatal("cannot write %s", qPrintable(st.message()));
    };
    put(vx::files::Claims, claimFileBytes(h.claims));
    QByteArray names, providers;
    for (const QString& n : h.names)
        names += vx::fixedWidth(n, vx::NameRecordSize);
    for (const QString& p : h.providers)
        providers += vx::fixedWidth(p, vx::ProviderRecordSize);
    put(vx::files::Names, names);
    put(vx::files::Providers, providers);
}

void writeHouseholdDetails(const QString& dir, const Household& h) {
    std::vector<std::pair<int, vx::ClaimDetails>> all;
    all.reserve(h.claims.size());
    for (size_t i = 0; i < h.claims.size(); ++i) {
        vx::ClaimDetails d;
        d.insurer[0].status = vx::ClaimStatus(int(i % vx::ClaimStatusCount));
        // 7919 and 1000003 have no common factor, so the claim numbers stay distinct for the first
        // 1000003 claims; index 127 gives 1005713 % 1000003 = 5710.
        d.insurer[0].claimNumber = QStringLiteral("IC-%1").arg(i * 7919 % 1000003);
        d.insurer[0].eobDate = QDate(2020, 1, 1).addDays(qint64(i % 1500));
        if (d.insurer[0].status == vx::ClaimStatus::Denied)
            d.insurer[0].denialReason = QStringLiteral("not a covered service");
        // Changes once in three claims while the first insurer's status changes with each claim,
        // so the two statuses come in varied pairs.
        d.insurer[1].status = vx::ClaimStatus(int((i / 3) % vx::ClaimStatusCount));
        // The method runs through 1 to 6 and leaves out 0; the amount is i cents, so the first
        // claim has a payment of 0.
        d.payment = vx::HouseholdPayment{QDate(2020, 1, 1).addDays(qint64(i % 1400)),
                                         vx::PaymentMethod(int(i % 6) + 1), vx::Money(i) * 100};
        const QDate day = QDate(2020, 2, 1).addDays(qint64(i % 1300));
        d.log = {{day.addDays(20), QStringLiteral("called, reprocessing, ref %1").arg(i)},
                 {day.addDays(10), QStringLiteral("letter received")},
                 {day, QStringLiteral("sent to the insurer")}};
        all.emplace_back(int(i) + 1, std::move(d));
    }
    vx::ClaimStore store(dir);
    QByteArray bytes;
    if (!vx::fileops::readAll(vx::dataPath(dir, QString::fromLatin1(vx::files::Claims)), bytes))
        qFatal("cannot read the claim file in %s", qPrintable(dir));
    const vx::FileStatus st = store.details().writeMany(all, bytes);
    if (!st)
        qFatal("cannot write the details: %s", qPrintable(st.message()));
}

vx::ClaimRecord extraClaim(const Household& h) {
    vx::ClaimRecord c;
    // Needs a household of at least 4 names and 18 providers. The record number is left unset; the
    // amounts below are 125.00 and 25.00.
    c.setText(vx::ClaimRecord::Name, h.names[3]);
    c.setText(vx::ClaimRecord::ClaimDate, QStringLiteral("06-15-2010"));
    c.setText(vx::ClaimRecord::Provider, h.providers[17].left(26));
    c.setText(vx::ClaimRecord::Notes, QStringLiteral("follow-up visit; copay at visit"));
    c.setMoney(vx::ClaimRecord::Cost, 1250000);
    c.setMoney(vx::ClaimRecord::Paid, 250000);
    return c;
}

} // namespace vxbench
