#pragma once
// CSV cells as the program writes them for spreadsheets: RFC 4180 quoting,
// UTF-8.  Text the household typed goes through csvText, which keeps a
// spreadsheet from running a cell as a formula; numbers and dates the program
// formats itself go through csvValue.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx {

// A cell quoted when it holds a comma, a quote or a line break.
QByteArray csvValue(const QString& text);

// A text cell: as csvValue, and a text that begins with "=", "+", "-", "@",
// a tab or a carriage return gets a leading apostrophe, the guard that
// spreadsheets read as "this is text".
QByteArray csvText(const QString& text);

// Cells joined by commas (already converted by csvValue/csvText), with the
// CR LF record end.
QByteArray csvRow(const QList<QByteArray>& cells);

} // namespace vx
