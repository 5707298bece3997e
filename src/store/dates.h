#pragma once
// The one rule that reads every date text of the program (claim dates,
// report dates, birth dates): month, day and year, separated by "-" or "/",
// each made of digits, leading zeros optional.  The year has four digits,
// or two; a two-digit year is placed in the century that puts it nearest
// before today + 20 years, so that with today in 2026 "1/1/26" is 1 January
// 2026 and "03-01-95" is 1 March 1995.  A missing year is not accepted.
// Blanks around the text (the padding of a stored field) are ignored.

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

namespace vx {

std::optional<QDate> parseDate(QStringView text, const QDate& today);
std::optional<QDate> parseDate(QStringView text); // today from the clock

// The date written as "mm-dd-yyyy" (claims) or "mm-dd-yy" (birth dates).
QString formatLongDate(const QDate& date);
QString formatShortYearDate(const QDate& date);
// The short date text of the report boxes: month/day/two-digit year without
// leading zeros, e.g. "3/15/95".
QString formatSlashDate(const QDate& date);

// True when the text names a calendar day by the program's one date rule
// (parseDate).
bool IsValidDate(const QString& text);
// The day a valid date text names, written as "mm-dd-yyyy" / "mm-dd-yy".
std::optional<QString> rewriteLongDate(const QString& text);
std::optional<QString> rewriteShortYearDate(const QString& text);

// An update-window date box that holds nothing: empty, or only blanks (the
// ten blanks of a never-filled field, or fewer after part of it was deleted).
// Such a box is accepted without a date check and stored as ten blanks.
bool isBlankOrEmpty(const QString& text);

// Sort key of a stored claim date: the Julian day, or a value below every
// real day for a text that names no calendar day.  The one reader of stored
// claim dates (sorts, reports, checks): the stored form "mm-dd-yyyy" is read
// without a detour, and gives the day parseDate gives.
qint64 claimDateKey(QByteArrayView field, const QDate& today);
constexpr qint64 NoDateKey = -(qint64(1) << 62);

} // namespace vx
