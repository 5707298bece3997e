#pragma once
// The documents kept with a claim: the insurer's explanation of benefits,
// the provider's itemized bill, a receipt, a letter, an appeal.
//
// A document's bytes are copied unchanged into the folder "documents" of the
// data folder, under a name made of their SHA-256: documents/ab/abcdef....pdf
// (the first two hex digits name the sub-folder).  The same file attached
// twice, to one claim or to several, is stored once.  The claims' details
// database keeps, per claim, which documents it has (store/details_db.h).
//
// Only PDF, PNG, JPEG and TIFF files are taken, told by their first bytes,
// never by their name.

#include "platform/file_ops.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vx {

// What a document is to the claim.  The numbers are stored.
enum class DocumentKind { Eob = 1, Bill = 2, Receipt = 3, Letter = 4, Appeal = 5, Other = 6 };
constexpr int DocumentKindCount = 6;
// "EOB", "Itemized bill", "Receipt", "Letter", "Appeal", "Other".
QString documentKindText(DocumentKind k);
// "eob", "bill", "receipt", "letter", "appeal", "other" as the tool takes them.
QString documentKindName(DocumentKind k);
std::optional<DocumentKind> documentKindFromName(const QString& name);

// The file types taken.
enum class DocumentType { Pdf, Png, Jpeg, Tiff };
// The type told by a file's first bytes (at least 8 of them for a sure
// answer); none for anything else.
std::optional<DocumentType> documentTypeOf(QByteArrayView head);
// "pdf", "png", "jpg", "tif": the stored file's extension.
QString documentExtension(DocumentType t);
std::optional<DocumentType> documentTypeFromExtension(const QString& ext);
// What a file that is not taken holds, told by its first bytes, for the
// message that refuses it: "an empty file", "a ZIP archive", "text", ...
QString describeContent(QByteArrayView head);

// The largest file taken.
constexpr qint64 MaxDocumentSize = qint64(100) * 1024 * 1024;

// One document of a claim.
struct DocumentRef {
    QString hash; // SHA-256, 64 lower-case hex digits
    DocumentType type = DocumentType::Pdf;
    DocumentKind kind = DocumentKind::Other;
    QString fileName; // the name it had when it was attached, without folder
    QDate added;
    qint64 size = 0;
    bool operator==(const DocumentRef&) const = default;
};

// True for 64 lower-case hex digits.
bool isDocumentHash(const QString& hash);

// The folder of documents of a data folder.  It writes the documents'
// files, never the details database.
class DocumentFolder {
  public:
    static constexpr const char* FolderName = "documents";

    explicit DocumentFolder(const QString& dataDir);

    QString folder() const;
    // documents/ab/<hash>.<ext>
    QString pathOf(const QString& hash, DocumentType type) const;

    struct Stored {
        QString hash;
        DocumentType type = DocumentType::Pdf;
        qint64 size = 0;
        // The file was not in the folder before (a failure after it may take
        // it away again).
        bool added = false;
    };
    // Copies the file at source (a link is followed to the file it names)
    // into the folder: read a piece at a time and hashed as it goes, into a
    // scratch file that is flushed and renamed to its hash's name, the
    // folder flushed.  Refused, with nothing written: a file that is not a
    // PDF, PNG, JPEG or TIFF (the message names the file and what it holds),
    // an empty file, one larger than MaxDocumentSize, one that is not a
    // plain file.  A file that fails to read or changes size half-way, or a
    // full disk, leaves nothing behind.  A file of the same content already
    // there is kept as it is (added false), unless its bytes no longer match
    // its name, when the new copy replaces it.
    FileStatus store(const QString& source, Stored& out) const;

    // Whether the stored file is there and still holds the bytes its name
    // says (its SHA-256 read again).
    enum class Health { Sound, Missing, Changed };
    Health health(const QString& hash, DocumentType type) const;

    // Removes the stored file.  Only for a document no claim refers to.
    FileStatus remove(const QString& hash, DocumentType type) const;

    // Every stored file's hash and type; names that are not a document's
    // (a scratch file left by a killed run, a stranger) are in `others`,
    // relative to the folder.
    struct Listing {
        QString hash;
        DocumentType type;
    };
    FileStatus list(std::vector<Listing>& out, QStringList* others = nullptr) const;

  private:
    QString dir_;
};

// SHA-256 of a file, read a piece at a time; a failure names the file.
FileStatus sha256OfFile(const QString& path, QString& hexOut, qint64* size = nullptr);

} // namespace vx
