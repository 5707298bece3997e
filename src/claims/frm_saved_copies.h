#pragma once
// The "Restore from a Saved Copy" window: the dated copies of the claim file
// with their date and number of claims, newest first.  Choosing one and
// Restore asks for it to be put back; the program confirms and does it.

#include "store/backups.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace vx {

class FrmSavedCopies : public QDialog {
    Q_OBJECT
  public:
    explicit FrmSavedCopies(QWidget* parent = nullptr);

    // Fills the list; the newest copy is chosen.
    void setCopies(const std::vector<backups::SavedCopy>& copies);
    // The file name of the chosen copy; empty when none is chosen.
    QString chosenCopy() const;
    const backups::SavedCopy* chosen() const;

    QLabel* LblCopies = nullptr;
    QListWidget* LstCopies = nullptr;
    QPushButton* CmndRestore = nullptr;
    QPushButton* CmndCancel = nullptr;
    QPushButton* CmndHelp = nullptr;

  Q_SIGNALS:
    void restoreRequested(const QString& name);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::vector<backups::SavedCopy> copies_;
};

} // namespace vx
