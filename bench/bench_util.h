#pragma once
// Timing, medians and the result table of the benchmark.

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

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

void printTable(const std::vector<Row>& rows);
bool writeJson(const QString& path, const std::vector<Row>& rows);

} // namespace vxbench
