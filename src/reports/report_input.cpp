/*
 * Settles which day a report counts as today, asking the clock anew on each call when none is set.
 */
#include "reports/report_input.h"

#include "platform/clock.h"

namespace vx {

QDate ReportInput::effectiveToday() const {
    return today.isValid() ? today : clock::today();
}

} // namespace vx
