#pragma once
// A claim's documents as one change: the file in the documents folder and
// its reference in the claims' details, kept together.

#include "platform/file_ops.h"
#include "store/documents.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vx {

class ClaimStore;
class DetailsDb;

// Attaches the file at source to claim n (its record number) as a document
// of that kind, dated today.  The file is stored first; when its reference
// cannot be written (a full disk, a read-only details file), a file this
// call added is taken away again, so that both the folder and the claim's
// list are as they were.
FileStatus attachDocument(ClaimStore& store, int n, const QString& source, DocumentKind kind,
                          const QDate& today, DocumentRef* attached = nullptr);

// Takes the document of that hash from claim n; its file leaves the folder
// when no claim refers to it any more.  *found: the claim had it.
FileStatus detachDocument(ClaimStore& store, int n, const QString& hash, bool* found = nullptr);

// The documents the details refer to whose file is not there or no longer
// holds the bytes its name says, each with the position of its claim (0:
// details without a claim).
FileStatus missingDocuments(DetailsDb& db, const QString& dir,
                            std::vector<std::pair<int, DocumentRef>>& out);

// After the details were put back from a saved copy: a note naming the
// documents they refer to that the documents folder does not hold (saved
// copies keep no documents of their own); empty when none is missing.
QString restoredDocumentsNote(DetailsDb& db, const QString& dir);

// What a check of the documents folder finds, one line each: documents a
// claim refers to that are missing or changed, files no claim refers to,
// and names in the folder that are not a document's.  Nothing is deleted.
FileStatus checkDocumentFolder(DetailsDb& db, const QString& dir, QStringList& problems);

// A document as the lists above name it: its kind, the name it was attached
// under and its stored file.
QString describeDocument(const DocumentRef& doc);

} // namespace vx
