#pragma once
// The CHAMPUS data window: the patient records of the patient file one at a
// time, the sponsor data, the claim-form print adjustment, and printing the
// claim form from what the window shows.

#include "champus/claim_form.h"
#include "platform/file_ops.h"
#include "store/records.h"

#include <QWidget>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace vx {

class CueController;
class FilteredLineEdit;
class FilteredTextEdit;
class AppContext;

class FrmChData : public QWidget {
    Q_OBJECT
  public:
    // Opens the window's state: the relationship list, the print adjustment
    // and sponsor data, and record 1 when the file holds any.
    explicit FrmChData(AppContext& context, QWidget* parent = nullptr);

    int patientCount() const { return patientCount_; }
    int currentPatient() const { return currentPatient_; }

    // What Print would put on the claim form now.
    ClaimFormValues claimFormValues() const;

    // Patient data.
    QGroupBox* Frame1 = nullptr;
    FilteredLineEdit* TxtName = nullptr;
    FilteredLineEdit* TxtDOB = nullptr;
    std::array<FilteredLineEdit*, 2> TxtPhNO{};
    FilteredTextEdit* TxtAdd = nullptr;
    QListWidget* LstRelat = nullptr;
    QLabel* LblSex = nullptr;
    QPushButton* CmndSex = nullptr;
    QPushButton* CmndAdd = nullptr;
    QPushButton* CmndEdit = nullptr;
    QPushButton* CmndDelete = nullptr;
    QPushButton* CmndPrev = nullptr;
    QPushButton* CmndNext = nullptr;
    QLabel* LblRecords = nullptr;
    std::array<QLabel*, 8> LblCaption{};
    std::array<QLabel*, 4> LblCue{};

    // Sponsor data.
    QGroupBox* Frame2 = nullptr;
    QLabel* LblSponsor = nullptr;
    QLineEdit* TxtSponsor = nullptr;
    QLabel* LblSSN = nullptr;
    QLineEdit* TxtSSN = nullptr;
    QPushButton* CmndSave = nullptr;

    // Print adjustment.
    QGroupBox* Frame3 = nullptr;
    QLabel* LblLeftRight = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* LblXAdj = nullptr;
    QLabel* LblUpDown = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QLabel* LblYAdj = nullptr;

    QPushButton* CmndDone = nullptr;
    QPushButton* CmndPrint = nullptr;

  protected:
    // Closing from the title bar asks as Done does.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildPatientFrame();
    void buildSponsorFrame();
    void buildAdjustFrame();
    void buildCues();
    void openRecords();

    void onCmndAddClicked();
    void onCmndEditClicked();
    void onCmndDeleteClicked();
    void onCmndNextClicked();
    void onCmndPrevClicked();
    void onCmndSexClicked();
    void onCmndSaveClicked();
    void onCmndDoneClicked();
    // Asks before what the user typed or chose in the patient controls, and
    // neither Add nor Edit stored, is thrown away; true when the window may
    // close.
    bool mayDropTyping();
    void onCmndPrintClicked();
    void onHScrollChanged(int position);
    void onVScrollChanged(int position);

    // Fills the patient controls from record n of the file; false (after the
    // FILE ERROR box) when the file could not be read.
    bool ShowPatient(int n);
    // The record as stored: trailing blanks of the name and address removed.
    void showRecord(const PatientRecord& r);
    // Runs one of the store's changes of the patient file (it leaves the
    // file as it was on failure) under the busy cursor.
    FileStatus changePatients(QList<PatientRecord>& records,
                              const std::function<FileStatus(QList<PatientRecord>&)>& change);
    PatientRecord recordFromControls() const;
    bool addressTooLong();
    // Checks the date of birth and writes it back as "mm-dd-yy"; false after
    // the message when it is no date.
    bool acceptBirthDate();
    void showRecordNumber();
    // Edit, Delete, Prev and Next after the record shown.
    void updateRecordButtons();

    AppContext& context_;
    CueController* cues_ = nullptr;
    int patientCount_ = 0;
    int currentPatient_ = 0;
    // The user changed a patient control since the program last filled
    // them or stored them (a click that empties a box is no change).
    bool patientTyped_ = false;
};

} // namespace vx
