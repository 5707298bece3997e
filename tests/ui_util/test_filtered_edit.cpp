/*
 * Drives the filtered line edit and text edit with simulated keys, pastes, drops and clicks, and
 * checks which characters arrive. A key filter takes a character code and returns the code to
 * insert, or 0 to drop it; the tests show that it governs typing, pasting and dropping but not
 * text set by the program. The text edit adds a length limit that is applied after the filter, and
 * a line break can count as more than one character. The last test covers the count of displayed
 * lines, wrapped ones included. Widgets are made anew in each test, but the clipboard is shared,
 * so each paste test fills it first.
 */
#include "ui_util/filtered_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace vx;

namespace {
// The date boxes' filter: "-" and digits pass, everything else (Backspace
// included) is dropped.
int dateKey(int code) {
    // The conditional binds last, so the whole test chooses between the code and 0: '5' comes back
    // as itself, '/' gives 0.
    return code == '-' || (code >= '0' && code <= '9') ? code : 0;
}

// Sends the event a menu key would cause, then looks for the menu among the top-level windows.
// This works only if the menu is opened without blocking, as sendEvent has to return first. The
// first visible menu is taken, so a caller should close its menu before another one is opened.
// Returns null if none is showing.
QMenu* openContextMenu(QWidget* w) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            w->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w, &event);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Searches by object name because the visible caption depends on language and shortcut text.
QAction* pasteAction(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste"))
            return a;
    return nullptr;
}

// Plays a whole drag in the order Qt delivers it: enter, move, drop. The mime data can live on the
// stack because sendEvent handles each event before it returns.
void dropText(QWidget* w, const QString& text, const QPoint& pos) {
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
}
} // namespace

class TestFilteredEdit : public QObject {
    Q_OBJECT
  private slots:
    void typingThroughTheDateFilter_data();
    void typingThroughTheDateFilter();
    void keysWithoutCharactersWork();
    void filterMayReplaceCharacters();
    void pasteIsFiltered_data();
    void pasteIsFiltered();
    void pasteOfNothingAcceptedKeepsTheSelection();
    void contextMenuPasteIsFiltered();
    void dropIsFiltered();
    void programTextIsNotFiltered();
    void withoutFilterEverythingPasses();
    void clickIsSignalled();

    void textEditFilterAndMaxLength();
    void textEditPasteIsFilteredAndCut();
    void textEditLineBreaksCount();
    void displayedLinesCountWrappedLines();
};

void TestFilteredEdit::typingThroughTheDateFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits and dashes") << "03-15-1996"
                                       << "03-15-1996";
    // From 3/15.96x only 3, 1, 5, 9 and 6 pass, and they close up without gaps.
    QTest::newRow("slash, dot, letters dropped") << "3/15.96x"
                                                 << "31596";
    QTest::newRow("blank and comma dropped") << "1, 2"
                                             << "12";
}

void TestFilteredEdit::typingThroughTheDateFilter() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    FilteredLineEdit edit;
    edit.setKeyFilter(dateKey);
    // Counts textEdited, which Qt sends for user edits but not for setText, so a dropped key must
    // not raise it.
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
    // Only accepted characters are edits.
    QCOMPARE(edited.size(), shown.size());
    // Backspace is character 8, which the filter drops.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // With Shift or Ctrl the key would otherwise delete a character or a whole word, so these
    // forms must be stopped as well.
    QTest::keyClick(&edit, Qt::Key_Backspace, Qt::ShiftModifier);
    QTest::keyClick(&edit, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(edit.text(), shown);
}

void TestFilteredEdit::keysWithoutCharactersWork() {
    FilteredLineEdit edit;
    edit.setKeyFilter(dateKey);
    edit.setText(QStringLiteral("12-34"));
    edit.setCursorPosition(5);
    // Two steps left from the end put the cursor at 3, in front of the 3, so Delete turns 12-34
    // into 12-4. Cursor keys and Delete have to work although the filter lets only digits and
    // dashes through.
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("12-4"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("2-4"));
    // Home left the cursor at 0, so the 9 goes in front; End then puts the 5 behind the last
    // digit.
    QTest::keyClicks(&edit, QStringLiteral("9"));
    QCOMPARE(edit.text(), QStringLiteral("92-4"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, QStringLiteral("5"));
    QCOMPARE(edit.text(), QStringLiteral("92-45"));
    // Selecting and pressing Delete empties the box.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QString());
}

void TestFilteredEdit::filterMayReplaceCharacters() {
    FilteredLineEdit edit;
    // Backspace passes; letters come out in capitals.
    edit.setKeyFilter([](int code) { return code >= 'a' && code <= 'z' ? code - 32 : code; });
    // The filter's result is what gets inserted: 'a' is 97 and comes out as 65, 'A', while '1'
    // lies outside the range and is returned unchanged.
    QTest::keyClicks(&edit, QStringLiteral("ab1"));
    QCOMPARE(edit.text(), QStringLiteral("AB1"));
    // Character 8 is returned as it came, so here Backspace does delete, unlike under the date
    // filter.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("AB"));
    QApplication::clipboard()->setText(QStringLiteral("cd"));
    // A paste is also replaced character by character: cd arrives as CD at the cursor behind AB.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("ABCD"));
}

void TestFilteredEdit::pasteIsFiltered_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Key and modifier travel as plain int columns and are cast back in the test.
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
}

void TestFilteredEdit::pasteIsFiltered() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FilteredLineEdit edit;
    edit.setKeyFilter(dateKey);
    // setText bypasses the filter, which is how the letters get into a date box at all.
    edit.setText(QStringLiteral("01-xx-1996"));
    // Selects the two letters at positions 3 and 4. The clipboard's 1/5.a is reduced to 15, which
    // replaces them and leaves the cursor at 3 + 2 = 5.
    edit.setSelection(3, 2);
    QApplication::clipboard()->setText(QStringLiteral("1/5.a"));
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit.text(), QStringLiteral("01-15-1996"));
    QCOMPARE(edit.cursorPosition(), 5);
    // The paste counts as one edit, however many characters it brings.
    QCOMPARE(edited.size(), 1);
}

// When the filter leaves nothing of the clipboard, the paste must do nothing at all. Replacing the
// selection with the empty rest would wipe the date.
void TestFilteredEdit::pasteOfNothingAcceptedKeepsTheSelection() {
    FilteredLineEdit edit;
    edit.setKeyFilter(dateKey);
    edit.setText(QStringLiteral("12-25"));
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("abc/"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("12-25"));
    QCOMPARE(edit.selectedText(), QStringLiteral("12-25"));
}

void TestFilteredEdit::contextMenuPasteIsFiltered() {
    FilteredLineEdit edit;
    edit.setKeyFilter(dateKey);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QApplication::clipboard()->setText(QStringLiteral("3/4-5"));
    QMenu* menu = openContextMenu(&edit);
    QVERIFY(menu);
    QAction* paste = pasteAction(menu);
    QVERIFY(paste);
    // The menu entry is a route of its own, not a key press, so it needs its own check: 3/4-5 must
    // become 34-5 here too.
    paste->trigger();
    menu->close();
    QCOMPARE(edit.text(), QStringLiteral("34-5"));
}

void TestFilteredEdit::dropIsFiltered() {
    FilteredLineEdit edit;
    edit.setKeyFilter(dateKey);
    edit.resize(200, 30);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The box is empty, so the drop point to the right does not matter and the text starts at
    // position 0.
    dropText(&edit, QStringLiteral("12/31/99"), QPoint(150, 15));
    QCOMPARE(edit.text(), QStringLiteral("123199"));
}

void TestFilteredEdit::programTextIsNotFiltered() {
    FilteredLineEdit edit;
    edit.setKeyFilter(dateKey);
    edit.setText(QStringLiteral("1/1/26"));
    QCOMPARE(edit.text(), QStringLiteral("1/1/26"));
    // insert puts its text at the cursor, which setText left at the end, and skips the filter as
    // well.
    edit.insert(QStringLiteral("x"));
    QCOMPARE(edit.text(), QStringLiteral("1/1/26x"));

    FilteredTextEdit notes;
    notes.setKeyFilter(dateKey);
    notes.setMaxLength(3);
    // Text set by the program may also exceed the maximum length; stored notes that are too long
    // are shown whole, not cut.
    notes.setPlainText(QStringLiteral("far more than three"));
    QCOMPARE(notes.toPlainText(), QStringLiteral("far more than three"));
}

void TestFilteredEdit::withoutFilterEverythingPasses() {
    FilteredLineEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("a/b."));
    // With no filter set, Backspace works as usual and takes the dot away again.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("a/b"));
    QApplication::clipboard()->setText(QStringLiteral("x/y"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("a/bx/y"));
}

void TestFilteredEdit::clickIsSignalled() {
    FilteredLineEdit edit;
    FilteredTextEdit notes;
    QSignalSpy lineClicks(&edit, &FilteredLineEdit::clicked);
    QSignalSpy noteClicks(&notes, &FilteredTextEdit::clicked);
    edit.show();
    notes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notes));
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    // A text edit gets its mouse events through its viewport, so the click is sent there and not
    // to the widget itself.
    QTest::mouseClick(notes.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(lineClicks.size(), 1);
    QCOMPARE(noteClicks.size(), 1);
}

void TestFilteredEdit::textEditFilterAndMaxLength() {
    FilteredTextEdit edit;
    edit.setKeyFilter(
        [](int code) { return code == '.' || (code >= '0' && code <= '9') ? code : 0; });
    edit.setMaxLength(8);
    // Accepted are 1, 2, 5, 0, the dot, 5, 0 and 1, which makes eight; the 2 and 3 at the end find
    // no room.
    QTest::keyClicks(&edit, QStringLiteral("12,5-0.50123"));
    // "," and "-" dropped; the rest stops at eight characters.
    QCOMPARE(edit.toPlainText(), QStringLiteral("1250.501"));
    // Backspace and Return are characters to this filter too, and it returns 0 for both, so the
    // text stays as it is.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.toPlainText(), QStringLiteral("1250.501"));
    // A selection makes room for what replaces it.
    QTextCursor c = edit.textCursor();
    // The first position sets the anchor and the second extends the selection over the leading 12.
    // textCursor returns a copy, so nothing changes until setTextCursor.
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    // Without the selected 12, six characters remain. The first two nines bring the text back to
    // eight and the third is refused.
    QTest::keyClicks(&edit, QStringLiteral("999"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("9950.501"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.toPlainText(), QStringLiteral("950.501"));
}

void TestFilteredEdit::textEditPasteIsFilteredAndCut() {
    FilteredTextEdit edit;
    edit.setMaxLength(10);
    edit.setPlainText(QStringLiteral("abcde"));
    // setPlainText leaves the cursor at the start, so it is moved before the paste. Five of ten
    // places are taken, hence only 12345 fits.
    edit.moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("1234567890"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.toPlainText(), QStringLiteral("abcde12345"));
    // Full: a paste adds nothing.
    edit.paste();
    QCOMPARE(edit.toPlainText(), QStringLiteral("abcde12345"));
    // Replacing a selection of three takes three.
    QTextCursor c = edit.textCursor();
    // The box is full, but the selected abc gives up three places, so 123 goes in and the rest of
    // the clipboard is cut off.
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    edit.paste();
    QCOMPARE(edit.toPlainText(), QStringLiteral("123de12345"));

    FilteredTextEdit dates;
    dates.setKeyFilter(dateKey);
    dates.setMaxLength(5);
    QApplication::clipboard()->setText(QStringLiteral("1/2/3-4x5-6"));
    // The filter comes before the cut: 1/2/3-4x5-6 becomes 123-45-6, whose first five characters
    // are 123-4. Cutting first would leave just 123.
    dates.paste();
    QCOMPARE(dates.toPlainText(), QStringLiteral("123-4"));
}

void TestFilteredEdit::textEditLineBreaksCount() {
    FilteredTextEdit edit;
    edit.setMaxLength(6);
    // Each break now counts as two characters, although toPlainText shows it as one.
    edit.setLineBreakLength(2);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("cdef"));
    // CR LF counts two: ab + break + cd is six.
    QCOMPARE(edit.toPlainText(), QStringLiteral("ab\ncd"));
    // The length counts the break double, so it is 6 where the plain text has five characters.
    QCOMPARE(edit.textLength(), 6);
    // A break that does not fit is not typed.
    edit.setPlainText(QStringLiteral("abcde"));
    edit.moveCursor(QTextCursor::End);
    // Five characters plus a break of two would make seven, one over the limit.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.toPlainText(), QStringLiteral("abcde"));
    QApplication::clipboard()->setText(QStringLiteral("\nx"));
    // The break does not fit and the paste stops there; the x behind it is not slipped in,
    // although one place is free.
    edit.paste();
    QCOMPARE(edit.toPlainText(), QStringLiteral("abcde"));
    // An ordinary character still fits into that last place.
    QTest::keyClicks(&edit, QStringLiteral("f"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("abcdef"));
}

void TestFilteredEdit::displayedLinesCountWrappedLines() {
    QWidget window;
    window.resize(400, 300);
    FilteredTextEdit edit(&window);
    edit.setGeometry(10, 10, 200, 120);
    // A scroll bar that came and went would change the width for the text, and with it the
    // wrapping being measured.
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The CR LF pair is one break, so two lines are expected and not three.
    edit.setPlainText(QStringLiteral("12 Main Street\r\nSpringfield"));
    // Before the window was ever shown.
    QCOMPARE(displayedLineCount(&edit), 2);
    edit.setPlainText(QString(QStringLiteral("word ")).repeated(30).trimmed());
    const int wrapped = displayedLineCount(&edit);
    // How many words fit on a line depends on the font, so only a lower bound is checked.
    QVERIFY2(wrapped >= 3, qPrintable(QString::number(wrapped)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Showing the window must not change the count, so a caller can rely on it beforehand.
    QCOMPARE(displayedLineCount(&edit), wrapped);
    // A wider box wraps into fewer lines.
    edit.resize(380, 120);
    QVERIFY(displayedLineCount(&edit) < wrapped);
    edit.setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
    QCOMPARE(displayedLineCount(&edit), 4);
    edit.clear();
    // An empty box still displays one line, so the count does not fall to 0.
    QCOMPARE(displayedLineCount(&edit), 1);
}

// Clipboard, menus and widgets need the full QApplication that this macro creates.
QTEST_MAIN(TestFilteredEdit)
#include "test_filtered_edit.moc"
