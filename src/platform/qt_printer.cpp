/*
 * Draws a printout's text on a QPrinter through a QPainter, holding the position in device pixels
 * and converting to twips or inches where values enter and leave. Painting starts late: printing
 * text, starting a page or ending the document goes through ensureBegun(), which for a PDF file
 * first redirects the output to a scratch file. endDoc() ends the painter and then moves the
 * scratch file to its target; without that commit the scratch file is removed. A failure is kept
 * in failed_ and error_, stops further drawing and makes endDoc() return false.
 */
#include "platform/qt_printer.h"

#include "platform/file_ops.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace vx {

namespace {

// The program asks for the Windows faces "Courier New" and "Arial"; Debian's
// fonts-liberation has metric-compatible faces for them.  Asking for them by
// their own name keeps the fixed pitch of the report columns even where
// fontconfig has no alias for the Windows names.
QString installedFamily(const QString& name) {
    struct Mapping {
        const char* wanted;
        const char* face;
    };
    // Keys are lower case because they are compared with the trimmed, lowered name; the whole name
    // must match.
    static const Mapping mappings[] = {
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
    };
    const QString lower = name.trimmed().toLower();
    for (const Mapping& m : mappings) {
        if (lower == QLatin1String(m.wanted)) {
            const QString face = QString::fromLatin1(m.face);
            if (QFontDatabase::hasFamily(face))
                return face;
        }
    }
    // Also reached when the mapped face is not installed, which leaves the choice to Qt's font
    // matching.
    return name;
}

// Takes the name as requested, before installedFamily() maps it: "Courier New" matches by its
// start, "Liberation Mono" by containing "mono".
bool wantsFixedPitch(const QString& name) {
    const QString lower = name.trimmed().toLower();
    return lower.startsWith(QLatin1String("courier")) || lower.contains(QLatin1String("mono"));
}

// The preview draws on a picture engine of its own and writes no file.
bool writesPdfFile(QPrinter& printer) {
    const QPaintEngine* engine = printer.paintEngine();
    const bool preview = engine && engine->type() == QPaintEngine::Picture;
    return !preview && printer.outputFormat() == QPrinter::PdfFormat &&
           !printer.outputFileName().isEmpty();
}

} // namespace

// For output that is not a PDF file, scratch_ stays empty, and the other methods take that as
// nothing to redirect, commit or remove. A failure is kept for ready().
PdfToFile::PdfToFile(QPrinter& printer) : printer_(printer) {
    if (!writesPdfFile(printer))
        return;
    target_ = printer.outputFileName();
    const FileStatus st = fileops::createScratchBeside(target_, scratch_);
    if (!st) {
        error_ = QStringLiteral("\"%1\" could not be made: %2").arg(target_, st.reason);
        // Cleared so that the destructor does not touch a file that was never made and commit()
        // reports error_ through ready().
        scratch_.clear();
        return;
    }
    // Must come before QPainter::begin(), which opens the output under the name set at that time.
    printer.setOutputFileName(scratch_);
}

// Puts the target name back, since a borrowed printer can outlive this object and would otherwise
// keep the scratch name.
PdfToFile::~PdfToFile() {
    if (scratch_.isEmpty())
        return;
    printer_.setOutputFileName(target_);
    if (!committed_)
        static_cast<void>(fileops::remove(scratch_));
}

bool PdfToFile::ready(QString* error) const {
    if (!error_.isEmpty() && error)
        *error = error_;
    return error_.isEmpty();
}

// Call it only after the painter has ended, because the end of the PDF is written then.
bool PdfToFile::commit(QString* error) {
    if (scratch_.isEmpty())
        return ready(error);
    printer_.setOutputFileName(target_);
    committed_ = true; // the scratch file is renamed or removed by commitScratch
    const FileStatus st = fileops::commitScratch(scratch_, target_);
    if (!st && error)
        *error = QStringLiteral("\"%1\" could not be written: %2")
                     .arg(target_, st.detail.isEmpty()
                                       ? st.reason
                                       : QStringLiteral("%1 (%2)").arg(st.reason, st.detail));
    return bool(st);
}

// printer_ is read from owned_, so owned_ has to be declared before printer_ in the class.
QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer)
    : owned_(std::move(printer)), printer_(owned_.get()) {
    updateFont();
}

// Borrows the printer: the caller keeps it alive for as long as this object exists.
QtPrinter::QtPrinter(QPrinter* printer) : printer_(printer) {
    updateFont();
}

std::shared_ptr<QtPrinter> QtPrinter::on(QPrinter* printer) {
    return std::shared_ptr<QtPrinter>(new QtPrinter(printer));
}

// Ending the painter here commits nothing, so an unfinished PDF never reaches its target name.
QtPrinter::~QtPrinter() {
    // A document that was started but never ended is still finished, so that
    // the spooler is not left waiting.
    if (painter_ && painter_->isActive())
        painter_->end();
}

std::shared_ptr<Printer> QtPrinter::choose(QWidget* parent) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The layout is sent whole and nothing here reads a selection or page range, so the dialog
    // offers neither.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return std::shared_ptr<QtPrinter>(new QtPrinter(std::move(printer)));
}

std::shared_ptr<QtPrinter> QtPrinter::toPdf(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return std::shared_ptr<QtPrinter>(new QtPrinter(std::move(printer)));
}

void QtPrinter::updateFont() {
    QFont font(installedFamily(fontName_));
    if (wantsFixedPitch(fontName_)) {
        // The hint steers Qt to another typewriter face when the family itself is missing.
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    font.setPointSizeF(fontSize_);
    // Font metrics follow the printer's resolution; without this the font
    // would be measured on the screen and drawn at another size.
    font_ = QFont(font, printer_);
    // A running painter holds its own copy of the font; before painting starts, ensureBegun()
    // hands it over.
    if (painter_ && painter_->isActive())
        painter_->setFont(font_);
}

QString QtPrinter::resolvedFamily() const {
    return QFontInfo(font_).family();
}

void QtPrinter::setFontName(const QString& name) {
    fontName_ = name;
    updateFont();
}

void QtPrinter::setFontSize(double points) {
    // A size of zero or less is ignored and the previous size stays, as Qt requires a positive
    // point size.
    if (points <= 0)
        return;
    fontSize_ = points;
    updateFont();
}

// An inch is 1440 twips: at 600 dpi, 720 twips become 300 device pixels.
double QtPrinter::devicePerTwip() const {
    return printer_->resolution() / 1440.0;
}

// Because x_ is in device pixels, changing the unit does not move the position: 300 pixels at 600
// dpi read as 720 twips or 0.5 inches.
double QtPrinter::currentX() const {
    return unit_ == Unit::Twips ? x_ / devicePerTwip() : x_ / printer_->resolution();
}

double QtPrinter::currentY() const {
    return unit_ == Unit::Twips ? y_ / devicePerTwip() : y_ / printer_->resolution();
}

void QtPrinter::setCurrentX(double x) {
    x_ = unit_ == Unit::Twips ? x * devicePerTwip() : x * printer_->resolution();
}

void QtPrinter::setCurrentY(double y) {
    y_ = unit_ == Unit::Twips ? y * devicePerTwip() : y * printer_->resolution();
}

// With an average width of 60 pixels, column 5 gives x_ = 240. The position is absolute in the
// line, so it can also move back over printed text.
void QtPrinter::tab(int column) {
    const QFontMetricsF fm(font_, printer_);
    x_ = (std::max(column, 1) - 1) * fm.averageCharWidth();
}

bool QtPrinter::ensureBegun() {
    if (failed_)
        return false;
    if (begun_)
        return true;
    // Set before the checks, so that starting is tried once; after a failure, failed_ answers
    // later calls.
    begun_ = true;
    if (!printer_->isValid()) {
        failed_ = true;
        error_ =
            QStringLiteral("The printer \"%1\" is not available.").arg(printer_->printerName());
        return false;
    }
    // A printout to a file holds the family's medical data; it is written
    // as a scratch file, owner-only, until the document is whole.
    const QString target =
        printer_->outputFileName().isEmpty() ? printer_->printerName() : printer_->outputFileName();
    // This may change the printer's file name to the scratch one; target was read before it so
    // that the error below names the file the user chose.
    pdf_ = std::make_unique<PdfToFile>(*printer_);
    if (!pdf_->ready(&error_)) {
        failed_ = true;
        return false;
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_)) {
        failed_ = true;
        error_ = QStringLiteral("Printing to \"%1\" could not be started.").arg(target);
        return false;
    }
    painter_->setFont(font_);
    painter_->setPen(Qt::black);
    return true;
}

// drawText() takes the baseline, so the ascent is added to make y_ the top of the text. x_
// advances even after a failure, so a layout that reads the position back still runs through to
// endDoc().
void QtPrinter::print(const QString& text) {
    const QFontMetricsF fm(font_, printer_);
    if (ensureBegun() && !text.isEmpty())
        painter_->drawText(QPointF(x_, y_ + fm.ascent()), text);
    x_ += fm.horizontalAdvance(text);
}

// There is no automatic page break: the layout has to call newPage() itself before y_ passes the
// bottom.
void QtPrinter::endLine() {
    const QFontMetricsF fm(font_, printer_);
    x_ = 0;
    y_ += fm.lineSpacing();
}

double QtPrinter::textWidth(const QString& text) const {
    const QFontMetricsF fm(font_, printer_);
    const double device = fm.horizontalAdvance(text);
    return unit_ == Unit::Twips ? device / devicePerTwip() : device / printer_->resolution();
}

double QtPrinter::pageWidth() const {
    const double device = printer_->pageRect(QPrinter::DevicePixel).width();
    return unit_ == Unit::Twips ? device / devicePerTwip() : device / printer_->resolution();
}

std::array<double, 4> QtPrinter::paperMargins() const {
    const QRectF paper = printer_->paperRect(QPrinter::Inch);
    const QRectF page = printer_->pageRect(QPrinter::Inch);
    return {page.left() - paper.left(), page.top() - paper.top(), paper.right() - page.right(),
            paper.bottom() - page.bottom()};
}

// On a document not yet begun, this begins it and then moves on, leaving an empty first page.
void QtPrinter::newPage() {
    if (ensureBegun() && !printer_->newPage()) {
        failed_ = true;
        error_ = QStringLiteral("The printer could not start a new page.");
    }
    x_ = 0;
    y_ = 0;
}

bool QtPrinter::endDoc() {
    // An empty document still comes out as one (empty) page.
    if (!ensureBegun())
        return false;
    // The order matters: ending the painter finishes the output, the printer's state is then
    // checked, and only an error-free document is committed to its target.
    if (painter_->isActive() && !painter_->end()) {
        failed_ = true;
        error_ = QStringLiteral("The document could not be finished.");
    }
    if (!failed_ && printer_->printerState() == QPrinter::Error) {
        failed_ = true;
        error_ = QStringLiteral("The printer reported an error.");
    }
    if (!failed_ && pdf_ && !pdf_->commit(&error_))
        failed_ = true;
    return !failed_;
}

// A parent that is not a widget becomes null, and the dialog then opens without a parent.
void installQtPrinterFactory() {
    printing::setFactory(
        [](QObject* parent) { return QtPrinter::choose(qobject_cast<QWidget*>(parent)); });
}

} // namespace vx
