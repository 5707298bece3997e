/*
 * Shows the program's help in one reusable window with two pages, the text and a list of subjects
 * that can be filtered. The viewer functions find the help file, build or reuse the window, place
 * it beside the window that asked, and show it before telling it what to display. The window reads
 * lazily: setFile marks the text as stale, and load later fills the browser and collects the
 * subjects. Subjects hold character positions and the Back list holds scroll values, so both make
 * sense only for the text now loaded. A file that cannot be read becomes a page of text in the
 * window.
 */
#include "platform/gui_help_viewer.h"

#include "platform/documents.h"
#include "platform/file_ops.h"
#include "platform/gui_help_text_accessible.h"
#include "platform/gui_twips.h"
#include "platform/gui_window_role.h"
#include "platform/window_place.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace vx {

namespace {

// Kept in the program, so it can be shown even when the help file cannot be read. It describes the
// window's buttons and keys by name, so a change to those has to be made here too.
const char* const helpOnHelpPage = R"(<html><body>
<h1>How to use Help</h1>
<p>The help window shows the program's help text. It stays open beside the
program's windows while you work; press Esc or close it when you are done.</p>
<h2>Contents</h2>
<p>Click <b>Contents</b> to go back to the start of the help text. Underlined
words are links: click one to go to the part of the help it names.</p>
<h2>Index</h2>
<p>Click <b>Index</b> to see the list of help subjects. Type the first letters
of a subject in the box above the list to narrow the list down, then
double-click a subject, or select it and press Enter, to read about it.</p>
<h2>Back</h2>
<p>Click <b>Back</b> to return to the place you read before you followed a
link or chose a subject.</p>
<h2>Closing Help</h2>
<p>Press Esc or close the window. The help window also closes when you end
the program.</p>
</body></html>)";

// The item data role under which the subject list keeps a subject's character position. Left
// unscoped so that it converts to the int that setData and data take.
enum Role { TargetPos = Qt::UserRole };

// Reads the help file through the file layer so that a missing or
// unreadable file becomes a message in the window instead of an error.
class HelpBrowser : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;

    // HTML goes back as text with its anchors moved, other resources such as pictures as raw
    // bytes. When the read fails, only HTML gets the explaining page; a missing picture gives an
    // empty value, since a page of text could not stand in for it. URLs that are neither local nor
    // built in are left to Qt.
    QVariant loadResource(int type, const QUrl& name) override {
        const QString path = documentPath(name);
        if (!path.isEmpty()) {
            QByteArray bytes;
            bool existed = false;
            const FileStatus status = readDocument(path, bytes, &existed);
            if (status && existed)
                return type == QTextDocument::HtmlResource
                           ? QVariant(anchorsIntoBlocks(QString::fromUtf8(bytes)))
                           : QVariant(bytes);
            if (type == QTextDocument::HtmlResource)
                return missingPage(path, status);
            return {};
        }
        return QTextBrowser::loadResource(type, name);
    }

    // The file or resource path of a local or built-in document's URL.
    static QString documentPath(const QUrl& url) {
        if (url.isLocalFile())
            return url.toLocalFile();
        // Undoes documentUrl: "qrc:/help/a.htm" has the path "/help/a.htm" and becomes
        // ":/help/a.htm", the form Qt's file classes read.
        if (url.scheme() == QLatin1String("qrc"))
            return QLatin1Char(':') + url.path();
        return {};
    }

    // A path starting with ":" is a built-in resource and must not go through QFileInfo as a disk
    // file would. A disk path is made absolute first, so the URL does not depend on the current
    // directory.
    static QUrl documentUrl(const QString& path) {
        if (path.startsWith(QLatin1Char(':'))) {
            QUrl url;
            url.setScheme(QStringLiteral("qrc"));
            url.setPath(path.mid(1));
            return url;
        }
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    }

    // Qt drops a named anchor with no text of its own that stands between
    // blocks (<a name="topic4"></a><h2>...); moved into the block that
    // follows it, it marks that block's first character.
    static QString anchorsIntoBlocks(QString html) {
        // Group 1 is the empty anchor, group 2 the opening block tag after it, and the replacement
        // swaps them: <a name="topic4"></a> <h2> becomes <h2><a name="topic4"></a>. Blanks between
        // the two are dropped. An anchor that encloses text does not match and stays where it is.
        static const QRegularExpression emptyAnchor(
            QStringLiteral(R"((<a\s+name\s*=\s*["'][^"']*["']\s*>\s*</a>)\s*)"
                           R"((<(?:h[1-6]|p|div|li|dt|dd|pre|blockquote)\b[^>]*>))"),
            QRegularExpression::CaseInsensitiveOption);
        html.replace(emptyAnchor, QStringLiteral("\\2\\1"));
        return html;
    }

    // A status of success here means that the read worked but found no file, so the reason is
    // supplied by this function. Path and reason are escaped because they are put into HTML, and
    // both go into one arg call so that a "%2" inside the path is not taken for a placeholder.
    static QString missingPage(const QString& path, const FileStatus& status) {
        QString why = status ? QStringLiteral("The file does not exist.") : status.reason;
        return QStringLiteral("<html><body><p>Help is not available: the help file "
                              "<b>%1</b> could not be read.</p><p>%2</p></body></html>")
            .arg(path.toHtmlEscaped(), why.toHtmlEscaped());
    }
};

} // namespace

// The window itself. The show functions call load first, then choose the page, then scroll,
// because positions can be looked up only in a loaded text.
class HelpWindow : public QWidget {
  public:
    HelpWindow() : QWidget(nullptr, Qt::Window) {
        setObjectName(QStringLiteral("HelpWindow"));
        setWindowTitle(QStringLiteral("VORANTIX Help"));
        // Qualified because QWidget has a member of the same name, which an unqualified call would
        // find instead.
        vx::setWindowRole(this, QAccessible::Window);
        // The help window never keeps the program alive on its own.
        setAttribute(Qt::WA_QuitOnClose, false);
        // 560 by 480 at the desktop font the layouts were drawn for.
        resize(twipsX(8400), twipsY(7200));

        auto* contentsButton = new QPushButton(QStringLiteral("&Contents"), this);
        contentsButton->setObjectName(QStringLiteral("CmndContents"));
        auto* indexButton = new QPushButton(QStringLiteral("&Index"), this);
        indexButton->setObjectName(QStringLiteral("CmndIndex"));
        back_ = new QPushButton(QStringLiteral("&Back"), this);
        back_->setObjectName(QStringLiteral("CmndBack"));
        auto* helpButton = new QPushButton(QStringLiteral("&How to Use Help"), this);
        helpButton->setObjectName(QStringLiteral("CmndHelpOnHelp"));
        for (QPushButton* b : {contentsButton, indexButton, back_, helpButton})
            b->setAutoDefault(false);

        browser_ = new HelpBrowser(this);
        browser_->setObjectName(QStringLiteral("HelpText"));
        browser_->setAccessibleName(QStringLiteral("Help text"));
        exposeHelpLinks(browser_);
        // Links are followed here, so that Back knows every place read.
        browser_->setOpenLinks(false);

        auto* indexPage = new QWidget(this);
        auto* filterLabel =
            new QLabel(QStringLiteral("&Type the first letters of a subject:"), indexPage);
        filter_ = new QLineEdit(indexPage);
        filter_->setObjectName(QStringLiteral("IndexFilter"));
        // The buddy makes the label's shortcut letter move the focus to the filter box.
        filterLabel->setBuddy(filter_);
        index_ = new QListWidget(indexPage);
        index_->setObjectName(QStringLiteral("IndexList"));
        index_->setAccessibleName(QStringLiteral("Help subjects"));
        auto* showButton = new QPushButton(QStringLiteral("&Display"), indexPage);
        showButton->setObjectName(QStringLiteral("CmndDisplay"));
        showButton->setAutoDefault(false);
        auto* indexLayout = new QVBoxLayout(indexPage);
        indexLayout->setContentsMargins(0, 0, 0, 0);
        indexLayout->addWidget(filterLabel);
        indexLayout->addWidget(filter_);
        indexLayout->addWidget(index_);
        indexLayout->addWidget(showButton, 0, Qt::AlignRight);

        // The order of adding fixes the page numbers used throughout this class: 0 is the help
        // text, 1 the index.
        pages_ = new QStackedWidget(this);
        pages_->addWidget(browser_);
        pages_->addWidget(indexPage);

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(contentsButton);
        buttons->addWidget(indexButton);
        buttons->addWidget(back_);
        buttons->addStretch();
        buttons->addWidget(helpButton);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(pages_);

        connect(contentsButton, &QPushButton::clicked, this, [this] { showContents(); });
        connect(indexButton, &QPushButton::clicked, this, [this] { showIndex(QString()); });
        // From the index, Back first returns to the text just as it was left and takes nothing
        // from the history. On the text page it pops the newest scroll value, and with an empty
        // history it does nothing.
        connect(back_, &QPushButton::clicked, this, [this] {
            if (pages_->currentIndex() != 0)
                pages_->setCurrentIndex(0);
            else if (!history_.isEmpty())
                browser_->verticalScrollBar()->setValue(history_.takeLast());
        });
        connect(browser_, &QTextBrowser::anchorClicked, this,
                [this](const QUrl& url) { followLink(url); });
        connect(helpButton, &QPushButton::clicked, this, [this] { showHelpOnHelp(); });
        connect(filter_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
        connect(filter_, &QLineEdit::returnPressed, this, [this] { openSelected(); });
        connect(index_, &QListWidget::itemActivated, this, [this] { openSelected(); });
        connect(showButton, &QPushButton::clicked, this, [this] { openSelected(); });
    }

    // Reads nothing itself. An unchanged path keeps the loaded text, and with it the reader's
    // place and history; a new one takes effect at the next load.
    void setFile(const QString& path) {
        if (path != path_) {
            path_ = path;
            loaded_ = false;
        }
    }

    // Scrolls directly instead of through navigate, so going to the contents adds no place to the
    // history.
    void showContents() {
        load();
        pages_->setCurrentIndex(0);
        scrollTo(0);
    }

    void showPlace(const QString& anchor) {
        load();
        pages_->setCurrentIndex(0);
        // An unknown anchor gives -1, which becomes 0, so the reader lands at the top of the text.
        navigate(std::max(0, anchorPosition(anchor)));
    }

    void showIndex(const QString& key) {
        load();
        pages_->setCurrentIndex(1);
        filter_->setText(key);
        // Setting the text signals a change only when it differs from what the box held. The
        // direct call rebuilds the list, with its first row selected, when the key is the same as
        // before.
        applyFilter();
        filter_->setFocus();
    }

    void showHelpOnHelp() {
        // A built-in page; the file is loaded again the next time it is needed.
        loaded_ = false;
        browser_->setHtml(QString::fromUtf8(helpOnHelpPage));
        // Positions and scroll values of the help file mean nothing in this page, so they are
        // dropped; Back then has nowhere to go until a place is left again.
        entries_.clear();
        history_.clear();
        pages_->setCurrentIndex(0);
    }

    QString currentText() const { return browser_->toPlainText(); }

  protected:
    // A key arrives here when the child with the focus leaves it unhandled. Closing hides the
    // window without deleting it, since this class does not set WA_DeleteOnClose, so a later
    // opening finds the text still loaded.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

  private:
    // One line of the index: the words shown, and the character position in the browser's document
    // that they lead to.
    struct Entry {
        QString title;
        int position;
    };

    // Where the anchor of that name is; -1 when the file has none.
    int anchorPosition(const QString& name) const {
        // Anchor names are part of the character format, so the search goes through the text
        // fragments of each block and returns the start of the first that carries the name. The
        // comparison is case-sensitive.
        for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorNames().contains(name))
                    return it.fragment().position();
        return -1;
    }

    // Goes to position, remembering the place left for Back.
    void navigate(int position) {
        // The value is taken before scrolling, as afterwards the old place would be lost. It is a
        // scroll bar value, not a character position, and Back hands it straight to the scroll
        // bar.
        history_.append(browser_->verticalScrollBar()->value());
        scrollTo(position);
    }

    void followLink(const QUrl& url) {
        // A link within the loaded text has a fragment and is either relative or the same URL as
        // the source once both fragments are removed. An unknown anchor leaves the reader in place
        // and adds nothing to the history.
        if (url.hasFragment() &&
            (url.isRelative() || url.adjusted(QUrl::RemoveFragment) ==
                                     browser_->source().adjusted(QUrl::RemoveFragment))) {
            const int position = anchorPosition(url.fragment());
            if (position >= 0)
                navigate(position);
            return;
        }
        // Other links are handed to the desktop for web and mail addresses alone; a link of
        // another scheme does nothing.
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("mailto"))
            QDesktopServices::openUrl(url);
    }

    // Puts the line holding position at the top of the help text.
    void scrollTo(int position) {
        QTextDocument* doc = browser_->document();
        QTextCursor cursor(doc);
        // characterCount includes the final paragraph separator, so it is at least 1 and the upper
        // bound never falls below 0, even for an empty text.
        cursor.setPosition(std::clamp(position, 0, doc->characterCount() - 1));
        browser_->setTextCursor(cursor);
        const QTextBlock block = doc->findBlock(cursor.position());
        const QRectF rect = doc->documentLayout()->blockBoundingRect(block);
        // Set after the cursor, because placing the cursor may itself scroll just far enough to
        // make it visible. Position 0 goes to the very top, so the margin above the first block
        // shows as well.
        browser_->verticalScrollBar()->setValue(position == 0 ? 0 : int(rect.top()));
    }

    void load() {
        if (loaded_)
            return;
        // Set before reading, so a failed read counts as loaded too. The next read comes after
        // setFile gets a different path or after the page on using Help was shown.
        loaded_ = true;
        entries_.clear();
        const QUrl url = HelpBrowser::documentUrl(path_);
        const QString source = HelpBrowser::documentPath(url);
        QByteArray bytes;
        bool existed = false;
        // The raw bytes are read here for collectEntries, which looks for keyword tags in them;
        // the browser reads the document again through loadResource.
        if (path_.isEmpty() || !readDocument(source, bytes, &existed) || !existed) {
            browser_->setHtml(HelpBrowser::missingPage(
                path_.isEmpty() ? QStringLiteral("vorantix.hlp") : path_, FileStatus::success()));
            applyFilter();
            return;
        }
        history_.clear();
        // The type is given explicitly because loadResource moves the anchors and builds the error
        // page for HtmlResource alone. This must come before collectEntries, which takes its
        // positions from the browser's document.
        browser_->setSource(url, QTextDocument::HtmlResource);
        collectEntries(bytes);
        applyFilter();
    }

    // Builds the index from two sources: the second-level headings, at their own positions, and
    // the words of the file's keywords tags, at the place where a text search finds them.
    void collectEntries(const QByteArray& bytes) {
        QTextDocument* doc = browser_->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().headingLevel() == 2) {
                const QString title = b.text().simplified();
                if (!title.isEmpty())
                    entries_.append({title, b.position()});
            }
        }
        // Matches tags in which content directly follows name. The list is split at semicolons and
        // commas, so "Backup; Printing, labels" gives three subjects.
        static const QRegularExpression meta(
            QStringLiteral(
                R"(<meta\s+name\s*=\s*["']keywords["']\s+content\s*=\s*["']([^"']*)["'])"),
            QRegularExpression::CaseInsensitiveOption);
        auto it = meta.globalMatch(QString::fromUtf8(bytes));
        // A keyword leads to where its subject is explained: the search
        // starts at the first section, after the list of subjects.
        int bodyStart = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().headingLevel() == 2) {
                bodyStart = b.position();
                break;
            }
        }
        while (it.hasNext()) {
            const QString list = it.next().captured(1);
            for (const QString& part : list.split(QRegularExpression(QStringLiteral("[;,]")))) {
                const QString keyword = part.simplified();
                if (keyword.isEmpty())
                    continue;
                // Suppose the first section starts at 900 and a keyword stands at 40 and at 1200:
                // the search from 900 finds 1200. If it stands at 40 alone, the second search,
                // from the start, finds that. If it is nowhere, the subject leads to position 0.
                QTextCursor found = doc->find(keyword, bodyStart);
                if (found.isNull())
                    found = doc->find(keyword);
                entries_.append({keyword, found.isNull() ? 0 : found.selectionStart()});
            }
        }
        // The sort ignores case and is stable, so where a heading and a keyword have the same
        // title, the heading, added first, stays first.
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
        });
    }

    void applyFilter() {
        const QString key = filter_->text().trimmed();
        index_->clear();
        for (const Entry& e : entries_) {
            // An empty key keeps all subjects. Otherwise the key may stand anywhere in the title,
            // in either case: "lab" keeps both "Labels" and "Printing labels".
            if (!key.isEmpty() && !e.title.startsWith(key, Qt::CaseInsensitive) &&
                !e.title.contains(key, Qt::CaseInsensitive))
                continue;
            // Giving the list as parent adds the item to it and makes the list its owner, so
            // clear() above deletes the old items. The position travels with the item because row
            // numbers of a filtered list do not match entries_.
            auto* item = new QListWidgetItem(e.title, index_);
            item->setData(TargetPos, e.position);
        }
        // With the first row selected, Enter in the filter box opens a subject at once. When
        // nothing matches there is no current item, and openSelected returns without doing
        // anything.
        if (index_->count() > 0)
            index_->setCurrentRow(0);
    }

    void openSelected() {
        QListWidgetItem* item = index_->currentItem();
        if (!item)
            return;
        const int position = item->data(TargetPos).toInt();
        // The text page is brought up before navigate, since a hidden browser cannot scroll to a
        // place.
        pages_->setCurrentIndex(0);
        navigate(position);
        browser_->setFocus();
    }

    HelpBrowser* browser_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QListWidget* index_ = nullptr;
    QPushButton* back_ = nullptr;
    QString path_;
    bool loaded_ = false;
    QList<Entry> entries_;
    // Scroll positions of the places left, for Back.
    QList<int> history_;
};

HelpViewer& HelpViewer::instance() {
    static HelpViewer viewer;
    return viewer;
}

// A fixed path replaces an earlier lookup. An existing window is told at once, but reads the file
// when it is next asked to show something from it.
void HelpViewer::setHelpFile(const QString& path) {
    path_ = path;
    lookup_ = {};
    if (window_)
        window_->setFile(path_);
}

// The window is not told here; ensureWindow calls the lookup at the next opening. An empty
// function falls back to the fixed path.
void HelpViewer::setHelpLookup(std::function<QString()> lookup) {
    lookup_ = std::move(lookup);
}

QString HelpViewer::helpFile() const {
    return lookup_ ? lookup_() : path_;
}

namespace {
// Beside the window that asked for help, where it does not cover it, wholly
// on that window's screen.  A help window the user has put somewhere stays
// there while it lies on a screen.
void placeBeside(QWidget* help, const QWidget* owner, bool fresh) {
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    PlaceRequest request;
    request.screen = screen->availableGeometry();
    for (const QScreen* other : QGuiApplication::screens())
        if (other != screen)
            request.otherScreens.append(other->availableGeometry());
    // An owner that is not visible has no useful place or frame, so the request then goes without
    // a main window and the frame counts as 0 by 0.
    if (owner->isVisible())
        request.mainWindow = owner->frameGeometry();
    // The frame the window system adds, as the owner has it.
    const QSize frame =
        owner->isVisible() ? owner->frameGeometry().size() - owner->size() : QSize(0, 0);
    // No larger than the screen (a large desktop font grows it).
    if (fresh)
        help->resize(help->size()
                         .boundedTo(request.screen.size() - frame)
                         .expandedTo(help->minimumSizeHint()));
    // The size asked for includes the frame. With an owner of 800 by 600 inside a frame of 810 by
    // 640, the frame adds 10 by 40, so a help window of 560 by 480 asks for 570 by 520.
    request.size = help->size() + frame;
    if (!fresh)
        request.remembered = help->pos();
    // For a top-level window move() sets the corner of the frame, which fits a size that includes
    // the frame.
    help->move(placeWindow(request).topLeft());
}
} // namespace

HelpWindow* HelpViewer::ensureWindow(QWidget* owner) {
    const bool fresh = !window_;
    if (fresh)
        window_ = new HelpWindow;
    // Looked up on every opening, so that a copy put in the data
    // directory while the program runs is the one shown.
    window_->setFile(helpFile());
    // A window already on view is not moved, even when another window asks for help. Without an
    // owner the place is left to the window system.
    if (owner && (fresh || !window_->isVisible()))
        placeBeside(window_, owner->window(), fresh);
    return window_;
}

namespace {
// Showing a window that is already visible does not bring it forward, so it is also raised and
// given the focus.
void present(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

void HelpViewer::contents(QWidget* owner) {
    HelpWindow* w = ensureWindow(owner);
    // Shown first: a hidden browser cannot scroll to a place.
    present(w);
    w->showContents();
}

void HelpViewer::search(QWidget* owner, const QString& key) {
    HelpWindow* w = ensureWindow(owner);
    // Shown first: a hidden browser cannot scroll to a place.
    present(w);
    w->showIndex(key);
}

void HelpViewer::helpOnHelp(QWidget* owner) {
    HelpWindow* w = ensureWindow(owner);
    // Shown first: a hidden browser cannot scroll to a place.
    present(w);
    w->showHelpOnHelp();
}

void HelpViewer::showTopic(QWidget* owner, int topic) {
    // Topic 4 becomes the anchor "topic4", which the help file has to name for the topic to be
    // found; otherwise showPlace goes to the top.
    showPlace(owner, QStringLiteral("topic%1").arg(topic));
}

void HelpViewer::showPlace(QWidget* owner, const QString& anchor) {
    HelpWindow* w = ensureWindow(owner);
    // Shown first: a hidden browser cannot scroll to a place.
    present(w);
    w->showPlace(anchor);
}

void HelpViewer::quit() {
    // The window is built without a parent, so no other widget deletes it. Call this while the
    // QApplication still exists, because a widget must not outlive it. If help was never opened,
    // nothing is deleted.
    delete window_.data();
}

bool HelpViewer::isShown() const {
    // False both before the first opening and after the user has closed the window, which then
    // still exists but is hidden.
    return window_ && window_->isVisible();
}

QWidget* HelpViewer::window() const {
    return window_.data();
}

} // namespace vx
