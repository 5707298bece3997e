#pragma once
// Helpers for the program's list boxes.

#include <QStringList>

class QListWidget;

namespace vx {

// The sorted lists (the window's own list and the main window's names) keep
// one collation, vx::compareListTexts; an entry equal to others goes after
// them.
void insertSorted(QListWidget* list, const QString& text);
// Removes the first entry whose text equals text, trailing blanks ignored.
// False when there is none.
bool removeMatching(QListWidget* list, const QString& text);
// The texts of the entries, in the order shown.
QStringList listTexts(const QListWidget* list);
// The row of the selected entry, -1 when none is selected.
int selectedRow(const QListWidget* list);
// The text of the selected entry, empty when none is selected.
QString selectedText(const QListWidget* list);
// While no entry is chosen, the first arrow key (or Home, End, Page Up,
// Page Down) chooses the entry the list shows as current, the one a screen
// reader has just read, instead of moving past it: a list of one entry
// could not be chosen from the keyboard.
void chooseWithArrowKeys(QListWidget* list);

} // namespace vx
