/*
 * Carries one import from the argument list to the exit code. The options are taken out and
 * checked, the source file is read whole, a plan is made against the directory's claims, members
 * and providers, and the plan is reported before it is applied. For a real import the lock is
 * taken before the claims are read and kept past applyImport, so the plan still fits the claims it
 * changes. A dry run follows the same path without the lock and with a read-only store, and ends
 * before applyImport, so its report comes from the same kind of plan.
 */
#include "tool/import_command.h"

#include "tool/command_checks.h"
#include "tool/options.h"

#include "import/import_memory.h"
#include "import/import_plan.h"
#include "platform/clock.h"
#include "store/claim_import.h"
#include "store/claim_store.h"
#include "store/data_dir_lock.h"
#include "store/list_files.h"
#include "store/preferences.h"
#include "tool/data_check.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace vx {

const char* const ImportHelp =
    "Usage: vorantix-tool [--dir DIR] import FILE [--format auto|csv|fhir]\n"
    "                     [--insurer primary|secondary] [--member PATIENT=NAME]...\n"
    "                     [--columns FIELD=HEADING,...] [--dry-run] [--csv]\n"
    "\n"
    "Adds the claims of an insurer's file: a CSV download of a claims history,\n"
    "or FHIR R4 ExplanationOfBenefit resources (JSON: one resource or a Bundle;\n"
    "NDJSON: one resource a line). A claim already present (the same claim\n"
    "number, else the same member, date, provider and cost) is not added again:\n"
    "the insurer's sent and returned dates and amount are filled in instead.\n"
    "Prints what it adds, fills, skips and refuses, with the reason for each\n"
    "refused row. A dated copy of the claim file is saved first; the program's\n"
    "File menu can undo the last import.\n"
    "  --format F       auto (the default: JSON is FHIR, anything else CSV), csv, fhir\n"
    "  --insurer I      whose fields the file's payments fill: primary (default)\n"
    "                   or secondary\n"
    "  --member P=NAME  file the claims of patient P under family member NAME;\n"
    "                   patients named like a family member (or by their first\n"
    "                   name) need none. An empty P names claims without a patient.\n"
    "  --columns SPEC   which CSV column gives which field, FIELD=HEADING (or the\n"
    "                   column's number from 1), separated by commas. FIELD is one\n"
    "                   of member date provider notes cost paid sent returned\n"
    "                   amount claim-number status. Columns not given are guessed\n"
    "                   from the heading.\n"
    "  --dry-run        write nothing, only show what the import would do\n"
    "  --csv            with --dry-run: the claims it would add or change as rows\n"
    "                   of export-csv's columns\n"
    "Refused while VORANTIX is running on the same directory.\n"
    "Exit status: 0 done, 1 a file error (nothing written) or a refused row,\n"
    "2 usage error.\n";

namespace {

using tool::takeFlag;
using tool::takeOption;

// runImport hands these on as the exit status of the program and recognizes a usage error by the
// value 2.
enum { Ok = 0, Problem = 1, Usage = 2 };

// Describes one insurer's side of a claim. The insurer chooses which three fields are read, and a
// date that is empty or blank is shown as "-", so a claim still out reads "returned -".
QString insurerPart(const ClaimRecord& c, import::Insurer insurer) {
    const bool primary = insurer == import::Insurer::Primary;
    const QString sent =
        c.text(primary ? ClaimRecord::PrimarySent : ClaimRecord::SecondarySent).trimmed();
    const QString returned =
        c.text(primary ? ClaimRecord::PrimaryReturned : ClaimRecord::SecondaryReturned).trimmed();
    const Money amount =
        c.money(primary ? ClaimRecord::PrimaryAmount : ClaimRecord::SecondaryAmount);
    return QStringLiteral("%1 sent %2 returned %3 paid %4")
        .arg(primary ? QStringLiteral("primary") : QStringLiteral("secondary"),
             sent.isEmpty() ? QStringLiteral("-") : sent,
             returned.isEmpty() ? QStringLiteral("-") : returned, FormatAmount(amount));
}

// All five texts go into one arg call, which fills the places in a single pass. A provider whose
// name holds "%5" is therefore printed as it stands; with chained calls the cost would be put into
// it.
QString claimText(const ClaimRecord& c) {
    return QStringLiteral("#%1 %2 %3 %4 cost %5")
        .arg(FormatRecordNumber(c.recordNumber()), c.text(ClaimRecord::Name),
             c.text(ClaimRecord::ClaimDate), c.text(ClaimRecord::Provider),
             FormatAmount(c.money(ClaimRecord::Cost)));
}

// Builds the end of a report line. Each part brings its own leading blanks, so the callers put it
// straight after the text before it. A denied claim numbered A7 found at W gives " claim A7 DENIED
// (W)"; without a number and a denial only "  (W)" is left.
QString extras(const import::SourceClaim& s) {
    QString t;
    if (!s.claimNumber.isEmpty())
        t += QStringLiteral(" claim %1").arg(s.claimNumber);
    if (s.denied)
        t += QStringLiteral(" DENIED");
    return t + QStringLiteral("  (%1)").arg(s.where);
}

} // namespace

int importCommand(const QString& dir, QStringList args, QByteArray& out, QString& messages,
                  QString& problem) {
    // Shared by all the takeOption calls and tested once after them, which is why the message does
    // not name the option.
    bool bad = false;
    QString format = QStringLiteral("auto"), insurer = QStringLiteral("primary"), columns;
    takeOption(args, QStringLiteral("--format"), format, bad);
    takeOption(args, QStringLiteral("--insurer"), insurer, bad);
    takeOption(args, QStringLiteral("--columns"), columns, bad);
    QStringList members;
    // Each turn takes one --member out of args, and the loop ends when none is left. The options
    // have to be gone before the remaining arguments are counted below.
    for (QString m; takeOption(args, QStringLiteral("--member"), m, bad);)
        members << m;
    const bool dryRun = takeFlag(args, QStringLiteral("--dry-run"));
    const bool csv = takeFlag(args, QStringLiteral("--csv"));
    if (bad) {
        problem = QStringLiteral("an option lacks its value");
        return Usage;
    }
    // The known options have been taken out by now, so whatever still begins with "--" is unknown.
    // This comes before the count so that a misspelt option is named instead of being called an
    // extra argument. A file whose name begins with "--" has to be given with a path, as in
    // ./--claims.csv.
    for (const QString& a : std::as_const(args))
        if (a.startsWith(QLatin1String("--"))) {
            problem = QStringLiteral("unknown option '%1'").arg(a);
            return Usage;
        }
    if (args.size() != 1) {
        problem = args.isEmpty() ? QStringLiteral("import needs the FILE to import")
                                 : QStringLiteral("unexpected argument '%1'").arg(args[1]);
        return Usage;
    }
    const import::Format fmt = format == QLatin1String("csv")    ? import::Format::Csv
                               : format == QLatin1String("fhir") ? import::Format::Fhir
                                                                 : import::Format::Auto;
    // Auto stands here both for the word "auto" and for any word not recognized above; this test
    // tells them apart. The comparison minds case, so "CSV" is refused.
    if (fmt == import::Format::Auto && format != QLatin1String("auto")) {
        problem = QStringLiteral("unknown format '%1': auto, csv or fhir").arg(format);
        return Usage;
    }
    if (insurer != QLatin1String("primary") && insurer != QLatin1String("secondary")) {
        problem = QStringLiteral("unknown insurer '%1': primary or secondary").arg(insurer);
        return Usage;
    }
    if (csv && !dryRun) {
        problem = QStringLiteral("--csv shows what --dry-run would do; give both");
        return Usage;
    }
    // Each entry is split at its first '=': "X=Y=Z" maps X to "Y=Z", and "=Y" gives the empty key
    // that stands for claims without a patient. "X=" is refused because it names no member. When a
    // patient is given twice, the later name replaces the earlier one.
    QHash<QString, QString> given;
    for (const QString& m : std::as_const(members)) {
        const qsizetype eq = m.indexOf(QLatin1Char('='));
        if (eq < 0 || m.mid(eq + 1).trimmed().isEmpty()) {
            problem = QStringLiteral("--member needs PATIENT=NAME, not '%1'").arg(m);
            return Usage;
        }
        given.insert(m.left(eq).trimmed(), m.mid(eq + 1).trimmed());
    }

    // The file, whole, when its size allows.
    const QString file = args.first();
    QFile f(file);
    // Asked before the file is opened, so that a file over the limit is not loaded into memory
    // first.
    const QString tooLarge = import::fileSizeProblem(QFileInfo(file).size());
    if (!tooLarge.isEmpty()) {
        messages = QStringLiteral("%1: %2").arg(file, tooLarge);
        return Problem;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        messages = QStringLiteral("%1: %2").arg(file, f.errorString());
        return Problem;
    }
    const QByteArray bytes = f.readAll();
    // readAll returns what it got even when reading fails partway. Without this test a cut-off
    // file would be planned as if it were complete.
    if (f.error() != QFileDevice::NoError) {
        messages = QStringLiteral("%1: %2").arg(file, f.errorString());
        return Problem;
    }

    // Nothing may change the claims between the plan and its change.
    DataDirLock lock(dir);
    // A dry run does not ask for the lock, so it is not refused while the directory is in use. The
    // lock object is declared before the store and so outlives it.
    if (!dryRun && !tool::holdForWriting(lock, dir, messages))
        return Problem;

    const LoadedPreferences prefs = loadPreferences(dir);
    const QDate today = clock::today();
    const import::ImportRead read =
        import::readImportFile(bytes, fmt, columns, prefs.preferences, today);
    if (!read.read.error.isEmpty()) {
        messages = QStringLiteral("%1: %2").arg(file, read.read.error);
        return Problem;
    }
    // The headings named in --columns are looked up in the file, so a wrong one shows only after
    // reading. That makes this the one usage error returned after the lock was taken.
    if (!read.columnsProblem.isEmpty()) {
        problem = QStringLiteral("--columns: ") + read.columnsProblem;
        return Usage;
    }

    import::PlanInput input;
    ClaimStore store(dir);
    store.setReadOnly(dryRun);
    // The three reads share st: the first that fails keeps the later ones from running, and its
    // message is the one reported.
    FileStatus st = store.readAllClaims(input.claims);
    if (st)
        st = readNames(dir, input.members);
    if (st)
        st = readProviders(dir, input.providers);
    if (!st) {
        messages = st.message();
        return Problem;
    }
    // The remembered assignments go in first and the --member options after them. insert replaces
    // the value of an existing key, so the command line wins for the same patient.
    input.memberMap = import::rememberedMembers(prefs.preferences, import::patientsOf(read.read));
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        input.memberMap.insert(it.key(), it.value());
    input.insurer = insurer == QLatin1String("secondary") ? import::Insurer::Secondary
                                                          : import::Insurer::Primary;
    // Claim numbers the details keep find their claims whatever else was
    // edited; details that cannot be read leave the other matches.
    (void)storedClaimNumbers(store, 0, input.claimNumbers);
    (void)storedClaimNumbers(store, 1, input.secondaryClaimNumbers);
    const import::ImportPlan plan = import::makePlan(read.read, input);

    // The report is built from the plan before anything is written, yet already says "Added". It
    // therefore has to be thrown away when the write fails, as is done below.
    QStringList report;
    for (const import::PlannedClaim& p : plan.adds)
        report << QStringLiteral("add     %1  %2%3")
                      .arg(claimText(p.record), insurerPart(p.record, input.insurer),
                           extras(p.source));
    for (const import::PlannedClaim& p : plan.fills)
        report << QStringLiteral("fill    %1  %2%3")
                      .arg(claimText(p.record), insurerPart(p.record, input.insurer),
                           extras(p.source));
    for (const import::Skipped& s : plan.skipped)
        report << QStringLiteral("skip    #%1 already holds this claim%2")
                      .arg(FormatRecordNumber(s.recordNumber), extras(s.source));
    for (const import::Refusal& r : plan.refused)
        report << QStringLiteral("refuse  %1: %2").arg(r.where, r.reason);
    for (const QString& m : plan.newMembers)
        report << QStringLiteral("member  %1 is added to the family members").arg(m);
    for (const QString& p : plan.newProviders)
        report << QStringLiteral("provider  %1 is added to the providers").arg(p);
    for (const QString& m : plan.messages)
        report << QStringLiteral("note    ") + m;
    // One add, two fills, nothing skipped and one refusal give "Added 1 claim, filled 2, 0 already
    // present, 1 refused."; a dry run begins "Would add 1 claim, would fill 2".
    report << QStringLiteral("%1 %2 %3, %4 %5, %6 already present, %7 refused.")
                  .arg(dryRun ? QStringLiteral("Would add") : QStringLiteral("Added"))
                  .arg(plan.adds.size())
                  .arg(plan.adds.size() == 1 ? QStringLiteral("claim") : QStringLiteral("claims"))
                  .arg(dryRun ? QStringLiteral("would fill") : QStringLiteral("filled"))
                  .arg(plan.fills.size())
                  .arg(plan.skipped.size())
                  .arg(plan.refused.size());
    if (dryRun)
        report << QStringLiteral("Nothing was written (--dry-run).");
    const QByteArray reportBytes = (report.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();

    if (csv) {
        // The adds are collected before the fills, so the joined rows are sorted to stand in
        // record order as in export-csv.
        std::vector<ClaimRecord> rows;
        for (const import::PlannedClaim& p : plan.adds)
            rows.push_back(p.record);
        for (const import::PlannedClaim& p : plan.fills)
            rows.push_back(p.record);
        std::sort(rows.begin(), rows.end(), [](const ClaimRecord& a, const ClaimRecord& b) {
            return a.recordNumber() < b.recordNumber();
        });
        out = tool::claimsCsv(rows);
        // The rows have taken the place of the report in out, so the report moves to messages and
        // does not mix with the CSV. The final line break is trimmed because the caller's err adds
        // one.
        messages = QString::fromUtf8(reportBytes).trimmed();
    } else {
        out = reportBytes;
    }
    // --csv was accepted only together with --dry-run, so out holds the plain report whenever this
    // branch is entered. A plan that changes no claims skips the write.
    if (!dryRun && plan.changesClaims()) {
        const ImportChange change = import::changeOf(plan);
        FileStatus details;
        const ChangeStatus done =
            applyImport(store, change, QDateTime::currentDateTime(), &details);
        if (!done) {
            // The report says the claims were added, and the caller prints out even on failure, so
            // it must be emptied here.
            out.clear();
            messages = done.status.message() + QStringLiteral("; nothing was imported");
            for (const FileStatus& c : done.cleanup)
                messages += QLatin1Char('\n') + c.message();
            return Problem;
        }
        // The claims are already written at this point. The report stays in out because it is
        // true, and the exit code 1 with the message tells that the details did not follow.
        if (!details) {
            messages = QStringLiteral("The claims were imported, but their claim numbers and "
                                      "statuses were not written to the details: ") +
                       details.message();
            return Problem;
        }
    }
    // Refused rows do not hold back the others, which have been imported by now. A dry run returns
    // 1 for them as well, so a script can learn of refusals beforehand.
    return plan.refused.empty() ? Ok : Problem;
}

} // namespace vx
