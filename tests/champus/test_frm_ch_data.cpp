/*
 * Drives the patient and sponsor data window the way a user does, with real key presses and mouse
 * clicks, and checks the widgets, the message boxes shown, the bytes of the files on disk and the
 * items sent to a recording printer. Each test starts the program on its own temporary directory,
 * opens the window from the main window's menu, acts on it and compares. Answers to message boxes
 * are queued before the click that raises them; where none is queued, the tests rely on the box
 * being answered with OK. The expected file contents are built from the same record type the
 * program stores, so comparisons cover whole files. Input files must be written before the program
 * starts, and the program must be gone before the shared test setup is taken down.
 */
#include "champus/frm_ch_data.h"
#include "common/recorded_jobs.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_message_box.h"
#include "platform/printer.h"
#include "store/records.h"
#include "store/settings_file.h"
#include "ui_util/filtered_edit.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <optional>
#include <sys/stat.h>

using namespace vx;

namespace {

// The defaults equal what the window shows when there is no record yet, so patient(QString()) is
// exactly the record Add writes from an untouched window. Changing a default here changes the
// expected bytes of most tests below.
PatientRecord patient(const QString& name, const QString& address = QString(), int relationship = 0,
                      const QString& sex = QStringLiteral("M"),
                      const QString& birth = QStringLiteral("01-01-50"),
                      const QString& day = QStringLiteral("000-000-0000"),
                      const QString& evening = QStringLiteral("000-000-0000")) {
    PatientRecord r;
    r.setText(PatientRecord::Name, name);
    r.setText(PatientRecord::DayPhone, day);
    r.setText(PatientRecord::EveningPhone, evening);
    r.setText(PatientRecord::Address, address);
    // The relationship is the row number in LstRelat, 0 for Self up to 4 for Other, and is stored
    // as a 16-bit integer.
    r.setInteger(PatientRecord::Relationship, qint16(relationship));
    r.setText(PatientRecord::BirthDate, birth);
    r.setText(PatientRecord::Sex, sex);
    return r;
}

// Lays the records end to end with no header or separator, which is the whole format of the
// patient file. An empty list gives an empty array, the contents expected after the last record is
// deleted.
QByteArray bytesOf(const QList<PatientRecord>& records) {
    QByteArray out;
    for (const PatientRecord& r : records)
        out.append(r.data(), PatientRecord::Size);
    return out;
}

// Gives the permission bits without the file type, so a plain file with mode 0600 compares equal
// to 0600. A path that cannot be examined gives -1, which matches no mode and so fails the
// comparison.
int modeOf(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Lists the titles of the message boxes since the last clearCalls, in the order shown. Comparing
// the whole list also proves that no further box appeared.
QStringList titles() {
    QStringList out;
    for (const msgtest::Call& c : msgtest::calls())
        out.append(c.title);
    return out;
}

// Types into the address box as a user does; "\n" is the Enter key.
void typeAddress(FilteredTextEdit* box, const QString& text) {
    // Splitting keeps empty parts, so a text ending in "\n" ends with an empty line: Enter is
    // pressed and nothing is typed after it. That is how a test leaves the cursor on an empty last
    // line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines[i]);
    }
}

// Selects the whole text with the keyboard and deletes it, which the key
// filters let through.
void clearBox(QWidget* box) {
    // In a multi-line box Home and End alone stop at the ends of the current line, so Ctrl is
    // needed to reach the ends of the whole text. A single-line box needs no Ctrl.
    if (qobject_cast<QPlainTextEdit*>(box)) {
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    }
    // Delete is used and not Backspace, because the date box drops Backspace and would keep its
    // text.
    QTest::keyClick(box, Qt::Key_Delete);
}

// The exact message, shared by the tests; it must appear for a wrapped fourth line just as for one
// made with Enter.
const QString TooManyLines =
    QStringLiteral("There is a maximum of 3 address lines.  Please re-enter address.");
// Wraps in the address box: one line of words longer than the box is wide.
const QString LongLine = QStringLiteral("Apartment 1234 Sycamore Street Building Seven East");

} // namespace

using vxtest::recordJobs;
using vxtest::SeenJob;

// Qt Test runs each private slot as a test, with init before and cleanup after it. A slot ending
// in _data supplies rows for the test of the same name, and init and cleanup then run once for
// each row, so no row sees files or windows left by another.
class TestFrmChData : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void opensOnEmptyFileAndAddsRecordOne();
    void addAsksFirstThenChecks_data();
    void addAsksFirstThenChecks();
    void typedLimitsAndBirthDate();
    void stepsThroughRecords();
    void deleteSecondOfThree();
    void deleteOnlyRecordClosesWindow();
    void editCancelOrRefusedAddressRestores_data();
    void editCancelOrRefusedAddressRestores();
    void editWritesRecordShown();
    void clickEmptiesBoxesDoneKeepsFile();
    void doneAsksBeforeDroppingTyping_data();
    void doneAsksBeforeDroppingTyping();
    void failedFileWorkLeavesFileAsItWas_data();
    void failedFileWorkLeavesFileAsItWas();
    void scrollBarsSetOffsets_data();
    void scrollBarsSetOffsets();
    void sponsorSave_data();
    void sponsorSave();
    void printsAddressAsDisplayed_data();
    void printsAddressAsDisplayed();
    void printerCancelledOrFailing();
    void printJobHoldsTheSponsorsNumber();
    void cues();

  private:
    // Needs the directory made by init, so it may be called in a test but not before init has run.
    QString path(const char* name) const {
        return dataPath(dir->path(), QString::fromLatin1(name));
    }
    // Starts the program on the data directory and opens the window from the
    // main window's menu.
    FrmChData* open(const QList<PatientRecord>& patients = {}, const QByteArray& ini = {});
    // Opens the window from the menu of the program already running, without writing files or
    // starting anew. Tests use it to see what a second opening reads back.
    FrmChData* reopen();
    // Also carries out the pending deletion of a closed window, so it changes state and has to be
    // called before reopen.
    bool windowGone();

    // Stays until the next init replaces it or the test object dies. By then cleanup has ended the
    // program, so the directory is not removed under a running program.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> program;
    // Shared with the code that prints, so that the recorded items can still be read here after
    // the print job has let go of the printer.
    std::shared_ptr<RecordingPrinter> printer;
    // While true the factory hands out no printer, which stands for a user who cancels the choice
    // of printer.
    bool cancelPrint = false;
    // Optional so that it can be built in init and destroyed in cleanup, once for each test,
    // instead of living as long as the test object.
    std::optional<vxtest::ProgramTestSetup> setup_;
};

// Builds the surroundings a program needs but does not start one; the tests do that through open,
// after choosing the files to begin with.
void TestFrmChData::init() {
    // The date is fixed so that results do not depend on the day the tests are run.
    setup_.emplace(QDate(2026, 3, 15));
    dir = std::make_unique<QTemporaryDir>();
    // A failure here makes Qt Test skip the test itself, so no test runs without a directory.
    QVERIFY(dir->isValid());
    printer = std::make_shared<RecordingPrinter>();
    cancelPrint = false;
    // The lambda reads cancelPrint and printer at the time of each print, not now, so a test can
    // change them after the window is open.
    printing::setFactory([this](QObject*) -> std::shared_ptr<Printer> {
        if (cancelPrint)
            return nullptr;
        return printer;
    });
}

// The order matters: the program and its windows go first, while the setup they were started under
// still stands. The factory is cleared because it holds a pointer to this test object.
void TestFrmChData::cleanup() {
    program.reset();
    setup_.reset();
    printing::setFactory({});
}

// Starts the program and returns its window, or null when either did not come up, so callers check
// the pointer with QVERIFY first. The files are written before the start because the program may
// read them then. An empty argument writes no file at all, which is different from writing an
// empty one.
FrmChData* TestFrmChData::open(const QList<PatientRecord>& patients, const QByteArray& ini) {
    if (!patients.isEmpty())
        vxtest::writeFile(path(files::Patients), bytesOf(patients));
    if (!ini.isEmpty())
        vxtest::writeFile(path(files::Settings), ini);
    program = vxtest::startProgram(dir->path());
    if (!program)
        return nullptr;
    return reopen();
}

// Goes through the menu action as a user would and waits until the window is really on the screen,
// since key presses and mouse moves need a shown window. Null means the window was not created or
// not exposed in time.
FrmChData* TestFrmChData::reopen() {
    program->main->mnuChampus->trigger();
    if (!program->chData || !QTest::qWaitForWindowExposed(program->chData))
        return nullptr;
    return program->chData;
}

bool TestFrmChData::windowGone() {
    // A window that deletes itself on closing does so by a deferred event, which is not handled
    // while a test function is still running. Sending those events by hand lets the deletion
    // happen now, and the guarded pointer then reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return program->chData.isNull();
}

// Pins the whole look of a first start, then adds two records. Nothing is stored beforehand, so
// each value seen is a default of the window itself.
void TestFrmChData::opensOnEmptyFileAndAddsRecordOne() {
    FrmChData* w = open();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("CHAMPUS DATA"));
    // Below the main window, not over its menus.
    QVERIFY(vxtest::opensBelowMainWindow(w, program->main));
    QVERIFY(msgtest::calls().isEmpty());

    // Finds a widget by object name and reads its text by whichever call its type has. A missing
    // name, or a widget of another type, gives a text such as "<no TxtSSN>", so the failed
    // comparison says which widget is at fault.
    auto text = [w](const char* name) {
        QObject* o = w->findChild<QObject*>(QString::fromLatin1(name));
        if (auto* b = qobject_cast<QPushButton*>(o))
            return b->text();
        if (auto* l = qobject_cast<QLabel*>(o))
            return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(o))
            return e->text();
        if (auto* g = qobject_cast<QGroupBox*>(o))
            return g->title();
        return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    };
    // Texts are compared exactly, with leading blanks and the & that marks the shortcut letter. In
    // "De&lete" the shortcut is L, while D belongs to "&Done".
    const std::pair<const char*, const char*> texts[] = {
        {"Frame1", "PATIENT DATA"},
        {"Frame2", "SPONSOR DATA"},
        {"Frame3", "PRINT ADJUST (inches)"},
        {"LblCaption0", "NAME"},
        {"LblCaption1", "DATE OF BIRTH (MM-DD-YY)"},
        {"LblCaption2", "PATIENTS SEX"},
        {"LblCaption3", "RELATIONSHIP TO SPONSOR"},
        {"LblCaption4", " Daytime Evening"},
        {"LblCaption5", "TELEPHONE NUMBER"},
        {"LblCaption6", "ADDRESS"},
        {"LblCaption7", "Patient Data Record #"},
        {"LblCue0", "Makes new patient data record"},
        {"LblCue1", " Saves changes to selected record"},
        {"LblCue2", "Deletes selected record"},
        {"LblCue3", "Saves sponsor and print adjust data"},
        {"TxtName", ""},
        {"TxtDOB", "01-01-50"},
        {"TxtPhNO0", "000-000-0000"},
        {"TxtPhNO1", "000-000-0000"},
        {"LblSex", "M"},
        {"CmndSex", "Change"},
        {"CmndAdd", "&Add"},
        {"CmndEdit", "&Edit"},
        {"CmndDelete", "De&lete"},
        {"CmndPrev", "<"},
        {"CmndNext", ">"},
        {"LblRecords", "0"},
        {"LblSponsor", "NAME"},
        {"TxtSponsor", ""}, // the first start keeps the sponsor empty in memory
        {"LblSSN", "SSN"},
        {"TxtSSN", ""},
        {"CmndSave", "&Save"},
        {"LblLeftRight", "Left - Right"},
        {"LblXAdj", "0"},
        {"LblUpDown", "Up - Down"},
        {"LblYAdj", "0"},
        {"CmndDone", "&Done"},
        {"CmndPrint", "&Print"},
    };
    for (const auto& [name, want] : texts)
        QCOMPARE(text(name), QString::fromUtf8(want));
    for (QLabel* cue : w->LblCue)
        QVERIFY(!cue->isVisible());
    // The longest allowed texts: a phone number such as 000-000-0000 takes 3+1+3+1+4 = 12
    // characters.
    QCOMPARE(w->TxtName->maxLength(), 30);
    QCOMPARE(w->TxtPhNO[0]->maxLength(), 12);
    QCOMPARE(w->TxtPhNO[1]->maxLength(), 12);
    QCOMPARE(w->TxtSponsor->maxLength(), 30);
    QCOMPARE(w->TxtAdd->toPlainText(), QString());
    QStringList relationships;
    for (int i = 0; i < w->LstRelat->count(); ++i)
        relationships.append(w->LstRelat->item(i)->text());
    QCOMPARE(relationships,
             (QStringList{"Self", "Spouse", "Natural or adopted child", "Stepchild", "Other"}));
    // The current row and the selected row are separate states of a list widget, so both are
    // checked.
    QCOMPARE(w->LstRelat->currentRow(), 0);
    QVERIFY(w->LstRelat->item(0)->isSelected());
    // With no record there is nothing to edit, delete or step to, so Add is the only one of the
    // five record buttons that is enabled.
    QVERIFY(w->CmndAdd->isEnabled());
    QVERIFY(!w->CmndEdit->isEnabled());
    QVERIFY(!w->CmndDelete->isEnabled());
    QVERIFY(!w->CmndPrev->isEnabled());
    QVERIFY(!w->CmndNext->isEnabled());
    // Twenty-one positions with the middle at 10 give ten steps each way. At 0.05 inch a step the
    // ends are -0.5 and 0.5, as the scroll bar test checks.
    for (QScrollBar* bar : {w->HScroll1, w->VScroll1}) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 20);
        QCOMPARE(bar->singleStep(), 1);
        QCOMPARE(bar->value(), 10);
    }
    QCOMPARE(w->HScroll1->orientation(), Qt::Horizontal);
    QCOMPARE(w->VScroll1->orientation(), Qt::Vertical);
    QVERIFY(!w->VScroll1->invertedAppearance()); // 0 at the top end

    // Opening created the empty file, readable by its owner only.
    QVERIFY(fileops::exists(path(files::Patients)));
    QCOMPARE(vxtest::readFile(path(files::Patients)), QByteArray());
    QCOMPARE(modeOf(path(files::Patients)), 0600);

    // No answer is queued, so the box counts as answered with OK and the record is written.
    QTest::mouseClick(w->CmndAdd, Qt::LeftButton);
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QStringLiteral("NEW PATIENT DATA RECORD"));
    QCOMPARE(calls[0].text, QStringLiteral("Selecting OK will add patient data\n"
                                           "record number 1, containing\n"
                                           "field information as shown."));
    QCOMPARE(calls[0].buttons, Buttons::OkCancel);
    QCOMPARE(calls[0].icon, Icon::Information);
    // The stored record is the untouched window: an empty name and the defaults of patient().
    QCOMPARE(vxtest::readFile(path(files::Patients)), bytesOf({patient(QString())}));
    QCOMPARE(modeOf(path(files::Patients)), 0600);
    // The scratch file used while writing must not be left beside the patient file.
    QVERIFY(!fileops::exists(path(files::PatientScratch)));
    QCOMPARE(w->LblRecords->text(), QStringLiteral("1"));
    QVERIFY(w->CmndEdit->isEnabled());
    QVERIFY(w->CmndDelete->isEnabled());
    QVERIFY(!w->CmndPrev->isEnabled());
    QVERIFY(!w->CmndNext->isEnabled());

    // The next Add names record 2 and leaves the new last record shown.
    msgtest::clearCalls();
    // Add makes a new record from the boxes whichever record is shown, so typing over record 1
    // must leave the stored record 1 alone. The file comparison at the end checks that.
    QTest::keyClicks(w->TxtName, QStringLiteral("Second"));
    QTest::mouseClick(w->CmndAdd, Qt::LeftButton);
    // value(0) gives an empty call when no box was shown, so a missing box fails the check and
    // does not index an empty list.
    QVERIFY(msgtest::calls().value(0).text.contains(QStringLiteral("record number 2,")));
    QCOMPARE(w->LblRecords->text(), QStringLiteral("2"));
    QVERIFY(w->CmndPrev->isEnabled());
    QVERIFY(!w->CmndNext->isEnabled());
    QCOMPARE(vxtest::readFile(path(files::Patients)),
             bytesOf({patient(QString()), patient(QStringLiteral("Second"))}));
}

// The boxes column holds the titles expected in order. The rows fix the sequence of Add: the
// question, then the address, then the date, stopping at the first refusal.
void TestFrmChData::addAsksFirstThenChecks_data() {
    QTest::addColumn<QString>("address"); // typed, "\n" = Enter
    QTest::addColumn<QString>("birth");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("birthAfter");
    QTest::addColumn<QString>("storedAddress"); // empty: nothing written

    const QString ask = QStringLiteral("NEW PATIENT DATA RECORD");
    const QString lines = QStringLiteral("ILLEGAL DATA ENTRY");
    const QString date = QStringLiteral("INVALID DATE OF BIRTH");
    // The address and the date are both bad here, yet Cancel shows no further box and leaves the
    // typed date as it is.
    QTest::newRow("cancel ends before any check")
        << "a\nb\nc\nd"
        << "02-30-60" << false << QStringList{ask} << "02-30-60"
        << "";
    // Shows both conversions: the date 1-5-60 is filled up to 01-05-60, and each line break is
    // stored as CR LF.
    QTest::newRow("three lines accepted") << "12 Oak St\nApt 4\nSpringfield"
                                          << "1-5-60" << true << QStringList{ask} << "01-05-60"
                                          << "12 Oak St\r\nApt 4\r\nSpringfield";
    // The last Enter opens an empty fourth line, which counts as a line and is refused. The date
    // is not reached, so it keeps its short form.
    QTest::newRow("Enter after the third line")
        << "12 Oak St\nApt 4\nSpringfield\n"
        << "1-5-60" << true << QStringList{ask, lines} << "1-5-60"
        << "";
    // Two short lines and LongLine, which wraps into two, make four displayed lines though Enter
    // was pressed only twice. The limit is on lines as displayed.
    QTest::newRow("wrapped into a fourth line") << "12 Oak St\nApt 4\n" + LongLine << "1-5-60"
                                                << true << QStringList{ask, lines} << "1-5-60"
                                                << "";
    // Both fields are wrong but only the address is reported, and the bad date stays in its box
    // because it was not looked at.
    QTest::newRow("address checked before the date")
        << "a\nb\nc\nd"
        << "02-30-60" << true << QStringList{ask, lines} << "02-30-60"
        << "";
    // A refused date is not left for correction: the box goes back to 01-01-50.
    QTest::newRow("30 February refused")
        << "a"
        << "02-30-60" << true << QStringList{ask, date} << "01-01-50"
        << "";
    QTest::newRow("empty date refused") << "a"
                                        << "" << true << QStringList{ask, date} << "01-01-50"
                                        << "";
}

void TestFrmChData::addAsksFirstThenChecks() {
    QFETCH(QString, address);
    QFETCH(QString, birth);
    QFETCH(bool, answerOk);
    QFETCH(QStringList, boxes);
    QFETCH(QString, birthAfter);
    QFETCH(QString, storedAddress);
    FrmChData* w = open();
    QVERIFY(w);
    typeAddress(w->TxtAdd, address);
    // The date box opens holding 01-01-50, so it has to be emptied before a new date is typed.
    clearBox(w->TxtDOB);
    QTest::keyClicks(w->TxtDOB, birth);
    // Makes sure the key filter let the whole date through; otherwise the row would test another
    // date than the one it names.
    QCOMPARE(w->TxtDOB->text(), birth);
    msgtest::queueAnswer(answerOk ? Answer::Ok : Answer::Cancel);
    QTest::mouseClick(w->CmndAdd, Qt::LeftButton);

    QCOMPARE(titles(), boxes);
    // Taking the last call is allowed because the comparison above has shown that the list is not
    // empty: each row expects at least the question.
    const msgtest::Call last = msgtest::calls().last();
    if (last.title == QLatin1String("ILLEGAL DATA ENTRY")) {
        QCOMPARE(last.text, TooManyLines);
        QCOMPARE(last.icon, Icon::Exclamation);
        QCOMPARE(last.buttons, Buttons::Ok);
    } else if (last.title == QLatin1String("INVALID DATE OF BIRTH")) {
        QCOMPARE(last.text, QStringLiteral(" Please re-enter date."));
        QCOMPARE(last.icon, Icon::Stop);
        QCOMPARE(last.buttons, Buttons::Ok);
    }
    QCOMPARE(w->TxtDOB->text(), birthAfter);
    // An empty storedAddress stands for a record that was cancelled or refused, so no row can use
    // it to expect a stored record without an address.
    if (storedAddress.isEmpty()) {
        QCOMPARE(vxtest::readFile(path(files::Patients)), QByteArray());
        QCOMPARE(w->LblRecords->text(), QStringLiteral("0"));
        QVERIFY(!w->CmndEdit->isEnabled());
    } else {
        QCOMPARE(vxtest::readFile(path(files::Patients)),
                 bytesOf({patient(QString(), storedAddress, 0, "M", birthAfter)}));
        QCOMPARE(w->LblRecords->text(), QStringLiteral("1"));
        // The box reports line breaks as a single LF while the record holds CR LF, so the stored
        // form is converted before comparing.
        QCOMPARE(w->TxtAdd->toPlainText(), QString(storedAddress).replace("\r\n", "\n"));
    }
}

// Types more than each box may hold, or characters it does not accept, and checks what is left,
// ending with an Add that stores those very values.
void TestFrmChData::typedLimitsAndBirthDate() {
    FrmChData* w = open();
    QVERIFY(w);
    QTest::keyClicks(w->TxtName, QString(35, QLatin1Char('N')));
    QCOMPARE(w->TxtName->text(), QString(30, QLatin1Char('N')));
    // The box already holds its 12 characters, so nothing typed at the end is taken. After
    // clearing, the first 12 characters of the longer text fit and the rest is dropped.
    QTest::keyClicks(w->TxtPhNO[0], QStringLiteral("-555-0101-9"));
    QCOMPARE(w->TxtPhNO[0]->text(), QStringLiteral("000-000-0000"));
    clearBox(w->TxtPhNO[0]);
    QTest::keyClicks(w->TxtPhNO[0], QStringLiteral("703-555-0101 ext 9"));
    QCOMPARE(w->TxtPhNO[0]->text(), QStringLiteral("703-555-0101"));
    // 90 characters, a line break counting as the two of CR LF.
    typeAddress(w->TxtAdd, QString(40, QLatin1Char('a')) + "\n" + QString(60, QLatin1Char('b')));
    // Of the 60 letters b only 48 fit: 40 letters, 2 for the line break and 48 more make 90.
    // Counting the break as one character would let a text through that is too long once stored.
    QCOMPARE(w->TxtAdd->toPlainText(),
             QString(40, QLatin1Char('a')) + "\n" + QString(48, QLatin1Char('b')));
    clearBox(w->TxtAdd);
    typeAddress(w->TxtAdd, QStringLiteral("12 Oak St"));

    // The date box takes digits and "-" only; Backspace is dropped too.
    clearBox(w->TxtDOB);
    // Of these ten keys the slash, the dot, the letter and the blank are dropped, which leaves
    // 1-5-60.
    QTest::keyClicks(w->TxtDOB, QStringLiteral("1/-5.-6a0 "));
    QCOMPARE(w->TxtDOB->text(), QStringLiteral("1-5-60"));
    QTest::keyClick(w->TxtDOB, Qt::Key_Backspace);
    QCOMPARE(w->TxtDOB->text(), QStringLiteral("1-5-60"));

    // The sex has no box to type in; the button switches the label, here from M to F.
    QTest::mouseClick(w->CmndSex, Qt::LeftButton);
    QCOMPARE(w->LblSex->text(), QStringLiteral("F"));
    w->LstRelat->setCurrentRow(2);
    QCOMPARE(vxtest::readFile(path(files::Patients)), QByteArray()); // nothing written yet

    QTest::mouseClick(w->CmndAdd, Qt::LeftButton);
    QCOMPARE(titles(), QStringList{"NEW PATIENT DATA RECORD"});
    QCOMPARE(w->TxtDOB->text(), QStringLiteral("01-05-60"));
    // One comparison covers the shortened name, the filtered phone number, the filled-up date, the
    // sex and the list row. The evening phone was not touched and keeps its default.
    QCOMPARE(vxtest::readFile(path(files::Patients)),
             bytesOf({patient(QString(30, QLatin1Char('N')), "12 Oak St", 2, "F", "01-05-60",
                              "703-555-0101")}));
}

// Uses two records that differ in name, address, relationship, date, sex and daytime phone, so a
// field not reloaded on a step would show the other record's value.
void TestFrmChData::stepsThroughRecords() {
    FrmChData* w = open({patient("Anna", "1 Elm St", 0, "F", "02-03-04", "111-111-1111"),
                         patient("Ben", "2 Oak Rd\r\nAnytown", 3, "M", "05-06-07", "222-222-2222",
                                 "333-333-3333")});
    QVERIFY(w);
    QCOMPARE(w->LblRecords->text(), QStringLiteral("1"));
    QCOMPARE(w->TxtName->text(), QStringLiteral("Anna")); // without the trailing blanks
    QCOMPARE(w->TxtDOB->text(), QStringLiteral("02-03-04"));
    QCOMPARE(w->LblSex->text(), QStringLiteral("F"));
    QVERIFY(w->CmndEdit->isEnabled());
    QVERIFY(w->CmndDelete->isEnabled());
    // Prev is disabled at the first record and Next at the last, so stepping cannot leave the
    // file. With two records exactly one of them is enabled.
    QVERIFY(!w->CmndPrev->isEnabled());
    QVERIFY(w->CmndNext->isEnabled());

    QTest::mouseClick(w->CmndNext, Qt::LeftButton);
    QCOMPARE(w->LblRecords->text(), QStringLiteral("2"));
    QCOMPARE(w->TxtName->text(), QStringLiteral("Ben"));
    QCOMPARE(w->TxtPhNO[0]->text(), QStringLiteral("222-222-2222"));
    QCOMPARE(w->TxtPhNO[1]->text(), QStringLiteral("333-333-3333"));
    QCOMPARE(w->TxtAdd->toPlainText(), QStringLiteral("2 Oak Rd\nAnytown"));
    QCOMPARE(w->LstRelat->currentRow(), 3);
    QCOMPARE(w->TxtDOB->text(), QStringLiteral("05-06-07"));
    QCOMPARE(w->LblSex->text(), QStringLiteral("M"));
    QVERIFY(!w->CmndNext->isEnabled());
    QVERIFY(w->CmndPrev->isEnabled());

    QTest::mouseClick(w->CmndPrev, Qt::LeftButton);
    QCOMPARE(w->LblRecords->text(), QStringLiteral("1"));
    QCOMPARE(w->TxtName->text(), QStringLiteral("Anna"));
    QCOMPARE(w->TxtAdd->toPlainText(), QStringLiteral("1 Elm St"));
    QCOMPARE(w->LstRelat->currentRow(), 0);
    QVERIFY(!w->CmndPrev->isEnabled());
    QVERIFY(w->CmndNext->isEnabled());
    // Stepping without typing counts as no change, so there is nothing to ask.
    QVERIFY(msgtest::calls().isEmpty());
}

// Deletes the middle record, so that damage to the record before it or the one after it would show
// in the file.
void TestFrmChData::deleteSecondOfThree() {
    const QList<PatientRecord> three = {patient("Anna"), patient("Ben"), patient("Cleo")};
    FrmChData* w = open(three);
    QVERIFY(w);
    QTest::mouseClick(w->CmndNext, Qt::LeftButton);

    msgtest::queueAnswer(Answer::Cancel);
    QTest::mouseClick(w->CmndDelete, Qt::LeftButton);
    QCOMPARE(vxtest::readFile(path(files::Patients)), bytesOf(three));
    QCOMPARE(w->LblRecords->text(), QStringLiteral("2"));

    msgtest::clearCalls();
    QTest::mouseClick(w->CmndDelete, Qt::LeftButton);
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QStringLiteral("DELETE PATIENT DATA RECORD"));
    QCOMPARE(calls[0].text, QStringLiteral("Selecting OK will delete this record."));
    QCOMPARE(calls[0].buttons, Buttons::OkCancel);
    QCOMPARE(calls[0].icon, Icon::Information);
    // The records after the deleted one move up and leave no gap: Cleo, once record 3, is now
    // record 2.
    QCOMPARE(vxtest::readFile(path(files::Patients)), bytesOf({patient("Anna"), patient("Cleo")}));
    QCOMPARE(modeOf(path(files::Patients)), 0600);
    QVERIFY(!fileops::exists(path(files::PatientScratch)));
    // The window then shows record 1 with both step buttons set anew for two records.
    QCOMPARE(w->LblRecords->text(), QStringLiteral("1"));
    QCOMPARE(w->TxtName->text(), QStringLiteral("Anna"));
    QVERIFY(w->CmndNext->isEnabled());
    QVERIFY(!w->CmndPrev->isEnabled());
    QTest::mouseClick(w->CmndNext, Qt::LeftButton);
    QCOMPARE(w->TxtName->text(), QStringLiteral("Cleo"));
    QVERIFY(!w->CmndNext->isEnabled());
}

// Deleting the only record leaves the window nothing to show, so it reports this and closes by
// itself.
void TestFrmChData::deleteOnlyRecordClosesWindow() {
    FrmChData* w = open({patient("Anna")});
    QVERIFY(w);
    QTest::mouseClick(w->CmndDelete, Qt::LeftButton);
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(titles(), (QStringList{"DELETE PATIENT DATA RECORD", "PATIENT DATA"}));
    QCOMPARE(calls[1].text, QStringLiteral("All records deleted."));
    QCOMPARE(calls[1].icon, Icon::Information);
    QCOMPARE(calls[1].buttons, Buttons::Ok);
    QVERIFY(windowGone());
    // The patient file is emptied, not removed, so a later opening finds a file with no records.
    QVERIFY(fileops::exists(path(files::Patients)));
    QCOMPARE(vxtest::readFile(path(files::Patients)), QByteArray());

    // Opened again it shows no record.
    w = reopen();
    QVERIFY(w);
    QCOMPARE(w->LblRecords->text(), QStringLiteral("0"));
    QVERIFY(!w->CmndDelete->isEnabled());
}

void TestFrmChData::editCancelOrRefusedAddressRestores_data() {
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("boxes");
    const QString ask = QStringLiteral("EDIT PATIENT DATA RECORD");
    QTest::newRow("cancel") << false << "9 New Rd" << QStringList{ask};
    // Edit differs from Add here: Cancel still leads to the address check, so a second box
    // appears. Add stops at Cancel.
    QTest::newRow("cancel, four lines: the address is checked anyway")
        << false << "a\nb\nc\nd" << QStringList{ask, "ILLEGAL DATA ENTRY"};
    QTest::newRow("ok, four lines")
        << true << "a\nb\nc\nd" << QStringList{ask, "ILLEGAL DATA ENTRY"};
    QTest::newRow("ok, wrapped fourth line")
        << true << "a\nb\n" + LongLine << QStringList{ask, "ILLEGAL DATA ENTRY"};
}

// Changes the name, address, date, sex and relationship, then expects the stored record back in
// the window, whether the user cancelled or the address was refused.
void TestFrmChData::editCancelOrRefusedAddressRestores() {
    QFETCH(bool, answerOk);
    QFETCH(QString, address);
    QFETCH(QStringList, boxes);
    const QList<PatientRecord> stored = {
        patient("Anna", "1 Elm St\r\nTown", 1, "F", "02-03-04", "111-111-1111")};
    FrmChData* w = open(stored);
    QVERIFY(w);
    // Clicking the name box empties it, so the typed text replaces Anna and is not added to it.
    QTest::mouseClick(w->TxtName, Qt::LeftButton);
    QTest::keyClicks(w->TxtName, QStringLiteral("Changed"));
    clearBox(w->TxtAdd);
    typeAddress(w->TxtAdd, address);
    clearBox(w->TxtDOB);
    // This date is valid, which leaves the address as the only reason for a refusal.
    QTest::keyClicks(w->TxtDOB, QStringLiteral("1-1-99"));
    QTest::mouseClick(w->CmndSex, Qt::LeftButton);
    w->LstRelat->setCurrentRow(4);

    msgtest::queueAnswer(answerOk ? Answer::Ok : Answer::Cancel);
    QTest::mouseClick(w->CmndEdit, Qt::LeftButton);
    QCOMPARE(titles(), boxes);
    QCOMPARE(w->TxtName->text(), QStringLiteral("Anna"));
    QCOMPARE(w->TxtAdd->toPlainText(), QStringLiteral("1 Elm St\nTown"));
    QCOMPARE(w->TxtDOB->text(), QStringLiteral("02-03-04"));
    QCOMPARE(w->TxtPhNO[0]->text(), QStringLiteral("111-111-1111"));
    QCOMPARE(w->LblSex->text(), QStringLiteral("F"));
    QCOMPARE(w->LstRelat->currentRow(), 1);
    // Restoring is a matter of the window alone; the file must not have been written in between.
    QCOMPARE(vxtest::readFile(path(files::Patients)), bytesOf(stored));
}

void TestFrmChData::editWritesRecordShown() {
    FrmChData* w = open({patient("Anna"), patient("Ben")});
    QVERIFY(w);
    // Record 2 is edited, not record 1, so that a write to the wrong place in the file would
    // change Anna.
    QTest::mouseClick(w->CmndNext, Qt::LeftButton);
    clearBox(w->TxtName);
    QTest::keyClicks(w->TxtName, QStringLiteral("Benjamin"));
    clearBox(w->TxtDOB);
    QTest::keyClicks(w->TxtDOB, QStringLiteral("3-7-61"));
    QTest::mouseClick(w->CmndSex, Qt::LeftButton);
    w->LstRelat->setCurrentRow(3);
    QTest::mouseClick(w->CmndEdit, Qt::LeftButton);
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(titles(), (QStringList{"EDIT PATIENT DATA RECORD", "PATIENT DATA"}));
    QCOMPARE(calls[0].text, QStringLiteral("Selecting OK will save changes to this record."));
    QCOMPARE(calls[0].buttons, Buttons::OkCancel);
    QCOMPARE(calls[0].icon, Icon::Information);
    QCOMPARE(calls[1].text, QStringLiteral("Record edited"));
    QCOMPARE(calls[1].icon, Icon::Information);
    QCOMPARE(w->TxtDOB->text(), QStringLiteral("03-07-61"));
    // The expected file has the same number of records: Edit replaces a record in place and adds
    // none.
    const QByteArray edited =
        bytesOf({patient("Anna"), patient("Benjamin", QString(), 3, "F", "03-07-61")});
    QCOMPARE(vxtest::readFile(path(files::Patients)), edited);
    QCOMPARE(w->LblRecords->text(), QStringLiteral("2"));

    // A date of birth that is no day is refused; nothing is written.
    msgtest::clearCalls();
    clearBox(w->TxtDOB);
    // There is no month 13. The box then falls back to 01-01-50 and not to the stored 03-07-61.
    QTest::keyClicks(w->TxtDOB, QStringLiteral("13-01-61"));
    QTest::mouseClick(w->CmndEdit, Qt::LeftButton);
    QCOMPARE(titles(), (QStringList{"EDIT PATIENT DATA RECORD", "INVALID DATE OF BIRTH"}));
    QCOMPARE(w->TxtDOB->text(), QStringLiteral("01-01-50"));
    QCOMPARE(vxtest::readFile(path(files::Patients)), edited);
}

// A click empties the name and phone boxes for fresh typing. That emptying must not count as a
// change, or Done would ask about a record the user merely looked at.
void TestFrmChData::clickEmptiesBoxesDoneKeepsFile() {
    const QList<PatientRecord> stored = {
        patient("Anna", "1 Elm St", 0, "M", "02-03-04", "111-111-1111", "222-222-2222")};
    FrmChData* w = open(stored);
    QVERIFY(w);
    QTest::mouseClick(w->TxtName, Qt::LeftButton);
    QCOMPARE(w->TxtName->text(), QString());
    QTest::mouseClick(w->TxtPhNO[0], Qt::LeftButton);
    QCOMPARE(w->TxtPhNO[0]->text(), QString());
    QTest::mouseClick(w->TxtPhNO[1], Qt::LeftButton);
    QCOMPARE(w->TxtPhNO[1]->text(), QString());
    // The other boxes keep their text when clicked.
    QTest::mouseClick(w->TxtDOB, Qt::LeftButton);
    QCOMPARE(w->TxtDOB->text(), QStringLiteral("02-03-04"));
    // A multi-line box receives the mouse on its viewport, the inner widget that shows the text,
    // so the click has to be sent there.
    QTest::mouseClick(w->TxtAdd->viewport(), Qt::LeftButton);
    QCOMPARE(w->TxtAdd->toPlainText(), QStringLiteral("1 Elm St"));

    QTest::mouseClick(w->CmndDone, Qt::LeftButton);
    QVERIFY(windowGone());
    QCOMPARE(vxtest::readFile(path(files::Patients)), bytesOf(stored));
    // No box was shown although three boxes stood empty when Done was pressed.
    QVERIFY(msgtest::calls().isEmpty());

    // Opened again it starts at record 1 with the stored values.
    w = reopen();
    QVERIFY(w);
    QCOMPARE(w->TxtName->text(), QStringLiteral("Anna"));
    QCOMPARE(w->TxtPhNO[1]->text(), QStringLiteral("222-222-2222"));
}

// Pairs each kind of change with one of the two ways to close, so that typing, the sex button and
// the list are all noticed.
void TestFrmChData::doneAsksBeforeDroppingTyping_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("close");
    QTest::newRow("name typed, Done") << "name"
                                      << "done";
    QTest::newRow("address typed, Escape") << "address"
                                           << "escape";
    QTest::newRow("sex changed, Done") << "sex"
                                       << "done";
    QTest::newRow("relationship chosen by keyboard, Escape") << "relationship"
                                                             << "escape";
}

void TestFrmChData::doneAsksBeforeDroppingTyping() {
    QFETCH(QString, change);
    QFETCH(QString, close);
    const QList<PatientRecord> stored = {patient("Anna", "1 Elm St")};
    FrmChData* w = open(stored);
    QVERIFY(w);
    // Widgets get the keyboard focus only in the active window, and the Escape case below looks up
    // the focused widget.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (change == QLatin1String("name")) {
        // The focus is set as by the Tab key, because a mouse click would empty the name box
        // first.
        w->TxtName->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->TxtName, QStringLiteral("belle"));
    } else if (change == QLatin1String("address")) {
        w->TxtAdd->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->TxtAdd, QStringLiteral("Apt 2 "));
    } else if (change == QLatin1String("sex")) {
        w->CmndSex->click();
    } else {
        w->LstRelat->setFocus(Qt::TabFocusReason);
        // Down moves the list from row 0 to row 1, a change made without the mouse.
        QTest::keyClick(w->LstRelat, Qt::Key_Down);
    }
    // Notes what the window shows before closing is tried, for comparison after Cancel. A record
    // pads its text with blanks, so the name is trimmed when it is read back.
    const PatientRecord shown = [w] {
        PatientRecord r;
        r.setText(PatientRecord::Name, w->TxtName->text());
        r.setText(PatientRecord::Address, w->TxtAdd->toPlainText());
        r.setText(PatientRecord::Sex, w->LblSex->text());
        r.setInteger(PatientRecord::Relationship, qint16(w->LstRelat->currentRow()));
        return r;
    }();
    // The change is on the screen.
    QVERIFY(w->TxtName->text() != QLatin1String("Anna") ||
            w->TxtAdd->toPlainText() != QLatin1String("1 Elm St") ||
            w->LblSex->text() != QLatin1String("M") || w->LstRelat->currentRow() != 0);
    // Escape goes to the widget that has the focus, as a real key would, so it must get from there
    // to the window. Without a focused widget it is sent to the window itself.
    auto pressClose = [w, close] {
        if (close == QLatin1String("done"))
            QTest::mouseClick(w->CmndDone, Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                            Qt::Key_Escape);
    };

    // Cancel (also what Enter presses) keeps the window and the typing.
    msgtest::queueAnswer(Answer::Cancel);
    pressClose();
    QCOMPARE(msgtest::calls().size(), 1);
    const msgtest::Call asked = msgtest::calls().first();
    QCOMPARE(asked.title, QStringLiteral("PATIENT DATA"));
    QCOMPARE(asked.buttons, Buttons::OkCancel);
    QCOMPARE(asked.defaultButton, DefaultButton::Second);
    QVERIFY(w->isVisible());
    QCOMPARE(w->TxtName->text(), trimRight(shown.text(PatientRecord::Name)));
    QCOMPARE(w->LblSex->text(), shown.text(PatientRecord::Sex));
    QCOMPARE(w->LstRelat->currentRow(), shown.integer(PatientRecord::Relationship));

    // OK drops it; the file is as it was.
    msgtest::queueAnswer(Answer::Ok);
    // The changes are still there after Cancel, so closing again must ask again; the count of two
    // covers both questions.
    pressClose();
    QVERIFY(windowGone());
    QCOMPARE(msgtest::calls().size(), 2);
    QCOMPARE(vxtest::readFile(path(files::Patients)), bytesOf(stored));

    // Typing stored by Add is not asked about.
    w = reopen();
    QVERIFY(w);
    w->TxtName->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->TxtName, QStringLiteral("x"));
    w->CmndAdd->click();
    QCOMPARE(w->patientCount(), 2);
    // Drops the question Add asked, so that the last check speaks of Done alone.
    msgtest::clearCalls();
    QTest::mouseClick(w->CmndDone, Qt::LeftButton);
    QVERIFY(windowGone());
    QVERIFY(msgtest::calls().isEmpty());
}

// The three rows run the same loop, since all three operations rewrite the file through the
// scratch file.
void TestFrmChData::failedFileWorkLeavesFileAsItWas_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("add") << "add";
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
}

// Every file-system call of the operation fails in turn: each failure shows
// FILE ERROR and leaves the file, the scratch file and the window as they
// were; the typed values stay in the window.
void TestFrmChData::failedFileWorkLeavesFileAsItWas() {
    QFETCH(QString, operation);
    const QList<PatientRecord> stored = {patient("Anna"), patient("Ben")};
    FrmChData* w = open(stored);
    QVERIFY(w);
    QPushButton* button = operation == "add"    ? w->CmndAdd
                          : operation == "edit" ? w->CmndEdit
                                                : w->CmndDelete;
    // The name is typed before Delete as well, so that each failed operation can be checked for
    // keeping it.
    clearBox(w->TxtName);
    QTest::keyClicks(w->TxtName, QStringLiteral("Typed"));
    const QString firstBox = operation == "add"    ? QStringLiteral("NEW PATIENT DATA RECORD")
                             : operation == "edit" ? QStringLiteral("EDIT PATIENT DATA RECORD")
                                                   : QStringLiteral("DELETE PATIENT DATA RECORD");
    int failures = 0;
    // Run n makes the n-th file-system call fail. If an operation makes five calls, runs 1 to 5
    // fail and run 6 meets no fault, succeeds and ends the loop, so the number of calls need not
    // be known here.
    for (int n = 1;; ++n) {
        // Stops a loop that would otherwise go on for ever if the operation failed for another
        // reason than the fault.
        QVERIFY2(n < 100, "the operation never succeeded");
        msgtest::clearCalls();
        // The error alternates between a full disk for odd n and an input/output error for even n.
        faults::failCall(n, n % 2 ? ENOSPC : EIO);
        QTest::mouseClick(button, Qt::LeftButton);
        // The fault is lifted before the checks, which read files themselves and must not run into
        // it.
        faults::reset();
        const QStringList shown = titles();
        // No error box means the operation went through. This is the only way out of the loop
        // without a failed check.
        if (!shown.contains(QStringLiteral("FILE ERROR")))
            break;
        ++failures;
        QCOMPARE(shown, (QStringList{firstBox, "FILE ERROR"}));
        QCOMPARE(msgtest::calls()[1].icon, Icon::Stop);
        QVERIFY(msgtest::calls()[1].text.contains(QStringLiteral(".dat")));
        QCOMPARE(vxtest::readFile(path(files::Patients)), bytesOf(stored));
        // A failure after the scratch file was opened must remove it again.
        QVERIFY(!fileops::exists(path(files::PatientScratch)));
        QCOMPARE(w->LblRecords->text(), QStringLiteral("1"));
        QCOMPARE(w->patientCount(), 2);
        QCOMPARE(w->TxtName->text(), QStringLiteral("Typed"));
        QVERIFY(w->isVisible());
    }
    // Guards the loop itself: if the faults did not reach the operation, the first run would
    // succeed and nothing would have been tested.
    QVERIFY(failures >= 4); // read, scratch open, write, flush, rename
    // The expected file holds the effect of exactly one successful operation; a failed run that
    // had written something would show up as an extra change.
    QList<PatientRecord> after = stored;
    if (operation == "add")
        after.append(patient("Typed"));
    else if (operation == "edit")
        after[0] = patient("Typed");
    else
        after.removeFirst();
    QCOMPARE(vxtest::readFile(path(files::Patients)), bytesOf(after));
    QCOMPARE(modeOf(path(files::Patients)), 0600);
}

void TestFrmChData::scrollBarsSetOffsets_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("labelAtOpening");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("offset");
    // The settings are five lines: the cue switch, the sponsor's name, the SSN, the left-right
    // offset and the up-down offset.
    const QByteArray zero("0\r\nPublic, John Q\r\n007-22-1943\r\n0\r\n0\r\n");
    // The offsets are written here without a leading zero; the window must show them as 0.1 and
    // -0.25.
    const QByteArray stored("0\r\nPublic, John Q\r\n007-22-1943\r\n.1\r\n-.25\r\n");
    QTest::newRow("one step right")
        << zero << false << int(QAbstractSlider::SliderSingleStepAdd) << "0"
        << "0.05" << 0.05;
    QTest::newRow("left end") << zero << false << int(QAbstractSlider::SliderToMinimum) << "0"
                              << "-0.5" << -0.5;
    // The bar opens in the middle whatever is stored, so a step right sets 0.05 and does not add
    // to 0.1. An offset follows from the bar's position alone.
    QTest::newRow("stored 0.1, one step right")
        << stored << false << int(QAbstractSlider::SliderSingleStepAdd) << "0.1"
        << "0.05" << 0.05;
    QTest::newRow("one step down")
        << zero << true << int(QAbstractSlider::SliderSingleStepAdd) << "0"
        << "0.05" << 0.05;
    QTest::newRow("top end") << zero << true << int(QAbstractSlider::SliderToMinimum) << "0"
                             << "-0.5" << -0.5;
    QTest::newRow("stored -0.25, bottom end")
        << stored << true << int(QAbstractSlider::SliderToMaximum) << "-0.25"
        << "0.5" << 0.5;
}

// Moves one bar and checks that its own label and offset follow, that the other axis stays as it
// was, and that the next printed form is shifted.
void TestFrmChData::scrollBarsSetOffsets() {
    QFETCH(QByteArray, ini);
    QFETCH(bool, vertical);
    QFETCH(int, action);
    QFETCH(QString, labelAtOpening);
    QFETCH(QString, label);
    QFETCH(double, offset);
    FrmChData* w = open({}, ini);
    QVERIFY(w);
    QScrollBar* bar = vertical ? w->VScroll1 : w->HScroll1;
    QLabel* shown = vertical ? w->LblYAdj : w->LblXAdj;
    QLabel* other = vertical ? w->LblXAdj : w->LblYAdj;
    const QString otherText = other->text();
    QCOMPARE(shown->text(), labelAtOpening);
    QCOMPARE(bar->value(), 10); // in the middle whatever is stored
    const float otherOffset =
        vertical ? program->settings.PrintAdjustX : program->settings.PrintAdjustY;

    // Acts as a click on the bar does. The offset is the distance from 10 times 0.05: position 11
    // gives 0.05, position 0 gives -0.5 and position 20 gives 0.5.
    bar->triggerAction(QAbstractSlider::SliderAction(action));
    QCOMPARE(shown->text(), label);
    QCOMPARE(other->text(), otherText);
    const float now = vertical ? program->settings.PrintAdjustY : program->settings.PrintAdjustX;
    // The settings hold floats, and 0.05 as a float is not equal to 0.05 as a double, so the
    // expected value is narrowed first.
    QCOMPARE(now, float(offset));
    QCOMPARE(vertical ? program->settings.PrintAdjustX : program->settings.PrintAdjustY,
             otherOffset);
    QCOMPARE(vxtest::readFile(path(files::Settings)), ini); // only Save writes

    // The next claim form uses the new offset at once.
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    // Going through the label's text turns the float back into the plain decimal value, so the
    // comparison below can be exact.
    const double dx = adjustmentText(program->settings.PrintAdjustX).toDouble();
    const double dy = adjustmentText(program->settings.PrintAdjustY).toDouble();
    QCOMPARE(vertical ? dy : dx, offset);
    const RecordingPrinter::Item& phone = printer->items.first(); // the name box is empty
    QCOMPARE(phone.text, QStringLiteral("000-000-0000"));
    // Printer positions count 1440 to the inch. With an offset of 0.05 to the right the phone
    // number stands at (4.9 + 0.05) * 1440 = 7128.
    QVERIFY(std::abs(phone.x - (4.9 + dx) * 1440) < 0.01);
    QVERIFY(std::abs(phone.y - (0.9 + dy) * 1440) < 0.01);
}

// A comma must survive the settings file, where each value has a line of its own, and an empty SSN
// must stay an empty line so that the offsets after it are not read one line too early.
void TestFrmChData::sponsorSave_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ssn");
    QTest::newRow("comma in the name") << "Doe, Jane Q"
                                       << "123-45-6789";
    QTest::newRow("empty SSN") << "Roe, Richard"
                               << "";
}

// Follows the sponsor's data through three places, the boxes, the settings in memory and the file,
// and checks at which moment each one changes.
void TestFrmChData::sponsorSave() {
    QFETCH(QString, name);
    QFETCH(QString, ssn);
    FrmChData* w = open({}, "-1\r\nPublic, John Q\r\n007-22-1943\r\n.1\r\n0\r\n");
    QVERIFY(w);
    QCOMPARE(w->TxtSponsor->text(), QStringLiteral("Public, John Q"));
    QCOMPARE(w->TxtSSN->text(), QStringLiteral("007-22-1943"));
    const QByteArray before = vxtest::readFile(path(files::Settings));
    clearBox(w->TxtSponsor);
    QTest::keyClicks(w->TxtSponsor, name);
    clearBox(w->TxtSSN);
    QTest::keyClicks(w->TxtSSN, ssn);

    // Before Save the form prints the boxes; the globals and file keep the
    // saved values.
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    QStringList texts = printer->pageTexts(1);
    // The SSN is the last item on the form. An empty one prints no item, so the sponsor's name is
    // then the last.
    QCOMPARE(texts.last(), ssn.isEmpty() ? name : ssn);
    QVERIFY(texts.contains(name));
    QCOMPARE(program->settings.SponsorName, QStringLiteral("Public, John Q"));
    QCOMPARE(program->settings.SponsorSSN, QStringLiteral("007-22-1943"));
    QCOMPARE(vxtest::readFile(path(files::Settings)), before);

    QTest::mouseClick(w->CmndSave, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());
    QCOMPARE(program->settings.SponsorName, name);
    QCOMPARE(program->settings.SponsorSSN, ssn);
    // Saving writes the whole file anew, so the offset read as .1 comes back as 0.1, while the cue
    // line keeps its -1.
    QCOMPARE(vxtest::readFile(path(files::Settings)),
             "-1\r\n" + name.toLatin1() + "\r\n" + ssn.toLatin1() + "\r\n0.1\r\n0\r\n");
    Settings back;
    QVERIFY(ReadSettings(dir->path(), back).ok());
    QCOMPARE(back.SponsorName, name);
    QCOMPARE(back.SponsorSSN, ssn);
    QCOMPARE(back.CuesOff, qint16(-1));

    // A failed write is reported and leaves the file as it was, and the
    // settings the next claim form prints from agree with the file.
    clearBox(w->TxtSponsor);
    QTest::keyClicks(w->TxtSponsor, QStringLiteral("Never Written"));
    faults::failCall(1, ENOSPC, true);
    QTest::mouseClick(w->CmndSave, Qt::LeftButton);
    // The fault has to be lifted before the file is read back below.
    faults::reset();
    QCOMPARE(titles(), QStringList{"FILE ERROR"});
    QCOMPARE(ReadSettings(dir->path(), back).ok(), true);
    QCOMPARE(back.SponsorName, name);
    // The name typed last must not stay in the settings in memory, or the program would go on with
    // a value the file does not hold.
    QCOMPARE(program->settings.SponsorName, name);
}

// The displayed column is the line count as seen in the box, while the lines column is what
// reaches the paper; the two may differ.
void TestFrmChData::printsAddressAsDisplayed_data() {
    QTest::addColumn<QString>("address"); // typed, "\n" = Enter
    QTest::addColumn<int>("displayed");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("three lines") << "12 Oak St\nApt 4\nSpringfield" << 3
                                 << QStringList{"12 Oak St", "Apt 4", "Springfield"};
    // Wrapping counts towards the limit but does not split the print: two displayed lines come out
    // as one item.
    QTest::newRow("one line wrapped into two") << LongLine << 2 << QStringList{LongLine};
    // With more than three lines the address is left off the form, without a message, and the rest
    // is printed.
    QTest::newRow("four lines, not saved") << "a\nb\nc\nd" << 4 << QStringList{};
}

void TestFrmChData::printsAddressAsDisplayed() {
    QFETCH(QString, address);
    QFETCH(int, displayed);
    QFETCH(QStringList, lines);
    FrmChData* w = open({}, "-1\r\nPublic, John Q\r\n007-22-1943\r\n0\r\n0\r\n");
    QVERIFY(w);
    QTest::keyClicks(w->TxtName, QStringLiteral("Mary Q Public"));
    typeAddress(w->TxtAdd, address);
    QCOMPARE(displayedLineCount(w->TxtAdd), displayed);
    // The row and the sex are changed from their defaults, so the marks below depend on what was
    // chosen here.
    w->LstRelat->setCurrentRow(3); // Stepchild
    QTest::mouseClick(w->CmndSex, Qt::LeftButton);
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());
    QVERIFY(printer->ended);
    QCOMPARE(printer->pages(), 1);

    QStringList printedLines;
    QStringList marks;
    for (const RecordingPrinter::Item& item : printer->items) {
        QCOMPARE(item.font, QStringLiteral("Arial"));
        QCOMPARE(item.size, 10.0);
        const double x = item.x / 1440.0;
        const double y = item.y / 1440.0;
        // Picks out the address lines by place: the left edge at 0.5 inch and a height between 1.3
        // and 1.7. Three lines stand at 1.35, 1.50 and 1.65, so one missing or out of order fails
        // the height check.
        if (y > 1.3 && y < 1.7 && std::abs(x - 0.5) < 1e-9) {
            QVERIFY(std::abs(y - (1.35 + 0.15 * double(printedLines.size()))) < 1e-9);
            printedLines.append(item.text);
        }
        if (item.text == QLatin1String("X"))
            marks.append(QStringLiteral("%1,%2").arg(x).arg(y));
    }
    QCOMPARE(printedLines, lines);
    // Two choices were made, Stepchild and F, so exactly two X marks are expected, each at its
    // place in inches.
    QCOMPARE(marks, (QStringList{"5.9,1.42", "2.9,2.22"}));
    QCOMPARE(printer->pageTexts(1).first(), QStringLiteral("Mary Q Public"));
    QCOMPARE(printer->pageTexts(1).last(), QStringLiteral("007-22-1943"));
    QCOMPARE(vxtest::readFile(path(files::Patients)), QByteArray()); // printing writes nothing
}

// Cancelling is the user's own doing and shows no message, while a failing printer is reported.
// Neither closes the window or touches the file.
void TestFrmChData::printerCancelledOrFailing() {
    FrmChData* w = open({patient("Anna")});
    QVERIFY(w);
    cancelPrint = true;
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    QVERIFY(msgtest::calls().isEmpty());
    QVERIFY(printer->items.isEmpty());
    QVERIFY(w->isVisible());

    cancelPrint = false;
    printer->failWith = QStringLiteral("The printer \"Office\" is not available.");
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    const QList<msgtest::Call> calls = msgtest::calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].title, QStringLiteral("PRINT ERROR"));
    // The box must hold both what could not be done and the printer's own reason.
    QVERIFY(calls[0].text.contains(QStringLiteral("The claim form could not be printed.")));
    QVERIFY(calls[0].text.contains(printer->failWith));
    QCOMPARE(calls[0].buttons, Buttons::Ok);
    QVERIFY(w->isVisible());
    QCOMPARE(w->TxtName->text(), QStringLiteral("Anna"));
    QCOMPARE(vxtest::readFile(path(files::Patients)), bytesOf({patient("Anna")}));
}

// Moves the mouse from control to control in a fixed order. Each expected list depends on the
// moves before it, because leaving a button does not by itself hide its cue.
void TestFrmChData::cues() {
    FrmChData* w = open({patient("Anna")});
    QVERIFY(w);
    // Gives the numbers of the cues on the screen: 0 for Add, 1 for Edit, 2 for Delete and 3 for
    // Save.
    auto visible = [w] {
        QList<int> out;
        for (int i = 0; i < 4; ++i)
            if (w->LblCue[size_t(i)]->isVisible())
                out.append(i);
        return out;
    };
    // Through the window, as the window system delivers a move, so that the
    // control under the mouse gets its Enter event.
    auto over = [w](QWidget* target, QPoint at = QPoint(2, 2)) {
        // The point is given in the target's own coordinates and converted to the window's, since
        // the move is sent to the window. The events are then processed so that the cues are up to
        // date for the check.
        QTest::mouseMove(w->windowHandle(), target->mapTo(w, at));
        QCoreApplication::processEvents();
    };
    over(w->CmndAdd);
    QCOMPARE(visible(), QList<int>{0});
    over(w->CmndEdit);
    QCOMPARE(visible(), QList<int>{1});
    over(w->CmndDelete);
    QCOMPARE(visible(), QList<int>{2});
    over(w->CmndSave);
    // The cue for Save joins the one for Delete, whereas the cues of the first three buttons
    // replace one another.
    QCOMPARE(visible(), (QList<int>{2, 3}));
    // The sponsor frame around Save hides cue 3 alone; cue 2 stays until the mouse reaches the
    // patient frame or the bare window.
    over(w->Frame2);
    QCOMPARE(visible(), QList<int>{2});
    over(w->CmndSave);
    // Starting again from cues 2 and 3, the patient frame clears both.
    over(w->Frame1);
    QCOMPARE(visible(), QList<int>{});
    over(w->CmndAdd);
    over(w->CmndSave);
    // Two pixels in from the lower right corner the mouse is over the window itself, which clears
    // the cues as well.
    over(w, QPoint(w->width() - 2, w->height() - 2));
    QCOMPARE(visible(), QList<int>{});

    // With cues off nothing shows; hiding still works.
    program->settings.CuesOff = -1;
    over(w->CmndAdd);
    QCOMPARE(visible(), QList<int>{});
}

// Catches the print job before it reaches a printer and checks its title, its mark for sensitive
// contents and its two recorded outputs.
void TestFrmChData::printJobHoldsTheSponsorsNumber() {
    FrmChData* w = open({patient("Anna")});
    QVERIFY(w);
    QList<SeenJob> seen;
    printing::setRunner(recordJobs(seen));
    QTest::mouseClick(w->CmndPrint, Qt::LeftButton);
    // The runner is removed before the first check, because a failed check leaves the function at
    // once and the runner would then still refer to the list that has gone.
    printing::setRunner({});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QStringLiteral("CHAMPUS claim form"));
    // The job is marked although the SSN box is empty here, as on any first start, so the mark
    // does not depend on a number having been entered.
    QVERIFY(seen[0].holdsSsn);
    // The preview shows what the printer gets.
    QVERIFY(seen[0].first.contains(QStringLiteral("Anna")));
    QCOMPARE(seen[0].second, seen[0].first);
    QVERIFY(msgtest::calls().isEmpty());
}

// Supplies main with a QApplication, which widgets need. The .moc file is included below because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestFrmChData)
#include "test_frm_ch_data.moc"
