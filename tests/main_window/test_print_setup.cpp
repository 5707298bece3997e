// The printing of a run: the page kept in the data directory's vorantix.cfg
// is where the next run starts, a page chosen is stored there with every
// other preference kept, and without one the locale decides the paper.
#include "main_window/print_setup.h"

#include "common/support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vx;

namespace {
PageSettings a5Landscape() {
    PageSettings s;
    s.paper = QStringLiteral("A5");
    s.orientation = PageSettings::Orientation::Landscape;
    s.marginsMm = {5, 6, 7, 8.5};
    return s;
}

// Sets an environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvVar() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};
} // namespace

class TestPrintSetup : public QObject {
    Q_OBJECT
  private slots:
    void pageChosenReachesTheNextRun();
    void localePaperWithoutAKeptPage_data();
    void localePaperWithoutAKeptPage();
};

void TestPrintSetup::pageChosenReachesTheNextRun() {
    QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("vorantix.cfg"));
    vxtest::writeFile(cfg, "window.FrmMain=0,0,640,480\nprint.paper=Legal\n");
    PrintSession first = printSessionFor(dir.path());
    QVERIFY(first.page.has_value());
    QCOMPARE(first.page->paper, QStringLiteral("Legal"));

    QVERIFY(first.save);
    first.save(a5Landscape());
    const QByteArray bytes = vxtest::readFile(cfg);
    QVERIFY2(bytes.contains("window.FrmMain=0,0,640,480\n"), bytes.constData());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(cfg).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);

    const PrintSession next = printSessionFor(dir.path());
    QVERIFY(next.page.has_value());
    QCOMPARE(*next.page, a5Landscape());
}

void TestPrintSetup::localePaperWithoutAKeptPage_data() {
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("paper");
    QTest::newRow("no file, US") << QByteArray() << QByteArray("en_US.UTF-8") << "Letter";
    QTest::newRow("no file, Germany") << QByteArray() << QByteArray("de_DE.UTF-8") << "A4";
    // A stored page that cannot be used is no page.
    QTest::newRow("damaged margins, US") << QByteArray("print.paper=A4\nprint.margins_mm=1,2\n")
                                         << QByteArray("en_US.UTF-8") << "Letter";
}

void TestPrintSetup::localePaperWithoutAKeptPage() {
    QFETCH(QByteArray, cfg);
    QFETCH(QByteArray, locale);
    QFETCH(QString, paper);
    QTemporaryDir dir;
    if (!cfg.isEmpty())
        vxtest::writeFile(dir.filePath(QStringLiteral("vorantix.cfg")), cfg);
    const EnvVar all("LC_ALL", locale);
    const PrintSession s = printSessionFor(dir.path());
    QVERIFY(!s.page.has_value());
    QCOMPARE(s.defaultPaper, paper);
    QVERIFY(!s.documentsDir.isEmpty());
}

QTEST_MAIN(TestPrintSetup)
#include "test_print_setup.moc"
