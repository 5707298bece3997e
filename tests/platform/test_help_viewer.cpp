/*
 * Drives the single HelpViewer through the commands a program would give it and reads the outcome
 * from the widgets in its window, which are found by object name. One fixture file is written
 * before the first test. A test typically names the help file, asks for a page or the index, and
 * then compares the line at the top of the visible text with the heading it should have reached.
 * As the viewer outlives each test, cleanup quits it so that the next one starts without a window.
 */
#include "platform/gui_help_viewer.h"

#include "common/support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using namespace vx;

namespace {
// A help file long enough that every section needs scrolling to.
QByteArray helpFixture() {
    // The filler also follows the last heading. Without text below it the scroll bar would reach
    // its end too soon, and that heading could not come to the top.
    QByteArray filler;
    for (int i = 0; i < 40; ++i)
        filler += "<p>Filler paragraph " + QByteArray::number(i) + ".</p>\n";
    // Only topic1 and topic4 have anchors; the last two headings can be reached through the index
    // alone. "Printing reports" stands in the text twice, first as the link and later as the
    // heading.
    return "<html><head><title>VORANTIX Help</title>\n"
           "<meta name=\"keywords\" content=\"hourglass; claim form\">\n"
           "</head><body>\n"
           "<h1>VORANTIX Help Contents</h1>\n"
           "<p><a href=\"#topic4\">Printing reports</a></p>\n" +
           filler +
           "<a name=\"topic1\"></a><h2>Entering a new claim</h2>\n"
           "<p>Click New.</p>\n" +
           filler +
           "<a name=\"topic4\"></a><h2>Printing reports</h2>\n"
           "<p>The hourglass shows while printing.</p>\n" +
           filler + "<h2>Memorized date ranges</h2>\n<p>Ranges.</p>\n" + filler +
           "<h2>CHAMPUS claim form</h2>\n<p>Load the claim form into the printer.</p>\n" + filler +
           "</body></html>\n";
}

// Looked up afresh on each call because quit() drops the window. Call it only after a help command
// has opened one, since window() is null before that.
QTextBrowser* browser() {
    return HelpViewer::instance().window()->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
}

QListWidget* indexList() {
    return HelpViewer::instance().window()->findChild<QListWidget*>(QStringLiteral("IndexList"));
}

// The text of the line at the top of the visible help text.
QString topLine() {
    // The point is in viewport coordinates, just inside the top left corner. block() gives the
    // whole paragraph, even where it wraps over several lines.
    QTextBrowser* b = browser();
    return b->cursorForPosition(QPoint(4, 4)).block().text();
}

QStringList indexEntries() {
    QStringList out;
    for (int i = 0; i < indexList()->count(); ++i)
        out.append(indexList()->item(i)->text());
    return out;
}
} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void contentsShowsTheStartAndEscCloses();
    void topicsOpenAtTheirAnchors();
    void keywordIndexListsHeadingsAndKeywords();
    void helpOnHelpIsBuiltIn();
    void missingFileShowsAMessage();
    void screenReaderReadsTextAndLinks();

  private:
    // Lives as long as the test object, so the fixture file stays on disk for all the tests.
    QTemporaryDir dir_;
    QString file_;
    // A widget can be a member here because QTEST_MAIN creates the application before the test
    // object.
    QWidget owner_;
};

void TestHelpViewer::initTestCase() {
    file_ = dir_.filePath(QStringLiteral("vorantix.hlp"));
    vxtest::writeFile(file_, helpFixture());
    owner_.resize(300, 200);
    owner_.show();
}

// Runs after each test, failed ones included. quit() must drop the window altogether, while Escape
// only hides it.
void TestHelpViewer::cleanup() {
    HelpViewer::instance().quit();
    QVERIFY(!HelpViewer::instance().window());
    QVERIFY(!HelpViewer::instance().isShown());
}

void TestHelpViewer::contentsShowsTheStartAndEscCloses() {
    HelpViewer& help = HelpViewer::instance();
    help.setHelpFile(file_);
    // Naming the file opens nothing; the window comes with the first command.
    QVERIFY(!help.isShown());
    help.contents(&owner_);
    QVERIFY(help.isShown());
    // topLine() depends on where the text is laid out and scrolled, so the tests wait for the
    // window to be on screen before they use it.
    QVERIFY(QTest::qWaitForWindowExposed(help.window()));
    QCOMPARE(help.window()->windowTitle(), QStringLiteral("VORANTIX Help"));
    QCOMPARE(topLine(), QStringLiteral("VORANTIX Help Contents"));
    // The same window comes back for the next command.
    QWidget* first = help.window();
    help.showTopic(&owner_, 4);
    QCOMPARE(help.window(), first);
    help.contents(&owner_);
    // The view was at topic 4, so contents has to scroll back to the top and not merely show the
    // window.
    QCOMPARE(browser()->verticalScrollBar()->value(), 0);

    QTest::keyClick(browser(), Qt::Key_Escape);
    QVERIFY(!help.isShown());
    // Hidden but not destroyed: the window object is still there after Escape.
    QVERIFY(help.window());
}

void TestHelpViewer::topicsOpenAtTheirAnchors() {
    HelpViewer& help = HelpViewer::instance();
    help.setHelpFile(file_);
    help.showTopic(&owner_, 4);
    QVERIFY(QTest::qWaitForWindowExposed(help.window()));
    QCOMPARE(topLine(), QStringLiteral("Printing reports"));
    help.showTopic(&owner_, 1);
    QCOMPARE(topLine(), QStringLiteral("Entering a new claim"));
    // A topic the file does not have: its start.
    help.showTopic(&owner_, 99);
    // The view stood at topic 1 before this call, so the start at the top shows a real move and
    // not a request that was ignored.
    QCOMPARE(topLine(), QStringLiteral("VORANTIX Help Contents"));

    // The contents' link to the same place, clicked.
    QTextBrowser* b = browser();
    // The search runs from the start of the document and so finds the link, not the heading of the
    // same words further down.
    const QTextCursor link = b->document()->find(QStringLiteral("Printing reports"));
    QVERIFY(!link.isNull());
    QTextCursor start(b->document());
    // Two characters into the match puts the click well within the link's words. cursorRect() is
    // in viewport coordinates, which is why the click goes to the viewport.
    start.setPosition(link.selectionStart() + 2);
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, b->cursorRect(start).center());
    QCOMPARE(topLine(), QStringLiteral("Printing reports"));
    // Back returns to the place the link was clicked.
    auto* back = help.window()->findChild<QAbstractButton*>(QStringLiteral("CmndBack"));
    QVERIFY(back);
    back->click();
    QCOMPARE(topLine(), QStringLiteral("VORANTIX Help Contents"));
}

void TestHelpViewer::keywordIndexListsHeadingsAndKeywords() {
    HelpViewer& help = HelpViewer::instance();
    help.setHelpFile(file_);
    // An empty key lists every entry.
    help.search(&owner_, QString());
    QVERIFY(QTest::qWaitForWindowExposed(help.window()));
    QVERIFY(indexList()->isVisible());
    // The list and the text take turns in the window: opening the index hides the browser, and
    // choosing an entry brings it back.
    QVERIFY(!browser()->isVisible());
    // Four h2 headings and the two keywords of the meta tag, sorted without regard to case; with
    // case, "claim form" and "hourglass" would come last. The h1 title is not an entry.
    QCOMPARE(
        indexEntries(),
        (QStringList{QStringLiteral("CHAMPUS claim form"), QStringLiteral("claim form"),
                     QStringLiteral("Entering a new claim"), QStringLiteral("hourglass"),
                     QStringLiteral("Memorized date ranges"), QStringLiteral("Printing reports")}));

    // Typing into the filter box narrows the list.
    auto* filter = help.window()->findChild<QLineEdit*>(QStringLiteral("IndexFilter"));
    QVERIFY(filter);
    // Lower-case "me" has to find "Memorized", so the filter ignores case too.
    QTest::keyClicks(filter, QStringLiteral("me"));
    QCOMPARE(indexEntries(), QStringList{QStringLiteral("Memorized date ranges")});
    // Return in the filter box opens the one entry left, and the text moves to a heading that has
    // no anchor.
    QTest::keyClick(filter, Qt::Key_Return);
    QVERIFY(browser()->isVisible());
    QCOMPARE(topLine(), QStringLiteral("Memorized date ranges"));

    // A key given by the program; a keyword leads to the text that names it.
    help.search(&owner_, QStringLiteral("hour"));
    // The new key replaces the "me" typed before; both together would match nothing.
    QCOMPARE(indexEntries(), QStringList{QStringLiteral("hourglass")});
    indexList()->setCurrentRow(0);
    // Emitting the signal takes the place of the user's double click or Enter on the entry.
    emit indexList()->itemActivated(indexList()->item(0));
    QCOMPARE(topLine(), QStringLiteral("The hourglass shows while printing."));
}

void TestHelpViewer::helpOnHelpIsBuiltIn() {
    HelpViewer& help = HelpViewer::instance();
    help.setHelpFile(file_);
    help.helpOnHelp(&owner_);
    QVERIFY(help.isShown());
    QVERIFY(browser()->toPlainText().startsWith(QStringLiteral("How to use Help")));
    // Back to the help file afterwards.
    help.contents(&owner_);
    // The help file was not set again, so the viewer must have remembered it while showing its own
    // text.
    QVERIFY(browser()->toPlainText().startsWith(QStringLiteral("VORANTIX Help Contents")));
    help.showTopic(&owner_, 4);
    QVERIFY(QTest::qWaitForWindowExposed(help.window()));
    QCOMPARE(topLine(), QStringLiteral("Printing reports"));
}

void TestHelpViewer::missingFileShowsAMessage() {
    HelpViewer& help = HelpViewer::instance();
    // The directory "gone" is never created, so opening the file has to fail.
    const QString missing = dir_.filePath(QStringLiteral("gone/vorantix.hlp"));
    help.setHelpFile(missing);
    help.contents(&owner_);
    QVERIFY(help.isShown());
    QVERIFY2(browser()->toPlainText().contains(QStringLiteral("could not be read")),
             qPrintable(browser()->toPlainText()));
    QVERIFY(browser()->toPlainText().contains(missing));
    help.showTopic(&owner_, 4);
    // Asking for a topic keeps the message in view, and the index below is empty but still there.
    QVERIFY(browser()->toPlainText().contains(QStringLiteral("could not be read")));
    help.search(&owner_, QString());
    QCOMPARE(indexList()->count(), 0);
    // The file appearing later is read the next time help is asked for.
    help.quit();
    help.setHelpFile(file_);
    help.contents(&owner_);
    QVERIFY(browser()->toPlainText().startsWith(QStringLiteral("VORANTIX Help Contents")));
}

// The help text as a screen reader meets it: a document whose text is read
// through the text interface and whose links are links, each with its words,
// its target and a press that follows it.
void TestHelpViewer::screenReaderReadsTextAndLinks() {
    HelpViewer& help = HelpViewer::instance();
    help.setHelpFile(file_);
    help.contents(&owner_);
    QVERIFY(QTest::qWaitForWindowExposed(help.window()));
    QAccessibleInterface* doc = QAccessible::queryAccessibleInterface(browser());
    QVERIFY(doc);
    QCOMPARE(doc->role(), QAccessible::Document);
    QCOMPARE(doc->text(QAccessible::Name), QStringLiteral("Help text"));
    QAccessibleTextInterface* text = doc->textInterface();
    QVERIFY(text);
    const QString all = browser()->document()->toPlainText();
    // Equal lengths let the offsets of the text interface be used directly as positions in the
    // plain text, as the link check further down does.
    QCOMPARE(text->characterCount(), int(all.size()));
    // The title has 22 characters, and the end offset is exclusive.
    QCOMPARE(text->text(0, 22), QStringLiteral("VORANTIX Help Contents"));
    // Line by line from the caret.
    int start = 0, end = 0;
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(),
             QStringLiteral("VORANTIX Help Contents"));

    // Only the anchor with an href counts as a link; the two that merely name a place must not
    // become children.
    QCOMPARE(doc->childCount(), 1);
    QAccessibleInterface* link = doc->child(0);
    QVERIFY(link && link->isValid());
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Printing reports"));
    // Parent and child index have to agree, as a screen reader walks the tree in both directions.
    QCOMPARE(link->parent(), doc);
    QCOMPARE(doc->indexOfChild(link), 0);
    QAccessibleHyperlinkInterface* h = link->hyperlinkInterface();
    QVERIFY(h);
    QCOMPARE(h->anchorTarget(), QStringLiteral("#topic4"));
    QCOMPARE(all.mid(h->startIndex(), h->endIndex() - h->startIndex()),
             QStringLiteral("Printing reports"));
    // An accessible object reports its rectangle in screen coordinates, so it is mapped back
    // before being compared with the viewport.
    QVERIFY(browser()->viewport()->rect().intersects(
        QRect(browser()->viewport()->mapFromGlobal(link->rect().topLeft()), link->rect().size())));

    // Pressed, it goes where a click goes.
    QAccessibleActionInterface* action = link->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(topLine(), QStringLiteral("Printing reports"));

    // Another text (help on help has no links) drops the old links.
    help.helpOnHelp(&owner_);
    // The interface is asked for again after the text has changed, and the old link pointer is not
    // used any more.
    QAccessibleInterface* now = QAccessible::queryAccessibleInterface(browser());
    QCOMPARE(now->childCount(), 0);
}

QTEST_MAIN(TestHelpViewer)
#include "test_help_viewer.moc"
