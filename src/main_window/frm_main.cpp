/*
 * Builds and runs the main window: controls placed at fixed positions on one surface widget, a
 * menu bar, and the cue labels that explain the controls. The constructor makes controls, menus
 * and cues in that order, since the cues attach to finished controls and the window height needs a
 * filled menu bar. Clicks and menu choices are handed to Program, and its signals bring changes
 * back to the sort label, the date boxes and the cue ticks. Report dates travel both ways, so a
 * flag stops the window from answering its own updates. Closing the window shuts Program down and
 * ends the event loop.
 */
#include "main_window/frm_main.h"

#include "claims/validation.h"
#include "main_window/program.h"
#include "platform/gui_twips.h"
#include "platform/gui_window_role.h"
#include "ui_util/accessibility.h"
#include "ui_util/colours.h"
#include "ui_util/cue_controller.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/frm_about.h"
#include "ui_util/key_filters.h"
#include "ui_util/list_widgets.h"
#include "ui_util/twips_controls.h"
#include "ui_util/window_keys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <utility>

namespace vx {

namespace {

using controls::button;
using controls::label;

// Positions are in twips and relative to the parent, so controls inside a frame count from its
// corner: CmndNew at 150, 720 in Frame1, itself at 360, 1260, lies at 510, 1980 on the surface.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int l, int t, int w,
                 int h) {
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    placeTwips(f, l, t, w, h);
    return f;
}

// These lists are two rows high: a large desktop font is made smaller in
// them until both rows fit.
void keepTwoRows(ListBox* lst) {
    // The room is the height inside the border. A list 28 pixels high with a 1 pixel border leaves
    // 26, so lines of 15 pixels (30 for two) are too tall and lines of 13 just fit.
    QFont f = lst->font();
    const int room = lst->height() - 2 * lst->frameWidth();
    // Takes off half a point at a time and gives up at 6 points or less, even if two rows still do
    // not fit. A font whose size was set in pixels reports a point size of -1, so the loop leaves
    // it alone.
    while (f.pointSizeF() > 6 && 2 * QFontMetrics(f).height() > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    lst->setFont(f);
}

ListBox* listBox(QWidget* parent, const char* name, const QString& accessible, int l, int t, int w,
                 int h) {
    auto* lst = new ListBox(parent);
    lst->setObjectName(QString::fromLatin1(name));
    lst->setAccessibleName(accessible);
    // Provider names are kept padded to 30 characters: their blanks neither
    // call for a horizontal scroll bar, which would cover the second line of
    // these low lists, nor for an ellipsis.
    lst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lst->setTextElideMode(Qt::ElideNone);
    // Every entry is one line of the same font: the list lays its entries
    // out by the first one's size instead of measuring each (hundreds of
    // providers) when the window is first shown.
    lst->setUniformItemSizes(true);
    // The size must be set before keepTwoRows runs, because that measures the list's height to
    // choose the font.
    placeTwips(lst, l, t, w, h);
    setBaseColours(lst, Qt::white, Qt::black);
    keepTwoRows(lst);
    return lst;
}
} // namespace

// Keeps a reference to program, which must outlive the window; Program's destructor deletes the
// window. The cue ticks are not set here: Program::startUp calls updateCueMarks once the settings
// are read.
FrmMain::FrmMain(Program& program, QWidget* parent) : QMainWindow(parent), program_(program) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("VORANTIX"));
    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("MainSurface"));
    // Without tracking, Qt sends mouse moves only while a button is held. The surface is one of
    // the widgets buildCues has watched, to clear the cues when the pointer leaves a control.
    surface_->setMouseTracking(true);
    setCentralWidget(surface_);
    buildControls();
    buildMenus();
    buildCues();
    // The layout table gives the window's outer size; the client area is
    // made large enough for the Exit button at the bottom right.
    surface_->setMinimumSize(twipsX(9600), twipsY(6330));
    // The surface lies below the menu bar, so the bar's height is added to the surface's own. The
    // size hint counts the menus in the bar, which is why buildMenus has to come first. The Exit
    // button ends at 8160 + 975 = 9135 across and 5600 + 600 = 6200 down, inside 9600 by 6330.
    resize(twipsX(9600), twipsY(6330) + menuBar()->sizeHint().height());

    // The label follows Program's signal and not the Sort button, so it is also right when the
    // order is set elsewhere, as at start-up.
    connect(&program_, &Program::sortOrderChanged, this,
            [this](SortOrder order) { LblSort->setText(sortOrderLabel(order)); });
    connect(&program_, &Program::cuesOffChanged, this, [this] { updateCueMarks(); });
}

void FrmMain::showProgramIcon() {
    // Every window of the program carries the program's icon.
    const QIcon icon = programIcon();
    // The application's icon is the one Qt gives to a window that has none of its own, so windows
    // made later get it as well.
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
}

// Makes every control before connecting any, then fills the lists. With no tab order set here,
// Qt's default applies and the Tab key follows the order of creation, so moving a block of this
// code also moves its controls in that order.
void FrmMain::buildControls() {
    QWidget* w = surface_;
    LblCaption[3] =
        label(w, QStringLiteral("LblCaption3"), QStringLiteral("VORANTIX"), 2160, 50, 5655, 495);
    QFont big = LblCaption[3]->font();
    big.setPointSize(22);
    big.setBold(true);
    LblCaption[3]->setFont(scaledFont(big));
    LblCaption[3]->setAlignment(Qt::AlignCenter);
    LblCaption[4] =
        label(w, QStringLiteral("LblCaption4"), QStringLiteral("vers. 2.0"), 4320, 550, 975, 255);
    LblCaption[4]->setAlignment(Qt::AlignCenter);

    Frame1 = frame(w, "Frame1", QStringLiteral("RECORDS"), 360, 1260, 3615, 2175);
    CmndNew = button(Frame1, "CmndNew", QStringLiteral("&New"), 150, 720, 975, 600);
    CmndList = button(Frame1, "CmndList", QStringLiteral("&List"), 1290, 720, 975, 600);
    CmndUpdate = button(Frame1, "CmndUpdate", QStringLiteral("&Update"), 2430, 720, 975, 600);

    Frame2 = frame(w, "Frame2", QStringLiteral("SORT ORDER"), 840, 3960, 2200, 1335);
    LblSort = label(Frame2, QStringLiteral("LblSort"), QStringLiteral("DATE"), 360, 360, 1455, 300);
    LblSort->setAlignment(Qt::AlignCenter);
    controls::greyPanel(LblSort);
    accessibility::exposeValue(LblSort, QStringLiteral("Sort order"));
    CmndSort = button(Frame2, "CmndSort", QStringLiteral("&Sort"), 720, 840, 735, 375);

    Frame3 = frame(w, "Frame3", QStringLiteral("REPORTS"), 4440, 1260, 4800, 4200);
    LblCaption[0] = label(Frame3, QStringLiteral("LblCaption0"), QStringLiteral("RECORD DATES"),
                          1440, 240, 1995, 195);
    LstRep =
        listBox(Frame3, "LstRep", QStringLiteral("Memorized date ranges"), 240, 600, 1000, 420);
    // Both boxes are made before either is placed, since the captions below name them as buddies
    // and the second caption comes before the second box's placing.
    for (int i = 0; i < 2; ++i) {
        TxtDate[size_t(i)] = new FilteredLineEdit(Frame3);
        TxtDate[size_t(i)]->setObjectName(QStringLiteral("TxtDate%1").arg(i));
        TxtDate[size_t(i)]->setKeyFilter(filterReportDateKey);
    }
    placeTwips(TxtDate[0], 1800, 600, 975, 375);
    // The caption has no & letter, so the buddy adds no Alt key; it ties the caption to the box it
    // describes.
    LblCaption[0]->setBuddy(TxtDate[0]);
    TxtDate[0]->setAccessibleName(QStringLiteral("Report start date"));
    LblCaption[1] =
        label(Frame3, QStringLiteral("LblCaption1"), QStringLiteral("TO"), 3000, 700, 300, 255);
    LblCaption[1]->setBuddy(TxtDate[1]);
    placeTwips(TxtDate[1], 3480, 600, 975, 375);
    TxtDate[1]->setAccessibleName(QStringLiteral("Report end date"));
    LblCaption[2] = label(Frame3, QStringLiteral("LblCaption2"), QStringLiteral("REPORT OPTIONS"),
                          1500, 1320, 1995, 255);
    Line1 = new QFrame(Frame3);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    placeTwips(Line1, 240, 1200, 4320, 60);
    hideFromScreenReaders(Line1);
    CmndAll = button(Frame3, "CmndAll", QStringLiteral("&All"), 240, 1680, 1300, 600);
    // The Alt letters of the buttons are all different, and differ from those of the menu bar (F,
    // R, P, T, H). That is why some sit inside a word: P belongs to Reports and S to Sort. Two
    // controls with one letter would make the key ambiguous, and Qt would then click neither.
    CmndPrimary =
        button(Frame3, "CmndPrimary", QStringLiteral("At Pr&imary"), 1800, 1680, 1300, 600);
    CmndSecondary =
        button(Frame3, "CmndSecondary", QStringLiteral("At S&econdary"), 3320, 1680, 1300, 600);
    CmndNames = button(Frame3, "CmndNames", QStringLiteral("By Na&me"), 240, 2520, 1300, 600);
    ListNames =
        listBox(Frame3, "ListNames", QStringLiteral("Family members"), 1800, 2560, 2000, 420);
    CmndProvider =
        button(Frame3, "CmndProvider", QStringLiteral("By Pro&vider"), 240, 3360, 1300, 600);
    ListProv = listBox(Frame3, "ListProv", QStringLiteral("Providers"), 1800, 3420, 2700, 420);

    CmndExit = button(w, "CmndExit", QStringLiteral("E&xit"), 8160, 5600, 975, 600);

    // A label outside any layout, hidden until setSurfaceText gives it words. It lets mouse events
    // through, so it cannot block the controls it may cover.
    surfaceText_ = new QLabel(w);
    surfaceText_->setObjectName(QStringLiteral("SurfaceText"));
    surfaceText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    surfaceText_->hide();

    // The gaps between a frame's buttons belong to the frame, so it needs tracking too for the
    // moves that clear its cues.
    for (QGroupBox* f : {Frame1, Frame2, Frame3})
        f->setMouseTracking(true);

    connect(CmndNew, &QPushButton::clicked, &program_, &Program::openNewClaim);
    connect(CmndList, &QPushButton::clicked, &program_, &Program::openRecordsList);
    connect(CmndUpdate, &QPushButton::clicked, &program_, &Program::openUpdate);
    connect(CmndSort, &QPushButton::clicked, this, &FrmMain::onCmndSortClicked);
    // Closing goes through closeEvent, as do the Exit menu item and the title bar, so the shutdown
    // steps live in one place.
    connect(CmndExit, &QPushButton::clicked, this, &QWidget::close);
    // The report buttons pass only the kind of report. The matching menu items make the same
    // calls, so a change to one should be made to the other.
    connect(CmndAll, &QPushButton::clicked, this,
            [this] { program_.requestReport(ReportKind::AllRecords); });
    connect(CmndPrimary, &QPushButton::clicked, this,
            [this] { program_.requestReport(ReportKind::UnpaidPrimary); });
    connect(CmndSecondary, &QPushButton::clicked, this,
            [this] { program_.requestReport(ReportKind::UnpaidSecondary); });
    connect(CmndNames, &QPushButton::clicked, this,
            [this] { program_.requestReport(ReportKind::RecordsOfName); });
    connect(CmndProvider, &QPushButton::clicked, this,
            [this] { program_.requestReport(ReportKind::RecordsOfProvider); });
    // The context's lists: the ranges and the providers in file order, the
    // family members sorted; the first name and provider are selected.
    LstRep->showList(program_.rangeNames, TextList::Order::File, false);
    // The families' list is sorted, so a row here need not be the same row in familyMembers; only
    // lists in file order keep that match.
    ListNames->showList(program_.familyMembers, TextList::Order::Sorted, true);
    ListProv->showList(program_.providerNames, TextList::Order::File, true);
    // The row is passed as the number of the range, which relies on the list being shown in file
    // order. Sorting this list would make a click pick another range.
    connect(LstRep, &QListView::clicked, this,
            [this](const QModelIndex& index) { program_.onMemorizedRangeClicked(index.row()); });
    // The date boxes show the report dates, and what is typed into them
    // becomes the report dates.
    for (FilteredLineEdit* box : TxtDate)
        connect(box, &QLineEdit::textChanged, this, [this] {
            // Only edits by the user go on to Program. Setting both boxes from code fires
            // textChanged after the first one, and without this test the new start date would be
            // sent along with the old end date.
            if (!showingReportDates_)
                program_.setReportDates(TxtDate[0]->text(), TxtDate[1]->text());
        });
    // The return path: new dates from Program, such as the start-up defaults, are written to the
    // boxes with the flag up. When the user's own typing comes back this way, the texts are
    // already equal and setText is skipped, which would otherwise move the cursor to the end of
    // the box.
    connect(&program_, &AppContext::reportDatesChanged, this,
            [this](const QString& start, const QString& end) {
                showingReportDates_ = true;
                for (auto [box, text] : {std::pair{TxtDate[0], start}, std::pair{TxtDate[1], end}})
                    if (box->text() != text)
                        box->setText(text);
                showingReportDates_ = false;
            });
}

// Makes the actions menu by menu, names them, then connects them. The actions belong to their
// menus, and the member pointers only let other code reach them.
void FrmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuRestore = file->addAction(QStringLiteral("&Restore database"));
    mnuRestore->setObjectName(QStringLiteral("mnuRestore"));
    // Stays grey until Program::finishStartUp has made the start-up copy of the claim file and
    // enables it.
    mnuRestore->setEnabled(false);
    mnuRestoreCopy = file->addAction(QStringLiteral("Restore from a &Saved Copy"));
    mnuRestoreCopy->setObjectName(QStringLiteral("mnuRestoreCopy"));
    file->addSeparator();
    mnuImport = file->addAction(QStringLiteral("&Import Claims..."));
    mnuImport->setObjectName(QStringLiteral("mnuImport"));
    mnuUndoImport = file->addAction(QStringLiteral("&Undo Last Import"));
    mnuUndoImport->setObjectName(QStringLiteral("mnuUndoImport"));
    file->addSeparator();
    mnuAbout = file->addAction(QStringLiteral("&About"));
    file->addSeparator();
    mnuExit = file->addAction(QStringLiteral("E&xit"));

    QMenu* records = bar->addMenu(QStringLiteral("&Records"));
    records->setObjectName(QStringLiteral("mnuRecords"));
    mnuNew = records->addAction(QStringLiteral("&New"));
    mnuUpdate = records->addAction(QStringLiteral("&Update/Edit"));
    records->addSeparator();
    mnuChampus = records->addAction(QStringLiteral("&CHAMPUS Data"));
    mnuInsurers = records->addAction(QStringLiteral("&Insurers..."));

    QMenu* reports = bar->addMenu(QStringLiteral("Re&ports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    mnuReportAll = reports->addAction(QStringLiteral("&All"));
    mnuReportPrimary = reports->addAction(QStringLiteral("Not Paid by &Primary"));
    mnuReportSecondary = reports->addAction(QStringLiteral("Not Paid by &Secondary"));
    reports->addSeparator();
    mnuYearSummary = reports->addAction(QStringLiteral("&Year Summary"));
    mnuFollowUp = reports->addAction(QStringLiteral("&Follow Up"));
    mnuTaxYear = reports->addAction(QStringLiteral("&Tax Year"));

    QMenu* lists = bar->addMenu(QStringLiteral("Lis&ts"));
    lists->setObjectName(QStringLiteral("mnuLists"));
    mnuMemDates = lists->addAction(QStringLiteral("Memorized &Dates"));
    mnuFamily = lists->addAction(QStringLiteral("&Family Members"));
    mnuProviders = lists->addAction(QStringLiteral("&Providers"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuCuesOn = help->addAction(QStringLiteral("&Cues On"));
    mnuCuesOff = help->addAction(QStringLiteral("Cues &Off"));
    // The two ticks are not in an action group, so Qt does not keep them opposite; updateCueMarks
    // sets both together.
    mnuCuesOn->setCheckable(true);
    mnuCuesOff->setCheckable(true);
    help->addSeparator();
    mnuContents = help->addAction(QStringLiteral("Con&tents"));
    mnuIndex = help->addAction(QStringLiteral("&Index"));
    mnuUsingHelp = help->addAction(QStringLiteral("&Using Help"));
    help->addSeparator();
    mnuReadMe = help->addAction(QStringLiteral("&Read Me"));

    // Covers the actions that were not named where they were made. A new action needs an entry
    // here or its own setObjectName call.
    const std::pair<QAction*, const char*> names[] = {{mnuAbout, "mnuAbout"},
                                                      {mnuExit, "mnuExit"},
                                                      {mnuNew, "mnuNew"},
                                                      {mnuUpdate, "mnuUpdate"},
                                                      {mnuChampus, "mnuChampus"},
                                                      {mnuInsurers, "mnuInsurers"},
                                                      {mnuReportAll, "mnuReportAll"},
                                                      {mnuReportPrimary, "mnuReportPrimary"},
                                                      {mnuReportSecondary, "mnuReportSecondary"},
                                                      {mnuYearSummary, "mnuYearSummary"},
                                                      {mnuFollowUp, "mnuFollowUp"},
                                                      {mnuTaxYear, "mnuTaxYear"},
                                                      {mnuMemDates, "mnuMemDates"},
                                                      {mnuFamily, "mnuFamily"},
                                                      {mnuProviders, "mnuProviders"},
                                                      {mnuCuesOn, "mnuCuesOn"},
                                                      {mnuCuesOff, "mnuCuesOff"},
                                                      {mnuContents, "mnuContents"},
                                                      {mnuIndex, "mnuIndex"},
                                                      {mnuUsingHelp, "mnuUsingHelp"},
                                                      {mnuReadMe, "mnuReadMe"}};
    for (const auto& [action, name] : names)
        action->setObjectName(QString::fromLatin1(name));

    connect(mnuRestore, &QAction::triggered, &program_, &Program::restoreDatabase);
    connect(mnuRestoreCopy, &QAction::triggered, &program_, &Program::openSavedCopies);
    // The lambda calls openImport without arguments, so the checked flag that triggered carries is
    // not passed on.
    connect(mnuImport, &QAction::triggered, &program_, [this] { program_.openImport(); });
    connect(mnuUndoImport, &QAction::triggered, &program_, &Program::undoLastImport);
    connect(mnuAbout, &QAction::triggered, &program_, &Program::openAbout);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuNew, &QAction::triggered, &program_, &Program::openNewClaim);
    connect(mnuUpdate, &QAction::triggered, &program_, &Program::openUpdate);
    connect(mnuChampus, &QAction::triggered, &program_, &Program::openChampus);
    connect(mnuInsurers, &QAction::triggered, &program_, &Program::openInsurers);
    connect(mnuReportAll, &QAction::triggered, this,
            [this] { program_.requestReport(ReportKind::AllRecords); });
    connect(mnuReportPrimary, &QAction::triggered, this,
            [this] { program_.requestReport(ReportKind::UnpaidPrimary); });
    connect(mnuReportSecondary, &QAction::triggered, this,
            [this] { program_.requestReport(ReportKind::UnpaidSecondary); });
    connect(mnuYearSummary, &QAction::triggered, &program_, &Program::openYearSummary);
    connect(mnuFollowUp, &QAction::triggered, &program_, &Program::openFollowUp);
    connect(mnuTaxYear, &QAction::triggered, &program_, &Program::openTaxYear);
    connect(mnuMemDates, &QAction::triggered, &program_, &Program::openMemorizedDates);
    connect(mnuFamily, &QAction::triggered, &program_, &Program::openNamesMaintenance);
    connect(mnuProviders, &QAction::triggered, &program_, &Program::openProvidersMaintenance);
    connect(mnuCuesOn, &QAction::triggered, this, [this] { program_.setCuesOff(false); });
    connect(mnuCuesOff, &QAction::triggered, this, [this] { program_.setCuesOff(true); });
    connect(mnuContents, &QAction::triggered, &program_, &Program::helpContents);
    connect(mnuIndex, &QAction::triggered, &program_, &Program::helpIndex);
    connect(mnuUsingHelp, &QAction::triggered, &program_, &Program::helpUsingHelp);
    connect(mnuReadMe, &QAction::triggered, &program_, &Program::openReadMe);
    // The shortcut works from the whole window without opening the menu, and ends in closeEvent
    // like the Exit button.
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // F1 in the main window is Help, Contents, and the menu says so.
    mnuContents->setShortcut(QKeySequence(Qt::Key_F1));
}

// Must run after buildControls, since it hands the finished controls and frames to the controller.
// A label's place in the table is the number used for it below, so inserting a row means
// renumbering the sets.
void FrmMain::buildCues() {
    // Positions count from the parent in each row. Cues 6 to 8 sit inside Frame3 and end by 1080 +
    // 585 = 1665, just above the buttons at 1680. Cues 9 and 10 sit on the surface left of Frame3:
    // 3480 + 885 = 4365, short of its edge at 4440.
    const CueLabelDef defs[11] = {
        {surface_, "Enter new record data", 480, 600, 1005, 390},
        {surface_, "List all records in selected sort order", 1440, 600, 1455, 585},
        {surface_, "Update or edit records, sequence in selected sort order ", 2400, 600, 1965,
         585},
        {surface_, "Selects sort order for Lists, Records and Reports", 1080, 5520, 1605, 585},
        {surface_, "Memorized list of report date ranges", 4560, 600, 1245, 585},
        {surface_, "Report start and end dates, from list or manual entry", 6510, 600, 1785, 585},
        {Frame3, "All records within date range", 105, 1080, 1515, 390},
        {Frame3, "Claims sent to primary insurer and not returned", 1600, 1080, 1725, 585},
        {Frame3, "Claims sent to secondary insurer and not returned", 3160, 1080, 1575, 585},
        {surface_, "Records of selected name", 3480, 3800, 885, 780},
        {surface_, "Records of selected provider", 3465, 4680, 885, 780},
    };
    makeCueLabels(LblCue, defs);
    auto cue = [this](std::initializer_list<int> ids) { return cueLabels(LblCue, ids); };
    // The controller gets a function to ask, not a copy of the setting, so a later choice of Cues
    // On or Cues Off can be seen without watching the controls again.
    cues_ = new CueController([this] { return program_.cuesOff(); }, this);
    // The first set holds the neighbours' cues, the second the control's own. Neighbours have to
    // go because the labels overlap: cue 0 runs from 480 to 1485 and cue 1 starts at 1440, while
    // cue 1 runs to 2895 and cue 2 starts at 2400.
    cues_->watch(CmndNew, cue({1}), cue({0}));
    cues_->watch(CmndList, cue({0, 2}), cue({1}));
    cues_->watch(CmndUpdate, cue({1}), cue({2}));
    cues_->watch(CmndSort, {}, cue({3}));
    cues_->watch(LstRep, {}, cue({4}));
    // Both date boxes share one cue, which speaks of start and end together.
    cues_->watch(TxtDate[0], {}, cue({5}));
    cues_->watch(TxtDate[1], {}, cue({5}));
    cues_->watch(CmndAll, cue({7, 9}), cue({6}));
    cues_->watch(CmndPrimary, cue({6, 8}), cue({7}));
    cues_->watch(CmndSecondary, cue({7}), cue({8}));
    cues_->watch(CmndNames, cue({6, 10}), cue({9}));
    cues_->watch(CmndProvider, cue({9}), cue({10}));
    // Frames and surface have no cue of their own; they only list those to clear when the pointer
    // is on empty ground. A new cue must be added to its frame's set and to the surface's, which
    // names all eleven.
    cues_->watch(Frame1, cue({0, 1, 2}), {});
    cues_->watch(Frame2, cue({3}), {});
    cues_->watch(Frame3, cue({4, 5, 6, 7, 8, 9, 10}), {});
    cues_->watch(surface_, cue({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), {});
}

void FrmMain::updateCueMarks() {
    const bool off = program_.cuesOff();
    // setChecked does not emit triggered, so setting the ticks here does not call setCuesOff
    // again.
    mnuCuesOn->setChecked(!off);
    mnuCuesOff->setChecked(off);
}

void FrmMain::setSurfaceText(const QString& text, int leftTwips, int topTwips) {
    // An empty text hides the label as well as clearing it, and the position is then ignored.
    if (text.isEmpty()) {
        surfaceText_->clear();
        surfaceText_->hide();
        return;
    }
    surfaceText_->setText(text);
    // No layout sizes this label, so it must be fitted to the new text by hand or a longer message
    // would be cut off.
    surfaceText_->adjustSize();
    surfaceText_->move(twipsX(leftTwips), twipsY(topTwips));
    surfaceText_->show();
    // Brings the text above sibling controls that would otherwise cover it.
    surfaceText_->raise();
    // Paints at once instead of waiting for the event loop, so the message can be seen even if the
    // caller goes straight into long work.
    surfaceText_->repaint();
}

// Only asks Program for the next order; the label changes when sortOrderChanged comes back. The
// remainder makes the step wrap: from 3, (3 + 1) % 4 gives 0.
void FrmMain::onCmndSortClicked() {
    // DATE, NAME, PROVIDER, #, then DATE again.
    program_.setSortOrder(sortOrderFromInt((int(program_.sortOrder()) + 1) % 4));
}

void FrmMain::closeEvent(QCloseEvent* event) {
    // Runs before the other windows are closed. It marks start-up as finished, so a late first
    // paint cannot start that work, deletes the start-up copy and gives up the lock on the data
    // folder. The close is then accepted without a question.
    program_.shutDown();
    event->accept();
    // Every other window closes with the main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
    // Ends the event loop outright and does not depend on Qt noticing that the last window has
    // closed.
    QCoreApplication::quit();
}

// The base class goes first, so the menu bar and surface are laid out before Program hears of the
// new size. Sizes set while the window is still hidden, as by the constructor, are not reported.
void FrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (isVisible())
        program_.onMainResized();
}

// Minimizing, maximizing and restoring are reported here as well, since a change of state need not
// bring a resize. Maximizing can bring both, so onMainResized has to bear being called twice for
// one change.
void FrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        program_.onMainResized();
}

} // namespace vx
