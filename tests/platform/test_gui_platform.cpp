/*
 * Checks the message box, the busy cursor, the twips conversions and the system queries with a
 * full QApplication running. Message boxes are tested in two ways: through the msgtest script,
 * which records the calls and answers them by itself, and as real modal boxes. A real box blocks
 * its caller, so the code that answers it is queued on a zero-delay timer beforehand and runs
 * inside the box's own event loop. The script is shared by the whole process, so a test that
 * installs it uninstalls it at its end; the tests of the real box need it out of the way.
 */
#include "platform/gui_busy_cursor.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "platform/system_info.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <sys/sysinfo.h>

#include <functional>

using namespace vx;

namespace {
// Runs check on the modal box as soon as it is up, then presses the button.
void whenBoxShows(std::function<void(QMessageBox*)> check, QMessageBox::StandardButton press) {
    // Call this before messageBox(), which does not return until the box is answered. The lambda
    // holds copies of check and press because this function has returned by the time the timer
    // fires.
    QTimer::singleShot(0, [check, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer can fire before the box is up, so it queues itself again for the next turn of
        // the event loop.
        if (!box) {
            whenBoxShows(check, press);
            return;
        }
        // The check comes before the click, which closes the box. The button pressed must be one
        // the box has, since button() returns null for any other.
        check(box);
        box->button(press)->click();
    });
}

// Presses Enter in the modal box as soon as it is up.
void pressEnterWhenBoxShows() {
    // Polls in the same way as whenBoxShows, so it too must be queued before the blocking call.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            pressEnterWhenBoxShows();
            return;
        }
        // The key goes to the box and not to a button, so the box itself picks its default button
        // to press.
        QTest::keyClick(box, Qt::Key_Return);
    });
}
} // namespace

// Qt Test runs the slots in the order declared here. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestGuiPlatform : public QObject {
    Q_OBJECT
  private slots:
    void scriptRecordsAndAnswers();
    void fileErrorNamesFileAndReason();
    void realBoxShowsTitleTextButtonsAndIcon_data();
    void realBoxShowsTitleTextButtonsAndIcon();
    void enterPressesTheDefaultButton_data();
    void enterPressesTheDefaultButton();
    void escapeAndTheCloseBox_data();
    void escapeAndTheCloseBox();
    void busyCursorNests();
    void twipsFollowTheLogicalDpi();
    void systemInformation();
};

// Makes seven calls in three groups: four with no answer queued, two that use up the queue, and
// one after it has run dry. The indexes into calls further down follow this order.
void TestGuiPlatform::scriptRecordsAndAnswers() {
    msgtest::install();
    // Nothing queued: the box's first button.
    QCOMPARE(messageBox(nullptr, QStringLiteral(" Please re-enter date."),
                        QStringLiteral("INVALID DATE"), Buttons::Ok, Icon::Stop),
             Answer::Ok);
    QCOMPARE(messageBox(nullptr, QStringLiteral("q"), QStringLiteral("T"), Buttons::OkCancel,
                        Icon::Question),
             Answer::Ok);
    QCOMPARE(messageBox(nullptr, QStringLiteral("q"), QStringLiteral("T"), Buttons::YesNo,
                        Icon::Question),
             Answer::Yes);
    QCOMPARE(messageBox(nullptr, QStringLiteral("Save?"), QStringLiteral("T"),
                        Buttons::YesNoEscapeCancels, Icon::Question),
             Answer::Yes);
    // Answers are handed out first in, first out: No goes to the DELETE RECORD box and Cancel to
    // the RESTORE box.
    msgtest::queueAnswer(Answer::No);
    msgtest::queueAnswer(Answer::Cancel);
    QCOMPARE(messageBox(nullptr, QStringLiteral("Delete?"), QStringLiteral("DELETE RECORD"),
                        Buttons::YesNo, Icon::Exclamation),
             Answer::No);
    QCOMPARE(messageBox(nullptr, QStringLiteral("Restore?"), QStringLiteral("RESTORE"),
                        Buttons::OkCancel, Icon::Information),
             Answer::Cancel);
    // Both queued answers are spent, so the box falls back to its first button.
    QCOMPARE(messageBox(nullptr, QStringLiteral("x"), QStringLiteral("y"), Buttons::YesNo,
                        Icon::Question),
             Answer::Yes);

    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 7);
    // The leading space must survive: the script records the text exactly as it was passed.
    QCOMPARE(calls[0].text, QStringLiteral(" Please re-enter date."));
    QCOMPARE(calls[0].title, QStringLiteral("INVALID DATE"));
    QCOMPARE(calls[0].buttons, Buttons::Ok);
    QCOMPARE(calls[0].icon, Icon::Stop);
    QCOMPARE(calls[3].buttons, Buttons::YesNoEscapeCancels);
    QCOMPARE(calls[4].title, QStringLiteral("DELETE RECORD"));
    QCOMPARE(calls[4].buttons, Buttons::YesNo);
    QCOMPARE(calls[4].icon, Icon::Exclamation);
    msgtest::clearCalls();
    QVERIFY(msgtest::calls().isEmpty());

    // Answers left over do not leak into the next test.
    msgtest::queueAnswer(Answer::No);
    // The No still queued must be gone after this pair of calls, whichever of the two drops it.
    // Had it stayed, the next box would answer No instead of Yes.
    msgtest::uninstall();
    msgtest::install();
    QCOMPARE(messageBox(nullptr, QStringLiteral("x"), QStringLiteral("y"), Buttons::YesNo,
                        Icon::Question),
             Answer::Yes);
    msgtest::uninstall();
}

void TestGuiPlatform::fileErrorNamesFileAndReason() {
    msgtest::install();
    // The status is built straight from an errno value, so no disk has to be full.
    const FileStatus status = FileStatus::fromErrno(QStringLiteral("vorantix.dat"), ENOSPC);
    showFileError(nullptr, status);
    const QList<msgtest::Call> calls = msgtest::calls();
    // The test before this one made a call just before it uninstalled the script, so a count of 1
    // also shows that the record starts empty.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QStringLiteral("FILE ERROR"));
    // Comparing with message() alone would still pass if the message left out the file or the
    // reason, so both are looked for as well.
    QCOMPARE(calls[0].text, status.message());
    QVERIFY(calls[0].text.contains(QStringLiteral("vorantix.dat")));
    QVERIFY(calls[0].text.contains(status.reason));
    QCOMPARE(calls[0].buttons, Buttons::Ok);
    QCOMPARE(calls[0].icon, Icon::Stop);
    msgtest::uninstall();
}

// The four rows cover the four icons; Stop shows as Critical and Exclamation as Warning. Two rows
// press the second button, so an answer that merely echoed the first button would fail.
void TestGuiPlatform::realBoxShowsTitleTextButtonsAndIcon_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<int>("shownButtons");
    QTest::addColumn<int>("shownIcon");
    QTest::addColumn<int>("press");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("ok stop") << Buttons::Ok << Icon::Stop << int(QMessageBox::Ok)
                             << int(QMessageBox::Critical) << int(QMessageBox::Ok) << Answer::Ok;
    QTest::newRow("ok/cancel information")
        << Buttons::OkCancel << Icon::Information << int(QMessageBox::Ok | QMessageBox::Cancel)
        << int(QMessageBox::Information) << int(QMessageBox::Cancel) << Answer::Cancel;
    QTest::newRow("yes/no question")
        << Buttons::YesNo << Icon::Question << int(QMessageBox::Yes | QMessageBox::No)
        << int(QMessageBox::Question) << int(QMessageBox::No) << Answer::No;
    QTest::newRow("yes/no exclamation")
        << Buttons::YesNo << Icon::Exclamation << int(QMessageBox::Yes | QMessageBox::No)
        << int(QMessageBox::Warning) << int(QMessageBox::Yes) << Answer::Yes;
}

void TestGuiPlatform::realBoxShowsTitleTextButtonsAndIcon() {
    QFETCH(Buttons, buttons);
    QFETCH(Icon, icon);
    QFETCH(int, shownButtons);
    QFETCH(int, shownIcon);
    QFETCH(int, press);
    QFETCH(Answer, answer);
    QString title, text;
    // These start at values no row expects, so the comparisons fail if the check never ran. They
    // are filled while the box is open and compared once it has closed.
    int seenButtons = 0, seenIcon = -1;
    whenBoxShows(
        [&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            seenButtons = int(box->standardButtons());
            seenIcon = int(box->icon());
        },
        QMessageBox::StandardButton(press));
    const Answer got = messageBox(nullptr, QStringLiteral(" Please re-enter cost field. "),
                                  QStringLiteral("INVALID DOLLAR INPUT"), buttons, icon);
    QCOMPARE(got, answer);
    QCOMPARE(title, QStringLiteral("INVALID DOLLAR INPUT"));
    QCOMPARE(text, QStringLiteral(" Please re-enter cost field. "));
    QCOMPARE(seenButtons, shownButtons);
    QCOMPARE(seenIcon, shownIcon);
}

// First and Second count by position in the box: Second is Cancel for OkCancel and No for YesNo.
void TestGuiPlatform::enterPressesTheDefaultButton_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<DefaultButton>("defaultButton");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("ok") << Buttons::Ok << DefaultButton::First << Answer::Ok;
    QTest::newRow("ok/cancel") << Buttons::OkCancel << DefaultButton::First << Answer::Ok;
    QTest::newRow("ok/cancel, cancel first")
        << Buttons::OkCancel << DefaultButton::Second << Answer::Cancel;
    QTest::newRow("yes/no") << Buttons::YesNo << DefaultButton::First << Answer::Yes;
    QTest::newRow("yes/no, no first") << Buttons::YesNo << DefaultButton::Second << Answer::No;
}

void TestGuiPlatform::enterPressesTheDefaultButton() {
    QFETCH(Buttons, buttons);
    QFETCH(DefaultButton, defaultButton);
    QFETCH(Answer, answer);
    // The script is not installed yet, so this Enter reaches a real box.
    pressEnterWhenBoxShows();
    QCOMPARE(messageBox(nullptr, QStringLiteral("Are you sure?"), QStringLiteral("DELETE RECORD"),
                        buttons, Icon::Question, defaultButton),
             answer);
    // The script records which button the box would have made the default.
    msgtest::install();
    // The script answers this second call, so no key press is queued and the returned answer is
    // not used; only the recorded default button matters.
    messageBox(nullptr, QStringLiteral("Are you sure?"), QStringLiteral("DELETE RECORD"), buttons,
               Icon::Question, defaultButton);
    QCOMPARE(msgtest::calls().first().defaultButton, defaultButton);
    msgtest::uninstall();
}

// Plain YesNo has no cancel answer, so Escape and the close box both count as No. With
// YesNoEscapeCancels the same two actions give Cancel, while the No button must still give No.
void TestGuiPlatform::escapeAndTheCloseBox_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("how");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("ok, escape") << Buttons::Ok << "escape" << Answer::Ok;
    QTest::newRow("ok/cancel, escape") << Buttons::OkCancel << "escape" << Answer::Cancel;
    QTest::newRow("yes/no, escape") << Buttons::YesNo << "escape" << Answer::No;
    QTest::newRow("yes/no, close box") << Buttons::YesNo << "close" << Answer::No;
    QTest::newRow("yes/no default no, escape") << Buttons::YesNoDefaultNo << "escape" << Answer::No;
    QTest::newRow("escape cancels, escape")
        << Buttons::YesNoEscapeCancels << "escape" << Answer::Cancel;
    QTest::newRow("escape cancels, close box")
        << Buttons::YesNoEscapeCancels << "close" << Answer::Cancel;
    QTest::newRow("escape cancels, no") << Buttons::YesNoEscapeCancels << "no" << Answer::No;
    QTest::newRow("escape cancels, enter") << Buttons::YesNoEscapeCancels << "enter" << Answer::Yes;
}

void TestGuiPlatform::escapeAndTheCloseBox() {
    QFETCH(Buttons, buttons);
    QFETCH(QString, how);
    QFETCH(Answer, answer);
    int shown = 0;
    // It is a named std::function so that it can queue itself again. Capturing by reference works
    // because messageBox() holds this function open until the box is answered.
    std::function<void()> answerIt = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(0, answerIt);
            return;
        }
        // Read before the box is answered, since the answer closes it.
        shown = int(box->standardButtons());
        if (how == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == QLatin1String("no"))
            box->button(QMessageBox::No)->click();
        else
            box->close();
    };
    QTimer::singleShot(0, answerIt);
    QCOMPARE(messageBox(nullptr, QStringLiteral("Click YES to save current record."),
                        QStringLiteral("SAVE CURRENT RECORD CHANGES? "), buttons, Icon::Question),
             answer);
    // The box never shows a Cancel of its own for a yes/no question.
    if (buttons == Buttons::YesNoEscapeCancels)
        QCOMPARE(shown, int(QMessageBox::Yes | QMessageBox::No));
}

// QApplication keeps override cursors on a stack. Each BusyCursor adds to it and takes its own off
// when it goes out of scope, so the wait cursor lasts until the outermost one ends.
void TestGuiPlatform::busyCursorNests() {
    QVERIFY(!QApplication::overrideCursor());
    {
        BusyCursor outer;
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            BusyCursor inner;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // overrideCursor() is null when the stack is empty, so this is checked before the shape is
        // read.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QApplication::overrideCursor());
}

void TestGuiPlatform::twipsFollowTheLogicalDpi() {
    // The offscreen screen has 96 logical dots per inch: 15 twips a pixel.
    QCOMPARE(twipsX(1440), 96);
    QCOMPARE(twipsY(1440), 96);
    QCOMPARE(twipsX(15), 1);
    QCOMPARE(twipsX(105), 7);
    QCOMPARE(twipsY(5520), 368);
    // The arguments are left, top, width and height, each divided by 15: 480 gives 32, 600 gives
    // 40, 1005 gives 67 and 390 gives 26.
    QCOMPARE(twipsRect(480, 600, 1005, 390), QRect(32, 40, 67, 26));
    QWidget parent;
    QWidget child(&parent);
    // The position is relative to the parent: 1440 and 600 twips give 96 and 40, and the size 1455
    // by 585 gives 97 by 39.
    placeTwips(&child, 1440, 600, 1455, 585);
    QCOMPARE(child.geometry(), QRect(96, 40, 97, 39));
    resizeTwips(&parent, 9600, 7200);
    QCOMPARE(parent.size(), QSize(640, 480));
}

void TestGuiPlatform::systemInformation() {
    struct sysinfo info;
    QCOMPARE(sysinfo(&info), 0);
    // totalram counts units of mem_unit bytes, so the product is bytes and the division makes it
    // KB. The cast comes first so that the product is worked out in 64 bits.
    const qint64 totalKB = qint64(info.totalram) * info.mem_unit / 1024;
    const qint64 freeKB = freeMemoryKB();
    // Free memory changes from moment to moment, so only its range can be tested.
    QVERIFY2(freeKB > 0 && freeKB <= totalKB, qPrintable(QString::number(freeKB)));
    QVERIFY(hasMathCoprocessor());
    QVERIFY(enhancedMode());
}

// QTEST_MAIN creates the QApplication that the boxes, cursors and widgets need; the guiless
// variant would create only a QCoreApplication.
QTEST_MAIN(TestGuiPlatform)
#include "test_gui_platform.moc"
