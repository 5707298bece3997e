// The import plan against the household's claims (what is added, filled,
// skipped and refused), and applying it to a data directory: one change,
// all or nothing, a second import adding nothing, and Undo Last Import
// putting every file back byte for byte.
#include "common/support.h"
#include "import/fhir_import.h"
#include "import/import_memory.h"
#include "import/import_plan.h"
#include "platform/clock.h"
#include "store/backups.h"
#include "store/claim_import.h"
#include "store/list_files.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cerrno>

using namespace vx;
using namespace vx::import;

namespace {

// All the tests run on one fixed evening, so no result depends on the day they are run. An undo is
// given Now plus a minute or two, which places it after its import.
const QDate Today(2026, 12, 31);
const QDateTime Now(Today, QTime(21, 30, 0));

// VORANTIX_SOURCE_DIR is joined to the path when the test is compiled, so the fixtures are found
// whatever the working directory is.
QByteArray fixture(const char* name) {
    return vxtest::readFile(QStringLiteral(VORANTIX_SOURCE_DIR "/tests/import/fixtures/") +
                            QLatin1String(name));
}

// A row's patient also serves as its place in the file: "Jane" is reported as "row Jane", and an
// empty patient as "row " with nothing after it. An amount below zero, the default, means that the
// insurer stated none, while 0 is a stated payment of nothing.
SourceClaim source(const char* patient, QDate date, const char* provider, Money cost,
                   const char* number = "", Money amount = -1, QDate returned = {}) {
    SourceClaim s;
    s.where = QStringLiteral("row ") + QLatin1String(patient);
    s.patient = QLatin1String(patient);
    s.date = date;
    s.provider = QLatin1String(provider);
    s.cost = cost;
    s.claimNumber = QLatin1String(number);
    s.hasAmount = amount >= 0;
    s.amount = qMax<Money>(amount, 0);
    // The sent date is taken from the visit's date. A case that needs another sent date has to set
    // it afterwards, as the "already present" row of plan_data() does.
    s.sent = date;
    s.returned = returned;
    return s;
}

// number|name|date|provider|cost|primary sent|returned|amount|secondary sent|returned|amount
QString line(const ClaimRecord& c) {
    // Blanks that pad the stored texts are trimmed off, so the expected lines can be written
    // plainly. Amounts are kept in ten-thousandths of a dollar: a cost of 1850000 prints as 185
    // and an amount of 1205000 as 120.5.
    QStringList f{QString::number(c.recordNumber())};
    for (TextField t : {ClaimRecord::Name, ClaimRecord::ClaimDate, ClaimRecord::Provider})
        f << c.text(t).trimmed();
    f << plainAmountText(c.money(ClaimRecord::Cost));
    f << c.text(ClaimRecord::PrimarySent).trimmed()
      << c.text(ClaimRecord::PrimaryReturned).trimmed()
      << plainAmountText(c.money(ClaimRecord::PrimaryAmount));
    f << c.text(ClaimRecord::SecondarySent).trimmed()
      << c.text(ClaimRecord::SecondaryReturned).trimmed()
      << plainAmountText(c.money(ClaimRecord::SecondaryAmount));
    return f.join(QLatin1Char('|'));
}

// The order of the vector is kept, so a comparison with the expected lines also checks the order
// in which the plan lists its claims.
QStringList lines(const std::vector<PlannedClaim>& claims) {
    QStringList out;
    for (const PlannedClaim& p : claims)
        out << line(p.record);
    return out;
}

// Skipped claims come first and refused ones after them, whatever their order in the file. An
// expected list that mixes the two has to follow that order.
QStringList outcome(const ImportPlan& plan) {
    QStringList out;
    for (const Skipped& s : plan.skipped)
        out << QStringLiteral("skip %1 %2").arg(s.source.where).arg(s.recordNumber);
    for (const Refusal& r : plan.refused)
        out << QStringLiteral("refuse %1: %2").arg(r.where, r.reason);
    return out;
}

// Claim 1 has no insurer's dates or amount yet, so there is something to fill. Claim 2 has its
// primary fields complete, which lets the tests tell a skip from a change and see that a secondary
// payment leaves the primary's alone.
std::vector<ClaimRecord> household() {
    using vxtest::makeClaim;
    std::vector<ClaimRecord> c = {
        makeClaim({.name = "Jane",
                   .date = "01-15-2026",
                   .provider = "Lakeside Imaging Center",
                   .cost = 4000000,
                   .number = 1}),
        makeClaim({.name = "John",
                   .date = "02-20-2026",
                   .provider = "Dr. Smith",
                   .cost = 500000,
                   .primarySent = "02-21-2026",
                   .primaryReturned = "03-01-2026",
                   .primaryAmount = 400000,
                   .number = 2}),
    };
    return c;
}

// Wraps claims made by hand as if a reader had returned them, with no error, refusals or notes, so
// that makePlan() can be tested without a file.
ReadResult readOf(std::vector<SourceClaim> claims) {
    ReadResult r;
    r.claims = std::move(claims);
    return r;
}

// These are the files an undo has to bring back byte for byte. The details database, vorantix.db,
// is not among them: the tests on details compare it through the store or read it on their own.
const char* const Files[] = {"vorantix.dat", "date.idx", "name.idx",
                             "prov.idx",     "name.lst", "provider.lst"};

QList<QByteArray> snapshot(const QString& dir) {
    QList<QByteArray> out;
    for (const char* f : Files)
        out << vxtest::readFile(dataPath(dir, QLatin1String(f)));
    return out;
}

// A data directory holding the household, its indexes and lists; the claim
// file owner-only (as the program writes it) or readable by others (as a
// copy brought in may be).
void makeHousehold(const QString& dir, bool ownerOnly = false) {
    // The claim file has to be there first, because the indexes are built from it. The provider
    // list holds only Dr. Smith although claim 1 is at Lakeside Imaging Center;
    // importTwiceThenUndo() counts on that when it expects three providers after the import.
    vxtest::writeFile(dataPath(dir, QStringLiteral("vorantix.dat")),
                      vxtest::claimFile({household()[0], household()[1]}));
    if (ownerOnly)
        QFile(dataPath(dir, QStringLiteral("vorantix.dat")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ClaimStore store(dir);
    vxtest::must(store.RebuildIndexes(), "indexes");
    vxtest::must(rewriteNames(dir, {QStringLiteral("Jane"), QStringLiteral("John")}), "names");
    vxtest::must(rewriteProviders(dir, {QStringLiteral("Dr. Smith")}), "providers");
}

// Reads what is on disk through a store of its own, so it sees the saved state and not what
// another open store holds in memory. The claim numbers stay empty, and a plan made from this can
// match claims only by member, date, provider and cost.
PlanInput inputOf(const QString& dir) {
    PlanInput in;
    ClaimStore store(dir);
    vxtest::must(store.readAllClaims(in.claims), "claims");
    vxtest::must(readNames(dir, in.members), "names");
    vxtest::must(readProviders(dir, in.providers), "providers");
    return in;
}

// The plan against the household with the claim numbers its details keep.
PlanInput inputOf(ClaimStore& store) {
    PlanInput in = inputOf(store.dir());
    vxtest::must(storedClaimNumbers(store, 0, in.claimNumbers), "claim numbers");
    return in;
}

ClaimDetails detailsOf(ClaimStore& store, int n) {
    ClaimDetails d;
    vxtest::must(store.readDetails(n, d), "details");
    return d;
}

// status|claim number|EOB date|denial reason of the primary insurer
QString primaryOf(const ClaimDetails& d) {
    // A missing date or reason leaves its place empty, so a partly paid claim without a denial
    // ends in a bar: "partly-paid|CLM-1001|2026-03-20|".
    const InsurerDetails& p = d.insurer[0];
    return QStringList{claimStatusName(p.status), p.claimNumber, p.eobDate.toString(Qt::ISODate),
                       p.denialReason}
        .join(QLatin1Char('|'));
}

} // namespace

// Qt has to know this type before a test table can carry it, since addColumn() and QFETCH pass
// their values through Qt's meta-type system. The macro has to stand at global scope, hence after
// the unnamed namespace is closed.
Q_DECLARE_METATYPE(std::vector<SourceClaim>)

class TestImportPlan : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { clock::setFixedToday(Today); }
    // Qt Test calls this after each test function and each data row. A fault still armed when a
    // check fails and returns early is thereby kept out of the next test.
    void cleanup() { faults::reset(); }

    void plan_data();
    void plan();
    void claimsBeyondTheRoom();
    void importTwiceThenUndo_data();
    void importTwiceThenUndo();
    void undoKeptByAnEarlierVersion();
    void failedImportChangesNothing_data();
    void failedImportChangesNothing();
    void detailsFollowTheImport();
    void detailsNotWritten_data();
    void detailsNotWritten();
};

void TestImportPlan::plan_data() {
    QTest::addColumn<std::vector<SourceClaim>>("claims");
    QTest::addColumn<bool>("secondary");
    QTest::addColumn<QString>("mapping"); // "patient=member"
    QTest::addColumn<QStringList>("adds");
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QStringList>("newLists"); // members, then "+" providers

    // The first two dates are those of the household's claims 1 and 2, so they can match. No claim
    // is dated March 2, so a row with that date can only add a claim or be refused.
    const QDate jan15(2026, 1, 15), feb20(2026, 2, 20), mar2(2026, 3, 2);
    // "JANE Q DOE" finds the member Jane by the first name, whatever the case. The new claim gets
    // number 3, after the household's two, and its provider goes on the list because it was not
    // there.
    QTest::newRow("a new claim: member by first name, new provider")
        << std::vector{source("JANE Q DOE", mar2, "Riverside", 1850000, "", 1205000,
                              QDate(2026, 3, 20))}
        << false << ""
        << QStringList{"3|Jane|03-02-2026|Riverside|185|03-02-2026|03-20-2026|120.5|||0"}
        << QStringList{} << QStringList{} << QStringList{"+Riverside"};
    // The provider matches although its case differs, and the record keeps its own spelling. Only
    // the sent date, the returned date and the amount change: 3200000 becomes 320.
    QTest::newRow("same member, date, provider and cost: the primary's fields are filled")
        << std::vector{source("Jane Doe", jan15, "lakeside imaging center", 4000000, "", 3200000,
                              QDate(2026, 2, 1))}
        << false << "" << QStringList{}
        << QStringList{"1|Jane|01-15-2026|Lakeside Imaging "
                       "Center|400|01-15-2026|02-01-2026|320|||0"}
        << QStringList{} << QStringList{};
    // The match is by the same four fields as for the primary. The 50000 lands in the last column
    // as 5, while the primary's 40 and its dates stay as they were.
    QTest::newRow("the secondary's fields, leaving the primary's")
        << std::vector{source("John", feb20, "Dr. Smith", 500000, "", 50000, QDate(2026, 3, 9))}
        << true << "" << QStringList{}
        << QStringList{"2|John|02-20-2026|Dr. "
                       "Smith|50|02-21-2026|03-01-2026|40|02-20-2026|03-09-2026|5"}
        << QStringList{} << QStringList{};
    QTest::newRow("already present with the same fields: skipped") << std::vector{[&] {
        SourceClaim s = source("John", feb20, "Dr. Smith", 500000, "", 400000, QDate(2026, 3, 1));
        // The household's claim was sent on February 21, but source() gives the visit's date, the
        // 20th. Without this line the sent date would differ and the claim would be filled instead
        // of skipped.
        s.sent = QDate(2026, 2, 21);
        return s;
    }()} << false << "" << QStringList{} << QStringList{} << QStringList{"skip row John 2"}
                                                                   << QStringList{};
    // plan() ties K-9 to claim 2, so the cost of 999 neither prevents the match nor replaces the
    // 50. What the row states is taken over, including the amount of 0 in place of 40; the
    // returned date it lacks leaves March 1 standing.
    QTest::newRow("a known claim number fills the claim whatever its cost")
        << std::vector{source("John", feb20, "Dr. Smith", 999, "K-9", 0)} << false << ""
        << QStringList{}
        << QStringList{"2|John|02-20-2026|Dr. Smith|50|02-20-2026|03-01-2026|0|||0"}
        << QStringList{} << QStringList{};
    // The second row does not become claim 4. It updates the claim 3 that the first row planned,
    // giving it April 1 and 7000, which prints as 0.7, and is then listed as skipped with number
    // 3.
    QTest::newRow("a claim number twice in the file: the later one fills the first")
        << std::vector{source("Jane", mar2, "Dr. Smith", 10000, "N-1", 0),
                       source("Jane", mar2, "Dr. Smith", 10000, "N-1", 7000, QDate(2026, 4, 1))}
        << false << "" << QStringList{"3|Jane|03-02-2026|Dr. Smith|1|03-02-2026|04-01-2026|0.7|||0"}
        << QStringList{} << QStringList{"skip row Jane 3"} << QStringList{};
    // With no claim number nothing says that the rows are one claim, so a member seen twice on a
    // day for the same price keeps both visits. Matching rows of the file with each other by their
    // fields would lose one.
    QTest::newRow("two equal visits in the file are two claims")
        << std::vector{source("Jane", mar2, "Dr. Smith", 10000),
                       source("Jane", mar2, "Dr. Smith", 10000)}
        << false << ""
        << QStringList{"3|Jane|03-02-2026|Dr. Smith|1|03-02-2026||0|||0",
                       "4|Jane|03-02-2026|Dr. Smith|1|03-02-2026||0|||0"}
        << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("a patient no member is named after is refused")
        << std::vector{source("Maria Lopez", mar2, "Dr. Smith", 10000), source("", mar2, "", 1)}
        << false << "" << QStringList{} << QStringList{}
        << QStringList{"refuse row Maria Lopez: member not mapped: \"Maria Lopez\"",
                       "refuse row : no patient named, and none mapped"}
        << QStringList{};
    // The mapping is found whatever the case of the patient's name. The member is cut to 10
    // characters and the provider to 26, and it is the cut names that enter the lists, so that
    // lists and records agree.
    QTest::newRow("a mapped patient becomes a new member, cut to the width")
        << std::vector{source("maria lopez", mar2, "Saint Bartholomew's Hospital of the Valley",
                              10000)}
        << false << "Maria Lopez=Maria Lopez-Garcia"
        << QStringList{"3|Maria Lope|03-02-2026|Saint Bartholomew's Hospit|1|03-02-2026||0|||0"}
        << QStringList{} << QStringList{}
        << QStringList{"Maria Lope", "+Saint Bartholomew's Hospit"};
}

void TestImportPlan::plan() {
    QFETCH(std::vector<SourceClaim>, claims);
    QFETCH(bool, secondary);
    QFETCH(QString, mapping);
    QFETCH(QStringList, adds);
    QFETCH(QStringList, fills);
    QFETCH(QStringList, others);
    QFETCH(QStringList, newLists);
    PlanInput in;
    in.claims = household();
    // The names are padded to the width of the member field, 10 characters, as a list read from
    // disk may be. Matching "Jane Doe" to a member therefore has to pass over the blanks.
    in.members = {QStringLiteral("Jane      "), QStringLiteral("John      ")};
    in.providers = {QStringLiteral("Dr. Smith"), QStringLiteral("Lakeside Imaging Center")};
    in.claimNumbers.insert(QStringLiteral("K-9"), 2);
    in.insurer = secondary ? Insurer::Secondary : Insurer::Primary;
    // The text is split at its first equals sign: the patient stands before it and the member
    // after it. An empty text adds no entry, because an entry for an empty patient would stand for
    // the rows that name none.
    if (!mapping.isEmpty())
        in.memberMap.insert(mapping.section(QLatin1Char('='), 0, 0),
                            mapping.section(QLatin1Char('='), 1));
    const ImportPlan plan = makePlan(readOf(claims), in);
    QCOMPARE(lines(plan.adds), adds);
    QCOMPARE(lines(plan.fills), fills);
    QCOMPARE(outcome(plan), others);
    QStringList lists = plan.newMembers;
    for (const QString& p : plan.newProviders)
        lists << QLatin1Char('+') + p;
    QCOMPARE(lists, newLists);
    // Every name that was cut is said.
    const bool cut = newLists.join(QString()).contains(QLatin1String("Lope"));
    // The one row that cuts names cuts two of them, the member's and the provider's, and expects a
    // message for each. The other rows must give no message at all.
    QCOMPARE(plan.messages.size(), cut ? 2 : 0);
}

void TestImportPlan::claimsBeyondTheRoom() {
    PlanInput in;
    in.members = {QStringLiteral("Jane")};
    // Leaves exactly one number free, 32767. The records are blank except for their numbers, so
    // none of them can match an incoming claim and turn an add into a fill.
    in.claims.resize(size_t(MaxClaims - 1));
    for (int i = 0; i < MaxClaims - 1; ++i)
        in.claims[size_t(i)].setRecordNumber(i + 1);
    const QDate d(2026, 3, 2);
    // The three providers differ, so these are three separate claims. A takes the last number; B
    // and C are refused, and a single message covers both.
    const ImportPlan plan = makePlan(
        readOf({source("Jane", d, "A", 1), source("Jane", d, "B", 1), source("Jane", d, "C", 1)}),
        in);
    QCOMPARE(plan.adds.size(), size_t(1));
    QCOMPARE(plan.adds[0].record.recordNumber(), MaxClaims);
    QCOMPARE(plan.refused.size(), size_t(2));
    QCOMPARE(plan.messages,
             QStringList{QStringLiteral("2 claims do not fit: the claim file holds at most 32767 "
                                        "claims; the first 1 are imported.")});
}

void TestImportPlan::importTwiceThenUndo_data() {
    QTest::addColumn<bool>("ownerOnly");
    QTest::newRow("owner-only claim file") << true;
    QTest::newRow("claim file others may read") << false;
}

void TestImportPlan::importTwiceThenUndo() {
    QFETCH(bool, ownerOnly);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    // The snapshot that follows has to be taken after the household is complete and before the
    // import, since it is what the undo is measured against.
    makeHousehold(dir, ownerOnly);
    const QList<QByteArray> before = snapshot(dir);
    const ReadResult read = fhirClaims(fixture("bundle_denied_duplicate.json"), Today);

    const ImportPlan first = makePlan(read, inputOf(dir));
    // The reader also returns a claim for Maria Lopez. No member has her first name and none is
    // mapped, so she is refused and the other three claims make two adds and one fill.
    QCOMPARE(first.adds.size(), size_t(2));  // Jane at Riverside, John at Dr. Grant
    QCOMPARE(first.fills.size(), size_t(1)); // Jane at Lakeside
    ClaimStore store(dir);
    vxtest::must(store.load(), "load");
    QVERIFY(!importUndoAvailable(dir));
    const ChangeStatus applied = applyImport(store, changeOf(first), Now);
    QVERIFY2(applied.ok(), qPrintable(applied.status.message()));
    QCOMPARE(store.claimCount(), 4);
    // April 10 is the latest visit of the four, so the claim is last in date order as well as
    // having the highest record number. The amount is 0 because the claim was denied.
    QCOMPARE(line(store.DateOrderTable(4)),
             QStringLiteral("4|John|04-10-2026|Alan Grant|250|04-10-2026|04-30-2026|0|||0"));
    QStringList providers;
    vxtest::must(readProviders(dir, providers), "providers");
    QCOMPARE(providers.size(), 3);
    // The file names "Riverside Family Medicine Clinic". Cut to 26 characters it ends in the blank
    // before "Clinic", which the trim removes.
    QCOMPARE(providers[1].trimmed(), QStringLiteral("Riverside Family Medicine"));
    QCOMPARE(providers[2].trimmed(), QStringLiteral("Alan Grant"));
    // The indexes were written for the new claims.
    bool rebuilt = true;
    vxtest::must(ClaimStore(dir).load(&rebuilt), "reload");
    // The flag starts as true, so this holds only if load() itself reports that the indexes on
    // disk could be used as they were.
    QVERIFY(!rebuilt);
    std::vector<backups::SavedCopy> copies;
    vxtest::must(backups::listSavedCopies(dir, copies), "copies");
    QCOMPARE(copies.size(), size_t(1));
    // The saved copy has two claims, not four: it was taken from the claim file as it stood before
    // the import changed it.
    QCOMPARE(copies[0].claimCount, 2);

    // The same file again: nothing to add or fill.
    const ImportPlan second = makePlan(read, inputOf(dir));
    // This plan has no claim numbers to go by. The claims are recognised by their fields, which
    // also shows that the cut provider name still matches the longer one in the file. Maria Lopez
    // is refused again, so three claims are skipped and not four.
    QVERIFY(!second.changesClaims());
    QCOMPARE(second.skipped.size(), size_t(3));
    QVERIFY(second.newProviders.isEmpty());

    QVERIFY(importUndoAvailable(dir));
    const ChangeStatus undone = undoLastImport(store, Now.addSecs(60));
    QVERIFY2(undone.ok(), qPrintable(undone.status.message()));
    QCOMPARE(snapshot(dir), before);
    // The open store has to follow the files back without being loaded again, or its next save
    // would work from four claims.
    QCOMPARE(store.claimCount(), 2);
    QString why;
    QVERIFY(!importUndoAvailable(dir, &why));
    QCOMPARE(why, QStringLiteral("There is no import to undo."));

    // Undo is not offered once the claims changed after the import.
    vxtest::must(applyImport(store, changeOf(makePlan(read, inputOf(dir))), Now).status, "again");
    // Any change to the claim file after the import makes it differ from what the import left, and
    // putting the old files back would then lose that change.
    vxtest::must(store.deleteClaim(1).status, "delete");
    QVERIFY(!importUndoAvailable(dir, &why));
    QVERIFY(why.startsWith(QLatin1String("The claims have changed since the last import")));
}

// An earlier version kept the claim file's fingerprint as the bare hex
// digits of its SHA-256: its import can still be undone, and only while the
// claims are as it left them.
void TestImportPlan::undoKeptByAnEarlierVersion() {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    makeHousehold(dir, true);
    const QList<QByteArray> before = snapshot(dir);
    ClaimStore store(dir);
    vxtest::must(store.load(), "load");
    const ReadResult read = fhirClaims(fixture("bundle_denied_duplicate.json"), Today);
    vxtest::must(applyImport(store, changeOf(makePlan(read, inputOf(dir))), Now).status, "import");
    const QString after = QDir(dir).filePath(ImportUndoFolder + QStringLiteral("/after.sha256"));
    // Makes sure that the import writes the newer, prefixed form, so that the files written below
    // really put the older form in its place.
    QVERIFY(vxtest::readFile(after).startsWith("blake2b-256:"));
    const QByteArray sha256 =
        QCryptographicHash::hash(vxtest::readFile(dataPath(dir, QStringLiteral("vorantix.dat"))),
                                 QCryptographicHash::Sha256)
            .toHex();
    // Sixty-four digits have the length and form of the older fingerprint but do not match the
    // claim file. Undo has to stay closed, which shows that the digest is compared and not just
    // recognised by its form.
    vxtest::writeFile(after, QByteArray(64, '0'));
    QVERIFY(!importUndoAvailable(dir));
    vxtest::writeFile(after, sha256);
    QVERIFY(importUndoAvailable(dir));
    const ChangeStatus undone = undoLastImport(store, Now.addSecs(60));
    QVERIFY2(undone.ok(), qPrintable(undone.status.message()));
    QCOMPARE(snapshot(dir), before);
}

void TestImportPlan::failedImportChangesNothing_data() {
    importTwiceThenUndo_data();
}

void TestImportPlan::failedImportChangesNothing() {
    QFETCH(bool, ownerOnly);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    // This directory only serves to make the plan. The passes below apply the same change to
    // households of their own, which is possible because each one starts with the same claims.
    makeHousehold(dir);
    const ReadResult read = fhirClaims(fixture("bundle_denied_duplicate.json"), Today);
    const ImportChange change = changeOf(makePlan(read, inputOf(dir)));
    // Each file-system call of the import in turn fails: the import either
    // stands whole or every file is as before.
    int calls = 0, failures = 0;
    // The bound is 0 at first, so the loop begins with the single pass n = 0, which counts the
    // calls an import makes. If it counts 40, passes 1 to 40 follow, each with a different call
    // failing.
    for (int n = 0; n <= calls; ++n) {
        QTemporaryDir runTmp;
        const QString run = runTmp.path();
        makeHousehold(run, ownerOnly);
        const QList<QByteArray> before = snapshot(run);
        ClaimStore store(run);
        vxtest::must(store.load(), "load");
        // Armed only after the store is loaded, so that the numbering begins with the calls of
        // applyImport() and setting up the household uses none of them up.
        faults::failCall(n, EIO);
        const ChangeStatus st = applyImport(store, change, Now);
        if (n == 0)
            calls = faults::callsMade();
        // The fault has to be lifted before the files are read for the comparison, or the reading
        // itself could fail.
        faults::reset();
        // An import may succeed although one of its calls failed. It then has to be complete: the
        // files differ from before and the store holds four claims.
        if (st.ok()) {
            QVERIFY2(snapshot(run) != before, qPrintable(QStringLiteral("call %1").arg(n)));
            QCOMPARE(store.claimCount(), 4);
            continue;
        }
        ++failures;
        QVERIFY2(st.cleanup.empty(), qPrintable(QString::number(n)));
        QVERIFY2(snapshot(run) == before, qPrintable(QStringLiteral("call %1").arg(n)));
        QCOMPARE(store.claimCount(), 2);
    }
    // These two checks keep the loop from passing without testing anything. Were no calls counted,
    // it would end after one pass; were the faults not reaching the import, there would be few
    // failures. With 40 calls at least 21 have to fail the import.
    QVERIFY(calls > 10);
    QVERIFY(failures > calls / 2);
}

void TestImportPlan::detailsFollowTheImport() {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    makeHousehold(dir);
    ClaimStore store(dir);
    vxtest::must(store.load(), "load");
    // Jane's claim has details of the household's own; the import fills it.
    ClaimDetails jane;
    // Only the secondary insurer's number and a log entry are set. The import writes the primary's
    // part, so the test can see that the rest of the details survive beside it.
    jane.insurer[1].claimNumber = QStringLiteral("S-77");
    jane.log.push_back({QDate(2026, 1, 20), QStringLiteral("Called the clinic")});
    vxtest::must(store.writeDetails(1, jane), "Jane's details");
    ClaimDetails john;
    john.log.push_back({QDate(2026, 2, 22), QStringLiteral("John's visit")});
    vxtest::must(store.writeDetails(2, john), "John's details");

    const ReadResult read = fhirClaims(fixture("bundle_denied_duplicate.json"), Today);
    const ImportPlan first = makePlan(read, inputOf(store));
    QCOMPARE(first.fills.size(), size_t(1));
    QCOMPARE(first.adds.size(), size_t(2));
    // Starts as a failure, so the check after the import passes only if applyImport() reports on
    // the details itself.
    FileStatus details = FileStatus::failure(QString(), QString());
    vxtest::must(applyImport(store, changeOf(first), Now, &details).status, "import");
    QVERIFY2(details.ok(), qPrintable(details.message()));

    // The filled claim keeps its details under its new fingerprint.
    ClaimDetails filled = jane;
    // Only the primary insurer's part is replaced; the number S-77 and the call to the clinic are
    // still expected. Jane's claim counts as partly paid because 320 was paid of a cost of 400.
    filled.insurer[0] = {ClaimStatus::PartlyPaid, QStringLiteral("CLM-0977"), QDate(2026, 2, 1),
                         QString()};
    QCOMPARE(detailsOf(store, 1), filled);
    QCOMPARE(detailsOf(store, 2), john);
    QCOMPARE(primaryOf(detailsOf(store, 3)), QStringLiteral("partly-paid|CLM-1001|2026-03-20|"));
    QCOMPARE(primaryOf(detailsOf(store, 4)),
             QStringLiteral("denied|CLM-1002|2026-04-30|reason code 50"));
    // A fresh start pairs every claim with the same details.
    {
        // A second store that has loaded nothing but the files shows that the pairing of claims
        // and details was saved. The flag below starts as true, so openDetails() has to clear it.
        ClaimStore again(dir);
        vxtest::must(again.load(), "reload");
        bool repaired = true;
        vxtest::must(again.openDetails(&repaired), "open details");
        QVERIFY(!repaired);
        QCOMPARE(detailsOf(again, 1), filled);
    }

    // Undo: the details as they were before the import, none left over.
    vxtest::must(undoLastImport(store, Now.addSecs(60)).status, "undo");
    QCOMPARE(store.claimCount(), 2);
    QCOMPARE(detailsOf(store, 1), jane);
    QCOMPARE(detailsOf(store, 2), john);
    std::vector<DetailsWithoutClaim> orphans;
    vxtest::must(store.details().withoutClaim(orphans), "without a claim");
    QCOMPARE(orphans.size(), size_t(0));

    // Again, and details written after the import stay through its undo:
    // the imported claims' details are then without a claim, never shown
    // for the claims that took their record numbers.
    vxtest::must(applyImport(store, changeOf(makePlan(read, inputOf(store))), Now, &details).status,
                 "import again");
    // Record 4 is John's denied claim from this import. Adding to its log makes the details differ
    // from what the import wrote, so the undo can no longer simply bring the earlier details back.
    ClaimDetails denied = detailsOf(store, 4);
    denied.log.push_back({QDate(2026, 5, 2), QStringLiteral("Appeal drafted")});
    vxtest::must(store.writeDetails(4, denied), "a detail after the import");
    vxtest::must(undoLastImport(store, Now.addSecs(120)).status, "undo again");
    QCOMPARE(detailsOf(store, 2), john);
    QCOMPARE(detailsOf(store, 1).insurer[1].claimNumber, QStringLiteral("S-77"));
    vxtest::must(store.details().withoutClaim(orphans), "without a claim");
    QStringList numbers;
    for (const DetailsWithoutClaim& o : orphans)
        numbers << o.details.insurer[0].claimNumber;
    // Sorted because the test does not rely on the order in which the details without a claim are
    // listed.
    numbers.sort();
    QCOMPARE(numbers, (QStringList{QStringLiteral("CLM-1001"), QStringLiteral("CLM-1002")}));
    for (const DetailsWithoutClaim& o : orphans)
        vxtest::must(store.details().discard(o.identity), "discard");

    // A claim edited since its import is still found by its claim number.
    vxtest::must(applyImport(store, changeOf(makePlan(read, inputOf(store))), Now).status,
                 "import a third time");
    ClaimRecord moved;
    vxtest::must(store.readClaim(4, moved), "claim 4");
    // The provider is one of the four fields that a claim is matched by, so after this edit only
    // the claim number can still tie the record to the file.
    moved.setText(ClaimRecord::Provider, QStringLiteral("Grant Orthopedics"));
    vxtest::must(store.saveClaim(moved, true).status, "edit");
    vxtest::must(store.finishEdits(true), "finish");
    // Without the numbers, John's edited claim would be taken for a new one and added a second
    // time. With them it is found as claim 4, and the provider typed in by hand is left alone.
    QCOMPARE(makePlan(read, inputOf(dir)).adds.size(), size_t(1)); // without the numbers
    const ImportPlan byNumber = makePlan(read, inputOf(store));
    QVERIFY(!byNumber.changesClaims());
    QStringList skipped;
    for (const Skipped& s : byNumber.skipped)
        skipped << QStringLiteral("%1 %2").arg(s.source.claimNumber).arg(s.recordNumber);
    QVERIFY2(skipped.contains(QStringLiteral("CLM-1002 4")), qPrintable(skipped.join(u',')));
}

void TestImportPlan::detailsNotWritten_data() {
    QTest::addColumn<bool>("damaged");
    QTest::newRow("damaged details file") << true;
    QTest::newRow("details of a newer version") << false;
}

void TestImportPlan::detailsNotWritten() {
    QFETCH(bool, damaged);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    makeHousehold(dir);
    const QString db = dataPath(dir, QStringLiteral("vorantix.db"));
    if (damaged) {
        // A SQLite database begins with a fixed header, which these bytes lack, so the file cannot
        // be opened as one.
        vxtest::writeFile(db, QByteArray(4096, 'x'));
    } else {
        {
            // The inner block closes this store before SQLite opens the same file directly.
            // Details have to be written first, so that there is a real database whose version can
            // be raised.
            ClaimStore first(dir);
            vxtest::must(first.load(), "load");
            ClaimDetails d;
            d.log.push_back({QDate(2026, 1, 2), QStringLiteral("a note")});
            vxtest::must(first.writeDetails(1, d), "details");
        }
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
        // SQLite keeps user_version in the file for the application's own use. A number above the
        // one the program knows marks the details as written by a newer version.
        QCOMPARE(sqlite3_exec(h, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    const QByteArray dbBefore = vxtest::readFile(db);
    ClaimStore store(dir);
    vxtest::must(store.load(), "load");
    const ReadResult read = fhirClaims(fixture("bundle_denied_duplicate.json"), Today);
    FileStatus details;
    // Details that cannot be opened do not hold the import back: all four claims are there, and
    // the trouble is reported separately through the last argument. Collecting the stored claim
    // numbers for the plan has to succeed here as well.
    const ChangeStatus done =
        applyImport(store, changeOf(makePlan(read, inputOf(store))), Now, &details);
    QVERIFY2(done.ok(), qPrintable(done.status.message()));
    QCOMPARE(store.claimCount(), 4);
    QVERIFY(!details.ok());
    QCOMPARE(details.fileName, db);
    // The details file has to stay exactly as it was found, since a newer version may still read
    // it. Starting a new one in its place would destroy what it holds.
    QCOMPARE(vxtest::readFile(db), dbBefore);
    // The undo needs no details either.
    vxtest::must(undoLastImport(store, Now.addSecs(60)).status, "undo");
    QCOMPARE(store.claimCount(), 2);
    QCOMPARE(vxtest::readFile(db), dbBefore);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImportPlan)
#include "test_import_plan.moc"
