#pragma once
// The claims behind one row of the year summary (a family member, a provider,
// a month, or the totals): a list of the claims with their date, name,
// provider and amounts.  Enter or a double click on a claim asks for the
// update window on it; Escape closes the list.

#include "store/records.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vx {

class FrmSummaryClaims : public QWidget {
    Q_OBJECT
  public:
    // `title`: "CLAIMS OF ANN IN 2026", shown above the list and as the
    // window's title.
    FrmSummaryClaims(const QString& title, const std::vector<ClaimRecord>& claims,
                     QWidget* parent = nullptr);

    QLabel* LblTitle = nullptr;
    QTableView* TblClaims = nullptr;
    QPushButton* CmndClose = nullptr;

  Q_SIGNALS:
    void openClaimRequested(int recordNumber);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void placeBeside(const QWidget* from);
    QStandardItemModel* model_ = nullptr;
};

} // namespace vx
