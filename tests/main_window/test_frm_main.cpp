// The main window as laid out: controls, captions, menus and the cue rules.
#include "claims/frm_update.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "ui_util/filtered_edit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace vx;

namespace {
// Returns the visible caption for the three widget kinds that have one: buttons, labels and group
// boxes. For lists and edits it returns a null string, which compares equal to the empty caption
// their table rows give. Mnemonic ampersands stay in, so "&New" is compared with its ampersand.
QString captionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return QString();
}

// Collects the indexes in ascending order, so the result can be compared directly with a list
// built by counting up. isVisible() is true only while the ancestors are visible too, so a cue
// inside a frame counts only when that frame shows. The 11 matches LblCue0 to LblCue10 and has to
// change if cues are added.
QList<int> visibleCues(const FrmMain& w) {
    QList<int> shown;
    for (int i = 0; i < 11; ++i)
        if (w.LblCue[size_t(i)]->isVisible())
            shown.append(i);
    return shown;
}
} // namespace

// Qt Test calls init() and cleanup() around every data row as well as every plain test, so each
// row gets a new Program on its own empty directory and no row sees what another changed. The
// _data slots fill the table for the test slot of the same name.
class TestFrmMain : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void controlsWhereTheTablePutsThem_data();
    void controlsWhereTheTablePutsThem();
    void menus();
    void cueRules_data();
    void cueRules();
    void sortLabelFollowsTheProgram();
    void sortPanelsReadableOnADarkPalette();
    void paddedProviderNamesFit();

  private:
    // Declaration order would destroy setup_ first and the directory last; cleanup() resets the
    // three by hand so that the program goes first instead.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> program;
    std::optional<vxtest::ProgramTestSetup> setup_;
};

// The setup comes first because the Program has to be created and started inside it, with the date
// fixed at 15 March 2026. A failed QVERIFY here keeps the test body from running, which matters
// because the tests dereference program->main without checking it.
void TestFrmMain::init() {
    setup_.emplace(QDate(2026, 3, 15));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    program = std::make_unique<Program>(dir->path());
    QVERIFY(program->startUp());
}

void TestFrmMain::cleanup() {
    // Reverse order of init(): the program must be gone before the directory it was given is
    // deleted, and both before the setup ends.
    program.reset();
    dir.reset();
    setup_.reset();
}

// One row per control: object name, object name of its direct parent, caption, and position in
// twips. Positions are relative to that parent, so CmndNew at 150, 720 is measured from the corner
// of Frame1, not of the window.
void TestFrmMain::controlsWhereTheTablePutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");
    const QString window = QStringLiteral("MainSurface");
    const QString records = QStringLiteral("Frame1");
    const QString sort = QStringLiteral("Frame2");
    const QString reports = QStringLiteral("Frame3");
    struct Row {
        const char* name;
        QString in;
        const char* caption;
        int l, t, w, h;
    };
    // Cues 6 to 8 are children of Frame3, but 9 and 10 belong to the window although they describe
    // buttons in that frame. They sit just left of it: LblCue9 ends at 3480 + 885 = 4365, and
    // Frame3 starts at 4440.
    const Row rows[] = {
        {"LblCaption3", window, "VORANTIX", 2160, 50, 5655, 495},
        {"LblCaption4", window, "vers. 2.0", 4320, 550, 975, 255},
        {"Frame1", window, "RECORDS", 360, 1260, 3615, 2175},
        {"CmndNew", records, "&New", 150, 720, 975, 600},
        {"CmndList", records, "&List", 1290, 720, 975, 600},
        {"CmndUpdate", records, "&Update", 2430, 720, 975, 600},
        {"Frame2", window, "SORT ORDER", 840, 3960, 2200, 1335},
        {"LblSort", sort, "DATE", 360, 360, 1455, 300},
        {"CmndSort", sort, "&Sort", 720, 840, 735, 375},
        {"Frame3", window, "REPORTS", 4440, 1260, 4800, 4200},
        {"LblCaption0", reports, "RECORD DATES", 1440, 240, 1995, 195},
        {"LstRep", reports, "", 240, 600, 1000, 420},
        {"TxtDate0", reports, "", 1800, 600, 975, 375},
        {"LblCaption1", reports, "TO", 3000, 700, 300, 255},
        {"TxtDate1", reports, "", 3480, 600, 975, 375},
        {"LblCaption2", reports, "REPORT OPTIONS", 1500, 1320, 1995, 255},
        {"CmndAll", reports, "&All", 240, 1680, 1300, 600},
        {"CmndPrimary", reports, "At Pr&imary", 1800, 1680, 1300, 600},
        {"CmndSecondary", reports, "At S&econdary", 3320, 1680, 1300, 600},
        {"CmndNames", reports, "By Na&me", 240, 2520, 1300, 600},
        {"ListNames", reports, "", 1800, 2560, 2000, 420},
        {"CmndProvider", reports, "By Pro&vider", 240, 3360, 1300, 600},
        {"ListProv", reports, "", 1800, 3420, 2700, 420},
        {"CmndExit", window, "E&xit", 8160, 5600, 975, 600},
        {"LblCue0", window, "Enter new record data", 480, 600, 1005, 390},
        {"LblCue1", window, "List all records in selected sort order", 1440, 600, 1455, 585},
        {"LblCue2", window, "Update or edit records, sequence in selected sort order ", 2400, 600,
         1965, 585},
        {"LblCue3", window, "Selects sort order for Lists, Records and Reports", 1080, 5520, 1605,
         585},
        {"LblCue4", window, "Memorized list of report date ranges", 4560, 600, 1245, 585},
        {"LblCue5", window, "Report start and end dates, from list or manual entry", 6510, 600,
         1785, 585},
        {"LblCue6", reports, "All records within date range", 105, 1080, 1515, 390},
        {"LblCue7", reports, "Claims sent to primary insurer and not returned", 1600, 1080, 1725,
         585},
        {"LblCue8", reports, "Claims sent to secondary insurer and not returned", 3160, 1080, 1575,
         585},
        {"LblCue9", window, "Records of selected name", 3480, 3800, 885, 780},
        {"LblCue10", window, "Records of selected provider", 3465, 4680, 885, 780},
    };
    // The four numbers go in as left, top, width and height, and the test reads the same four
    // back. QRect's right() and bottom() are one less than left plus width and top plus height, so
    // they would not give the table's sums.
    for (const Row& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << r.in
                              << QString::fromLatin1(r.caption) << QRect(r.l, r.t, r.w, r.h);
}

void TestFrmMain::controlsWhereTheTablePutsThem() {
    QFETCH(QString, name);
    QFETCH(QString, in);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    FrmMain& w = *program->main;
    // findChild searches the whole tree below the window, so finding the control says nothing
    // about where it sits; the parent is checked separately below.
    auto* control = w.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), in);
    QCOMPARE(captionOf(control), caption);
    // geometry() is in the parent's coordinates, as the table is. The expected pixels come from
    // twipsRect, so the table needs no pixel values of its own.
    QCOMPARE(control->geometry(),
             twipsRect(twips.left(), twips.top(), twips.width(), twips.height()));
    // Nothing sticks out of the window or its frame.
    QVERIFY(control->parentWidget()->rect().contains(control->geometry()));
    // Cues start hidden and appear only through the mouse rules; everything else in the table must
    // be visible right after start-up.
    if (name.startsWith(QLatin1String("LblCue")))
        QVERIFY(!control->isVisible());
    else
        QVERIFY(control->isVisible());
}

// Flattens each menu to one line, "title: item | item", with a separator written as "-". Comparing
// the whole list then checks wording, mnemonics, grouping and order at once. Each entry of the
// menu bar must own a menu, since its actions are read without a check.
void TestFrmMain::menus() {
    FrmMain& w = *program->main;
    QStringList seen;
    for (QAction* top : w.menuBar()->actions()) {
        QStringList items;
        for (QAction* a : top->menu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        seen << top->text() + QStringLiteral(": ") + items.join(QStringLiteral(" | "));
    }
    const QStringList expected = {
        QStringLiteral("&File: &Restore database | Restore from a &Saved Copy | - | &Import "
                       "Claims... | &Undo Last Import | - | &About | - | E&xit"),
        QStringLiteral("&Records: &New | &Update/Edit | - | &CHAMPUS Data | &Insurers..."),
        QStringLiteral("Re&ports: &All | Not Paid by &Primary | Not Paid by &Secondary | - | "
                       "&Year Summary | &Follow Up | &Tax Year"),
        QStringLiteral("Lis&ts: Memorized &Dates | &Family Members | &Providers"),
        QStringLiteral("&Help: &Cues On | Cues &Off | - | Con&tents | &Index | &Using Help | - | "
                       "&Read Me"),
    };
    QCOMPARE(seen, expected);
    QVERIFY(!w.mnuRestore->isEnabled());
    QVERIFY(w.mnuCuesOn->isCheckable() && w.mnuCuesOff->isCheckable());
    QCOMPARE(w.windowTitle(), QStringLiteral("VORANTIX"));
    // The icon comes once the window has been painted, and with it every
    // window of the program carries it.
    QTRY_VERIFY(program->startUpFinished());
    QVERIFY(!w.windowIcon().isNull());
    QVERIFY(!QApplication::windowIcon().isNull());
    // Caption labels name the boxes they caption; the rest have names of
    // their own.
    QCOMPARE(w.LblCaption[1]->buddy(), w.TxtDate[1]);
    QCOMPARE(w.LblCaption[0]->buddy(), w.TxtDate[0]);
    // The casts give the braced list a single element type; without them the mixed pointer types
    // would not deduce. These widgets need an accessible name set on them, and the object name is
    // printed when one is missing.
    for (QWidget* c : {static_cast<QWidget*>(w.LstRep), static_cast<QWidget*>(w.ListNames),
                       static_cast<QWidget*>(w.ListProv), static_cast<QWidget*>(w.LblSort)})
        QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
}

// Each row names a widget to move onto and the cue indexes affected. Cues absent from the hide
// list must stay as they were. Buttons clear the cues of their neighbours: List hides 0 and 2, the
// cues of New and Update, while Names hides 6 and 10, those of the buttons above and below it.
void TestFrmMain::cueRules_data() {
    QTest::addColumn<QString>("area");
    QTest::addColumn<QPoint>("at"); // (-1, -1): the middle
    QTest::addColumn<QList<int>>("hide");
    QTest::addColumn<QList<int>>("show");
    // Where the mouse comes from: the title, which changes nothing, unless
    // given.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QPoint>("fromAt");
    const QPoint middle(-1, -1);
    QTest::newRow("New") << "CmndNew" << middle << QList<int>{1} << QList<int>{0} << QString()
                         << QPoint();
    QTest::newRow("List") << "CmndList" << middle << QList<int>{0, 2} << QList<int>{1} << QString()
                          << QPoint();
    QTest::newRow("Update") << "CmndUpdate" << middle << QList<int>{1} << QList<int>{2} << QString()
                            << QPoint();
    QTest::newRow("Sort") << "CmndSort" << middle << QList<int>{} << QList<int>{3} << QString()
                          << QPoint();
    QTest::newRow("LstRep") << "LstRep" << middle << QList<int>{} << QList<int>{4} << QString()
                            << QPoint();
    QTest::newRow("TxtDate0") << "TxtDate0" << middle << QList<int>{} << QList<int>{5} << QString()
                              << QPoint();
    QTest::newRow("TxtDate1") << "TxtDate1" << middle << QList<int>{} << QList<int>{5} << QString()
                              << QPoint();
    QTest::newRow("All") << "CmndAll" << middle << QList<int>{7, 9} << QList<int>{6} << QString()
                         << QPoint();
    QTest::newRow("Primary") << "CmndPrimary" << middle << QList<int>{6, 8} << QList<int>{7}
                             << QString() << QPoint();
    QTest::newRow("Secondary") << "CmndSecondary" << middle << QList<int>{7} << QList<int>{8}
                               << QString() << QPoint();
    QTest::newRow("Names") << "CmndNames" << middle << QList<int>{6, 10} << QList<int>{9}
                           << QString() << QPoint();
    QTest::newRow("Provider") << "CmndProvider" << middle << QList<int>{9} << QList<int>{10}
                              << QString() << QPoint();
    // Frames get an explicit point because their middle can lie on a child. The middle of Frame1
    // is about 1807, 1087 in twips, inside CmndList, which spans 1290 to 2265 across and 720 to
    // 1320 down.
    QTest::newRow("RECORDS frame") << "Frame1" << QPoint(20, 120) << QList<int>{0, 1, 2}
                                   << QList<int>{} << QString() << QPoint();
    QTest::newRow("SORT ORDER frame")
        << "Frame2" << QPoint(8, 50) << QList<int>{3} << QList<int>{} << QString() << QPoint();
    // The middle of this frame falls on CmndPrimary, hence the point near the corner. The frame
    // also clears 4, 5, 9 and 10, although those labels are children of the window.
    QTest::newRow("REPORTS frame") << "Frame3" << QPoint(10, 20) << QList<int>{4, 5, 6, 7, 8, 9, 10}
                                   << QList<int>{} << QString() << QPoint();
    QTest::newRow("background") << "MainSurface" << QPoint(20, 300)
                                << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << QList<int>{}
                                << QString() << QPoint();
    // From their frame onto the control: nothing changes.
    QTest::newRow("name list") << "ListNames" << middle << QList<int>{} << QList<int>{} << "Frame3"
                               << QPoint(10, 20);
    QTest::newRow("provider list")
        << "ListProv" << middle << QList<int>{} << QList<int>{} << "Frame3" << QPoint(10, 20);
    QTest::newRow("sort label") << "LblSort" << middle << QList<int>{} << QList<int>{} << "Frame2"
                                << QPoint(8, 50);
    QTest::newRow("a caption") << "LblCaption0" << middle << QList<int>{} << QList<int>{}
                               << "Frame3" << QPoint(10, 20);
}

// Runs each row twice, with cues on and then off, in the same window. Each pass sets the cues,
// parks the mouse at the start, forces all cues visible and only then moves onto the target, so
// what is left visible shows the effect of that last move alone.
void TestFrmMain::cueRules() {
    QFETCH(QString, area);
    QFETCH(QPoint, at);
    QFETCH(QList<int>, hide);
    QFETCH(QList<int>, show);
    QFETCH(QString, from);
    QFETCH(QPoint, fromAt);
    FrmMain& w = *program->main;
    // Mouse moves need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* target = w.findChild<QWidget*>(area);
    QVERIFY(target);
    // Only x is tested, so a negative x always means the middle, whatever y is.
    const QPoint point = at.x() < 0 ? target->rect().center() : at;
    for (bool off : {false, true}) {
        program->setCuesOff(off);
        // Without a position, mouseMove goes to the centre of the widget, here the title label.
        if (from.isEmpty())
            QTest::mouseMove(w.LblCaption[3]);
        else
            QTest::mouseMove(w.findChild<QWidget*>(from), fromAt);
        // Must come after setCuesOff and the starting move, as it overwrites whatever either did
        // to the cues. Starting from all visible makes every hide observable.
        for (QLabel* cue : w.LblCue)
            cue->show();
        QTest::mouseMove(target, point);
        QList<int> expected;
        // For the New row, hide is {1}, so 0 and 2 to 10 are expected. That holds in both passes:
        // hiding goes on when cues are turned off.
        for (int i = 0; i < 11; ++i)
            if (!hide.contains(i) || (!off && show.contains(i)))
                expected.append(i);
        QCOMPARE(visibleCues(w), expected);
    }
}

// The label is read straight after each call with no event processing between, so setSortOrder has
// to update it before returning. The start-up caption, "DATE", is covered by the control table.
void TestFrmMain::sortLabelFollowsTheProgram() {
    FrmMain& w = *program->main;
    program->setSortOrder(SortOrder::Record);
    QCOMPARE(w.LblSort->text(), QStringLiteral("#"));
    program->setSortOrder(SortOrder::Provider);
    QCOMPARE(w.LblSort->text(), QStringLiteral("PROVIDER"));
}

void TestFrmMain::sortPanelsReadableOnADarkPalette() {
    // The grey sort panels of the main and update windows keep black text
    // on grey whatever the desktop's palette.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    for (QLabel* lb : {program->main->LblSort, program->updateWindow()->LblSort}) {
        // Without auto fill, the label would let its parent's background show through, and the
        // grey in its palette would not be painted.
        QVERIFY(lb->autoFillBackground());
        QCOMPARE(lb->palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(lb->palette().color(QPalette::WindowText), QColor(Qt::black));
        lb->setText(QStringLiteral("PROVIDER"));
        // Checks what is actually painted, not just the palette. grab() renders the label into a
        // pixmap, and the pixel near the corner stands for the background, clear of the text.
        const QImage shot = lb->grab().toImage();
        QCOMPARE(QColor(shot.pixel(1, 1)), QColor(192, 192, 192));
        // Counts pixels darker than grey level 96. The panel's 192 and the dark palette's light
        // text at 230 both stay above that, so only dark text can bring the count over 10.
        int darkPixels = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                darkPixels += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
        QVERIFY2(darkPixels > 10, qPrintable(lb->window()->objectName()));
    }
    // The palette belongs to the whole application and outlives this test's Program, so it is put
    // back for the tests that follow.
    QApplication::setPalette(before);
}

void TestFrmMain::paddedProviderNamesFit() {
    // Providers come padded to 30 characters: the blanks call for neither a
    // horizontal scroll bar nor an ellipsis.
    FrmMain& w = *program->main;
    // A scroll bar in a window not yet shown reports itself invisible, so the check below would
    // mean nothing without this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // leftJustified fills up with blanks: "Dr. Miller" has 10 characters and gets 20 more.
    program->providerNames.setTexts({QStringLiteral("Main St Pharmacy").leftJustified(30),
                                     QStringLiteral("Dr. Miller").leftJustified(30)});
    // Lets the list finish any pending layout before its scroll bar is examined.
    QCoreApplication::processEvents();
    QVERIFY(!w.ListProv->horizontalScrollBar()->isVisible());
    QCOMPARE(w.ListProv->textElideMode(), Qt::ElideNone);
    // Both entries stand in the list's view.
    QVERIFY(w.ListProv->rowRect(1).top() < w.ListProv->viewport()->height());
}

// Supplies main() with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFrmMain)
#include "test_frm_main.moc"
