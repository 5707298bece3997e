/*
 * Gives assistive technology the text of a marked QTextBrowser as a readable document whose links
 * are child elements. Marking a browser sets a property; when Qt next asks for its accessible
 * interface, the factory sees the property and builds a HelpText. That object answers text, cursor
 * and selection queries straight from the browser, and scans the document for links on the first
 * query about children. Each link found becomes a HelpLink registered with QAccessible, and
 * HelpText keeps the ids. A change to the document discards them all, because their positions
 * belong to the old text.
 */
#include "platform/gui_help_text_accessible.h"

#include "platform/gui_window_role.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include <vector>

namespace vx {

namespace {

// Dynamic property that tells the factory which browsers to serve; other text browsers keep their
// usual interface.
const char* const HelpTextProperty = "vxHelpText";

struct LinkSpan {
    // Document position of the first character, counted from the start of the whole document
    // rather than of its paragraph.
    int start;
    int end; // one past the last character
    QString href;
};

// The links of the text in text order; a link split over fragments of
// different formats is one span.
std::vector<LinkSpan> linksOf(const QTextDocument* doc) {
    std::vector<LinkSpan> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat fmt = f.charFormat();
            if (!f.isValid() || !fmt.isAnchor() || fmt.anchorHref().isEmpty())
                continue;
            const int start = f.position(), end = f.position() + f.length();
            // Fragments that touch and share a target are joined: with a bold first word, 4 to 7
            // and 7 to 14 become one span, 4 to 14. A link running over a paragraph end stays two
            // spans, since the paragraph separator takes a position between them.
            if (!out.empty() && out.back().end == start && out.back().href == fmt.anchorHref())
                out.back().end = end;
            else
                out.push_back({start, end, fmt.anchorHref()});
        }
    }
    return out;
}

// Screen rectangle of the text from start to end, built from the cursor rectangles at both
// positions. Both must lie within the document. The cursor rectangles are relative to the
// viewport, hence the mapping to global coordinates at the end.
QRect rectOf(const QTextBrowser* b, int start, int end) {
    QTextCursor c(b->document());
    c.setPosition(start);
    const QRect first = b->cursorRect(c);
    c.setPosition(end);
    const QRect last = b->cursorRect(c);
    QRect r = first.united(last);
    if (last.top() != first.top()) // wrapped: the first line's part
        r = QRect(first.topLeft(), QPoint(b->viewport()->width(), first.bottom()));
    return QRect(b->viewport()->mapToGlobal(r.topLeft()), r.size());
}

// One link as an accessible element. It has no QObject of its own, so it is known to QAccessible
// by its registered id. A client may still query it when the browser is gone, so the methods that
// need the browser check the guarded pointer first.
class HelpLink : public QAccessibleInterface,
                 public QAccessibleHyperlinkInterface,
                 public QAccessibleActionInterface {
  public:
    HelpLink(QTextBrowser* browser, const LinkSpan& span) : browser_(browser), span_(span) {}

    // Also the link's isValid: the browser is still there.
    bool isValid() const override { return browser_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return browser_ ? browser_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return browser_ ? QAccessible::queryAccessibleInterface(browser_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return anchor();
        if (t == QAccessible::Value)
            return span_.href;
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        return browser_ ? rectOf(browser_, span_.start, span_.end) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.linked = true;
        s.focusable = true;
        s.invisible = !browser_ || !browser_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::HyperlinkInterface)
            return static_cast<QAccessibleHyperlinkInterface*>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The link.
    QString anchor() const override {
        if (!browser_)
            return QString();
        // Document positions can index the plain text directly because toPlainText keeps one
        // character for each position, turning paragraph separators into newlines.
        return browser_->document()->toPlainText().mid(span_.start, span_.end - span_.start);
    }
    QString anchorTarget() const override { return span_.href; }
    int startIndex() const override { return span_.start; }
    int endIndex() const override { return span_.end; }

    // Its action: followed as a click follows it.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Other action names are ignored. The signal is emitted directly, so the slots connected
        // to anchorClicked respond without any mouse event or change of focus.
        if (browser_ && name == pressAction())
            Q_EMIT browser_->anchorClicked(QUrl(span_.href));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QTextBrowser> browser_;
    LinkSpan span_;
};

// The browser's own accessible element. It owns the registered links: they are made in links() and
// deleted in dropLinks(), nowhere else.
class HelpText : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit HelpText(QTextBrowser* b) : QAccessibleWidget(b, QAccessible::Document) {
        // The lambda captures this while the connection's context is the browser, which can
        // outlive this object. The handle is therefore kept and disconnected in the destructor;
        // otherwise a later text change would call into a deleted object.
        changed_ = QObject::connect(b->document(), &QTextDocument::contentsChanged, b,
                                    [this] { dropLinks(); });
    }
    ~HelpText() override {
        QObject::disconnect(changed_);
        dropLinks();
    }

    QString text(QAccessible::Text t) const override {
        // A name set on the widget wins; the fixed one only fills the gap.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QStringLiteral("Help text");
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The links are the children.
    int childCount() const override { return int(links().size()); }
    QAccessibleInterface* child(int i) const override {
        const auto& l = links();
        if (i < 0 || i >= int(l.size()))
            return nullptr;
        // The registry returns the same object for an id each time, which is what lets
        // indexOfChild compare pointers.
        return QAccessible::accessibleInterface(l[size_t(i)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto& l = links();
        for (size_t i = 0; i < l.size(); ++i)
            if (QAccessible::accessibleInterface(l[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }

    // The text.
    void selection(int index, int* start, int* end) const override {
        const QTextCursor c = browser()->textCursor();
        // A text cursor holds at most one selection, so index 0 is the only one that can exist;
        // otherwise an empty range at 0 is reported.
        if (index != 0 || !c.hasSelection()) {
            *start = *end = 0;
            return;
        }
        *start = c.selectionStart();
        *end = c.selectionEnd();
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        QTextCursor c = browser()->textCursor();
        c.clearSelection();
        browser()->setTextCursor(c);
    }
    void setSelection(int, int start, int end) override {
        QTextCursor c(browser()->document());
        // The first call places the anchor and the second moves only the cursor, so the selection
        // runs from start to end. Any earlier selection is replaced, also when called through
        // addSelection.
        c.setPosition(clamp(start));
        c.setPosition(clamp(end), QTextCursor::KeepAnchor);
        browser()->setTextCursor(c);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor c = browser()->textCursor();
        c.setPosition(clamp(position));
        browser()->setTextCursor(c);
    }
    QString text(int start, int end) const override {
        start = clamp(start);
        // Reversed or oversized ranges are harmless: in a text of 10 characters, 8 to 50 gives the
        // last two, and 8 to 3 gives an empty string.
        end = std::max(start, clamp(end));
        return browser()->document()->toPlainText().mid(start, end - start);
    }
    int characterCount() const override {
        // QTextDocument counts the final paragraph separator too: "Help" counts as 5 there and is
        // reported as 4.
        return std::max(0, browser()->document()->characterCount() - 1);
    }
    QRect characterRect(int offset) const override {
        return rectOf(browser(), clamp(offset), clamp(offset + 1));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint at = browser()->viewport()->mapFromGlobal(point);
        return browser()->cursorForPosition(at).position();
    }
    void scrollToSubstring(int start, int end) override {
        QTextCursor c(browser()->document());
        // The end is scrolled into view first and the start last, so when the passage is taller
        // than the viewport its beginning is what stays visible. The cursor is left at the start,
        // with nothing selected.
        c.setPosition(clamp(end));
        browser()->setTextCursor(c);
        browser()->ensureCursorVisible();
        c.setPosition(clamp(start));
        browser()->setTextCursor(c);
        browser()->ensureCursorVisible();
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

  private:
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }
    // Brings an offset from a client into 0 to characterCount(), both included, the positions a
    // QTextCursor can take. The upper bound is the place after the last character.
    int clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // Made on first request for the text as it is; dropped when it changes.
    const std::vector<QAccessible::Id>& links() const {
        // A flag rather than a test for an empty list, so a text without links is not scanned
        // again on each query.
        if (!linksMade_) {
            for (const LinkSpan& s : linksOf(browser()->document()))
                links_.push_back(
                    QAccessible::registerAccessibleInterface(new HelpLink(browser(), s)));
            linksMade_ = true;
        }
        return links_;
    }
    void dropLinks() {
        // Deleting by id also destroys the HelpLink, so a pointer obtained earlier from child()
        // must not be used after the text changes.
        for (QAccessible::Id id : links_)
            QAccessible::deleteAccessibleInterface(id);
        links_.clear();
        linksMade_ = false;
    }

    // Mutable because the const queries fill the list on demand.
    mutable std::vector<QAccessible::Id> links_;
    mutable bool linksMade_ = false;
    QMetaObject::Connection changed_;
};

// Called by QAccessible for objects of many classes. Returning null declines the object and leaves
// it to the other factories.
QAccessibleInterface* helpTextFactory(const QString&, QObject* object) {
    auto* b = qobject_cast<QTextBrowser*>(object);
    if (b && b->property(HelpTextProperty).toBool())
        return new HelpText(b);
    return nullptr;
}

} // namespace

void exposeHelpLinks(QTextBrowser* browser) {
    // The static initialiser runs once per process, so the factory is installed a single time
    // however many browsers are exposed.
    static const bool installed = [] {
        QAccessible::installFactory(helpTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Must come before the renewal: the factory reads the property when an interface is created,
    // so one created earlier would be the standard kind, without links. The browser must not be
    // null.
    browser->setProperty(HelpTextProperty, true);
    renewAccessibleInterface(browser);
}

} // namespace vx
