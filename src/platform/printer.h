#pragma once
// A page printer with a current position, the way reports and the claim form
// are laid out: choose a font, set x / y in twips or inches, print a text
// there, move to a character column, start a new page, end the document.
//
// Windows get their printer from printing::open(), which shows the print
// dialog in the program and returns a RecordingPrinter kept by the test in
// tests.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QObject;

namespace vx {

class Printer {
  public:
    enum class Unit { Twips, Inches };

    virtual ~Printer();

    virtual QString fontName() const = 0;
    virtual void setFontName(const QString& name) = 0;
    // Points.
    virtual double fontSize() const = 0;
    virtual void setFontSize(double points) = 0;

    // Unit of every position and width below.
    virtual Unit unit() const = 0;
    virtual void setUnit(Unit u) = 0;

    // From the printable area's left edge.
    virtual double currentX() const = 0;
    virtual void setCurrentX(double x) = 0;
    // From the printable area's top edge.
    virtual double currentY() const = 0;
    virtual void setCurrentY(double y) = 0;

    // Moves to character column n (1-based) of the current line:
    // x = (n - 1) * average character width of the current font.  Columns
    // below 1 are column 1.
    virtual void tab(int column) = 0;
    // Draws text with its top-left corner at the current position; x advances
    // by the text's width.
    virtual void print(const QString& text) = 0;
    // x = 0, y advances by the line height of the current font.
    virtual void endLine() = 0;

    virtual double textWidth(const QString& text) const = 0;
    // Printable width.
    virtual double pageWidth() const = 0;
    // How far the printable area lies from the paper's left, top, right and
    // bottom edges, in inches (a layout that needs wider margins keeps its
    // text further in).
    virtual std::array<double, 4> paperMargins() const = 0;

    // Next page; x = y = 0.
    virtual void newPage() = 0;
    // Finishes the document; false when printing failed (see errorText()).
    virtual bool endDoc() = 0;
    virtual QString errorText() const = 0;
};

// Keeps every printed item so that tests can read a printout exactly.  Its
// metrics are fixed: every character is 0.6 * size points wide, a line is
// 1.2 * size points high, the page is 8 inches wide.
class RecordingPrinter : public Printer {
  public:
    // x and y always in twips; pages count from 1.
    struct Item {
        int page;
        double x;
        double y;
        QString font;
        double size;
        QString text;
    };

    QList<Item> items;
    bool ended = false;
    // Set by a test: the printable area's distance from the paper's edges.
    std::array<double, 4> margins{0.5, 0.5, 0.5, 0.5};
    // Set by a test to make endDoc() fail with this text.
    QString failWith;

    int pages() const { return page_; }
    // The items of a page as lines of text: items with the same y form one
    // line, in the order of y; each item is placed at the character column
    // its x gives (x / average character width of its font), so a test can
    // compare a layout as plain text.  Empty lines and empty texts leave no
    // line; read items for the vertical positions.
    QStringList pageLines(int page) const;
    // Every item's text on the page, in the order printed.
    QStringList pageTexts(int page) const;

    QString fontName() const override { return font_; }
    void setFontName(const QString& name) override { font_ = name; }
    double fontSize() const override { return size_; }
    void setFontSize(double points) override { size_ = points; }
    Unit unit() const override { return unit_; }
    void setUnit(Unit u) override { unit_ = u; }
    double currentX() const override;
    void setCurrentX(double x) override;
    double currentY() const override;
    void setCurrentY(double y) override;
    void tab(int column) override;
    void print(const QString& text) override;
    void endLine() override;
    double textWidth(const QString& text) const override;
    double pageWidth() const override;
    std::array<double, 4> paperMargins() const override { return margins; }
    void newPage() override;
    bool endDoc() override;
    QString errorText() const override { return error_; }

  private:
    double toUnit(double twips) const;
    double toTwips(double value) const;
    double charWidthTwips() const { return 0.6 * size_ * 20.0; }

    QString font_ = QStringLiteral("Arial");
    double size_ = 10.0;
    Unit unit_ = Unit::Twips;
    double x_ = 0; // twips
    double y_ = 0; // twips
    int page_ = 1;
    QString error_;
};

namespace printing {
// Makes the printer for a print command; nullptr when the user cancelled.
using Factory = std::function<std::shared_ptr<Printer>(QObject* parentWindow)>;
void setFactory(Factory f);
// The printer for a print command of parentWindow; nullptr when cancelled
// or when no factory is installed.
std::shared_ptr<Printer> open(QObject* parentWindow);

// A printout: what is printed and how it is named.
struct Job {
    // The report's title: the PDF's title and its suggested file name.
    QString title;
    // The printout holds the sponsor's Social Security number: a PDF of it
    // is written readable by its owner only, and the dialog says so.
    bool holdsSsn = false;
    // Lays the whole document out on the printer and ends it (endDoc()'s
    // result).  It may run more than once: for each preview, then for the
    // printer.
    std::function<bool(Printer&)> layout;
};

struct Outcome {
    enum class State { Printed, Cancelled, Failed };
    State state = State::Cancelled;
    QString error; // the printer's error text when Failed; may be empty
};

// Runs a printout for a print command of parentWindow.  In the program
// this is the print preview, from which the user prints or saves a PDF
// (see setRunner); without a runner the job is laid out once on the
// printer of open() (the tests' recording printer).
Outcome run(QObject* parentWindow, const Job& job);
using Runner = std::function<Outcome(QObject* parentWindow, const Job& job)>;
void setRunner(Runner r);
} // namespace printing

} // namespace vx
