// The printed report: layouts on the recording printer (golden pages in
// tests/reports/golden/print_*.txt; VORANTIX_UPDATE_GOLDEN=1 rewrites them),
// page breaks, page numbers, and one report printed to a real PDF.
#include "common/support.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/qt_printer.h"
#include "reports/report_fixture.h"
#include "reports/report_print.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace vx;
using namespace vxtest;

namespace {

constexpr double CharWidth = 0.6 * 10 * 20; // twips, 10 point on the recording printer
constexpr double LineHeight = 1.2 * 10 * 20;

// Kind and order come in as plain integers so that data rows can hold them. Today is the fixture's
// day, not the machine's, so the printed date doesn't change from run to run.
ReportInput input(int kind, int order, const QString& name = QString(),
                  const QString& provider = QString()) {
    ReportInput in;
    in.kind = ReportKind(kind);
    in.sortOrder = sortOrderFromInt(order);
    in.startDate = QStringLiteral("1/1/26");
    in.endDate = QStringLiteral("12/31/26");
    in.name = name;
    in.provider = provider;
    in.today = fixtureToday();
    return in;
}

// claimRows makes a row source, which is called on the spot with the order and fills rows. A
// caller may pass a temporary list of claims if the call sits inside the argument list of
// printReport: the temporary then lives until printing is over.
ReportRowSet rowsOf(const std::vector<ClaimRecord>& claims, int order) {
    // Static, so the orders keep their storage after the return. The next call overwrites them, so
    // finish with one row set before making another.
    static ClaimStore::Orders orders;
    orders = ClaimStore::computeOrders(claims, fixtureToday());
    ReportRowSet rows;
    vxtest::must(claimRows(claims, orders)(sortOrderFromInt(order), rows), "report rows");
    return rows;
}

// n claims of Ann in June 2026, numbered from 1.
std::vector<ClaimRecord> annClaims(int n, const char* name = "Ann") {
    std::vector<ClaimRecord> out;
    // The claims differ in nothing but their number, so that is what tells them apart in a test.
    for (int i = 1; i <= n; ++i)
        out.push_back(makeClaim({i, name, "06-01-2026", "Dr. Adams", "", 1000, 1000, 0, 0}));
    return out;
}

// Matches by prefix, as the item may go on after it. The tests count "Note:  ", which a printed
// claim of the kind 5 report yields once, so the result is the number of claims on the page.
int countItems(const RecordingPrinter& p, int page, const QString& prefix) {
    int n = 0;
    for (const RecordingPrinter::Item& item : p.items)
        if (item.page == page && item.text.startsWith(prefix))
            ++n;
    return n;
}

// The text must match exactly, padding blanks included; page 0 searches all pages. The result is
// the first match in recorded order, or null. It points into p.items, so it holds only while the
// printer lives and records nothing more.
const RecordingPrinter::Item* findItem(const RecordingPrinter& p, const QString& text,
                                       int page = 0) {
    for (const RecordingPrinter::Item& item : p.items)
        if ((page == 0 || item.page == page) && item.text == text)
            return &item;
    return nullptr;
}

// Turns a position back into a column: x = 720 gives 720 / 120 = 6, plus 1 is column 7. Rounding
// absorbs small fractions in x.
int columnOf(const RecordingPrinter::Item& item) {
    return int(std::lround(item.x / CharWidth)) + 1;
}

} // namespace

// Each test prints to a printer of its own, so what they share is the fixed date. A slot ending in
// _data fills the table for the slot named before the suffix, which then runs once per row.
class TestReportPrint : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before the tests and pins the clock to the same day that input() puts into the
    // report. The header checks expect that day as 12/21/26.
    void initTestCase() { clock::setFixedToday(fixtureToday()); }

    void goldenPages_data();
    void goldenPages();
    void firstPageHeader();
    void noClaims();
    void pageBreaks_data();
    void pageBreaks();
    void unselectedRowsCauseNoPageBreak();
    void laterPagesCarryNumberAndHeadings();
    void kind5RecordOrderProviderEndsAtColumn43();
    void printerFailureIsReported();
    void pdfColumnsLineUp();
};

// Eleven golden files: kind 2 in four orders, kind 3 in order 0, kind 5 for one person in orders
// 0, 2 and 3, kind 6 for one provider in orders 0, 1 and 3. The name column is the stem of the
// file, not a person. A new row needs its golden file written before it can pass.
void TestReportPrint::goldenPages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("provider");
    // The selection takes the full 33 characters, though the kind 5 test further down finds just
    // the first 26 on paper.
    const QString saint = QStringLiteral("Saint Mary's Hospital West Campus");
    for (int order = 0; order < 4; ++order)
        QTest::addRow("all_o%d", order)
            << QStringLiteral("print_all_o%1").arg(order) << 2 << order << QString() << QString();
    QTest::newRow("primary_o0") << QStringLiteral("print_primary_o0") << 3 << 0 << QString()
                                << QString();
    for (int order : {0, 2, 3})
        QTest::addRow("name_o%d", order) << QStringLiteral("print_name_o%1").arg(order) << 5
                                         << order << QStringLiteral("Ann") << QString();
    for (int order : {0, 1, 3})
        QTest::addRow("provider_o%d", order)
            << QStringLiteral("print_provider_o%1").arg(order) << 6 << order << QString() << saint;
}

void TestReportPrint::goldenPages() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, order);
    QFETCH(QString, person);
    QFETCH(QString, provider);
    const std::vector<ClaimRecord> claims = householdClaims();
    RecordingPrinter printer;
    QVERIFY(printReport(printer, input(kind, order, person, provider), rowsOf(claims, order)));
    QString got;
    // Pages count from 1. The line put before each one keeps the page limits in the golden text,
    // so a claim that moves to another page shows up as a difference.
    for (int page = 1; page <= printer.pages(); ++page) {
        got += QStringLiteral("=== page %1 (lines with text, columns from 1, | ends a line)\n")
                   .arg(page);
        // The closing bar makes trailing blanks count, and keeps them when an editor trims line
        // ends.
        for (const QString& line : printer.pageLines(page))
            got += line + QStringLiteral("|\n");
    }
    const QString path =
        QStringLiteral(VORANTIX_SOURCE_DIR "/tests/reports/golden/") + name + ".txt";
    // Being set is enough, even to 0. The file is then read back and compared as usual, so a
    // rewriting run compares the pages with themselves; judge the change by the difference in the
    // golden files.
    if (qEnvironmentVariableIsSet("VORANTIX_UPDATE_GOLDEN"))
        writeFile(path, got.toUtf8());
    const QString want = QString::fromUtf8(readFile(path));
    QVERIFY2(!want.isEmpty(), qPrintable("missing golden file " + path));
    const QStringList g = got.split(QLatin1Char('\n'));
    const QStringList w = want.split(QLatin1Char('\n'));
    // Compared line by line, so a failure shows the first pair that differs. value() yields an
    // empty string past the end of a list, so the shorter one needs no bounds check.
    for (int i = 0; i < qMax(g.size(), w.size()); ++i)
        QCOMPARE(g.value(i), w.value(i));
    // The golden text says nothing of fonts, so they are checked on the items. The columns rest on
    // them: another size or pitch would change the 120 twips of a character.
    for (const RecordingPrinter::Item& item : printer.items) {
        QCOMPARE(item.font, QStringLiteral("courier new"));
        QCOMPARE(item.size, 10.0);
    }
}

void TestReportPrint::firstPageHeader() {
    RecordingPrinter printer;
    // A font other than the report's own, so the last check can tell a restored font from one left
    // behind by the report.
    printer.setFontName(QStringLiteral("Times New Roman"));
    const ReportInput in = input(2, 0);
    QVERIFY(printReport(printer, in, rowsOf(householdClaims(), 0), QStringLiteral("MY TITLE")));
    QVERIFY(printer.ended);
    // The date at column 79 of line 2, the title centred on line 4, the
    // headings on line 6, the first claim on line 8.
    const RecordingPrinter::Item* date = findItem(printer, QStringLiteral("12/21/26"));
    QVERIFY(date);
    QCOMPARE(columnOf(*date), 79);
    QCOMPARE(date->y, LineHeight);
    const RecordingPrinter::Item* title = findItem(printer, QStringLiteral("MY TITLE"));
    QVERIFY(title);
    // Centred on a width of 8 inches: half of 11520 twips is 5760, less half of the title's 8 *
    // 120 = 960, gives x = 5280. The first 8 is inches, the second the length of MY TITLE.
    QCOMPARE(title->x, 8 * 1440 / 2 - std::round(8 * CharWidth / 2));
    QCOMPARE(title->y, 3 * LineHeight);
    const RecordingPrinter::Item* heading = findItem(printer, QStringLiteral("DATE"));
    QVERIFY(heading);
    QCOMPARE(heading->y, 5 * LineHeight);
    const RecordingPrinter::Item* first = findItem(printer, QStringLiteral("01-01-2026"));
    QVERIFY(first);
    QCOMPARE(first->y, 7 * LineHeight);
    QCOMPARE(columnOf(*first), 7);
    // The printer's font is put back.
    QCOMPARE(printer.fontName(), QStringLiteral("Times New Roman"));
}

// An empty row set is not an error: the report still prints one page, with its header and zero
// totals. Kinds 5 and 6 run here with an empty name and provider as well.
void TestReportPrint::noClaims() {
    for (int kind = 2; kind <= 6; ++kind) {
        RecordingPrinter printer;
        PrintSummary summary;
        QVERIFY(printReport(printer, input(kind, 0), ReportRowSet{}, QString(), &summary));
        QCOMPARE(printer.pages(), 1);
        QCOMPARE(summary.rowCount, 0);
        const QStringList lines = printer.pageLines(1);
        QCOMPARE(lines.size(), 5); // date, title, headings, two totals lines
        if (kind <= 4) {
            // The rules cover columns 68 to 75 and 79 to 86. The zero totals under them end at 75
            // and 86 too; a zero prints as .00, without a digit before the point.
            QCOMPARE(lines[3], QString(67, QLatin1Char(' ')) + "--------   --------");
            QCOMPARE(lines[4], QString(56, QLatin1Char(' ')) + "TOTALS          .00        .00");
        } else {
            // These kinds put their totals under each other, and both amounts end at column 37: 13
            // blanks, 12 characters of label, 9 blanks and the 3 of .00.
            QCOMPARE(lines[3], QString(13, QLatin1Char(' ')) + "TOTAL BILLED         .00");
            QCOMPARE(lines[4], QString(13, QLatin1Char(' ')) + "TOTAL COST           .00");
        }
    }
}

// A page is full at 20 claims and the break follows the 20th at once, so the pages are claims / 20
// + 1 in whole numbers: 19 gives 1, 20 gives 2, 41 gives 3. The totals go on the last page, even
// when no claim is left for it.
void TestReportPrint::pageBreaks_data() {
    QTest::addColumn<int>("claims");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("onFirst");
    QTest::addColumn<int>("totalsPage");
    QTest::newRow("19") << 19 << 1 << 19 << 1;
    QTest::newRow("exactly 20: a second page at once, with the totals") << 20 << 2 << 20 << 2;
    QTest::newRow("21") << 21 << 2 << 20 << 2;
    QTest::newRow("41") << 41 << 3 << 20 << 3;
}

void TestReportPrint::pageBreaks() {
    QFETCH(int, claims);
    QFETCH(int, pages);
    QFETCH(int, onFirst);
    QFETCH(int, totalsPage);
    RecordingPrinter printer;
    QVERIFY(printReport(printer, input(5, 3, QStringLiteral("Ann")), rowsOf(annClaims(claims), 3)));
    QCOMPARE(printer.pages(), pages);
    QCOMPARE(countItems(printer, 1, QStringLiteral("Note:  ")), onFirst);
    // Summed over the pages, the notes show whether a claim was lost or doubled at a break, which
    // the count on page 1 can't.
    int total = 0;
    for (int page = 1; page <= pages; ++page)
        total += countItems(printer, page, QStringLiteral("Note:  "));
    QCOMPARE(total, claims);
    QCOMPARE(countItems(printer, totalsPage, QStringLiteral("TOTAL BILLED")), 1);
}

void TestReportPrint::unselectedRowsCauseNoPageBreak() {
    // 19 of Ann, 10 of Bob, 2 of Ann: the page breaks after Ann's 20th claim,
    // not earlier, and Bob's rows print nothing.
    std::vector<ClaimRecord> claims = annClaims(19);
    for (const ClaimRecord& c : annClaims(10, "Bob"))
        claims.push_back(c);
    for (const ClaimRecord& c : annClaims(2))
        claims.push_back(c);
    // annClaims starts from 1 each time, so the joined list is renumbered: Ann has 1 to 19, Bob 20
    // to 29, Ann again 30 and 31. The record numbers looked up below depend on this.
    for (size_t i = 0; i < claims.size(); ++i)
        claims[i].setRecordNumber(int(i + 1));
    RecordingPrinter printer;
    QVERIFY(printReport(printer, input(5, 3, QStringLiteral("Ann")), rowsOf(claims, 3)));
    // Ann's 21 claims need two pages. If Bob's rows counted too, the first page would be full at
    // record 20, with 19 notes on it.
    QCOMPARE(printer.pages(), 2);
    QCOMPARE(countItems(printer, 1, QStringLiteral("Note:  ")), 20);
    QVERIFY(findItem(printer, QStringLiteral("030"), 1)); // Ann's 20th is record 30
    QVERIFY(findItem(printer, QStringLiteral("031"), 2));
    QVERIFY(!findItem(printer, QStringLiteral("020"))); // Bob
}

// 45 claims fill two pages and leave 5 for a third, so a middle page and a last one are both
// checked.
void TestReportPrint::laterPagesCarryNumberAndHeadings() {
    RecordingPrinter printer;
    QVERIFY(printReport(printer, input(2, 0), rowsOf(annClaims(45), 0)));
    QCOMPARE(printer.pages(), 3);
    QVERIFY(printer.pageTexts(1).filter(QStringLiteral("Page No.")).isEmpty());
    for (int page : {2, 3}) {
        const QString number = QStringLiteral("Page No. %1").arg(page);
        const RecordingPrinter::Item* item = findItem(printer, number, page);
        QVERIFY2(item, qPrintable(number));
        QCOMPARE(columnOf(*item), 15);
        // Later pages don't follow the 240 twip lines of the first: the number stands at 400 twips
        // and the headings at 1100.
        QCOMPARE(item->y, 400.0);
        const RecordingPrinter::Item* heading = findItem(printer, QStringLiteral("NET COST"), page);
        QVERIFY(heading);
        QCOMPARE(heading->y, 1100.0);
        QCOMPARE(columnOf(*heading), 79);
        // The body starts at 1650 twips.
        double firstBody = 1e9;
        // Finds the topmost item below the headings. The huge start value remains if the page has
        // no body, and then fails the comparison.
        for (const RecordingPrinter::Item& i : printer.items)
            if (i.page == page && i.y > 1100.0)
                firstBody = qMin(firstBody, i.y);
        QCOMPARE(firstBody, 1650.0);
    }
}

// The 26 characters of the provider fill columns 18 to 43 and the paid amount follows at 44
// without a gap, so one character more would run into it.
void TestReportPrint::kind5RecordOrderProviderEndsAtColumn43() {
    std::vector<ClaimRecord> claims = householdClaims();
    RecordingPrinter printer;
    QVERIFY(printReport(printer, input(5, 3, QStringLiteral("Ann")), rowsOf(claims, 3)));
    const RecordingPrinter::Item* provider =
        findItem(printer, QStringLiteral("Saint Mary's Hospital West"));
    QVERIFY(provider);
    QCOMPARE(columnOf(*provider), 18);
    QCOMPARE(columnOf(*provider) + int(provider->text.size()) - 1, 43);
    // Searched with its two leading blanks: the amount is one item of 8 characters, so the column
    // found is that of the padding, not of the first digit.
    const RecordingPrinter::Item* paid = findItem(printer, QStringLiteral("  300.00"));
    QVERIFY(paid);
    QCOMPARE(columnOf(*paid), 44);
    QCOMPARE(paid->y, provider->y);
}

// When the printer fails, printReport returns false, and the reason stays with the printer for the
// caller to read.
void TestReportPrint::printerFailureIsReported() {
    RecordingPrinter printer;
    printer.failWith = QStringLiteral("out of paper");
    QVERIFY(!printReport(printer, input(2, 0), rowsOf(householdClaims(), 0)));
    QCOMPARE(printer.errorText(), QStringLiteral("out of paper"));
}

// Measures the real page with outside tools, pdftotext for positions and pdffonts for the font.
// Both must be installed, or the checks on their output fail.
void TestReportPrint::pdfColumnsLineUp() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    {
        // The inner block destroys the printer before a tool opens the file, which may be
        // incomplete while the printer still exists.
        auto printer = QtPrinter::toPdf(pdf);
        QVERIFY(printReport(*printer, input(2, 0), rowsOf(householdClaims(), 0)));
    }
    auto run = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), args);
        // Waits up to 30 seconds. A tool that can't be started leaves an empty output, which shows
        // up below as 0 claim lines instead of 5.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // QFile::copy doesn't replace an existing file, so remove the old copy to get a new one.
    if (qEnvironmentVariableIsSet("VORANTIX_KEEP_PDF"))
        QFile::copy(pdf, QStringLiteral("/tmp/vorantix_report.pdf"));

    // As laid out text: every column of claim lines lines up, amounts by
    // their right ends.
    const QStringList lines =
        run({QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QLatin1Char('\n'));
    QStringList claimLines;
    // Claim lines are told by the dashed date they begin with. The date in the page header has
    // slashes and so doesn't match.
    for (const QString& l : lines)
        if (QRegularExpression(QStringLiteral("^\\s*\\d\\d-\\d\\d-\\d{4}")).match(l).hasMatch())
            claimLines.append(l);
    QCOMPARE(claimLines.size(), 5);
    // Captures the last two amounts of a line, bill and then net. Digits before the point are
    // optional, since amounts such as .00 are printed without them.
    const QRegularExpression amounts(QStringLiteral("(-?\\d*\\.\\d\\d)\\s+(-?\\d*\\.\\d\\d)\\s*$"));
    // Each set gathers one position per line, so a single member at the end means that the lines
    // agree.
    QSet<qsizetype> dateStarts, providerStarts, billEnds, netEnds;
    for (const QString& l : claimLines) {
        const QRegularExpressionMatch m = amounts.match(l);
        QVERIFY2(m.hasMatch(), qPrintable(l));
        dateStarts.insert(l.indexOf(QRegularExpression(QStringLiteral("\\d"))));
        // A line with neither name would add -1, a second member beside the true position.
        providerStarts.insert(
            l.indexOf(QRegularExpression(QStringLiteral("Dr\\. Adams|Saint Mary"))));
        billEnds.insert(m.capturedEnd(1));
        // An amount wider than its 8 characters is printed whole, to the right.
        if (m.captured(2).size() <= 8)
            netEnds.insert(m.capturedEnd(2));
    }
    QCOMPARE(dateStarts.size(), 1);
    QCOMPARE(providerStarts.size(), 1);
    QCOMPARE(billEnds.size(), 1);
    // The ten characters of -199999.98 start at column 79 and so end at 88, not at 86, which is
    // why an amount that wide is kept out of netEnds.
    QCOMPARE(netEnds.size(), 1);

    // Word by word: each text starts at its printed column.
    struct Word {
        // Left and right edges of the word on the page, as pdftotext -bbox reports them.
        double x0, x1;
        QString text;
    };
    QList<Word> words;
    // Captures the horizontal edges and the text, in the order of Word's members; the heights are
    // matched but not used.
    const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" "
                       "yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (const QRegularExpressionMatch& m :
         wordRe.globalMatch(run({QStringLiteral("-bbox"), pdf, QStringLiteral("-")})))
        words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    // Gives the first word with this text in the document. A missing one gets -1 for both edges,
    // which leads to none of the columns expected below.
    auto word = [&](const QString& text) {
        for (const Word& w : words)
            if (w.text == text)
                return w;
        return Word{-1, -1, QString()};
    };
    const Word date = word(QStringLiteral("01-01-2026"));
    // The scale is measured on the page itself: the date has 10 characters, so a tenth of its
    // width is one column, and column 1 starts six columns to its left. The checks thus don't
    // depend on the page margin.
    const double cw = (date.x1 - date.x0) / 10;
    const double left = date.x0 - 6 * cw; // the date starts at column 7
    // A left edge 78 character widths from the start of column 1 means column 79.
    auto column = [&](const QString& text) {
        return int(std::lround((word(text).x0 - left) / cw)) + 1;
    };
    // No + 1 here: the right edge of column 75 lies 75 widths from the start of column 1.
    auto endColumn = [&](const QString& text) {
        return int(std::lround((word(text).x1 - left) / cw));
    };
    QCOMPARE(column(QStringLiteral("DATE")), 10);
    QCOMPARE(column(QStringLiteral("NAME")), 23);
    QCOMPARE(column(QStringLiteral("PROVIDER")), 40);
    QCOMPARE(column(QStringLiteral("BILL")), 72);
    QCOMPARE(column(QStringLiteral("NET")), 79);
    QCOMPARE(column(QStringLiteral("12/21/26")), 79);
    QCOMPARE(column(QStringLiteral("Ann")), 22);
    QCOMPARE(column(QStringLiteral("Saint")), 35);
    // Amounts are checked by their right ends, bill at 75 and net at 86, the same ends as in the
    // totals of an empty report.
    QCOMPARE(endColumn(QStringLiteral("1234.56")), 75);
    QCOMPARE(endColumn(QStringLiteral("34.56")), 86);
    QCOMPARE(column(QStringLiteral("-199999.98")), 79);
    QCOMPARE(column(QStringLiteral("Note:")), 12);
    QCOMPARE(column(QStringLiteral("TOTALS")), 57);
    // Nine characters that end at column 75 start at 67, so a wide bill total grows to the left,
    // unlike the net amount above.
    QCOMPARE(endColumn(QStringLiteral("101655.05")), 75);

    // Drawn in the fixed-pitch twin of Courier New.
    QProcess fonts;
    // The report asks for Courier New, and the font matching of the machine picks what is drawn,
    // so this check depends on the installed fonts.
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished(30000));
    QVERIFY(
        QString::fromUtf8(fonts.readAllStandardOutput()).contains(QLatin1String("LiberationMono")));

    // A picture of the page for a look.
    if (qEnvironmentVariableIsSet("VORANTIX_KEEP_PDF"))
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), pdf, QStringLiteral("/tmp/vorantix_report")});
}

// Creates the application object that Qt's font handling needs for the PDF. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestReportPrint)
#include "test_report_print.moc"
