/*
 * Lays a report out on a Printer in a single pass over the rows: the selection is applied, the
 * totals added up and the page breaks decided claim by claim, so nothing is measured beforehand.
 * The layout's columns drive both the headings and the claim lines, which keeps them matched on
 * every page. Printer calls are not checked one by one; success is known only when the document is
 * ended.
 */
#include "reports/report_print.h"

#include "platform/printer.h"
#include "store/dates.h"
#include "store/money.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace vx {

namespace {

// Must stay a multiple of the 3 lines a claim takes: the page test is for equality, so 61 would be
// stepped over (60, 63) and no page would ever end.
constexpr int LinesPerPage = 60;

using Cell = std::pair<int, QString>; // column, text

void printCells(Printer& p, std::initializer_list<Cell> cells) {
    for (const Cell& c : cells) {
        p.tab(c.first);
        p.print(c.second);
    }
    p.endLine();
}

void printHeading(Printer& p, const ReportLayout& layout) {
    for (const ReportColumn& c : layout.columns) {
        p.tab(c.printHeadingAt);
        p.print(QString::fromLatin1(c.printedHeading()));
    }
    p.endLine();
}

void printClaim(Printer& p, const ReportLayout& layout, const ClaimRecord& c, Money net) {
    for (const ReportColumn& col : layout.columns) {
        QString value;
        appendColumnValue(value, c, net, col.field, col.printedWidth());
        p.tab(col.printAt);
        p.print(value);
    }
    p.endLine();
}

} // namespace

bool printReport(Printer& p, const ReportInput& in, const ReportRowSet& rows, const QString& title,
                 PrintSummary* summary) {
    const ReportKind kind = in.kind;
    // Chosen by the order the rows were taken in, not in.sortOrder, which may still hold the order
    // asked for before a switch to date order.
    const ReportLayout& layout = reportLayout(kind, rows.sortOrder);
    const QString savedFont = p.fontName();
    int page = 1;
    p.setUnit(Printer::Unit::Twips);
    p.setFontName(QStringLiteral("courier new"));
    p.setFontSize(10);
    int bodyLines = 0;
    Money billed = 0;
    Money cost = 0;
    int count = 0;

    // First page: the date, the centred title, the column headings.
    p.endLine();
    p.tab(79);
    p.print(formatSlashDate(in.effectiveToday()));
    p.endLine();
    p.endLine();
    // Only a null title falls back to ReportTitle; an empty but non-null one is printed as a blank
    // line.
    const QString shownTitle = title.isNull() ? ReportTitle(in) : title;
    p.setCurrentX(p.pageWidth() / 2 - std::round(p.textWidth(shownTitle) / 2));
    p.print(shownTitle);
    p.endLine();
    p.endLine();
    printHeading(p, layout);
    p.endLine();

    const ReportSelection selection(in);
    for (const ClaimRecord* c : rows.rows) {
        if (selection.IsSelected(*c)) {
            const Money net = NetAmount(*c);
            // Added as quint64 so that an overflowing total wraps instead of being undefined
            // signed arithmetic.
            billed = Money(quint64(billed) + quint64(c->money(ClaimRecord::Cost)));
            cost = Money(quint64(cost) + quint64(net));
            ++count;
            printClaim(p, layout, *c, net);
            QString note = QStringLiteral("Note:  ");
            appendColumnValue(note, *c, net, ReportField::Notes, NoteWidth);
            p.tab(PrintNoteAt);
            p.print(note);
            p.endLine();
            p.endLine();
            bodyLines += 3;
        }
        // Tested after every row; only selected rows move the counter, so an
        // unselected row never starts a page.
        if (bodyLines == LinesPerPage) {
            // With exactly twenty selected claims this runs after the last one, so page 2 holds
            // only the headings and totals, and pages is 2.
            p.newPage();
            ++page;
            p.setCurrentY(400);
            p.tab(15);
            p.print(QStringLiteral("Page No. ") + QString::number(page));
            p.endLine();
            p.setCurrentY(1100);
            printHeading(p, layout);
            // Sets where the claims start, whatever height the headings left the position at.
            p.setCurrentY(1650);
            bodyLines = 0;
        }
    }

    if (kind == ReportKind::RecordsOfName || kind == ReportKind::RecordsOfProvider) {
        printCells(p, {{14, QStringLiteral("TOTAL BILLED   ") + R9(billed)}});
        printCells(p, {{14, QStringLiteral("TOTAL COST     ") + R9(cost)}});
    } else {
        printCells(p, {{68, QStringLiteral("--------   --------")}});
        printCells(
            p, {{57, QStringLiteral("TOTALS    ") + R9(billed) + QStringLiteral("  ") + R9(cost)}});
    }

    // The font is put back and the summary filled even when this fails, so the summary tells what
    // was laid out, not what reached paper.
    const bool ok = p.endDoc();
    p.setFontName(savedFont);
    if (summary) {
        summary->pages = page;
        summary->rowCount = count;
        summary->billedTotal = billed;
        summary->costTotal = cost;
    }
    return ok;
}

} // namespace vx
