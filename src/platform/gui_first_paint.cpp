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
    FirstPaint(QWidget* window, int fd, bool quit)
        : QObject(qApp), window_(window), fd_(fd), quit_(quit) {}

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::Paint || fired_ || !window_)
            return false;
        QWidget* w = qobject_cast<QWidget*>(obj);
        if (!w || (w != window_ && !window_->isAncestorOf(w)))
            return false;
        fired_ = true;
        // The whole window is painted and flushed in the same event as this
        // first paint; the byte goes once that event is done.
        QMetaObject::invokeMethod(
            this, [this] { fire(); }, Qt::QueuedConnection);
        return false;
    }

  private:
    void fire() {
        qApp->removeEventFilter(this);
        const char byte = 'p';
        [[maybe_unused]] const ssize_t n = ::write(fd_, &byte, 1);
        ::close(fd_);
        if (quit_ && window_)
            window_->close();
        deleteLater();
    }

    QPointer<QWidget> window_;
    int fd_;
    bool quit_;
    bool fired_ = false;
};

} // namespace

void reportFirstPaint(QWidget* window) {
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue("VORANTIX_BENCH_FIRST_PAINT_FD", &ok);
    if (!ok || fd < 0 || !window || !qApp)
        return;
    const bool quit = qEnvironmentVariableIntValue("VORANTIX_BENCH_QUIT") == 1;
    qApp->installEventFilter(new FirstPaint(window, fd, quit));
}

} // namespace vx
