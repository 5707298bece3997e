#include "platform/gui_busy_cursor.h"

#include <QTest>

using namespace vx;

// The command-line tool and core code run with a QCoreApplication only.
class TestBusyCursorHeadless : public QObject {
    Q_OBJECT
  private slots:
    void doesNothingWithoutAGuiApplication() {
        QVERIFY(!qobject_cast<QApplication*>(QCoreApplication::instance()));
        {
            BusyCursor outer;
            BusyCursor inner;
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_GUILESS_MAIN(TestBusyCursorHeadless)
#include "test_busy_cursor_headless.moc"
