/*
 * Keeps stored document files and the references to them in step, and reports where the two
 * differ. Attaching writes the file before its reference, and detaching drops the reference before
 * the file, so stopping halfway leaves an unreferenced file rather than a reference to nothing.
 * Claims may share one file, found by its hash and type, so neither path removes a file without
 * asking whether something else needs it. The checks start from the references in the details and
 * compare them with the folder; the full check also goes the other way, from files to references.
 */
#include "store/claim_documents.h"

#include "store/claim_store.h"
#include "store/details_db.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace vx {

FileStatus attachDocument(ClaimStore& store, int n, const QString& source, DocumentKind kind,
                          const QDate& today, DocumentRef* attached) {
    // Refused before the folder is touched, since the file would otherwise be written ahead of a
    // reference that cannot follow.
    if (store.readOnly())
        return FileStatus::failure(QFileInfo(source).fileName(),
                                   QStringLiteral("the claims are opened read-only"));
    const DocumentFolder folder(store.dir());
    DocumentFolder::Stored stored;
    if (FileStatus st = folder.store(source, stored); !st)
        return st;
    DocumentRef doc;
    doc.hash = stored.hash;
    doc.type = stored.type;
    doc.kind = kind;
    doc.fileName = QFileInfo(source).fileName();
    doc.added = today;
    doc.size = stored.size;
    if (FileStatus st = store.addDocument(n, doc); !st) {
        // When stored.added is false the file was there before this call and another claim may
        // refer to it, so it must stay. The result of the removal is dropped so that the caller
        // sees why the reference failed.
        if (stored.added)
            (void)folder.remove(stored.hash, stored.type);
        return st;
    }
    if (attached)
        *attached = doc;
    return FileStatus::success();
}

FileStatus detachDocument(ClaimStore& store, int n, const QString& hash, bool* found) {
    if (found)
        *found = false;
    std::vector<DocumentRef> docs;
    if (FileStatus st = store.readDocuments(n, docs); !st)
        return st;
    const auto it = std::find_if(docs.begin(), docs.end(),
                                 [&](const DocumentRef& d) { return d.hash == hash; });
    // A hash the claim does not have is no failure: the call succeeds and *found stays false.
    if (it == docs.end())
        return FileStatus::success();
    const DocumentRef doc = *it;
    bool removed = false;
    if (FileStatus st = store.removeDocument(n, hash, &removed); !st)
        return st;
    if (found)
        *found = removed;
    // Counted after the removal, so this claim's own reference is no longer included; 0 means the
    // file has no user left.
    int left = 0;
    if (FileStatus st = store.details().documentReferences(hash, left); !st)
        return FileStatus::success(); // kept: the file stays until a later check
    if (left == 0)
        return DocumentFolder(store.dir()).remove(hash, doc.type);
    return FileStatus::success();
}

QString describeDocument(const DocumentRef& doc) {
    // One arg() call with all four texts fills the places in a single pass, so a file name such as
    // "scan %4.pdf" is kept as it is; chained calls would replace its %4.
    return QStringLiteral("%1 \"%2\" (%3.%4)")
        .arg(documentKindText(doc.kind), doc.fileName, doc.hash, documentExtension(doc.type));
}

FileStatus missingDocuments(DetailsDb& db, const QString& dir,
                            std::vector<std::pair<int, DocumentRef>>& out) {
    out.clear();
    std::vector<std::pair<int, DocumentRef>> all;
    if (FileStatus st = db.allDocuments(all); !st)
        return st;
    const DocumentFolder folder(dir);
    // Remembers the result per stored file: two claims sharing a document cost one health check
    // but still give two entries in out.
    QHash<QString, bool> sound;
    for (const auto& [position, doc] : all) {
        const QString key = doc.hash + documentExtension(doc.type);
        auto it = sound.find(key);
        if (it == sound.end())
            it = sound.insert(key,
                              folder.health(doc.hash, doc.type) == DocumentFolder::Health::Sound);
        if (!*it)
            out.emplace_back(position, doc);
    }
    return FileStatus::success();
}

QString restoredDocumentsNote(DetailsDb& db, const QString& dir) {
    std::vector<std::pair<int, DocumentRef>> missing;
    // A failed look-up also gives an empty note, so an empty result does not prove that every
    // document is there.
    if (!missingDocuments(db, dir, missing) || missing.empty())
        return {};
    QString text = QStringLiteral("The restored claims refer to %1 document(s) that the folder "
                                  "%2 does not hold:")
                       .arg(missing.size())
                       .arg(DocumentFolder(dir).folder());
    constexpr size_t Shown = 10;
    for (size_t i = 0; i < missing.size() && i < Shown; ++i) {
        const auto& [position, doc] = missing[i];
        text += QStringLiteral("\n") +
                (position > 0 ? QStringLiteral("Claim %1: ").arg(position)
                              : QStringLiteral("Details without a claim: ")) +
                documentKindText(doc.kind) + QStringLiteral(" \"") + doc.fileName +
                QLatin1Char('"');
    }
    // With 12 missing, ten are named and the tail says 2 more; with exactly 10 there is no tail.
    if (missing.size() > Shown)
        text += QStringLiteral("\n... and %1 more.").arg(missing.size() - Shown);
    text += QStringLiteral("\nAttach them again from their originals; vorantix-tool check "
                           "lists them.");
    return text;
}

FileStatus checkDocumentFolder(DetailsDb& db, const QString& dir, QStringList& problems) {
    problems.clear();
    std::vector<std::pair<int, DocumentRef>> all;
    if (FileStatus st = db.allDocuments(all); !st)
        return st;
    const DocumentFolder folder(dir);
    QHash<QString, DocumentFolder::Health> health;
    QSet<QString> referenced;
    for (const auto& [position, doc] : all) {
        const QString key = doc.hash + QLatin1Char('.') + documentExtension(doc.type);
        // Noted before the health is known, so a changed file that is still referred to is
        // reported as changed and not also as belonging to no claim.
        referenced.insert(key);
        auto it = health.find(key);
        if (it == health.end())
            it = health.insert(key, folder.health(doc.hash, doc.type));
        if (*it == DocumentFolder::Health::Sound)
            continue;
        const QString claim = position > 0 ? QStringLiteral("claim %1").arg(position)
                                           : QStringLiteral("details without a claim");
        problems << QStringLiteral("documents: %1 of %2 is %3")
                        .arg(describeDocument(doc), claim,
                             *it == DocumentFolder::Health::Missing
                                 ? QStringLiteral("missing")
                                 : QStringLiteral("changed (its content no longer matches)"));
    }
    std::vector<DocumentFolder::Listing> files;
    QStringList others;
    // When the listing fails, problems keeps the lines found so far, so the caller must look at
    // the status before taking the list as complete.
    if (FileStatus st = folder.list(files, &others); !st)
        return st;
    for (const DocumentFolder::Listing& f : files) {
        const QString key = f.hash + QLatin1Char('.') + documentExtension(f.type);
        // The key includes the extension, so a file with a referenced hash but another type still
        // counts as belonging to no claim.
        if (!referenced.contains(key))
            problems
                << QStringLiteral("documents: %1/%2 belongs to no claim").arg(f.hash.left(2), key);
    }
    for (const QString& o : others)
        problems << QStringLiteral("documents: %1 is not a document's file").arg(o);
    return FileStatus::success();
}

} // namespace vx
