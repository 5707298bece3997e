/*
 * Turns the command's arguments into a follow-up report for one data directory. followUpCommand
 * fills a FollowUpInput from the preferences, lets the options overwrite its fields, reads the
 * claims through a read-only ClaimStore, adds the details and renders what buildFollowUp returns.
 * That order matters: preferences are defaults that an option replaces, and a filing period given
 * as an option has to outlast addDetails. An early return leaves its reason in problem and does
 * not touch out.
 */
#include "tool/followup_command.h"

#include "followup/followup_model.h"
#include "store/claim_store.h"
#include "store/dates.h"
#include "store/preferences.h"

namespace vx {

const char* const FollowUpHelp =
    "Usage: vorantix-tool [--dir DIR] followup [--as-of DATE] [--filing-days N]\n"
    "                                          [--threshold-days N] [--csv]\n"
    "\n"
    "Prints the claims to follow up: those waiting for the primary or the\n"
    "secondary insurer, those ready for the secondary insurer, those not yet\n"
    "filed with their filing deadline, and the stored dates to check.\n"
    "  --as-of DATE         count the days up to DATE instead of today (a year\n"
    "                       from 1900 to 2100)\n"
    "  --filing-days N      days after the date of service to file (1-3650)\n"
    "  --threshold-days N   waiting longer than N days needs a call (1-3650)\n"
    "  --csv                one CSV table instead of the text\n"
    "The periods default to those of vorantix.cfg (365 and 60 days).\n";

namespace {

// The caller compares the returned code with its own constants of the same values, so a change
// here has to be made there too.
enum { Ok = 0, Problem = 1, Usage = 2 };

constexpr int MinAsOfYear = 1900;
constexpr int MaxAsOfYear = 2100;

// Writes value only on success, so a refused text leaves the earlier period alone. Both limits of
// s are allowed; empty text, "60d" and a number too large for int all leave ok false.
bool takeDays(const QString& text, const Preferences::IntSetting& s, int& value) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < s.min || v > s.max)
        return false;
    value = v;
    return true;
}

} // namespace

int followUpCommand(const QString& dir, QStringList args, QByteArray& out, QString& problem,
                    QString& warning) {
    const LoadedPreferences prefs = loadPreferences(dir);
    warning = prefs.message;
    FollowUpInput in = followUpInput(prefs.preferences);
    bool csv = false;
    bool filingGiven = false;
    QStringList given;
    while (!args.isEmpty()) {
        QString option = args.takeFirst();
        // This turn ends before the duplicate test, so a repeated --csv has no further effect.
        // "--csv=yes" does not match here, is cut at the '=' below and ends as an unknown option.
        if (option == QLatin1String("--csv")) {
            csv = true;
            continue;
        }
        QString value;
        // Both spellings give the same pair: "--filing-days=90" is cut at its first '=' into the
        // option and "90", while "--filing-days 90" takes the next argument as the value.
        const qsizetype eq = option.indexOf(QLatin1Char('='));
        if (option.startsWith(QLatin1String("--")) && eq > 0) {
            value = option.mid(eq + 1);
            option.truncate(eq);
        } else if (option == QLatin1String("--as-of") || option == QLatin1String("--filing-days") ||
                   option == QLatin1String("--threshold-days")) {
            if (args.isEmpty()) {
                problem = QStringLiteral("%1 needs a value").arg(option);
                return Usage;
            }
            value = args.takeFirst();
        }
        // A second value would silently win over the first.
        if (option.startsWith(QLatin1String("--"))) {
            // Tested after the '=' part is cut off, so "--as-of=1/1/26 --as-of 2/1/26" counts as
            // the same option twice.
            if (given.contains(option)) {
                problem = QStringLiteral("%1 is given twice").arg(option);
                return Usage;
            }
            given << option;
        }
        if (option == QLatin1String("--as-of")) {
            const std::optional<QDate> d = parseDate(value);
            if (!d) {
                problem = QStringLiteral("'%1' is not a date (month/day/year)").arg(value);
                return Usage;
            }
            // A mistyped year would count days over centuries.
            if (d->year() < MinAsOfYear || d->year() > MaxAsOfYear) {
                problem = QStringLiteral("--as-of needs a date from %1 to %2, not '%3'")
                              .arg(MinAsOfYear)
                              .arg(MaxAsOfYear)
                              .arg(value);
                return Usage;
            }
            in.asOf = *d;
        } else if (option == QLatin1String("--filing-days")) {
            filingGiven = true;
            if (!takeDays(value, Preferences::FilingDays, in.filingDays)) {
                // The range is written out in this text, while takeDays tests the limits of
                // Preferences::FilingDays; the two have to be kept in step.
                problem = QStringLiteral("--filing-days needs a number of days from 1 to 3650");
                return Usage;
            }
        } else if (option == QLatin1String("--threshold-days")) {
            if (!takeDays(value, Preferences::FollowUpDays, in.thresholdDays)) {
                problem = QStringLiteral("--threshold-days needs a number of days from 1 to 3650");
                return Usage;
            }
        } else {
            problem = option.startsWith(QLatin1String("--"))
                          ? QStringLiteral("unknown option '%1'").arg(option)
                          : QStringLiteral("unexpected argument '%1'").arg(option);
            return Usage;
        }
    }

    ClaimStore store(dir);
    store.setReadOnly(true);
    std::vector<ClaimRecord> claims;
    const FileStatus st = store.readAllClaims(claims);
    if (!st) {
        problem = st.message();
        return Problem;
    }
    // The statuses of the claims' details, when the folder has them; the
    // periods given on the command line stay.
    {
        // With --filing-days 90 this saves 90 and puts it back after addDetails. Without the
        // option, the period addDetails leaves in the input is used.
        const int filing = in.filingDays;
        // The records are laid end to end in the order read, so the record at index i starts at
        // byte i * ClaimRecord::Size.
        QByteArray records;
        for (const ClaimRecord& c : claims)
            records.append(c.data(), ClaimRecord::Size);
        (void)store.openDetails();
        addDetails(in, store.details(), records);
        if (filingGiven)
            in.filingDays = filing;
    }
    const FollowUpReport report = buildFollowUp(claims, in);
    out = csv ? followUpCsv(report) : followUpText(report).toUtf8();
    return Ok;
}

} // namespace vx
