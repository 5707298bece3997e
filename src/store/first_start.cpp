/*
 * Finds which start files a data folder lacks and creates them one at a time by calling their
 * ordinary read functions. Both functions get the path from fileName, so the test and the naming
 * agree.
 */
#include "store/first_start.h"

#include "store/list_files.h"
#include "store/records.h"

namespace vx {

namespace {
const char* fileName(StartFile f) {
    switch (f) {
    case StartFile::Settings:
        return files::Settings;
    case StartFile::Names:
        return files::Names;
    case StartFile::Providers:
        return files::Providers;
    case StartFile::Ranges:
        break;
    }
    return files::Ranges;
}
} // namespace

std::vector<StartFile> missingStartFiles(const QString& dir) {
    std::vector<StartFile> out;
    for (StartFile f :
         {StartFile::Settings, StartFile::Names, StartFile::Providers, StartFile::Ranges})
        if (!fileops::exists(dataPath(dir, QString::fromLatin1(fileName(f)))))
            out.push_back(f);
    return out;
}

FileStatus writeStartFile(const QString& dir, StartFile file, Settings& settings) {
    if (fileops::exists(dataPath(dir, QString::fromLatin1(fileName(file)))))
        return FileStatus::success();
    // Each read writes a missing file as it is on a first start.
    QStringList texts;
    // The lists read here are thrown away, since the reads are made for their effect on disk. Only
    // the Settings case touches the caller's settings, and not even that if the file already
    // exists.
    QList<DateRange> ranges;
    switch (file) {
    case StartFile::Settings:
        return ReadSettings(dir, settings);
    case StartFile::Names:
        return readNames(dir, texts);
    case StartFile::Providers:
        return readProviders(dir, texts);
    case StartFile::Ranges:
        break;
    }
    return readDateRanges(dir, ranges);
}

} // namespace vx
