#pragma once
// Tells the benchmark program when a window has first been painted.
//
// Only when the environment holds VORANTIX_BENCH_FIRST_PAINT_FD=<fd>: after
// the first paint of the window (or of any widget in it) one byte is written
// on that open descriptor, which is then closed; with VORANTIX_BENCH_QUIT=1
// as well the window is then closed as if by the user.  Without the variable
// nothing is installed and nothing changes.

class QWidget;

namespace vx {

void reportFirstPaint(QWidget* window);

} // namespace vx
