#pragma once
// The year summary window on the benchmark household against the kind 2
// report of the same claims.

#include "bench_util.h"
#include "data_gen.h"

#include <QString>

namespace vxbench {

// quick: fewer repetitions; root: the folder in which the case makes its
// data directory.
Row yearSummaryCase(bool quick, const QString& root, const Household& h);

} // namespace vxbench
