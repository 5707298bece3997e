// The family members and providers windows, driven through the running
// program: adding and deleting names keeps the three lists of each kind and
// the list file in step.
#include "claims/frm_new_rec.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "name_lists/names.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "reports/frm_mem_dates.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace vx;

namespace {

// Builds the bytes of a list file: fixed-width records one after another, with no separator or
// line end. A short name is filled with blanks and a longer one is cut at width, so {"Ann", "Bob"}
// at width 10 gives exactly 20 bytes. Latin-1 takes one byte per character, which makes width a
// byte count too. No names give an empty array.
QByteArray records(const QStringList& names, int width) {
    QByteArray out;
    for (const QString& n : names)
        out += n.toLatin1().leftJustified(width, ' ', true);
    return out;
}

// The text a list shows for an entry loaded from a record, trailing blanks included. Unlike
// records(), it does not cut, so a string longer than width comes back whole.
QString padded(const QString& s, int width) {
    return s.leftJustified(width, QLatin1Char(' '));
}

// A running program on a fresh data directory, with list files written
// before start-up.
struct App {
    // Declared before the program so that it is destroyed after it: the folder is removed only
    // once the program that works in it is gone.
    QTemporaryDir dir;
    std::unique_ptr<Program> p;

    // Both files are written even when no names are given, so the program starts on empty list
    // files rather than missing ones. They have to be in place before startUp(), which fills the
    // lists from them.
    explicit App(const QStringList& names = {}, const QStringList& providers = {}) {
        vxtest::writeFile(dir.filePath(QStringLiteral("name.lst")), records(names, 10));
        vxtest::writeFile(dir.filePath(QStringLiteral("provider.lst")), records(providers, 30));
        p = std::make_unique<Program>(dir.path());
        p->startUp();
    }
    Names* window(Names::Kind kind) const {
        return kind == Names::Kind::FamilyMembers ? p->namesWindow() : p->providersWindow();
    }
    ListBox* mainList(Names::Kind kind) const {
        return kind == Names::Kind::FamilyMembers ? p->main->ListNames : p->main->ListProv;
    }
    // This box keeps file order for both kinds, while the main window's box is sorted for family
    // members and in file order for providers. Expected lists therefore differ between the two
    // accessors.
    ListBox* newRecList(Names::Kind kind) const {
        return kind == Names::Kind::FamilyMembers ? p->newRecWindow()->ListNames
                                                  : p->newRecWindow()->ListProv;
    }
    // Reads the raw bytes from disk, so a comparison with records() also checks the blank fill and
    // the order of the records, which the lists alone would not show.
    QByteArray file(Names::Kind kind) const {
        return vxtest::readFile(dir.filePath(kind == Names::Kind::FamilyMembers
                                                 ? QStringLiteral("name.lst")
                                                 : QStringLiteral("provider.lst")));
    }
};

// Goes through real key and mouse events, so the text box's length limit applies as it does for a
// user. The box is cleared first because a failed Add leaves its text there, and the new name
// would be joined to it. An empty name types nothing and just clicks Add.
void add(Names* w, const QString& name) {
    w->Text1->clear();
    QTest::keyClicks(w->Text1, name);
    QTest::mouseClick(w->CmndAdd, Qt::LeftButton);
}

// Item views take mouse events on their viewport, so the click is sent there and not to the list
// widget itself. The row has to exist.
void clickEntry(ListBox* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

// A real double click: press and release, then the double-click event.
void doubleClickEntry(ListBox* list, int row) {
    // Worked out once, so that the click and the double-click event land on the same point.
    const QPoint at = list->rowRect(row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Each test builds its own App as a local, so every case has a fresh folder and program. The App
// is gone before cleanup() runs, which means the program still has the message recorder and the
// fixed date while it is being destroyed. Checks compare up to four things after each step: the
// window's list, the main window's box, the new-record window's box and the file.
class TestNames : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each test function and again before each data row. The recorder has to be in
    // place before a program is built, since the tests count the messages shown.
    void init() {
        msgtest::install();
        clock::setFixedToday(QDate(1996, 3, 15));
    }
    // Runs after a failed check as well. A failing QCOMPARE returns from the test at once and may
    // skip the test's own faults::reset(), so the reset here keeps an armed fault from reaching
    // the next test.
    void cleanup() {
        faults::reset();
        msgtest::uninstall();
    }

    void startUpFillsListsSortedAndInFileOrder();
    void addAndDeleteKeepListsAndFileInStep_data();
    void addAndDeleteKeepListsAndFileInStep();
    void deleteRemovesOneMatchingEntryEach();
    void everyBoxShowsTheOneList();
    void deleteOnEmptyProviderListOnlyDisables();
    void emptyOrBlankNameIsRefused_data();
    void emptyOrBlankNameIsRefused();
    void fileErrorsLeaveListsAsTheFileHoldsThem();
    void longProviderIsStoredInThirtyBytes();
    void modesSetSelectAndHeight();
    void selectHandsTheEntryToTheCaller();
    void closedWindowRefillsFromFileWhenShownAgain();
    void windowsLookRight();
};

void TestNames::startUpFillsListsSortedAndInFileOrder() {
    App app({QStringLiteral("Bob"), QStringLiteral("ann"), QStringLiteral("Al"),
             QStringLiteral("Ann")});
    // The order ignores case first: "ann" sorts before "Bob". Between "Ann" and "ann" the capital
    // comes first, although the file holds "ann" earlier, so the tie is not settled by file
    // position.
    const QStringList sorted{padded(QStringLiteral("Al"), 10), padded(QStringLiteral("Ann"), 10),
                             padded(QStringLiteral("ann"), 10), padded(QStringLiteral("Bob"), 10)};
    QCOMPARE(listTexts(app.p->namesWindow()->list()), sorted);
    QCOMPARE(listTexts(app.p->main->ListNames), sorted);
    QCOMPARE(listTexts(app.p->newRecWindow()->ListNames),
             (QStringList{padded(QStringLiteral("Bob"), 10), padded(QStringLiteral("ann"), 10),
                          padded(QStringLiteral("Al"), 10), padded(QStringLiteral("Ann"), 10)}));
    // Entry 0 of each list is selected, as a click would; that enables Delete.
    for (ListBox* l :
         {app.p->namesWindow()->list(), app.p->main->ListNames, app.p->newRecWindow()->ListNames})
        QCOMPARE(selectedRow(l), 0);
    QVERIFY(app.p->namesWindow()->CmndDel->isEnabled());

    // No provider: nothing selected anywhere, Delete as it starts.
    for (ListBox* l : {app.p->providersWindow()->list(), app.p->main->ListProv,
                       app.p->newRecWindow()->ListProv}) {
        QCOMPARE(l->count(), 0);
        QCOMPARE(selectedRow(l), -1);
    }
    // The two kinds differ when they start empty: Delete stays enabled for providers, but is
    // disabled for family members, as the second program below shows.
    QVERIFY(app.p->providersWindow()->CmndDel->isEnabled());

    App empty;
    QVERIFY(!empty.p->namesWindow()->CmndDel->isEnabled());
    QCOMPARE(selectedRow(empty.p->namesWindow()->list()), -1);
}

void TestNames::addAndDeleteKeepListsAndFileInStep_data() {
    QTest::addColumn<Names::Kind>("kind");
    QTest::addColumn<int>("width");
    // The widths are the record lengths of the two list files, used for both the expected bytes
    // and the padded texts.
    QTest::newRow("family members") << Names::Kind::FamilyMembers << 10;
    QTest::newRow("providers") << Names::Kind::Providers << 30;
}

void TestNames::addAndDeleteKeepListsAndFileInStep() {
    QFETCH(Names::Kind, kind);
    QFETCH(int, width);
    const bool family = kind == Names::Kind::FamilyMembers;
    App app;
    Names* w = app.window(kind);
    (family ? app.p->openNamesMaintenance() : app.p->openProvidersMaintenance());
    QVERIFY(QTest::qWaitForWindowExposed(w));

    const QString ann = QStringLiteral("Ann"), bob = QStringLiteral("Bob"),
                  al = QStringLiteral("Al");
    // Added in an order that is not alphabetical, so sorted boxes (Al, Ann, Bob) can be told from
    // file-order boxes (Ann, Bob, Al).
    for (const QString& n : {ann, bob, al})
        add(w, n);
    QVERIFY(msgtest::calls().isEmpty());
    QVERIFY(w->Text1->text().isEmpty());
    // After an Add the focus is on Done, not back in the text box.
    QCOMPARE(w->focusWidget(), w->CmndDone);

    // The names family shows the typed text everywhere; every list of the
    // providers holds the stored record, blanks and all.
    auto mirrored = [&](const QString& s) { return family ? s : padded(s, width); };
    QCOMPARE(listTexts(w->list()), (QStringList{mirrored(al), mirrored(ann), mirrored(bob)}));
    QCOMPARE(listTexts(app.mainList(kind)),
             (family ? QStringList{al, ann, bob}
                     : QStringList{mirrored(ann), mirrored(bob), mirrored(al)}));
    QCOMPARE(listTexts(app.newRecList(kind)),
             (QStringList{mirrored(ann), mirrored(bob), mirrored(al)}));
    // Add appends, so the file keeps the order of typing even though the window shows the names
    // sorted.
    QCOMPARE(app.file(kind), records({ann, bob, al}, width));

    // Deleting Ann rewrites the file in the window's order.
    clickEntry(w->list(), 1);
    QVERIFY(w->CmndDel->isEnabled());
    QTest::mouseClick(w->CmndDel, Qt::LeftButton);
    QCOMPARE(listTexts(w->list()), (QStringList{mirrored(al), mirrored(bob)}));
    // The file-order boxes do not follow the rewrite: they still show Bob before Al, while the
    // file now holds Al before Bob. They would only agree again after the file is read anew.
    QCOMPARE(listTexts(app.mainList(kind)),
             (family ? QStringList{al, bob} : QStringList{mirrored(bob), mirrored(al)}));
    QCOMPARE(listTexts(app.newRecList(kind)), (QStringList{mirrored(bob), mirrored(al)}));
    QCOMPARE(app.file(kind), records({al, bob}, width));
    // Entry 0 is selected again after a deletion, yet Delete is disabled. A selection made by the
    // program is not enough here; the user has to click an entry before deleting another.
    QCOMPARE(selectedRow(w->list()), 0);
    QVERIFY(!w->CmndDel->isEnabled());

    // Deleting the remaining names leaves an empty file and no selection.
    for (int i = 0; i < 2; ++i) {
        // The click is needed in each round, because the deletion before it left Delete disabled.
        // Row 0 is Al in the first round and Bob in the second.
        clickEntry(w->list(), 0);
        QTest::mouseClick(w->CmndDel, Qt::LeftButton);
    }
    QCOMPARE(w->list()->count(), 0);
    QCOMPARE(app.mainList(kind)->count(), 0);
    QCOMPARE(app.newRecList(kind)->count(), 0);
    QCOMPARE(app.file(kind), QByteArray());
    QCOMPARE(selectedRow(w->list()), -1);
    QVERIFY(!w->CmndDel->isEnabled());
    QVERIFY(msgtest::calls().isEmpty());
}

// The boxes of a list show the context's list itself: a name added in the
// window, or put into the list by any other part of the program, is in every
// box at once, in the box's order, and each box keeps its own selection.
void TestNames::everyBoxShowsTheOneList() {
    App app({QStringLiteral("Cy"), QStringLiteral("Ann")});
    Names* w = app.p->namesWindow();
    ListBox* mainBox = app.p->main->ListNames;
    ListBox* newRecBox = app.p->newRecWindow()->ListNames;
    // Compares model pointers, not contents: two boxes holding equal copies would fail here.
    QCOMPARE(mainBox->model(), w->list()->model());
    QCOMPARE(newRecBox->model(), app.p->familyMembers.model(TextList::Order::File));
    const QString cy = padded(QStringLiteral("Cy"), 10), ann = padded(QStringLiteral("Ann"), 10);
    // The main box is sorted, so Cy is row 1 there but row 0 in the new-record box, where start-up
    // already selected it. Choosing a name in the main box also sets the report's name.
    mainBox->setCurrentRow(1); // Cy
    QCOMPARE(app.p->report.name, cy);
    QCOMPARE(selectedText(newRecBox), cy);
    app.p->openNamesMaintenance();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    add(w, QStringLiteral("Bob"));
    const QString bob = QStringLiteral("Bob");
    QCOMPARE(listTexts(w->list()), (QStringList{ann, bob, cy}));
    QCOMPARE(listTexts(mainBox), (QStringList{ann, bob, cy}));
    QCOMPARE(listTexts(newRecBox), (QStringList{cy, ann, bob}));

    // Not through the window at all.
    app.p->familyMembers.append(QStringLiteral("Al"));
    const QString al = QStringLiteral("Al");
    QCOMPARE(listTexts(w->list()), (QStringList{al, ann, bob, cy}));
    QCOMPARE(listTexts(mainBox), (QStringList{al, ann, bob, cy}));
    QCOMPARE(listTexts(newRecBox), (QStringList{cy, ann, bob, al}));

    // The selections stayed on their entries, and so did the report's name.
    QCOMPARE(selectedText(mainBox), cy);
    QCOMPARE(selectedText(newRecBox), cy);
    QCOMPARE(app.p->report.name, cy);
    QCOMPARE(selectedText(w->list()), ann);

    // The memorized ranges the same way: the main window's box shows the
    // memorized-dates window's list.
    QCOMPARE(app.p->main->LstRep->model(), app.p->memDatesWindow()->LstRep->model());
    app.p->rangeNames.append(QStringLiteral("Q1"));
    QCOMPARE(listTexts(app.p->main->LstRep), QStringList{QStringLiteral("Q1")});
    QCOMPARE(listTexts(app.p->memDatesWindow()->LstRep), QStringList{QStringLiteral("Q1")});
}

void TestNames::deleteRemovesOneMatchingEntryEach() {
    // The same name twice, and a typed "Ann" beside the loaded "Ann       ".
    App app({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Ann")});
    Names* w = app.p->namesWindow();
    app.p->openNamesMaintenance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    add(w, QStringLiteral("Ann"));
    // Four entries: a name already in the list is accepted again.
    QCOMPARE(w->list()->count(), 4);

    // The typed entry sorts before the loaded ones (the blanks count).
    clickEntry(w->list(), 0);
    QCOMPARE(selectedText(w->list()), QStringLiteral("Ann"));
    QTest::mouseClick(w->CmndDel, Qt::LeftButton);
    const QStringList rest{padded(QStringLiteral("Ann"), 10), padded(QStringLiteral("Ann"), 10),
                           padded(QStringLiteral("Bob"), 10)};
    QCOMPARE(listTexts(w->list()), rest);
    QCOMPARE(listTexts(app.p->main->ListNames), rest);
    // The entry chosen goes from every list, the file-order one too: the
    // typed one, not another of the same text.
    QCOMPARE(listTexts(app.p->newRecWindow()->ListNames),
             (QStringList{padded(QStringLiteral("Ann"), 10), padded(QStringLiteral("Bob"), 10),
                          padded(QStringLiteral("Ann"), 10)}));
    // The rewrite uses the window's sorted order, so the file now has both Anns before Bob, unlike
    // the file-order box above.
    QCOMPARE(app.file(Names::Kind::FamilyMembers),
             records({QStringLiteral("Ann"), QStringLiteral("Ann"), QStringLiteral("Bob")}, 10));
}

void TestNames::deleteOnEmptyProviderListOnlyDisables() {
    App app;
    Names* w = app.p->providersWindow();
    app.p->openProvidersMaintenance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->CmndDel->isEnabled());
    QTest::mouseClick(w->CmndDel, Qt::LeftButton);
    QVERIFY(!w->CmndDel->isEnabled());
    QCOMPARE(w->list()->count(), 0);
    QCOMPARE(app.file(Names::Kind::Providers), QByteArray());
    // Checked separately because empty content alone need not tell an empty file from a missing
    // one.
    QVERIFY(QFile::exists(app.dir.filePath(QStringLiteral("provider.lst"))));
    QVERIFY(msgtest::calls().isEmpty());
}

void TestNames::emptyOrBlankNameIsRefused_data() {
    QTest::addColumn<Names::Kind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString family =
        QStringLiteral("To add a patient name, type a\nname in the text box and click ADD.");
    const QString providers =
        QStringLiteral("To add a provider name, type a\nname in the text box and click ADD.");
    QTest::newRow("family, empty") << Names::Kind::FamilyMembers << QString() << family;
    QTest::newRow("family, blanks")
        << Names::Kind::FamilyMembers << QStringLiteral("   ") << family;
    QTest::newRow("providers, empty") << Names::Kind::Providers << QString() << providers;
    QTest::newRow("providers, blanks")
        << Names::Kind::Providers << QStringLiteral(" ") << providers;
}

void TestNames::emptyOrBlankNameIsRefused() {
    QFETCH(Names::Kind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    App app;
    Names* w = app.window(kind);
    w->showMaintenanceMode();
    add(w, typed);
    // The count is checked before first(), which must not be called on an empty list. It also
    // shows that the refusal is reported once.
    QCOMPARE(msgtest::calls().size(), 1);
    const msgtest::Call call = msgtest::calls().first();
    QCOMPARE(call.title, QStringLiteral("NO NAME TO ADD"));
    QCOMPARE(call.text, message);
    QCOMPARE(call.buttons, Buttons::Ok);
    QCOMPARE(call.icon, Icon::Stop);
    QCOMPARE(w->list()->count(), 0);
    QCOMPARE(app.mainList(kind)->count(), 0);
    QCOMPARE(app.newRecList(kind)->count(), 0);
    // A blank name that slipped through would show up here as a record of 10 or 30 blanks.
    QCOMPARE(app.file(kind), QByteArray());
}

void TestNames::fileErrorsLeaveListsAsTheFileHoldsThem() {
    App app({QStringLiteral("Ann"), QStringLiteral("Bob")});
    Names* w = app.p->namesWindow();
    app.p->openNamesMaintenance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Ann and Bob are in the same order sorted and in the file, so this one copy can be compared
    // with all three boxes.
    const QStringList lists = listTexts(w->list());
    const QByteArray before = app.file(Names::Kind::FamilyMembers);

    // Append fails.
    faults::failCall(1, ENOSPC, true);
    add(w, QStringLiteral("Cy"));
    faults::reset();
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls().first().title, QStringLiteral("FILE ERROR"));
    QVERIFY(msgtest::calls().first().text.contains(QStringLiteral("name.lst")));
    // The file must be byte for byte as before, with no part of a record left at its end.
    QCOMPARE(app.file(Names::Kind::FamilyMembers), before);
    QCOMPARE(listTexts(w->list()), lists);
    QCOMPARE(listTexts(app.p->main->ListNames), lists);
    QCOMPARE(listTexts(app.p->newRecWindow()->ListNames), lists);
    // The typed name is kept for another try.
    QCOMPARE(w->Text1->text(), QStringLiteral("Cy"));

    // Rewrite fails.
    msgtest::clearCalls();
    // The entry is clicked before the fault is armed, so the selection is made normally and only
    // the deletion meets the error.
    clickEntry(w->list(), 0);
    faults::failCall(1, EIO, true);
    QTest::mouseClick(w->CmndDel, Qt::LeftButton);
    faults::reset();
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls().first().title, QStringLiteral("FILE ERROR"));
    QCOMPARE(app.file(Names::Kind::FamilyMembers), before);
    // The failed rewrite must not leave temp.lst behind.
    QVERIFY(!QFile::exists(app.dir.filePath(QStringLiteral("temp.lst"))));
    QCOMPARE(listTexts(w->list()), lists);
    QCOMPARE(listTexts(app.p->main->ListNames), lists);
    QCOMPARE(listTexts(app.p->newRecWindow()->ListNames), lists);

    // Once the file works again, so do Add and Delete.
    msgtest::clearCalls();
    // Clicks Add without typing. The Cy kept from the failed attempt is what gets stored, which
    // proves that the text survived and that the earlier error left nothing blocked.
    QTest::mouseClick(w->CmndAdd, Qt::LeftButton);
    QCOMPARE(app.file(Names::Kind::FamilyMembers),
             records({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")}, 10));
    QVERIFY(msgtest::calls().isEmpty());
}

void TestNames::longProviderIsStoredInThirtyBytes() {
    App app;
    Names* w = app.p->providersWindow();
    app.p->openProvidersMaintenance();
    // Thirty characters are typed but the box stops at 26, dropping "CDEF". The record is still 30
    // bytes wide, so four blanks follow the 26 characters in the file and in all three lists.
    QTest::keyClicks(w->Text1, QStringLiteral("Northside Family Clinic ABCDEF"));
    const QString cut = QStringLiteral("Northside Family Clinic AB");
    QCOMPARE(w->Text1->text(), cut);
    QTest::mouseClick(w->CmndAdd, Qt::LeftButton);
    QCOMPARE(app.file(Names::Kind::Providers), cut.toLatin1() + "    ");
    QCOMPARE(listTexts(w->list()), QStringList{padded(cut, 30)});
    QCOMPARE(listTexts(app.p->main->ListProv), QStringList{padded(cut, 30)});
    QCOMPARE(listTexts(app.p->newRecWindow()->ListProv), QStringList{padded(cut, 30)});

    // The family members box takes 10 characters.
    QTest::keyClicks(app.p->namesWindow()->Text1, QStringLiteral("Christopher"));
    QCOMPARE(app.p->namesWindow()->Text1->text(), QStringLiteral("Christophe"));
}

void TestNames::modesSetSelectAndHeight() {
    App app;
    struct Case {
        Names* w;
        QAction* menu;
        // Window heights in twips, converted to pixels by twipsY() in the checks.
        int maintenance, selection;
    };
    for (const Case& c : {Case{app.p->namesWindow(), app.p->main->mnuFamily, 3000, 1850},
                          Case{app.p->providersWindow(), app.p->main->mnuProviders, 3800, 2000}}) {
        // The window writes to this field when an entry is selected later on, so the field has to
        // live as long as selection mode lasts. The menu puts the window back into maintenance
        // mode before the field goes out of scope.
        QLineEdit target;
        c.w->showSelectionMode(&target);
        QVERIFY(c.w->isVisible());
        QVERIFY(c.w->CmndSelect->isVisible());
        QCOMPARE(c.w->height(), twipsY(c.selection));
        // Only Select and the list are in view.
        QVERIFY(c.w->list()->geometry().bottom() < c.w->height());
        // The maintenance controls are out of view because the window is too short for them: the
        // text box starts at or below its lower edge.
        QVERIFY(c.w->Text1->geometry().top() >= c.w->height());

        // Triggered while the window is still open in selection mode, so this checks the switch
        // between modes and not just a first opening.
        c.menu->trigger();
        QVERIFY(c.w->isVisible());
        QVERIFY(c.w->CmndSelect->isHidden());
        QCOMPARE(c.w->height(), twipsY(c.maintenance));
        for (QWidget* control :
             {static_cast<QWidget*>(c.w->Text1), static_cast<QWidget*>(c.w->CmndAdd),
              static_cast<QWidget*>(c.w->CmndDel), static_cast<QWidget*>(c.w->CmndDone)})
            QVERIFY(c.w->rect().contains(control->geometry()));

        QTest::mouseClick(c.w->CmndDone, Qt::LeftButton);
        QVERIFY(!c.w->isVisible());
    }
}

void TestNames::selectHandsTheEntryToTheCaller() {
    const QString clinic = QStringLiteral("Northside Family Clinic AB");
    // "Dr Who" sorts before "Northside", so row 0 is Dr Who and row 1 the clinic.
    App app({}, {QStringLiteral("Dr Who"), clinic});
    Names* w = app.p->providersWindow();
    QLineEdit target;
    target.setText(QStringLiteral("old"));
    w->showSelectionMode(&target);
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // The entry as loaded, with the record's trailing blanks.
    clickEntry(w->list(), 1);
    QTest::mouseClick(w->CmndSelect, Qt::LeftButton);
    QCOMPARE(target.text(), padded(clinic, 30));
    QVERIFY(!w->isVisible());

    // A double click does the same.
    w->showSelectionMode(&target);
    doubleClickEntry(w->list(), 0);
    QCOMPARE(target.text(), padded(QStringLiteral("Dr Who"), 30));
    QVERIFY(!w->isVisible());

    // Nothing selected empties the field.
    w->showSelectionMode(&target);
    w->list()->clearSelection();
    QTest::mouseClick(w->CmndSelect, Qt::LeftButton);
    QCOMPARE(target.text(), QString());
    QVERIFY(!w->isVisible());

    // In maintenance mode a double click hands nothing over.
    target.setText(QStringLiteral("kept"));
    // The field was handed over for selection mode earlier; switching to maintenance mode must
    // stop double clicks from writing to it.
    w->showMaintenanceMode();
    doubleClickEntry(w->list(), 0);
    QCOMPARE(target.text(), QStringLiteral("kept"));
    QVERIFY(w->isVisible());
}

void TestNames::closedWindowRefillsFromFileWhenShownAgain() {
    App app({QStringLiteral("Ann")});
    Names* w = app.p->namesWindow();
    app.p->openNamesMaintenance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QString nameLst = app.dir.filePath(QStringLiteral("name.lst"));

    // Hidden with Done, the window keeps its list.
    QTest::mouseClick(w->CmndDone, Qt::LeftButton);
    // Changes the file behind the program's back. If the window read it on reopening, the list
    // would show Cat and Zed instead of Ann.
    vxtest::writeFile(nameLst, records({QStringLiteral("Zed"), QStringLiteral("Cat")}, 10));
    app.p->openNamesMaintenance();
    QCOMPARE(listTexts(w->list()), QStringList{padded(QStringLiteral("Ann"), 10)});

    // Closed by a resize of the main window, it reads the file again.
    app.p->main->resize(app.p->main->width() + 40, app.p->main->height());
    QVERIFY(!w->isVisible());
    app.p->openNamesMaintenance();
    QCOMPARE(listTexts(w->list()),
             (QStringList{padded(QStringLiteral("Cat"), 10), padded(QStringLiteral("Zed"), 10)}));
    // Only once per closing.
    vxtest::writeFile(nameLst, records({QStringLiteral("Bo")}, 10));
    app.p->openNamesMaintenance();
    // The file now holds one name, so a count of 2 shows that this reopening did not read it.
    QCOMPARE(w->list()->count(), 2);
    // Every list of the names shows what was read.
    QCOMPARE(listTexts(app.p->main->ListNames), listTexts(w->list()));
    QCOMPARE(listTexts(app.p->newRecWindow()->ListNames),
             (QStringList{padded(QStringLiteral("Zed"), 10), padded(QStringLiteral("Cat"), 10)}));

    // A name added, then read back blank-filled: the other lists keep their
    // entries and selection; this window's list has none selected.
    vxtest::writeFile(nameLst, records({QStringLiteral("Zed"), QStringLiteral("Cat")}, 10));
    app.p->main->ListNames->setCurrentRow(1); // Zed
    add(w, QStringLiteral("Al"));
    app.p->main->resize(app.p->main->width() + 40, app.p->main->height());
    app.p->openNamesMaintenance();
    // The file gives Al back as a 10-byte record, but the box still shows the typed "Al" without
    // blanks: the matching entry was kept, not replaced. That is why Zed's selection survives, now
    // at row 2 instead of 1.
    QCOMPARE(listTexts(app.p->main->ListNames),
             (QStringList{QStringLiteral("Al"), padded(QStringLiteral("Cat"), 10),
                          padded(QStringLiteral("Zed"), 10)}));
    QCOMPARE(selectedText(app.p->main->ListNames), padded(QStringLiteral("Zed"), 10));
    QCOMPARE(app.p->report.name, padded(QStringLiteral("Zed"), 10));
    QCOMPARE(selectedRow(w->list()), -1);
}

void TestNames::windowsLookRight() {
    App app({QStringLiteral("Ann"), QStringLiteral("Bob")}, {QStringLiteral("Dr Who")});
    struct Case {
        Names* w;
        const char* title;
        const char* list;
        const char* del;
        // In twips, converted by twipsX() in the check.
        int width;
    };
    for (const Case& c :
         {Case{app.p->namesWindow(), "FAMILY MEMBERS", "ListNames", "D&el", 2475},
          Case{app.p->providersWindow(), "PROVIDER NAMES", "ListProv", "D&elete", 3870}}) {
        c.w->showMaintenanceMode();
        QVERIFY(QTest::qWaitForWindowExposed(c.w));
        QCOMPARE(c.w->windowTitle(), QString::fromLatin1(c.title));
        QCOMPARE(c.w->width(), twipsX(c.width));
        QCOMPARE(c.w->list()->objectName(), QString::fromLatin1(c.list));
        // Select is hidden in maintenance mode, but findChild() finds hidden children too, so its
        // caption can be checked here.
        QCOMPARE(c.w->findChild<QPushButton*>(QStringLiteral("CmndSelect"))->text(),
                 QStringLiteral("&Select"));
        QCOMPARE(c.w->CmndAdd->text(), QStringLiteral("&Add"));
        QCOMPARE(c.w->CmndDel->text(), QString::fromLatin1(c.del));
        QCOMPARE(c.w->CmndDone->text(), QStringLiteral("&Done"));

        // A sunken ring right outside the list and the text box: gray above,
        // white below.
        const QImage image = c.w->grab().toImage();
        for (QWidget* control :
             {static_cast<QWidget*>(c.w->list()), static_cast<QWidget*>(c.w->Text1)}) {
            const QRect r = control->geometry();
            // Samples one pixel beyond the middle of each edge. QRect's bottom() and right() are
            // the last pixels inside, so adding 1 gives the first pixel outside, just as
            // subtracting 1 does for top() and left().
            QCOMPARE(image.pixelColor(r.center().x(), r.top() - 1), QColor(128, 128, 128));
            QCOMPARE(image.pixelColor(r.left() - 1, r.center().y()), QColor(128, 128, 128));
            QCOMPARE(image.pixelColor(r.center().x(), r.bottom() + 1), QColor(255, 255, 255));
            QCOMPARE(image.pixelColor(r.right() + 1, r.center().y()), QColor(255, 255, 255));
        }
    }
}

QTEST_MAIN(TestNames)
#include "test_names.moc"
