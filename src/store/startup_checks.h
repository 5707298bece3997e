#pragma once
// Checks and tidying of the data directory before a run uses it: the data
// files must be the folder's own files, and scratch files a killed run left
// behind go away.  Both run after the one-copy lock is held, so no other copy
// is writing a scratch file at the time.

#include "platform/file_ops.h"

#include <QString>
#include <QStringList>

namespace vx {

// The names of the scratch files the program writes and renames into place.
const QStringList& scratchFileNames();

// Deletes every scratch file of the program's own names in dir (a link of
// such a name goes, never what it points to).  A file that is not there is
// no error.
FileStatus removeStaleScratchFiles(const QString& dir);

// The first data file (or the "backups" folder) of dir that is a symbolic
// link, or an empty text when there is none.  The program does not run on
// such a folder: a link is followed by some writes and replaced by others,
// and the two copies would part.
QString linkedDataFile(const QString& dir);

// The message the program shows when it refuses a linked data file.
QString linkedDataFileMessage(const QString& dir, const QString& name);

} // namespace vx
