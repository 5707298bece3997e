// The charts' value axis and the parts of stacked bars.

#include "summary/chart_axis.h"

#include <QTest>

using namespace vx;

Q_DECLARE_METATYPE(vx::ValueTicks)

class TestChartAxis : public QObject {
    Q_OBJECT
  private slots:
    void niceTicks_data();
    void niceTicks();
    void stackedPartsGoUpAndDownFromZero();
    void rangeOfTheBars();
};

void TestChartAxis::niceTicks_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<ValueTicks>("expected"); // min, max, step, count

    // The range rounded up to 1, 2 or 5 times a power of ten, divided by
    // four (five ticks wanted), rounded to the nearest of 1, 2, 5 times a
    // power of ten; the ends widened to whole steps.
    //   range 1 -> 0.25 -> 0.2, but the labels are whole numbers: step 1.
    QTest::newRow("0..1") << 0.0 << 1.0 << ValueTicks{0, 1, 1, 2};
    //   range 7 -> 10 -> 2.5 -> 2; 7 rounds up to 8.
    QTest::newRow("0..7") << 0.0 << 7.0 << ValueTicks{0, 8, 2, 5};
    //   range 1234.5 -> 2000 -> 500; 1234.5 rounds up to 1500.
    QTest::newRow("0..1234.5") << 0.0 << 1234.5 << ValueTicks{0, 1500, 500, 4};
    //   range 155 -> 200 -> 50; -35 down to -50, 120 up to 150.
    QTest::newRow("-35..120") << -35.0 << 120.0 << ValueTicks{-50, 150, 50, 5};
    //   all below zero: range 1234.5 -> 2000 -> 500; -1234.5 down to -1500.
    QTest::newRow("-1234.5..0") << -1234.5 << 0.0 << ValueTicks{-1500, 0, 500, 4};
    //   a power of ten is its own ceiling: range 100 -> 25 -> 20.
    QTest::newRow("0..100") << 0.0 << 100.0 << ValueTicks{0, 100, 20, 6};
    //   range 1e6 -> 250000 -> 200000.
    QTest::newRow("0..1000000") << 0.0 << 1e6 << ValueTicks{0, 1e6, 2e5, 6};
    //   a year with claims that cost nothing (or none): the axis still
    //   reaches 1.
    QTest::newRow("0..0") << 0.0 << 0.0 << ValueTicks{0, 1, 1, 2};
    //   the axis always holds zero: 3..7 is drawn as 0..7.
    QTest::newRow("3..7") << 3.0 << 7.0 << ValueTicks{0, 8, 2, 5};
    //   half a dollar below zero is a whole step below it.
    QTest::newRow("-0.5..1") << -0.5 << 1.0 << ValueTicks{-1, 1, 1, 3};
}

void TestChartAxis::niceTicks() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(ValueTicks, expected);
    const ValueTicks t = vx::niceTicks(low, high);
    QCOMPARE(t.min, expected.min);
    QCOMPARE(t.max, expected.max);
    QCOMPARE(t.step, expected.step);
    QCOMPARE(t.count, expected.count);
    // The ticks span the axis exactly and hold every value.
    QCOMPARE(t.min + (t.count - 1) * t.step, t.max);
    QVERIFY(t.min <= low && t.max >= high);
}

void TestChartAxis::stackedPartsGoUpAndDownFromZero() {
    // Two categories, four sets.  First category: +30 and +10 stack upwards
    // (0..30, 30..40), -20 and -5 downwards (0..-20, -20..-25).  Second:
    // 5 (0..5), 0 (nothing, at the top of the 5), -1 (0..-1), 2 on top of
    // the 5 (5..7).
    const auto spans = stackSpans({{30, 5}, {-20, 0}, {10, -1}, {-5, 2}});
    const std::vector<std::vector<BarSpan>> expected{
        {{0, 30}, {0, 5}}, {{0, -20}, {5, 5}}, {{30, 40}, {0, -1}}, {{-20, -25}, {5, 7}}};
    QCOMPARE(spans, expected);
    // A set shorter than the others counts as zeros where it has no value.
    const auto ragged = stackSpans({{1, 2}, {3}});
    QCOMPARE(ragged[1].size(), size_t(2));
    QCOMPARE(ragged[1][1], (BarSpan{2, 2}));
}

void TestChartAxis::rangeOfTheBars() {
    const std::vector<std::vector<double>> sets{{30, 5}, {-20, 0}, {10, -1}, {-5, 2}};
    // Stacked, the bars reach from -25 to 40 (the sums above); side by side
    // from the lowest value to the highest.
    const ValueRange stacked = barRange(sets, true);
    QCOMPARE(stacked.low, -25.0);
    QCOMPARE(stacked.high, 40.0);
    const ValueRange apart = barRange(sets, false);
    QCOMPARE(apart.low, -20.0);
    QCOMPARE(apart.high, 30.0);
    // No bars: nothing but zero.
    QCOMPARE(barRange({}, true).high, 0.0);
}

QTEST_APPLESS_MAIN(TestChartAxis)
#include "test_chart_axis.moc"
