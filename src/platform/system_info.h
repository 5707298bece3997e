#pragma once
// What the about box reports about the machine.

#include <QtGlobal>

namespace vx {

// Memory available to programs, in KB; 0 when it cannot be read.
qint64 freeMemoryKB();
// Always true: every platform Qt 6 runs on has a floating-point unit.
bool hasMathCoprocessor();
// Always true: the program always runs in protected (enhanced) mode.
bool enhancedMode();

} // namespace vx
