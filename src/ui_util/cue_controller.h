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
    // shows every widget of show (only while cuesOff() is false).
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
