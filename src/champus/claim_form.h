#pragma once
// The CHAMPUS claim form: the patient and sponsor values printed into the
// boxes of the pre-printed form, each at a fixed place in inches from the
// top-left corner of the printable area, shifted by the print adjustment.

#include "platform/printer.h"

#include <QList>
#include <QString>

namespace vx {

// What the CHAMPUS window shows when Print is pressed, saved or not.
struct ClaimFormValues {
    QString patientName;
    QString dayPhone;
    QString eveningPhone;
    // Lines separated by CR LF (a lone LF is taken as a break too).
    QString address;
    // Lines of the address as its box displays them, wrapped lines counted.
    int addressLineCount = 0;
    // Position in the relationship list; -1 when nothing is selected.
    int relationship = -1;
    QString birthDate;
    QString sex; // "M" or "F"
    QString sponsorName;
    QString sponsorSSN;
};

// Inches added to every position; positive moves right and down.
struct PrintAdjust {
    double x = 0;
    double y = 0;
};

// One value of the form at its place on the form, before the adjustment.
struct ClaimFormItem {
    QString text;
    double x;
    double y;
};

// The values that print, in the order they are printed.  Empty values print
// nothing and are left out; so is the address unless it shows 1 to 3 lines.
QList<ClaimFormItem> ClaimFormLayout(const ClaimFormValues& values);

// Prints text with its top-left corner at (adjust.x + x, adjust.y + y)
// inches.
void PrintAt(Printer& printer, const QString& text, double x, double y, const PrintAdjust& adjust);

// Sets Arial 10 and inches (left set afterwards), prints the form on one
// page and ends the document.  False when the printer failed; its
// errorText() tells why.
bool PrintClaimForm(Printer& printer, const ClaimFormValues& values, const PrintAdjust& adjust);

} // namespace vx
