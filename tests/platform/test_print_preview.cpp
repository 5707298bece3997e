// The print preview: what it draws, the page it keeps for the run and
// hands on for the next, the PDF's name, title and permissions.
#include "platform/qt_print_preview.h"

#include "platform/gui_help_viewer.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <sys/stat.h>

#include <memory>

using namespace vx;

namespace {

// Returns the permission bits alone, without the file type, or -1 when the file cannot be looked
// at, which equals no real mode.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// A job printing one line, counting its layouts.
printing::Job lineJob(const QString& title, bool holdsSsn, int* layouts) {
    // The job keeps the layouts pointer, so the counter must outlive every use of the job.
    printing::Job job;
    job.title = title;
    // The printed line holds the same number whatever the flag says, so a test that switches the
    // flag shows that the flag decides and not the text.
    job.holdsSsn = holdsSsn;
    job.layout = [layouts](Printer& p) {
        ++*layouts;
        p.setFontName(QStringLiteral("Arial"));
        p.print(QStringLiteral("SPONSOR 123-45-6789"));
        return p.endDoc();
    };
    return job;
}

// Runs f on the preview dialog once it is open, then closes it (also when
// a check in f failed, so that the test does not wait on it).
void onPreview(std::function<void(QPrintPreviewDialog*)> f) {
    // Queue this before the call that opens the preview, as that call blocks until the dialog
    // closes. The callback f is copied into the timer, but the locals it captures by reference
    // must still be alive when it runs.
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QPrintPreviewDialog*>(w);
            if (!d || !d->isVisible())
                continue;
            f(d);
            // A QVERIFY that fails inside f returns from f only, so the dialog may still be open
            // here. When f has closed it already, nothing more is done.
            if (d->isVisible())
                d->reject();
            return;
        }
        // There is no second try: the preview has to be visible when the timer first fires.
        QFAIL("no preview open");
    });
}

// A job of the given number of pages.
printing::Job pagesJob(const QString& title, int pages) {
    printing::Job job;
    job.title = title;
    job.layout = [pages](Printer& p) {
        for (int i = 1; i <= pages; ++i) {
            // A page break comes before each page but the first, so three pages take two breaks.
            // The page counts the tests expect rest on this.
            if (i > 1)
                p.newPage();
            p.print(QStringLiteral("PAGE %1").arg(i));
        }
        return p.endDoc();
    };
    return job;
}

// Makes d the active window, so that its keys reach it.
bool activate(QPrintPreviewDialog* d) {
    // Returns false if the window does not become active in time, so callers wrap it in QVERIFY
    // before they send keys.
    QApplication::setActiveWindow(d);
    return QTest::qWaitForWindowActive(d);
}

// Sends key to the widget that has the focus in d.
void press(QPrintPreviewDialog* d, const QKeySequence& key) {
    // With no focus widget the key goes to the dialog itself.
    QWidget* to = d->focusWidget() ? d->focusWidget() : d;
    // Only the first combination of the sequence is sent; a caller with several must pass them one
    // by one.
    const QKeyCombination k = key[0];
    QTest::keyClick(to, k.key(), k.keyboardModifiers());
}

// Whether the print dialog was seen; stop ends the watch.
struct PrintDialogWatch {
    // Set by acceptPrintDialog just before it accepts the dialog, and read by the test once
    // printing has returned.
    bool seen = false;
    // Set by the test when printing has returned, so that a timer still pending does nothing.
    bool stop = false;
};

// Answers the print dialog the preview opens with OK once it is shown,
// until watch->stop.
void acceptPrintDialog(std::shared_ptr<PrintDialogWatch> watch, int tries = 250) {
    // Looks every 20 ms, 251 times at the default, which makes about five seconds. If no dialog
    // turns up by then, seen stays false and the test fails on that. The shared pointer keeps the
    // watch alive for a timer that fires after the test has returned.
    QTimer::singleShot(20, [watch, tries] {
        if (watch->stop)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<QPrintDialog*>(w);
            if (p && p->isVisible()) {
                watch->seen = true;
                // Accepting counts as pressing OK, so the preview goes on to print.
                p->accept();
                return;
            }
        }
        if (tries > 0)
            acceptPrintDialog(watch, tries - 1);
    });
}

// Width and height in points of the first page of a PDF.
QSizeF pdfPageSize(const QString& pdf) {
    // Needs the pdfinfo tool on the path. If it cannot be started, does not finish within 30
    // seconds or prints no page size, the result is an empty size, which callers must test for.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000))
        return {};
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // From a line such as "Page size: 595 x 420 pts" the two groups give a width of 595 and a
    // height of 420.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts")).match(text);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// A page that differs from the Letter and A4 defaults used in the tests. Its four margins are all
// different, so two sides swapped on the way would show in a comparison.
PageSettings a5Landscape() {
    PageSettings s;
    s.paper = QStringLiteral("A5");
    s.orientation = PageSettings::Orientation::Landscape;
    s.marginsMm = {5, 6, 7, 8};
    return s;
}

} // namespace

// The tests that open a preview first queue a callback with onPreview and then make the blocking
// call. The callback works the dialog and closes it, and the code after the call looks at what is
// left: the outcome, the session and the files.
class TestPrintPreview : public QObject {
    Q_OBJECT
  private slots:
    void printerPrepared_data();
    void printerPrepared();
    void previewDrawsTheJobAndWritesNothing();
    void ssnNoteOnlyWithTheSponsorsNumber();
    void pageChosenIsKeptAndSaved();
    void f1OpensTheHelpOnPrinting();
    void pdfTitledAndOwnerOnly_data();
    void pdfTitledAndOwnerOnly();
    void tabReachesEveryControl();
    void keysOfTheControls_data();
    void keysOfTheControls();
    void printFromTheKeyboard_data();
    void printFromTheKeyboard();
    void keyboardGoesBackToThePrintingWindow();
};

void TestPrintPreview::printerPrepared_data() {
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("defaultPaper");
    QTest::addColumn<int>("pageSize");
    QTest::newRow("locale letter") << false << "Letter" << int(QPageSize::Letter);
    QTest::newRow("locale a4") << false << "A4" << int(QPageSize::A4);
    // The session has both a kept page and a default paper here; expecting A5 shows that the
    // default is used only when no page is kept.
    QTest::newRow("kept page wins") << true << "Letter" << int(QPageSize::A5);
}

void TestPrintPreview::printerPrepared() {
    QFETCH(bool, kept);
    QFETCH(QString, defaultPaper);
    QFETCH(int, pageSize);
    PrintSession session;
    session.defaultPaper = defaultPaper;
    // Nothing is printed in this test, so the folder need not exist; only the file name made from
    // it is compared.
    session.documentsDir = QStringLiteral("/home/ann/Documents");
    if (kept)
        session.page = a5Landscape();
    int layouts = 0;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(
        printer, lineJob(QStringLiteral("ALL RECORDS 1/1/26 TO 2/1/26"), false, &layouts), session);
    QCOMPARE(int(printer.pageLayout().pageSize().id()), pageSize);
    // Compares the whole page, orientation and margins included, where the line before looks at
    // the paper alone.
    if (kept)
        QCOMPARE(pageSettingsOf(printer), a5Landscape());
    QCOMPARE(printer.docName(), QStringLiteral("ALL RECORDS 1/1/26 TO 2/1/26"));
    // A slash would split the file name into folders, so 1/1/26 becomes 1-1-26 in it, while the
    // document name above keeps its slashes.
    QCOMPARE(printer.outputFileName(),
             QStringLiteral("/home/ann/Documents/ALL RECORDS 1-1-26 TO 2-1-26.pdf"));
    // Preparing the printer must not run the job's layout; that is left to the preview or the
    // printing.
    QCOMPARE(layouts, 0);
}

void TestPrintPreview::previewDrawsTheJobAndWritesNothing() {
    QTemporaryDir docs;
    PrintSession session;
    session.documentsDir = docs.path();
    int layouts = 0;
    const printing::Job job = lineJob(QStringLiteral("CHAMPUS claim form"), true, &layouts);
    // Stays at -1 if the callback never gets as far as counting, so the comparison with 1 fails.
    int pages = -1;
    onPreview([&](QPrintPreviewDialog* d) {
        QVERIFY(d->windowTitle().contains(QStringLiteral("CHAMPUS claim form")));
        // exec() left the modality as it was set: the help stays usable.
        QCOMPARE(d->windowModality(), Qt::WindowModal);
        auto* widget = d->findChild<QPrintPreviewWidget*>();
        QVERIFY(widget);
        // The pages are not sure to be there as soon as the dialog is visible, so this waits for
        // them.
        QTRY_VERIFY(widget->pageCount() > 0);
        pages = widget->pageCount();
        // A picture is saved only when the environment variable names a folder; the result of the
        // test does not depend on it.
        if (!qEnvironmentVariableIsEmpty("VORANTIX_SCREENSHOT_DIR"))
            d->grab().save(qEnvironmentVariable("VORANTIX_SCREENSHOT_DIR") +
                           QStringLiteral("/print-preview.png"));
        d->reject();
    });
    const printing::Outcome outcome = previewAndPrint(nullptr, job, session);
    QCOMPARE(outcome.state, printing::Outcome::State::Cancelled);
    QCOMPARE(pages, 1);
    // The preview may lay the job out more than once, so only the lower bound is fixed.
    QVERIFY(layouts >= 1);
    // Looking at a preview saves no PDF.
    QCOMPARE(QDir(docs.path()).entryList(QDir::Files), QStringList());
}

void TestPrintPreview::ssnNoteOnlyWithTheSponsorsNumber() {
    int layouts = 0;
    for (const bool ssn : {true, false}) {
        QPrinter printer(QPrinter::HighResolution);
        // The dialog has no parent, so the pointer owns it. It is declared after the printer it
        // refers to, and so is destroyed before it. It is never opened: the note has to be there
        // as soon as the dialog is made.
        std::unique_ptr<QPrintPreviewDialog> d(
            makePreviewDialog(printer, lineJob(QStringLiteral("x"), ssn, &layouts), nullptr));
        auto* note = d->findChild<QLabel*>(QStringLiteral("ssnNote"));
        // Tests both directions: the note is there with the flag and absent without it.
        QCOMPARE(note != nullptr, ssn);
        if (note) {
            QVERIFY(note->text().contains(QStringLiteral("Social Security number")));
            QVERIFY(note->text().contains(QStringLiteral("readable by you only")));
            QVERIFY(!note->accessibleName().isEmpty());
        }
    }
}

void TestPrintPreview::pageChosenIsKeptAndSaved() {
    PrintSession session;
    session.defaultPaper = QStringLiteral("Letter");
    QList<PageSettings> saved;
    // Stands in for the settings store and keeps every page handed to it, so the test can count
    // the saves as well as compare them.
    session.save = [&saved](const PageSettings& p) { saved.append(p); };
    int layouts = 0;
    const printing::Job job = lineJob(QStringLiteral("r"), false, &layouts);

    // The first preview starts on the locale's paper; the user chooses A5
    // landscape in its page set-up and closes it.
    PageSettings first;
    onPreview([&](QPrintPreviewDialog* d) {
        // Read before the next line changes the printer, or it would show A5 instead of the
        // starting paper.
        first = pageSettingsOf(*d->printer());
        // Sets the page on the dialog's own printer, as a choice in the page set-up would.
        applyPageSettings(*d->printer(), a5Landscape());
        d->reject();
    });
    previewAndPrint(nullptr, job, session);
    QCOMPARE(first.paper, QStringLiteral("Letter"));
    // The preview was closed without printing, yet the page is saved, and only once.
    QCOMPARE(saved, QList<PageSettings>{a5Landscape()});
    QVERIFY(session.page.has_value());
    QCOMPARE(*session.page, a5Landscape());

    // The next printout of the run starts there; unchanged, nothing is saved.
    PageSettings second;
    onPreview([&](QPrintPreviewDialog* d) {
        second = pageSettingsOf(*d->printer());
        d->reject();
    });
    previewAndPrint(nullptr, job, session);
    QCOMPARE(second, a5Landscape());
    // Still the one save from the first preview: this one closed with the page it had opened with.
    QCOMPARE(saved.size(), 1);
}

void TestPrintPreview::f1OpensTheHelpOnPrinting() {
    HelpViewer::instance().setHelpFile(QStringLiteral(VORANTIX_SOURCE_DIR "/assets/vorantix.hlp"));
    // The program's shape: every window a child of the main window.
    QWidget mainWindow;
    // The Qt::Window flag makes this a window of its own although it has a parent. It and the
    // other window are siblings, and a window-modal preview opened on one of them blocks its
    // siblings too.
    QWidget report(&mainWindow, Qt::Window);
    QWidget other(&mainWindow, Qt::Window);
    auto* button = new QPushButton(QStringLiteral("Delete"), &other);
    button->resize(100, 30);
    // Counts the clicks that get through, which shows whether the other window is blocked.
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    for (QWidget* w : {&mainWindow, &report, &other})
        w->show();
    // The clicks below are sent to the window's handle, so the window must be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    int layouts = 0;
    const printing::Job job = lineJob(QStringLiteral("r"), false, &layouts);
    PrintSession session;
    onPreview([&](QPrintPreviewDialog* d) {
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTest::keyClick(d, Qt::Key_F1);
        QWidget* help = HelpViewer::instance().window();
        QVERIFY(help && help->isVisible());
        auto* text = help->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
        QVERIFY(text);
        // Looks at the text at the top left corner of the view, so the help must have scrolled to
        // the topic; holding it somewhere further down is not enough.
        QTRY_VERIFY(text->cursorForPosition(QPoint(4, 4))
                        .block()
                        .text()
                        .contains(QStringLiteral("Printing a report")));
        // The help window takes input; the program's other windows wait.
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&other, QPoint(10, 10)));
        // The click was sent to the window handle, where Qt applies modal blocking. Sent straight
        // to the button it would have got past the block and proved nothing.
        QCOMPARE(clicks, 0);
        auto* index = help->findChild<QPushButton*>(QStringLiteral("CmndIndex"));
        auto* list = help->findChild<QWidget*>(QStringLiteral("IndexList"));
        QVERIFY(index && list);
        // The list has to be hidden at first, so that its showing after the click proves the help
        // window took the input.
        QVERIFY(!list->isVisible());
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                          index->mapTo(help, QPoint(5, 5)));
        QTRY_VERIFY(list->isVisible());
        d->reject();
    });
    previewAndPrint(&report, job, session);
    // Once the preview is closed the other window works again.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {},
                      button->mapTo(&other, QPoint(10, 10)));
    // Exactly one: the earlier click was dropped and not held back until the preview closed.
    QCOMPARE(clicks, 1);
    // The help viewer is one instance for the whole process, so it is ended here before the next
    // test.
    HelpViewer::instance().quit();
}

// Both rows expect 0600: the file is for its owner only, whether or not it holds the number.
void TestPrintPreview::pdfTitledAndOwnerOnly_data() {
    QTest::addColumn<bool>("holdsSsn");
    QTest::addColumn<int>("mode");
    QTest::newRow("claim form") << true << 0600;
    QTest::newRow("report") << false << 0600;
}

void TestPrintPreview::pdfTitledAndOwnerOnly() {
    QFETCH(bool, holdsSsn);
    QFETCH(int, mode);
    QTemporaryDir docs;
    PrintSession session;
    session.documentsDir = docs.path();
    int layouts = 0;
    const printing::Job job = lineJob(QStringLiteral("CHAMPUS claim form"), holdsSsn, &layouts);
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, job, session);
    // Printing goes to a file, so the test needs no real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    // With this mask a file created in the usual way with 0666 would end up as 0644, so 0600 shows
    // that the mode was narrowed on purpose. The old mask is put back before any check, because a
    // failing check leaves the function at once.
    const mode_t old = ::umask(022);
    QString error;
    const bool ok = paintJob(printer, job, &error);
    ::umask(old);
    QVERIFY2(ok, qPrintable(error));
    const QString pdf = docs.filePath(QStringLiteral("CHAMPUS claim form.pdf"));
    QCOMPARE(printer.outputFileName(), pdf);
    QCOMPARE(modeOf(pdf), mode);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // The anchors match at line ends in multiline mode, so the title must be the whole of its line
    // and not just part of it.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^Title: +CHAMPUS claim form$"),
                                              QRegularExpression::MultilineOption)),
             qPrintable(text));
}

void TestPrintPreview::tabReachesEveryControl() {
    PrintSession session;
    // Three pages, so that there is a middle one with pages on both sides of it.
    const printing::Job job = pagesJob(QStringLiteral("ALL RECORDS"), 3);
    onPreview([&](QPrintPreviewDialog* d) {
        QVERIFY(activate(d));
        // It opens on the pages, which a screen reader names.
        QVERIFY(d->focusWidget());
        QCOMPARE(d->focusWidget()->objectName(), QStringLiteral("previewPages"));
        QCOMPARE(QAccessible::queryAccessibleInterface(d->focusWidget())->text(QAccessible::Name),
                 QStringLiteral("Pages"));
        QTRY_COMPARE(d->findChild<QPrintPreviewWidget*>()->pageCount(), 3);
        auto* bar = d->findChild<QToolBar*>();
        QVERIFY(bar);
        // Every control the tool bar shows, and the pages.
        QList<QWidget*> controls{d->findChild<QWidget*>(QStringLiteral("previewPages"))};
        for (QAction* a : bar->actions()) {
            QWidget* w = bar->widgetForAction(a);
            if (a->isSeparator() || !w)
                continue;
            // In a control built around a line edit the focus goes to the edit, so that is what
            // the Tab round will meet. A combo box is left as it is, since it takes the focus
            // itself.
            if (auto* edit = w->findChild<QLineEdit*>(); edit && !qobject_cast<QComboBox*>(w))
                w = edit;
            controls.append(w);
        }
        // The pages and 17 controls on the tool bar. A control added or removed there changes this
        // number.
        QCOMPARE(controls.size(), 18);
        QVERIFY(!controls.contains(nullptr));
        // On the first page, First page and Previous page are disabled and
        // out of the Tab order; on the second of three every one is on.
        press(d, QKeySequence(QStringLiteral("Ctrl+PgDown")));
        QCOMPARE(d->findChild<QPrintPreviewWidget*>()->currentPage(), 2);
        // Each says its key.
        for (QWidget* w : controls)
            QVERIFY2(w->toolTip().contains(QRegularExpression(QStringLiteral("\\((Alt|Ctrl)\\+"))),
                     qPrintable(w->toolTip() + QLatin1Char(' ') + w->objectName()));
        // Tab goes round all of them and back to the pages.
        controls.first()->setFocus();
        QList<QWidget*> reached;
        // Ends when a widget comes up for the second time. The limit of twice the number of
        // controls, 36 Tabs here, stops the loop should the focus keep moving to new widgets.
        for (int i = 0; i < 2 * controls.size() && !reached.contains(d->focusWidget()); ++i) {
            reached.append(d->focusWidget());
            QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
        }
        for (QWidget* w : controls)
            QVERIFY2(reached.contains(w), qPrintable(w->objectName()));
        // The loop ended on a repeated widget; that it is the one the round began with shows a
        // full circle and not a smaller loop among a few controls.
        QCOMPARE(d->focusWidget(), controls.first());
        if (!qEnvironmentVariableIsEmpty("VORANTIX_SCREENSHOT_DIR")) {
            QTest::keyClick(d->focusWidget(), Qt::Key_Backtab);
            // The print button comes just before the pages in the Tab order, so one step back from
            // them lands on it.
            QCOMPARE(d->focusWidget()->objectName(), QStringLiteral("previewPrint"));
            d->grab().save(qEnvironmentVariable("VORANTIX_SCREENSHOT_DIR") +
                           QStringLiteral("/print-preview-focus-on-print.png"));
        }
        d->reject();
    });
    previewAndPrint(nullptr, job, session);
}

// A key column may hold several combinations, pressed in turn. The second column is a small
// vocabulary that keysOfTheControls reads; a new word there needs a branch of its own.
void TestPrintPreview::keysOfTheControls_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("expect");
    QTest::newRow("landscape") << QKeySequence(QStringLiteral("Alt+L")) << "landscape";
    QTest::newRow("portrait after landscape")
        << QKeySequence(QStringLiteral("Alt+L, Alt+O")) << "portrait";
    QTest::newRow("last page") << QKeySequence(QStringLiteral("Ctrl+End")) << "page 2";
    QTest::newRow("next, previous")
        << QKeySequence(QStringLiteral("Ctrl+PgDown, Ctrl+PgUp")) << "page 1";
    QTest::newRow("last, first") << QKeySequence(QStringLiteral("Ctrl+End, Ctrl+Home")) << "page 1";
    QTest::newRow("overview") << QKeySequence(QStringLiteral("Alt+R")) << "overview";
    QTest::newRow("facing pages") << QKeySequence(QStringLiteral("Alt+A")) << "facing";
    QTest::newRow("overview, single") << QKeySequence(QStringLiteral("Alt+R, Alt+S")) << "single";
    QTest::newRow("fit width") << QKeySequence(QStringLiteral("Alt+W")) << "fit width";
    QTest::newRow("fit width, fit page")
        << QKeySequence(QStringLiteral("Alt+W, Alt+F")) << "fit page";
    QTest::newRow("zoom in") << QKeySequence(QStringLiteral("Ctrl++")) << "zoomed in";
    QTest::newRow("zoom out") << QKeySequence(QStringLiteral("Ctrl+-")) << "zoomed out";
    QTest::newRow("zoom box") << QKeySequence(QStringLiteral("Alt+Z")) << "focus previewZoom";
    QTest::newRow("page number") << QKeySequence(QStringLiteral("Alt+N"))
                                 << "focus previewPageNumber";
    QTest::newRow("back to the pages")
        << QKeySequence(QStringLiteral("Alt+N, Alt+V")) << "focus previewPages";
}

void TestPrintPreview::keysOfTheControls() {
    QFETCH(QKeySequence, key);
    QFETCH(QString, expect);
    PrintSession session;
    const printing::Job job = pagesJob(QStringLiteral("ALL RECORDS"), 2);
    onPreview([&](QPrintPreviewDialog* d) {
        QVERIFY(activate(d));
        auto* view = d->findChild<QPrintPreviewWidget*>();
        QVERIFY(view);
        QTRY_COMPARE(view->pageCount(), 2);
        // The starting factor depends on how the page fits the window, so the zoom rows compare
        // with this value and not with a fixed one.
        const qreal zoom = view->zoomFactor();
        // Each combination goes to the widget that has the focus at that moment. With "Alt+N,
        // Alt+V" the second one is pressed inside the page number box, so it must work from there
        // too.
        for (int i = 0; i < key.count(); ++i)
            press(d, QKeySequence(key[i]));
        if (expect == QLatin1String("landscape") || expect == QLatin1String("portrait")) {
            const QPageLayout::Orientation o = expect == QLatin1String("landscape")
                                                   ? QPageLayout::Landscape
                                                   : QPageLayout::Portrait;
            QCOMPARE(view->orientation(), o);
            // The view and the printer are checked apart, because a change that reached only the
            // view would look right on screen and print the old way.
            QCOMPARE(d->printer()->pageLayout().orientation(), o);
        } else if (expect.startsWith(QLatin1String("page "))) {
            // Drops the five characters of "page ", so "page 2" leaves 2.
            QCOMPARE(view->currentPage(), expect.mid(5).toInt());
        } else if (expect == QLatin1String("overview")) {
            QCOMPARE(view->viewMode(), QPrintPreviewWidget::AllPagesView);
        } else if (expect == QLatin1String("facing")) {
            QCOMPARE(view->viewMode(), QPrintPreviewWidget::FacingPagesView);
        } else if (expect == QLatin1String("single")) {
            QCOMPARE(view->viewMode(), QPrintPreviewWidget::SinglePageView);
        } else if (expect == QLatin1String("fit width")) {
            QCOMPARE(view->zoomMode(), QPrintPreviewWidget::FitToWidth);
        } else if (expect == QLatin1String("fit page")) {
            QCOMPARE(view->zoomMode(), QPrintPreviewWidget::FitInView);
        } else if (expect == QLatin1String("zoomed in")) {
            QVERIFY(view->zoomFactor() > zoom);
        } else if (expect == QLatin1String("zoomed out")) {
            QVERIFY(view->zoomFactor() < zoom);
        } else if (expect.startsWith(QLatin1String("focus "))) {
            QVERIFY(d->focusWidget());
            QCOMPARE(d->focusWidget()->objectName(), expect.mid(6));
        } else {
            // A misspelt expectation fails here and does not pass unchecked.
            QFAIL("unknown expectation");
        }
        d->reject();
    });
    previewAndPrint(nullptr, job, session);
}

void TestPrintPreview::printFromTheKeyboard_data() {
    // Steps: "key:<sequence>" pressed where the focus is, "focus:<name>",
    // "reader:<name>" (a screen reader's toggle of that button), "page:<n>"
    // (the page shown).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("ctrl+p") << QStringList{QStringLiteral("key:Ctrl+P")} << true << false;
    QTest::newRow("alt+p") << QStringList{QStringLiteral("key:Alt+P")} << true << false;
    QTest::newRow("enter on the pages")
        << QStringList{QStringLiteral("key:Return")} << true << false;
    // The focus is on the page set-up button, yet Enter must print and not press that button.
    QTest::newRow("keypad enter on a button")
        << QStringList{QStringLiteral("focus:previewPageSetup"), QStringLiteral("key:Num+Enter")}
        << true << false;
    QTest::newRow("landscape by key, enter")
        << QStringList{QStringLiteral("key:Alt+L"), QStringLiteral("key:Return")} << true << true;
    QTest::newRow("landscape by space on its button")
        << QStringList{QStringLiteral("focus:previewLandscape"), QStringLiteral("key:Space"),
                       QStringLiteral("key:Ctrl+P")}
        << true << true;
    QTest::newRow("landscape by a screen reader")
        << QStringList{QStringLiteral("reader:previewLandscape"), QStringLiteral("key:Ctrl+P")}
        << true << true;
    QTest::newRow("screen reader back to portrait")
        << QStringList{QStringLiteral("reader:previewLandscape"),
                       QStringLiteral("reader:previewPortrait"), QStringLiteral("key:Ctrl+P")}
        << true << false;
    // Enter has a different meaning inside the page number box: it goes to page 2 and prints
    // nothing, so the preview is still open for Escape to close.
    QTest::newRow("enter in the page number goes to the page")
        << QStringList{QStringLiteral("key:Alt+N"), QStringLiteral("key:2"),
                       QStringLiteral("key:Return"), QStringLiteral("page:2"),
                       QStringLiteral("key:Escape")}
        << false << false;
    QTest::newRow("escape closes") << QStringList{QStringLiteral("key:Escape")} << false << false;
}

void TestPrintPreview::printFromTheKeyboard() {
    QFETCH(QStringList, steps);
    QFETCH(bool, printed);
    QFETCH(bool, landscape);
    QTemporaryDir docs;
    PrintSession session;
    session.documentsDir = docs.path();
    // Makes the preview the runner that printing::run uses, so this test takes the route through
    // run and not the direct call to previewAndPrint.
    installPrintPreview(session);
    const printing::Job job = pagesJob(QStringLiteral("ALL RECORDS"), 2);
    auto watch = std::make_shared<PrintDialogWatch>();
    onPreview([&](QPrintPreviewDialog* d) {
        QVERIFY(activate(d));
        auto* view = d->findChild<QPrintPreviewWidget*>();
        QTRY_COMPARE(view->pageCount(), 2);
        for (const QString& step : steps) {
            // Takes everything after the first colon: "key:Ctrl+P" gives "Ctrl+P" and
            // "focus:previewLandscape" gives the object name.
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QLatin1String("focus:"))) {
                auto* w = d->findChild<QWidget*>(arg);
                QVERIFY2(w, qPrintable(arg));
                w->setFocus(Qt::TabFocusReason);
                QCOMPARE(d->focusWidget(), w);
            } else if (step.startsWith(QLatin1String("page:"))) {
                QCOMPARE(view->currentPage(), arg.toInt());
            } else if (step.startsWith(QLatin1String("reader:"))) {
                auto* w = d->findChild<QToolButton*>(arg);
                QVERIFY2(w, qPrintable(arg));
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                QVERIFY(a && a->actionInterface());
                QVERIFY(a->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::toggleAction()));
                // Goes through the accessibility interface, with no mouse or key event, so the
                // button must act on its toggled state and not only on a click.
                a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
                QVERIFY(w->isChecked());
            } else {
                // The step that prints is the last.
                if (printed && step == steps.last())
                    acceptPrintDialog(watch);
                // In a printing row the watch above has to be running before this key, which opens
                // the print dialog that the watch answers.
                press(d, QKeySequence(arg));
            }
        }
    });
    const printing::Outcome outcome = printing::run(nullptr, job);
    watch->stop = true;
    // The runner belongs to the whole process, so it is cleared before the results are checked; a
    // failing check would leave the function early.
    printing::setRunner({});
    QCOMPARE(outcome.state,
             printed ? printing::Outcome::State::Printed : printing::Outcome::State::Cancelled);
    // Rows that do not print never start the watch, so for them seen stays false; the missing PDF
    // below is what shows that nothing was printed.
    QCOMPARE(watch->seen, printed);
    const QString pdf = docs.filePath(QStringLiteral("ALL RECORDS.pdf"));
    QCOMPARE(QFile::exists(pdf), printed);
    if (printed) {
        const QSizeF size = pdfPageSize(pdf);
        // Without this check a failed pdfinfo would pass as portrait, since an empty size is not
        // wider than it is high.
        QVERIFY(!size.isEmpty());
        // Only the shape is compared, so the test holds for any default paper that is higher than
        // it is wide.
        QCOMPARE(size.width() > size.height(), landscape);
    }
}

void TestPrintPreview::keyboardGoesBackToThePrintingWindow() {
    // The program's shape: the window that prints is a child of the main
    // window, which the window manager may make active when the preview
    // closes.
    QWidget mainWindow;
    QWidget report(&mainWindow, Qt::Window);
    for (QWidget* w : {&mainWindow, &report})
        w->show();
    QApplication::setActiveWindow(&report);
    QVERIFY(QTest::qWaitForWindowActive(&report));
    PrintSession session;
    int layouts = 0;
    onPreview([&](QPrintPreviewDialog* d) {
        d->reject();
        // Plays the window manager. It runs before previewAndPrint returns, because closing the
        // dialog ends its event loop only after this callback is done, so the focus has to be
        // handed back after this point.
        QApplication::setActiveWindow(&mainWindow);
    });
    previewAndPrint(&report, lineJob(QStringLiteral("r"), false, &layouts), session);
    // Activation can arrive some time after it is asked for, so this waits for it.
    QTRY_COMPARE(QApplication::activeWindow(), &report);
}

// Creates the QApplication that the preview and its widgets need.
QTEST_MAIN(TestPrintPreview)
#include "test_print_preview.moc"
