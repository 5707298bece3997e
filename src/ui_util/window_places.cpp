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

QRect shownPlace(const QWidget* w) {
    return QRect(w->pos(), w->size());
}

// Writes the window's place when the user changed it, as the window hides.
class PlaceKeeper : public QObject {
  public:
    PlaceKeeper(QWidget* window, AppContext& context) : QObject(window), context_(&context) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == parent() && context_)
            remember(static_cast<QWidget*>(watched));
        return false;
    }

  private:
    void remember(QWidget* w) {
        const QRect now = shownPlace(w);
        if (w->property(PlacedProperty).toRect() == now)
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
};

} // namespace

void placeOnScreen(QWidget* window, AppContext& context, std::optional<QPoint> firstPlace,
                   bool resizable) {
    if (!window->property(PlacedProperty).isValid())
        window->installEventFilter(new PlaceKeeper(window, context));

    QWidget* main = context.mainWindow();
    const QScreen* screen = main ? main->screen() : window->screen();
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
