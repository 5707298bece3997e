#pragma once
// The checks the tool's commands share: taking the data folder before a
// command writes in it, and reading a claim's record number.

#include <QString>
#include <QStringList>

namespace vx {
class DataDirLock;
}

namespace vx::tool {

// Takes the folder for a command that writes in it.  True when this process
// now holds it; false with `problem` saying why not: "VORANTIX is running on
// DIR; close it first." when the program (or another writing command) holds
// it, "cannot write in DIR: REASON" when the folder cannot be used at all.
// The caller exits 1 then.
bool holdForWriting(DataDirLock& lock, const QString& dir, QString& problem);

// Takes the claim's record number, the first of args, out of args.  False
// with `problem` when it is missing ("COMMAND needs the claim's record
// number") or not a record number from 1 to the most claims the file holds;
// the caller exits 2 then.
bool takeRecordNumber(QStringList& args, const QString& command, int& n, QString& problem);

} // namespace vx::tool
