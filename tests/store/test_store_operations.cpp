// The store's operations behind the update window, the month selector and
// the CHAMPUS data window, on files as another program may leave them.
#include "common/support.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/claim_store.h"
#include "store/first_start.h"
#include "store/list_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace vx;
using vxtest::claimFile;
using vxtest::makeClaim;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
// Only the name and birth date are set; the other fields stay as the default constructor leaves
// them.
PatientRecord patient(const char* name) {
    PatientRecord r;
    r.setText(PatientRecord::Name, QString::fromLatin1(name));
    r.setText(PatientRecord::BirthDate, QStringLiteral("01-01-50"));
    return r;
}

// Records lie end to end with no header or separator, so record n, counted from 1, starts at byte
// (n - 1) * PatientRecord::Size.
QByteArray patientFile(const QList<PatientRecord>& records) {
    QByteArray out;
    for (const PatientRecord& r : records)
        out.append(r.data(), PatientRecord::Size);
    return out;
}

// Names are trimmed so that a comparison does not depend on blanks filling the field.
QStringList namesOf(const QList<PatientRecord>& records) {
    QStringList out;
    for (const PatientRecord& r : records)
        out.append(r.text(PatientRecord::Name).trimmed());
    return out;
}
} // namespace

// Qt Test calls init and cleanup around each data row, not just each function, so a row starts
// with an empty directory and no armed fault. Rows may therefore leave files damaged or missing
// without affecting the next one.
class TestStoreOperations : public QObject {
    Q_OBJECT
  private slots:
    // Assigning the new directory destroys the previous one and its files. The fixed day keeps
    // results independent of the date the tests run on.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        clock::setFixedToday(QDate(2026, 12, 21));
        faults::reset();
    }
    // A failing QVERIFY or QCOMPARE returns from the test at once and can skip the reset in its
    // body. This one still runs, so an armed fault cannot reach the next row.
    void cleanup() { faults::reset(); }

    void firstDatePosition_data();
    void firstDatePosition();
    void firstDatePositionWithoutDateIndex();
    void compareWithFile_data();
    void compareWithFile();
    void finishEdits_data();
    void finishEdits();
    void patientChanges_data();
    void patientChanges();
    void failedPatientChangeLeavesFileAndList_data();
    void failedPatientChangeLeavesFileAndList();
    void firstStartFiles();

  private:
    QString path(const char* name) const { return dir->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> dir;
};

// A position is a place in date order counted from 1, and 0 means no claim is dated on or after
// the first of the month.
void TestStoreOperations::firstDatePosition_data() {
    QTest::addColumn<QList<ClaimRecord>>("claims");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("position");
    // Date order of the four: the undated claim, 12-31-2024, 02-10-2025,
    // 03-01-2025.
    const QList<ClaimRecord> four = {
        makeClaim("Ann", "03-01-2025", "Lab"), makeClaim("Bob", "12-31-2024", "Lab"),
        makeClaim("Cy", "not a day", "Lab"), makeClaim("Dee", "2/10/25", "Lab")};
    QTest::newRow("empty file") << QList<ClaimRecord>() << 1 << 2025 << 0;
    // The undated claim sorts first but does not count as a match, so even 1990 gives position 2,
    // the claim of 12-31-2024.
    QTest::newRow("before every claim") << four << 1 << 1990 << 2;
    // January 2025 has no claim. Position 2 (12-31-2024) is too early, so the answer is position
    // 3, 02-10-2025.
    QTest::newRow("a month with no claim, later ones") << four << 1 << 2025 << 3;
    // The first of the month is included: 03-01-2025 answers a search for March 2025.
    QTest::newRow("the first day of the month") << four << 3 << 2025 << 4;
    QTest::newRow("after every claim") << four << 4 << 2025 << 0;
    QTest::newRow("only an undated claim") << QList<ClaimRecord>{four[2]} << 1 << 1950 << 0;
}

void TestStoreOperations::firstDatePosition() {
    QFETCH(QList<ClaimRecord>, claims);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, position);
    writeFile(path(files::Claims), claimFile(claims));
    ClaimStore s(dir->path());
    // The directory holds only the claim file so far; the search reads the date index from disk,
    // so it has to be written first.
    QVERIFY(s.RebuildIndexes());
    // Starts at a value that is never expected, so a result of 0 proves that the call set it.
    int found = -1;
    QVERIFY(s.firstDatePositionFrom(month, year, found));
    QCOMPARE(found, position);
}

// The search reads the files as they stand, not the tables: a missing date
// index (a Save of a changed key removes it) holds no position.
void TestStoreOperations::firstDatePositionWithoutDateIndex() {
    writeFile(path(files::Claims), claimFile({makeClaim("Ann", "03-01-2025", "Lab")}));
    ClaimStore s(dir->path());
    QVERIFY(s.RebuildIndexes());
    QVERIFY(QFile::remove(path(files::DateIndex)));
    int found = -1;
    // A missing index is not an error here: the call succeeds and reports position 0.
    QVERIFY(s.firstDatePositionFrom(1, 2025, found));
    QCOMPARE(found, 0);
    // ensureIndexes puts it back, and the search answers again.
    QVERIFY(s.ensureIndexes());
    QVERIFY(s.firstDatePositionFrom(1, 2025, found));
    QCOMPARE(found, 1);
}

// The file holds Ann as record 1 and Bob as record 2. An edit touches Bob only, so with record 1
// shown the answer stays Same.
void TestStoreOperations::compareWithFile_data() {
    QTest::addColumn<QString>("outside"); // what another program did
    QTest::addColumn<int>("shown");       // the record number the window shows
    QTest::addColumn<int>("expected");    // ClaimOnFile
    QTest::newRow("nothing") << "" << 2 << int(ClaimOnFile::Same);
    QTest::newRow("the claim edited") << "edit" << 2 << int(ClaimOnFile::Changed);
    QTest::newRow("another claim edited") << "edit" << 1 << int(ClaimOnFile::Same);
    QTest::newRow("the claim deleted") << "delete" << 2 << int(ClaimOnFile::Changed);
    // Deleting Ann moves Bob into record 1. The number shown still exists but now holds another
    // claim, which has to count as Changed.
    QTest::newRow("an earlier claim deleted") << "delete first" << 1 << int(ClaimOnFile::Changed);
    // A claim file that is gone counts as Changed; Unreadable is kept for a read that fails.
    QTest::newRow("the claim file removed") << "remove" << 1 << int(ClaimOnFile::Changed);
    QTest::newRow("the file cannot be read") << "fault" << 2 << int(ClaimOnFile::Unreadable);
}

void TestStoreOperations::compareWithFile() {
    QFETCH(QString, outside);
    QFETCH(int, shown);
    QFETCH(int, expected);
    writeFile(path(files::Claims), claimFile({makeClaim("Ann", "01-15-2026", "Clinic"),
                                              makeClaim("Bob", "02-20-2026", "Dr. Smith")}));
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    // Ann's date is the earlier one, so date order equals file order here and position and record
    // number are the same. The next check holds the test to that.
    const ClaimRecord shownClaim = s.orderTable(SortOrder::Date, shown);
    QCOMPARE(shownClaim.recordNumber(), shown);

    QByteArray bytes = readFile(path(files::Claims));
    // The edit changes the first Notes byte of the second record, one full record into the file.
    // The truncation leaves record 1 alone, and the last case rebuilds the file from record 2.
    if (outside == QLatin1String("edit"))
        bytes[ClaimRecord::Size + ClaimRecord::Notes.offset] = 'x';
    else if (outside == QLatin1String("delete"))
        bytes.truncate(ClaimRecord::Size);
    else if (outside == QLatin1String("delete first"))
        bytes = claimFile({ClaimRecord::fromBytes(bytes.constData() + ClaimRecord::Size)});
    if (outside == QLatin1String("remove"))
        QVERIFY(QFile::remove(path(files::Claims)));
    else
        writeFile(path(files::Claims), bytes);

    // Starts out as a failure so that the checks below can tell whether the comparison cleared it
    // when the file was readable.
    FileStatus failure = FileStatus::failure(QStringLiteral("x"), QStringLiteral("not cleared"));
    // Armed only now, after load and the file changes, so that the fault hits the comparison and
    // not the preparation.
    if (outside == QLatin1String("fault"))
        faults::failCall(1, EIO, true);
    const ClaimOnFile onFile = s.compareWithFile(shownClaim, &failure);
    faults::reset();
    QCOMPARE(int(onFile), expected);
    if (onFile == ClaimOnFile::Unreadable) {
        QVERIFY(!failure);
        QCOMPARE(failure.fileName, ClaimStore::claimFileName());
    } else {
        QVERIFY(failure);
    }
}

// Either reason alone, a changed key or a missing index, is enough for a rebuild; with neither,
// the tables are only reloaded.
void TestStoreOperations::finishEdits_data() {
    QTest::addColumn<bool>("keysChanged");
    QTest::addColumn<bool>("indexMissing");
    QTest::addColumn<bool>("rebuilds");
    QTest::newRow("notes edited") << false << false << false;
    QTest::newRow("a key changed") << true << false << true;
    QTest::newRow("an index missing") << false << true << true;
}

// Another program has moved a claim's date under the indexes: a rebuild
// sorts it by its new date; a reload keeps the indexes as they are.  Either
// way the tables follow the files.
void TestStoreOperations::finishEdits() {
    QFETCH(bool, keysChanged);
    QFETCH(bool, indexMissing);
    QFETCH(bool, rebuilds);
    writeFile(path(files::Claims), claimFile({makeClaim("Ann", "01-15-2026", "Clinic"),
                                              makeClaim("Bob", "02-20-2026", "Lab")}));
    ClaimStore s(dir->path());
    QVERIFY(s.load());
    const QByteArray oldDateIndex = readFile(path(files::DateIndex));
    QByteArray bytes = readFile(path(files::Claims));
    // Record 1 starts at byte 0, so the field offset is enough. Exactly the ten characters of the
    // date are copied, without the terminating zero. Ann moves from 01-15 to 03-01, behind Bob's
    // 02-20.
    std::memcpy(bytes.data() + ClaimRecord::ClaimDate.offset, "03-01-2026", 10);
    writeFile(path(files::Claims), bytes);
    if (indexMissing)
        QVERIFY(QFile::remove(path(files::NameIndex)));

    // The callback has to run once for a rebuild and not at all for a reload.
    int calls = 0;
    QVERIFY(s.finishEdits(keysChanged, [&] { ++calls; }));
    QCOMPARE(calls, rebuilds ? 1 : 0);
    const QByteArray dateIndex = readFile(path(files::DateIndex));
    // The index is a row of 16-bit record numbers, low byte first: 02 00 01 00 is Bob (2), then
    // Ann (1). The length 4 is needed because the literal contains zero bytes, at which QByteArray
    // would otherwise stop.
    QCOMPARE(dateIndex, rebuilds ? QByteArray("\x02\x00\x01\x00", 4) : oldDateIndex);
    QCOMPARE(s.orderTable(SortOrder::Date, 1).recordNumber(), readInt16(dateIndex.constData()));
    // After a rebuild, position 2 is Ann with her new date. After a reload the old order 1, 2
    // stands, so position 2 is still Bob with 02-20.
    QCOMPARE(s.orderTable(SortOrder::Date, 2).text(ClaimRecord::ClaimDate).left(5),
             rebuilds ? QStringLiteral("03-01") : QStringLiteral("02-20"));
    QVERIFY(s.indexFilesExist());
}

// Record numbers count from 1, so with three patients 3 is the last, while 4 and 0 are refused.
// Adding takes no number, and its n is unused.
void TestStoreOperations::patientChanges_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("after"); // empty: refused
    QTest::newRow("add") << "add" << 0 << QStringList{"Anna", "Ben", "Cleo", "New"};
    QTest::newRow("replace the last") << "replace" << 3 << QStringList{"Anna", "Ben", "New"};
    QTest::newRow("remove the first") << "remove" << 1 << QStringList{"Ben", "Cleo"};
    QTest::newRow("replace one past the end") << "replace" << 4 << QStringList();
    QTest::newRow("remove record 0") << "remove" << 0 << QStringList();
}

void TestStoreOperations::patientChanges() {
    QFETCH(QString, change);
    QFETCH(int, n);
    QFETCH(QStringList, after);
    const QByteArray before = patientFile({patient("Anna"), patient("Ben"), patient("Cleo")});
    writeFile(path(files::Patients), before);
    // This name is not in the file, so the list shows whether the call replaced it: a success
    // fills it with the file's records, a refusal leaves it alone.
    QList<PatientRecord> records = {patient("kept")};
    FileStatus st;
    if (change == QLatin1String("add"))
        st = addPatient(dir->path(), patient("New"), records);
    else if (change == QLatin1String("replace"))
        st = replacePatient(dir->path(), n, patient("New"), records);
    else
        st = removePatient(dir->path(), n, records);
    if (after.isEmpty()) {
        QVERIFY(!st);
        QCOMPARE(st.fileName, QString::fromLatin1(files::Patients));
        QCOMPARE(st.reason, QStringLiteral("record %1 does not exist").arg(n));
        QCOMPARE(readFile(path(files::Patients)), before);
        QCOMPARE(namesOf(records), QStringList{"kept"});
        return;
    }
    QVERIFY(st);
    QCOMPARE(namesOf(records), after);
    QList<PatientRecord> onFile;
    QVERIFY(readPatients(dir->path(), onFile));
    QCOMPARE(namesOf(onFile), after);
    PatientRecord last;
    // The number of records is also the number of the last one; the number after it must fail to
    // read.
    QVERIFY(readPatient(dir->path(), int(after.size()), last));
    QCOMPARE(last.text(PatientRecord::Name).trimmed(), after.last());
    QVERIFY(!readPatient(dir->path(), int(after.size()) + 1, last));
}

void TestStoreOperations::failedPatientChangeLeavesFileAndList_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("add") << "add";
    QTest::newRow("replace") << "replace";
    QTest::newRow("remove") << "remove";
}

// Every file-system call of a change fails in turn: the file and the list
// the caller holds stay as they were, until the change goes through.
void TestStoreOperations::failedPatientChangeLeavesFileAndList() {
    QFETCH(QString, change);
    const QByteArray before = patientFile({patient("Anna"), patient("Ben")});
    int failures = 0;
    // Pass number call lets that one file-system call fail. Once call exceeds the calls a change
    // makes, nothing fails, the change succeeds and the loop ends.
    for (int call = 1;; ++call) {
        QVERIFY2(call < 100, "the change never went through");
        // The starting file is written before the fault is armed, so this write is neither counted
        // nor failed.
        writeFile(path(files::Patients), before);
        QList<PatientRecord> records = {patient("kept")};
        faults::failCall(call, ENOSPC);
        FileStatus st;
        if (change == QLatin1String("add"))
            st = addPatient(dir->path(), patient("New"), records);
        else if (change == QLatin1String("replace"))
            st = replacePatient(dir->path(), 2, patient("New"), records);
        else
            st = removePatient(dir->path(), 1, records);
        faults::reset();
        if (st)
            break;
        ++failures;
        QCOMPARE(readFile(path(files::Patients)), before);
        // A failed change must also clear away its scratch file, wherever it stopped.
        QVERIFY(!fileops::exists(path(files::PatientScratch)));
        QCOMPARE(namesOf(records), QStringList{"kept"});
    }
    // Guards against a loop that tests nothing: if the faults did not reach the change, the first
    // pass would succeed with no failures counted.
    QVERIFY(failures >= 4); // read, scratch open, write, flush, rename
}

// The files a first start writes: those missing are written, one written
// meanwhile is left as it is, and a failure is reported with the file.
void TestStoreOperations::firstStartFiles() {
    writeFile(path(files::Names), QByteArray("Ann       "));
    QCOMPARE(
        missingStartFiles(dir->path()),
        (std::vector<StartFile>{StartFile::Settings, StartFile::Providers, StartFile::Ranges}));
    // Providers was reported missing above and appears only now, standing for a file written
    // between the check and the writing.
    writeFile(path(files::Providers), QByteArray("Lab", 3).leftJustified(30, ' '));
    Settings settings;
    // Names and Providers already exist; writing them must still report success while leaving
    // their contents untouched, as the comparisons below show.
    for (StartFile f : {StartFile::Settings, StartFile::Names, StartFile::Providers})
        QVERIFY(writeStartFile(dir->path(), f, settings));
    QCOMPARE(readFile(path(files::Names)), QByteArray("Ann       "));
    QCOMPARE(readFile(path(files::Providers)).trimmed(), QByteArray("Lab"));
    QVERIFY(QFile::exists(path(files::Settings)));
    QCOMPARE(settings.CuesOff, qint16(0));
    faults::failCall(1, ENOSPC, true);
    const FileStatus st = writeStartFile(dir->path(), StartFile::Ranges, settings);
    faults::reset();
    QVERIFY(!st);
    QCOMPARE(st.fileName, QString::fromLatin1(files::Ranges));
    // The same call succeeds once the fault is gone, so a failed attempt does not block a second
    // one, and no start file is missing afterwards.
    QVERIFY(writeStartFile(dir->path(), StartFile::Ranges, settings));
    QCOMPARE(missingStartFiles(dir->path()), std::vector<StartFile>());
}

// The store needs no windows, so this main runs without a GUI application. The moc file is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestStoreOperations)
#include "test_store_operations.moc"
