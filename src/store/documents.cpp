/*
 * Keeps claim documents as files named by the SHA-256 of their bytes, and tells file types by
 * content. A store checks the source's first bytes, copies it to a scratch file while hashing, and
 * only then knows the final name, which pathOf builds. The health check hashes the stored file
 * again and compares the result with that name; store relies on it to decide whether an existing
 * copy may stay. Listing goes the other way and turns file names back into hash and type. The
 * object holds just the data folder's path, so what is stored is read from disk at every call.
 */
#include "store/documents.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace vx {

namespace {
// Both tables are indexed by the kind's number minus one, so their order must follow the numbers
// in DocumentKind: Receipt is 3 and sits at index 2.
const char* const KindNames[DocumentKindCount] = {"eob",    "bill",   "receipt",
                                                  "letter", "appeal", "other"};
const char* const KindTexts[DocumentKindCount] = {"EOB",    "Itemized bill", "Receipt",
                                                  "Letter", "Appeal",        "Other"};

// The size is tested first so that memcmp stays inside a short head. The length is passed in
// because a magic may hold a zero byte, where strlen would stop early.
bool startsWith(QByteArrayView head, const char* magic, qsizetype n) {
    return head.size() >= n && std::memcmp(head.data(), magic, size_t(n)) == 0;
}
} // namespace

// k must be one of the enum's values, 1 to 6; a number read from storage has to be checked before
// it is cast to a kind and passed here.
QString documentKindText(DocumentKind k) {
    return QString::fromLatin1(KindTexts[int(k) - 1]);
}
QString documentKindName(DocumentKind k) {
    return QString::fromLatin1(KindNames[int(k) - 1]);
}
// The match is exact and case-sensitive: "receipt" is found at i = 2 and gives kind 3, while
// "Receipt" gives none.
std::optional<DocumentKind> documentKindFromName(const QString& name) {
    for (int i = 0; i < DocumentKindCount; ++i)
        if (name == QLatin1String(KindNames[i]))
            return DocumentKind(i + 1);
    return std::nullopt;
}

std::optional<DocumentType> documentTypeOf(QByteArrayView head) {
    if (startsWith(head, "%PDF-", 5))
        return DocumentType::Pdf;
    if (startsWith(head, "\x89PNG\r\n\x1a\n", 8))
        return DocumentType::Png;
    if (startsWith(head, "\xff\xd8\xff", 3))
        return DocumentType::Jpeg;
    // TIFF comes in two byte orders, "II" for little-endian and "MM" for big-endian, and the
    // number 42 ('*') after it is stored in that order. The count of 4 includes the zero byte.
    if (startsWith(head, "II*\0", 4) || startsWith(head, "MM\0*", 4))
        return DocumentType::Tiff;
    return std::nullopt;
}

QString documentExtension(DocumentType t) {
    switch (t) {
    case DocumentType::Pdf:
        return QStringLiteral("pdf");
    case DocumentType::Png:
        return QStringLiteral("png");
    case DocumentType::Jpeg:
        return QStringLiteral("jpg");
    case DocumentType::Tiff:
        return QStringLiteral("tif");
    }
    // Reached only with a value outside the enum; the switch has no default, so a compiler can
    // warn when a new type is not handled.
    return {};
}

// Compares with the extensions documentExtension writes, so only those spellings are known: "jpg"
// gives Jpeg, but "jpeg" and "PDF" give none.
std::optional<DocumentType> documentTypeFromExtension(const QString& ext) {
    for (DocumentType t :
         {DocumentType::Pdf, DocumentType::Png, DocumentType::Jpeg, DocumentType::Tiff})
        if (ext == documentExtension(t))
            return t;
    return std::nullopt;
}

QString describeContent(QByteArrayView head) {
    if (head.isEmpty())
        return QStringLiteral("an empty file");
    struct Magic {
        const char* bytes;
        qsizetype size;
        const char* what;
    };
    // The first match wins. The ELF literal is split in two because a hex escape takes in every
    // hex digit that follows, and the E would become part of it.
    static const Magic magics[] = {
        {"PK\x03\x04", 4, "a ZIP archive or an office document"},
        {"GIF8", 4, "a GIF image"},
        {"BM", 2, "a BMP image"},
        {"\x7f"
         "ELF",
         4, "a program"},
        {"\xd0\xcf\x11\xe0", 4, "an old office document"},
        {"\x1f\x8b", 2, "a gzip archive"},
        {"{\\rtf", 5, "an RTF document"},
    };
    for (const Magic& m : magics)
        if (startsWith(head, m.bytes, m.size))
            return QString::fromLatin1(m.what);
    // A RIFF file holds its length in bytes 4 to 7, so these are skipped and the format name is
    // read at offset 8; 12 bytes are needed for that.
    if (startsWith(head, "RIFF", 4) && head.size() >= 12 &&
        std::memcmp(head.data() + 8, "WEBP", 4) == 0)
        return QStringLiteral("a WebP image");
    // In this container format the first four bytes are the size of the first box, and its type
    // "ftyp" follows at offset 4.
    if (head.size() >= 12 && std::memcmp(head.data() + 4, "ftyp", 4) == 0)
        return QStringLiteral("a HEIC image or a video");
    // Text: no control bytes but white space.
    bool text = true;
    for (char c : head) {
        // Without the cast, a char that is signed would make bytes from 0x80 up negative, and
        // accented or UTF-8 text would count as control bytes.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f') {
            text = false;
            break;
        }
    }
    if (text) {
        // first() must not be asked for more bytes than there are, hence the qMin. Trimming and
        // lower-casing let "\n<HTML>" be seen as a web page.
        const QByteArray start = head.first(qMin<qsizetype>(head.size(), 64)).toByteArray();
        const QByteArray lower = start.trimmed().toLower();
        if (lower.startsWith("<!doctype html") || lower.startsWith("<html"))
            return QStringLiteral("a web page");
        if (lower.startsWith("<?xml") || lower.startsWith("<svg"))
            return QStringLiteral("an XML or SVG file");
        return QStringLiteral("text");
    }
    return QStringLiteral("data of an unknown kind");
}

// Upper-case digits are refused because toHex writes lower case, and the hash is compared and used
// in file names as text.
bool isDocumentHash(const QString& hash) {
    if (hash.size() != 64)
        return false;
    for (QChar c : hash)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

DocumentFolder::DocumentFolder(const QString& dataDir) : dir_(dataDir) {}

QString DocumentFolder::folder() const {
    return dataPath(dir_, QString::fromLatin1(FolderName));
}

// A hash starting "ab" with type Pdf gives <folder>/ab/ab....pdf. The list method checks names
// against this same layout, so the two must change together.
QString DocumentFolder::pathOf(const QString& hash, DocumentType type) const {
    return folder() + QLatin1Char('/') + hash.left(2) + QLatin1Char('/') + hash + QLatin1Char('.') +
           documentExtension(type);
}

// hexOut is cleared first and filled only at the end, so it stays empty on failure; *size is left
// untouched then.
FileStatus sha256OfFile(const QString& path, QString& hexOut, qint64* size) {
    hexOut.clear();
    QCryptographicHash h(QCryptographicHash::Sha256);
    qint64 total = 0;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileStatus::failure(QFileInfo(path).fileName(), f.errorString());
    for (;;) {
        const qint64 n = f.read(buf.data(), buf.size());
        if (n < 0)
            return FileStatus::failure(QFileInfo(path).fileName(), f.errorString());
        if (n == 0)
            break;
        // Only the first n bytes are from this read; the rest of the buffer is uninitialized or
        // left from the round before.
        h.addData(QByteArrayView(buf.constData(), qsizetype(n)));
        total += n;
    }
    hexOut = QString::fromLatin1(h.result().toHex());
    if (size)
        *size = total;
    return FileStatus::success();
}

FileStatus DocumentFolder::store(const QString& source, Stored& out) const {
    out = {};
    const QString shown = QFileInfo(source).fileName();
    // Not opened unless it is a plain file: a pipe or a device would wait
    // or never end.
    const QFileInfo info(source);
    if (!info.exists())
        return FileStatus::fromErrno(shown, ENOENT);
    if (!info.isFile())
        return FileStatus::failure(shown, QStringLiteral("not a plain file"));
    // The type is told before anything is written.
    QByteArray head;
    {
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly))
            return FileStatus::failure(shown, f.errorString());
        // 64 bytes cover the longest magic as well as the start of the text that describeContent
        // looks at for its message.
        head = f.read(64);
    }
    const std::optional<DocumentType> type = documentTypeOf(head);
    if (!type)
        return FileStatus::failure(shown, QStringLiteral("not a PDF, PNG, JPEG or TIFF file (it "
                                                         "is %1)")
                                              .arg(describeContent(head)));
    if (FileStatus st = fileops::makeDir(folder()); !st)
        return st;
    // The scratch file lies in the documents folder itself, so the later rename stays within one
    // folder tree. If one is left over, list reports it among the others, as it is not a
    // directory.
    const QString scratch = folder() + QStringLiteral("/adding.tmp");
    QCryptographicHash h(QCryptographicHash::Sha256);
    bool first = true;
    qint64 size = 0;
    // Gives an error text, or an empty string when the piece is accepted. Hashing here, rather
    // than in a second reading of the source, ties the hash to the bytes handed over during the
    // copy.
    const auto piece = [&](QByteArrayView bytes) -> QString {
        // The file may have been replaced since its first bytes were read.
        if (first && documentTypeOf(bytes) != type)
            return QStringLiteral("changed while it was read");
        first = false;
        h.addData(bytes);
        return {};
    };
    if (FileStatus st = fileops::copyToScratch(source, scratch, MaxDocumentSize, piece, &size); !st)
        return st;
    // An empty head was already refused above, so this is a file emptied after its first bytes
    // were read. From here until the rename, each return removes the scratch file.
    if (size == 0) {
        (void)fileops::remove(scratch);
        return FileStatus::failure(shown, QStringLiteral("an empty file"));
    }
    // These fields are set before the last steps, which can still fail, so the caller has to look
    // at the status before using them.
    out.hash = QString::fromLatin1(h.result().toHex());
    out.type = *type;
    out.size = size;
    const QString target = pathOf(out.hash, out.type);
    // The existing copy is hashed in full here. If it is sound the new one is dropped and added
    // stays false; a missing or changed one is replaced below.
    if (health(out.hash, out.type) == Health::Sound) {
        (void)fileops::remove(scratch);
        return FileStatus::success();
    }
    // Has to be asked before the rename, after which the target exists in either case. Replacing a
    // damaged copy thus leaves added false, and a caller undoing its work does not take away a
    // file that was there before.
    const bool wasThere = fileops::exists(target);
    if (FileStatus st = fileops::makeDir(folder() + QLatin1Char('/') + out.hash.left(2)); !st) {
        (void)fileops::remove(scratch);
        return st;
    }
    if (FileStatus st = fileops::renameScratch(scratch, target); !st)
        return st;
    out.added = !wasThere;
    return FileStatus::success();
}

DocumentFolder::Health DocumentFolder::health(const QString& hash, DocumentType type) const {
    const QString path = pathOf(hash, type);
    const QFileInfo info(path);
    // exists() follows links, so a broken link needs the isSymLink test to count as Changed.
    // Missing means there is nothing at all under that name.
    if (!info.exists() || info.isSymLink() || !info.isFile())
        return info.exists() || info.isSymLink() ? Health::Changed : Health::Missing;
    QString actual;
    // A file that cannot be read counts as Changed, not Missing, so store will try to replace it.
    if (!sha256OfFile(path, actual))
        return Health::Changed;
    return actual == hash ? Health::Sound : Health::Changed;
}

FileStatus DocumentFolder::remove(const QString& hash, DocumentType type) const {
    return fileops::remove(pathOf(hash, type));
}

FileStatus DocumentFolder::list(std::vector<Listing>& out, QStringList* others) const {
    out.clear();
    if (others)
        others->clear();
    const QDir top(folder());
    // No folder yet means no documents, which is a success with empty lists.
    if (!top.exists())
        return FileStatus::success();
    const QFileInfoList entries =
        top.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& sub : entries) {
        if (!sub.isDir() || sub.isSymLink() || sub.fileName().size() != 2) {
            if (others)
                *others << sub.fileName();
            continue;
        }
        // System adds entries such as broken links and pipes. One that bears a document's name is
        // still listed, and health then reports it as Changed.
        const QFileInfoList files = QDir(sub.filePath())
                                        .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                           QDir::Hidden | QDir::System,
                                                       QDir::Name);
        for (const QFileInfo& f : files) {
            // completeBaseName cuts at the last dot only: "<hash>.bak.pdf" gives "<hash>.bak",
            // which isDocumentHash refuses.
            const QString hash = f.completeBaseName();
            const auto type = documentTypeFromExtension(f.suffix());
            // Only the name is judged here, not the content. A hash in the wrong sub-folder goes
            // to the others, because pathOf would look for it elsewhere.
            if (!isDocumentHash(hash) || !type || !hash.startsWith(sub.fileName())) {
                if (others)
                    *others << sub.fileName() + QLatin1Char('/') + f.fileName();
                continue;
            }
            out.push_back({hash, *type});
        }
    }
    return FileStatus::success();
}

} // namespace vx
