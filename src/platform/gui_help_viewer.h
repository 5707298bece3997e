#pragma once
// The program's help window: shows the HTML help file "vorantix.hlp" with
// contents, a keyword index, help on help and numbered topics.  One per
// program.
//
// The help file is plain HTML:
// - a topic the program opens by number n is marked <a name="topicN">;
// - the keyword index lists every <h2> heading of the file, and any keywords
//   of <meta name="keywords" content="first; second, third"> (separated by ";"
//   or ","), each leading to the first place in the text that mentions it.

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace vx {

class HelpWindow;

class HelpViewer {
  public:
    static HelpViewer& instance();

    // A fixed help file.
    void setHelpFile(const QString& path);
    // The help file found by lookup each time the window opens (an empty
    // path when there is none).
    void setHelpLookup(std::function<QString()> lookup);
    QString helpFile() const;

    // The start of the help file.
    void contents(QWidget* owner);
    // The keyword index filtered by key; an empty key shows the whole index.
    void search(QWidget* owner, const QString& key);
    // A page on how to use the help window.
    void helpOnHelp(QWidget* owner);
    // The place marked <a name="topicN">; the start of the file when there
    // is none.
    void showTopic(QWidget* owner, int topic);
    // The place marked <a name="anchor">; the start of the file when there
    // is none.
    void showPlace(QWidget* owner, const QString& anchor);
    // Closes the help window (the program ends).
    void quit();

    bool isShown() const;
    // The help window, nullptr before it was first shown or after quit().
    QWidget* window() const;

  private:
    HelpViewer() = default;
    HelpWindow* ensureWindow(QWidget* owner);

    QString path_ = QStringLiteral("vorantix.hlp");
    std::function<QString()> lookup_;
    QPointer<HelpWindow> window_;
};

} // namespace vx
