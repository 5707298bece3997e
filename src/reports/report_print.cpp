/*
 * Prints one claims report: a heading page, three lines for each selected claim, page breaks and
 * closing totals. printReport drives the job: it sets up the printer, walks the given rows once in
 * their order, filters them through ReportSelection and adds up the totals on the way. The
 * headings and the claim lines come from two parallel choices by report kind and sort order, and
 * both send their cells through one helper that places text by column. The two must agree on
 * columns, because nothing at run time ties a heading to the values below it.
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

// Counts claim lines only, not headings or totals. At three lines a claim, a page holds 60 / 3 =
// 20 claims.
constexpr int LinesPerPage = 60;

using Cell = std::pair<int, QString>; // column, text

// Puts all cells on one printer line and ends it once, in the order given, so callers list the
// columns from left to right.
void printCells(Printer& p, std::initializer_list<Cell> cells) {
    for (const Cell& c : cells) {
        p.tab(c.first);
        p.print(c.second);
    }
    p.endLine();
}

// Chooses the column headings by kind first, then by order; each branch must match the one for the
// same kind and order in printClaim. Amount headings end where the eight-character amounts end:
// PAID at column 48 ends at 51, as does an amount printed from 44.
void printHeading(Printer& p, ReportKind kind, SortOrder order) {
    if (kind == ReportKind::RecordsOfName) {
        switch (order) {
        case SortOrder::Provider:
            printCells(p, {{8, QStringLiteral("PROVIDER")},
                           {35, QStringLiteral("DATE")},
                           {48, QStringLiteral("PAID")},
                           {56, QStringLiteral("PRIM AMT")},
                           {69, QStringLiteral("SEC AMT")},
                           {80, QStringLiteral("NET COST")}});
            return;
        case SortOrder::Record:
            printCells(p, {{1, QStringLiteral("NUM")},
                           {10, QStringLiteral("DATE")},
                           {28, QStringLiteral("PROVIDER")},
                           {48, QStringLiteral("PAID")},
                           {56, QStringLiteral("PRIM AMT")},
                           {69, QStringLiteral("SEC AMT")},
                           {80, QStringLiteral("NET COST")}});
            return;
        // Takes date order and also name order, which has no layout of its own in a report about
        // one name.
        default:
            printCells(p, {{8, QStringLiteral("DATE")},
                           {25, QStringLiteral("PROVIDER")},
                           {48, QStringLiteral("PAID")},
                           {56, QStringLiteral("PRIM AMT")},
                           {69, QStringLiteral("SEC AMT")},
                           {80, QStringLiteral("NET COST")}});
            return;
        }
    }
    if (kind == ReportKind::RecordsOfProvider) {
        switch (order) {
        case SortOrder::Name:
            printCells(p, {{11, QStringLiteral("NAME")},
                           {31, QStringLiteral("DATE")},
                           {48, QStringLiteral("PAID")},
                           {56, QStringLiteral("PRIM AMT")},
                           {69, QStringLiteral("SEC AMT")},
                           {80, QStringLiteral("NET COST")}});
            return;
        case SortOrder::Record:
            printCells(p, {{5, QStringLiteral("NUM")},
                           {16, QStringLiteral("DATE")},
                           {32, QStringLiteral("NAME")},
                           {48, QStringLiteral("PAID")},
                           {56, QStringLiteral("PRIM AMT")},
                           {69, QStringLiteral("SEC AMT")},
                           {80, QStringLiteral("NET COST")}});
            return;
        // Takes date order and also provider order, as the provider is the same throughout this
        // report.
        default:
            printCells(p, {{11, QStringLiteral("DATE")},
                           {25, QStringLiteral("NAME")},
                           {48, QStringLiteral("PAID")},
                           {56, QStringLiteral("PRIM AMT")},
                           {69, QStringLiteral("SEC AMT")},
                           {80, QStringLiteral("NET COST")}});
            return;
        }
    }
    switch (order) {
    case SortOrder::Name:
        printCells(p, {{8, QStringLiteral("NAME")},
                       {23, QStringLiteral("DATE")},
                       {40, QStringLiteral("PROVIDER")},
                       {72, QStringLiteral("BILL")},
                       {79, QStringLiteral("NET COST")}});
        return;
    case SortOrder::Provider:
        printCells(p, {{15, QStringLiteral("PROVIDER")},
                       {43, QStringLiteral("DATE")},
                       {56, QStringLiteral("NAME")},
                       {72, QStringLiteral("BILL")},
                       {79, QStringLiteral("NET COST")}});
        return;
    // Record order gives its room to the number and shows no provider, here and in printClaim.
    case SortOrder::Record:
        printCells(p, {{11, QStringLiteral("NUMBER")},
                       {30, QStringLiteral("DATE")},
                       {50, QStringLiteral("NAME")},
                       {72, QStringLiteral("BILL")},
                       {79, QStringLiteral("NET COST")}});
        return;
    default:
        printCells(p, {{10, QStringLiteral("DATE")},
                       {23, QStringLiteral("NAME")},
                       {40, QStringLiteral("PROVIDER")},
                       {72, QStringLiteral("BILL")},
                       {79, QStringLiteral("NET COST")}});
        return;
    }
}

// Prints the first of a claim's three lines; the caller adds the note and the blank line. The net
// amount is passed in, so the printed figure is the very one added to the total.
void printClaim(Printer& p, ReportKind kind, SortOrder order, const ClaimRecord& c, Money net) {
    const QString date = c.text(ClaimRecord::ClaimDate);
    const QString name = c.text(ClaimRecord::Name);
    const QString provider = c.text(ClaimRecord::Provider);
    const QString num = FormatRecordNumber(c.recordNumber());
    const QString cost = R8(c.money(ClaimRecord::Cost));
    const QString netText = R8(net);
    if (kind == ReportKind::RecordsOfName || kind == ReportKind::RecordsOfProvider) {
        const QString paid = R8(c.money(ClaimRecord::Paid));
        const QString prim = R8(c.money(ClaimRecord::PrimaryAmount));
        const QString sec = R8(c.money(ClaimRecord::SecondaryAmount));
        if (kind == ReportKind::RecordsOfName) {
            switch (order) {
            case SortOrder::Provider:
                printCells(p, {{5, provider.left(22)},
                               {32, date},
                               {44, paid},
                               {56, prim},
                               {68, sec},
                               {80, netText}});
                return;
            case SortOrder::Record:
                printCells(p, {{1, num},
                               {6, date},
                               {18, provider},
                               {44, paid},
                               {56, prim},
                               {68, sec},
                               {80, netText}});
                return;
            default:
                // Cutting the provider to 22 characters keeps it in columns 18 to 39, clear of the
                // paid amount at 44.
                printCells(p, {{5, date},
                               {18, provider.left(22)},
                               {44, paid},
                               {56, prim},
                               {68, sec},
                               {80, netText}});
                return;
            }
        }
        switch (order) {
        case SortOrder::Name:
            printCells(p,
                       {{10, name}, {28, date}, {44, paid}, {56, prim}, {68, sec}, {80, netText}});
            return;
        case SortOrder::Record:
            printCells(p, {{5, num},
                           {14, date},
                           {31, name},
                           {44, paid},
                           {56, prim},
                           {68, sec},
                           {80, netText}});
            return;
        default:
            printCells(p,
                       {{8, date}, {24, name}, {44, paid}, {56, prim}, {68, sec}, {80, netText}});
            return;
        }
    }
    switch (order) {
    case SortOrder::Name:
        printCells(p, {{7, name}, {20, date}, {35, provider}, {68, cost}, {79, netText}});
        return;
    case SortOrder::Provider:
        printCells(p, {{7, provider}, {40, date}, {55, name}, {68, cost}, {79, netText}});
        return;
    case SortOrder::Record:
        printCells(p, {{12, num}, {27, date}, {49, name}, {68, cost}, {79, netText}});
        return;
    default:
        printCells(p, {{7, date}, {22, name}, {35, provider}, {68, cost}, {79, netText}});
        return;
    }
}

} // namespace

// The pointers in rows must be non-null and stay valid for the whole call. With no claim selected,
// the headings and zero totals are still printed. The summary may be null.
bool printReport(Printer& p, const ReportInput& in, const ReportRowSet& rows, const QString& title,
                 PrintSummary* summary) {
    const ReportKind kind = in.kind;
    // Taken from the row set, so the layout fits the order actually walked, even after a switch to
    // date order.
    const SortOrder order = rows.sortOrder;
    const QString savedFont = p.fontName();
    int page = 1;
    // The vertical positions set on later pages are in twips, 1440 to the inch, so the unit must
    // be set before them. The fixed-pitch font keeps the columns aligned.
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
    // Only a null title is replaced; an empty but non-null one is printed as it is.
    const QString shownTitle = title.isNull() ? ReportTitle(in) : title;
    // Needs the font already set, since the text width depends on it. A page 12000 wide and a
    // title 3000 wide give 6000 - 1500 = 4500 as the left edge.
    p.setCurrentX(p.pageWidth() / 2 - std::round(p.textWidth(shownTitle) / 2));
    p.print(shownTitle);
    p.endLine();
    p.endLine();
    printHeading(p, kind, order);
    p.endLine();

    const ReportSelection selection(in);
    for (const ClaimRecord* c : rows.rows) {
        if (selection.IsSelected(*c)) {
            const Money net = NetAmount(*c);
            // Added as quint64, where overflow wraps round instead of being undefined as for
            // signed integers.
            billed = Money(quint64(billed) + quint64(c->money(ClaimRecord::Cost)));
            cost = Money(quint64(cost) + quint64(net));
            ++count;
            printClaim(p, kind, order, *c, net);
            p.tab(12);
            // The label takes columns 12 to 18, so 60 characters of notes end at column 78.
            p.print(QStringLiteral("Note:  ") + c->text(ClaimRecord::Notes).left(60));
            p.endLine();
            p.endLine();
            // Must equal the lines printed per claim and divide LinesPerPage evenly: the page test
            // is for equality, and a step that jumped over 60 would never start another page.
            bodyLines += 3;
        }
        // Tested after every row; only selected rows move the counter, so an
        // unselected row never starts a page.
        if (bodyLines == LinesPerPage) {
            p.newPage();
            ++page;
            // Later pages use fixed heights for page number, headings and first claim, whereas the
            // first page simply flows line by line.
            p.setCurrentY(400);
            p.tab(15);
            p.print(QStringLiteral("Page No. ") + QString::number(page));
            p.endLine();
            p.setCurrentY(1100);
            printHeading(p, kind, order);
            p.setCurrentY(1650);
            bodyLines = 0;
        }
    }

    // Both labels are padded to 15 characters, so the two amounts start at column 29, one under
    // the other.
    if (kind == ReportKind::RecordsOfName || kind == ReportKind::RecordsOfProvider) {
        printCells(p, {{14, QStringLiteral("TOTAL BILLED   ") + R9(billed)}});
        printCells(p, {{14, QStringLiteral("TOTAL COST     ") + R9(cost)}});
    } else {
        printCells(p, {{68, QStringLiteral("--------   --------")}});
        // The label fills columns 57 to 66, so the nine-character totals end at 75 and 86, exactly
        // below the bill and net cost columns.
        printCells(
            p, {{57, QStringLiteral("TOTALS    ") + R9(billed) + QStringLiteral("  ") + R9(cost)}});
    }

    // The result of ending the document is the only success reported. The font name is put back
    // and the summary filled in either way.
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
