#pragma once
// The main window: the first window of the program and the last one closed.
// Its buttons and menus open every other window; it shows the sort order and
// holds the report controls.

#include "ui_util/list_widgets.h"

#include <QMainWindow>

#include <array>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace vx {

class CueController;
class FilteredLineEdit;
class Program;

class FrmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit FrmMain(Program& program, QWidget* parent = nullptr);

    // Ticks "&Cues On" or "Cues &Off" after CuesOff.
    void updateCueMarks();
    // The program's icon on this window and every other: set once the
    // window has been painted, since reading it is not needed for that.
    void showProgramIcon();

    // Text written on the window's surface at a twips position ("RESTORING
    // DATABASE"); an empty text clears it.
    void setSurfaceText(const QString& text, int leftTwips, int topTwips);

    std::array<QLabel*, 5> LblCaption{};
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPushButton* CmndNew = nullptr;
    QPushButton* CmndList = nullptr;
    QPushButton* CmndUpdate = nullptr;
    QLabel* LblSort = nullptr;
    QPushButton* CmndSort = nullptr;
    ListBox* LstRep = nullptr;
    std::array<FilteredLineEdit*, 2> TxtDate{};
    QFrame* Line1 = nullptr;
    QPushButton* CmndAll = nullptr;
    QPushButton* CmndPrimary = nullptr;
    QPushButton* CmndSecondary = nullptr;
    QPushButton* CmndNames = nullptr;
    ListBox* ListNames = nullptr;
    QPushButton* CmndProvider = nullptr;
    ListBox* ListProv = nullptr;
    QPushButton* CmndExit = nullptr;
    std::array<QLabel*, 11> LblCue{};

    QAction* mnuRestore = nullptr;
    QAction* mnuRestoreCopy = nullptr;
    QAction* mnuImport = nullptr;
    QAction* mnuUndoImport = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuUpdate = nullptr;
    QAction* mnuChampus = nullptr;
    QAction* mnuInsurers = nullptr;
    QAction* mnuReportAll = nullptr;
    QAction* mnuReportPrimary = nullptr;
    QAction* mnuReportSecondary = nullptr;
    QAction* mnuYearSummary = nullptr;
    QAction* mnuFollowUp = nullptr;
    QAction* mnuTaxYear = nullptr;
    QAction* mnuMemDates = nullptr;
    QAction* mnuFamily = nullptr;
    QAction* mnuProviders = nullptr;
    QAction* mnuCuesOn = nullptr;
    QAction* mnuCuesOff = nullptr;
    QAction* mnuContents = nullptr;
    QAction* mnuIndex = nullptr;
    QAction* mnuUsingHelp = nullptr;
    QAction* mnuReadMe = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void buildCues();
    void onCmndSortClicked();

    Program& program_;
    // The date boxes are being set to the report dates: not an edit.
    bool showingReportDates_ = false;
    QWidget* surface_ = nullptr;
    CueController* cues_ = nullptr;
    QLabel* surfaceText_ = nullptr;
};

} // namespace vx
