#pragma once
// The program's help window: shows the HTML help file "vorantix.hlp" with
// contents, a keyword index, help on help and numbered topics (anchors
// <a name="topicN">).  One per program.

#include <QString>

class QWidget;

namespace vx {

class HelpWindow;

class HelpViewer {
  public:
    static HelpViewer& instance();

    void setHelpFile(const QString& path);
    QString helpFile() const { return path_; }

    void contents(QWidget* owner);
    // An empty key shows the keyword index.
    void search(QWidget* owner, const QString& key);
    void helpOnHelp(QWidget* owner);
    void showTopic(QWidget* owner, int topic);
    void quit();

    bool isShown() const;
    // The help window, nullptr before it was first shown or after quit().
    QWidget* window() const;

  private:
    HelpViewer() = default;
    HelpWindow* ensureWindow(QWidget* owner);

    QString path_ = QStringLiteral("vorantix.hlp");
    HelpWindow* window_ = nullptr;
};

} // namespace vx
