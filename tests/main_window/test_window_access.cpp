// Every window as a screen reader and the keyboard meet it: the role and
// name each window is announced with, one control per Alt letter, and the
// keys every window shares (Escape, F1, Ctrl+Q, Ctrl+P).
#include "champus/frm_ch_data.h"
#include "claims/frm_claim_details.h"
#include "claims/frm_date_sel.h"
#include "claims/frm_new_rec.h"
#include "claims/frm_saved_copies.h"
#include "claims/frm_update.h"
#include "common/support.h"
#include "followup/frm_follow_up.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "name_lists/names.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "reports/frm_list.h"
#include "reports/frm_mem_dates.h"
#include "store/list_files.h"
#include "store/records.h"
#include "summary/frm_year_summary.h"
#include "tax/frm_tax_year.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/frm_about.h"
#include "ui_util/frm_cue.h"
#include "ui_util/frm_read_me.h"
#include "ui_util/list_widgets.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <QTextBrowser>
#include <cerrno>

#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace vx;

namespace {

// The window a row of the tables names, opened as the user opens it.
QWidget* openWindow(Program& p, const QString& which) {
    // The main window is already up after startUp, so it is returned as it is. The other names go
    // through the program's own open functions, or a button or viewer that leads to the window,
    // and the pointer is fetched after that call.
    if (which == QLatin1String("main"))
        return p.main;
    if (which == QLatin1String("list")) {
        p.openRecordsList();
        return p.list;
    }
    if (which == QLatin1String("update")) {
        p.openUpdate();
        return p.updateWindow();
    }
    if (which == QLatin1String("new claim")) {
        p.openNewClaim();
        return p.newRecWindow();
    }
    if (which == QLatin1String("family members")) {
        p.openNamesMaintenance();
        return p.namesWindow();
    }
    if (which == QLatin1String("providers")) {
        p.openProvidersMaintenance();
        return p.providersWindow();
    }
    if (which == QLatin1String("memorized dates")) {
        p.openMemorizedDates();
        return p.memDatesWindow();
    }
    if (which == QLatin1String("champus")) {
        p.openChampus();
        return p.chData;
    }
    if (which == QLatin1String("read me")) {
        p.openReadMe();
        return p.readMe;
    }
    if (which == QLatin1String("about")) {
        p.openAbout();
        return p.about;
    }
    if (which == QLatin1String("go to date")) {
        p.openUpdate();
        // The month selector belongs to the update window, so that window has to be open before
        // its button is clicked. The click returns while the selector is still up, and
        // dateSelector then hands it over.
        p.updateWindow()->CmndGoDate->click();
        return p.updateWindow()->dateSelector();
    }
    if (which == QLatin1String("follow up")) {
        p.openFollowUp();
        return p.followUp;
    }
    if (which == QLatin1String("year summary")) {
        p.openYearSummary();
        return p.yearSummary;
    }
    if (which == QLatin1String("tax year")) {
        p.openTaxYear();
        return p.taxYear;
    }
    if (which == QLatin1String("saved copies")) {
        p.openSavedCopies();
        return p.savedCopies;
    }
    if (which == QLatin1String("claim details")) {
        // Modal to the update window: shown, not waited on.
        p.openUpdate();
        p.updateWindow()->CmndDetails->click();
        return p.updateWindow()->detailsWindow();
    }
    if (which == QLatin1String("help")) {
        // The help viewer is a single instance shared by the whole process and not a member of the
        // program, which is why cleanup closes it separately.
        HelpViewer::instance().contents(p.main);
        return HelpViewer::instance().window();
    }
    if (which == QLatin1String("cue 1") || which == QLatin1String("cue 2")) {
        p.openUpdate();
        // The two cue windows are children of the update window, found by object name. They are
        // returned hidden, since they show only when their help mark is used; their role and name
        // can be read all the same.
        return p.updateWindow()->findChild<FrmCue*>(which == QLatin1String("cue 1")
                                                        ? QStringLiteral("FrmCue1")
                                                        : QStringLiteral("FrmCue2"));
    }
    // A misspelt name ends here, and the QVERIFY on the result in the calling test turns it into a
    // failure.
    return nullptr;
}

// Makes the window the active one, as a click on it does, so that its keys
// reach it.
bool activate(QWidget* w) {
    // In a window that is not active, setFocus only notes the control for later: no focus event is
    // sent and shortcuts do not fire. The wait gives up after a time and returns false, so callers
    // put this in a QVERIFY.
    w->show();
    w->raise();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Every Alt letter of a window: its menu titles, and the captions of its
// buttons, group boxes and labels that lead to a control, with what has it.
std::multimap<QChar, QString> mnemonics(QWidget* window) {
    // A multimap, since two captions sharing a letter must both survive for oneControlPerAltLetter
    // to report them.
    std::multimap<QChar, QString> out;
    auto add = [&out](const QString& caption, const QString& owner) {
        // QKeySequence::mnemonic turns "E&xit" into Alt+X and gives an empty sequence for a
        // caption without a marked letter. The key without its modifier is stored in upper case,
        // so "&x" and "&X" count as the same letter.
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty())
            out.emplace(QChar(key[0].key()).toUpper(), owner + QLatin1String(": ") + caption);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren also descends into dialogs and other windows owned by this one. Their
        // letters work only in themselves and must not count as clashes here.
        if (w->window() != window)
            continue;
        // Menu titles are actions and not child widgets, so they are taken from the bar. Entries
        // inside the menus are left out, because their letters work only once the menu is open.
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    add(a->text(), QStringLiteral("menu"));
            continue;
        }
        // Asks whether the control would show if the window did, so the answer holds for a window
        // that is not on screen. A control hidden in the present mode has no working Alt letter.
        if (!w->isVisibleTo(window))
            continue;
        // A button or group box owns the letter in its caption. A label passes its letter on to
        // its buddy, so one without a buddy leads nowhere and is skipped.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text(), w->objectName());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title(), w->objectName());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            add(l->text(), w->objectName());
    }
    return out;
}

// The heading the help window shows at the top of its text.
QString helpTopLine() {
    // Reads the block at the top left corner of the visible text, so the answer depends on where
    // the page is scrolled and not on how the document begins. While the help window is missing or
    // hidden the result is empty, which lets a caller keep polling.
    QWidget* help = HelpViewer::instance().window();
    if (!help || !help->isVisible())
        return QString();
    auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
    return browser->cursorForPosition(QPoint(4, 4)).block().text().trimmed();
}

} // namespace

// Most tests come in pairs: the _data slot lists window names with what is expected, and the test
// passes the name to openWindow and examines what it gets. Qt Test calls init and cleanup around
// each row, so every row has a newly started program on a fresh directory with two claims, the
// names Ann and Bob and the provider Clinic. Tests that send keys call activate first.
class TestWindowAccess : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void windowsAnnouncedWithRoleAndName_data();
    void windowsAnnouncedWithRoleAndName();
    void everyControlHasAName_data();
    void everyControlHasAName();
    void valueLabelsReadTheirValue_data();
    void valueLabelsReadTheirValue();
    void sortOrderValueFollowsTheSort();
    void controlsNamedAndDescribed_data();
    void controlsNamedAndDescribed();
    void listEntriesReadWithoutTrailingBlanks();
    void controlsReadWithTheirRole_data();
    void controlsReadWithTheirRole();
    void decorationsAreNotRead_data();
    void decorationsAreNotRead();
    void updateBoxesReadWithoutTrailingBlanks();
    void helpMarksPressedOpenTheirHelp();
    void helpMenuShowsF1BesideContents();
    void adjustBarsReportTheShownOffset();
    void oneControlPerAltLetter_data();
    void oneControlPerAltLetter();
    void escapeClosesLikeDoneOrCancel_data();
    void escapeClosesLikeDoneOrCancel();
    void f1OpensTheWindowsHelp_data();
    void f1OpensTheWindowsHelp();
    void enterPressesTheButtonExpected_data();
    void enterPressesTheButtonExpected();
    void everyControlWorksFromTheKeyboard();
    void arrowsChooseInTheLists_data();
    void arrowsChooseInTheLists();
    void windowsOpenOnTheirFirstControl_data();
    void windowsOpenOnTheirFirstControl();
    void windowsComeBackWhereTheUserPutThem();
    void placeOfAWindowDoesNotReplaceAnUnreadableFile();
    void ctrlQEndsTheProgramLikeExit_data();
    void ctrlQEndsTheProgramLikeExit();

  private:
    // Holds the claims, name lists and settings of one test. It must outlive the program working
    // in it, so cleanup resets p before it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> p;
    // Optional so that init can build it anew for each test and cleanup can end it at a chosen
    // moment, after the program and the directory are gone.
    std::optional<vxtest::ProgramTestSetup> setup_;
};

// The order matters: the test setup with its date of March 15, 2026 comes first, then the files,
// then the program that reads them. The help file is named only after startUp, and the recorded
// boxes are cleared last so that a test counts only its own.
void TestWindowAccess::init() {
    setup_.emplace(QDate(2026, 3, 15));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    vxtest::writeFile(dir->filePath(QString::fromLatin1(files::Claims)), vxtest::twoClaimFile());
    vxtest::writeFile(dir->filePath(QStringLiteral("vorantix.txt")), "Read me.\r\n");
    // The names and the provider are added through the store's own functions, so they have the
    // padded form that listEntriesReadWithoutTrailingBlanks relies on.
    for (const char* name : {"Ann", "Bob"})
        QVERIFY(AppendName(dir->path(), QString::fromLatin1(name)));
    QVERIFY(AppendProvider(dir->path(), QStringLiteral("Clinic")));
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    // The program's own help file, for the places F1 opens.
    HelpViewer::instance().setHelpFile(QStringLiteral(VORANTIX_SOURCE_DIR "/assets/vorantix.hlp"));
    msgtest::clearCalls();
}

// Takes down in reverse: the shared help viewer, which would otherwise stay open into the next
// test, then the program, then the directory it worked in, and last the test setup.
void TestWindowAccess::cleanup() {
    HelpViewer::instance().quit();
    p.reset();
    dir.reset();
    setup_.reset();
}

// The role is kept as a plain int in the table, and the test converts the interface's role in the
// same way before comparing. Frames are announced as windows; the short-lived choosers, About and
// the two cues as dialogs.
void TestWindowAccess::windowsAnnouncedWithRoleAndName_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    const int frame = QAccessible::Window;
    const int dialog = QAccessible::Dialog;
    const struct {
        const char* which;
        int role;
        const char* name;
    } rows[] = {
        {"main", frame, "VORANTIX"},
        // The title bar says VORANTIX as the main window's does; the reader
        // names the report.
        {"list", frame, "RECORDS LIST - ALL DATES"},
        {"update", frame, "UPDATE/EDIT RECORDS"},
        {"new claim", frame, "NEW RECORDS"},
        {"family members", frame, "FAMILY MEMBERS"},
        {"providers", frame, "PROVIDER NAMES"},
        {"memorized dates", frame, "SET UP MEMORIZED DATES"},
        {"champus", frame, "CHAMPUS DATA"},
        {"read me", frame, "Read Me"},
        {"about", dialog, "About"},
        {"go to date", dialog, "GO TO DATE"},
        {"help", frame, "VORANTIX Help"},
        {"follow up", frame, "CLAIMS TO FOLLOW UP"},
        {"year summary", frame, "YEAR SUMMARY"},
        {"saved copies", dialog, "Restore from a Saved Copy"},
        {"cue 1", dialog, "Help on the claim fields"},
        {"cue 2", dialog, "Help on the insurer fields"},
    };
    for (const auto& r : rows)
        QTest::newRow(r.which) << QString::fromLatin1(r.which) << r.role
                               << QString::fromLatin1(r.name);
}

// Asks Qt's accessibility layer directly, as a screen reader's bridge does, so no reader has to
// run. The window need not be visible for this, which is what lets the hidden cue windows have
// rows here.
void TestWindowAccess::windowsAnnouncedWithRoleAndName() {
    QFETCH(QString, which);
    QFETCH(int, role);
    QFETCH(QString, name);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    QVERIFY(w->isWindow());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

// Fills this test's table with the windows listed for oneControlPerAltLetter, so a window added
// there is checked by both tests.
void TestWindowAccess::everyControlHasAName_data() {
    oneControlPerAltLetter_data();
}

// Every control a user works is read with a name: a button by its caption,
// a box or list by its label or its own name.
void TestWindowAccess::everyControlHasAName() {
    // Gathers all the nameless controls before failing, so that one run names the lot with object
    // name and class.
    QFETCH(QString, which);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    QStringList nameless;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // Three kinds of widget are passed over: those belonging to another window, those that
        // cannot take the focus, such as plain labels, and those hidden in the window's present
        // mode.
        if (c->window() != w || c->focusPolicy() == Qt::NoFocus || !c->isVisibleTo(w))
            continue;
        // The parts of a list, text box or number box (its viewport, its
        // scroll bars, its editor) are read with the box.
        if (qobject_cast<QAbstractScrollArea*>(c->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(c->parentWidget()) ||
            (c->parentWidget() &&
             qobject_cast<QAbstractScrollArea*>(c->parentWidget()->parentWidget())))
            continue;
        // A control without any accessible interface counts as nameless too, and so does one whose
        // name is nothing but blanks.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            nameless.append(QStringLiteral("%1 (%2)").arg(
                c->objectName(), QLatin1String(c->metaObject()->className())));
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u", ")));
}

// The expected values follow from init: with two claims the list counts 2 records and the update
// window stands on number 2, while no patient data has been entered, so that counter reads 0.
void TestWindowAccess::valueLabelsReadTheirValue_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    const struct {
        const char *which, *label, *name, *value;
    } rows[] = {
        {"main", "LblSort", "Sort order", "DATE"},
        {"list", "LblSort", "Sort order", "DATE"},
        {"list", "Label2", "Records", "2"},
        {"update", "LblSort", "Sort order", "DATE"},
        // The update window opens on the last claim of the order.
        {"update", "LblNum", "Record number", "2"},
        {"champus", "LblRecords", "Patient Data Record #", "0"},
        {"champus", "LblSex", "Patients sex", "M"},
        {"champus", "LblXAdj", "Left - Right adjustment", "0"},
        {"go to date", "LblDate", "Chosen month", "January, 2026"},
    };
    // Window and label together make the row name, such as "list Label2", because the window alone
    // occurs in several rows.
    for (const auto& r : rows)
        QTest::addRow("%s %s", r.which, r.label)
            << QString::fromLatin1(r.which) << QString::fromLatin1(r.label)
            << QString::fromLatin1(r.name) << QString::fromLatin1(r.value);
}

// Qt reads a plain label with its text as its name, so a listener would hear "DATE" without
// learning what it is. These labels have a fixed name and give the changing text as their value.
void TestWindowAccess::valueLabelsReadTheirValue() {
    QFETCH(QString, which);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    auto* l = w->findChild<QLabel*>(label);
    QVERIFY(l);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(l);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), value);
    // The text interface spells the same value.
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    // The text interface is a second way to the same words, and it has to agree with the value
    // from the first character to the last.
    QCOMPARE(text->text(0, text->characterCount()), value);
}

// The interface is fetched once, before the sort changes, and read again afterwards. It must
// therefore look up the label's text at each question and not keep a copy from when it was made.
void TestWindowAccess::sortOrderValueFollowsTheSort() {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p->main->LblSort);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("DATE"));
    p->main->CmndSort->click();
    // Guards the comparison below: had the click left the order at DATE, a value that never
    // changes would pass.
    QVERIFY(p->main->LblSort->text() != QLatin1String("DATE"));
    QCOMPARE(iface->text(QAccessible::Value), p->main->LblSort->text());
}

// An empty name or description in a row means that it is not checked, not that it must be empty.
// The texts have to match to the letter, including the double blank in the long help text.
void TestWindowAccess::controlsNamedAndDescribed_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const struct {
        const char *which, *control, *name, *description;
    } rows[] = {
        // Both boxes are captioned NAME.
        {"champus", "TxtName", "Patient name", ""},
        {"champus", "TxtSponsor", "Sponsor name", ""},
        {"champus", "LstRelat", "RELATIONSHIP TO SPONSOR", ""},
        {"new claim", "ListNames", "NAME", ""},
        {"new claim", "ListProv", "PROVIDER", ""},
        // The cue a pointer over the control shows is its description.
        {"main", "CmndNew", "", "Enter new record data"},
        {"main", "CmndPrimary", "", "Claims sent to primary insurer and not returned"},
        {"update", "CmndDel", "", "Deletes this record!"},
        // The update window's groups are named by their headings.
        {"update", "Frame4", "RECORD SELECT CONTROLS", ""},
        {"update", "Frame2", "PRIMARY INSURER", ""},
        {"update", "ImgHelp0", "Help on the claim fields",
         "These fields are normally filled in using the new record  procedure.  To edit, "
         "click EDIT, then enter data in the appropriate field."},
    };
    for (const auto& r : rows)
        QTest::addRow("%s %s", r.which, r.control)
            << QString::fromLatin1(r.which) << QString::fromLatin1(r.control)
            << QString::fromLatin1(r.name) << QString::fromLatin1(r.description);
}

// Finds the control as a bare QWidget, since the rows mix boxes, lists, buttons and groups and
// only the accessible interface matters here.
void TestWindowAccess::controlsNamedAndDescribed() {
    QFETCH(QString, which);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    auto* c = w->findChild<QWidget*>(control);
    QVERIFY(c);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c);
    QVERIFY(iface);
    if (!name.isEmpty())
        QCOMPARE(iface->text(QAccessible::Name), name);
    if (!description.isEmpty())
        QCOMPARE(iface->text(QAccessible::Description), description);
}

// The padding is part of the stored entry and stays in list->text; only what is spoken is trimmed,
// so "Ann" is read without the blanks that follow it in the list.
void TestWindowAccess::listEntriesReadWithoutTrailingBlanks() {
    // The names are stored ten characters wide, the providers thirty.
    for (ListBox* list : {p->main->ListNames, p->main->ListProv}) {
        QVERIFY(list->count() > 0);
        // Without this check the test would prove nothing once the entries stopped being padded.
        QVERIFY(list->text(0).endsWith(QLatin1Char(' ')));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        QVERIFY(iface);
        QStringList spoken;
        for (int i = 0; i < iface->childCount(); ++i)
            spoken.append(iface->child(i)->text(QAccessible::Name));
        // The counts are compared before the rows, so the index into spoken below cannot run past
        // its end.
        QCOMPARE(spoken.size(), list->count());
        for (int row = 0; row < list->count(); ++row)
            QCOMPARE(spoken[row], list->text(row).trimmed());
    }
}

// The charts and the help marks have no standard role of their own to fall back on, so their rows
// state how they must be announced. isDefault marks the button that Enter presses: OK in the new
// claim window, and not Cancel.
void TestWindowAccess::controlsReadWithTheirRole_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDefault");
    const struct {
        const char *which, *control;
        int role;
        const char* name;
        bool isDefault;
    } rows[] = {
        {"year summary", "ChartMonths", QAccessible::Chart, "Net cost per month by family member",
         false},
        {"year summary", "ChartTrend", QAccessible::Chart, "Totals of ten years", false},
        {"update", "ImgHelp0", QAccessible::Button, "Help on the claim fields", false},
        {"update", "ImgHelp1", QAccessible::Button, "Help on the insurer fields", false},
        {"new claim", "CmndOK", QAccessible::Button, "OK", true},
        {"new claim", "CmndCancel", QAccessible::Button, "Cancel", false},
    };
    for (const auto& r : rows)
        QTest::addRow("%s %s", r.which, r.control)
            << QString::fromLatin1(r.which) << QString::fromLatin1(r.control) << r.role
            << QString::fromLatin1(r.name) << r.isDefault;
}

void TestWindowAccess::controlsReadWithTheirRole() {
    QFETCH(QString, which);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, isDefault);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    auto* c = w->findChild<QWidget*>(control);
    QVERIFY(c);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The flags in the state are bit-fields of a wide integer; the cast gives QCOMPARE two values
    // of type bool.
    QCOMPARE(bool(iface->state().defaultButton), isDefault);
    // A button can be pressed; a chart is described by its figures.
    if (role == QAccessible::Button) {
        // A role of button is a promise that the control can be pressed, so the interface must
        // offer the press action as well. helpMarksPressedOpenTheirHelp carries that action out.
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    } else {
        // A chart has no text a reader could speak, so its description must not be empty.
        QVERIFY(!iface->text(QAccessible::Description).isEmpty());
    }
}

// Each row pairs the line with a real control of the same window. The test has to meet that
// control, which shows that the walk really got through the window before the missing line counts
// for anything.
void TestWindowAccess::decorationsAreNotRead_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("decoration");
    QTest::addColumn<QString>("sibling");
    QTest::newRow("main window's line") << "main"
                                        << "Line1"
                                        << "CmndAll";
    QTest::newRow("about's rule") << "about"
                                  << "LblLine"
                                  << "LblProgName";
}

// A screen reader walking the window's tree meets the controls beside a
// decorative line, and not the line.
void TestWindowAccess::decorationsAreNotRead() {
    QFETCH(QString, which);
    QFETCH(QString, decoration);
    QFETCH(QString, sibling);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    // The line must still exist as a widget; a renamed or removed one would otherwise pass as not
    // read.
    QVERIFY(w->findChild<QWidget*>(decoration));
    QStringList met;
    // A std::function, because the lambda calls itself and has to know its own name. A failing
    // check inside it leaves only that level of the walk, but the failure is recorded all the
    // same.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child)
                continue;
            // Leaving a child out shifts the ones after it, so child and indexOfChild have to
            // agree on the new numbering. A reader moving between neighbours uses both directions.
            QCOMPARE(iface->indexOfChild(child), i);
            // Parts such as list entries are not objects of their own and have no name to collect,
            // but the walk still goes down into them.
            if (child->object())
                met.append(child->object()->objectName());
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(w));
    QVERIFY2(met.contains(sibling), qPrintable(met.join(u' ')));
    QVERIFY2(!met.contains(decoration), qPrintable(met.join(u' ')));
}

// The rows cover a padded name, a padded provider, a box holding nothing but blanks, which is read
// as empty, and a date that fills its box and is read unchanged.
void TestWindowAccess::updateBoxesReadWithoutTrailingBlanks() {
    // The update window opens on Bob's claim, which has not been sent.
    p->openUpdate();
    FrmUpdate* u = p->updateWindow();
    const struct {
        int box;
        const char* shown;
        const char* spoken;
    } rows[] = {
        {0, "Bob       ", "Bob"},
        {2, "Dr. Smith                 ", "Dr. Smith"},
        {6, "          ", ""},
        {1, "02-20-2026", "02-20-2026"},
    };
    for (const auto& r : rows) {
        QLineEdit* box = u->TxtField[size_t(r.box)];
        QCOMPARE(box->text(), QString::fromLatin1(r.shown));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface);
        const QString spoken = QString::fromLatin1(r.spoken);
        QCOMPARE(iface->text(QAccessible::Value), spoken);
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
        QAccessibleTextInterface* t = iface->textInterface();
        QVERIFY(t);
        QCOMPARE(t->characterCount(), int(spoken.size()));
        // Asking for 100 characters runs past the end of each of these texts and must give just
        // the trimmed text, without the blanks or an error.
        QCOMPARE(t->text(0, 100), spoken);
        // The cursor goes behind the padding, at 10 in the box with Bob, yet the reader must be
        // told 3, the end of what it knows. A position beyond the spoken text would make no sense
        // to it.
        box->setCursorPosition(box->text().size());
        QCOMPARE(t->cursorPosition(), int(spoken.size()));
        // Reading leaves the stored text in the box.
        QCOMPARE(box->text(), QString::fromLatin1(r.shown));
    }
}

// Presses the marks through their accessible action, with no mouse or key involved. The window has
// to be active, because the cue is closed again by the focus moving to Done.
void TestWindowAccess::helpMarksPressedOpenTheirHelp() {
    p->openUpdate();
    FrmUpdate* u = p->updateWindow();
    QVERIFY(activate(u));
    for (const char* name : {"FrmCue1", "FrmCue2"}) {
        // The cues are numbered from 1 and the marks from 0, so FrmCue1 belongs to ImgHelp[0].
        const int i = name == QLatin1String("FrmCue1") ? 0 : 1;
        auto* cue = u->findChild<FrmCue*>(QLatin1String(name));
        QVERIFY(cue);
        QVERIFY(!cue->isVisible());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(u->ImgHelp[size_t(i)]);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(cue->isVisible());
        u->CmndDone->setFocus(Qt::TabFocusReason);
        QVERIFY(!cue->isVisible());
    }
}

void TestWindowAccess::helpMenuShowsF1BesideContents() {
    // The menu shows the action's key; F1 itself is in f1OpensTheWindowsHelp.
    QCOMPARE(p->main->mnuContents->shortcut(), QKeySequence(Qt::Key_F1));
}

// The bars count in whole steps while label and reader speak in offsets from -0.5 to 0.5, 0.05 to
// the step. An offset of 0.25 lies 0.75 above the lowest, and 0.75 / 0.05 gives the bar value 15
// expected below; the middle, 0, is at 10.
void TestWindowAccess::adjustBarsReportTheShownOffset() {
    QWidget* w = openWindow(*p, QStringLiteral("champus"));
    QVERIFY(w);
    // The cast is sound because the name "champus" makes openWindow return the program's chData.
    auto* ch = static_cast<FrmChData*>(w);
    for (QScrollBar* bar : {ch->HScroll1, ch->VScroll1}) {
        QLabel* shown = bar == ch->HScroll1 ? ch->LblXAdj : ch->LblYAdj;
        QAccessibleValueInterface* value =
            QAccessible::queryAccessibleInterface(bar)->valueInterface();
        QVERIFY(value);
        // Compared before anything is set, so the starting offset has to match its label too.
        // QCOMPARE allows doubles the tiny difference that a step of 0.05 can leave.
        QCOMPARE(value->currentValue().toDouble(), shown->text().toDouble());
        QCOMPARE(value->minimumValue().toDouble(), -0.5);
        QCOMPARE(value->maximumValue().toDouble(), 0.5);
        QCOMPARE(value->minimumStepSize().toDouble(), 0.05);
        // A reader that sets the value moves the bar, and the label follows.
        value->setCurrentValue(0.25);
        QCOMPARE(bar->value(), 15);
        QCOMPARE(shown->text(), QStringLiteral("0.25"));
        QCOMPARE(value->currentValue().toDouble(), 0.25);
    }
}

// Also the table of everyControlHasAName. The names are those openWindow knows, and they double as
// row names.
void TestWindowAccess::oneControlPerAltLetter_data() {
    QTest::addColumn<QString>("which");
    for (const char* which : {"main", "list", "update", "new claim", "family members", "providers",
                              "memorized dates", "champus", "read me", "about", "go to date",
                              "help", "follow up", "year summary", "saved copies", "claim details"})
        QTest::newRow(which) << QString::fromLatin1(which);
}

// When two controls share an Alt letter, Qt merely moves between them instead of pressing one, so
// the letter stops working as a shortcut.
void TestWindowAccess::oneControlPerAltLetter() {
    QFETCH(QString, which);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    // Edit mode shows the update window's Save and Clear.
    if (which == QLatin1String("update"))
        p->updateWindow()->CmndEdit->click();
    const auto letters = mnemonics(w);
    QStringList clashes;
    // The map is sorted, so equal letters lie side by side. Each pass takes one whole letter and
    // jumps to the end of its group; with entries S, S, T the first pass reports a clash of two
    // and the second finds T alone.
    for (auto it = letters.begin(); it != letters.end();) {
        const auto [from, to] = letters.equal_range(it->first);
        if (std::distance(from, to) > 1) {
            QStringList owners;
            for (auto o = from; o != to; ++o)
                owners.append(o->second);
            clashes.append(QStringLiteral("Alt+%1: %2").arg(it->first, owners.join(u", ")));
        }
        it = to;
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u"; ")));
}

// The main window has no row, since the test requires it to be still visible after the key.
void TestWindowAccess::escapeClosesLikeDoneOrCancel_data() {
    QTest::addColumn<QString>("which");
    for (const char* which :
         {"list", "update", "new claim", "family members", "providers", "memorized dates",
          "champus", "read me", "about", "go to date", "follow up", "year summary", "saved copies"})
        QTest::newRow(which) << QString::fromLatin1(which);
}

// Escape goes to the control that has the focus, as a real key press does, so a box or list that
// kept the key for itself would make the test fail.
void TestWindowAccess::escapeClosesLikeDoneOrCancel() {
    QFETCH(QString, which);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    // Closing may delete the window or just hide it. The guard turns null in the first case, so
    // the check below accepts either without touching a deleted widget.
    QPointer<QWidget> guard(w);
    QVERIFY(activate(w));
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!guard || !guard->isVisible());
    // The main window stays: Escape closes only the window it is pressed in.
    QVERIFY(p->main->isVisible());
}

// The heading is what stands at the top of the help text after F1. Several windows share a topic,
// and Read Me and About open the same page as the main window.
void TestWindowAccess::f1OpensTheWindowsHelp_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("heading");
    const struct {
        const char* which;
        const char* heading;
    } rows[] = {
        // F1 in the main window is Help, Contents.
        {"main", "VORANTIX 2.0 Help"},
        {"list", "The records list"},
        {"update", "Updating and editing claims"},
        {"new claim", "Entering a new claim"},
        {"family members", "Family members and providers"},
        {"providers", "Family members and providers"},
        {"memorized dates", "Memorized dates"},
        {"champus", "CHAMPUS data and the claim form"},
        {"read me", "VORANTIX 2.0 Help"},
        {"about", "VORANTIX 2.0 Help"},
        {"go to date", "Finding the claims of a month"},
        {"follow up", "Claims to follow up"},
        {"year summary", "The year summary"},
        {"saved copies", "Saved copies of the claims"},
        {"tax year", "The tax year and the HSA"},
    };
    for (const auto& r : rows)
        QTest::newRow(r.which) << QString::fromLatin1(r.which) << QString::fromLatin1(r.heading);
}

void TestWindowAccess::f1OpensTheWindowsHelp() {
    QFETCH(QString, which);
    QFETCH(QString, heading);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    QVERIFY(activate(w));
    // Makes sure the heading read below comes from this key press and not from a help window that
    // was already open.
    QVERIFY(!HelpViewer::instance().isShown());
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key_F1);
    // Polls for a while instead of comparing once, because the help window may need the event loop
    // to appear and scroll; until it is visible helpTopLine returns an empty text.
    QTRY_COMPARE(helpTopLine(), heading);
    // Beside the window, wholly on its screen.
    const QWidget* help = HelpViewer::instance().window();
    // frameGeometry counts the title bar and borders, and availableGeometry leaves out the
    // desktop's panels, so no edge of the help window may be cut off or covered.
    QVERIFY2(w->screen()->availableGeometry().contains(help->frameGeometry()),
             qPrintable(QStringLiteral("help at %1,%2 %3x%4")
                            .arg(help->x())
                            .arg(help->y())
                            .arg(help->width())
                            .arg(help->height())));
}

namespace {
// What Enter in a control of a window must do.
struct EnterCase {
    const char* name;
    const char* which;
    const char* focus; // object name of the control Enter is pressed in
    const char* typed; // put into it first
    // Tells whether Enter has had its effect. It must be false before the key and true after it,
    // so a condition that already holds when the window opens is of no use here.
    std::function<bool(Program&)> done;
};

// True for exactly one recorded box with this title. A second box, even with the same title, makes
// it false.
bool boxTitled(const char* title) {
    const QList<msgtest::Call> calls = msgtest::calls();
    return calls.size() == 1 && calls.first().title == QLatin1String(title);
}

// Built once and returned by reference. The data table passes only an index into it, so both the
// _data slot and the test see the same cases in the same order.
const std::vector<EnterCase>& enterCases() {
    static const std::vector<EnterCase> cases = {
        // OK checks the date first.
        {"new claim: OK from the date box", "new claim", "TxtDate", "02-30-2026",
         [](Program&) { return boxTitled("INVALID DATE"); }},
        // A box of several lines keeps Enter for its line breaks.
        {"new claim: notes keep Enter", "new claim", "TxtNotes", "x",
         [](Program& p) {
             // Three things together: no box came up, the window is still open, and the notes
             // contain a line break. The typed x alone has none, so the condition is false until
             // Enter is pressed.
             return msgtest::calls().isEmpty() && p.newRecWindow()->isVisible() &&
                    p.newRecWindow()->TxtNotes->toPlainText().contains(QLatin1Char('\n'));
         }},
        {"update: Go To # from its box", "update", "TxtGoNum", "1",
         [](Program& p) { return p.updateWindow()->LblNum->text() == QLatin1String("1"); }},
        {"family members: Add from the name box", "family members", "Text1", "Carl",
         [](Program& p) {
             // Matches the beginning of an entry, because list entries are padded with blanks and
             // "Carl" would not equal one.
             return !listTexts(p.namesWindow()->list())
                         .filter(QRegularExpression(QStringLiteral("^Carl")))
                         .isEmpty() &&
                    p.namesWindow()->isVisible();
         }},
        {"providers: Add from the name box", "providers", "Text1", "Lab",
         [](Program& p) {
             return !listTexts(p.providersWindow()->list())
                         .filter(QRegularExpression(QStringLiteral("^Lab")))
                         .isEmpty();
         }},
        // OK: the update window goes to the month and closes the selector.
        {"go to date: OK from the month list", "go to date", "LstMonth", "",
         [](Program& p) {
             // The selector may be deleted or only hidden once OK has closed it; both count as
             // closed.
             return !p.updateWindow()->dateSelector() ||
                    !p.updateWindow()->dateSelector()->isVisible();
         }},
        // A button with the focus is the one Enter presses.
        {"family members: the focused Done", "family members", "CmndDone", "",
         [](Program& p) { return !p.namesWindow()->isVisible(); }},
    };
    return cases;
}
} // namespace

void TestWindowAccess::enterPressesTheButtonExpected_data() {
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < enterCases().size(); ++i)
        QTest::newRow(enterCases()[i].name) << int(i);
}

// Opens the window, puts the focus and the typed text in place, and then asks the case's done
// before and after Enter.
void TestWindowAccess::enterPressesTheButtonExpected() {
    QFETCH(int, row);
    const EnterCase& c = enterCases()[size_t(row)];
    QWidget* w = openWindow(*p, QString::fromLatin1(c.which));
    QVERIFY(w);
    QVERIFY(activate(w));
    auto* target = w->findChild<QWidget*>(QString::fromLatin1(c.focus));
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    // Setting the focus can fail silently, for instance on a disabled control. Enter would then
    // test some other control.
    QCOMPARE(QApplication::focusWidget(), target);
    // A box that opens with text in it would mix that with the typed characters. Other controls,
    // such as the notes and lists, are left as they opened.
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->clear();
    QTest::keyClicks(target, QString::fromLatin1(c.typed));
    // Boxes recorded while opening and typing are dropped, since boxTitled accepts only a single
    // one.
    msgtest::clearCalls();
    QVERIFY(!c.done(*p));
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY2(c.done(*p),
             qPrintable(msgtest::calls().isEmpty() ? QString() : msgtest::calls().first().title));
}

// The controls a mouse works and a keyboard could not: the year bar of the
// month selector, the help marks of the update window, the name and
// provider pickers; and the list window opens in its text.
void TestWindowAccess::everyControlWorksFromTheKeyboard() {
    // The year bar: reached with Tab, stepped by the arrows and pages.
    auto* sel = static_cast<FrmDateSel*>(openWindow(*p, QStringLiteral("go to date")));
    QVERIFY(sel);
    QVERIFY(activate(sel));
    QVERIFY(sel->HScroll1->focusPolicy() & Qt::TabFocus);
    // Tab from the month list must lead to the bar. Its keys are then followed on the label: Right
    // goes from 2026 to 2027, Page Up adds ten and gives 2037, and Left goes back to 2036.
    sel->LstMonth->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sel->LstMonth, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), sel->HScroll1);
    QTest::keyClick(sel->HScroll1, Qt::Key_Right);
    QCOMPARE(sel->LblDate->text(), QStringLiteral("January, 2027"));
    QTest::keyClick(sel->HScroll1, Qt::Key_PageUp);
    QCOMPARE(sel->LblDate->text(), QStringLiteral("January, 2037"));
    QTest::keyClick(sel->HScroll1, Qt::Key_Left);
    QCOMPARE(sel->LblDate->text(), QStringLiteral("January, 2036"));
    // Closes the selector so that the update window, which openWindow opened for it, can become
    // active for the next part.
    sel->CmndCancel->click();

    // The help marks: the focus on one shows its help window.
    FrmUpdate* u = p->updateWindow();
    QVERIFY(activate(u));
    auto* cue1 = u->findChild<FrmCue*>(QStringLiteral("FrmCue1"));
    QVERIFY(u->ImgHelp[0]->isVisible());
    QVERIFY(u->ImgHelp[0]->focusPolicy() & Qt::TabFocus);
    QVERIFY(!cue1->isVisible());
    // The focus alone is enough here, without a press. Done then takes the focus away, which hides
    // the cue.
    u->ImgHelp[0]->setFocus(Qt::TabFocusReason);
    QVERIFY(cue1->isVisible());
    u->CmndDone->setFocus(Qt::TabFocusReason);
    QVERIFY(!cue1->isVisible());

    // The pickers: Enter in the name box of editing mode opens the family
    // members as a picker, ready for the arrows and Enter.
    u->CmndEdit->click();
    u->TxtField[0]->setFocus(Qt::TabFocusReason);
    // Clears what earlier steps recorded, so that the EDITING box is the only one boxTitled finds.
    msgtest::clearCalls();
    QTest::keyClick(u->TxtField[0], Qt::Key_Return);
    QVERIFY(boxTitled("EDITING"));
    QVERIFY(p->namesWindow()->isVisible());
    // The Select button shows that the window came up as a picker for the update window and not
    // for maintaining the names.
    QVERIFY(p->namesWindow()->CmndSelect->isVisible());
    QVERIFY(activate(p->namesWindow()));
    QCOMPARE(QApplication::focusWidget(), p->namesWindow()->list());
    // The first Down chooses Ann, the entry the list stands on with nothing chosen, and the second
    // moves on to Bob. Enter hands the name to the box and closes the picker; the box holds it
    // padded, hence the trimming.
    QTest::keyClick(p->namesWindow()->list(), Qt::Key_Down);
    QTest::keyClick(p->namesWindow()->list(), Qt::Key_Down);
    QTest::keyClick(p->namesWindow()->list(), Qt::Key_Return);
    QVERIFY(!p->namesWindow()->isVisible());
    QCOMPARE(u->TxtField[0]->text().trimmed(), QStringLiteral("Bob"));
    // F4 in the provider box does the same.
    u->TxtField[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(u->TxtField[2], Qt::Key_F4);
    QVERIFY(p->providersWindow()->isVisible());

    // The list window opens in its text, not on Exit.
    QWidget* list = openWindow(*p, QStringLiteral("list"));
    QVERIFY(activate(list));
    QCOMPARE(list->focusWidget(), list->findChild<QWidget*>(QStringLiteral("Text3")));
}

// A window the user moved (and resized, where it may be) opens there next
// time, also after the program starts again; one left where it opened
// writes nothing.
void TestWindowAccess::arrowsChooseInTheLists_data() {
    // The lists hold Ann and Bob, and one provider, Clinic.
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("list");
    // Key names separated by single blanks and pressed in that order: Down, Up or End.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("chosen");
    // With a single entry the arrow has nowhere to go, so a list that reacts only to a change of
    // row would leave the provider impossible to choose. Up, in the next row, has the same
    // difficulty.
    QTest::newRow("new claim, one provider") << "new claim"
                                             << "ListProv"
                                             << "Down"
                                             << "Clinic";
    QTest::newRow("new claim, one provider, Up") << "new claim"
                                                 << "ListProv"
                                                 << "Up"
                                                 << "Clinic";
    QTest::newRow("new claim, first name") << "new claim"
                                           << "ListNames"
                                           << "Down"
                                           << "Ann";
    QTest::newRow("new claim, second name") << "new claim"
                                            << "ListNames"
                                            << "Down Down"
                                            << "Bob";
    // End also chooses the current entry first and does not jump: one press gives Ann, and the
    // second, in the row after this, gives Bob.
    QTest::newRow("new claim, End") << "new claim"
                                    << "ListNames"
                                    << "End"
                                    << "Ann";
    QTest::newRow("new claim, End End") << "new claim"
                                        << "ListNames"
                                        << "End End"
                                        << "Bob";
    QTest::newRow("family members") << "family members"
                                    << "ListNames"
                                    << "Down"
                                    << "Ann";
    QTest::newRow("main, by name") << "main"
                                   << "ListNames"
                                   << "Down"
                                   << "Ann";
}

// A list that shows its first entry as the current one with nothing chosen
// (as Qt leaves a list that never had a current entry when it takes the
// focus): a screen reader reads that entry, and the first arrow chooses it.
void TestWindowAccess::arrowsChooseInTheLists() {
    // Starts each row from current row 0 with no selection. For "Down Down" the first key selects
    // row 0, Ann, and the second moves to row 1, Bob.
    QFETCH(QString, which);
    QFETCH(QString, list);
    QFETCH(QString, keys);
    QFETCH(QString, chosen);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    QVERIFY(activate(w));
    auto* l = w->findChild<ListBox*>(list);
    QVERIFY(l);
    l->setFocus(Qt::TabFocusReason);
    QVERIFY(l->hasFocus());
    // What Qt makes of a list that never had a current entry when it takes
    // the focus: the first entry current, none chosen.
    l->selectionModel()->clear();
    // NoUpdate moves the current entry without selecting it, which makes the two checks below
    // differ: current row 0, selected row -1.
    l->selectionModel()->setCurrentIndex(l->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    QCOMPARE(l->currentRow(), 0);
    QCOMPARE(selectedRow(l), -1);
    // Anything other than Down or Up is sent as End, so a misspelt key in the table would not be
    // noticed here.
    for (const QString& key : keys.split(u' '))
        QTest::keyClick(l, key == QLatin1String("Down") ? Qt::Key_Down
                           : key == QLatin1String("Up") ? Qt::Key_Up
                                                        : Qt::Key_End);
    QCOMPARE(selectedText(l).trimmed(), chosen);
}

// The column last names the control the focus is left on before closing. It has to differ from
// first, or the second round could not tell a reset focus from a remembered one.
void TestWindowAccess::windowsOpenOnTheirFirstControl_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("new claim") << "new claim"
                               << "ListNames"
                               << "TxtPaid";
    QTest::newRow("update") << "update"
                            << "TxtGoNum"
                            << "CmndDone";
    QTest::newRow("family members") << "family members"
                                    << "ListNames"
                                    << "Text1";
    QTest::newRow("providers") << "providers"
                               << "ListProv"
                               << "Text1";
}

// Opened, the focus left on another control, closed with Escape and
// opened again: each time the focus is on the first control of the Tab
// order.
void TestWindowAccess::windowsOpenOnTheirFirstControl() {
    QFETCH(QString, which);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // Round 1 looks at a window opened for the first time. Round 2 opens it after it was closed
    // with the focus on another control, which it must not come back to.
    for (int round = 1; round <= 2; ++round) {
        QWidget* w = openWindow(*p, which);
        QVERIFY(w);
        QVERIFY(activate(w));
        QVERIFY(w->focusWidget());
        QCOMPARE(w->focusWidget()->objectName(), first);
        // First in the Tab order: Shift+Tab from the next control comes back.
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        // Coming back to the same control shows that Tab and Shift+Tab agree on the order around
        // it.
        QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
        QCOMPARE(w->focusWidget()->objectName(), first);
        auto* other = w->findChild<QWidget*>(last);
        QVERIFY(other);
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(w->focusWidget(), other);
        QTest::keyClick(other, Qt::Key_Escape);
        QVERIFY2(!w->isVisible(), qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

// Goes through three stages: closing windows that were not moved writes no settings file, moving
// and resizing writes one, and a second program started on the same directory puts the windows
// back from it.
void TestWindowAccess::windowsComeBackWhereTheUserPutThem() {
    const QString cfg = dir->filePath(QStringLiteral("vorantix.cfg"));
    QWidget* list = openWindow(*p, QStringLiteral("list"));
    QVERIFY(list);
    // Taken once and used again after the restart, both to place the list beyond the right edge
    // and to check that it came back.
    const QRect screen = list->screen()->availableGeometry();
    QVERIFY(screen.contains(list->frameGeometry()));
    static_cast<FrmList*>(list)->CmndDone->click();
    // Nor does a picker the program made higher while it was shown.
    p->openNamesMaintenance();
    Names* names = p->namesWindow();
    QVERIFY(names->isVisible());
    // Changes the window's height while it is open. The program did this and not the user, so
    // closing must not record it as a new place.
    names->showSelectionMode(nullptr);
    names->CmndDone->click();
    QVERIFY(!names->isVisible());
    QVERIFY(!QFile::exists(cfg));

    list = openWindow(*p, QStringLiteral("list"));
    list->move(37, 41);
    static_cast<FrmList*>(list)->CmndDone->click();
    QWidget* ch = openWindow(*p, QStringLiteral("champus"));
    // Measured from the present size, so the window really changes whatever size it opens with.
    const QSize larger = ch->size() + QSize(30, 20);
    ch->resize(larger);
    ch->move(12, 300);
    static_cast<FrmChData*>(ch)->CmndDone->click();
    QVERIFY(QFile::exists(cfg));
    const QByteArray written = vxtest::readFile(cfg);
    // Only the position is compared; more values follow the second comma.
    QVERIFY2(written.contains("window.FrmList=37,41,"), written.constData());

    // The program starts again.
    HelpViewer::instance().quit();
    p->main->close();
    // Reset before the next line, because assigning a new program would build it while the old one
    // was still alive on the same directory. The pointers list and ch are dead from here and are
    // fetched again below.
    p.reset();
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    list = openWindow(*p, QStringLiteral("list"));
    QCOMPARE(list->pos(), QPoint(37, 41));
    ch = openWindow(*p, QStringLiteral("champus"));
    QCOMPARE(ch->pos(), QPoint(12, 300));
    QCOMPARE(ch->size(), larger);
    // A place beyond the screen (another screen since) comes back onto it.
    list->move(screen.right() + 500, 41);
    // Closing stores the place beyond the screen as it is; the correction is expected when the
    // window is opened again.
    static_cast<FrmList*>(list)->CmndDone->click();
    list = openWindow(*p, QStringLiteral("list"));
    QVERIFY(screen.contains(list->frameGeometry()));
}

// A settings file that cannot be read when a window is put somewhere else
// (open refused: a file left owned by root) is not replaced by the defaults
// and the window's place: the place holds for the run, and one box says why.
void TestWindowAccess::placeOfAWindowDoesNotReplaceAnUnreadableFile() {
    // The file holds a setting that has nothing to do with windows. Writing the defaults plus the
    // window's place over it would lose the user's value of 30.
    const QString cfg = dir->filePath(QStringLiteral("vorantix.cfg"));
    const QByteArray kept = "backups.kept=30\n";
    vxtest::writeFile(cfg, kept);
    QWidget* list = openWindow(*p, QStringLiteral("list"));
    QVERIFY(list);
    msgtest::clearCalls();
    // Two moves with the same failure: both places must hold while the program runs, but the box
    // may appear only for the first.
    for (const QPoint at : {QPoint(37, 41), QPoint(50, 60)}) {
        list->move(at);
        // The failure is set up directly before the window closes and lifted directly after, so
        // that it hits the handling of the settings file and not the opening that follows.
        faults::failCall(1, EACCES, true);
        static_cast<FrmList*>(list)->CmndDone->click();
        faults::reset();
        list = openWindow(*p, QStringLiteral("list"));
        QCOMPARE(list->pos(), at);
    }
    // Compared byte for byte: neither of the two closings may have touched the file.
    QCOMPARE(vxtest::readFile(cfg), kept);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].title, QStringLiteral("SETTINGS FILE"));
    // "Permission denied" is the system's text for EACCES, so the box gives the real cause and not
    // a general one.
    QVERIFY2(msgtest::calls()[0].text.startsWith(
                 QStringLiteral("vorantix.cfg could not be read (Permission denied)")),
             qPrintable(msgtest::calls()[0].text));
}

void TestWindowAccess::ctrlQEndsTheProgramLikeExit_data() {
    QTest::addColumn<QString>("which");
    // The windows with an Exit (the main window's menu, the list's button).
    QTest::newRow("main") << QStringLiteral("main");
    QTest::newRow("list") << QStringLiteral("list");
}

// The key goes to the focused control, so in the list window it has to work from inside the report
// text as well. The program object itself stays alive until cleanup; ending shows in the hidden
// main window and the removed backup.
void TestWindowAccess::ctrlQEndsTheProgramLikeExit() {
    QFETCH(QString, which);
    QWidget* w = openWindow(*p, which);
    QVERIFY(w);
    QVERIFY(activate(w));
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!p->main->isVisible());
    // Exit deletes the session's backup as it ends.
    QVERIFY(!QFile::exists(dir->filePath(QString::fromLatin1(files::Backup))));
}

// Supplies main with the QApplication that all these widgets need, and runs the private slots in
// the order they are declared.
QTEST_MAIN(TestWindowAccess)
#include "test_window_access.moc"
