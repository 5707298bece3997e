#include "claims/frm_update.h"

#include "claims/frm_claim_details.h"
#include "claims/frm_date_sel.h"
#include "claims/validation.h"
#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "store/dates.h"
#include "ui_util/accessibility.h"
#include "ui_util/cue_controller.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/frm_cue.h"
#include "ui_util/key_filters.h"
#include "ui_util/twips_controls.h"
#include "ui_util/window_keys.h"
#include "ui_util/window_places.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStyle>

#include <vector>

namespace vx {

namespace {

using controls::button;
using controls::label;

QGroupBox* frame(QWidget* parent, const char* name, int l, int t, int w, int h) {
    auto* f = new QGroupBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    placeTwips(f, l, t, w, h);
    return f;
}

QFont bold(QFont f) {
    f.setBold(true);
    return f;
}

using Box = FrmUpdate::Box;

// What a box holds, which decides its filter, its check and what a click in
// it does.
enum class Kind {
    Picked,        // name, provider: filled from a picker, typing dropped
    ClaimDate,     // checked when the focus leaves it and at Save
    Notes,         // several lines, anything typed
    ClaimAmount,   // cost, paid: guarded like the other claim fields
    SentDate,      // insurer dates: blank is accepted
    ReturnedDate,  // taken up only once the insurer's sent date is filled
    InsurerAmount, // typed directly while zero
};

// The frame a box sits in.
enum class Frame { Fields, Primary, Secondary };

constexpr TextField NoText{0, 0};
constexpr MoneyField NoMoney{0};

// A box and its caption, in twips within the box's frame.
struct Place {
    int captionLeft, captionTop, left, top, width, height;
};

// One claim box: where its value lives in the record, its caption, filter
// and accessible name, its texts and its place.
struct BoxDef {
    Box box;
    Kind kind;
    TextField text = NoText;           // the record's text field (text boxes)
    MoneyField money = NoMoney;        // the record's amount (amount boxes)
    int (*filter)(int code) = nullptr; // nullptr: every character is taken
    int maxLength;
    int caption; // the number of its LblCaption
    const char* captionText;
    const char* accessibleName;
    // The word of "You are editing the ... field.".
    const char* fieldWord;
    // The text of its "INVALID DATE" or "INVALID DOLLAR INPUT" message.
    const char* invalidText = nullptr;
    // A returned date: the sent date of the same insurer.
    Box sentBox = Box::Name;
    Frame frame;
    Place place;
};

// In box order; the amount checks of Save run in this order.
constexpr BoxDef Boxes[FrmUpdate::BoxCount] = {
    {.box = Box::Name,
     .kind = Kind::Picked,
     .text = ClaimRecord::Name,
     .filter = filterNothingKey,
     .maxLength = 10,
     .caption = 0,
     .captionText = "NAME",
     .accessibleName = "NAME",
     .fieldWord = "NAME",
     .frame = Frame::Fields,
     .place = {240, 150, 240, 390, 1500, 345}},
    {.box = Box::Date,
     .kind = Kind::ClaimDate,
     .text = ClaimRecord::ClaimDate,
     .filter = FilterDateKey,
     .maxLength = 10,
     .caption = 1,
     .captionText = "DATE",
     .accessibleName = "DATE",
     .fieldWord = "DATE",
     .invalidText = "Please re-enter date. ",
     .frame = Frame::Fields,
     .place = {1920, 150, 1920, 390, 1320, 345}},
    {.box = Box::Provider,
     .kind = Kind::Picked,
     .text = ClaimRecord::Provider,
     .filter = filterNothingKey,
     .maxLength = 30,
     .caption = 2,
     .captionText = "PROVIDER",
     .accessibleName = "PROVIDER",
     .fieldWord = "PROVIDER",
     .frame = Frame::Fields,
     .place = {3420, 150, 3420, 390, 3900, 345}},
    {.box = Box::Notes,
     .kind = Kind::Notes,
     .text = ClaimRecord::Notes,
     .maxLength = 80,
     .caption = 3,
     .captionText = "NOTES",
     .accessibleName = "NOTES",
     .fieldWord = "NOTES",
     .frame = Frame::Fields,
     .place = {240, 870, 240, 1110, 4860, 690}},
    {.box = Box::Cost,
     .kind = Kind::ClaimAmount,
     .money = ClaimRecord::Cost,
     .filter = FilterAmountKey,
     .maxLength = 8,
     .caption = 4,
     .captionText = "COST",
     .accessibleName = "COST",
     .fieldWord = "COST",
     .invalidText = " Please re-enter cost field.",
     .frame = Frame::Fields,
     .place = {5280, 870, 5280, 1110, 1200, 345}},
    {.box = Box::Paid,
     .kind = Kind::ClaimAmount,
     .money = ClaimRecord::Paid,
     .filter = FilterAmountKey,
     .maxLength = 8,
     .caption = 5,
     .captionText = "PAID",
     .accessibleName = "PAID",
     .fieldWord = "PAID",
     .invalidText = " Please re-enter paid field.",
     .frame = Frame::Fields,
     .place = {6660, 870, 6660, 1110, 1200, 345}},
    {.box = Box::PrimarySent,
     .kind = Kind::SentDate,
     .text = ClaimRecord::PrimarySent,
     .filter = FilterDateKey,
     .maxLength = 10,
     .caption = 7,
     .captionText = "Sent",
     .accessibleName = "Primary sent",
     .fieldWord = "SENT",
     .invalidText = "Please re-enter primary sent date. ",
     .frame = Frame::Primary,
     .place = {240, 420, 1560, 420, 1440, 345}},
    {.box = Box::PrimaryReturned,
     .kind = Kind::ReturnedDate,
     .text = ClaimRecord::PrimaryReturned,
     .filter = FilterDateKey,
     .maxLength = 10,
     .caption = 8,
     .captionText = "Returned",
     .accessibleName = "Primary returned",
     .fieldWord = "RETURNED",
     .invalidText = "Please re-enter primary returned date. ",
     .sentBox = Box::PrimarySent,
     .frame = Frame::Primary,
     .place = {240, 810, 1560, 810, 1440, 345}},
    {.box = Box::PrimaryAmount,
     .kind = Kind::InsurerAmount,
     .money = ClaimRecord::PrimaryAmount,
     .filter = FilterAmountKey,
     .maxLength = 8,
     .caption = 12,
     .captionText = "Amount",
     .accessibleName = "Primary amount",
     .fieldWord = "PRIMARY AMOUNT",
     .invalidText = " Please re-enter primary amount.",
     .frame = Frame::Primary,
     .place = {240, 1200, 1560, 1200, 1440, 345}},
    {.box = Box::SecondarySent,
     .kind = Kind::SentDate,
     .text = ClaimRecord::SecondarySent,
     .filter = FilterDateKey,
     .maxLength = 10,
     .caption = 10,
     .captionText = "Sent",
     .accessibleName = "Secondary sent",
     .fieldWord = "SENT",
     .invalidText = "Please re-enter secondary sent date. ",
     .frame = Frame::Secondary,
     .place = {240, 420, 1560, 420, 1440, 345}},
    {.box = Box::SecondaryReturned,
     .kind = Kind::ReturnedDate,
     .text = ClaimRecord::SecondaryReturned,
     .filter = FilterDateKey,
     .maxLength = 10,
     .caption = 11,
     .captionText = "Returned",
     .accessibleName = "Secondary returned",
     .fieldWord = "RETURNED",
     .invalidText = "Please re-enter secondary returned date. ",
     .sentBox = Box::SecondarySent,
     .frame = Frame::Secondary,
     .place = {240, 810, 1560, 810, 1440, 345}},
    {.box = Box::SecondaryAmount,
     .kind = Kind::InsurerAmount,
     .money = ClaimRecord::SecondaryAmount,
     .filter = FilterAmountKey,
     .maxLength = 8,
     .caption = 13,
     .captionText = "Amount",
     .accessibleName = "Secondary amount",
     .fieldWord = "SECONDARY AMOUNT",
     .invalidText = " Please re-enter secondary amount.",
     .frame = Frame::Secondary,
     .place = {240, 1200, 1560, 1200, 1440, 345}},
};

constexpr bool boxesInOrder() {
    for (int i = 0; i < FrmUpdate::BoxCount; ++i)
        if (int(Boxes[i].box) != i)
            return false;
    return true;
}
static_assert(boxesInOrder(), "Boxes is indexed by box number");

const BoxDef& def(Box box) {
    return Boxes[int(box)];
}
size_t at(Box box) {
    return size_t(box);
}
bool isAmount(const BoxDef& d) {
    return d.kind == Kind::ClaimAmount || d.kind == Kind::InsurerAmount;
}
bool isDate(const BoxDef& d) {
    return d.kind == Kind::ClaimDate || d.kind == Kind::SentDate || d.kind == Kind::ReturnedDate;
}

// The notes are kept with the CR LF line breaks of a several-line box.
QString notesForBox(const QString& stored) {
    return trimRight(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString notesForRecord(const QString& boxText) {
    return QString(boxText).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

bool isBlankDate(const QString& text) {
    return text == QString(10, QLatin1Char(' '));
}

} // namespace

FrmUpdate::FrmUpdate(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context) {
    setObjectName(QStringLiteral("FrmUpdate"));
    setWindowTitle(QStringLiteral("UPDATE/EDIT RECORDS"));
    accessibility::setWindowRole(this, QAccessible::Window);
    buildControls();
    buildCues();
    setFixedSize(twipsX(9360), twipsY(6720));
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { CmndDone->click(); });
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { HelpViewer::instance().showPlace(this, QStringLiteral("update")); });
    setEnterButton(this, nullptr);
    setBoxEnterButton(TxtGoNum, CmndGoNum);

    connect(&context_, &AppContext::sortOrderChanged, this,
            [this](SortOrder order) { LblSort->setText(sortOrderLabel(order)); });
    // A claim added in the new-claim window (or any other change of the
    // count) changes which steps are possible from the shown claim.
    connect(&context_, &AppContext::claimCountChanged, this, [this] {
        if (isVisible())
            updateStepButtons();
    });
}

void FrmUpdate::buildControls() {
    // Record select controls.
    Frame4 = frame(this, "Frame4", 120, 120, 9120, 1440);
    LblCaption[14] = label(Frame4, QStringLiteral("LblCaption14"),
                           QStringLiteral("RECORD SELECT CONTROLS"), 120, 60, 3600, 300);
    TxtGoNum = new FilteredLineEdit(Frame4);
    TxtGoNum->setObjectName(QStringLiteral("TxtGoNum"));
    TxtGoNum->setKeyFilter(FilterDigitKey);
    TxtGoNum->setMaxLength(4);
    TxtGoNum->setAccessibleName(QStringLiteral("Record number to go to"));
    placeTwips(TxtGoNum, 240, 420, 1080, 345);
    CmndGoNum = button(Frame4, "CmndGoNum", QStringLiteral("Go To #"), 240, 840, 1080, 420);
    CmndFirst = button(Frame4, "CmndFirst", QStringLiteral("<<"), 1500, 840, 600, 420);
    CmndPrev = button(Frame4, "CmndPrev", QStringLiteral("<"), 2160, 840, 600, 420);
    Label1 = label(Frame4, QStringLiteral("Label1"), QStringLiteral("#"), 2880, 480, 1080, 300);
    Label1->setAlignment(Qt::AlignCenter);
    LblNum = label(Frame4, QStringLiteral("LblNum"), QString(), 2880, 840, 1080, 420);
    LblNum->setAlignment(Qt::AlignCenter);
    LblNum->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    accessibility::exposeValue(LblNum, QStringLiteral("Record number"));
    Label1->setBuddy(LblNum);
    CmndNxt = button(Frame4, "CmndNxt", QStringLiteral(">"), 4080, 840, 600, 420);
    CmndLast = button(Frame4, "CmndLast", QStringLiteral(">>"), 4740, 840, 600, 420);
    LblCaption[15] =
        label(Frame4, QStringLiteral("LblCaption15"), QStringLiteral("SORT"), 5640, 480, 1455, 300);
    LblCaption[15]->setAlignment(Qt::AlignCenter);
    LblSort = label(Frame4, QStringLiteral("LblSort"), sortOrderLabel(context_.sortOrder()), 5640,
                    840, 1455, 420);
    LblSort->setAlignment(Qt::AlignCenter);
    controls::greyPanel(LblSort);
    accessibility::exposeValue(LblSort, QStringLiteral("Sort order"));
    CmndGoDate = button(Frame4, "CmndGoDate", QStringLiteral("Go To Date"), 7440, 840, 1440, 420);
    // The claim it opens on is the last one.
    CmndNxt->setEnabled(false);
    CmndLast->setEnabled(false);

    // The claim's own fields.
    Frame1 = frame(this, "Frame1", 120, 1680, 9120, 1920);
    Frame2 = frame(this, "Frame2", 120, 3720, 4320, 1620);
    Frame3 = frame(this, "Frame3", 4920, 3720, 4320, 1620);
    // The frames' headings are labels inside them; a screen reader names the
    // groups by them.
    Frame4->setAccessibleName(QStringLiteral("RECORD SELECT CONTROLS"));
    Frame1->setAccessibleName(QStringLiteral("Claim"));
    Frame2->setAccessibleName(QStringLiteral("PRIMARY INSURER"));
    Frame3->setAccessibleName(QStringLiteral("SECONDARY INSURER"));
    LblCaption[6] = label(Frame2, QStringLiteral("LblCaption6"), QStringLiteral("PRIMARY INSURER"),
                          120, 60, 3600, 300);
    LblCaption[9] = label(Frame3, QStringLiteral("LblCaption9"),
                          QStringLiteral("SECONDARY INSURER"), 120, 60, 3600, 300);
    LblCaption[14]->setFont(bold(LblCaption[14]->font()));
    LblCaption[6]->setFont(bold(LblCaption[6]->font()));
    LblCaption[9]->setFont(bold(LblCaption[9]->font()));

    for (const BoxDef& d : Boxes) {
        const Box box = d.box;
        QWidget* parent =
            d.frame == Frame::Fields ? Frame1 : (d.frame == Frame::Primary ? Frame2 : Frame3);
        QWidget* edit = nullptr;
        if (d.kind == Kind::Notes) {
            TxtNotes = new FilteredTextEdit(parent);
            TxtNotes->setMaxLength(d.maxLength);
            TxtNotes->setLineBreakLength(2);
            TxtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            TxtNotes->setTabChangesFocus(true);
            connect(TxtNotes, &FilteredTextEdit::clicked, this,
                    [this, box] { onFieldClicked(box); });
            // Whatever changes the text (typing after Tab, a paste, a drop)
            // is a change the save prompt protects.
            connect(TxtNotes, &QPlainTextEdit::textChanged, this, [this] {
                if (!showingClaim_)
                    recordChanged_ = true;
            });
            edit = TxtNotes;
        } else {
            auto* line = new FilteredLineEdit(parent);
            line->setKeyFilter(d.filter);
            line->setMaxLength(d.maxLength);
            // The date boxes are checked as the focus leaves them; the name
            // and provider boxes open their picker from the keyboard.
            if (!isAmount(d))
                line->installEventFilter(this);
            connect(line, &FilteredLineEdit::clicked, this, [this, box] { onFieldClicked(box); });
            connect(line, &QLineEdit::textEdited, this, [this] { recordChanged_ = true; });
            // The box shows the field as stored, blanks and all; a reader
            // reads it without them.
            accessibility::speakTextTrimmed(line);
            TxtField[at(box)] = line;
            edit = line;
        }
        edit->setObjectName(QStringLiteral("TxtField%1").arg(int(box)));
        edit->setAccessibleName(QString::fromLatin1(d.accessibleName));
        const Place& pl = d.place;
        placeTwips(edit, pl.left, pl.top, pl.width, pl.height);
        // The insurer rows have their captions beside the boxes.
        const bool above = d.frame == Frame::Fields;
        QLabel*& caption = LblCaption[size_t(d.caption)];
        caption = label(parent, QStringLiteral("LblCaption%1").arg(d.caption),
                        QString::fromLatin1(d.captionText), pl.captionLeft, pl.captionTop,
                        above ? pl.width : 1200, above ? 240 : 345);
        caption->setBuddy(edit);
    }

    const QPixmap help =
        style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(twipsX(300), twipsY(300));
    for (int i = 0; i < 2; ++i) {
        ImgHelp[size_t(i)] = new QLabel(i == 0 ? static_cast<QWidget*>(Frame1) : this);
        ImgHelp[size_t(i)]->setObjectName(QStringLiteral("ImgHelp%1").arg(i));
        ImgHelp[size_t(i)]->setPixmap(help);
        ImgHelp[size_t(i)]->setAlignment(Qt::AlignCenter);
        ImgHelp[size_t(i)]->setAccessibleName(QStringLiteral("Help"));
        ImgHelp[size_t(i)]->hide();
    }
    placeTwips(ImgHelp[0], 8400, 1110, 420, 420);
    placeTwips(ImgHelp[1], 4470, 4260, 420, 420);

    // Record edit controls.
    LblCaption[16] = label(this, QStringLiteral("LblCaption16"),
                           QStringLiteral("RECORD EDIT CONTROLS"), 360, 5520, 3600, 300);
    LblCaption[16]->setFont(bold(LblCaption[16]->font()));
    CmndClear = button(this, "CmndClear", QStringLiteral("&Clear"), 360, 6000, 1080, 480);
    CmndDel = button(this, "CmndDel", QStringLiteral("D&elete"), 1560, 6000, 1080, 480);
    CmndSave = button(this, "CmndSave", QStringLiteral("&Save"), 2760, 6000, 1080, 480);
    CmndEdit = button(this, "CmndEdit", QStringLiteral("Edi&t"), 3960, 6000, 1080, 480);
    CmndDone = button(this, "CmndDone", QStringLiteral("&Done"), 8040, 6000, 1080, 480);
    CmndDetails = button(this, "CmndDetails", QStringLiteral("Deta&ils..."), 5160, 6000, 1200, 480);
    CmndDetails->setAccessibleDescription(
        QStringLiteral("Statuses at the insurers, the household's payment and the log"));
    CmndDone->installEventFilter(this);

    SurfaceText = new QLabel(this);
    SurfaceText->setObjectName(QStringLiteral("SurfaceText"));
    SurfaceText->setAttribute(Qt::WA_TransparentForMouseEvents);
    SurfaceText->hide();

    connect(CmndFirst, &QPushButton::clicked, this, &FrmUpdate::onCmndFirstClicked);
    connect(CmndPrev, &QPushButton::clicked, this, &FrmUpdate::onCmndPrevClicked);
    connect(CmndNxt, &QPushButton::clicked, this, &FrmUpdate::onCmndNxtClicked);
    connect(CmndLast, &QPushButton::clicked, this, &FrmUpdate::onCmndLastClicked);
    connect(CmndGoNum, &QPushButton::clicked, this, &FrmUpdate::onCmndGoNumClicked);
    connect(CmndGoDate, &QPushButton::clicked, this, &FrmUpdate::onCmndGoDateClicked);
    connect(CmndEdit, &QPushButton::clicked, this, &FrmUpdate::onCmndEditClicked);
    connect(CmndSave, &QPushButton::clicked, this, [this] { onCmndSaveClicked(); });
    connect(CmndClear, &QPushButton::clicked, this, &FrmUpdate::onCmndClearClicked);
    connect(CmndDel, &QPushButton::clicked, this, &FrmUpdate::onCmndDelClicked);
    connect(CmndDone, &QPushButton::clicked, this, &FrmUpdate::onCmndDoneClicked);
    connect(CmndDetails, &QPushButton::clicked, this, &FrmUpdate::onCmndDetailsClicked);
}

FrmClaimDetails* FrmUpdate::detailsWindow() const {
    return details_;
}

void FrmUpdate::onCmndDetailsClicked() {
    // The details of the claim as stored; typed changes not yet saved do not
    // change which claim that is.
    const int n = shown_.recordNumber();
    if (n < 1)
        return;
    if (!details_)
        details_ = new FrmClaimDetails(context_, this);
    details_->openFor(n);
}

void FrmUpdate::buildCues() {
    // Just above the buttons they describe.
    const CueLabelDef defs[10] = {
        {Frame4, "Finds entered record #", 120, 240, 1320, 540},
        {Frame4, "Selects first record", 1320, 240, 1320, 540},
        {Frame4, "Selects previous record", 1980, 240, 1320, 540},
        {Frame4, "Selects next record", 3900, 240, 1320, 540},
        {Frame4, "Selects last record", 4560, 240, 1320, 540},
        {Frame4, "Displays find date controls", 7320, 240, 1680, 540},
        {this, "Clears edited fields", 240, 5340, 1680, 600},
        {this, "Deletes this record!", 1440, 5340, 1680, 600},
        {this, " Saves record updates and changes", 2640, 5340, 1680, 600},
        {this, "Enables field data changes", 3840, 5340, 1680, 600},
    };
    makeCueLabels(LblCue, defs);

    Cue1 = new FrmCue1(this);
    Cue1->setAnchor(ImgHelp[0]);
    Cue2 = new FrmCue2(this);
    Cue2->setAnchor(ImgHelp[1]);

    auto cue = [this](std::initializer_list<int> ids) { return cueLabels(LblCue, ids); };
    cues_ = new CueController([this] { return context_.cuesOff(); }, this);
    cues_->watch(CmndGoNum, {}, cue({0}));
    cues_->watch(CmndFirst, cue({2}), cue({1}));
    cues_->watch(CmndPrev, cue({1}), cue({2}));
    cues_->watch(CmndNxt, cue({4}), cue({3}));
    cues_->watch(CmndLast, cue({3}), cue({4}));
    cues_->watch(CmndGoDate, {}, cue({5}));
    cues_->watch(CmndClear, cue({7}), cue({6}));
    cues_->watch(CmndDel, cue({6, 8}), cue({7}));
    cues_->watch(CmndSave, cue({7, 9}), cue({8}));
    cues_->watch(CmndEdit, cue({8}), cue({9}));
    cues_->watch(Frame4, cue({0, 1, 2, 3, 4, 5}), {});
    cues_->watch(Frame3, cue({6, 7, 8, 9}) << Cue2, {});
    cues_->watch(Frame2, {Cue2}, {});
    cues_->watch(Frame1, {Cue1}, {});
    cues_->watch(this, cue({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) << Cue1 << Cue2, {});
    cues_->watch(ImgHelp[0], {}, {Cue1});
    cues_->watch(ImgHelp[1], {}, {Cue2});
}

FrmDateSel* FrmUpdate::dateSelector() const {
    return dateSel_.data();
}

// ---- showing claims ----

bool FrmUpdate::LoadClaimAt(int position) {
    BusyCursor busy;
    const SortOrder order = context_.sortOrder();
    if (order != SortOrder::Record && !ensureIndexes())
        return false;
    ClaimRecord claim;
    if (!context_.check(context_.store().readClaimAt(order, position, claim), this))
        return false;
    shown_ = claim;
    ShowClaim();
    return true;
}

void FrmUpdate::ShowClaim() {
    LblNum->setText(QString::number(shown_.recordNumber()));
    const QScopedValueRollback showing(showingClaim_, true);
    for (const BoxDef& d : Boxes) {
        if (d.kind == Kind::Notes)
            setBoxText(d.box, notesForBox(shown_.text(d.text)));
        else if (isAmount(d))
            setBoxText(d.box, plainAmountText(shown_.money(d.money)));
        else
            setBoxText(d.box, shown_.text(d.text));
    }
    rememberShownTexts();
}

void FrmUpdate::rememberShownTexts() {
    for (const BoxDef& d : Boxes)
        shownTexts_[at(d.box)] = boxText(d.box);
}

QString FrmUpdate::boxText(Box box) const {
    return box == Box::Notes ? TxtNotes->text() : TxtField[at(box)]->text();
}

void FrmUpdate::setBoxText(Box box, const QString& text) {
    if (box == Box::Notes)
        TxtNotes->setPlainText(text);
    else
        TxtField[at(box)]->setText(text);
}

void FrmUpdate::updateStepButtons() {
    const int pos = currentPosition_;
    const int count = context_.store().claimCount();
    CmndFirst->setEnabled(pos > 1);
    CmndPrev->setEnabled(pos > 1);
    CmndNxt->setEnabled(pos < count);
    CmndLast->setEnabled(pos < count);
}

void FrmUpdate::disableStepButtons() {
    for (QPushButton* b : {CmndFirst, CmndPrev, CmndNxt, CmndLast})
        b->setEnabled(false);
}

bool FrmUpdate::ensureIndexes() {
    return context_.check(context_.store().ensureIndexes(), this);
}

bool FrmUpdate::moveTo(int position) {
    currentPosition_ = position;
    updateStepButtons();
    return LoadClaimAt(position);
}

FrmUpdate::OnFile FrmUpdate::shownClaimOnFile() {
    ClaimStore& store = context_.store();
    FileStatus failure;
    switch (store.compareWithFile(shown_, &failure)) {
    case ClaimOnFile::Same:
        return OnFile::Same;
    case ClaimOnFile::Unreadable:
        // A failing read is reported as such.
        context_.check(failure, this);
        return OnFile::Unreadable;
    case ClaimOnFile::Changed:
        break;
    }
    messageBox(this,
               QStringLiteral(" Claim %1 has been changed in %2 by another program since it was "
                              "shown. Nothing was saved or deleted; the claims are read again.")
                   .arg(shown_.recordNumber())
                   .arg(ClaimStore::claimFileName()),
               QStringLiteral("CLAIM CHANGED"), Buttons::Ok, Icon::Exclamation);
    recordChanged_ = false;
    editMode_ = false;
    sortKeysChanged_ = false;
    hidePickers();
    if (!context_.check(store.loadOrders(), this) || store.claimCount() == 0) {
        finish();
        return OnFile::Changed;
    }
    if (!moveTo(qBound(1, currentPosition_, store.claimCount())))
        finish();
    return OnFile::Changed;
}

void FrmUpdate::showDatePosition(int position) {
    if (context_.sortOrder() != SortOrder::Date)
        context_.setSortOrder(SortOrder::Date);
    moveTo(qBound(1, position, qMax(1, context_.store().claimCount())));
}

void FrmUpdate::openWindow() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    BusyCursor busy;
    placeOnScreen(this, context_);
    editMode_ = false;
    recordChanged_ = false;
    sortKeysChanged_ = false;
    const int count = context_.store().claimCount();
    currentPosition_ = count;
    ImgHelp[0]->setVisible(!context_.cuesOff());
    ImgHelp[1]->setVisible(!context_.cuesOff());
    LblSort->setText(sortOrderLabel(context_.sortOrder()));
    int position = count;
    if (context_.sortOrder() == SortOrder::Date && ensureIndexes()) {
        int entries = 0;
        if (context_.check(context_.store().indexEntryCount(SortOrder::Date, entries), this) &&
            entries >= 1 && entries <= count)
            position = entries;
    }
    show();
    moveTo(position);
    raise();
    activateWindow();
}

int FrmUpdate::positionOf(int recordNumber) const {
    const ClaimStore& store = context_.store();
    const SortOrder order = context_.sortOrder();
    if (order == SortOrder::Record)
        return recordNumber >= 1 && recordNumber <= store.claimCount() ? recordNumber : 0;
    for (int pos = 1; pos <= store.tableSize(); ++pos)
        if (store.orderTable(order, pos).recordNumber() == recordNumber)
            return pos;
    return 0;
}

bool FrmUpdate::openWindowAt(int recordNumber) {
    if (isVisible()) {
        if (!askSaveCurrent())
            return false;
    } else {
        openWindow();
    }
    const int position = positionOf(recordNumber);
    if (position == 0)
        return false;
    moveTo(position);
    raise();
    activateWindow();
    return true;
}

// ---- the save prompt ----

Answer FrmUpdate::askSave() {
    // Escape and the close box go back to the claim with the change kept.
    return messageBox(this, QStringLiteral("Click YES to save current record."),
                      QStringLiteral("SAVE CURRENT RECORD CHANGES? "), Buttons::YesNoEscapeCancels,
                      Icon::Question);
}

bool FrmUpdate::askSaveCurrent() {
    if (!recordChanged_)
        return true;
    const Answer a = askSave();
    if (a == Answer::Cancel)
        return false;
    if (a == Answer::Yes)
        return onCmndSaveClicked();
    recordChanged_ = false;
    return true;
}

// ---- step and go-to buttons ----
// The prompt comes before the new position is worked out: a Save that
// switches to record-number order also moves the position to the shown
// claim's record number, and the step then goes on from there.

void FrmUpdate::onCmndFirstClicked() {
    BusyCursor busy;
    if (context_.store().claimCount() == 1 || !askSaveCurrent())
        return;
    moveTo(1);
}

void FrmUpdate::onCmndPrevClicked() {
    BusyCursor busy;
    if (context_.store().claimCount() == 0) {
        finish();
        return;
    }
    if (!askSaveCurrent() || currentPosition_ <= 1)
        return;
    moveTo(currentPosition_ - 1);
}

void FrmUpdate::onCmndNxtClicked() {
    BusyCursor busy;
    if (!askSaveCurrent() || currentPosition_ >= context_.store().claimCount())
        return;
    moveTo(currentPosition_ + 1);
}

void FrmUpdate::onCmndLastClicked() {
    BusyCursor busy;
    if (context_.store().claimCount() == 1 || !askSaveCurrent())
        return;
    moveTo(context_.store().claimCount());
}

void FrmUpdate::onCmndGoNumClicked() {
    BusyCursor busy;
    const Money value = AmountValue(TxtGoNum->text());
    const int count = context_.store().claimCount();
    if (value < MoneyScale || value > Money(count) * MoneyScale) {
        TxtGoNum->clear();
        return;
    }
    if (!askSaveCurrent())
        return;
    context_.setSortOrder(SortOrder::Record);
    moveTo(int(value / MoneyScale));
}

void FrmUpdate::onCmndGoDateClicked() {
    BusyCursor busy;
    if (!askSaveCurrent())
        return;
    context_.setSortOrder(SortOrder::Date);
    if (!ensureIndexes())
        return;
    moveTo(context_.store().claimCount());
    if (dateSel_)
        dateSel_->close();
    dateSel_ = new FrmDateSel(this);
    connect(dateSel_, &FrmDateSel::monthChosen, this, &FrmUpdate::onMonthChosen);
    dateSel_->show();
    dateSel_->raise();
    dateSel_->activateWindow();
    recordChanged_ = false;
}

// ---- editing ----

void FrmUpdate::onCmndEditClicked() {
    editMode_ = true;
}

void FrmUpdate::focusToDone() {
    CmndDone->setFocus(Qt::OtherFocusReason);
    // The user clicked a box and may type on: until the focus moves on or
    // Done is clicked, typing does not press Done.
    doneHeldForGuard_ = true;
}

bool FrmUpdate::isTypingKey(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

void FrmUpdate::announce(const QString& fieldWord) {
    messageBox(
        this,
        QStringLiteral("You are editing the %1 field.  CLEAR to cancel edit. ").arg(fieldWord),
        QStringLiteral("EDITING"), Buttons::Ok, Icon::Information);
}

void FrmUpdate::onFieldClicked(Box box) {
    const BoxDef& d = def(box);
    const QString word = QString::fromLatin1(d.fieldWord);
    switch (d.kind) {
    case Kind::Picked:
        focusToDone();
        if (editMode_) {
            announce(word);
            sortKeysChanged_ = true;
            recordChanged_ = true;
            // The picker cuts itself down to its list and Select button.
            if (box == Box::Name)
                Q_EMIT namePickerRequested(TxtField[at(box)]);
            else
                Q_EMIT providerPickerRequested(TxtField[at(box)]);
        }
        break;
    case Kind::ClaimDate:
        if (!editMode_) {
            focusToDone();
            break;
        }
        announce(word);
        sortKeysChanged_ = true;
        recordChanged_ = true;
        setBoxText(box, formatLongDate(clock::today()));
        break;
    case Kind::Notes:
    case Kind::ClaimAmount:
        if (!editMode_) {
            focusToDone();
            break;
        }
        announce(word);
        recordChanged_ = true;
        break;
    case Kind::SentDate:
    case Kind::ReturnedDate:
        if (d.kind == Kind::ReturnedDate && isBlankDate(boxText(d.sentBox))) {
            messageBox(this, QStringLiteral(" Please enter the SENT date first."),
                       QStringLiteral("Information"), Buttons::Ok, Icon::Information);
            break;
        }
        if (isBlankDate(boxText(box))) {
            setBoxText(box, formatLongDate(clock::today()));
            recordChanged_ = true;
        } else if (!editMode_) {
            focusToDone();
        } else {
            announce(word);
            recordChanged_ = true;
        }
        break;
    case Kind::InsurerAmount:
        if (AmountValue(boxText(box)) == 0) {
            recordChanged_ = true;
        } else if (!editMode_) {
            focusToDone();
        } else {
            announce(word);
            recordChanged_ = true;
        }
        break;
    }
}

bool FrmUpdate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CmndDone) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Typing meant for the box clicked a moment ago.
            if (doneHeldForGuard_ && isTypingKey(static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::FocusOut: {
            // A message box or another window taking the focus for a moment
            // does not end it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                doneHeldForGuard_ = false;
            break;
        }
        case QEvent::MouseButtonPress:
            doneHeldForGuard_ = false;
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress &&
        (watched == TxtField[at(Box::Name)] || watched == TxtField[at(Box::Provider)])) {
        // Enter, Alt+Down or F4 in the name or provider box: what a click
        // does there (in editing mode, the picker).
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & ~Qt::KeypadModifier);
        const bool drop = (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) ||
                          (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier);
        if (enter || drop) {
            onFieldClicked(watched == TxtField[at(Box::Name)] ? Box::Name : Box::Provider);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving the box for another control of the program; a message box
        // or another window taking the focus for a moment is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (const BoxDef& d : Boxes)
                if (isDate(d) && watched == TxtField[at(d.box)])
                    onDateFocusOut(d.box);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmUpdate::onDateFocusOut(Box box) {
    checkDateBox(box, false);
}

bool FrmUpdate::checkDateBox(Box box, bool atSave) {
    const QString text = boxText(box);
    // Only what the user put into the box is checked; a claim's stored text
    // passing through the box is not an entry.  A claim is not saved
    // without a date, though, even one stored so.
    const bool claimDate = box == Box::Date;
    if (text == shownTexts_[at(box)] && !(claimDate && atSave))
        return true;
    const QString message = QString::fromLatin1(def(box).invalidText);
    const bool blank = isBlankOrEmpty(text);
    if (blank && !claimDate)
        return true;
    if (!blank && IsValidDate(text))
        return true;
    messageBox(this, message, QStringLiteral("INVALID DATE"), Buttons::Ok, Icon::Stop);
    // A claim always keeps a date: the date order and the month search need
    // one.  An empty claim date, and at Save any refused one, gets the
    // stored date back, so that the box does not fail again as the focus
    // leaves it.
    if (claimDate && (blank || atSave))
        setBoxText(box, shown_.text(ClaimRecord::ClaimDate));
    else
        setBoxText(box, QString());
    return false;
}

bool FrmUpdate::onCmndSaveClicked() {
    BusyCursor busy;
    const bool wasChanged = recordChanged_;
    const bool wasEditing = editMode_;
    recordChanged_ = false;
    editMode_ = false;

    // The date boxes first, in box order: they are checked as the focus
    // leaves them, but a Save reached from the keyboard (its mnemonic, Yes
    // at the prompt of Done or of the month selector) leaves the focus in
    // the box being typed in.
    for (const BoxDef& d : Boxes)
        if (isDate(d) && !checkDateBox(d.box, true))
            return false;
    // Cost, paid, primary amount, secondary amount: the table's order.
    for (const BoxDef& d : Boxes) {
        if (isAmount(d) && isAboveMaxAmount(AmountValue(boxText(d.box)))) {
            messageBox(this, QString::fromLatin1(d.invalidText),
                       QStringLiteral("INVALID DOLLAR INPUT"), Buttons::Ok, Icon::Stop);
            setBoxText(d.box, QString());
            return false;
        }
    }

    // Another program may have changed the claim file meanwhile.
    const OnFile onFile = shownClaimOnFile();
    if (onFile != OnFile::Same) {
        if (onFile == OnFile::Unreadable) {
            recordChanged_ = wasChanged;
            editMode_ = wasEditing;
        }
        return false;
    }

    // A box left as it was shown keeps the stored bytes exactly.
    ClaimRecord claim = shown_;
    for (const BoxDef& d : Boxes) {
        const QString text = boxText(d.box);
        if (text == shownTexts_[at(d.box)])
            continue;
        if (isAmount(d))
            claim.setMoney(d.money, AmountValue(text));
        else if (d.kind == Kind::Notes)
            claim.setText(d.text, notesForRecord(text));
        else if ((d.kind == Kind::SentDate || d.kind == Kind::ReturnedDate) && isBlankOrEmpty(text))
            claim.setText(d.text, QString());
        else
            claim.setText(d.text, text);
    }

    const ChangeStatus saved = context_.store().saveClaim(claim, sortKeysChanged_);
    if (!saved) {
        reportFailure(saved);
        // Nothing was saved: the typed values stay, and so does the prompt
        // that protects them.
        recordChanged_ = wasChanged;
        editMode_ = wasEditing;
        return false;
    }
    shown_ = claim;
    rememberShownTexts();
    if (sortKeysChanged_) {
        context_.setSortOrder(SortOrder::Record);
        // Record-number order reads a position as a record number: the
        // window stays on the claim just saved.
        currentPosition_ = shown_.recordNumber();
        updateStepButtons();
    }
    return true;
}

void FrmUpdate::reportFailure(const ChangeStatus& change) {
    context_.check(change.status, this);
    for (const FileStatus& st : change.cleanup)
        context_.check(st, this);
}

void FrmUpdate::onCmndClearClicked() {
    BusyCursor busy;
    recordChanged_ = false;
    editMode_ = false;
    LblSort->setText(sortOrderLabel(context_.sortOrder()));
    LoadClaimAt(currentPosition_);
    sortKeysChanged_ = false;
    hidePickers();
}

void FrmUpdate::onCmndDelClicked() {
    if (messageBox(this, QStringLiteral("Are you sure?"), QStringLiteral("DELETE RECORD"),
                   Buttons::YesNo, Icon::Question, DefaultButton::Second) != Answer::Yes)
        return;
    if (shownClaimOnFile() != OnFile::Same)
        return;
    BusyCursor busy;
    ClaimStore& store = context_.store();
    const ChangeStatus deleted = store.deleteClaim(shown_.recordNumber());
    if (!deleted) {
        reportFailure(deleted);
        if (!deleted.claimFileChanged) {
            if (!deleted.cleanup.empty())
                messageBox(this,
                           QStringLiteral(" The claim was not deleted. VORANTIX sorts the claims "
                                          "again when this window is closed."),
                           QStringLiteral("DELETE RECORD"), Buttons::Ok, Icon::Exclamation);
            return;
        }
        // The claim is gone from the claim file though the rest could not
        // follow: the user is told, and the window goes on as after a
        // delete, with the sorted lists made anew from the claim file.
        messageBox(this,
                   QStringLiteral(" The claim was deleted, but the sorted lists could not be "
                                  "brought up to date. VORANTIX sorts the claims again."),
                   QStringLiteral("DELETE RECORD"), Buttons::Ok, Icon::Exclamation);
        recordChanged_ = false;
        if (store.claimCount() == 0 || !context_.check(store.RebuildIndexes(), this)) {
            finish();
            return;
        }
        if (!moveTo(qBound(1, currentPosition_ - 1, store.claimCount())))
            finish();
        return;
    }
    recordChanged_ = false;
    // Back one position, as Prev; from the first position the new first
    // claim is shown.
    if (store.claimCount() == 0) {
        finish();
        return;
    }
    // A window that cannot show another claim closes rather than go on
    // showing the deleted one, which Save would write over its successor.
    if (!moveTo(qBound(1, currentPosition_ - 1, store.claimCount())))
        finish();
}

void FrmUpdate::onCmndDoneClicked() {
    if (recordChanged_) {
        const Answer a = askSave();
        if (a == Answer::Cancel)
            return;
        if (a == Answer::Yes) {
            if (!onCmndSaveClicked())
                return;
        } else {
            recordChanged_ = false;
            sortKeysChanged_ = false;
        }
    }
    finish();
}

void FrmUpdate::finish() {
    const FileStatus st = context_.store().finishEdits(sortKeysChanged_, [this] {
        SurfaceText->setText(QStringLiteral("REWRITING INDEX"));
        SurfaceText->adjustSize();
        SurfaceText->move(twipsX(6000), twipsY(6200));
        SurfaceText->show();
        SurfaceText->raise();
        SurfaceText->repaint();
    });
    context_.check(st, this);
    sortKeysChanged_ = false;
    SurfaceText->hide();
    if (dateSel_)
        dateSel_->close();
    hide();
    hideHelp();
    hidePickers();
    Q_EMIT finished();
}

void FrmUpdate::hidePickers() {
    Q_EMIT pickersDismissed();
}

void FrmUpdate::onMonthChosen(int month, int year) {
    // A change taken up while the selector was open is not thrown away
    // unasked.
    if (!askSaveCurrent())
        return;
    BusyCursor busy;
    disableStepButtons();
    // The search reads the date order as the files hold it now; a Save of a
    // sort key meanwhile has removed the index files.
    int position = currentPosition_;
    if (ensureIndexes()) {
        const int found = FrmDateSel::firstPositionFrom(context_, month, year, this);
        if (found > 0)
            position = found;
    }
    showDatePosition(position);
    if (dateSel_)
        dateSel_->close();
}

void FrmUpdate::hideHelp() {
    Cue1->hide();
    Cue2->hide();
}

void FrmUpdate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        TxtGoNum->setFocus(Qt::OtherFocusReason);
}

void FrmUpdate::closeEvent(QCloseEvent* event) {
    // The window has no close box; a close from the window system goes
    // through Done.  The program's own close (the main window ending the
    // program) is accepted.
    if (event->spontaneous()) {
        event->ignore();
        onCmndDoneClicked();
        return;
    }
    hideHelp();
    QWidget::closeEvent(event);
}

} // namespace vx
