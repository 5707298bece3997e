#pragma once
// The tax year's print-out: the figures with their claims and the HSA
// section, as the tool prints them, on pages with the title and the page
// number at the head of each.

#include <QByteArray>
#include <QString>

namespace vx {

class Printer;

constexpr int TaxLinesPerPage = 60;

// Prints the lines of text (line feeds end them) under the title; false
// when the printer failed.
bool printTaxYear(Printer& printer, const QString& title, const QByteArray& text,
                  int* pages = nullptr);

} // namespace vx
