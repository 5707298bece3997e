#pragma once
// The key filters of the entry boxes: the character code when the box takes
// it, otherwise 0 (the character is dropped).  Keys that produce no
// character are never filtered.

namespace vx {

int FilterDateKey(int code);       // '-' and digits
int FilterAmountKey(int code);     // '.' and digits
int FilterDigitKey(int code);      // digits
int filterReportDateKey(int code); // '.', '/' and digits (report date boxes)
int filterNothingKey(int code);    // drops every character

} // namespace vx
