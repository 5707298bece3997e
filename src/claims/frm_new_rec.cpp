/*
 * Takes the data of one new claim, checks it and adds it to the claim store. The constructor
 * builds the controls, then the cue labels tied to them, and fills the two lists from the context.
 * OK checks the date, the cost, the paid amount and the room left in the file, in that order; the
 * first failure shows a box and returns, so nothing is stored until all four have passed. OK and
 * Cancel hide the window instead of closing it, so the same object can be shown again.
 */
#include "claims/frm_new_rec.h"

#include "claims/validation.h"
#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "store/claim_store.h"
#include "store/dates.h"
#include "ui_util/accessibility.h"
#include "ui_util/cue_controller.h"
#include "ui_util/draw_frame_3d.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/list_widgets.h"
#include "ui_util/window_keys.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace vx {

namespace {

// Window sizes and the positions below are in twips, 1440 to the inch; placeTwips and resizeTwips
// turn them into pixels.
constexpr int WindowWidth = 6000;
constexpr int WindowHeight = 5700;
// Limits in characters: mm-dd-yyyy takes 10 and 99999.99 takes 8.
constexpr int DateWidth = 10;
constexpr int AmountWidth = 8;
constexpr int NotesWidth = 80;

// The index goes into the object name as well, so LblCaption[3] is found as "LblCaption3".
QLabel* caption(QWidget* parent, int i, const QString& text, int l, int t, int w, int h) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("LblCaption%1").arg(i));
    placeTwips(label, l, t, w, h);
    return label;
}

ListBox* listBox(QWidget* parent, const char* name, const QString& accessible, int l, int t, int w,
                 int h) {
    auto* list = new ListBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(accessible);
    placeTwips(list, l, t, w, h);
    return list;
}

FilteredLineEdit* lineBox(QWidget* parent, const char* name, KeyFilter filter, int maxLength, int l,
                          int t, int w, int h) {
    auto* box = new FilteredLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setKeyFilter(std::move(filter));
    box->setMaxLength(maxLength);
    placeTwips(box, l, t, w, h);
    return box;
}

// The date offered when the window is built, and put back when a typed date is refused.
QString today() {
    return formatLongDate(clock::today());
}

} // namespace

FrmNewRec::FrmNewRec(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context) {
    setObjectName(QStringLiteral("FrmNewRec"));
    setWindowTitle(QStringLiteral("NEW RECORDS"));
    accessibility::setWindowRole(this, QAccessible::Window);
    // The controls have to exist before buildCues, which hands their pointers to the cue
    // controller.
    buildControls();
    buildCues();
    resizeTwips(this, WindowWidth, WindowHeight);
    TxtDate->setText(today());
    // Both lists in file order; the first of each is selected.
    ListNames->showList(context_.familyMembers, TextList::Order::File, true);
    ListProv->showList(context_.providerNames, TextList::Order::File, true);

    connect(CmndOK, &QPushButton::clicked, this, &FrmNewRec::onCmndOKClicked);
    connect(CmndCancel, &QPushButton::clicked, this, &FrmNewRec::onCmndCancelClicked);
    // Goes through the button, so Esc empties the boxes and hides the window just as Cancel does.
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { CmndCancel->click(); });
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { HelpViewer::instance().showPlace(this, QStringLiteral("newclaim")); });
    setEnterButton(this, CmndOK);
}

void FrmNewRec::buildControls() {
    LblCaption[0] = caption(this, 0, QStringLiteral("ENTER NEW RECORD DATA"), 240, 120, 5520, 375);
    QFont heading = LblCaption[0]->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 2);
    LblCaption[0]->setFont(heading);
    LblCaption[0]->setAlignment(Qt::AlignCenter);

    LblCaption[1] = caption(this, 1, QStringLiteral("NAME"), 240, 600, 1500, 255);
    ListNames = listBox(this, "ListNames", QStringLiteral("NAME"), 240, 870, 1500, 1560);
    LblCaption[2] = caption(this, 2, QStringLiteral("DATE"), 2040, 600, 1365, 255);
    TxtDate = lineBox(this, "TxtDate", FilterDateKey, DateWidth, 2040, 870, 1365, 315);
    LblCaption[3] = caption(this, 3, QStringLiteral("PROVIDER"), 2040, 1335, 1500, 255);
    ListProv = listBox(this, "ListProv", QStringLiteral("PROVIDER"), 2040, 1605, 3720, 825);

    LblCaption[4] = caption(this, 4, QStringLiteral("NOTES"), 240, 3030, 1500, 255);
    TxtNotes = new FilteredTextEdit(this);
    TxtNotes->setObjectName(QStringLiteral("TxtNotes"));
    // The limit counts characters as stored: two lines of 39 with the break between them make 39 +
    // 2 + 39 = 80 and just fit.
    TxtNotes->setMaxLength(NotesWidth);
    // The notes field stores a line break as CR LF, two of its characters.
    TxtNotes->setLineBreakLength(2);
    TxtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would put a tab character into the notes instead of moving on to the cost.
    TxtNotes->setTabChangesFocus(true);
    placeTwips(TxtNotes, 240, 3300, 5520, 900);

    LblCaption[5] = caption(this, 5, QStringLiteral("COST"), 240, 4380, 1200, 255);
    TxtCost = lineBox(this, "TxtCost", FilterAmountKey, AmountWidth, 240, 4650, 1200, 315);
    LblCaption[6] = caption(this, 6, QStringLiteral("PAID"), 1680, 4380, 1200, 255);
    TxtPaid = lineBox(this, "TxtPaid", FilterAmountKey, AmountWidth, 1680, 4650, 1200, 315);

    CmndCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    CmndCancel->setObjectName(QStringLiteral("CmndCancel"));
    placeTwips(CmndCancel, 4560, 4380, 1200, 420);
    CmndOK = new QPushButton(QStringLiteral("&OK"), this);
    CmndOK->setObjectName(QStringLiteral("CmndOK"));
    placeTwips(CmndOK, 4560, 4920, 1200, 420);

    // The same order as captions 1 to 6; caption 0 is the heading and has no buddy, hence the i +
    // 1 below.
    const std::array<QWidget*, 6> inputs{ListNames, TxtDate, ListProv, TxtNotes, TxtCost, TxtPaid};
    for (size_t i = 0; i < inputs.size(); ++i)
        LblCaption[i + 1]->setBuddy(inputs[i]);
    QWidget* previous = ListNames;
    // setTabOrder links one pair at a time, so the chain has to be built from front to back. The
    // casts give the braced list a single element type.
    for (QWidget* next : {static_cast<QWidget*>(TxtDate), static_cast<QWidget*>(ListProv),
                          static_cast<QWidget*>(TxtNotes), static_cast<QWidget*>(TxtCost),
                          static_cast<QWidget*>(TxtPaid), static_cast<QWidget*>(CmndCancel),
                          static_cast<QWidget*>(CmndOK)}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void FrmNewRec::buildCues() {
    // One cue for each input, in the order of the controls array below; the four numbers are left,
    // top, width and height in twips.
    const CueLabelDef defs[6] = {
        {this, "Click desired name from list", 240, 2520, 1500, 420},
        {this, "Type date changes if desired", 3525, 780, 2235, 480},
        {this, "Select provider", 2040, 2520, 1500, 255},
        {this, "Type comments if desired", 1800, 3030, 2400, 255},
        {this, "Enter cost of prescription, doctor visit etc.", 240, 5070, 2640, 480},
        {this, "Enter amount paid", 3000, 4620, 1440, 480},
    };
    makeCueLabels(LblCue, defs);
    const QList<QWidget*> all(LblCue.begin(), LblCue.end());
    // The controller is given a function and not a value, so it can ask for the current setting
    // whenever it needs it.
    cues_ = new CueController([this] { return context_.cuesOff(); }, this);
    const std::array<QWidget*, 6> controls{ListNames, TxtDate, ListProv,
                                           TxtNotes,  TxtCost, TxtPaid};
    // Pairs control i with cue i, so a change in the order of defs has to be made in this array
    // too.
    for (size_t i = 0; i < controls.size(); ++i)
        cues_->watch(controls[i], {}, {LblCue[i]});
    // The list boxes and the notes box take the mouse in their viewports.
    cues_->watch(ListNames->viewport(), {}, {LblCue[0]});
    cues_->watch(ListProv->viewport(), {}, {LblCue[2]});
    cues_->watch(TxtNotes->viewport(), {}, {LblCue[3]});
    cues_->watch(this, all, {});
}

// The frames are painted on the window itself around the six inputs. The base class paints first,
// so that the frames end up on top of the background.
void FrmNewRec::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    for (QWidget* control : {static_cast<QWidget*>(ListNames), static_cast<QWidget*>(TxtDate),
                             static_cast<QWidget*>(ListProv), static_cast<QWidget*>(TxtNotes),
                             static_cast<QWidget*>(TxtCost), static_cast<QWidget*>(TxtPaid)})
        DrawFrame3D(painter, control, QStringLiteral("sunken"), 1);
}

// Leaves the date and both list selections as they are, so they are still there when the window is
// shown again.
void FrmNewRec::emptyEntryBoxes() {
    TxtNotes->clear();
    TxtCost->clear();
    TxtPaid->clear();
}

void FrmNewRec::onCmndOKClicked() {
    // 1, 2: the date, written as mm-dd-yyyy.
    const std::optional<QString> date = rewriteLongDate(TxtDate->text());
    if (!date) {
        messageBox(this, QStringLiteral(" Please re-enter date."), QStringLiteral("INVALID DATE"),
                   Buttons::Ok, Icon::Stop);
        // A refused date is replaced by today's and not left for correction; the other boxes keep
        // their contents.
        TxtDate->setText(today());
        return;
    }
    // The box shows the rewritten date from here on, even if a later check sends the user back.
    TxtDate->setText(*date);
    // 3, 4: the amounts.
    const Money cost = AmountValue(TxtCost->text());
    // The box's length limit is not enough: 99999999 also has eight characters but is far above
    // the maximum.
    if (isAboveMaxAmount(cost)) {
        messageBox(this, QStringLiteral(" Please re-enter cost, maximum amount 99999.99."),
                   QStringLiteral("INVALID CURRENCY INPUT"), Buttons::Ok, Icon::Stop);
        TxtCost->clear();
        return;
    }
    const Money paid = AmountValue(TxtPaid->text());
    if (isAboveMaxAmount(paid)) {
        messageBox(this, QStringLiteral(" Please re-enter paid field, maximum amount 99999.99."),
                   QStringLiteral("INVALID CURRENCY INPUT"), Buttons::Ok, Icon::Stop);
        // Clears the faulty amount alone; the cost, already accepted, stays in its box.
        TxtPaid->clear();
        return;
    }
    // Record numbers are 16-bit: the claim file cannot take another claim.
    ClaimStore& store = context_.store();
    // With 32766 claims one more is taken and becomes number 32767, the highest a signed 16-bit
    // number holds; with 32767 the claim is refused.
    if (store.claimCount() >= MaxClaims) {
        messageBox(this, QStringLiteral(" The claim file holds the most claims it can (32767)."),
                   QStringLiteral("CLAIM FILE FULL"), Buttons::Ok, Icon::Stop);
        return;
    }

    // 5: the claim; the insurer fields of a new claim are blank.
    ClaimRecord claim;
    // Record numbers start at 1 and follow the file's order, so the claim after the 40th is number
    // 41. The count has to be taken before addClaim adds to it.
    claim.setRecordNumber(store.claimCount() + 1);
    claim.setText(ClaimRecord::Name, selectedText(ListNames));
    claim.setText(ClaimRecord::ClaimDate, *date);
    claim.setText(ClaimRecord::Provider, selectedText(ListProv));
    QString notes = TxtNotes->text();
    // The box is taken to give a line break as a single LF; this makes it the CR LF that the
    // length limit already allowed for.
    notes.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    claim.setText(ClaimRecord::Notes, notes);
    claim.setMoney(ClaimRecord::Cost, cost);
    claim.setMoney(ClaimRecord::Paid, paid);
    // Set before the add, so it holds this claim even when the add then fails.
    store.CurrentClaim = claim;

    // 6 - 9: appended, filed into the three indexes, the tables reloaded.
    // A failed add leaves the files as they were, so the window stays open
    // for another try; only when the claim could not be taken back out of
    // the claim file is it stored, and the window closes as after success
    // so that a second OK does not store it twice.
    const ChangeStatus added = store.addClaim(claim);
    if (!context_.check(added.status, this)) {
        // The claim file is unchanged, so the window and its entries stay as they are and OK can
        // be pressed again.
        if (!added.claimFileChanged)
            return;
        messageBox(this,
                   QStringLiteral(" The claim was stored, but its place in the sorted lists could "
                                  "not be saved. VORANTIX sorts the claims again at the next "
                                  "start."),
                   QStringLiteral("CLAIM STORED"), Buttons::Ok, Icon::Exclamation);
    }

    // 10.
    hide();
    emptyEntryBoxes();
}

// Drops the entries without asking and writes nothing to the store.
void FrmNewRec::onCmndCancelClicked() {
    emptyEntryBoxes();
    hide();
}

} // namespace vx
