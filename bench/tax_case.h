#pragma once
// The tax year window on the benchmark household with details for every
// claim (trips and repayments on some) against the kind 2 report of the same
// claims.

#include "bench_util.h"
#include "data_gen.h"

#include <QString>

namespace vxbench {

Row taxYearCase(const QString& dir, const Household& h, int reps);

} // namespace vxbench
