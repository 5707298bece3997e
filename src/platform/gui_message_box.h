#pragma once
// Message boxes with the program's titles, buttons and icons.  Tests install
// a script (msgtest) that records every box and answers it, so no modal box
// ever blocks a test.

#include "platform/file_ops.h"

#include <QList>
#include <QString>

class QWidget;

namespace vx {

// YesNoDefaultNo: Yes and No with No as the default button, for a step
// that cannot be taken back by the program.  YesNoEscapeCancels: Yes and
// No, while Escape and the close box answer Cancel, "not now": for a
// question whose No throws away what the user typed.
enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoEscapeCancels };
enum class Icon { Stop, Exclamation, Question, Information };
enum class Answer { Ok, Cancel, Yes, No };
// The button Enter presses: the first (OK, Yes) or, for a question whose yes
// destroys data, the second (Cancel, No).
enum class DefaultButton { First, Second };

Answer messageBox(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                  Icon icon, DefaultButton defaultButton = DefaultButton::First);

// The "FILE ERROR" box: names the file and the system's reason; OK, stop icon.
void showFileError(QWidget* parent, const FileStatus& status);

namespace msgtest {
struct Call {
    QString text;
    QString title;
    Buttons buttons;
    Icon icon;
    DefaultButton defaultButton = DefaultButton::First;
};
// While installed no real box is shown.
void install();
void uninstall();
// Answers are used in order; with none queued the answer is the default
// button's: Ok (Ok, OkCancel), Yes (YesNo, YesNoEscapeCancels) or No
// (YesNoDefaultNo).  Cancel answers a YesNoEscapeCancels box as Escape.
void queueAnswer(Answer a);
QList<Call> calls();
void clearCalls();
} // namespace msgtest

} // namespace vx
