#pragma once

#include <QPixmap>
#include <QProxyStyle>

namespace vx {

// The program's style: the style Qt chose for the desktop, drawing what it
// draws, except that it reads two of its own images without asking every
// image format plugin whether it can read them.  Qt asks that of each image
// it reads by file name, which loads every plugin of the plugin folder (and
// the libraries behind them) while the main window is first made and
// painted: for the arrow of the menu bar's extension button, and for the
// frame of a group box.
// - The extension buttons' arrows are the desktop style's own, asked for
//   when the arrow is first drawn (the menu bar's only when it is too
//   narrow for its menus).
// - A group box's frame under Qt's Fusion style is Fusion's frame image,
//   read as the PNG it is, and drawn as Fusion draws it.
class ProgramStyle : public QProxyStyle {
    Q_OBJECT
  public:
    explicit ProgramStyle(QStyle* desktopStyle);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

  private:
    bool fusion_ = false;
    mutable QPixmap groupBoxFrame_;
};

// Makes the application's style a ProgramStyle over the one Qt chose.
void installProgramStyle();

} // namespace vx
