/*
 * Shows a text file in a read-only viewer and prints it. LoadReadMe() brings the window up and
 * fills the box, while PrintReadMe() lays the text out page by page as a print job. Both fetch the
 * file through readFile(), which reports a failure itself, so its callers just return. The buttons
 * and their shortcut keys share the same slots, and the window closes, and so deletes itself, on
 * Done or after a successful print.
 */
#include "ui_util/frm_read_me.h"

#include "context/app_context.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "platform/printer.h"
#include "store/records.h"
#include "ui_util/accessibility.h"
#include "ui_util/window_keys.h"
#include "ui_util/window_places.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

namespace {
const QString PrintTitle = QStringLiteral("VORANTIX 2.0");

// The read-me is a CR LF text; the line breaks are kept as line breaks
// whichever convention the file uses.
QString readMeText(const QByteArray& bytes) {
    QString text = fromCp1252(bytes);
    // The pairs must go first: replacing single carriage returns first would turn a CR LF into two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QStringList readMeLines(const QByteArray& bytes) {
    // "a\nb\n" splits into "a", "b" and an empty piece, which is removed to leave two lines. An
    // empty file gives one empty piece and so no lines.
    QStringList lines = readMeText(bytes).split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

FrmReadMe::FrmReadMe(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("FrmReadMe"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    // The title bar is blank; a screen reader names the window.
    accessibility::setWindowRole(this, QAccessible::Window);
    setAccessibleName(QStringLiteral("Read Me"));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Read me"));
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Reached with Tab for reading with the keyboard; a click hands the
    // focus to Done instead.
    Text1->setFocusPolicy(Qt::TabFocus);
    Text1->viewport()->setCursor(Qt::ArrowCursor);
    // Mouse events go to the viewport and not to the text box around it, so the cursor shape and
    // the event filter are both set there.
    Text1->viewport()->installEventFilter(this);

    CmndDone = new QPushButton(QStringLiteral("&Done"), this);
    CmndDone->setObjectName(QStringLiteral("CmndDone"));
    CmndPrint = new QPushButton(QStringLiteral("&Print"), this);
    CmndPrint->setObjectName(QStringLiteral("CmndPrint"));
    for (QPushButton* b : {CmndDone, CmndPrint})
        b->setMinimumSize(twipsX(1215), twipsY(495));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmndDone);
    buttons->addWidget(CmndPrint);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addLayout(buttons);

    // Reading starts from Done, so the tab order puts the text last although it stands at the top.
    setTabOrder(CmndDone, CmndPrint);
    setTabOrder(CmndPrint, Text1);
    CmndDone->setDefault(true);

    resizeTwips(this, 9600, 6630);
    placeOnScreen(this, context_, std::nullopt, true);

    connect(CmndDone, &QPushButton::clicked, this, &FrmReadMe::onCmndDoneClicked);
    connect(CmndPrint, &QPushButton::clicked, this, &FrmReadMe::onCmndPrintClicked);
    // The keys click the buttons instead of calling the slots, so both ways take the same path.
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { CmndDone->click(); });
    addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { CmndPrint->click(); });
    addWindowKey(this, QKeySequence(Qt::Key_F1), [this] { HelpViewer::instance().contents(this); });
}

bool FrmReadMe::eventFilter(QObject* watched, QEvent* event) {
    // The press is noticed but not consumed, so text can still be selected with the mouse.
    if (watched == Text1->viewport() && event->type() == QEvent::MouseButtonPress)
        CmndDone->setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}

bool FrmReadMe::readFile(QByteArray& bytes) {
    bool existed = false;
    const FileStatus st = readDocument(context_.documentPath(files::ReadMe), bytes, &existed);
    // A failed read and a file that does not exist are told apart by readDocument(), but the user
    // gets the same message for both.
    if (st && existed)
        return true;
    messageBox(this, QStringLiteral(" vorantix.txt not found "), QStringLiteral("VORANTIX"),
               Buttons::Ok, Icon::Exclamation);
    return false;
}

void FrmReadMe::LoadReadMe() {
    // The window is shown before the file is read, so a message about a missing file appears over
    // an open viewer.
    show();
    raise();
    activateWindow();
    CmndDone->setFocus();
    // The text is read again each time, so the viewer never shows an old one.
    Text1->clear();
    QByteArray bytes;
    if (!readFile(bytes))
        return;
    // A file of MaxShownBytes or more leaves the box empty, as it was cleared above.
    if (bytes.size() < MaxShownBytes)
        Text1->setPlainText(readMeText(bytes));
}

void FrmReadMe::printLines(Printer& printer, const QStringList& lines) {
    // The unit comes first, because the positions further down are given in twips.
    printer.setUnit(Printer::Unit::Twips);
    printer.setFontName(QStringLiteral("arial"));
    printer.setFontSize(12);
    printer.endLine();
    printer.endLine();
    // Centres the title: on a page 12000 wide, a title 3000 wide starts at 6000 - 1500 = 4500.
    printer.setCurrentX(printer.pageWidth() / 2 - printer.textWidth(PrintTitle) / 2);
    printer.print(PrintTitle);
    printer.endLine();
    printer.endLine();
    // The counter starts at 1 under the title, so page 1 takes one line less
    // than the pages after it.
    int counter = 1;
    int page = 1;
    for (const QString& line : lines) {
        printer.tab(10);
        printer.print(line);
        printer.endLine();
        ++counter;
        // If LinesPerPage were 50, the start at 1 would end page 1 after 49 lines, and the reset
        // to 0 would give later pages 50.
        if (counter == LinesPerPage) {
            printer.newPage();
            ++page;
            // The page number goes near the top at 400 and the text resumes at 1650, which keeps a
            // clear band between them. The position must be set again after the number is printed,
            // or the text would follow directly below it.
            printer.setCurrentY(400);
            printer.tab(15);
            printer.print(QStringLiteral("Page No. ") + QString::number(page));
            printer.setCurrentY(1650);
            counter = 0;
        }
    }
}

void FrmReadMe::PrintReadMe() {
    // The file is read again instead of taking the text from the box, so a file too long to be
    // shown can still be printed.
    QByteArray bytes;
    if (!readFile(bytes))
        return;
    const QStringList lines = readMeLines(bytes);
    printing::Job job;
    job.title = QStringLiteral("VORANTIX read-me");
    // The lines are captured by reference, so the job must not outlive this method; both are local
    // to it.
    job.layout = [&lines](Printer& printer) {
        BusyCursor busy;
        // printLines() changes the printer's font name, so the former one is remembered and put
        // back once the document has ended. The result of endDoc() is kept across that step and
        // tells the job whether printing worked.
        const QString fontName = printer.fontName();
        printLines(printer, lines);
        const bool printed = printer.endDoc();
        printer.setFontName(fontName);
        return printed;
    };
    const printing::Outcome outcome = printing::run(this, job);
    if (outcome.state == printing::Outcome::State::Cancelled)
        return; // the preview or the print dialog was closed
    if (outcome.state == printing::Outcome::State::Failed) {
        // The viewer stays open, so printing can be tried again.
        messageBox(
            this,
            QStringLiteral("The read-me could not be printed.") +
                (outcome.error.isEmpty() ? QString() : QStringLiteral("\n\n") + outcome.error),
            QStringLiteral("PRINTER ERROR"), Buttons::Ok, Icon::Exclamation);
        return;
    }
    // Reached just after a successful print. Closing deletes the window, so nothing that uses its
    // members should follow.
    close();
}

void FrmReadMe::onCmndDoneClicked() {
    close();
}

void FrmReadMe::onCmndPrintClicked() {
    PrintReadMe();
}

} // namespace vx
