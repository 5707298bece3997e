#include "reports/frm_mem_dates.h"

#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "store/dates.h"
#include "store/list_files.h"
#include "ui_util/accessibility.h"
#include "ui_util/colours.h"
#include "ui_util/draw_frame_3d.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/key_filters.h"
#include "ui_util/list_widgets.h"
#include "ui_util/twips_controls.h"
#include "ui_util/window_keys.h"
#include "ui_util/window_places.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace vx {

namespace {

using controls::button;

// The date boxes sit in the frame, which paints over the window's surface:
// their rings are drawn on the frame, after it.
class DatesFrame : public QGroupBox {
  public:
    DatesFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}
    QList<QWidget*> framed;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QGroupBox::paintEvent(event);
        QPainter p(this);
        for (QWidget* w : framed)
            DrawFrame3D(p, w, QStringLiteral("sunken"), 1);
    }
};

void setWhiteBase(QWidget* w) {
    setBaseColours(w, Qt::white, Qt::black);
}
} // namespace

FrmMemDates::FrmMemDates(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("FrmMemDates"));
    setWindowTitle(QStringLiteral("SET UP MEMORIZED DATES"));
    accessibility::setWindowRole(this, QAccessible::Window);
    setSurfaceColours(this, QColor(192, 192, 192), Qt::black);
    setFixedSize(twipsX(6465), twipsY(2775));

    LstRep = new ListBox(this);
    LstRep->setObjectName(QStringLiteral("LstRep"));
    LstRep->setAccessibleName(QStringLiteral("Memorized date ranges"));
    placeTwips(LstRep, 1320, 360, 1000, 1000);
    setWhiteBase(LstRep);

    auto* dates = new DatesFrame(QStringLiteral("DATES"), this);
    Frame1 = dates;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 3000, 360, 3000, 1215);
    QPalette framePal = Frame1->palette();
    framePal.setColor(QPalette::WindowText, Qt::yellow);
    Frame1->setPalette(framePal);

    Text2 = new FilteredLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setAccessibleName(QStringLiteral("Range start date"));
    Text2->setKeyFilter(filterReportDateKey);
    placeTwips(Text2, 240, 480, 1000, 400);
    Label1 = new QLabel(QStringLiteral("TO"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    placeTwips(Label1, 1360, 550, 300, 255);
    Text3 = new FilteredLineEdit(Frame1);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setAccessibleName(QStringLiteral("Range end date"));
    Text3->setKeyFilter(filterReportDateKey);
    placeTwips(Text3, 1800, 480, 1000, 400);
    Label1->setBuddy(Text3);
    dates->framed = {Text2, Text3};

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Name of a new range"));
    Text1->setMaxLength(5);
    placeTwips(Text1, 1320, 1440, 1000, 300);
    setWhiteBase(Text1);

    CmndAdd = button(this, "CmndAdd", QStringLiteral("&Add"), 960, 2040, 700, 300);
    CmndDel = button(this, "CmndDel", QStringLiteral("D&el"), 1800, 2040, 700, 300);
    CmndDel->setEnabled(false);
    CmndDone = button(this, "CmndDone", QStringLiteral("&Done"), 4080, 2040, 1000, 400);

    setTabOrder(LstRep, CmndDel);
    setTabOrder(CmndDel, CmndAdd);
    setTabOrder(CmndAdd, Text1);
    setTabOrder(Text1, CmndDone);
    setTabOrder(CmndDone, Text2);
    setTabOrder(Text2, Text3);

    const QDate today = clock::today();
    Text2->setText(QStringLiteral("1/1/%1").arg(today.year() % 100, 2, 10, QLatin1Char('0')));
    Text3->setText(formatSlashDate(today));

    LstRep->showList(context_.rangeNames, TextList::Order::File, false);
    connect(LstRep, &QListView::clicked, this, &FrmMemDates::onLstRepClicked);
    connect(CmndAdd, &QPushButton::clicked, this, &FrmMemDates::onCmndAddClicked);
    connect(CmndDel, &QPushButton::clicked, this, &FrmMemDates::onCmndDelClicked);
    connect(CmndDone, &QPushButton::clicked, this, &FrmMemDates::onCmndDoneClicked);
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { CmndDone->click(); });
}

bool FrmMemDates::loadLists() {
    QStringList names;
    const FileStatus st = readDateRangeNames(context_.dir(), names);
    context_.rangeNames.setTexts(names);
    LstRep->setCurrentRow(-1);
    CmndDel->setEnabled(false);
    return context_.check(st, this);
}

void FrmMemDates::showWindow() {
    if (refillOnShow_) {
        refillOnShow_ = false;
        loadLists();
    }
    // Its own first place, or where the user last put it.
    if (!isVisible())
        placeOnScreen(this, context_, QPoint(twipsX(1635), twipsY(2505)));
    show();
    raise();
    activateWindow();
}

void FrmMemDates::onLstRepClicked(const QModelIndex& index) {
    const int i = index.row();
    if (i < 0)
        return;
    QList<DateRange> ranges;
    if (!context_.check(readDateRanges(context_.dir(), ranges), this))
        return;
    if (i >= ranges.size()) {
        // The file changed under the lists: show it as it now is.
        loadLists();
        return;
    }
    Text2->setText(ranges[i].text(DateRange::StartDate));
    Text3->setText(ranges[i].text(DateRange::EndDate));
    if (selectedRow(LstRep) >= 0)
        CmndDel->setEnabled(true);
}

void FrmMemDates::onCmndAddClicked() {
    const QString name = Text1->text();
    // A name of blanks only would be stored as 20 blanks, which no list
    // entry can be told from; it is refused like an empty one.
    if (trimRight(name).isEmpty()) {
        messageBox(this,
                   QStringLiteral("To add a memorized date name, type\na name in the text box "
                                  "and click ADD."),
                   QStringLiteral("NO NAME TO ADD"), Buttons::Ok, Icon::Stop);
        return;
    }
    DateRange range;
    range.setText(DateRange::Name, name);
    range.setText(DateRange::StartDate, Text2->text());
    range.setText(DateRange::EndDate, Text3->text());
    if (!context_.check(AppendDateRange(context_.dir(), range), this))
        return;
    context_.rangeNames.append(name);
    Text1->clear();
    CmndDone->setFocus();
}

void FrmMemDates::onCmndDelClicked() {
    const int i = selectedRow(LstRep);
    if (i < 0) {
        CmndDel->setEnabled(false);
        return;
    }
    QList<DateRange> ranges;
    if (!context_.check(readDateRanges(context_.dir(), ranges), this)) {
        CmndDel->setEnabled(false);
        return;
    }
    // Entry i must be record i + 1; when the file no longer matches the
    // lists they are filled from it again and nothing is deleted.
    if (ranges.size() != LstRep->count() ||
        trimRight(ranges[i].text(DateRange::Name)) != trimRight(LstRep->text(i))) {
        loadLists();
        return;
    }
    // The file is rewritten without the chosen record in one step, so the
    // record dropped is always the one chosen and a failure leaves the file
    // and both lists as they were.
    ranges.removeAt(i);
    if (context_.check(rewriteDateRanges(context_.dir(), ranges), this)) {
        context_.rangeNames.removeAt(TextList::Order::File, i);
    }
    LstRep->clearSelection();
    CmndDel->setEnabled(false);
}

void FrmMemDates::onCmndDoneClicked() {
    hide();
}

void FrmMemDates::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    for (QWidget* w : {static_cast<QWidget*>(LstRep), static_cast<QWidget*>(Text1)})
        DrawFrame3D(p, w, QStringLiteral("sunken"), 1);
}

void FrmMemDates::closeEvent(QCloseEvent* event) {
    // Closed (by a resize of the main window) rather than hidden by Done:
    // the next showing starts from the file again.
    refillOnShow_ = true;
    QWidget::closeEvent(event);
}

void FrmMemDates::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        HelpViewer::instance().showTopic(this, 4);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vx
