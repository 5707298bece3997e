#include "summary/chart_axis.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// The round number of the form 1, 2 or 5 times a power of ten that is at
// or above x (ceiling) or nearest to it.
double roundNumber(double x, bool ceiling) {
    double z = std::pow(10.0, std::floor(std::log10(x)));
    double q = x / z;
    // log10 of a number near a power of ten may land on the wrong side.
    if (q >= 10) {
        z *= 10;
        q /= 10;
    } else if (q < 1) {
        z /= 10;
        q *= 10;
    }
    // A ceiling ignores what is only a rounding error above a round number.
    constexpr double slack = 1e-9;
    double n;
    if (ceiling)
        n = q <= 1 + slack ? 1 : q <= 2 + slack ? 2 : q <= 5 + slack ? 5 : 10;
    else
        n = q < 1.5 ? 1 : q < 3 ? 2 : q < 7 ? 5 : 10;
    return n * z;
}

} // namespace

ValueTicks niceTicks(double low, double high, int wanted) {
    if (!std::isfinite(low) || !std::isfinite(high))
        low = high = 0;
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // An axis of nothing but zero still spans a dollar.
    if (high - low < 1)
        high = low + 1;
    wanted = std::max(wanted, 2);
    const double range = roundNumber(high - low, true);
    const double step = std::max(1.0, roundNumber(range / (wanted - 1), false));
    // A value a rounding error above a tick does not open a further step.
    const double first = std::floor(low / step + 1e-9);
    const double last = std::ceil(high / step - 1e-9);
    ValueTicks t;
    t.step = step;
    t.min = first * step;
    t.max = last * step;
    t.count = int(last - first) + 1;
    return t;
}

std::vector<std::vector<BarSpan>> stackSpans(const std::vector<std::vector<double>>& sets) {
    size_t categories = 0;
    for (const auto& s : sets)
        categories = std::max(categories, s.size());
    std::vector<double> up(categories, 0.0), down(categories, 0.0);
    std::vector<std::vector<BarSpan>> out(sets.size(), std::vector<BarSpan>(categories));
    for (size_t i = 0; i < sets.size(); ++i) {
        for (size_t c = 0; c < categories; ++c) {
            const double v = c < sets[i].size() ? sets[i][c] : 0.0;
            double& base = v < 0 ? down[c] : up[c];
            out[i][c] = {base, base + v};
            base += v;
        }
    }
    return out;
}

ValueRange barRange(const std::vector<std::vector<double>>& sets, bool stacked) {
    ValueRange r;
    if (stacked) {
        for (const auto& set : stackSpans(sets))
            for (const BarSpan& s : set) {
                r.low = std::min({r.low, s.from, s.to});
                r.high = std::max({r.high, s.from, s.to});
            }
        return r;
    }
    for (const auto& set : sets)
        for (double v : set) {
            r.low = std::min(r.low, v);
            r.high = std::max(r.high, v);
        }
    return r;
}

} // namespace vx
