// sortedListTexts: the order of the sorted lists, worked out in one pass, is
// the order the lists get when each entry is inserted after the entries that
// compare equal to it.
#include "store/claim_store.h"
#include "store/list_files.h"

#include <QTest>

using namespace vx;

class TestListTexts : public QObject {
    Q_OBJECT
  private slots:
    void sorted_data();
    void sorted();
    void sameAsInsertingOneByOne();
};

void TestListTexts::sorted_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    const auto l = [](std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* i : items)
            out.append(QString::fromUtf8(i));
        return out;
    };
    QTest::newRow("empty") << QStringList() << QStringList();
    QTest::newRow("case does not decide before the letters")
        << l({"bob       ", "Anna      ", "ann       "})
        << l({"ann       ", "Anna      ", "bob       "});
    // Stored names are padded: "Ann" + blanks sorts before "Anna".
    QTest::newRow("padded field") << l({"Anna      ", "Ann       "})
                                  << l({"Ann       ", "Anna      "});
    QTest::newRow("accented after plain")
        << l({"\u00e9mile     ", "\u00c9mile     ", "Emile     "})
        << l({"Emile     ", "\u00c9mile     ", "\u00e9mile     "});
    // Equal texts (a name entered twice) keep the file's order; the test
    // tells them apart by nothing, so it checks the count and placement.
    QTest::newRow("duplicates") << l({"Zed       ", "Amy       ", "Zed       ", "Amy       "})
                                << l({"Amy       ", "Amy       ", "Zed       ", "Zed       "});
}

void TestListTexts::sorted() {
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    QCOMPARE(sortedListTexts(texts), expected);
}

void TestListTexts::sameAsInsertingOneByOne() {
    // Texts that compare equal but differ (trailing blanks are part of the
    // key, so only identical keys tie; texts whose cp1252 form is the same
    // tie too: characters outside cp1252 become '?').
    const QStringList texts = {QStringLiteral("\u4e00a"), QStringLiteral("b"),
                               QStringLiteral("\u4e01a"), QStringLiteral("?a"),
                               QStringLiteral("A"),       QStringLiteral("a"),
                               QStringLiteral("\u4e02a"), QStringLiteral("B ")};
    QStringList oneByOne;
    for (const QString& t : texts) {
        int row = int(oneByOne.size());
        for (int i = 0; i < oneByOne.size(); ++i)
            if (compareListTexts(t, oneByOne[i]) < 0) {
                row = i;
                break;
            }
        oneByOne.insert(row, t);
    }
    QCOMPARE(sortedListTexts(texts), oneByOne);
    // The ties are there, in the order of the input.
    const qsizetype first = oneByOne.indexOf(QStringLiteral("\u4e00a"));
    QCOMPARE(oneByOne.mid(first, 4),
             (QStringList{QStringLiteral("\u4e00a"), QStringLiteral("\u4e01a"),
                          QStringLiteral("?a"), QStringLiteral("\u4e02a")}));
}

QTEST_GUILESS_MAIN(TestListTexts)
#include "test_list_texts.moc"
