// vorantix-tool: the claims of a VORANTIX data directory from the command
// line — the records list and the reports exactly as the list window shows
// them, a CSV export for a spreadsheet, a check of the data files, a
// rebuild of the sort-order indexes, the list of saved copies and the import
// of an insurer's claims file.  Only rebuild-indexes and import write data
// files.

#include "store/backups.h"

#include "store/claim_store.h"
#include "store/data_dir_lock.h"
#include "store/dates.h"
#include "store/preferences.h"
#include "store/records.h"
#include "tool/backups_command.h"
#include "tool/command_checks.h"
#include "tool/data_check.h"
#include "tool/details_command.h"
#include "tool/documents_command.h"
#include "tool/followup_command.h"
#include "tool/import_command.h"
#include "tool/insurer_command.h"
#include "tool/options.h"
#include "tool/report_command.h"
#include "tool/summary_command.h"
#include "tool/tax_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace vx;
using vx::tool::takeOption;

namespace {

// The command functions in the other files return the same numbers from constants of their own,
// and the functions below compare against these. MainHelp also states their meaning to scripts.
constexpr int ExitOk = 0;
constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;

// Written by hand, apart from the table in main that runs the commands. A command added or renamed
// there needs its line here.
const char* const MainHelp =
    "Usage: vorantix-tool [--dir DIR] COMMAND [OPTIONS]\n"
    "\n"
    "Works on the VORANTIX data files of the current directory, or of DIR.\n"
    "\n"
    "Commands:\n"
    "  list [--sort ORDER]            the records list of every claim\n"
    "  report KIND ... --from DATE --to DATE [--sort ORDER]\n"
    "                                 a report as the list window shows it\n"
    "  summary --year YYYY [--by name|provider|month] [--csv]\n"
    "                                 what the claims of a year cost\n"
    "  export-csv [--output FILE]     every claim in record order as CSV\n"
    "  check                          verify every data file\n"
    "  rebuild-indexes                rewrite date.idx, name.idx and prov.idx\n"
    "  followup [--as-of DATE] [--csv]\n"
    "                                 claims the insurers still owe and claims to file\n"
    "  backups                        list the saved copies of the claim file\n"
    "  details N [--json]             the details of claim N: statuses, payment, log\n"
    "  status N --insurer primary|secondary --set STATUS [...]\n"
    "                                 set claim N's status at an insurer\n"
    "  paid N --date DATE --method METHOD [--amount A]\n"
    "                                 record that the household paid claim N\n"
    "  log N --date DATE TEXT         add an entry to claim N's log\n"
    "  tax --year YYYY [--agi AMOUNT] [--csv]\n"
    "                                 the medical expenses of a tax year\n"
    "  hsa [--csv]                    expenses the HSA has not yet repaid, and repayments\n"
    "  reimbursed N --date DATE --amount A --from hsa|fsa\n"
    "                                 record a repayment of claim N from an HSA or FSA\n"
    "  trip N --miles M [--parking A] [--tolls A]\n"
    "                                 record the trip to claim N's visit\n"
    "  import FILE [OPTIONS]          add the claims of an insurer's CSV or FHIR file\n"
    "  insurer [--primary|--secondary] [--name NAME] [--filing-days N] [--appeal-days N]\n"
    "                                 show or set an insurer's filing and appeal periods\n"
    "  attach N FILE --kind KIND      keep a copy of a document (EOB, bill, ...) with claim N\n"
    "  documents N [--json]           the documents of claim N\n"
    "  detach N HASH                  take a document from claim N\n"
    "  package --year YYYY [--member NAME] --output FILE.zip\n"
    "                                 the tax package: a year's documents and their index\n"
    "  claim-package N [N...] --insurer primary|secondary --output FILE.pdf\n"
    "                                 one PDF to send to an insurer\n"
    "\n"
    "Options:\n"
    "  --dir DIR                      work on the data files of DIR\n"
    "  --help                         show this help, or a command's with COMMAND --help\n"
    "  --version                      show the version and end\n"
    "\n"
    "ORDER is date (the default), name, provider or number.\n"
    "Run 'vorantix-tool COMMAND --help' for the options of a command.\n"
    "Exit status: 0 success, 1 a problem was found or a file failed, 2 usage error.\n";

const char* const ListHelp =
    "Usage: vorantix-tool [--dir DIR] list [--sort date|name|provider|number]\n"
    "\n"
    "Prints the records list of every claim as the list window shows it: the\n"
    "title, the column heading, then one line per claim.\n";

// The sort words repeat the list in parseSort, and the kinds repeat the comparisons in runReport;
// neither is derived from the other.
const char* const ReportHelp =
    "Usage: vorantix-tool [--dir DIR] report all|primary|secondary --from DATE --to DATE\n"
    "                                        [--sort date|name|provider|number]\n"
    "       vorantix-tool [--dir DIR] report name NAME --from DATE --to DATE [--sort ...]\n"
    "       vorantix-tool [--dir DIR] report provider PROVIDER --from DATE --to DATE [--sort ...]\n"
    "\n"
    "Prints a report as the list window shows it:\n"
    "  all        every claim in the date range\n"
    "  primary    claims sent to the primary insurer and not returned\n"
    "  secondary  claims sent to the secondary insurer and not returned\n"
    "  name       the claims of one family member\n"
    "  provider   the claims of one provider\n"
    "DATE is month/day/year or month-day-year (e.g. 1/1/26 or 03-15-2026).\n"
    "The name and provider reports are shown in date order where the list\n"
    "window would switch to it; nothing is changed on disk.\n";

const char* const CsvHelp =
    "Usage: vorantix-tool [--dir DIR] export-csv [--output FILE]\n"
    "\n"
    "Writes every claim in record order as CSV (RFC 4180, UTF-8, header row):\n"
    "dates as stored and as ISO 8601, amounts with two decimals. Without\n"
    "--output the CSV goes to standard output.\n"
    "\n"
    "A text cell that begins with =, +, -, @, a tab or a carriage return is\n"
    "written with a leading apostrophe (') so that a spreadsheet shows it as\n"
    "text and does not run it as a formula. Numbers and dates are written as\n"
    "they are.\n";

const char* const CheckHelp =
    "Usage: vorantix-tool [--dir DIR] check\n"
    "\n"
    "Verifies the claim file, the three indexes against it, the list files,\n"
    "the patient file and the settings file, and prints one line per problem.\n"
    "Exit status 0 when all is well, 1 when a problem was found or the\n"
    "directory holds none of the VORANTIX data files.\n";

const char* const RebuildHelp =
    "Usage: vorantix-tool [--dir DIR] rebuild-indexes\n"
    "\n"
    "Rewrites date.idx, name.idx and prov.idx from the claim file. Refused\n"
    "while VORANTIX is running on the same directory, and in a directory that\n"
    "holds none of the VORANTIX data files.\n";

// Writes by length instead of up to a zero byte. The reports and the CSV arrive here already
// encoded, so no conversion is done.
void out(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}
// Messages go to standard error so that redirected output holds only the result. The line break is
// added here, so callers pass the text without one. Unlike the output, the text is converted to
// the local encoding.
void err(const QString& text) {
    const QByteArray b = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

// The command being run, named in the hint after a usage error; empty
// before the command is known.
QString currentCommand;

// Returns the exit code so that a caller can report and leave in one statement. The hint depends
// on currentCommand, which main sets once it has found the command in its table: a bad --dir
// points to the general help, a bad --sort after "list" to the help of list.
int usage(const QString& message) {
    err(QStringLiteral("vorantix-tool: ") + message);
    if (currentCommand.isEmpty())
        err(QStringLiteral("Run 'vorantix-tool --help' for the commands."));
    else
        err(QStringLiteral("Run 'vorantix-tool %1 --help' for its options.").arg(currentCommand));
    return ExitUsage;
}

// The files that make a directory a VORANTIX data directory (the help file,
// the read-me and the lock file do not).
bool holdsData(const QString& dir) {
    static const char* const dataFiles[] = {
        files::Claims,   files::DateIndex, files::NameIndex,      files::ProviderIndex,
        files::Backup,   files::Names,     files::Providers,      files::Ranges,
        files::Patients, files::Settings,  Preferences::FileName,
    };
    // One file is enough, whatever it contains; a damaged or empty file still marks the directory
    // as one to work on.
    for (const char* name : dataFiles)
        if (QFileInfo::exists(dataPath(dir, QString::fromLatin1(name))))
            return true;
    // The dated copies of the claim file are data too.
    return QFileInfo(QDir(dir).filePath(backups::FolderName)).isDir();
}

// Says on standard error that dir holds no data; true when it holds some.
bool reportMissingData(const QString& dir) {
    // Callers use the answer in two ways. list, report, summary and others ignore it and go on to
    // an empty result after the message, while check and rebuild-indexes stop.
    if (holdsData(dir))
        return true;
    err(QStringLiteral("no VORANTIX data in %1").arg(QDir::toNativeSeparators(dir)));
    return false;
}

// Says on standard error that the claims past the most record numbers can
// count were not read, as check does.
void reportClaimsNotRead(const QString& dir) {
    // Counts whole records from the file size alone, without reading them. The division drops an
    // incomplete record at the end, so 10 * ClaimRecord::Size + 3 bytes count as 10, and a file
    // that does not exist counts as 0.
    const qint64 bytes = QFileInfo(dataPath(dir, QString::fromLatin1(files::Claims))).size();
    const QString text = tool::claimsBeyondCapText(qsizetype(bytes / ClaimRecord::Size));
    if (!text.isEmpty())
        err(QStringLiteral("vorantix-tool: ") + text);
}

// Used for the first word, where it asks for the general help, and for the words after a command,
// where it asks for that command's help.
bool isHelp(const QString& a) {
    return a == QLatin1String("--help") || a == QLatin1String("-h");
}

// The position of the word in the list is the number handed to sortOrderFromInt: "date" is 0 and
// "number" is 3. The list therefore has to keep the order that function expects. Case matters, and
// an unknown word leaves order unchanged.
bool parseSort(const QString& text, SortOrder& order) {
    static const QStringList names = {QStringLiteral("date"), QStringLiteral("name"),
                                      QStringLiteral("provider"), QStringLiteral("number")};
    const qsizetype i = names.indexOf(text);
    if (i < 0)
        return false;
    order = sortOrderFromInt(int(i));
    return true;
}

// Checks all arguments before looking at the directory, and renders into memory first. A failure
// then leaves standard output empty instead of holding half a list.
int runList(const QString& dir, QStringList args) {
    // The default stays in place when --sort is absent, which is why the result of takeOption is
    // not needed here.
    QString sort = QStringLiteral("date");
    bool bad = false;
    takeOption(args, QStringLiteral("--sort"), sort, bad);
    if (bad)
        return usage(QStringLiteral("--sort needs a value"));
    if (!args.isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(args.first()));
    ReportRequest request;
    request.kind = ReportKind::RecordsList;
    if (!parseSort(sort, request.sortOrder))
        return usage(QStringLiteral("unknown sort order '%1'").arg(sort));
    // Said, and then the empty list shown as the window would show it.
    reportMissingData(dir);
    QByteArray text;
    QString problem;
    if (!renderReport(dir, request, text, problem)) {
        err(QStringLiteral("vorantix-tool: ") + problem);
        return ExitProblem;
    }
    // Only a message: the claims that could be read are still printed and the exit code stays 0.
    reportClaimsNotRead(dir);
    out(text);
    return ExitOk;
}

// The options are taken out first, wherever they stand, so that what remains is the kind and, for
// two of the kinds, its name or provider. "report --from A name X --to B" is thus read as "name X"
// with its two dates.
int runReport(const QString& dir, QStringList args) {
    QString sort = QStringLiteral("date"), from, to;
    bool bad = false;
    takeOption(args, QStringLiteral("--sort"), sort, bad);
    const bool haveFrom = takeOption(args, QStringLiteral("--from"), from, bad);
    const bool haveTo = takeOption(args, QStringLiteral("--to"), to, bad);
    if (bad)
        return usage(QStringLiteral("an option lacks its value"));
    if (args.isEmpty())
        return usage(
            QStringLiteral("report needs a kind: all, primary, secondary, name or provider"));
    ReportRequest request;
    const QString kind = args.takeFirst();
    if (kind == QLatin1String("all"))
        request.kind = ReportKind::AllRecords;
    else if (kind == QLatin1String("primary"))
        request.kind = ReportKind::UnpaidPrimary;
    else if (kind == QLatin1String("secondary"))
        request.kind = ReportKind::UnpaidSecondary;
    else if (kind == QLatin1String("name") || kind == QLatin1String("provider")) {
        // Both kinds share this branch because they alone need one more argument; which field of
        // the request receives it is chosen by the kind just set.
        request.kind = kind == QLatin1String("name") ? ReportKind::RecordsOfName
                                                     : ReportKind::RecordsOfProvider;
        // The known options are gone by now, so a word with "--" in this place is an unknown
        // option and not a name. "report name --form 1/1/26" is answered by asking for the name.
        // The %1 stands twice in the message and one arg call fills both.
        if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
            return usage(QStringLiteral("report %1 needs the %1 to report on").arg(kind));
        (request.kind == ReportKind::RecordsOfName ? request.name : request.provider) =
            args.takeFirst();
    } else
        return usage(QStringLiteral("unknown report kind '%1'").arg(kind));
    // A name of several words has to come as one quoted argument. Unquoted, its second word is
    // left over and refused here.
    if (!args.isEmpty()) {
        const QString& a = args.first();
        return usage(a.startsWith(QLatin1String("--"))
                         ? QStringLiteral("unknown option '%1'").arg(a)
                         : QStringLiteral("unexpected argument '%1'").arg(a));
    }
    if (!haveFrom || !haveTo)
        return usage(QStringLiteral("a report needs --from DATE and --to DATE"));
    // parseDate serves only as a test here. The request receives the dates as they were typed, and
    // renderReport works from that text.
    for (const QString& d : {from, to})
        if (!parseDate(d))
            return usage(QStringLiteral("'%1' is not a date (month/day/year)").arg(d));
    if (!parseSort(sort, request.sortOrder))
        return usage(QStringLiteral("unknown sort order '%1'").arg(sort));
    request.startDate = from;
    request.endDate = to;
    // Said, and then the empty list shown as the window would show it.
    reportMissingData(dir);
    QByteArray text;
    QString problem;
    if (!renderReport(dir, request, text, problem)) {
        err(QStringLiteral("vorantix-tool: ") + problem);
        return ExitProblem;
    }
    reportClaimsNotRead(dir);
    out(text);
    return ExitOk;
}

// why carries both kinds of failure: a reason from parseSummaryArgs is a usage error with a hint,
// one from renderSummary is a failure while producing the summary.
int runSummary(const QString& dir, const QStringList& args) {
    tool::SummaryArgs a;
    QString why;
    if (!tool::parseSummaryArgs(args, a, why))
        return usage(why);
    reportMissingData(dir);
    QByteArray text;
    if (!tool::renderSummary(dir, a, text, why)) {
        err(QStringLiteral("vorantix-tool: ") + why);
        return ExitProblem;
    }
    reportClaimsNotRead(dir);
    out(text);
    return ExitOk;
}

int runExportCsv(const QString& dir, QStringList args) {
    QString output;
    bool bad = false;
    // Remembers whether the option was given at all, since that decides between the file and
    // standard output further down.
    const bool toFile = takeOption(args, QStringLiteral("--output"), output, bad);
    if (bad)
        return usage(QStringLiteral("--output needs a file name"));
    if (!args.isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(args.first()));
    // Missing data is said but does not end the export, so whether an empty directory gives a
    // result or an error is left to the reading of the claims.
    reportMissingData(dir);
    ClaimStore store(dir);
    store.setReadOnly(true);
    std::vector<ClaimRecord> claims;
    const FileStatus st = store.readAllClaims(claims);
    if (!st) {
        err(QStringLiteral("vorantix-tool: ") + st.message());
        return ExitProblem;
    }
    reportClaimsNotRead(dir);
    // The details' columns follow when the folder has details.
    std::vector<ClaimDetails> details;
    const bool withDetails = tool::readAllDetails(dir, int(claims.size()), details);
    // Uses the records just read, so the details were asked for with the same number of claims.
    // The null pointer stands for a folder without details.
    const QByteArray csv = tool::claimsCsv(claims, withDetails ? &details : nullptr);
    // Writing comes last, after the claims were read and the whole CSV was built, so a failed read
    // cannot touch an export made earlier.
    if (!toFile) {
        out(csv);
        return ExitOk;
    }
    // The export is the user's own file, outside the data files; it holds
    // the family's medical data.  A failed write leaves the previous export.
    const FileStatus written = fileops::writeUserFile(output, csv);
    if (!written) {
        // The detail is put in parentheses only when there is one; otherwise the message would end
        // in an empty pair.
        const QString why = written.detail.isEmpty()
                                ? written.reason
                                : QStringLiteral("%1 (%2)").arg(written.reason, written.detail);
        err(QStringLiteral("vorantix-tool: %1: %2").arg(output, why));
        return ExitProblem;
    }
    return ExitOk;
}

// Takes no arguments, so even a single stray word is a usage error and nothing is checked.
int runCheck(const QString& dir, const QStringList& args) {
    if (!args.isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(args.first()));
    // A folder without any data file is not a sound data directory: a user
    // in the wrong folder is not told that all is well.
    if (!reportMissingData(dir))
        return ExitProblem;
    // No check depends on the result of another, so one run lists the problems of all three. They
    // are printed in this order: data files, details, documents.
    const QStringList problems =
        tool::checkDataFiles(dir) + tool::checkDetails(dir) + tool::checkDocuments(dir);
    // The problems are what this command was asked for, so they go to standard output, one a line,
    // and not to standard error.
    for (const QString& p : problems)
        out((p + QLatin1Char('\n')).toUtf8());
    return problems.isEmpty() ? ExitOk : ExitProblem;
}

int runRebuild(const QString& dir, const QStringList& args) {
    if (!args.isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(args.first()));
    // Indexes made in a folder without claims would only be clutter in the
    // wrong place.
    if (!reportMissingData(dir))
        return ExitProblem;
    // Taken before the store reads the claims and kept until the function returns. Otherwise the
    // claims could change while the indexes are made from them, and the new indexes would no
    // longer match.
    DataDirLock lock(dir);
    // problem is declared inside the condition and lives only as long as this statement, which is
    // all the message needs.
    if (QString problem; !tool::holdForWriting(lock, dir, problem)) {
        err(QStringLiteral("vorantix-tool: ") + problem);
        return ExitProblem;
    }
    ClaimStore store(dir);
    // Nothing is printed on success; the exit code alone tells that the three indexes were
    // rewritten.
    const FileStatus st = store.RebuildIndexes();
    if (!st) {
        err(QStringLiteral("vorantix-tool: ") + st.message());
        return ExitProblem;
    }
    return ExitOk;
}

int runFollowUp(const QString& dir, const QStringList& args) {
    QByteArray text;
    QString problem, warning;
    const int code = followUpCommand(dir, args, text, problem, warning);
    // Leaves before the warning is shown, so a mistyped option is answered with its own message
    // and the hint only.
    if (code == ExitUsage)
        return usage(problem);
    // A damaged preferences file does not fail the command. The warning is shown ahead of a
    // possible failure and leaves the exit code as it is.
    if (!warning.isEmpty())
        err(QStringLiteral("vorantix-tool: ") + warning);
    // text is not printed on this path, so standard output stays empty when the claims could not
    // be read.
    if (code != ExitOk) {
        err(QStringLiteral("vorantix-tool: ") + problem);
        return code;
    }
    // Said, and then the empty sections shown as the window would show them.
    reportMissingData(dir);
    reportClaimsNotRead(dir);
    out(text);
    return ExitOk;
}

// The commands that answer with a text and a problem: usage errors say how
// the command is used, other failures are said on standard error.
using TextCommand = int (*)(const QString& dir, const QString& command, QStringList args,
                            QByteArray& text, QString& problem);
// Prints the text only for ExitOk, and otherwise only the problem. It suits commands whose output
// is worth nothing after a failure; import needs runImport because its report also matters with
// exit code 1.
int runTextCommand(TextCommand run, const QString& command, const QString& dir,
                   const QStringList& args) {
    QByteArray text;
    QString problem;
    // run takes dir before command, the reverse of this function's own parameters. Both are
    // strings, so a swap would compile and show only when the command runs.
    const int code = run(dir, command, args, text, problem);
    if (code == ExitUsage)
        return usage(problem);
    if (code != ExitOk) {
        err(QStringLiteral("vorantix-tool: ") + problem);
        return code;
    }
    out(text);
    return ExitOk;
}

// details, status, paid and log share one function, which is told by the command word which of
// them to run. The three wrappers below pass the word on for the same reason.
int runDetailsCommand(const QString& command, const QString& dir, const QStringList& args) {
    return runTextCommand(tool::detailsCommand, command, dir, args);
}
int runDocumentsCommand(const QString& command, const QString& dir, const QStringList& args) {
    return runTextCommand(tool::documentsCommand, command, dir, args);
}
// Serves package and claim-package, which have an entry function apart from that of attach,
// documents and detach.
int runPackageCommand(const QString& command, const QString& dir, const QStringList& args) {
    return runTextCommand(tool::packageCommand, command, dir, args);
}
// Serves tax, hsa, reimbursed and trip.
int runTaxCommand(const QString& command, const QString& dir, const QStringList& args) {
    return runTextCommand(tool::taxCommand, command, dir, args);
}

int runBackups(const QString& dir, const QStringList& args) {
    if (!args.isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(args.first()));
    // Said only; the list of copies is still asked for, and its own failure is reported
    // separately.
    reportMissingData(dir);
    QByteArray text;
    QString problem;
    if (!tool::listBackups(dir, text, problem)) {
        err(QStringLiteral("vorantix-tool: ") + problem);
        return ExitProblem;
    }
    out(text);
    return ExitOk;
}

int runImport(const QString& dir, const QStringList& args) {
    QByteArray text;
    QString messages, problem;
    // Two texts come back besides the output: problem is filled for a usage error, while messages
    // takes file errors and, with --dry-run --csv, the report.
    const int code = importCommand(dir, args, text, messages, problem);
    if (code == ExitUsage)
        return usage(problem);
    // Printed for exit code 1 too, because an import with refused rows returns 1 along with its
    // full report. After a failed write importCommand has emptied the text, so nothing false is
    // shown.
    out(text);
    // messages can hold several lines; only the first gets the program's name in front.
    if (!messages.isEmpty())
        err(QStringLiteral("vorantix-tool: ") + messages);
    return code;
}

} // namespace

// Takes --dir out of the arguments, reads the first remaining word as the command, looks it up in
// a table and hands the rest to the function found there. The value returned by that function
// becomes the exit status.
int main(int argc, char** argv) {
    // Comes before everything else so that it is in force before any command writes a file.
    fileops::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    // The first entry of arguments() is the program itself and is dropped.
    QStringList args = QCoreApplication::arguments().mid(1);
    // Stands when --dir is absent. Only a directory given by the user is tested for existence.
    QString dir = QDir::currentPath();
    bool bad = false;
    // --dir may stand anywhere before or after the command.
    if (takeOption(args, QStringLiteral("--dir"), dir, bad) && !QDir(dir).exists())
        return usage(QStringLiteral("no directory '%1'").arg(dir));
    // currentCommand is still empty at this point, so this error and the next one point to the
    // general help.
    if (bad)
        return usage(QStringLiteral("--dir needs a directory"));
    if (args.isEmpty())
        return usage(QStringLiteral("no command given"));
    // With --dir already removed, "--dir D list" and "list --dir D" both leave "list" as the first
    // word.
    const QString command = args.takeFirst();
    if (isHelp(command)) {
        out(MainHelp);
        return ExitOk;
    }
    if (command == QLatin1String("--version")) {
        // VORANTIX_VERSION has to be a string literal, since it is joined to its neighbours when
        // the program is compiled.
        out("vorantix-tool " VORANTIX_VERSION "\n");
        return ExitOk;
    }
    // Each command, its help and what runs it.
    struct Command {
        const char* name;
        const char* help;
        // A std::function lets plain functions and lambdas stand in one table. It also accepts the
        // functions that take their arguments by value, such as runList, which use up their own
        // copy.
        std::function<int(const QString&, const QStringList&)> run;
    };
    // The first row whose name fits is run, so names must not repeat. The order of the rows has no
    // other effect.
    const Command commands[] = {
        {"list", ListHelp, runList},
        {"report", ReportHelp, runReport},
        {"summary", tool::SummaryHelp, runSummary},
        {"export-csv", CsvHelp, runExportCsv},
        {"check", CheckHelp, runCheck},
        {"rebuild-indexes", RebuildHelp, runRebuild},
        {"backups", tool::BackupsHelp, runBackups},
        {"followup", FollowUpHelp, runFollowUp},
        {"details", tool::DetailsHelp,
         [](const QString& d, const QStringList& a) {
             // The word given here has to be the name of the row: it is what detailsCommand goes
             // by, so a wrong word would run another command under this one's help. The same holds
             // for the other rows that pass a word.
             return runDetailsCommand(QStringLiteral("details"), d, a);
         }},
        {"status", tool::StatusHelp,
         [](const QString& d, const QStringList& a) {
             return runDetailsCommand(QStringLiteral("status"), d, a);
         }},
        {"paid", tool::PaidHelp,
         [](const QString& d, const QStringList& a) {
             return runDetailsCommand(QStringLiteral("paid"), d, a);
         }},
        {"log", tool::LogHelp,
         [](const QString& d, const QStringList& a) {
             return runDetailsCommand(QStringLiteral("log"), d, a);
         }},
        {"tax", tool::TaxHelp,
         [](const QString& d, const QStringList& a) {
             return runTaxCommand(QStringLiteral("tax"), d, a);
         }},
        {"hsa", tool::HsaHelp,
         [](const QString& d, const QStringList& a) {
             return runTaxCommand(QStringLiteral("hsa"), d, a);
         }},
        {"reimbursed", tool::ReimbursedHelp,
         [](const QString& d, const QStringList& a) {
             return runTaxCommand(QStringLiteral("reimbursed"), d, a);
         }},
        {"trip", tool::TripHelp,
         [](const QString& d, const QStringList& a) {
             return runTaxCommand(QStringLiteral("trip"), d, a);
         }},
        {"import", ImportHelp, runImport},
        {"insurer", tool::InsurerHelp,
         [](const QString& d, const QStringList& a) {
             // Said only. Printing or setting a profile goes on without claims in the directory.
             reportMissingData(d);
             QByteArray text;
             QString problem;
             const int code = tool::insurerCommand(d, a, text, problem);
             if (code == ExitUsage)
                 return usage(problem);
             if (code != ExitOk)
                 err(QStringLiteral("vorantix-tool: ") + problem);
             // Reached after a failure as well, but insurerCommand fills the text only just before
             // it returns success, so nothing is printed then.
             out(text);
             return code;
         }},
        {"attach", tool::AttachHelp,
         [](const QString& d, const QStringList& a) {
             return runDocumentsCommand(QStringLiteral("attach"), d, a);
         }},
        {"documents", tool::DocumentsHelp,
         [](const QString& d, const QStringList& a) {
             return runDocumentsCommand(QStringLiteral("documents"), d, a);
         }},
        {"detach", tool::DetachHelp,
         [](const QString& d, const QStringList& a) {
             return runDocumentsCommand(QStringLiteral("detach"), d, a);
         }},
        {"package", tool::PackageHelp,
         [](const QString& d, const QStringList& a) {
             // The word is what separates this row from claim-package, as both end in
             // packageCommand.
             return runPackageCommand(QStringLiteral("package"), d, a);
         }},
        {"claim-package", tool::ClaimPackageHelp,
         [](const QString& d, const QStringList& a) {
             return runPackageCommand(QStringLiteral("claim-package"), d, a);
         }},
    };
    for (const Command& c : commands) {
        // The whole word has to match, case included; an abbreviation such as "rep" is not
        // accepted.
        if (command != QLatin1String(c.name))
            continue;
        // A usage error of the command names its own --help.
        currentCommand = command;
        // Looked for anywhere among the arguments and before the command checks them, so "import
        // --help" needs no file. It also means that a command is not run when one of its values is
        // exactly "-h".
        if (std::any_of(args.begin(), args.end(), isHelp)) {
            out(c.help);
            return ExitOk;
        }
        // args no longer holds --dir or the command word, so each command sees only its own
        // options and values.
        return c.run(dir, args);
    }
    // Reached when no row fitted. A word such as "-x" is called an option and "lst" a command;
    // currentCommand was not set, so the hint leads to the list of commands.
    if (command.startsWith(QLatin1Char('-')))
        return usage(QStringLiteral("unknown option '%1'").arg(command));
    return usage(QStringLiteral("unknown command '%1'").arg(command));
}
