/*
 * Gives the date and time from two independent overrides; both start invalid, so until one is set
 * its query reads the system clock.
 */
#include "platform/clock.h"

namespace vx::clock {
namespace {
QDate fixedToday;
QDateTime fixedNow;
} // namespace

QDate today() {
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}

void setFixedToday(const QDate& date) {
    fixedToday = date;
}

QDateTime now() {
    return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime();
}

void setFixedNow(const QDateTime& when) {
    fixedNow = when;
}
} // namespace vx::clock
