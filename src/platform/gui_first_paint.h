#pragma once
// The moment a window has first been painted.
//
// afterFirstPaint: `then` runs once, from the event loop, right after the
// event in which the window (or any widget in it) was first painted; the
// whole window is painted and flushed in that event.  Nothing runs when
// `context` is gone by then.
//
// reportFirstPaint tells the benchmark program that moment, and does so
// only when the environment holds VORANTIX_BENCH_FIRST_PAINT_FD=<fd>: one
// byte is then written on that open descriptor, which is closed; with
// VORANTIX_BENCH_QUIT=1 as well the window is then closed as if by the user,
// from the event loop, after what the program queued for after its paint.
// Without the variable nothing is installed and nothing changes.

#include <functional>

class QObject;
class QWidget;

namespace vx {

void afterFirstPaint(QWidget* window, QObject* context, std::function<void()> then);

void reportFirstPaint(QWidget* window);

} // namespace vx
