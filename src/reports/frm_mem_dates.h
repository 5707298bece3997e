#pragma once
// The memorized report date ranges window ("SET UP MEMORIZED DATES"):
// ranges are added and deleted here; their names are listed here and in the
// main window's LstRep, both in the order of "report.lst", entry i being
// record i + 1.

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vx {

class FilteredLineEdit;
class Program;

class FrmMemDates : public QWidget {
    Q_OBJECT
  public:
    explicit FrmMemDates(Program& program, QWidget* parent = nullptr);

    // Fills this window's list and the main window's LstRep from
    // "report.lst", record for record.  False after a file error (shown).
    bool loadLists();
    // The menu item: shows the window as it was left, refilled from the file
    // when it was closed (not hidden) since it was last shown.
    void showWindow();

    QListWidget* LstRep = nullptr;
    QGroupBox* Frame1 = nullptr;
    FilteredLineEdit* Text2 = nullptr;
    QLabel* Label1 = nullptr;
    FilteredLineEdit* Text3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* CmndAdd = nullptr;
    QPushButton* CmndDel = nullptr;
    QPushButton* CmndDone = nullptr;

  public Q_SLOTS:
    void onLstRepClicked(QListWidgetItem* item);
    void onCmndAddClicked();
    void onCmndDelClicked();
    void onCmndDoneClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QListWidget* mainList() const;

    Program& program_;
    bool refillOnShow_ = false;
};

} // namespace vx
