#pragma once
// "vorantix-tool attach", "documents" and "detach": a claim's documents by
// its record number, and the documents' part of "check".

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx::tool {

extern const char* const AttachHelp;
extern const char* const DocumentsHelp;
extern const char* const DetachHelp;
extern const char* const PackageHelp;
extern const char* const ClaimPackageHelp;

// Runs the command (attach, documents, detach) on the arguments after it.
// Returns 0 with the output in `out`; 1 when a file could not be read or
// written, was refused, or the folder is in use; 2 for a usage error, with
// the reason in `problem`.  attach and detach take the folder's lock as
// rebuild-indexes does.
int documentsCommand(const QString& dir, const QString& command, QStringList args, QByteArray& out,
                     QString& problem);

// "package" (the tax package ZIP of a year) and "claim-package" (one PDF
// for an insurer); the same exit codes.  `out` holds what was written.
int packageCommand(const QString& dir, const QString& command, QStringList args, QByteArray& out,
                   QString& problem);

// Documents a claim refers to that are missing or changed, files of the
// documents folder no claim refers to; deletes nothing.
QStringList checkDocuments(const QString& dir);

} // namespace vx::tool
