#pragma once
// The about box: title, version and a few facts about the running system,
// refreshed every second.

#include <QIcon>
#include <QWidget>

#include <utility>

class QLabel;
class QPushButton;
class QTimer;

namespace vx {

// The program's icon, from the resources linked into the program.
QIcon programIcon();

class FrmAbout : public QWidget {
    Q_OBJECT
  public:
    explicit FrmAbout(QWidget* parent = nullptr);

    // Fills LblMem and LblFree from the system.
    void ShowSystemInfo();
    // The texts of LblMem and LblFree for the given system facts.
    static std::pair<QString, QString> systemInfoTexts(bool enhancedMode, qint64 freeKB,
                                                       bool coprocessor);

    QLabel* Picture1 = nullptr;
    QLabel* LblProgName = nullptr;
    QLabel* LblLine = nullptr;
    QLabel* LblMem = nullptr;
    QLabel* LblFree = nullptr;
    QPushButton* cmdOK = nullptr;
    QTimer* Timer1 = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void onCmdOkClicked();
};

} // namespace vx
