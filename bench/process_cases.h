#pragma once
// Whole-process start-up: the program started as a user starts it, in a
// fresh process, timed until its main window has been shown and painted,
// beside a bare Qt window program of the same size started the same way.

#include "bench_util.h"
#include "data_gen.h"

#include <QString>

namespace vxbench {

enum class ProcessStart {
    Household,          // the household with its index files
    HouseholdNoIndexes, // the household, index files rebuilt at start-up
    EmptyFolder,        // first start: the default files are written
};

// `runs` timed starts of each, alternating, after one start of each that is
// not timed.  The data live in a folder of their own under root.
Row processStartupCase(ProcessStart kind, int runs, const QString& root, const Household& h);

// The household with details for every claim against the same household
// without, both with their index files, alternating.
Row processDetailsStartupCase(int runs, const QString& root, const Household& h);

} // namespace vxbench
