#pragma once
// What a screen reader gets from the help window's text: the text itself
// (read line by line, with the caret and the selection) and each link of it
// as a link, named by its words, with its target and a "press" action that
// follows it as a click does.

class QTextBrowser;

namespace vx {

// Call while the browser is built, before its accessible interface is
// first asked for.  The links follow the text as it is loaded.
void exposeHelpLinks(QTextBrowser* browser);

} // namespace vx
