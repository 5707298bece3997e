// Claim details in "vorantix.db": kept with the right claim through the
// store's changes, through changes made outside the program and through a run
// that ends at any step; a damaged or newer file never stops the claims.
#include "common/support.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/claim_import.h"
#include "store/claim_store.h"
#include "store/details_db.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

using namespace vx;
using vxtest::makeClaim;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

// Each claim's notes name it; its details carry the same text in their log,
// so a detail read for a claim shows whose it is.
QList<ClaimRecord> fixtureClaims() {
    return {makeClaim({"Ann", "01-05-2026", "Clinic", "claim-a", 12000}),
            makeClaim({"Bob", "02-01-2026", "Dr. Smith", "claim-b", 5000}),
            makeClaim({"Ann", "01-05-2026", "Clinic", "claim-c", 12000}),
            makeClaim({"Dee", "04-01-2026", "Dentist", "claim-d", 30000})};
}

ClaimDetails detailsFor(const ClaimRecord& c) {
    ClaimDetails d;
    d.insurer[0].status = ClaimStatus::Denied;
    d.insurer[0].claimNumber = QStringLiteral("IC-") + trimRight(c.text(ClaimRecord::Notes));
    d.insurer[0].eobDate = QDate(2026, 3, 2);
    d.insurer[0].denialReason = QStringLiteral("not covered");
    d.insurer[1].status = ClaimStatus::Sent;
    d.payment = HouseholdPayment{QDate(2026, 2, 1), PaymentMethod::Hsa, 2500};
    d.log = {{QDate(2026, 3, 3), trimRight(c.text(ClaimRecord::Notes))},
             {QDate(2026, 3, 1), QStringLiteral("called, ref 4471")},
             {QDate(2026, 3, 1), QStringLiteral("sent")}};
    d.trip = {125, 1500, 275}; // 12.5 miles, parking 0.15, tolls 0.0275
    d.reimbursements = {{QDate(2026, 2, 10), 1000, ReimbursementSource::Hsa},
                        {QDate(2026, 3, 10), 500, ReimbursementSource::Fsa}};
    return d;
}

QString notesOf(const ClaimRecord& c) {
    return trimRight(c.text(ClaimRecord::Notes));
}

// A folder with the claims and, for each, its details.
void makeFolder(const QString& dir) {
    writeFile(dir + QStringLiteral("/vorantix.dat"), vxtest::claimFile(fixtureClaims()));
    ClaimStore store(dir);
    vxtest::must(store.load(), "load");
    for (int n = 1; n <= store.claimCount(); ++n) {
        ClaimRecord c;
        vxtest::must(store.readClaim(n, c), "read");
        vxtest::must(store.writeDetails(n, detailsFor(c)), "write details");
    }
}

// What a fresh start sees: for each claim the notes of the claim whose
// details it shows ("" for none), and the notes of the details without a
// claim.
struct Seen {
    QStringList shown;
    QStringList lone;
    QStringList claims;
};

Seen startAndLook(const QString& dir) {
    Seen s;
    ClaimStore store(dir);
    vxtest::must(store.load(), "load");
    vxtest::must(store.openDetails(), "open details");
    for (int n = 1; n <= store.claimCount(); ++n) {
        ClaimRecord c;
        vxtest::must(store.readClaim(n, c), "read");
        s.claims << notesOf(c);
        ClaimDetails d;
        vxtest::must(store.readDetails(n, d), "read details");
        if (d.isEmpty()) {
            s.shown << QString();
            continue;
        }
        // Whole: a detail read is a set written, never a part of one.
        ClaimRecord owner = c;
        owner.setText(ClaimRecord::Notes, d.log.front().text);
        const bool whole = d == detailsFor(owner) ||
                           (d.log.size() == 4 && d.log.front().date == QDate(2026, 4, 1));
        s.shown << (whole ? d.log.front().text : QStringLiteral("part of ") + d.log.front().text);
    }
    std::vector<DetailsWithoutClaim> lone;
    vxtest::must(store.details().withoutClaim(lone), "without claim");
    for (const DetailsWithoutClaim& l : lone)
        s.lone << l.details.log.front().text;
    return s;
}

} // namespace

class TestClaimDetails : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { faults::reset(); }
    void cleanup() { faults::reset(); }
    void fileIsOwnerOnlyWithRollbackJournal();
    void detailsFollowTheStoresChanges();
    void olderCopyPutBackByHand();
    void importAndItsUndo();
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void damagedFileLeavesTheClaimsWorking_data();
    void damagedFileLeavesTheClaimsWorking();
    void savedCopyCarriesTheDetails();
    void olderFileIsBroughtForward_data();
    void olderFileIsBroughtForward();
};

void TestClaimDetails::fileIsOwnerOnlyWithRollbackJournal() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString db = tmp.filePath(QStringLiteral("vorantix.db"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(db).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    QVERIFY(!QFileInfo::exists(db + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(db + QStringLiteral("-journal")));
    sqlite3* h = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &s, nullptr);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
             QByteArray("delete"));
    sqlite3_finalize(s);
    sqlite3_prepare_v2(h, "PRAGMA user_version", -1, &s, nullptr);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(s, 0), DetailsDb::SchemaVersion);
    sqlite3_finalize(s);
    sqlite3_close(h);
    // Without details there is no file.
    QTemporaryDir bare;
    writeFile(bare.filePath(QStringLiteral("vorantix.dat")), vxtest::claimFile(fixtureClaims()));
    ClaimStore store(bare.path());
    QVERIFY(store.load());
    QVERIFY(store.deleteClaim(1));
    QVERIFY(store.addClaim(fixtureClaims()[0]));
    QVERIFY(!QFileInfo::exists(bare.filePath(QStringLiteral("vorantix.db"))));
}

void TestClaimDetails::detailsFollowTheStoresChanges() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    {
        ClaimStore store(tmp.path());
        QVERIFY(store.load());
        QVERIFY(store.openDetails());
        // Delete claim 2: the claims after it move up with their details;
        // claim 2's go with it.
        QVERIFY(store.deleteClaim(2));
        // Save claim 1 with a new provider (its sort keys) and insurer fields.
        ClaimRecord c;
        QVERIFY(store.readClaim(1, c));
        c.setText(ClaimRecord::Provider, QStringLiteral("Other Clinic"));
        c.setText(ClaimRecord::PrimarySent, QStringLiteral("01-09-2026"));
        QVERIFY(store.saveClaim(c, true));
        // A claim added has none.
        QVERIFY(store.addClaim(makeClaim({"Eve", "05-01-2026", "Lab", "claim-e", 100})));
    }
    const Seen s = startAndLook(tmp.path());
    QCOMPARE(s.claims, (QStringList{"claim-a", "claim-c", "claim-d", "claim-e"}));
    QCOMPARE(s.shown, (QStringList{"claim-a", "claim-c", "claim-d", ""}));
    QCOMPARE(s.lone, QStringList{});
}

void TestClaimDetails::olderCopyPutBackByHand() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString dat = tmp.filePath(QStringLiteral("vorantix.dat"));
    const QByteArray older = readFile(dat);
    {
        ClaimStore store(tmp.path());
        QVERIFY(store.load());
        QVERIFY(store.deleteClaim(1));
        QVERIFY(store.addClaim(makeClaim({"Eve", "05-01-2026", "Lab", "claim-e", 100})));
        QVERIFY(store.writeDetails(
            4, detailsFor(makeClaim({"Eve", "05-01-2026", "Lab", "claim-e", 100}))));
        ClaimRecord c;
        QVERIFY(store.readClaim(1, c)); // claim-b
        c.setText(ClaimRecord::PrimaryReturned, QStringLiteral("03-01-2026"));
        QVERIFY(store.saveClaim(c, false));
    }
    // The older copy put back by hand, its index files left as they were.
    writeFile(dat, older);
    bool repaired = false;
    {
        ClaimStore store(tmp.path());
        QVERIFY(store.load());
        QVERIFY(store.openDetails(&repaired));
    }
    QVERIFY(repaired);
    const Seen s = startAndLook(tmp.path());
    // Claim a was deleted with its details; b, c and d pair again (b by its
    // member, date, provider and cost); e's are kept without a claim.
    QCOMPARE(s.shown, (QStringList{"", "claim-b", "claim-c", "claim-d"}));
    QCOMPARE(s.lone, QStringList{"claim-e"});
}

// An import fills claim b's insurer fields and adds claim e; then its undo.
void TestClaimDetails::importAndItsUndo() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    QVERIFY(store.openDetails());
    ImportChange change;
    ClaimRecord b = fixtureClaims()[1];
    b.setRecordNumber(2);
    b.setText(ClaimRecord::PrimarySent, QStringLiteral("02-03-2026"));
    change.fills = {b};
    ClaimRecord e = makeClaim({"Eve", "05-01-2026", "Lab", "claim-e", 100});
    e.setRecordNumber(5);
    change.adds = {e};
    const QDateTime now(QDate(2026, 12, 1), QTime(8, 0));
    QVERIFY(applyImport(store, change, now));
    QVERIFY(store.writeDetails(5, detailsFor(e)));
    Seen s = startAndLook(tmp.path());
    QCOMPARE(s.shown, (QStringList{"claim-a", "claim-b", "claim-c", "claim-d", "claim-e"}));
    QVERIFY(undoLastImport(store, now.addSecs(60)));
    QVERIFY(store.writeDetails(2, ClaimDetails{}));
    s = startAndLook(tmp.path());
    QCOMPARE(s.shown, (QStringList{"claim-a", "", "claim-c", "claim-d"}));
    QCOMPARE(s.lone, QStringList{"claim-e"});
}

// Every step of each change, ended there: the call and all after it fail,
// as when the program is killed, then the program starts again.
void TestClaimDetails::killedAtEveryStep_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("shownIfDone");
    QTest::newRow("add") << "add" << QStringList{"claim-a", "claim-b", "claim-c", "claim-d", ""};
    QTest::newRow("save, sort keys changed")
        << "save-keys" << QStringList{"claim-a", "claim-b", "claim-c", "claim-d"};
    QTest::newRow("save, insurer fields")
        << "save" << QStringList{"claim-a", "claim-b", "claim-c", "claim-d"};
    QTest::newRow("delete the first") << "delete-1" << QStringList{"claim-b", "claim-c", "claim-d"};
    QTest::newRow("delete one of two equal keys")
        << "delete-3" << QStringList{"claim-a", "claim-b", "claim-d"};
    QTest::newRow("details written")
        << "details" << QStringList{"claim-a", "claim-b", "claim-c", "claim-d"};
    // The details file is made by the first detail written, its pairing in
    // the same change as the detail.
    QTest::newRow("first details, no details file yet")
        << "first-details" << QStringList{"", "claim-b", "", ""};
    QTest::newRow("rebuild") << "rebuild"
                             << QStringList{"claim-a", "claim-b", "claim-c", "claim-d"};
}

void TestClaimDetails::killedAtEveryStep() {
    QFETCH(QString, change);
    QFETCH(QStringList, shownIfDone);
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    if (change == QLatin1String("first-details"))
        QVERIFY(QFile::remove(tmp.filePath(QString::fromLatin1(files::Details))));
    const QString scratch = tmp.filePath(QStringLiteral("start"));
    QDir().mkpath(scratch);
    const QStringList names = QDir(tmp.path()).entryList(QDir::Files);
    const auto reset = [&] {
        QDir d(tmp.path());
        for (const QString& n : d.entryList(QDir::Files))
            d.remove(n);
        for (const QString& n : names)
            QFile::copy(scratch + QLatin1Char('/') + n, d.filePath(n));
    };
    for (const QString& n : names)
        QFile::copy(tmp.filePath(n), scratch + QLatin1Char('/') + n);

    bool finished = false;
    for (int k = 1; !finished && k < 400; ++k) {
        reset();
        {
            ClaimStore store(tmp.path());
            QVERIFY(store.load());
            QVERIFY(store.openDetails());
            faults::failCall(k, EIO, true);
            if (change == QLatin1String("add")) {
                (void)store.addClaim(makeClaim({"Eve", "05-01-2026", "Lab", "", 100}));
            } else if (change.startsWith(QLatin1String("save"))) {
                ClaimRecord c;
                faults::reset();
                QVERIFY(store.readClaim(2, c));
                faults::failCall(k, EIO, true);
                c.setText(ClaimRecord::PrimarySent, QStringLiteral("02-03-2026"));
                if (change == QLatin1String("save-keys"))
                    c.setText(ClaimRecord::Name, QStringLiteral("Bea"));
                (void)store.saveClaim(c, change == QLatin1String("save-keys"));
            } else if (change.startsWith(QLatin1String("delete"))) {
                (void)store.deleteClaim(change.mid(7).toInt());
            } else if (change.endsWith(QLatin1String("details"))) {
                ClaimDetails d = detailsFor(fixtureClaims()[1]);
                d.log.insert(d.log.begin(), {QDate(2026, 4, 1), QStringLiteral("claim-b")});
                (void)store.writeDetails(2, d);
            } else {
                (void)store.RebuildIndexes();
            }
            finished = faults::callsMade() < k;
            // The run ends here: its connection goes without another write.
        }
        faults::reset();
        const Seen s = startAndLook(tmp.path());
        const QString at = QStringLiteral("%1, ended at call %2").arg(change).arg(k);
        // No claim shows another's details, and every claim still in the
        // file shows its own (a claim deleted may leave them without a
        // claim, or take them along).
        QStringList own;
        for (const QString& c : s.claims)
            own << (c.isEmpty() ? QString() : c);
        // (Claims without details before the change may still have none.)
        const bool noneBefore = change == QLatin1String("first-details");
        for (int i = 0; i < s.shown.size(); ++i)
            QVERIFY2(s.shown[i] == own[i] || (noneBefore && s.shown[i].isEmpty()), qPrintable(at));
        for (const QString& lone : s.lone)
            QVERIFY2(!s.claims.contains(lone), qPrintable(at));
        if (finished)
            QCOMPARE(s.shown, shownIfDone);
    }
    QVERIFY(finished);
}

void TestClaimDetails::damagedFileLeavesTheClaimsWorking_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("state");
    QTest::newRow("not a database") << "garbage" << int(DetailsDb::State::Damaged);
    QTest::newRow("truncated") << "truncated" << int(DetailsDb::State::Damaged);
    QTest::newRow("another program's database") << "schema" << int(DetailsDb::State::Damaged);
    QTest::newRow("a newer version") << "newer" << int(DetailsDb::State::ReadOnly);
}

void TestClaimDetails::damagedFileLeavesTheClaimsWorking() {
    QFETCH(QString, damage);
    QFETCH(int, state);
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString db = tmp.filePath(QStringLiteral("vorantix.db"));
    if (damage == QLatin1String("garbage")) {
        writeFile(db, QByteArray(5000, 'x'));
    } else if (damage == QLatin1String("truncated")) {
        const QByteArray b = readFile(db);
        writeFile(db, b.left(b.size() / 3));
    } else {
        sqlite3* h = nullptr;
        if (damage == QLatin1String("schema"))
            QFile::remove(db);
        QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
        QCOMPARE(sqlite3_exec(h,
                              damage == QLatin1String("schema")
                                  ? "CREATE TABLE photos(id INTEGER); PRAGMA user_version = 1"
                                  : "PRAGMA user_version = 7",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(h);
    }
    const QByteArray damagedBytes = readFile(db);
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    const FileStatus opened = store.openDetails();
    QCOMPARE(int(store.details().state()), state);
    QVERIFY(store.details().message().contains(db));
    // The claims work: a delete, a save, an add.
    QVERIFY(store.deleteClaim(4));
    ClaimRecord c;
    QVERIFY(store.readClaim(1, c));
    c.setText(ClaimRecord::PrimarySent, QStringLiteral("02-03-2026"));
    QVERIFY(store.saveClaim(c, false));
    QVERIFY(store.addClaim(makeClaim({"Eve", "05-01-2026", "Lab", "", 100})));
    ClaimDetails d;
    QVERIFY(store.readDetails(1, d));
    if (state == int(DetailsDb::State::ReadOnly)) {
        QVERIFY(opened);
        // Read, never written.
        QVERIFY(!d.log.empty());
        QCOMPARE(d.log.front().text, QStringLiteral("claim-a"));
        QVERIFY(!store.writeDetails(1, ClaimDetails{}));
        QCOMPARE(readFile(db), damagedBytes);
        return;
    }
    QVERIFY(!opened);
    QCOMPARE(opened.fileName, db);
    QVERIFY(d.isEmpty());
    QVERIFY(!store.writeDetails(1, detailsFor(c)));
    QCOMPARE(readFile(db), damagedBytes);
    // Set aside when the user agrees; a new one starts with the next detail.
    QString asideAs;
    QVERIFY(store.details().setAside(QDate(2026, 12, 31), &asideAs));
    QCOMPARE(asideAs, db + QStringLiteral(".2026-12-31"));
    QCOMPARE(readFile(asideAs), damagedBytes);
    QVERIFY(store.writeDetails(1, detailsFor(c)));
    QVERIFY(store.readDetails(1, d));
    QCOMPARE(d, detailsFor(c));
}

void TestClaimDetails::savedCopyCarriesTheDetails() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QDateTime first(QDate(2026, 12, 1), QTime(8, 0));
    QString made;
    QVERIFY(backups::storeDatedCopy(tmp.path(), first, 2, &made));
    const QString side = backups::detailsCopyPath(tmp.path(), made);
    QVERIFY(side.endsWith(QStringLiteral("/backups/vorantix-2026-12-01-080000.db")));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(side).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    {
        ClaimStore store(tmp.path());
        QVERIFY(store.load());
        QVERIFY(store.deleteClaim(1));
        QVERIFY(store.writeDetails(1, ClaimDetails{}));
        // File > Restore from a Saved Copy: the claims, then their details,
        // then the rebuild that follows every restore.
        const backups::RestoreOutcome restored =
            backups::restoreSavedCopy(tmp.path(), made, first.addDays(1), 2);
        QVERIFY(restored.status);
        QVERIFY(restored.claimsRestored);
        QVERIFY(store.details().restoreFrom(side));
        QVERIFY(store.RebuildIndexes());
    }
    const Seen s = startAndLook(tmp.path());
    QCOMPARE(s.shown, (QStringList{"claim-a", "claim-b", "claim-c", "claim-d"}));
    QCOMPARE(s.lone, QStringList{});
    // A copy pruned takes its details along.
    QVERIFY(backups::storeDatedCopy(tmp.path(), first.addDays(2), 1));
    QVERIFY(!QFile::exists(side));
}

void TestClaimDetails::olderFileIsBroughtForward_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("dropped");
    // A file of the first version: no documents, trips or repayments yet.
    QTest::newRow("version 1") << 1 << QByteArray("DROP TABLE claim_document;");
    // A file of version 2: documents, but no trips or repayments yet.
    QTest::newRow("version 2") << 2 << QByteArray();
}

void TestClaimDetails::olderFileIsBroughtForward() {
    QFETCH(int, version);
    QFETCH(QByteArray, dropped);
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString db = tmp.filePath(QStringLiteral("vorantix.db"));
    {
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
        const QByteArray sql = "DROP TABLE trip; DROP TABLE reimbursement;" + dropped +
                               "PRAGMA user_version = " + QByteArray::number(version);
        QCOMPARE(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    {
        ClaimStore store(tmp.path());
        QVERIFY(store.load());
        QVERIFY(store.openDetails());
        QCOMPARE(int(store.details().state()), int(DetailsDb::State::Open));
        ClaimRecord c;
        QVERIFY(store.readClaim(2, c));
        ClaimDetails d;
        QVERIFY(store.readDetails(2, d));
        // What the older file held is kept; what it could not hold is empty.
        ClaimDetails expected = detailsFor(c);
        expected.trip = {};
        expected.reimbursements.clear();
        QCOMPARE(d, expected);
        QVERIFY(store.writeDetails(2, detailsFor(c)));
    }
    const Seen s = startAndLook(tmp.path());
    QCOMPARE(s.shown.at(1), QStringLiteral("claim-b"));
    sqlite3* h = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA user_version", -1, &st, nullptr);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(st, 0), DetailsDb::SchemaVersion);
    sqlite3_finalize(st);
    // Every later version's tables are there after the file was brought
    // forward.
    sqlite3_prepare_v2(h,
                       "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                       "('claim_document', 'trip', 'reimbursement')",
                       -1, &st, nullptr);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(st, 0), 3);
    sqlite3_finalize(st);
    sqlite3_close(h);
}

QTEST_GUILESS_MAIN(TestClaimDetails)
#include "test_claim_details.moc"
