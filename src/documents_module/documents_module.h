#pragma once
// The functions of the documents module (vorantix-documents.so): the one
// part of the program that links qpdf, libzip and Qt PDF.  The programs
// load it the first time a document feature needs it (packages/
// documents_engine.h), so none of those libraries is loaded at start-up.
//
// The module only reads PDFs, joins pages, writes a ZIP and renders a page;
// what goes into a package (the cover page's text, the order, the names,
// the index) is decided by the caller.  Everything crossing the boundary is
// a Qt value type or a plain struct of this header.

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QImage;

namespace vx::docmodule {

// Raised whenever a function, a struct or the meaning of a field changes:
// a module of another version is refused.
constexpr int Version = 1;

// Whether a PDF can be read as it is, and its pages.
struct PdfInfo {
    enum State { Readable, Password, Damaged };
    State state = Damaged;
    int pages = 0; // a PDF that opens but holds no page is Readable with 0
};

// One piece of a PDF to be built: a PDF whose pages are copied as they are,
// a JPEG placed with its own bytes, or a PNG or TIFF image decoded and
// placed.  Images take one page each, fitted inside the margins.
struct Source {
    enum Type { Pdf, Jpeg, Png, Tiff };
    QString path;
    Type type = Pdf;
};

// A line of the text pages that come first.
constexpr int TextLinesPerPage = 46;
struct TextLine {
    QString text;
    bool bold = false;
    int indent = 0;
};

struct BuiltPdf {
    QByteArray pdf;
    int pages = 0;
    // One entry a source: empty when its pages are in, else why not (a PDF
    // that is not readable is left out without a reason here: its state was
    // given to the text callback).
    std::vector<QString> failed;
};

// The text pages' lines, given each source's state (an image counts as a
// readable one-page document).
using TextPages = std::function<std::vector<TextLine>(const std::vector<PdfInfo>&)>;

struct ZipEntry {
    QString name; // in the ZIP, UTF-8
    QString file; // the file stored under that name, as it is
};

struct Functions {
    PdfInfo (*pdfInfo)(const QString& path);
    // Opens every source once, asks text for the first pages, then writes the
    // text pages and every readable source.  Empty, or why the PDF could not
    // be made.
    QString (*buildPdf)(const std::vector<Source>& sources, const TextPages& text, BuiltPdf& out);
    // A new ZIP file at path (which must not exist): the entries stored (not
    // compressed again), then index.csv.  Created owner-only.  Empty, or why
    // it failed (nothing is left at path then).
    QString (*writeZip)(const QString& path, const std::vector<ZipEntry>& entries,
                        const QByteArray& indexCsv);
    // The first page of a PDF, as large as fits box keeping its shape; a
    // null image when the PDF cannot be rendered.
    QImage (*renderFirstPage)(const QString& path, QSize box);
};

} // namespace vx::docmodule

// The module's entry point: its functions, and its Version through version.
// A caller uses the functions only when that version is its own.
extern "C" const vx::docmodule::Functions* vorantix_documents_module(int* version);
