// The program's style: the desktop's style with the menu bar's overflow icon
// read only when it is shown.
#include "platform/gui_program_style.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

using namespace vx;

class TestProgramStyle : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void keepsTheChosenStyleAndReadsNoImagePluginForTheMenuBar();
};

namespace {
bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}
} // namespace

void TestProgramStyle::keepsTheChosenStyleAndReadsNoImagePluginForTheMenuBar() {
    const QString chosen = QApplication::style()->name();
    installProgramStyle();
    // The style Qt chose draws everything: it is the base of the program's.
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(proxy);
    QCOMPARE(proxy->baseStyle()->name(), chosen);

    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.resize(640, 440);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The menus fit: the overflow icon has not been read, and with it no
    // image plugin loaded (Qt loads them all to read the first icon file).
    QVERIFY(!imagePluginLoaded());

    // Read when asked for, the icon is the desktop style's own.
    const QIcon ours =
        QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    std::unique_ptr<QStyle> plain(QStyleFactory::create(chosen));
    const QIcon theirs = plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    QVERIFY(!ours.isNull());
    QCOMPARE(ours.pixmap(16, 16).toImage(), theirs.pixmap(16, 16).toImage());
}

QTEST_MAIN(TestProgramStyle)
#include "test_program_style.moc"
