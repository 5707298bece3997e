// The program's style draws what the desktop's style draws, pixel for
// pixel, and a main window with a menu bar and a group box is made and
// painted under it without loading an image format plugin.

#include "ui_util/program_style.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

using namespace vx;

namespace {

// The name of the style Qt chose, read before the program's style is made.
QString chosenStyle;

// Returns bare file names, not paths, and an empty list when the directory is missing or holds no
// .so file.
QStringList imagePluginsInstalled() {
    const QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
    return dir.entryList({QStringLiteral("*.so")}, QDir::Files);
}

// Linux lists each file mapped into the process here, loaded shared libraries included. A failed
// open gives an empty array, which the caller has to tell apart from "not loaded".
QByteArray mappedFiles() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

// QWidget::setStyle does not take ownership, and the style stays set on the widget after the
// return, so the caller must keep it alive or reset it.
QImage drawnUnder(QWidget& w, QStyle* style) {
    w.setStyle(style);
    return w.grab().toImage();
}

} // namespace

// Qt Test runs the private slots in declaration order, so moving one changes what has already been
// loaded or installed when it runs. A slot ending in _data supplies the rows for the test of the
// same name.
class TestProgramStyle : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { chosenStyle = QApplication::style()->name(); }
    // First: no earlier test may have loaded the plugins.
    void mainWindowLoadsNoImagePlugin();
    void groupBoxAsTheDesktopStyleDrawsIt_data();
    void groupBoxAsTheDesktopStyleDrawsIt();
    void arrowsAsTheDesktopStyleDrawsThem_data();
    void arrowsAsTheDesktopStyleDrawsThem();
    void installedOnce();
};

void TestProgramStyle::mainWindowLoadsNoImagePlugin() {
    const QStringList plugins = imagePluginsInstalled();
    // With no names to look for, the loop at the end would pass without checking anything.
    if (plugins.isEmpty())
        QSKIP("no image format plugin is installed");
    installProgramStyle();
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.setCentralWidget(new QGroupBox(QStringLiteral("RECORDS")));
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.grab().isNull());
    // Read only after the window has been shown and grabbed, so that a plugin loaded by either
    // step is already mapped.
    const QByteArray maps = mappedFiles();
    QVERIFY(!maps.isEmpty());
    // The maps hold full paths, so a bare name such as libqjpeg.so matches as a substring of its
    // line.
    for (const QString& plugin : plugins)
        QVERIFY2(!maps.contains(plugin.toUtf8()), qPrintable(plugin));
}

void TestProgramStyle::groupBoxAsTheDesktopStyleDrawsIt_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    // 0 keeps the box's default font size.
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("flat");
    QTest::newRow("titled") << QStringLiteral("SORT ORDER") << false << 0 << false << false;
    QTest::newRow("no title") << QString() << false << 0 << false << false;
    QTest::newRow("checkable, no title") << QString() << true << 0 << false << false;
    QTest::newRow("14 points, dark") << QStringLiteral("REPORTS") << false << 14 << true << false;
    QTest::newRow("flat") << QStringLiteral("Settings") << false << 0 << false << true;
}

void TestProgramStyle::groupBoxAsTheDesktopStyleDrawsIt() {
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    QFETCH(int, points);
    QFETCH(bool, dark);
    QFETCH(bool, flat);
    // Both styles are made from the same name but are separate objects, so the reference drawing
    // does not go through ProgramStyle.
    std::unique_ptr<QStyle> desktop(QStyleFactory::create(chosenStyle));
    QVERIFY(desktop);
    ProgramStyle ours(QStyleFactory::create(chosenStyle));
    QGroupBox box(title);
    box.setCheckable(checkable);
    box.setFlat(flat);
    if (points > 0) {
        QFont f = box.font();
        f.setPointSize(points);
        box.setFont(f);
    }
    if (dark) {
        QPalette p = box.palette();
        p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        p.setColor(QPalette::WindowText, Qt::white);
        box.setPalette(p);
    }
    box.resize(220, 120);
    // One box is drawn twice, so size, font and palette are equal and only the style can make the
    // images differ.
    const QImage expected = drawnUnder(box, desktop.get());
    const QImage got = drawnUnder(box, &ours);
    // Done before the comparison, because QCOMPARE returns from the function on failure and the
    // box must not be left pointing at a style.
    box.setStyle(nullptr);
    QCOMPARE(got, expected);
}

void TestProgramStyle::arrowsAsTheDesktopStyleDrawsThem_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << false;
    QTest::newRow("horizontal, right to left")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << true;
    QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton) << false;
    // Any other icon is the desktop style's own.
    QTest::newRow("message box warning") << int(QStyle::SP_MessageBoxWarning) << false;
}

void TestProgramStyle::arrowsAsTheDesktopStyleDrawsThem() {
    QFETCH(int, which);
    QFETCH(bool, rightToLeft);
    std::unique_ptr<QStyle> desktop(QStyleFactory::create(chosenStyle));
    QVERIFY(desktop);
    ProgramStyle ours(QStyleFactory::create(chosenStyle));
    QStyleOption option;
    // The direction reaches the style only through this option, as no widget is passed to
    // standardIcon.
    option.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    const auto sp = QStyle::StandardPixmap(which);
    const QIcon expected = desktop->standardIcon(sp, &option);
    const QIcon got = ours.standardIcon(sp, &option);
    // Two null icons would both report no sizes, and the loop below would then compare nothing.
    QVERIFY(!expected.isNull());
    QVERIFY(!got.isNull());
    QCOMPARE(got.availableSizes(), expected.availableSizes());
    for (const QSize& size : expected.availableSizes()) {
        QCOMPARE(got.actualSize(size), expected.actualSize(size));
        QCOMPARE(got.pixmap(size).toImage(), expected.pixmap(size).toImage());
    }
    // A copy draws the same.
    const QIcon copy = got;
    QCOMPARE(copy.pixmap(16).toImage(), expected.pixmap(16).toImage());
}

// Installs the style itself, so it does not depend on the first test, which may have been skipped
// before its install call.
void TestProgramStyle::installedOnce() {
    installProgramStyle();
    QStyle* style = QApplication::style();
    auto* ours = qobject_cast<ProgramStyle*>(style);
    QVERIFY(ours);
    QCOMPARE(ours->baseStyle()->name(), chosenStyle);
    installProgramStyle();
    // Comparing pointers shows that the second call left the same object in place; a new wrapper
    // around the first would fail here.
    QCOMPARE(QApplication::style(), style);
}

// Creates the QApplication before the slots run, so initTestCase already has a style to read.
QTEST_MAIN(TestProgramStyle)
#include "test_program_style.moc"
