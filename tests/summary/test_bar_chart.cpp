// The bar chart the year summary draws: where its bars, zero line and
// legend go, read from its geometry and from the painted pixels.

#include "summary/gui_bar_chart.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace vx;

namespace {

const QColor Red(200, 0, 0), Green(0, 140, 0), Blue(0, 0, 200), Ink(10, 10, 10);

ChartColours colours() {
    ChartColours c;
    c.background = QColor(250, 250, 250);
    c.text = Ink;
    c.grid = QColor(160, 160, 160);
    c.sets = {Red, Green, Blue};
    return c;
}

// The chart painted at its size, as the screen shows it.
QImage painted(BarChart& chart) {
    QImage image(chart.size(), QImage::Format_RGB32);
    QPainter p(&image);
    chart.paintChart(p, QSizeF(chart.size()));
    return image;
}

// Pixels of the colour outside the rectangle.
int pixelsOutside(const QImage& image, const QRectF& area, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!area.contains(x + 0.5, y + 0.5) && image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

// Pixels of the colour inside the rectangle.
int pixelsInside(const QImage& image, const QRect& area, const QColor& colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

// Rows above the given height that have a dark pixel (text) on them.
int rowsWithText(const QImage& image, int below) {
    int rows = 0;
    for (int y = 0; y < below; ++y) {
        bool dark = false;
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 128;
        rows += dark ? 1 : 0;
    }
    return rows;
}

} // namespace

class TestBarChart : public QObject {
    Q_OBJECT
  private slots:
    void stackedNegativePartsGoDown();
    void sideBySideBars();
    void legendShownAndHidden_data();
    void legendShownAndHidden();
    void printedAtAnotherScale();
    void labelsUnderTheBarsStandApart_data();
    void labelsUnderTheBarsStandApart();
};

void TestBarChart::stackedNegativePartsGoDown() {
    // January: +30 and +10 stack upwards (0..30, 30..40), -20 and -5
    // downwards (0..-20, -20..-25).  The bars reach -25..40: the axis runs
    // -40..40 in steps of 20 (range 65 -> 100 -> 25 -> 20), so zero is in
    // the middle.
    BarChart chart;
    chart.resize(420, 280);
    chart.setColours(colours());
    chart.setData(BarChart::Mode::Stacked, {QStringLiteral("Jan"), QStringLiteral("Feb")},
                  {{QStringLiteral("A"), {30, 0}},
                   {QStringLiteral("B"), {-20, 0}},
                   {QStringLiteral("C"), {10, 0}},
                   {QStringLiteral("D"), {-5, 0}}});
    QVERIFY(chart.stacked());
    QCOMPARE(chart.ticks(), (ValueTicks{-40, 40, 20, 5}));
    const QSizeF size(chart.size());
    const QRectF plot = chart.plotArea(size);
    const double zero = plot.center().y();
    const double perDollar = plot.height() / 80;
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    const QRectF a = chart.barRect(size, 0, 0), b = chart.barRect(size, 1, 0),
                 c = chart.barRect(size, 2, 0), d = chart.barRect(size, 3, 0);
    QVERIFY(near(a.bottom(), zero) && near(a.height(), 30 * perDollar));
    QVERIFY(near(b.top(), zero) && near(b.height(), 20 * perDollar));
    QVERIFY(near(c.bottom(), a.top()) && near(c.height(), 10 * perDollar));
    QVERIFY(near(d.top(), b.bottom()) && near(d.height(), 5 * perDollar));
    // One column: every part as wide as the others and in its category.
    for (const QRectF& r : {b, c, d})
        QVERIFY(near(r.left(), a.left()) && near(r.width(), a.width()));
    QVERIFY(a.right() < plot.center().x());
    // February has nothing to draw.
    QVERIFY(chart.barRect(size, 0, 1).isEmpty());

    // Painted: each part in its set's colour, and the zero line in the
    // text colour across the plot (here in February's empty column).
    const QImage image = painted(chart);
    QCOMPARE(image.pixelColor(a.center().toPoint()), Red);
    QCOMPARE(image.pixelColor(b.center().toPoint()), Green);
    QCOMPARE(image.pixelColor(c.center().toPoint()), Blue);
    QCOMPARE(image.pixelColor(d.center().toPoint()), Red); // the colours repeat
    // Inside the plot, away from its frame, the only ink is the zero line.
    const QRect inside = plot.toAlignedRect().adjusted(2, 2, -2, -2);
    QVERIFY(pixelsInside(image, inside, Ink) > 0);
    const int x = int(plot.left() + plot.width() * 0.75);
    QCOMPARE(pixelsInside(image, QRect(x, int(zero) - 1, 1, 3), Ink), 1);

    // Without values below zero there is no zero line: no ink in the plot.
    chart.setData(BarChart::Mode::Stacked, {QStringLiteral("Jan")}, {{QStringLiteral("A"), {30}}});
    QCOMPARE(chart.ticks().min, 0.0);
    QCOMPARE(pixelsInside(painted(chart),
                          chart.plotArea(size).toAlignedRect().adjusted(2, 2, -2, -2), Ink),
             0);
}

void TestBarChart::sideBySideBars() {
    // One category, three sets: 50, 0 and -25 side by side from zero, in
    // the order of the sets; the axis runs -40..60 (range 75 -> 100 -> 20).
    BarChart chart;
    chart.resize(420, 280);
    chart.setColours(colours());
    chart.setData(BarChart::Mode::SideBySide, {QStringLiteral("2026")},
                  {{QStringLiteral("Billed"), {50}},
                   {QStringLiteral("Paid back"), {0}},
                   {QStringLiteral("Net cost"), {-25}}});
    QVERIFY(!chart.stacked());
    QCOMPARE(chart.ticks(), (ValueTicks{-40, 60, 20, 6}));
    const QSizeF size(chart.size());
    const QRectF plot = chart.plotArea(size);
    const double zero = plot.bottom() - plot.height() * 40 / 100;
    const QRectF billed = chart.barRect(size, 0, 0), back = chart.barRect(size, 1, 0),
                 net = chart.barRect(size, 2, 0);
    QVERIFY(std::abs(billed.bottom() - zero) < 1e-6);
    QVERIFY(std::abs(net.top() - zero) < 1e-6);
    QVERIFY(std::abs(billed.height() - 2 * net.height()) < 1e-6);
    QVERIFY(back.height() == 0);
    QVERIFY(billed.right() <= back.left() + 1e-6 && back.right() <= net.left() + 1e-6);
    // The group sits in the middle of its category, half as wide.
    QVERIFY(std::abs((billed.left() + net.right()) / 2 - plot.center().x()) < 1e-6);
    QVERIFY(std::abs(net.right() - billed.left() - plot.width() / 2) < 1e-6);
    const QImage image = painted(chart);
    QCOMPARE(image.pixelColor(billed.center().toPoint()), Red);
    QCOMPARE(image.pixelColor(net.center().toPoint()), Blue);
}

void TestBarChart::legendShownAndHidden_data() {
    QTest::addColumn<int>("alignment");
    QTest::newRow("below") << int(Qt::AlignBottom);
    QTest::newRow("beside") << int(Qt::AlignRight);
}

void TestBarChart::legendShownAndHidden() {
    QFETCH(int, alignment);
    BarChart chart;
    chart.resize(420, 280);
    chart.setColours(colours());
    chart.setLegendAlignment(Qt::Alignment(alignment));
    chart.setData(BarChart::Mode::Stacked, {QStringLiteral("Jan"), QStringLiteral("Feb")},
                  {{QStringLiteral("Ann"), {10, 20}}, {QStringLiteral("Bob"), {5, 0}}});
    const QSizeF size(chart.size());
    const QRectF withLegend = chart.plotArea(size);
    const QRectF legend = chart.legendArea(size);
    QVERIFY(chart.legendVisible());
    QVERIFY(!legend.isEmpty());
    QVERIFY(!legend.intersects(withLegend));
    if (alignment == Qt::AlignBottom)
        QVERIFY(legend.top() > withLegend.bottom());
    else
        QVERIFY(legend.left() > withLegend.right());
    // The legend's colour squares are the only bar colours outside the bars'
    // area.
    QVERIFY(pixelsOutside(painted(chart), withLegend, Red) > 0);
    QVERIFY(pixelsOutside(painted(chart), withLegend, Green) > 0);

    chart.setLegendVisible(false);
    QVERIFY(chart.legendArea(size).isEmpty());
    const QRectF without = chart.plotArea(size);
    // The bars take the room the legend had.
    QVERIFY(without.contains(withLegend) && without != withLegend);
    const QImage hidden = painted(chart);
    QCOMPARE(pixelsOutside(hidden, without, Red), 0);
    QCOMPARE(pixelsOutside(hidden, without, Green), 0);
}

void TestBarChart::printedAtAnotherScale() {
    // The printout draws the chart on a painter scaled to the page: the
    // same picture, three times as large.
    BarChart chart;
    chart.resize(420, 280);
    chart.setColours(colours());
    chart.setTitle(QStringLiteral("Totals"));
    chart.setData(BarChart::Mode::SideBySide, {QStringLiteral("2025"), QStringLiteral("2026")},
                  {{QStringLiteral("Billed"), {100, 300}}});
    const QSizeF size(chart.size());
    QImage page(QSize(1260, 840), QImage::Format_RGB32);
    page.fill(Qt::black);
    {
        QPainter p(&page);
        p.scale(3, 3);
        chart.paintChart(p, size);
    }
    const QImage screen = painted(chart);
    for (int category : {0, 1}) {
        const QRectF bar = chart.barRect(size, 0, category);
        QCOMPARE(screen.pixelColor(bar.center().toPoint()), Red);
        QCOMPARE(page.pixelColor((bar.center() * 3).toPoint()), Red);
    }
    // The whole page is the chart's: its background reaches the corners.
    QCOMPARE(page.pixelColor(1250, 830), colours().background);
    // The title is drawn three times as large: text on three times as
    // many rows above the bars.
    const int screenRows = rowsWithText(screen, int(chart.plotArea(size).top()));
    const int pageRows = rowsWithText(page, int(chart.plotArea(size).top() * 3));
    QVERIFY2(screenRows > 3, qPrintable(QString::number(screenRows)));
    QVERIFY2(pageRows >= 2.5 * screenRows && pageRows <= 3.5 * screenRows,
             qPrintable(QStringLiteral("%1 %2").arg(pageRows).arg(screenRows)));
}

void TestBarChart::labelsUnderTheBarsStandApart_data() {
    // The room of a category, in the widest full name plus a space (full)
    // or the widest letter plus a space (letter); and what is drawn there:
    // the letters or the names, and every how many'th of them.
    QTest::addColumn<bool>("letters");
    QTest::addColumn<double>("full");
    QTest::addColumn<double>("letter");
    QTest::addColumn<bool>("shortDrawn");
    QTest::addColumn<int>("every");
    QTest::newRow("names fit") << true << 1.6 << 0.0 << false << 1;
    QTest::newRow("names just fit") << true << 1.02 << 0.0 << false << 1;
    QTest::newRow("letters instead") << true << 0.0 << 1.1 << true << 1;
    QTest::newRow("every second letter") << true << 0.0 << 0.7 << true << 2;
    QTest::newRow("every third letter") << true << 0.0 << 0.4 << true << 3;
    QTest::newRow("no letters: every second name") << false << 0.7 << 0.0 << false << 2;
    QTest::newRow("no letters: every fifth name") << false << 0.21 << 0.0 << false << 5;
}

void TestBarChart::labelsUnderTheBarsStandApart() {
    QFETCH(bool, letters);
    QFETCH(double, full);
    QFETCH(double, letter);
    QFETCH(bool, shortDrawn);
    QFETCH(int, every);
    QStringList months, initials;
    for (const char* m :
         {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}) {
        months << QString::fromLatin1(m);
        initials << months.last().left(1);
    }
    BarChart chart;
    chart.setLegendVisible(false);
    chart.setData(BarChart::Mode::Stacked, months, {{QStringLiteral("Ann"), {}}},
                  letters ? initials : QStringList());
    // The chart draws in its font's whole pixels.
    QFont font = chart.font();
    font.setPixelSize(QFontInfo(font).pixelSize());
    const QFontMetricsF fm(font);
    const double space = std::ceil(fm.horizontalAdvance(QLatin1Char(' ')));
    double widestName = 0, widestLetter = 0;
    for (int i = 0; i < 12; ++i) {
        widestName = std::max(widestName, fm.horizontalAdvance(months[i]));
        widestLetter = std::max(widestLetter, fm.horizontalAdvance(initials[i]));
    }
    const double room = full > 0 ? full * (widestName + space) : letter * (widestLetter + space);
    // The chart as wide as twelve such rooms and its margins.
    const QRectF probe = chart.plotArea(QSizeF(1000, 300));
    const QSizeF size(1000 - probe.width() + 12 * room, 300);
    chart.resize(size.toSize());
    const QRectF plot = chart.plotArea(size);
    const double cw = plot.width() / 12;

    const std::vector<QRectF> labels = chart.categoryLabelRects(size);
    QCOMPARE(int(labels.size()), (12 + every - 1) / every);
    // The last month always has its label; the others every'th before it.
    for (size_t i = 0; i < labels.size(); ++i) {
        const int month = 11 - int(labels.size() - 1 - i) * every;
        QVERIFY(std::abs(labels[i].center().x() - (plot.left() + (month + 0.5) * cw)) < 0.01);
        // The letter or the name: whichever its width is nearer.
        const double w = labels[i].width();
        const bool asLetter = std::abs(w - fm.horizontalAdvance(initials[month])) <
                              std::abs(w - fm.horizontalAdvance(months[month]));
        QVERIFY2(asLetter == shortDrawn,
                 qPrintable(QStringLiteral("%1: %2 wide").arg(month).arg(w)));
        if (i > 0)
            QVERIFY2(labels[i].left() - labels[i - 1].right() >= space - 0.01,
                     qPrintable(
                         QStringLiteral("%1 apart").arg(labels[i].left() - labels[i - 1].right())));
    }
    // What the chart paints is what it says: no dark pixel under the bars
    // outside the labels' rectangles (the grid and frame are lighter; the
    // value axis's labels end left of the bars).
    chart.setColours(colours());
    const QImage image = painted(chart);
    for (int y = int(plot.bottom()) + 2; y < int(size.height()) - 2; ++y)
        for (int x = int(plot.left()); x < int(size.width()) - 2; ++x) {
            if (qGray(image.pixel(x, y)) >= 128)
                continue;
            bool inLabel = false;
            for (const QRectF& r : labels)
                inLabel = inLabel || r.adjusted(-1, -1, 1, 1).contains(x + 0.5, y + 0.5);
            QVERIFY2(inLabel, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
        }
}

QTEST_MAIN(TestBarChart)
#include "test_bar_chart.moc"
