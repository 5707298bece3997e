/*
 * Checks the text helpers for dates, amounts and record numbers with Qt Test: which keys pass,
 * what a typed text is worth and how a value is written back. Apart from rewrittenDates and
 * maxAmountBoundary, each test has a _data slot that fills a table, and the slot of the same name
 * runs once per row; column names and types must agree in both. Money counts ten-thousandths of a
 * dollar, so 12.50 is Money(125000). The clock is pinned around each run because the century of a
 * two-digit year depends on today.
 */
#include "claims/validation.h"
#include "platform/clock.h"
#include "ui_util/key_filters.h"

#include <QTest>

#include <limits>

using namespace vx;

namespace {
// The conversion to Money cuts toward zero, so half a unit is first added away from zero.
// dollars(-0.5) becomes -5000.5 and is cut to -5000; adding +0.5 there would give -4999.
constexpr Money dollars(double d) {
    return Money(d * 10000 + (d < 0 ? -0.5 : 0.5));
}
} // namespace

// Qt Test finds the private slots through the meta object. init() and cleanup() are reserved names
// that it runs around each test function and, with a table, around each row.
class TestValidation : public QObject {
    Q_OBJECT
  private slots:
    // The 46 and 47 cases in rewrittenDates depend on this year, so the two must change together.
    void init() { clock::setFixedToday(QDate(2026, 12, 22)); }
    void cleanup() { clock::setFixedToday(QDate()); }

    void keyFilters_data();
    void keyFilters();
    void validDate_data();
    void validDate();
    void rewrittenDates();
    void blankDateBox_data();
    void blankDateBox();
    void amountValue_data();
    void amountValue();
    void maxAmountBoundary();
    void plainAmountText_data();
    void plainAmountText();
    void formatAmount_data();
    void formatAmount();
    void recordNumber_data();
    void recordNumber();
};

void TestValidation::keyFilters_data() {
    // Expected results, in the order date, amount, digit, report date.
    QTest::addColumn<int>("code");
    // The position in the list is the only link to a filter: entry f belongs to filters[f] in
    // keyFilters(), so a new order must be made in both places.
    QTest::addColumn<QList<bool>>("passes");
    QTest::newRow("digit 0") << int('0') << QList<bool>{true, true, true, true};
    QTest::newRow("digit 9") << int('9') << QList<bool>{true, true, true, true};
    QTest::newRow("minus") << int('-') << QList<bool>{true, false, false, false};
    QTest::newRow("point") << int('.') << QList<bool>{false, true, false, true};
    QTest::newRow("slash") << int('/') << QList<bool>{false, false, false, true};
    QTest::newRow("comma") << int(',') << QList<bool>{false, false, false, false};
    QTest::newRow("colon, just above the digits")
        << int(':') << QList<bool>{false, false, false, false};
    QTest::newRow("letter") << int('a') << QList<bool>{false, false, false, false};
    QTest::newRow("blank") << int(' ') << QList<bool>{false, false, false, false};
    QTest::newRow("backspace") << 8 << QList<bool>{false, false, false, false};
    QTest::newRow("nul") << 0 << QList<bool>{false, false, false, false};
    // QChar::isDigit() accepts this code, so the row holds the filters to the ASCII digits.
    QTest::newRow("digit beyond latin-1 (Arabic-Indic 1)")
        << 0x0661 << QList<bool>{false, false, false, false};
}

void TestValidation::keyFilters() {
    QFETCH(int, code);
    QFETCH(QList<bool>, passes);
    int (*const filters[])(int) = {FilterDateKey, FilterAmountKey, FilterDigitKey,
                                   filterReportDateKey};
    // A filter returns the code itself to let a key through and 0 to swallow it. For the minus,
    // code 45, the four results are 45, 0, 0, 0.
    for (int f = 0; f < 4; ++f)
        QCOMPARE(filters[f](code), passes[f] ? code : 0);
    QCOMPARE(filterNothingKey(code), 0);
}

void TestValidation::validDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("no leading zeros") << "1-5-1996" << true;
    QTest::newRow("leading zeros") << "01-05-1996" << true;
    QTest::newRow("29 Feb of a leap year") << "02-29-1996" << true;
    QTest::newRow("29 Feb of a common year") << "02-29-1997" << false;
    // 2000 divides by 400 but 1900 leaves 300. A leap-year test that only divides by 4 would pass
    // this row and fail the one for 1900.
    QTest::newRow("29 Feb 2000 (century divisible by 400)") << "02-29-2000" << true;
    QTest::newRow("29 Feb 1900 (century)") << "02-29-1900" << false;
    QTest::newRow("31 April") << "04-31-1996" << false;
    QTest::newRow("30 Feb") << "02-30-1996" << false;
    QTest::newRow("month 13, day 45") << "13/45/95" << false;
    QTest::newRow("month 0") << "0-5-1996" << false;
    QTest::newRow("day 0") << "1-0-1996" << false;
    QTest::newRow("slashes, trailing blanks") << "6/30/95   " << true;
    QTest::newRow("ten blanks") << "          " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no year") << "6-30" << false;
    QTest::newRow("three-digit year") << "6-30-995" << false;
    QTest::newRow("four parts") << "6-30-19-95" << false;
    QTest::newRow("dots") << "6.30.1995" << false;
    QTest::newRow("letters") << "ab-cd-efgh" << false;
}

void TestValidation::validDate() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidDate(text), valid);
}

// The rewriters also check the date: a text that is no date gives nullopt, not a reshaped copy.
// Month and day are padded to two digits and slashes become minus signs.
void TestValidation::rewrittenDates() {
    QCOMPARE(rewriteLongDate(QStringLiteral("1-5-1996")), QStringLiteral("01-05-1996"));
    QCOMPARE(rewriteLongDate(QStringLiteral("6/30/95   ")), QStringLiteral("06-30-1995"));
    // Two-digit years fall before today + 20 years.
    QCOMPARE(rewriteLongDate(QStringLiteral("1-1-46")), QStringLiteral("01-01-2046"));
    // With today at 12-22-2026 the limit is 12-22-2046. 01-01-2046 lies before it and stands;
    // 01-01-2047 lies after it, so 47 means 1947.
    QCOMPARE(rewriteLongDate(QStringLiteral("1-1-47")), QStringLiteral("01-01-1947"));
    QCOMPARE(rewriteLongDate(QStringLiteral("02-29-1997")), std::nullopt);
    QCOMPARE(rewriteLongDate(QString()), std::nullopt);

    QCOMPARE(rewriteShortYearDate(QStringLiteral("1-5-60")), QStringLiteral("01-05-60"));
    QCOMPARE(rewriteShortYearDate(QStringLiteral("12/31/1899")), QStringLiteral("12-31-99"));
    QCOMPARE(rewriteShortYearDate(QStringLiteral("2-29-97")), std::nullopt);
}

void TestValidation::blankDateBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("ten blanks") << "          " << true;
    QTest::newRow("fewer blanks") << "   " << true;
    QTest::newRow("one blank") << " " << true;
    QTest::newRow("a date") << "01-05-1996" << false;
    QTest::newRow("blanks around a digit") << "    1     " << false;
    // Only the space counts as blank, so a general whitespace test such as QString::trimmed()
    // would be too wide here.
    QTest::newRow("tab") << "\t" << false;
}

void TestValidation::blankDateBox() {
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(isBlankOrEmpty(text), blank);
}

// Reading starts at the first character and stops at the first one that cannot continue the
// number; what was read by then is the value. So "7x9" is 7.00, and a text starting with a minus,
// a blank or a letter is 0 and not an error.
void TestValidation::amountValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Money>("value");
    QTest::newRow("12.50") << "12.50" << Money(125000);
    QTest::newRow("second point ends the number") << "12.3.4" << Money(123000);
    QTest::newRow("lone point") << "." << Money(0);
    QTest::newRow("empty") << "" << Money(0);
    QTest::newRow("letters") << "abc" << Money(0);
    QTest::newRow("minus is not part of an amount") << "-5" << Money(0);
    QTest::newRow("leading blank is no number") << " 5" << Money(0);
    QTest::newRow("trailing garbage") << "7x9" << Money(70000);
    QTest::newRow("no integer digits") << ".5" << Money(5000);
    QTest::newRow("trailing point") << "12." << Money(120000);
    QTest::newRow("max") << "99999.99" << Money(999999900);
    QTest::newRow("above max") << "100000" << Money(1000000000);
    QTest::newRow("four decimals kept") << "1.2345" << Money(12345);
    QTest::newRow("fifth decimal 5 rounds up") << "0.00005" << Money(1);
    // The fifth decimal alone decides. Rounding digit by digit from the right would turn 49999
    // into 5 and then give one unit.
    QTest::newRow("fifth decimal 4 rounds down") << "0.000049999" << Money(0);
    // This is 99999.5 units, so the carry has to run through all four decimals into the integer
    // part, giving 10.00.
    QTest::newRow("rounding carries into the integer") << "9.99995" << Money(100000);
    QTest::newRow("long fraction") << "1.00000000000000000009" << Money(10000);
    QTest::newRow("leading zeros") << "0000000000000000000000042" << Money(420000);
    QTest::newRow("largest that fits") << "922337203685476" << Money(9223372036854760000);
    // Times 10000 this is far past 64 bits. The value stops at the maximum; a wrapped one could
    // come out small or negative and slip under the limit tested in maxAmountBoundary().
    QTest::newRow("30 digits saturate")
        << "123456789012345678901234567890" << std::numeric_limits<Money>::max();
    QTest::newRow("30 digits with a fraction saturate")
        << "999999999999999999999999999999.99" << std::numeric_limits<Money>::max();
}

void TestValidation::amountValue() {
    QFETCH(QString, text);
    QFETCH(Money, value);
    QCOMPARE(AmountValue(text), value);
}

// The limit, 999999900 units, is itself allowed. The comparison sees the rounded amount:
// 99999.99004 is 999999900.4 units and falls back onto the limit, while 99999.9901 is 999999901,
// one unit over.
void TestValidation::maxAmountBoundary() {
    QVERIFY(!isAboveMaxAmount(AmountValue(QStringLiteral("99999.99"))));
    QVERIFY(!isAboveMaxAmount(AmountValue(QStringLiteral("99999.99004"))));
    QVERIFY(isAboveMaxAmount(AmountValue(QStringLiteral("99999.9901"))));
    QVERIFY(isAboveMaxAmount(AmountValue(QStringLiteral("100000"))));
    QVERIFY(isAboveMaxAmount(AmountValue(QStringLiteral("123456789012345678901234567890"))));
    QVERIFY(!isAboveMaxAmount(AmountValue(QString())));
}

void TestValidation::plainAmountText_data() {
    QTest::addColumn<Money>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.5") << dollars(12.5) << "12.5";
    QTest::newRow("100") << dollars(100) << "100";
    QTest::newRow("0") << Money(0) << "0";
    QTest::newRow("0.05") << dollars(0.05) << "0.05";
    QTest::newRow("99999.99") << MaxAmount << "99999.99";
    QTest::newRow("-30") << dollars(-30) << "-30";
    QTest::newRow("-0.5") << dollars(-0.5) << "-0.5";
    QTest::newRow("four decimals") << Money(12345) << "1.2345";
    QTest::newRow("smallest unit") << Money(1) << "0.0001";
    QTest::newRow("zero inside the fraction") << Money(10010) << "1.001";
    // The lowest Money has no positive counterpart, as the maximum ends in 5807. Flipping its sign
    // to get the digits would overflow.
    QTest::newRow("lowest Money") << std::numeric_limits<Money>::min() << "-922337203685477.5808";
}

void TestValidation::plainAmountText() {
    QFETCH(Money, value);
    QFETCH(QString, text);
    // The vx:: is needed because the slot of the same name hides the function inside this class.
    // Negative values are not read back below, since AmountValue() stops at the minus and gives 0.
    QCOMPARE(vx::plainAmountText(value), text);
    // The text reads back as the same amount.
    if (value >= 0)
        QCOMPARE(AmountValue(text), value);
}

// Two decimals are always written, with no zero before a bare point. R8 and R9 put blanks on the
// left up to 8 and 9 characters, so that the points line up in a column.
void TestValidation::formatAmount_data() {
    QTest::addColumn<Money>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("r8");
    QTest::addColumn<QString>("r9");
    QTest::newRow("12.5") << dollars(12.5) << "12.50"
                          << "   12.50"
                          << "    12.50";
    QTest::newRow("0.5") << dollars(0.5) << ".50"
                         << "     .50"
                         << "      .50";
    QTest::newRow("0") << Money(0) << ".00"
                       << "     .00"
                       << "      .00";
    QTest::newRow("1234.567 rounds up") << Money(12345670) << "1234.57"
                                        << " 1234.57"
                                        << "  1234.57";
    // Half a cent is 50 units and rounds away from zero: 50 gives .01, 49 gives .00, and -10050
    // gives -1.01.
    QTest::newRow("half a cent rounds up") << Money(50) << ".01"
                                           << "     .01"
                                           << "      .01";
    QTest::newRow("below half a cent rounds down") << Money(49) << ".00"
                                                   << "     .00"
                                                   << "      .00";
    QTest::newRow("-3") << dollars(-3) << "-3.00"
                        << "   -3.00"
                        << "    -3.00";
    QTest::newRow("-0.5") << dollars(-0.5) << "-.50"
                          << "    -.50"
                          << "     -.50";
    QTest::newRow("-1.005 rounds away from zero") << Money(-10050) << "-1.01"
                                                  << "   -1.01"
                                                  << "    -1.01";
    // The sign follows the rounded value. -40 units is under half a cent, becomes 0 and so loses
    // its minus.
    QTest::newRow("-0.004 rounds to unsigned zero") << Money(-40) << ".00"
                                                    << "     .00"
                                                    << "      .00";
    QTest::newRow("99999.99 fills R8") << MaxAmount << "99999.99"
                                       << "99999.99"
                                       << " 99999.99";
    QTest::newRow("-30") << dollars(-30) << "-30.00"
                         << "  -30.00"
                         << "   -30.00";
    QTest::newRow("wider than both fields, not cut") << dollars(-199999.98) << "-199999.98"
                                                     << "-199999.98"
                                                     << "-199999.98";
    QTest::newRow("lowest Money") << std::numeric_limits<Money>::min() << "-922337203685477.58"
                                  << "-922337203685477.58"
                                  << "-922337203685477.58";
}

void TestValidation::formatAmount() {
    QFETCH(Money, value);
    QFETCH(QString, text);
    QFETCH(QString, r8);
    QFETCH(QString, r9);
    QCOMPARE(FormatAmount(value), text);
    QCOMPARE(R8(value), r8);
    QCOMPARE(R9(value), r9);
}

// Three digits is a least width, not a limit: 7 is filled up with zeros, while 1234 comes out
// whole.
void TestValidation::recordNumber_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("7") << 7 << "007";
    QTest::newRow("42") << 42 << "042";
    QTest::newRow("123") << 123 << "123";
    QTest::newRow("1234") << 1234 << "1234";
    QTest::newRow("0") << 0 << "000";
    QTest::newRow("32767") << 32767 << "32767";
}

void TestValidation::recordNumber() {
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(FormatRecordNumber(number), text);
}

// This main creates a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestValidation)
#include "test_validation.moc"
