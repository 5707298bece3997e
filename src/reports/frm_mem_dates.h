#pragma once
// The memorized report date ranges window ("SET UP MEMORIZED DATES"):
// ranges are added and deleted here; their names are listed here, in the
// order of "report.lst", entry i being record i + 1.  Every change is made
// to the file and then to the context's list of the names, which the main
// window's list shows too.

#include "ui_util/list_widgets.h"

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;

namespace vx {

class FilteredLineEdit;
class AppContext;

class FrmMemDates : public QWidget {
    Q_OBJECT
  public:
    explicit FrmMemDates(AppContext& context, QWidget* parent = nullptr);

    // Fills the lists of the names from "report.lst", record for record
    // (none when the file cannot be read); nothing is selected in this
    // window's.  False after a file error (shown).
    bool loadLists();
    // The menu item: shows the window as it was left, refilled from the file
    // when it was closed (not hidden) since it was last shown.
    void showWindow();

    ListBox* LstRep = nullptr;
    QGroupBox* Frame1 = nullptr;
    FilteredLineEdit* Text2 = nullptr;
    QLabel* Label1 = nullptr;
    FilteredLineEdit* Text3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* CmndAdd = nullptr;
    QPushButton* CmndDel = nullptr;
    QPushButton* CmndDone = nullptr;

  public Q_SLOTS:
    void onLstRepClicked(const QModelIndex& index);
    void onCmndAddClicked();
    void onCmndDelClicked();
    void onCmndDoneClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    AppContext& context_;
    bool refillOnShow_ = false;
};

} // namespace vx
