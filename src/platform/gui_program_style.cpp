/*
 * Replaces the application's style with a proxy that passes requests on to a fresh copy of the
 * same style. Only the two tool bar extension icons are treated differently: standardIcon returns
 * an icon whose engine fetches the real one from the base style on first use.
 */
#include "platform/gui_program_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace vx {

namespace {

// An icon of a style's standard icons, read from the style on first use.
class DeferredStandardIcon : public QIconEngine {
  public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which)
        : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Needs the real icon to answer, so this call reads it too, as do the size queries.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    // The copy starts unread and fetches the icon for itself.
    QIconEngine* clone() const override { return new DeferredStandardIcon(style_, which_); }

  private:
    const QIcon& icon() {
        // Asks the style once, even if the result is an empty icon. If the style is gone by then,
        // style_ is null and the icon stays empty.
        if (!read_) {
            read_ = true;
            if (style_)
                icon_ = style_->standardIcon(which_);
        }
        return icon_;
    }

    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    QIcon icon_;
    bool read_ = false;
};

class ProgramStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // The engine gets the base style, not this one, which would only hand it another deferred
        // icon.
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStandardIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

void installProgramStyle() {
    // A second copy of the style Qt chose becomes the base: QApplication
    // deletes its own when it takes the new one.
    const QString chosen = QApplication::style()->name();
    // If the factory cannot make the style, the current one stays. Otherwise the proxy owns base,
    // and QApplication owns the proxy.
    if (QStyle* base = QStyleFactory::create(chosen))
        QApplication::setStyle(new ProgramStyle(base));
}

} // namespace vx
