#include "ui_util/draw_frame_3d.h"

#include <QListWidget>
#include <QPainter>
#include <QTest>

using namespace vx;

namespace {
const QColor background(200, 220, 240);
const QColor gray(128, 128, 128);
const QColor white(255, 255, 255);
const QColor black(0, 0, 0);

// A window that frames one control from its paintEvent, the way the
// program's windows do.
class Surface : public QWidget {
  public:
    QString style = QStringLiteral("sunken");
    int width = 1;
    QWidget* control = nullptr;
    // The painter's pen and transform before and after the call.
    QPen penBefore, penAfter;
    QTransform transformBefore, transformAfter;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), background);
        // A window drawing in twips at 96 dpi, with its own pen.
        p.scale(96.0 / 1440.0, 96.0 / 1440.0);
        p.setPen(QPen(Qt::red, 3));
        penBefore = p.pen();
        transformBefore = p.transform();
        DrawFrame3D(p, control, style, width);
        penAfter = p.pen();
        transformAfter = p.transform();
    }
};

QImage paint(Surface& s) {
    return s.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colours of one ring at distance i around the rectangle r, as the
// corners and the middle of each edge.
struct Ring {
    QColor topLeft, topMid, topRight, rightMid, bottomRight, bottomMid, bottomLeft, leftMid;
};

Ring ringAt(const QImage& img, const QRect& r, int i) {
    const int x0 = r.x() - i;
    const int y0 = r.y() - i;
    const int x1 = x0 + r.width() + 2 * i - 1;
    const int y1 = y0 + r.height() + 2 * i - 1;
    const int xm = (x0 + x1) / 2;
    const int ym = (y0 + y1) / 2;
    auto at = [&](int x, int y) { return QColor(img.pixel(x, y)); };
    return {at(x0, y0), at(xm, y0), at(x1, y0), at(x1, ym),
            at(x1, y1), at(xm, y1), at(x0, y1), at(x0, ym)};
}

void checkRing(const Ring& ring, const QColor& ul, const QColor& lr) {
    QCOMPARE(ring.topLeft, ul);
    QCOMPARE(ring.topMid, ul);
    QCOMPARE(ring.leftMid, ul);
    // The left edge is drawn last and ends on the bottom-left corner.
    QCOMPARE(ring.bottomLeft, ul);
    // The right edge starts on the top-right corner.
    QCOMPARE(ring.topRight, lr);
    QCOMPARE(ring.rightMid, lr);
    QCOMPARE(ring.bottomRight, lr);
    QCOMPARE(ring.bottomMid, lr);
}
} // namespace

class TestDrawFrame3D : public QObject {
    Q_OBJECT
  private slots:
    void ringOneLiesAgainstTheControl();
    void rings_data();
    void rings();
    void controlInsideAFrameIsMapped();
};

void TestDrawFrame3D::ringOneLiesAgainstTheControl() {
    Surface s;
    s.resize(200, 150);
    auto* list = new QListWidget(&s);
    list->setGeometry(20, 30, 100, 40);
    s.control = list;
    const QImage img = paint(s);
    // Ring 1 runs from (19, 29) to (120, 70).
    QCOMPARE(QColor(img.pixel(19, 29)), gray);
    QCOMPARE(QColor(img.pixel(120, 29)), white);
    QCOMPARE(QColor(img.pixel(120, 70)), white);
    QCOMPARE(QColor(img.pixel(19, 70)), gray);
    QCOMPARE(QColor(img.pixel(70, 29)), gray);
    QCOMPARE(QColor(img.pixel(70, 70)), white);
    // Nothing outside it, and the control itself covers the inside.
    QCOMPARE(QColor(img.pixel(18, 28)), background);
    QCOMPARE(QColor(img.pixel(121, 71)), background);
    QCOMPARE(QColor(img.pixel(70, 28)), background);
    // The window's own pen and twips transform are back after the call.
    QCOMPARE(s.penAfter, s.penBefore);
    QCOMPARE(s.transformAfter, s.transformBefore);
}

void TestDrawFrame3D::rings_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rings");
    QTest::addColumn<bool>("raised");
    QTest::newRow("sunken 1") << "sunken" << 1 << 1 << false;
    QTest::newRow("width 0 is 1") << "sunken" << 0 << 1 << false;
    QTest::newRow("width -3 is 1") << "sunken" << -3 << 1 << false;
    QTest::newRow("width 2, no black") << "sunken" << 2 << 2 << false;
    QTest::newRow("width 3 gets black") << "sunken" << 3 << 3 << false;
    QTest::newRow("width 12 is 8") << "sunken" << 12 << 8 << false;
    QTest::newRow("SUNKEN") << "SUNKEN" << 2 << 2 << false;
    QTest::newRow("raised") << "raised" << 3 << 3 << true;
    QTest::newRow("Raised") << "Raised" << 1 << 1 << true;
}

void TestDrawFrame3D::rings() {
    QFETCH(QString, style);
    QFETCH(int, width);
    QFETCH(int, rings);
    QFETCH(bool, raised);
    Surface s;
    s.resize(200, 150);
    auto* edit = new QWidget(&s);
    edit->setGeometry(20, 30, 100, 40);
    s.control = edit;
    s.style = style;
    s.width = width;
    const QImage img = paint(s);
    const QRect r = edit->geometry();
    for (int i = 1; i <= rings; ++i) {
        checkRing(ringAt(img, r, i), raised ? white : gray, raised ? gray : white);
        if (QTest::currentTestFailed())
            qWarning() << "ring" << i;
    }
    if (rings > 2) {
        checkRing(ringAt(img, r, rings + 1), black, black);
        checkRing(ringAt(img, r, rings + 2), background, background);
    } else {
        checkRing(ringAt(img, r, rings + 1), background, background);
    }
}

void TestDrawFrame3D::controlInsideAFrameIsMapped() {
    Surface s;
    s.resize(200, 150);
    auto* frame = new QWidget(&s);
    frame->setGeometry(10, 10, 180, 130);
    auto* control = new QWidget(frame);
    control->setGeometry(20, 30, 100, 40);
    s.control = control;
    const QImage img = paint(s);
    checkRing(ringAt(img, QRect(30, 40, 100, 40), 1), gray, white);
}

QTEST_MAIN(TestDrawFrame3D)
#include "test_draw_frame_3d.moc"
