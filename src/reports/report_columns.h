#pragma once
// The columns of every report kind in every sort order, described once: the
// list window's heading line and text rows and the printed headings and rows
// are all laid out from this table.
//
// The screen grid counts columns from 0 (the text row and the heading line
// are strings); the print-out counts the printer's tab columns.  The heading
// line and the rows are separate grids, as are the printed heading and the
// printed rows: each column says where its heading and its value start in
// each of them.

#include "store/money.h"
#include "store/records.h"
#include "store/report_input.h"

#include <QString>

#include <span>

namespace vx {

// What a column shows of a claim.
enum class ReportField {
    Number, // record number, three digits at least
    Date,
    Name,
    Provider,
    Cost,            // "BILL"
    Paid,            // "PAID"
    PrimaryAmount,   // "PRIM AMT"
    SecondaryAmount, // "SEC AMT"
    NetCost,         // Paid - PrimaryAmount - SecondaryAmount
    Notes,           // the second line of a claim in the reports
};

// Texts start at their column and are cut to the width; numbers end at the
// column's last character, and a longer one is kept whole.
enum class ColumnAlign { Left, Right };
ColumnAlign columnAlign(ReportField field);

struct ReportColumn {
    ReportField field;
    const char* heading;
    int width;     // characters of the value on the screen
    int headingAt; // the heading's start in the heading line
    int at;        // the value's start in the text row
    // The print-out: where the heading and the value are printed (the tab
    // column; unused for the records list, which is not printed).
    int printHeadingAt = 0;
    int printAt = 0;
    // Where the print-out differs from the screen: another heading text, or
    // another width (0: the same).
    const char* printHeading = nullptr;
    int printWidth = 0;

    const char* printedHeading() const { return printHeading ? printHeading : heading; }
    int printedWidth() const { return printWidth ? printWidth : width; }
};

// The notes of a claim in the reports, after "Note:  ": their first
// characters, and the print-out's column for every kind and order.
constexpr int NoteWidth = 60;
constexpr int PrintNoteAt = 12;

struct ReportLayout {
    std::span<const ReportColumn> columns;
    int headingWidth; // the heading line is filled with blanks to this length
    int noteAt;       // the start of "Note:" in the text's second line of a claim
};

// The layout of a kind in the order the report is built in.  A kind 5 report
// in name order and a kind 6 report in provider order (never built: they
// switch to date order) are laid out as in date order.
const ReportLayout& reportLayout(ReportKind kind, SortOrder order);

// The heading line of the list window.
QString headingLine(const ReportLayout& layout);

// Appends a claim's value of a column, `width` characters (texts cut, numbers
// right-aligned).
void appendColumnValue(QString& out, const ClaimRecord& claim, Money net, ReportField field,
                       int width);

// Appends the text row of a claim: the columns at their starts, nothing after
// the last one.  A value longer than its column (a record number of four
// digits, a large amount) moves the rest of the row to the right.
void appendColumnRow(QString& out, const ReportLayout& layout, const ClaimRecord& claim, Money net);

// Appends FormatAmount(m) right-aligned with blanks to width (R8: 8, R9: 9);
// a longer text is kept whole.
void appendAmount(QString& out, Money m, int width);

// Appends n blanks.
void appendBlanks(QString& out, int n);

} // namespace vx
