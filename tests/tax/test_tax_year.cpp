// The tax year's mileage: the rate of the visit's day, half years included,
// no rate for a year the table does not know, and costs rounded to the cent.
#include "tax/tax_year.h"

#include <QTest>

using namespace vx;

// Each _data slot supplies the rows for the slot of the same name without the suffix. Money counts
// ten-thousandths of a dollar, so 2200 is 0.22 a mile. A missing rate is folded to -1 so that it
// fits the same column as a real one.
class TestTaxYear : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void rateOfTheDay_data();
    void rateOfTheDay();
    void mileageCost_data();
    void mileageCost();
    void typedRate_data();
    void typedRate();
    void yearRateReplacesTheKnown();
};

void TestTaxYear::rateOfTheDay_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<qint64>("perMile"); // -1: none known
    // June 30 and July 1 are the last day of one rate and the first of the next, so a change
    // placed one day off fails one of these two rows.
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
    // 105 tenths at 2100 make 105 * 2100 / 10 = 22050, which is 2.205; the half cent goes up to
    // 2.21, written 22100.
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
    // The vx:: is needed: inside this class a plain mileageCost names the test slot, not the
    // function under test.
    QCOMPARE(vx::mileageCost(tenths, perMile), cost);
}

void TestTaxYear::typedRate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("perMile"); // -1: none (the known rate)
    QTest::newRow("cents") << "0.22" << true << qint64(2200);
    QTest::newRow("a tenth of a cent, no leading 0") << ".235" << true << qint64(2350);
    QTest::newRow("the largest") << "9.99" << true << qint64(99900);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("blanks around") << " 0.3 " << true << qint64(3000);
    // Blank is accepted but carries no rate, unlike "0" above, which is a rate of zero.
    QTest::newRow("blank: the known rate") << "  " << true << qint64(-1);
    QTest::newRow("not a number") << "abc" << false << qint64(-1);
    QTest::newRow("negative") << "-0.22" << false << qint64(-1);
    QTest::newRow("four decimals") << "0.2345" << false << qint64(-1);
    QTest::newRow("ten dollars") << "10" << false << qint64(-1);
    // Three decimals are allowed, as .235 shows, so this entry is refused for its size and not for
    // its form.
    QTest::newRow("above 9.99") << "9.995" << false << qint64(-1);
    QTest::newRow("a point alone") << "." << false << qint64(-1);
    QTest::newRow("a comma") << "0,22" << false << qint64(-1);
}

void TestTaxYear::typedRate() {
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(qint64, perMile);
    const RateEntry e = parseMileageRate(typed);
    QCOMPARE(e.ok, ok);
    QCOMPARE(e.perMile.value_or(-1), perMile);
    // The message is empty exactly when the entry is accepted, so a refusal without an explanation
    // fails here.
    QCOMPARE(e.message.isEmpty(), ok);
}

void TestTaxYear::yearRateReplacesTheKnown() {
    // 2022 had two rates; one set for the year covers both halves, and the
    // other years keep theirs.
    const std::vector<MileageRate> rates = withYearRate(knownMileageRates(), 2022, 3000);
    QCOMPARE(mileageRateOn(rates, QDate(2022, 3, 1)).value_or(-1), 3000);
    QCOMPARE(mileageRateOn(rates, QDate(2022, 9, 1)).value_or(-1), 3000);
    QCOMPARE(mileageRateOn(rates, QDate(2023, 9, 1)).value_or(-1), 2200);
    // The rate set for 2022 went into the returned list; the known table still has both rates, the
    // first half's before the second's.
    QCOMPARE(knownRatesText(knownMileageRates(), 2022), QStringLiteral("0.18 / 0.22"));
    QCOMPARE(knownRatesText(knownMileageRates(), 2026), QString());
}

QTEST_GUILESS_MAIN(TestTaxYear)
#include "test_tax_year.moc"
