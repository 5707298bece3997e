#pragma once
// Checks and conversions of the values typed into a claim: the per-character
// key filters of the boxes, the date check, amounts read exactly as money,
// and the amount texts shown in the windows and reports.

#include "store/records.h"

#include <QString>

#include <optional>

namespace vx {

// Key filters: the character code when the box takes it, otherwise 0 (the
// character is dropped).  Keys that produce no character are never filtered.
int FilterDateKey(int code);       // '-' and digits
int FilterAmountKey(int code);     // '.' and digits
int FilterDigitKey(int code);      // digits
int FilterReportDateKey(int code); // '.', '/' and digits (report date boxes)
int FilterNothingKey(int code);    // drops every character

// True when the text names a calendar day by the program's one date rule
// (vx::parseDate: month, day, year; "-" or "/"; blanks around ignored).
bool IsValidDate(const QString& text);
// The day a valid date text names, written as "mm-dd-yyyy" / "mm-dd-yy".
std::optional<QString> RewriteLongDate(const QString& text);
std::optional<QString> RewriteShortYearDate(const QString& text);

// An update-window date box that holds nothing: empty, or only blanks (the
// ten blanks of a never-filled field, or fewer after part of it was deleted).
// Such a box is accepted without a date check and stored as ten blanks.
bool IsBlankOrEmpty(const QString& text);

// The value of the longest leading part of the text that reads as a decimal
// number (digits with at most one point), read exactly and rounded half away
// from zero to four decimals.  No number at the start gives 0.  Digit
// strings beyond the range of Money give the largest Money value.
Money AmountValue(const QString& text);
// Typed amounts above 99999.99 are refused.
bool IsAboveMaxAmount(Money m);

// The update window's amount text: no thousands separator, no trailing zeros
// after the point ("12.5", "100", "0", "0.05", "-30", "1.2345").
QString PlainAmountText(Money m);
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
