/*
 * Asks the user a question in a modal Qt box and turns the way it was closed into an Answer. While
 * a script is installed, it records the call instead and answers from a queue, with no box made.
 * One static Script, reached through script(), is shared by messageBox and the msgtest functions
 * and has no lock. Tests install first and queue answers afterwards, because installing empties
 * both lists. File errors go through messageBox too, so a script catches them as well.
 */
#include "platform/gui_message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace vx {

namespace {
struct Script {
    bool installed = false;
    QList<Answer> answers;
    QList<msgtest::Call> calls;
};

Script& script() {
    static Script s;
    return s;
}

// Goes by the button set alone; the caller's DefaultButton is recorded but does not change this
// answer.
Answer defaultAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoEscapeCancels:
        return Answer::Yes;
    case Buttons::YesNoDefaultNo:
        return Answer::No;
    case Buttons::Ok:
    case Buttons::OkCancel:
        break;
    }
    return Answer::Ok;
}

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
    case Icon::Stop:
        return QMessageBox::Critical;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Information:
        break;
    }
    return QMessageBox::Information;
}
// A box that tells Escape and its close box from its buttons: QMessageBox
// makes them press No.
class Box : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    // Set while the box closes and read after exec() returns, when the result alone can no longer
    // tell Escape from a click on No.
    bool escaped = false;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            escaped = true;
            // Ends exec() with 0, which is no button's value, so messageBox falls through to its
            // second switch: a YesNo box then gives No, an Ok box Ok.
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // The base class then makes the escape button the result, so the flag has to be kept
        // separately.
        escaped = true;
        QMessageBox::closeEvent(event);
    }
};

} // namespace

Answer messageBox(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                  Icon icon, DefaultButton defaultButton) {
    Script& s = script();
    if (s.installed) {
        s.calls.append({text, title, buttons, icon, defaultButton});
        // A queued answer is returned as it is, without a check that the box has such a button.
        return s.answers.isEmpty() ? defaultAnswer(buttons) : s.answers.takeFirst();
    }

    Box box(toQt(icon), title, text, QMessageBox::NoButton, parent);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(defaultButton == DefaultButton::First ? QMessageBox::Ok
                                                                   : QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultButton == DefaultButton::First ? QMessageBox::Yes
                                                                   : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case Buttons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // This kind ignores defaultButton: No is the default even when the caller passes First.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case Buttons::YesNoEscapeCancels:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultButton == DefaultButton::First ? QMessageBox::Yes
                                                                   : QMessageBox::No);
        // Keeps the close box on; Escape and the close box are caught above.
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    const int result = box.exec();
    // Has to come before the switch on result: the close box leaves No there, which would be taken
    // for a deliberate No.
    if (buttons == Buttons::YesNoEscapeCancels && box.escaped)
        return Answer::Cancel;
    switch (result) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        break;
    }
    // Esc or the close box: the "no" answer of the box's buttons.
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return Answer::Cancel;
    case Buttons::YesNoEscapeCancels:
        return Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        break;
    }
    return Answer::No;
}

void showFileError(QWidget* parent, const FileStatus& status) {
    messageBox(parent, status.message(), QStringLiteral("FILE ERROR"), Buttons::Ok, Icon::Stop);
}

namespace msgtest {
// Calling it again starts afresh: answers left unused and calls recorded by an earlier test are
// dropped.
void install() {
    Script& s = script();
    s.installed = true;
    s.answers.clear();
    s.calls.clear();
}
void uninstall() {
    Script& s = script();
    s.installed = false;
    s.answers.clear();
    s.calls.clear();
}
void queueAnswer(Answer a) {
    script().answers.append(a);
}
// Returns a copy, so a list already fetched does not grow with later boxes.
QList<Call> calls() {
    return script().calls;
}
// Leaves the script installed and the queued answers in place, so a test can check one step at a
// time.
void clearCalls() {
    script().calls.clear();
}
} // namespace msgtest

} // namespace vx
