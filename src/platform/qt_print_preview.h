#pragma once
// Printing in the program: every printout opens in Qt's print preview, from
// which the user prints it or saves it as a PDF.  The page chosen there
// (paper, orientation, margins) is kept for the rest of the run and handed
// to a saver for the next one; the first printout of a run starts on the
// stored page, else on the locale's paper.  A PDF is suggested in the
// documents folder under the printout's title and carries it as its title;
// a PDF of a printout that holds the sponsor's number is owner-only.

#include "platform/page_settings.h"
#include "platform/printer.h"

#include <functional>
#include <optional>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace vx {

struct PrintSession {
    // The page of the last printout; none before the first when nothing
    // was stored.
    std::optional<PageSettings> page;
    // The paper when no page is known (defaultPaperKey of the locale).
    QString defaultPaper = QStringLiteral("A4");
    // Where a PDF is suggested.
    QString documentsDir;
    // Called when the user chose another page; stores it for the next run.
    std::function<void(const PageSettings&)> save;
};

PageSettings pageSettingsOf(const QPrinter& printer);
void applyPageSettings(QPrinter& printer, const PageSettings& page);

// Sets printer up for job: the kept page (or the default paper), the
// document's title, the suggested PDF file.
void preparePrinter(QPrinter& printer, const printing::Job& job, const PrintSession& session);

// Lays job out on printer as the preview's paint request does; for a PDF
// file of a job that holds the sponsor's number the file is made
// owner-only before anything is written to it.
bool paintJob(QPrinter& printer, const printing::Job& job, QString* error);

// The help topic of printing, which F1 opens in the preview.
inline constexpr int PrintHelpTopic = 50;

// The preview of job on printer (not yet shown): its title names the
// printout, and for a printout with the sponsor's number it says so; F1
// opens the help on printing, which stays usable beside it.  Every control
// of its tool bar is in the Tab order and has a key named in its tool tip;
// Enter, Ctrl+P and Alt+P print, Escape closes.
QPrintPreviewDialog* makePreviewDialog(QPrinter& printer, const printing::Job& job,
                                       QWidget* parent);

// Shows the preview and returns what came of it; keeps the page chosen.
printing::Outcome previewAndPrint(QWidget* parent, const printing::Job& job, PrintSession& session);

// The session of the run, kept by the runner of installPrintPreview.
PrintSession& printSession();
// Makes printing::run() show the preview; called once by main().
void installPrintPreview(PrintSession session);

} // namespace vx
