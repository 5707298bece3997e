/*
 * Prints, changes, checks and collects the details kept beside the claims. A command takes its
 * options off the argument list, checks what is left, opens the store, reads the claim's details
 * as a whole, and then either formats them or changes one part and writes the whole back. Usage
 * errors are thus found before the directory is locked or a file is opened. The two formatters
 * work on data already read and touch no file. The check and the bulk read each open a read-only
 * store of their own, without a lock.
 */
#include "tool/details_command.h"

#include "tool/command_checks.h"
#include "tool/options.h"

#include "store/claim_store.h"
#include "store/data_dir_lock.h"
#include "store/dates.h"
#include "store/money.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace vx::tool {

const char* const DetailsHelp =
    "Usage: vorantix-tool [--dir DIR] details N [--json]\n"
    "\n"
    "Prints the details of claim N (its record number as the update window\n"
    "shows it): its status at each insurer with the insurer's claim number,\n"
    "the EOB date and the reason of a denial; when and how the household paid\n"
    "the provider; the log, newest entry first; the trip to the visit and the\n"
    "repayments from an HSA or FSA.  --json prints them as one JSON object.\n";

const char* const StatusHelp =
    "Usage: vorantix-tool [--dir DIR] status N --insurer primary|secondary --set STATUS\n"
    "                                 [--date MM-DD-YYYY] [--claim-number X] [--reason TEXT]\n"
    "\n"
    "Sets the status of claim N at the insurer.  STATUS is one of not-filed,\n"
    "sent, pending, info-requested, paid, partly-paid, denied, appealed-1,\n"
    "appealed-2, appealed-3, paid-after-appeal, closed.  --date is the date of\n"
    "the insurer's explanation of benefits (EOB); --claim-number the insurer's\n"
    "number of the claim; --reason the reason of a denial.  What is not given\n"
    "stays as it was.  Refused while VORANTIX is running on the same directory.\n";

const char* const PaidHelp =
    "Usage: vorantix-tool [--dir DIR] paid N --date MM-DD-YYYY\n"
    "                                 --method cash|check|card|hsa|fsa|other [--amount A]\n"
    "\n"
    "Records that the household paid the provider of claim N: the date, how,\n"
    "and the amount (e.g. 25.50).  Refused while VORANTIX is running on the\n"
    "same directory.\n";

const char* const LogHelp =
    "Usage: vorantix-tool [--dir DIR] log N --date MM-DD-YYYY TEXT\n"
    "\n"
    "Adds an entry to the log of claim N, e.g.\n"
    "  vorantix-tool log 12 --date 03-02-2026 called, reprocessing, ref 4471\n"
    "Refused while VORANTIX is running on the same directory.\n";

namespace {

constexpr int ExitOk = 0;
constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;

// An invalid date gives an empty string, so a date that was not set prints as nothing.
QString usDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM-dd-yyyy")) : QString();
}

// Money counts hundredths of a cent: 255000 prints as 25.50. The amount is rounded to whole cents,
// halves away from zero, and the minus sign is dropped when nothing is left after rounding: -149
// gives -0.01, but -49 gives 0.00 and not -0.00.
QString amountText(Money m) {
    const bool negative = m < 0;
    // The negation is done in unsigned arithmetic because the lowest signed value has no positive
    // counterpart; negating it as a signed number would be undefined.
    const quint64 abs = negative ? quint64(0) - quint64(m) : quint64(m);
    const quint64 cents = (abs + 50) / 100;
    QString s = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    return negative && cents != 0 ? QLatin1Char('-') + s : s;
}

// Builds the plain-text output. Insurer lines name just the fields that are set. Text typed by the
// user is either appended with + or passed to a single arg() call with several values, which fills
// the places in one pass; chained arg() calls would replace a "%1" that happens to stand inside a
// name or a log entry.
QByteArray detailsText(int n, const ClaimRecord& c, const ClaimDetails& d) {
    QString t =
        QStringLiteral("Claim %1: %2  %3  %4  %5\n")
            .arg(FormatRecordNumber(n), trimRight(c.text(ClaimRecord::Name)),
                 trimRight(c.text(ClaimRecord::ClaimDate)),
                 trimRight(c.text(ClaimRecord::Provider)), amountText(c.money(ClaimRecord::Cost)));
    // The order is that of d.insurer: index 0 is the primary insurer, 1 the secondary.
    // detailsCommand picks its index by the same rule.
    const char* const who[2] = {"Primary insurer:  ", "Secondary insurer:"};
    for (int i = 0; i < 2; ++i) {
        const InsurerDetails& in = d.insurer[size_t(i)];
        t += QString::fromLatin1(who[i]) + QLatin1Char(' ') + claimStatusText(in.status);
        if (!in.claimNumber.isEmpty())
            t += QStringLiteral(", claim number ") + in.claimNumber;
        if (in.eobDate.isValid())
            t += QStringLiteral(", EOB ") + usDate(in.eobDate);
        if (!in.denialReason.isEmpty())
            t += QStringLiteral(", reason: ") + in.denialReason;
        t += QLatin1Char('\n');
    }
    // From here to the log, a line is written without its line end; whatever follows begins with
    // one. A new optional part must keep to this, or two parts run together.
    t += QStringLiteral("Paid by the household: ");
    if (d.payment) {
        t += usDate(d.payment->date) + QStringLiteral(", ") + paymentMethodText(d.payment->method);
        // A payment can be recorded without an amount; then just the date and the method are
        // shown.
        if (d.payment->amount)
            t += QStringLiteral(", ") + amountText(*d.payment->amount);
    } else {
        t += QStringLiteral("not recorded");
    }
    for (const Reimbursement& r : d.reimbursements)
        t += QStringLiteral("\nRepaid from the %1: %2, %3")
                 .arg(reimbursementSourceText(r.from), usDate(r.date), amountText(r.amount));
    // Miles are kept as whole tenths, so no floating point is involved: 123 gives 12 and 3,
    // printed as 12.3.
    if (!d.trip.isEmpty())
        t += QStringLiteral("\nTrip: %1.%2 miles, parking %3, tolls %4")
                 .arg(d.trip.milesTenths / 10)
                 .arg(d.trip.milesTenths % 10)
                 .arg(amountText(d.trip.parking), amountText(d.trip.tolls));
    // The leading line end closes the payment, repayment or trip line, whichever came last. An
    // empty log reads "Log: no entries" on one line; otherwise the entries follow below, in stored
    // order.
    t +=
        QStringLiteral("\nLog:%1\n").arg(d.log.empty() ? QStringLiteral(" no entries") : QString());
    for (const LogEntry& e : d.log)
        t += QStringLiteral("  %1  %2\n").arg(usDate(e.date), e.text);
    return t.toUtf8();
}

QByteArray detailsJson(int n, const ClaimDetails& d) {
    QJsonObject o;
    o.insert(QStringLiteral("record"), n);
    const char* const who[2] = {"primary", "secondary"};
    for (int i = 0; i < 2; ++i) {
        const InsurerDetails& in = d.insurer[size_t(i)];
        QJsonObject j;
        j.insert(QStringLiteral("status"), claimStatusName(in.status));
        j.insert(QStringLiteral("claimNumber"), in.claimNumber);
        j.insert(QStringLiteral("eobDate"), in.eobDate.isValid()
                                                ? QJsonValue(in.eobDate.toString(Qt::ISODate))
                                                : QJsonValue());
        j.insert(QStringLiteral("denialReason"), in.denialReason);
        o.insert(QString::fromLatin1(who[i]), j);
    }
    if (d.payment) {
        QJsonObject p;
        p.insert(QStringLiteral("date"), d.payment->date.toString(Qt::ISODate));
        p.insert(QStringLiteral("method"), paymentMethodName(d.payment->method));
        // Amounts are strings such as "25.50", not JSON numbers, which keeps both decimals and
        // avoids binary rounding in the reader.
        p.insert(QStringLiteral("amount"),
                 d.payment->amount ? QJsonValue(amountText(*d.payment->amount)) : QJsonValue());
        o.insert(QStringLiteral("payment"), p);
    } else {
        o.insert(QStringLiteral("payment"), QJsonValue());
    }
    QJsonArray log;
    for (const LogEntry& e : d.log) {
        QJsonObject j;
        j.insert(QStringLiteral("date"), e.date.toString(Qt::ISODate));
        j.insert(QStringLiteral("text"), e.text);
        log.append(j);
    }
    o.insert(QStringLiteral("log"), log);
    if (!d.trip.isEmpty()) {
        QJsonObject t;
        t.insert(QStringLiteral("miles"),
                 QStringLiteral("%1.%2").arg(d.trip.milesTenths / 10).arg(d.trip.milesTenths % 10));
        t.insert(QStringLiteral("parking"), amountText(d.trip.parking));
        t.insert(QStringLiteral("tolls"), amountText(d.trip.tolls));
        o.insert(QStringLiteral("trip"), t);
    } else {
        o.insert(QStringLiteral("trip"), QJsonValue());
    }
    QJsonArray repayments; // oldest first
    for (const Reimbursement& r : d.reimbursements) {
        QJsonObject j;
        j.insert(QStringLiteral("date"), r.date.toString(Qt::ISODate));
        j.insert(QStringLiteral("amount"), amountText(r.amount));
        j.insert(QStringLiteral("from"), reimbursementSourceName(r.from));
        repayments.append(j);
    }
    o.insert(QStringLiteral("repayments"), repayments);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Leaves `out` untouched on failure. The text must parse and also give a valid calendar day.
bool parseDay(const QString& text, QDate& out) {
    const auto d = parseDate(text);
    if (!d || !d->isValid())
        return false;
    out = *d;
    return true;
}

} // namespace

// `args` is taken by value because parsing uses it up: the options, the record number and the log
// text are removed one after another, and whatever remains is an error. `out` is set just by the
// command "details"; the writing commands succeed without output.
int detailsCommand(const QString& dir, const QString& command, QStringList args, QByteArray& out,
                   QString& problem) {
    // The command is compared first, so for the other commands the flag is not taken and stays
    // among the arguments.
    const bool json =
        command == QLatin1String("details") && takeFlag(args, QStringLiteral("--json"));
    // The strings hold the options' values; the have... flags tell an option that was not given
    // from one that was, which decides below what is overwritten.
    QString date, insurer, status, claimNumber, reason, method, amount;
    bool bad = false, haveDate = false, haveNumber = false, haveReason = false, haveAmount = false,
         haveInsurer = false, haveStatus = false, haveMethod = false;
    // Options are taken just for the command that knows them. One that belongs to another command
    // stays in `args`, so "paid" with --reason ends at the check for leftover arguments.
    if (command != QLatin1String("details"))
        haveDate = takeOption(args, QStringLiteral("--date"), date, bad);
    if (command == QLatin1String("status")) {
        haveInsurer = takeOption(args, QStringLiteral("--insurer"), insurer, bad);
        haveStatus = takeOption(args, QStringLiteral("--set"), status, bad);
        haveNumber = takeOption(args, QStringLiteral("--claim-number"), claimNumber, bad);
        haveReason = takeOption(args, QStringLiteral("--reason"), reason, bad);
    } else if (command == QLatin1String("paid")) {
        haveMethod = takeOption(args, QStringLiteral("--method"), method, bad);
        haveAmount = takeOption(args, QStringLiteral("--amount"), amount, bad);
    }
    // The calls above share this flag, so one test after the last of them covers each option.
    if (bad) {
        problem = QStringLiteral("an option lacks its value");
        return ExitUsage;
    }
    int n = 0;
    if (!takeRecordNumber(args, command, n, problem))
        return ExitUsage;
    // Everything left after the options and the number is the entry's text, joined with single
    // spaces, so it needs no quotes: called, reprocessing, ref 4471 arrives as four arguments and
    // is stored as one line. The list is then cleared, or the check for leftover arguments would
    // refuse the text.
    QString logText;
    if (command == QLatin1String("log")) {
        logText = args.join(QLatin1Char(' ')).trimmed();
        args.clear();
        if (logText.isEmpty()) {
            problem = QStringLiteral("log needs the entry's text");
            return ExitUsage;
        }
    }
    if (!args.isEmpty()) {
        problem = args.first().startsWith(QLatin1String("--"))
                      ? QStringLiteral("unknown option '%1'").arg(args.first())
                      : QStringLiteral("unexpected argument '%1'").arg(args.first());
        return ExitUsage;
    }
    // Stays invalid when --date was not given. "paid" and "log" insist on the option below;
    // "status" uses the day just when it was given.
    QDate day;
    if (haveDate && !parseDay(date, day)) {
        problem = QStringLiteral("'%1' is not a date (MM-DD-YYYY)").arg(date);
        return ExitUsage;
    }
    int which = 0;
    // Both are filled and tested in the branch of their own command, and the write step
    // dereferences them under the same command. Keep the two places in step.
    std::optional<ClaimStatus> newStatus;
    std::optional<PaymentMethod> newMethod;
    Money paidAmount = 0;
    if (command == QLatin1String("status")) {
        if (!haveInsurer || !haveStatus) {
            problem = QStringLiteral("status needs --insurer and --set");
            return ExitUsage;
        }
        if (insurer != QLatin1String("primary") && insurer != QLatin1String("secondary")) {
            problem = QStringLiteral("--insurer is primary or secondary");
            return ExitUsage;
        }
        which = insurer == QLatin1String("primary") ? 0 : 1;
        newStatus = claimStatusFromName(status);
        if (!newStatus) {
            problem = QStringLiteral("unknown status '%1'").arg(status);
            return ExitUsage;
        }
    } else if (command == QLatin1String("paid")) {
        if (!haveDate || !haveMethod) {
            problem = QStringLiteral("paid needs --date and --method");
            return ExitUsage;
        }
        newMethod = paymentMethodFromName(method);
        if (!newMethod) {
            problem = QStringLiteral("unknown method '%1'").arg(method);
            return ExitUsage;
        }
        // One to five digits, then optionally a point with up to two decimals: 25, 25. and 25.50
        // pass; -5, .50 and 100000 do not. AmountValue therefore sees nothing but this form.
        static const QRegularExpression number(QStringLiteral("^\\d{1,5}(\\.\\d{0,2})?$"));
        if (haveAmount) {
            if (!number.match(amount).hasMatch()) {
                problem = QStringLiteral("'%1' is not an amount (e.g. 25.50)").arg(amount);
                return ExitUsage;
            }
            paidAmount = AmountValue(amount);
        }
    } else if (command == QLatin1String("log")) {
        if (!haveDate) {
            problem = QStringLiteral("log needs --date");
            return ExitUsage;
        }
    }

    const bool writes = command != QLatin1String("details");
    // Made for reading too, but held just for writing. It is declared before the store, so it is
    // destroyed after it, and it covers the whole span from reading the details to writing them
    // back; another writer that takes the lock cannot change them in between.
    DataDirLock lock(dir);
    if (writes && !holdForWriting(lock, dir, problem))
        return ExitProblem;
    ClaimStore store(dir);
    store.setReadOnly(!writes);
    if (!openClaims(store, {n}, problem))
        return ExitProblem;
    // The claim record is needed for the heading of the text output; the writing commands read it
    // as well and stop when it cannot be read.
    ClaimRecord claim;
    ClaimDetails d;
    if (FileStatus st = store.readClaim(n, claim); !st) {
        problem = st.message();
        return ExitProblem;
    }
    // Reads the full details even when one field is to change. writeDetails gets the same object
    // back, which is why the fields not named on the command line stay as they were.
    if (FileStatus st = store.readDetails(n, d); !st) {
        problem = st.message();
        return ExitProblem;
    }
    // "details" ends here, so nothing below runs on the store opened read-only.
    if (!writes) {
        out = json ? detailsJson(n, d) : detailsText(n, claim, d);
        return ExitOk;
    }
    if (command == QLatin1String("status")) {
        InsurerDetails& in = d.insurer[size_t(which)];
        in.status = *newStatus;
        if (haveDate)
            in.eobDate = day;
        if (haveNumber)
            in.claimNumber = claimNumber;
        if (haveReason)
            in.denialReason = reason;
    } else if (command == QLatin1String("paid")) {
        // Replaces an earlier payment as a whole. Without --amount the new one has no amount, even
        // if the earlier one had.
        HouseholdPayment p;
        p.date = day;
        p.method = *newMethod;
        if (haveAmount)
            p.amount = paidAmount;
        d.payment = p;
    } else {
        // Newest first; the new entry before the others of its date.
        auto at = d.log.begin();
        // Relies on the log being sorted newest first. With entries of 03-05, 03-02 and 02-10, a
        // new one of 03-02 passes 03-05 and stops in front of the old 03-02. In an empty log it
        // becomes the first entry.
        while (at != d.log.end() && at->date > day)
            ++at;
        d.log.insert(at, {day, logText});
    }
    if (FileStatus st = store.writeDetails(n, d); !st) {
        problem = st.message();
        return ExitProblem;
    }
    return ExitOk;
}

// Tests from the outside in: a file that is missing, damaged or cannot be opened ends the check,
// since the later steps query the open database. Past that point the steps are independent, and a
// failure of one is added to the list without stopping the next.
QStringList checkDetails(const QString& dir) {
    QStringList problems;
    ClaimStore store(dir);
    store.setReadOnly(true);
    const QString name = QString::fromLatin1(files::Details);
    bool repaired = false;
    const FileStatus opened = store.openDetails(&repaired);
    DetailsDb& db = store.details();
    // Looked at before `opened`: a directory without a details file is no problem, whatever
    // openDetails returned.
    if (db.state() == DetailsDb::State::Missing)
        return problems;
    if (db.state() == DetailsDb::State::Damaged) {
        problems << QStringLiteral("%1: %2").arg(name, db.message());
        return problems;
    }
    if (!opened) {
        problems << QStringLiteral("%1: %2").arg(name, opened.message());
        return problems;
    }
    QStringList integrity;
    if (FileStatus st = db.integrityCheck(integrity); !st)
        problems << QStringLiteral("%1: %2").arg(name, st.message());
    for (const QString& p : integrity)
        problems << QStringLiteral("%1: %2").arg(name, p);
    // Read-only here: a pairing made again is not written, but it is told.
    if (repaired)
        problems << QStringLiteral("%1: the pairing of the details with the claims does not match "
                                   "the claim file (VORANTIX pairs them again at its next start)")
                        .arg(name);
    // These details belong to no record number, so they are named by the member, date, provider
    // and cost kept with them.
    std::vector<DetailsWithoutClaim> lone;
    if (FileStatus st = db.withoutClaim(lone); !st)
        problems << QStringLiteral("%1: %2").arg(name, st.message());
    for (const DetailsWithoutClaim& l : lone)
        problems << QStringLiteral("%1: details without a claim: %2  %3  %4  %5")
                        .arg(name, trimRight(l.claim.text(ClaimRecord::Name)),
                             trimRight(l.claim.text(ClaimRecord::ClaimDate)),
                             trimRight(l.claim.text(ClaimRecord::Provider)),
                             amountText(l.claim.money(ClaimRecord::Cost)));
    return problems;
}

// `out` gets its size first, so it holds claimCount entries, empty ones where nothing was read,
// even when the result is false. A negative count gives an empty list.
bool readAllDetails(const QString& dir, int claimCount, std::vector<ClaimDetails>& out) {
    out.assign(size_t(qMax(0, claimCount)), ClaimDetails{});
    ClaimStore store(dir);
    store.setReadOnly(true);
    if (!store.openDetails() || store.details().state() == DetailsDb::State::Missing)
        return false;
    std::vector<ClaimRecord> claims;
    if (!store.readAllClaims(claims))
        return false;
    // Index 0 is record 1, hence the i + 1. The loop stops at the shorter list, so a claim file
    // with more or fewer records than claimCount does not lead past the end of either.
    for (size_t i = 0; i < claims.size() && i < out.size(); ++i)
        (void)store.details().read(int(i) + 1, claims[i], out[i]);
    return true;
}

} // namespace vx::tool
