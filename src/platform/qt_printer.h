#pragma once
// The real printer: QPainter on a QPrinter chosen in the print dialog (a
// printer, or "Print to File" as PDF).

#include "platform/printer.h"

#include <QFont>

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace vx {

class QtPrinter : public Printer {
  public:
    ~QtPrinter() override;

    // Shows the print dialog; nullptr when the user cancelled.
    static std::shared_ptr<Printer> choose(QWidget* parent);
    // A printer writing the PDF file at path, without a dialog.
    static std::shared_ptr<QtPrinter> toPdf(const QString& path);
    // Draws on a QPrinter owned by someone else (the print preview's), which
    // must outlive the returned printer.
    static std::shared_ptr<QtPrinter> on(QPrinter* printer);

    QString fontName() const override { return fontName_; }
    void setFontName(const QString& name) override;
    double fontSize() const override { return fontSize_; }
    void setFontSize(double points) override;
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
    std::array<double, 4> paperMargins() const override;
    void newPage() override;
    bool endDoc() override;
    QString errorText() const override { return error_; }

    // The font family the printed text is drawn in (after mapping the
    // program's font names to installed faces).
    QString resolvedFamily() const;

  private:
    explicit QtPrinter(std::unique_ptr<QPrinter> printer);
    explicit QtPrinter(QPrinter* printer);
    bool ensureBegun();
    void updateFont();
    double devicePerTwip() const;

    std::unique_ptr<QPrinter> owned_;
    QPrinter* printer_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    bool begun_ = false;
    bool failed_ = false;
    QString fontName_ = QStringLiteral("Arial");
    double fontSize_ = 10.0;
    QFont font_;
    Unit unit_ = Unit::Twips;
    double x_ = 0; // device units
    double y_ = 0;
    QString error_;
};

// Makes printing::open() show the print dialog; called once by main().
void installQtPrinterFactory();

} // namespace vx
