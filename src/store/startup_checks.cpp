/*
 * Examines entries of the data directory by name, using lstat so that a link is seen as a link.
 * One half deletes leftover scratch files from a fixed list of names; the other finds a linked
 * data file and words the refusal. The search for links changes nothing on disk.
 */
#include "store/startup_checks.h"

#include "store/backups.h"
#include "store/preferences.h"
#include "store/records.h"

#include <QFile>

#include <sys/stat.h>

namespace vx {

const QStringList& scratchFileNames() {
    static const QStringList names = [] {
        QStringList n;
        for (const char* name :
             {files::ClaimScratch, files::IndexScratch, files::RangeScratch, files::PatientScratch,
              files::BackupScratch, files::RestoreScratch})
            n << QString::fromLatin1(name);
        // The last of these is a path below the data directory, inside the backups folder.
        n << QString::fromLatin1(files::Settings) + QStringLiteral(".tmp")
          << QString::fromLatin1(Preferences::FileName) + QStringLiteral(".tmp")
          << backups::FolderName + QLatin1Char('/') + backups::ScratchName;
        return n;
    }();
    return names;
}

FileStatus removeStaleScratchFiles(const QString& dir) {
    FileStatus first;
    for (const QString& name : scratchFileNames()) {
        // Only files and links: a folder of such a name is not the program's.
        struct stat st0;
        const QString path = dataPath(dir, name);
        // A link whose target is gone still passes lstat and is removed; a name lstat cannot
        // examine is skipped.
        if (::lstat(QFile::encodeName(path).constData(), &st0) != 0 || S_ISDIR(st0.st_mode))
            continue;
        FileStatus st = fileops::remove(path);
        // Keeps the first failure but carries on, so one stubborn file does not hold back the
        // rest.
        if (!st && first)
            first = st;
    }
    return first;
}

QString linkedDataFile(const QString& dir) {
    QStringList names;
    for (const char* name :
         {files::Claims, files::DateIndex, files::NameIndex, files::ProviderIndex, files::Backup,
          files::Names, files::Providers, files::Ranges, files::Patients, files::Settings})
        names << QString::fromLatin1(name);
    names << QString::fromLatin1(Preferences::FileName) << backups::FolderName;
    for (const QString& name : names) {
        struct stat st;
        // With stat the link would be followed and S_ISLNK could not hold.
        if (::lstat(QFile::encodeName(dataPath(dir, name)).constData(), &st) == 0 &&
            S_ISLNK(st.st_mode))
            return name;
    }
    return {};
}

QString linkedDataFileMessage(const QString& dir, const QString& name) {
    // Both arguments go into one arg call, so a "%2" within the folder's path is not replaced by
    // the name.
    return QStringLiteral("VORANTIX cannot use the data files of this folder:\n%1\n\n\"%2\" is a "
                          "link to a file elsewhere. Put the file itself in this folder in place "
                          "of the link, then start VORANTIX again.")
        .arg(dir, name);
}

} // namespace vx
