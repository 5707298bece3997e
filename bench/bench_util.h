#pragma once
// Timing, medians and the result table of the benchmark.

#include <QPair>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

class QWidget;
namespace vx {
struct FileStatus;
}

namespace vxbench {

using Clock = std::chrono::steady_clock;

template <typename F> double timeMs(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v);

// One row of the table.  A row that cannot be measured yet keeps no numbers.
struct Row {
    QString name;
    QString unit;               // "ms" or "MiB"
    std::optional<double> ours; // the program's figure
    std::optional<double> baseline;
    std::optional<double> ratio;
    QString target; // e.g. "<= 3" (the comparison the ratio must pass)
    std::optional<bool> pass;
    QString note;
};

// A timed row: ours and the baseline in ms, passing when the ratio is at
// most limit (below it when strictlyBelow).
Row timeRow(const QString& name, QPair<double, double> m, double limit, const QString& note,
            bool strictlyBelow = false);

// Ends the benchmark when a step of its set-up fails.
void must(const vx::FileStatus& st, const char* what);
// Ends the benchmark when a message box was shown during what was timed.
void noMessages(const char* what);
// Waits until the window is on the screen, lets the posted layout work run
// and paints its first screen now, children included.
void paintNow(QWidget* w);

void printTable(const std::vector<Row>& rows);
bool writeJson(const QString& path, const std::vector<Row>& rows);

} // namespace vxbench
