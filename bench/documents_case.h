#pragma once
// A claim's documents: attaching a large PDF against reading, hashing and
// writing it once; the tax package against libzip storing the same files.

#include "bench_util.h"

#include <QString>

namespace vxbench {

// "attach a 50 MiB PDF": attachDocument against the floor of reading the
// file a piece at a time, hashing it with SHA-256 and writing it with fsync.
Row attachCase(const QString& dir, int reps);
// "tax package, 500 documents of 200 KiB": the tool's package (the claims
// read, the ZIP built and written owner-only) against libzip alone writing
// the same stored files, uncompressed, into a ZIP.
Row taxPackageCase(const QString& dir, int reps);

} // namespace vxbench
