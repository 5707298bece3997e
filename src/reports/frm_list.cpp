#include "reports/frm_list.h"

#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "platform/printer.h"
#include "reports/gui_report_text_view.h"
#include "reports/report_print.h"
#include "ui_util/accessibility.h"
#include "ui_util/colours.h"
#include "ui_util/twips_controls.h"
#include "ui_util/window_keys.h"
#include "ui_util/window_places.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace vx {

namespace {

using controls::button;

// The Windows faces of the layout, with their metric twins from
// fonts-liberation where the Windows faces are not installed; their sizes
// grow with the layout.
QFont sansFont(double points) {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    return scaledFont(f);
}

QFont courierFont(double points) {
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(points);
    return scaledFont(f);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h,
              const QColor& colour) {
    auto* lb = new QLabel(text, parent);
    lb->setObjectName(QString::fromLatin1(name));
    placeTwips(lb, l, t, w, h);
    QPalette pal = lb->palette();
    pal.setColor(QPalette::WindowText, colour);
    lb->setPalette(pal);
    return lb;
}

// A sunken-looking value needs no text yet: the box starts empty and fill() writes the value into
// it.
QLabel* boxLabel(QWidget* parent, const char* name, int l, int t, int w, int h) {
    QLabel* lb = label(parent, name, QString(), l, t, w, h, Qt::black);
    lb->setFrameShape(QFrame::Box);
    lb->setLineWidth(1);
    lb->setAlignment(Qt::AlignCenter);
    setSurfaceColours(lb, QColor(192, 192, 192), Qt::black);
    return lb;
}

} // namespace

FrmList::FrmList(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("FrmList"));
    // Done, Escape and the title bar all destroy the window, not just hide it, so a pointer to it
    // must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("VORANTIX"));
    accessibility::setWindowRole(this, QAccessible::Window);
    setSurfaceColours(this, QColor(192, 255, 255), Qt::black);
    // The children stand at fixed positions in twips with no layout to move them, so the window
    // keeps one size. The text view, for example, ends at 120 + 9360 = 9480 of the 9600 twips.
    setFixedSize(twipsX(9600), twipsY(6915));

    const QColor darkRed(128, 0, 0);
    Label1 = label(this, "Label1", QString(), 0, 240, 9480, 375, QColor(0, 0, 255));
    Label1->setFont(sansFont(12));
    Label1->setAlignment(Qt::AlignCenter);
    Label5 = label(this, "Label5", QString(), 120, 840, 9360, 270, darkRed);
    // The headings space their words with blanks for a proportional face;
    // at the size of the report text they stand over its columns.
    Label5->setFont(sansFont(9.75));

    Text3 = new ReportTextView(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setAccessibleName(QStringLiteral("Report text"));
    placeTwips(Text3, 120, 1200, 9360, 4320);
    Text3->setFont(courierFont(9.75));
    setBaseColours(Text3, QColor(192, 192, 192), Qt::black);
    // The text view must exist before it can be named as the buddy of its heading.
    Label5->setBuddy(Text3);

    Label3 = label(this, "Label3", QStringLiteral("SORT"), 2880, 5760, 615, 255, darkRed);
    Label3->setAlignment(Qt::AlignCenter);
    LblSort = boxLabel(this, "LblSort", 2640, 6120, 1200, 360);
    accessibility::exposeValue(LblSort, QStringLiteral("Sort order"));
    Label7 = label(this, "Label7", QStringLiteral("RECORDS"), 4260, 5760, 1095, 255,
                   QColor(128, 64, 64));
    Label7->setAlignment(Qt::AlignCenter);
    Label2 = boxLabel(this, "Label2", 4200, 6120, 1200, 360);
    Label2->setFont(sansFont(9.75));
    accessibility::exposeValue(Label2, QStringLiteral("Records"));

    CmndPrn = button(this, "CmndPrn", QStringLiteral("&Print"), 600, 6120, 720, 408);
    CmndDone = button(this, "CmndDone", QStringLiteral("&Done"), 6720, 6120, 735, 375);
    CmndExit = button(this, "CmndExit", QStringLiteral("E&xit"), 8280, 6120, 720, 408);

    setTabOrder(CmndPrn, CmndExit);
    setTabOrder(CmndExit, Text3);
    setTabOrder(Text3, CmndDone);
    for (QLabel* lb : {Label1, Label5, Label3, LblSort, Label7, Label2})
        lb->setFocusPolicy(Qt::NoFocus);

    // Copy and select all reach the text from anywhere in the window: a
    // click in the text hands the keyboard focus to Done.
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works only once the action belongs to a widget of this window.
    addAction(copy);
    connect(copy, &QAction::triggered, Text3, &ReportTextView::copy);
    auto* all = new QAction(this);
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WindowShortcut);
    addAction(all);
    connect(all, &QAction::triggered, Text3, &ReportTextView::selectAll);

    connect(CmndPrn, &QPushButton::clicked, this, &FrmList::onCmndPrnClicked);
    connect(CmndDone, &QPushButton::clicked, this, &FrmList::onCmndDoneClicked);
    connect(CmndExit, &QPushButton::clicked, this, &FrmList::onCmndExitClicked);
    connect(Text3, &ReportTextView::clicked, this, [this] { CmndDone->setFocus(); });
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { CmndDone->click(); });
    addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { CmndExit->click(); });
    addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        // click() would also work on a hidden button, so Ctrl+P has to test for the records list,
        // where fill() hides Print.
        if (CmndPrn->isVisible())
            CmndPrn->click();
    });
}

// Starts from the shared report settings, then overwrites the sort order and today's date, so
// whatever context_.report holds in those two fields has no effect.
ReportInput FrmList::currentInput() const {
    ReportInput in = context_.report;
    in.sortOrder = context_.sortOrder();
    in.today = clock::today();
    return in;
}

void FrmList::fill() {
    BusyCursor busy;
    // Beside the main window, or where the user last put it; a refill of
    // the shown window leaves it where it is.
    if (!isVisible())
        placeOnScreen(this, context_);
    // Taken once and kept: later changes in the main window do not alter what this window shows or
    // prints until the next fill().
    input_ = currentInput();
    ClaimStore& store = context_.store();
    ScreenReport report;
    context_.check(makeScreenReport(store, input_, report), this);
    // The order really used may differ from the one asked for. After a switch to date order,
    // input_.sortOrder still holds the requested order while builtOrder_ holds the one on screen;
    // the program's own order is then set to Date as well.
    builtOrder_ = report.sortOrder;
    if (report.switchedToDate)
        context_.setSortOrder(SortOrder::Date);
    // Tests the order that was built, so a report switched to date order skips the recount.
    if (builtOrder_ == SortOrder::Record)
        context_.check(store.recount(), this);

    helpTopic_ = reportHelpTopic(input_.kind);
    setWindowTitle(reportWindowTitle(input_.kind));
    CmndPrn->setVisible(input_.kind != ReportKind::RecordsList);
    Label1->setText(report.title);
    Label5->setText(report.heading);
    LblSort->setText(report.sortLabel);
    Label2->setText(QString::number(report.rowCount));
    Text3->setText(report.text);
    // A screen reader names the window by the report it shows; the title
    // bar keeps the program's name.
    setAccessibleName(report.title);
    // The window opens in its text, not on Exit, which ends the program at
    // one Enter.
    Text3->setFocus();
}

void FrmList::onCmndPrnClicked() {
    // The slot is public and can be called without the button, so hiding Print is not enough.
    if (input_.kind == ReportKind::RecordsList)
        return;
    // The report this window shows: its kind, order, dates and selection,
    // walked afresh; today's date is the day of printing.
    ReportInput in = input_;
    // input_ keeps the order that was asked for; without this line a report that had switched to
    // date order could be printed in another order than the one on screen.
    in.sortOrder = builtOrder_;
    in.today = clock::today();
    ReportRowSet rows;
    {
        // The block ends the busy cursor before printing::run starts; the layout callback below
        // makes its own. If reading the rows fails, the slot ends here and no job is started.
        BusyCursor busy;
        if (!context_.check(ReportRows(context_.store(), builtOrder_, rows), this))
            return;
        if (builtOrder_ == SortOrder::Record)
            context_.check(context_.store().recount(), this);
    }
    const QString title = Label1->text();
    printing::Job job;
    job.title = title;
    // Captures in, rows and title by reference. They live only as long as this slot, so the
    // callback must not be kept or called after it returns.
    job.layout = [&](Printer& printer) {
        BusyCursor busy;
        return printReport(printer, in, rows, title);
    };
    const printing::Outcome outcome = printing::run(this, job);
    // Only the Failed state brings up a message; other outcomes end without one. An empty error
    // text is replaced, so the message always gives a reason.
    if (outcome.state == printing::Outcome::State::Failed) {
        QString why = outcome.error;
        if (why.isEmpty())
            why = QStringLiteral("The printer reported an error.");
        messageBox(this, QStringLiteral("The report could not be printed.\n") + why,
                   QStringLiteral("PRINT ERROR"), Buttons::Ok, Icon::Exclamation);
    }
}

void FrmList::onCmndDoneClicked() {
    close();
}

void FrmList::onCmndExitClicked() {
    // Exit closes the main window through its normal close event, which that window can handle or
    // refuse. With no main window, only this one closes.
    if (QWidget* main = context_.mainWindow())
        main->close();
    else
        close();
}

void FrmList::keyPressEvent(QKeyEvent* event) {
    // Keys get here when the focused child has not accepted them. F1 opens the topic set by the
    // last fill(), or 12 before any; other keys go on to QWidget so that its default handling
    // still applies.
    if (event->key() == Qt::Key_F1) {
        HelpViewer::instance().showTopic(this, helpTopic_);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vx
