#include "platform/qt_print_preview.h"

#include "platform/gui_help_viewer.h"
#include "platform/qt_printer.h"

#include <QBoxLayout>
#include <QDir>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QShortcut>

namespace vx {

namespace {

// The text shown with a printout that holds the sponsor's number.
const char* const SsnNote = "This form holds the sponsor's Social Security number. A PDF of it is "
                            "saved readable by you only; keep printed copies safe.";

// The preview draws on a picture engine of its own; the printer or the PDF
// writer is used only when the user prints.
bool drawsThePreview(QPrinter& printer) {
    const QPaintEngine* engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

} // namespace

PageSettings pageSettingsOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    PageSettings s;
    s.paper = QPageSize::key(layout.pageSize().id());
    s.orientation = layout.orientation() == QPageLayout::Landscape
                        ? PageSettings::Orientation::Landscape
                        : PageSettings::Orientation::Portrait;
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    s.marginsMm = {m.left(), m.top(), m.right(), m.bottom()};
    return s;
}

void applyPageSettings(QPrinter& printer, const PageSettings& page) {
    QPageSize::PageSizeId id = QPageSize::A4;
    for (int i = 0; i <= QPageSize::LastPageSize; ++i) {
        const auto candidate = QPageSize::PageSizeId(i);
        if (QPageSize::key(candidate) == page.paper) {
            id = candidate;
            break;
        }
    }
    const QPageLayout layout(
        QPageSize(id),
        page.orientation == PageSettings::Orientation::Landscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait,
        QMarginsF(page.marginsMm[0], page.marginsMm[1], page.marginsMm[2], page.marginsMm[3]),
        QPageLayout::Millimeter);
    printer.setPageLayout(layout);
}

void preparePrinter(QPrinter& printer, const printing::Job& job, const PrintSession& session) {
    if (session.page) {
        applyPageSettings(printer, *session.page);
    } else {
        QPageSize::PageSizeId id = QPageSize::A4;
        if (session.defaultPaper == QLatin1String("Letter"))
            id = QPageSize::Letter;
        printer.setPageSize(QPageSize(id));
    }
    printer.setDocName(job.title);
    printer.setCreator(QStringLiteral("VORANTIX"));
    const QString dir = session.documentsDir.isEmpty() ? QDir::homePath() : session.documentsDir;
    printer.setOutputFileName(QDir(dir).filePath(pdfFileName(job.title)));
    // The preview and the print dialog offer the printer; the file name is
    // what "Print to File" suggests.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.printerName().isEmpty())
        printer.setOutputFormat(QPrinter::NativeFormat);
}

bool paintJob(QPrinter& printer, const printing::Job& job, QString* error) {
    // Every printout holds the family's medical data; a claim form also the
    // sponsor's number.  A PDF file is written owner-only, and whole or not
    // at all (QtPrinter).
    const std::shared_ptr<QtPrinter> p = QtPrinter::on(&printer);
    const bool ok = job.layout(*p);
    if (!ok && error)
        *error = p->errorText();
    return ok;
}

QPrintPreviewDialog* makePreviewDialog(QPrinter& printer, const printing::Job& job,
                                       QWidget* parent) {
    auto* dialog = new QPrintPreviewDialog(&printer, parent);
    dialog->setWindowTitle(QStringLiteral("Print Preview - %1").arg(job.title));
    dialog->setAccessibleName(QStringLiteral("Print preview of %1").arg(job.title));
    // Room for the whole tool bar and a readable page.
    dialog->resize(900, 720);
    // Modal to the window hierarchy of the window that prints: every window
    // of the program is a child of the main window, so all of them wait
    // (nothing changes the claims a preview draws from), while the help
    // window opened by F1, a window of its own, takes input beside it.
    dialog->setWindowModality(Qt::WindowModal);
    auto* help = new QShortcut(QKeySequence::HelpContents, dialog);
    QObject::connect(help, &QShortcut::activated, dialog,
                     [dialog] { HelpViewer::instance().showTopic(dialog, PrintHelpTopic); });
    if (job.holdsSsn) {
        auto* note = new QLabel(QString::fromLatin1(SsnNote), dialog);
        note->setObjectName(QStringLiteral("ssnNote"));
        note->setWordWrap(true);
        note->setContentsMargins(8, 4, 8, 4);
        note->setAccessibleName(QStringLiteral("Sponsor's number"));
        note->setAccessibleDescription(note->text());
        if (auto* box = qobject_cast<QBoxLayout*>(dialog->layout()))
            box->addWidget(note);
        else
            dialog->setToolTip(note->text());
    }
    return dialog;
}

printing::Outcome previewAndPrint(QWidget* parent, const printing::Job& job,
                                  PrintSession& session) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, job, session);
    const PageSettings before = pageSettingsOf(printer);
    // Owned by its parent as well: deleted here only while it is there.
    QPointer<QPrintPreviewDialog> dialog = makePreviewDialog(printer, job, parent);
    bool lastOk = true;
    QString lastError;
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [&](QPrinter* p) {
        QString error;
        const bool ok = paintJob(*p, job, &error);
        if (!drawsThePreview(*p)) {
            lastOk = ok;
            lastError = error;
        }
    });
    const bool printed = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {printing::Outcome::State::Cancelled, {}};
    delete dialog;
    // The page the user chose stays for the run, printed or not.
    const PageSettings after = pageSettingsOf(printer);
    if (!session.page || after != before) {
        session.page = after;
        if (after != before && session.save)
            session.save(after);
    }
    if (!printed)
        return {printing::Outcome::State::Cancelled, {}};
    if (!lastOk)
        return {printing::Outcome::State::Failed, lastError};
    return {printing::Outcome::State::Printed, {}};
}

PrintSession& printSession() {
    static PrintSession session;
    return session;
}

void installPrintPreview(PrintSession session) {
    printSession() = std::move(session);
    printing::setRunner([](QObject* parent, const printing::Job& job) {
        return previewAndPrint(qobject_cast<QWidget*>(parent), job, printSession());
    });
}

} // namespace vx
