// The dated copies of the claim file: their names, which ones are kept, and
// storing and restoring them in a data directory.
#include "common/support.h"
#include "store/backups.h"
#include "store/claim_store.h"
#include "store/preferences.h"
#include "store/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace vx;
using namespace vx::backups;
using vxtest::claimFile;
using vxtest::makeClaim;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
// Tests pass this moment, or an offset from it, as the current time, so names and pruning do not
// depend on the machine's clock. The five seconds make the time part of a name 120005, so a lost
// seconds field would show.
const QDateTime Noon(QDate(2026, 12, 22), QTime(12, 0, 5));

// Keeps the order of the copies, so comparing the result checks the sorting as well as the
// contents.
QStringList names(const std::vector<SavedCopy>& copies) {
    QStringList out;
    for (const SavedCopy& c : copies)
        out << c.name;
    return out;
}
} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data, if there is one. Some tests give listings or copies straight to the functions
// that name, list and prune. The others write a claim file and copies into a temporary data
// directory, call the store or restore functions, and read the files back. The directory is the
// only state the tests share through the object.
class TestBackups : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test and before each data row. Replacing the pointer destroys
    // the previous QTemporaryDir, which removes its files, so no row sees the copies of the one
    // before.
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void namesAndTimes_data();
    void namesAndTimes();
    void copiesNewestFirstWithClaimCounts();
    void damagedCopies_data();
    void damagedCopies();
    void pruning_data();
    void pruning();
    void storedOnlyWhenTheClaimsChanged();
    void copiesOfThisRunSurviveNamesInTheFuture_data();
    void copiesOfThisRunSurviveNamesInTheFuture();
    void aCopyNamedInTheFutureMakesNoCopyPerStart();
    void keptCountComesFromThePreferences();
    void unusableKeptCountDeletesNothing_data();
    void unusableKeptCountDeletesNothing();
    void restoreKeepsTheCurrentFileAsACopy();
    void restoreIsRefused_data();
    void restoreIsRefused();
    void folderThatIsAFile();

  private:
    QString claims() const { return dir->filePath(QString::fromLatin1(files::Claims)); }
    QString folder() const { return dir->filePath(FolderName); }
    // A failed listing gives an empty vector, so a test that expects copies fails on its count
    // instead of checking a partly filled list.
    std::vector<SavedCopy> list() const {
        std::vector<SavedCopy> out;
        const FileStatus st = listSavedCopies(dir->path(), out);
        return st ? out : std::vector<SavedCopy>{};
    }
    QString copyFile(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    // A copy in the folder, last changed at `modified` (now when invalid).
    void putCopy(const QString& name, const QByteArray& bytes,
                 const QDateTime& modified = QDateTime()) const {
        // mkpath also succeeds when the folder is already there, so a test can call this once per
        // copy.
        QDir(dir->path()).mkpath(FolderName);
        writeFile(copyFile(name), bytes);
        // The time is set after the bytes are written, because writing would move the modification
        // time to the present again. setFileTime needs an open file.
        if (modified.isValid()) {
            QFile f(copyFile(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }
    // Null until the first init(), and owned here. The path helpers dereference it, so they can be
    // used only from within a test.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestBackups::namesAndTimes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isCopy");
    QTest::newRow("plain") << QStringLiteral("vorantix-2026-12-22-120005.dat") << true;
    // The suffix counts the copies made within one second and begins at 2. It does not alter the
    // time: the test expects 12:00:05 for this name too.
    QTest::newRow("second of the same second")
        << QStringLiteral("vorantix-2026-12-22-120005-2.dat") << true;
    // The digits are all in the right places, so only a check of the calendar date turns this
    // down.
    QTest::newRow("no such day") << QStringLiteral("vorantix-2026-02-30-120005.dat") << false;
    QTest::newRow("no such hour") << QStringLiteral("vorantix-2026-12-22-250005.dat") << false;
    // Suffixes of more than one digit are valid, which a pattern with a single digit would miss.
    QTest::newRow("tenth of the same second")
        << QStringLiteral("vorantix-2026-12-22-120005-10.dat") << true;
    // The first copy of a second has no suffix, so a 1 would be another spelling of the same place
    // in the order.
    QTest::newRow("suffix 1") << QStringLiteral("vorantix-2026-12-22-120005-1.dat") << false;
    // With leading zeros refused, each copy number has one spelling, and -02 cannot stand beside
    // -2.
    QTest::newRow("suffix with a leading zero")
        << QStringLiteral("vorantix-2026-12-22-120005-02.dat") << false;
    QTest::newRow("suffix of seven digits")
        << QStringLiteral("vorantix-2026-12-22-120005-1000000.dat") << false;
    QTest::newRow("empty suffix") << QStringLiteral("vorantix-2026-12-22-120005-.dat") << false;
    // The last digit of the time is replaced by an Arabic-Indic five. Unicode-aware digit tests
    // accept it, so this row fails if the name is matched with one of those.
    QTest::newRow("digits that are not 0-9")
        << (QStringLiteral("vorantix-2026-12-22-12000") + QChar(0x0665) + QStringLiteral(".dat"))
        << false;
    QTest::newRow("one digit short") << QStringLiteral("vorantix-2026-12-22-12000.dat") << false;
    QTest::newRow("other text after the time")
        << QStringLiteral("vorantix-2026-12-22-120005x.dat") << false;
    QTest::newRow("other file") << QStringLiteral("notes.dat") << false;
    QTest::newRow("scratch") << ScratchName << false;
}

void TestBackups::namesAndTimes() {
    QFETCH(QString, name);
    QFETCH(bool, isCopy);
    // An unusable name gives an empty optional, so the value is read only for rows that are
    // copies. Those rows all stand for the same second.
    QCOMPARE(copyTime(name).has_value(), isCopy);
    if (isCopy)
        QCOMPARE(*copyTime(name), Noon);
    // A name made for a time reads back as that time, and one taken gets
    // the next free suffix.
    QCOMPARE(copyName(Noon), QStringLiteral("vorantix-2026-12-22-120005.dat"));
    // The plain name and -2 are taken, so the first free one is -3.
    QCOMPARE(copyName(Noon, {QStringLiteral("vorantix-2026-12-22-120005.dat"),
                             QStringLiteral("vorantix-2026-12-22-120005-2.dat")}),
             QStringLiteral("vorantix-2026-12-22-120005-3.dat"));
}

void TestBackups::copiesNewestFirstWithClaimCounts() {
    // The entries are deliberately not in the expected order, and one is not a copy by its name.
    // No files exist for them: the listing works from name, size and time alone.
    const QList<FolderEntry> folder = {
        {QStringLiteral("vorantix-2026-12-20-080000.dat"), 3 * ClaimRecord::Size, {}},
        {QStringLiteral("readme.txt"), 10, {}},
        {QStringLiteral("vorantix-2026-12-22-120005.dat"), 0, {}},
        {QStringLiteral("vorantix-2026-12-22-120005-2.dat"), ClaimRecord::Size, {}},
    };
    const std::vector<SavedCopy> copies = savedCopies(folder);
    // The text file is left out. Of the two copies of the same second, the one with suffix 2
    // counts as newer, although a plain text sort would not rank them by that rule.
    QCOMPARE(names(copies), (QStringList{QStringLiteral("vorantix-2026-12-22-120005-2.dat"),
                                         QStringLiteral("vorantix-2026-12-22-120005.dat"),
                                         QStringLiteral("vorantix-2026-12-20-080000.dat")}));
    // The count comes from the size divided by the record size: 3 * ClaimRecord::Size bytes give 3
    // claims, and an empty file gives 0 without being damaged.
    QCOMPARE(copies[0].claimCount, 1);
    QCOMPARE(copies[1].claimCount, 0);
    QCOMPARE(copies[2].claimCount, 3);
    QCOMPARE(listText(copies[2]), QStringLiteral("12/20/2026  08:00:00      3 claims"));
}

void TestBackups::damagedCopies_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("why");
    // Held as qint64 so that the products below are worked out in 64 bits.
    const qint64 n = ClaimRecord::Size;
    QTest::newRow("empty") << qint64(0) << false << QString();
    QTest::newRow("five claims") << 5 * n << false << QString();
    // The limit itself is still valid; the row for MaxClaims + 1 checks the other side of it.
    QTest::newRow("the most claims") << MaxClaims * n << false << QString();
    QTest::newRow("1 099 bytes") << qint64(1099) << true
                                 << QStringLiteral("1099 bytes, not a whole number of claims");
    QTest::newRow("a part record more")
        << 5 * n + 1 << true
        << QStringLiteral("%1 bytes, not a whole number of claims").arg(5 * n + 1);
    // This size is a whole number of records, so only the limit on the claim count can refuse it,
    // and the message must give that reason.
    QTest::newRow("one claim beyond the most") << (MaxClaims + 1) * n << true
                                               << QStringLiteral("%1 bytes, more claims than "
                                                                 "VORANTIX can read (32767)")
                                                      .arg((MaxClaims + 1) * n);
    // An empty reason means the test skips the wording and checks only that the copy is marked as
    // damaged.
    QTest::newRow("8 000 000 bytes") << qint64(8000000) << true << QString();
}

// A copy that is not a whole number of claims, or holds more than record
// numbers can count, is not what VORANTIX wrote: it says so and is not
// restored.
void TestBackups::damagedCopies() {
    QFETCH(qint64, size);
    QFETCH(bool, damaged);
    QFETCH(QString, why);
    // front() relies on a damaged copy staying in the list: it is shown as damaged, not dropped.
    const SavedCopy c =
        savedCopies({{QStringLiteral("vorantix-2026-12-20-080000.dat"), size, {}}}).front();
    QCOMPARE(c.damaged, damaged);
    if (!why.isEmpty())
        QCOMPARE(damageText(c), why);
    // A line of the list has either the word "damaged" or a claim count. The second check fails if
    // a damaged copy is still given a number of claims.
    QCOMPARE(listText(c).contains(QStringLiteral("damaged")), damaged);
    QCOMPARE(listText(c).contains(QStringLiteral("claim")), !damaged);
}

void TestBackups::pruning_data() {
    // Copies as "name time|modification time" (times as yyyy-MM-dd-HHmmss),
    // the number kept, the copies never deleted, and what goes.
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QStringList>("keep");
    QTest::addColumn<QStringList>("pruned");
    const QStringList fiveDays = {
        QStringLiteral("2026-12-10-080000|2026-12-10-080000"),
        QStringLiteral("2026-12-11-080000|2026-12-11-080000"),
        QStringLiteral("2026-12-12-080000|2026-12-12-080000"),
        QStringLiteral("2026-12-13-080000|2026-12-13-080000"),
        QStringLiteral("2026-12-14-080000|2026-12-14-080000"),
    };
    // Five copies with three kept: the 10th and 11th go, and the 12th to 14th stay.
    QTest::newRow("the oldest go")
        << fiveDays << 3 << QStringList()
        << QStringList{QStringLiteral("2026-12-10-080000"), QStringLiteral("2026-12-11-080000")};
    // The protected copy of the 10th takes one of the three places. The two left go to the 13th
    // and 14th, so the 11th and 12th are deleted although they are newer than the 10th.
    QTest::newRow("a copy kept counts among the kept")
        << fiveDays << 3 << QStringList{QStringLiteral("2026-12-10-080000")}
        << QStringList{QStringLiteral("2026-12-11-080000"), QStringLiteral("2026-12-12-080000")};
    // Two protected copies exceed the one place, and both stay. No place is left for the others,
    // so even the newest, of the 14th, goes.
    QTest::newRow("more to keep than kept")
        << fiveDays << 1
        << QStringList{QStringLiteral("2026-12-10-080000"), QStringLiteral("2026-12-12-080000")}
        << QStringList{QStringLiteral("2026-12-11-080000"), QStringLiteral("2026-12-13-080000"),
                       QStringLiteral("2026-12-14-080000")};
    QTest::newRow("room for all") << fiveDays << 20 << QStringList() << QStringList();
    // Now is 2026-12-22 12:00:05.  A name after it is not when the copy was
    // made; its file's time is, when that is not after now too.
    QTest::newRow("name in the future, file time of the past")
        << (QStringList(fiveDays) << QStringLiteral("2099-01-01-000000|2026-12-09-080000")) << 5
        << QStringList() << QStringList{QStringLiteral("2099-01-01-000000")};
    // The copy at 12:00:05 is exactly now, which is not after now, so its time is known and it
    // ranks newest. The two of 2027 have no usable time and rank below it, ordered between
    // themselves by their dates; with two kept, only 2027-06-01 goes.
    QTest::newRow("name and file time in the future: older than every known time")
        << QStringList{QStringLiteral("2027-06-01-080000|2027-06-01-080000"),
                       QStringLiteral("2027-06-02-080000|2027-06-02-080000"),
                       QStringLiteral("2026-12-22-120005|2026-12-22-120005")}
        << 2 << QStringList() << QStringList{QStringLiteral("2027-06-01-080000")};
    // The single place goes to the protected copy, so both copies dated 2027 are deleted.
    QTest::newRow("clock set back: the copy of this run stays")
        << QStringList{QStringLiteral("2027-06-01-080000|2027-06-01-080000"),
                       QStringLiteral("2027-06-02-080000|2027-06-02-080000"),
                       QStringLiteral("2026-12-22-120005|2026-12-22-120005")}
        << 1 << QStringList{QStringLiteral("2026-12-22-120005")}
        << QStringList{QStringLiteral("2027-06-01-080000"), QStringLiteral("2027-06-02-080000")};
}

void TestBackups::pruning() {
    QFETCH(QStringList, copies);
    QFETCH(int, kept);
    QFETCH(QStringList, keep);
    QFETCH(QStringList, pruned);
    const QString format = QStringLiteral("yyyy-MM-dd-HHmmss");
    // The rows hold bare times to stay readable; this turns one into the file name that the
    // pruning works with.
    const auto name = [&](const QString& time) {
        return copyName(QDateTime::fromString(time, format));
    };
    // Only the name, the name's time and the modification time are filled in; no files are
    // involved.
    std::vector<SavedCopy> list;
    for (const QString& c : copies) {
        const QStringList parts = c.split(QLatin1Char('|'));
        SavedCopy copy;
        copy.name = name(parts[0]);
        copy.when = QDateTime::fromString(parts[0], format);
        copy.modified = QDateTime::fromString(parts[1], format);
        list.push_back(copy);
    }
    QStringList keepNames, expected;
    for (const QString& t : keep)
        keepNames << name(t);
    for (const QString& t : pruned)
        expected << name(t);
    // Both lists are sorted before they are compared, because the test asks which copies go and
    // not in what order.
    QStringList got = copiesToPrune(list, kept, Noon, keepNames);
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    // Without a number to keep nothing goes.
    QCOMPARE(copiesToPrune(list, std::nullopt, Noon, keepNames), QStringList());
}

// A copy is stored when the claim file differs from the newest copy, into an
// owner-only folder, and the oldest go beyond the number kept; files of other
// names in the folder stay.
void TestBackups::storedOnlyWhenTheClaimsChanged() {
    QString made;
    // A missing claim file counts as success: the name comes back empty and the folder is not even
    // created.
    QVERIFY(storeDatedCopy(dir->path(), Noon, 2, &made));
    QVERIFY(made.isEmpty()); // no claim file, nothing to keep
    QVERIFY(!QFileInfo::exists(folder()));

    const QByteArray one = claimFile({makeClaim("Ann", "01-01-1995", "Lab")});
    writeFile(claims(), one);
    QVERIFY(storeDatedCopy(dir->path(), Noon, 2, &made));
    QCOMPARE(made, QStringLiteral("vorantix-2026-12-22-120005.dat"));
    // Qt reports the owner's rights twice, as owner and as user bits. The mask drops the owner
    // bits and keeps user, group and other, so any right given to group or others makes the
    // comparison fail.
    QCOMPARE(QFileInfo(folder()).permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QCOMPARE(QFileInfo(folder() + QLatin1Char('/') + made).permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(readFile(folder() + QLatin1Char('/') + made), one);

    // A minute later the claims are the same bytes as the newest copy, so the call succeeds but
    // makes nothing.
    QVERIFY(storeDatedCopy(dir->path(), Noon.addSecs(60), 2, &made));
    QVERIFY(made.isEmpty()); // unchanged claims
    // One file has a quite different name; the other shares the prefix and ending of a copy but
    // has no time in it. Pruning must leave both alone.
    writeFile(folder() + QStringLiteral("/mine.txt"), "kept");
    writeFile(folder() + QStringLiteral("/vorantix-notes.dat"), "kept too");
    // Each round writes 1 + k claims, so the file differs from the copy before and a new one is
    // stored. With two kept, the copies of the 22nd and 23rd go, and the newest holds 1 + 3 = 4
    // claims.
    for (int k = 1; k <= 3; ++k) {
        writeFile(claims(), one + claimFile({makeClaim("Bob", "02-01-1995", "Lab")}).repeated(k));
        QVERIFY(storeDatedCopy(dir->path(), Noon.addDays(k), 2, &made));
        QVERIFY(!made.isEmpty());
    }
    QCOMPARE(names(list()), (QStringList{QStringLiteral("vorantix-2026-12-25-120005.dat"),
                                         QStringLiteral("vorantix-2026-12-24-120005.dat")}));
    QCOMPARE(list()[0].claimCount, 4);
    QCOMPARE(readFile(folder() + QStringLiteral("/mine.txt")), QByteArray("kept"));
    QCOMPARE(readFile(folder() + QStringLiteral("/vorantix-notes.dat")), QByteArray("kept too"));
}

void TestBackups::copiesOfThisRunSurviveNamesInTheFuture_data() {
    QTest::addColumn<int>("kept");
    QTest::newRow("one kept") << 1;
    QTest::newRow("twenty kept") << 20;
}

// Twenty copies named after today's clock (a clock set back): the copy of
// the start is not deleted as the oldest, nor is the copy made before a
// restore, so the restore can be undone.
void TestBackups::copiesOfThisRunSurviveNamesInTheFuture() {
    QFETCH(int, kept);
    const QByteArray old = claimFile({makeClaim("Old", "01-01-2027", "Lab")});
    const QDateTime later(QDate(2027, 6, 1), QTime(8, 0));
    // Both the name and the file time lie after the test's current time, so neither tells when
    // these copies were made.
    for (int k = 0; k < 20; ++k)
        putCopy(copyName(later.addDays(k)), old, later.addDays(k));
    const QByteArray today = claimFile({makeClaim("Ann", "01-01-2026", "Lab")});
    writeFile(claims(), today);
    QString made;
    // Twenty copies are there before this call. With one kept, all of them go; with twenty kept,
    // one goes to make room for the new copy.
    QVERIFY(storeDatedCopy(dir->path(), Noon, kept, &made));
    QCOMPARE(made, copyName(Noon));
    QCOMPARE(readFile(copyFile(made)), today);
    QCOMPARE(list().size(), size_t(kept));

    // A claim added, then the copy of the start put back.
    const QByteArray added = today + claimFile({makeClaim("Bob", "02-01-2026", "Lab")});
    writeFile(claims(), added);
    // The last argument protects the copy being restored. Without it, storing the current claims
    // first could prune that very copy.
    const RestoreOutcome r = restoreSavedCopy(dir->path(), made, Noon.addSecs(60), kept, {made});
    QVERIFY2(r.status, qPrintable(r.status.message()));
    QVERIFY(r.claimsRestored);
    QCOMPARE(readFile(claims()), today);
    // The claims with the addition were stored under the restore's own time before being replaced,
    // so they can still be brought back.
    QCOMPARE(r.made, copyName(Noon.addSecs(60)));
    QCOMPARE(readFile(copyFile(r.made)), added);
    // With one kept, the copy of the start and the one made by the restore both stay, which makes
    // two. With twenty kept, the total stays at twenty.
    QCOMPARE(list().size(), size_t(std::max(kept, 2)));
}

// Five copies of 2025 and one named in 2099, written today: starts without
// a change store no copy after the first, and the history stays.
void TestBackups::aCopyNamedInTheFutureMakesNoCopyPerStart() {
    const QByteArray claimsNow = claimFile({makeClaim("Ann", "01-01-2025", "Lab")});
    // Copy m holds m claims, so each differs from the others, and the latest of them, of May,
    // holds five.
    for (int m = 1; m <= 5; ++m)
        putCopy(copyName(QDateTime(QDate(2025, m, 1), QTime(8, 0))),
                claimFile({makeClaim("Ann", "01-01-2025", "Lab")}).repeated(m),
                QDateTime(QDate(2025, m, 1), QTime(8, 0)));
    // Seven claims differ from the one claim of now. If this copy were taken as the newest, every
    // start would see a change and store another copy.
    putCopy(QStringLiteral("vorantix-2099-01-01-000000.dat"), claimsNow.repeated(7),
            QDateTime(QDate(2099, 1, 1), QTime(0, 0)));
    writeFile(claims(), claimsNow);
    QStringList madeNames;
    // Each start is a day after the last, with the claim file untouched. The first compares one
    // claim with the five of May and stores a copy; the later ones find that copy equal and store
    // nothing.
    for (int start = 0; start < 16; ++start) {
        QString made;
        QVERIFY(storeDatedCopy(dir->path(), Noon.addDays(start), 20, &made));
        if (!made.isEmpty())
            madeNames << made;
    }
    // The latest copy (of 2025-05) holds five claims, not the one of now.
    QCOMPARE(madeNames, QStringList{copyName(Noon)});
    // Five of 2025, the one named in 2099 and the one made here: seven in all, below the limit of
    // twenty, so nothing was pruned.
    QCOMPARE(list().size(), size_t(7));
}

void TestBackups::keptCountComesFromThePreferences() {
    // No preferences file exists yet. That is not a problem to report: the default number applies.
    QCOMPARE(copiesKept(dir->path()).count, Preferences::BackupsKept.defaultValue);
    QCOMPARE(copiesKept(dir->path()).problem, QString());
    writeFile(dir->filePath(QString::fromLatin1(Preferences::FileName)), "backups.kept=2\n");
    QCOMPARE(copiesKept(dir->path()).count, 2);
    // The claim count changes each time, so four copies are made. No limit is passed here, so it
    // has to come from the preferences, and two copies remain.
    for (int k = 1; k <= 4; ++k) {
        writeFile(claims(), claimFile({makeClaim("Ann", "01-01-1995", "Lab")}).repeated(k));
        QVERIFY(storeStartupCopy(dir->path(), Noon.addDays(k)));
    }
    QCOMPARE(list().size(), size_t(2));
    // A file that cannot be read gives no number: nothing is deleted.
    faults::failCall(1, EACCES);
    const KeptCopies unread = copiesKept(dir->path());
    // The fault is cleared before the checks, so that it cannot reach later file calls.
    faults::reset();
    QVERIFY(!unread.count);
    QCOMPARE(unread.problem,
             QStringLiteral("vorantix.cfg could not be read (%1), so the number of saved copies to "
                            "keep (backups.kept) is not known: no saved copy is deleted.")
                 .arg(FileStatus::fromErrno(QString(), EACCES).reason));
}

void TestBackups::unusableKeptCountDeletesNothing_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("words after the number")
        << QByteArray("backups.kept=200 copies") << QStringLiteral("\"200 copies\"");
    QTest::newRow("zero") << QByteArray("backups.kept=0") << QStringLiteral("\"0\"");
    QTest::newRow("below zero") << QByteArray("backups.kept=-1") << QStringLiteral("\"-1\"");
    QTest::newRow("beyond every integer") << QByteArray("backups.kept=99999999999999999999")
                                          << QStringLiteral("\"99999999999999999999\"");
    QTest::newRow("above the most")
        << QByteArray("backups.kept=1001") << QStringLiteral("\"1001\"");
    QTest::newRow("full-width digits") << QByteArray("backups.kept=\xef\xbc\x92\xef\xbc\x90")
                                       << QStringLiteral("\"\uFF12\uFF10\"");
    // The length is given because the text contains a NUL, at which a plain C string would end: 13
    // characters up to the equals sign, then 20, the NUL and x5 make 18. The message shows the NUL
    // as a question mark.
    QTest::newRow("a NUL and more after it")
        << QByteArray("backups.kept=20\0x5", 18) << QStringLiteral("\"20?x5\"");
    QTest::newRow("plus sign") << QByteArray("backups.kept=+5") << QStringLiteral("\"+5\"");
}

// A number of copies that cannot be used deletes no copy at the start; the
// problem names the file, the key and the value.
void TestBackups::unusableKeptCountDeletesNothing() {
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    writeFile(dir->filePath(QString::fromLatin1(Preferences::FileName)), line + '\n');
    // These copies all have names in the past, so a limit wrongly applied would find ordinary
    // candidates for deletion.
    for (int k = 1; k <= 25; ++k)
        putCopy(copyName(Noon.addDays(-k)), claimFile({makeClaim("Ann", "01-01-1995", "Lab")}));
    writeFile(claims(), claimFile({makeClaim("Bob", "01-01-1995", "Lab")}));
    const KeptCopies kept = copiesKept(dir->path());
    QVERIFY(!kept.count);
    QVERIFY2(kept.problem.startsWith(QStringLiteral("vorantix.cfg: backups.kept is ") + shown),
             qPrintable(kept.problem));
    QString made, problem;
    // The start still succeeds and stores its copy; the bad setting is handed back in problem and
    // only stops the pruning. 25 copies and the new one make 26.
    QVERIFY(storeStartupCopy(dir->path(), Noon, &made, &problem));
    QCOMPARE(problem, kept.problem);
    QVERIFY(!made.isEmpty());
    QCOMPARE(list().size(), size_t(26));
}

// The claim file of the moment becomes one more copy before the chosen copy
// replaces it; the indexes go, for the caller to rebuild.
void TestBackups::restoreKeepsTheCurrentFileAsACopy() {
    const QByteArray old = claimFile({makeClaim("Ann", "01-01-1995", "Lab")});
    const QByteArray now =
        claimFile({makeClaim("Ann", "01-01-1995", "Lab"), makeClaim("Oops", "02-02-2002", "Lab")});
    writeFile(claims(), old);
    QString chosen;
    QVERIFY(storeDatedCopy(dir->path(), Noon, 20, &chosen));
    writeFile(claims(), now);
    // The indexes are built so that their removal by the restore can be seen further down.
    QVERIFY(ClaimStore(dir->path()).RebuildIndexes());

    // A name that leads out of the folder is not the name of a copy. It is refused, and the claim
    // file keeps its bytes.
    RestoreOutcome r =
        restoreSavedCopy(dir->path(), QStringLiteral("../vorantix.dat"), Noon.addDays(1), 20);
    QVERIFY(!r.status);
    QVERIFY(!r.claimsRestored);
    QCOMPARE(readFile(claims()), now);

    r = restoreSavedCopy(dir->path(), chosen, Noon.addDays(1), 20);
    QVERIFY(r.status);
    QVERIFY(r.claimsRestored);
    QCOMPARE(readFile(claims()), old);
    // keptIn names the copy that holds the replaced claims. Here that copy was made by the restore
    // itself, so both names are the same.
    QCOMPARE(r.keptIn, r.made);
    QVERIFY(!QFileInfo::exists(dir->filePath(QString::fromLatin1(files::DateIndex))));
    // The restore adds one copy, of the claims it replaced, and leaves the chosen one in place.
    const std::vector<SavedCopy> copies = list();
    QCOMPARE(copies.size(), size_t(2));
    QCOMPARE(readFile(folder() + QLatin1Char('/') + copies[0].name), now);
    QCOMPARE(copies[1].name, chosen);
    QCOMPARE(copies[0].name, r.made);
}

void TestBackups::restoreIsRefused_data() {
    QTest::addColumn<QByteArray>("chosenBytes");
    QTest::addColumn<int>("failingCall"); // 0: none
    QTest::addColumn<bool>("keepFailed");
    QTest::addColumn<QString>("reason");
    const QByteArray sound = claimFile({makeClaim("Ann", "01-01-1995", "Lab")});
    // Three extra bytes break the whole number of records. The refusal comes from the chosen copy,
    // not from keeping the current claims, so keepFailed stays false.
    QTest::newRow("a damaged copy")
        << sound + "xyz" << 0 << false
        << QStringLiteral("the saved copy is damaged (%1 bytes, not a whole number of claims), so "
                          "it is not restored")
               .arg(sound.size() + 3);
    // The calls of keeping the claims before the copy is written: the
    // comparison with the latest copy (two opens, the reads), making the
    // folder, the copy's two opens.
    for (int call = 1; call <= 6; ++call)
        QTest::newRow(qPrintable(QStringLiteral("keeping the claims fails at call %1").arg(call)))
            << sound << call << true << FileStatus::fromErrno(QString(), ENOSPC).reason;
}

// Nothing is put back when the chosen copy is damaged, or when the claims
// of the moment cannot be kept as a copy first.
void TestBackups::restoreIsRefused() {
    QFETCH(QByteArray, chosenBytes);
    QFETCH(int, failingCall);
    QFETCH(bool, keepFailed);
    QFETCH(QString, reason);
    const QString chosen = copyName(Noon.addDays(-2));
    putCopy(chosen, chosenBytes);
    const QByteArray now =
        claimFile({makeClaim("Ann", "01-01-1995", "Lab"), makeClaim("Bob", "02-02-2002", "Lab")});
    writeFile(claims(), now);
    QVERIFY(ClaimStore(dir->path()).RebuildIndexes());
    // Taken before the attempt, to show that a refused restore leaves the index as it was; a
    // restore that succeeds removes it.
    const QByteArray index = readFile(dir->filePath(QString::fromLatin1(files::DateIndex)));
    if (failingCall > 0)
        faults::failCall(failingCall, ENOSPC, true);
    const RestoreOutcome r = restoreSavedCopy(dir->path(), chosen, Noon, 20);
    // The faults are cleared before the claim file and index are read back, or those reads could
    // fail as well.
    faults::reset();
    QVERIFY(!r.status);
    QCOMPARE(r.status.reason, reason);
    // Tells a failure to keep the current claims apart from a fault in the chosen copy.
    QCOMPARE(r.keepFailed, keepFailed);
    QVERIFY(!r.claimsRestored);
    QCOMPARE(readFile(claims()), now);
    QCOMPARE(readFile(dir->filePath(QString::fromLatin1(files::DateIndex))), index);
}

// A file named "backups" where the folder belongs is said to be one.
void TestBackups::folderThatIsAFile() {
    writeFile(folder(), "not a folder");
    // With claims to keep, storing has work to do and has to reach the folder.
    writeFile(claims(), claimFile({makeClaim("Ann", "01-01-1995", "Lab")}));
    std::vector<SavedCopy> copies;
    // Listing, storing and restoring must all give this same message, so the user learns the real
    // cause whichever is tried first.
    const QString said = QStringLiteral("backups: the folder \"backups\" is a file, so no saved "
                                        "copy can be kept in it or read from it");
    FileStatus st = listSavedCopies(dir->path(), copies);
    QCOMPARE(st.message(), said);
    st = storeDatedCopy(dir->path(), Noon, 20);
    QCOMPARE(st.message(), said);
    QCOMPARE(restoreSavedCopy(dir->path(), copyName(Noon), Noon, 20).status.message(), said);
    // The file in the folder's place is neither deleted nor overwritten.
    QCOMPARE(readFile(folder()), QByteArray("not a folder"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestBackups)
#include "test_backups.moc"
