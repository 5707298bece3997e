/*
 * Checks how one text becomes a CSV cell in two ways, and how finished cells become a row. The
 * table gives a text to csvValue, which quotes where CSV needs it, and to csvText, which also puts
 * an apostrophe before a text that could start a spreadsheet formula. The row test passes cells
 * that are already encoded to csvRow.
 */
#include "store/csv.h"

#include <QTest>

using namespace vx;

class TestCsv : public QObject {
    Q_OBJECT
  private slots:
    void cells_data();
    void cells();
    void rowJoinsWithCrLf();
};

void TestCsv::cells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("asText");
    QTest::newRow("plain") << QStringLiteral("Dr. Smith") << QByteArray("Dr. Smith")
                           << QByteArray("Dr. Smith");
    QTest::newRow("comma and quote")
        << QStringLiteral("Smith, \"Jr\"") << QByteArray("\"Smith, \"\"Jr\"\"\"")
        << QByteArray("\"Smith, \"\"Jr\"\"\"");
    QTest::newRow("line break") << QStringLiteral("a\r\nb") << QByteArray("\"a\r\nb\"")
                                << QByteArray("\"a\r\nb\"");
    QTest::newRow("formula =") << QStringLiteral("=SUM(A1)") << QByteArray("=SUM(A1)")
                               << QByteArray("'=SUM(A1)");
    QTest::newRow("formula +") << QStringLiteral("+1") << QByteArray("+1") << QByteArray("'+1");
    // Why there are two functions: a negative amount must stay a number, while free text that
    // starts with a minus gets the guard.
    QTest::newRow("negative amount untouched as value")
        << QStringLiteral("-12.50") << QByteArray("-12.50") << QByteArray("'-12.50");
    QTest::newRow("formula @") << QStringLiteral("@cmd") << QByteArray("@cmd")
                               << QByteArray("'@cmd");
    QTest::newRow("tab") << QStringLiteral("\tx") << QByteArray("\tx") << QByteArray("'\tx");
    // A carriage return calls for both steps: the apostrophe is part of the text, so it stands
    // inside the quotes.
    QTest::newRow("carriage return")
        << QStringLiteral("\rx") << QByteArray("\"\rx\"") << QByteArray("\"'\rx\"");
    QTest::newRow("formula with comma is guarded and quoted")
        << QStringLiteral("=A1,B1") << QByteArray("\"=A1,B1\"") << QByteArray("\"'=A1,B1\"");
    QTest::newRow("sign inside is no formula")
        << QStringLiteral("a=b") << QByteArray("a=b") << QByteArray("a=b");
    QTest::newRow("non-ASCII is UTF-8")
        << QStringLiteral("Jos\u00e9") << QByteArray("Jos\xc3\xa9") << QByteArray("Jos\xc3\xa9");
    QTest::newRow("empty") << QString() << QByteArray() << QByteArray();
}

void TestCsv::cells() {
    QFETCH(QString, text);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, asText);
    QCOMPARE(csvValue(text), value);
    QCOMPARE(csvText(text), asText);
}

void TestCsv::rowJoinsWithCrLf() {
    // The empty last cell still gets its comma, so the row keeps three columns.
    QCOMPARE(csvRow({QByteArray("1"), csvText(QStringLiteral("=x")), QByteArray()}),
             QByteArray("1,'=x,\r\n"));
    // A row without cells is still a line.
    QCOMPARE(csvRow({}), QByteArray("\r\n"));
}

QTEST_APPLESS_MAIN(TestCsv)
#include "test_csv.moc"
