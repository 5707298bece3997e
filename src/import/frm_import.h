#pragma once
// The "IMPORT CLAIMS" window: an insurer's file chosen, its format and the
// insurer whose fields it fills; for a CSV file the column that gives each
// field; the family member of each patient the household's names do not
// tell; and the preview of every claim to add or fill, the duplicates and
// the refused rows with their reasons.  Nothing is written here: Import asks
// the program to carry out the plan shown.

#include "import/import_memory.h"
#include "import/import_plan.h"
#include "store/preferences.h"

#include <QDialog>

#include <array>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vx {

class FrmImport : public QDialog {
    Q_OBJECT
  public:
    explicit FrmImport(QWidget* parent = nullptr);

    // The claims and lists the plan is made against, and the preferences
    // that hold the remembered columns and members.
    void setHousehold(const import::PlanInput& household, const Preferences& preferences);
    // Reads the file (refused above the size the import reads) and shows
    // its plan.
    void openFile(const QString& path);

    const import::ImportPlan& plan() const { return plan_; }
    // The preferences with this file's columns and members remembered.
    Preferences rememberedPreferences() const;

    QLabel* LblFile = nullptr;
    QLineEdit* TxtFile = nullptr;
    QPushButton* CmndBrowse = nullptr;
    QComboBox* CboFormat = nullptr;
    QComboBox* CboInsurer = nullptr;
    QGroupBox* FraColumns = nullptr;
    std::array<QComboBox*, import::FieldCount> CboColumn{};
    QGroupBox* FraMembers = nullptr;
    QList<QComboBox*> CboMember;
    QLabel* LblSummary = nullptr;
    QLabel* LblNotes = nullptr;
    QTreeWidget* TreePreview = nullptr;
    QPushButton* CmndImport = nullptr;
    QPushButton* CmndCancel = nullptr;
    QPushButton* CmndHelp = nullptr;

  Q_SIGNALS:
    void importRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void onCmndBrowseClicked();
    // The file read again in the chosen format.
    void reread();
    void fillColumns();
    void onColumnChosen();
    void fillMembers();
    // The plan made again from the choices and shown.
    void replan();
    void showPlan();
    void showProblem(const QString& text);

    import::PlanInput household_;
    Preferences preferences_;
    QByteArray bytes_;
    import::ImportRead read_;
    import::ImportPlan plan_;
    QStringList unknownPatients_;
    QFormLayout* membersLayout_ = nullptr;
    bool filling_ = false;
};

} // namespace vx
