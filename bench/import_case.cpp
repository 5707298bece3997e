/*
 * Times importing a generated file of benefit explanations into a household's folder against a
 * floor that parses the same file and rebuilds the indexes. One folder holds the household before
 * the import, another the result of an untimed import, and the work folder is filled from one or
 * the other before each timed run. That untimed import also checks that the plan adds 10000 claims
 * and refuses none. Copying folders stays outside the timing on both sides.
 */
#include "import_case.h"

#include "import/fhir_import.h"
#include "import/import_memory.h"
#include "import/import_plan.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/claim_import.h"
#include "store/claim_store.h"
#include "store/list_files.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace vxbench {

namespace {

constexpr int HouseholdClaims = 20000;
// Added to the household's claims these make 30000, the number the floor's rebuild works on.
constexpr int Eobs = 10000;

// One CARIN-like explanation of benefit a line: the patient by name, the
// provider as a display, a day of service, the submitted and paid totals,
// the claim number, the received and payment dates.
QByteArray ndjson(const Household& h) {
    QRandomGenerator rng(0x1e0b2026);
    QByteArray out;
    for (int i = 0; i < Eobs; ++i) {
        const QString name = h.names[int(rng.bounded(int(h.names.size())))].trimmed();
        const QString provider = h.providers[int(rng.bounded(int(h.providers.size())))].trimmed();
        const QDate day = QDate(2024, 1, 1).addDays(rng.bounded(700));
        // From 20.00 to 5019.99. The paid total below is 70 percent in whole cents, rounded down:
        // 2001 cents give 14007 / 10 = 1400, written as 14.00.
        const int cents = 2000 + int(rng.bounded(500000));
        // The numbered places fill from the lowest up: %1 by the first arg, %2 to %5 by the four
        // texts together, then %6 and %7; a number used twice gets the same value in both places.
        // Names go in without JSON escaping, so a quote or backslash in one would break its line.
        out += QStringLiteral(
                   "{\"resourceType\":\"ExplanationOfBenefit\",\"id\":\"eob-%1\",\"status\":"
                   "\"active\",\"identifier\":[{\"type\":{\"coding\":[{\"system\":\"http://"
                   "hl7.org/fhir/us/carin-bb/CodeSystem/C4BBIdentifierType\",\"code\":\"uc\"}]},"
                   "\"value\":\"CLM-%1\"}],\"patient\":{\"display\":\"%2 Example\"},"
                   "\"provider\":{\"display\":\"%3\"},\"created\":\"%5\",\"outcome\":"
                   "\"complete\",\"supportingInfo\":[{\"sequence\":1,\"category\":{\"coding\":"
                   "[{\"code\":\"clmrecvddate\"}]},\"timingDate\":\"%4\"}],\"item\":[{"
                   "\"sequence\":1,\"servicedDate\":\"%4\",\"productOrService\":{\"text\":"
                   "\"Office visit\"}}],\"total\":[{\"category\":{\"coding\":[{\"code\":"
                   "\"submitted\"}]},\"amount\":{\"value\":%6}},{\"category\":{\"coding\":[{"
                   "\"code\":\"benefit\"}]},\"amount\":{\"value\":%7}}],\"payment\":{\"date\":"
                   "\"%5\",\"amount\":{\"value\":%7}}}\n")
                   .arg(i)
                   .arg(name, provider, day.toString(Qt::ISODate),
                        day.addDays(20).toString(Qt::ISODate))
                   .arg(double(cents) / 100, 0, 'f', 2)
                   .arg(double(cents * 7 / 10) / 100, 0, 'f', 2)
                   .toUtf8();
    }
    return out;
}

void copyFiles(const QString& from, const QString& to) {
    // The target is removed first, so files an earlier run left there do not remain; from and to
    // must therefore differ. The files directly in from are copied, its subfolders are not.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        must(vx::fileops::copy(QDir(from).filePath(f), QDir(to).filePath(f),
                               QDir(to).filePath(QStringLiteral("copy.tmp"))),
             "copy");
}

} // namespace

Row importCase(const QString& root, int reps) {
    const Household h = makeHousehold(HouseholdClaims);
    const QString start = root + QStringLiteral("/import-start");
    QDir().mkpath(start);
    writeHousehold(start, h);
    must(vx::ClaimStore(start).RebuildIndexes(), "rebuild");
    const QString file = root + QStringLiteral("/eobs.ndjson");
    must(vx::fileops::replace(file, file + QStringLiteral(".tmp"), ndjson(h)), "ndjson");

    // The floor's folder holds the claims the import ends with.
    const QString work = root + QStringLiteral("/import-work");
    const QString floorStart = root + QStringLiteral("/import-floor");
    copyFiles(start, work);
    int added = 0;
    {
        QByteArray bytes;
        must(vx::fileops::readAll(file, bytes), "read");
        vx::import::PlanInput in;
        vx::ClaimStore store(work);
        must(store.readAllClaims(in.claims), "claims");
        must(vx::readNames(work, in.members), "names");
        const vx::import::ImportPlan plan =
            vx::import::makePlan(vx::import::fhirClaims(bytes, vx::clock::today()), in);
        added = int(plan.adds.size());
        // Each entry must become one new claim. If some were matched to existing claims or
        // refused, the timed runs would do less work than the row's name says.
        if (added != Eobs || !plan.refused.empty())
            qFatal("the import benchmark's file gave %d claims, %d refused", added,
                   int(plan.refused.size()));
        must(
            vx::applyImport(store, vx::import::changeOf(plan), QDateTime::currentDateTime()).status,
            "import");
        // Keeps the folder as the import left it, so the floor can rebuild the same 30000 claims
        // without importing.
        copyFiles(work, floorStart);
    }

    std::vector<double> ours, floor;
    for (int i = 0; i < reps; ++i) {
        // Goes back to the 20000 claims; otherwise a later run would plan against entries already
        // imported.
        copyFiles(start, work);
        ours.push_back(timeMs([&] {
            QByteArray bytes;
            must(vx::fileops::readAll(file, bytes), "read");
            vx::import::PlanInput in;
            vx::ClaimStore store(work);
            must(store.readAllClaims(in.claims), "claims");
            must(vx::readNames(work, in.members), "names");
            must(vx::readProviders(work, in.providers), "providers");
            const vx::import::ImportPlan plan =
                vx::import::makePlan(vx::import::fhirClaims(bytes, vx::clock::today()), in);
            must(vx::applyImport(store, vx::import::changeOf(plan), QDateTime::currentDateTime())
                     .status,
                 "import");
        }));
        copyFiles(floorStart, work);
        floor.push_back(timeMs([&] {
            QByteArray bytes;
            must(vx::fileops::readAll(file, bytes), "read");
            int objects = 0;
            // Walks the file by its newlines. A last line without one ends at the file's end, and
            // end + 1 then stops the loop; after a final newline, at equals the size and no empty
            // line is parsed.
            for (qsizetype at = 0; at < bytes.size();) {
                qsizetype end = bytes.indexOf('\n', at);
                if (end < 0)
                    end = bytes.size();
                objects += QJsonDocument::fromJson(bytes.mid(at, end - at)).isObject() ? 1 : 0;
                at = end + 1;
            }
            // The count shows that each line really parsed as an object, so the floor did the full
            // reading work.
            if (objects != Eobs)
                qFatal("the floor read %d objects", objects);
            vx::ClaimStore store(work);
            must(store.RebuildIndexes(), "rebuild");
        }));
    }
    return timeRow(
        QStringLiteral("import 10 000 EOBs (NDJSON)"), {median(ours), median(floor)}, 2,
        QStringLiteral("reading the file, the FHIR reader, the plan against 20 000 claims and the "
                       "import as one change (saved copy, undo copies, claim file, indexes "
                       "rebuilt once, lists) vs QJsonDocument on each line plus one "
                       "RebuildIndexes of the 30 000 claims"));
}

} // namespace vxbench
