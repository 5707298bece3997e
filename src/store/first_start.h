#pragma once
// The files a first start writes: the settings file and the three list files
// (family members, providers, memorized ranges).  The program writes them
// only after its window is shown; until then a missing one reads as what it
// will hold (the default settings with the cues shown; an empty list).

#include "platform/file_ops.h"
#include "store/settings_file.h"

#include <QString>

#include <vector>

namespace vx {

enum class StartFile { Settings, Names, Providers, Ranges };

// The start files the data folder lacks, in the order above.
std::vector<StartFile> missingStartFiles(const QString& dir);
// Writes a start file as the first start does, unless it exists by now (a
// change made meanwhile wrote it).  The settings file is written by reading
// it, as ReadSettings writes a missing one, into `settings`.
FileStatus writeStartFile(const QString& dir, StartFile file, Settings& settings);

} // namespace vx
