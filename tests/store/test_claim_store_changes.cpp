// The store's changes that touch several files (saving a claim, deleting
// one) are all or nothing: with any one file-system call failed, the claim
// file and the indexes are byte for byte as before and ClaimCount follows
// the claim file; with every call failing from some call on, each file is as
// before, as after, or (an index) missing for the next load to rebuild.
#include "common/support.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/claim_store.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>

using namespace vx;
using vxtest::claimFile;
using vxtest::makeClaim;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

using Files = QMap<QString, QByteArray>;

// Takes in every file, hidden ones too, so a scratch file left behind shows up as a difference
// between two snapshots.
Files filesOf(const QString& dir) {
    Files out;
    QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden))
        out.insert(name, readFile(d.filePath(name)));
    return out;
}

const QStringList IndexNames = {QString::fromLatin1(files::DateIndex),
                                QString::fromLatin1(files::NameIndex),
                                QString::fromLatin1(files::ProviderIndex)};

// Four claims with the indexes in step; Ann and ann share a name key apart
// from case, two claims share a date.
QByteArray fixtureClaims() {
    return claimFile({makeClaim({"Bob", "02-01-1995", "Dr. A", "first", 125000}),
                      makeClaim({"Ann", "03-01-1995", "Clinic"}),
                      makeClaim({"Carl", "03-01-1995", "Zed Lab", "", 990000}),
                      makeClaim({"ann", "12-24-2025", "Clinic", "last"})});
}

// Claim 2 as stored, with a change applied.
ClaimRecord storedClaim2(const std::function<void(ClaimRecord&)>& change) {
    // Skipping one record length lands on claim 2, so the copy has the number and the fields that
    // the store will find on file.
    ClaimRecord c = ClaimRecord::fromBytes(fixtureClaims().constData() + ClaimRecord::Size);
    change(c);
    return c;
}

using Change = std::function<ChangeStatus(ClaimStore&)>;

// Holds what one run did. If the store fails to load, calls stays 0 and both snapshots stay empty,
// which the clean run test rejects.
struct Run {
    ChangeStatus result;
    int calls = 0;
    int countAfter = 0;
    Files before, after;
};

// A RAM disk where there is one: every run syncs its writes.
QString scratchBase() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

// Does one change in a directory of its own, so that runs differ only in the fault. A call of 0
// means no fault; otherwise that call fails with err, and with onwards set so does each one after
// it.
Run runChange(const QString& prepare, const Change& change, int call, int err, bool onwards) {
    Run r;
    QTemporaryDir tmp(scratchBase() + QStringLiteral("/vorantix-change-XXXXXX"));
    const QString dir = tmp.path();
    writeFile(dataPath(dir, QString::fromLatin1(files::Claims)), fixtureClaims());
    ClaimStore s(dir);
    if (!s.load())
        return r;
    // Removed only after the load, which would otherwise have rebuilt it.
    if (prepare == QLatin1String("no name index"))
        QFile::remove(dataPath(dir, QString::fromLatin1(files::NameIndex)));
    // Taken after the preparation, so an index removed on purpose counts as absent before the
    // change.
    r.before = filesOf(dir);
    // Either branch comes after the load, so that call numbers start with the change and a number
    // from the clean run means the same call in a faulty one.
    if (call > 0)
        faults::failCall(call, err, onwards);
    else
        faults::reset();
    r.result = change(s);
    // Has to be read before the reset that follows, which starts the count afresh.
    r.calls = faults::callsMade();
    faults::reset();
    r.after = filesOf(dir);
    r.countAfter = s.claimCount();
    return r;
}

// Counts whole records: 800 bytes are 4 claims. A missing claim file gives an empty value and so
// 0.
int claimsIn(const Files& f) {
    return int(f.value(QString::fromLatin1(files::Claims)).size() / ClaimRecord::Size);
}

} // namespace

// Lets Qt carry the function through the data table, which addColumn and QFETCH need for a type of
// the program's own.
Q_DECLARE_METATYPE(Change)

class TestClaimStoreChanges : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        clock::setFixedToday(QDate(2026, 12, 21));
        faults::reset();
    }
    void cleanup() { faults::reset(); }

    void cleanRunChangesTheFiles_data();
    void cleanRunChangesTheFiles();
    // Qt Test finds the rows by the _data suffix, so the same changes are run through all three
    // tests.
    void anyFailedCallLeavesFilesAsBefore_data() { cleanRunChangesTheFiles_data(); }
    void anyFailedCallLeavesFilesAsBefore();
    void failingFromThenOnLeavesEachFileWholeOrMissing_data() { cleanRunChangesTheFiles_data(); }
    void failingFromThenOnLeavesEachFileWholeOrMissing();
    void readOnlyStoreRefusesChanges();
    void everyNewCountIsReported();
};

// Each row gives a change, the exact claim file it must leave, and whether the indexes outlive it.
// Changing a key drops them all; a change to other fields or a delete keeps those that exist.
void TestClaimStoreChanges::cleanRunChangesTheFiles_data() {
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("claimsAfter");
    QTest::addColumn<bool>("indexesKept");

    // Notes are not a sort key, so the order cannot change and the indexes stay valid.
    const ClaimRecord notes =
        storedClaim2([](ClaimRecord& c) { c.setText(ClaimRecord::Notes, QStringLiteral("more")); });
    const ClaimRecord renamed =
        storedClaim2([](ClaimRecord& c) { c.setText(ClaimRecord::Name, QStringLiteral("Dora")); });
    const ClaimRecord redated = storedClaim2(
        [](ClaimRecord& c) { c.setText(ClaimRecord::ClaimDate, QStringLiteral("12-21-2026")); });
    // Overwrites bytes 200 to 399, which are claim 2, and leaves the rest, so a save that touches
    // a neighbouring record fails the comparison.
    const auto replaced = [](const ClaimRecord& c) {
        QByteArray b = fixtureClaims();
        b.replace(ClaimRecord::Size, ClaimRecord::Size, QByteArray(c.data(), ClaimRecord::Size));
        return b;
    };
    // Builds the expected file anew from the claims kept. Without claim 2, the old claims 3 and 4
    // have to appear as 2 and 3, as a delete renumbers them.
    const auto without = [](int n) {
        const QByteArray all = fixtureClaims();
        QList<ClaimRecord> kept;
        for (int i = 1; i <= 4; ++i)
            if (i != n)
                kept << ClaimRecord::fromBytes(all.constData() + (i - 1) * ClaimRecord::Size);
        return claimFile(kept);
    };

    QTest::newRow("save, keys as stored")
        << QString() << Change([=](ClaimStore& s) { return s.saveClaim(notes, false); })
        << replaced(notes) << true;
    QTest::newRow("save, name changed")
        << QString() << Change([=](ClaimStore& s) { return s.saveClaim(renamed, true); })
        << replaced(renamed) << false;
    // All indexes are to be removed but one is gone already, which must not count as a failure.
    QTest::newRow("save, date changed, an index missing")
        << QStringLiteral("no name index")
        << Change([=](ClaimStore& s) { return s.saveClaim(redated, true); }) << replaced(redated)
        << false;
    QTest::newRow("delete a middle claim")
        << QString() << Change([](ClaimStore& s) { return s.deleteClaim(2); }) << without(2)
        << true;
    // No claim follows the deleted one, so none has to be renumbered.
    QTest::newRow("delete the last claim")
        << QString() << Change([](ClaimStore& s) { return s.deleteClaim(4); }) << without(4)
        << true;
    // Kept applies to the indexes that were there: the missing one must still be missing
    // afterwards.
    QTest::newRow("delete, an index missing")
        << QStringLiteral("no name index") << Change([](ClaimStore& s) { return s.deleteClaim(1); })
        << without(1) << true;
}

void TestClaimStoreChanges::cleanRunChangesTheFiles() {
    QFETCH(QString, prepare);
    QFETCH(Change, change);
    QFETCH(QByteArray, claimsAfter);
    QFETCH(bool, indexesKept);
    const Run r = runChange(prepare, change, 0, 0, false);
    QVERIFY2(r.result.ok(), qPrintable(r.result.status.message()));
    // A clean change must not report trouble with its clean-up either.
    QVERIFY(r.result.cleanup.empty());
    // The other two tests loop up to this count, so at 0 they would check nothing.
    QVERIFY(r.calls > 0);
    QCOMPARE(r.after.value(QString::fromLatin1(files::Claims)), claimsAfter);
    QCOMPARE(r.countAfter, claimsIn(r.after));
    for (const QString& index : IndexNames) {
        // A deleted claim leaves each index that existed one entry shorter;
        // a changed key removes them all.
        if (!indexesKept)
            QVERIFY2(!r.after.contains(index), qPrintable(index));
        else if (r.before.contains(index))
            QCOMPARE(r.after.value(index).size() / IndexEntrySize, qsizetype(claimsIn(r.after)));
        else
            QVERIFY2(!r.after.contains(index), qPrintable(index));
    }
}

void TestClaimStoreChanges::anyFailedCallLeavesFilesAsBefore() {
    QFETCH(QString, prepare);
    QFETCH(Change, change);
    // Sets the number of calls to go through and the files that count as a finished change.
    const Run clean = runChange(prepare, change, 0, 0, false);
    QVERIFY(clean.result.ok());
    int failures = 0;
    for (int call = 1; call <= clean.calls; ++call) {
        for (int err : {ENOSPC, EACCES, EIO}) {
            const Run r = runChange(prepare, change, call, err, false);
            const QString where =
                QStringLiteral("call %1 of %2, errno %3: ").arg(call).arg(clean.calls).arg(err);
            if (r.result.ok()) {
                // Only a call whose failure did not matter may pass.
                QVERIFY2(r.after == clean.after,
                         qPrintable(where + QStringLiteral("files differ")));
                continue;
            }
            ++failures;
            QVERIFY2(!r.result.status.fileName.isEmpty(),
                     qPrintable(where + r.result.status.message()));
            // The reason must be that of the injected error, so a later step, such as the undo,
            // may not replace the first failure with its own.
            QCOMPARE(r.result.status.reason, FileStatus::fromErrno(QString(), err).reason);
            // Only one call fails, so every call of the undo works and it has nothing to report.
            QVERIFY2(r.result.cleanup.empty(), qPrintable(where + QStringLiteral("undo failed")));
            // The file names are compared along with the contents, so a leftover scratch file
            // fails here too.
            QVERIFY2(r.after == r.before,
                     qPrintable(where + QStringLiteral("files not as before: ") +
                                QStringList(r.after.keys()).join(QLatin1Char(' '))));
            QCOMPARE(r.countAfter, claimsIn(r.before));
        }
    }
    // Without this the test would also pass if each fault were ignored.
    QVERIFY(failures > 0);
}

// Here the undo fails as well, so the old state cannot be promised as a whole. Each file is judged
// by itself: a finished claim file beside an old index passes, half a file does not.
void TestClaimStoreChanges::failingFromThenOnLeavesEachFileWholeOrMissing() {
    QFETCH(QString, prepare);
    QFETCH(Change, change);
    const Run clean = runChange(prepare, change, 0, 0, false);
    QVERIFY(clean.result.ok());
    for (int call = 1; call <= clean.calls; ++call) {
        const Run r = runChange(prepare, change, call, EIO, true);
        const QString where = QStringLiteral("calls %1 on of %2: ").arg(call).arg(clean.calls);
        // Success may be reported only if the files are those of a clean run.
        QVERIFY2(!r.result.ok() || r.after == clean.after, qPrintable(where));
        // Names from all three snapshots are needed: a scratch file left by the failed run is in
        // neither of the other two, matches neither state, and so fails.
        QStringList names = r.before.keys() + clean.after.keys() + r.after.keys();
        names.removeDuplicates();
        for (const QString& name : names) {
            // Presence is compared as well as content, because value() returns an empty array for
            // a missing name, which would make a missing file equal to an empty one.
            const bool asBefore = r.after.contains(name) == r.before.contains(name) &&
                                  r.after.value(name) == r.before.value(name);
            const bool asAfter = r.after.contains(name) == clean.after.contains(name) &&
                                 r.after.value(name) == clean.after.value(name);
            // An index can be rebuilt from the claims, so it may be missing. The claim file has no
            // such exception.
            const bool missingIndex = IndexNames.contains(name) && !r.after.contains(name);
            QVERIFY2(asBefore || asAfter || missingIndex, qPrintable(where + name));
        }
    }
}

void TestClaimStoreChanges::readOnlyStoreRefusesChanges() {
    QTemporaryDir tmp;
    writeFile(dataPath(tmp.path(), QString::fromLatin1(files::Claims)), fixtureClaims());
    // A writable store makes the indexes first, so the read-only store has a complete set that it
    // could wrongly change.
    QVERIFY(ClaimStore(tmp.path()).RebuildIndexes());
    const Files before = filesOf(tmp.path());
    ClaimStore s(tmp.path());
    s.setReadOnly(true);
    QVERIFY(s.load());
    ClaimRecord c;
    // A claim that really is on file, so the refusal comes from the store being read-only and not
    // from a bad number.
    QVERIFY(s.readClaim(1, c));
    QVERIFY(!s.saveClaim(c, true));
    QVERIFY(!s.deleteClaim(1));
    QCOMPARE(filesOf(tmp.path()), before);
    QCOMPARE(s.claimCount(), 4);
}

void TestClaimStoreChanges::everyNewCountIsReported() {
    // The windows learn of a new count from the hook: each new value once,
    // none for an operation that leaves the count, none for a failed delete.
    QTemporaryDir tmp;
    writeFile(dataPath(tmp.path(), QString::fromLatin1(files::Claims)), fixtureClaims());
    ClaimStore s(tmp.path());
    QList<int> reported;
    // Set before load, so that the first count is reported too.
    s.countHook = [&](int count) { reported << count; };
    QVERIFY(s.load());
    QVERIFY(s.addClaim(makeClaim("Dora", "01-01-2026", "Lab")));
    ClaimRecord c;
    QVERIFY(s.readClaim(1, c));
    QVERIFY(s.saveClaim(c, false));
    QVERIFY(s.RebuildIndexes());
    // There is no claim 9; the failed delete leaves the count at 5 and must report nothing.
    QVERIFY(!s.deleteClaim(9));
    QVERIFY(s.deleteClaim(1));
    QVERIFY(s.recount());
    // 4 from the load, 5 from the add and 4 from the delete. The save, the rebuild and the final
    // recount find the count unchanged and add no entry.
    QCOMPARE(reported, (QList<int>{4, 5, 4}));
}

QTEST_GUILESS_MAIN(TestClaimStoreChanges)
#include "test_claim_store_changes.moc"
