// The update window driven as a user drives it: opening, stepping, the
// go-to buttons, the field clicks in both modes, the date checks, Save,
// Clear, Delete and Done, with the files compared byte for byte.
#include "claims/frm_date_sel.h"
#include "claims/frm_new_rec.h"
#include "claims/frm_update.h"
#include "claims/validation.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "name_lists/names.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "store/list_files.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/frm_cue.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace vx;
using vxtest::claimFile;
using vxtest::makeClaim;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

// Builds the bytes an index file should hold: two bytes for each record number, in order, each put
// in place with writeInt16. The entries 2, 3, 1 give six bytes, the first pair holding 2. Tests
// use it to compare an index file as a whole, or to lay one down before start().
QByteArray indexBytes(const QList<int>& entries) {
    QByteArray b(entries.size() * 2, '\0');
    for (int i = 0; i < entries.size(); ++i)
        writeInt16(b.data() + 2 * i, qint16(entries[i]));
    return b;
}

// The reverse of indexBytes(): reads an index file back as record numbers, one from each pair of
// bytes. Six bytes are read at offsets 0, 2 and 4. The bound i + 1 < size keeps a lone last byte
// from being read as half a number, so an empty file gives an empty list.
QList<int> indexEntries(const QString& path) {
    const QByteArray b = readFile(path);
    QList<int> out;
    for (int i = 0; i + 1 < b.size(); i += 2)
        out.append(readInt16(b.constData() + i));
    return out;
}

// Three claims whose record order, date order and name order all differ:
// date order 2, 3, 1; name order 2 (Ann), 1 (Bob), 3 (Carl); provider order
// 2 (Clinic), 1 (Dr. Smith), 3 (Lab).
QList<ClaimRecord> threeClaims() {
    // The arguments follow the order of the boxes: name, date, provider, notes, cost, paid, then
    // sent, returned and amount for the primary insurer and the same three for the secondary.
    // Money is counted in ten-thousandths, so 125000 is 12.5 and 400000 is 40. What is left blank
    // here matters to the click tests: claim 1 has nothing sent, claim 2 only a primary sent date,
    // claim 3 everything but the secondary return and amount.
    return {makeClaim({"Bob", "03-20-1996", "Dr. Smith", "checkup", 125000, 50000}),
            makeClaim({"Ann", "01-15-1996", "Clinic", "x-ray", 1000000, 0, "02-01-1996"}),
            makeClaim({"Carl", "03-01-1996", "Lab", "blood", 12345, 0, "03-05-1996", "03-25-1996",
                       400000, "03-26-1996"})};
}

QString title(const msgtest::Call& c) {
    return c.title;
}

// Selects the whole text as a user does from the keyboard.
void selectAll(QWidget* w) {
    // The notes box has several lines, where plain Home and End move only within one line, so Ctrl
    // is needed to reach the start and the end of the text. Keys are used and not the mouse
    // because a click in a box sets off the window's own click rules: a message, today's date or
    // the move to Done.
    if (auto* notes = qobject_cast<QPlainTextEdit*>(w)) {
        QTest::keyClick(notes, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        return;
    }
    QTest::keyClick(w, Qt::Key_Home);
    QTest::keyClick(w, Qt::Key_End, Qt::ShiftModifier);
}

} // namespace

// Each test works on a temporary folder of its own: init() makes it, start() writes a claim file
// and runs the program on it, open() brings up the window as the user does, and the test then
// clicks and types. Results are read from three sides: the boxes on screen, the message boxes
// recorded by msgtest, and the bytes of the files in the folder. A _data method supplies the rows
// for the test of the same name.
class TestFrmUpdate : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void windowLooksAsDocumented();
    void nothingIsClipped();
    void updateDoesNothingWithoutClaims();
    void opensOnLastClaimOfTheOrder_data();
    void opensOnLastClaimOfTheOrder();
    void stepsAndTheirEnabledStates();
    void singleClaim();
    void stepButtonsFollowTheClaimCount_data();
    void stepButtonsFollowTheClaimCount();
    void goToNumber_data();
    void goToNumber();
    void goToNumberFromFirstToLast();
    void claimIsShownAsStored();
    void nameAndProviderBoxesTakeNoTyping();
    void fieldClicks_data();
    void fieldClicks();
    void editModeAnnouncesEveryClick();
    void typingAfterTheMoveToDoneDoesNotPressIt_data();
    void typingAfterTheMoveToDoneDoesNotPressIt();
    void stepAsksSavePromptAndNoKeepsEditMode();
    void yesAtThePromptSavesBeforeMoving();
    void typingInViewingModeIsProtected_data();
    void typingInViewingModeIsProtected();
    void dateBoxFocusOut_data();
    void dateBoxFocusOut();
    void storedDateIsNotCheckedUntilSave();
    void promptedSaveThatFailsStopsTheMove_data();
    void promptedSaveThatFailsStopsTheMove();
    void saveWritesTheShownClaimOnly();
    void saveRefusesAmounts_data();
    void saveRefusesAmounts();
    void saveChecksTheClaimDate();
    void saveChecksEveryChangedDate_data();
    void saveChecksEveryChangedDate();
    void editDateSaveAndDoneRebuild();
    void saveSwitchKeepsTheShownClaim();
    void pickersFillNameAndProvider_data();
    void pickersFillNameAndProvider();
    void clearRestoresStoredValues();
    void deleteClaims_data();
    void deleteClaims();
    void deleteAnsweredNoChangesNothing();
    void deleteOnlyClaimClosesWindow();
    void doneWithoutChangeReloadsExistingIndexes();
    void doneRebuildsMissingIndexes_data();
    void doneRebuildsMissingIndexes();
    void goToDateWithPendingChange();
    void goToDateRebuildsMissingIndexes();
    void reopeningStartsInViewingMode();
    void fileErrorInSaveLeavesFilesAndBoxes();
    void fileErrorInDeleteLeavesFiles();
    void cuesFollowTheMouse();
    void cueTakesNoClickMeantForAControl();
    void cuesOffShowsNoCueAndNoHelpIcon();
    void persistentFailureInDeleteSaysWhatHappened();
    void highBytesRoundTripThroughTheNotes_data();
    void highBytesRoundTripThroughTheNotes();
    void claimChangedOnFileIsNotWritten_data();
    void claimChangedOnFileIsNotWritten();

  private:
    void start(const QList<ClaimRecord>& claims);
    void open();
    QWidget* box(int i) const;
    QString text(int i) const;
    void click(int i);
    void clickButton(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    QString path(const char* name) const { return dir->filePath(QString::fromLatin1(name)); }
    QStringList titles() const;

    // Declared before p, so that if both go with the test object, the program is destroyed first
    // and its folder after it. cleanup() keeps the same order.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> p;
    // Fetched from the program by start(), and fetched again for each new Program. It is not owned
    // here, and it is of no use once cleanup() has reset p.
    FrmUpdate* u = nullptr;
};

// The fixed day is the source of each "03-10-2026" in the tests: it is what a click puts into a
// blank date box. The message box recorder goes in before any Program exists, so that no real box
// can stop the run. This is also called in the middle of a test, by
// persistentFailureInDeleteSaysWhatHappened().
void TestFrmUpdate::init() {
    faults::reset();
    clock::setFixedToday(QDate(2026, 3, 10));
    msgtest::install();
    dir = std::make_unique<QTemporaryDir>();
}

// The faults are switched off first, so that a test which ended with one still armed doesn't carry
// it into the teardown. The program goes before the folder it works in, and the recorder goes
// last, when nothing is left that could ask a question.
void TestFrmUpdate::cleanup() {
    faults::reset();
    p.reset();
    dir.reset();
    msgtest::uninstall();
}

// The claim file must be there before the Program is made, since startUp() reads it. No index is
// written here: a test that needs a certain index writes it before calling start(). Boxes shown
// during the start are cleared at the end, so the counts in the tests begin at zero.
void TestFrmUpdate::start(const QList<ClaimRecord>& claims) {
    writeFile(path(files::Claims), claimFile(claims));
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    u = p->updateWindow();
    QVERIFY(u);
    msgtest::clearCalls();
}

// Opens the window by the Update button of the main window, not by a call to show(), so the
// button's own work runs too: the position on the last claim and the viewing mode.
void TestFrmUpdate::open() {
    // The user clicks Update on the main window.
    p->main->activateWindow();
    // The main window has to be active before Update is pressed, or the activation that follows
    // could arrive in a different order from the one a user causes.
    QVERIFY(QTest::qWaitForWindowActive(p->main));
    p->main->CmndUpdate->click();
    QVERIFY(u->isVisible());
    // The window asked to be activated; the activation arrives as an event.
    QCoreApplication::processEvents();
    // Many tests ask QApplication::focusWidget(), which knows only the focus of the active window.
    // If the update window were not active here, those checks would fail for a reason of their
    // own.
    QCOMPARE(QApplication::activeWindow(), u);
}

// The box numbers used all through the tests: 0 name, 1 date, 2 provider, 3 notes, 4 cost, 5 paid,
// 6 primary sent, 7 primary returned, 8 primary amount, 9 secondary sent, 10 secondary returned,
// 11 secondary amount. Number 3 is a text box of several lines and has its own member, which is
// why it is picked out here and in text() and click().
QWidget* TestFrmUpdate::box(int i) const {
    return i == 3 ? static_cast<QWidget*>(u->TxtNotes) : u->TxtField[size_t(i)];
}

// Gives the text exactly as the box holds it, with the padding blanks of a stored field. Line
// breaks in the notes come out as a bare newline, although the file holds a carriage return and a
// newline.
QString TestFrmUpdate::text(int i) const {
    return i == 3 ? u->TxtNotes->toPlainText() : u->TxtField[size_t(i)]->text();
}

// A text box of several lines takes its mouse events in its viewport, the inner widget that shows
// the text, so the click on the notes goes there. Focus is still reported on the outer widget, the
// one box() returns.
void TestFrmUpdate::click(int i) {
    QTest::mouseClick(i == 3 ? u->TxtNotes->viewport() : box(i), Qt::LeftButton);
}

// The titles of the boxes recorded since the last clearCalls(), in the order shown. Comparing the
// whole list checks the number and the order of the boxes at once, and an empty list means that
// nothing was asked or told.
QStringList TestFrmUpdate::titles() const {
    QStringList out;
    for (const msgtest::Call& c : msgtest::calls())
        out << title(c);
    return out;
}

void TestFrmUpdate::windowLooksAsDocumented() {
    // The window is looked at before open() on purpose: the help icons must still be hidden, while
    // the step buttons already stand as for the last claim of the order, with First and Prev on
    // and Next and Last off.
    start(threeClaims());
    QCOMPARE(u->windowTitle(), QStringLiteral("UPDATE/EDIT RECORDS"));
    QVERIFY(u->isWindow());
    // Without a close button of its own, the window is left by Done, which is where a pending
    // change is asked about and missing indexes are written.
    QVERIFY(!(u->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!u->ImgHelp[0]->isVisible() && !u->ImgHelp[1]->isVisible());
    QVERIFY(!u->CmndNxt->isEnabled() && !u->CmndLast->isEnabled());
    QVERIFY(u->CmndFirst->isEnabled() && u->CmndPrev->isEnabled());

    // Pairs of object name and caption. The object name is what findChild() looks for below, so
    // renaming a control in the window breaks its row here. An ampersand marks the Alt key of a
    // button, and the blanks are compared too, such as the one before " Saves record updates and
    // changes".
    const std::pair<const char*, const char*> texts[] = {
        {"LblCaption14", "RECORD SELECT CONTROLS"},
        {"CmndGoNum", "Go To #"},
        {"CmndFirst", "<<"},
        {"CmndPrev", "<"},
        {"Label1", "#"},
        {"CmndNxt", ">"},
        {"CmndLast", ">>"},
        {"LblCaption15", "SORT"},
        {"CmndGoDate", "Go To Date"},
        {"LblCaption0", "NAME"},
        {"LblCaption1", "DATE"},
        {"LblCaption2", "PROVIDER"},
        {"LblCaption3", "NOTES"},
        {"LblCaption4", "COST"},
        {"LblCaption5", "PAID"},
        {"LblCaption6", "PRIMARY INSURER"},
        {"LblCaption7", "Sent"},
        {"LblCaption8", "Returned"},
        {"LblCaption12", "Amount"},
        {"LblCaption9", "SECONDARY INSURER"},
        {"LblCaption10", "Sent"},
        {"LblCaption11", "Returned"},
        {"LblCaption13", "Amount"},
        {"LblCaption16", "RECORD EDIT CONTROLS"},
        {"CmndClear", "&Clear"},
        {"CmndDel", "D&elete"},
        {"CmndSave", "&Save"},
        {"CmndEdit", "Edi&t"},
        {"CmndDone", "&Done"},
        {"LblCue0", "Finds entered record #"},
        {"LblCue1", "Selects first record"},
        {"LblCue2", "Selects previous record"},
        {"LblCue3", "Selects next record"},
        {"LblCue4", "Selects last record"},
        {"LblCue5", "Displays find date controls"},
        {"LblCue6", "Clears edited fields"},
        {"LblCue7", "Deletes this record!"},
        {"LblCue8", " Saves record updates and changes"},
        {"LblCue9", "Enables field data changes"},
    };
    for (const auto& [name, caption] : texts) {
        // A name that finds no child is reported by itself. A child that is neither a button nor a
        // label leaves the shown text empty and so fails the comparison with its caption.
        QWidget* w = u->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(w, name);
        QString shown;
        if (auto* b = qobject_cast<QPushButton*>(w))
            shown = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            shown = l->text();
        QCOMPARE(shown, QString::fromLatin1(caption));
        // isHidden() is asked and not isVisible(): the window is not open yet, so isVisible()
        // would be false for every child and prove nothing. isHidden() tells whether the cue
        // itself was hidden, so that it stays away when the window is shown.
        if (QByteArray(name).startsWith("LblCue"))
            QVERIFY2(w->isHidden(), name);
    }
    // Each field caption names its box for a screen reader.
    for (int i : {0, 1, 2, 3, 4, 5})
        QCOMPARE(u->LblCaption[size_t(i)]->buddy(), box(i));
    // The two Amount captions break the numbering that captions 0 to 5 share with their boxes:
    // caption 12 belongs to box 8, the primary amount, and caption 13 to box 11, the secondary
    // amount.
    QCOMPARE(u->LblCaption[12]->buddy(), box(8));
    QCOMPARE(u->LblCaption[13]->buddy(), box(11));

    // The doubled blanks inside the two help texts are part of the wording that is compared.
    QCOMPARE(u->Cue1->text(),
             QStringLiteral("These fields are normally filled in using the new record  procedure. "
                            " To edit, click EDIT, then enter data in the appropriate field."));
    QCOMPARE(u->Cue2->text(), QStringLiteral("Primary and secondary field data  is entered "
                                             "directly in the appropriate text box."));
    // The help texts are small windows of their own without a frame, so they can lie outside the
    // update window's edges and are not among its clipped children.
    QVERIFY(u->Cue1->isWindow() && (u->Cue1->windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(u->Cue1->palette().color(QPalette::Window), QColor(255, 255, 0));

    // Widths and filters of the boxes.
    const int widths[12] = {10, 10, 30, 80, 8, 8, 10, 10, 8, 10, 10, 8};
    // A date box holds ten characters, as in 03-20-1996, and a money box eight, as in 99999.99.
    // The notes are taken apart from the rest because their limit of 80 sits on another kind of
    // widget; the 80 in the table only keeps the box numbers in step.
    for (int i = 0; i < 12; ++i) {
        if (i == 3)
            QCOMPARE(u->TxtNotes->maxLength(), 80);
        else
            QCOMPARE(u->TxtField[size_t(i)]->maxLength(), widths[i]);
    }
    // Four characters limit what can be typed to 9999, and leave room for leading zeros as in
    // 0003.
    QCOMPARE(u->TxtGoNum->maxLength(), 4);

    open();
    QVERIFY(vxtest::opensBelowMainWindow(u, p->main));
    // Only opening the window brings the two help icons out; they were checked as hidden above,
    // before open().
    QVERIFY(u->ImgHelp[0]->isVisible() && u->ImgHelp[1]->isVisible());
}

void TestFrmUpdate::nothingIsClipped() {
    start(threeClaims());
    open();
    // Every control lies inside its parent, and no two controls of one
    // parent overlap (cue labels and the surface text float over others).
    const QList<QWidget*> all = u->findChildren<QWidget*>();
    for (QWidget* w : all) {
        QWidget* parent = w->parentWidget();
        // Windows of their own, such as the help texts, are not bound to the parent's area.
        // Children without a name or with a name in "qt_" are parts that Qt makes inside its own
        // widgets, so both are passed over.
        if (w->isWindow() || !parent || w->objectName().isEmpty() ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // geometry() is given in the coordinates of the parent, so it is compared with the
        // parent's rect(), which starts at 0, 0, and not with the parent's own geometry().
        QVERIFY2(parent->rect().contains(w->geometry()), qPrintable(w->objectName()));
        if (w->objectName().startsWith(QLatin1String("LblCue")) ||
            w->objectName() == QLatin1String("SurfaceText"))
            continue;
        // Only children of the same parent are compared, since rectangles measured in different
        // parents have no common origin. Skipping the floating labels on both sides of the
        // comparison matters: a cue is allowed to lie over a button, whichever of the two comes
        // first in the list.
        for (QWidget* other : all) {
            if (other == w || other->parentWidget() != parent || other->objectName().isEmpty() ||
                other->objectName().startsWith(QLatin1String("LblCue")) ||
                other->objectName() == QLatin1String("SurfaceText") ||
                other->objectName().startsWith(QLatin1String("qt_")) || other->isWindow())
                continue;
            QVERIFY2(!w->geometry().intersects(other->geometry()),
                     qPrintable(w->objectName() + QLatin1String(" / ") + other->objectName()));
        }
    }
    // The captions and buttons show their whole text.
    for (QPushButton* b : u->findChildren<QPushButton*>()) {
        // The ampersand is not drawn as a character, so it is taken out before the text is
        // measured.
        const QString caption = QString(b->text()).remove(QLatin1Char('&'));
        // Twelve pixels are kept for the button's border and the space beside the text: a caption
        // 50 pixels wide needs a button of at least 62. The height below gets six pixels in the
        // same way.
        QVERIFY2(b->fontMetrics().horizontalAdvance(caption) + 12 <= b->width(),
                 qPrintable(b->objectName()));
        QVERIFY2(b->fontMetrics().height() + 6 <= b->height(), qPrintable(b->objectName()));
    }
    for (QLabel* l : u->findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("LblCaption")))
            QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->objectName()));
    // "REWRITING INDEX" falls between Edit and Done.
    QVERIFY(twipsX(6000) > u->CmndEdit->geometry().right());
    // The probe is a child of the window so that it takes the font the real text will have. The
    // text starts at 6000 twips from the left, and its whole width must end before Done begins;
    // editDateSaveAndDoneRebuild() checks that it is really shown at that place.
    QLabel probe(QStringLiteral("REWRITING INDEX"), u);
    QVERIFY(twipsX(6000) + probe.sizeHint().width() < u->CmndDone->x());
}

// Both ways in, the button and the menu item, must do nothing when there is no claim: no window
// with empty boxes, and no message either.
void TestFrmUpdate::updateDoesNothingWithoutClaims() {
    start({});
    p->main->CmndUpdate->click();
    p->main->mnuUpdate->trigger();
    QVERIFY(!u->isVisible());
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmUpdate::opensOnLastClaimOfTheOrder_data() {
    // The order column is the number of clicks on Sort, which goes from date to name, to provider
    // and to record number. The rows follow from the orders of threeClaims(): by name the records
    // run 2, 1, 3, so the last is 3 and the first is 2.
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("lastRecord");
    QTest::addColumn<int>("firstRecord");
    QTest::addColumn<QString>("label");
    QTest::newRow("date") << 0 << 1 << 2 << "DATE";
    QTest::newRow("name") << 1 << 3 << 2 << "NAME";
    QTest::newRow("provider") << 2 << 3 << 2 << "PROVIDER";
    QTest::newRow("record") << 3 << 3 << 1 << "#";
}

void TestFrmUpdate::opensOnLastClaimOfTheOrder() {
    QFETCH(int, order);
    QFETCH(int, lastRecord);
    QFETCH(int, firstRecord);
    QFETCH(QString, label);
    start(threeClaims());
    for (int i = 0; i < order; ++i)
        p->main->CmndSort->click();
    open();
    QCOMPARE(u->LblSort->text(), label);
    // A position is a place in the current order, not a record number. In date order the records
    // run 2, 3, 1, so position 3 shows record 1; only in record order are the two the same.
    QCOMPARE(p->updateWindow()->currentPosition(), 3);
    QCOMPARE(u->LblNum->text(), QString::number(lastRecord));
    QCOMPARE(u->shownClaim().recordNumber(), lastRecord);
    clickButton(u->CmndFirst);
    QCOMPARE(u->LblNum->text(), QString::number(firstRecord));
}

void TestFrmUpdate::stepsAndTheirEnabledStates() {
    start(threeClaims());
    open();
    // The four states in the order of the buttons on screen: First, Prev, Next, Last. They go in
    // pairs: the first two are off on the first claim, the last two on the last claim, and all
    // four are on in between.
    auto states = [this] {
        return QList<bool>{u->CmndFirst->isEnabled(), u->CmndPrev->isEnabled(),
                           u->CmndNxt->isEnabled(), u->CmndLast->isEnabled()};
    };
    // The date in box 1 tells which claim is on show, since the three claims have different dates:
    // January is record 2, 1 March is record 3 and 20 March is record 1.
    QCOMPARE(text(1), QStringLiteral("03-20-1996"));
    QCOMPARE(states(), (QList<bool>{true, true, false, false}));
    clickButton(u->CmndFirst);
    QCOMPARE(text(1), QStringLiteral("01-15-1996"));
    QCOMPARE(states(), (QList<bool>{false, false, true, true}));
    clickButton(u->CmndNxt);
    QCOMPARE(text(1), QStringLiteral("03-01-1996"));
    QCOMPARE(states(), (QList<bool>{true, true, true, true}));
    clickButton(u->CmndNxt);
    QCOMPARE(text(1), QStringLiteral("03-20-1996"));
    QCOMPARE(p->updateWindow()->currentPosition(), 3);
    QCOMPARE(states(), (QList<bool>{true, true, false, false}));
    clickButton(u->CmndPrev);
    clickButton(u->CmndPrev);
    QCOMPARE(text(1), QStringLiteral("01-15-1996"));
    QCOMPARE(states(), (QList<bool>{false, false, true, true}));
    clickButton(u->CmndLast);
    QCOMPARE(text(1), QStringLiteral("03-20-1996"));
    QCOMPARE(states(), (QList<bool>{true, true, false, false}));
    // Stepping alone is no change, so no step may have asked whether to save.
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmUpdate::singleClaim() {
    start({makeClaim({"Ann", "01-15-1996", "Clinic"})});
    p->main->mnuUpdate->trigger(); // "&Update/Edit" opens it as the button does
    QVERIFY(u->isVisible());
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    // With one claim the position is both the first and the last, so both pairs of buttons are off
    // at the same time.
    for (QPushButton* b : {u->CmndFirst, u->CmndPrev, u->CmndNxt, u->CmndLast})
        QVERIFY(!b->isEnabled());
    QTest::keyClicks(u->TxtGoNum, QStringLiteral("1"));
    clickButton(u->CmndGoNum);
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    QCOMPARE(text(0), QStringLiteral("Ann       "));
    // Go To # puts the record order in force even when the claim shown stays the same, so the sort
    // label changes from DATE to #.
    QCOMPARE(u->LblSort->text(), QStringLiteral("#"));
    for (QPushButton* b : {u->CmndFirst, u->CmndPrev, u->CmndNxt, u->CmndLast})
        QVERIFY(!b->isEnabled());
}

void TestFrmUpdate::stepButtonsFollowTheClaimCount_data() {
    QTest::addColumn<bool>("recordOrder");
    // Date order: the new claim, dated today, is the latest; record order:
    // it is the last record.
    QTest::newRow("date order, on the latest claim") << false;
    QTest::newRow("record order, on the last record") << true;
}

// The update window is not touched between the new claim and the check of its buttons, so they
// must follow the claim count by themselves. Both rows start at position 3 of 3 and end at
// position 4 of 4.
void TestFrmUpdate::stepButtonsFollowTheClaimCount() {
    // A claim added from the main window while the update window shows
    // the last of the order is reached with Next and Last.
    QFETCH(bool, recordOrder);
    start(threeClaims());
    open();
    if (recordOrder) {
        QTest::keyClicks(u->TxtGoNum, QStringLiteral("3"));
        clickButton(u->CmndGoNum);
    }
    // Position 3 stands for record 1 in the row with date order and for record 3 in the row with
    // record order. Both are the last of their order, which is what the test needs.
    QCOMPARE(u->currentPosition(), 3);
    QVERIFY(!u->CmndNxt->isEnabled() && !u->CmndLast->isEnabled());

    p->main->activateWindow();
    QTest::mouseClick(p->main->CmndNew, Qt::LeftButton);
    QVERIFY(p->newRecWindow()->isVisible());
    // The new claim is accepted with the boxes as the window fills them, and so it carries the
    // fixed day as its date. That makes it the latest of the date order as well as the last
    // record.
    QTest::mouseClick(p->newRecWindow()->CmndOK, Qt::LeftButton);
    QVERIFY(!p->newRecWindow()->isVisible());
    QCOMPARE(p->store().claimCount(), 4);

    // Next and Last were off a moment ago and must be on now, without any step in the window that
    // would have set them afresh.
    QVERIFY(u->CmndNxt->isEnabled() && u->CmndLast->isEnabled());
    QVERIFY(u->CmndFirst->isEnabled() && u->CmndPrev->isEnabled());
    clickButton(u->CmndNxt);
    QCOMPARE(u->LblNum->text(), QStringLiteral("4"));
    QCOMPARE(text(1), QStringLiteral("03-10-2026"));
    QVERIFY(!u->CmndNxt->isEnabled() && !u->CmndLast->isEnabled());
}

void TestFrmUpdate::goToNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("record"); // 0: refused
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("above count") << "4" << 0;
    // The box takes no letters, so after typing x it is still empty and the row ends as the first
    // one does.
    QTest::newRow("letters dropped") << "x" << 0;
    QTest::newRow("two") << "2" << 2;
    // The zeros are kept in the box as typed; only the number they stand for counts, here 3.
    QTest::newRow("leading zeros") << "0003" << 3;
}

void TestFrmUpdate::goToNumber() {
    QFETCH(QString, typed);
    QFETCH(int, record);
    start(threeClaims());
    open();
    QTest::keyClicks(u->TxtGoNum, typed);
    clickButton(u->CmndGoNum);
    // A refused number empties the box and changes nothing else: the order stays by date in both
    // windows, and record 1 stays on show.
    if (record == 0) {
        QCOMPARE(u->TxtGoNum->text(), QString());
        QCOMPARE(u->LblSort->text(), QStringLiteral("DATE"));
        QCOMPARE(p->main->LblSort->text(), QStringLiteral("DATE"));
        QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
        return;
    }
    QCOMPARE(u->TxtGoNum->text(), typed);
    QCOMPARE(p->sortOrder(), SortOrder::Record);
    QCOMPARE(u->LblSort->text(), QStringLiteral("#"));
    QCOMPARE(p->main->LblSort->text(), QStringLiteral("#"));
    QCOMPARE(u->LblNum->text(), QString::number(record));
    QCOMPARE(p->updateWindow()->currentPosition(), record);
    // The list counts from 0 and records from 1, hence the minus one. The shown claim carries its
    // record number, so the expected one gets the same number before the two are compared as a
    // whole.
    ClaimRecord expected = threeClaims()[record - 1];
    expected.setRecordNumber(record);
    QCOMPARE(u->shownClaim().view(), expected.view());
}

void TestFrmUpdate::goToNumberFromFirstToLast() {
    start(threeClaims());
    open();
    // The first claim of the date order has First and Prev off. Going from there straight to the
    // last record must turn over all four buttons, not only the pair at the end reached.
    clickButton(u->CmndFirst);
    QTest::keyClicks(u->TxtGoNum, QStringLiteral("3"));
    clickButton(u->CmndGoNum);
    QCOMPARE(u->LblNum->text(), QStringLiteral("3"));
    QVERIFY(u->CmndFirst->isEnabled() && u->CmndPrev->isEnabled());
    QVERIFY(!u->CmndNxt->isEnabled() && !u->CmndLast->isEnabled());
    // Record-number order from here: Prev is record 2.
    clickButton(u->CmndPrev);
    QCOMPARE(u->LblNum->text(), QStringLiteral("2"));
}

void TestFrmUpdate::claimIsShownAsStored() {
    // Boxes show a text field with the blanks that fill it up to its stored width. Money is shown
    // without needless zeros: 125000 becomes 12.5, 1000000 becomes 100, 12345 becomes 1.2345 and
    // zero becomes a single 0. A date stored without leading zeros stays as it is.
    ClaimRecord c = makeClaim(
        {"Ann", "1-5-1996", "Clinic", "", 125000, 1000000, "02-01-1996", "", 12345, "", "", 0});
    // Blanks at the end of the first line belong to the text and stay, while those at the end of
    // the notes can't be told from the filling of the field and are not shown. The line break is
    // stored as two characters and shown as one.
    c.setText(ClaimRecord::Notes, QStringLiteral("two  \r\nlines   "));
    start({c});
    open();
    const QString expected[12] = {QStringLiteral("Ann       "),
                                  QStringLiteral("1-5-1996  "),
                                  QStringLiteral("Clinic                    "),
                                  QStringLiteral("two  \nlines"),
                                  QStringLiteral("12.5"),
                                  QStringLiteral("100"),
                                  QStringLiteral("02-01-1996"),
                                  QStringLiteral("          "),
                                  QStringLiteral("1.2345"),
                                  QStringLiteral("          "),
                                  QStringLiteral("          "),
                                  QStringLiteral("0")};
    for (int i = 0; i < 12; ++i)
        QCOMPARE(text(i), expected[i]);
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    // Saved untouched, the record is written back byte for byte.
    const QByteArray before = readFile(path(files::Claims));
    // Saving sends each value through the boxes and back: the notes lose their end blanks and
    // their carriage return on screen, money turns into text. All of that has to be undone
    // exactly, or saving a claim untouched would alter the file.
    clickButton(u->CmndSave);
    QCOMPARE(readFile(path(files::Claims)), before);
}

void TestFrmUpdate::nameAndProviderBoxesTakeNoTyping() {
    start(threeClaims());
    open();
    clickButton(u->CmndEdit);
    // Both boxes are filled from their pickers, so even in edit mode keys must not reach the text.
    // Letters, digits, blanks and Backspace are tried, since deleting is a change as well.
    for (int i : {0, 2}) {
        const QString before = text(i);
        // The focus is given by a call and not by a click, because a click in edit mode would open
        // the picker and send the focus on to Done.
        u->TxtField[size_t(i)]->setFocus();
        QTest::keyClicks(u->TxtField[size_t(i)], QStringLiteral("Zed 12-"));
        QTest::keyClick(u->TxtField[size_t(i)], Qt::Key_Backspace);
        QCOMPARE(text(i), before);
    }
}

void TestFrmUpdate::fieldClicks_data() {
    // In the row names, on and off stand for edit mode and viewing mode. In viewing mode a filled
    // box sends the focus to Done and changes nothing. In edit mode it is taken up, with a
    // message, and the claim counts as changed at once. Blank dates and zero amounts are taken up
    // in either mode without a message.
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("record"); // the claim shown (by record number)
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusToDone");
    QTest::addColumn<QString>("textAfter"); // "=" unchanged, "today" 03-10-2026
    QTest::addColumn<bool>("recordChanged");
    QTest::addColumn<bool>("sortKeysChanged");

    const QString none;
    // The two blanks in the middle and the one at the end are part of the message.
    auto editing = [](const char* w) {
        return QStringLiteral("You are editing the %1 field.  CLEAR to cancel edit. ")
            .arg(QString::fromLatin1(w));
    };
    const QString sentFirst = QStringLiteral(" Please enter the SENT date first.");
    // Claim 1: nothing sent; claim 2: primary sent only; claim 3: primary
    // sent, returned and paid, secondary sent.
    QTest::newRow("name off") << 0 << false << 1 << none << true << "=" << false << false;
    // Name and provider are taken up, yet the focus still goes to Done: their text comes from a
    // picker and not from typing. These two and the date are the fields the orders are built on,
    // so only they set the sort key flag.
    QTest::newRow("name on") << 0 << true << 1 << editing("NAME") << true << "=" << true << true;
    QTest::newRow("date off") << 1 << false << 1 << none << true << "=" << false << false;
    // The claim date already holds a value, and the click still replaces it with today's date. The
    // focus stays in the box, so that another date can be typed over it.
    QTest::newRow("date on") << 1 << true << 1 << editing("DATE") << false << "today" << true
                             << true;
    QTest::newRow("provider off") << 2 << false << 1 << none << true << "=" << false << false;
    QTest::newRow("provider on") << 2 << true << 1 << editing("PROVIDER") << true << "=" << true
                                 << true;
    QTest::newRow("notes off") << 3 << false << 1 << none << true << "=" << false << false;
    QTest::newRow("notes on") << 3 << true << 1 << editing("NOTES") << false << "=" << true
                              << false;
    QTest::newRow("cost off") << 4 << false << 1 << none << true << "=" << false << false;
    QTest::newRow("cost on") << 4 << true << 1 << editing("COST") << false << "=" << true << false;
    QTest::newRow("paid on") << 5 << true << 1 << editing("PAID") << false << "=" << true << false;
    // A blank sent date is filled with today's date even in viewing mode, and this is a change
    // that will be asked about at the next step. The edit mode itself stays off.
    QTest::newRow("blank sent off") << 6 << false << 1 << none << false << "today" << true << false;
    QTest::newRow("blank sent on") << 9 << true << 2 << none << false << "today" << true << false;
    QTest::newRow("sent off") << 6 << false << 2 << none << true << "=" << false << false;
    QTest::newRow("sent on") << 6 << true << 2 << editing("SENT") << false << "=" << true << false;
    QTest::newRow("secondary sent on")
        << 9 << true << 3 << editing("SENT") << false << "=" << true << false;
    // A return can't come before its sending, so with a blank sent date the box stays empty and
    // nothing is marked as changed. Claim 1 shows this for the primary insurer and claim 2, in the
    // row below, for the secondary one.
    QTest::newRow("returned, sent blank, off")
        << 7 << false << 1 << sentFirst << false << "=" << false << false;
    QTest::newRow("returned, sent blank, on")
        << 10 << true << 2 << sentFirst << false << "=" << false << false;
    QTest::newRow("blank returned off")
        << 7 << false << 2 << none << false << "today" << true << false;
    QTest::newRow("blank returned on")
        << 10 << true << 3 << none << false << "today" << true << false;
    QTest::newRow("returned off") << 7 << false << 3 << none << true << "=" << false << false;
    QTest::newRow("returned on") << 7 << true << 3 << editing("RETURNED") << false << "=" << true
                                 << false;
    // The text stays 0, but the claim is marked as changed as soon as the box is taken up. A box
    // with an amount in it, as in the row "amount off", is guarded like any other filled box.
    QTest::newRow("zero amount off") << 11 << false << 3 << none << false << "=" << true << false;
    QTest::newRow("zero amount on") << 8 << true << 1 << none << false << "=" << true << false;
    QTest::newRow("amount off") << 8 << false << 3 << none << true << "=" << false << false;
    QTest::newRow("primary amount on")
        << 8 << true << 3 << editing("PRIMARY AMOUNT") << false << "=" << true << false;
}

void TestFrmUpdate::fieldClicks() {
    QFETCH(int, field);
    QFETCH(bool, edit);
    QFETCH(int, record);
    QFETCH(QString, message);
    QFETCH(bool, focusToDone);
    QFETCH(QString, textAfter);
    QFETCH(bool, recordChanged);
    QFETCH(bool, sortKeysChanged);
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    // Going by number shows the wanted claim whatever the date order is. It happens before Edit is
    // pressed and without a pending change, so no prompt gets in the way.
    QTest::keyClicks(u->TxtGoNum, QString::number(record));
    clickButton(u->CmndGoNum);
    if (edit)
        clickButton(u->CmndEdit);
    // The text is read after the claim has been put on show and before the click; the rows marked
    // "=" are compared with it afterwards.
    const QString before = text(field);
    const QByteArray fileBefore = readFile(path(files::Claims));
    msgtest::clearCalls();

    click(field);

    const QList<msgtest::Call> calls = msgtest::calls();
    if (message.isEmpty()) {
        QCOMPARE(calls.size(), 0);
    } else {
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].text, message);
        // The message about the missing sent date is the only one that starts with " Please",
        // which decides the title expected: Information in mixed case for that one, EDITING in
        // capitals for the others.
        const bool sentFirst = message.startsWith(QLatin1String(" Please"));
        QCOMPARE(calls[0].title,
                 sentFirst ? QStringLiteral("Information") : QStringLiteral("EDITING"));
        QCOMPARE(calls[0].buttons, Buttons::Ok);
        QCOMPARE(calls[0].icon, Icon::Information);
    }
    if (focusToDone)
        QCOMPARE(QApplication::focusWidget(), u->CmndDone);
    else
        QCOMPARE(QApplication::focusWidget(), box(field));
    QCOMPARE(text(field), textAfter == QLatin1String("=") ? before : QStringLiteral("03-10-2026"));
    QCOMPARE(u->recordChanged(), recordChanged);
    QCOMPARE(u->sortKeysChanged(), sortKeysChanged);
    QCOMPARE(u->editMode(), edit);
    // A click never writes.
    QCOMPARE(readFile(path(files::Claims)), fileBefore);
}

void TestFrmUpdate::typingAfterTheMoveToDoneDoesNotPressIt_data() {
    // The typed texts are chosen for their blanks: a focused button is normally pressed by Space,
    // and by Enter in a dialog. "new note" has its blank in the middle, and " Ann" starts with
    // one.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");    // Enter pressed after the text
    QTest::addColumn<bool>("mnemonic"); // then closed by Alt+D, else by Space
    QTest::newRow("notes") << 3 << "new note" << true << false;
    QTest::newRow("cost") << 4 << "12 50" << false << true;
    QTest::newRow("name") << 0 << " Ann" << true << false;
}

void TestFrmUpdate::typingAfterTheMoveToDoneDoesNotPressIt() {
    // In viewing mode a click in a guarded box moves the focus to Done; a
    // user who types on, not seeing that, must not close the window.
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(bool, mnemonic);
    start(threeClaims());
    open();
    const QByteArray before = readFile(path(files::Claims));
    const QString shownBefore = text(field);
    click(field);
    QCOMPARE(QApplication::focusWidget(), u->CmndDone);
    // The keys go to Done, since that is where the focus is after the click. None of them may
    // press it, show a box or reach the text of the field that was clicked.
    QTest::keyClicks(u->CmndDone, typed);
    if (enter)
        QTest::keyClick(u->CmndDone, Qt::Key_Return);
    QVERIFY(u->isVisible());
    QCOMPARE(QApplication::focusWidget(), u->CmndDone);
    QCOMPARE(text(field), shownBefore);
    QCOMPARE(msgtest::calls().size(), 0);
    QCOMPARE(readFile(path(files::Claims)), before);
    // Done pressed on purpose still closes: by its mnemonic at once, by
    // Space once the focus has come back to it from the keyboard.
    if (mnemonic) {
        QTest::keyClick(u->CmndDone, Qt::Key_D, Qt::AltModifier);
        // The button pressed by its Alt key is let go a moment later, and only then does the
        // window close, so the check waits for it.
        QTRY_VERIFY(!u->isVisible());
        return;
    }
    // Tab leaves Done and Shift+Tab comes back to it. The focus now arrives from the keyboard, by
    // the user's own doing, and Space presses the button as usual.
    QTest::keyClick(u->CmndDone, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != u->CmndDone);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), u->CmndDone);
    QTest::keyClick(u->CmndDone, Qt::Key_Space);
    QVERIFY(!u->isVisible());
}

// The message belongs to the click and not to the first change: the notes box announces itself
// twice in a row, although the focus was there already.
void TestFrmUpdate::editModeAnnouncesEveryClick() {
    start(threeClaims());
    open();
    clickButton(u->CmndEdit);
    click(3);
    click(3);
    QCOMPARE(titles(), (QStringList{QStringLiteral("EDITING"), QStringLiteral("EDITING")}));
    // Every click in the date box puts today's date back over what was typed.
    click(1);
    selectAll(u->TxtField[1]);
    QTest::keyClicks(u->TxtField[1], QStringLiteral("04-01-1996"));
    QCOMPARE(text(1), QStringLiteral("04-01-1996"));
    click(1);
    QCOMPARE(text(1), QStringLiteral("03-10-2026"));
    // Two boxes from the notes and two from the date: the typing in between adds none.
    QCOMPARE(msgtest::calls().size(), 4);
}

void TestFrmUpdate::stepAsksSavePromptAndNoKeepsEditMode() {
    start(threeClaims());
    open();
    const QByteArray before = readFile(path(files::Claims));
    clickButton(u->CmndEdit);
    // This click marks the claim as changed; edit mode was switched on before it, so the message
    // box that comes with a filled box doesn't appear for this blank one.
    click(6); // blank primary sent of the latest claim: today's date
    QCOMPARE(text(6), QStringLiteral("03-10-2026"));
    msgtest::clearCalls();
    msgtest::queueAnswer(Answer::No);
    clickButton(u->CmndPrev);
    QCOMPARE(msgtest::calls().size(), 1);
    // Taken as a copy, because the list of calls is cleared further down.
    const msgtest::Call prompt = msgtest::calls()[0];
    QCOMPARE(prompt.title, QStringLiteral("SAVE CURRENT RECORD CHANGES? "));
    QCOMPARE(prompt.text, QStringLiteral("Click YES to save current record."));
    QCOMPARE(prompt.buttons, Buttons::YesNo);
    QCOMPARE(prompt.icon, Icon::Question);
    // Moved on without writing.
    QCOMPARE(u->LblNum->text(), QStringLiteral("3"));
    QCOMPARE(readFile(path(files::Claims)), before);
    QVERIFY(!u->recordChanged());
    // Still editing: the cost box of the new claim is taken up at once.
    msgtest::clearCalls();
    // The change was given up with No, but the edit mode was not. Taking up the cost box marks the
    // new claim as changed, which the next step has to ask about.
    click(4);
    QCOMPARE(titles(), QStringList{QStringLiteral("EDITING")});
    // No pending change: the next step asks nothing.
    msgtest::queueAnswer(Answer::No);
    clickButton(u->CmndFirst);
    // Two boxes since the last clearing: EDITING for the cost box and the prompt of this step. The
    // step to the last claim below finds nothing pending and leaves the count at two.
    QCOMPARE(msgtest::calls().size(), 2); // the prompt for the cost click
    clickButton(u->CmndLast);
    QCOMPARE(msgtest::calls().size(), 2);
}

void TestFrmUpdate::yesAtThePromptSavesBeforeMoving() {
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    // Edit is not pressed: the blank sent date of record 1 is filled in viewing mode, and that
    // alone is enough for the prompt.
    click(6);
    msgtest::queueAnswer(Answer::Yes);
    clickButton(u->CmndFirst);
    QCOMPARE(u->LblNum->text(), QStringLiteral("2"));
    claims[0].setText(ClaimRecord::PrimarySent, QStringLiteral("03-10-2026"));
    QCOMPARE(readFile(path(files::Claims)), claimFile(claims));
    // A sent date is no sort key, so the saved claim keeps its place and the date index still
    // reads 2, 3, 1. That is also why First leads to record 2.
    QCOMPARE(indexEntries(path(files::DateIndex)), (QList<int>{2, 3, 1}));
}

void TestFrmUpdate::typingInViewingModeIsProtected_data() {
    // The rows cover both kinds of text box and both ways to put text in, since a paste doesn't
    // come as single keys.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("added");
    QTest::newRow("notes, typed after Tab") << 3 << "type"
                                            << " and more";
    QTest::newRow("cost, typed after Tab") << 4 << "type"
                                           << "9";
    QTest::newRow("primary amount, pasted") << 8 << "paste"
                                            << "12.50";
    QTest::newRow("notes, pasted") << 3 << "paste"
                                   << " pasted";
}

// A box reached with Tab in viewing mode takes typing (the click rules send
// only a mouse to Done); whatever the user puts into it is kept for the save
// prompt, never thrown away by a step.
void TestFrmUpdate::typingInViewingModeIsProtected() {
    QFETCH(int, field);
    QFETCH(QString, how);
    QFETCH(QString, added);
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    QVERIFY(!u->editMode());
    const QByteArray before = readFile(path(files::Claims));
    QWidget* b = box(field);
    // The focus is given with the reason Tab and not by a click, because in viewing mode a click
    // would move it on to Done before anything could be typed.
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), b);
    // The caret at the end of the text, as the keyboard puts it.
    QTest::keyClick(b, Qt::Key_End, field == 3 ? Qt::ControlModifier : Qt::NoModifier);
    // Read after the caret has gone to the end, so that the new text must be exactly the old one
    // with the added part behind it.
    const QString old = text(field);
    if (how == QLatin1String("type")) {
        QTest::keyClicks(b, added);
    } else {
        QApplication::clipboard()->setText(added);
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(text(field), old + added);
    // The claim is marked as changed although the edit mode is off; without this mark the step
    // below would drop the text without a question.
    QVERIFY(u->recordChanged());
    QVERIFY(msgtest::calls().isEmpty());

    msgtest::queueAnswer(Answer::No);
    clickButton(u->CmndPrev);
    QCOMPARE(titles(), QStringList{QStringLiteral("SAVE CURRENT RECORD CHANGES? ")});
    // No: the step goes on, nothing written.
    QCOMPARE(u->LblNum->text(), QStringLiteral("3"));
    QCOMPARE(readFile(path(files::Claims)), before);
    // A claim shown by the program is no change of the user's.
    QVERIFY(!u->recordChanged());
    msgtest::clearCalls();
    // Going back to the changed claim asks nothing: filling the boxes from the file must not be
    // taken for typing.
    clickButton(u->CmndNxt);
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmUpdate::dateBoxFocusOut_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed"); // after the box was emptied; "blank": ten spaces
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("textAfter");
    const QString stored = QStringLiteral("03-01-1996"); // claim 3's date
    // A valid date is left as it was typed: 1-5-1996 doesn't turn into 01-05-1996.
    QTest::newRow("claim date valid, kept as typed") << 1 << "1-5-1996" << QString() << "1-5-1996";
    // An impossible date is taken out and the box is left empty. This differs from the next rows,
    // where the claim date was emptied or blanked by the user: there the stored date comes back,
    // because a claim must have one.
    QTest::newRow("claim date invalid") << 1 << "02-30-1996"
                                        << "Please re-enter date. "
                                        << "";
    QTest::newRow("claim date empty: stored date back") << 1 << ""
                                                        << "Please re-enter date. " << stored;
    QTest::newRow("claim date blank: stored date back") << 1 << "blank"
                                                        << "Please re-enter date. " << stored;
    // 1996 is a leap year and 1997 is not, so the same day passes here and is refused in the next
    // row.
    QTest::newRow("leap day") << 1 << "02-29-1996" << QString() << "02-29-1996";
    QTest::newRow("no leap day") << 1 << "02-29-1997"
                                 << "Please re-enter date. "
                                 << "";
    // The four insurer dates may stay empty, so leaving them empty or blank gives no message and
    // puts nothing back.
    QTest::newRow("primary sent empty") << 6 << "" << QString() << "";
    QTest::newRow("primary sent invalid") << 6 << "02-30-1996"
                                          << "Please re-enter primary sent date. "
                                          << "";
    QTest::newRow("primary returned invalid") << 7 << "04-31-1996"
                                              << "Please re-enter primary returned date. "
                                              << "";
    QTest::newRow("secondary sent invalid") << 9 << "13-01-1996"
                                            << "Please re-enter secondary sent date. "
                                            << "";
    // Month and day without a year are not a date.
    QTest::newRow("secondary returned invalid") << 10 << "1-1"
                                                << "Please re-enter secondary returned date. "
                                                << "";
    QTest::newRow("secondary returned blank") << 10 << "blank" << QString() << "          ";
}

void TestFrmUpdate::dateBoxFocusOut() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, textAfter);
    start(threeClaims());
    open();
    QTest::keyClicks(u->TxtGoNum, QStringLiteral("3"));
    clickButton(u->CmndGoNum);
    // Claim 3 is used because its date differs from that of claim 1, which the window opens on:
    // the date that comes back must be that of the claim on show.
    FilteredLineEdit* b = u->TxtField[size_t(field)];
    b->setFocus();
    QCOMPARE(QApplication::focusWidget(), b);
    selectAll(b);
    QTest::keyClick(b, Qt::Key_Delete);
    QCOMPARE(b->text(), QString());
    if (typed == QLatin1String("blank"))
        b->setText(QString(10, QLatin1Char(' ')));
    else
        QTest::keyClicks(b, typed);
    msgtest::clearCalls();
    // Leaving the box is what starts the check. Tab stands for any way to do so, and the boxes
    // recorded before it have been cleared.
    QTest::keyClick(b, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != b);
    if (message.isEmpty()) {
        QCOMPARE(msgtest::calls().size(), 0);
    } else {
        QCOMPARE(msgtest::calls().size(), 1);
        QCOMPARE(msgtest::calls()[0].title, QStringLiteral("INVALID DATE"));
        QCOMPARE(msgtest::calls()[0].text, message);
        QCOMPARE(msgtest::calls()[0].icon, Icon::Stop);
    }
    QCOMPARE(b->text(), textAfter);
}

void TestFrmUpdate::storedDateIsNotCheckedUntilSave() {
    // A claim stored without a date (an older file) shows; passing through
    // its date box says nothing, but it is not saved without a date.
    start({makeClaim({"Ann", "", "Clinic"})});
    open();
    const QByteArray before = readFile(path(files::Claims));
    // In viewing mode the click moves the focus on to Done, so the date box is entered and left
    // with its blank text. As nothing was changed in it, it must not complain.
    click(1);
    QCOMPARE(QApplication::focusWidget(), u->CmndDone);
    QCOMPARE(msgtest::calls().size(), 0);
    click(6);
    QCOMPARE(text(6), QStringLiteral("03-10-2026"));
    // The change to save is the sent date, but the whole claim is checked, and its blank claim
    // date stops the save.
    clickButton(u->CmndSave);
    QCOMPARE(titles(), QStringList{QStringLiteral("INVALID DATE")});
    QCOMPARE(readFile(path(files::Claims)), before);
    // Edit and a click in the date box give it today's date; then it saves.
    clickButton(u->CmndEdit);
    click(1);
    clickButton(u->CmndSave);
    // The sent date from before the refused save is part of the expected claim: the refusal kept
    // what the other boxes held, and the second save wrote both dates.
    ClaimRecord expected = makeClaim({"Ann", "03-10-2026", "Clinic", "", 0, 0, "03-10-2026"});
    QCOMPARE(readFile(path(files::Claims)), claimFile({expected}));
}

void TestFrmUpdate::promptedSaveThatFailsStopsTheMove_data() {
    // The three buttons stand for the three ways off a claim: to another claim, into the month
    // selector and out of the window. The entries are object names, looked up with findChild()
    // below.
    QTest::addColumn<QString>("button");
    QTest::newRow("Prev") << "CmndPrev";
    QTest::newRow("Go To Date") << "CmndGoDate";
    QTest::newRow("Done") << "CmndDone";
}

void TestFrmUpdate::promptedSaveThatFailsStopsTheMove() {
    // Yes at the prompt runs a Save that refuses the cost: the window stays
    // on the claim with what was typed, and nothing is written.
    QFETCH(QString, button);
    start(threeClaims());
    open();
    const QByteArray before = readFile(path(files::Claims));
    click(6);
    clickButton(u->CmndEdit);
    click(3);
    QTest::keyClick(u->TxtNotes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(u->TxtNotes, QStringLiteral(" typed"));
    u->TxtField[4]->setFocus();
    selectAll(u->TxtField[4]);
    // 100000 is one step above what is taken, since the largest amount is 99999.99.
    QTest::keyClicks(u->TxtField[4], QStringLiteral("100000"));
    msgtest::clearCalls();
    msgtest::queueAnswer(Answer::Yes);
    clickButton(u->findChild<QPushButton*>(button));
    // The order of the two boxes shows that the save was really tried after the Yes, and that no
    // further box followed.
    QCOMPARE(titles(), (QStringList{QStringLiteral("SAVE CURRENT RECORD CHANGES? "),
                                    QStringLiteral("INVALID DOLLAR INPUT")}));
    QVERIFY(u->isVisible());
    QVERIFY(!u->dateSelector());
    // Record 1 at position 3 is where the window opened, so neither the claim nor the order has
    // moved.
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    QCOMPARE(p->updateWindow()->currentPosition(), 3);
    QCOMPARE(text(3), QStringLiteral("checkup typed"));
    QCOMPARE(text(6), QStringLiteral("03-10-2026"));
    // Only the refused amount is emptied. The notes and the sent date above keep what was entered,
    // so the user has one box to mend and not three.
    QCOMPARE(text(4), QString());
    QCOMPARE(readFile(path(files::Claims)), before);
}

void TestFrmUpdate::saveWritesTheShownClaimOnly() {
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    const QByteArray dateIdx = readFile(path(files::DateIndex));
    // The first claim by date is record 2, which is claims[1] in the list; the expected values
    // below are set on that entry only.
    clickButton(u->CmndFirst); // record 2, primary sent, nothing returned
    clickButton(u->CmndEdit);
    click(3);
    QTest::keyClick(u->TxtNotes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(u->TxtNotes, QStringLiteral(" done"));
    // Enter makes a new line in the notes. It is one character on screen and two in the file, as
    // the expected text below shows.
    QTest::keyClick(u->TxtNotes, Qt::Key_Return);
    QTest::keyClicks(u->TxtNotes, QStringLiteral("ok"));
    click(4);
    selectAll(u->TxtField[4]);
    // An amount with two points is read up to the second one: 12.3.4 counts as 12.3, which is
    // stored as 123000.
    QTest::keyClicks(u->TxtField[4], QStringLiteral("12.3.4"));
    click(7); // blank returned: today
    click(8); // zero amount: typed directly
    selectAll(u->TxtField[8]);
    // The largest amount that is taken, stored as MaxAmount.
    QTest::keyClicks(u->TxtField[8], QStringLiteral("99999.99"));
    u->TxtField[9]->setFocus(); // an emptied secondary sent box
    selectAll(u->TxtField[9]);
    QTest::keyClick(u->TxtField[9], Qt::Key_Delete);
    msgtest::clearCalls();
    clickButton(u->CmndSave);
    QCOMPARE(msgtest::calls().size(), 0);
    QVERIFY(!u->editMode() && !u->recordChanged());

    claims[1].setText(ClaimRecord::Notes, QStringLiteral("x-ray done\r\nok"));
    claims[1].setMoney(ClaimRecord::Cost, 123000);
    claims[1].setText(ClaimRecord::PrimaryReturned, QStringLiteral("03-10-2026"));
    // The secondary sent date, emptied above, has no line here: an empty box is stored as the
    // blank field it was before.
    claims[1].setMoney(ClaimRecord::PrimaryAmount, MaxAmount);
    QCOMPARE(readFile(path(files::Claims)), claimFile(claims));
    // Not a sort key: the indexes and the order stay.
    QCOMPARE(readFile(path(files::DateIndex)), dateIdx);
    QCOMPARE(p->sortOrder(), SortOrder::Date);
    QCOMPARE(u->LblSort->text(), QStringLiteral("DATE"));
    // Nothing pending after the save: a step asks no prompt.
    clickButton(u->CmndNxt);
    QCOMPARE(msgtest::calls().size(), 0);
}

void TestFrmUpdate::saveRefusesAmounts_data() {
    // The amounts are checked in the order cost, paid, primary, secondary, and the check stops at
    // the first one refused. The last two rows type the large amounts in the reverse order, so the
    // box named can't simply be the one typed in first.
    QTest::addColumn<QList<int>>("tooLarge");
    QTest::addColumn<int>("emptied");
    QTest::addColumn<QString>("message");
    QTest::newRow("cost") << QList<int>{4} << 4 << " Please re-enter cost field.";
    QTest::newRow("paid") << QList<int>{5} << 5 << " Please re-enter paid field.";
    QTest::newRow("primary") << QList<int>{8} << 8 << " Please re-enter primary amount.";
    QTest::newRow("secondary") << QList<int>{11} << 11 << " Please re-enter secondary amount.";
    QTest::newRow("cost before the others")
        << QList<int>{11, 8, 5, 4} << 4 << " Please re-enter cost field.";
    QTest::newRow("primary before secondary")
        << QList<int>{11, 8} << 8 << " Please re-enter primary amount.";
}

void TestFrmUpdate::saveRefusesAmounts() {
    QFETCH(QList<int>, tooLarge);
    QFETCH(int, emptied);
    QFETCH(QString, message);
    start(threeClaims());
    open();
    const QByteArray before = readFile(path(files::Claims));
    clickButton(u->CmndEdit);
    for (int f : tooLarge) {
        // The focus is set by a call, so no click rule runs and no EDITING box comes up for these
        // fields.
        u->TxtField[size_t(f)]->setFocus();
        selectAll(u->TxtField[size_t(f)]);
        QTest::keyClicks(u->TxtField[size_t(f)], QStringLiteral("100000"));
    }
    click(3);
    QTest::keyClick(u->TxtNotes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(u->TxtNotes, QStringLiteral("more"));
    msgtest::clearCalls();
    clickButton(u->CmndSave);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].title, QStringLiteral("INVALID DOLLAR INPUT"));
    QCOMPARE(msgtest::calls()[0].text, message);
    QCOMPARE(msgtest::calls()[0].icon, Icon::Stop);
    QCOMPARE(text(emptied), QString());
    // Only the box named in the message is emptied; the other large amounts stay as typed and
    // would be refused one by one by later saves.
    for (int f : tooLarge)
        if (f != emptied)
            QCOMPARE(text(f), QStringLiteral("100000"));
    QCOMPARE(text(3), QStringLiteral("checkupmore"));
    QCOMPARE(readFile(path(files::Claims)), before);
    // The flags are cleared: no prompt protects what was typed.
    QVERIFY(!u->editMode() && !u->recordChanged());
}

void TestFrmUpdate::saveChecksTheClaimDate() {
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    const QByteArray before = readFile(path(files::Claims));
    clickButton(u->CmndEdit);
    click(1);
    // Emptied and saved from the keyboard: the box never lost the focus.
    selectAll(u->TxtField[1]);
    QTest::keyClick(u->TxtField[1], Qt::Key_Delete);
    msgtest::clearCalls();
    u->CmndSave->click(); // as Alt+S does: the focus stays in the box
    QCOMPARE(QApplication::focusWidget(), u->TxtField[1]);
    QCOMPARE(titles(), QStringList{QStringLiteral("INVALID DATE")});
    QCOMPARE(msgtest::calls()[0].text, QStringLiteral("Please re-enter date. "));
    // The stored date is back in the box, as it would be after leaving it empty with Tab.
    QCOMPARE(text(1), QStringLiteral("03-20-1996"));
    QCOMPARE(readFile(path(files::Claims)), before);
    // A save that changes the claim date removes the index files. This one was refused, so they
    // must still be there.
    QVERIFY(fileops::exists(path(files::DateIndex)));
}

void TestFrmUpdate::saveChecksEveryChangedDate_data() {
    QTest::addColumn<int>("record");           // the claim shown
    QTest::addColumn<QList<int>>("typedInto"); // each gets 02-30-1996, in this order
    QTest::addColumn<bool>("tooLargeCost");    // the cost box holds 100000 too
    QTest::addColumn<QString>("how");          // the way Save is reached
    QTest::addColumn<int>("refused");          // the box of the message
    QTest::addColumn<QString>("after");        // that box afterwards
    // Claim 1 (the latest): nothing sent; claim 2: primary sent; claim 3:
    // primary sent and returned, secondary sent.
    QTest::newRow("primary sent, Alt+S") << 1 << QList<int>{6} << false << "Alt+S" << 6 << "";
    QTest::newRow("primary returned, Alt+S") << 2 << QList<int>{7} << false << "Alt+S" << 7 << "";
    QTest::newRow("secondary sent, Alt+S") << 1 << QList<int>{9} << false << "Alt+S" << 9 << "";
    QTest::newRow("secondary returned, Alt+S")
        << 3 << QList<int>{10} << false << "Alt+S" << 10 << "";
    QTest::newRow("claim date, Alt+S: the stored date back")
        << 3 << QList<int>{1} << false << "Alt+S" << 1 << "03-01-1996";
    // The click on Save first takes the focus out of the date box, which runs the check there. The
    // save that follows must not show the same message a second time.
    QTest::newRow("Save clicked: checked once, as the focus leaves")
        << 1 << QList<int>{6} << false << "click" << 6 << "";
    QTest::newRow("Yes at the prompt of Done, Alt+D")
        << 1 << QList<int>{9} << false << "Alt+D" << 9 << "";
    QTest::newRow("Yes at the prompt of the month selector's step")
        << 1 << QList<int>{6} << false << "selector" << 6 << "";
    QTest::newRow("the first box in box order")
        << 1 << QList<int>{9, 6} << false << "Alt+S" << 6 << "";
    // The cost of 100000 would be refused too, but the only message expected is the one about the
    // date.
    QTest::newRow("dates before amounts") << 1 << QList<int>{9} << true << "Alt+S" << 9 << "";
}

void TestFrmUpdate::saveChecksEveryChangedDate() {
    // A date typed and saved without the focus leaving its box is checked
    // at Save all the same: nothing impossible reaches the file.
    QFETCH(int, record);
    QFETCH(QList<int>, typedInto);
    QFETCH(bool, tooLargeCost);
    QFETCH(QString, how);
    QFETCH(int, refused);
    QFETCH(QString, after);
    // The table is indexed by box number; the boxes that hold no date have no text. The claim date
    // is simply called date, the others are named by insurer and kind.
    const char* const messages[12] = {nullptr,
                                      "Please re-enter date. ",
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      "Please re-enter primary sent date. ",
                                      "Please re-enter primary returned date. ",
                                      nullptr,
                                      "Please re-enter secondary sent date. ",
                                      "Please re-enter secondary returned date. ",
                                      nullptr};
    start(threeClaims());
    open();
    if (how == QLatin1String("selector")) {
        // Go To Date shows the latest claim and opens the selector beside.
        clickButton(u->CmndGoDate);
        QVERIFY(u->dateSelector());
        u->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(u));
    } else {
        QTest::keyClicks(u->TxtGoNum, QString::number(record));
        clickButton(u->CmndGoNum);
    }
    // In the row with the selector this holds because record 1 is the latest claim, the one Go To
    // Date shows.
    QCOMPARE(u->LblNum->text(), QString::number(record));
    const QByteArray before = readFile(path(files::Claims));
    clickButton(u->CmndEdit);
    if (tooLargeCost) {
        click(4);
        selectAll(u->TxtField[4]);
        QTest::keyClicks(u->TxtField[4], QStringLiteral("100000"));
    }
    for (int f : typedInto) {
        // A click takes the box up (a blank one gets today's date); the
        // typing replaces what it holds.
        click(f);
        // Edit mode is on and none of these boxes is the name or the provider, so the focus stays
        // in the box that was clicked.
        QCOMPARE(QApplication::focusWidget(), box(f));
        selectAll(u->TxtField[size_t(f)]);
        QTest::keyClicks(u->TxtField[size_t(f)], QStringLiteral("02-30-1996"));
        QCOMPARE(text(f), QStringLiteral("02-30-1996"));
    }
    QWidget* const typingIn = QApplication::focusWidget();
    // Clears the EDITING boxes and those of the date checks that ran when the focus went from one
    // box to the next. The Yes queued below is meant for the save prompt of the rows with Done and
    // the selector.
    msgtest::clearCalls();
    msgtest::queueAnswer(Answer::Yes);
    if (how == QLatin1String("Alt+S") || how == QLatin1String("Alt+D")) {
        const bool save = how == QLatin1String("Alt+S");
        QTest::keyClick(typingIn, save ? Qt::Key_S : Qt::Key_D, Qt::AltModifier);
        // A mnemonic presses the button and lets it go a moment later; the
        // focus stays where the typing was.
        QPushButton* pressed = save ? u->CmndSave : u->CmndDone;
        QTRY_VERIFY(!pressed->isDown());
        // With the focus still in the box, the check on leaving it hasn't run, so it has to be the
        // save that finds the bad date.
        QCOMPARE(QApplication::focusWidget(), typingIn);
    } else if (how == QLatin1String("selector")) {
        // The user goes to the selector's window and presses its OK.
        QTest::mouseClick(u->dateSelector()->CmndOK, Qt::LeftButton);
    } else {
        clickButton(u->CmndSave);
    }

    // The save prompt appears only in some rows, so it is left out here and the rest is compared
    // in one way for all of them: exactly one box, with the right text.
    QStringList shown;
    for (const msgtest::Call& c : msgtest::calls())
        if (c.title != QLatin1String("SAVE CURRENT RECORD CHANGES? "))
            shown << c.title + QLatin1Char('|') + c.text;
    QCOMPARE(shown,
             QStringList{QStringLiteral("INVALID DATE|") + QString::fromLatin1(messages[refused])});
    QCOMPARE(readFile(path(files::Claims)), before);
    // The window stays on the claim; the refused box is emptied (the claim
    // date gets its stored date back).
    QVERIFY(u->isVisible());
    QCOMPARE(u->LblNum->text(), QString::number(record));
    QCOMPARE(text(refused), after);
    QVERIFY(!readFile(path(files::Claims)).contains("02-30-1996"));
}

void TestFrmUpdate::editDateSaveAndDoneRebuild() {
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    clickButton(u->CmndFirst); // record 2, the earliest
    clickButton(u->CmndEdit);
    click(1);
    // The click has put today's date in place of 01-15-1996, which makes the earliest claim the
    // latest.
    QCOMPARE(text(1), QStringLiteral("03-10-2026"));
    clickButton(u->CmndSave);
    claims[1].setText(ClaimRecord::ClaimDate, QStringLiteral("03-10-2026"));
    QCOMPARE(readFile(path(files::Claims)), claimFile(claims));
    // Saving a changed sort key makes the stored orders untrue. All three index files are removed,
    // and not only the one for the date.
    for (const char* f : {files::DateIndex, files::NameIndex, files::ProviderIndex})
        QVERIFY2(!fileops::exists(path(f)), f);
    QCOMPARE(u->LblSort->text(), QStringLiteral("#"));
    QCOMPARE(p->main->LblSort->text(), QStringLiteral("#"));
    // Without indexes only the record order is left, so both windows change over to it. The claim
    // stays the same: record 2, which was position 1 by date, is position 2 in the new order.
    QCOMPARE(p->updateWindow()->currentPosition(), 2);
    QCOMPARE(u->LblNum->text(), QStringLiteral("2"));

    // Done writes "REWRITING INDEX" between Edit and Done while it rebuilds.
    bool shownDuringRebuild = false;
    // The text is on screen only while the store is at work, so it can't be looked at after the
    // click. The hook is called by the store during the rebuild and notes whether the text was
    // there, in its place.
    p->store().busyHook = [&](bool busy) {
        if (busy && u->SurfaceText->isVisible() &&
            u->SurfaceText->text() == QLatin1String("REWRITING INDEX") &&
            u->SurfaceText->pos() == QPoint(twipsX(6000), twipsY(6200)))
            shownDuringRebuild = true;
    };
    clickButton(u->CmndDone);
    QVERIFY(shownDuringRebuild);
    QVERIFY(!u->isVisible());
    QVERIFY(!u->SurfaceText->isVisible());
    // By date the records now run 3 (1 March 1996), 1 (20 March 1996), 2 (2026). Name and provider
    // were not changed, so those two come out as they were before.
    QCOMPARE(indexEntries(path(files::DateIndex)), (QList<int>{3, 1, 2}));
    QCOMPARE(indexEntries(path(files::NameIndex)), (QList<int>{2, 1, 3}));
    QCOMPARE(indexEntries(path(files::ProviderIndex)), (QList<int>{2, 1, 3}));
    // The table in date order is compared with the store's general one, to make sure both were
    // loaded again after the rebuild and not only the files.
    QCOMPARE(p->store().DateOrderTable(3).view(), p->store().orderTable(SortOrder::Date, 3).view());
    QCOMPARE(p->store().DateOrderTable(3).text(ClaimRecord::ClaimDate),
             QStringLiteral("03-10-2026"));
    QCOMPARE(p->store().DateOrderTable(3).recordNumber(), 2);
    QVERIFY(!u->sortKeysChanged());
}

void TestFrmUpdate::saveSwitchKeepsTheShownClaim() {
    // Name order: Ann (2), Bob (1), Carl (3).  Bob sits at position 2 of the
    // name order but is record 1.
    start(threeClaims());
    p->main->CmndSort->click();
    open();
    clickButton(u->CmndPrev);
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    QCOMPARE(p->updateWindow()->currentPosition(), 2);
    clickButton(u->CmndEdit);
    click(1);
    clickButton(u->CmndSave);
    QCOMPARE(p->sortOrder(), SortOrder::Record);
    // In record order the position equals the record number, so Bob goes from position 2 to
    // position 1. Keeping the old 2 would have put another claim under the boxes.
    QCOMPARE(p->updateWindow()->currentPosition(), 1);
    // Record 1 is the first of the new order, so First is off now, although the claim was in the
    // middle of the name order.
    QVERIFY(!u->CmndFirst->isEnabled() && u->CmndNxt->isEnabled());
    // Clear reads the same claim again; Next goes on in record order.
    clickButton(u->CmndClear);
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    QCOMPARE(text(1), QStringLiteral("03-10-2026"));
    clickButton(u->CmndNxt);
    QCOMPARE(u->LblNum->text(), QStringLiteral("2"));
}

void TestFrmUpdate::pickersFillNameAndProvider_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<QString>("pick");
    QTest::newRow("Names") << 0 << 1850 << "Dora";
    QTest::newRow("Providers") << 2 << 2000 << "Mercy Hospital Radiology";
}

void TestFrmUpdate::pickersFillNameAndProvider() {
    QFETCH(int, field);
    QFETCH(int, heightTwips);
    QFETCH(QString, pick);
    // The lists are filled before start(), so that the pickers have these entries from the
    // beginning.
    QVERIFY(AppendName(dir->path(), QStringLiteral("Ann")));
    QVERIFY(AppendName(dir->path(), QStringLiteral("Dora")));
    QVERIFY(AppendProvider(dir->path(), QStringLiteral("Clinic")));
    QVERIFY(AppendProvider(dir->path(), QStringLiteral("Mercy Hospital Radiology")));
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    Names* picker = field == 0 ? p->namesWindow() : p->providersWindow();
    QVERIFY(picker);
    QVERIFY(!picker->isVisible());
    // Without Edit the box only sends the focus to Done.
    click(field);
    QVERIFY(!picker->isVisible());
    clickButton(u->CmndEdit);
    click(field);
    QVERIFY(picker->isVisible());
    QVERIFY(picker->CmndSelect->isVisible());
    QCOMPARE(picker->height(), twipsY(heightTwips));
    // Beside the update window, wholly on its screen, not over its boxes.
    QVERIFY(u->screen()->availableGeometry().contains(picker->frameGeometry()));
    // The picker must leave the update window free, as the user compares the two while choosing.
    QVERIFY(!picker->frameGeometry().intersects(u->frameGeometry()));
    ListBox* list = picker->list();
    // The row is looked for by its text, since the order of the list is not this test's concern.
    // Exactly one hit also shows that an entry is not listed twice.
    QList<int> found;
    for (int row = 0; row < list->count(); ++row)
        if (list->text(row).startsWith(pick))
            found.append(row);
    QCOMPARE(found.size(), 1);
    QCOMPARE(list->text(found[0]).trimmed(), pick);
    // The click lands in the middle of the row found, on the viewport, where the list takes its
    // mouse events. It only marks the row; Select passes it on and closes the picker.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->rowRect(found[0]).center());
    QTest::mouseClick(picker->CmndSelect, Qt::LeftButton);
    QVERIFY(!picker->isVisible());
    QCOMPARE(text(field).trimmed(), pick);
    QVERIFY(u->recordChanged() && u->sortKeysChanged());

    clickButton(u->CmndSave);
    // claims[0] is record 1, the claim the window opens on. Only the picked field may differ in
    // the file.
    claims[0].setText(field == 0 ? ClaimRecord::Name : ClaimRecord::Provider, pick);
    QCOMPARE(readFile(path(files::Claims)), claimFile(claims));
    QVERIFY(!p->store().indexFilesExist());
    QCOMPARE(p->main->LblSort->text(), QStringLiteral("#"));
    // Done files the claim into its new place in the orders.
    clickButton(u->CmndDone);
    const char* index = field == 0 ? files::NameIndex : files::ProviderIndex;
    // Names: Ann (2), Carl (3), Dora (1); providers: Clinic (2), Lab (3),
    // Mercy (1).
    QCOMPARE(indexEntries(path(index)), (QList<int>{2, 3, 1}));
    QCOMPARE(
        p->store().orderTable(field == 0 ? SortOrder::Name : SortOrder::Provider, 3).recordNumber(),
        1);
}

void TestFrmUpdate::clearRestoresStoredValues() {
    start(threeClaims());
    open();
    clickButton(u->CmndEdit);
    click(3);
    QTest::keyClick(u->TxtNotes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(u->TxtNotes, QStringLiteral(" changed"));
    // The click on the name changes no text yet, but it already counts as a change to a sort key.
    // Clear has to take back this mark, the picker and the edit mode as well as the text.
    click(0); // a sort key taken up: the Names picker opens
    QVERIFY(u->sortKeysChanged());
    QVERIFY(p->namesWindow()->isVisible());
    clickButton(u->CmndClear);
    QVERIFY(!p->namesWindow()->isVisible());
    QCOMPARE(text(3), QStringLiteral("checkup"));
    QVERIFY(!u->editMode() && !u->recordChanged() && !u->sortKeysChanged());
    // Nothing was saved, so the indexes are still good and the date order stays. A save with the
    // same marks would have changed over to record order.
    QCOMPARE(u->LblSort->text(), QStringLiteral("DATE"));
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    // Viewing again: the cost box is not taken up.
    msgtest::clearCalls();
    click(4);
    QCOMPARE(msgtest::calls().size(), 0);
    QCOMPARE(QApplication::focusWidget(), u->CmndDone);
}

void TestFrmUpdate::deleteClaims_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("deleted");    // record number
    QTest::addColumn<int>("shownAfter"); // record number after renumbering
    QTest::addColumn<bool>("nextEnabled");
    // Date order 2, 3, 1.
    QTest::newRow("last of the date order") << 0 << 3 << 1 << 2 << false;
    // Record 3 goes and no number changes. The order 2, 3, 1 becomes 2, 1, and the claim before is
    // record 2 at position 1, so Next is on.
    QTest::newRow("middle of the date order") << 0 << 2 << 3 << 2 << true;
    QTest::newRow("first of the date order: the new first") << 0 << 1 << 2 << 2 << true;
    QTest::newRow("last record") << 3 << 3 << 3 << 2 << false;
    QTest::newRow("first record: the new first") << 3 << 1 << 1 << 1 << true;
}

void TestFrmUpdate::deleteClaims() {
    QFETCH(int, order);
    QFETCH(int, position);
    QFETCH(int, deleted);
    QFETCH(int, shownAfter);
    QFETCH(bool, nextEnabled);
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    for (int i = 0; i < order; ++i)
        p->main->CmndSort->click();
    open();
    // The window opens at position 3, so Prev is pressed once for position 2 and twice for
    // position 1.
    for (int i = 3; i > position; --i)
        clickButton(u->CmndPrev);
    QCOMPARE(u->LblNum->text(), QString::number(deleted));
    msgtest::clearCalls();
    // No answer is queued, and the claim is deleted all the same: the recorder answers this kind
    // of question with Yes. The test of No has to queue its answer.
    clickButton(u->CmndDel);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].title, QStringLiteral("DELETE RECORD"));
    QCOMPARE(msgtest::calls()[0].text, QStringLiteral("Are you sure?"));
    QCOMPARE(msgtest::calls()[0].buttons, Buttons::YesNo);
    QCOMPARE(msgtest::calls()[0].icon, Icon::Question);
    // Enter alone never deletes.
    QCOMPARE(msgtest::calls()[0].defaultButton, DefaultButton::Second);

    // The record number counts from 1 and the list from 0.
    claims.removeAt(deleted - 1);
    QCOMPARE(readFile(path(files::Claims)), claimFile(claims));
    // The indexes lose the deleted number and the numbers above it move down.
    auto without = [deleted](QList<int> entries) {
        entries.removeAll(deleted);
        for (int& e : entries)
            if (e > deleted)
                --e;
        return entries;
    };
    QCOMPARE(readFile(path(files::DateIndex)), indexBytes(without({2, 3, 1})));
    QCOMPARE(readFile(path(files::NameIndex)), indexBytes(without({2, 1, 3})));
    QCOMPARE(readFile(path(files::ProviderIndex)), indexBytes(without({2, 1, 3})));
    QCOMPARE(p->store().claimCount(), 2);
    QVERIFY(u->isVisible());
    QCOMPARE(u->LblNum->text(), QString::number(shownAfter));
    QCOMPARE(u->shownClaim().recordNumber(), shownAfter);
    QCOMPARE(u->CmndNxt->isEnabled(), nextEnabled);
    QCOMPARE(u->CmndLast->isEnabled(), nextEnabled);
    // First depends on the position alone, whichever row is run.
    QCOMPARE(u->CmndFirst->isEnabled(), p->updateWindow()->currentPosition() > 1);
    QVERIFY(!u->recordChanged());
    // Done then loads the tables from the indexes as the delete left them.
    msgtest::clearCalls();
    // The delete has left complete index files, so Done has nothing to ask and nothing to report.
    clickButton(u->CmndDone);
    QCOMPARE(msgtest::calls().size(), 0);
    QCOMPARE(p->store().claimCount(), 2);
    QCOMPARE(p->store().DateOrderTable(1).recordNumber(), without({2, 3, 1})[0]);
}

void TestFrmUpdate::deleteAnsweredNoChangesNothing() {
    start(threeClaims());
    open();
    const QByteArray before = readFile(path(files::Claims));
    const QByteArray idx = readFile(path(files::DateIndex));
    msgtest::queueAnswer(Answer::No);
    clickButton(u->CmndDel);
    QCOMPARE(readFile(path(files::Claims)), before);
    QCOMPARE(readFile(path(files::DateIndex)), idx);
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    QCOMPARE(p->store().claimCount(), 3);
}

void TestFrmUpdate::deleteOnlyClaimClosesWindow() {
    start({makeClaim({"Ann", "01-15-1996", "Clinic"})});
    open();
    clickButton(u->CmndDel);
    QVERIFY(!u->isVisible());
    // The claim file and the three indexes are left behind as empty files and are not removed, so
    // the next start finds a set that fits together: no claims and no entries.
    QCOMPARE(readFile(path(files::Claims)), QByteArray());
    for (const char* f : {files::DateIndex, files::NameIndex, files::ProviderIndex}) {
        QVERIFY2(fileops::exists(path(f)), f);
        QCOMPARE(readFile(path(f)), QByteArray());
    }
    QCOMPARE(p->store().claimCount(), 0);
    QCOMPARE(p->store().tableSize(), 0);
    // With no claim the Update button does nothing.
    p->main->CmndUpdate->click();
    QVERIFY(!u->isVisible());
}

void TestFrmUpdate::doneWithoutChangeReloadsExistingIndexes() {
    // A date index in insertion order (the later claim first among equal
    // dates), which a rebuild would put the other way round.
    QList<ClaimRecord> claims = {makeClaim({"Ann", "01-15-1996", "Clinic"}),
                                 makeClaim({"Bob", "01-15-1996", "Lab"})};
    writeFile(path(files::DateIndex), indexBytes({2, 1}));
    writeFile(path(files::NameIndex), indexBytes({1, 2}));
    writeFile(path(files::ProviderIndex), indexBytes({1, 2}));
    start(claims);
    open();
    // In the order 2, 1 the last position holds record 1, which shows that the index laid down
    // before the start was used and not built anew.
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    clickButton(u->CmndDone);
    QVERIFY(!u->isVisible());
    // Done without a change must leave the index as it is; a rebuild here would have turned it
    // into 1, 2.
    QCOMPARE(readFile(path(files::DateIndex)), indexBytes({2, 1}));
    QCOMPARE(p->store().DateOrderTable(1).recordNumber(), 2);
    QCOMPARE(msgtest::calls().size(), 0);
}

void TestFrmUpdate::doneRebuildsMissingIndexes_data() {
    // Both rows give up a second change after a first one has been saved. The save has already
    // removed the indexes, so Done must look at what is on disk and not only at the marks of the
    // window.
    QTest::addColumn<QString>("giveUp");
    QTest::newRow("Clear after the save") << "clear";
    QTest::newRow("No at Done's prompt") << "no";
}

void TestFrmUpdate::doneRebuildsMissingIndexes() {
    QFETCH(QString, giveUp);
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    clickButton(u->CmndEdit);
    click(1);
    clickButton(u->CmndSave); // indexes gone
    QVERIFY(!p->store().indexFilesExist());
    clickButton(u->CmndEdit);
    click(0); // sort key taken up again
    QVERIFY(p->namesWindow()->isVisible());
    if (giveUp == QLatin1String("clear"))
        clickButton(u->CmndClear);
    // Checked for the Clear row only: there the mark must be gone, so the rebuild below can't have
    // come from it. In the other row the change is still pending until Done asks.
    QVERIFY(giveUp != QLatin1String("clear") || !u->sortKeysChanged());
    msgtest::clearCalls();
    if (giveUp == QLatin1String("no"))
        msgtest::queueAnswer(Answer::No);
    clickButton(u->CmndDone);
    QVERIFY(!u->isVisible());
    QVERIFY(!p->namesWindow()->isVisible()); // the picker the name click opened
    // Loading index files that aren't there would show up as a file error, so no such box may
    // appear. The save prompt of the other row is allowed.
    for (const msgtest::Call& c : msgtest::calls())
        QVERIFY2(c.title != QLatin1String("FILE ERROR"), qPrintable(c.text));
    // The first change was saved and stays; the name click that was given up leaves no trace. With
    // its date in 2026 record 1 is still the latest, so the date index reads 2, 3, 1 as before.
    claims[0].setText(ClaimRecord::ClaimDate, QStringLiteral("03-10-2026"));
    QCOMPARE(readFile(path(files::Claims)), claimFile(claims));
    QCOMPARE(indexEntries(path(files::DateIndex)), (QList<int>{2, 3, 1}));
    QCOMPARE(indexEntries(path(files::NameIndex)), (QList<int>{2, 1, 3}));
    QCOMPARE(indexEntries(path(files::ProviderIndex)), (QList<int>{2, 1, 3}));
    QCOMPARE(p->store().DateOrderTable(3).recordNumber(), 1);
}

void TestFrmUpdate::goToDateWithPendingChange() {
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    QTest::keyClicks(u->TxtGoNum, QStringLiteral("2"));
    clickButton(u->CmndGoNum);
    QCOMPARE(p->main->LblSort->text(), QStringLiteral("#"));
    // Record 2 has a primary sent date, so its blank returned date may be filled, even in viewing
    // mode.
    click(7); // record 2: primary sent, returned blank: today
    QVERIFY(u->recordChanged());
    msgtest::clearCalls();
    msgtest::queueAnswer(Answer::Yes);
    clickButton(u->CmndGoDate);
    QCOMPARE(titles(), QStringList{QStringLiteral("SAVE CURRENT RECORD CHANGES? ")});
    claims[1].setText(ClaimRecord::PrimaryReturned, QStringLiteral("03-10-2026"));
    // The change is written before the window moves: afterwards it shows record 1, the latest by
    // date, and record 2 would no longer be in the boxes.
    QCOMPARE(readFile(path(files::Claims)), claimFile(claims));
    QCOMPARE(u->LblSort->text(), QStringLiteral("DATE"));
    QCOMPARE(p->main->LblSort->text(), QStringLiteral("DATE"));
    QCOMPARE(p->updateWindow()->currentPosition(), 3);
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    QVERIFY(!u->recordChanged());
    QVERIFY(u->dateSelector());
    QVERIFY(u->dateSelector()->isVisible());
}

void TestFrmUpdate::goToDateRebuildsMissingIndexes() {
    start(threeClaims());
    open();
    clickButton(u->CmndFirst); // record 2
    clickButton(u->CmndEdit);
    click(1);
    clickButton(u->CmndSave); // record 2 now 03-10-2026, indexes gone
    QVERIFY(!p->store().indexFilesExist());
    msgtest::clearCalls();
    // The window needs the date order, and its index was removed by the save. It has to be rebuilt
    // here without waiting for Done, and without a message.
    clickButton(u->CmndGoDate);
    QCOMPARE(msgtest::calls().size(), 0);
    QVERIFY(p->store().indexFilesExist());
    QCOMPARE(indexEntries(path(files::DateIndex)), (QList<int>{3, 1, 2}));
    // The latest claim is now the edited one.
    QCOMPARE(u->LblNum->text(), QStringLiteral("2"));
    QVERIFY(u->dateSelector() && u->dateSelector()->isVisible());
}

void TestFrmUpdate::reopeningStartsInViewingMode() {
    start(threeClaims());
    open();
    clickButton(u->CmndFirst);
    clickButton(u->CmndEdit);
    // Update while the window is open only brings it to the front.
    p->main->CmndUpdate->click();
    // Position 1 and the edit mode are both kept, which shows that the window was not opened
    // afresh. Only after Done does Update start again on the last claim in viewing mode.
    QCOMPARE(p->updateWindow()->currentPosition(), 1);
    QVERIFY(u->editMode());
    clickButton(u->CmndDone);
    QVERIFY(!u->isVisible());
    open();
    QVERIFY(!u->editMode());
    QCOMPARE(p->updateWindow()->currentPosition(), 3);
    QVERIFY(u->CmndFirst->isEnabled() && !u->CmndNxt->isEnabled());
    click(4);
    QCOMPARE(msgtest::calls().size(), 0);
    QCOMPARE(QApplication::focusWidget(), u->CmndDone);
}

void TestFrmUpdate::fileErrorInSaveLeavesFilesAndBoxes() {
    // Every file-system call of a Save that changes a sort key fails once in
    // turn; each time the files stay as they were and the typed date stays.
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    const QByteArray before = readFile(path(files::Claims));
    const QByteArray idx[3] = {readFile(path(files::DateIndex)), readFile(path(files::NameIndex)),
                               readFile(path(files::ProviderIndex))};
    bool saved = false;
    // In round n the call number n fails, so each call of the save has its turn. The loop ends
    // with the first round that shows no box, when n has gone past the calls that matter. The
    // limit of 60 only keeps a save that can't succeed from running for ever.
    for (int n = 1; n < 60 && !saved; ++n) {
        clickButton(u->CmndEdit);
        click(1);
        selectAll(u->TxtField[1]);
        QTest::keyClicks(u->TxtField[1], QStringLiteral("04-04-1996"));
        msgtest::clearCalls();
        faults::failCall(n, EIO);
        clickButton(u->CmndSave);
        // The faults are switched off before the files are read back, or the checks themselves
        // could be hit.
        faults::reset();
        saved = msgtest::calls().isEmpty();
        if (saved)
            break;
        QCOMPARE(titles(), QStringList{QStringLiteral("FILE ERROR")});
        QCOMPARE(readFile(path(files::Claims)), before);
        QCOMPARE(readFile(path(files::DateIndex)), idx[0]);
        QCOMPARE(readFile(path(files::NameIndex)), idx[1]);
        QCOMPARE(readFile(path(files::ProviderIndex)), idx[2]);
        QCOMPARE(text(1), QStringLiteral("04-04-1996"));
        // The marks stay after a failed save, so the user can press Save again and is still asked
        // before leaving the claim.
        QVERIFY(u->recordChanged() && u->sortKeysChanged());
        QCOMPARE(p->sortOrder(), SortOrder::Date);
        // Brings the claim, the marks and the mode back to the start, so that each round begins
        // from the same state.
        clickButton(u->CmndClear);
    }
    QVERIFY(saved);
    claims[0].setText(ClaimRecord::ClaimDate, QStringLiteral("04-04-1996"));
    QCOMPARE(readFile(path(files::Claims)), claimFile(claims));
    QVERIFY(!p->store().indexFilesExist());
}

void TestFrmUpdate::fileErrorInDeleteLeavesFiles() {
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    clickButton(u->CmndPrev); // record 3, in the middle of every order
    const QByteArray before = readFile(path(files::Claims));
    const QByteArray idx[3] = {readFile(path(files::DateIndex)), readFile(path(files::NameIndex)),
                               readFile(path(files::ProviderIndex))};
    int failures = 0;
    for (int n = 1; n < 200; ++n) {
        msgtest::clearCalls();
        faults::failCall(n, ENOSPC);
        clickButton(u->CmndDel);
        faults::reset();
        // The claim count tells whether the delete went through. Boxes can't serve for this, as
        // the question alone always leaves one.
        if (p->store().claimCount() == 2)
            break; // the failure came after the delete
        ++failures;
        QCOMPARE(titles(),
                 (QStringList{QStringLiteral("DELETE RECORD"), QStringLiteral("FILE ERROR")}));
        QCOMPARE(readFile(path(files::Claims)), before);
        QCOMPARE(readFile(path(files::DateIndex)), idx[0]);
        QCOMPARE(readFile(path(files::NameIndex)), idx[1]);
        QCOMPARE(readFile(path(files::ProviderIndex)), idx[2]);
        QCOMPARE(u->LblNum->text(), QStringLiteral("3"));
        QVERIFY(u->isVisible());
    }
    // The count makes sure the loop didn't stop after the first few calls, in which case the
    // putting back of the files would hardly have been tried.
    QVERIFY(failures > 10); // the index rewrites were reached too
    QCOMPARE(p->store().claimCount(), 2);
    claims.removeAt(2);
    QCOMPARE(readFile(path(files::Claims)), claimFile(claims));
    // Record 3 was taken out of 2, 3, 1 and of 2, 1, 3; both leave 2, 1, and no number had to move
    // down.
    QCOMPARE(indexEntries(path(files::DateIndex)), (QList<int>{2, 1}));
    QCOMPARE(indexEntries(path(files::NameIndex)), (QList<int>{2, 1}));
    // The deleted claim is never left on show.
    if (u->isVisible()) {
        ClaimRecord onFile;
        QVERIFY(p->store().readClaim(u->shownClaim().recordNumber(), onFile));
        QCOMPARE(u->shownClaim().view(), onFile.view());
    }
}

// Every call from the Nth on fails, so that putting the files back fails
// too: whichever way it ends, a box says whether the claim was deleted, and
// the window never shows a claim the file does not hold.
void TestFrmUpdate::persistentFailureInDeleteSaysWhatHappened() {
    QList<ClaimRecord> claims = threeClaims();
    const QByteArray before = claimFile(claims);
    QList<ClaimRecord> left = claims;
    left.removeAt(2);
    const QByteArray after = claimFile(left);
    int deleted = 0, notDeleted = 0;
    for (int n = 1; n < 200; ++n) {
        // A round can leave the files half put back, so each one begins with a new folder and a
        // new program. The first cleanup() takes down what the test framework's own init() set up.
        cleanup();
        init();
        start(claims);
        open();
        clickButton(u->CmndPrev); // record 3
        msgtest::clearCalls();
        // The third argument makes the failure last: call n and each one after it fail, until the
        // faults are reset. So the steps that undo a half-done delete fail as well.
        faults::failCall(n, EIO, true);
        clickButton(u->CmndDel);
        faults::reset();
        const QByteArray now = readFile(path(files::Claims));
        // No error box means that the failing calls came after all the work, so the claim must be
        // gone, and larger values of n would bring nothing new.
        if (!titles().contains(QStringLiteral("FILE ERROR"))) {
            QCOMPARE(now, after);
            break; // the failing calls came after the delete
        }
        QStringList texts;
        for (const msgtest::Call& c : msgtest::calls())
            texts << c.text;
        const QString all = texts.join(u'\n');
        const int errors = int(titles().count(QStringLiteral("FILE ERROR")));
        if (now == after && !all.contains(QStringLiteral("The claim was deleted"))) {
            // The delete itself went through; what failed was reading the
            // files again after it, and so does every later call.
            QCOMPARE(p->store().claimCount(), 2);
            break;
        }
        // The file itself decides what the box should have said. It must hold either all three
        // claims or the two that are left, and the store's count must agree with it.
        if (now == after) {
            ++deleted;
            QVERIFY2(all.contains(QStringLiteral("The claim was deleted")), qPrintable(all));
            QCOMPARE(p->store().claimCount(), 2);
        } else {
            QCOMPARE(now, before);
            ++notDeleted;
            QVERIFY2(!all.contains(QStringLiteral("The claim was deleted")), qPrintable(all));
            // More than one error box leaves the user guessing otherwise.
            if (errors > 1)
                QVERIFY2(all.contains(QStringLiteral("The claim was not deleted")),
                         qPrintable(all));
            QCOMPARE(p->store().claimCount(), 3);
        }
        if (u->isVisible()) {
            ClaimRecord onFile;
            QVERIFY(p->store().readClaim(u->shownClaim().recordNumber(), onFile));
            QCOMPARE(u->shownClaim().view(), onFile.view());
        }
    }
    // Both endings must have come up in the rounds, or one half of the checks above would have
    // passed without being run.
    QVERIFY(deleted > 0);
    QVERIFY(notDeleted > 0);
}

void TestFrmUpdate::highBytesRoundTripThroughTheNotes_data() {
    // Two rows, because the notes hold 80 characters and the 128 high bytes don't fit at once.
    // Each row takes 64 of them, which leaves room for the three typed ones.
    QTest::addColumn<int>("first");
    QTest::newRow("0x80 to 0xBF, the no-break space among them") << 0x80;
    QTest::newRow("0xC0 to 0xFF") << 0xC0;
}

// Stored notes of 64 bytes from 0x80 up, edited and saved: every byte stays
// as it was, and typed ones (a no-break space, an accented letter, the euro
// sign) are stored as their own bytes.
void TestFrmUpdate::highBytesRoundTripThroughTheNotes() {
    QFETCH(int, first);
    QByteArray stored;
    for (int b = first; b < first + 64; ++b)
        stored.append(char(b));
    QList<ClaimRecord> claims = threeClaims();
    // The bytes are turned into text by code page 1252. Five bytes of the first row, 0x81 among
    // them, have no character of their own there, and they must come back unchanged too.
    claims[0].setText(ClaimRecord::Notes, fromCp1252(stored));
    start(claims);
    open(); // record 1, last in date order
    QCOMPARE(u->LblNum->text(), QStringLiteral("1"));
    clickButton(u->CmndEdit);
    click(3);
    QTest::keyClick(u->TxtNotes, Qt::Key_End, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("\u00a0\u00e9\u20ac")) {
        // Typed as a keyboard layout gives them: a key event with its text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(u->TxtNotes, &press);
    }
    msgtest::clearCalls();
    clickButton(u->CmndSave);
    QCOMPARE(titles(), QStringList());
    ClaimRecord onFile;
    QVERIFY(p->store().readClaim(1, onFile));
    // The raw bytes of the field are taken by offset and width, not through text(), so that no
    // conversion on the way back can hide a byte that was changed.
    const QByteArray notes =
        QByteArray(onFile.data() + ClaimRecord::Notes.offset, ClaimRecord::Notes.width);
    // 64 stored bytes and 3 typed ones make 67; what follows is the filling of the field. The
    // no-break space is stored as A0, the accented letter as E9 and the euro sign as 80.
    QCOMPARE(notes.left(67), stored + QByteArray("\xa0\xe9\x80"));
}

void TestFrmUpdate::claimChangedOnFileIsNotWritten_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("save, the claim edited elsewhere") << true << false;
    QTest::newRow("delete, the claim edited elsewhere") << false << false;
    QTest::newRow("save, the claim gone from the file") << true << true;
    QTest::newRow("delete, the claim gone from the file") << false << true;
}

// Another program replaces the claim file while the window shows claim 3:
// Save and Delete say so, write nothing, and the window shows the files as
// they are now.
void TestFrmUpdate::claimChangedOnFileIsNotWritten() {
    QFETCH(bool, save);
    QFETCH(bool, shortened);
    QList<ClaimRecord> claims = threeClaims();
    start(claims);
    open();
    clickButton(u->CmndPrev); // record 3 (date order 2, 3, 1)
    QCOMPARE(u->LblNum->text(), QStringLiteral("3"));
    // The shortened file holds only two claims, so record 3, which is on show, no longer exists in
    // it. In the other rows record 3 is still there with other notes.
    if (shortened)
        claims.removeLast();
    else
        claims[2].setText(ClaimRecord::Notes, QStringLiteral("changed elsewhere"));
    const QByteArray replaced = claimFile(claims);
    // Written behind the program's back: its tables and the boxes still hold the old claim.
    writeFile(path(files::Claims), replaced);
    if (save) {
        clickButton(u->CmndEdit);
        click(3);
        QTest::keyClicks(u->TxtNotes, QStringLiteral(" mine"));
    }
    msgtest::clearCalls();
    clickButton(save ? u->CmndSave : u->CmndDel);

    // The title is looked for and the list not compared as a whole, since a delete also shows its
    // question and the edit mode its own box.
    QVERIFY2(titles().contains(QStringLiteral("CLAIM CHANGED")), qPrintable(titles().join(u',')));
    QVERIFY(!titles().contains(QStringLiteral("FILE ERROR")));
    QCOMPARE(readFile(path(files::Claims)), replaced);
    // The store has read the file again: two claims in the shortened rows, three in the others.
    QCOMPARE(p->store().claimCount(), int(claims.size()));
    QVERIFY(!u->recordChanged());
    ClaimRecord onFile;
    QVERIFY(p->store().readClaim(u->shownClaim().recordNumber(), onFile));
    // The window must show a claim that is on file now. Which one it is after a shortening is left
    // open, so it is read by the number the window gives.
    QCOMPARE(u->shownClaim().view(), onFile.view());
    if (!shortened)
        QCOMPARE(text(3), QStringLiteral("changed elsewhere"));
}

void TestFrmUpdate::cuesFollowTheMouse() {
    start(threeClaims());
    open();
    // The mouse finds the topmost window under it; the main window shares
    // the top left corner.
    p->main->hide();
    // The mouse comes into the window over its background.
    QTest::mouseMove(u, QPoint(u->width() - 3, u->height() - 3));
    // The numbers of the cues in view, in rising order. They are the numbers in the LblCue names:
    // 0 Go To #, 1 to 4 the step buttons, 5 Go To Date, 6 to 9 Clear, Delete, Save and Edit.
    auto shown = [this] {
        QList<int> out;
        for (int i = 0; i < 10; ++i)
            if (u->LblCue[size_t(i)]->isVisible())
                out << i;
        return out;
    };
    QTest::mouseMove(u->CmndFirst);
    QCOMPARE(shown(), QList<int>{1});
    QTest::mouseMove(u->CmndPrev);
    QCOMPARE(shown(), QList<int>{2});
    QTest::mouseMove(u->CmndGoNum);
    // Moving to a button doesn't always take the former cue away: 2 stays beside 0 here, while 1
    // went when the mouse came to Prev. Later 6 stays beside 8 and 7 beside 9. The bare part of
    // the frame clears them.
    QCOMPARE(shown(), (QList<int>{0, 2}));
    QTest::mouseMove(u->Frame4, QPoint(u->Frame4->width() - 4, u->Frame4->height() - 4));
    QCOMPARE(shown(), QList<int>{});
    QTest::mouseMove(u->CmndClear);
    QTest::mouseMove(u->CmndSave);
    QCOMPARE(shown(), (QList<int>{6, 8}));
    QTest::mouseMove(u->CmndDel);
    QCOMPARE(shown(), QList<int>{7});
    QTest::mouseMove(u->CmndEdit);
    QCOMPARE(shown(), (QList<int>{7, 9}));
    QTest::mouseMove(u->ImgHelp[0]);
    QVERIFY(u->Cue1->isVisible());
    QTest::mouseMove(u->ImgHelp[1]);
    QVERIFY(u->Cue2->isVisible());
    // Each help text goes away over certain parts of the window only: Frame1 takes away the first
    // and leaves the second, which goes over Frame3. The points near the corners are chosen to hit
    // the frame and none of its controls.
    QTest::mouseMove(u->Frame1, QPoint(u->Frame1->width() - 4, u->Frame1->height() - 4));
    QVERIFY(!u->Cue1->isVisible());
    QVERIFY(u->Cue2->isVisible());
    QTest::mouseMove(u->Frame3, QPoint(u->Frame3->width() - 4, u->Frame3->height() - 4));
    QVERIFY(!u->Cue2->isVisible());
    QCOMPARE(shown(), QList<int>{});
    QTest::mouseMove(u->CmndGoDate);
    QTest::mouseMove(u->ImgHelp[0]);
    QCOMPARE(shown(), QList<int>{5});
    // The background of the window clears everything, the button cues as well as the help text.
    QTest::mouseMove(u, QPoint(u->width() - 3, u->height() - 3));
    QCOMPARE(shown(), QList<int>{});
    QVERIFY(!u->Cue1->isVisible());
    clickButton(u->CmndDone);
    // The help texts are windows of their own, so closing the update window has to hide them too,
    // or they would be left on the screen.
    QVERIFY(!u->Cue1->isVisible() && !u->Cue2->isVisible());
}

void TestFrmUpdate::cueTakesNoClickMeantForAControl() {
    start(threeClaims());
    open();
    p->main->hide();
    // Once the mouse has rested on Go To #, its cue lies over the
    // record-number box; a click on the box reaches the box all the same.
    QTest::mouseMove(u, QPoint(u->width() - 3, u->height() - 3));
    QTest::mouseMove(u->CmndGoNum);
    clickButton(u->CmndGoNum); // with the box empty: nothing happens
    QCOMPARE(QApplication::focusWidget(), u->CmndGoNum);
    QVERIFY(u->LblCue[0]->isVisible());
    const QPoint onBox = u->TxtGoNum->mapTo(u, u->TxtGoNum->rect().center());
    // Makes sure the point of the click really lies under the cue. If the layout changed so that
    // it didn't, the test would pass without testing anything.
    QVERIFY(QRect(u->LblCue[0]->mapTo(u, QPoint(0, 0)), u->LblCue[0]->size()).contains(onBox));
    // The click is sent to the window and not to the box, so that Qt itself has to find the widget
    // under the point. Sent to the box directly, it would arrive there whatever lay on top.
    QTest::mouseClick(u->windowHandle(), Qt::LeftButton, Qt::NoModifier, onBox);
    QCOMPARE(QApplication::focusWidget(), u->TxtGoNum);
    // What is typed stays in view: the cue over the box is gone.
    QVERIFY(!u->LblCue[0]->isVisible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QCOMPARE(u->TxtGoNum->text(), QStringLiteral("2"));
    clickButton(u->CmndGoNum);
    QCOMPARE(u->LblNum->text(), QStringLiteral("2"));
    // No cue of the window is what a click finds under the mouse.
    for (QLabel* cue : u->LblCue) {
        // Shown by hand, since the mouse would bring up only a few of them. Each one is hidden
        // again before the next, so that a cue can't be covered by another.
        cue->show();
        const QPoint centre = cue->mapTo(u, cue->rect().center());
        QWidget* hit = u->childAt(centre);
        QVERIFY2(hit != cue, qPrintable(cue->objectName()));
        cue->hide();
    }
}

void TestFrmUpdate::cuesOffShowsNoCueAndNoHelpIcon() {
    start(threeClaims());
    // Switched off from the menu of the main window before the update window is opened, so the
    // setting must be taken into account while the window opens as well as when the mouse moves.
    p->main->mnuCuesOff->trigger();
    open();
    p->main->hide();
    QTest::mouseMove(u, QPoint(u->width() - 3, u->height() - 3));
    QVERIFY(!u->ImgHelp[0]->isVisible() && !u->ImgHelp[1]->isVisible());
    QTest::mouseMove(u->CmndFirst);
    QTest::mouseMove(u->CmndSave);
    for (QLabel* cue : u->LblCue)
        QVERIFY(!cue->isVisible());
}

QTEST_MAIN(TestFrmUpdate)
#include "test_frm_update.moc"
