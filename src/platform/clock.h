#pragma once
// Today's date for the whole program.  Tests fix it so that every date the
// program fills in or compares against is known.

#include <QDate>
#include <QDateTime>

namespace vx::clock {
QDate today();
// Fixes today's date; an invalid date goes back to the system clock.
void setFixedToday(const QDate& date);
// The local date and time (dated copies are named by it).  Tests fix it; an
// invalid one goes back to the system clock.
QDateTime now();
void setFixedNow(const QDateTime& when);
} // namespace vx::clock
