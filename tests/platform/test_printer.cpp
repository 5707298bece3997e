/*
 * Checks how a Printer turns units, tab columns and line ends into positions, using
 * RecordingPrinter, which keeps what is printed in its items list. Each printer test builds its
 * own, prints, then compares the cursor or the recorded items and page lines. No GUI application
 * is started: the expected sizes are plain arithmetic, 0.6 of the type size per character and 1.2
 * per line. The factory test is the one that touches shared state, the function behind
 * printing::open.
 */
#include "platform/printer.h"

#include <QTest>

using namespace vx;

class TestPrinter : public QObject {
    Q_OBJECT
  private slots:
    void positionsConvertBetweenUnits();
    void tabPrintAndEndLineFollowFontMetrics();
    void pageLinesRebuildTheLayout();
    void newPageAndEndDoc();
    void factoryHandsOutPrinters();
};

void TestPrinter::positionsConvertBetweenUnits() {
    RecordingPrinter p;
    QCOMPARE(p.unit(), Printer::Unit::Twips);
    QCOMPARE(p.pageWidth(), 11520.0);
    // Set in twips and read back in inches below: a change of unit converts the cursor and does
    // not move it.
    p.setCurrentY(1650);
    p.setUnit(Printer::Unit::Inches);
    QCOMPARE(p.pageWidth(), 8.0);
    QCOMPARE(p.currentY(), 1650.0 / 1440.0);
    p.setCurrentX(0.5);
    p.setCurrentY(0.9);
    p.print(QStringLiteral("ANN"));
    QCOMPARE(p.items.size(), 1);
    // Items stay in twips even when the printer works in inches: 0.5 * 1440 = 720 and 0.9 * 1440 =
    // 1296.
    QCOMPARE(p.items[0].x, 720.0);
    QCOMPARE(p.items[0].y, 1296.0);
    // 10 pt: 6 pt = 120 twips per character, three characters.
    QCOMPARE(p.currentX(), 0.5 + 360.0 / 1440.0);
    QCOMPARE(p.textWidth(QStringLiteral("AB")), 240.0 / 1440.0);
}

void TestPrinter::tabPrintAndEndLineFollowFontMetrics() {
    RecordingPrinter p;
    p.setFontName(QStringLiteral("courier new"));
    p.setFontSize(12);
    // Columns count from 1, so tab(10) leaves nine characters to its left.
    p.tab(10);
    // 12 pt: 0.6 * 12 = 7.2 pt = 144 twips per character.
    QCOMPARE(p.currentX(), 9 * 144.0);
    p.print(QStringLiteral("Hello"));
    QCOMPARE(p.currentX(), 14 * 144.0);
    p.endLine();
    QCOMPARE(p.currentX(), 0.0);
    // 1.2 * 12 pt = 14.4 pt = 288 twips.
    QCOMPARE(p.currentY(), 288.0);
    // Column 0 lands on the left edge, not one character before it.
    p.tab(0);
    p.print(QStringLiteral("x"));
    QCOMPARE(p.items[0].font, QStringLiteral("courier new"));
    QCOMPARE(p.items[0].size, 12.0);
    QCOMPARE(p.items[1].x, 0.0);
    QCOMPARE(p.items[1].y, 288.0);
}

void TestPrinter::pageLinesRebuildTheLayout() {
    RecordingPrinter p;
    p.endLine(); // an empty line prints nothing
    p.tab(5);
    p.print(QStringLiteral("DATE"));
    p.tab(12);
    p.print(QStringLiteral("NAME"));
    p.endLine();
    p.tab(3);
    p.print(QStringLiteral("a"));
    p.print(QStringLiteral("bc"));
    // An item placed by twips lands on the column its x falls on.
    p.setCurrentY(p.currentY());
    // Nine characters of 120 twips lie to the left, so Z falls in column 10.
    p.setCurrentX(120 * 9);
    p.print(QStringLiteral("Z"));
    QCOMPARE(p.pageLines(1),
             (QStringList{QStringLiteral("    DATE   NAME"), QStringLiteral("  abc    Z")}));
    QCOMPARE(p.pageTexts(1),
             (QStringList{QStringLiteral("DATE"), QStringLiteral("NAME"), QStringLiteral("a"),
                          QStringLiteral("bc"), QStringLiteral("Z")}));
    QVERIFY(p.pageLines(2).isEmpty());
}

void TestPrinter::newPageAndEndDoc() {
    RecordingPrinter p;
    QCOMPARE(p.pages(), 1);
    p.setCurrentY(500);
    // Moves the cursor off the left edge, so that the zero after newPage shows a real reset.
    p.tab(4);
    p.newPage();
    QCOMPARE(p.pages(), 2);
    QCOMPARE(p.currentX(), 0.0);
    QCOMPARE(p.currentY(), 0.0);
    p.print(QStringLiteral("Page No. 2"));
    QCOMPARE(p.items.last().page, 2);
    QCOMPARE(p.pageLines(2), QStringList{QStringLiteral("Page No. 2")});
    QVERIFY(!p.ended);
    QVERIFY(p.endDoc());
    QVERIFY(p.ended);
    QVERIFY(p.errorText().isEmpty());

    RecordingPrinter failing;
    failing.failWith = QStringLiteral("out of paper");
    QVERIFY(!failing.endDoc());
    QCOMPARE(failing.errorText(), QStringLiteral("out of paper"));
}

void TestPrinter::factoryHandsOutPrinters() {
    printing::setFactory({});
    QVERIFY(!printing::open(nullptr));

    auto kept = std::make_shared<RecordingPrinter>();
    QObject window;
    QObject* askedBy = nullptr;
    // Captures locals by reference, so this factory has to be replaced before the test returns.
    printing::setFactory([&](QObject* parent) {
        askedBy = parent;
        return kept;
    });
    QCOMPARE(printing::open(&window).get(), kept.get());
    QCOMPARE(askedBy, &window);

    // A cancelled print dialog.
    printing::setFactory([](QObject*) { return std::shared_ptr<Printer>(); });
    QVERIFY(!printing::open(&window));
    printing::setFactory({});
}

QTEST_GUILESS_MAIN(TestPrinter)
#include "test_printer.moc"
