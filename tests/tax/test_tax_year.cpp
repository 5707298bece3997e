// The tax year's mileage: the rate of the visit's day, half years included,
// no rate for a year the table does not know, and costs rounded to the cent.
#include "tax/tax_year.h"

#include <QTest>

using namespace vx;

class TestTaxYear : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void rateOfTheDay_data();
    void rateOfTheDay();
    void mileageCost_data();
    void mileageCost();
};

void TestTaxYear::rateOfTheDay_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<qint64>("perMile"); // -1: none known
    QTest::newRow("2022, first half") << QDate(2022, 6, 30) << qint64(1800);
    QTest::newRow("2022, second half") << QDate(2022, 7, 1) << qint64(2200);
    QTest::newRow("2011, second half") << QDate(2011, 12, 31) << qint64(2350);
    QTest::newRow("2024") << QDate(2024, 2, 29) << qint64(2100);
    QTest::newRow("2025") << QDate(2025, 1, 1) << qint64(2100);
    QTest::newRow("2023") << QDate(2023, 12, 31) << qint64(2200);
    QTest::newRow("a year not in the table") << QDate(2026, 5, 1) << qint64(-1);
    QTest::newRow("no day") << QDate() << qint64(-1);
}

void TestTaxYear::rateOfTheDay() {
    QFETCH(QDate, day);
    QFETCH(qint64, perMile);
    const std::optional<Money> rate = mileageRateOn(knownMileageRates(), day);
    QCOMPARE(rate.value_or(-1), perMile);
}

void TestTaxYear::mileageCost_data() {
    QTest::addColumn<qint64>("tenths");
    QTest::addColumn<qint64>("perMile");
    QTest::addColumn<qint64>("cost");
    QTest::newRow("10.5 at 0.21: 2.205 up") << qint64(105) << qint64(2100) << qint64(22100);
    QTest::newRow("10.1 at 0.21: 2.121 down") << qint64(101) << qint64(2100) << qint64(21200);
    QTest::newRow("3.3 at 0.235: 0.7755 up") << qint64(33) << qint64(2350) << qint64(7800);
    QTest::newRow("99999.9 at 0.22") << qint64(999999) << qint64(2200) << qint64(219999800);
    QTest::newRow("none") << qint64(0) << qint64(2200) << qint64(0);
}

void TestTaxYear::mileageCost() {
    QFETCH(qint64, tenths);
    QFETCH(qint64, perMile);
    QFETCH(qint64, cost);
    QCOMPARE(vx::mileageCost(tenths, perMile), cost);
}

QTEST_GUILESS_MAIN(TestTaxYear)
#include "test_tax_year.moc"
