#pragma once
// The checks the tool's commands share: taking the data folder before a
// command writes in it, and reading a claim's record number.

#include <QString>
#include <QStringList>

#include <vector>

namespace vx {
class ClaimStore;
class DataDirLock;
} // namespace vx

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

// Readies the store for a command on these claims: the claim file counted,
// every record number in it, the details file opened.  False with `problem`
// when the claim file cannot be read, a claim is not there ("there is no
// claim N (the claim file holds M)") or the details file is damaged; the
// caller exits 1 then.  A missing details file is no problem: it reads as
// no details.
bool openClaims(ClaimStore& store, const std::vector<int>& records, QString& problem);

} // namespace vx::tool
