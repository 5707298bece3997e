#pragma once
// Today's date for the whole program.  Tests fix it so that every date the
// program fills in or compares against is known.

#include <QDate>

namespace vx::clock {
QDate today();
// Fixes today's date; an invalid date goes back to the system clock.
void setFixedToday(const QDate& date);
} // namespace vx::clock
