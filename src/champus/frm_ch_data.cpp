/*
 * Builds a window that pages through the patient records of a file, edits the sponsor settings and
 * prints a claim form from whatever the controls show. The constructor creates the controls frame
 * by frame, then openRecords fills them from the file and the settings. The controls hold the
 * working copy: Add, Edit and Delete pass them or the record number to the store, which hands back
 * the changed list. currentPatient_ counts from 1, with 0 for no record, and must move together
 * with the record shown. patientTyped_ marks patient input not yet stored; filling the controls
 * from code can set it too, so it is cleared after every fill.
 */
#include "champus/frm_ch_data.h"

#include "context/app_context.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "platform/printer.h"
#include "store/dates.h"
#include "store/list_files.h"
#include "store/settings_file.h"
#include "ui_util/accessibility.h"
#include "ui_util/cue_controller.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/key_filters.h"
#include "ui_util/twips_controls.h"
#include "ui_util/window_keys.h"
#include "ui_util/window_places.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace vx {

namespace {

using controls::button;
using controls::label;

// Serves twice: as the starting date, and as the replacement acceptBirthDate puts in the box when
// the date entered is refused.
const QString InitialBirthDate = QStringLiteral("01-01-50");
const QString InitialPhone = QStringLiteral("000-000-0000");
const QString TooManyLinesText =
    QStringLiteral("There is a maximum of 3 address lines.  Please re-enter address.");

// A label that shows a value in a sunken box.
QLabel* valueLabel(QWidget* parent, const char* name, const QString& caption, int l, int t, int w,
                   int h) {
    QLabel* lb = label(parent, QString::fromLatin1(name), caption, l, t, w, h);
    lb->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lb->setAlignment(Qt::AlignCenter);
    return lb;
}

// Controls placed inside a frame take their position from the frame, not the window: a button at
// 240 in a frame at 120 lies at 360 in the window. The cue labels, children of the window, have to
// add the two up.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int l, int t, int w,
                 int h) {
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    placeTwips(f, l, t, w, h);
    return f;
}

FilteredLineEdit* lineEdit(QWidget* parent, const char* name, int l, int t, int w, int h) {
    auto* e = new FilteredLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    placeTwips(e, l, t, w, h);
    return e;
}

// The address box holds its lines with LF; the record and the claim form
// use CR LF.
QString storedAddress(const QString& boxText) {
    // Each break grows by one character, so "A\nB" is 3 long in the box and 4 in the record. That
    // is why the address box is given a line break length of 2 beside its maximum length.
    QString text = boxText;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString shownAddress(const QString& storedText) {
    // Reverses storedAddress and drops the padding at the end of the field. A field that ends
    // between CR and LF leaves a lone CR: "12 Elm\r\nTown\r" is shown as "12 Elm\nTown".
    QString text = trimRight(storedText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A break cut in half at the end of the field.
    text.remove(QLatin1Char('\r'));
    return text;
}

} // namespace

// The order matters: buildCues watches buttons and frames that the earlier steps create, and
// openRecords fills every frame, so it comes last.
FrmChData::FrmChData(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("FrmChData"));
    setWindowTitle(QStringLiteral("CHAMPUS DATA"));
    accessibility::setWindowRole(this, QAccessible::Window);
    buildPatientFrame();
    buildSponsorFrame();
    buildAdjustFrame();
    CmndPrint = button(this, "CmndPrint", QStringLiteral("&Print"), 7560, 5040, 1200, 420);
    CmndDone = button(this, "CmndDone", QStringLiteral("&Done"), 8880, 5040, 1200, 420);
    connect(CmndPrint, &QPushButton::clicked, this, &FrmChData::onCmndPrintClicked);
    connect(CmndDone, &QPushButton::clicked, this, &FrmChData::onCmndDoneClicked);
    // The keys click the buttons instead of calling the handlers, so Escape asks about unsaved
    // typing just as Done does, and a disabled button ignores its key.
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { CmndDone->click(); });
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { HelpViewer::instance().showPlace(this, QStringLiteral("champus")); });
    addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { CmndPrint->click(); });
    setEnterButton(this, nullptr);
    buildCues();
    resizeTwips(this, 10440, 5640);
    placeOnScreen(this, context_, std::nullopt, true);
    openRecords();
}

// Qt's Tab order follows the order in which the controls are created, so moving a block here also
// changes how the keyboard walks through the frame. The caption numbers do not follow that order;
// they only index LblCaption and form the object names.
void FrmChData::buildPatientFrame() {
    Frame1 = frame(this, "Frame1", QStringLiteral("PATIENT DATA"), 120, 60, 6600, 4800);
    QWidget* f = Frame1;
    auto caption = [this, f](int i, const QString& text, int l, int t, int w, int h) {
        LblCaption[size_t(i)] = label(f, QStringLiteral("LblCaption%1").arg(i), text, l, t, w, h);
        return LblCaption[size_t(i)];
    };

    caption(0, QStringLiteral("NAME"), 240, 300, 3480, 240);
    TxtName = lineEdit(f, "TxtName", 240, 540, 3480, 330);
    // Qt applies the limit to setText as well as to typing, so the box never holds more than the
    // record field can take.
    TxtName->setMaxLength(PatientRecord::Name.width);
    // Both name boxes are captioned "NAME"; a screen reader tells them apart.
    TxtName->setAccessibleName(QStringLiteral("Patient name"));
    LblCaption[0]->setBuddy(TxtName);

    caption(1, QStringLiteral("DATE OF BIRTH (MM-DD-YY)"), 3840, 300, 2640, 240);
    TxtDOB = lineEdit(f, "TxtDOB", 3840, 540, 1200, 330);
    // The filter works on single keys only. Whether the whole text is a date is decided in
    // acceptBirthDate, when Add or Edit is about to store it.
    TxtDOB->setKeyFilter(FilterDateKey);
    TxtDOB->setText(InitialBirthDate);
    LblCaption[1]->setBuddy(TxtDOB);

    caption(5, QStringLiteral("TELEPHONE NUMBER"), 240, 1020, 2520, 240);
    // The two words wrap one above the other, each beside its box.
    caption(4, QStringLiteral(" Daytime Evening"), 240, 1260, 840, 675);
    LblCaption[4]->setWordWrap(true);
    LblCaption[4]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const char* phoneNames[2] = {"TxtPhNO0", "TxtPhNO1"};
    const char* phoneAccessible[2] = {"Daytime telephone number", "Evening telephone number"};
    for (int i = 0; i < 2; ++i) {
        // The boxes start at 1260 and 1620 and are 315 high, so together they span 675, the height
        // of the wrapped caption beside them. Change the spacing and the caption height together.
        FilteredLineEdit* box = lineEdit(f, phoneNames[i], 1140, 1260 + i * 360, 1560, 315);
        box->setMaxLength(PatientRecord::DayPhone.width);
        box->setText(InitialPhone);
        box->setAccessibleName(QString::fromLatin1(phoneAccessible[i]));
        TxtPhNO[size_t(i)] = box;
    }
    LblCaption[5]->setBuddy(TxtPhNO[0]);
    LblCaption[4]->setBuddy(TxtPhNO[1]);

    caption(2, QStringLiteral("PATIENTS SEX"), 3840, 1020, 2520, 240);
    // With no records in the file this starting value is what Add stores, unless the user presses
    // Change.
    LblSex = valueLabel(f, "LblSex", QStringLiteral("M"), 3840, 1260, 480, 330);
    accessibility::exposeValue(LblSex, QStringLiteral("Patients sex"));
    CmndSex = button(f, "CmndSex", QStringLiteral("Change"), 4440, 1230, 1080, 390);
    LblCaption[2]->setBuddy(CmndSex);

    caption(6, QStringLiteral("ADDRESS"), 240, 2100, 3480, 240);
    TxtAdd = new FilteredTextEdit(f);
    TxtAdd->setObjectName(QStringLiteral("TxtAdd"));
    TxtAdd->setMaxLength(PatientRecord::Address.width);
    TxtAdd->setLineBreakLength(2);
    // A scroll bar that never comes and goes keeps the wrapping, and so the
    // line count, the same while the user types.
    TxtAdd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtAdd->setTabChangesFocus(true);
    placeTwips(TxtAdd, 240, 2340, 3480, 1380);
    LblCaption[6]->setBuddy(TxtAdd);

    caption(3, QStringLiteral("RELATIONSHIP TO SPONSOR"), 3840, 2100, 2640, 240);
    LstRelat = new QListWidget(f);
    LstRelat->setObjectName(QStringLiteral("LstRelat"));
    LstRelat->setSelectionMode(QAbstractItemView::SingleSelection);
    LstRelat->setAccessibleName(QStringLiteral("RELATIONSHIP TO SPONSOR"));
    placeTwips(LstRelat, 3840, 2340, 2520, 1380);
    LblCaption[3]->setBuddy(LstRelat);

    caption(7, QStringLiteral("Patient Data Record #"), 4200, 3900, 2160, 240);
    LblCaption[7]->setAlignment(Qt::AlignCenter);
    CmndAdd = button(f, "CmndAdd", QStringLiteral("&Add"), 240, 4140, 1200, 420);
    CmndEdit = button(f, "CmndEdit", QStringLiteral("&Edit"), 1560, 4140, 1200, 420);
    CmndDelete = button(f, "CmndDelete", QStringLiteral("De&lete"), 2880, 4140, 1200, 420);
    CmndPrev = button(f, "CmndPrev", QStringLiteral("<"), 4380, 4140, 540, 420);
    CmndPrev->setAccessibleName(QStringLiteral("Previous record"));
    LblRecords = valueLabel(f, "LblRecords", QStringLiteral("0"), 4980, 4140, 840, 420);
    accessibility::exposeValue(LblRecords, QStringLiteral("Patient Data Record #"));
    LblCaption[7]->setBuddy(LblRecords);
    CmndNext = button(f, "CmndNext", QStringLiteral(">"), 5880, 4140, 540, 420);
    CmndNext->setAccessibleName(QStringLiteral("Next record"));
    // Nothing is shown yet, so there is no record to act on. updateRecordButtons turns these on
    // once one is; Add stays available for an empty file.
    for (QPushButton* b : {CmndEdit, CmndDelete, CmndPrev, CmndNext})
        b->setEnabled(false);

    // A click on the name or a phone box empties it for retyping. clear() does not emit
    // textEdited, so the click alone does not count as a change. The date box is left out and
    // keeps its text.
    connect(TxtName, &FilteredLineEdit::clicked, TxtName, &QLineEdit::clear);
    for (FilteredLineEdit* box : TxtPhNO)
        connect(box, &FilteredLineEdit::clicked, box, &QLineEdit::clear);
    connect(CmndSex, &QPushButton::clicked, this, &FrmChData::onCmndSexClicked);
    connect(CmndAdd, &QPushButton::clicked, this, &FrmChData::onCmndAddClicked);
    connect(CmndEdit, &QPushButton::clicked, this, &FrmChData::onCmndEditClicked);
    connect(CmndDelete, &QPushButton::clicked, this, &FrmChData::onCmndDeleteClicked);
    connect(CmndPrev, &QPushButton::clicked, this, &FrmChData::onCmndPrevClicked);
    connect(CmndNext, &QPushButton::clicked, this, &FrmChData::onCmndNextClicked);
    // Typing, a paste or a drop into a patient box, a sex change, another
    // relationship: the user's change, asked about before Done drops it.
    // The program's own filling clears the mark after it (showRecord).
    auto typed = [this] { patientTyped_ = true; };
    // textEdited reports the user's input only, not setText, so filling these four boxes from code
    // leaves the mark alone. The casts give the list one common element type.
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(TxtName), static_cast<QLineEdit*>(TxtDOB),
          static_cast<QLineEdit*>(TxtPhNO[0]), static_cast<QLineEdit*>(TxtPhNO[1])})
        connect(box, &QLineEdit::textEdited, this, typed);
    // Unlike textEdited, this signal and currentRowChanged also fire when code fills the control.
    // Any code that fills them must therefore clear patientTyped_ afterwards, not before.
    connect(TxtAdd, &QPlainTextEdit::textChanged, this, typed);
    connect(LstRelat, &QListWidget::currentRowChanged, this, typed);
    // The sex is a label and has no signal for edits, so the press of its button stands for the
    // change.
    connect(CmndSex, &QPushButton::clicked, this, typed);
}

// These boxes are not connected to patientTyped_, which covers the patient controls alone. Their
// text reaches the settings through Save, while Print reads it straight from the boxes.
void FrmChData::buildSponsorFrame() {
    Frame2 = frame(this, "Frame2", QStringLiteral("SPONSOR DATA"), 6840, 60, 3480, 2100);
    QWidget* f = Frame2;
    LblSponsor =
        label(f, QStringLiteral("LblSponsor"), QStringLiteral("NAME"), 240, 300, 3000, 240);
    TxtSponsor = new QLineEdit(f);
    TxtSponsor->setObjectName(QStringLiteral("TxtSponsor"));
    TxtSponsor->setMaxLength(30);
    TxtSponsor->setAccessibleName(QStringLiteral("Sponsor name"));
    placeTwips(TxtSponsor, 240, 540, 3000, 330);
    LblSponsor->setBuddy(TxtSponsor);
    LblSSN = label(f, QStringLiteral("LblSSN"), QStringLiteral("SSN"), 240, 960, 1800, 240);
    TxtSSN = new QLineEdit(f);
    TxtSSN->setObjectName(QStringLiteral("TxtSSN"));
    placeTwips(TxtSSN, 240, 1200, 1800, 330);
    LblSSN->setBuddy(TxtSSN);
    CmndSave = button(f, "CmndSave", QStringLiteral("&Save"), 2280, 1155, 960, 420);
    connect(CmndSave, &QPushButton::clicked, this, &FrmChData::onCmndSaveClicked);
}

void FrmChData::buildAdjustFrame() {
    Frame3 = frame(this, "Frame3", QStringLiteral("PRINT ADJUST (inches)"), 6840, 2280, 3480, 2580);
    QWidget* f = Frame3;
    LblLeftRight = label(f, QStringLiteral("LblLeftRight"), QStringLiteral("Left - Right"), 240,
                         300, 2040, 240);
    HScroll1 = new QScrollBar(Qt::Horizontal, f);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    placeTwips(HScroll1, 240, 570, 2040, 270);
    LblXAdj = valueLabel(f, "LblXAdj", QString(), 2400, 540, 840, 330);
    accessibility::exposeValue(LblXAdj, QStringLiteral("Left - Right adjustment"));
    LblLeftRight->setBuddy(HScroll1);

    LblUpDown =
        label(f, QStringLiteral("LblUpDown"), QStringLiteral("Up - Down"), 240, 1020, 2040, 240);
    // Vertical: the top end is position 0, so moving down moves the print down.
    VScroll1 = new QScrollBar(Qt::Vertical, f);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    placeTwips(VScroll1, 600, 1290, 270, 1140);
    LblYAdj = valueLabel(f, "LblYAdj", QString(), 1080, 1695, 840, 330);
    accessibility::exposeValue(LblYAdj, QStringLiteral("Up - Down adjustment"));
    LblUpDown->setBuddy(VScroll1);

    HScroll1->setAccessibleName(QStringLiteral("Left - Right"));
    VScroll1->setAccessibleName(QStringLiteral("Up - Down"));
    // A bar stands for the offset its label shows, not its own position.
    accessibility::exposeShownValue(HScroll1, LblXAdj, 10, 1.0 / 20);
    accessibility::exposeShownValue(VScroll1, LblYAdj, 10, 1.0 / 20);
    for (QScrollBar* bar : {HScroll1, VScroll1}) {
        // The arrow keys move a focused bar.
        bar->setFocusPolicy(Qt::StrongFocus);
        // Position 10 is the middle, with ten steps to either side. An arrow key moves the bar
        // from 10 to 11, a page step from 10 to 12.
        bar->setRange(0, 20);
        bar->setSingleStep(1);
        bar->setPageStep(2);
        bar->setValue(10);
    }
    // Qt's horizontal scroll bar steps back on the right arrow; this one
    // moves the way the arrow points.
    HScroll1->setInvertedControls(false);
    // Connected only after the bars are set to 10. Connected earlier, setValue(10) would run the
    // handlers and overwrite the offsets held in the settings with those of the middle position.
    connect(HScroll1, &QScrollBar::valueChanged, this, &FrmChData::onHScrollChanged);
    connect(VScroll1, &QScrollBar::valueChanged, this, &FrmChData::onVScrollChanged);
}

void FrmChData::buildCues() {
    // Above the buttons they explain.
    const CueLabelDef defs[4] = {
        {this, "Makes new patient data record", 360, 3540, 1380, 600},
        {this, " Saves changes to selected record", 1560, 3540, 1380, 600},
        {this, "Deletes selected record", 2880, 3540, 1380, 600},
        {this, "Saves sponsor and print adjust data", 6960, 1680, 3240, 360},
    };
    // The order of defs fixes the indexes used below: 0 for Add, 1 for Edit, 2 for Delete and 3
    // for Save. The three patient cues end at 4140 in the window, just above their buttons, which
    // start at 60 + 4140 = 4200.
    makeCueLabels(LblCue, defs);
    const QList<QWidget*> all = {LblCue[0], LblCue[1], LblCue[2], LblCue[3]};
    cues_ = new CueController([this] { return context_.cuesOff(); }, this);
    // Each button names its own cue in the last list and the cues of its direct neighbours in the
    // first. Edit stands between Add and Delete, so its first list holds cues 0 and 2. The frames
    // and the window name cues in the first list only.
    cues_->watch(CmndAdd, {LblCue[1]}, {LblCue[0]});
    cues_->watch(CmndEdit, {LblCue[0], LblCue[2]}, {LblCue[1]});
    cues_->watch(CmndDelete, {LblCue[1]}, {LblCue[2]});
    cues_->watch(CmndSave, {}, {LblCue[3]});
    cues_->watch(Frame2, {LblCue[3]}, {});
    cues_->watch(Frame1, all, {});
    cues_->watch(this, all, {});
}

// ---- opening ----

void FrmChData::openRecords() {
    // 1. The relationships, in the order their stored positions count.
    LstRelat->addItems({QStringLiteral("Self"), QStringLiteral("Spouse"),
                        QStringLiteral("Natural or adopted child"), QStringLiteral("Stepchild"),
                        QStringLiteral("Other")});
    // Self is the choice an empty file starts with. Records store the row number, so 2 means
    // "Natural or adopted child"; reordering the list or inserting an entry in the middle would
    // change the meaning of records already stored.
    LstRelat->setCurrentRow(0);
    // 2. The print adjustment as it is in memory; the scroll bars stay in
    // the middle, so a move sets the offset from the middle position.
    LblXAdj->setText(adjustmentText(context_.settings.PrintAdjustX));
    LblYAdj->setText(adjustmentText(context_.settings.PrintAdjustY));
    // 3. - 5. The patients.
    QList<PatientRecord> records;
    // The whole file is read once here, for its count and first record. Paging later reads a
    // single record at a time through ShowPatient.
    const bool read = context_.check(readPatients(context_.dir(), records), this);
    // A failed read counts as no records: the number shows 0 and Edit, Delete, Prev and Next stay
    // disabled.
    patientCount_ = read ? int(records.size()) : 0;
    if (patientCount_ > 0) {
        currentPatient_ = 1;
        showRecord(records.first());
    }
    showRecordNumber();
    updateRecordButtons();
    TxtSSN->setText(context_.settings.SponsorSSN);
    TxtSponsor->setText(context_.settings.SponsorName);
    // Selecting the first relationship above has already set the mark, and with no records
    // showRecord does not run to clear it. Without this line an untouched window would ask before
    // closing.
    patientTyped_ = false;
}

// ---- the patient records ----

bool FrmChData::ShowPatient(int n) {
    // Leaves currentPatient_ alone, so callers change the number only after true comes back. On
    // failure the controls keep what they held.
    PatientRecord record;
    if (!context_.check(readPatient(context_.dir(), n, record), this))
        return false;
    showRecord(record);
    return true;
}

void FrmChData::showRecord(const PatientRecord& r) {
    TxtName->setText(trimRight(r.text(PatientRecord::Name)));
    TxtPhNO[0]->setText(r.text(PatientRecord::DayPhone));
    TxtPhNO[1]->setText(r.text(PatientRecord::EveningPhone));
    TxtAdd->setPlainText(shownAddress(r.text(PatientRecord::Address)));
    const int relationship = r.integer(PatientRecord::Relationship);
    // A stored -1, or a number past the end such as 5 with five entries, shows as no selection
    // instead of picking a wrong entry.
    if (relationship >= 0 && relationship < LstRelat->count()) {
        LstRelat->setCurrentRow(relationship);
    } else {
        LstRelat->clearSelection();
        // The current row is separate from the selection. Were it left on row 2, a click on row 2
        // would not emit currentRowChanged and the user's choice would not be marked as a change.
        LstRelat->setCurrentRow(-1);
    }
    TxtDOB->setText(r.text(PatientRecord::BirthDate));
    LblSex->setText(r.text(PatientRecord::Sex));
    // Has to stay last, because filling the address and the relationship above can set the mark.
    patientTyped_ = false;
}

FileStatus
FrmChData::changePatients(QList<PatientRecord>& records,
                          const std::function<FileStatus(QList<PatientRecord>&)>& change) {
    // The store changes the whole file in one step, so a failure at any
    // point leaves it as it was; records is then left empty, and the window
    // as it was.
    BusyCursor busy;
    // The busy cursor ends with this call, so the error box a caller may open through check comes
    // after it.
    return change(records);
}

// Takes the controls as they stand and checks nothing. Add and Edit call it after acceptBirthDate
// has rewritten the date box, so the record receives the rewritten date.
PatientRecord FrmChData::recordFromControls() const {
    PatientRecord r;
    r.setText(PatientRecord::Name, TxtName->text());
    r.setText(PatientRecord::DayPhone, TxtPhNO[0]->text());
    r.setText(PatientRecord::EveningPhone, TxtPhNO[1]->text());
    r.setText(PatientRecord::Address, storedAddress(TxtAdd->text()));
    // Read from the selection, not the current row, so that no selection is stored as -1, which
    // showRecord turns back into no selection.
    const QList<QListWidgetItem*> selected = LstRelat->selectedItems();
    r.setInteger(PatientRecord::Relationship,
                 qint16(selected.isEmpty() ? -1 : LstRelat->row(selected.first())));
    r.setText(PatientRecord::BirthDate, TxtDOB->text());
    r.setText(PatientRecord::Sex, LblSex->text());
    return r;
}

bool FrmChData::addressTooLong() {
    // Counts lines as displayed, so wrapping matters: two typed lines of which one wraps into
    // three pieces make 4 and are refused. The call opens a message box when it refuses, so make
    // it once per action.
    if (displayedLineCount(TxtAdd) <= 3)
        return false;
    messageBox(this, TooManyLinesText, QStringLiteral("ILLEGAL DATA ENTRY"), Buttons::Ok,
               Icon::Exclamation);
    return true;
}

bool FrmChData::acceptBirthDate() {
    const std::optional<QString> date = rewriteShortYearDate(TxtDOB->text());
    if (!date) {
        messageBox(this, QStringLiteral(" Please re-enter date."),
                   QStringLiteral("INVALID DATE OF BIRTH"), Buttons::Ok, Icon::Stop);
        // The refused text is not kept. The caller stops here, so the user sees the replacement
        // date and has to press Add or Edit again to store anything.
        TxtDOB->setText(InitialBirthDate);
        return false;
    }
    TxtDOB->setText(*date);
    return true;
}

void FrmChData::showRecordNumber() {
    LblRecords->setText(QString::number(currentPatient_));
}

// Reads both the current number and the count, so call it after both are up to date. With 3
// records, record 1 enables Next only, record 2 both arrows and record 3 Prev only.
void FrmChData::updateRecordButtons() {
    const bool shown = currentPatient_ > 0;
    CmndEdit->setEnabled(shown);
    CmndDelete->setEnabled(shown);
    CmndPrev->setEnabled(shown && currentPatient_ > 1);
    CmndNext->setEnabled(shown && currentPatient_ < patientCount_);
}

void FrmChData::onCmndAddClicked() {
    // The user confirms first; the checks follow.  Three lines as the box
    // shows them and a screen reader reads them: no CR, no blanks for
    // centring.
    const QString question = QStringLiteral("Selecting OK will add patient data\n"
                                            "record number %1, containing\n"
                                            "field information as shown.")
                                 .arg(patientCount_ + 1);
    if (messageBox(this, question, QStringLiteral("NEW PATIENT DATA RECORD"), Buttons::OkCancel,
                   Icon::Information) != Answer::Ok)
        return;
    if (addressTooLong())
        return;
    if (!acceptBirthDate())
        return;

    QList<PatientRecord> records;
    // The store fills records with the list as it stands after the change, and the count below is
    // taken from that list instead of being added up here.
    const FileStatus st = changePatients(records, [this](QList<PatientRecord>& list) {
        return addPatient(context_.dir(), recordFromControls(), list);
    });
    // After a failure the window keeps the typed data and patientTyped_ stays set, so the user can
    // try again and Done still asks.
    if (!context_.check(st, this))
        return;
    patientCount_ = int(records.size());
    currentPatient_ = patientCount_;
    showRecordNumber();
    // The new record is expected at the end of the list. Showing it replaces the typed text with
    // the stored form and clears the mark.
    showRecord(records.last());
    updateRecordButtons();
}

void FrmChData::onCmndEditClicked() {
    const Answer answer = messageBox(
        this, QStringLiteral("Selecting OK will save changes to this record."),
        QStringLiteral("EDIT PATIENT DATA RECORD"), Buttons::OkCancel, Icon::Information);
    // The address is checked before the answer counts: a refused address
    // always brings back the stored record.
    const bool refused = addressTooLong();
    if (refused || answer != Answer::Ok) {
        // Cancel also lands here: the stored record is read again and replaces the edits. An
        // invalid date, checked further down, leaves the other edits in place.
        ShowPatient(currentPatient_);
        return;
    }
    if (!acceptBirthDate())
        return;

    QList<PatientRecord> records;
    const FileStatus st = changePatients(records, [this](QList<PatientRecord>& list) {
        return replacePatient(context_.dir(), currentPatient_, recordFromControls(), list);
    });
    if (!context_.check(st, this))
        return;
    // The controls already hold what was stored and are not filled again, so the mark has to be
    // cleared by hand.
    patientTyped_ = false;
    messageBox(this, QStringLiteral("Record edited"), QStringLiteral("PATIENT DATA"), Buttons::Ok,
               Icon::Information);
}

bool FrmChData::mayDropTyping() {
    if (!patientTyped_)
        return true;
    // Enter alone keeps the typing.
    return messageBox(this,
                      QStringLiteral("The patient data shown has not been added or edited into "
                                     "the records.  Selecting OK will close without it."),
                      QStringLiteral("PATIENT DATA"), Buttons::OkCancel, Icon::Question,
                      DefaultButton::Second) == Answer::Ok;
}

void FrmChData::onCmndDoneClicked() {
    // close() called from code produces an event that is not spontaneous, so closeEvent does not
    // ask a second time.
    if (mayDropTyping())
        close();
}

void FrmChData::closeEvent(QCloseEvent* event) {
    // Done has asked already; the program closing its windows as it ends
    // does not ask.
    if (event->spontaneous() && !mayDropTyping()) {
        // An ignored close event keeps the window open with its typing intact.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void FrmChData::onCmndDeleteClicked() {
    if (messageBox(this, QStringLiteral("Selecting OK will delete this record."),
                   QStringLiteral("DELETE PATIENT DATA RECORD"), Buttons::OkCancel,
                   Icon::Information) != Answer::Ok)
        return;
    QList<PatientRecord> records;
    const FileStatus st = changePatients(records, [this](QList<PatientRecord>& list) {
        return removePatient(context_.dir(), currentPatient_, list);
    });
    if (!context_.check(st, this))
        return;
    patientCount_ = int(records.size());
    if (patientCount_ > 0) {
        // Whichever record was deleted, the window goes back to the first: deleting record 3 of 5
        // shows record 1 of 4.
        currentPatient_ = 1;
        showRecordNumber();
        showRecord(records.first());
        updateRecordButtons();
        return;
    }
    currentPatient_ = 0;
    messageBox(this, QStringLiteral("All records deleted."), QStringLiteral("PATIENT DATA"),
               Buttons::Ok, Icon::Information);
    // With no record left the window closes itself. This close is not spontaneous either, so no
    // question about typing follows.
    close();
}

void FrmChData::onCmndNextClicked() {
    // The range is tested before the file is read, and the number moves only after a successful
    // read, so number and record shown cannot drift apart.
    if (currentPatient_ >= patientCount_ || !ShowPatient(currentPatient_ + 1))
        return;
    ++currentPatient_;
    showRecordNumber();
    updateRecordButtons();
}

void FrmChData::onCmndPrevClicked() {
    if (currentPatient_ <= 1 || !ShowPatient(currentPatient_ - 1))
        return;
    --currentPatient_;
    showRecordNumber();
    updateRecordButtons();
}

void FrmChData::onCmndSexClicked() {
    // Anything other than "M", a blank from a record included, turns into "M" on the first press.
    LblSex->setText(LblSex->text() == QLatin1String("M") ? QStringLiteral("F")
                                                         : QStringLiteral("M"));
}

// ---- sponsor data and print adjustment ----

void FrmChData::onCmndSaveClicked() {
    // The file first: a failed write leaves the settings as the file holds
    // them.
    Settings changed = context_.settings;
    // The copy already carries the print offsets, since the scroll handlers write them to the
    // settings at once. Saving the sponsor therefore saves the offsets too.
    changed.SponsorName = TxtSponsor->text();
    changed.SponsorSSN = TxtSSN->text();
    if (context_.check(WriteSettings(context_.dir(), changed), this))
        context_.settings = changed;
}

// The offset is the number the label shows, so what the user reads is what
// prints.
void FrmChData::onHScrollChanged(int position) {
    LblXAdj->setText(adjustmentText(AdjustmentFromScroll(position)));
    // Parsed back from the label, so the label has to be set first. The new offset applies to the
    // next print without Save, which is needed only to keep it in the file.
    context_.settings.PrintAdjustX = LblXAdj->text().toFloat();
}

void FrmChData::onVScrollChanged(int position) {
    LblYAdj->setText(adjustmentText(AdjustmentFromScroll(position)));
    context_.settings.PrintAdjustY = LblYAdj->text().toFloat();
}

// ---- the claim form ----

ClaimFormValues FrmChData::claimFormValues() const {
    // Takes the boxes as they are, without the checks Add and Edit make. An address showing 4
    // lines is still passed on with its count, and the layout then leaves it out.
    ClaimFormValues v;
    v.patientName = TxtName->text();
    v.dayPhone = TxtPhNO[0]->text();
    v.eveningPhone = TxtPhNO[1]->text();
    v.address = storedAddress(TxtAdd->text());
    v.addressLineCount = displayedLineCount(TxtAdd);
    const QList<QListWidgetItem*> selected = LstRelat->selectedItems();
    v.relationship = selected.isEmpty() ? -1 : LstRelat->row(selected.first());
    v.birthDate = TxtDOB->text();
    v.sex = LblSex->text();
    v.sponsorName = TxtSponsor->text();
    v.sponsorSSN = TxtSSN->text();
    return v;
}

void FrmChData::onCmndPrintClicked() {
    // The offsets as their labels show them, free of float noise.
    const PrintAdjust adjust{adjustmentText(context_.settings.PrintAdjustX).toDouble(),
                             adjustmentText(context_.settings.PrintAdjustY).toDouble()};
    // Taken before the job starts, so that the form is laid out from one fixed set of values. The
    // layout function refers to these locals by reference and must not be called after this method
    // returns.
    const ClaimFormValues values = claimFormValues();
    printing::Job job;
    job.title = QStringLiteral("CHAMPUS claim form");
    // The values include the sponsor's SSN, so this has to stay true for as long as that box is
    // printed.
    job.holdsSsn = true;
    job.layout = [&](Printer& printer) {
        BusyCursor busy;
        return PrintClaimForm(printer, values, adjust);
    };
    const printing::Outcome outcome = printing::run(this, job);
    // Only a failed job gets a message here; any other outcome ends silently. The error text goes
    // on a line of its own, and only when there is one.
    if (outcome.state == printing::Outcome::State::Failed) {
        QString text = QStringLiteral("The claim form could not be printed.");
        if (!outcome.error.isEmpty())
            text += QStringLiteral("\r\n") + outcome.error;
        messageBox(this, text, QStringLiteral("PRINT ERROR"), Buttons::Ok, Icon::Exclamation);
    }
}

} // namespace vx
