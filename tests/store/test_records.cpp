/*
 * Fixes the byte layout of the stored records and the rules for reading dates. Values go in
 * through the record setters and are compared with the raw bytes at known offsets, because files
 * already written depend on those places. Dates are given as text with a fixed today, on which the
 * meaning of a two-digit year depends. A stored claim date is then followed through its key, the
 * sort orders and the report selection, which must agree on the day.
 */
#include "reports/report_model.h"
#include "store/claim_store.h"
#include "store/dates.h"
#include "store/records.h"

#include <QTest>

using namespace vx;

class TestRecords : public QObject {
    Q_OBJECT
  private slots:
    void claimLayoutOffsets();
    void textFieldsPadAndCut();
    void cp1252RoundTripsEveryByte();
    void unencodableBecomesQuestionMark();
    void patientRecordIsOddLength();
    void parseDate_data();
    void parseDate();
    void storedClaimDates_data();
    void storedClaimDates();
    void storedFormEveryDay();
};

void TestRecords::claimLayoutOffsets() {
    ClaimRecord c;
    // Two different bytes, so that the order shows: the low byte 0x02 comes first in the record.
    c.setRecordNumber(0x0102);
    c.setText(ClaimRecord::Name, QStringLiteral("Ann"));
    c.setText(ClaimRecord::ClaimDate, QStringLiteral("03-01-1995"));
    c.setText(ClaimRecord::Provider, QStringLiteral("Dr. Smith"));
    c.setMoney(ClaimRecord::Cost, 999999900); // 99999.99
    // -1 is eight 0xFF bytes, which shows that the amount is signed and fills its whole field.
    c.setMoney(ClaimRecord::SecondaryAmount, -1);
    const QByteArray b(c.data(), ClaimRecord::Size);
    QCOMPARE(b.size(), 200);
    QCOMPARE(b.mid(0, 2), QByteArray("\x02\x01", 2));
    QCOMPARE(b.mid(2, 10), QByteArray("Ann       "));
    QCOMPARE(b.mid(12, 10), QByteArray("03-01-1995"));
    QCOMPARE(b.mid(22, 26), QByteArray("Dr. Smith                 "));
    // Text that was not set is blanks, not zero bytes.
    QCOMPARE(b.mid(48, 80), QByteArray(80, ' '));
    // 999999900 = 0x3B9AC99C, little-endian in 8 bytes.
    QCOMPARE(b.mid(128, 8), QByteArray("\x9C\xC9\x9A\x3B\x00\x00\x00\x00", 8));
    // An amount that was not set is zero bytes, since blanks would read as a huge number.
    QCOMPARE(b.mid(136, 8), QByteArray(8, '\0'));
    QCOMPARE(b.mid(144, 10), QByteArray(10, ' '));
    // The last field: 192 + 8 = 200, the end of the record.
    QCOMPARE(b.mid(192, 8), QByteArray(8, '\xFF'));
    QCOMPARE(c.money(ClaimRecord::Cost), Money(999999900));
    QCOMPARE(c.money(ClaimRecord::SecondaryAmount), Money(-1));
    QCOMPARE(c.recordNumber(), 0x0102);
}

void TestRecords::textFieldsPadAndCut() {
    ClaimRecord c;
    // 29 characters for a field of 26: the last three, "chr", are cut off.
    c.setText(ClaimRecord::Provider, QStringLiteral("A provider name of thirty chr"));
    QCOMPARE(c.raw(ClaimRecord::Provider), QByteArray("A provider name of thirty "));
    // A shorter text must wipe out the longer one: 4 letters and 22 blanks fill the 26 bytes, and
    // nothing of the old name is left.
    c.setText(ClaimRecord::Provider, QStringLiteral("Abcd"));
    QCOMPARE(c.raw(ClaimRecord::Provider), QByteArray("Abcd") + QByteArray(22, ' '));
    QVERIFY(!c.isBlank(ClaimRecord::Provider));
    QVERIFY(c.isBlank(ClaimRecord::PrimarySent));
}

// Code page 1252 leaves a few bytes, such as 0x81, without a character. They have to come back
// unchanged too, or rewriting a record would alter bytes that nobody edited.
void TestRecords::cp1252RoundTripsEveryByte() {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    QCOMPARE(toCp1252(fromCp1252(all)), all);
    // 0x80 tells code page 1252 from Latin-1: here it is the euro sign, there a control character.
    // 0xE9 is the same letter in both.
    QCOMPARE(fromCp1252(QByteArray("\x80\xE9", 2)), QString(QChar(0x20AC)) + QChar(0xE9));
}

void TestRecords::unencodableBecomesQuestionMark() {
    // One question mark for each such character, so the text after it keeps its place.
    QCOMPARE(toCp1252(QString(QChar(0x4E2D)) + QLatin1String("x")), QByteArray("?x"));
}

// The size is odd although the record holds a two-byte number, low byte first at 144. A padding
// byte at the end would shift each later record in a file, so Sex has to be the very last byte,
// 154.
void TestRecords::patientRecordIsOddLength() {
    PatientRecord p;
    QCOMPARE(PatientRecord::Size, 155);
    p.setText(PatientRecord::Sex, QStringLiteral("F"));
    p.setInteger(PatientRecord::Relationship, 3);
    QCOMPARE(p.bytes[154], 'F');
    QCOMPARE(p.bytes[144], '\x03');
    QCOMPARE(p.bytes[145], '\x00');
    QCOMPARE(DateRange::Size, 40);
}

void TestRecords::parseDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    const QDate none;
    QTest::newRow("four-digit year") << "03-07-1996" << QDate(1996, 3, 7);
    QTest::newRow("no leading zeros") << "1-5-1996" << QDate(1996, 1, 5);
    QTest::newRow("slashes") << "1/1/26" << QDate(2026, 1, 1);
    QTest::newRow("two-digit year near") << "03-15-26" << QDate(2026, 3, 15);
    QTest::newRow("two-digit year past") << "03-01-95" << QDate(1995, 3, 1);
    // The two-digit years reach twenty years past today's year. With today in 2026, 46 is still
    // 2046, while 47 falls back a century to 1947.
    QTest::newRow("two-digit year limit") << "1-1-46" << QDate(2046, 1, 1);
    QTest::newRow("two-digit year beyond limit") << "1-1-47" << QDate(1947, 1, 1);
    QTest::newRow("leap day") << "02-29-1996" << QDate(1996, 2, 29);
    QTest::newRow("no leap day") << "02-29-1997" << none;
    // 1900 divides by 100 but not by 400, so it has no leap day; 2000 divides by 400 and has one.
    QTest::newRow("century not leap") << "02-29-1900" << none;
    QTest::newRow("century leap") << "02-29-2000" << QDate(2000, 2, 29);
    QTest::newRow("april 31") << "04-31-1996" << none;
    QTest::newRow("month 13") << "13/45/95" << none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("blank") << "          " << none;
    QTest::newRow("padded") << "6/30/95   " << QDate(1995, 6, 30);
    QTest::newRow("missing year") << "3-15" << none;
    QTest::newRow("three-digit year") << "3-15-199" << none;
    QTest::newRow("four parts") << "3-15-19-95" << none;
    QTest::newRow("dot") << "3.15.95" << none;
    QTest::newRow("empty part") << "3--95" << none;
    QTest::newRow("day zero") << "3-0-95" << none;
}

void TestRecords::parseDate() {
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // The vx:: is needed because the test function of the same name hides the one under test. No
    // date becomes an invalid QDate, which equals the "none" of the table.
    const auto d = vx::parseDate(text, QDate(2026, 12, 21));
    QCOMPARE(d.value_or(QDate()), expected);
}

void TestRecords::storedClaimDates_data() {
    QTest::addColumn<QByteArray>("field"); // the claim's date field as stored
    QTest::addColumn<QDate>("expected");
    const QDate none;
    QTest::newRow("stored form") << QByteArray("03-07-1996") << QDate(1996, 3, 7);
    QTest::newRow("stored form with slashes") << QByteArray("03/07/1996") << QDate(1996, 3, 7);
    QTest::newRow("separators mixed") << QByteArray("03/07-1996") << QDate(1996, 3, 7);
    QTest::newRow("leap day") << QByteArray("02-29-2000") << QDate(2000, 2, 29);
    QTest::newRow("no leap day") << QByteArray("02-29-1900") << none;
    QTest::newRow("month 13") << QByteArray("13-01-1996") << none;
    QTest::newRow("day 00") << QByteArray("03-00-1996") << none;
    // The calendar used here has no year 0, so four good digits are not enough.
    QTest::newRow("year 0000") << QByteArray("01-01-0000") << none;
    // Ten bytes wide but not in the stored form, so the date has to be read by the general rule,
    // with its two-digit year.
    QTest::newRow("short form, blank-filled") << QByteArray("3/7/96    ") << QDate(1996, 3, 7);
    QTest::newRow("leading blank") << QByteArray(" 3-07-1996") << QDate(1996, 3, 7);
    QTest::newRow("blank") << QByteArray("          ") << none;
    QTest::newRow("dots") << QByteArray("03.07.1996") << none;
    QTest::newRow("wider field, blanks after") << QByteArray("03-07-1996  ") << QDate(1996, 3, 7);
    // Looking at the first ten bytes alone would give 1996; the digit after them makes the whole
    // field no date.
    QTest::newRow("wider field, more after") << QByteArray("03-07-19961") << none;
}

// Every reader of a stored claim date gives the day of the date rule: the
// key itself, the sorts and the report selection.
void TestRecords::storedClaimDates() {
    QFETCH(QByteArray, field);
    QFETCH(QDate, expected);
    const QDate today(2026, 12, 21);
    const qint64 key = claimDateKey(field, today);
    // Checked twice: against the table, and below against parseDate on the same text, so the key
    // cannot drift from the general rule.
    QCOMPARE(key, expected.isValid() ? expected.toJulianDay() : NoDateKey);
    const auto rule = vx::parseDate(QString::fromLatin1(field), today);
    QCOMPARE(key, rule ? rule->toJulianDay() : NoDateKey);
    // The record's date field is ten bytes, and setText would cut a longer one: "03-07-19961"
    // would turn into a good date. Such rows end with the key.
    if (field.size() != ClaimRecord::ClaimDate.width)
        return;

    ClaimRecord claim;
    claim.setText(ClaimRecord::ClaimDate, QString::fromLatin1(field));
    ClaimRecord dayBefore;
    dayBefore.setText(ClaimRecord::ClaimDate,
                      formatLongDate(expected.isValid() ? expected.addDays(-1) : today));
    // An undated claim sorts before every dated one.
    const ClaimStore::Orders orders = ClaimStore::computeOrders({claim, dayBefore}, today);
    // The orders hold places in the list, counted from 1. A dated claim comes after the one dated
    // the day before, giving 2, 1. An undated claim comes before the one dated today, giving 1, 2.
    QCOMPARE(orders.date,
             (expected.isValid() ? std::vector<quint16>{2, 1} : std::vector<quint16>{1, 2}));

    ReportInput in;
    in.kind = ReportKind::AllRecords;
    // Wide enough for all the dates in the table, so only a missing date can keep the claim out.
    in.startDate = QStringLiteral("1/1/1900");
    in.endDate = QStringLiteral("12/31/2099");
    in.today = today;
    QCOMPARE(ReportSelection(in).IsSelected(claim), expected.isValid());
    if (expected.isValid()) {
        // A range of one day, the day after the claim, must leave it out; this shows that the date
        // is really compared.
        in.startDate = in.endDate = formatLongDate(expected.addDays(1));
        QVERIFY(!ReportSelection(in).IsSelected(claim));
    }
}

// The stored form is read by its own arithmetic, not by QDate: every day of
// the years 1 to 9999, written with either separator, is the day QDate
// names, and the day after the last of each month is no day.
void TestRecords::storedFormEveryDay() {
    const QDate today(2026, 12, 21);
    auto field = [](int year, int month, int day, char sep) {
        // Takes the digits apart by hand, so the field does not depend on the program's own
        // formatting. For 1996: 1996 / 1000 = 1, 1996 / 100 % 10 = 9, 1996 / 10 % 10 = 9, 1996 %
        // 10 = 6.
        const char f[] = {
            char('0' + month / 10),  char('0' + month % 10),      sep,
            char('0' + day / 10),    char('0' + day % 10),        sep,
            char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
            char('0' + year % 10)};
        // The array has no zero at its end, so the length must be given.
        return QByteArray(f, sizeof f);
    };
    int checked = 0;
    for (QDate d(1, 1, 1); d <= QDate(9999, 12, 31); d = d.addDays(1)) {
        // Odd days get a hyphen and even days a slash, so both separators occur in each month.
        const char sep = d.day() % 2 ? '-' : '/';
        const qint64 key = claimDateKey(field(d.year(), d.month(), d.day(), sep), today);
        // A plain comparison, so the message is built only for a day that is wrong and not
        // millions of times.
        if (key != d.toJulianDay())
            QFAIL(qPrintable(
                QStringLiteral("%1 read as Julian day %2").arg(d.toString(Qt::ISODate)).arg(key)));
        // Tries the day after the month's end, such as 02-29 in 1997 or 04-31. It is 32 at most,
        // so it still fits two digits.
        if (d.day() == d.daysInMonth()) {
            const QByteArray after = field(d.year(), d.month(), d.day() + 1, '-');
            if (claimDateKey(after, today) != NoDateKey)
                QFAIL(qPrintable(
                    QStringLiteral("%1 is read as a day").arg(QString::fromLatin1(after))));
        }
        ++checked;
    }
    // Shows that the loop went through the whole range and did not pass by stopping early.
    QCOMPARE(checked, 3652059); // days from 0001-01-01 to 9999-12-31
}

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
