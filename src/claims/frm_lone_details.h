#pragma once
// The DETAILS WITHOUT A CLAIM window: details the program kept when their
// claim was no longer in the claim file (changed or removed outside the
// program, or deleted by a run that ended before its details followed).
// Each can be given to a claim by its record number, or discarded after a
// question.

#include "store/details_db.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vx {

class AppContext;

class FrmLoneDetails : public QDialog {
    Q_OBJECT
  public:
    explicit FrmLoneDetails(AppContext& context, QWidget* parent = nullptr);

    // Reads the details without a claim and shows them; false when there
    // are none (or they cannot be read: the FILE ERROR box is shown).
    bool refresh();

    QListWidget* LstLone = nullptr;
    QLineEdit* TxtClaimNumber = nullptr;
    QPushButton* CmndAttach = nullptr;
    QPushButton* CmndDiscard = nullptr;
    QPushButton* CmndClose = nullptr;

  private:
    void onCmndAttachClicked();
    void onCmndDiscardClicked();
    const DetailsWithoutClaim* chosen() const;

    AppContext& context_;
    std::vector<DetailsWithoutClaim> lone_;
};

} // namespace vx
