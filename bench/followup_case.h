#pragma once
// The follow-up window over the benchmark household against the report of
// claims not paid by the primary insurer, both opened in the same program.

#include "bench_util.h"
#include "data_gen.h"

namespace vxbench {

// Writes the household into dir (a folder of its own) and times `reps`
// openings of each window, alternately.  withDetails: with details for every
// claim (vorantix.db), whose statuses the follow-up reads.
Row followUpCase(const QString& dir, const Household& h, int reps, bool withDetails = false);

} // namespace vxbench
