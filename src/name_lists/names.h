#pragma once
// The family members window ("FAMILY MEMBERS") and the providers window
// ("PROVIDER NAMES"): one window class in two configurations.  They keep
// the name lists, and serve the update window as pickers.
//
// Every change made here is written to the list file first and then made to
// the context's list of these names, which every list box of them shows.

#include "ui_util/list_widgets.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vx {

class AppContext;

class Names : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { FamilyMembers, Providers };
    Names(AppContext& context, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // Maintenance mode (Lists menu): Select hidden, full height.
    void showMaintenanceMode();
    // Selection mode (update window): Select visible, cut-down height; Select
    // or a double click puts the selected entry's text into target and hides
    // the window.
    void showSelectionMode(QLineEdit* target);

    // The window's own list: `ListNames` or `ListProv` by kind.
    ListBox* list() const { return list_; }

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
    void onListDoubleClicked(const QModelIndex& index);
    // The context's list of this window's names.
    TextList& names() const;

    // After the window was closed, its list is filled from the file again.
    void refillIfClosed();
    void showWithHeight(int heightTwips);

    AppContext& context_;
    Kind kind_;
    ListBox* list_ = nullptr;
    QPointer<QLineEdit> target_;
    bool closed_ = false;
};

} // namespace vx
