// The report controls of the main window, the list window and the
// memorized date ranges.
#include "main_window/program.h"

namespace vx {

void Program::createReportWindows() {}
void Program::loadDateRangeLists() {}
void Program::openRecordsList() {}
void Program::requestReport(int) {}
void Program::onMemorizedRangeClicked(int) {}
void Program::onReportDatesEdited() {}
void Program::openMemorizedDates() {}

} // namespace vx
