// The new-claim window, driven through the running program: what OK stores
// in the claim file and the three indexes, the checks of the date and the
// amounts, the typing filters, and what the window keeps between claims.
#include "claims/frm_new_rec.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "name_lists/names.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_message_box.h"
#include "store/records.h"
#include "ui_util/filtered_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <vector>

using namespace vx;

namespace {

// The program's "today" in each test. TodayText is the same day as the date box shows it, so the
// two must change together.
const QDate Today(1996, 3, 15);
const QString TodayText = QStringLiteral("03-15-1996");

// Builds a claim with no notes and no amounts. Tests compare whole records, so anything else
// expected has to be set on the result.
ClaimRecord claim(int n, const char* name, const char* date, const char* provider) {
    return vxtest::makeClaim({.name = name, .date = date, .provider = provider, .number = n});
}

// Entries have a fixed width, padded with blanks or cut, with no separator between them: at width
// 10 "Bob" takes 3 letters and 7 blanks, and two names make 20 bytes.
QByteArray listFile(const QStringList& names, int width) {
    QByteArray out;
    for (const QString& n : names)
        out += n.toLatin1().leftJustified(width, ' ', true);
    return out;
}

// Two bytes for each record number, the low byte first: 1 gives 01 00 and 300 gives 2C 01.
QByteArray indexBytes(std::initializer_list<int> numbers) {
    QByteArray out;
    for (int n : numbers) {
        out += char(n & 0xff);
        out += char(n >> 8);
    }
    return out;
}

// A running program on a fresh data directory with the given claims and
// list files, its new-claim window open.
struct App {
    // Declared before the program, so it is destroyed after it and the files outlast their user.
    QTemporaryDir dir;
    std::unique_ptr<Program> p;
    // Borrowed from the program. The same window comes back on the next click on New, so tests
    // keep using this pointer after OK or Cancel.
    FrmNewRec* w = nullptr;

    // The files have to be in place before the program is built and started, as it reads them
    // then. List files are written even when empty.
    App(const std::vector<ClaimRecord>& claims, const QStringList& names,
        const QStringList& providers) {
        QByteArray bytes;
        // Records go in as given, so claim n must stand at place n for storedClaim() to find it.
        for (const ClaimRecord& c : claims)
            bytes.append(c.data(), ClaimRecord::Size);
        // With no claims the file is left out altogether, which gives the state before the first
        // claim ever.
        if (!claims.empty())
            vxtest::writeFile(file("vorantix.dat"), bytes);
        // Names are 10 wide and providers 30, which is why the selected entries read back with
        // trailing blanks.
        vxtest::writeFile(file("name.lst"), listFile(names, 10));
        vxtest::writeFile(file("provider.lst"), listFile(providers, 30));
        p = std::make_unique<Program>(dir.path());
        p->startUp();
        // As for a user: the window has been painted and the start-up
        // finished before the first click.
        QVERIFY(QTest::qWaitFor([this] { return p->startUpFinished(); }));
        QTest::mouseClick(p->main->CmndNew, Qt::LeftButton);
        w = p->newRecWindow();
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray claimFile() const { return vxtest::readFile(file("vorantix.dat")); }
};

// Replaces the text by key strokes, so it passes the box's filter. Delete is used because
// Backspace does nothing in these boxes. An empty text just leaves the box empty.
void retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Rows count from 0. The click goes to the viewport, where a scrolling list takes its mouse
// events, so the row must be in view.
void clickEntry(ListBox* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

// Claims count from 1: claim 4 starts after three whole records. The caller must know that the
// file holds at least n records, as nothing is checked here.
ClaimRecord storedClaim(const QByteArray& file, int n) {
    return ClaimRecord::fromBytes(file.constData() + (n - 1) * ClaimRecord::Size);
}

} // namespace

// Each test builds its App as a local, after init() has fixed the date and begun recording boxes,
// and the program is gone again before cleanup() runs.
class TestFrmNewRec : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        msgtest::install();
        clock::setFixedToday(Today);
    }
    void cleanup() {
        // Cleared here as well, so that a test ending early cannot leave failing file calls to the
        // next one.
        faults::reset();
        msgtest::uninstall();
    }

    void firstClaimEverAndWhatTheWindowKeeps();
    void claimTakesItsPlaceInAllThreeOrders();
    void emptyListsAndAmountsStoreBlanksAndZero();
    void acceptedValuesAsStored_data();
    void acceptedValuesAsStored();
    void refusedEntryStoresNothing_data();
    void refusedEntryStoresNothing();
    void typingAndPastingGoThroughTheFilters_data();
    void typingAndPastingGoThroughTheFilters();
    void backspaceDoesNothingDeleteRemoves();
    void cancelEmptiesTheEntryBoxes();
    void fullClaimFileRefusesAnotherClaim();
    void fileErrorKeepsTheWindowAndItsValues();
    void claimStoredDespiteErrorsClosesTheWindow();
    void windowLooksRight();
    void cuesFollowTheMouse();
};

// Date and provider are left alone, so the stored claim also shows the window's own defaults:
// today and the first provider in the list.
void TestFrmNewRec::firstClaimEverAndWhatTheWindowKeeps() {
    App app({}, {QStringLiteral("Bob"), QStringLiteral("Ann")}, {QStringLiteral("Dr Who")});
    FrmNewRec* w = app.w;
    QVERIFY(w->isVisible());
    QCOMPARE(w->TxtDate->text(), TodayText);
    // The file's first name is selected at start-up; the user picks Ann.
    QCOMPARE(selectedText(w->ListNames), QStringLiteral("Bob       "));
    clickEntry(w->ListNames, 1);
    QTest::keyClicks(w->TxtNotes, QStringLiteral("Flu"));
    // The line break is stored as two characters, CR and LF, whatever the platform's own line end.
    QTest::keyClick(w->TxtNotes, Qt::Key_Return);
    QTest::keyClicks(w->TxtNotes, QStringLiteral("shot"));
    QTest::keyClicks(w->TxtCost, QStringLiteral("12.50"));
    QTest::keyClicks(w->TxtPaid, QStringLiteral("10"));
    QTest::mouseClick(w->CmndOK, Qt::LeftButton);

    QVERIFY(msgtest::calls().isEmpty());
    QVERIFY(!w->isVisible());
    // Amounts are held in ten-thousandths: 12.50 is 125000 and 10 is 100000.
    ClaimRecord expected = claim(1, "Ann", "03-15-1996", "Dr Who");
    expected.setText(ClaimRecord::Notes, QStringLiteral("Flu\r\nshot"));
    expected.setMoney(ClaimRecord::Cost, 125000);
    expected.setMoney(ClaimRecord::Paid, 100000);
    // Comparing the whole file shows that it is one bare record, with nothing before or after it.
    QCOMPARE(app.claimFile(), QByteArray(expected.data(), ClaimRecord::Size));
    ClaimStore& store = app.p->store();
    QCOMPARE(store.claimCount(), 1);
    QCOMPARE(store.tableSize(), 1);
    // With a single claim, position 1 must hold it in each of the three orders.
    for (int order = 0; order < 3; ++order)
        QVERIFY(store.orderTable(sortOrderFromInt(order), 1) == expected);
    for (const char* index : {"date.idx", "name.idx", "prov.idx"})
        QCOMPARE(vxtest::readFile(app.file(index)), indexBytes({1}));

    // New again: the last date and picks, empty notes and amounts.
    QTest::mouseClick(app.p->main->CmndNew, Qt::LeftButton);
    QVERIFY(w->isVisible());
    QCOMPARE(w->TxtDate->text(), TodayText);
    QCOMPARE(selectedText(w->ListNames), QStringLiteral("Ann       "));
    QCOMPARE(selectedText(w->ListProv), QStringLiteral("Dr Who").leftJustified(30));
    QCOMPARE(w->TxtNotes->toPlainText(), QString());
    QCOMPARE(w->TxtCost->text(), QString());
    QCOMPARE(w->TxtPaid->text(), QString());
}

// The new claim falls between existing ones in each order, so an index that merely appended its
// number would fail.
void TestFrmNewRec::claimTakesItsPlaceInAllThreeOrders() {
    App app({claim(1, "Bob", "01-10-1996", "Zeta"), claim(2, "Al", "03-01-1996", "Acme"),
             claim(3, "Cy", "02-01-1996", "Mid")},
            {QStringLiteral("Bob"), QStringLiteral("Ann")},
            {QStringLiteral("Acme"), QStringLiteral("Beta")});
    FrmNewRec* w = app.w;
    clickEntry(w->ListNames, 1);
    clickEntry(w->ListProv, 1);
    // Typed without the leading zero, to see the date padded both in the record and in the box.
    retype(w->TxtDate, QStringLiteral("2-15-1996"));
    QTest::mouseClick(w->CmndOK, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());

    const QByteArray file = app.claimFile();
    QCOMPARE(file.size(), 4 * ClaimRecord::Size);
    // A new claim takes the next free number and goes to the end of the file; only the indexes
    // carry the sorting.
    const ClaimRecord added = storedClaim(file, 4);
    QVERIFY(added == claim(4, "Ann", "02-15-1996", "Beta"));
    QCOMPARE(w->TxtDate->text(), QStringLiteral("02-15-1996"));

    ClaimStore& store = app.p->store();
    QCOMPARE(store.claimCount(), 4);
    // Record numbers in sorted order. By date: 01-10 (1), 02-01 (3), 02-15 (4), 03-01 (2). By
    // name: Al (2), Ann (4), Bob (1), Cy (3). By provider: Acme (2), Beta (4), Mid (3), Zeta (1).
    const std::vector<int> orders[3] = {{1, 3, 4, 2}, {2, 4, 1, 3}, {2, 4, 3, 1}};
    const char* indexes[3] = {"date.idx", "name.idx", "prov.idx"};
    for (int order = 0; order < 3; ++order) {
        QByteArray expected;
        // Positions in the store count from 1, those in the vector from 0. The table in memory and
        // the index file must agree at each position.
        for (int pos = 1; pos <= 4; ++pos) {
            const int n = orders[order][size_t(pos - 1)];
            QCOMPARE(store.orderTable(sortOrderFromInt(order), pos).recordNumber(), n);
            expected += indexBytes({n});
        }
        QCOMPARE(vxtest::readFile(app.file(indexes[order])), expected);
    }
    // The new claim is third by date, and the table holds its full contents, not just its number.
    QVERIFY(store.DateOrderTable(3) == added);
}

// With empty lists nothing can be selected. OK does not insist on a name, a provider or an amount,
// and the claim is stored all the same.
void TestFrmNewRec::emptyListsAndAmountsStoreBlanksAndZero() {
    App app({}, {}, {});
    QCOMPARE(app.w->ListNames->count(), 0);
    QCOMPARE(app.w->ListProv->count(), 0);
    QTest::mouseClick(app.w->CmndOK, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());
    const QByteArray file = app.claimFile();
    QCOMPARE(file.size(), ClaimRecord::Size);
    // Blank name and provider, amounts 0: a blank claim of today.
    QVERIFY(storedClaim(file, 1) == claim(1, "", "03-15-1996", ""));
}

// The first three columns are typed into the window; the last three are what the record must then
// hold.
void TestFrmNewRec::acceptedValuesAsStored_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<qint64>("storedCost");
    QTest::addColumn<qint64>("storedPaid");
    QTest::newRow("short date rewritten") << "1-5-1996"
                                          << "12.50"
                                          << "3"
                                          << "01-05-1996" << qint64(125000) << qint64(30000);
    // 1996 is a leap year, so this day is accepted, while the refused rows try it in 1997.
    // 99999.99 fills all eight places of the box and is the largest amount allowed.
    QTest::newRow("leap day, largest amounts")
        << "02-29-1996"
        << "99999.99"
        << "99999.99"
        << "02-29-1996" << qint64(999999900) << qint64(999999900);
    // The filter lets several points through, so the reading has to cope: "12.3.4" counts as 12.3,
    // stored as 123000.
    QTest::newRow("second point ends the number, lone point is 0")
        << "12-31-1995"
        << "12.3.4"
        << "."
        << "12-31-1995" << qint64(123000) << qint64(0);
}

// Each row starts on an empty claim file, so its claim is record 1.
void TestFrmNewRec::acceptedValuesAsStored() {
    QFETCH(QString, date);
    QFETCH(QString, cost);
    QFETCH(QString, paid);
    QFETCH(QString, storedDate);
    QFETCH(qint64, storedCost);
    QFETCH(qint64, storedPaid);
    App app({}, {}, {});
    retype(app.w->TxtDate, date);
    QTest::keyClicks(app.w->TxtCost, cost);
    QTest::keyClicks(app.w->TxtPaid, paid);
    QTest::mouseClick(app.w->CmndOK, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());
    const ClaimRecord c = storedClaim(app.claimFile(), 1);
    QCOMPARE(c.text(ClaimRecord::ClaimDate), storedDate);
    QCOMPARE(c.money(ClaimRecord::Cost), storedCost);
    QCOMPARE(c.money(ClaimRecord::Paid), storedPaid);
    // The rewritten date goes back into the box too, ready for the next claim.
    QCOMPARE(app.w->TxtDate->text(), storedDate);
}

// The rows also fix the order of the checks. With an empty date, a paid amount of 100000 goes
// unreported, and with both amounts too high only the cost is named and emptied.
void TestFrmNewRec::refusedEntryStoresNothing_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dateAfter");
    QTest::addColumn<QString>("costAfter");
    QTest::addColumn<QString>("paidAfter");
    const QString badDate = QStringLiteral(" Please re-enter date.");
    const QString invalid = QStringLiteral("INVALID DATE");
    const QString currency = QStringLiteral("INVALID CURRENCY INPUT");
    // A refused date puts today's date back and leaves the amounts alone.
    QTest::newRow("empty date") << ""
                                << "12.5"
                                << "100000" << invalid << badDate << TodayText << "12.5"
                                << "100000";
    // 1997 is no leap year. Both amounts are valid, so the date alone causes the refusal.
    QTest::newRow("no 29 February in 1997") << "02-29-1997"
                                            << "1"
                                            << "2" << invalid << badDate << TodayText << "1"
                                            << "2";
    // Empty amounts are acceptable in themselves, so again only the date can be at fault.
    QTest::newRow("no 31 April") << "04-31-1996"
                                 << ""
                                 << "" << invalid << badDate << TodayText << ""
                                 << "";
    // A refused amount empties its box; the date has been rewritten by then.
    QTest::newRow("cost too high")
        << "1-5-1996"
        << "100000"
        << "100000" << currency << " Please re-enter cost, maximum amount 99999.99."
        << "01-05-1996"
        << ""
        << "100000";
    // The cost sits exactly on the maximum and passes. "100000.5" still fits the eight places of
    // the box, so only the check made by OK can stop it.
    QTest::newRow("paid too high")
        << "1-5-1996"
        << "99999.99"
        << "100000.5" << currency << " Please re-enter paid field, maximum amount 99999.99."
        << "01-05-1996"
        << "99999.99"
        << "";
}

void TestFrmNewRec::refusedEntryStoresNothing() {
    QFETCH(QString, date);
    QFETCH(QString, cost);
    QFETCH(QString, paid);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, dateAfter);
    QFETCH(QString, costAfter);
    QFETCH(QString, paidAfter);
    App app({}, {QStringLiteral("Ann")}, {});
    retype(app.w->TxtDate, date);
    QTest::keyClicks(app.w->TxtCost, cost);
    QTest::keyClicks(app.w->TxtPaid, paid);
    // Notes are typed in each row to show that no kind of refusal clears them.
    QTest::keyClicks(app.w->TxtNotes, QStringLiteral("kept"));
    QTest::mouseClick(app.w->CmndOK, Qt::LeftButton);

    // Exactly one box: checking ends at the first value refused.
    QCOMPARE(msgtest::calls().size(), 1);
    const msgtest::Call call = msgtest::calls().first();
    QCOMPARE(call.title, title);
    QCOMPARE(call.text, text);
    QCOMPARE(call.buttons, Buttons::Ok);
    QCOMPARE(call.icon, Icon::Stop);
    QVERIFY(app.w->isVisible());
    QCOMPARE(app.w->TxtDate->text(), dateAfter);
    QCOMPARE(app.w->TxtCost->text(), costAfter);
    QCOMPARE(app.w->TxtPaid->text(), paidAfter);
    QCOMPARE(app.w->TxtNotes->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(app.p->store().claimCount(), 0);
    // App wrote no claim file here, so any byte found would come from the refused claim.
    QCOMPARE(app.claimFile(), QByteArray());
}

// "typed" goes in first and "pasted" after it; "shown" is what the box must hold then. The filters
// judge single characters and length, not whether the result is a real date or amount.
void TestFrmNewRec::typingAndPastingGoThroughTheFilters_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    // Digits and hyphens stay and the rest is dropped: 1, 2, hyphen, 3, hyphen, 9, 6.
    QTest::newRow("date: slash, point, letters dropped") << "TxtDate"
                                                         << "1/2.x-3a-96"
                                                         << ""
                                                         << "12-3-96";
    // Slashes are removed rather than turned into hyphens, so the digits close up.
    QTest::newRow("date: pasted") << "TxtDate"
                                  << ""
                                  << "03/15/1996 x"
                                  << "03151996";
    // Three characters typed and eight pasted make eleven; the last 9 is cut off to keep to ten.
    QTest::newRow("date: typed and pasted, ten at most") << "TxtDate"
                                                         << "12-"
                                                         << "31-19999"
                                                         << "12-31-1999";
    QTest::newRow("cost: minus and comma dropped") << "TxtCost"
                                                   << "-1,234.5"
                                                   << ""
                                                   << "1234.5";
    // The ninth digit is ignored and the first eight stay.
    QTest::newRow("cost: eight at most") << "TxtCost"
                                         << "123456789"
                                         << ""
                                         << "12345678";
    // Filtering has to come before the limit of eight. Cutting the ten pasted characters first
    // would leave "$1,250.7" and so lose the final 5.
    QTest::newRow("paid: pasted") << "TxtPaid"
                                  << ""
                                  << "$1,250.75-"
                                  << "1250.75";
    QTest::newRow("paid: nothing accepted") << "TxtPaid"
                                            << ""
                                            << "abc"
                                            << "";
}

void TestFrmNewRec::typingAndPastingGoThroughTheFilters() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    App app({}, {}, {});
    // Looked up by object name, so the names in the data rows must match those of the boxes.
    auto* edit = app.w->findChild<FilteredLineEdit*>(box);
    QVERIFY(edit);
    // The date box opens with today's date, which would otherwise take up its ten places.
    edit->clear();
    QTest::keyClicks(edit, typed);
    // A row without pasted text skips the paste, so whatever is on the clipboard cannot get in.
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        // Pasted with the keyboard shortcut, so the text takes the same way in as a user's paste
        // instead of being set directly.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(edit->text(), shown);
}

// Tried on one date box and one amount box. Backspace must leave "12" whole, while Delete clears
// the selected text.
void TestFrmNewRec::backspaceDoesNothingDeleteRemoves() {
    App app({}, {}, {});
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(app.w->TxtDate), static_cast<QLineEdit*>(app.w->TxtCost)}) {
        box->clear();
        QTest::keyClicks(box, QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("12"));
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QString());
    }
    // The notes take any character, 80 at most.
    QTest::keyClicks(app.w->TxtNotes, QString(85, QLatin1Char('x')));
    // 85 characters are typed and the last five are refused.
    QCOMPARE(app.w->TxtNotes->toPlainText(), QString(80, QLatin1Char('x')));
}

// Cancel clears notes, cost and paid, but the date and the picked name stay for the next claim.
void TestFrmNewRec::cancelEmptiesTheEntryBoxes() {
    App app({}, {QStringLiteral("Ann"), QStringLiteral("Bob")}, {QStringLiteral("Dr Who")});
    FrmNewRec* w = app.w;
    clickEntry(w->ListNames, 1);
    retype(w->TxtDate, QStringLiteral("1-2-1996"));
    QTest::keyClicks(w->TxtNotes, QStringLiteral("note"));
    QTest::keyClicks(w->TxtCost, QStringLiteral("5"));
    QTest::keyClicks(w->TxtPaid, QStringLiteral("4"));
    QTest::mouseClick(w->CmndCancel, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(app.claimFile(), QByteArray());
    QCOMPARE(app.p->store().claimCount(), 0);

    QTest::mouseClick(app.p->main->CmndNew, Qt::LeftButton);
    // The date comes back as typed, without leading zeros, since it is OK that rewrites it.
    QCOMPARE(w->TxtDate->text(), QStringLiteral("1-2-1996"));
    QCOMPARE(selectedText(w->ListNames), QStringLiteral("Bob       "));
    QCOMPARE(w->TxtNotes->toPlainText(), QString());
    QCOMPARE(w->TxtCost->text(), QString());
    QCOMPARE(w->TxtPaid->text(), QString());
    QVERIFY(msgtest::calls().isEmpty());
}

// Starts the program on a file that already holds the maximum and checks that OK changes neither
// the claims nor an index.
void TestFrmNewRec::fullClaimFileRefusesAnotherClaim() {
    std::vector<ClaimRecord> claims;
    claims.reserve(size_t(MaxClaims));
    // Numbers run from 1, so each record's number matches its place in the file.
    for (int n = 1; n <= MaxClaims; ++n)
        claims.push_back(claim(n, "Ann", "01-01-1996", "Dr Who"));
    App app(claims, {}, {});
    QCOMPARE(app.p->store().claimCount(), MaxClaims);
    // Both copies are taken after start-up, so anything the program writes while starting does not
    // count as a change.
    const QByteArray before = app.claimFile();
    const QByteArray dateIndex = vxtest::readFile(app.file("date.idx"));
    QTest::keyClicks(app.w->TxtCost, QStringLiteral("5"));
    QTest::mouseClick(app.w->CmndOK, Qt::LeftButton);

    QCOMPARE(msgtest::calls().size(), 1);
    const msgtest::Call call = msgtest::calls().first();
    QCOMPARE(call.title, QStringLiteral("CLAIM FILE FULL"));
    QCOMPARE(call.text, QStringLiteral(" The claim file holds the most claims it can (32767)."));
    QCOMPARE(call.icon, Icon::Stop);
    QCOMPARE(call.buttons, Buttons::Ok);
    QVERIFY(app.claimFile() == before);
    QVERIFY(vxtest::readFile(app.file("date.idx")) == dateIndex);
    QCOMPARE(app.p->store().claimCount(), MaxClaims);
    // The window stays open with its values, as with any other refusal.
    QVERIFY(app.w->isVisible());
    QCOMPARE(app.w->TxtCost->text(), QStringLiteral("5"));
}

// The first file call of OK already fails, so nothing can reach the disk and the user must be able
// to try again without retyping.
void TestFrmNewRec::fileErrorKeepsTheWindowAndItsValues() {
    App app({}, {}, {});
    QTest::keyClicks(app.w->TxtNotes, QStringLiteral("note"));
    QTest::keyClicks(app.w->TxtCost, QStringLiteral("5"));
    QTest::keyClicks(app.w->TxtPaid, QStringLiteral("4"));
    // Set just before the click, so that start-up is not affected, and lifted right after it, so
    // that the test's own reading works.
    faults::failCall(1, EIO, true);
    QTest::mouseClick(app.w->CmndOK, Qt::LeftButton);
    faults::reset();

    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls().first().title, QStringLiteral("FILE ERROR"));
    QVERIFY(msgtest::calls().first().text.contains(QStringLiteral("vorantix.dat")));
    QVERIFY(app.w->isVisible());
    QCOMPARE(app.w->TxtNotes->toPlainText(), QStringLiteral("note"));
    QCOMPARE(app.w->TxtCost->text(), QStringLiteral("5"));
    QCOMPARE(app.w->TxtPaid->text(), QStringLiteral("4"));
    QCOMPARE(app.p->store().claimCount(), 0);
    QCOMPARE(app.claimFile(), QByteArray());

    // The next OK, with the file working again, stores the claim.
    msgtest::clearCalls();
    QTest::mouseClick(app.w->CmndOK, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());
    QCOMPARE(app.p->store().claimCount(), 1);
    // An amount of 5 is 50000 ten-thousandths. The value typed before the failure is the one
    // stored now.
    QCOMPARE(storedClaim(app.claimFile(), 1).money(ClaimRecord::Cost), qint64(50000));
}

// Every call from the Nth on fails, so that taking the claim back out of the
// claim file can fail too.  Either nothing is stored and the window stays
// for another try, or the claim is stored once: the box says so and the
// window closes, so a second OK cannot store it again.
void TestFrmNewRec::claimStoredDespiteErrorsClosesTheWindow() {
    // One claim is on file beforehand, so afterwards a count of 1 means that the new claim was
    // taken back or never written, and 2 that it is stored.
    const std::vector<ClaimRecord> one = {vxtest::makeClaim("Ann", "01-01-1995", "Lab")};
    int storedAnyway = 0, keptOpen = 0;
    // Each round moves the first failing call one further along, so OK breaks off at every stage
    // in turn. The loop ends when no box appears; 100 is only an upper bound.
    for (int n = 1; n < 100; ++n) {
        App app(one, {QStringLiteral("Ann")}, {QStringLiteral("Lab")});
        QTest::keyClicks(app.w->TxtNotes, QStringLiteral("note"));
        msgtest::clearCalls();
        faults::failCall(n, EIO, true);
        QTest::mouseClick(app.w->CmndOK, Qt::LeftButton);
        // Lifted before the claim file is read for the count.
        faults::reset();
        QStringList titles;
        for (const msgtest::Call& c : msgtest::calls())
            titles << c.title;
        // Whole records only: the division drops a part of a record left at the end.
        const int onFile = int(app.claimFile().size() / ClaimRecord::Size);
        if (titles.isEmpty()) {
            QCOMPARE(onFile, 2);
            break; // no call failed any more
        }
        // The error itself is reported first; word that the claim was stored anyway can only
        // follow it.
        QCOMPARE(titles.first(), QStringLiteral("FILE ERROR"));
        // Whatever failed, the store's count must match the records on disk, or the next claim
        // would get a wrong number.
        QCOMPARE(app.p->store().claimCount(), onFile);
        if (onFile == 2) {
            ++storedAnyway;
            QVERIFY2(titles.contains(QStringLiteral("CLAIM STORED")),
                     qPrintable(titles.join(u',')));
            // With the window closed, the same entry cannot be sent in again by a second OK.
            QVERIFY(!app.w->isVisible());
        } else {
            QCOMPARE(onFile, 1);
            ++keptOpen;
            QVERIFY(!titles.contains(QStringLiteral("CLAIM STORED")));
            QVERIFY(app.w->isVisible());
            QCOMPARE(app.w->TxtNotes->text(), QStringLiteral("note"));
        }
    }
    // Both outcomes must have come up at least once, or one of the branches above would have
    // checked nothing.
    QVERIFY(storedAnyway > 0);
    QVERIFY(keptOpen > 0);
}

void TestFrmNewRec::windowLooksRight() {
    App app({}, {QStringLiteral("Ann")}, {QStringLiteral("Dr Who")});
    FrmNewRec* w = app.w;
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("NEW RECORDS"));
    const Qt::WindowFlags flags = w->windowFlags();
    // The hints are customized to keep the title but no close, minimize or maximize button, so the
    // title bar offers no way round OK and Cancel.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint)));

    // The order matters: each caption is compared with the label whose name ends in its index,
    // from LblCaption0 to LblCaption6.
    const QStringList captions{
        "ENTER NEW RECORD DATA", "NAME", "DATE", "PROVIDER", "NOTES", "COST", "PAID"};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("LblCaption%1").arg(i))->text(), captions[i]);
    QCOMPARE(w->CmndCancel->text(), QStringLiteral("&Cancel"));
    QCOMPARE(w->CmndOK->text(), QStringLiteral("&OK"));
    QCOMPARE(w->TxtDate->maxLength(), 10);
    QCOMPARE(w->TxtCost->maxLength(), 8);
    QCOMPARE(w->TxtPaid->maxLength(), 8);
    QCOMPARE(w->TxtNotes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Every control lies inside the window, and each input control has its
    // sunken ring: gray above and left, white below and right.
    const QImage image = w->grab().toImage();
    // Direct children only, because a geometry is given relative to the parent; that of a deeper
    // child could not be compared with the window's rectangle.
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(w->rect().contains(child->geometry()), qPrintable(child->objectName()));
    for (QWidget* control :
         {static_cast<QWidget*>(w->ListNames), static_cast<QWidget*>(w->TxtDate),
          static_cast<QWidget*>(w->ListProv), static_cast<QWidget*>(w->TxtNotes),
          static_cast<QWidget*>(w->TxtCost), static_cast<QWidget*>(w->TxtPaid)}) {
        // The ring is drawn by the window just outside the control. QRect's right() and bottom()
        // are the last pixels inside, so one more is the first outside: left 10 and width 20 give
        // right() 29, and pixel 30 is tested.
        const QRect r = control->geometry();
        QCOMPARE(image.pixelColor(r.center().x(), r.top() - 1), QColor(128, 128, 128));
        QCOMPARE(image.pixelColor(r.left() - 1, r.center().y()), QColor(128, 128, 128));
        QCOMPARE(image.pixelColor(r.center().x(), r.bottom() + 1), QColor(255, 255, 255));
        QCOMPARE(image.pixelColor(r.right() + 1, r.center().y()), QColor(255, 255, 255));
    }
}

// A cue appears when the mouse enters its control and stays when the mouse goes on to another;
// only the window's background takes the cues away.
void TestFrmNewRec::cuesFollowTheMouse() {
    App app({}, {QStringLiteral("Ann")}, {});
    FrmNewRec* w = app.w;
    // The offscreen platform gives the mouse to the first window under it,
    // here the main window, which lies under this one.
    app.p->main->hide();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Same order as the LblCue labels and as the list of controls below.
    const QStringList texts{"Click desired name from list",
                            "Type date changes if desired",
                            "Select provider",
                            "Type comments if desired",
                            "Enter cost of prescription, doctor visit etc.",
                            "Enter amount paid"};
    // One digit for each cue, 1 for visible, so a single comparison covers all six: "000010" means
    // that only the fifth, for the cost, is showing.
    auto shown = [w] {
        QString s;
        for (QLabel* cue : w->LblCue)
            s += cue->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("LblCue%1").arg(i))->text(), texts[i]);
    QCOMPARE(shown(), QStringLiteral("000000"));

    const QList<QWidget*> controls{w->ListNames, w->TxtDate, w->ListProv,
                                   w->TxtNotes,  w->TxtCost, w->TxtPaid};
    // After the last move all six show at once, since no control hides the cue of the one before.
    for (QWidget* c : controls)
        QTest::mouseMove(c, QPoint(c->width() / 2, c->height() / 2));
    QCOMPARE(shown(), QStringLiteral("111111"));
    // The background hides all six.
    QTest::mouseMove(w, QPoint(2, 2));
    QCOMPARE(shown(), QStringLiteral("000000"));

    // With cues off nothing shows; the background still hides.
    QTest::mouseMove(w->TxtCost, QPoint(5, 5));
    QCOMPARE(shown(), QStringLiteral("000010"));
    // Switched off while the cost cue is up. The next two moves must add no cue, yet the one
    // already showing stays until the mouse reaches the background.
    app.p->settings.CuesOff = -1;
    QTest::mouseMove(w->TxtPaid, QPoint(5, 5));
    QTest::mouseMove(w->TxtDate, QPoint(5, 5));
    QCOMPARE(shown(), QStringLiteral("000010"));
    // This point lies near the window's corner, clear of the controls, so the window itself gets
    // the move.
    QTest::mouseMove(w, QPoint(2, 2));
    QCOMPARE(shown(), QStringLiteral("000000"));
}

QTEST_MAIN(TestFrmNewRec)
#include "test_frm_new_rec.moc"
