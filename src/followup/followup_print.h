#pragma once
// The printed follow-up list: the text of the follow-up window laid out for
// paper.  Every page carries the centred title and its page number; a
// section that goes on over a page break repeats its title, marked
// "(continued)", and its column heading, and takes at least its last row
// along to its totals line.  The text keeps half an inch from the paper's
// edges, and its font is made smaller when the widest line needs it.

#include "followup/followup_model.h"

namespace vx {

class Printer;

// Body lines of a page, below the title and the page number.
constexpr int FollowUpLinesPerPage = 64;
// Characters of the widest row line; longer lines above the sections are
// broken to fit.
constexpr int FollowUpPrintWidth = 116;
// The least margin from the paper's edges, in inches.
constexpr double FollowUpPrintMargin = 0.5;

// Prints the report and ends the document; *pages tells how many pages it
// took.  False when the printer failed (printer.errorText() says why).
bool printFollowUp(Printer& printer, const FollowUpReport& report, int* pages = nullptr);

} // namespace vx
