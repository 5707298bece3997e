// Where a window opens, worked out from the screen, the main window and
// the remembered place; and the text that keeps a place.
#include "platform/window_place.h"

#include <QTest>

using namespace vx;

// Qt Test runs each private slot once per row of the slot with the same name plus "_data", so
// every function pair below shares its column names and types. Both tests are pure arithmetic on
// text and rectangles; no window is opened.
class TestWindowPlace : public QObject {
    Q_OBJECT
  private slots:
    void placeText_data();
    void placeText();
    void besideOrBelowTheMainWindow_data();
    void besideOrBelowTheMainWindow();
};

// The values streamed into a row must follow the order and the types of the columns added here,
// because QFETCH looks them up by name and type.
void TestWindowPlace::placeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QRect>("place");
    // The four numbers are left, top, width and height, not two corners.
    QTest::newRow("written form") << "640,12,600,400" << true << QRect(640, 12, 600, 400);
    // Blanks around a number are ignored, and a negative left edge is valid: a screen may lie left
    // of the main one. Only width and height have to be positive.
    QTest::newRow("blanks and a place left of the screen")
        << " -20 , 5,300, 200 " << true << QRect(-20, 5, 300, 200);
    QTest::newRow("three numbers") << "1,2,3" << false << QRect();
    QTest::newRow("five numbers") << "1,2,3,4,5" << false << QRect();
    QTest::newRow("no size") << "1,2,0,4" << false << QRect();
    QTest::newRow("negative size") << "1,2,30,-4" << false << QRect();
    QTest::newRow("not a number") << "1,2,30,x" << false << QRect();
    // 2000000000 still fits a 32-bit int, so this row needs a limit on the value itself; a failed
    // number conversion would not reject it.
    QTest::newRow("beyond any screen") << "1,2,30,2000000000" << false << QRect();
    QTest::newRow("empty") << "" << false << QRect();
}

void TestWindowPlace::placeText() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QRect, place);
    const std::optional<QRect> read = parseWindowPlace(text);
    QCOMPARE(read.has_value(), valid);
    // An invalid row has no rectangle to look at, and dereferencing the empty optional below would
    // be undefined.
    if (!valid)
        return;
    QCOMPARE(*read, place);
    // Written and read back, it is the same place.
    QCOMPARE(parseWindowPlace(windowPlaceText(*read)), read);
}

void TestWindowPlace::besideOrBelowTheMainWindow_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("mainWindow");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("remembered"); // (-1, -1): none
    QTest::addColumn<QPoint>("firstPlace"); // (-1, -1): none
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QRect>("other"); // a second screen's free area; empty: none
    // Stands for "not given" in the two point columns, so no row can test a real place at (-1,
    // -1).
    const QPoint none(-1, -1);
    const QRect wide(0, 0, 1920, 1080);
    const QRect main(0, 0, 630, 420);
    const QSize list(640, 460);
    // Windows are set 8 pixels apart with their tops level: 630 + 8 = 638. Below would fit too
    // (428 + 460 = 888 of 1080), so the right side goes first.
    QTest::newRow("room on the right")
        << wide << main << list << none << none << QRect(638, 0, 640, 460) << QRect();
    QTest::newRow("no room on the right: below") << QRect(0, 0, 1024, 1080) << main << list << none
                                                 << none << QRect(0, 428, 640, 460) << QRect();
    // Right would start at 1288, past the screen, and below would end at 888 of 800. Left gives
    // 650 - 8 - 640 = 2.
    QTest::newRow("main window moved right: left of it")
        << QRect(0, 0, 1280, 800) << QRect(650, 0, 630, 420) << list << none << none
        << QRect(2, 0, 640, 460) << QRect();
    // Below would start at 948 and end at 1408 of 1000, and left would be negative. Above gives
    // 520 - 8 - 460 = 52.
    QTest::newRow("main window at the bottom: above it")
        << QRect(0, 0, 1024, 1000) << QRect(0, 520, 630, 420) << list << none << none
        << QRect(0, 52, 640, 460) << QRect();
    // No side has room: moved onto the screen where it covers least.
    QTest::newRow("small screen") << QRect(0, 0, 800, 800) << main << list << none << none
                                  << QRect(0, 340, 640, 460) << QRect();
    QTest::newRow("screen below a panel")
        << QRect(0, 30, 1920, 1050) << QRect(0, 30, 630, 420) << list << none << none
        << QRect(638, 30, 640, 460) << QRect();
    QTest::newRow("remembered place kept")
        << wide << main << list << QPoint(100, 200) << none << QRect(100, 200, 640, 460) << QRect();
    // Each axis is moved by itself and the size is kept: 1920 - 640 = 1280 across, and -50 becomes
    // 0.
    QTest::newRow("remembered place off the screen: moved back")
        << wide << main << list << QPoint(1700, -50) << none << QRect(1280, 0, 640, 460) << QRect();
    QTest::newRow("first place of its own")
        << wide << main << list << none << QPoint(109, 167) << QRect(109, 167, 640, 460) << QRect();
    QTest::newRow("remembered place before the first place")
        << wide << main << list << QPoint(5, 6) << QPoint(109, 167) << QRect(5, 6, 640, 460)
        << QRect();
    QTest::newRow("larger than the screen: cut to it at its top left")
        << QRect(0, 0, 600, 400) << main << list << none << none << QRect(0, 0, 600, 400)
        << QRect();
    QTest::newRow("no main window: top left")
        << wide << QRect() << list << none << none << QRect(0, 0, 640, 460) << QRect();
    // The window it serves is a window beside the main window: a picker
    // opens beside that one, not over it.
    QTest::newRow("beside the window it serves")
        << wide << QRect(638, 0, 640, 480) << QSize(180, 140) << none << none
        << QRect(1286, 0, 180, 140) << QRect();
    // The right side would start at 1608 of 1600. Left has room as well (956 - 8 - 180 = 768), so
    // this row also fixes that below is tried before left.
    QTest::newRow("window it serves at the right edge: below it")
        << QRect(0, 0, 1600, 900) << QRect(956, 0, 644, 500) << QSize(180, 140) << none << none
        << QRect(956, 508, 180, 140) << QRect();
    // A place on a second screen stays there; one on no screen (a screen
    // since taken away) is not used.
    QTest::newRow("remembered place on the second screen")
        << wide << main << list << QPoint(2000, 100) << none << QRect(2000, 100, 640, 460)
        << QRect(1920, 0, 1280, 1024);
    // The limits are those of the second screen: 1920 + 1280 - 640 = 2560 across and 1024 - 460 =
    // 564 down.
    QTest::newRow("remembered place partly off the second screen: moved onto it")
        << wide << main << list << QPoint(2900, 700) << none << QRect(2560, 564, 640, 460)
        << QRect(1920, 0, 1280, 1024);
    QTest::newRow("remembered place on no screen: beside the main window")
        << wide << main << list << QPoint(2000, 100) << none << QRect(638, 0, 640, 460) << QRect();
}

void TestWindowPlace::besideOrBelowTheMainWindow() {
    QFETCH(QRect, screen);
    QFETCH(QRect, mainWindow);
    QFETCH(QSize, size);
    QFETCH(QPoint, remembered);
    QFETCH(QPoint, firstPlace);
    QFETCH(QRect, place);
    QFETCH(QRect, other);
    PlaceRequest r;
    r.screen = screen;
    // An empty rectangle means a single screen, so the list stays empty instead of holding a
    // screen without area.
    if (!other.isEmpty())
        r.otherScreens.append(other);
    r.mainWindow = mainWindow;
    r.size = size;
    if (remembered != QPoint(-1, -1))
        r.remembered = remembered;
    if (firstPlace != QPoint(-1, -1))
        r.firstPlace = firstPlace;
    const QRect got = placeWindow(r);
    QCOMPARE(got, place);
    // The window must lie wholly on one screen; straddling two fails. With no second screen, the
    // empty rectangle contains nothing, so only the first one counts.
    QVERIFY(screen.contains(got) || other.contains(got));
}

// QRect, QPoint and QSize need no GUI application, so the test also runs where there is no
// display.
QTEST_GUILESS_MAIN(TestWindowPlace)
#include "test_window_place.moc"
