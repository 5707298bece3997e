#pragma once
// The report window: the records list (kind 1) and the on-screen reports
// (kinds 2..6), with Print for the reports.  It is filled when the main
// window asks for a report and keeps what it shows until it is closed or
// asked for another report.

#include "reports/report_model.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace vx {

class AppContext;
class ReportTextView;

class FrmList : public QWidget {
    Q_OBJECT
  public:
    explicit FrmList(AppContext& context, QWidget* parent = nullptr);

    // Fills the window from the program state (ReportKind, SortOrder, the
    // report dates, the main window's name and provider selections).
    void fill();

    // What the window was last filled with.
    const ReportInput& filledInput() const { return input_; }
    SortOrder builtSortOrder() const { return builtOrder_; }
    int helpTopic() const { return helpTopic_; }

    QLabel* Label1 = nullptr;
    QLabel* Label5 = nullptr;
    ReportTextView* Text3 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LblSort = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* CmndPrn = nullptr;
    QPushButton* CmndDone = nullptr;
    QPushButton* CmndExit = nullptr;

  public Q_SLOTS:
    void onCmndPrnClicked();
    void onCmndDoneClicked();
    void onCmndExitClicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    ReportInput currentInput() const;

    AppContext& context_;
    ReportInput input_;
    SortOrder builtOrder_ = SortOrder::Date;
    int helpTopic_ = 12;
};

} // namespace vx
