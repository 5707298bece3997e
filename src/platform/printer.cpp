/*
 * Records a printout as positioned pieces of text, and chooses how a print job is carried out. The
 * recorder keeps its cursor in twips and converts to the caller's unit only at its getters and
 * setters. Layout code moves the cursor and prints; pageTexts and pageLines then read the items
 * back. In printing, a job goes to the runner if one is set, otherwise to a printer opened by the
 * factory.
 */
#include "platform/printer.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace vx {

Printer::~Printer() = default;

double RecordingPrinter::toUnit(double twips) const {
    return unit_ == Unit::Twips ? twips : twips / 1440.0;
}

double RecordingPrinter::toTwips(double value) const {
    return unit_ == Unit::Twips ? value : value * 1440.0;
}

double RecordingPrinter::currentX() const {
    return toUnit(x_);
}
void RecordingPrinter::setCurrentX(double x) {
    x_ = toTwips(x);
}
double RecordingPrinter::currentY() const {
    return toUnit(y_);
}
void RecordingPrinter::setCurrentY(double y) {
    y_ = toTwips(y);
}

// Columns count from 1, and anything lower is taken as 1: column 5 puts the cursor four character
// widths from the left, even if that moves it back.
void RecordingPrinter::tab(int column) {
    x_ = (std::max(column, 1) - 1) * charWidthTwips();
}

// Nothing is wrapped or clipped at the page width; the cursor stays on the line, just after the
// text.
void RecordingPrinter::print(const QString& text) {
    items.append({page_, x_, y_, font_, size_, text});
    x_ += text.size() * charWidthTwips();
}

void RecordingPrinter::endLine() {
    x_ = 0;
    // A line is 1.2 times the font size, at 20 twips to the point: size 10 moves down 240 twips.
    // The size in force when the line ends decides.
    y_ += 1.2 * size_ * 20.0;
}

double RecordingPrinter::textWidth(const QString& text) const {
    return toUnit(text.size() * charWidthTwips());
}

double RecordingPrinter::pageWidth() const {
    return toUnit(8 * 1440.0);
}

// The font and size carry over to the new page.
void RecordingPrinter::newPage() {
    ++page_;
    x_ = 0;
    y_ = 0;
}

// An empty failWith means success; otherwise its text becomes the error. The recorded items stay
// readable either way.
bool RecordingPrinter::endDoc() {
    ended = true;
    error_ = failWith;
    return failWith.isEmpty();
}

QStringList RecordingPrinter::pageTexts(int page) const {
    QStringList out;
    for (const Item& item : items)
        if (item.page == page)
            out.append(item.text);
    return out;
}

// Rebuilds the page as rows of fixed-width text, from top to bottom because QMap sorts its keys.
// Blank rows are not represented.
QStringList RecordingPrinter::pageLines(int page) const {
    // Keyed by y rounded to a hundredth of a twip so that sums of line
    // heights that differ only in the last bit still meet on one line.
    QMap<qint64, QString> lines;
    for (const Item& item : items) {
        if (item.page != page || item.text.isEmpty())
            continue;
        const qint64 key = std::llround(item.y * 100.0);
        QString& line = lines[key];
        const double charWidth = 0.6 * item.size * 20.0;
        // At size 10 a character is 120 twips wide, so x = 720 lands in column 6, counted from 0.
        const int column = charWidth > 0 ? int(std::lround(item.x / charWidth)) : 0;
        if (line.size() < column)
            line += QString(column - line.size(), QLatin1Char(' '));
        // Later text overwrites what it covers: "XY" at column 2 of "abcdef" gives "abXYef".
        line = line.left(column) + item.text + line.mid(column + item.text.size());
    }
    return lines.values();
}

namespace printing {
namespace {
Factory& factory() {
    static Factory f;
    return f;
}
} // namespace

void setFactory(Factory f) {
    factory() = std::move(f);
}

std::shared_ptr<Printer> open(QObject* parentWindow) {
    if (!factory())
        return nullptr;
    return factory()(parentWindow);
}

namespace {
Runner& runner() {
    static Runner r;
    return r;
}
} // namespace

void setRunner(Runner r) {
    runner() = std::move(r);
}

// Cancelled stands both for a job without a layout and for no printer being opened; Failed means
// the layout returned false, with the reason read from the printer.
Outcome run(QObject* parentWindow, const Job& job) {
    if (runner())
        return runner()(parentWindow, job);
    // A painted printout has no page-printer form: only the preview prints it.
    if (!job.layout)
        return {Outcome::State::Cancelled, {}};
    const std::shared_ptr<Printer> printer = open(parentWindow);
    if (!printer)
        return {Outcome::State::Cancelled, {}};
    if (job.layout(*printer))
        return {Outcome::State::Printed, {}};
    return {Outcome::State::Failed, printer->errorText()};
}
} // namespace printing

} // namespace vx
