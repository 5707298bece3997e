/*
 * Lets a per-character filter decide what enters a line box or a multi-line box. The event
 * overrides catch the text before the Qt base class sees it, run it through filtered(), and pass
 * on the untouched event, a changed copy or, for a refused key, nothing. The multi-line box also
 * cuts the filtered text to its length limit with fitted(), which gets the free space from room()
 * and weighs characters with countedLength(). A separate function counts laid-out lines, from the
 * box's own layout when it is visible and from a temporary one when it is hidden.
 */
#include "ui_util/filtered_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace vx {

namespace {

constexpr int backspaceCode = 8;
constexpr int enterCode = 13;

// The filter sees one UTF-16 unit at a time and may replace it as well as refuse it. A filter that
// returns 65 for 97 and 0 for 49 turns "a1" into "A". Codes outside 1..0xFFFF are dropped, because
// they do not fit one QChar.
QString applyFilter(const KeyFilter& filter, const QString& text) {
    if (!filter)
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int code = filter(c.unicode());
        if (code > 0 && code <= 0xFFFF)
            out.append(QChar(char16_t(code)));
    }
    return out;
}

// Backspace types character 8; with Ctrl (delete the word before) it is
// character 127.
int backspaceCharacter(const QKeyEvent* event) {
    return event->modifiers() & Qt::ControlModifier ? 127 : backspaceCode;
}

// A key that types text (as opposed to a control key or a shortcut).
bool typesText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // One control character is enough to disqualify the text: Tab is 9 and Escape is 27, so such
    // keys skip the filter and keep their usual action in the base class.
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

FilteredLineEdit::FilteredLineEdit(QWidget* parent) : QLineEdit(parent) {}

void FilteredLineEdit::setKeyFilter(KeyFilter f) {
    filter_ = std::move(f);
}

QString FilteredLineEdit::filtered(const QString& text) const {
    return applyFilter(filter_, text);
}

void FilteredLineEdit::pasteFiltered() {
    // insert() is a program call that the read-only state does not stop, so the check has to be
    // made here.
    if (isReadOnly())
        return;
    const QString text = filtered(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
    // Nothing accepted leaves the box as it was, selection included.
    if (!text.isEmpty())
        insert(text);
}

void FilteredLineEdit::keyPressEvent(QKeyEvent* event) {
    if (!filter_) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Paste is handled before anything else, because the base class would insert the clipboard's
    // text unfiltered.
    if (event->matches(QKeySequence::Paste)) {
        pasteFiltered();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // Just the zero matters here: with any other code the base class does the deletion itself,
        // and the returned code is not used as a character.
        if (filter_(backspaceCharacter(event)) == 0) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (typesText(event)) {
        const QString text = event->text();
        const QString accepted = filtered(text);
        if (accepted.isEmpty()) {
            event->accept();
            return;
        }
        // The replacement travels in a second key event, so the base class still does its normal
        // typing work, such as replacing the selection. Its accepted state is copied back, since
        // Qt looks at the original event to decide whether the parent gets the key.
        if (accepted != text) {
            QKeyEvent changed(event->type(), event->key(), event->modifiers(), accepted,
                              event->isAutoRepeat(), ushort(event->count()));
            QLineEdit::keyPressEvent(&changed);
            event->setAccepted(changed.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void FilteredLineEdit::mousePressEvent(QMouseEvent* event) {
    // The base class runs first, so the cursor is already in its new place when a receiver of
    // clicked() looks at the box.
    QLineEdit::mousePressEvent(event);
    Q_EMIT clicked();
}

void FilteredLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X11 selection.
    if (filter_ && event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        // insert() replaces selected text, so the selection is dropped first and the pasted text
        // is added at the cursor.
        deselect();
        const QString text = filtered(QGuiApplication::clipboard()->text(QClipboard::Selection));
        if (!text.isEmpty())
            insert(text);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FilteredLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    if (filter_) {
        for (QAction* action : menu->actions()) {
            // Qt names the action only by its (translated) text.
            const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
            // The action's text may carry its shortcut after a tab, as in "&Paste", tab, "Ctrl+V".
            // The part before the tab is compared with Qt's own translation, so the match also
            // works in other languages.
            if (text == QCoreApplication::translate("QLineEdit", "&Paste")) {
                action->setObjectName(QStringLiteral("edit-paste"));
                // Without this the action's built-in paste would run as well and insert the
                // unfiltered text beside the filtered one.
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this, &FilteredLineEdit::pasteFiltered);
            }
        }
    }
    // popup() returns at once while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void FilteredLineEdit::dropEvent(QDropEvent* event) {
    if (!filter_ || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString text = filtered(event->mimeData()->text());
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    // The mime data can live on the stack because the base class handles the changed event before
    // this method returns.
    QMimeData mime;
    mime.setText(text);
    QDropEvent changed(event->position(), event->possibleActions(), &mime, event->buttons(),
                       event->modifiers(), event->type());
    changed.setDropAction(event->proposedAction());
    QLineEdit::dropEvent(&changed);
    // The drag source learns the outcome from the original event: a move makes it remove its text,
    // a copy does not. The action and the accepted state are therefore carried back from the
    // changed event.
    event->setDropAction(changed.dropAction());
    event->setAccepted(changed.isAccepted());
}

void FilteredLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!filter_ || event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Text still being composed passes unfiltered; the filter applies once it is committed. The
    // replacement range is kept, so the input method's request to replace earlier text still holds
    // when the filter shortens the new text.
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(filtered(event->commitString()), event->replacementStart(),
                            event->replacementLength());
    QLineEdit::inputMethodEvent(&changed);
}

// ---------------------------------------------------------------------------

FilteredTextEdit::FilteredTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void FilteredTextEdit::setKeyFilter(KeyFilter f) {
    filter_ = std::move(f);
}

void FilteredTextEdit::setMaxLength(int chars) {
    // A negative limit becomes 0, which means no limit.
    maxLength_ = std::max(0, chars);
}

void FilteredTextEdit::setLineBreakLength(int chars) {
    // The minimum of 1 makes sure that a line break always takes up room under the limit.
    lineBreakLength_ = std::max(1, chars);
}

// Unlike the line box, this one skips carriage returns before asking the filter, so a CR LF pair
// is one question and one break. A line break that is accepted stays a break whatever code comes
// back, and an ordinary character that the filter turns into 13 becomes a break.
QString FilteredTextEdit::filtered(const QString& text) const {
    if (!filter_)
        return text;
    // Line breaks reach the filter as the Enter key's character.
    QString out;
    for (const QChar c : text) {
        const bool lineBreak = c == QLatin1Char('\n') || c == QChar::ParagraphSeparator;
        if (c == QLatin1Char('\r'))
            continue;
        const int code = filter_(lineBreak ? enterCode : c.unicode());
        if (code == 0)
            continue;
        if (code == enterCode || lineBreak)
            out.append(QLatin1Char('\n'));
        else if (code <= 0xFFFF)
            out.append(QChar(char16_t(code)));
    }
    return out;
}

// With lineBreakLength_ at 2, "ab", a break and "cd" count as 2 + 2 + 2 = 6. Both Qt's separators
// and "\n" are recognised, because the text may come from a cursor's selection, from text() or
// from outside. A carriage return counts for nothing, as filtered text has none.
int FilteredTextEdit::countedLength(const QString& text) const {
    int n = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            n += lineBreakLength_;
        else if (c != QLatin1Char('\r'))
            ++n;
    }
    return n;
}

QString FilteredTextEdit::text() const {
    QString raw = document()->toRawText();
    // The raw text marks the end of a paragraph and a break inside one with different separators;
    // both become "\n".
    for (QChar& c : raw)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return raw;
}

int FilteredTextEdit::textLength() const {
    return countedLength(text());
}

// The selection is about to be replaced, so its length is given back: with a limit of 10, 9
// characters in the box and 3 of them selected, 10 - (9 - 3) = 4 fit. Text set by the program can
// exceed the limit, hence the floor of 0.
int FilteredTextEdit::room() const {
    if (maxLength_ <= 0)
        return std::numeric_limits<int>::max();
    const int selected = countedLength(textCursor().selectedText());
    return std::max(0, maxLength_ - (textLength() - selected));
}

// Stops at the first character that does not fit instead of looking for a shorter one later, so
// the result is always a beginning of the text. With room for 3 and breaks counting 2, "ab", a
// break and "c" give "ab": 1 is left, the break needs 2, and "c" is not tried.
QString FilteredTextEdit::fitted(const QString& text) const {
    int left = room();
    QString out;
    for (const QChar c : text) {
        const int weight = countedLength(QString(c));
        if (weight > left)
            break;
        left -= weight;
        out.append(c);
    }
    return out;
}

void FilteredTextEdit::keyPressEvent(QKeyEvent* event) {
    if (!filter_ && maxLength_ <= 0) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // Goes through insertFromMimeData, which filters and cuts.
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Enter carries a control character, which typesText() turns away, so it needs a branch of its
    // own. With Ctrl or Alt, or in a read-only box, it is left to the base class.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                       !isReadOnly();
    if (event->key() == Qt::Key_Backspace) {
        if (filter_ && filter_(backspaceCharacter(event)) == 0) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (enter) {
        // A whole break must fit: when breaks count 2 and room for 1 is left, Enter is refused
        // although a letter would still be taken.
        if ((filter_ && filter_(enterCode) == 0) || room() < lineBreakLength_) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (typesText(event) && !isReadOnly()) {
        const QString text = event->text();
        // Filtering comes before cutting, so characters that the filter drops use up no room.
        const QString accepted = fitted(filtered(text));
        if (accepted.isEmpty()) {
            event->accept();
            return;
        }
        if (accepted != text) {
            QKeyEvent changed(event->type(), event->key(), event->modifiers(), accepted,
                              event->isAutoRepeat(), ushort(event->count()));
            QPlainTextEdit::keyPressEvent(&changed);
            event->setAccepted(changed.isAccepted());
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void FilteredTextEdit::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit::mousePressEvent(event);
    Q_EMIT clicked();
}

// QPlainTextEdit sends pasted and dropped text through here, so this one override covers the keys,
// the context menu and drag and drop. When nothing is accepted it returns before touching the
// cursor, which leaves the selection in place.
void FilteredTextEdit::insertFromMimeData(const QMimeData* source) {
    if ((!filter_ && maxLength_ <= 0) || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = fitted(filtered(source->text()));
    if (text.isEmpty())
        return;
    textCursor().insertText(text);
    ensureCursorVisible();
}

void FilteredTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if ((!filter_ && maxLength_ <= 0) || event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    // Just the committed text is filtered and cut; the text being composed is shown whole until
    // then.
    changed.setCommitString(fitted(filtered(event->commitString())), event->replacementStart(),
                            event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&changed);
}

// ---------------------------------------------------------------------------

int displayedLineCount(const QPlainTextEdit* edit) {
    if (!edit)
        return 0;
    // The count changes no text, but asking for the layout and delivering a late resize need a box
    // that is not const.
    auto* box = const_cast<QPlainTextEdit*>(edit);
    QTextDocument* doc = box->document();
    if (box->isVisible()) {
        // The box's own layout, exactly as it shows.  A block that was not
        // yet laid out (scrolled out of view) is laid out by asking for its
        // rectangle.
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        int lines = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            layout->blockBoundingRect(block);
            // An empty paragraph still takes up a line on screen, so a block counts at least 1.
            lines += std::max(1, block.lineCount());
        }
        return lines;
    }

    // A hidden box keeps its document unwrapped, so lay the text out the way
    // the box does once shown: the viewport's width less the document margins.
    if (box->testAttribute(Qt::WA_PendingResizeEvent)) {
        // Qt holds back the resize event of a hidden widget until it is shown, so the viewport may
        // still have its earlier width. Sending the event now brings it up to date, and clearing
        // the flag keeps Qt from sending it again on show.
        QResizeEvent resize(box->size(), QSize());
        QCoreApplication::sendEvent(box, &resize);
        box->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    QTextOption option = doc->defaultTextOption();
    const bool wraps = box->lineWrapMode() == QPlainTextEdit::WidgetWidth;
    option.setWrapMode(wraps ? box->wordWrapMode() : QTextOption::NoWrap);
    // The margin is taken off on both sides: a viewport of 200 with a margin of 4 leaves 192 for
    // the text.
    const qreal width = box->viewport()->width() - 2 * doc->documentMargin();
    int lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), doc->defaultFont());
        layout.setTextOption(option);
        layout.beginLayout();
        int n = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            // Without wrapping the line is made practically endless, so a block gives one line
            // unless it holds breaks of its own.
            line.setLineWidth(wraps ? width : qreal(INT_MAX));
            ++n;
        }
        layout.endLayout();
        lines += std::max(1, n);
    }
    return lines;
}

} // namespace vx
