#pragma once
// The update window: one claim at a time in the current sort order, stepped
// through, edited, saved back to its own record, cleared or deleted.

#include "platform/gui_message_box.h"
#include "store/records.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {

class CueController;
struct ChangeStatus;
class FilteredLineEdit;
class FilteredTextEdit;
class FrmCue1;
class FrmCue2;
class FrmClaimDetails;
class FrmDateSel;
class AppContext;

class FrmUpdate : public QWidget {
    Q_OBJECT
  public:
    // The twelve claim boxes.  A box's number is that of its control
    // (TxtField0 to TxtField11) and its place in TxtField.
    enum class Box {
        Name,
        Date,
        Provider,
        Notes,
        Cost,
        Paid,
        PrimarySent,
        PrimaryReturned,
        PrimaryAmount,
        SecondarySent,
        SecondaryReturned,
        SecondaryAmount,
    };
    static constexpr int BoxCount = 12;

    explicit FrmUpdate(AppContext& context, QWidget* parent = nullptr);

    // The main window's Update: shows the last claim of the current order in
    // viewing mode.  An open window is only brought to the front.
    void openWindow();
    // Shows claim n at its position in the current sort order (the window
    // opened in viewing mode, or, when open, after the save prompt).  False
    // when n is not a claim of the ordered tables.
    bool openWindowAt(int recordNumber);
    // The position of claim n in the current sort order; 0 when the tables
    // do not hold it.
    int positionOf(int recordNumber) const;

    // The claim at a position of the current sort order, read from the files
    // into the shown claim.  False (the FILE ERROR box shown, the shown claim
    // kept) when it cannot be read.
    bool LoadClaimAt(int position);
    // The shown claim into LblNum and the twelve boxes.
    void ShowClaim();

    // First and Prev enabled exactly above position 1, Next and Last exactly
    // below the last position.
    void updateStepButtons();
    void disableStepButtons();
    // The save prompt: Yes, No, or Cancel for Escape and the close box.
    Answer askSave();
    // Asked before the shown claim is replaced while a change is pending.
    // False when the user went back with Escape, or when a Yes ran a Save
    // that did not complete: the move stops so that the typed values stay
    // in the boxes.
    bool askSaveCurrent();
    // Makes sure no index file is read while it is missing: rebuilds the
    // three when any is missing.  False after a file error (reported).
    bool ensureIndexes();
    // The month selector's result: shows the claim at a position of the date
    // order.
    void showDatePosition(int position);

    const ClaimRecord& shownClaim() const { return shown_; }
    bool editMode() const { return editMode_; }
    bool recordChanged() const { return recordChanged_; }
    bool sortKeysChanged() const { return sortKeysChanged_; }
    FrmDateSel* dateSelector() const;
    // The CLAIM DETAILS window, once Details has made it.
    FrmClaimDetails* detailsWindow() const;
    // The shown claim's position in the current sort order (1-based).
    int currentPosition() const { return currentPosition_; }

    // ---- controls ----
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<QLabel*, 17> LblCaption{};
    FilteredLineEdit* TxtGoNum = nullptr;
    QPushButton* CmndGoNum = nullptr;
    QPushButton* CmndFirst = nullptr;
    QPushButton* CmndPrev = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LblNum = nullptr;
    QPushButton* CmndNxt = nullptr;
    QPushButton* CmndLast = nullptr;
    QLabel* LblSort = nullptr;
    QPushButton* CmndGoDate = nullptr;
    // TxtField[3] is empty: the notes box (objectName "TxtField3") is the
    // several-line TxtNotes.
    std::array<FilteredLineEdit*, BoxCount> TxtField{};
    FilteredTextEdit* TxtNotes = nullptr;
    std::array<QLabel*, 2> ImgHelp{};
    QPushButton* CmndClear = nullptr;
    QPushButton* CmndDel = nullptr;
    QPushButton* CmndSave = nullptr;
    QPushButton* CmndEdit = nullptr;
    QPushButton* CmndDone = nullptr;
    // Opens the CLAIM DETAILS window of the shown claim.
    QPushButton* CmndDetails = nullptr;
    std::array<QLabel*, 10> LblCue{};
    FrmCue1* Cue1 = nullptr;
    FrmCue2* Cue2 = nullptr;
    // "REWRITING INDEX", written on the window while Done rebuilds.
    QLabel* SurfaceText = nullptr;

  Q_SIGNALS:
    // The name (family member) or provider box was clicked while editing:
    // the list of that kind is shown as a picker that puts the chosen name
    // into target.
    void namePickerRequested(QLineEdit* target);
    void providerPickerRequested(QLineEdit* target);
    // The window finished: the pickers it asked for go too.
    void pickersDismissed();
    // Done hid the window; the claim file may have changed.
    void finished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Every opening starts on the first control, the Go To # box.
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    void buildCues();

    void onCmndFirstClicked();
    void onCmndPrevClicked();
    void onCmndNxtClicked();
    void onCmndLastClicked();
    void onCmndGoNumClicked();
    void onCmndGoDateClicked();
    void onCmndEditClicked();
    bool onCmndSaveClicked();
    void onCmndClearClicked();
    void onCmndDelClicked();
    void onCmndDoneClicked();
    void onCmndDetailsClicked();
    void onFieldClicked(Box box);
    void onDateFocusOut(Box box);
    // The check of a date box (as its focus leaves it, or at Save): true
    // when its text is accepted; otherwise the box's "INVALID DATE" message
    // is shown and the box emptied or given its stored date back.
    bool checkDateBox(Box box, bool atSave);

    // Moves to a position of the current order and shows its claim; false
    // when the claim could not be read (reported).
    bool moveTo(int position);
    // Whether the claim file still holds the shown claim at its record
    // number.  When it does not (another program changed the file), says so,
    // loads the files again and shows what the position holds now; a read
    // that fails is reported.
    enum class OnFile { Same, Changed, Unreadable };
    OnFile shownClaimOnFile();
    // The ordered tables follow the files again, and the window hides.
    void finish();
    // The focus moves to Done, so that typing cannot reach a guarded box.
    void focusToDone();
    // A key that types (a printable character, Space, Enter) rather than
    // one that moves or commands.
    static bool isTypingKey(const QKeyEvent* key);
    void announce(const QString& fieldWord);
    QString boxText(Box box) const;
    void setBoxText(Box box, const QString& text);
    // The box texts as shown now become those the boxes are compared with.
    void rememberShownTexts();
    void hidePickers();
    void onMonthChosen(int month, int year);
    void hideHelp();
    // FILE ERROR for a failed change and for each failure met undoing it.
    void reportFailure(const ChangeStatus& change);

    AppContext& context_;
    ClaimRecord shown_;
    // The box texts as last shown or saved.
    std::array<QString, BoxCount> shownTexts_;
    bool editMode_ = false;
    bool recordChanged_ = false;
    // While ShowClaim fills the boxes: their changes are not the user's.
    bool showingClaim_ = false;
    bool sortKeysChanged_ = false;
    // Done holds the focus only because a click in a guarded box put it
    // there: the keys typed next are not meant for Done.
    bool doneHeldForGuard_ = false;
    CueController* cues_ = nullptr;
    QPointer<FrmDateSel> dateSel_;
    QPointer<FrmClaimDetails> details_;
    int currentPosition_ = 0;
};

} // namespace vx
