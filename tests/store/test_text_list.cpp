// One list shown in two orders: what each order holds after the changes the
// windows make, where the models say a change happened, and that a box's
// selection stays on its entry while other entries come and go.
#include "store/text_list.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace vx;

namespace {

QStringList shown(const QAbstractItemModel* m) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

// "+X" appends X, "-sN" removes sorted row N, "-fN" removes file row N,
// "=A,B" reads the list anew.
void apply(TextList& list, const QString& op) {
    if (op.startsWith(QLatin1Char('+'))) {
        list.append(op.mid(1));
    } else if (op.startsWith(QLatin1Char('='))) {
        list.setTexts(op.mid(1).split(QLatin1Char(','), Qt::SkipEmptyParts));
    } else {
        const auto order =
            op.at(1) == QLatin1Char('s') ? TextList::Order::Sorted : TextList::Order::File;
        list.removeAt(order, op.mid(2).toInt());
    }
}

} // namespace

class TestTextList : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void orders_data();
    void orders();
    void modelsSayWhereAChangeIs();
    void selectionStaysOnItsEntry();
};

void TestTextList::orders_data() {
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("fileOrder");
    QTest::addColumn<QStringList>("sorted");

    const QStringList abc{"Cy", "Ann", "Bob"};
    QTest::newRow("read: file order kept, sorted beside it")
        << abc << QStringList{} << abc << QStringList{"Ann", "Bob", "Cy"};
    QTest::newRow("added: last in file order, at its place sorted")
        << abc << QStringList{"+Al"} << QStringList{"Cy", "Ann", "Bob", "Al"}
        << QStringList{"Al", "Ann", "Bob", "Cy"};
    QTest::newRow("case folded, small letters after capitals of the same word")
        << QStringList{"bob", "Ann"} << QStringList{"+Bob"} << QStringList{"bob", "Ann", "Bob"}
        << QStringList{"Ann", "Bob", "bob"};
    // Equal entries (the sort ties on nothing) keep the order they came in.
    QTest::newRow("an equal entry goes after the others")
        << QStringList{"Ann", "Ann "} << QStringList{"+Ann"} << QStringList{"Ann", "Ann ", "Ann"}
        << QStringList{"Ann", "Ann", "Ann "};
    QTest::newRow("removed by its sorted row: that entry from both orders")
        << abc << QStringList{"-s0"} << QStringList{"Cy", "Bob"} << QStringList{"Bob", "Cy"};
    QTest::newRow("removed by its file row")
        << abc << QStringList{"-f0"} << QStringList{"Ann", "Bob"} << QStringList{"Ann", "Bob"};
    QTest::newRow("the chosen one of two equal entries goes")
        << QStringList{"Ann", "Bob", "Ann"} << QStringList{"+Al", "-s2"}
        << QStringList{"Ann", "Bob", "Al"} << QStringList{"Al", "Ann", "Bob"};
    QTest::newRow("read anew after changes")
        << abc << QStringList{"+Al", "-s1", "=Zed,Ann"} << QStringList{"Zed", "Ann"}
        << QStringList{"Ann", "Zed"};
    QTest::newRow("a row that is not there removes nothing")
        << abc << QStringList{"-s3", "-f-1"} << abc << QStringList{"Ann", "Bob", "Cy"};
    QTest::newRow("emptied, then one added") << QStringList{"Ann"} << QStringList{"-s0", "+Bob"}
                                             << QStringList{"Bob"} << QStringList{"Bob"};
}

void TestTextList::orders() {
    QFETCH(QStringList, start);
    QFETCH(QStringList, ops);
    QFETCH(QStringList, fileOrder);
    QFETCH(QStringList, sorted);
    TextList list;
    list.setTexts(start);
    for (const QString& op : ops)
        apply(list, op);
    QCOMPARE(list.texts(), fileOrder);
    QCOMPARE(list.texts(TextList::Order::Sorted), sorted);
    // The models show the same, and each row maps back to its entry.
    QCOMPARE(shown(list.model(TextList::Order::File)), fileOrder);
    QCOMPARE(shown(list.model(TextList::Order::Sorted)), sorted);
    for (int r = 0; r < list.size(); ++r)
        QCOMPARE(list.texts().at(list.fileRow(TextList::Order::Sorted, r)), sorted.at(r));
}

void TestTextList::modelsSayWhereAChangeIs() {
    TextList list;
    list.setTexts({"Cy", "Ann"});
    QAbstractItemModel* file = list.model(TextList::Order::File);
    QAbstractItemModel* sorted = list.model(TextList::Order::Sorted);
    QSignalSpy fileIns(file, &QAbstractItemModel::rowsInserted);
    QSignalSpy sortedIns(sorted, &QAbstractItemModel::rowsInserted);
    QSignalSpy fileRem(file, &QAbstractItemModel::rowsRemoved);
    QSignalSpy sortedRem(sorted, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(file, &QAbstractItemModel::modelReset);

    list.append(QStringLiteral("Bob"));
    QCOMPARE(fileIns.size(), 1);
    QCOMPARE(fileIns.at(0).at(1).toInt(), 2);
    QCOMPARE(sortedIns.size(), 1);
    QCOMPARE(sortedIns.at(0).at(1).toInt(), 1);

    list.removeAt(TextList::Order::File, 0); // Cy: file row 0, sorted row 2
    QCOMPARE(fileRem.at(0).at(1).toInt(), 0);
    QCOMPARE(sortedRem.at(0).at(1).toInt(), 2);

    // Reading the same entries again changes nothing a box shows.
    list.setTexts({"Ann", "Bob"});
    QCOMPARE(resets.size(), 0);
    list.setTexts({"Bob"});
    QCOMPARE(resets.size(), 1);

    // The entries are chosen from, never edited; a screen reader hears them
    // without their filling blanks.
    list.setTexts({"Dr. Adams   "});
    const QModelIndex i = sorted->index(0, 0);
    QVERIFY(!(sorted->flags(i) & Qt::ItemIsEditable));
    QVERIFY(sorted->flags(i) & Qt::ItemIsSelectable);
    QCOMPARE(i.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Dr. Adams"));
    QCOMPARE(i.data().toString(), QStringLiteral("Dr. Adams   "));
}

void TestTextList::selectionStaysOnItsEntry() {
    TextList list;
    list.setTexts({"Cy", "Bob"});
    QItemSelectionModel sortedSel(list.model(TextList::Order::Sorted));
    QItemSelectionModel fileSel(list.model(TextList::Order::File));
    sortedSel.setCurrentIndex(list.model(TextList::Order::Sorted)->index(1, 0),
                              QItemSelectionModel::ClearAndSelect); // Cy
    fileSel.setCurrentIndex(list.model(TextList::Order::File)->index(1, 0),
                            QItemSelectionModel::ClearAndSelect); // Bob
    list.append(QStringLiteral("Al"));
    list.removeAt(TextList::Order::Sorted, 1); // Bob goes: the file order's current
    QCOMPARE(sortedSel.currentIndex().data().toString(), QStringLiteral("Cy"));
    QVERIFY(sortedSel.isSelected(sortedSel.currentIndex()));
    QVERIFY(!fileSel.isSelected(fileSel.currentIndex()));
}

QTEST_GUILESS_MAIN(TestTextList)
#include "test_text_list.moc"
