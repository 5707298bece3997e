// The read-me viewer: showing "vorantix.txt" and printing it.
#include "common/recorded_jobs.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_message_box.h"
#include "platform/printer.h"
#include "platform/qt_printer.h"
#include "store/records.h"
#include "ui_util/frm_read_me.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
// "Line 1" .. "Line n", each ended by CR LF.
QByteArray numberedLines(int n) {
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += "Line " + QByteArray::number(i) + "\r\n";
    return out;
}

// 12 point Arial on the recording printer: 144 twips a character, 288 a line.
constexpr double CharWidth = 144.0;
constexpr double LineHeight = 288.0;
} // namespace

using vxtest::recordJobs;
using vxtest::SeenJob;

// Every test has its own data directory, Program and recording printer. The viewer is opened
// through the menu, and what it prints is caught by the factory set in init(), so the tests can
// compare pages without a real printer. Message boxes are read back from msgtest::calls().
class TestFrmReadMe : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void showsTheText();
    void largeFileNotShown_data();
    void largeFileNotShown();
    void missingFileMessage();
    void searchOrder_data();
    void searchOrder();
    void textReadAgainOnEachOpening();
    void clickIntoTextFocusesDone();
    void doneCloses();

    void printsPages_data();
    void printsPages();
    void printLayout();
    void printCancelledKeepsViewer();
    void printJobOfTheReadMe();
    void printFailureGivesMessage();
    void printWithoutFileGivesMessage();
    void printsToPdf();

    void shippedReadMe();

  private:
    QString readMePath() const { return dataPath(dir->path(), QStringLiteral("vorantix.txt")); }
    // Also used while the viewer is already open: the same window then comes back with its text
    // read anew.
    FrmReadMe* open() {
        program->main->mnuReadMe->trigger();
        return program->readMe;
    }
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> program;
    // Shared with the code that prints, so the recorded pages can still be read here when the job
    // is over.
    std::shared_ptr<RecordingPrinter> printer;
    // Counts the calls of the factory, which shows whether printing got as far as asking for a
    // printer.
    int printersOpened = 0;
    std::optional<vxtest::ProgramTestSetup> setup_;
};

void TestFrmReadMe::init() {
    setup_.emplace(QDate(2026, 3, 15));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    program = std::make_unique<Program>(dir->path());
    // Only the data directory's copy counts, unless a test says otherwise.
    program->documents.installedDir.clear();
    // With both other places empty, a test that writes no file gets the "not found" case.
    // searchOrder() fills the places in again.
    program->documents.builtInDir.clear();
    QVERIFY(program->startUp());
    printer = std::make_shared<RecordingPrinter>();
    // Differs from the font the read-me is printed in, so a test can tell whether the printer's
    // own font was given back.
    printer->setFontName(QStringLiteral("Courier New"));
    printersOpened = 0;
    // The factory is global and holds this object's address, so cleanup() takes it out again
    // before anything else goes.
    printing::setFactory([this](QObject*) -> std::shared_ptr<Printer> {
        ++printersOpened;
        return printer;
    });
}

void TestFrmReadMe::cleanup() {
    printing::setFactory({});
    program.reset();
    dir.reset();
    setup_.reset();
}

void TestFrmReadMe::showsTheText() {
    // The byte E9 is an e with acute accent in Windows-1252. The viewer has to convert it to
    // Unicode and turn each CR LF into a single line feed.
    writeFile(readMePath(), QByteArray("VORANTIX\r\n\r\nKeeps claims.\r\nCaf\xe9\r\n"));
    FrmReadMe* w = open();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(vxtest::opensBelowMainWindow(w, program->main));
    QCOMPARE(w->windowTitle(), QString());
    QCOMPARE(w->Text1->toPlainText(), QString::fromUtf8("VORANTIX\n\nKeeps claims.\nCaf\u00e9\n"));
    QCOMPARE(w->Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(w->CmndDone->text(), QStringLiteral("&Done"));
    QCOMPARE(w->CmndPrint->text(), QStringLiteral("&Print"));
    QVERIFY(msgtest::calls().isEmpty());
}

// The limit itself is already too large: 31999 bytes are shown, 32000 are not.
void TestFrmReadMe::largeFileNotShown_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("shown");
    QTest::newRow("31999") << 31999 << true;
    QTest::newRow("32000") << 32000 << false;
    QTest::newRow("40000") << 40000 << false;
}

void TestFrmReadMe::largeFileNotShown() {
    QFETCH(int, bytes);
    QFETCH(bool, shown);
    QByteArray text(bytes, 'a');
    // Breaks the text into lines of 70 letters and CR LF, 72 bytes in all. The last pair must fit:
    // for 31999 bytes it starts at 31966. A size such as 71 would put the line feed past the end.
    for (int i = 70; i < bytes; i += 72) {
        text[i] = '\r';
        text[i + 1] = '\n';
    }
    writeFile(readMePath(), text);
    FrmReadMe* w = open();
    QVERIFY(w->isVisible());
    QCOMPARE(w->Text1->toPlainText().isEmpty(), !shown);
    if (shown)
        QCOMPARE(w->Text1->toPlainText().count(QLatin1Char('a')), text.count('a'));
    // A file that is too large leaves the viewer empty without a message, unlike a missing one.
    QVERIFY(msgtest::calls().isEmpty());
}

// The message does not keep the viewer from opening; it stands there empty.
void TestFrmReadMe::missingFileMessage() {
    FrmReadMe* w = open();
    QVERIFY(w);
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].text, QStringLiteral(" vorantix.txt not found "));
    QCOMPARE(calls[0].title, QStringLiteral("VORANTIX"));
    QCOMPARE(calls[0].buttons, Buttons::Ok);
    QCOMPARE(calls[0].icon, Icon::Exclamation);
    QVERIFY(w->isVisible());
    QVERIFY(w->Text1->toPlainText().isEmpty());
}

void TestFrmReadMe::searchOrder_data() {
    // Which places hold a read-me, and whose text the viewer shows.
    QTest::addColumn<bool>("inDataDir");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<QString>("shown");
    QTest::newRow("all three") << true << true << true << "household";
    QTest::newRow("installed and built-in") << false << true << true << "installed";
    QTest::newRow("built-in only") << false << false << true << "built-in";
    QTest::newRow("data dir over built-in") << true << false << true << "household";
    QTest::newRow("nowhere") << false << false << false << "";
}

void TestFrmReadMe::searchOrder() {
    QFETCH(bool, inDataDir);
    QFETCH(bool, installed);
    QFETCH(bool, builtIn);
    QFETCH(QString, shown);
    // An installed tree: <prefix>/bin/vorantix and <prefix>/share/vorantix.
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/vorantix")));
    // Replaces the places cleared by init(). The installed folder is worked out from the program's
    // folder, so "bin" under the prefix leads to "share/vorantix" beside it. This can be done
    // after startUp() because the search happens when the viewer opens.
    program->documents = defaultDocumentPlaces(dir->path(), prefix.filePath(QStringLiteral("bin")));
    if (!builtIn)
        program->documents.builtInDir = QStringLiteral(":/no/such/folder");
    if (inDataDir)
        writeFile(readMePath(), "household\r\n");
    if (installed)
        writeFile(prefix.filePath(QStringLiteral("share/vorantix/vorantix.txt")), "installed\r\n");
    FrmReadMe* w = open();
    QVERIFY(w->isVisible());
    const QString text = w->Text1->toPlainText();
    // "built-in" only marks the row; the text expected is that of the file in the source tree,
    // with its line ends converted as the viewer does.
    if (shown == QLatin1String("built-in")) {
        // The copy built into the program is the read-me that ships with it.
        QCOMPARE(text.toUtf8(), readFile(QStringLiteral(VORANTIX_SOURCE_DIR "/assets/vorantix.txt"))
                                    .replace("\r\n", "\n"));
        QVERIFY(msgtest::calls().isEmpty());
    } else if (shown.isEmpty()) {
        QVERIFY(text.isEmpty());
        QCOMPARE(msgtest::calls().size(), 1);
        QCOMPARE(msgtest::calls()[0].text, QStringLiteral(" vorantix.txt not found "));
    } else {
        QCOMPARE(text, shown + QLatin1Char('\n'));
        QVERIFY(msgtest::calls().isEmpty());
    }
}

void TestFrmReadMe::textReadAgainOnEachOpening() {
    writeFile(readMePath(), QByteArray("first\r\n"));
    FrmReadMe* w = open();
    QCOMPARE(w->Text1->toPlainText(), QStringLiteral("first\n"));
    writeFile(readMePath(), QByteArray("second\r\n"));
    // The open viewer is used again rather than a second one made, so w stays valid for the checks
    // below.
    QCOMPARE(open(), w);
    QCOMPARE(w->Text1->toPlainText(), QStringLiteral("second\n"));
    // Gone meanwhile: the viewer is emptied, not left with the old text.
    QVERIFY(fileops::remove(readMePath()));
    open();
    QVERIFY(w->Text1->toPlainText().isEmpty());
    QCOMPARE(msgtest::calls().size(), 1);
}

void TestFrmReadMe::clickIntoTextFocusesDone() {
    writeFile(readMePath(), numberedLines(5));
    FrmReadMe* w = open();
    // focusWidget() reports a widget only for the active window, so the viewer must be active
    // before the focus is checked.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), w->CmndDone);
    // Tab order: Done, Print, the text.
    QTest::keyClick(w->CmndDone, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->CmndPrint);
    QTest::keyClick(w->CmndPrint, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    // The click goes to the viewport, since that is the widget that gets a text edit's mouse
    // events. The text has the focus from the Tab key at this point, so the click must move it
    // away.
    QTest::mouseClick(w->Text1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(QApplication::focusWidget(), w->CmndDone);
}

void TestFrmReadMe::doneCloses() {
    writeFile(readMePath(), numberedLines(3));
    FrmReadMe* w = open();
    QTest::mouseClick(w->CmndDone, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // Closing only schedules the deletion; delivering it here lets program->readMe become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!program->readMe);
}

// The first page takes 45 lines and later ones 46, so 100 lines make 45 + 46 + 9. A page that is
// exactly filled starts the next at once, even with nothing left: 45 lines give a second page with
// only its number, while 44 stay on one.
void TestFrmReadMe::printsPages_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("textLinesPerPage");
    QTest::newRow("100 lines") << 100 << QList<int>{45, 46, 9};
    QTest::newRow("91 lines: last page only numbered") << 91 << QList<int>{45, 46, 0};
    QTest::newRow("45 lines") << 45 << QList<int>{45, 0};
    QTest::newRow("44 lines") << 44 << QList<int>{44};
    QTest::newRow("empty") << 0 << QList<int>{0};
}

void TestFrmReadMe::printsPages() {
    QFETCH(int, lines);
    QFETCH(QList<int>, textLinesPerPage);
    writeFile(readMePath(), numberedLines(lines));
    FrmReadMe* w = open();
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);

    QCOMPARE(printersOpened, 1);
    QVERIFY(printer->ended);
    // A wrong count ends the test here, which keeps the index into textLinesPerPage below within
    // its range.
    QCOMPARE(printer->pages(), int(textLinesPerPage.size()));
    // Runs on across the pages, so a line lost or printed twice at a page break shifts every later
    // one.
    int next = 1;
    for (int page = 1; page <= printer->pages(); ++page) {
        QStringList expected;
        if (page == 1)
            expected << QStringLiteral("VORANTIX 2.0");
        else
            expected << QStringLiteral("Page No. %1").arg(page);
        for (int i = 0; i < textLinesPerPage[page - 1]; ++i)
            expected << QStringLiteral("Line %1").arg(next++);
        QCOMPARE(printer->pageTexts(page), expected);
    }
    // One past the last line: for 91 lines the pages use up 1 to 91 and next ends at 92.
    QCOMPARE(next, lines + 1);
    // The printer's font name is given back; the size stays 12.
    QCOMPARE(printer->fontName(), QStringLiteral("Courier New"));
    QCOMPARE(printer->fontSize(), 12.0);
    // After a successful print the viewer closes by itself, unlike after a cancelled or failed
    // one.
    QVERIFY(!w->isVisible());
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmReadMe::printLayout() {
    writeFile(readMePath(), numberedLines(47));
    open()->PrintReadMe();
    const QList<RecordingPrinter::Item>& items = printer->items;
    // The title, 47 lines of text and the number of page 2. Item 0 is the title, so items 1 to 45
    // are the lines of page 1, item 46 is the page number and items 47 and 48 are the last two
    // lines.
    QCOMPARE(items.size(), 1 + 47 + 1);
    for (const RecordingPrinter::Item& item : items) {
        QCOMPARE(item.font, QStringLiteral("arial"));
        QCOMPARE(item.size, 12.0);
    }
    // Title centred, two lines down; the text from column 10 a line below it.
    const RecordingPrinter::Item& title = items[0];
    QCOMPARE(title.text, QStringLiteral("VORANTIX 2.0"));
    QCOMPARE(title.y, 2 * LineHeight);
    // The title has 12 characters, so it is 1728 twips wide and half of the remaining width lies
    // to its left.
    QCOMPARE(title.x, (printer->pageWidth() - 12 * CharWidth) / 2);
    // Columns count from 1, so column 10 starts after nine characters, at 1296 twips.
    QCOMPARE(items[1].x, 9 * CharWidth);
    QCOMPARE(items[1].y, 4 * LineHeight);
    QCOMPARE(items[45].text, QStringLiteral("Line 45"));
    QCOMPARE(items[45].y, 48 * LineHeight);
    // Page 2: its number at 400 twips from column 15, the text from 1650.
    const RecordingPrinter::Item& number = items[46];
    QCOMPARE(number.page, 2);
    QCOMPARE(number.text, QStringLiteral("Page No. 2"));
    QCOMPARE(number.x, 14 * CharWidth);
    // From page 2 on the places are fixed twips rather than multiples of the line height.
    QCOMPARE(number.y, 400.0);
    QCOMPARE(items[47].text, QStringLiteral("Line 46"));
    QCOMPARE(items[47].x, 9 * CharWidth);
    QCOMPARE(items[47].y, 1650.0);
    QCOMPARE(items[48].y, 1650.0 + LineHeight);
}

void TestFrmReadMe::printCancelledKeepsViewer() {
    writeFile(readMePath(), numberedLines(3));
    // An empty pointer from the factory stands for a print dialog that was cancelled. It is no
    // error, so there is no message and the viewer stays open.
    printing::setFactory([](QObject*) { return std::shared_ptr<Printer>(); });
    FrmReadMe* w = open();
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    QVERIFY(w->isVisible());
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmReadMe::printFailureGivesMessage() {
    writeFile(readMePath(), numberedLines(3));
    printer->failWith = QStringLiteral("The printer is out of paper.");
    FrmReadMe* w = open();
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QStringLiteral("PRINTER ERROR"));
    QCOMPARE(calls[0].buttons, Buttons::Ok);
    QVERIFY(calls[0].text.contains(QStringLiteral("The printer is out of paper.")));
    // The font must be given back on the failing path too, not just after a complete job.
    QCOMPARE(printer->fontName(), QStringLiteral("Courier New"));
    // The viewer stays, so the user can print again.
    QVERIFY(w->isVisible());
}

void TestFrmReadMe::printWithoutFileGivesMessage() {
    writeFile(readMePath(), numberedLines(3));
    FrmReadMe* w = open();
    // The text is still in the viewer, but printing reads the file again and so notices that it is
    // gone.
    QVERIFY(fileops::remove(readMePath()));
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    // The file is looked for before a printer is asked for, so the user gets no print dialog for a
    // job that cannot be done.
    QCOMPARE(printersOpened, 0);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].text, QStringLiteral(" vorantix.txt not found "));
    QVERIFY(w->isVisible());
}

void TestFrmReadMe::printsToPdf() {
    // Through the real printer: a PDF of three pages, read back as text.
    writeFile(readMePath(), numberedLines(100));
    const QString pdf = dataPath(dir->path(), QStringLiteral("readme.pdf"));
    // Takes the place of the recording printer for this test. The lambda refers to the local pdf,
    // so it may be called only while this function runs.
    printing::setFactory(
        [&pdf](QObject*) -> std::shared_ptr<Printer> { return QtPrinter::toPdf(pdf); });
    FrmReadMe* w = open();
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());
    QVERIFY(!w->isVisible());
    QProcess tool;
    // Needs the pdftotext tool on the path; the "-" sends the text to standard output. If the tool
    // cannot be started, the wait below fails the test.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(tool.waitForFinished(30000));
    // The tool ends each page with a form feed, so a piece may follow the last page; hence at
    // least three pieces and not exactly three.
    const QList<QByteArray> pages = tool.readAllStandardOutput().split('\f');
    QVERIFY(pages.size() >= 3);
    QVERIFY(pages[0].contains("VORANTIX 2.0"));
    QVERIFY(pages[0].contains("Line 45"));
    QVERIFY(!pages[0].contains("Line 46"));
    QVERIFY(!pages[0].contains("Page No."));
    QVERIFY(pages[1].contains("Page No. 2"));
    QVERIFY(pages[1].contains("Line 46") && pages[1].contains("Line 91"));
    QVERIFY(pages[2].contains("Page No. 3"));
    QVERIFY(pages[2].contains("Line 92") && pages[2].contains("Line 100"));
}

void TestFrmReadMe::shippedReadMe() {
    // The read-me that ships with the program: CR LF lines, small enough to
    // be shown, shown whole.
    const QByteArray text = readFile(QStringLiteral(VORANTIX_SOURCE_DIR "/assets/vorantix.txt"));
    QVERIFY(text.size() > 2000);
    QVERIFY(text.size() < FrmReadMe::MaxShownBytes);
    QVERIFY(text.endsWith("\r\n"));
    // The two counts together rule out a line feed without its carriage return and a carriage
    // return on its own.
    QCOMPARE(text.count('\n'), text.count("\r\n"));
    QCOMPARE(text.count('\r'), text.count("\r\n"));
    // Splitting at the line feed leaves the carriage return on the line, so 80 bytes mean at most
    // 79 characters of text.
    for (const QByteArray& line : text.split('\n'))
        QVERIFY2(line.size() <= 80, line.constData());
    writeFile(readMePath(), text);
    FrmReadMe* w = open();
    QCOMPARE(w->Text1->toPlainText(),
             fromCp1252(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestFrmReadMe::printJobOfTheReadMe() {
    writeFile(readMePath(), numberedLines(3));
    FrmReadMe* w = open();
    QList<SeenJob> seen;
    // The runner gets the print job in place of the normal way of running it, so its title and
    // flags can be looked at.
    printing::setRunner(recordJobs(seen));
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    // Reset before the checks, because a failed check leaves the function at once and the runner
    // would go on pointing to the local list.
    printing::setRunner({});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QStringLiteral("VORANTIX read-me"));
    QVERIFY(!seen[0].holdsSsn);
    // Without this, two empty recordings would pass the comparison below.
    QVERIFY(!seen[0].first.isEmpty());
    QCOMPARE(seen[0].second, seen[0].first);
}

QTEST_MAIN(TestFrmReadMe)
#include "test_frm_read_me.moc"
