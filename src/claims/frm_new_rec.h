#pragma once
// The new-claim window ("NEW RECORDS").  It is created once and only hidden
// and shown again, so between two claims it keeps the date and the picked
// name and provider.

#include "ui_util/list_widgets.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace vx {

class CueController;
class FilteredLineEdit;
class FilteredTextEdit;
class AppContext;

class FrmNewRec : public QWidget {
    Q_OBJECT
  public:
    explicit FrmNewRec(AppContext& context, QWidget* parent = nullptr);

    std::array<QLabel*, 7> LblCaption{};
    ListBox* ListNames = nullptr;
    FilteredLineEdit* TxtDate = nullptr;
    ListBox* ListProv = nullptr;
    FilteredTextEdit* TxtNotes = nullptr;
    FilteredLineEdit* TxtCost = nullptr;
    FilteredLineEdit* TxtPaid = nullptr;
    QPushButton* CmndCancel = nullptr;
    QPushButton* CmndOK = nullptr;
    std::array<QLabel*, 6> LblCue{};

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void buildControls();
    void buildCues();
    void onCmndOKClicked();
    void onCmndCancelClicked();
    void emptyEntryBoxes();

    AppContext& context_;
    CueController* cues_ = nullptr;
};

} // namespace vx
