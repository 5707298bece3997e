#include "platform/qt_printer.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace vx {

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
QtPrinter::~QtPrinter() = default;
std::shared_ptr<Printer> QtPrinter::choose(QWidget*) {
    return nullptr;
}
std::shared_ptr<QtPrinter> QtPrinter::toPdf(const QString& path) {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(path);
    return std::shared_ptr<QtPrinter>(new QtPrinter(std::move(p)));
}
void QtPrinter::setFontName(const QString& name) {
    fontName_ = name;
}
void QtPrinter::setFontSize(double points) {
    fontSize_ = points;
}
double QtPrinter::currentX() const {
    return x_;
}
void QtPrinter::setCurrentX(double x) {
    x_ = x;
}
double QtPrinter::currentY() const {
    return y_;
}
void QtPrinter::setCurrentY(double y) {
    y_ = y;
}
void QtPrinter::tab(int) {}
void QtPrinter::print(const QString&) {}
void QtPrinter::endLine() {}
double QtPrinter::textWidth(const QString&) const {
    return 0;
}
double QtPrinter::pageWidth() const {
    return 0;
}
void QtPrinter::newPage() {}
bool QtPrinter::endDoc() {
    return true;
}
QString QtPrinter::resolvedFamily() const {
    return font_.family();
}
bool QtPrinter::ensureBegun() {
    return false;
}
void QtPrinter::updateFont() {}
double QtPrinter::devicePerTwip() const {
    return 1;
}

void installQtPrinterFactory() {
    printing::setFactory(
        [](QObject* parent) { return QtPrinter::choose(qobject_cast<QWidget*>(parent)); });
}

} // namespace vx
