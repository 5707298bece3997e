#pragma once
// Money as the claim file holds it, and its texts: amounts read exactly from
// what is typed, the amount texts of the windows and reports, and the record
// numbers printed beside them.

#include <QString>
#include <QtGlobal>

namespace vx {

// Money is an integer number of ten-thousandths, as stored on disk.
using Money = qint64;
constexpr Money MoneyScale = 10000;
constexpr Money MaxAmount = 999999900; // 99999.99

// The value of the longest leading part of the text that reads as a decimal
// number (digits with at most one point), read exactly and rounded half away
// from zero to four decimals.  No number at the start gives 0.  Digit
// strings beyond the range of Money give the largest Money value.
Money AmountValue(const QString& text);
// Typed amounts above 99999.99 are refused.
bool isAboveMaxAmount(Money m);

// The update window's amount text: no thousands separator, no trailing zeros
// after the point ("12.5", "100", "0", "0.05", "-30", "1.2345").
QString plainAmountText(Money m);
// Report amount: rounded half away from zero to cents, integer digits (none
// when the integer part is 0), a point and two decimals ("12.50", ".50",
// ".00", "-3.00", "-.50").
QString FormatAmount(Money m);
// FormatAmount right-aligned with blanks to 8 or 9 characters; a longer text
// is kept whole.
QString R8(Money m);
QString R9(Money m);
// At least three digits, zeros in front: "007", "042", "1234".
QString FormatRecordNumber(int n);

} // namespace vx
