// The CHAMPUS data window.
#include "main_window/program.h"

namespace vx {

void Program::openChampus() {}

} // namespace vx
