/*
 * Turns the claim's values into a list of texts with positions in inches, then sends that list to
 * the printer. ClaimFormLayout decides what prints and where without touching a printer.
 * PrintClaimForm sets the font and unit, then hands each item to PrintAt, which adds the
 * adjustment. The unit has to be set before the first item, because the positions and the
 * adjustment are both in inches.
 */
#include "champus/claim_form.h"

#include <QStringList>

#include <iterator>

namespace vx {

namespace {

struct Mark {
    double x;
    double y;
};

// Self, Spouse, Natural or adopted child, Stepchild, Other.
constexpr Mark RelationshipMarks[] = {
    {3.9, 1.42}, {3.9, 1.57}, {3.9, 1.72}, {5.9, 1.42}, {5.9, 1.57}};

// The address lines as the form takes them: a line ends at its break, the
// last line printed takes the whole rest of the text.
QStringList addressLines(const QString& address, int displayedLines) {
    QString text = address;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (displayedLines < 1 || displayedLines > 3)
        return {};
    if (displayedLines == 1)
        return {text};
    const qsizetype first = text.indexOf(QLatin1Char('\n'));
    // The count includes wrapped lines, so there can be fewer breaks than lines. One long line
    // displayed as 2 gives the whole text and an empty string; add() drops the empty one, and the
    // text prints once at y 1.35.
    if (first < 0)
        return {text, QString()};
    const QString line1 = text.left(first);
    const QString rest = text.mid(first + 1);
    if (displayedLines == 2)
        return {line1, rest};
    const qsizetype second = rest.indexOf(QLatin1Char('\n'));
    if (second < 0)
        return {line1, rest, QString()};
    return {line1, rest.left(second), rest.mid(second + 1)};
}

} // namespace

QList<ClaimFormItem> ClaimFormLayout(const ClaimFormValues& v) {
    QList<ClaimFormItem> items;
    auto add = [&items](const QString& text, double x, double y) {
        if (!text.isEmpty())
            items.append({text, x, y});
    };
    add(v.patientName, 0.5, 0.9);
    add(v.dayPhone, 4.9, 0.9);
    add(v.eveningPhone, 4.9, 1.05);
    const QStringList lines = addressLines(v.address, v.addressLineCount);
    const double lineY[] = {1.35, 1.5, 1.65};
    for (qsizetype i = 0; i < lines.size(); ++i)
        add(lines[i], 0.5, lineY[i]);
    // Position 3 marks Stepchild at (5.9, 1.42). No selection (-1) or a position past the table
    // prints no X, and the array is not read.
    if (v.relationship >= 0 && v.relationship < int(std::size(RelationshipMarks))) {
        const Mark& m = RelationshipMarks[v.relationship];
        add(QStringLiteral("X"), m.x, m.y);
    }
    add(v.birthDate, 0.5, 2.17);
    if (v.sex == QLatin1String("M"))
        add(QStringLiteral("X"), 2.05, 2.22);
    else if (v.sex == QLatin1String("F"))
        add(QStringLiteral("X"), 2.9, 2.22);
    add(v.sponsorName, 0.5, 3.2);
    add(v.sponsorSSN, 4.5, 3.2);
    return items;
}

void PrintAt(Printer& printer, const QString& text, double x, double y, const PrintAdjust& adjust) {
    printer.setCurrentX(adjust.x + x);
    printer.setCurrentY(adjust.y + y);
    printer.print(text);
}

bool PrintClaimForm(Printer& printer, const ClaimFormValues& values, const PrintAdjust& adjust) {
    printer.setFontName(QStringLiteral("Arial"));
    printer.setFontSize(10);
    printer.setUnit(Printer::Unit::Inches);
    for (const ClaimFormItem& item : ClaimFormLayout(values))
        PrintAt(printer, item.text, item.x, item.y, adjust);
    return printer.endDoc();
}

} // namespace vx
