#pragma once
// Importing 10 000 explanations of benefit (NDJSON) into a household of
// 20 000 claims, against parsing the same file with QJsonDocument and
// rebuilding the indexes once.

#include "bench_util.h"
#include "data_gen.h"

namespace vxbench {

// Works in folders of its own under root; `reps` imports and floors,
// alternately.
Row importCase(const QString& root, int reps);

} // namespace vxbench
