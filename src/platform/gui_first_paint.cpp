#include "platform/gui_first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <unistd.h>

namespace vx {

namespace {

class FirstPaint : public QObject {
  public:
    FirstPaint(QWidget* window, QObject* context, std::function<void()> then)
        : QObject(qApp), window_(window), context_(context), then_(std::move(then)) {}

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::Paint || fired_)
            return false;
        if (!window_) {
            // Closed and deleted before it was ever painted.
            fired_ = true;
            qApp->removeEventFilter(this);
            deleteLater();
            return false;
        }
        QWidget* w = qobject_cast<QWidget*>(obj);
        if (!w || (w != window_ && !window_->isAncestorOf(w)))
            return false;
        fired_ = true;
        // The whole window is painted and flushed in the same event as this
        // first paint; `then` runs once that event is done.
        QMetaObject::invokeMethod(
            this, [this] { fire(); }, Qt::QueuedConnection);
        return false;
    }

  private:
    void fire() {
        qApp->removeEventFilter(this);
        if (context_)
            then_();
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPointer<QObject> context_;
    std::function<void()> then_;
    bool fired_ = false;
};

} // namespace

void afterFirstPaint(QWidget* window, QObject* context, std::function<void()> then) {
    if (!window || !qApp)
        return;
    qApp->installEventFilter(new FirstPaint(window, context, std::move(then)));
}

void reportFirstPaint(QWidget* window) {
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue("VORANTIX_BENCH_FIRST_PAINT_FD", &ok);
    if (!ok || fd < 0 || !window || !qApp)
        return;
    const bool quit = qEnvironmentVariableIntValue("VORANTIX_BENCH_QUIT") == 1;
    QPointer<QWidget> w(window);
    afterFirstPaint(window, window, [fd, quit, w] {
        const char byte = 'p';
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
        ::close(fd);
        // Closed from the event loop: what the program queued after its own
        // first paint runs before the window closes.
        if (quit && w)
            QMetaObject::invokeMethod(w.data(), &QWidget::close, Qt::QueuedConnection);
    });
}

} // namespace vx
