/*
 * Builds an ordered list of candidate paths from the document places, picks the first that exists
 * and reads it. Paths starting with a colon are Qt resources and go through QFile, the others
 * through fileops. The empty path of a search that found nothing can go straight to the reader,
 * which reports it as absent.
 */
#include "platform/documents.h"

#include "platform/file_ops.h"

#include <QDir>
#include <QFile>

namespace vx {

namespace {
bool isResource(const QString& path) {
    return path.startsWith(QLatin1Char(':'));
}

QString joined(const QString& dir, const QString& fileName) {
    if (isResource(dir))
        return dir + QLatin1Char('/') + fileName;
    return dataPath(dir, fileName);
}
} // namespace

DocumentPlaces defaultDocumentPlaces(const QString& dataDir, const QString& applicationDir) {
    DocumentPlaces places;
    places.dataDir = dataDir;
    // With /usr/bin this gives /usr/share/vorantix; cleanPath folds the ".." in the text alone.
    if (!applicationDir.isEmpty())
        places.installedDir =
            QDir::cleanPath(applicationDir + QStringLiteral("/../share/vorantix"));
    places.builtInDir = QString::fromLatin1(BuiltInDocumentDir);
    return places;
}

QStringList documentCandidates(const DocumentPlaces& places, const QString& fileName) {
    QStringList out;
    // An empty place must be skipped: dataPath would turn it into the bare file name, looked up in
    // the current directory.
    for (const QString& dir : {places.dataDir, places.installedDir, places.builtInDir})
        if (!dir.isEmpty())
            out.append(joined(dir, fileName));
    return out;
}

QString findDocument(const DocumentPlaces& places, const QString& fileName,
                     const std::function<bool(const QString&)>& exists) {
    for (const QString& path : documentCandidates(places, fileName))
        if (exists(path))
            return path;
    return {};
}

QString findDocument(const DocumentPlaces& places, const QString& fileName) {
    return findDocument(places, fileName, [](const QString& path) {
        // stat, used by fileops::exists, cannot see resources.
        return isResource(path) ? QFile::exists(path) : fileops::exists(path);
    });
}

FileStatus readDocument(const QString& path, QByteArray& bytes, bool* existed) {
    if (path.isEmpty()) {
        bytes.clear();
        if (existed)
            *existed = false;
        return FileStatus::success();
    }
    if (!isResource(path))
        return fileops::readAll(path, bytes, existed);
    // Cleared first, so a missing resource leaves no bytes of an earlier read.
    bytes.clear();
    QFile f(path);
    const bool found = f.exists();
    if (existed)
        *existed = found;
    if (found && f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    return FileStatus::success();
}

} // namespace vx
