/*
 * Checks QtPrinter by writing real PDFs into temporary directories. Font mapping and cursor
 * positions are asked of the printer itself; column layout is read back from the finished file
 * with the poppler tools pdftotext and pdftoppm, which must be installed for that test to pass.
 * Real font metrics are not exact, so widths are compared within a tolerance. A document is
 * complete only after endDoc, which also reports failure, so the file is examined after that call.
 */
#include "platform/qt_printer.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vx;

namespace {
// Runs a poppler tool; an empty result when it could not run.
QByteArray runTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // waitForFinished is false both for a program that did not start and for one still running
    // after 60 seconds; a nonzero exit code drops the output too.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}
} // namespace

class TestQtPrinter : public QObject {
    Q_OBJECT
  private slots:
    void windowsFontNamesMapToLiberationFaces_data();
    void windowsFontNamesMapToLiberationFaces();
    void metricsAreInTheChosenUnit();
    void tabColumnsLineUpInThePdf();
    void unwritablePdfFails();
    void newPdfIsOwnerOnly();
};

// Each name comes in two spellings because the lookup must not depend on case.
void TestQtPrinter::windowsFontNamesMapToLiberationFaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("Courier New") << "Courier New"
                                 << "Liberation Mono" << true;
    QTest::newRow("courier new") << "courier new"
                                 << "Liberation Mono" << true;
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans" << false;
    QTest::newRow("arial") << "arial"
                           << "Liberation Sans" << false;
}

void TestQtPrinter::windowsFontNamesMapToLiberationFaces() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(bool, fixed);
    // Declared before the printer so that it is destroyed after it: the PDF lives in this
    // directory.
    QTemporaryDir dir;
    auto p = QtPrinter::toPdf(dir.filePath(QStringLiteral("f.pdf")));
    p->setFontName(name);
    p->setFontSize(10);
    // The printer reports the name it was given, while resolvedFamily tells which face really
    // draws the text.
    QCOMPARE(p->fontName(), name);
    QCOMPARE(p->resolvedFamily(), family);
    // Four narrow and four wide letters take the same width only in a fixed-pitch face.
    const bool sameWidths =
        qFuzzyCompare(p->textWidth(QStringLiteral("iiii")), p->textWidth(QStringLiteral("MMMM")));
    QCOMPARE(sameWidths, fixed);
}

void TestQtPrinter::metricsAreInTheChosenUnit() {
    QTemporaryDir dir;
    auto p = QtPrinter::toPdf(dir.filePath(QStringLiteral("m.pdf")));
    p->setFontName(QStringLiteral("courier new"));
    p->setFontSize(10);
    // Courier-metric faces are 0.6 em wide: 6 pt = 120 twips a character.
    QVERIFY(qAbs(p->textWidth(QStringLiteral("0123456789")) - 1200.0) < 12.0);
    // Column 11 has ten characters to its left: 10 * 120 = 1200 twips, give or take one percent.
    p->tab(11);
    QVERIFY(qAbs(p->currentX() - 1200.0) < 12.0);
    const double widthTwips = p->pageWidth();
    // Some paper between A4 and Letter, minus margins.
    QVERIFY2(widthTwips > 9000 && widthTwips < 12240, qPrintable(QString::number(widthTwips)));
    // From here the same cursor and page are read in inches; 1200 twips become about 0.833.
    p->setUnit(Printer::Unit::Inches);
    QVERIFY(qAbs(p->pageWidth() - widthTwips / 1440.0) < 1e-9);
    QVERIFY(qAbs(p->currentX() - 1200.0 / 1440.0) < 0.01);
    p->setCurrentX(1.5);
    p->setCurrentY(0.25);
    QVERIFY(qAbs(p->currentX() - 1.5) < 1e-9);
    QVERIFY(qAbs(p->currentY() - 0.25) < 1e-9);
    // Back in twips, the position set in inches must come out converted: 1.5 * 1440 = 2160 and
    // 0.25 * 1440 = 360.
    p->setUnit(Printer::Unit::Twips);
    QVERIFY(qAbs(p->currentX() - 2160.0) < 1e-6);
    QVERIFY(qAbs(p->currentY() - 360.0) < 1e-6);
    p->endLine();
    QCOMPARE(p->currentX(), 0.0);
    // A line of 10 pt type is a little more than 10 pt (200 twips) high.
    QVERIFY(p->currentY() > 360.0 + 200.0 && p->currentY() < 360.0 + 300.0);
    QVERIFY(p->endDoc());
}

void TestQtPrinter::tabColumnsLineUpInThePdf() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    auto p = QtPrinter::toPdf(pdf);
    p->setFontName(QStringLiteral("courier new"));
    p->setFontSize(10);
    p->endLine();
    p->tab(10);
    p->print(QStringLiteral("DATE"));
    p->tab(23);
    p->print(QStringLiteral("NAME"));
    p->tab(40);
    p->print(QStringLiteral("PROVIDER"));
    p->endLine();
    p->tab(7);
    p->print(QStringLiteral("01-05-1996"));
    p->tab(22);
    p->print(QStringLiteral("Ann"));
    p->tab(35);
    p->print(QStringLiteral("Dr. Smith"));
    p->endLine();
    p->newPage();
    p->setCurrentY(400);
    p->tab(15);
    p->print(QStringLiteral("Page No. 2"));
    QVERIFY2(p->endDoc(), qPrintable(p->errorText()));

    // The fixed pitch of 6 points turns positions on the page into character columns, and the last
    // "-" sends the text to standard output, where runTool picks it up.
    const QByteArray text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-fixed"),
                                              QStringLiteral("6"), pdf, QStringLiteral("-")});
    QVERIFY2(!text.isEmpty(), "pdftotext gave no text");
    // pdftotext closes each page with a form feed, so the first piece is page one and the second
    // is page two.
    const QList<QByteArray> pages = text.split('\f');
    QVERIFY(pages.size() >= 2);
    QList<QByteArray> lines;
    for (const QByteArray& line : pages[0].split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line);
    QCOMPARE(lines.size(), 2);
    const QByteArray& heading = lines[0];
    const QByteArray& claim = lines[1];
    // 6 pt is the advance of 10 pt Courier-metric type, so pdftotext puts
    // every character in its own column.  It drops the common left margin, so compare columns
    // relative to each other: heading columns 10, 23, 40 over claim columns 7, 22, 35.
    const qsizetype date = heading.indexOf("DATE");
    // The differences from DATE in column 10: 7 - 10 = -3 here, then 23 - 10 = 13, 22 - 10 = 12,
    // 40 - 10 = 30 and 35 - 10 = 25.
    QCOMPARE(claim.indexOf("01-05-1996"), date - 3);
    QCOMPARE(heading.indexOf("NAME"), date + 13);
    QCOMPARE(claim.indexOf("Ann"), date + 12);
    QCOMPARE(heading.indexOf("PROVIDER"), date + 30);
    QCOMPARE(claim.indexOf("Dr. Smith"), date + 25);
    QVERIFY(pages[1].contains("Page No. 2"));

    // The rendered page: dark type on white, in the upper part of the page.
    const QString png = dir.filePath(QStringLiteral("page"));
    // Only page one is drawn, at 50 dots per inch. With -singlefile the tool adds no page number
    // to the name, so the result is page.png.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), pdf, png});
    QImage image(png + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    int darkTop = 0;
    int darkBottom = 0;
    // Counts pixels darker than mid-grey, those in the top quarter of the page apart from the
    // rest. Two lines of type must leave some in the first count and none in the second.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++(y < image.height() / 4 ? darkTop : darkBottom);
    QVERIFY(darkTop > 20);
    QCOMPARE(darkBottom, 0);
    // To look at the page by eye, set this variable to the path where the image should be saved.
    if (qEnvironmentVariableIsSet("VX_KEEP_PRINT"))
        image.save(QString::fromLocal8Bit(qgetenv("VX_KEEP_PRINT")));
}

void TestQtPrinter::unwritablePdfFails() {
    // Creating the printer and printing to it still work with a path that cannot be opened; the
    // failure comes out at endDoc, with the path in the error text.
    auto p = QtPrinter::toPdf(QStringLiteral("/nonexistent-dir/x/out.pdf"));
    p->print(QStringLiteral("lost"));
    QVERIFY(!p->endDoc());
    QVERIFY2(p->errorText().contains(QStringLiteral("/nonexistent-dir/x/out.pdf")),
             qPrintable(p->errorText()));
}

// Even under a umask that lets everyone read, a new PDF is the owner's only;
// one that exists keeps its permissions.
void TestQtPrinter::newPdfIsOwnerOnly() {
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("claim.pdf"));
    const QString existing = dir.filePath(QStringLiteral("shared.pdf"));
    QFile shared(existing);
    QVERIFY(shared.open(QIODevice::WriteOnly));
    shared.close();
    // Group read is the telling bit: it would vanish if the printer applied its owner-only rule to
    // a file that already exists.
    QVERIFY(shared.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup));
    // A umask of 0 takes no permission away, so a restricted new file can only be the printer's
    // doing. The umask belongs to the whole process and is put back after the loop.
    const mode_t old = ::umask(0);
    for (const QString& path : {fresh, existing}) {
        auto p = QtPrinter::toPdf(path);
        p->print(QStringLiteral("Ann"));
        QVERIFY(p->endDoc());
    }
    ::umask(old);
    QVERIFY(QFileInfo(fresh).size() > 0);
    // The mask keeps the user, group and other bits and drops Qt's separate owner bits, which
    // would otherwise spoil the comparison.
    QCOMPARE(QFileInfo(fresh).permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(QFileInfo(existing).permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
}

// Fonts need a GUI application object, so the guiless main of the other printer test would not do
// here.
QTEST_MAIN(TestQtPrinter)
#include "test_qt_printer.moc"
