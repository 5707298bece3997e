/*
 * Checks what the claim form prints and where, by printing to a RecordingPrinter and comparing its
 * items with tables of texts and places in inches. Order counts as well as place, since the lists
 * are compared entry by entry. The address rules are tested a step earlier, on the items
 * ClaimFormLayout returns, without a printer.
 */
#include "champus/claim_form.h"
#include "platform/printer.h"

#include <QTest>

using namespace vx;

namespace {

struct Placed {
    QString text;
    double x; // inches
    double y;
};

// Relationship 1 and sex F choose the X marks at (3.9, 1.57) and (2.9, 2.22) in the table below.
ClaimFormValues fullForm() {
    ClaimFormValues v;
    v.patientName = QStringLiteral("Mary Q Public");
    v.dayPhone = QStringLiteral("703-555-0101");
    v.eveningPhone = QStringLiteral("703-555-0199");
    v.address = QStringLiteral("12 Oak St\r\nApt 4\r\nSpringfield VA");
    // The count is a field of its own and is not worked out from the text, so the two must be set
    // together.
    v.addressLineCount = 3;
    v.relationship = 1;
    v.birthDate = QStringLiteral("01-05-60");
    v.sex = QStringLiteral("F");
    v.sponsorName = QStringLiteral("Public, John Q");
    v.sponsorSSN = QStringLiteral("007-22-1943");
    return v;
}

// The recorder holds twips, 1440 to the inch: an x of 720 becomes 0.5.
QList<Placed> printed(const RecordingPrinter& p) {
    QList<Placed> out;
    for (const RecordingPrinter::Item& item : p.items)
        out.append({item.text, item.x / 1440.0, item.y / 1440.0});
    return out;
}

// For failure messages: a mark reads X@(3.9,1.57).
QString describe(const QList<Placed>& items) {
    QStringList parts;
    for (const Placed& i : items)
        parts.append(QStringLiteral("%1@(%2,%3)").arg(i.text).arg(i.x).arg(i.y));
    return parts.join(QStringLiteral(" "));
}

// Same texts in the same order, each within a thousandth of an inch.
bool samePlaces(const QList<Placed>& got, const QList<Placed>& want) {
    // Compared first, as the loop indexes both lists by the length of got.
    if (got.size() != want.size())
        return false;
    // One twip is about 0.0007 inch, so a place rounded to a whole twip still passes, while a
    // shift of two twips does not.
    for (qsizetype i = 0; i < got.size(); ++i)
        if (got[i].text != want[i].text || std::abs(got[i].x - want[i].x) > 1e-3 ||
            std::abs(got[i].y - want[i].y) > 1e-3)
            return false;
    return true;
}

} // namespace

// Needed for the column of expected marks in marks_data.
Q_DECLARE_METATYPE(QList<Placed>)

class TestClaimForm : public QObject {
    Q_OBJECT
  private slots:
    void everyValueAtItsPlace_data();
    void everyValueAtItsPlace();
    void addressByDisplayedLines_data();
    void addressByDisplayedLines();
    void marks_data();
    void marks();
    void emptyWindowPrintsInitialTexts();
    void failingPrinterIsReported();
};

// The adjustment is in inches, positive to the right and down: with -0.05 the name's y goes from
// 0.9 to 0.85.
void TestClaimForm::everyValueAtItsPlace_data() {
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::newRow("no adjustment") << 0.0 << 0.0;
    QTest::newRow("0.1 right, 0.05 up") << 0.1 << -0.05;
    QTest::newRow("extremes") << -0.5 << 0.5;
}

void TestClaimForm::everyValueAtItsPlace() {
    QFETCH(double, dx);
    QFETCH(double, dy);
    RecordingPrinter p;
    // Set to something other than the form's own font, so the Arial 10 checks below show that the
    // form chooses its font itself.
    p.setFontName(QStringLiteral("Courier New"));
    p.setFontSize(12);
    QVERIFY(PrintClaimForm(p, fullForm(), {dx, dy}));

    // Listed in printing order, which is not strictly top to bottom: the mark at 1.57 follows the
    // address line at 1.65.
    const QList<Placed> table = {
        {"Mary Q Public", 0.5, 0.9},
        {"703-555-0101", 4.9, 0.9},
        {"703-555-0199", 4.9, 1.05},
        {"12 Oak St", 0.5, 1.35},
        {"Apt 4", 0.5, 1.5},
        {"Springfield VA", 0.5, 1.65},
        {"X", 3.9, 1.57},
        {"01-05-60", 0.5, 2.17},
        {"X", 2.9, 2.22},
        {"Public, John Q", 0.5, 3.2},
        {"007-22-1943", 4.5, 3.2},
    };
    QList<Placed> want;
    for (const Placed& t : table)
        want.append({t.text, t.x + dx, t.y + dy});
    const QList<Placed> got = printed(p);
    QVERIFY2(samePlaces(got, want), qPrintable(describe(got)));
    for (const RecordingPrinter::Item& item : p.items) {
        QCOMPARE(item.font, QStringLiteral("Arial"));
        QCOMPARE(item.size, 10.0);
        QCOMPARE(item.page, 1);
    }
    // One page, ended; font and unit stay as the form set them.
    QCOMPARE(p.pages(), 1);
    QVERIFY(p.ended);
    QCOMPARE(p.unit(), Printer::Unit::Inches);
    QCOMPARE(p.fontName(), QStringLiteral("Arial"));
}

// lines is the count as the box displays it, wrapped lines included, so it can be larger than the
// number of typed lines.
void TestClaimForm::addressByDisplayedLines_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("printed"); // at 1.35, 1.5, 1.65; empty ones skipped
    QTest::newRow("three typed lines") << "12 Oak St\r\nApt 4\r\nSpringfield VA" << 3
                                       << QStringList{"12 Oak St", "Apt 4", "Springfield VA"};
    QTest::newRow("one line") << "12 Oak St" << 1 << QStringList{"12 Oak St"};
    // The count of 2 does not split the text: without a line break it is printed whole, as one
    // item.
    QTest::newRow("one line wrapped into two")
        << "1200 Very Long Avenue Name Springfield" << 2
        << QStringList{"1200 Very Long Avenue Name Springfield"};
    QTest::newRow("two lines") << "12 Oak St\r\nSpringfield" << 2
                               << QStringList{"12 Oak St", "Springfield"};
    // Three displayed lines but two typed ones, so "Springfield" goes to 1.5, straight after the
    // first, and not to 1.65.
    QTest::newRow("first of two lines wrapped")
        << "1200 Very Long Avenue Name\r\nSpringfield" << 3
        << QStringList{"1200 Very Long Avenue Name", "Springfield"};
    QTest::newRow("line breaks as the box holds them")
        << "12 Oak St\nApt 4\nTown" << 3 << QStringList{"12 Oak St", "Apt 4", "Town"};
    // With more than three lines the address is dropped as a whole, not cut to its first three.
    QTest::newRow("four lines print nothing") << "a\r\nb\r\nc\r\nd" << 4 << QStringList{};
    // The final line break opens a fourth line; though empty it counts, and the three filled ones
    // are not printed either.
    QTest::newRow("three lines and an empty fourth") << "a\r\nb\r\nc\r\n" << 4 << QStringList{};
    QTest::newRow("no lines") << "" << 0 << QStringList{};
}

void TestClaimForm::addressByDisplayedLines() {
    QFETCH(QString, address);
    QFETCH(int, lines);
    QFETCH(QStringList, printed);
    ClaimFormValues v;
    v.address = address;
    v.addressLineCount = lines;
    QStringList got;
    // Only the address is set, so each item of the layout has to be one of its lines.
    for (const ClaimFormItem& item : ClaimFormLayout(v)) {
        QCOMPARE(item.x, 0.5);
        QVERIFY2(!item.text.contains(QLatin1Char('\r')) && !item.text.contains(QLatin1Char('\n')),
                 qPrintable(item.text));
        // got.size() is the number of lines already seen: the third has 1.35 + 0.15 * 2 = 1.65.
        const double y = 1.35 + 0.15 * double(got.size());
        QVERIFY(std::abs(item.y - y) < 1e-9);
        got.append(item.text);
    }
    QCOMPARE(got, printed);
}

// The relationship's mark is expected before the one for sex. Relationships 0 to 2 share the
// column at 3.9, and 3 and 4 start again at the top of the one at 5.9.
void TestClaimForm::marks_data() {
    QTest::addColumn<int>("relationship");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QList<Placed>>("marks");
    QTest::newRow("Self, M") << 0 << "M" << QList<Placed>{{"X", 3.9, 1.42}, {"X", 2.05, 2.22}};
    QTest::newRow("Spouse, F") << 1 << "F" << QList<Placed>{{"X", 3.9, 1.57}, {"X", 2.9, 2.22}};
    QTest::newRow("child") << 2 << "M" << QList<Placed>{{"X", 3.9, 1.72}, {"X", 2.05, 2.22}};
    QTest::newRow("Stepchild") << 3 << "F" << QList<Placed>{{"X", 5.9, 1.42}, {"X", 2.9, 2.22}};
    QTest::newRow("Other") << 4 << "M" << QList<Placed>{{"X", 5.9, 1.57}, {"X", 2.05, 2.22}};
    // Positions outside 0 to 4 and a sex that is blank or empty print no mark, and printing still
    // succeeds.
    QTest::newRow("nothing selected, blank sex") << -1 << " " << QList<Placed>{};
    QTest::newRow("position beyond the list") << 5 << "" << QList<Placed>{};
}

void TestClaimForm::marks() {
    QFETCH(int, relationship);
    QFETCH(QString, sex);
    QFETCH(QList<Placed>, marks);
    ClaimFormValues v;
    v.relationship = relationship;
    v.sex = sex;
    RecordingPrinter p;
    // The empty adjustment stands for no shift, so the places are compared as listed.
    QVERIFY(PrintClaimForm(p, v, {}));
    const QList<Placed> got = printed(p);
    QVERIFY2(samePlaces(got, marks), qPrintable(describe(got)));
}

void TestClaimForm::emptyWindowPrintsInitialTexts() {
    // The window as it opens on an empty file.
    ClaimFormValues v;
    v.dayPhone = v.eveningPhone = QStringLiteral("000-000-0000");
    v.addressLineCount = 1;
    v.relationship = 0;
    v.birthDate = QStringLiteral("01-01-50");
    v.sex = QStringLiteral("M");
    RecordingPrinter p;
    QVERIFY(PrintClaimForm(p, v, {}));
    // The name, address and sponsor are empty and give no item. What remains is both phones, the
    // relationship's mark, the birth date and the mark for sex, in that order.
    QCOMPARE(p.pageTexts(1), (QStringList{"000-000-0000", "000-000-0000", "X", "01-01-50", "X"}));
}

void TestClaimForm::failingPrinterIsReported() {
    RecordingPrinter p;
    // The recorder fails with this text; the form must return false, still end the document and
    // leave the text readable in the printer.
    p.failWith = QStringLiteral("out of paper");
    QVERIFY(!PrintClaimForm(p, fullForm(), {}));
    QVERIFY(p.ended);
    QCOMPARE(p.errorText(), QStringLiteral("out of paper"));
}

// Runs with a QCoreApplication only, so the layout and the recorder have to work without a GUI.
QTEST_GUILESS_MAIN(TestClaimForm)
#include "test_claim_form.moc"
