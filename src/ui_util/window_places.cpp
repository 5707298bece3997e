#include "ui_util/window_places.h"

#include "context/app_context.h"
#include "platform/window_place.h"
#include "store/preferences.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace vx {

namespace {

const char* const PlacedProperty = "vxPlacedAt";
const char* const ResizableProperty = "vxResizablePlace";

// pos() counts the frame and size() does not, which is the same pair that move() and resize() take
// back.
QRect shownPlace(const QWidget* w) {
    return QRect(w->pos(), w->size());
}

// Writes the window's place when the user changed it, as the window hides.
// Where the window opened is taken once the window system has shown it
// (at its first paint), so a window system that puts a window a little
// apart from where it was asked to, or the frame it adds, is no change of
// the user's; and a window that may not be resized keeps no size of its
// own.
class PlaceKeeper : public QObject {
  public:
    PlaceKeeper(QWidget* window, AppContext& context) : QObject(window), context_(&context) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            settling_ = true;
        } else if (event->type() == QEvent::Paint && settling_) {
            settling_ = false;
            w->setProperty(PlacedProperty, shownPlace(w));
        } else if (event->type() == QEvent::Hide && context_) {
            settling_ = false;
            remember(w);
        }
        return false;
    }

  private:
    void remember(QWidget* w) {
        const QRect now = shownPlace(w);
        const QRect opened = w->property(PlacedProperty).toRect();
        const bool resizable = w->property(ResizableProperty).toBool();
        if (opened.topLeft() == now.topLeft() && (!resizable || opened.size() == now.size()))
            return;
        w->setProperty(PlacedProperty, now);
        // Read again first: the file keeps what others wrote since.
        const QString key = windowPlaceKey(w->objectName());
        const QString place = windowPlaceText(now);
        if (runPreferences(context_->dir()).load().preferences.text(key) == place)
            return;
        context_->changePreferences([key, place](Preferences& p) { p.setText(key, place); }, w);
    }

    QPointer<AppContext> context_;
    bool settling_ = false;
};

} // namespace

void placeOnScreen(QWidget* window, AppContext& context, std::optional<QPoint> firstPlace,
                   bool resizable, QWidget* beside) {
    if (!window->property(PlacedProperty).isValid())
        window->installEventFilter(new PlaceKeeper(window, context));
    window->setProperty(ResizableProperty, resizable);

    QWidget* main = beside ? beside->window() : context.mainWindow();
    const QScreen* screen = main && main->isVisible() ? main->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The frame the window system adds, as the main window has it.
    const QSize frame =
        main && main->isVisible() ? main->frameGeometry().size() - main->size() : QSize(0, 0);
    const std::optional<QRect> remembered =
        parseWindowPlace(runPreferences(context.dir())
                             .load()
                             .preferences.text(windowPlaceKey(window->objectName())));
    QSize size = window->size();
    if (resizable && remembered)
        size =
            remembered->size().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());

    PlaceRequest request;
    request.screen = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // A window whose contents are laid out to its size is made no larger
    // than the screen (a large desktop font grows them), as far as they let
    // it; one placed by the layout tables keeps the size they give it.
    if (resizable && window->layout())
        size = size.boundedTo(request.screen.size() - frame)
                   .expandedTo(window->minimumSize())
                   .expandedTo(window->minimumSizeHint());
    for (const QScreen* other : QGuiApplication::screens())
        if (other != screen)
            request.otherScreens.append(other->availableGeometry());
    if (main && main != window && main->isVisible())
        request.mainWindow = main->frameGeometry();
    request.size = size + frame;
    if (remembered)
        request.remembered = remembered->topLeft();
    request.firstPlace = firstPlace;
    const QRect at = vx::placeWindow(request);

    if (size != window->size())
        window->resize(size);
    window->move(at.topLeft());
    window->setProperty(PlacedProperty, shownPlace(window));
}

} // namespace vx
