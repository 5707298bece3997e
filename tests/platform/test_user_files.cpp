// Files the user asks for (exports, PDFs printed to a file): a failed write
// leaves the previous file, and no scratch file is left beside it.
#include "common/support.h"
#include "platform/file_ops.h"
#include "platform/qt_printer.h"
#include "store/claim_documents.h"
#include "store/claim_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
int modeOf(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Every file under dir with its bytes, relative to dir.
QStringList filesUnder(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out << QDir(dir).relativeFilePath(path) + QLatin1Char('=') +
                   QString::fromLatin1(readFile(path).toHex());
    }
    out.sort();
    return out;
}

// A file written as the user sees it: empty when it worked, else the text
// the window or the tool shows.
using WriteAsUser = std::function<QString(const QString& dir)>;

// A step on the folder: the files it holds before the write, or what it
// must hold once the write worked.
using FolderStep = std::function<void(const QString& dir)>;

const QByteArray Pdf = "%PDF-1.4\n%%EOF\n";
} // namespace
Q_DECLARE_METATYPE(WriteAsUser)
Q_DECLARE_METATYPE(FolderStep)

class TestUserFiles : public QObject {
    Q_OBJECT
  private slots:
    void init() { faults::reset(); }
    void cleanup() { faults::reset(); }

    void failedWriteKeepsThePreviousFile_data();
    void failedWriteKeepsThePreviousFile();
    void permissions_data();
    void permissions();
    void failedPdfKeepsThePreviousFile();
    void copyLeavesTheFilesBesideIt();
    void failedFolderFlushIsReported_data();
    void failedFolderFlushIsReported();
};

void TestUserFiles::failedWriteKeepsThePreviousFile_data() {
    QTest::addColumn<bool>("previous");
    QTest::newRow("over an export") << true;
    QTest::newRow("a new file") << false;
}

// Every file-system call of the write fails in turn, with every later one:
// the folder holds what it held before, the previous export byte for byte;
// then the write goes through.
void TestUserFiles::failedWriteKeepsThePreviousFile() {
    QFETCH(bool, previous);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("claims.csv"));
    const QByteArray old = "Name,Date\r\nAnn,01-01-2025\r\n";
    if (previous)
        writeFile(target, old);
    const QStringList before = entries(dir);
    const QByteArray csv = "Name,Date\r\nBob,02-02-2026\r\nCy,03-03-2026\r\n";
    int failures = 0;
    for (int call = 1;; ++call) {
        QVERIFY2(call < 50, "the write never went through");
        faults::failCall(call, ENOSPC, true);
        const FileStatus st = fileops::writeUserFile(target, csv);
        faults::reset();
        if (st)
            break;
        ++failures;
        QCOMPARE(st.fileName, QStringLiteral("claims.csv"));
        QCOMPARE(entries(dir), before);
        QCOMPARE(readFile(target), previous ? old : QByteArray());
    }
    QVERIFY(failures >= 5); // create, open, write, flush, rename
    QCOMPARE(readFile(target), csv);
    QCOMPARE(entries(dir), QStringList{"claims.csv"});
}

void TestUserFiles::permissions_data() {
    QTest::addColumn<int>("previousMode"); // -1: no previous file
    QTest::addColumn<int>("mode");
    QTest::newRow("new") << -1 << 0600;
    QTest::newRow("replacing one the owner shares") << 0640 << 0640;
    QTest::newRow("replacing an owner-only one") << 0600 << 0600;
}

// A new file is its owner's only, even under a umask that lets everyone
// read; a file replaced keeps the permissions its owner gave it.
void TestUserFiles::permissions() {
    QFETCH(int, previousMode);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("export.csv"));
    if (previousMode >= 0) {
        writeFile(target, "old");
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(previousMode)), 0);
    }
    const mode_t oldMask = ::umask(0);
    const FileStatus st = fileops::writeUserFile(target, "new");
    ::umask(oldMask);
    QVERIFY(st);
    QCOMPARE(modeOf(target), mode);
}

// A PDF printed over an earlier one: a printout whose file cannot be taken
// in (the rename failing) reports the file and leaves the earlier PDF; one
// that succeeds replaces it, with no scratch file left either way.
void TestUserFiles::failedPdfKeepsThePreviousFile() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const QByteArray old = "%PDF-1.4 an earlier printout";
    writeFile(pdf, old);
    for (const int failing : {1, 3, 7}) { // creating, reopening, renaming the scratch file
        auto p = QtPrinter::toPdf(pdf);
        faults::failCall(failing, EIO);
        p->print(QStringLiteral("Ann"));
        QVERIFY2(!p->endDoc(), qPrintable(QString::number(failing)));
        faults::reset();
        QVERIFY2(p->errorText().contains(pdf), qPrintable(p->errorText()));
        QCOMPARE(readFile(pdf), old);
        QCOMPARE(entries(dir), QStringList{"report.pdf"});
    }
    auto p = QtPrinter::toPdf(pdf);
    p->print(QStringLiteral("Ann"));
    QVERIFY2(p->endDoc(), qPrintable(p->errorText()));
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    QVERIFY(readFile(pdf) != old);
    QCOMPARE(entries(dir), QStringList{"report.pdf"});
}

// A copy saved where the user chose (a document's "Save a Copy As"): the
// user's files beside it, whatever their names, stay; every failing call
// leaves the earlier file and no scratch file; a new copy is owner-only.
void TestUserFiles::copyLeavesTheFilesBesideIt() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("stored.pdf"));
    const QString target = dir.filePath(QStringLiteral("bill.pdf"));
    writeFile(source, Pdf);
    writeFile(target + QStringLiteral(".tmp"), "the user's");
    writeFile(target + QStringLiteral(".tmp.old"), "the user's too");
    const QStringList before = entries(dir);
    for (int call = 1;; ++call) {
        QVERIFY2(call < 50, "the copy never went through");
        faults::failCall(call, EIO, true);
        const FileStatus st = fileops::copyUserFile(source, target);
        faults::reset();
        if (st)
            break;
        QCOMPARE(entries(dir), before);
    }
    QCOMPARE(readFile(target), Pdf);
    QCOMPARE(modeOf(target), 0600);
    QCOMPARE(readFile(target + QStringLiteral(".tmp")), QByteArray("the user's"));
    QCOMPARE(readFile(target + QStringLiteral(".tmp.old")), QByteArray("the user's too"));
    QStringList after = before;
    after << QStringLiteral("bill.pdf");
    after.sort();
    QCOMPARE(entries(dir), after);
}

void TestUserFiles::failedFolderFlushIsReported_data() {
    QTest::addColumn<FolderStep>("prepare");
    QTest::addColumn<WriteAsUser>("write");
    QTest::addColumn<QString>("folder"); // of the file written, below the folder
    QTest::addColumn<FolderStep>("written");
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(Pdf, QCryptographicHash::Sha256).toHex());
    const WriteAsUser csvExport = [](const QString& dir) {
        const FileStatus st = fileops::writeUserFile(dir + QStringLiteral("/claims.csv"), "new");
        return st ? QString() : st.message();
    };
    const FolderStep csvWritten = [](const QString& dir) {
        QCOMPARE(readFile(dir + QStringLiteral("/claims.csv")), QByteArray("new"));
    };
    QTest::newRow("export CSV over an earlier one")
        << FolderStep([](const QString& d) { writeFile(d + QStringLiteral("/claims.csv"), "old"); })
        << csvExport << QString() << csvWritten;
    QTest::newRow("export CSV, a new file")
        << FolderStep([](const QString&) {}) << csvExport << QString() << csvWritten;
    QTest::newRow("PDF to file over an earlier one") << FolderStep([](const QString& d) {
        writeFile(d + QStringLiteral("/report.pdf"), "%PDF-1.4 an earlier printout");
    }) << WriteAsUser([](const QString& d) {
        auto p = QtPrinter::toPdf(d + QStringLiteral("/report.pdf"));
        p->print(QStringLiteral("Ann"));
        return p->endDoc() ? QString() : p->errorText();
    }) << QString() << FolderStep([](const QString& d) {
        const QByteArray pdf = readFile(d + QStringLiteral("/report.pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(!pdf.contains("an earlier printout"));
    });
    QTest::newRow("save a copy of a document over an earlier one")
        << FolderStep([](const QString& d) {
               writeFile(d + QStringLiteral("/stored.pdf"), Pdf);
               writeFile(d + QStringLiteral("/bill.pdf"), "%PDF-1.4 an earlier copy");
           })
        << WriteAsUser([](const QString& d) {
               const FileStatus st = fileops::copyUserFile(d + QStringLiteral("/stored.pdf"),
                                                           d + QStringLiteral("/bill.pdf"));
               return st ? QString() : st.message();
           })
        << QString() << FolderStep([](const QString& d) {
               QCOMPARE(readFile(d + QStringLiteral("/bill.pdf")), Pdf);
           });
    QTest::newRow("document attach")
        << FolderStep([](const QString& d) {
               writeFile(d + QStringLiteral("/vorantix.dat"),
                         vxtest::claimFile({vxtest::makeClaim({"Ann", "01-05-2026", "Clinic"})}));
               writeFile(d + QStringLiteral("/bill.pdf"), Pdf);
               ClaimStore store(d); // makes the indexes
               vxtest::must(store.load(), "load");
           })
        << WriteAsUser([](const QString& d) {
               ClaimStore store(d);
               vxtest::must(store.load(), "load");
               const FileStatus st = attachDocument(store, 1, d + QStringLiteral("/bill.pdf"),
                                                    DocumentKind::Bill, QDate(2026, 12, 31));
               return st ? QString() : st.message();
           })
        << QStringLiteral("documents/") + hash.left(2) << FolderStep([hash](const QString& d) {
               ClaimStore store(d);
               vxtest::must(store.load(), "load");
               std::vector<DocumentRef> docs;
               vxtest::must(store.readDocuments(1, docs), "read documents");
               QCOMPARE(docs.size(), size_t(1));
               QCOMPARE(docs[0].hash, hash);
               QCOMPARE(readFile(DocumentFolder(d).pathOf(hash, DocumentType::Pdf)), Pdf);
           });
}

// A file is on disk only once its folder is flushed after the rename: each
// flush of a folder the write makes fails in turn.  The failure is reported
// with the system's reason and, for the flush after the rename, the folder;
// every file is as it was before (an earlier file put back, a new one taken
// away, the claim without the document), so that trying again is a plain
// repeat; and once no flush fails the new file is there.
void TestUserFiles::failedFolderFlushIsReported() {
    QFETCH(FolderStep, prepare);
    QFETCH(WriteAsUser, write);
    QFETCH(QString, folder);
    QFETCH(FolderStep, written);
    const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
    QStringList failures;
    for (int flush = 1;; ++flush) {
        QVERIFY2(flush < 10, "the write never went through");
        QTemporaryDir dir;
        prepare(dir.path());
        const QStringList before = filesUnder(dir.path());
        faults::failDirectorySync(flush, EIO);
        const QString reported = write(dir.path());
        faults::reset();
        if (reported.isEmpty()) {
            QVERIFY(flush > 1);
            written(dir.path());
            break;
        }
        QVERIFY2(reported.contains(reason), qPrintable(reported));
        QCOMPARE(filesUnder(dir.path()), before);
        failures << QString(reported).replace(dir.path(), QStringLiteral("DIR"));
    }
    // The flush after the rename names the folder.
    const QString named =
        folder.isEmpty() ? QStringLiteral("DIR") : QStringLiteral("DIR/") + folder;
    QVERIFY2(
        !failures.filter(QStringLiteral("its folder %1 could not be flushed to disk").arg(named))
             .isEmpty(),
        qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestUserFiles)
#include "test_user_files.moc"
