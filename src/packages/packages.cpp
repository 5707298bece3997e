#include "packages/packages.h"

#include "store/claim_store.h"
#include "store/csv.h"
#include "store/dates.h"
#include "store/money.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QSet>

// qpdf 11: its pointers are std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <zip.h>

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

QString field(const ClaimRecord& c, TextField f) {
    return trimRight(c.text(f));
}

QString moneyText(Money m) {
    QString s = FormatAmount(m).trimmed();
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    else if (s.startsWith(QStringLiteral("-.")))
        s.insert(1, QLatin1Char('0'));
    return s;
}

std::optional<QDate> claimDay(const ClaimRecord& c) {
    const auto d = parseDate(field(c, ClaimRecord::ClaimDate));
    if (!d || !d->isValid())
        return std::nullopt;
    return d;
}

} // namespace

FileStatus readPackageClaims(ClaimStore& store, const std::vector<int>& records,
                             std::vector<PackageClaim>& out) {
    out.clear();
    for (int n : records) {
        PackageClaim p;
        p.record = n;
        if (FileStatus st = store.readClaim(n, p.claim); !st)
            return st;
        if (FileStatus st = store.readDetails(n, p.details); !st)
            return st;
        if (FileStatus st = store.readDocuments(n, p.documents); !st)
            return st;
        out.push_back(std::move(p));
    }
    return FileStatus::success();
}

FileStatus readYearClaims(ClaimStore& store, int year, const QString& member,
                          std::vector<PackageClaim>& out) {
    out.clear();
    std::vector<ClaimRecord> all;
    if (FileStatus st = store.readAllClaims(all); !st)
        return st;
    std::vector<int> records;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto day = claimDay(all[i]);
        if (!day || day->year() != year)
            continue;
        if (!member.trimmed().isEmpty() &&
            field(all[i], ClaimRecord::Name).compare(member.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        records.push_back(int(i) + 1);
    }
    return readPackageClaims(store, records, out);
}

std::vector<DocumentRef> packageDocuments(const PackageClaim& claim, PackageInsurer insurer) {
    std::vector<DocumentRef> out;
    for (const DocumentRef& d : claim.documents)
        if (d.kind == DocumentKind::Bill)
            out.push_back(d);
    if (insurer == PackageInsurer::Secondary)
        for (const DocumentRef& d : claim.documents)
            if (d.kind == DocumentKind::Eob)
                out.push_back(d);
    return out;
}

PdfState pdfState(const QString& path, int* pages) {
    if (pages)
        *pages = 0;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData());
        const int n = int(QPDFPageDocumentHelper(pdf).getAllPages().size());
        if (pages)
            *pages = n;
        return n > 0 ? PdfState::Readable : PdfState::Damaged;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what()).contains(QLatin1String("password"),
                                                         Qt::CaseInsensitive)
                   ? PdfState::Password
                   : PdfState::Damaged;
    }
}

QString safeFileName(const QString& name) {
    QString s;
    s.reserve(name.size());
    bool blank = false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
        if (c.isSpace()) {
            if (blank)
                continue;
            c = QLatin1Char(' ');
            blank = true;
        } else {
            blank = false;
        }
        s += c;
    }
    s = s.trimmed();
    if (s.size() > 120)
        s.truncate(120);
    while (s.endsWith(QLatin1Char('.')) || s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("document") : s;
}

// ---- the claim package ----

namespace {

// A text for a PDF string in WinAnsi: Latin-1, "?" for the rest, with
// parentheses and backslashes escaped.
std::string pdfText(const QString& text) {
    std::string out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        char b = u < 0x20 || u > 0xff ? '?' : char(u);
        if (b == '(' || b == ')' || b == '\\')
            out += '\\';
        out += b;
    }
    return out;
}

constexpr double PageWidth = 612, PageHeight = 792, Margin = 54;
constexpr int LinesPerPage = 46;

struct Line {
    QString text;
    bool bold = false;
    int indent = 0;
};

QPDFObjectHandle fontDict(const char* base) {
    QPDFObjectHandle f = QPDFObjectHandle::newDictionary();
    f.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    f.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    f.replaceKey("/BaseFont", QPDFObjectHandle::newName(base));
    f.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return f;
}

QPDFObjectHandle mediaBox() {
    return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
        QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
        QPDFObjectHandle::newInteger(int(PageWidth)),
        QPDFObjectHandle::newInteger(int(PageHeight))});
}

void addPage(QPDF& pdf, QPDFObjectHandle resources, const std::string& content) {
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", mediaBox());
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
}

void addTextPages(QPDF& pdf, const std::vector<Line>& lines) {
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", pdf.makeIndirectObject(fontDict("/Helvetica")));
    fonts.replaceKey("/F2", pdf.makeIndirectObject(fontDict("/Helvetica-Bold")));
    for (size_t first = 0; first < lines.size() || first == 0; first += LinesPerPage) {
        std::string content = "BT\n";
        double y = PageHeight - Margin;
        for (size_t i = first; i < lines.size() && i < first + LinesPerPage; ++i) {
            const Line& l = lines[i];
            content += std::string(l.bold ? "/F2 12 Tf\n" : "/F1 10 Tf\n");
            content += "1 0 0 1 " + std::to_string(int(Margin) + 18 * l.indent) + " " +
                       std::to_string(int(y)) + " Tm\n(" + pdfText(l.text) + ") Tj\n";
            y -= 15;
        }
        content += "ET\n";
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
        addPage(pdf, resources, content);
        if (lines.empty())
            break;
    }
}

// The width, height and colour components of a JPEG, read from its frame
// header; false when there is none.
bool jpegFrame(const QByteArray& b, int& w, int& h, int& components) {
    qsizetype i = 2;
    while (i + 9 < b.size()) {
        if (uchar(b[i]) != 0xff) {
            ++i;
            continue;
        }
        const uchar marker = uchar(b[i + 1]);
        if (marker == 0xff) {
            ++i;
            continue;
        }
        const int len = (uchar(b[i + 2]) << 8) | uchar(b[i + 3]);
        const bool frame = (marker >= 0xc0 && marker <= 0xcf) && marker != 0xc4 && marker != 0xc8 &&
                           marker != 0xcc;
        if (frame) {
            h = (uchar(b[i + 5]) << 8) | uchar(b[i + 6]);
            w = (uchar(b[i + 7]) << 8) | uchar(b[i + 8]);
            components = uchar(b[i + 9]);
            return w > 0 && h > 0 && (components == 1 || components == 3 || components == 4);
        }
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            i += 2;
            continue;
        }
        i += 2 + len;
    }
    return false;
}

// One page holding the image, fitted inside the margins; false when the
// image cannot be read.
bool addImagePage(QPDF& pdf, const QString& path, DocumentType type, QString& why) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        why = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
    QPDFObjectHandle dict = image.getDict();
    int w = 0, h = 0, components = 3;
    if (type == DocumentType::Jpeg) {
        // The JPEG's own bytes, as they are.
        if (!jpegFrame(bytes, w, h, components)) {
            why = QStringLiteral("not a JPEG image that can be read");
            return false;
        }
        image.replaceStreamData(bytes.toStdString(), QPDFObjectHandle::newName("/DCTDecode"),
                                QPDFObjectHandle::newNull());
    } else {
        QImage img;
        if (!img.loadFromData(bytes)) {
            why = type == DocumentType::Tiff
                      ? QStringLiteral("a TIFF image this program cannot read")
                      : QStringLiteral("an image that cannot be read");
            return false;
        }
        if (img.hasAlphaChannel()) {
            QImage flat(img.size(), QImage::Format_RGB888);
            flat.fill(Qt::white);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb p = img.pixel(x, y);
                    const int a = qAlpha(p);
                    flat.setPixel(x, y,
                                  qRgb((qRed(p) * a + 255 * (255 - a)) / 255,
                                       (qGreen(p) * a + 255 * (255 - a)) / 255,
                                       (qBlue(p) * a + 255 * (255 - a)) / 255));
                }
            img = flat;
        }
        img = img.convertToFormat(QImage::Format_RGB888);
        w = img.width();
        h = img.height();
        std::string raw;
        raw.reserve(size_t(w) * size_t(h) * 3);
        for (int y = 0; y < h; ++y)
            raw.append(reinterpret_cast<const char*>(img.constScanLine(y)), size_t(w) * 3);
        image.replaceStreamData(raw, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        components = 3;
    }
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(w));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(h));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(components == 1   ? "/DeviceGray"
                                                             : components == 4 ? "/DeviceCMYK"
                                                                               : "/DeviceRGB"));
    const double boxW = PageWidth - 2 * Margin, boxH = PageHeight - 2 * Margin;
    const double scale = std::min(boxW / w, boxH / h);
    const double dw = w * scale, dh = h * scale;
    const double x = (PageWidth - dw) / 2, y = (PageHeight - dh) / 2;
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", image);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    addPage(pdf, resources,
            "q " + QString::number(dw, 'f', 2).toStdString() + " 0 0 " +
                QString::number(dh, 'f', 2).toStdString() + " " +
                QString::number(x, 'f', 2).toStdString() + " " +
                QString::number(y, 'f', 2).toStdString() + " cm /Im0 Do Q\n");
    return true;
}

QString insurerClaimNumber(const PackageClaim& c, int i) {
    const QString n = c.details.insurer[size_t(i)].claimNumber;
    return n.isEmpty() ? QStringLiteral("-") : n;
}

} // namespace

FileStatus buildClaimPackage(const std::vector<PackageClaim>& claims, PackageInsurer insurer,
                             const QString& dataDir, const QDate& today, ClaimPackage& out) {
    out = {};
    const DocumentFolder folder(dataDir);
    // The documents' PDFs are opened first: the cover page says on which
    // page each one begins.
    struct Part {
        size_t claim;
        DocumentRef doc;
        std::shared_ptr<QPDF> pdf; // PDFs only
        int pages = 0;
        QString why; // why it is left out
    };
    std::vector<Part> parts;
    for (size_t i = 0; i < claims.size(); ++i)
        for (const DocumentRef& d : packageDocuments(claims[i], insurer)) {
            Part p{i, d, nullptr, 0, {}};
            const QString path = folder.pathOf(d.hash, d.type);
            if (folder.health(d.hash, d.type) != DocumentFolder::Health::Sound) {
                p.why = QStringLiteral("its stored file is missing or changed");
            } else if (d.type == DocumentType::Pdf) {
                try {
                    auto pdf = std::make_shared<QPDF>();
                    pdf->setSuppressWarnings(true);
                    pdf->processFile(QFile::encodeName(path).constData());
                    p.pages = int(QPDFPageDocumentHelper(*pdf).getAllPages().size());
                    if (p.pages == 0)
                        p.why = QStringLiteral("a PDF without pages");
                    else
                        p.pdf = pdf;
                } catch (const std::exception& e) {
                    const QString what = QString::fromLocal8Bit(e.what());
                    p.why = what.contains(QLatin1String("password"), Qt::CaseInsensitive)
                                ? QStringLiteral("a PDF protected by a password")
                                : QStringLiteral("a damaged PDF");
                }
            } else {
                p.pages = 1;
            }
            parts.push_back(std::move(p));
        }

    std::vector<Line> lines;
    const bool secondary = insurer == PackageInsurer::Secondary;
    lines.push_back({secondary ? QStringLiteral("CLAIM PACKAGE FOR THE SECONDARY INSURER")
                               : QStringLiteral("CLAIM PACKAGE FOR THE PRIMARY INSURER"),
                     true, 0});
    lines.push_back({QStringLiteral("Prepared %1, %2 claim(s).")
                         .arg(today.toString(QStringLiteral("MM-dd-yyyy")))
                         .arg(claims.size()),
                     false, 0});
    lines.push_back({});
    // Each claim takes four lines, and one for each of its documents; the
    // cover's own pages come first.
    int coverLines = int(lines.size());
    for (size_t i = 0; i < claims.size(); ++i) {
        coverLines += 5;
        for (const Part& p : parts)
            if (p.claim == i)
                ++coverLines;
    }
    const int coverPages = qMax(1, (coverLines + LinesPerPage - 1) / LinesPerPage);
    int nextPage = coverPages + 1;
    for (Part& p : parts)
        if (p.why.isEmpty()) {
            p.pages = qMax(1, p.pages);
            nextPage += p.pages;
        }
    nextPage = coverPages + 1;
    for (size_t i = 0; i < claims.size(); ++i) {
        const PackageClaim& c = claims[i];
        lines.push_back({QStringLiteral("Claim %1:  %2,  %3,  %4")
                             .arg(FormatRecordNumber(c.record), field(c.claim, ClaimRecord::Name),
                                  field(c.claim, ClaimRecord::ClaimDate),
                                  field(c.claim, ClaimRecord::Provider)),
                         true, 0});
        lines.push_back({QStringLiteral("Cost %1     Paid by the primary insurer %2")
                             .arg(moneyText(c.claim.money(ClaimRecord::Cost)),
                                  moneyText(c.claim.money(ClaimRecord::PrimaryAmount))),
                         false, 1});
        lines.push_back({QStringLiteral("Primary insurer's claim number %1     Secondary "
                                        "insurer's claim number %2")
                             .arg(insurerClaimNumber(c, 0), insurerClaimNumber(c, 1)),
                         false, 1});
        bool any = false;
        for (Part& p : parts) {
            if (p.claim != i)
                continue;
            if (!any)
                lines.push_back({QStringLiteral("Enclosed:"), false, 1});
            any = true;
            QString where;
            if (!p.why.isEmpty()) {
                where = QStringLiteral("not enclosed: ") + p.why;
                out.left << QStringLiteral("claim %1: %2 \"%3\": %4")
                                .arg(FormatRecordNumber(c.record), documentKindText(p.doc.kind),
                                     p.doc.fileName, p.why);
            } else {
                where =
                    p.pages == 1
                        ? QStringLiteral("page %1").arg(nextPage)
                        : QStringLiteral("pages %1-%2").arg(nextPage).arg(nextPage + p.pages - 1);
                nextPage += p.pages;
            }
            lines.push_back({QStringLiteral("%1 \"%2\" (%3)")
                                 .arg(documentKindText(p.doc.kind), p.doc.fileName, where),
                             false, 2});
        }
        if (!any)
            lines.push_back({secondary ? QStringLiteral("No itemized bill or EOB is attached.")
                                       : QStringLiteral("No itemized bill is attached."),
                             false, 1});
        lines.push_back({});
    }

    try {
        QPDF pdf;
        pdf.emptyPDF();
        addTextPages(pdf, lines);
        QPDFPageDocumentHelper pages(pdf);
        for (Part& p : parts) {
            if (!p.why.isEmpty())
                continue;
            if (p.pdf) {
                // Each page copied as it is, its content never drawn again.
                for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*p.pdf).getAllPages())
                    pages.addPage(page, false);
            } else {
                QString why;
                if (!addImagePage(pdf, folder.pathOf(p.doc.hash, p.doc.type), p.doc.type, why))
                    out.left << QStringLiteral("%1 \"%2\": %3")
                                    .arg(documentKindText(p.doc.kind), p.doc.fileName, why);
            }
        }
        out.pages = int(pages.getAllPages().size());
        QPDFWriter w(pdf);
        w.setOutputMemory();
        w.setDeterministicID(true);
        w.write();
        const std::shared_ptr<Buffer> buf = w.getBufferSharedPointer();
        out.pdf =
            QByteArray(reinterpret_cast<const char*>(buf->getBuffer()), qsizetype(buf->getSize()));
    } catch (const std::exception& e) {
        return FileStatus::failure(QStringLiteral("claim package"),
                                   QString::fromLocal8Bit(e.what()));
    }
    return FileStatus::success();
}

// ---- the tax package ----

FileStatus writeTaxPackage(const std::vector<PackageClaim>& claims, const QString& dataDir,
                           const QString& target, TaxPackage& out) {
    out = {};
    const DocumentFolder folder(dataDir);
    const QString scratch = target + QStringLiteral(".tmp");
    const QString shown = QFileInfo(target).fileName();
    // Whatever holds the scratch name is replaced, never written through.
    if (FileStatus st = fileops::remove(scratch); !st)
        return st;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(scratch).constData(), ZIP_CREATE | ZIP_EXCL, &err);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return FileStatus::failure(shown, why);
    }
    const auto fail = [&](const QString& why) {
        zip_discard(za);
        ::unlink(QFile::encodeName(scratch).constData());
        return FileStatus::failure(shown, why);
    };
    QByteArray csv = csvRow({"record", "claim number", "member", "claim date", "provider", "cost",
                             "paid", "kind", "file", "sha256"});
    QSet<QString> used{QStringLiteral("index.csv")};
    for (const PackageClaim& c : claims) {
        const auto day = claimDay(c.claim);
        const QString date = day ? day->toString(Qt::ISODate) : QStringLiteral("0000-00-00");
        for (const DocumentRef& d : c.documents) {
            const QString stored = folder.pathOf(d.hash, d.type);
            if (!QFile::exists(stored))
                return fail(QStringLiteral("the stored file of %1 \"%2\" of claim %3 is missing")
                                .arg(documentKindText(d.kind), d.fileName)
                                .arg(c.record));
            const QString base = safeFileName(QStringLiteral("%1 %2 %3 %4")
                                                  .arg(date, field(c.claim, ClaimRecord::Name),
                                                       field(c.claim, ClaimRecord::Provider),
                                                       documentKindText(d.kind)));
            const QString ext = QLatin1Char('.') + documentExtension(d.type);
            QString name = base + ext;
            for (int n = 2; used.contains(name.toLower()); ++n)
                name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
            used.insert(name.toLower());
            zip_source_t* src = zip_source_file(za, QFile::encodeName(stored).constData(), 0, -1);
            if (!src)
                return fail(QString::fromUtf8(zip_strerror(za)));
            const QByteArray utf8 = name.toUtf8();
            const zip_int64_t index =
                zip_file_add(za, utf8.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(src);
                return fail(QString::fromUtf8(zip_strerror(za)));
            }
            zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
            csv += csvRow({csvValue(QString::number(c.record)),
                           csvText(c.details.insurer[0].claimNumber),
                           csvText(field(c.claim, ClaimRecord::Name)),
                           csvValue(day ? day->toString(Qt::ISODate) : QString()),
                           csvText(field(c.claim, ClaimRecord::Provider)),
                           csvValue(moneyText(c.claim.money(ClaimRecord::Cost))),
                           csvValue(moneyText(c.claim.money(ClaimRecord::Paid))),
                           csvValue(documentKindName(d.kind)), csvText(name), csvValue(d.hash)});
            ++out.documents;
        }
    }
    zip_source_t* index = zip_source_buffer(za, csv.constData(), zip_uint64_t(csv.size()), 0);
    if (!index || zip_file_add(za, "index.csv", index, ZIP_FL_ENC_UTF_8) < 0) {
        if (index)
            zip_source_free(index);
        return fail(QString::fromUtf8(zip_strerror(za)));
    }
    // libzip writes a file of its own beside the scratch file and renames it;
    // the family's documents are never readable by others on the way.
    const mode_t mask = ::umask(077);
    const int closed = zip_close(za);
    ::umask(mask);
    if (closed != 0)
        return fail(QString::fromUtf8(zip_strerror(za)));
    // Flushed, owner-only whatever libzip chose, and renamed over target.
    const int fd =
        ::open(QFile::encodeName(scratch).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(QFile::encodeName(scratch).constData());
        out = {};
        return FileStatus::fromErrno(shown, e);
    }
    ::close(fd);
    if (FileStatus st = fileops::renameScratch(scratch, target); !st) {
        out = {};
        return st;
    }
    return FileStatus::success();
}

} // namespace vx
