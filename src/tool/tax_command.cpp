/*
 * Carries out four commands on the claims of a directory: tax and hsa print a report, reimbursed
 * and trip change the details of one claim. taxCommand sends the first two to report, which loads
 * claims and details through a read-only store and formats the result, and the others to write,
 * which changes the details under a lock on the directory. In both paths the arguments are checked
 * in full before the claims are opened, and the result is an exit code with a message in problem
 * when it is not 0.
 */
#include "tool/tax_command.h"

#include "tool/command_checks.h"
#include "tool/options.h"

#include "store/claim_store.h"
#include "store/data_dir_lock.h"
#include "store/dates.h"
#include "store/details_db.h"
#include "store/money.h"
#include "store/preferences.h"
#include "tax/tax_year.h"
#include "tool/details_command.h"

#include <QRegularExpression>

namespace vx::tool {

const char* const TaxHelp =
    "Usage: vorantix-tool [--dir DIR] tax --year YYYY [--agi AMOUNT] [--rate R] [--csv]\n"
    "\n"
    "Prints the medical expenses of a tax year as the TAX YEAR window shows\n"
    "them: what the household paid in the year (by the payment date of the\n"
    "claim's details, or by the claim date when there is none, marked *), by\n"
    "family member and by provider; less what the insurers paid back in the\n"
    "year; less what was paid from an HSA or FSA; plus the trips' miles at the\n"
    "year's medical mileage rate, parking and tolls.  Each figure lists its\n"
    "claims.  With --agi (the adjusted gross income) 7.5 % of it and the\n"
    "deductible amount above it follow.  The miles count at the rate set for\n"
    "the year in the TAX YEAR window, else at the known rate; --rate R (dollars\n"
    "a mile, 0 to 9.99, e.g. 0.22) uses R for this run only.  --csv writes\n"
    "every figure and claim as CSV.  An aid, not tax advice.  Nothing is\n"
    "changed on disk.\n";

const char* const HsaHelp =
    "Usage: vorantix-tool [--dir DIR] hsa [--csv]\n"
    "\n"
    "Prints the expenses paid out of pocket (not from an HSA or FSA) that are\n"
    "not yet repaid in full, oldest first, with what remains of each (paid,\n"
    "less what the insurers paid back, less the repayments) and the total;\n"
    "then every repayment made.  Nothing is changed on disk.\n";

const char* const ReimbursedHelp =
    "Usage: vorantix-tool [--dir DIR] reimbursed N --date MM-DD-YYYY --amount A --from hsa|fsa\n"
    "\n"
    "Records that the HSA or FSA repaid the household A (e.g. 25.50) of claim\n"
    "N on the date.  Several repayments may add up to what was paid; more is\n"
    "refused.  Refused while VORANTIX is running on the same directory.\n";

const char* const TripHelp =
    "Usage: vorantix-tool [--dir DIR] trip N --miles M [--parking A] [--tolls A]\n"
    "\n"
    "Records the trip to the visit of claim N: the miles driven (e.g. 12.5),\n"
    "the parking and the tolls.  What is not given is 0.  Refused while\n"
    "VORANTIX is running on the same directory.\n";

namespace {

// A mistake in the arguments gives ExitUsage; trouble with the directory, the stored data or a
// refused repayment gives ExitProblem.
constexpr int ExitOk = 0;
constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;

// "25.50": at most two decimals, within the largest amount a claim holds.
bool parseAmount(const QString& text, Money& out) {
    // Digits must come before the point and no sign is allowed: '25', '25.' and '25.5' pass, '.50'
    // and '-3' do not. The largest value is 99999.99. Zero passes too, so a caller that needs more
    // than that has to test for it. On a mismatch out is left untouched.
    static const QRegularExpression number(QStringLiteral("^\\d{1,5}(\\.\\d{0,2})?$"));
    if (!number.match(text).hasMatch())
        return false;
    out = AmountValue(text);
    return true;
}

bool parseIncome(const QString& text, Money& out) {
    // Unlike a claim's amount, an income may be negative and have up to ten digits before the
    // point.
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,10}(\\.\\d{0,2})?$"));
    if (!number.match(text).hasMatch())
        return false;
    // The sign is taken off before the conversion and put back afterwards: '-1200.50' is converted
    // as '1200.50' and then negated.
    const bool negative = text.startsWith(QLatin1Char('-'));
    out = AmountValue(negative ? text.mid(1) : text);
    if (negative)
        out = -out;
    return true;
}

// Needs a list that is not empty, since it looks at the first element; both callers test that
// beforehand.
QString unexpected(const QStringList& args) {
    return args.first().startsWith(QLatin1String("--"))
               ? QStringLiteral("unknown option '%1'").arg(args.first())
               : QStringLiteral("unexpected argument '%1'").arg(args.first());
}

// Fills two vectors that run in parallel: details[i] belongs to claims[i]. The first failure ends
// the reading, and the vectors may then be partly filled, so they are of use only after ExitOk.
int readAll(const QString& dir, std::vector<ClaimRecord>& claims,
            std::vector<ClaimDetails>& details, QString& problem) {
    ClaimStore store(dir);
    store.setReadOnly(true);
    if (FileStatus st = store.readAllClaims(claims); !st) {
        problem = st.message();
        return ExitProblem;
    }
    (void)store.openDetails();
    // The result of opening is dropped on purpose and the state asked instead: only a damaged
    // details store stops the report at this point, and any other outcome goes on to the reads
    // below, which report their own failures.
    if (store.details().state() == DetailsDb::State::Damaged) {
        problem = store.details().message();
        return ExitProblem;
    }
    details.assign(claims.size(), ClaimDetails{});
    // Record numbers start at 1 while the vector starts at 0, so claims[0] is read as record 1.
    for (size_t i = 0; i < claims.size(); ++i)
        if (FileStatus st = store.details().read(int(i) + 1, claims[i], details[i]); !st) {
            problem = st.message();
            return ExitProblem;
        }
    return ExitOk;
}

int report(const QString& dir, const QString& command, QStringList args, QByteArray& out,
           QString& problem) {
    bool bad = false;
    QString year, agi, rate;
    const bool haveYear = takeOption(args, QStringLiteral("--year"), year, bad);
    const bool haveAgi = takeOption(args, QStringLiteral("--agi"), agi, bad);
    const bool haveRate = takeOption(args, QStringLiteral("--rate"), rate, bad);
    // takeOption sets bad but never clears it, so one test after the three calls catches a missing
    // value in any of them.
    if (bad) {
        problem = QStringLiteral("an option lacks its value");
        return ExitUsage;
    }
    const bool csv = args.removeAll(QStringLiteral("--csv")) > 0;
    if (!args.isEmpty()) {
        problem = unexpected(args);
        return ExitUsage;
    }
    TaxInput in;
    if (command == QLatin1String("tax")) {
        if (!haveYear) {
            problem = QStringLiteral("tax needs --year YYYY");
            return ExitUsage;
        }
        bool number = false;
        in.year = year.toInt(&number);
        // Four characters and at least 1000 together mean four plain digits: '+999' has the right
        // length but converts to 999 and is refused.
        if (!number || year.size() != 4 || in.year < 1000) {
            problem = QStringLiteral("'%1' is not a year (four digits)").arg(year);
            return ExitUsage;
        }
        if (haveAgi) {
            Money income = 0;
            if (!parseIncome(agi, income)) {
                problem = QStringLiteral("'%1' is not an amount (e.g. 52000.00)").arg(agi);
                return ExitUsage;
            }
            // Set only when --agi was given; otherwise the income keeps the state TaxInput starts
            // with.
            in.income = income;
        }
        // The rate set for the year in the window, unless one is given.
        RateEntry entry =
            parseMileageRate(loadPreferences(dir).preferences.text(mileageRateKey(in.year)));
        // A rate on the command line replaces the stored one for this run, and nothing is saved.
        // One that cannot be used is a usage error here, whereas an unusable stored rate is just
        // passed over below.
        if (haveRate) {
            entry = parseMileageRate(rate);
            if (!entry.ok || !entry.perMile) {
                problem = QStringLiteral("'%1' is not a mileage rate from 0 to 9.99 dollars a "
                                         "mile with at most three decimals (e.g. 0.21)")
                              .arg(rate);
                return ExitUsage;
            }
        }
        // Both tests are needed: an entry can be ok and still hold no rate, and perMile may be
        // dereferenced only when it holds one. Without a rate, in.rates stays as TaxInput set it
        // up.
        if (entry.ok && entry.perMile)
            in.rates = withYearRate(knownMileageRates(), in.year, *entry.perMile);
    } else if (haveYear || haveAgi || haveRate) {
        problem = QStringLiteral("hsa takes no --year, --agi or --rate: it covers every year");
        return ExitUsage;
    }
    std::vector<ClaimRecord> claims;
    std::vector<ClaimDetails> details;
    if (const int code = readAll(dir, claims, details, problem); code != ExitOk)
        return code;
    in.claims = claims;
    in.details = details;
    if (command == QLatin1String("tax")) {
        const TaxYear t = buildTaxYear(in);
        out = csv ? taxCsv(t, claims) : taxText(t, claims);
    } else {
        const Shoebox s = buildShoebox(in);
        out = csv ? shoeboxCsv(s, claims) : shoeboxText(s, claims);
    }
    return ExitOk;
}

int write(const QString& dir, const QString& command, QStringList args, QString& problem) {
    bool bad = false;
    QString date, amount, from, miles, parking, tolls;
    bool haveDate = false, haveAmount = false, haveFrom = false, haveMiles = false,
         haveParking = false, haveTolls = false;
    // Only the options of the command at hand are taken out; those of the other one stay in args
    // and are not accepted.
    if (command == QLatin1String("reimbursed")) {
        haveDate = takeOption(args, QStringLiteral("--date"), date, bad);
        haveAmount = takeOption(args, QStringLiteral("--amount"), amount, bad);
        haveFrom = takeOption(args, QStringLiteral("--from"), from, bad);
    } else {
        haveMiles = takeOption(args, QStringLiteral("--miles"), miles, bad);
        haveParking = takeOption(args, QStringLiteral("--parking"), parking, bad);
        haveTolls = takeOption(args, QStringLiteral("--tolls"), tolls, bad);
    }
    if (bad) {
        problem = QStringLiteral("an option lacks its value");
        return ExitUsage;
    }
    // The options with their values must be gone before this, so that the record number is what is
    // left to find.
    int n = 0;
    if (!takeRecordNumber(args, command, n, problem))
        return ExitUsage;
    if (!args.isEmpty()) {
        problem = unexpected(args);
        return ExitUsage;
    }
    Reimbursement repayment;
    TripCosts trip;
    if (command == QLatin1String("reimbursed")) {
        if (!haveDate || !haveAmount || !haveFrom) {
            problem = QStringLiteral("reimbursed needs --date, --amount and --from");
            return ExitUsage;
        }
        const auto day = parseDate(date);
        if (!day || !day->isValid()) {
            problem = QStringLiteral("'%1' is not a date (MM-DD-YYYY)").arg(date);
            return ExitUsage;
        }
        repayment.date = *day;
        // parseAmount lets '0' and '0.00' through, so a repayment needs the second test as well.
        if (!parseAmount(amount, repayment.amount) || repayment.amount <= 0) {
            problem = QStringLiteral("'%1' is not an amount above 0 (e.g. 25.50)").arg(amount);
            return ExitUsage;
        }
        const auto source = reimbursementSourceFromName(from);
        if (!source) {
            problem = QStringLiteral("--from is hsa or fsa");
            return ExitUsage;
        }
        repayment.from = *source;
    } else {
        // At most one decimal, because the miles are kept in whole tenths.
        static const QRegularExpression mileage(QStringLiteral("^\\d{1,5}(\\.\\d)?$"));
        if (!haveMiles || !mileage.match(miles).hasMatch()) {
            problem = haveMiles
                          ? QStringLiteral("'%1' is not a number of miles (e.g. 12.5)").arg(miles)
                          : QStringLiteral("trip needs --miles");
            return ExitUsage;
        }
        const qsizetype point = miles.indexOf(QLatin1Char('.'));
        // Worked out in integers, so no rounding comes in: '12.5' has its point at 2 and gives 12
        // * 10 + 5 = 125, and '7' has no point and gives 70.
        trip.milesTenths =
            (point < 0 ? miles : miles.left(point)).toLongLong() * 10 +
            (point < 0 || point + 1 >= miles.size() ? 0 : miles.mid(point + 1).toInt());
        // An amount that was not given is not parsed, and its field keeps the initial value from
        // TripCosts.
        if ((haveParking && !parseAmount(parking, trip.parking)) ||
            (haveTolls && !parseAmount(tolls, trip.tolls))) {
            // Parking is parsed once more only to find out which of the two to name; when both are
            // wrong, the message names parking.
            problem =
                QStringLiteral("'%1' is not an amount (e.g. 25.50)")
                    .arg(haveParking && !parseAmount(parking, trip.parking) ? parking : tolls);
            return ExitUsage;
        }
    }

    // The lock comes before the store is opened and before the details are read, so that reading,
    // changing and writing them back happen under it. As it is declared before the store, it is
    // also destroyed after it.
    DataDirLock lock(dir);
    if (!holdForWriting(lock, dir, problem))
        return ExitProblem;
    ClaimStore store(dir);
    if (!openClaims(store, {n}, problem))
        return ExitProblem;
    ClaimRecord claim;
    ClaimDetails d;
    if (FileStatus st = store.readClaim(n, claim); !st) {
        problem = st.message();
        return ExitProblem;
    }
    if (FileStatus st = store.readDetails(n, d); !st) {
        problem = st.message();
        return ExitProblem;
    }
    if (command == QLatin1String("reimbursed")) {
        // Keeps the repayments in order of date, with a new one behind those of the same day. With
        // entries of 03-01 and 03-10, one of 03-05 goes between them and another of 03-10 goes to
        // the end.
        auto at = d.reimbursements.begin();
        while (at != d.reimbursements.end() && at->date <= repayment.date)
            ++at;
        d.reimbursements.insert(at, repayment);
        // Checked after the insertion, so that the test sees the new repayment together with the
        // earlier ones. A refusal returns before writeDetails, and only the copy in memory has
        // changed.
        if (const QString why = reimbursementProblem(claim, d); !why.isEmpty()) {
            problem = QStringLiteral("claim %1: %2").arg(n).arg(why);
            return ExitProblem;
        }
    } else {
        // Replaces the whole trip: recording it again without --parking or --tolls drops the
        // amounts entered earlier instead of keeping or adding to them.
        d.trip = trip;
    }
    // d was read from the store before the change, so the fields this command does not touch go
    // back with the values they had.
    if (FileStatus st = store.writeDetails(n, d); !st) {
        problem = st.message();
        return ExitProblem;
    }
    return ExitOk;
}

} // namespace

// Expects one of the four command names: whatever is not tax or hsa goes to write, which treats
// all but reimbursed as a trip. The two writing commands leave out untouched.
int taxCommand(const QString& dir, const QString& command, QStringList args, QByteArray& out,
               QString& problem) {
    if (command == QLatin1String("tax") || command == QLatin1String("hsa"))
        return report(dir, command, std::move(args), out, problem);
    return write(dir, command, std::move(args), problem);
}

} // namespace vx::tool
