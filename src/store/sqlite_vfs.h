#pragma once
// The SQLite file layer of the details database: the system's own, with
// every open, read, write, sync, truncate and delete counted by the fault
// injection of platform/file_ops.h, so that tests can fail (or end) a run at
// any step of a database change as they do for the record files.

namespace vx::sqlitevfs {
// The name to open connections with; registered on first call.
const char* name();
} // namespace vx::sqlitevfs
