#include "platform/qt_print_preview.h"

#include "platform/gui_help_viewer.h"
#include "platform/gui_window_role.h"
#include "platform/qt_printer.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace vx {

namespace {

// The text shown with a printout that holds the sponsor's number.
const char* const SsnNote = "This form holds the sponsor's Social Security number. A PDF of it is "
                            "saved readable by you only; keep printed copies safe.";

// The preview draws on a picture engine of its own; the printer or the PDF
// writer is used only when the user prints.
bool drawsThePreview(QPrinter& printer) {
    const QPaintEngine* engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

// The preview: Enter prints, except in the page number and the zoom box,
// where it takes what was typed.
class PreviewDialog : public QPrintPreviewDialog {
  public:
    using QPrintPreviewDialog::QPrintPreviewDialog;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::NoModifier) {
            QWidget* focus = focusWidget();
            const bool typing =
                qobject_cast<QLineEdit*>(focus) != nullptr || qobject_cast<QComboBox*>(focus);
            if (!typing)
                if (auto* print = findChild<QAbstractButton*>(QStringLiteral("previewPrint")))
                    print->click();
            event->accept();
            return;
        }
        QPrintPreviewDialog::keyPressEvent(event);
    }
};

// A control of the preview's tool bar: the text Qt gives its action, the
// name the program gives it and its keys (the first is shown in the tool
// tip).
struct ToolKeys {
    const char* qtText;
    const char* name;
    QList<QKeySequence> keys;
};

const QList<ToolKeys>& toolKeys() {
    static const QList<ToolKeys> table = {
        {"Fit width", "previewFitWidth", {QKeySequence(Qt::ALT | Qt::Key_W)}},
        {"Fit page", "previewFitPage", {QKeySequence(Qt::ALT | Qt::Key_F)}},
        {"Zoom out", "previewZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
        {"Zoom in",
         "previewZoomIn",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
        {"Portrait", "previewPortrait", {QKeySequence(Qt::ALT | Qt::Key_O)}},
        {"Landscape", "previewLandscape", {QKeySequence(Qt::ALT | Qt::Key_L)}},
        {"First page", "previewFirstPage", {QKeySequence(Qt::CTRL | Qt::Key_Home)}},
        {"Previous page", "previewPreviousPage", {QKeySequence(Qt::CTRL | Qt::Key_PageUp)}},
        {"Next page", "previewNextPage", {QKeySequence(Qt::CTRL | Qt::Key_PageDown)}},
        {"Last page", "previewLastPage", {QKeySequence(Qt::CTRL | Qt::Key_End)}},
        {"Show single page", "previewSinglePage", {QKeySequence(Qt::ALT | Qt::Key_S)}},
        {"Show facing pages", "previewFacingPages", {QKeySequence(Qt::ALT | Qt::Key_A)}},
        {"Show overview of all pages", "previewOverview", {QKeySequence(Qt::ALT | Qt::Key_R)}},
        {"Page setup", "previewPageSetup", {QKeySequence(Qt::ALT | Qt::Key_U)}},
        {"Print",
         "previewPrint",
         {QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::ALT | Qt::Key_P)}},
    };
    return table;
}

const ToolKeys* keysOf(const QString& qtText) {
    for (const ToolKeys& k : toolKeys())
        if (qtText == QLatin1String(k.qtText))
            return &k;
    return nullptr;
}

QString withKey(const QString& text, const QKeySequence& key) {
    return QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText));
}

void addKeys(QWidget* dialog, const QList<QKeySequence>& keys, const std::function<void()>& f) {
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, dialog);
        QObject::connect(shortcut, &QShortcut::activated, dialog, f);
    }
}

const char* const ReaderClicksProperty = "vxReaderClicks";

// A tool button of the preview as a screen reader sees it.  Qt's own
// interface toggles a checkable button without running its action (the
// button showed Landscape while the page stayed portrait); here pressing
// and toggling click the button, the path of the mouse and the keys.
class ToolButtonAccessible : public QAccessibleWidget {
  public:
    explicit ToolButtonAccessible(QToolButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        s.pressed = button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction() || name == toggleAction()) {
            if (widget()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction() || name == toggleAction())
            return widget()->property(ReaderClicksProperty).toStringList();
        return QAccessibleWidget::keyBindingsForAction(name);
    }

  private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* toolButtonFactory(const QString&, QObject* object) {
    auto* button = qobject_cast<QToolButton*>(object);
    if (!button || !button->property(ReaderClicksProperty).isValid())
        return nullptr;
    return new ToolButtonAccessible(button);
}

// Qt's preview tool bar works with the mouse only: its buttons take no
// focus and have no keys, and a checkable button toggled by a screen
// reader shows the new state without its action running.  Every control
// gets a place in the Tab order and a key shown in its tool tip; a key and
// a screen reader click the button as the mouse does.
void makeUsableFromTheKeyboard(QPrintPreviewDialog* dialog) {
    static const bool installed = [] {
        QAccessible::installFactory(toolButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    auto* bar = dialog->findChild<QToolBar*>();
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    // The pages are shown in a graphics view inside the preview widget.
    auto* view = preview ? preview->findChild<QGraphicsView*>() : nullptr;
    if (!bar || !view)
        return;
    // The preview opens with the focus on the pages themselves (Qt gives it
    // to the unnamed widget around them), where the arrows and Page Down
    // scroll; a reader meets them as a picture named Pages.
    view->setFocus(Qt::OtherFocusReason);
    view->setObjectName(QStringLiteral("previewPages"));
    view->setAccessibleName(QStringLiteral("Pages"));
    setAccessibleRole(view, QAccessible::Graphic);
    view->setToolTip(withKey(QStringLiteral("Pages"), QKeySequence(Qt::ALT | Qt::Key_V)));
    addKeys(dialog, {QKeySequence(Qt::ALT | Qt::Key_V)},
            [view] { view->setFocus(Qt::ShortcutFocusReason); });
    QList<QWidget*> chain{view};
    for (QAction* action : bar->actions()) {
        QWidget* w = bar->widgetForAction(action);
        if (w && action->isSeparator())
            hideFromScreenReaders(w);
        if (!w || action->isSeparator())
            continue;
        if (auto* zoom = qobject_cast<QComboBox*>(w)) {
            zoom->setObjectName(QStringLiteral("previewZoom"));
            zoom->setAccessibleName(QStringLiteral("Zoom"));
            zoom->setToolTip(withKey(QStringLiteral("Zoom"), QKeySequence(Qt::ALT | Qt::Key_Z)));
            addKeys(dialog, {QKeySequence(Qt::ALT | Qt::Key_Z)}, [zoom] {
                zoom->setFocus(Qt::ShortcutFocusReason);
                if (zoom->lineEdit())
                    zoom->lineEdit()->selectAll();
            });
            chain.append(zoom);
            continue;
        }
        if (auto* page = w->findChild<QLineEdit*>()) {
            w->setAccessibleName(QStringLiteral("Page"));
            page->setObjectName(QStringLiteral("previewPageNumber"));
            page->setAccessibleName(QStringLiteral("Page number"));
            page->setToolTip(
                withKey(QStringLiteral("Page number"), QKeySequence(Qt::ALT | Qt::Key_N)));
            addKeys(dialog, {QKeySequence(Qt::ALT | Qt::Key_N)}, [page] {
                page->setFocus(Qt::ShortcutFocusReason);
                page->selectAll();
            });
            chain.append(page);
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(w);
        if (!button)
            continue;
        button->setFocusPolicy(Qt::TabFocus);
        chain.append(button);
        const QString text = action->text();
        if (const ToolKeys* k = keysOf(text)) {
            button->setObjectName(QLatin1String(k->name));
            action->setToolTip(withKey(text, k->keys.first()));
            addKeys(dialog, k->keys, [button] {
                if (button->isEnabled())
                    button->click();
            });
        }
        QStringList keyNames;
        if (auto* k = keysOf(text))
            for (const QKeySequence& key : k->keys)
                keyNames.append(key.toString(QKeySequence::NativeText));
        button->setProperty(ReaderClicksProperty, keyNames);
        renewAccessibleInterface(button);
    }
    // Shown when the window is too narrow for the whole bar.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More controls"));
    // The style draws a focused tool button as it draws a checked one.
    bar->setStyleSheet(QStringLiteral(
        "QToolButton:focus { border: 2px solid palette(highlight); border-radius: 3px; }"));
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace

PageSettings pageSettingsOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    PageSettings s;
    s.paper = QPageSize::key(layout.pageSize().id());
    s.orientation = layout.orientation() == QPageLayout::Landscape
                        ? PageSettings::Orientation::Landscape
                        : PageSettings::Orientation::Portrait;
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    s.marginsMm = {m.left(), m.top(), m.right(), m.bottom()};
    return s;
}

void applyPageSettings(QPrinter& printer, const PageSettings& page) {
    QPageSize::PageSizeId id = QPageSize::A4;
    for (int i = 0; i <= QPageSize::LastPageSize; ++i) {
        const auto candidate = QPageSize::PageSizeId(i);
        if (QPageSize::key(candidate) == page.paper) {
            id = candidate;
            break;
        }
    }
    const QPageLayout layout(
        QPageSize(id),
        page.orientation == PageSettings::Orientation::Landscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait,
        QMarginsF(page.marginsMm[0], page.marginsMm[1], page.marginsMm[2], page.marginsMm[3]),
        QPageLayout::Millimeter);
    printer.setPageLayout(layout);
}

void preparePrinter(QPrinter& printer, const printing::Job& job, const PrintSession& session) {
    if (session.page) {
        applyPageSettings(printer, *session.page);
    } else {
        QPageSize::PageSizeId id = QPageSize::A4;
        if (session.defaultPaper == QLatin1String("Letter"))
            id = QPageSize::Letter;
        printer.setPageSize(QPageSize(id));
    }
    printer.setDocName(job.title);
    printer.setCreator(QStringLiteral("VORANTIX"));
    const QString dir = session.documentsDir.isEmpty() ? QDir::homePath() : session.documentsDir;
    printer.setOutputFileName(QDir(dir).filePath(pdfFileName(job.title)));
    // The preview and the print dialog offer the printer; the file name is
    // what "Print to File" suggests.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.printerName().isEmpty())
        printer.setOutputFormat(QPrinter::NativeFormat);
}

bool paintJob(QPrinter& printer, const printing::Job& job, QString* error) {
    // Every printout holds the family's medical data; a claim form also the
    // sponsor's number.  A PDF file is written owner-only, and whole or not
    // at all (QtPrinter; a painted printout through PdfToFile of its own).
    if (job.paint)
        return job.paint(printer, error);
    const std::shared_ptr<QtPrinter> p = QtPrinter::on(&printer);
    const bool ok = job.layout(*p);
    if (!ok && error)
        *error = p->errorText();
    return ok;
}

QPrintPreviewDialog* makePreviewDialog(QPrinter& printer, const printing::Job& job,
                                       QWidget* parent) {
    auto* dialog = new PreviewDialog(&printer, parent);
    dialog->setWindowTitle(QStringLiteral("Print Preview - %1").arg(job.title));
    dialog->setAccessibleName(QStringLiteral("Print preview of %1").arg(job.title));
    // Room for the whole tool bar and a readable page.
    dialog->resize(900, 720);
    // Modal to the window hierarchy of the window that prints: every window
    // of the program is a child of the main window, so all of them wait
    // (nothing changes the claims a preview draws from), while the help
    // window opened by F1, a window of its own, takes input beside it.
    dialog->setWindowModality(Qt::WindowModal);
    auto* help = new QShortcut(QKeySequence::HelpContents, dialog);
    QObject::connect(help, &QShortcut::activated, dialog,
                     [dialog] { HelpViewer::instance().showTopic(dialog, PrintHelpTopic); });
    makeUsableFromTheKeyboard(dialog);
    if (job.holdsSsn) {
        auto* note = new QLabel(QString::fromLatin1(SsnNote), dialog);
        note->setObjectName(QStringLiteral("ssnNote"));
        note->setWordWrap(true);
        note->setContentsMargins(8, 4, 8, 4);
        note->setAccessibleName(QStringLiteral("Sponsor's number"));
        note->setAccessibleDescription(note->text());
        if (auto* box = qobject_cast<QBoxLayout*>(dialog->layout()))
            box->addWidget(note);
        else
            dialog->setToolTip(note->text());
    }
    return dialog;
}

printing::Outcome previewAndPrint(QWidget* parent, const printing::Job& job,
                                  PrintSession& session) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, job, session);
    const PageSettings before = pageSettingsOf(printer);
    // Owned by its parent as well: deleted here only while it is there.
    QPointer<QPrintPreviewDialog> dialog = makePreviewDialog(printer, job, parent);
    bool lastOk = true;
    QString lastError;
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [&](QPrinter* p) {
        QString error;
        const bool ok = paintJob(*p, job, &error);
        if (!drawsThePreview(*p)) {
            lastOk = ok;
            lastError = error;
        }
    });
    const bool printed = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {printing::Outcome::State::Cancelled, {}};
    delete dialog;
    // The keyboard goes back to the window that printed; the window manager
    // may have given it to another window of the program.
    if (parent && parent->isVisible()) {
        parent->window()->raise();
        parent->window()->activateWindow();
    }
    // The page the user chose stays for the run, printed or not.
    const PageSettings after = pageSettingsOf(printer);
    if (!session.page || after != before) {
        session.page = after;
        if (after != before && session.save)
            session.save(after);
    }
    if (!printed)
        return {printing::Outcome::State::Cancelled, {}};
    if (!lastOk)
        return {printing::Outcome::State::Failed, lastError};
    return {printing::Outcome::State::Printed, {}};
}

PrintSession& printSession() {
    static PrintSession session;
    return session;
}

void installPrintPreview(PrintSession session) {
    printSession() = std::move(session);
    printing::setRunner([](QObject* parent, const printing::Job& job) {
        return previewAndPrint(qobject_cast<QWidget*>(parent), job, printSession());
    });
}

} // namespace vx
