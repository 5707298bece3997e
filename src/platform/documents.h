#pragma once
// Where the program finds the documents it shows: the help file and the
// read-me.  A household's own copy in the data directory wins; then the
// copy installed with the program (<prefix>/share/vorantix beside
// <prefix>/bin); then the copy built into the program.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace vx {

struct FileStatus;

struct DocumentPlaces {
    QString dataDir;
    // <prefix>/share/vorantix; empty for none.
    QString installedDir;
    // A resource folder (":/..."); empty for none.
    QString builtInDir;
};

// The resource folder of the built-in copies.
inline constexpr const char* BuiltInDocumentDir = ":/vorantix/doc";

// The places of a program whose executable lies in applicationDir.
DocumentPlaces defaultDocumentPlaces(const QString& dataDir, const QString& applicationDir);

// The paths tried for a document, in order (empty places left out).
QStringList documentCandidates(const DocumentPlaces& places, const QString& fileName);

// The first candidate for which exists() holds; empty when there is none.
QString findDocument(const DocumentPlaces& places, const QString& fileName,
                     const std::function<bool(const QString&)>& exists);
// The same, looking at the disk and the resources.
QString findDocument(const DocumentPlaces& places, const QString& fileName);

// Reads a document found above (a file or a resource).  existed is false
// when there is no such file.
FileStatus readDocument(const QString& path, QByteArray& bytes, bool* existed = nullptr);

} // namespace vx
