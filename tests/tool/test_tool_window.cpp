// The list window shows what the tool prints: the same fixture's reports
// through the real window give the golden texts of the tool.

#include "common/support.h"
#include "common/tool_run.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "reports/frm_list.h"
#include "reports/gui_report_text_view.h"
#include "store/claim_store.h"
#include "store/list_files.h"
#include "ui_util/filtered_edit.h"

#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {
// Runs each report twice on one set of four claims, once through the command line tool and once
// through the program's real windows, and requires the same text from both. The fixture is written
// once and shared by all rows, so a row must not change it. Each data row pairs the number of a
// report kind and a sort order with the tool arguments that should give the same report. The
// tool's output is taken first, then a Program is started on the same directory, set up and asked
// for its list.
ClaimRecord claim(int n, const char* name, const char* date, const char* provider, Money cost,
                  const char* primSent) {
    ClaimRecord c;
    c.setRecordNumber(n);
    c.setText(ClaimRecord::Name, QString::fromLatin1(name));
    c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(date));
    c.setText(ClaimRecord::Provider, QString::fromLatin1(provider));
    c.setText(ClaimRecord::Notes, QStringLiteral("Note %1").arg(n));
    c.setMoney(ClaimRecord::Cost, cost);
    c.setMoney(ClaimRecord::Paid, cost / 4);
    c.setText(ClaimRecord::PrimarySent, QString::fromLatin1(primSent));
    return c;
}

// Passes on standard output only. A failed run shows up as empty or differing text, since exit
// code and error text are dropped here.
QByteArray toolOutput(const QString& dir, const QStringList& args) {
    return vxtest::runTool(QStringList{QStringLiteral("--dir"), dir} + args).out;
}
} // namespace

class TestToolWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // Today is pinned before any Program exists, so the result does not hang on the day the
        // test is run.
        clock::setFixedToday(QDate(2026, 12, 21));
        msgtest::install();
        QByteArray b;
        int n = 1;
        // A braced list is evaluated from left to right, so the repeated n++ numbers the claims 1
        // to 4 in file order.
        for (const ClaimRecord& c :
             {claim(n++, "Ann", "03-01-2026", "Dr. Baker", 1250000, "03-05-2026"),
              claim(n++, "Bob", "01-15-2026", "City Pharmacy", 455000, ""),
              claim(n++, "Ann", "02-10-2026", "City Pharmacy", 120000, "02-11-2026"),
              claim(n++, "Bob", "03-02-2026", "Dr. Baker", 8000000, "")})
            b.append(c.data(), ClaimRecord::Size);
        writeFile(dir.filePath(QStringLiteral("vorantix.dat")), b);
        // One name and one provider are stored, the same two that the name and provider rows pass
        // to the tool. Selecting row 0 in each list later relies on this.
        QVERIFY(AppendName(dir.path(), QStringLiteral("Ann")));
        QVERIFY(AppendProvider(dir.path(), QStringLiteral("Dr. Baker")));
    }
    void windowShowsToolText_data();
    void windowShowsToolText();

  private:
    QTemporaryDir dir;
};

void TestToolWindow::windowShowsToolText_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sortOrder");
    QTest::addColumn<QStringList>("args");
    // The index in this array is also the sortOrder handed to the window, so the words must stay
    // in the order of the program's sort numbers.
    const char* sorts[] = {"date", "name", "provider", "number"};
    for (int s = 0; s < 4; ++s) {
        const QStringList sort{QStringLiteral("--sort"), QLatin1String(sorts[s])};
        // One claim is dated 03-01, the closing day, and another 03-02, one day past it, so the
        // two sides have to agree on the edge of the range.
        const QStringList range{QStringLiteral("--from"), QStringLiteral("1/1/26"),
                                QStringLiteral("--to"), QStringLiteral("3/1/26")};
        // The plain list takes no range, unlike the four reports below.
        QTest::addRow("list %s", sorts[s])
            << 1 << s << (QStringList{QStringLiteral("list")} + sort);
        QTest::addRow("all %s", sorts[s])
            << 2 << s
            << (QStringList{QStringLiteral("report"), QStringLiteral("all")} + range + sort);
        QTest::addRow("primary %s", sorts[s])
            << 3 << s
            << (QStringList{QStringLiteral("report"), QStringLiteral("primary")} + range + sort);
        QTest::addRow("name %s", sorts[s])
            << 5 << s
            << (QStringList{QStringLiteral("report"), QStringLiteral("name"),
                            QStringLiteral("Ann")} +
                range + sort);
        QTest::addRow("provider %s", sorts[s])
            << 6 << s
            << (QStringList{QStringLiteral("report"), QStringLiteral("provider"),
                            QStringLiteral("Dr. Baker")} +
                range + sort);
    }
}

void TestToolWindow::windowShowsToolText() {
    QFETCH(int, kind);
    QFETCH(int, sortOrder);
    QFETCH(QStringList, args);
    const QByteArray expected = toolOutput(dir.path(), args);
    // Without this check, two empty texts would count as a match.
    QVERIFY(!expected.isEmpty());

    Program program(dir.path());
    QVERIFY(program.startUp());
    // Dates, selected rows and sort order stand in for the tool's arguments and must be set before
    // the report is asked for. They are set for every kind, including those whose tool arguments
    // lack them.
    program.main->TxtDate[0]->setText(QStringLiteral("1/1/26"));
    program.main->TxtDate[1]->setText(QStringLiteral("3/1/26"));
    program.main->ListNames->setCurrentRow(0);
    program.main->ListProv->setCurrentRow(0);
    program.setSortOrder(sortOrderFromInt(sortOrder));
    // Kind 1 is the records list, which has its own call; the other numbers are cast straight to
    // ReportKind.
    if (kind == 1)
        program.openRecordsList();
    else
        program.requestReport(ReportKind(kind));
    QVERIFY(program.list);
    QString body = program.list->Text3->text();
    // The text box holds CR LF breaks, while the text from the tool is compared with bare LF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The window keeps the two heading lines in labels apart from the body, so they are joined
    // again in the order the tool prints them.
    const QString shown =
        program.list->Label1->text() + u'\n' + program.list->Label5->text() + u'\n' + body;
    QCOMPARE(shown, QString::fromUtf8(expected));
    program.main->close();
}

QTEST_MAIN(TestToolWindow)
#include "test_tool_window.moc"
