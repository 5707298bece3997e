#pragma once
// The figures of a bar chart that do not depend on how it is drawn: the
// value axis with round ticks, and where each part of a stacked bar starts
// and ends.  No widget.

#include <vector>

namespace vx {

// A value axis from min to max with a tick every step (count ticks, both
// ends included).
struct ValueTicks {
    double min = 0;
    double max = 1;
    double step = 1;
    int count = 2;
    bool operator==(const ValueTicks&) const = default;
};

// An axis from low to high rounded outwards to round steps of 1, 2 or 5
// times a power of ten, about wanted ticks in all (at least two).  The
// labels are whole numbers, so a step is never below 1; the axis always
// holds zero and spans at least 1.
ValueTicks niceTicks(double low, double high, int wanted = 5);

// One part of a bar: from the value where it starts to the value where it
// ends.
struct BarSpan {
    double from = 0;
    double to = 0;
    bool operator==(const BarSpan&) const = default;
};

// The parts of stacked bars: spans[set][category].  In each category the
// positive values stack upwards from zero and the negative ones downwards
// from zero, each in the order of the sets.  A set shorter than the others
// counts as zeros.
std::vector<std::vector<BarSpan>> stackSpans(const std::vector<std::vector<double>>& sets);

// The lowest and highest value the bars reach (0 when there are none):
// every span's ends when stacked, every value when side by side.
struct ValueRange {
    double low = 0;
    double high = 0;
};
ValueRange barRange(const std::vector<std::vector<double>>& sets, bool stacked);

} // namespace vx
