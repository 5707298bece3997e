// Damaged data files met at start-up and afterwards.  Each case damages one
// file of the fixture, runs what a start of the program reads (backup,
// settings, the four lists, the claim store's load) and then works on the
// files; every case has its defined outcome, checked below.  Cases the store
// and settings tests already cover (damaged indexes rebuilt, short settings
// files, NUL bytes and long lines in settings) are not repeated here.
#include "reliability/operations.h"

#include <QTest>

using namespace vxrel;

namespace {

QString at(const QString& dir, const char* name) {
    return dataPath(dir, QString::fromLatin1(name));
}

QByteArray bytesOf(const QString& dir, const char* name) {
    return vxcheck::fileBytes(dir, name);
}

// Returns the number of records the program's own reader finds, or -1 when the read fails, so a
// failure stays distinct from an empty list. A name that matches none of the three branches goes
// to the patient reader, so another kind of list file needs its own branch.
int listCount(const QString& dir, const char* name) {
    const QString n = QString::fromLatin1(name);
    if (n == QLatin1String(files::Names)) {
        QStringList l;
        return readNames(dir, l) ? int(l.size()) : -1;
    }
    if (n == QLatin1String(files::Providers)) {
        QStringList l;
        return readProviders(dir, l) ? int(l.size()) : -1;
    }
    if (n == QLatin1String(files::Ranges)) {
        QList<DateRange> l;
        return readDateRanges(dir, l) ? int(l.size()) : -1;
    }
    QList<PatientRecord> l;
    return readPatients(dir, l) ? int(l.size()) : -1;
}

// One row of the test. The damage is done before any start-up read, and the outcome gets the store
// after its load, with the flag that load set.
struct Case {
    const char* name;
    std::function<void(const QString& dir)> damage;
    // Runs after the start-up reads; empty when the outcome is as defined.
    std::function<QString(const QString& dir, ClaimStore& store, bool rebuilt)> outcome;
};

// Leaves the enclosing lambda with the message as a QString, which is why each outcome ends by
// returning an empty QString. QVERIFY does not fit there, since it returns without a value. The
// message has to be a string literal for QStringLiteral, and the do-while keeps the macro a single
// statement under the unbraced loops below.
#define EXPECT(cond, what)                                                                         \
    do {                                                                                           \
        if (!(cond))                                                                               \
            return QStringLiteral(what);                                                           \
    } while (0)

// A list file with a partial record: the whole records are read, and an
// append writes over the partial one.
Case partialList(const char* caseName, const char* file, int length,
                 std::function<FileStatus(const QString&)> append) {
    // Both lambdas run long after this function has returned, so they capture by value. The file
    // name is copied only as a pointer, and the text it points to must outlive the table of cases.
    return {caseName,
            [=](const QString& dir) {
                // Half a record is never a whole one, so the number of whole records stays that of
                // the fixture.
                vxtest::writeFile(at(dir, file), bytesOf(dir, file) + QByteArray(length / 2, 'x'));
            },
            [=](const QString& dir, ClaimStore&, bool) {
                // Counted from the untouched fixture, so the expected number does not depend on
                // the damaged file.
                const int whole = int(fixture().value(QString::fromLatin1(file)).size()) / length;
                EXPECT(listCount(dir, file) == whole, "the whole records are not read");
                EXPECT(append(dir), "the append failed");
                // The new record's own bytes are taken from the end of the file, so this checks
                // where it lies, not what it holds. With three records of 100 bytes and a tail of
                // 50, the right result is 400 bytes; a record put behind the tail would give 450
                // and differ.
                EXPECT(bytesOf(dir, file) == fixture().value(QString::fromLatin1(file)) +
                                                 bytesOf(dir, file).right(length),
                       "the append did not write over the partial record");
                EXPECT(listCount(dir, file) == whole + 1, "the appended record is not read");
                return QString();
            }};
}

// Built once, on the first call. The data function hands out positions in this vector and the test
// looks them up again, so both must see the same unchanged table.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"claim file of odd length",
         [](const QString& dir) {
             // The tail has to stay shorter than one claim. Otherwise the file would hold a sixth
             // whole record and the count of five expected below would be wrong.
             vxtest::writeFile(at(dir, files::Claims),
                               bytesOf(dir, files::Claims) + QByteArray(77, '\xff'));
         },
         [](const QString& dir, ClaimStore& s, bool rebuilt) {
             // The indexes still match the five whole claims, so the tail alone must not cause a
             // rebuild.
             EXPECT(s.claimCount() == 5 && !rebuilt, "the partial record was counted");
             EXPECT(s.addClaim(makeClaim("Eve", "05-05-2005", "Clinic")), "add failed");
             EXPECT(bytesOf(dir, files::Claims).size() == 6 * ClaimRecord::Size,
                    "the new claim was not written over the partial record");
             return QString();
         }},
        {"claim record numbers out of step",
         [](const QString& dir) {
             QByteArray b = bytesOf(dir, files::Claims);
             // No record keeps a number equal to its position: the values are too high, zero,
             // negative and a duplicate. Position 2 holds 0 while positions 4 and 5 both claim to
             // be 2, so code that trusted the stored number would read or save the wrong claim.
             const qint16 numbers[5] = {7, 0, -3, 2, 2};
             for (int i = 0; i < 5; ++i)
                 writeInt16(b.data() + i * ClaimRecord::Size, numbers[i]);
             vxtest::writeFile(at(dir, files::Claims), b);
         },
         [](const QString& dir, ClaimStore& s, bool) {
             // Record numbers are positions: a claim read and saved goes
             // back to its own record and to no other.
             for (int i = 1; i <= 5; ++i)
                 EXPECT(s.orderTable(SortOrder::Date, i).recordNumber() >= 1,
                        "a table holds record 0");
             ClaimRecord c;
             // The file stores 0 in this record, so the 2 can only come from its position.
             EXPECT(s.readClaimAt(SortOrder::Record, 2, c) && c.recordNumber() == 2,
                    "record 2 is not read as claim 2");
             // Taken after the reads, so the comparison below shows the effect of the save alone.
             const QByteArray before = bytesOf(dir, files::Claims);
             c.setText(ClaimRecord::Notes, QStringLiteral("saved"));
             EXPECT(s.saveClaim(c, false), "save failed");
             const QByteArray after = bytesOf(dir, files::Claims);
             // The first part is record 1 and the second is records 3 to 5; only record 2 may
             // differ. The wrong numbers in the others must therefore survive the save as they
             // are.
             EXPECT(after.left(ClaimRecord::Size) == before.left(ClaimRecord::Size) &&
                        after.mid(2 * ClaimRecord::Size) == before.mid(2 * ClaimRecord::Size),
                    "the save changed another record");
             EXPECT(readInt16(after.constData() + ClaimRecord::Size) == 2,
                    "the saved record does not carry its number");
             // A deletion numbers the claims after the deleted one by
             // their new positions.
             EXPECT(s.deleteClaim(1), "delete failed");
             // With claim 1 gone, every remaining claim has moved down one place, so all four must
             // now carry 1 to 4, whatever wrong numbers they held before.
             const QByteArray left = bytesOf(dir, files::Claims);
             EXPECT(left.size() == 4 * ClaimRecord::Size, "not four claims left");
             for (int i = 0; i < 4; ++i)
                 EXPECT(readInt16(left.constData() + i * ClaimRecord::Size) == i + 1,
                        "a deletion did not number the claims after it by position");
             return QString();
         }},
        {"claim file of more than 32767 records",
         [](const QString& dir) {
             QByteArray b = bytesOf(dir, files::Claims);
             const QByteArray one = b.left(ClaimRecord::Size);
             // The cast comes before the multiplication, so the byte count is worked out in
             // qsizetype.
             b.reserve(qsizetype(MaxClaims + 3) * ClaimRecord::Size);
             // Starts at five whole claims and grows by one whole claim a turn, so it stops
             // exactly at three records past the cap, with no partial tail.
             while (b.size() < qsizetype(MaxClaims + 3) * ClaimRecord::Size)
                 b.append(one);
             vxtest::writeFile(at(dir, files::Claims), b);
         },
         [](const QString& dir, ClaimStore& s, bool rebuilt) {
             // The claims a 16-bit record number can name are used; the
             // file is not cut by reading it or by a refused addition.
             const qsizetype size = bytesOf(dir, files::Claims).size();
             // The indexes on disk were made for five claims, so the load has to rebuild them.
             EXPECT(s.claimCount() == MaxClaims && rebuilt, "not read up to claim 32767");
             for (SortOrder o : IndexedOrders)
                 EXPECT(bytesOf(dir, vxcheck::indexName(o)).size() == MaxClaims * IndexEntrySize,
                        "an index does not hold 32767 entries");
             EXPECT(!s.addClaim(makeClaim("Eve", "05-05-2005", "Clinic")),
                    "a claim 32768 was added");
             EXPECT(bytesOf(dir, files::Claims).size() == size, "the claim file changed");
             ClaimRecord c;
             EXPECT(s.readClaimAt(SortOrder::Date, MaxClaims, c),
                    "the last position cannot be read");
             // The file does hold a record at this position, so the refusal must come from the cap
             // and not from the end of the file.
             EXPECT(!s.readClaimAt(SortOrder::Record, MaxClaims + 1, c),
                    "a record beyond 32767 was read");
             // A delete would drop the records past the cap: it is refused,
             // naming the file and the data check, and nothing is written.
             const QByteArray claims = bytesOf(dir, files::Claims);
             const QByteArray dateIndex = bytesOf(dir, files::DateIndex);
             const FileStatus del = s.deleteClaim(1).status;
             EXPECT(!del && del.fileName == QLatin1String(files::Claims) &&
                        del.reason.contains(QLatin1String("data check")),
                    "a delete on the file was not refused with a pointer to the data check");
             EXPECT(bytesOf(dir, files::Claims) == claims &&
                        bytesOf(dir, files::DateIndex) == dateIndex,
                    "the refused delete changed a file");
             return QString();
         }},
        {"claim file shorter than its indexes",
         [](const QString& dir) {
             vxtest::writeFile(at(dir, files::Claims),
                               bytesOf(dir, files::Claims).left(3 * ClaimRecord::Size));
         },
         [](const QString&, ClaimStore& s, bool rebuilt) {
             // The claim file lost two of its five records while the index files kept their
             // entries, and the load must take its count from the claim file.
             EXPECT(rebuilt && s.claimCount() == 3, "the indexes were not rebuilt for 3 claims");
             return QString();
         }},
        {"index damaged after the load", [](const QString&) {},
         [](const QString& dir, ClaimStore& s, bool) {
             // Positions are read straight through the index file: numbers
             // out of range and a partial last entry are refused.
             vxtest::writeFile(at(dir, files::DateIndex),
                               QByteArray::fromHex("0900ffff0000020001"));
             ClaimRecord c;
             // The first three entries written above name no claim among the five, the fourth
             // names claim 2, and a single byte is left over as the start of a fifth.
             for (int pos = 1; pos <= 3; ++pos)
                 EXPECT(!s.readClaimAt(SortOrder::Date, pos, c), "a number out of range was read");
             EXPECT(s.readClaimAt(SortOrder::Date, 4, c) && c.recordNumber() == 2,
                    "entry 4 not read");
             EXPECT(!s.readClaimAt(SortOrder::Date, 5, c), "the partial entry was read");
             EXPECT(!s.readClaimAt(SortOrder::Date, -1, c), "position -1 was read");
             bool rebuilt = false;
             // The damage is still on disk, since the refused reads repair nothing; loading again
             // is what replaces the index.
             EXPECT(s.load(&rebuilt) && rebuilt, "the next load did not rebuild");
             return QString();
         }},
        partialList("name.lst of odd length", files::Names, NameRecordSize,
                    [](const QString& d) { return AppendName(d, QStringLiteral("Dora")); }),
        partialList("provider.lst of odd length", files::Providers, ProviderRecordSize,
                    [](const QString& d) { return AppendProvider(d, QStringLiteral("Eye Care")); }),
        partialList("report.lst of odd length", files::Ranges, DateRange::Size,
                    [](const QString& d) {
                        return AppendDateRange(d, makeRange("Q1", "1/1/96", "3/31/96"));
                    }),
        partialList(
            "patient.dat of odd length", files::Patients, PatientRecord::Size,
            [](const QString& d) { return AppendPatient(d, makePatient("Dora", "01-02-03")); }),
        partialList(
            "patient.dat of odd length, record written past the end", files::Patients,
            PatientRecord::Size,
            [](const QString& d) { return writePatient(d, 3, makePatient("Dora", "01-02-03")); }),
        {"patient.dat record beyond the end", [](const QString&) {},
         [](const QString& dir, ClaimStore&, bool) {
             const QByteArray before = bytesOf(dir, files::Patients);
             // The fixture holds two patients, so record 3 extends the file, as in the case above,
             // while record 4 would leave a hole before it.
             EXPECT(!writePatient(dir, 4, makePatient("Gap", "01-01-01")), "a gap was written");
             // Patient records count from 1.
             EXPECT(!writePatient(dir, 0, makePatient("Zero", "01-01-01")), "record 0 was written");
             EXPECT(bytesOf(dir, files::Patients) == before, "patient.dat changed");
             return QString();
         }},
        {"settings with CR line ends only",
         [](const QString& dir) { vxtest::writeFile(at(dir, files::Settings), "0\rA\rB\r0\r0\r"); },
         [](const QString& dir, ClaimStore&, bool) {
             // Without a line feed the file is one line: a group that ends
             // early, so it is replaced and kept beside the new one.
             EXPECT(bytesOf(dir, files::Settings).startsWith("-1\r\nPublic, John Q\r\n"),
                    "not replaced by the defaults");
             EXPECT(bytesOf(dir, "vorantix.ini.bak") == "0\rA\rB\r0\r0\r", "old file not kept");
             return QString();
         }},
    };
    return all;
}

} // namespace

class TestDamagedFiles : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before each data row, so no row inherits a fault or another date from the
    // one before.
    void init() {
        clock::setFixedToday(Today);
        faults::reset();
    }

    void startOnDamagedFile_data();
    void startOnDamagedFile();
};

// The column carries a position instead of the case itself, because a plain int needs no metatype
// registration for QFETCH.
void TestDamagedFiles::startOnDamagedFile_data() {
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].name) << int(i);
}

// Each row gets its own directory with a fresh fixture, damages it, performs the start-up reads
// and only then runs the outcome of the case.
void TestDamagedFiles::startOnDamagedFile() {
    QFETCH(int, index);
    const Case& c = cases()[size_t(index)];
    QTemporaryDir tmp(scratchBase() + QStringLiteral("/vorantix-damaged-XXXXXX"));
    const QString dir = tmp.path();
    restore(dir, fixture());
    c.damage(dir);

    // What a start reads, in its order.
    bool made = false;
    QVERIFY(MakeStartupBackup(dir, &made));
    QVERIFY(made);
    // The backup must be a byte-for-byte copy of the claim file even when that is damaged, partial
    // tail or surplus records included.
    QCOMPARE(bytesOf(dir, files::Backup), bytesOf(dir, files::Claims));
    Settings settings;
    // The settings case relies on this call: its outcome looks at the files that this read
    // replaced and kept.
    QVERIFY(ReadSettings(dir, settings));
    // An empty list passes; only a failed read gives -1.
    for (const char* list : {files::Names, files::Providers, files::Ranges, files::Patients})
        QVERIFY(listCount(dir, list) >= 0);
    ClaimStore store(dir);
    bool rebuilt = false;
    const FileStatus st = store.load(&rebuilt);
    QVERIFY2(st, qPrintable(st.message()));
    const QString loaded =
        vxcheck::checkStore(dir, store, vxcheck::Tables::FollowIndexFiles, true, Today);
    // Checked before the outcome runs, because outcomes change the files and must start from a
    // store known to agree with them.
    QVERIFY2(loaded.isEmpty(), qPrintable(loaded));

    // The store stays open, so the outcome works on the same object that did the load.
    const QString outcome = c.outcome(dir, store, rebuilt);
    QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
}

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "test_damaged_files.moc"
