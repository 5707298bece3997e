#pragma once
// The hourglass pointer for the lifetime of a scope.  Nests; does nothing
// when there is no QApplication (command-line tool, core tests).

#include <QApplication>
#include <QCursor>

namespace vx {

class BusyCursor {
  public:
    BusyCursor() : active_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        if (active_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() {
        if (active_ && qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    bool active_;
};

} // namespace vx
