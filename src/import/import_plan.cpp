/*
 * Turns the claims read from a file into a plan against the stored claims, and holds the date and
 * amount parsing for values as files write them. makePlan takes each claim through one path: find
 * the member, cut the names to their fields, match by claim number, then by a key of member, date,
 * provider and cost, and finally fill, skip, add or refuse. The order of claims matters, because a
 * match uses up a stored claim and a later claim can build on an earlier one. Only the plan is
 * changed; the input stays as it was.
 */
#include "import/import_plan.h"

#include "platform/clock.h"
#include "store/claim_store.h"
#include "store/dates.h"

#include <QSet>

namespace vx::import {

QString fileSizeProblem(qint64 size) {
    if (size <= MaxFileSize)
        return {};
    return QStringLiteral("the file is %1 MiB; files above %2 MiB are not imported")
        .arg(size / (1024 * 1024))
        .arg(MaxFileSize / (1024 * 1024));
}

namespace {

QString folded(const QString& text) {
    return text.trimmed().toCaseFolded();
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits only, 1 to `most` of them.
bool readDigits(QStringView part, int most, int& value) {
    if (part.isEmpty() || part.size() > most)
        return false;
    value = 0;
    for (QChar c : part) {
        if (!isDigit(c))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return true;
}

// The stored key of a claim a file's claim may duplicate: member, date,
// provider (without regard to the case of ASCII letters or trailing blanks)
// and cost, as bytes.
constexpr int MaxKeySize = ClaimRecord::Name.width + ClaimRecord::Provider.width + 18;

// Writes the key at out (room for MaxKeySize bytes); its length.
int writeKey(const ClaimRecord& c, const QDate& today, char* out) {
    // Each text ends in a zero byte, so that "ab" then "c" cannot give the same key as "a" then
    // "bc". The two zero bytes and two 8-byte numbers are the 18 added in MaxKeySize.
    char* const begin = out;
    const auto text = [&](TextField f) {
        const char* p = c.data() + f.offset;
        int n = f.width;
        while (n > 0 && p[n - 1] == ' ')
            --n;
        for (int i = 0; i < n; ++i)
            *out++ = p[i] >= 'A' && p[i] <= 'Z' ? char(p[i] - 'A' + 'a') : p[i];
        *out++ = '\0';
    };
    const auto number = [&](qint64 v) {
        for (int i = 0; i < 8; ++i)
            *out++ = char((v >> (8 * i)) & 0xFF);
    };
    text(ClaimRecord::Name);
    // The date goes in as a number rather than as its text, so the key does not hang on how the
    // field is written.
    number(claimDateKey(
        QByteArrayView(c.data() + ClaimRecord::ClaimDate.offset, ClaimRecord::ClaimDate.width),
        today));
    text(ClaimRecord::Provider);
    number(c.money(ClaimRecord::Cost));
    return int(out - begin);
}

// The stored claims of each key, each to be matched once, in record order:
// a chain of places in the claims (1-based) through `next_`, from the first
// not yet matched.  The keys are held one after another in one buffer that
// never grows, so the table holds views of them.
class StoredByKey {
  public:
    // Sized at once for the longest keys, because growing keys_ would move the bytes that the
    // table's views point to. next_ has one place more than there are claims, since places start
    // at 1 and 0 ends a chain. The claims are held by reference and must outlive this object.
    StoredByKey(const std::vector<ClaimRecord>& claims, const QDate& today)
        : claims_(claims), today_(today), keys_(claims.size() * MaxKeySize),
          next_(claims.size() + 1, 0) {
        chains_.reserve(qsizetype(claims.size()));
        char* at = keys_.data();
        for (size_t i = 0; i < claims.size(); ++i) {
            const int n = writeKey(claims[i], today, at);
            Chain& chain = chains_[QByteArrayView(at, n)];
            at += n;
            const int place = int(i) + 1;
            // Appending at the end keeps record order. If records 2, 5 and 9 share a key, first is
            // 2, next_[2] is 5, next_[5] is 9 and last is 9.
            if (chain.first == 0)
                chain.first = place;
            else
                next_[size_t(chain.last)] = place;
            chain.last = place;
        }
    }
    // The record number of the next stored claim with the claim's key not
    // yet matched; 0 when none.
    int take(const ClaimRecord& claim) {
        // The key may live on the stack because find only compares it; inserting it would leave
        // the table with a dangling view.
        char key[MaxKeySize];
        const auto it = chains_.find(QByteArrayView(key, writeKey(claim, today_, key)));
        if (it == chains_.end() || it->first == 0)
            return 0;
        const int place = it->first;
        // Moving the head on uses the claim up. With two stored claims of one key and three such
        // claims in the file, the third gets 0 and can be added as a visit of its own.
        it->first = next_[size_t(place)];
        return claims_[size_t(place - 1)].recordNumber();
    }

  private:
    struct Chain {
        int first = 0, last = 0;
    };
    const std::vector<ClaimRecord>& claims_;
    QDate today_;
    std::vector<char> keys_;
    QHash<QByteArrayView, Chain> chains_;
    std::vector<int> next_;
};

QString dateField(const QDate& d) {
    return d.isValid() ? formatLongDate(d) : QString();
}

// Stores the date in the field as dateField gives it, without a detour
// through text.
void setDate(ClaimRecord& c, TextField f, const QDate& d) {
    int y = 0, m = 0, day = 0;
    if (d.isValid())
        d.getDate(&y, &m, &day);
    // Years outside 1 to 9999 do not fit the ten characters written below, and a null date must
    // blank the field, so both take the way through text. March 7, 2024 takes the short way and
    // becomes "03-07-2024".
    if (!d.isValid() || y < 1 || y > 9999) {
        c.setText(f, dateField(d));
        return;
    }
    const char text[10] = {char('0' + m / 10),   char('0' + m % 10),       '-',
                           char('0' + day / 10), char('0' + day % 10),     '-',
                           char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                           char('0' + y % 10)};
    c.setRaw(f, QByteArrayView(text, 10));
}

// The claim with the chosen insurer's fields taken from the file where the
// file gives them.
ClaimRecord filled(ClaimRecord c, const SourceClaim& s, Insurer insurer) {
    const bool primary = insurer == Insurer::Primary;
    const TextField sent = primary ? ClaimRecord::PrimarySent : ClaimRecord::SecondarySent;
    const TextField returned =
        primary ? ClaimRecord::PrimaryReturned : ClaimRecord::SecondaryReturned;
    const MoneyField amount = primary ? ClaimRecord::PrimaryAmount : ClaimRecord::SecondaryAmount;
    // A value the file lacks leaves the record's own in place. An amount of 0 with hasAmount set
    // is a given value and does overwrite.
    if (s.sent.isValid())
        setDate(c, sent, s.sent);
    if (s.returned.isValid())
        setDate(c, returned, s.returned);
    if (s.hasAmount)
        c.setMoney(amount, s.amount);
    return c;
}

// The text cut to a width, and a message when it was cut.
QString cut(const QString& text, int width, const QString& what, QStringList& messages) {
    const QString t = text.trimmed();
    // The width is counted in bytes of the code page the record stores, not in QString characters.
    // The kept part is trimmed again because the cut may fall just after a blank.
    const QByteArray bytes = toCp1252(t);
    if (bytes.size() <= width)
        return t;
    const QString kept = fromCp1252(bytes.left(width)).trimmed();
    const QString m = QStringLiteral("%1 \"%2\" is cut to %3 characters: \"%4\"")
                          .arg(what, t)
                          .arg(width)
                          .arg(kept);
    // Different texts can be cut in separate calls, but the same message is listed once.
    if (!messages.contains(m))
        messages << m;
    return kept;
}

} // namespace

namespace {

// memberFor with the lists folded once, for the many claims of a file.
class MemberFinder {
  public:
    explicit MemberFinder(const PlanInput& input) {
        for (auto it = input.memberMap.cbegin(); it != input.memberMap.cend(); ++it)
            mapped_.insert(folded(it.key()), it.value().trimmed());
        // Of members that differ only in case or outer blanks, the first in the list gives the
        // spelling used.
        for (const QString& m : input.members)
            if (!m.trimmed().isEmpty() && !members_.contains(folded(m)))
                members_.insert(folded(m), m.trimmed());
    }
    QString find(const QString& patient) {
        if (const auto it = found_.constFind(patient); it != found_.cend())
            return it.value();
        const QString p = folded(patient);
        QString out = mapped_.value(p);
        // A patient mapped to a blank member is not looked for in the list, so the blank mapping
        // stands and the claim ends up refused.
        if (out.isEmpty() && !p.isEmpty() && !mapped_.contains(p)) {
            const QString first = p.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            const QString cutName = fromCp1252(toCp1252(p).left(NameRecordSize)).trimmed();
            // Tried in order until one is a member: for "Ann Smith" the whole "ann smith", then
            // "ann", then the whole name cut to NameRecordSize bytes, which finds a long name that
            // the list holds only in its cut form.
            for (const QString& candidate : {p, first, cutName})
                if (out.isEmpty())
                    out = members_.value(candidate);
        }
        // Kept under the text as the file spells it, and misses are kept too, so a repeated
        // patient costs one lookup.
        found_.insert(patient, out);
        return out;
    }

  private:
    QHash<QString, QString> mapped_, members_, found_;
};

} // namespace

QString memberFor(const QString& patient, const PlanInput& input) {
    // Folds both lists anew on each call; a loop over many patients should share one MemberFinder,
    // as makePlan does.
    return MemberFinder(input).find(patient);
}

ImportPlan makePlan(const ReadResult& read, const PlanInput& input) {
    ImportPlan plan;
    plan.insurer = input.insurer;
    // The two insurers number claims separately, so only the chosen insurer's numbers may identify
    // a stored claim.
    const QHash<QString, int>& storedNumbers =
        input.insurer == Insurer::Secondary ? input.secondaryClaimNumbers : input.claimNumbers;
    // An unreadable file gives a plan with just the error and the insurer; claims the reader may
    // have collected are ignored.
    if (!read.error.isEmpty()) {
        plan.error = read.error;
        return plan;
    }
    plan.refused = read.refused;
    plan.messages = read.notes;
    const QDate today = clock::today();

    // Stored claims by key, each usable once, in record order.
    StoredByKey byKey(input.claims, today);
    plan.adds.reserve(read.claims.size());
    // Record number -> index in fills; claim number -> index in adds.
    QHash<int, qsizetype> fillAt;
    // Holds indexes rather than pointers, which stay right however plan.adds is stored.
    QHash<QString, qsizetype> addedNumbers;
    addedNumbers.reserve(qsizetype(read.claims.size()));
    const int room = MaxClaims - int(input.claims.size());
    MemberFinder members(input);
    // The names the lists hold or the plan adds, folded.
    QSet<QString> memberNames, providerNames;
    for (const QString& m : input.members)
        memberNames.insert(folded(m));
    for (const QString& p : input.providers)
        providerNames.insert(folded(p));
    int beyondRoom = 0;
    // Each name of the file cut once, and looked for in the lists once.
    QHash<QString, QString> memberCuts, providerCuts;
    QSet<QString> membersSeen, providersSeen;
    const auto cutOnce = [&](QHash<QString, QString>& cuts, const QString& text, int width,
                             const QString& what) {
        if (const auto it = cuts.constFind(text); it != cuts.cend())
            return it.value();
        const QString kept = cut(text, width, what, plan.messages);
        cuts.insert(text, kept);
        return kept;
    };

    for (const SourceClaim& s : read.claims) {
        const QString mapped = members.find(s.patient);
        if (mapped.isEmpty()) {
            plan.refused.push_back(
                {s.where,
                 s.patient.trimmed().isEmpty()
                     ? QStringLiteral("no patient named, and none mapped")
                     : QStringLiteral("member not mapped: \"%1\"").arg(s.patient.trimmed())});
            continue;
        }
        // Cut before matching, since stored claims hold cut names and the full name would never
        // equal them.
        const QString member =
            cutOnce(memberCuts, mapped, ClaimRecord::Name.width, QStringLiteral("The name"));
        const QString provider = cutOnce(providerCuts, s.provider, ClaimRecord::Provider.width,
                                         QStringLiteral("The provider"));

        // Built with the fields every add needs and those of the key. The insurer's fields wait
        // until the claim proves to be new, because a matched claim is filled on its stored record
        // instead.
        ClaimRecord fresh;
        fresh.setText(ClaimRecord::Name, member);
        setDate(fresh, ClaimRecord::ClaimDate, s.date);
        fresh.setText(ClaimRecord::Provider, provider);
        fresh.setText(ClaimRecord::Notes, s.notes.trimmed());
        fresh.setMoney(ClaimRecord::Cost, s.cost);
        fresh.setMoney(ClaimRecord::Paid, s.paid);

        // The same claim number, stored or earlier in this file, else the
        // same member, date, provider and cost.
        int stored = 0;
        const QString number = s.claimNumber.trimmed();
        if (!number.isEmpty()) {
            if (const auto it = storedNumbers.constFind(number); it != storedNumbers.cend())
                stored = it.value();
            else if (const auto a = addedNumbers.constFind(number); a != addedNumbers.cend()) {
                // A later explanation of a claim this file adds (a claim
                // processed again) gives its insurer fields.
                PlannedClaim& earlier = plan.adds[size_t(a.value())];
                // The earlier add keeps its record number, and this row is listed as skipped under
                // that number instead of becoming a second claim.
                earlier.record = filled(earlier.record, s, input.insurer);
                plan.skipped.push_back({s, earlier.record.recordNumber()});
                continue;
            }
        }
        // Reached also by a claim whose number is not known, so a stored claim entered by hand
        // without a number can still be found by its key.
        if (stored == 0)
            stored = byKey.take(fresh);
        // Record number n is taken to be at index n - 1. A number from the map beyond the stored
        // claims is not followed, and the claim is treated as new.
        if (stored > 0 && stored <= int(input.claims.size())) {
            const auto at = fillAt.constFind(stored);
            // A second row for the same record starts from the fill already planned, not from the
            // stored claim, so what the first row gave is not lost. If one row gives the sent date
            // and the next the amount, the fill ends with both.
            const ClaimRecord& before = at != fillAt.cend() ? plan.fills[size_t(at.value())].record
                                                            : input.claims[size_t(stored - 1)];
            const ClaimRecord after = filled(before, s, input.insurer);
            if (after == input.claims[size_t(stored - 1)] || after == before) {
                plan.skipped.push_back({s, stored});
            } else if (at != fillAt.cend()) {
                plan.fills[size_t(at.value())].record = after;
                plan.fills[size_t(at.value())].source = s;
            } else {
                // The index is taken before the push, when the size is still the place the new
                // fill will get.
                fillAt.insert(stored, qsizetype(plan.fills.size()));
                plan.fills.push_back({s, after, before.text(ClaimRecord::Name).trimmed()});
            }
            continue;
        }

        // Tested only after matching, so a full claim file can still have its claims filled.
        if (int(plan.adds.size()) >= room) {
            ++beyondRoom;
            plan.refused.push_back(
                {s.where,
                 QStringLiteral("no room: the claim file holds at most %1 claims").arg(MaxClaims)});
            continue;
        }
        fresh = filled(fresh, s, input.insurer);
        // Numbers run on from the stored claims: with 120 stored and 3 adds planned, this one gets
        // 124. Refused and skipped rows use no number, which keeps the adds without gaps.
        fresh.setRecordNumber(int(input.claims.size() + plan.adds.size()) + 1);
        if (!number.isEmpty())
            addedNumbers.insert(number, qsizetype(plan.adds.size()));
        plan.adds.push_back({s, fresh, member});
        // The exact spelling is tested first to spare the folding; the folded test then makes
        // "ANN" and "Ann" one new member. Only adds get this far, so a filled claim brings no new
        // names.
        if (!membersSeen.contains(member)) {
            membersSeen.insert(member);
            if (!memberNames.contains(folded(member))) {
                memberNames.insert(folded(member));
                plan.newMembers << member;
            }
        }
        if (!provider.isEmpty() && !providersSeen.contains(provider)) {
            providersSeen.insert(provider);
            if (!providerNames.contains(folded(provider))) {
                providerNames.insert(folded(provider));
                plan.newProviders << provider;
            }
        }
    }
    if (beyondRoom > 0)
        plan.messages << QStringLiteral("%1 claims do not fit: the claim file holds at most %2 "
                                        "claims; the first %3 are imported.")
                             .arg(beyondRoom)
                             .arg(MaxClaims)
                             .arg(plan.adds.size());
    return plan;
}

std::optional<QDate> importDate(QStringView text, const QDate& today) {
    text = text.trimmed();
    // A FHIR date-time's date part.
    if (const qsizetype t = text.indexOf(QLatin1Char('T')); t == 10)
        text = text.left(10);
    // "YYYY-MM-DD", as FHIR writes every date, read without splitting.
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        // Ten characters in this shape with a digit missing, such as "2024-0a-07", fall through
        // and are refused by the split below.
        int y = 0, m = 0, d = 0;
        if (readDigits(text.mid(0, 4), 4, y) && readDigits(text.mid(5, 2), 2, m) &&
            readDigits(text.mid(8, 2), 2, d))
            return QDate::isValid(y, m, d) && y >= 1 ? std::optional<QDate>(QDate(y, m, d))
                                                     : std::nullopt;
    }
    const QList<QStringView> parts = text.split(QLatin1Char('-'));
    // A first part of four characters marks year-first order, so "2024-3-7" is read here, while
    // "03-07-2024" goes on to parseDate.
    if (parts.size() == 3 && parts[0].size() == 4) {
        int y = 0, m = 0, d = 0;
        if (!readDigits(parts[0], 4, y) || !readDigits(parts[1], 2, m) ||
            !readDigits(parts[2], 2, d) || !QDate::isValid(y, m, d) || y < 1)
            return std::nullopt;
        return QDate(y, m, d);
    }
    return parseDate(text, today);
}

QString amountProblem(Money m) {
    if (m < 0)
        return QStringLiteral("is negative");
    if (isAboveMaxAmount(m))
        return QStringLiteral("is above 99999.99");
    return {};
}

AmountRead importAmount(QStringView text) {
    AmountRead out;
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return out;
    bool negative = false;
    // Parentheses mean a negative amount. Since the sign is then set, a minus inside them is not
    // taken off, and "(-5)" fails the digit check.
    if (t.size() >= 2 && t.front() == QLatin1Char('(') && t.back() == QLatin1Char(')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    // Two passes let sign and dollar stand in either order: "-$5" is done in the first, while
    // "$-5" loses the dollar in the first and the minus in the second.
    for (int pass = 0; pass < 2 && !t.isEmpty(); ++pass) {
        if (t.front() == QLatin1Char('-') && !negative) {
            negative = true;
            t = t.mid(1).trimmed();
        } else if (t.front() == QLatin1Char('+')) {
            t = t.mid(1).trimmed();
        }
        if (!t.isEmpty() && t.front() == QLatin1Char('$'))
            t = t.mid(1).trimmed();
    }
    // Digits, thousands grouped by commas or not at all, and decimals.
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? t : t.left(point);
    // Split at the first point, so in "1.2.3" the second point lands among the decimals and is
    // refused as no digit.
    const QStringView decimals = point < 0 ? QStringView() : t.mid(point + 1);
    bool sound = !whole.isEmpty() || !decimals.isEmpty();
    for (QChar c : decimals)
        sound = sound && isDigit(c);
    QString digits;
    if (whole.contains(QLatin1Char(','))) {
        const QList<QStringView> groups = whole.split(QLatin1Char(','));
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const qsizetype n = groups[i].size();
            // The first group has one to three digits and the others exactly three: "1,234"
            // passes, "12,34" and "1234,567" do not.
            sound = sound && (i == 0 ? (n >= 1 && n <= 3) : n == 3);
            for (QChar c : groups[i])
                sound = sound && isDigit(c);
            digits += groups[i];
        }
    } else {
        for (QChar c : whole)
            sound = sound && isDigit(c);
        digits = whole.toString();
    }
    if (!sound) {
        out.problem = QStringLiteral("is not an amount");
        return out;
    }
    // "$1,234.50" arrives here as "1234" and "50" and is valued as "1234.50"; ".5" has no whole
    // digits and is valued as it stands.
    out.value = AmountValue(digits + QLatin1Char('.') + decimals.toString());
    // The sign is put back only so that amountProblem can refuse it: "(12.00)" is negative, while
    // "-0.00" stays 0 and passes.
    if (negative && out.value != 0)
        out.value = -out.value;
    out.problem = amountProblem(out.value);
    return out;
}

} // namespace vx::import
