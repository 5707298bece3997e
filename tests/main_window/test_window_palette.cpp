// The windows on a light and on a dark desktop palette, and with a large
// desktop font: every text keeps a readable contrast with what is behind
// it (a colour the layout forces comes with its text colour), and the
// main window's two-row lists still show two rows.
#include "champus/frm_ch_data.h"
#include "claims/frm_new_rec.h"
#include "claims/frm_saved_copies.h"
#include "claims/frm_update.h"
#include "common/support.h"
#include "followup/frm_follow_up.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "name_lists/names.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "reports/frm_list.h"
#include "reports/frm_mem_dates.h"
#include "store/list_files.h"
#include "store/records.h"
#include "summary/frm_year_summary.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace vx;

namespace {

// The relative luminance and contrast ratio of the web's accessibility
// guidelines; 4.5 is their least for normal text.
double luminance(const QColor& c) {
    // Turns a gamma-encoded channel of 0 to 1 into linear light, straight near black and a power
    // curve above. Grey 192 is 0.753 and comes out as about 0.527.
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The three weights add up to 1, so black gives 0, white gives 1 and a grey gives the value of
    // its single channel.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    // The lighter colour goes on top whichever argument it is, so the order of the two does not
    // matter. The 0.05 keeps black from dividing by zero and bounds the result to 1 through 21. On
    // grey 192, white text gives 1.05 / 0.577, about 1.8, and black text 0.577 / 0.05, about 11.5.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop: Fusion's colours as dark themes set them.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    // setColor() without a group writes all the groups, so the disabled colours must come after
    // the general ones or they would be overwritten with white.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, QColor(127, 127, 127));
    return p;
}

// The colour a widget's text stands on: its own surface when it paints one,
// else that of the nearest parent that does.
QColor surfaceBehind(const QWidget* w) {
    // The walk starts at the widget itself, so a label that fills its own background is judged on
    // that colour. It goes no higher than the enclosing window, which counts as a surface even
    // without the fill flag.
    for (const QWidget* at = w; at; at = at->parentWidget())
        if (at->autoFillBackground() || at->isWindow())
            return at->palette().color(QPalette::Window);
    return w->palette().color(QPalette::Window);
}

// Every text of the window that reads poorly: labels on their surface,
// boxes and lists on their base.  The layout's yellow "TO" on the grey of
// the memorized-dates window is its documented colour on a surface the
// layout fixes too, the same on every desktop.
QStringList poorTexts(QWidget* window) {
    QStringList poor;
    QList<QWidget*> all = window->findChildren<QWidget*>();
    // findChildren() returns descendants only, so the window is added by hand to have its own
    // colours checked too.
    all.prepend(window);
    for (QWidget* w : all) {
        // Dialogs and popups parented to this window are among its descendants but are windows of
        // their own, with their own surfaces.
        if (w->window() != window)
            continue;
        if (window->objectName() == QLatin1String("FrmMemDates") &&
            w->objectName() == QLatin1String("Label1"))
            continue;
        // QWidget::palette() selects the colour group by the widget's state, so a disabled widget
        // is measured with its disabled colours.
        const QPalette& pal = w->palette();
        double ratio = 0;
        // Views and edit fields draw their text on Base and must be caught first, before the
        // branch that compares with Window. Widgets that match neither branch, such as a plain
        // button that does not fill its background, are not measured.
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w))
            ratio = contrast(pal.color(QPalette::Base), pal.color(QPalette::Text));
        else if (qobject_cast<QLabel*>(w) || w->isWindow() || w->autoFillBackground())
            ratio = contrast(surfaceBehind(w), pal.color(QPalette::WindowText));
        else
            continue;
        // Each entry names the widget and its ratio, as in "LblSort (1.82)", so a failure message
        // shows where to look.
        if (ratio < 4.5)
            poor.append(QStringLiteral("%1 (%2)").arg(w->objectName()).arg(ratio, 0, 'f', 2));
    }
    return poor;
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so every row gets a new folder and
// program. The tests call start() themselves, because the palette or font has to be in place
// before the program builds its windows.
class TestWindowPalette : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textsReadableOnEveryPalette_data();
    void textsReadableOnEveryPalette();
    void everyWindowCarriesTheProgramIcon();
    void forcedColoursKeptOnADarkPalette_data();
    void forcedColoursKeptOnADarkPalette();
    void twoRowListsShowTwoRowsInALargeFont();

  private:
    void start();
    // Opens the window of that name, as its menu item does.
    QWidget* openWindow(const QString& which);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> p;
    // Both are read once, before a test changes anything, and cleanup() puts them back after each
    // row.
    QPalette lightPalette;
    QFont desktopFont;
};

void TestWindowPalette::initTestCase() {
    // A named style makes the drawing independent of the desktop the tests run on. It has to be
    // set before its standard palette is read below.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    lightPalette = QApplication::style()->standardPalette();
    desktopFont = QApplication::font();
}

void TestWindowPalette::init() {
    // A fixed date keeps the windows' contents from depending on the day the tests run.
    clock::setFixedToday(QDate(2026, 3, 15));
    msgtest::install();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    vxtest::writeFile(dir->filePath(QString::fromLatin1(files::Claims)), vxtest::twoClaimFile());
    // Three names here and three providers below are what the two-row list test needs: it asks for
    // at least three rows in each list.
    for (const char* name : {"Ann", "Bob", "Carl"})
        QVERIFY(AppendName(dir->path(), QString::fromLatin1(name)));
    for (const char* name : {"Clinic", "Dr. Smith", "Lab"})
        QVERIFY(AppendProvider(dir->path(), QString::fromLatin1(name)));
}

void TestWindowPalette::start() {
    // The program works on the folder init() filled, so the files must be written before this
    // point.
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
}

void TestWindowPalette::cleanup() {
    // The program goes first, while its folder still exists and before the palette and font change
    // back, so no window of one row lives on into the next.
    p.reset();
    dir.reset();
    QApplication::setPalette(lightPalette);
    QApplication::setFont(desktopFont);
    msgtest::uninstall();
    clock::setFixedToday(QDate());
}

void TestWindowPalette::textsReadableOnEveryPalette_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("which");
    // Two palettes times ten windows make twenty rows, named like "dark, list".
    for (bool dark : {false, true})
        for (const char* which :
             {"main", "list", "update", "champus", "new claim", "family members", "memorized dates",
              "follow up", "year summary", "saved copies"})
            QTest::addRow("%s, %s", dark ? "dark" : "light", which)
                << dark << QString::fromLatin1(which);
}

QWidget* TestWindowPalette::openWindow(const QString& which) {
    // Each window pointer is read only after the call that opens the window.
    QWidget* w = nullptr;
    if (which == QLatin1String("main")) {
        w = p->main;
    } else if (which == QLatin1String("list")) {
        p->openRecordsList();
        w = p->list;
    } else if (which == QLatin1String("update")) {
        p->openUpdate();
        w = p->updateWindow();
    } else if (which == QLatin1String("champus")) {
        p->openChampus();
        w = p->chData;
    } else if (which == QLatin1String("new claim")) {
        p->openNewClaim();
        w = p->newRecWindow();
    } else if (which == QLatin1String("family members")) {
        p->openNamesMaintenance();
        w = p->namesWindow();
    } else if (which == QLatin1String("follow up")) {
        p->openFollowUp();
        w = p->followUp;
    } else if (which == QLatin1String("year summary")) {
        p->openYearSummary();
        w = p->yearSummary;
    } else if (which == QLatin1String("saved copies")) {
        p->openSavedCopies();
        w = p->savedCopies;
    } else {
        // This last branch takes every name not matched above, so a new window needs its own
        // branch before it, or its rows would look at the memorized dates instead.
        p->openMemorizedDates();
        w = p->memDatesWindow();
    }
    return w;
}

void TestWindowPalette::textsReadableOnEveryPalette() {
    QFETCH(bool, dark);
    QFETCH(QString, which);
    // Set before start(), so that the windows are created under this palette, as on a real
    // desktop.
    QApplication::setPalette(dark ? darkPalette() : lightPalette);
    start();
    QWidget* w = openWindow(which);
    QVERIFY(w);
    const QStringList poor = poorTexts(w);
    // All poor texts are reported at once rather than stopping at the first.
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u", ")));
}

void TestWindowPalette::everyWindowCarriesTheProgramIcon() {
    start();
    // The icon comes once the main window has been painted.
    QTRY_VERIFY(p->startUpFinished());
    for (const char* which : {"main", "list", "update", "champus", "new claim", "family members",
                              "memorized dates", "follow up", "year summary", "saved copies"}) {
        QWidget* w = openWindow(QString::fromLatin1(which));
        QVERIFY2(w, which);
        // A pixmap is asked for, which shows that the icon really has a picture to draw.
        // windowIcon() falls back to the application's icon when a window has none of its own, and
        // that satisfies the check as well.
        QVERIFY2(!w->windowIcon().pixmap(16, 16).isNull(), which);
        w->close();
    }
}

void TestWindowPalette::forcedColoursKeptOnADarkPalette_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role"); // the background role the layout fixes
    QTest::addColumn<QColor>("background");
    // The roles are held as int to match the "role" column; the test casts them back to a
    // ColorRole.
    const int surface = QPalette::Window, base = QPalette::Base;
    const QColor grey(192, 192, 192);
    QTest::newRow("main sort label") << "main"
                                     << "LblSort" << surface << grey;
    QTest::newRow("main names list") << "main"
                                     << "ListNames" << base << QColor(Qt::white);
    QTest::newRow("main providers list") << "main"
                                         << "ListProv" << base << QColor(Qt::white);
    QTest::newRow("update sort label") << "update"
                                       << "LblSort" << surface << grey;
    // Here the control is the window itself, not a child of it.
    QTest::newRow("list window") << "list"
                                 << "FrmList" << surface << QColor(192, 255, 255);
    QTest::newRow("list report text") << "list"
                                      << "Text3" << base << grey;
    QTest::newRow("list sort label") << "list"
                                     << "LblSort" << surface << grey;
    QTest::newRow("memorized dates window") << "memorized dates"
                                            << "FrmMemDates" << surface << grey;
    QTest::newRow("memorized dates list") << "memorized dates"
                                          << "LstRep" << base << QColor(Qt::white);
}

// The documented colours stay on a dark desktop, each with dark text.
void TestWindowPalette::forcedColoursKeptOnADarkPalette() {
    QFETCH(QString, which);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QColor, background);
    QApplication::setPalette(darkPalette());
    start();
    // Rows for "main" match none of the branches below and keep this window.
    QWidget* w = p->main;
    if (which == QLatin1String("update")) {
        p->openUpdate();
        w = p->updateWindow();
    } else if (which == QLatin1String("list")) {
        p->openRecordsList();
        w = p->list;
    } else if (which == QLatin1String("memorized dates")) {
        p->openMemorizedDates();
        w = p->memDatesWindow();
    }
    // findChild() does not look at the object it is called on, so the window's own name is
    // compared first.
    QWidget* c = w->objectName() == control ? w : w->findChild<QWidget*>(control);
    QVERIFY(c);
    const auto bg = QPalette::ColorRole(role);
    // Text on Base is drawn with Text, and text on Window with WindowText, so the background role
    // decides which text colour to check.
    const QPalette::ColorRole fg = bg == QPalette::Base ? QPalette::Text : QPalette::WindowText;
    QCOMPARE(c->palette().color(bg), background);
    // The dark palette's text is white, so black here can only come from a colour set for this
    // control.
    QCOMPARE(c->palette().color(fg), QColor(Qt::black));
    // A child widget does not paint its Window colour unless this flag is set; the palette entry
    // alone would leave the parent's dark surface showing.
    if (bg == QPalette::Window)
        QVERIFY(c->autoFillBackground());
    // The picture shows it: the middle of an empty part of the control is the
    // background colour.
    if (bg == QPalette::Window && qobject_cast<QLabel*>(c)) {
        const QImage shot = c->grab().toImage();
        // The sample is taken one pixel in from the left edge at half height.
        QCOMPARE(QColor(shot.pixel(1, shot.height() / 2)), background);
    }
}

void TestWindowPalette::twoRowListsShowTwoRowsInALargeFont() {
    // Only the size differs from the desktop font. It is set before start() so that the lists are
    // laid out with it.
    QFont large = desktopFont;
    large.setPointSizeF(18);
    QApplication::setFont(large);
    start();
    for (ListBox* list : {p->main->ListNames, p->main->ListProv}) {
        QVERIFY(list->count() >= 3);
        // The row's rectangle moves with scrolling, so the list must stand at its top for the
        // comparison with the viewport to mean anything.
        list->scrollToTop();
        const QRect second = list->rowRect(1);
        // The whole row has to fit, not just its top. In a viewport 60 high, the rows of pixels
        // are 0 to 59: a second row at 30..59 passes and one at 31..60 fails.
        QVERIFY2(list->viewport()->rect().contains(second),
                 qPrintable(QStringLiteral("%1: row 2 at %2..%3, room %4")
                                .arg(list->objectName())
                                .arg(second.top())
                                .arg(second.bottom())
                                .arg(list->viewport()->height())));
    }
}

// Creates the QApplication before initTestCase() runs, which the style, palette and font calls
// there rely on.
QTEST_MAIN(TestWindowPalette)
#include "test_window_palette.moc"
