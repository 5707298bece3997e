/*
 * Converts between amount texts and Money with integer arithmetic alone, so no binary fraction can
 * shift a value. AmountValue scans once from the left; the formatters split the unsigned magnitude
 * and put the sign back as text. R8 and R9 only pad what FormatAmount returns.
 */
#include "store/money.h"

#include <limits>

namespace vx {

namespace {
bool isDigit(int code) {
    return code >= '0' && code <= '9';
}

// Magnitude of a money value without the overflow of negating the minimum.
quint64 magnitude(Money m) {
    // Unsigned subtraction wraps modulo 2^64, so even the minimum, -2^63, gives its true magnitude
    // 2^63.
    return m < 0 ? quint64(0) - quint64(m) : quint64(m);
}
} // namespace

Money AmountValue(const QString& text) {
    constexpr Money Largest = std::numeric_limits<Money>::max();
    // Above this the integer part no longer fits once scaled to ten-thousandths.
    constexpr Money IntegerLimit = Largest / MoneyScale - 1;

    Money whole = 0;
    bool saturated = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (; i < n && isDigit(text[i].unicode()); ++i) {
        // Past the limit, digits are consumed but no longer added, so whole cannot overflow.
        if (saturated)
            continue;
        whole = whole * 10 + (text[i].unicode() - '0');
        if (whole > IntegerLimit)
            saturated = true;
    }
    if (saturated)
        return Largest;

    Money fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < n && text[i] == QLatin1Char('.')) {
        for (++i; i < n && isDigit(text[i].unicode()); ++i) {
            const int digit = text[i].unicode() - '0';
            // Four decimals are kept and the fifth alone decides the rounding: "1.23456" gives
            // 2345 with roundUp set, so the result is 12346.
            if (fractionDigits < 4)
                fraction = fraction * 10 + digit;
            else if (fractionDigits == 4)
                roundUp = digit >= 5; // the value is never negative: half rounds up
            ++fractionDigits;
        }
    }
    // Missing decimals count as zeros: for ".5" the 5 becomes 5000.
    for (int k = fractionDigits; k < 4; ++k)
        fraction *= 10;
    return whole * MoneyScale + fraction + (roundUp ? 1 : 0);
}

bool isAboveMaxAmount(Money m) {
    return m > MaxAmount;
}

QString plainAmountText(Money m) {
    const quint64 mag = magnitude(m);
    QString out = m < 0 ? QStringLiteral("-") : QString();
    out += QString::number(mag / quint64(MoneyScale));
    quint64 fraction = mag % quint64(MoneyScale);
    if (fraction != 0) {
        // The leading zeros carry the place value: 500 becomes "0500" and then "05"; unpadded it
        // would read as five tenths.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        out += QLatin1Char('.') + digits;
    }
    return out;
}

QString FormatAmount(Money m) {
    // Ten-thousandths to cents, half away from zero; a value that rounds to
    // zero has no sign.
    const quint64 cents = magnitude(m) / 100 + (magnitude(m) % 100 >= 50 ? 1 : 0);
    QString out = (m < 0 && cents != 0) ? QStringLiteral("-") : QString();
    if (cents / 100 != 0)
        out += QString::number(cents / 100);
    out += QStringLiteral(".%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return out;
}

QString R8(Money m) {
    return FormatAmount(m).rightJustified(8, QLatin1Char(' '));
}

QString R9(Money m) {
    return FormatAmount(m).rightJustified(9, QLatin1Char(' '));
}

QString FormatRecordNumber(int n) {
    // Negated in 64 bits, as the smallest int has no positive counterpart; -7 gives "-007".
    if (n < 0)
        return QLatin1Char('-') + QStringLiteral("%1").arg(qint64(0) - n, 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace vx
