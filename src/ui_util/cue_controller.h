#pragma once
// Cue labels: moving the mouse over a control or a frame hides some cue
// labels (always) and shows others (only while cues are on).

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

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
    // Watching an area again replaces its rule.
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

    std::function<bool()> cuesOff_;
    QHash<QObject*, Rule> rules_;
};

// A cue label: yellow background, word wrap, hidden.
QLabel* makeCueLabel(QWidget* parent, const QString& objectName, const QString& text);

} // namespace vx
