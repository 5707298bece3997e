#pragma once
// A page of controls that scrolls down when the window is too low for it
// (a large font on a laptop's screen).  It is as wide as the page needs and
// asks for the room of the whole page, so the window shows it all where
// the screen has room; it brings into sight the control the focus goes to,
// by Tab or by a mnemonic.

#include <QScrollArea>

namespace vx {

class PageScroll : public QScrollArea {
  public:
    explicit PageScroll(QWidget* page, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    void bringIntoSight(const QWidget* w);
    int barWidth() const;
};

} // namespace vx
