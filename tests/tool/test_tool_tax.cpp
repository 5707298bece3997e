// vorantix-tool tax, hsa, reimbursed and trip on a household worked by hand.
//
// The household (today is after 2025; amounts in dollars):
//   1 Ann 12-20-2023 Dr. Baker  Paid 150.00; paid by card 01-05-2024;
//     a trip of 20.0 miles and parking 3.00 (a 2023 visit: 0.22 a mile)
//   2 Bob 03-10-2024 City Lab   Paid 80.00, primary 30.00 back on 04-02-2024;
//     no payment date: counted by the claim date (*)
//   3 Ann 06-01-2024 Dr. Baker  Paid 120.00 from the HSA on 06-01-2024
//   4 Bob 11-15-2024 Dentist    Paid 300.00 by card on 12-30-2024 (the
//     details give no amount: the claim's 300.00); repaid from the HSA 50.00
//     on 12-31-2024 and 100.00 on 01-10-2025; a trip of 10.5 miles and
//     tolls 1.25 (2024: 0.21 a mile)
//   5 Ann 12-28-2024 Dr. Baker  Paid 60.00 by check on 01-03-2025, primary
//     10.00 back on 01-20-2025
//   6 Cee 07-04-2024 Clinic     Paid 40.00, primary 40.00 back (no date: with
//     the payment, by the claim date *)
//
// 2024: paid 150 + 80* + 120 + 300 + 40* = 690.00 (Ann 270.00, Bob 380.00,
//   Cee 40.00; City Lab 80.00, Clinic 40.00, Dentist 300.00, Dr. Baker
//   270.00); insurers -(30 + 40) = -70.00; HSA -(120 + 50) = -170.00;
//   mileage 10.5 x 0.21 = 2.205, 2.21 to the cent; parking and tolls 1.25;
//   counted 690 - 70 - 170 + 2.21 + 1.25 = 453.46.  With an income of
//   5000.00: 7.5 % is 375.00, deductible 78.46.
// 2023: only the trip of claim 1: 20.0 x 0.22 = 4.40 and 3.00: 7.40.
// 2025: paid 60.00, insurers -10.00, HSA -100.00: -50.00, nothing deductible
//   above 7.5 % of 1000.00 (75.00).
// HSA, not yet repaid, oldest first: 1 150.00 (01-05-2024), 2 50.00
//   (80 - 30, 03-10-2024 *), 4 150.00 (300 - 50 - 100, 12-30-2024), 5 50.00
//   (60 - 10, 01-03-2025): 400.00.  Claim 3 was paid from the HSA and claim 6
//   fully by the insurer.  Repayments: 50.00 and 100.00, 150.00.
#include "common/support.h"
#include "common/tool_run.h"
#include "store/data_dir_lock.h"
#include "store/records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;
using vxtest::runTool;

namespace {

// Splits at spaces only, with no quoting, so no argument in these tests may hold a space itself.
// Repeated spaces give no empty arguments.
QStringList words(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Cost is set equal to Paid, and no secondary amount is set, so the figures below turn on the
// payment and the primary insurer alone. An empty returned text stands for money back without a
// known date.
ClaimRecord claim(const char* name, const char* date, const char* provider, Money paid,
                  Money primary, const char* returned) {
    ClaimRecord c;
    c.setText(ClaimRecord::Name, QString::fromLatin1(name));
    c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(date));
    c.setText(ClaimRecord::Provider, QString::fromLatin1(provider));
    c.setMoney(ClaimRecord::Cost, paid);
    c.setMoney(ClaimRecord::Paid, paid);
    c.setMoney(ClaimRecord::PrimaryAmount, primary);
    c.setText(ClaimRecord::PrimaryReturned, QString::fromLatin1(returned));
    return c;
}

constexpr Money D = 10000; // one dollar

// The position in this table is the claim number that HouseholdCommands and the expected lines
// use. A new claim belongs at the end; put in the middle, it would shift the numbers of those
// after it.
QByteArray householdClaims() {
    const ClaimRecord claims[] = {
        claim("Ann", "12-20-2023", "Dr. Baker", 150 * D, 0, ""),
        claim("Bob", "03-10-2024", "City Lab", 80 * D, 30 * D, "04-02-2024"),
        claim("Ann", "06-01-2024", "Dr. Baker", 120 * D, 0, ""),
        claim("Bob", "11-15-2024", "Dentist", 300 * D, 0, ""),
        claim("Ann", "12-28-2024", "Dr. Baker", 60 * D, 10 * D, "01-20-2025"),
        claim("Cee", "07-04-2024", "Clinic", 40 * D, 40 * D, ""),
    };
    QByteArray b;
    int n = 1;
    // Copies each claim, because the array is const and the record number is still to be set.
    for (ClaimRecord c : claims) {
        c.setRecordNumber(n++);
        b.append(c.data(), ClaimRecord::Size);
    }
    return b;
}

// The details, written as a user would with the tool.
const char* const HouseholdCommands[] = {
    "paid 1 --date 01-05-2024 --method card --amount 150",
    "trip 1 --miles 20 --parking 3",
    "paid 3 --date 06-01-2024 --method hsa --amount 120",
    "paid 4 --date 12-30-2024 --method card",
    "reimbursed 4 --date 01-10-2025 --amount 100 --from hsa",
    "reimbursed 4 --date 12-31-2024 --amount 50.00 --from hsa",
    "trip 4 --miles 10.5 --tolls 1.25",
    "paid 5 --date 01-03-2025 --method check --amount 60",
};

} // namespace

// All tests share one directory that initTestCase fills, and Qt Test runs them in the order they
// are declared. Each must therefore leave claims, details and settings as it found them: the
// refused writes must not land, and storedRateAndExports removes the settings file it makes.
class TestToolTax : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void figures_data();
    void figures();
    void refused_data();
    void refused();
    void refusedWhileTheProgramRuns();
    void storedRateAndExports();

  private:
    QTemporaryDir dir_;
    // Puts --dir in front of the command word, so the rows need to give only the command and its
    // options.
    QStringList withDir(const QString& args) const {
        return QStringList{QStringLiteral("--dir"), dir_.path()} + words(args);
    }
};

// The claims are written as raw records, but their details go in through the tool's own commands,
// so the later figures also depend on paid, trip and reimbursed storing what they were given.
void TestToolTax::initTestCase() {
    QVERIFY(dir_.isValid());
    vxtest::writeFile(dir_.filePath(QStringLiteral("vorantix.dat")), householdClaims());
    // The commands run in table order. For claim 4 the repayment of 01-10-2025 is entered before
    // that of 12-31-2024, while the exports below expect them by date, so the order of entry must
    // not show through.
    for (const char* c : HouseholdCommands) {
        const vxtest::ToolRun r = runTool(withDir(QString::fromLatin1(c)));
        // A failure here names the command that was refused and, being in initTestCase, keeps the
        // other tests from running on incomplete details.
        QVERIFY2(r.code == 0, c);
    }
}

// Each line must appear whole in the output.
void TestToolTax::figures_data() {
    // args is one string that words() splits. lines holds complete output lines with their
    // padding, but not all the lines of the output.
    QTest::addColumn<QString>("args");
    QTest::addColumn<QStringList>("lines");
    // The date of payment decides the year: claim 1, a visit of 2023, is in the 690.00, and claim
    // 5, a visit of December 2024 paid in January 2025, is not. Claim 3 is in the 690.00 and again
    // in the 170.00 taken off, so it cancels out. The income share leaves 453.46 - 375.00 = 78.46.
    QTest::newRow("2024 with an income")
        << QStringLiteral("tax --year 2024 --agi 5000")
        << QStringList{"TAX YEAR 2024",
                       "An aid for working out medical expenses, not tax advice.",
                       "2 claims without a payment date are counted by their claim date",
                       "Paid by the household                                  690.00",
                       "    001 01-05-2024  Ann        Dr. Baker               150.00",
                       "    002 03-10-2024* Bob        City Lab                 80.00",
                       "    003 06-01-2024  Ann        Dr. Baker               120.00",
                       "    004 12-30-2024  Bob        Dentist                 300.00",
                       "    006 07-04-2024* Cee        Clinic                   40.00",
                       "    Ann                                                270.00",
                       "    Bob                                                380.00",
                       "    Cee                                                 40.00",
                       "    City Lab                                            80.00",
                       "    Clinic                                              40.00",
                       "    Dentist                                            300.00",
                       "    Dr. Baker                                          270.00",
                       "Less paid back by the insurers                         -70.00",
                       "    002 04-02-2024  Bob        City Lab                 30.00",
                       "    006 07-04-2024* Cee        Clinic                   40.00",
                       "Less paid from an HSA or FSA                          -170.00",
                       "    004 12-31-2024  Bob        Dentist                  50.00",
                       "Mileage: 10.5 miles at 0.21 a mile                       2.21",
                       "Parking and tolls                                        1.25",
                       "Medical expenses counted                               453.46",
                       "7.5 % of the adjusted gross income of 5000.00          375.00",
                       "Deductible amount                                       78.46"};
    // A trip goes by the day of the visit, not by the payment. Claim 1 was paid in 2024, yet its
    // miles and parking belong to 2023, which has no payments at all.
    QTest::newRow("2023: the trip alone, at 0.22")
        << QStringLiteral("tax --year 2023")
        << QStringList{"Paid by the household                                     .00",
                       "Mileage: 20.0 miles at 0.22 a mile                       4.40",
                       "    001 12-20-2023  Ann        Dr. Baker                 4.40",
                       "Parking and tolls                                        3.00",
                       "Medical expenses counted                                 7.40"};
    // The total may fall below zero when money comes back for costs of an earlier year: 60.00 -
    // 10.00 - 100.00 = -50.00. The deductible amount stops at zero and does not go negative.
    QTest::newRow("2025: less than nothing")
        << QStringLiteral("tax --year 2025 --agi 1000")
        << QStringList{"Paid by the household                                   60.00",
                       "Less paid back by the insurers                         -10.00",
                       "Less paid from an HSA or FSA                          -100.00",
                       "    004 01-10-2025  Bob        Dentist                 100.00",
                       "Medical expenses counted                               -50.00",
                       "7.5 % of the adjusted gross income of 1000.00           75.00",
                       "Deductible amount                                         .00"};
    // An income of 0 is a given value, not a missing one: it brings a sentence of explanation in
    // place of the deduction lines.
    QTest::newRow("a year without claims, an income of 0")
        << QStringLiteral("tax --year 2019 --agi 0")
        << QStringList{"Medical expenses counted                                  .00",
                       "An adjusted gross income of 0 or less gives no deduction line."};
    // The value starts with a dash and must still be read as the amount for --agi, not as another
    // option.
    QTest::newRow("a negative income")
        << QStringLiteral("tax --year 2024 --agi -5")
        << QStringList{"Medical expenses counted                               453.46",
                       "An adjusted gross income of 0 or less gives no deduction line."};
    // 10.5 miles at 0.655: 6.8775, shown and counted as 6.88.
    QTest::newRow("2024 at a rate given for the run")
        << QStringLiteral("tax --year 2024 --rate 0.655")
        << QStringList{"Mileage: 10.5 miles at 0.655 a mile                      6.88",
                       "Medical expenses counted                               458.13"};
    // The CSV has the record number without leading zeros and ISO dates, and a yes in its own
    // column does the work of the asterisk in the text. Rows for a total leave the claim columns
    // empty.
    QTest::newRow("2024 as CSV")
        << QStringLiteral("tax --year 2024 --agi 5000 --csv")
        << QStringList{"Line,Record,Date,Counted by claim date,Family member,Provider,Amount",
                       "Paid by the household,,,,,,690.00",
                       "Paid by the household,2,2024-03-10,yes,Bob,City Lab,80.00",
                       "Less paid from an HSA or FSA,4,2024-12-31,no,Bob,Dentist,50.00",
                       "Medical expenses counted,,,,,,453.46",
                       "Deductible amount,,,,,,78.46"};
    // Claim 4 takes a second line because part of it is repaid: 300.00 less 150.00 leaves 150.00.
    // Claim 2 is listed with what the insurer left over, 80.00 - 30.00 = 50.00, and keeps the
    // asterisk for its missing payment date.
    QTest::newRow("the shoebox")
        << QStringLiteral("hsa")
        << QStringList{"    001 01-05-2024  Ann        Dr. Baker               150.00",
                       "    002 03-10-2024* Bob        City Lab                 50.00",
                       "    004 12-30-2024  Bob        Dentist                 150.00",
                       "      of 300.00, 150.00 repaid",
                       "    005 01-03-2025  Ann        Dr. Baker                50.00",
                       "Not yet repaid                                         400.00",
                       "    HSA 004 12-31-2024  Bob        Dentist                  50.00",
                       "    HSA 004 01-10-2025  Bob        Dentist                 100.00",
                       "Repaid                                                 150.00"};
    // An open expense row ends in the amount, the part repaid and the rest; a repayment row names
    // the account and fills only the repaid column. refused() uses the same Totals row to see that
    // nothing was stored.
    QTest::newRow("the shoebox as CSV")
        << QStringLiteral("hsa --csv")
        << QStringList{"Not yet repaid,4,2024-12-30,no,Bob,Dentist,,300.00,150.00,150.00",
                       "Repayment,4,2025-01-10,,Bob,Dentist,HSA,,100.00,",
                       "Totals,,,,,,,,150.00,400.00"};
}

// Looks for each expected line anywhere in the output, so neither the order of the lines nor extra
// lines make it fail. Lines that must be absent need a check of their own, as for hsa at the end.
void TestToolTax::figures() {
    QFETCH(QString, args);
    QFETCH(QStringList, lines);
    const vxtest::ToolRun r = runTool(withDir(args));
    QCOMPARE(r.code, 0);
    // Splitting at the line feed leaves a carriage return on lines that end in both; it is cut off
    // so that text and CSV rows compare in the same way.
    QStringList out = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    for (QString& l : out)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // The list's contains() matches whole entries, so a figure in the wrong column or a changed
    // padding fails too.
    for (const QString& l : lines)
        QVERIFY2(out.contains(l), qPrintable(QStringLiteral("missing: ") + l));
    // Claim 3 was paid from the HSA and claim 6 wholly by the insurer: neither
    // waits for the HSA.
    if (args == QLatin1String("hsa")) {
        // The blank after the number matches the way a claim starts its line, as in "004
        // 12-30-2024".
        QVERIFY(!r.out.contains("003 "));
        QVERIFY(!r.out.contains("006 "));
    }
}

// A refused write changes nothing: the figures stay as worked out above.
void TestToolTax::refused_data() {
    // Exit code 2 is for a command line that makes no sense in itself, such as a wrong date or
    // rate. Exit code 1 is for a well-formed command that the stored claims do not allow.
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // One cent too much: 50.00 and 100.00 are stored already, and 150.01 more makes 300.01 against
    // 300.00 paid. The limit is on the sum of the repayments, not on each one.
    QTest::newRow("more than was paid")
        << QStringLiteral("reimbursed 4 --date 02-01-2025 --amount 150.01 --from fsa") << 1
        << QStringLiteral("claim 4: The repayments (300.01) would be more than was paid (300.00).");
    QTest::newRow("paid from the HSA already")
        << QStringLiteral("reimbursed 3 --date 02-01-2025 --amount 1 --from hsa") << 1
        << QStringLiteral("claim 3: This expense was paid from the HSA");
    // The form is right but February has no 30th, so the calendar must be checked, not just the
    // pattern.
    QTest::newRow("not a date") << QStringLiteral(
                                       "reimbursed 1 --date 02-30-2025 --amount 1 --from hsa")
                                << 2 << QStringLiteral("'02-30-2025' is not a date");
    QTest::newRow("an account that is none")
        << QStringLiteral("reimbursed 1 --date 02-01-2025 --amount 1 --from bank") << 2
        << QStringLiteral("--from is hsa or fsa");
    // Miles go to one decimal: the household's 20 and 10.5 are taken, 12.25 is refused and not
    // rounded.
    QTest::newRow("miles that are no number") << QStringLiteral("trip 1 --miles 12.25") << 2
                                              << QStringLiteral("'12.25' is not a number of miles");
    QTest::newRow("no claim 9") << QStringLiteral("trip 9 --miles 1") << 1
                                << QStringLiteral("there is no claim 9");
    QTest::newRow("tax without a year")
        << QStringLiteral("tax --agi 5") << 2 << QStringLiteral("tax needs --year YYYY");
    // In turn: no number, below zero, four decimals where 0.655 with three is accepted, above
    // 9.99, and empty. The = form keeps the empty value on the command line; after a space,
    // words() would drop it and the tool would see an option without a value.
    for (const char* rate : {"abc", "-0.2", "0.2345", "10", ""})
        QTest::newRow(qPrintable(QStringLiteral("rate '%1'").arg(QLatin1String(rate))))
            << QStringLiteral("tax --year 2024 --rate=%1").arg(QLatin1String(rate)) << 2
            << QStringLiteral("'%1' is not a mileage rate from 0 to 9.99").arg(QLatin1String(rate));
    QTest::newRow("hsa with a rate") << QStringLiteral("hsa --rate 0.2") << 2
                                     << QStringLiteral("hsa takes no --year, --agi or --rate");
}

// After each refusal the shoebox is read again. Its totals of 150.00 and 400.00 would move if one
// of the refused repayments had been stored.
void TestToolTax::refused() {
    QFETCH(QString, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const vxtest::ToolRun r = runTool(withDir(args));
    QCOMPARE(r.code, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    const vxtest::ToolRun after = runTool(withDir(QStringLiteral("hsa --csv")));
    QVERIFY(after.out.contains("Totals,,,,,,,,150.00,400.00"));
}

// While the program holds the folder, nothing is written.
void TestToolTax::refusedWhileTheProgramRuns() {
    // The lock is held until the end of the test, so it is still in force while the tool runs. The
    // trip command is a valid one, which leaves the lock as the reason for the refusal.
    vx::DataDirLock held(dir_.path());
    QVERIFY(held.acquire());
    const vxtest::ToolRun r = runTool(withDir(QStringLiteral("trip 2 --miles 5")));
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("close it first"));
}

// The trip and the repayments in the details' JSON and the CSV export, after
// the columns an export had before; a rate set for the year in the window
// counts in the tool too, and --rate overrides it for one run.
void TestToolTax::storedRateAndExports() {
    const vxtest::ToolRun json = runTool(withDir(QStringLiteral("details 4 --json")));
    QCOMPARE(json.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    // The amounts are strings with fixed decimals, and parking, which was never entered for claim
    // 4, comes out as 0.00. The extra parentheses keep the commas inside the braces from splitting
    // the macro's arguments.
    QCOMPARE(o.value(u"trip").toObject(),
             (QJsonObject{{"miles", "10.5"}, {"parking", "0.00"}, {"tolls", "1.25"}}));
    // An array compares in order, so the repayments must come by date although the later one was
    // entered first.
    QCOMPARE(
        o.value(u"repayments").toArray(),
        (QJsonArray{QJsonObject{{"date", "2024-12-31"}, {"amount", "50.00"}, {"from", "hsa"}},
                    QJsonObject{{"date", "2025-01-10"}, {"amount", "100.00"}, {"from", "hsa"}}}));
    // Qt gives an undefined value for a missing key, and isNull() is false for that. The key trip
    // must therefore be present with a null. It also shows that the trip refused under the lock
    // was not stored for claim 2.
    QVERIFY(QJsonDocument::fromJson(runTool(withDir(QStringLiteral("details 2 --json"))).out)
                .object()
                .value(u"trip")
                .isNull());

    const vxtest::ToolRun csv = runTool(withDir(QStringLiteral("export-csv")));
    QCOMPARE(csv.code, 0);
    // This also cuts inside quoted fields that hold a line feed, so only the first entry, the
    // heading, is used as a line.
    const QList<QByteArray> lines = csv.out.split('\n');
    // The trip and repayment columns come last, so a reader that goes by position still finds the
    // earlier ones where they were.
    QVERIFY(lines.first().startsWith(
        "RecordNumber,Name,ClaimDate,ClaimDateISO,Provider,Notes,Cost,Paid,"
        "PrimarySent,PrimarySentISO,PrimaryReturned,PrimaryReturnedISO,PrimaryAmount,"
        "SecondarySent,SecondarySentISO,SecondaryReturned,SecondaryReturnedISO,"
        "SecondaryAmount,PrimaryStatus,PrimaryClaimNumber,PrimaryEOBDate,PrimaryDenialReason,"
        "SecondaryStatus,SecondaryClaimNumber,SecondaryEOBDate,SecondaryDenialReason,"
        "HouseholdPaidDate,HouseholdPaidMethod,HouseholdPaidAmount,Log,"
        "TripMiles,TripParking,TripTolls,Repayments"));
    // Both repayments share one quoted field with a bare line feed between them, while the record
    // itself ends in carriage return and line feed. The empty fields after card are the amount,
    // which was not given for claim 4, and the log.
    QVERIFY2(csv.out.contains(",2024-12-30,card,,,10.5,0.00,1.25,\"2024-12-31 50.00 hsa\n"
                              "2025-01-10 100.00 hsa\"\r\n"),
             csv.out.constData());
    // Claim 1 has an amount and a trip but no repayment, so its last field is empty and unquoted.
    QVERIFY(csv.out.contains(",2024-01-05,card,150.00,,20.0,3.00,0.00,\r\n"));

    const QString cfg = dir_.filePath(QStringLiteral("vorantix.cfg"));
    // The rate is stored under a key for the one year. With it, 10.5 x 0.655 = 6.8775 is shown as
    // 6.88 without any --rate on the command line.
    vxtest::writeFile(cfg, "tax.mileage.2024=0.655\n");
    const QString at655 =
        QStringLiteral("Mileage: 10.5 miles at 0.655 a mile                      6.88");
    QVERIFY(
        QString::fromUtf8(runTool(withDir(QStringLiteral("tax --year 2024"))).out).contains(at655));
    // The stored 0.655 is still in place, so the result shows that the option wins: 10.5 x 0.1 =
    // 1.05. The rate is shown with at least two decimals, as 0.10.
    const QString run =
        QString::fromUtf8(runTool(withDir(QStringLiteral("tax --year 2024 --rate 0.1"))).out);
    QVERIFY2(run.contains(
                 QStringLiteral("Mileage: 10.5 miles at 0.10 a mile                       1.05")),
             qPrintable(run));
    // Not stored.
    QCOMPARE(vxtest::readFile(cfg), QByteArray("tax.mileage.2024=0.655\n"));
    // Takes the stored rate away again; left in place, it would replace the 0.21 a mile that the
    // worked figures for 2024 rest on.
    QFile::remove(cfg);
}

QTEST_GUILESS_MAIN(TestToolTax)
#include "test_tool_tax.moc"
