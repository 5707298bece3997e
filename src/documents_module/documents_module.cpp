/*
 * Reads, builds, packs and previews documents with qpdf, libzip and Qt PDF, and hands these
 * operations out as one table of function pointers through a single exported C function. A build
 * opens the PDFs first, passes their states and page counts to the caller's text callback, then
 * puts the text pages in front of the copied PDF pages and the image pages, in the order of the
 * sources. Failures come back as states, strings or a null image; exceptions from qpdf are caught
 * in openPdf and buildPdf.
 */
#include "documents_module/documents_module.h"

#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QScopeGuard>

// qpdf 11: its pointers are std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <zip.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::docmodule {

namespace {

QByteArray fileName(const QString& path) {
    return QFile::encodeName(path);
}

bool isPasswordError(const std::exception& e) {
    // Goes by the wording of the exception: in openPdf a message that mentions a password gives
    // the state Password, any other one Damaged.
    return QString::fromLocal8Bit(e.what()).contains(QLatin1String("password"),
                                                     Qt::CaseInsensitive);
}

// Opens a PDF; its state and pages, and the document when it is readable.
PdfInfo openPdf(const QString& path, std::shared_ptr<QPDF>* kept) {
    PdfInfo info;
    try {
        auto pdf = std::make_shared<QPDF>();
        pdf->setSuppressWarnings(true);
        pdf->processFile(fileName(path).constData());
        info.pages = int(QPDFPageDocumentHelper(*pdf).getAllPages().size());
        info.state = PdfInfo::Readable;
        // A PDF without pages counts as Readable but is not handed back, so buildPdf skips it just
        // like one that could not be opened.
        if (kept && info.pages > 0)
            *kept = pdf;
    } catch (const std::exception& e) {
        info.state = isPasswordError(e) ? PdfInfo::Password : PdfInfo::Damaged;
    }
    return info;
}

PdfInfo pdfInfo(const QString& path) {
    return openPdf(path, nullptr);
}

// ---- building a PDF ----

// A text for a PDF string in WinAnsi: Latin-1, "?" for the rest, with
// parentheses and backslashes escaped.
std::string pdfText(const QString& text) {
    std::string out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Gives one byte per UTF-16 unit: U+00E9 becomes 0xE9, the euro sign (U+20AC) becomes "?",
        // and a character stored as a surrogate pair becomes two of them. Tabs and line breaks
        // turn into "?" as well.
        char b = u < 0x20 || u > 0xff ? '?' : char(u);
        if (b == '(' || b == ')' || b == '\\')
            out += '\\';
        out += b;
    }
    return out;
}

// In points, 72 to the inch: US Letter with margins of 0.75 inch, which leaves 504 by 684 for the
// content.
constexpr double PageWidth = 612, PageHeight = 792, Margin = 54;
constexpr int LinesPerPage = TextLinesPerPage;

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

void addTextPages(QPDF& pdf, const std::vector<TextLine>& lines) {
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", pdf.makeIndirectObject(fontDict("/Helvetica")));
    fonts.replaceKey("/F2", pdf.makeIndirectObject(fontDict("/Helvetica-Bold")));
    // The test for first == 0 gives one empty page when there are no lines. Otherwise each round
    // takes the next LinesPerPage lines, and a count that divides evenly leaves no blank page at
    // the end.
    for (size_t first = 0; first < lines.size() || first == 0; first += LinesPerPage) {
        std::string content = "BT\n";
        // PDF counts y from the bottom edge: the first baseline is at 792 - 54 = 738, the next at
        // 723.
        double y = PageHeight - Margin;
        for (size_t i = first; i < lines.size() && i < first + LinesPerPage; ++i) {
            const TextLine& l = lines[i];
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
    // Starts behind the two bytes of the start marker. The loop bound keeps b[i + 9], the farthest
    // byte read, inside the data.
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
        // 0xC0 to 0xCF are frame headers except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditions). After the marker and the length come one byte of
        // precision, then height, width and component count: 0x06 0x40 at i + 7 is a width of
        // 1600.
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
        // The length counts its own two bytes but not the marker: a length of 16 moves i on by 18.
        i += 2 + len;
    }
    return false;
}

// One page holding the image, fitted inside the margins; false when the
// image cannot be read.
bool addImagePage(QPDF& pdf, const Source& source, QString& why) {
    QFile f(source.path);
    if (!f.open(QIODevice::ReadOnly)) {
        why = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
    QPDFObjectHandle dict = image.getDict();
    int w = 0, h = 0, components = 3;
    if (source.type == Source::Jpeg) {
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
            why = source.type == Source::Tiff
                      ? QStringLiteral("a TIFF image this program cannot read")
                      : QStringLiteral("an image that cannot be read");
            return false;
        }
        // The RGB samples written below carry no transparency, so the pixels are blended onto
        // white first: black at alpha 128 gives (0 * 128 + 255 * 127) / 255 = 127, and alpha 0
        // gives plain white.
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
        // QImage pads its rows to four bytes while PDF samples are packed: a row 5 pixels wide
        // takes 16 bytes, of which the 15 with samples are copied.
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
    // The smaller ratio keeps the whole image in the box, and small images are enlarged. 1000 by
    // 500 pixels give min(0.504, 1.368), so 504 by 252 points at x 54, y 270.
    const double scale = std::min(boxW / w, boxH / h);
    const double dw = w * scale, dh = h * scale;
    const double x = (PageWidth - dw) / 2, y = (PageHeight - dh) / 2;
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", image);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    // PDF draws an image into a unit square, which cm scales to dw by dh and moves to x, y; q and
    // Q confine that matrix to the image.
    addPage(pdf, resources,
            "q " + QString::number(dw, 'f', 2).toStdString() + " 0 0 " +
                QString::number(dh, 'f', 2).toStdString() + " " +
                QString::number(x, 'f', 2).toStdString() + " " +
                QString::number(y, 'f', 2).toStdString() + " cm /Im0 Do Q\n");
    return true;
}

// Returns an empty string on success. out.failed has one entry per source, filled just for images
// that could not be added; a PDF that could not be opened shows in the infos given to text. An
// exception while building clears out altogether, so no partial result is left.
QString buildPdf(const std::vector<Source>& sources, const TextPages& text, BuiltPdf& out) {
    out = {};
    out.failed.resize(sources.size());
    // Each PDF is opened once: its pages are known before the text pages are
    // written, and copied from the same document afterwards.
    std::vector<std::shared_ptr<QPDF>> opened(sources.size());
    std::vector<PdfInfo> infos(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
        infos[i] = sources[i].type == Source::Pdf ? openPdf(sources[i].path, &opened[i])
                                                  : PdfInfo{PdfInfo::Readable, 1};
    const std::vector<TextLine> lines = text(infos);
    try {
        // opened outlives this document, because the stream data of copied pages may be fetched
        // from the source PDFs only while w.write() runs.
        QPDF pdf;
        pdf.emptyPDF();
        addTextPages(pdf, lines);
        QPDFPageDocumentHelper pages(pdf);
        for (size_t i = 0; i < sources.size(); ++i) {
            if (sources[i].type == Source::Pdf) {
                if (!opened[i])
                    continue;
                // Each page copied as it is, its content never drawn again.
                for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*opened[i]).getAllPages())
                    pages.addPage(page, false);
            } else {
                (void)addImagePage(pdf, sources[i], out.failed[i]);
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
        out = {};
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

// ---- the ZIP ----

QString writeZip(const QString& path, const std::vector<ZipEntry>& entries,
                 const QByteArray& indexCsv) {
    const QByteArray target = fileName(path);
    int err = 0;
    zip_t* za = zip_open(target.constData(), ZIP_CREATE | ZIP_EXCL, &err);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return why;
    }
    const auto fail = [&] {
        const QString why = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        ::unlink(target.constData());
        return why;
    };
    for (const ZipEntry& entry : entries) {
        // libzip reads its sources when zip_close runs, so the entry files and the memory of
        // indexCsv must stay in place until then.
        zip_source_t* src = zip_source_file(za, fileName(entry.file).constData(), 0, -1);
        if (!src)
            return fail();
        const QByteArray utf8 = entry.name.toUtf8();
        // Where a name repeats, ZIP_FL_OVERWRITE makes the later entry replace the earlier one
        // instead of failing.
        const zip_int64_t index =
            zip_file_add(za, utf8.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // zip_file_add takes over src only on success; after a failure it still has to be freed
        // here.
        if (index < 0) {
            zip_source_free(src);
            return fail();
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_source_t* index =
        zip_source_buffer(za, indexCsv.constData(), zip_uint64_t(indexCsv.size()), 0);
    if (!index || zip_file_add(za, "index.csv", index, ZIP_FL_ENC_UTF_8) < 0) {
        if (index)
            zip_source_free(index);
        return fail();
    }
    // libzip writes a file of its own beside path and renames it; the
    // family's documents are never readable by others on the way.
    const mode_t mask = ::umask(077);
    // The umask belongs to the whole process, so the result is held until the old mask is back,
    // before either return.
    const int closed = zip_close(za);
    ::umask(mask);
    if (closed != 0)
        return fail();
    return {};
}

// ---- the preview ----

QImage renderFirstPage(const QString& path, QSize box) {
    QPdfDocument pdf;
    const auto closing = qScopeGuard([&pdf] { pdf.close(); });
    if (pdf.load(path) != QPdfDocument::Error::None || pdf.pageCount() < 1)
        return {};
    const QSizeF points = pdf.pagePointSize(0);
    // A page of 612 by 792 in a box of 200 by 200 comes out at 155 by 200; a page with an empty
    // size takes the box as it is.
    const QSize size = points.isEmpty() ? box : points.scaled(box, Qt::KeepAspectRatio).toSize();
    return pdf.render(0, size);
}

// Filled by position, so the order has to follow the fields of Functions.
const Functions Table = {pdfInfo, buildPdf, writeZip, renderFirstPage};

} // namespace

} // namespace vx::docmodule

// C linkage and default visibility export the name unmangled, so it can be looked up by name.
// version may be null; the table is static and not the caller's to free.
extern "C" __attribute__((visibility("default"))) const vx::docmodule::Functions*
vorantix_documents_module(int* version) {
    if (version)
        *version = vx::docmodule::Version;
    return &vx::docmodule::Table;
}
