/*
 * Examines the files of a data folder and describes what is wrong in them, and separately turns
 * claims into CSV. checkDataFiles passes one list of problems through a series of checkers; each
 * appends to it, and a file that fails does not keep the later checkers from running. The claim
 * checker copies the records into memory and hands them to the index checks, which need them to
 * compare sort keys. Reading reports failure and absence separately, so that each checker can
 * decide what a missing file means.
 */
#include "tool/data_check.h"

#include "store/csv.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/claim_store.h"
#include "store/dates.h"
#include "store/preferences.h"

#include <cstring>

namespace vx::tool {

namespace {

QString at(const QString& dir, const char* name) {
    return dataPath(dir, QString::fromLatin1(name));
}

// The file's bytes; a problem line when it cannot be read.
bool readFile(const QString& dir, const char* name, QByteArray& out, bool& existed,
              QStringList& problems) {
    // A missing file is not a failure here: the status stays good and existed tells the caller,
    // who decides whether absence matters.
    const FileStatus st = fileops::readAll(at(dir, name), out, &existed);
    if (!st) {
        problems << QStringLiteral("%1: cannot be read: %2").arg(QLatin1String(name), st.reason);
        return false;
    }
    return true;
}

void checkLength(const char* name, const QByteArray& bytes, int recordLength,
                 QStringList& problems) {
    // An empty file passes, since 0 is a multiple of any length. With records of 100 bytes, a file
    // of 250 is reported with a partial record of 50.
    if (bytes.size() % recordLength != 0)
        problems << QStringLiteral("%1: length %2 is not a multiple of %3 (a partial record of %4 "
                                   "bytes at the end is ignored)")
                        .arg(QLatin1String(name))
                        .arg(bytes.size())
                        .arg(recordLength)
                        .arg(bytes.size() % recordLength);
}

// Orders two claims by the key that the index file of this order sorts on: negative, zero or
// positive as a comes before, level with or after b. Both date keys must be worked out with the
// same today, or their difference would mean nothing. Orders other than date and name compare the
// provider.
qint64 keyCompare(int order, const ClaimRecord& a, const ClaimRecord& b, const QDate& today) {
    switch (sortOrderFromInt(order)) {
    case SortOrder::Date:
        return claimDateKey(a.raw(ClaimRecord::ClaimDate), today) -
               claimDateKey(b.raw(ClaimRecord::ClaimDate), today);
    case SortOrder::Name:
        return compareTextKeys(a.raw(ClaimRecord::Name), b.raw(ClaimRecord::Name));
    default:
        return compareTextKeys(a.raw(ClaimRecord::Provider), b.raw(ClaimRecord::Provider));
    }
}

void checkIndex(const QString& dir, int order, const std::vector<ClaimRecord>& claims,
                QStringList& problems) {
    const QString name = ClaimStore::indexFileName(order);
    QByteArray bytes;
    bool existed = false;
    const FileStatus st = fileops::readAll(dataPath(dir, name), bytes, &existed);
    if (!st) {
        problems << QStringLiteral("%1: cannot be read: %2").arg(name, st.reason);
        return;
    }
    // With no claims there is nothing to index, so only a missing index beside existing claims is
    // reported.
    if (!existed) {
        if (!claims.empty())
            problems << QStringLiteral("%1: missing (the program rebuilds it at the next start)")
                            .arg(name);
        return;
    }
    const int count = int(claims.size());
    // This test must come before the order check: the entries are used below as positions in
    // claims, and a number outside 1 to count would read beyond the vector.
    if (!ClaimStore::isPermutation(bytes, count)) {
        problems << QStringLiteral("%1: does not hold each record number 1 to %2 exactly once "
                                   "(%3 entries)")
                        .arg(name)
                        .arg(count)
                        .arg(bytes.size() / IndexEntrySize);
        return;
    }
    // Taken once, so that every pair is compared by the same day even if midnight passes during
    // the loop.
    const QDate today = clock::today();
    // Compares neighbours only, which is enough to prove the whole file sorted. For i = 1 the
    // entries at positions 0 and 1 are read, shown to the user as entries 1 and 2. An index of one
    // claim has no pair to compare.
    for (int i = 1; i < count; ++i) {
        const int a = readInt16(bytes.constData() + (i - 1) * IndexEntrySize);
        const int b = readInt16(bytes.constData() + i * IndexEntrySize);
        // Record numbers count from 1 and the vector from 0. Equal keys pass, so claims of the
        // same day or name may stand in either order.
        if (keyCompare(order, claims[size_t(a - 1)], claims[size_t(b - 1)], today) > 0) {
            problems << QStringLiteral("%1: entries %2 and %3 (claims %4 and %5) are out of order")
                            .arg(name)
                            .arg(i)
                            .arg(i + 1)
                            .arg(a)
                            .arg(b);
            // One report per index is enough, as a single misplaced entry can put more than one
            // pair out of order.
            return;
        }
    }
}

} // namespace

QString claimsBeyondCapText(qsizetype records) {
    if (records <= MaxClaims)
        return QString();
    // The cap stands twice in the text as %2, and one arg call fills both places.
    return QStringLiteral("vorantix.dat: holds %1 claims, more than record numbers can count (%2); "
                          "the claims after %2 are not read")
        .arg(records)
        .arg(MaxClaims);
}

namespace {

// An unreadable claim file ends the check here, index files included, because there would be no
// claims to hold them against.
void checkClaims(const QString& dir, QStringList& problems) {
    QByteArray bytes;
    bool existed = false;
    if (!readFile(dir, files::Claims, bytes, existed, problems))
        return;
    // A missing claim file is a directory without claims.
    checkLength(files::Claims, bytes, ClaimRecord::Size, problems);
    // Integer division drops a partial record at the end, so only whole records are copied below.
    const qsizetype records = bytes.size() / ClaimRecord::Size;
    if (records > MaxClaims)
        problems << claimsBeyondCapText(records);
    // Claims beyond the cap are left out of everything that follows, so the indexes are expected
    // to list just the first MaxClaims.
    const int count = int(qMin<qsizetype>(records, MaxClaims));
    std::vector<ClaimRecord> claims(static_cast<size_t>(count));
    int wrongNumbers = 0;
    for (int i = 0; i < count; ++i) {
        std::memcpy(claims[size_t(i)].data(), bytes.constData() + qsizetype(i) * ClaimRecord::Size,
                    ClaimRecord::Size);
        // A record's number must equal its position in the file, counted from 1.
        if (claims[size_t(i)].recordNumber() != i + 1) {
            // The first five are named and the rest only counted: eight wrong numbers give five
            // lines and then "3 more claims".
            if (wrongNumbers < 5)
                problems << QStringLiteral("vorantix.dat: claim %1 carries record number %2")
                                .arg(i + 1)
                                .arg(claims[size_t(i)].recordNumber());
            ++wrongNumbers;
        }
    }
    if (wrongNumbers > 5)
        problems << QStringLiteral("vorantix.dat: %1 more claims carry a wrong record number")
                        .arg(wrongNumbers - 5);
    // One index file for each of the three sort orders, checked against the records just read.
    for (int o = 0; o < 3; ++o)
        checkIndex(dir, o, claims, problems);
}

void checkListFile(const QString& dir, const char* name, int recordLength, QStringList& problems) {
    QByteArray bytes;
    bool existed = false;
    // A list file that does not exist is no problem, so its length is looked at only when it was
    // there.
    if (readFile(dir, name, bytes, existed, problems) && existed)
        checkLength(name, bytes, recordLength, problems);
}

void checkPatients(const QString& dir, QStringList& problems) {
    QByteArray bytes;
    bool existed = false;
    if (!readFile(dir, files::Patients, bytes, existed, problems) || !existed)
        return;
    checkLength(files::Patients, bytes, PatientRecord::Size, problems);
    // The condition asks for the end of record i to lie within the file, which skips a partial
    // last record instead of reading past the bytes.
    for (qsizetype i = 0; (i + 1) * PatientRecord::Size <= bytes.size(); ++i) {
        const PatientRecord p =
            PatientRecord::fromBytes(bytes.constData() + i * PatientRecord::Size);
        const int rel = p.integer(PatientRecord::Relationship);
        if (rel < 0 || rel > 4)
            problems << QStringLiteral(
                            "patient.dat: patient %1 has relationship %2 (0 to 4 expected)")
                            .arg(i + 1)
                            .arg(rel);
        // The raw byte must match exactly, so a lower-case "m" or a blank is reported.
        const QByteArray sex = p.raw(PatientRecord::Sex);
        if (sex != "M" && sex != "F")
            problems << QStringLiteral("patient.dat: patient %1 has sex \"%2\" (M or F expected)")
                            .arg(i + 1)
                            .arg(fromCp1252(sex));
    }
}

bool isNumber(const QByteArray& line) {
    bool ok = false;
    const QByteArray t = line.trimmed();
    // QByteArray converts by the C locale whatever the system's language: "1.5" is a number, "1,5"
    // is not, and neither is a blank line.
    t.toDouble(&ok);
    return ok;
}

void checkSettings(const QString& dir, QStringList& problems) {
    QByteArray bytes;
    bool existed = false;
    if (!readFile(dir, files::Settings, bytes, existed, problems))
        return;
    // A missing settings file is written with the defaults at the next start.
    if (!existed || bytes.isEmpty())
        return;
    if (bytes.contains('\0'))
        problems << QStringLiteral("vorantix.ini: holds NUL bytes");
    QList<QByteArray> lines = bytes.split('\n');
    // A final line end makes split return an empty last piece, which is not a line and would upset
    // the count of five.
    if (lines.last().isEmpty())
        lines.removeLast();
    // Lines may end in CR LF or LF alone; the CR goes so that both kinds compare alike.
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    // Whole groups of five lines are accepted, not just one group. Past this test there are at
    // least five lines, because an empty file has already returned, so the index of the last group
    // cannot be negative.
    if (lines.size() % 5 != 0) {
        problems << QStringLiteral("vorantix.ini: has %1 lines, not five (the program replaces it "
                                   "with the defaults at the next start)")
                        .arg(lines.size());
        return;
    }
    const qsizetype g = lines.size() - 5; // the last group is the one read
    const QByteArray cues = lines[g].trimmed();
    if (cues != "-1" && cues != "0")
        problems << QStringLiteral("vorantix.ini: line %1 (cues) is \"%2\", not -1 or 0")
                        .arg(g + 1)
                        .arg(QString::fromLatin1(cues.left(40)));
    for (int k : {3, 4})
        if (!isNumber(lines[g + k]))
            problems << QStringLiteral("vorantix.ini: line %1 (print offset) is not a number")
                            .arg(g + k + 1);
}

// The preferences: every line and value that cannot be used.  A number of
// saved copies to keep that cannot be used keeps every copy.
void checkPreferences(const QString& dir, QStringList& problems) {
    QByteArray bytes;
    bool existed = false;
    if (!readFile(dir, Preferences::FileName, bytes, existed, problems) || !existed)
        return;
    // Each text from the parser is passed on under the file's name. One that starts with the key
    // for the number of copies kept also tells the user what follows from it.
    for (const QString& p : Preferences::parse(bytes).problems)
        problems << QLatin1String(Preferences::FileName) + QStringLiteral(": ") + p +
                        (p.startsWith(QLatin1String(Preferences::BackupsKept.key))
                             ? QStringLiteral(" (no saved copy is deleted until it is mended)")
                             : QString());
}

// The saved copies: a folder that is a file, copies that cannot be restored.
void checkSavedCopies(const QString& dir, QStringList& problems) {
    std::vector<backups::SavedCopy> copies;
    const FileStatus st = backups::listSavedCopies(dir, copies);
    // The status message goes out as it is, without a file name put before it as the other
    // checkers do.
    if (!st) {
        problems << st.message();
        return;
    }
    for (const backups::SavedCopy& c : copies)
        if (c.damaged)
            problems << QStringLiteral("%1/%2: damaged (%3); it cannot be restored")
                            .arg(backups::FolderName, c.name, backups::damageText(c));
}

QString trimmedText(const ClaimRecord& c, TextField f) {
    return trimRight(c.text(f));
}

QString isoDate(const ClaimRecord& c, TextField f) {
    // A date that cannot be parsed gives an empty text; the CSV still shows what was stored in the
    // column before it.
    const auto d = parseDate(c.text(f));
    return d ? d->toString(Qt::ISODate) : QString();
}

// Two decimals and a point, rounded half away from zero.
QString amount(Money m) {
    const bool negative = m < 0;
    // Negating as unsigned stays defined even for the lowest 64-bit value, whose positive
    // counterpart does not fit a signed one.
    const quint64 abs = negative ? quint64(0) - quint64(m) : quint64(m);
    // Money counts ten-thousandths, so 100 of them are a cent and 50 are half a cent: 12350
    // becomes 124 cents, "1.24", and -12350 becomes "-1.24".
    const quint64 cents = (abs + 50) / 100;
    QString s = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    // The sign is dropped when the cents round to nothing: -49 gives "0.00", not "-0.00".
    return negative && cents != 0 ? QLatin1Char('-') + s : s;
}

} // namespace

// The order of the calls is the order of the lines the user sees. The checkers share nothing but
// the list.
QStringList checkDataFiles(const QString& dir) {
    QStringList problems;
    checkClaims(dir, problems);
    checkListFile(dir, files::Names, NameRecordSize, problems);
    checkListFile(dir, files::Providers, ProviderRecordSize, problems);
    checkListFile(dir, files::Ranges, DateRange::Size, problems);
    checkPatients(dir, problems);
    checkSettings(dir, problems);
    checkPreferences(dir, problems);
    checkSavedCopies(dir, problems);
    return problems;
}

// The header and the rows are built apart, so a column added to one must be added to the other at
// the same place. There are 18 columns for the claim and 16 more with details.
QByteArray claimsCsv(const std::vector<ClaimRecord>& claims,
                     const std::vector<ClaimDetails>* details) {
    QByteArray out;
    out += "RecordNumber,Name,ClaimDate,ClaimDateISO,Provider,Notes,Cost,Paid,"
           "PrimarySent,PrimarySentISO,PrimaryReturned,PrimaryReturnedISO,PrimaryAmount,"
           "SecondarySent,SecondarySentISO,SecondaryReturned,SecondaryReturnedISO,"
           "SecondaryAmount";
    if (details)
        out += ",PrimaryStatus,PrimaryClaimNumber,PrimaryEOBDate,PrimaryDenialReason,"
               "SecondaryStatus,SecondaryClaimNumber,SecondaryEOBDate,SecondaryDenialReason,"
               "HouseholdPaidDate,HouseholdPaidMethod,HouseholdPaidAmount,Log,"
               "TripMiles,TripParking,TripTolls,Repayments";
    out += "\r\n";
    for (size_t row = 0; row < claims.size(); ++row) {
        const ClaimRecord& c = claims[row];
        QList<QByteArray> f;
        // Text stored in the claim goes through csvText, numbers and ISO dates formed here through
        // csvValue; keep to that when adding a column.
        f << csvValue(QString::number(c.recordNumber()))
          << csvText(trimmedText(c, ClaimRecord::Name))
          << csvText(trimmedText(c, ClaimRecord::ClaimDate))
          << csvValue(isoDate(c, ClaimRecord::ClaimDate))
          << csvText(trimmedText(c, ClaimRecord::Provider))
          << csvText(trimmedText(c, ClaimRecord::Notes))
          << csvValue(amount(c.money(ClaimRecord::Cost)))
          << csvValue(amount(c.money(ClaimRecord::Paid)));
        // Each insurer fills five columns, the primary first, as the header names them.
        for (auto [sent, returned, paid] :
             {std::tuple{ClaimRecord::PrimarySent, ClaimRecord::PrimaryReturned,
                         ClaimRecord::PrimaryAmount},
              std::tuple{ClaimRecord::SecondarySent, ClaimRecord::SecondaryReturned,
                         ClaimRecord::SecondaryAmount}})
            f << csvText(trimmedText(c, sent)) << csvValue(isoDate(c, sent))
              << csvText(trimmedText(c, returned)) << csvValue(isoDate(c, returned))
              << csvValue(amount(c.money(paid)));
        // Claims and details are matched by index alone, so both vectors must be in the same
        // order.
        if (details && row < details->size()) {
            const ClaimDetails& d = (*details)[row];
            // A claim without any details gets a blank status instead of the name of the status an
            // untouched record holds.
            const bool any = !d.isEmpty();
            for (const InsurerDetails& in : d.insurer)
                f << csvValue(any ? claimStatusName(in.status) : QString())
                  << csvText(in.claimNumber) << csvValue(in.eobDate.toString(Qt::ISODate))
                  << csvText(in.denialReason);
            // Without a payment three blank fields still go out, so that the log stays in its own
            // column. A payment without an amount leaves just that field blank.
            if (d.payment)
                f << csvValue(d.payment->date.toString(Qt::ISODate))
                  << csvValue(paymentMethodName(d.payment->method))
                  << csvValue(d.payment->amount ? amount(*d.payment->amount) : QString());
            else
                f << QByteArray() << QByteArray() << QByteArray();
            // One line per entry, newest first.
            QStringList lines;
            for (const LogEntry& e : d.log)
                lines << e.date.toString(Qt::ISODate) + QLatin1Char(' ') + e.text;
            // All entries share one field with line breaks inside it, so a claim stays one CSV
            // record however long its log is.
            f << csvText(lines.join(QLatin1Char('\n')));
            // An empty trip leaves its three columns blank. Otherwise 125 tenths of a mile show as
            // "12.5", and parking or tolls of zero as "0.00".
            if (d.trip.isEmpty())
                f << QByteArray() << QByteArray() << QByteArray();
            else
                f << csvValue(QStringLiteral("%1.%2")
                                  .arg(d.trip.milesTenths / 10)
                                  .arg(d.trip.milesTenths % 10))
                  << csvValue(amount(d.trip.parking)) << csvValue(amount(d.trip.tolls));
            // One line per repayment, oldest first: "2025-01-10 100.00 hsa".
            QStringList repaid;
            // Taken in the order stored; nothing here sorts the repayments.
            for (const Reimbursement& r : d.reimbursements)
                repaid << QStringLiteral("%1 %2 %3")
                              .arg(r.date.toString(Qt::ISODate), amount(r.amount),
                                   reimbursementSourceName(r.from));
            f << csvText(repaid.join(QLatin1Char('\n')));
        }
        out += csvRow(f);
    }
    return out;
}

} // namespace vx::tool
