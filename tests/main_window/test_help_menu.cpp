// The Help menu of the main window with the help file the program ships.
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"

#include <QAction>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <memory>
#include <optional>

using namespace vx;

namespace {
// VORANTIX_SOURCE_DIR has to be a string literal, since the compiler joins it to the path behind
// it. The guide is thus read from the source tree.
const QString ShippedHelp = QStringLiteral(VORANTIX_SOURCE_DIR "/assets/vorantix.hlp");

// Looked up afresh on each call, because cleanup() quits the viewer after every test. The viewer's
// window must exist by then, so open help first.
QTextBrowser* browser() {
    return HelpViewer::instance().window()->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
}
QListWidget* indexList() {
    return HelpViewer::instance().window()->findChild<QListWidget*>(QStringLiteral("IndexList"));
}
// The line at the top of the visible help text.
QString topLine() {
    // The point is relative to the viewport, so the answer follows the scroll position. Taking the
    // whole block gives a heading in full even where it wraps.
    return browser()->cursorForPosition(QPoint(4, 4)).block().text().trimmed();
}
} // namespace

// Each test gets its own data directory and a started program, opens help through a menu action or
// a topic number, and then reads what the shared viewer displays. The viewer is a singleton that
// outlives the program, so cleanup() has to quit it between tests. init() leaves the data
// directory's copy as the sole source of the guide; the tests of the fallback and of the
// household's copy set the places anew.
class TestHelpMenu : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void contentsOpensTheGuide();
    void topicsOpenTheirSubject_data();
    void topicsOpenTheirSubject();
    void indexLeadsIntoTheGuide();
    void usingHelp();
    void missingHelpFileChangesNothingElse();
    void builtInGuideWhenNoneIsInstalled();
    void householdCopyWins();

  private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> program;
    std::optional<vxtest::ProgramTestSetup> setup_;
};

// The setup with its fixed date comes before the program, which is built and started under it. If
// a check here fails, Qt Test skips the test function.
void TestHelpMenu::init() {
    setup_.emplace(QDate(2026, 3, 15));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // As the start script does on the first start.
    vxtest::writeFile(dataPath(dir->path(), QStringLiteral("vorantix.hlp")),
                      vxtest::readFile(ShippedHelp));
    program = std::make_unique<Program>(dir->path());
    // Only the data directory's copy counts, unless a test says otherwise.
    program->documents.installedDir.clear();
    program->documents.builtInDir.clear();
    QVERIFY(program->startUp());
}

void TestHelpMenu::cleanup() {
    // The viewer goes first, so that no window is carried into the next test. The program is
    // destroyed before the directory it works in is removed.
    HelpViewer::instance().quit();
    program.reset();
    dir.reset();
    setup_.reset();
}

void TestHelpMenu::contentsOpensTheGuide() {
    program->main->mnuContents->trigger();
    QVERIFY(HelpViewer::instance().isShown());
    QVERIFY(QTest::qWaitForWindowExposed(HelpViewer::instance().window()));
    QCOMPARE(topLine(), QStringLiteral("VORANTIX 2.0 Help"));
    const QString text = browser()->toPlainText();
    for (const char* subject : {"The main window", "Entering a new claim", "Backup and restore",
                                "CHAMPUS data and the claim form", "The data files"})
        QVERIFY2(text.contains(QString::fromLatin1(subject)), subject);
    // Every link of the guide leads to a place in it.
    const QString html = QString::fromUtf8(vxtest::readFile(ShippedHelp));
    // Matches links inside the page whose names consist of lower-case letters and digits:
    // href="#abc1" yields abc1, and the guide must then contain name="abc1".
    const QRegularExpression href(QStringLiteral("href=\"#([a-z0-9]+)\""));
    auto it = href.globalMatch(html);
    int links = 0;
    while (it.hasNext()) {
        const QString target = it.next().captured(1);
        QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(target)), qPrintable(target));
        ++links;
    }
    // Keeps the loop from passing on nothing: if the pattern stopped matching, links would stay 0.
    QVERIFY(links > 15);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestHelpMenu::topicsOpenTheirSubject_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("heading");
    QTest::newRow("4 memorized dates") << 4 << QStringLiteral("Memorized dates");
    QTest::newRow("6 all records") << 6 << QStringLiteral("The all records report");
    QTest::newRow("7 name or provider")
        << 7 << QStringLiteral("The claims of one family member or one provider");
    QTest::newRow("9 not paid") << 9
                                << QStringLiteral(
                                       "Claims not paid by the primary or secondary insurer");
    QTest::newRow("12 records list") << 12 << QStringLiteral("The records list");
    QTest::newRow("40 year summary") << 40 << QStringLiteral("The year summary");
}

void TestHelpMenu::topicsOpenTheirSubject() {
    QFETCH(int, topic);
    QFETCH(QString, heading);
    HelpViewer::instance().showTopic(program->main, topic);
    QVERIFY(QTest::qWaitForWindowExposed(HelpViewer::instance().window()));
    // The heading has to be the first visible line, so loading the guide without scrolling to the
    // topic is not enough.
    QCOMPARE(topLine(), heading);
}

void TestHelpMenu::indexLeadsIntoTheGuide() {
    program->main->mnuIndex->trigger();
    QVERIFY(HelpViewer::instance().isShown());
    QListWidget* list = indexList();
    QVERIFY(list && list->isVisible());
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    for (const char* entry : {"Backup and restore", "Cues", "Memorized dates", "FILE ERROR",
                              "RESTORING DATABASE", "vorantix.ini", "Go To Date", "net cost"})
        QVERIFY2(entries.contains(QString::fromLatin1(entry)), entry);
    // A keyword leads to where its subject is explained, not to the list of
    // subjects at the top.
    const QTextCursor firstSection = browser()->document()->find(
        QStringLiteral("The main window"), browser()->document()->find(QStringLiteral("Messages")));
    // The inner search stops at "Messages" and the outer one goes on from there, which passes over
    // an earlier mention of "The main window" in the list of subjects. A null cursor means the
    // heading was not found.
    QVERIFY(!firstSection.isNull());
    for (int i = 0; i < list->count(); ++i) {
        // The item's user data is a character position in the document. An item without one reads
        // as 0 and fails the comparison, as it lies before the first section.
        const int position = list->item(i)->data(Qt::UserRole).toInt();
        QVERIFY2(position >= firstSection.selectionStart(), qPrintable(list->item(i)->text()));
    }
}

void TestHelpMenu::usingHelp() {
    program->main->mnuUsingHelp->trigger();
    QVERIFY(HelpViewer::instance().isShown());
    QVERIFY(browser()->toPlainText().contains(QStringLiteral("How to use Help")));
}

void TestHelpMenu::missingHelpFileChangesNothingElse() {
    // The file goes after start-up, so the viewer has to notice its absence when help is opened.
    // With the other places emptied by init(), no guide is left, and the window shows a notice in
    // place of a message box.
    QVERIFY(fileops::remove(dataPath(dir->path(), QStringLiteral("vorantix.hlp"))));
    program->main->mnuContents->trigger();
    QVERIFY(browser()->toPlainText().contains(QStringLiteral("Help is not available")));
    QVERIFY(msgtest::calls().isEmpty());
    QVERIFY(program->main->isVisible());
}

void TestHelpMenu::builtInGuideWhenNoneIsInstalled() {
    // Started from the build tree: no copy in the data directory, nothing
    // installed beside the program; the guide built into it opens.
    QVERIFY(fileops::remove(dataPath(dir->path(), QStringLiteral("vorantix.hlp"))));
    // Replaces the places init() had emptied. The "bin" folder was not created, so nothing can be
    // found beside the program.
    program->documents = defaultDocumentPlaces(dir->path(), dir->filePath(QStringLiteral("bin")));
    program->main->mnuContents->trigger();
    QCOMPARE(topLine(), QStringLiteral("VORANTIX 2.0 Help"));
    QVERIFY(!browser()->toPlainText().contains(QStringLiteral("Help is not available")));
    // Its topics and index work as the file's do.
    program->main->mnuIndex->trigger();
    QVERIFY(indexList()->count() > 5);
}

// The short page overwrites the copy made by init(), and the default places are set again, so its
// heading on top shows that the data directory is preferred.
void TestHelpMenu::householdCopyWins() {
    vxtest::writeFile(dataPath(dir->path(), QStringLiteral("vorantix.hlp")),
                      "<html><body><h1>Our own notes</h1></body></html>");
    program->documents = defaultDocumentPlaces(dir->path(), QString());
    program->main->mnuContents->trigger();
    QCOMPARE(topLine(), QStringLiteral("Our own notes"));
}

QTEST_MAIN(TestHelpMenu)
#include "test_help_menu.moc"
