// The dated copies of the claim file: their names, which ones are kept, and
// storing and restoring them in a data directory.
#include "common/support.h"
#include "store/backups.h"
#include "store/claim_store.h"
#include "store/preferences.h"
#include "store/records.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;
using namespace vx::backups;
using vxtest::claimFile;
using vxtest::makeClaim;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
// Five seconds past noon, so the time part of a name is 120005 and lost seconds would show.
const QDateTime Noon(QDate(2026, 12, 22), QTime(12, 0, 5));

QStringList names(const std::vector<SavedCopy>& copies) {
    QStringList out;
    for (const SavedCopy& c : copies)
        out << c.name;
    return out;
}
} // namespace

// The naming and pruning rules are tested on plain lists, storing and restoring on real files in
// dir. The tests pass the time in, so the name of a stored copy is known beforehand.
class TestBackups : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each test and gives it an empty directory. Replacing the pointer deletes the
    // previous directory with its files.
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void namesAndTimes_data();
    void namesAndTimes();
    void copiesNewestFirstWithClaimCounts();
    void pruneKeepsTheNewestAndTheSpare();
    void storedOnlyWhenTheClaimsChanged();
    void keptCountComesFromThePreferences();
    void restoreKeepsTheCurrentFileAsACopy();

  private:
    QString claims() const { return dir->filePath(QString::fromLatin1(files::Claims)); }
    QString folder() const { return dir->filePath(FolderName); }
    // Reads the folder anew on each call. A failed listing gives an empty list as well, so the
    // tests compare names or counts that aren't empty.
    std::vector<SavedCopy> list() const {
        std::vector<SavedCopy> out;
        const FileStatus st = listSavedCopies(dir->path(), out);
        return st ? out : std::vector<SavedCopy>{};
    }
    std::unique_ptr<QTemporaryDir> dir;
};

// A name has to match in full, and its date and time have to exist. The suffix numbers the copies
// of one second from 2 up, as the first has none; so 1 and 02 are refused and 10 is accepted.
void TestBackups::namesAndTimes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isCopy");
    QTest::newRow("plain") << QStringLiteral("vorantix-2026-12-22-120005.dat") << true;
    QTest::newRow("second of the same second")
        << QStringLiteral("vorantix-2026-12-22-120005-2.dat") << true;
    QTest::newRow("no such day") << QStringLiteral("vorantix-2026-02-30-120005.dat") << false;
    QTest::newRow("no such hour") << QStringLiteral("vorantix-2026-12-22-250005.dat") << false;
    QTest::newRow("tenth of the same second")
        << QStringLiteral("vorantix-2026-12-22-120005-10.dat") << true;
    QTest::newRow("suffix 1") << QStringLiteral("vorantix-2026-12-22-120005-1.dat") << false;
    QTest::newRow("suffix with a leading zero")
        << QStringLiteral("vorantix-2026-12-22-120005-02.dat") << false;
    // The suffix has a length limit too, so a long run of digits isn't taken for a counter.
    QTest::newRow("suffix of seven digits")
        << QStringLiteral("vorantix-2026-12-22-120005-1000000.dat") << false;
    QTest::newRow("empty suffix") << QStringLiteral("vorantix-2026-12-22-120005-.dat") << false;
    // This character is a digit to QChar::isDigit, so a check that relies on it would accept the
    // name.
    QTest::newRow("digits that are not 0-9")
        << (QStringLiteral("vorantix-2026-12-22-12000") + QChar(0x0665) + QStringLiteral(".dat"))
        << false;
    QTest::newRow("one digit short") << QStringLiteral("vorantix-2026-12-22-12000.dat") << false;
    QTest::newRow("other text after the time")
        << QStringLiteral("vorantix-2026-12-22-120005x.dat") << false;
    QTest::newRow("other file") << QStringLiteral("notes.dat") << false;
    // The scratch name must not pass as a copy, or such a file would be listed and pruned among
    // them.
    QTest::newRow("scratch") << ScratchName << false;
}

void TestBackups::namesAndTimes() {
    QFETCH(QString, name);
    QFETCH(bool, isCopy);
    QCOMPARE(copyTime(name).has_value(), isCopy);
    // Rows with a suffix expect Noon as well: the suffix is no part of the time.
    if (isCopy)
        QCOMPARE(*copyTime(name), Noon);
    // A name made for a time reads back as that time, and one taken gets
    // the next free suffix.
    QCOMPARE(copyName(Noon), QStringLiteral("vorantix-2026-12-22-120005.dat"));
    // The plain name and -2 are both taken here, which leaves -3.
    QCOMPARE(copyName(Noon, {QStringLiteral("vorantix-2026-12-22-120005.dat"),
                             QStringLiteral("vorantix-2026-12-22-120005-2.dat")}),
             QStringLiteral("vorantix-2026-12-22-120005-3.dat"));
}

void TestBackups::copiesNewestFirstWithClaimCounts() {
    // Sizes are in bytes, and the claim count is the size divided by ClaimRecord::Size in whole
    // numbers, so Size + 7 gives 1. The copies stand oldest first here, the opposite of the
    // result.
    const QList<FolderEntry> folder = {
        {QStringLiteral("vorantix-2026-12-20-080000.dat"), 3 * ClaimRecord::Size},
        {QStringLiteral("readme.txt"), 10},
        {QStringLiteral("vorantix-2026-12-22-120005.dat"), 0},
        {QStringLiteral("vorantix-2026-12-22-120005-2.dat"), ClaimRecord::Size + 7},
    };
    const std::vector<SavedCopy> copies = savedCopies(folder);
    // Within one second the higher suffix is the newer copy, so -2 comes before the plain name.
    // The text file is left out.
    QCOMPARE(names(copies), (QStringList{QStringLiteral("vorantix-2026-12-22-120005-2.dat"),
                                         QStringLiteral("vorantix-2026-12-22-120005.dat"),
                                         QStringLiteral("vorantix-2026-12-20-080000.dat")}));
    QCOMPARE(copies[0].claimCount, 1); // a part record is not a claim
    QCOMPARE(copies[1].claimCount, 0);
    QCOMPARE(copies[2].claimCount, 3);
}

void TestBackups::pruneKeepsTheNewestAndTheSpare() {
    std::vector<SavedCopy> copies;
    // The copies are added oldest first, unlike the list savedCopies returns, and the oldest are
    // still the ones to go.
    for (int day = 10; day <= 14; ++day)
        copies.push_back({copyName(QDateTime(QDate(2026, 12, day), QTime(8, 0))),
                          QDateTime(QDate(2026, 12, day), QTime(8, 0)), 1});
    // Five copies with three to keep: the 10th and the 11th go, the 12th to 14th stay.
    QCOMPARE(copiesToPrune(copies, 3),
             (QStringList{QStringLiteral("vorantix-2026-12-10-080000.dat"),
                          QStringLiteral("vorantix-2026-12-11-080000.dat")}));
    // No other copy goes in place of the spared one: the 12th still stays, so four remain although
    // the limit is three.
    QCOMPARE(copiesToPrune(copies, 3, QStringLiteral("vorantix-2026-12-10-080000.dat")),
             QStringList{QStringLiteral("vorantix-2026-12-11-080000.dat")});
    QCOMPARE(copiesToPrune(copies, 20), QStringList());
}

// A copy is stored when the claim file differs from the newest copy, into an
// owner-only folder, and the oldest go beyond the number kept; files of other
// names in the folder stay.
void TestBackups::storedOnlyWhenTheClaimsChanged() {
    QString made;
    // Success with an empty name means that there was nothing to store, and the folder isn't
    // created for it either.
    QVERIFY(storeDatedCopy(dir->path(), Noon, 2, &made));
    QVERIFY(made.isEmpty()); // no claim file, nothing to keep
    QVERIFY(!QFileInfo::exists(folder()));

    const QByteArray one = claimFile({makeClaim("Ann", "01-01-1995", "Lab")});
    writeFile(claims(), one);
    QVERIFY(storeDatedCopy(dir->path(), Noon, 2, &made));
    QCOMPARE(made, QStringLiteral("vorantix-2026-12-22-120005.dat"));
    // The mask keeps the user, group and other bits and drops Qt's separate owner bits. Equality
    // then shows that group and others have no rights: 700 for the folder, and 600 for the file
    // below.
    QCOMPARE(QFileInfo(folder()).permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QCOMPARE(QFileInfo(folder() + QLatin1Char('/') + made).permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(readFile(folder() + QLatin1Char('/') + made), one);

    // A minute later the dated name would be free, so it is the equal content that prevents a
    // copy. The variable still held the first name, so the call has to empty it.
    QVERIFY(storeDatedCopy(dir->path(), Noon.addSecs(60), 2, &made));
    QVERIFY(made.isEmpty()); // unchanged claims
    writeFile(folder() + QStringLiteral("/mine.txt"), "kept");
    for (int k = 1; k <= 3; ++k) {
        // One claim of Ann and k of Bob: the file differs from the newest copy in each round, so
        // each round stores one.
        writeFile(claims(), one + claimFile({makeClaim("Bob", "02-01-1995", "Lab")}).repeated(k));
        QVERIFY(storeDatedCopy(dir->path(), Noon.addDays(k), 2, &made));
        QVERIFY(!made.isEmpty());
    }
    // Copies were stored for the 22nd to the 25th; with two to keep, the 24th and 25th remain.
    QCOMPARE(names(list()), (QStringList{QStringLiteral("vorantix-2026-12-25-120005.dat"),
                                         QStringLiteral("vorantix-2026-12-24-120005.dat")}));
    // The newest copy is from the round with k = 3, so it has 1 + 3 claims.
    QCOMPARE(list()[0].claimCount, 4);
    QCOMPARE(readFile(folder() + QStringLiteral("/mine.txt")), QByteArray("kept"));
}

void TestBackups::keptCountComesFromThePreferences() {
    // No preferences file exists yet, so the default applies.
    QCOMPARE(copiesKept(dir->path()), Preferences::BackupsKept.defaultValue);
    writeFile(dir->filePath(QString::fromLatin1(Preferences::FileName)), "backups.kept=2\n");
    QCOMPARE(copiesKept(dir->path()), 2);
    // The file grows by one claim per round, or no further copy would be stored. storeStartupCopy
    // is given no count, so two copies left out of four show that it follows the preference.
    for (int k = 1; k <= 4; ++k) {
        writeFile(claims(), claimFile({makeClaim("Ann", "01-01-1995", "Lab")}).repeated(k));
        QVERIFY(storeStartupCopy(dir->path(), Noon.addDays(k)));
    }
    QCOMPARE(list().size(), size_t(2));
    // An unusable value reads as the default.
    writeFile(dir->filePath(QString::fromLatin1(Preferences::FileName)), "backups.kept=lots\n");
    QCOMPARE(copiesKept(dir->path()), Preferences::BackupsKept.defaultValue);
}

// The claim file of the moment becomes one more copy before the chosen copy
// replaces it; the indexes go, for the caller to rebuild.
void TestBackups::restoreKeepsTheCurrentFileAsACopy() {
    const QByteArray old = claimFile({makeClaim("Ann", "01-01-1995", "Lab")});
    // The extra claim makes the two files differ, so it can be told which of them a copy or the
    // restored claim file holds.
    const QByteArray now =
        claimFile({makeClaim("Ann", "01-01-1995", "Lab"), makeClaim("Oops", "02-02-2002", "Lab")});
    writeFile(claims(), old);
    QString chosen;
    QVERIFY(storeDatedCopy(dir->path(), Noon, 20, &chosen));
    writeFile(claims(), now);
    // Builds the indexes so that there is a date index for the restore to remove. The store is a
    // temporary, gone at the end of the statement, before the restore touches the files.
    QVERIFY(ClaimStore(dir->path()).RebuildIndexes());

    bool restored = false;
    // A name that isn't that of a copy, here a path leading out of the folder, is refused:
    // restored is false and the claim file keeps its bytes.
    QVERIFY(!restoreSavedCopy(dir->path(), QStringLiteral("../vorantix.dat"), Noon.addDays(1), 20,
                              &restored));
    QVERIFY(!restored);
    QCOMPARE(readFile(claims()), now);

    // The time passed in dates the copy of the current file. It is a day after the chosen copy, so
    // the new one comes first in the list below.
    QVERIFY(restoreSavedCopy(dir->path(), chosen, Noon.addDays(1), 20, &restored));
    QVERIFY(restored);
    QCOMPARE(readFile(claims()), old);
    QVERIFY(!QFileInfo::exists(dir->filePath(QString::fromLatin1(files::DateIndex))));
    const std::vector<SavedCopy> copies = list();
    // The chosen copy is not used up by the restore: it stays in the folder beside the new one and
    // can be restored again.
    QCOMPARE(copies.size(), size_t(2));
    QCOMPARE(readFile(folder() + QLatin1Char('/') + copies[0].name), now);
    QCOMPARE(copies[1].name, chosen);
}

// Files and dates need no window system, so a plain QCoreApplication is enough here.
QTEST_GUILESS_MAIN(TestBackups)
#include "test_backups.moc"
