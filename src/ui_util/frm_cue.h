#pragma once
// The update window's two help windows: small untitled yellow windows that
// explain a group of fields while the mouse is over its help icon.

#include <QPointer>
#include <QWidget>

class QLabel;

namespace vx {

class FrmCue : public QWidget {
    Q_OBJECT
  public:
    FrmCue(const QString& objectName, const QString& text, QWidget* parent = nullptr);

    // The control the window is shown beside (its help icon).  The icon can
    // be reached with Tab: the window shows while the icon has the focus,
    // and a screen reader reads the text as the icon's description.
    void setAnchor(QWidget* anchor);
    QString text() const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* label_ = nullptr;
    QPointer<QWidget> anchor_;
};

class FrmCue1 : public FrmCue {
    Q_OBJECT
  public:
    explicit FrmCue1(QWidget* parent = nullptr);
};

class FrmCue2 : public FrmCue {
    Q_OBJECT
  public:
    explicit FrmCue2(QWidget* parent = nullptr);
};

} // namespace vx
