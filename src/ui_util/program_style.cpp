/*
 * Lays a proxy over the desktop style that changes two things and passes the rest on. standardIcon
 * hands out an icon engine that asks the desktop style only on first use, and drawPrimitive paints
 * Fusion's group box frame from an image it keeps after the first successful read.
 * installProgramStyle puts the proxy in place. Where the frame image cannot be read, the base
 * style draws the frame.
 */
#include "ui_util/program_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

#include <optional>

namespace vx {

namespace {

// An icon of the desktop style, asked of it the first time the icon is
// drawn or measured.
class DeferredStyleIcon : public QIconEngine {
  public:
    DeferredStyleIcon(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : style_(style), which_(which), direction_(direction) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Answers without asking the style, since finding out would load the icon this class puts off.
    // It stays false even if the style turns out to have no such icon.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("vx-deferred-style-icon"); }
    QIconEngine* clone() const override {
        // A copy made before the first use has no icon yet and asks the style itself later.
        auto* copy = new DeferredStyleIcon(style_, which_, direction_);
        copy->icon_ = icon_;
        return copy;
    }

  private:
    const QIcon& icon() {
        // The optional tells "not asked yet" from "asked and got an empty icon", so the style is
        // asked once per engine.
        if (!icon_) {
            QStyleOption option;
            option.direction = direction_;
            // If the style has been deleted meanwhile, the QPointer is null and the icon is empty.
            icon_ = style_ ? style_->standardIcon(which_, &option) : QIcon();
        }
        return *icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    Qt::LayoutDirection direction_;
    std::optional<QIcon> icon_;
};

// Fusion's frame image of a group box.
const char* const FusionGroupBoxFrame =
    ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";

// Fusion's space between a group box's title and its frame.
constexpr int FusionGroupBoxTopMargin = 3;

} // namespace

ProgramStyle::ProgramStyle(QStyle* desktopStyle)
    : QProxyStyle(desktopStyle),
      fusion_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (which == SP_ToolBarHorizontalExtensionButton ||
        which == SP_ToolBarVerticalExtensionButton) {
        // The direction is settled now, because the caller's option may be gone by the time the
        // icon is drawn.
        const Qt::LayoutDirection direction =
            option ? option->direction
                   : (QGuiApplication::isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        return QIcon(new DeferredStyleIcon(baseStyle(), which, direction));
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameGroupBox && fusion_ && option) {
        // A failed read leaves the pixmap null, so the next paint tries again, and this one falls
        // through to the base style.
        if (groupBoxFrame_.isNull()) {
            QImageReader reader(QString::fromLatin1(FusionGroupBoxFrame), "png");
            reader.setAutoDetectImageFormat(false);
            groupBoxFrame_ = QPixmap::fromImage(reader.read());
        }
        if (!groupBoxFrame_.isNull()) {
            // Below the title, or just below the top of a box without one.
            const auto* box = qobject_cast<const QGroupBox*>(widget);
            // With an indicator 13 high and a font 17 high, a titled box starts its frame at 17 +
            // 3 = 20, and an untitled one without a check box at 3. A widget that is no QGroupBox
            // counts as titled.
            const int top =
                box && !box->isCheckable() && box->title().isEmpty()
                    ? FusionGroupBoxTopMargin
                    : qMax(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
                          FusionGroupBoxTopMargin;
            // The 6-pixel margins keep the corners unscaled while the edges and the middle stretch
            // to the box.
            qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6),
                              groupBoxFrame_);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void installProgramStyle() {
    QStyle* chosen = QApplication::style();
    // A second call finds the ProgramStyle already set and changes nothing.
    if (!chosen || qobject_cast<ProgramStyle*>(chosen))
        return;
    // A style of the same kind: the application's own one is deleted when
    // it is replaced.
    QStyle* desktop = QStyleFactory::create(chosen->name());
    if (!desktop)
        return;
    // The application owns the proxy, and the proxy owns the desktop style, so neither is deleted
    // here.
    QApplication::setStyle(new ProgramStyle(desktop));
}

} // namespace vx
