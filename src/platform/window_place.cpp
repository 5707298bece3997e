#include "platform/window_place.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace vx {

namespace {

// Far beyond any screen; keeps every sum below int's limits.
constexpr int Largest = 100000;
// The room left between the main window and one put beside it.
constexpr int Gap = 8;

// Moved as little as needed to lie on the screen; the top left wins when
// the rectangle is larger.
QRect ontoScreen(QRect r, const QRect& screen) {
    // The left and top tests come last, so they win. On a screen from 0 to 1919, a 400 wide window
    // at 1800 ends at 2199 and moves to 1520.
    if (r.right() > screen.right())
        r.moveRight(screen.right());
    if (r.bottom() > screen.bottom())
        r.moveBottom(screen.bottom());
    if (r.left() < screen.left())
        r.moveLeft(screen.left());
    if (r.top() < screen.top())
        r.moveTop(screen.top());
    return r;
}

qint64 area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// The screen the remembered place lies most on, nullopt when it lies on none.
std::optional<QRect> screenOf(const QRect& place, const PlaceRequest& q) {
    std::optional<QRect> best;
    qint64 most = 0;
    QList<QRect> screens = q.otherScreens;
    screens.prepend(q.screen);
    for (const QRect& s : screens) {
        const qint64 on = area(place.intersected(s));
        if (on > most) {
            most = on;
            best = s;
        }
    }
    return best;
}

} // namespace

QString windowPlaceKey(const QString& windowName) {
    return QStringLiteral("window.") + windowName;
}

QString windowPlaceText(const QRect& place) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

std::optional<QRect> parseWindowPlace(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(','));
    // Empty parts count too: "1,2,,4" passes here and fails in toInt.
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[size_t(i)] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[size_t(i)] < -Largest || v[size_t(i)] > Largest)
            return std::nullopt;
    }
    if (v[2] < 1 || v[3] < 1)
        return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
}

QRect placeWindow(const PlaceRequest& q) {
    if (q.remembered) {
        const QRect place(*q.remembered, q.size.expandedTo(QSize(1, 1)));
        if (const std::optional<QRect> on = screenOf(place, q))
            return ontoScreen(QRect(place.topLeft(), place.size().boundedTo(on->size())), *on);
    }
    const QSize size = q.size.boundedTo(q.screen.size()).expandedTo(QSize(1, 1));
    if (q.firstPlace)
        return ontoScreen(QRect(*q.firstPlace, size), q.screen);
    const QRect m = q.mainWindow;
    if (m.isEmpty())
        return ontoScreen(QRect(q.screen.topLeft(), size), q.screen);
    const std::array<QRect, 4> candidates = {
        QRect(QPoint(m.right() + 1 + Gap, m.top()), size),
        QRect(QPoint(m.left(), m.bottom() + 1 + Gap), size),
        QRect(QPoint(m.left() - Gap - size.width(), m.top()), size),
        QRect(QPoint(m.left(), m.top() - Gap - size.height()), size),
    };
    for (const QRect& c : candidates)
        if (q.screen.contains(c))
            return c;
    QRect best;
    qint64 leastCovered = -1;
    for (const QRect& c : candidates) {
        const QRect on = ontoScreen(c, q.screen);
        const qint64 covered = area(on.intersected(m));
        if (leastCovered < 0 || covered < leastCovered) {
            best = on;
            leastCovered = covered;
        }
    }
    return best;
}

} // namespace vx
