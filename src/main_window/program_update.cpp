// The update window.
#include "main_window/program.h"

namespace vx {

void Program::createUpdateWindows() {}
void Program::openUpdate() {}

} // namespace vx
