// fileops::readAll reads the whole file whatever its size says: around the
// size of one read, and for files whose size reads as 0 although they hold
// bytes (those of /proc).
#include "common/support.h"
#include "platform/file_ops.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;

class TestFileRead : public QObject {
    Q_OBJECT
  private slots:
    void wholeFile_data();
    void wholeFile();
    void fileWithoutASize();
    void missingFileIsEmpty();
};

void TestFileRead::wholeFile_data() {
    QTest::addColumn<int>("size");
    for (int size : {0, 1, 65535, 65536, 65537, 3 * 65536 + 5, 32767 * 200})
        QTest::addRow("%d bytes", size) << size;
}

void TestFileRead::wholeFile() {
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vorantix.dat"));
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen{uint(size)};
    for (int i = 0; i < size; ++i)
        bytes[i] = char(gen.bounded(256));
    vxtest::writeFile(path, bytes);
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
    QVERIFY(out.contains("\nVmHWM:"));
    QVERIFY(out.endsWith('\n'));
}

void TestFileRead::missingFileIsEmpty() {
    QTemporaryDir dir;
    QByteArray out("left over");
    bool existed = true;
    QVERIFY(fileops::readAll(dir.filePath(QStringLiteral("none.lst")), out, &existed));
    QVERIFY(!existed);
    QVERIFY(out.isEmpty());
}

QTEST_GUILESS_MAIN(TestFileRead)
#include "test_file_read.moc"
