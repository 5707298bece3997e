#pragma once
// What a screen reader is told about the program's windows and controls
// beyond what Qt tells by itself: the role of a top-level window, the value
// a label shows and the value a scroll bar stands for.  Each call marks its
// widget; the marks are read when the widget's accessible interface is first
// made, so call them while the window is built.

#include <QAccessible>
#include <QString>

#include <functional>

class QAbstractSlider;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace vx::accessibility {

// A top-level window is announced with this role (Window reads as a frame,
// Dialog as a dialog) instead of the blank panel Qt gives a plain widget;
// its name is its accessible name, else its title.
void setWindowRole(QWidget* window, QAccessible::Role role);

// A label that shows a value (a count, a sort order, a record number): the
// reader names it by caption and reads the label's text as its value and its
// text.
void exposeValue(QLabel* label, const QString& caption);

// A scroll bar whose position stands for the value another label shows: its
// value is what the label shows, and its range is the positions mapped the
// same way, shown = (position - offset) * scale.  Setting the value moves
// the bar to the nearest position.
void exposeShownValue(QAbstractSlider* bar, QLabel* shownIn, double offset, double scale);

// The entries of a list are read without the trailing blanks of their
// fixed-width text, now and as entries are added or changed.
void speakEntriesTrimmed(QListWidget* list);

// The text of a box is read without the trailing blanks of its fixed-width
// field (a name "MARY" stored as "MARY      ", ten blanks in an empty date
// box); the box keeps its text as it is.
void speakTextTrimmed(QLineEdit* box);

// A widget that works as a button without being one (a help mark whose
// help opens when it takes the focus) is read as a button; pressing it
// runs press.
void exposeAsButton(QWidget* widget, std::function<void()> press);

// Text a reader gets for the value of a label: the text without the trailing
// blanks the fixed-width fields carry.
QString spokenText(const QString& text);

} // namespace vx::accessibility
