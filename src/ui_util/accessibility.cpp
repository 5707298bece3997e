/*
 * Gives a screen reader readings of marked widgets that differ from what Qt derives by itself. The
 * functions at the end install one factory, leave a mark on the widget (a dynamic property or a
 * named child object) and then renew its accessible interface. The factory reads these marks and
 * picks the interface class, so a mark has to be in place before the renewal. The interfaces keep
 * no copy of text or values: each query reads the widget and its marks again. List entries take
 * another way, with their trimmed text stored in the items themselves.
 */
#include "ui_util/accessibility.h"

#include "platform/gui_window_role.h"

#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vx::accessibility {

namespace {

const char* const ValueCaptionProperty = "vxValueCaption";
const char* const ShownInProperty = "vxShownIn";
const char* const ShownOffsetProperty = "vxShownOffset";
const char* const ShownScaleProperty = "vxShownScale";
const char* const TrimmedProperty = "vxSpokenTrimmed";
// This is the object name of a child, not a property like the names above.
const char* const PressName = "vxAccessiblePress";

// What pressing a widget read as a button does.
class Press : public QObject {
  public:
    // The widget is the parent, so the object goes when the widget goes. The class has no
    // Q_OBJECT, so findChild can tell it from other children only by this name; no other direct
    // child of the widget may carry it.
    Press(QObject* parent, std::function<void()> f) : QObject(parent), run(std::move(f)) {
        setObjectName(QLatin1String(PressName));
    }
    std::function<void()> run;
};

// A widget read as a button.
class ActsAsButton : public QAccessibleWidget {
  public:
    explicit ActsAsButton(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // The press is looked up at each call, so a replaced one takes effect at once. A disabled
    // widget ignores the press, and the action never reaches the base class.
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (auto* p = widget()->findChild<Press*>(QLatin1String(PressName),
                                                      Qt::FindDirectChildrenOnly))
                if (widget()->isEnabled() && p->run)
                    p->run();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// A line box whose text is read without its trailing blanks.
class TrimmedLineEdit : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit TrimmedLineEdit(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (box()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        s.selectableText = true;
        if (box()->hasSelectedText())
            s.selected = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return spoken();
        return QAccessibleWidget::text(t);
    }
    // The cast matters: with two base classes the text interface lies at another address than the
    // object, and the caller gets only a void pointer.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Positions of the box count its trailing blanks, those given to the reader do not. With
    // "MARY" and six blanks all selected, the box says 0 to 10 and the reader gets 0 to 4.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !box()->hasSelectedText())
            return;
        *start = clamp(box()->selectionStart());
        *end = clamp(box()->selectionStart() + int(box()->selectedText().size()));
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { box()->deselect(); }
    // QLineEdit wants a start and a length, so the length is taken after both ends are clamped.
    // For "MARY" and six blanks, 2 to 10 becomes start 2, length 2. An end before the start gives
    // a negative length, which selects backwards.
    void setSelection(int, int start, int end) override {
        box()->setSelection(clamp(start), clamp(end) - clamp(start));
    }
    int cursorPosition() const override { return clamp(box()->cursorPosition()); }
    void setCursorPosition(int position) override { box()->setCursorPosition(clamp(position)); }
    // The end is clamped to no less than the start, so a reversed range gives an empty text and
    // not a negative length.
    QString text(int start, int end) const override {
        const QString s = spoken();
        start = std::clamp(start, 0, int(s.size()));
        end = std::clamp(end, start, int(s.size()));
        return s.mid(start, end - start);
    }
    int characterCount() const override { return int(spoken().size()); }
    // Measures the text before the offset to find the left edge, centres one line of the font in
    // the box and maps the result to the screen. The offset just past the last character gives a
    // rectangle of width 0, a place for the cursor.
    QRect characterRect(int offset) const override {
        const QFontMetrics fm = box()->fontMetrics();
        const QString s = spoken();
        const int at = std::clamp(offset, 0, int(s.size()));
        const QRect inner = box()->contentsRect();
        const int x = inner.left() + fm.horizontalAdvance(s.left(at));
        const int w = at < s.size() ? fm.horizontalAdvance(s.at(at)) : 0;
        const QRect local(x, inner.top() + (inner.height() - fm.height()) / 2, w, fm.height());
        return QRect(box()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return clamp(box()->cursorPositionAt(box()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

  private:
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
    // In any echo mode but Normal this is empty, so the value is empty, the character count is 0
    // and every reported position clamps to 0.
    QString spoken() const {
        return box()->echoMode() == QLineEdit::Normal ? spokenText(box()->text()) : QString();
    }
    int clamp(int position) const { return std::clamp(position, 0, int(spoken().size())); }
};

// A label read as a caption with a value; its text is also offered through
// the text interface, so a reader can spell it.
class ValueLabel : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ValueLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // A name set on the widget goes before the caption, which serves only while that name is
    // empty.
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? widget()->property(ValueCaptionProperty).toString() : name;
        }
        case QAccessible::Value:
            return shown();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text interface over the label's text.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString s = shown();
        start = std::clamp(start, 0, int(s.size()));
        end = std::clamp(end, start, int(s.size()));
        return s.mid(start, end - start);
    }
    int characterCount() const override { return int(shown().size()); }
    // No single character is located: the rectangle of the whole label stands for each.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

  private:
    QString shown() const { return spokenText(static_cast<QLabel*>(widget())->text()); }
};

// A scroll bar whose value is the one its label shows.
class ShownValueBar : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit ShownValueBar(QAbstractSlider* bar) : QAccessibleWidget(bar, QAccessible::ScrollBar) {
        addControllingSignal(QStringLiteral("valueChanged(int)"));
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return shownText();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override {
        bool ok = false;
        const double v = shownText().toDouble(&ok);
        return ok ? v : toShown(bar()->value());
    }
    // The inverse of toShown. With offset 10 and scale 0.5, position 14 shows 2, and setting 2
    // gives 2 / 0.5 + 10 = 14. A scale of 0 has no inverse, so nothing moves; the bar itself keeps
    // the result within its range.
    void setCurrentValue(const QVariant& value) override {
        const double scale = widget()->property(ShownScaleProperty).toDouble();
        if (scale == 0)
            return;
        const double offset = widget()->property(ShownOffsetProperty).toDouble();
        bar()->setValue(int(std::lround(value.toDouble() / scale + offset)));
    }
    // A negative scale turns the range round, so both ends are mapped and the larger is taken. For
    // positions 0 to 10 with offset 10 and scale -1, the minimum position gives the maximum, 10.
    QVariant maximumValue() const override {
        return std::max(toShown(bar()->minimum()), toShown(bar()->maximum()));
    }
    QVariant minimumValue() const override {
        return std::min(toShown(bar()->minimum()), toShown(bar()->maximum()));
    }
    // The offset cancels out between two positions; only the scale counts, without its sign.
    QVariant minimumStepSize() const override {
        return std::abs(widget()->property(ShownScaleProperty).toDouble() * bar()->singleStep());
    }

  private:
    QAbstractSlider* bar() const { return static_cast<QAbstractSlider*>(widget()); }
    double toShown(int position) const {
        return (position - widget()->property(ShownOffsetProperty).toDouble()) *
               widget()->property(ShownScaleProperty).toDouble();
    }
    QString shownText() const {
        const auto* label = widget()->property(ShownInProperty).value<QLabel*>();
        return label ? label->text() : QString::number(toShown(bar()->value()));
    }
};

// Null leaves the object to Qt's other factories and its defaults. The order decides for a widget
// with several marks: a label with both a caption and a press is read as a value, not as a button.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (auto* label = qobject_cast<QLabel*>(w);
        label && w->property(ValueCaptionProperty).isValid())
        return new ValueLabel(label);
    if (auto* bar = qobject_cast<QAbstractSlider*>(w);
        bar && w->property(ShownScaleProperty).isValid())
        return new ShownValueBar(bar);
    if (auto* box = qobject_cast<QLineEdit*>(w); box && w->property(TrimmedProperty).toBool())
        return new TrimmedLineEdit(box);
    if (w->findChild<Press*>(QLatin1String(PressName), Qt::FindDirectChildrenOnly))
        return new ActsAsButton(w);
    return nullptr;
}

void installFactory() {
    // The initialiser of a local static runs once, however many widgets are marked.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void setWindowRole(QWidget* window, QAccessible::Role role) {
    // The qualified name is needed: without it the call would find this function again and never
    // end.
    vx::setWindowRole(window, role);
}

void exposeValue(QLabel* label, const QString& caption) {
    installFactory();
    label->setProperty(ValueCaptionProperty, caption);
    // A name the label already has is kept.
    if (label->accessibleName().isEmpty())
        label->setAccessibleName(caption);
    renewAccessibleInterface(label);
}

void exposeShownValue(QAbstractSlider* bar, QLabel* shownIn, double offset, double scale) {
    installFactory();
    bar->setProperty(ShownInProperty, QVariant::fromValue(shownIn));
    bar->setProperty(ShownOffsetProperty, offset);
    // The factory knows such a bar by this property, so it is set even when the scale is 0.
    bar->setProperty(ShownScaleProperty, scale);
    renewAccessibleInterface(bar);
}

void speakTextTrimmed(QLineEdit* box) {
    installFactory();
    box->setProperty(TrimmedProperty, true);
    renewAccessibleInterface(box);
}

void exposeAsButton(QWidget* widget, std::function<void()> press) {
    installFactory();
    // Removes the press of an earlier call, so that one is left to be found; deleting null does
    // nothing.
    delete widget->findChild<Press*>(QLatin1String(PressName), Qt::FindDirectChildrenOnly);
    new Press(widget, std::move(press));
    renewAccessibleInterface(widget);
}

void speakEntriesTrimmed(QListWidget* list) {
    auto trim = [list](int first, int last) {
        for (int row = first; row <= last && row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            const QString spoken = spokenText(item->text());
            // Writing only a changed text avoids needless change signals from the model.
            if (item->data(Qt::AccessibleTextRole).toString() != spoken)
                item->setData(Qt::AccessibleTextRole, spoken);
        }
    };
    // Entries already there are done now; in an empty list the last row is -1 and the loop does
    // not run.
    trim(0, list->count() - 1);
    QAbstractItemModel* model = list->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list,
                     [trim](const QModelIndex&, int first, int last) { trim(first, last); });
    QObject::connect(
        model, &QAbstractItemModel::dataChanged, list,
        [trim](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            // An empty list of roles means anything may have changed. Storing the spoken text
            // reports its own role only, so it does not start another round here.
            if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                trim(from.row(), to.row());
        });
}

QString spokenText(const QString& text) {
    qsizetype end = text.size();
    // Only the end is cut; leading blanks stay. Tabs, line breaks and non-breaking spaces count as
    // blanks too, and a text of blanks alone becomes empty.
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

} // namespace vx::accessibility
