#pragma once
// The memorized report date ranges window ("SET UP MEMORIZED DATES"):
// ranges are added and deleted here; their names are listed here, in the
// order of "report.lst", entry i being record i + 1.  Every change is
// announced (rangesLoaded, rangeAdded, rangeRemoved) for the other list of
// the names, the main window's, which the wiring keeps in step.

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vx {

class FilteredLineEdit;
class AppContext;

class FrmMemDates : public QWidget {
    Q_OBJECT
  public:
    explicit FrmMemDates(AppContext& context, QWidget* parent = nullptr);

    // Fills this window's list from "report.lst", record for record, and
    // announces the names (none when the file cannot be read).  False after a file error (shown).
    bool loadLists();
    // Fills this window's list with names read by someone else (the
    // program's start-up), announcing nothing.
    void showNames(const QStringList& names);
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

  Q_SIGNALS:
    void rangesLoaded(const QStringList& names);
    void rangeAdded(const QString& name);
    void rangeRemoved(int row);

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
    AppContext& context_;
    bool refillOnShow_ = false;
};

} // namespace vx
