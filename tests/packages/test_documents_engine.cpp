// The documents module: neither program links qpdf, libzip or Qt PDF (they
// come with the module, loaded on first use); when the module cannot be
// loaded, the claim package, the tax package and a PDF's state fail naming
// the module's file and the loader's reason, and the tool says so.
#include "common/support.h"
#include "common/tool_run.h"

#include "packages/documents_engine.h"
#include "packages/packages.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;

class TestDocumentsEngine : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup();
    void programsStartWithoutTheDocumentLibraries();
    void moduleThatCannotBeLoaded_data();
    void moduleThatCannotBeLoaded();
    void toolWithoutItsModule();
};

void TestDocumentsEngine::cleanup() {
    documents_engine::useModuleFile(QString());
}

void TestDocumentsEngine::programsStartWithoutTheDocumentLibraries() {
    for (const QString& exe :
         {QStringLiteral(VORANTIX_PROGRAM_PATH), QStringLiteral(VORANTIX_TOOL_PATH)}) {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {exe});
        QVERIFY(ldd.waitForFinished(30000));
        QCOMPARE(ldd.exitCode(), 0);
        const QString libs = QString::fromUtf8(ldd.readAllStandardOutput());
        QVERIFY2(libs.contains(QLatin1String("libQt6Core")), qPrintable(libs));
        for (const char* lib : {"libqpdf", "libzip", "libQt6Pdf"})
            QVERIFY2(!libs.contains(QLatin1String(lib)),
                     qPrintable(exe + QLatin1String(": ") + libs));
    }
    // The module itself is found beside the program (the build tree).
    FileStatus problem;
    QVERIFY2(documents_engine::functions(&problem), qPrintable(problem.message()));
}

void TestDocumentsEngine::moduleThatCannotBeLoaded_data() {
    QTest::addColumn<QString>("module"); // in the scratch folder, or as given
    QTest::addColumn<bool>("inScratch");
    QTest::addColumn<QByteArray>("content"); // written there unless empty
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "lib/vorantix-documents.so" << true << QByteArray()
                             << "cannot open shared object file";
    QTest::newRow("not a library")
        << "vorantix-documents.so" << true
        << QByteArray("a text file, not a shared library\n").repeated(8) << "invalid ELF header";
    // Not taken from the working directory, where the build's module is.
    QTest::newRow("relative path")
        << "vorantix-documents.so" << false << QByteArray() << "not an absolute path";
    QTest::newRow("other version")
        << VORANTIX_OTHER_VERSION_MODULE << false << QByteArray()
        << QStringLiteral("it is of version %1, this program needs version %2")
               .arg(docmodule::Version + 1)
               .arg(docmodule::Version);
}

void TestDocumentsEngine::moduleThatCannotBeLoaded() {
    QFETCH(QString, module);
    QFETCH(bool, inScratch);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString path = inScratch ? tmp.filePath(module) : module;
    if (!content.isEmpty())
        vxtest::writeFile(path, content);
    // A PDF that the module reads when it is there.
    const QString pdf = tmp.filePath(QStringLiteral("one page.pdf"));
    {
        QPdfWriter w(pdf);
        QPainter p(&w);
        p.drawText(QPoint(100, 100), QStringLiteral("page 1"));
    }
    const auto said = [&](const FileStatus& st) {
        return st.fileName == path && st.reason.contains(reason) &&
               st.reason.startsWith(
                   QLatin1String("the program's documents module cannot be loaded: "));
    };

    documents_engine::useModuleFile(path);
    FileStatus problem;
    QVERIFY(!documents_engine::functions(&problem));
    QVERIFY2(said(problem), qPrintable(problem.message()));
    int pages = -1;
    QCOMPARE(pdfState(pdf, &pages, &problem), PdfState::Unknown);
    QCOMPARE(pages, 0);
    QVERIFY2(said(problem), qPrintable(problem.message()));

    PackageClaim claim;
    claim.record = 1;
    claim.claim = vxtest::makeClaim("Ann", "03-02-2026", "Clinic");
    ClaimPackage pkg;
    pkg.pages = 9;
    const FileStatus built =
        buildClaimPackage({claim}, PackageInsurer::Primary, tmp.path(), QDate(2026, 3, 2), pkg);
    QVERIFY2(said(built), qPrintable(built.message()));
    QVERIFY(pkg.pdf.isEmpty());
    QCOMPARE(pkg.pages, 0);

    const QString zip = tmp.filePath(QStringLiteral("tax.zip"));
    TaxPackage tax;
    const FileStatus written = writeTaxPackage({claim}, tmp.path(), zip, tax);
    QVERIFY2(said(written), qPrintable(written.message()));
    QVERIFY(!QFile::exists(zip));
    QVERIFY(!QFile::exists(zip + QStringLiteral(".tmp")));

    // The usual places again: the module beside this test program.
    documents_engine::useModuleFile(QString());
    QCOMPARE(pdfState(pdf, &pages, &problem), PdfState::Readable);
    QCOMPARE(pages, 1);
}

// A copy of the tool with no module beside it and none installed below its
// folder: the tax package fails with exit status 1 and names the module's
// file, where an installed program looks for it, and the loader's reason.
void TestDocumentsEngine::toolWithoutItsModule() {
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("bin"))));
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("data"))));
    const QString tool = tmp.filePath(QStringLiteral("bin/vorantix-tool"));
    QVERIFY(QFile::copy(QStringLiteral(VORANTIX_TOOL_PATH), tool));
    vxtest::writeFile(tmp.filePath(QStringLiteral("data/vorantix.dat")), vxtest::twoClaimFile());
    const QString out = tmp.filePath(QStringLiteral("tax.zip"));
    QProcess p;
    p.start(tool, {QStringLiteral("--dir"), tmp.filePath(QStringLiteral("data")),
                   QStringLiteral("package"), QStringLiteral("--year"), QStringLiteral("2026"),
                   QStringLiteral("--output"), out});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains(tmp.path() + QStringLiteral("/lib")) &&
                 err.contains(QLatin1String("/vorantix/vorantix-documents.so: the program's "
                                            "documents module cannot be loaded: ")) &&
                 err.contains(QLatin1String("cannot open shared object file")),
             qPrintable(err));
    QVERIFY(!QFile::exists(out));
    // The claims themselves are there as ever.
    const vxtest::ToolRun list = vxtest::runTool(
        {QStringLiteral("--dir"), tmp.filePath(QStringLiteral("data")), QStringLiteral("list")});
    QCOMPARE(list.code, 0);
}

QTEST_MAIN(TestDocumentsEngine)
#include "test_documents_engine.moc"
