/*
 * Runs ClaimStore on real files in a temporary directory: a claim file of 200-byte records and the
 * date, name and provider indexes, which hold 16-bit record numbers. The usual path is to write a
 * claim file, call load() or RebuildIndexes(), make a change through the store, then compare the
 * raw bytes on disk with what the store holds in memory. The fault counter is shared by the whole
 * process, so it is reset around every test. The failure tests rely on how many file calls an
 * operation makes and in what order.
 */
#include "common/support.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/claim_store.h"
#include "store/list_files.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
// The default provider gives claims equal provider keys, so a test that leaves it out sees only
// the tie-breaks in provider order.
ClaimRecord claim(const char* name, const char* date, const char* provider = "Dr. A") {
    return vxtest::makeClaim(name, date, provider);
}

using vxtest::claimFile;

QList<int> index(const QString& path) {
    const QByteArray b = readFile(path);
    QList<int> out;
    // The bound i + 1 leaves out an odd last byte instead of reading past the end: 5 bytes give
    // two entries.
    for (int i = 0; i + 1 < b.size(); i += 2)
        out.append(readInt16(b.constData() + i));
    return out;
}

// Reads the order held in memory, while index() reads the one on disk; tests compare both because
// either could be out of date alone. Positions count from 1.
QList<int> tableOrder(const ClaimStore& s, SortOrder order) {
    QList<int> out;
    for (int i = 1; i <= s.claimCount(); ++i)
        out.append(s.orderTable(order, i).recordNumber());
    return out;
}
} // namespace

// QtTest runs each private slot as a test, except init() and cleanup(), which it calls around
// every test and every data row, and the _data slots, which supply the rows for the slot of the
// same name.
class TestClaimStore : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        // Replacing the pointer deletes the previous directory, so no row sees files left by the
        // one before.
        dir.reset(new QTemporaryDir);
        clock::setFixedToday(QDate(2026, 12, 21));
        faults::reset();
    }
    // A failed QCOMPARE or QVERIFY returns from the test at once and can skip a reset() in its
    // body; this one still runs.
    void cleanup() { faults::reset(); }

    void emptyStartCreatesFiles();
    void partialTrailingRecordIgnored();
    void rebuildOrdersAndTieBreaks();
    void undatedClaimsSortFirst();
    void textKeysCaseInsensitiveWithCodeTieBreak();
    void addClaimInsertsBeforeEqualKeys();
    void firstClaimEver();
    void addRefusedWhenFull();
    void deleteRenumbers_data();
    void deleteRenumbers();
    void deleteSkipsMissingIndexes();
    void damagedIndexIsRebuilt_data();
    void damagedIndexIsRebuilt();
    void failedReplaceLeavesFilesAsTheyWere();
    void failedAppendLeavesFilesAsTheyWere();
    void addClaimSaysWhetherTheClaimIsStored();
    void readClaimAtFollowsIndex();
    void filesAreOwnerOnly();
    void listFilesAppendAndRewrite();
    void readOnlyStoreWritesNothing();

  private:
    QString path(const char* name) const { return dir->filePath(QString::fromLatin1(name)); }
    // Each store is a local of its test, so it is gone before init() replaces the directory under
    // it.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestClaimStore::emptyStartCreatesFiles() {
    ClaimStore s(dir->path());
    bool rebuilt = false;
    QVERIFY(s.load(&rebuilt));
    // Missing index files count as a rebuild, even with no claims to sort.
    QVERIFY(rebuilt);
    QCOMPARE(s.claimCount(), 0);
    for (const char* f : {"vorantix.dat", "date.idx", "name.idx", "prov.idx"}) {
        QVERIFY2(QFileInfo::exists(path(f)), f);
        QCOMPARE(QFileInfo(path(f)).size(), 0);
    }
}

void TestClaimStore::partialTrailingRecordIgnored() {
    writeFile(path("vorantix.dat"),
              claimFile({claim("Ann", "01-01-1995"), claim("Bob", "01-02-1995")}) + "X");
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    QCOMPARE(s.claimCount(), 2);
    QCOMPARE(index(path("date.idx")), QList<int>({1, 2}));
    // A new claim is written over the partial record, as record 3.
    QVERIFY(s.addClaim(claim("Cy", "01-03-1995")));
    // Two records and the stray byte made 401 bytes. Record 3 starts at offset 400, over that
    // byte, so the size is 600 and not 601.
    QCOMPARE(QFileInfo(path("vorantix.dat")).size(), 600);
}

void TestClaimStore::rebuildOrdersAndTieBreaks() {
    writeFile(path("vorantix.dat"),
              claimFile({claim("Bob", "02-01-1995", "Zed"), claim("Ann", "03-01-1995", "Abe"),
                         claim("Ann", "01-01-1995", "Zed")}));
    ClaimStore s(dir->path());
    QVERIFY(s.RebuildIndexes());
    // By date: record 3 (01-01), 1 (02-01), 2 (03-01). By name the two Anns tie and their dates
    // decide, so 3 comes before 2, and Bob's record 1 is last.
    QCOMPARE(index(path("date.idx")), QList<int>({3, 1, 2}));
    QCOMPARE(index(path("name.idx")), QList<int>({3, 2, 1}));
    // Provider ties fall by name, then date: Ann (01-01) before Bob.
    QCOMPARE(index(path("prov.idx")), QList<int>({2, 3, 1}));
    QCOMPARE(tableOrder(s, SortOrder::Name), QList<int>({3, 2, 1}));
    QCOMPARE(s.NameOrderTable(1).raw(ClaimRecord::ClaimDate), QByteArray("01-01-1995"));

    // Equal dates keep record order.
    writeFile(path("vorantix.dat"), claimFile({claim("A", "03-01-1995"), claim("B", "01-15-1995"),
                                               claim("C", "03-01-1995")}));
    QVERIFY(s.RebuildIndexes());
    QCOMPARE(index(path("date.idx")), QList<int>({2, 1, 3}));
}

void TestClaimStore::undatedClaimsSortFirst() {
    writeFile(path("vorantix.dat"),
              claimFile({claim("A", "01-01-1990"), claim("B", ""), claim("C", "1-5-96")}));
    ClaimStore s(dir->path());
    QVERIFY(s.RebuildIndexes());
    // B has no date and goes ahead of even the 1990 claim; the short form 1-5-96 is accepted and
    // falls after it.
    QCOMPARE(index(path("date.idx")), QList<int>({2, 1, 3}));
}

void TestClaimStore::textKeysCaseInsensitiveWithCodeTieBreak() {
    // The keys differ first at the fourth character, where the padding blank is lower than any
    // letter.
    QVERIFY(compareTextKeys("Ann       ", "Anna      ") < 0);
    QVERIFY(compareTextKeys("Anna      ", "Bob       ") < 0);
    QVERIFY(compareTextKeys("bob       ", "Carl      ") < 0);
    QVERIFY(compareTextKeys("Ann       ", "ann       ") < 0); // 'A' < 'a' breaks the tie
    QVERIFY(compareTextKeys("ann       ", "ann       ") == 0);
    // Keys of different lengths: a key before every longer key it begins,
    // whatever the case; bytes compare unsigned (an accented letter after z).
    QVERIFY(compareTextKeys("Ann", "anna") < 0);
    QVERIFY(compareTextKeys("anna", "ANN") > 0);
    QVERIFY(compareTextKeys("ann", "Ann") > 0);
    QVERIFY(compareTextKeys("\xe9", "z") > 0);
    QVERIFY(compareTextKeys("\xc9", "\xe9") < 0);
    // Case folding makes the accented first bytes equal, so x against a decides. The a is written
    // \x61 because a plain a after \xe9 would be read as another hex digit of the escape.
    QVERIFY(compareTextKeys("\xc9x", "\xe9\x61") > 0); // "Éx" after "éa"
    // The QString comparison must agree with the byte one: equal but for case, so the lower code,
    // the capital, goes first.
    QVERIFY(compareListTexts(QStringLiteral("\u00e9mile"), QStringLiteral("\u00c9mile")) > 0);
}

void TestClaimStore::addClaimInsertsBeforeEqualKeys() {
    writeFile(path("vorantix.dat"),
              claimFile({claim("Bob", "03-01-1995"), claim("Ann", "01-01-1995")}));
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    // The new claim goes in front of the first entry whose key is not lower, looking at the main
    // key alone. Before the add, name and provider order are both 2, 1. By name, 3 goes before the
    // other Bob: 2, 3, 1. By provider all three are equal, so 3 goes to the very front, although a
    // rebuild would put Ann ahead of Bob.
    QVERIFY(s.addClaim(claim("Bob", "03-01-1995", "Dr. A")));
    QCOMPARE(s.claimCount(), 3);
    QCOMPARE(s.CurrentClaim.recordNumber(), 3);
    QCOMPARE(index(path("date.idx")), QList<int>({2, 3, 1}));
    QCOMPARE(index(path("name.idx")), QList<int>({2, 3, 1}));
    QCOMPARE(index(path("prov.idx")), QList<int>({3, 2, 1}));
    QCOMPARE(tableOrder(s, SortOrder::Date), QList<int>({2, 3, 1}));
    // A rebuild puts it after the equal keys: it has the highest number.
    QVERIFY(s.RebuildIndexes());
    QCOMPARE(index(path("date.idx")), QList<int>({2, 1, 3}));
    // The record on disk carries its number.
    QCOMPARE(readInt16(readFile(path("vorantix.dat")).constData() + 400), qint16(3));
}

void TestClaimStore::firstClaimEver() {
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    QVERIFY(s.addClaim(claim("Ann", "03-15-2026")));
    QCOMPARE(s.claimCount(), 1);
    for (const char* f : {"date.idx", "name.idx", "prov.idx"})
        QCOMPARE(index(path(f)), QList<int>({1}));
    for (SortOrder o : IndexedOrders)
        QCOMPARE(s.orderTable(o, 1).raw(ClaimRecord::Name), QByteArray("Ann       "));
}

// Record numbers are signed 16-bit values, so 32767 is the highest. The blank records are never
// looked at for content; only the file's size matters, and no load() comes first.
void TestClaimStore::addRefusedWhenFull() {
    QByteArray full(qsizetype(MaxClaims) * ClaimRecord::Size, ' ');
    writeFile(path("vorantix.dat"), full);
    ClaimStore s(dir->path());
    const FileStatus st = s.addClaim(claim("Ann", "01-01-2026")).status;
    QVERIFY(!st);
    QVERIFY(st.reason.contains(QStringLiteral("32767")));
    QCOMPARE(QFileInfo(path("vorantix.dat")).size(), full.size());
}

// Deleting a record takes its entry out of the index and lowers every higher number by one.
// Deleting 2 from 2, 3, 1 leaves 3, 1, which becomes 2, 1.
void TestClaimStore::deleteRenumbers_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("dateIndex");
    QTest::addColumn<QByteArray>("names");
    // Records A(03-01), B(01-01), C(02-01): date order 2, 3, 1.
    QTest::newRow("middle") << 2 << QList<int>({2, 1}) << QByteArray("AC");
    QTest::newRow("first") << 1 << QList<int>({1, 2}) << QByteArray("BC");
    QTest::newRow("last") << 3 << QList<int>({2, 1}) << QByteArray("AB");
}

void TestClaimStore::deleteRenumbers() {
    QFETCH(int, n);
    QFETCH(QList<int>, dateIndex);
    QFETCH(QByteArray, names);
    writeFile(path("vorantix.dat"), claimFile({claim("A", "03-01-1995"), claim("B", "01-01-1995"),
                                               claim("C", "02-01-1995")}));
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    QVERIFY(s.deleteClaim(n));
    QCOMPARE(s.claimCount(), 2);
    const QByteArray file = readFile(path("vorantix.dat"));
    QCOMPARE(file.size(), 400);
    // Both halves of the renumbering are checked: the number in bytes 0 and 1 is the new position,
    // and the name's first letter at byte 2 shows that the right claims stayed, in their old
    // order.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(readInt16(file.constData() + i * 200), qint16(i + 1));
        QCOMPARE(file[i * 200 + 2], names[i]);
    }
    QCOMPARE(index(path("date.idx")), dateIndex);
    QVERIFY(!QFileInfo::exists(path("temp.fdb")));
    QVERIFY(!QFileInfo::exists(path("temp.idx")));
    // Deleting the rest leaves empty files.
    QVERIFY(s.deleteClaim(1));
    QVERIFY(s.deleteClaim(1));
    QCOMPARE(s.claimCount(), 0);
    QCOMPARE(QFileInfo(path("vorantix.dat")).size(), 0);
    QCOMPARE(QFileInfo(path("prov.idx")).size(), 0);
}

// A missing index does not stop a delete and is not created by it; the next load() rebuilds it.
void TestClaimStore::deleteSkipsMissingIndexes() {
    writeFile(path("vorantix.dat"), claimFile({claim("A", "03-01-1995"), claim("B", "01-01-1995"),
                                               claim("C", "02-01-1995")}));
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    QVERIFY(s.deleteIndexFiles());
    QVERIFY(s.deleteClaim(2));
    QVERIFY(!QFileInfo::exists(path("date.idx")));
    QVERIFY(!QFileInfo::exists(path("name.idx")));
    QCOMPARE(QFileInfo(path("vorantix.dat")).size(), 400);
}

void TestClaimStore::damagedIndexIsRebuilt_data() {
    QTest::addColumn<QByteArray>("nameIndex");
    // A null array means that no file is written, while the empty but non-null one in the next row
    // writes a file of zero bytes.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    // The lengths are given because the data contains zero bytes, at which the plain constructor
    // would stop.
    QTest::newRow("odd length") << QByteArray("\x01\x00\x02\x00\x03", 5);
    QTest::newRow("short") << QByteArray("\x01\x00\x02\x00", 4);
    QTest::newRow("out of range") << QByteArray("\x01\x00\x02\x00\x09\x00", 6);
    QTest::newRow("repeated") << QByteArray("\x01\x00\x01\x00\x02\x00", 6);
    // The bytes ff ff read as a signed 16-bit number are -1.
    QTest::newRow("negative") << QByteArray("\x01\x00\x02\x00\xff\xff", 6);
}

void TestClaimStore::damagedIndexIsRebuilt() {
    QFETCH(QByteArray, nameIndex);
    writeFile(path("vorantix.dat"), claimFile({claim("C", "03-01-1995"), claim("B", "01-01-1995"),
                                               claim("A", "02-01-1995")}));
    ClaimStore s(dir->path());
    // Makes all the indexes good first, so that the damaged name index alone can be the cause of
    // the rebuild reported below.
    QVERIFY(s.RebuildIndexes());
    QFile::remove(path("name.idx"));
    if (!nameIndex.isNull())
        writeFile(path("name.idx"), nameIndex);
    bool rebuilt = false;
    QVERIFY(s.load(&rebuilt));
    QVERIFY(rebuilt);
    QCOMPARE(index(path("name.idx")), QList<int>({3, 2, 1}));
    QCOMPARE(tableOrder(s, SortOrder::Name), QList<int>({3, 2, 1}));
}

void TestClaimStore::failedReplaceLeavesFilesAsTheyWere() {
    writeFile(path("vorantix.dat"), claimFile({claim("A", "03-01-1995"), claim("B", "01-01-1995"),
                                               claim("C", "02-01-1995")}));
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    const QByteArray before = readFile(path("vorantix.dat"));
    const QByteArray dateBefore = readFile(path("date.idx"));
    // The same store is used for every error, so each round also shows that the failed delete
    // before it left the store usable.
    for (int err : {ENOSPC, EACCES, EIO}) {
        // The four files read to put back on failure (two calls each), then
        // the claim file read again and the scratch file created.
        faults::failCall(8 + 3, err);
        // Calls 1 to 8 read the four files, 9 and 10 read the claim file again, and 11 creates the
        // scratch file. A file call added to or taken from deleteClaim() before that point moves
        // the failure elsewhere, and the number must follow.
        const FileStatus st = s.deleteClaim(1).status;
        QVERIFY(!st);
        // The user's file is named; the scratch file only as the detail.
        QCOMPARE(st.fileName, QStringLiteral("vorantix.dat"));
        QVERIFY(st.message().contains(QStringLiteral("temp.fdb")));
        QCOMPARE(readFile(path("vorantix.dat")), before);
        QCOMPARE(readFile(path("date.idx")), dateBefore);
        QVERIFY(!QFileInfo::exists(path("temp.fdb")));
        QCOMPARE(s.claimCount(), 3);
    }
}

void TestClaimStore::failedAppendLeavesFilesAsTheyWere() {
    writeFile(path("vorantix.dat"), claimFile({claim("A", "03-01-1995")}));
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    const QByteArray before = readFile(path("vorantix.dat"));
    // With true, the failure lasts from the first call until reset(), so no later call can succeed
    // either.
    faults::failCall(1, ENOSPC, true);
    QVERIFY(!s.addClaim(claim("B", "01-01-1995")));
    faults::reset();
    QCOMPARE(readFile(path("vorantix.dat")), before);
    QCOMPARE(s.claimCount(), 1);
}

// Every call of an add failing, with every later call failing too, so that
// putting the files back can fail as well: the claim is in the claim file
// exactly when the store says it is stored, and ClaimCount agrees.
void TestClaimStore::addClaimSaysWhetherTheClaimIsStored() {
    writeFile(path("vorantix.dat"),
              claimFile({claim("A", "03-01-1995"), claim("C", "01-01-1995")}));
    const QByteArray claimsBefore = readFile(path("vorantix.dat"));
    int calls = 0;
    {
        // A trial run in a directory of its own counts the file calls of an add that succeeds;
        // that count is the upper bound of the loop below.
        QTemporaryDir clean;
        writeFile(clean.filePath(QStringLiteral("vorantix.dat")), claimsBefore);
        ClaimStore s(clean.path());
        QVERIFY(s.load());
        // Sets the counter back to zero so that the calls made by load() are not counted.
        faults::reset();
        QVERIFY(s.addClaim(claim("B", "02-01-1995")));
        calls = faults::callsMade();
    }
    QVERIFY(calls > 5);
    int storedAnyway = 0;
    for (int call = 1; call <= calls; ++call) {
        writeFile(path("vorantix.dat"), claimsBefore);
        ClaimStore s(dir->path());
        // The round before may have left indexes for three claims beside the restored file of two.
        // This must come before failCall(), or its own file calls would use up the count.
        QVERIFY(s.RebuildIndexes());
        faults::failCall(call, EIO, true);
        const ChangeStatus st = s.addClaim(claim("B", "02-01-1995"));
        faults::reset();
        QVERIFY2(!st, qPrintable(QString::number(call)));
        const bool stored = st.claimFileChanged;
        // The division drops a partly written record, so a torn append counts as not stored; the
        // comparison with claimsBefore then demands that its bytes are gone too.
        const int onFile = int(readFile(path("vorantix.dat")).size() / ClaimRecord::Size);
        QCOMPARE(onFile, stored ? 3 : 2);
        QCOMPARE(s.claimCount(), onFile);
        if (stored) {
            ++storedAnyway;
            QVERIFY2(st.status.message().contains(QStringLiteral("vorantix.dat")),
                     qPrintable(st.status.message()));
        } else {
            QCOMPARE(readFile(path("vorantix.dat")), claimsBefore);
        }
        // Whatever is on file, the next load sorts it all.
        ClaimStore fresh(dir->path());
        QVERIFY(fresh.load());
        QCOMPARE(fresh.claimCount(), onFile);
        QCOMPARE(index(path("name.idx")).size(), onFile);
    }
    // Failing from the index writes on, the claim cannot be taken back.
    QVERIFY(storedAnyway > 0);
}

void TestClaimStore::readClaimAtFollowsIndex() {
    writeFile(path("vorantix.dat"),
              claimFile({claim("B", "03-01-1995"), claim("A", "01-01-1995")}));
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    ClaimRecord c;
    // The date order is 2, 1, so position 1 gives record 2. Record order needs no index: there the
    // position is the record number.
    QVERIFY(s.readClaimAt(SortOrder::Date, 1, c));
    QCOMPARE(c.recordNumber(), 2);
    QVERIFY(s.readClaimAt(SortOrder::Record, 1, c));
    QCOMPARE(c.recordNumber(), 1);
    // With two claims the valid positions are 1 and 2, so both 3 and 0 are refused.
    QVERIFY(!s.readClaimAt(SortOrder::Name, 3, c));
    QVERIFY(!s.readClaimAt(SortOrder::Record, 0, c));
}

void TestClaimStore::filesAreOwnerOnly() {
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    QVERIFY(s.addClaim(claim("A", "03-01-1995")));
    QVERIFY(AppendName(dir->path(), QStringLiteral("Ann")));
    // One file from each kind of writer: claims, index and list. The mask 0777 drops the file-type
    // bits that st_mode also carries.
    for (const char* f : {"vorantix.dat", "date.idx", "name.lst"}) {
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path(f)).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }
}

void TestClaimStore::listFilesAppendAndRewrite() {
    const QString d = dir->path();
    QVERIFY(AppendName(d, QStringLiteral("Ann")));
    QVERIFY(AppendName(d, QStringLiteral("Bartholomew Z")));
    // Entries are 10 bytes with nothing between them: Ann is padded with blanks and the 13
    // characters of the second name are cut to 10. readNames() gives the padding back untrimmed.
    QCOMPARE(readFile(path("name.lst")), QByteArray("Ann       Bartholome"));
    QStringList names;
    QVERIFY(readNames(d, names));
    QCOMPARE(names, QStringList({QStringLiteral("Ann       "), QStringLiteral("Bartholome")}));
    QVERIFY(AppendProvider(d, QStringLiteral("Abcd")));
    QCOMPARE(readFile(path("provider.lst")), QByteArray("Abcd") + QByteArray(26, ' '));
    DateRange r;
    r.setText(DateRange::Name, QStringLiteral("Q1"));
    r.setText(DateRange::StartDate, QStringLiteral("1/1/96"));
    r.setText(DateRange::EndDate, QStringLiteral("3/31/96"));
    QVERIFY(AppendDateRange(d, r));
    // A date range takes 40 bytes: 20 for the name and 10 for each date, whose text is kept as
    // typed.
    QCOMPARE(readFile(path("report.lst")),
             QByteArray("Q1") + QByteArray(18, ' ') + "1/1/96    3/31/96   ");
    QVERIFY(rewriteNames(d, {QStringLiteral("Bob")}));
    QCOMPARE(readFile(path("name.lst")), QByteArray("Bob       "));
    QVERIFY(!QFileInfo::exists(path("temp.lst")));
    PatientRecord p;
    QVERIFY(AppendPatient(d, p));
    QVERIFY(AppendPatient(d, p));
    // Two records of 155 bytes: an equal patient is appended again, not merged.
    QCOMPARE(QFileInfo(path("patient.dat")).size(), 310);
}

void TestClaimStore::readOnlyStoreWritesNothing() {
    ClaimStore empty(dir->path());
    // Has to come before load(), which would otherwise create the empty files.
    empty.setReadOnly(true);
    QVERIFY(empty.load());
    QCOMPARE(empty.claimCount(), 0);
    QVERIFY(!QFileInfo::exists(path("vorantix.dat")));
    QVERIFY(!QFileInfo::exists(path("date.idx")));

    writeFile(path("vorantix.dat"),
              claimFile({claim("B", "03-01-1995"), claim("A", "01-01-1995")}));
    // The size is right for two claims, so only the check for repeated numbers can find the
    // damage.
    writeFile(path("date.idx"), QByteArray("\x01\x00\x01\x00", 4)); // repeated entry
    ClaimStore s(dir->path());
    s.setReadOnly(true);
    bool rebuilt = false;
    QVERIFY(s.load(&rebuilt));
    QVERIFY(rebuilt);
    // The rebuild happens in memory alone: the orders are right while the damaged date index stays
    // as it was and no name index appears.
    QCOMPARE(tableOrder(s, SortOrder::Date), QList<int>({2, 1}));
    QCOMPARE(tableOrder(s, SortOrder::Name), QList<int>({2, 1}));
    QCOMPARE(readFile(path("date.idx")), QByteArray("\x01\x00\x01\x00", 4));
    QVERIFY(!QFileInfo::exists(path("name.idx")));
    QVERIFY(!s.addClaim(claim("C", "01-01-1995")));
    QVERIFY(!s.deleteClaim(1));
    // An explicit rebuild is refused because its purpose is to write the files, even though load()
    // may sort in memory.
    QVERIFY(!s.RebuildIndexes());
    QCOMPARE(QFileInfo(path("vorantix.dat")).size(), 400);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestClaimStore)
#include "test_claim_store.moc"
