#pragma once
// The family members window ("FAMILY MEMBERS") and the providers window
// ("PROVIDER NAMES"): one window class in two configurations.  They keep
// the name lists, and serve the update window as pickers.
//
// Every change made here reaches the main window's and the new-claim
// window's lists and the list file at once, so that all of them hold the
// same names.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vx {

class Program;

// The sorted lists (the window's own list and the main window's names) keep
// one collation, vx::compareListTexts; an entry equal to others goes after
// them.
void insertSorted(QListWidget* list, const QString& text);
// Removes the first entry whose text equals text, trailing blanks ignored.
// False when there is none.
bool removeMatching(QListWidget* list, const QString& text);
// The texts of the entries, in the order shown.
QStringList listTexts(const QListWidget* list);
// The row of the selected entry, -1 when none is selected.
int selectedRow(const QListWidget* list);
// The text of the selected entry, empty when none is selected.
QString selectedText(const QListWidget* list);

class Names : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { FamilyMembers, Providers };
    Names(Program& program, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // Maintenance mode (Lists menu): Select hidden, full height.
    void showMaintenanceMode();
    // Selection mode (update window): Select visible, cut-down height; Select
    // or a double click puts the selected entry's text into target and hides
    // the window.
    void showSelectionMode(QLineEdit* target);

    // The window's own list: `ListNames` or `ListProv` by kind.
    QListWidget* list() const { return list_; }

    QPushButton* CmndSelect = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* CmndAdd = nullptr;
    QPushButton* CmndDel = nullptr;
    QPushButton* CmndDone = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void onCmndAddClicked();
    void onCmndDelClicked();
    void onCmndSelectClicked();
    void onCmndDoneClicked();
    void onListDoubleClicked(QListWidgetItem* item);

    // The main window's and the new-claim window's lists of this kind.
    QList<QListWidget*> mirroredLists() const;
    // After the window was closed, its list is filled from the file again.
    void refillIfClosed();
    void showWithHeight(int heightTwips);

    Program& program_;
    Kind kind_;
    QListWidget* list_ = nullptr;
    QPointer<QLineEdit> target_;
    bool closed_ = false;
};

} // namespace vx
