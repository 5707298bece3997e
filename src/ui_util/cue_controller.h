#pragma once
// Cue labels: moving the mouse over a control or a frame hides some cue
// labels (always) and shows others (only while cues are on).

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <span>

class QLabel;
class QWidget;

namespace vx {

class CueController : public QObject {
    Q_OBJECT
  public:
    explicit CueController(std::function<bool()> cuesOff, QObject* parent = nullptr);

    // Moving the mouse over area hides every widget of hide (always), then
    // shows every widget of show (only while cuesOff() is false).  An area is
    // a control, a frame or the window's background (a QMainWindow's central
    // widget); a frame or background counts only where the mouse is not on a
    // control placed on it, and moving over a control that is not watched
    // changes nothing.  A disabled control counts as the surface it sits on.
    // Watching an area again replaces its rule.  A control that takes the
    // focus hides the cues of show that lie over it.
    void watch(QWidget* area, QList<QWidget*> hide, QList<QWidget*> show);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Rule {
        QList<QPointer<QWidget>> hide;
        QList<QPointer<QWidget>> show;
    };
    void apply(QObject* area);
    bool isWatched(const QObject* o) const;
    bool mouseIsOnArea(QWidget* area, const QPoint& pos, bool entering) const;
    // A control that takes the focus is not left under a cue: the cues
    // lying over it are hidden, so that what is typed stays in view.
    void hideCuesOver(QWidget* control);

    std::function<bool()> cuesOff_;
    QHash<QObject*, Rule> rules_;
};

// A cue label: yellow background, word wrap, hidden; clicks pass through it
// to the control beneath.
QLabel* makeCueLabel(QWidget* parent, const QString& objectName, const QString& text);

// One row of a window's table of cue labels: the widget it is placed on,
// its text and its place in twips.
struct CueLabelDef {
    QWidget* parent;
    const char* text;
    int left, top, width, height;
};

// The cue labels of a window from its table, one label for each row: label
// i is "LblCue<i>", placed and raised above the controls of its parent.
void makeCueLabels(std::span<QLabel*> labels, std::span<const CueLabelDef> defs);
// The labels of the given numbers, for a watch rule.
QList<QWidget*> cueLabels(std::span<QLabel* const> labels, std::initializer_list<int> numbers);

} // namespace vx
