/*
 * Lays a UTF-8 text out in nine-point Courier New, one printed line per line of text, and opens a
 * new page once TaxLinesPerPage lines are used. The title and page number at the head are not
 * counted in that limit. The printer's font is put back after endDoc, and the page count is handed
 * over even when endDoc fails.
 */
#include "tax/tax_print.h"

#include "platform/printer.h"

#include <cmath>

namespace vx {

bool printTaxYear(Printer& p, const QString& title, const QByteArray& text, int* pages) {
    const QString savedFont = p.fontName();
    const double savedSize = p.fontSize();
    p.setUnit(Printer::Unit::Twips);
    p.setFontName(QStringLiteral("courier new"));
    p.setFontSize(9);
    int page = 0;
    int used = 0;
    auto startPage = [&] {
        if (page > 0)
            p.newPage();
        ++page;
        used = 0;
        p.setCurrentX(p.pageWidth() / 2 - std::round(p.textWidth(title) / 2));
        p.print(title);
        p.endLine();
        const QString number = QStringLiteral("Page ") + QString::number(page);
        p.setCurrentX(p.pageWidth() - p.textWidth(number));
        p.print(number);
        p.endLine();
        p.endLine();
    };
    startPage();
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A text that ends in a line feed splits into one empty piece more, which must not open a
        // page.
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        if (used >= TaxLinesPerPage) {
            startPage();
            if (lines[i].isEmpty())
                continue; // no empty line at the head of a page
        }
        p.print(lines[i]);
        p.endLine();
        ++used;
    }
    const bool ok = p.endDoc();
    p.setFontName(savedFont);
    p.setFontSize(savedSize);
    if (pages)
        *pages = page;
    return ok;
}

} // namespace vx
