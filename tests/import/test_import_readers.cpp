// The readers of insurers' files: CSV tables and their columns, FHIR
// explanations of benefit, the dates and amounts they write.  Each claim is
// compared as one line of its fields so a table row shows the whole claim.
#include "common/support.h"
#include "import/csv_import.h"
#include "import/fhir_import.h"
#include "platform/clock.h"

#include <QTest>

using namespace vx;
using namespace vx::import;

namespace {

// Handed to the readers as the current day, so that years written with two digits come out the
// same whenever the tests run: 26 is read as 2026 and 95 as 1995.
const QDate Today(2026, 12, 31);

QByteArray fixture(const char* name) {
    return vxtest::readFile(QStringLiteral(VORANTIX_SOURCE_DIR "/tests/import/fixtures/") +
                            QLatin1String(name));
}

// A missing date is shown as a dash, so that it stands out in a line of many fields and cannot be
// mistaken for an empty text.
QString day(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("-");
}

// where|patient|date|provider|notes|cost|paid|sent|returned|amount|number|status
QString line(const SourceClaim& s) {
    // The amount is a dash when the insurer stated none and 0 when it stated a payment of nothing.
    // Cost and paid have no such mark, so a missing cost prints as 0, just like a cost of zero.
    return QStringList{s.where,
                       s.patient,
                       day(s.date),
                       s.provider,
                       s.notes,
                       plainAmountText(s.cost),
                       plainAmountText(s.paid),
                       day(s.sent),
                       day(s.returned),
                       s.hasAmount ? plainAmountText(s.amount) : QStringLiteral("-"),
                       s.claimNumber,
                       s.status}
        .join(QLatin1Char('|'));
}

QStringList lines(const ReadResult& r) {
    QStringList out;
    for (const SourceClaim& s : r.claims)
        out << line(s);
    return out;
}

QStringList refusals(const ReadResult& r) {
    QStringList out;
    for (const Refusal& f : r.refused)
        out << f.where + QLatin1String(": ") + f.reason;
    return out;
}

} // namespace

class TestImportReaders : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { clock::setFixedToday(Today); }

    void dates_data();
    void dates();
    void amounts_data();
    void amounts();
    void csvTables_data();
    void csvTables();
    void csvFiles_data();
    void csvFiles();
    void fhirFiles_data();
    void fhirFiles();
};

void TestImportReaders::dates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // ISO, or "-" for no date
    QTest::newRow("MM/DD/YYYY") << "03/02/2026"
                                << "2026-03-02";
    QTest::newRow("M/D/YY") << "3/2/26"
                            << "2026-03-02";
    // Two-digit years are not all put in this century. Read as 2095 the date would lie far ahead
    // of the fixed day, which cannot be when a visit took place.
    QTest::newRow("M/D/YY of the last century") << "3/2/95"
                                                << "1995-03-02";
    QTest::newRow("YYYY-MM-DD") << "2026-03-02"
                                << "2026-03-02";
    // The day is taken as it is written, without turning it into another time zone. This moment is
    // already March 3 in UTC, but the visit was on March 2 where it took place.
    QTest::newRow("FHIR date-time") << "2026-03-02T23:59:00-05:00"
                                    << "2026-03-02";
    QTest::newRow("MM-DD-YYYY") << "03-02-2026"
                                << "2026-03-02";
    QTest::newRow("blanks around") << "  03/02/2026 "
                                   << "2026-03-02";
    // A day that does not exist has to be refused and not rolled over into March. The rows for
    // February 29 check the same rule against common and leap years.
    QTest::newRow("30 February") << "2026-02-30"
                                 << "-";
    QTest::newRow("29 February of a common year") << "02/29/2026"
                                                  << "-";
    QTest::newRow("29 February of a leap year") << "2028-02-29"
                                                << "2028-02-29";
    QTest::newRow("month 13") << "13/01/2026"
                              << "-";
    // FHIR allows a date of only a year, or a year and a month. A claim needs a day, and none is
    // made up for it.
    QTest::newRow("FHIR year only") << "2026"
                                    << "-";
    QTest::newRow("FHIR year and month") << "2026-03"
                                         << "-";
    // The text has the right form, but QDate knows no year 0, so it yields no valid date.
    QTest::newRow("year 0") << "0000-01-01"
                            << "-";
    QTest::newRow("words") << "yesterday"
                           << "-";
}

void TestImportReaders::dates() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const auto d = importDate(text, Today);
    // No date is turned into a dash, so one comparison serves both the texts that are read and
    // those that are not.
    QCOMPARE(d ? d->toString(Qt::ISODate) : QStringLiteral("-"), expected);
}

void TestImportReaders::amounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("problem");
    // Values are in ten-thousandths of a dollar, so 1234.5 is 12345000. The column is a qint64,
    // and the numbers are written as one because QTest requires the exact type of the column.
    QTest::newRow("plain") << "1234.5" << qint64(12345000) << "";
    QTest::newRow("dollars and thousands") << "$1,234.50" << qint64(12345000) << "";
    QTest::newRow("no decimals") << "400" << qint64(4000000) << "";
    // An empty cell is no problem: many rows leave an amount out, and it counts as zero.
    QTest::newRow("empty is nothing") << "" << qint64(0) << "";
    // Parentheses are the bookkeeper's minus sign, but a zero within them is still zero and must
    // not be refused as negative.
    QTest::newRow("zero in parentheses") << "(0.00)" << qint64(0) << "";
    // The value is given along with the problem, as -120000, so the sign has been understood and
    // not just rejected as an unknown character.
    QTest::newRow("parentheses") << "(12.00)" << qint64(-120000) << "is negative";
    QTest::newRow("minus") << "-12.00" << qint64(-120000) << "is negative";
    QTest::newRow("minus before the dollar") << "-$3" << qint64(-30000) << "is negative";
    QTest::newRow("three decimals kept") << "320.125" << qint64(3201250) << "";
    // Four decimals can be kept. 0.12345 is 1234.5 units and goes up to 1235, while 0.12344 is
    // 1234.4 units and goes down to 1234.
    QTest::newRow("fifth decimal rounds half up") << "0.12345" << qint64(1235) << "";
    QTest::newRow("fifth decimal below half") << "0.12344" << qint64(1234) << "";
    // The limit itself is accepted: 99999.99 is 999999900 units. The next row is one cent, or 100
    // units, more and is refused, though its value is still reported.
    QTest::newRow("largest") << "99999.99" << qint64(999999900) << "";
    QTest::newRow("a cent above the largest")
        << "100,000.00" << qint64(1000000000) << "is above 99999.99";
    QTest::newRow("two points") << "12.3.4" << qint64(0) << "is not an amount";
    // Commas are accepted only where they set off groups of three digits. Simply dropping them
    // would read this as 123.00, which may not be what was meant.
    QTest::newRow("badly grouped") << "1,23.00" << qint64(0) << "is not an amount";
    QTest::newRow("letters") << "12 USD" << qint64(0) << "is not an amount";
    QTest::newRow("lone point") << "." << qint64(0) << "is not an amount";
}

void TestImportReaders::amounts() {
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QFETCH(QString, problem);
    const AmountRead a = importAmount(text);
    QCOMPARE(a.problem, problem);
    // When the text is no amount at all there is no value to speak of, and the 0 in the table only
    // fills the column. For the other problems the value is compared.
    if (problem != QLatin1String("is not an amount"))
        QCOMPARE(a.value, value);
}

void TestImportReaders::csvTables_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rows"); // cells joined by "|", rows by "/"
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("heading");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("error");
    // A line break within quotes belongs to the cell and is kept as CR LF, so these four line ends
    // make only two rows. A doubled quote stands for one quote.
    QTest::newRow("quotes, doubled quotes, line break in a cell, CR LF")
        << QByteArray("Date,Note\r\n1/2/26,\"a, \"\"b\"\"\r\nc\"\r\n")
        << "Date|Note/1/2/26|a, \"b\"\r\nc"
        << "," << true << "UTF-8"
        << "";
    // There are two semicolons and one comma, so the semicolon separates and the comma stays in
    // "Smith, MD".
    QTest::newRow("semicolons outnumber commas")
        << QByteArray("Date;Provider\n1/2/26;Smith, MD\n") << "Date|Provider/1/2/26|Smith, MD"
        << ";" << true << "UTF-8"
        << "";
    // The first row already holds a date, so it is data and not a heading. The last row counts
    // although no line end follows it.
    QTest::newRow("tabs, no heading, no line end at the end")
        << QByteArray("1/2/26\t5\n1/3/26\t6") << "1/2/26|5/1/3/26|6"
        << "\t" << false << "UTF-8"
        << "";
    // The mark has to be taken off before the cells are read. Left in place it would become part
    // of the first heading, which would then no longer equal "Name".
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBFName,Date\nAnn,1/2/26\n") << "Name|Date/Ann|1/2/26"
        << "," << true << "UTF-8"
        << "";
    // The byte E9 followed by a comma is not valid UTF-8, so the whole file is read as
    // Windows-1252, where that byte is the letter é.
    QTest::newRow("Windows-1252") << QByteArray("Name,Date\nRen\xE9,1/2/26\n")
                                  << QString::fromUtf8("Name|Date/René|1/2/26") << "," << true
                                  << "Windows-1252"
                                  << "";
    // Two kinds of line are dropped: the empty one and the one with nothing but a separator, whose
    // two cells are both empty.
    QTest::newRow("blank lines are no rows") << QByteArray("Date\n\n1/2/26\n,\n") << "Date/1/2/26"
                                             << "," << true << "UTF-8"
                                             << "";
    // The place given is where the quote was opened and not the end of the file, where its lack is
    // noticed. "1/2/26," takes seven columns, so the quote is in column 8.
    QTest::newRow("quote never closed") << QByteArray("Date,Note\n1/2/26,\"open\n1/3/26,x\n") << ""
                                        << "," << true << "UTF-8"
                                        << "line 2, column 8: a quoted field is not closed";
    // The place is that of the first character that should not be there: the quotes around the a
    // are in columns 8 and 10, and the b is in column 11.
    QTest::newRow("text after a closing quote") << QByteArray("Date,Note\n1/2/26,\"a\"b,c\n") << ""
                                                << "," << false << "UTF-8"
                                                << "line 2, column 11: text after a closing quote";
    QTest::newRow("blanks after a closing quote are let be")
        << QByteArray("Date,Note\n1/2/26,\"a\"  ,c\n") << "Date|Note/1/2/26|a|c"
        << "," << true << "UTF-8"
        << "";
}

void TestImportReaders::csvTables() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rows);
    QFETCH(QString, separator);
    QFETCH(bool, heading);
    QFETCH(QString, encoding);
    QFETCH(QString, error);
    const CsvTable t = parseCsv(bytes, Today);
    QCOMPARE(t.error, error);
    QStringList got;
    for (const QStringList& r : t.rows)
        got << r.join(QLatin1Char('|'));
    QCOMPARE(got.join(QLatin1Char('/')), rows);
    // After an error only the message and the lack of rows count. The separator, heading and
    // encoding given in such table rows are not compared.
    if (!error.isEmpty())
        return;
    QCOMPARE(QString(t.separator), separator);
    QCOMPARE(t.hasHeading, heading);
    QCOMPARE(t.encoding, encoding);
}

void TestImportReaders::csvFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("claims");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("error");

    QTest::newRow("a claims history with every kind of cell")
        << fixture("claims_comma.csv") << ""
        << QStringList{
               "line 2|Jane Doe|2026-03-02|Riverside Family Medicine|Office visit|185|0|-|2026-03-20|"
               "120.5|A-100|Paid",
               "line 3|John|2026-04-10|Grant, Alan MD|MRI \"knee\", left|1234.5|25|-|2026-04-30|0|"
               "A-101|denied",
               "line 4|Jane|2026-01-15|Lakeside Imaging Center||400|0|-|2026-02-01|320.125|A-102|"
               "Processed",
               "line 9|Maria Lopez|2026-05-09|Harbor Dental||12|0|-|-|-|A-107|",
           }
        << QStringList{
               "line 5: the date \"2026-02-30\" is not a date",
               "line 6: no date",
               "line 7: cost \"100,000.00\" is above 99999.99",
               "line 8: cost \"(12.00)\" is negative",
               "line 11: cost \"12.3.4\" is not an amount",
               "line 12: the returned date \"13/01/2026\" is not a date",
           }
        << "";
    QTest::newRow("semicolons, decimal commas, Windows-1252")
        << fixture("claims_semicolon_cp1252.csv") << ""
        << QStringList{QString::fromUtf8(
                           "line 2|Jane|2026-12-01|Clinique Sainte-Hélène||80|0|-|-|64||"),
                       QString::fromUtf8(
                           "line 3|John|2026-12-02|Clinique Sainte-Hélène||80|0|-|-|64||")}
        << QStringList{} << "";
    // Columns are counted from 1. With no heading the first line is already a claim, so the line
    // numbers of the claims start at 1 and not at 2.
    QTest::newRow("no heading: columns by number")
        << fixture("claims_tab_noheading.tsv") << "date=1,member=2,provider=3,cost=4"
        << QStringList{"line 1|Jane|2026-03-02|Riverside||185|0|-|-|-||",
                       "line 2|John|2026-03-04|Riverside||20|0|-|-|-||"}
        << QStringList{} << "";
    // Without a date column no row could be read, so this is one error for the whole file and not
    // a refusal for each line.
    QTest::newRow("no heading and no columns given")
        << fixture("claims_tab_noheading.tsv") << "" << QStringList{} << QStringList{}
        << "no column is chosen for the claim date";
    // The text names only the date and the member. The date comes from Visit, giving January 1 and
    // not the January 2 under When, while the cost of 5 still comes from the guess for Billed.
    QTest::newRow("a heading chosen by name over the guess")
        << QByteArray("When,Who,Billed,Visit\n1/2/26,Ann,5,1/1/26\n") << "date=Visit,member=Who"
        << QStringList{"line 2|Ann|2026-01-01|||5|0|-|-|-||"} << QStringList{} << "";
}

void TestImportReaders::csvFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, columns);
    QFETCH(QStringList, claims);
    QFETCH(QStringList, refused);
    QFETCH(QString, error);
    const CsvTable table = parseCsv(bytes, Today);
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    // The guess comes first and the columns given are laid over it, so a column that is not named
    // keeps its guess. An empty answer from applyColumns() means that the text was understood.
    ColumnMap map = guessColumns(table);
    QCOMPARE(applyColumns(table, columns, map), QString());
    const ReadResult r = csvClaims(table, map, Today);
    QCOMPARE(r.error, error);
    QCOMPARE(lines(r), claims);
    QCOMPARE(refusals(r), refused);
    // The mapping written down reads back as the same mapping.
    ColumnMap again;
    // The text made from the mapping is applied to an empty one, with no guess beneath it. It
    // therefore has to name every column in use, or the two mappings would differ.
    QCOMPARE(applyColumns(table, columnsSpec(table, map), again), QString());
    QCOMPARE(again, map);
}

void TestImportReaders::fhirFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("claims");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("note");

    // The first claim was sent on March 5, three days after the visit, so the sent date is read
    // for itself. The claim that names a day in February that does not exist is refused, and the
    // other four are kept.
    QTest::newRow("search page: references by id, fullUrl, history, contained")
        << fixture("bundle_denied_duplicate.json")
        << QStringList{
               "entry 5 (eob-1001)|Jane Q Doe|2026-03-02|Riverside Family Medicine Clinic|Office "
               "visit, established patient|185|0|2026-03-05|2026-03-20|120.5|CLM-1001|",
               "entry 6 (eob-1002)|John Doe|2026-04-10|Alan Grant|MRI, knee|250|0|2026-04-10|"
               "2026-04-30|0|CLM-1002|denied",
               "entry 7 (eob-0977)|Jane Q Doe|2026-01-15|Lakeside Imaging Center||400|0|2026-01-15|"
               "2026-02-01|320|CLM-0977|",
               "entry 8 (eob-1003)|Maria Lopez|2026-05-07|Harbor Dental||95|0|2026-05-07|-|-||",
           }
        << QStringList{"entry 9 (eob-1004): item[0].servicedDate \"2026-02-30\" is not a date"}
        << ""
        << "The file is one page of a search result: more pages exist "
           "(https://payer.example.org/fhir/"
           "ExplanationOfBenefit?patient=Patient/p-jane&_count=5&page=2). Import them too.";
    QTest::newRow("one resource: contained patient and provider, paid to provider and patient")
        << fixture("eob_contained.json")
        << QStringList{"the resource (eob-contained-1)|John Doe|2026-05-04|Northside "
                       "Pediatrics|Well-child visit|90.125|0|2026-05-04|-|60|NP-2026-0042|"}
        << QStringList{} << ""
        << "";
    QTest::newRow("NDJSON: care team, NPI, outcome error, wrong type, entered in error")
        << fixture("eobs.ndjson")
        << QStringList{"line 2 (nd-1)|Jane Doe|2026-06-01|Dr. Ian Malcolm||75.25|0|2026-06-01|"
                       "2026-06-15|60.2||",
                       "line 4 (nd-2)|Jane Doe|2026-06-20|NPI "
                       "1234567893||30|0|2026-06-20|-|0||denied"}
        << QStringList{"line 5 (nd-3): total[0].amount.value is not a number",
                       "line 6 (nd-4): the explanation of benefit is marked entered-in-error",
                       "line 7 (nd-5): the cost 100000.00 is above 99999.99"}
        << ""
        << "";
    // The patient comes after the claim that refers to it, so names can only be filled in once the
    // later line is known. No total is given, hence the cost of 0, and no payment, hence the dash.
    QTest::newRow("NDJSON: a reference to a resource on a later line")
        << QByteArray("{\"resourceType\":\"ExplanationOfBenefit\",\"id\":\"e\",\"patient\":{"
                      "\"reference\":\"Patient/p\"},\"provider\":{\"display\":\"Lab\"},"
                      "\"item\":[{\"servicedDate\":\"2026-01-02\"}]}\n{\"resourceType\":"
                      "\"Patient\",\"id\":\"p\",\"name\":[{\"text\":\"Ann Lee\"}]}\n")
        << QStringList{"line 1 (e)|Ann Lee|2026-01-02|Lab||0|0|2026-01-02|-|-||"} << QStringList{}
        << ""
        << "";
    // Files of many lines are read on several threads: the claims, the
    // refusals and the first error still come in line order, and a line
    // that adds resources (a Bundle) serves the lines after it only.
    const auto eobLine = [](int n, const char* serviced) {
        return QStringLiteral("{\"resourceType\":\"ExplanationOfBenefit\",\"id\":\"e%1\","
                              "\"patient\":{\"reference\":\"Patient/q\"},\"provider\":{"
                              "\"display\":\"Lab\"},\"item\":[{\"servicedDate\":\"%2\"}]}\n")
            .arg(n)
            .arg(QLatin1String(serviced))
            .toUtf8();
    };
    // A single arg() replaces both places marked %1, so the line number and the id in parentheses
    // agree.
    const auto claimOf = [](int n, const char* patient) {
        return QStringLiteral("line %1 (e%1)|%2|2026-01-02|Lab||0|0|2026-01-02|-|-||")
            .arg(n)
            .arg(QLatin1String(patient));
    };
    {
        QByteArray many;
        QStringList claims;
        for (int n = 1; n <= 1200; ++n) {
            if (n == 700) {
                // The trim takes off the line end that eobLine() adds. Left in, it would split the
                // Bundle over two lines, and neither would be valid JSON.
                many += "{\"resourceType\":\"Bundle\",\"type\":\"collection\",\"entry\":[{"
                        "\"resource\":{\"resourceType\":\"Patient\",\"id\":\"q\",\"name\":[{"
                        "\"text\":\"Ann Lee\"}]}},{\"resource\":" +
                        eobLine(0, "2026-01-02").trimmed() + "}]}\n";
                continue;
            }
            many += eobLine(n, n == 333 ? "2026-02-30" : "2026-01-02");
            if (n != 333)
                claims << claimOf(n, n < 700 ? "" : "Ann Lee");
        }
        claims << QStringLiteral(
            "line 700, entry 2 (e0)|Ann Lee|2026-01-02|Lab||0|0|2026-01-02|-|-||");
        QTest::newRow("NDJSON of many lines: line order, a Bundle serves the lines after it")
            << many << claims
            << QStringList{"line 333 (e333): item[0].servicedDate \"2026-02-30\" is not a date"}
            << ""
            << "";
        QByteArray broken;
        for (int n = 1; n <= 1200; ++n)
            broken += n == 901 ? QByteArray("{\"resourceType\":\"ExplanationOfBenefit\",}\n")
                               : eobLine(n, n == 1100 ? "x" : "2026-01-02");
        QTest::newRow("NDJSON of many lines: the first malformed line says where, nothing kept")
            << broken << QStringList{} << QStringList{}
            << "line 901, column 41: object is missing after a comma"
            << "";
    }
    // The version is named only where it is the reason: the first entry has what is needed in
    // fields that R4 shares and is read, the second has its cost where R4 has no such field.
    QTest::newRow("STU3: read where R4's fields serve, else refused naming the version")
        << fixture("stu3_bundle.json")
        << QStringList{"entry 1 (carrier--22639159481)|Jane Doe|2026-07-01|Valley "
                       "Cardiology||310|0|2026-07-01|2026-07-19|212.4||"}
        << QStringList{"entry 2 (outpatient--4388491497): a FHIR STU3 resource: its cost is only "
                       "in totalCost, which this version (FHIR R4) does not read"}
        << ""
        << "";
    // Line and column are counted from 1, and the column starts anew on each line. Two blanks, the
    // name in quotes, a colon and a blank take eight columns, so the x is in column 9.
    QTest::newRow("malformed JSON says where")
        << QByteArray("{\n  \"resourceType\": \"ExplanationOfBenefit\",\n  \"id\": x\n}")
        << QStringList{} << QStringList{} << "line 3, column 9: illegal number"
        << "";
    // The line number is that of the NDJSON file, although each line is a document of its own. The
    // text ends after column 21, so the missing quote is reported in column 22.
    QTest::newRow("malformed NDJSON line says where")
        << QByteArray("{\"resourceType\":\"Patient\",\"id\":\"a\"}\n{\"resourceType\":\"Expl\n")
        << QStringList{} << QStringList{} << "line 2, column 22: unterminated string"
        << "";
    // What QJsonDocument takes and refuses, the reader does too: control
    // characters in strings, a byte-order mark before a line, the last of
    // two members of one name; nesting too deep, a number out of range.
    const QByteArray eob =
        "{\"resourceType\":\"ExplanationOfBenefit\",\"patient\":{\"reference\":"
        "\"Patient/p\"},\"provider\":{\"display\":\"Lab\"},\"item\":[{"
        "\"servicedDate\":\"2026-01-02\"}],\"total\":[{\"category\":{\"coding\":[{"
        "\"code\":\"submitted\"}]},\"amount\":{\"value\":12.345}}],";
    QTest::newRow("NDJSON: a tab in a string, a byte-order mark, a member given twice")
        << QByteArray(
               "{\"resourceType\":\"Patient\",\"id\":\"p\",\"name\":[{\"text\":\"Ann\tLee\"}]}\n"
               "\xEF\xBB\xBF") +
               eob + "\"id\":\"a\"}\n" + eob +
               "\"status\":\"entered-in-error\",\"id\":\"b\",\"status\":\"active\",\"id\":\"c\"}\n"
        << QStringList{"line 2 (a)|Ann Lee|2026-01-02|Lab||12.345|0|2026-01-02|-|-||",
                       "line 3 (c)|Ann Lee|2026-01-02|Lab||12.345|0|2026-01-02|-|-||"}
        << QStringList{} << ""
        << "";
    // Qt's JSON parser takes 1024 levels, and this is one more. The column is the one after the
    // last opening bracket.
    QTest::newRow("nesting too deep")
        << QByteArray(1025, '[') + QByteArray(1025, ']') << QStringList{} << QStringList{}
        << "line 1, column 1026: too deeply nested document"
        << "";
    // The smallest double is about 4.9e-324, so 1e-400 cannot be held and is refused instead of
    // becoming zero. The number fills columns 217 to 222, and the error names the column after it.
    QTest::newRow("a number too small for a double")
        << QByteArray(eob).replace("12.345", "1e-400") + "\"id\":\"a\"}" << QStringList{}
        << QStringList{} << "line 1, column 223: illegal number"
        << "";
    // The message lists what the file does hold, so that someone who picked the wrong export can
    // tell which one it was.
    QTest::newRow("not an explanation of benefit")
        << QByteArray("{\"resourceType\":\"Patient\",\"id\":\"a\"}") << QStringList{}
        << QStringList{} << "the file holds no ExplanationOfBenefit (it holds: Patient)"
        << "";
    QTest::newRow("not FHIR at all") << QByteArray("[1, 2]") << QStringList{} << QStringList{}
                                     << "the file holds no ExplanationOfBenefit (it holds: no "
                                        "resourceType)"
                                     << "";
}

void TestImportReaders::fhirFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, claims);
    QFETCH(QStringList, refused);
    QFETCH(QString, error);
    QFETCH(QString, note);
    // Holds for the malformed files too: the check only tells JSON from a table, and it is left to
    // fhirClaims() to say where the text is broken.
    QVERIFY(looksLikeJson(bytes));
    const ReadResult r = fhirClaims(bytes, Today);
    // The error is compared first, so that a file which could not be read at all shows its message
    // and not just a list of missing claims.
    QCOMPARE(r.error, error);
    QCOMPARE(lines(r), claims);
    QCOMPARE(refusals(r), refused);
    QCOMPARE(r.notes.join(QLatin1Char('\n')), note);
}

// No window or display is needed here either, so the readers can be tested on a machine that has
// none.
QTEST_GUILESS_MAIN(TestImportReaders)
#include "test_import_readers.moc"
