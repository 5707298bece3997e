// The report text as a screen reader reads it: the accessible text interface
// of the report view, its name and role, lines and words by offset, the
// caret and the selection, on a short text and on a report of 98 000 lines.
#include "reports/gui_report_text_view.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace vx;

namespace {

// Three lines, CR LF separated, the last one closed by its line break.
const QString Sample = QStringLiteral("    005    Carl\r\n\r\nTOTALS  12.50\r\n");
// The same as a reader gets it.
const QString SampleRead = QStringLiteral("    005    Carl\n\nTOTALS  12.50");

// Gives null when the widget has no accessible interface or that one has no text, so callers check
// it first. Qt's accessibility cache owns the interface: don't delete it, and don't use it after
// the widget is gone.
QAccessibleTextInterface* textOf(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->textInterface() : nullptr;
}

} // namespace

// The reader counts in one flat offset, the view in line and column. In SampleRead the lines start
// at 0, 16 and 17, so view position {2, 6} is offset 17 + 6 = 23. A line break counts as one
// character, although the sample has two.
class TestReportTextAccessible : public QObject {
    Q_OBJECT
  private slots:
    void nameRoleAndText();
    void unitsAtAnOffset_data();
    void unitsAtAnOffset();
    void unitsBeforeAndAfter();
    void caretAndSelection();
    void longReportLineByLine();
};

void TestReportTextAccessible::nameRoleAndText() {
    ReportTextView view;
    view.setText(Sample);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Report text"));
    // Role and state belong together: without readOnly the role would announce a field that can be
    // typed in.
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().multiLine);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    // 15 + 1 + 1 + 13 = 30. The carriage returns are dropped, and so is the final line break,
    // which would otherwise be read as a fourth, empty line.
    QCOMPARE(text->characterCount(), int(SampleRead.size()));
    QCOMPARE(text->text(0, text->characterCount()), SampleRead);
    // The end offset is exclusive: 4 to 7 is three characters.
    QCOMPARE(text->text(4, 7), QStringLiteral("005"));
    QCOMPARE(text->text(14, 17), QStringLiteral("l\n\n"));
    // Ranges outside the text are cut to it.
    QCOMPARE(text->text(-5, 3), QStringLiteral("   "));
    QCOMPARE(text->text(25, 500), QStringLiteral("12.50"));

    // A new text is what the reader gets next.
    view.setText(QStringLiteral("one\ntwo"));
    // Read through the interface fetched before the change, so a reader that holds on to it must
    // get the new text.
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("one\ntwo"));
    view.clear();
    QCOMPARE(text->characterCount(), 0);
    QCOMPARE(text->text(0, 10), QString());
}

void TestReportTextAccessible::unitsAtAnOffset_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("start");
    // The boundary travels through the table as an int and is cast back in the test, so the Qt
    // enum needs no column type of its own.
    const int line = QAccessible::LineBoundary;
    const int word = QAccessible::WordBoundary;
    const int chr = QAccessible::CharBoundary;
    QTest::newRow("line, first character") << 0 << line << QStringLiteral("    005    Carl\n") << 0;
    QTest::newRow("line, on its line feed")
        << 15 << line << QStringLiteral("    005    Carl\n") << 0;
    QTest::newRow("empty line") << 16 << line << QStringLiteral("\n") << 16;
    QTest::newRow("last line, no line feed") << 20 << line << QStringLiteral("TOTALS  12.50") << 17;
    // Offset 30 is one past the last character, a place where the caret can stand; it still
    // belongs to the last line.
    QTest::newRow("end of the text") << 30 << line << QStringLiteral("TOTALS  12.50") << 17;
    // A word takes the blanks or the line feed after it along, so units join without gaps: 005 and
    // its four blanks cover 4 to 11, and Carl starts at 11.
    QTest::newRow("word with its blanks") << 5 << word << QStringLiteral("005    ") << 4;
    QTest::newRow("last word of a line") << 12 << word << QStringLiteral("Carl\n") << 11;
    QTest::newRow("last word of the text") << 27 << word << QStringLiteral("12.50") << 25;
    QTest::newRow("character") << 4 << chr << QStringLiteral("0") << 4;
    QTest::newRow("line feed as a character") << 15 << chr << QStringLiteral("\n") << 15;
}

void TestReportTextAccessible::unitsAtAnOffset() {
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(QString, unit);
    QFETCH(int, start);
    ReportTextView view;
    view.setText(Sample);
    QAccessibleTextInterface* text = textOf(&view);
    QVERIFY(text);
    // No row expects -1, so an offset that the call leaves unset fails the comparison.
    int s = -1;
    int e = -1;
    QCOMPARE(text->textAtOffset(offset, QAccessible::TextBoundaryType(boundary), &s, &e), unit);
    QCOMPARE(s, start);
    // The end is one past the unit: the first line gives 0 + 16 = 16, where the next line starts.
    QCOMPARE(e, start + int(unit.size()));
}

void TestReportTextAccessible::unitsBeforeAndAfter() {
    ReportTextView view;
    view.setText(Sample);
    QAccessibleTextInterface* text = textOf(&view);
    QVERIFY(text);
    int s = -1;
    int e = -1;
    QCOMPARE(text->textAfterOffset(3, QAccessible::LineBoundary, &s, &e), QStringLiteral("\n"));
    QCOMPARE(s, 16);
    QCOMPARE(text->textBeforeOffset(18, QAccessible::LineBoundary, &s, &e), QStringLiteral("\n"));
    // Nothing lies before the first line, so the text is empty and the start is -1. The variable
    // held an earlier position, so the call has to write the -1 itself.
    QCOMPARE(text->textBeforeOffset(3, QAccessible::LineBoundary, &s, &e), QString());
    QCOMPARE(s, -1);
    QCOMPARE(text->textAfterOffset(20, QAccessible::LineBoundary, &s, &e), QString());
    QCOMPARE(e, -1);
    QCOMPARE(text->textAfterOffset(4, QAccessible::WordBoundary, &s, &e), QStringLiteral("Carl\n"));
}

void TestReportTextAccessible::caretAndSelection() {
    ReportTextView view;
    // The view isn't shown in this test, so it is given a size here, with room for the character
    // cell looked up at the end.
    view.resize(400, 200);
    view.setText(Sample);
    QAccessibleTextInterface* text = textOf(&view);
    QVERIFY(text);
    QCOMPARE(text->cursorPosition(), 0);
    QCOMPARE(text->selectionCount(), 0);

    // What the user selects is what the reader is told.
    view.setSelection({0, 11}, {2, 6});
    QCOMPARE(text->selectionCount(), 1);
    int s = -1;
    int e = -1;
    text->selection(0, &s, &e);
    QCOMPARE(text->text(s, e), QStringLiteral("Carl\n\nTOTALS"));
    // The caret stands at the second position passed, {2, 6}, which is offset 23.
    QCOMPARE(text->cursorPosition(), 23);
    // Selected backwards: the same range, the caret at its start.
    view.setSelection({2, 6}, {0, 11});
    text->selection(0, &s, &e);
    QCOMPARE(std::make_pair(s, e), std::make_pair(11, 23));
    QCOMPARE(text->cursorPosition(), 11);

    // What the reader sets is what the view shows.
    text->setSelection(0, 4, 7);
    // The first argument above is the index of the selection, the other two are its offsets.
    QCOMPARE(view.selectedText(), QStringLiteral("005"));
    text->removeSelection(0);
    QVERIFY(!view.hasSelection());
    text->setCursorPosition(19);
    QCOMPARE(view.cursorPosition(), (ReportTextView::Pos{2, 2}));
    QVERIFY(!view.hasSelection());

    // The keyboard moves the caret the reader follows.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(text->cursorPosition(), 16);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    text->selection(0, &s, &e);
    QCOMPARE(text->text(s, e), QStringLiteral("\nTOTALS  12.50"));

    // The caret's character is where the view draws it.
    const QRect cell = text->characterRect(19);
    QVERIFY(cell.isValid());
    // The offset goes to a rectangle and back. The centre keeps clear of the edges, where rounding
    // could hit a neighbour.
    QCOMPARE(text->offsetAtPoint(cell.center()), 19);
}

void TestReportTextAccessible::longReportLineByLine() {
    const int lines = 98000;
    QString report;
    // A line takes 34 characters with its CR LF, so 40 is enough to build the text without growing
    // it again.
    report.reserve(lines * 40);
    // Padding the number to six digits makes the lines equally long, so line i starts at offset i
    // * 33.
    for (int i = 0; i < lines; ++i)
        report +=
            QStringLiteral("    %1    Line of the report\r\n").arg(i, 6, 10, QLatin1Char('0'));
    ReportTextView view;
    view.setText(report);
    QAccessibleTextInterface* text = textOf(&view);
    QVERIFY(text);
    const int lineLength = 32; // 4 + 6 + 4 + 18, then the line feed
    // 98000 * 33 - 1 = 3233999; the 1 is the line feed that the last line doesn't have.
    QCOMPARE(text->characterCount(), lines * (lineLength + 1) - 1);
    for (const int i : {0, 1, 48999, lines - 1}) {
        int s = -1;
        int e = -1;
        const QString got =
            text->textAtOffset(i * (lineLength + 1) + 7, QAccessible::LineBoundary, &s, &e);
        // left() takes off the line feed, which view.line() doesn't include.
        QCOMPARE(got.left(lineLength), view.line(i));
        QCOMPARE(s, i * (lineLength + 1));
    }
    text->setCursorPosition((lines - 1) * (lineLength + 1));
    QCOMPARE(view.cursorPosition().line, lines - 1);
    // Setting the caret also scrolls: the last line is now the lowest visible one.
    QCOMPARE(view.firstVisibleLine() + view.visibleLineCount(), lines);
}

// Widgets need a QApplication, which this main function creates.
QTEST_MAIN(TestReportTextAccessible)
#include "test_report_text_accessible.moc"
