// fileops::readAll reads the whole file whatever its size says: around the
// size of one read, and for files whose size reads as 0 although they hold
// bytes (those of /proc).  fileops::sameContent compares two files a piece
// at a time.
#include "common/support.h"
#include "platform/file_ops.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;

// Each _data slot fills a table, and QtTest runs the slot of the same name once per row. No files
// are shared, as each run that writes any has its own temporary directory.
class TestFileRead : public QObject {
    Q_OBJECT
  private slots:
    void wholeFile_data();
    void wholeFile();
    void fileWithoutASize();
    void missingFileIsEmpty();
    void sameContent_data();
    void sameContent();
};

void TestFileRead::wholeFile_data() {
    QTest::addColumn<int>("size");
    // The last size is 6553400 bytes, 200 short of a hundred pieces of 65536, so a long run of
    // reads ends on a partial one.
    for (int size : {0, 1, 65535, 65536, 65537, 3 * 65536 + 5, 32767 * 200})
        QTest::addRow("%d bytes", size) << size;
}

void TestFileRead::wholeFile() {
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vorantix.dat"));
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeding with the size gives the same bytes on every run, so a failing row can be repeated.
    QRandomGenerator gen{uint(size)};
    for (int i = 0; i < size; ++i)
        bytes[i] = char(gen.bounded(256));
    vxtest::writeFile(path, bytes);
    // Both outputs start out wrong. For size 0, a readAll that left out alone would show 9 bytes
    // here.
    QByteArray out("left over");
    bool existed = false;
    QVERIFY(fileops::readAll(path, out, &existed));
    QVERIFY(existed);
    QCOMPARE(out.size(), bytes.size());
    QVERIFY(out == bytes);
}

void TestFileRead::fileWithoutASize() {
    QByteArray out;
    QVERIFY(fileops::readAll(QStringLiteral("/proc/self/status"), out));
    QVERIFY(out.startsWith("Name:"));
    // The leading newline ties the match to the start of a line further down, so the first line
    // alone is not enough.
    QVERIFY(out.contains("\nVmHWM:"));
    QVERIFY(out.endsWith('\n'));
}

void TestFileRead::missingFileIsEmpty() {
    QTemporaryDir dir;
    QByteArray out("left over");
    bool existed = true;
    // A missing file counts as success with empty bytes; only existed tells it from an empty file.
    QVERIFY(fileops::readAll(dir.filePath(QStringLiteral("none.lst")), out, &existed));
    QVERIFY(!existed);
    QVERIFY(out.isEmpty());
}

void TestFileRead::sameContent_data() {
    // Sizes around one compared piece (64 KiB); -1 is a missing file.
    QTest::addColumn<int>("sizeA");
    QTest::addColumn<int>("sizeB");
    QTest::addColumn<int>("flipAt"); // a byte of b changed, or -1
    QTest::addColumn<bool>("same");
    QTest::newRow("both empty") << 0 << 0 << -1 << true;
    QTest::newRow("both missing") << -1 << -1 << -1 << true;
    QTest::newRow("missing and empty") << -1 << 0 << -1 << true;
    QTest::newRow("missing and one byte") << -1 << 1 << -1 << false;
    QTest::newRow("equal, one piece") << 65536 << 65536 << -1 << true;
    QTest::newRow("equal, a piece and a byte") << 65537 << 65537 << -1 << true;
    // Index 65536 is the first byte of the second piece, so the answer depends on reading past an
    // equal first piece.
    QTest::newRow("last byte differs") << 65537 << 65537 << 65536 << false;
    QTest::newRow("first byte differs") << 200000 << 200000 << 0 << false;
    // Both files are cut from the same bytes, so the shorter one is a prefix and only the length
    // differs.
    QTest::newRow("b one byte longer") << 65536 << 65537 << -1 << false;
    QTest::newRow("b one piece shorter") << 131072 << 65536 << -1 << false;
}

void TestFileRead::sameContent() {
    QFETCH(int, sizeA);
    QFETCH(int, sizeB);
    QFETCH(int, flipAt);
    QFETCH(bool, same);
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("vorantix.dat"));
    const QString b = dir.filePath(QStringLiteral("copy.dat"));
    // With both files missing the size is -1, which gives an empty array.
    QByteArray bytes(qMax(sizeA, sizeB), Qt::Uninitialized);
    QRandomGenerator gen{7u};
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(gen.bounded(256));
    if (sizeA >= 0)
        vxtest::writeFile(a, bytes.left(sizeA));
    if (sizeB >= 0) {
        QByteArray other = bytes.left(sizeB);
        // Inverting all eight bits gives a different value whatever the random byte was.
        if (flipAt >= 0)
            other[flipAt] = char(~other[flipAt]);
        vxtest::writeFile(b, other);
    }
    bool result = !same;
    QVERIFY(fileops::sameContent(a, b, result));
    QCOMPARE(result, same);
    // Swapping the arguments also covers a first file that is the longer or the only one.
    QVERIFY(fileops::sameContent(b, a, result));
    QCOMPARE(result, same);
}

QTEST_GUILESS_MAIN(TestFileRead)
#include "test_file_read.moc"
