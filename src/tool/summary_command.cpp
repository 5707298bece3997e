/*
 * Turns the arguments of the summary command into a checked request, and that request into the
 * finished table as bytes. parseSummaryArgs comes first: it takes the known options out of its
 * copy of the argument list, so that whatever remains is an error, and fills a SummaryArgs.
 * renderSummary then reads the claims of the directory through a read-only store, has the year
 * summary built from them and formats it as text or CSV. Both report a failure by returning false
 * with a message.
 */
#include "tool/summary_command.h"

#include "store/claim_store.h"

namespace vx::tool {

const char* const SummaryHelp =
    "Usage: vorantix-tool [--dir DIR] summary --year YYYY [--by name|provider|month] [--csv]\n"
    "\n"
    "Prints what the claims of one year cost, as the year summary window shows\n"
    "it: one line per family member (the default), provider or month with the\n"
    "number of claims, COST, PAID, the amounts paid back by the PRIMARY and the\n"
    "SECONDARY insurer and the NET COST (paid less both), then the totals.\n"
    "A claim counts in the year of its claim date; claims whose date cannot be\n"
    "read are counted on a line of their own.  With --csv the table is written\n"
    "as CSV (RFC 4180, UTF-8, header row).  Nothing is changed on disk.\n";

namespace {

// "--name VALUE" or "--name=VALUE"; *present tells whether it was given.
bool takeValue(QStringList& args, const QString& name, QString& value, bool& present) {
    // An absent option is no error here: the result is true with present false, and value keeps
    // what the caller put there. Only an option that stands last, with nothing after it, gives
    // false. Just the first occurrence is taken; a second one stays in args.
    present = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size())
                return false;
            value = args[i + 1];
            args.remove(i, 2);
            present = true;
            return true;
        }
        if (args[i].startsWith(name + QLatin1Char('='))) {
            value = args[i].mid(name.size() + 1);
            args.remove(i);
            present = true;
            return true;
        }
    }
    return true;
}

} // namespace

bool parseSummaryArgs(QStringList args, SummaryArgs& out, QString& usageError) {
    out = SummaryArgs{};
    // The preset grouping survives when --by is absent, because takeValue leaves it alone then.
    QString year, by = QStringLiteral("name");
    bool haveYear = false, haveBy = false;
    if (!takeValue(args, QStringLiteral("--year"), year, haveYear) ||
        !takeValue(args, QStringLiteral("--by"), by, haveBy)) {
        usageError = QStringLiteral("an option lacks its value");
        return false;
    }
    // Asked for again, an option is given twice (not unknown).
    for (const QString& a : std::as_const(args))
        for (const char* name : {"--year", "--by"})
            if (a == QLatin1String(name) || a.startsWith(QLatin1String(name) + QLatin1Char('='))) {
                usageError = QStringLiteral("%1 is given twice").arg(QLatin1String(name));
                return false;
            }
    out.csv = args.removeAll(QStringLiteral("--csv")) > 0;
    if (!args.isEmpty()) {
        const QString& a = args.first();
        usageError = a.startsWith(QLatin1String("--"))
                         ? QStringLiteral("unknown option '%1'").arg(a)
                         : QStringLiteral("unexpected argument '%1'").arg(a);
        return false;
    }
    if (!haveYear) {
        usageError = QStringLiteral("summary needs --year YYYY");
        return false;
    }
    bool number = false;
    out.year = year.toInt(&number);
    // The length test alone would let '+999' or '0999' through; both convert to 999 and fail the
    // lower bound, so the years accepted run from 1000 to 9999.
    if (!number || year.size() != 4 || out.year < 1000) {
        usageError = QStringLiteral("'%1' is not a year (four digits)").arg(year);
        return false;
    }
    if (by == QLatin1String("name"))
        out.grouping = SummaryGrouping::Name;
    else if (by == QLatin1String("provider"))
        out.grouping = SummaryGrouping::Provider;
    else if (by == QLatin1String("month"))
        out.grouping = SummaryGrouping::Month;
    else {
        usageError = QStringLiteral("unknown grouping '%1' (name, provider or month)").arg(by);
        return false;
    }
    return true;
}

bool renderSummary(const QString& dir, const SummaryArgs& args, QByteArray& text,
                   QString& problem) {
    ClaimStore store(dir);
    store.setReadOnly(true);
    std::vector<ClaimRecord> claims;
    const FileStatus st = store.readAllClaims(claims);
    if (!st) {
        problem = st.message();
        return false;
    }
    SummaryInput in;
    in.claims = claims;
    in.year = args.year;
    in.grouping = args.grouping;
    const YearSummary s = buildYearSummary(in);
    // Assigned only once the claims have been read, so a failure leaves the caller's bytes as they
    // were.
    text = args.csv ? summaryCsv(s) : summaryText(s);
    return true;
}

} // namespace vx::tool
