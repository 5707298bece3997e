#include "platform/clock.h"

namespace vx::clock {
namespace {
QDate fixedToday;
}

QDate today() { return fixedToday.isValid() ? fixedToday : QDate::currentDate(); }

void setFixedToday(const QDate& date) { fixedToday = date; }
} // namespace vx::clock
