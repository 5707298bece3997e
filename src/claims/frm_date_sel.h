#pragma once
// The month and year selector of the update window's Go To Date: the update
// window jumps to the earliest claim dated on or after the first day of the
// chosen month.  Created for each Go To Date and destroyed when it closes.

#include <QFrame>

#include <array>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace vx {

class AppContext;

class FrmDateSel : public QFrame {
    Q_OBJECT
  public:
    explicit FrmDateSel(QWidget* parent = nullptr);

    // The first position of the date order whose claim is dated on or after
    // the first day of the month, read from the date index and the claim file as
    // they stand now; claims without a calendar date are passed over.  0 when
    // no claim qualifies or the files cannot be read (*error set then).
    // A failure is reported with parent as the box's owner.
    static int firstPositionFrom(AppContext& context, int month, int year, QWidget* parent,
                                 bool* error = nullptr);

    std::array<QLabel*, 2> Caption{};
    QLabel* LblDate = nullptr;
    QListWidget* LstMonth = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QPushButton* CmndOK = nullptr;
    QPushButton* CmndCancel = nullptr;

  Q_SIGNALS:
    // OK with the month (1..12) and year shown.  The window that opened the
    // selector closes it once it has moved there.
    void monthChosen(int month, int year);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showChoice();
    void onCmndOKClicked();
};

} // namespace vx
