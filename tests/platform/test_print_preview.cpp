// The print preview: what it draws, the page it keeps for the run and
// hands on for the next, the PDF's name, title and permissions.
#include "platform/qt_print_preview.h"

#include "platform/gui_help_viewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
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

#include <sys/stat.h>

using namespace vx;

namespace {

// Gives only the nine permission bits: a regular file's 0100600 becomes 0600. A file that cannot
// be examined gives -1, which equals no mode.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// A job printing one line, counting its layouts.
printing::Job lineJob(const QString& title, bool holdsSsn, int* layouts) {
    // The job keeps the pointer to the counter, so layouts must outlive it. The counter is raised
    // each time the layout runs, which may be more than once for a preview.
    printing::Job job;
    job.title = title;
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
    // Call this before previewAndPrint, which blocks: the timer fires in the dialog's event loop.
    // It looks only once, and finding no open preview fails the test.
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QPrintPreviewDialog*>(w);
            // topLevelWidgets() also lists hidden windows and those of other kinds, so both are
            // passed over.
            if (!d || !d->isVisible())
                continue;
            f(d);
            // f may have closed the dialog itself; if it is still open, rejecting it lets
            // previewAndPrint return.
            if (d->isVisible())
                d->reject();
            // Leaving at once matters because f and reject() may have closed windows that are
            // still in the list being walked.
            return;
        }
        QFAIL("no preview open");
    });
}

// Differs from the Letter and A4 defaults in paper. The four margins all differ, so two sides
// swapped on the way through a printer would show up in a comparison.
PageSettings a5Landscape() {
    PageSettings s;
    s.paper = QStringLiteral("A5");
    s.orientation = PageSettings::Orientation::Landscape;
    s.marginsMm = {5, 6, 7, 8};
    return s;
}

} // namespace

// Each test has its own printer or PrintSession, so a page kept in one cannot reach another. Where
// a dialog opens, onPreview comes first and the results are checked after previewAndPrint has
// returned.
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
};

void TestPrintPreview::printerPrepared_data() {
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("defaultPaper");
    QTest::addColumn<int>("pageSize");
    QTest::newRow("locale letter") << false << "Letter" << int(QPageSize::Letter);
    QTest::newRow("locale a4") << false << "A4" << int(QPageSize::A4);
    // The kept A5 page must win although the session also names a default paper.
    QTest::newRow("kept page wins") << true << "Letter" << int(QPageSize::A5);
}

void TestPrintPreview::printerPrepared() {
    QFETCH(bool, kept);
    QFETCH(QString, defaultPaper);
    QFETCH(int, pageSize);
    PrintSession session;
    session.defaultPaper = defaultPaper;
    // The folder need not exist, since this test only reads the output name back and writes no
    // file.
    session.documentsDir = QStringLiteral("/home/ann/Documents");
    if (kept)
        session.page = a5Landscape();
    int layouts = 0;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(
        printer, lineJob(QStringLiteral("ALL RECORDS 1/1/26 TO 2/1/26"), false, &layouts), session);
    QCOMPARE(int(printer.pageLayout().pageSize().id()), pageSize);
    // Reading the settings back must give exactly what was put in, margins included, or the next
    // comparison with a kept page would see a change.
    if (kept)
        QCOMPARE(pageSettingsOf(printer), a5Landscape());
    QCOMPARE(printer.docName(), QStringLiteral("ALL RECORDS 1/1/26 TO 2/1/26"));
    // A slash in a file name would be taken for a directory separator, so 1/1/26 becomes 1-1-26 in
    // the path while the document name above keeps the slashes.
    QCOMPARE(printer.outputFileName(),
             QStringLiteral("/home/ann/Documents/ALL RECORDS 1-1-26 TO 2-1-26.pdf"));
    // Preparing the printer must not run the job's layout.
    QCOMPARE(layouts, 0);
}

void TestPrintPreview::previewDrawsTheJobAndWritesNothing() {
    QTemporaryDir docs;
    PrintSession session;
    session.documentsDir = docs.path();
    int layouts = 0;
    const printing::Job job = lineJob(QStringLiteral("CHAMPUS claim form"), true, &layouts);
    // Stays -1 if the preview never opened or the test on it stopped early, and then the
    // comparison with 1 fails.
    int pages = -1;
    onPreview([&](QPrintPreviewDialog* d) {
        QVERIFY(d->windowTitle().contains(QStringLiteral("CHAMPUS claim form")));
        // exec() left the modality as it was set: the help stays usable.
        QCOMPARE(d->windowModality(), Qt::WindowModal);
        auto* widget = d->findChild<QPrintPreviewWidget*>();
        QVERIFY(widget);
        // The pages are drawn after the dialog has come up, so the check keeps the event loop
        // running until there is one.
        QTRY_VERIFY(widget->pageCount() > 0);
        pages = widget->pageCount();
        // Saves a picture only if the variable is set and not empty; the result of the test does
        // not depend on it.
        if (!qEnvironmentVariableIsEmpty("VORANTIX_SCREENSHOT_DIR"))
            d->grab().save(qEnvironmentVariable("VORANTIX_SCREENSHOT_DIR") +
                           QStringLiteral("/print-preview.png"));
        d->reject();
    });
    const printing::Outcome outcome = previewAndPrint(nullptr, job, session);
    QCOMPARE(outcome.state, printing::Outcome::State::Cancelled);
    QCOMPARE(pages, 1);
    // Redrawing may lay the job out again, so only a lower limit is checked.
    QVERIFY(layouts >= 1);
    // Looking at a preview saves no PDF.
    QCOMPARE(QDir(docs.path()).entryList(QDir::Files), QStringList());
}

void TestPrintPreview::ssnNoteOnlyWithTheSponsorsNumber() {
    int layouts = 0;
    for (const bool ssn : {true, false}) {
        // Declared before the dialog that draws on it, so the dialog is destroyed first.
        QPrinter printer(QPrinter::HighResolution);
        std::unique_ptr<QPrintPreviewDialog> d(
            makePreviewDialog(printer, lineJob(QStringLiteral("x"), ssn, &layouts), nullptr));
        auto* note = d->findChild<QLabel*>(QStringLiteral("ssnNote"));
        // The note must be there with the number and absent without it; a null pointer is the
        // expected result in the second round.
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
    // Records what the session hands on to be saved, so that the number of saves can be checked as
    // well as the page.
    session.save = [&saved](const PageSettings& p) { saved.append(p); };
    int layouts = 0;
    const printing::Job job = lineJob(QStringLiteral("r"), false, &layouts);

    // The first preview starts on the locale's paper; the user chooses A5
    // landscape in its page set-up and closes it.
    PageSettings first;
    onPreview([&](QPrintPreviewDialog* d) {
        first = pageSettingsOf(*d->printer());
        // Changing the dialog's printer takes the place of the user's choice in the page set-up.
        // The dialog is then cancelled, and the page must be kept all the same.
        applyPageSettings(*d->printer(), a5Landscape());
        d->reject();
    });
    previewAndPrint(nullptr, job, session);
    QCOMPARE(first.paper, QStringLiteral("Letter"));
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
    // Still the one entry from the first preview: the second closed on the page it had started
    // with.
    QCOMPARE(saved.size(), 1);
}

void TestPrintPreview::f1OpensTheHelpOnPrinting() {
    HelpViewer::instance().setHelpFile(QStringLiteral(VORANTIX_SOURCE_DIR "/assets/vorantix.hlp"));
    // The program's shape: every window a child of the main window.
    QWidget mainWindow;
    // Qt::Window makes it a window of its own although it has a parent, so report and other are
    // siblings under mainWindow.
    QWidget report(&mainWindow, Qt::Window);
    // Window modality blocks the dialog's parent, the windows above it and their siblings. As the
    // preview opens over report, other is blocked through being its sibling.
    QWidget other(&mainWindow, Qt::Window);
    auto* button = new QPushButton(QStringLiteral("Delete"), &other);
    button->resize(100, 30);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    for (QWidget* w : {&mainWindow, &report, &other})
        w->show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    int layouts = 0;
    const printing::Job job = lineJob(QStringLiteral("r"), false, &layouts);
    PrintSession session;
    onPreview([&](QPrintPreviewDialog* d) {
        // The dialog is made active before the key is sent, as it would be when a user presses F1.
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTest::keyClick(d, Qt::Key_F1);
        QWidget* help = HelpViewer::instance().window();
        QVERIFY(help && help->isVisible());
        auto* text = help->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
        QVERIFY(text);
        // The help may still be scrolling to its place, so the top line is read repeatedly until
        // it matches.
        QTRY_VERIFY(text->cursorForPosition(QPoint(4, 4))
                        .block()
                        .text()
                        .contains(QStringLiteral("Printing a report")));
        // The help window takes input; the program's other windows wait.
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&other, QPoint(10, 10)));
        // The click went to the QWindow, where Qt turns away input for windows blocked by a modal
        // one. Sent straight to the button it would skip that check and always count.
        QCOMPARE(clicks, 0);
        auto* index = help->findChild<QPushButton*>(QStringLiteral("CmndIndex"));
        auto* list = help->findChild<QWidget*>(QStringLiteral("IndexList"));
        QVERIFY(index && list);
        QVERIFY(!list->isVisible());
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                          index->mapTo(help, QPoint(5, 5)));
        // The list was hidden before the click, so its appearance shows that the help window
        // received the input.
        QTRY_VERIFY(list->isVisible());
        d->reject();
    });
    previewAndPrint(&report, job, session);
    // Once the preview is closed the other window works again.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {},
                      button->mapTo(&other, QPoint(10, 10)));
    // Exactly one: the click made during the preview was dropped, not held back and delivered
    // later.
    QCOMPARE(clicks, 1);
    // The viewer outlives the test, so its window is dropped here.
    HelpViewer::instance().quit();
}

void TestPrintPreview::pdfTitledAndOwnerOnly_data() {
    QTest::addColumn<bool>("holdsSsn");
    QTest::addColumn<int>("mode");
    // Octal 0600 lets only the owner read and write. Both rows expect it, so the permissions do
    // not depend on holdsSsn.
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
    // Painting goes to a file, so the test needs no printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Under this mask a file created in the usual way gets 0644, so 0600 can only come from code
    // that sets it on purpose. The mask belongs to the whole process and is put back before any
    // check can leave the function.
    const mode_t old = ::umask(022);
    QString error;
    const bool ok = paintJob(printer, job, &error);
    ::umask(old);
    QVERIFY2(ok, qPrintable(error));
    const QString pdf = docs.filePath(QStringLiteral("CHAMPUS claim form.pdf"));
    // The name set by preparePrinter must still hold after the output format was changed.
    QCOMPARE(printer.outputFileName(), pdf);
    QCOMPARE(modeOf(pdf), mode);
    QProcess info;
    // The title is read from the finished file by an outside program. pdfinfo has to be installed,
    // or the wait fails and the test with it.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo prints one property a line; the multiline option lets ^ and $ match at each of them,
    // so the title must fill its line exactly.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^Title: +CHAMPUS claim form$"),
                                              QRegularExpression::MultilineOption)),
             qPrintable(text));
}

QTEST_MAIN(TestPrintPreview)
#include "test_print_preview.moc"
