// File > Import Claims... and File > Undo Last Import through the program:
// the preview of a Bundle with a denied claim, a duplicate and refused
// entries; a patient mapped to a member, and remembered; the CSV columns;
// Import writing, Undo putting every file back byte for byte; the keyboard
// and screen reader names.
#include "common/support.h"
#include "import/frm_import.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "store/list_files.h"
#include "store/records.h"
#include "ui_util/list_widgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace vx;
using vxtest::makeClaim;

namespace {

// Both the fixed date and the fixed time come from this one value, and csvColumns() parses its
// file with the same date, so the test and the program agree on what today is. It is late enough
// that the 2026 claim dates written out in these tests lie in the past.
const QDateTime StartTime(QDate(2026, 12, 31), QTime(22, 0, 0));

QString fixture(const char* name) {
    // The macro must expand to a string literal: it is joined to the text after it while
    // compiling, which QStringLiteral needs.
    return QStringLiteral(VORANTIX_SOURCE_DIR "/tests/import/fixtures/") + QLatin1String(name);
}

// ACTION|#|MEMBER|DATE|PROVIDER|COST|INSURER PAID|CLAIM NUMBER|STATUS OR REASON
QStringList rows(const QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QStringList cells;
        // The nine columns are joined by eight bars, blank ones included. A refused entry
        // therefore reads REFUSED, eight bars and the reason, and an ADD without a status ends in
        // a bar.
        for (int c = 0; c < 9; ++c)
            cells << tree->topLevelItem(i)->text(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Whether a list box shows a text (its blanks of the fixed width aside).
bool shows(const ListBox* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->text(i).trimmed() == text)
            return true;
    return false;
}

// A dark desktop, as dark themes set Fusion's colours.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// The order fixes the place of each file in the snapshots of files(), which are compared entry by
// entry. A data file has to be listed here for the undo and Escape checks to cover it.
const char* const Files[] = {"vorantix.dat", "date.idx", "name.idx",
                             "prov.idx",     "name.lst", "provider.lst"};

} // namespace

// Each test gets a Program of its own on a fresh temporary folder, since Qt Test runs init()
// before and cleanup() after every test function. No test depends on claims or choices left by
// another.
class TestFrmImport : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void previewOfABundle();
    void importThenUndo();
    void csvColumns();
    void keyboardAndScreenReader();

  private:
    QString path(const char* name) const { return dir->filePath(QString::fromLatin1(name)); }
    QList<QByteArray> files() const {
        QList<QByteArray> out;
        for (const char* f : Files)
            out << vxtest::readFile(path(f));
        return out;
    }
    // Goes through the program's own openImport(), so the window is wired to the store and main
    // window as in use. The pointer comes from the program's importWindow: a test must not delete
    // it, and checks it before first use.
    FrmImport* open(const char* file) {
        p->openImport(fixture(file));
        return p->importWindow.data();
    }

    // Declared before p, because members are destroyed in reverse order: the program has to go
    // before the folder it works in.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> p;
};

void TestFrmImport::init() {
    // Installed before the program exists, so that message boxes during start-up are caught too
    // and none waits for a user.
    msgtest::install();
    clock::setFixedToday(StartTime.date());
    clock::setFixedNow(StartTime);
    dir = std::make_unique<QTemporaryDir>();
    // Jane's imaging of 15 January is stored with what the plan paid.
    vxtest::writeFile(path("vorantix.dat"),
                      vxtest::claimFile({makeClaim({.name = "Jane",
                                                    .date = "01-15-2026",
                                                    .provider = "Lakeside Imaging Center",
                                                    .cost = 4000000,
                                                    .primarySent = "01-15-2026",
                                                    .primaryReturned = "02-01-2026",
                                                    .primaryAmount = 3200000}),
                                         makeClaim("John", "02-20-2026", "Dr. Smith")}));
    // The list files have no separators, each name being padded with blanks to a fixed width: 10
    // characters for a family member, 30 for a provider. The data files must be in place before
    // the Program below starts on the folder.
    vxtest::writeFile(path("name.lst"), "Jane      John      ");
    vxtest::writeFile(path("provider.lst"),
                      vx::fixedWidth(QStringLiteral("Lakeside Imaging Center"), 30) +
                          vx::fixedWidth(QStringLiteral("Dr. Smith"), 30));
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    p->finishStartUp();
    // Boxes from start-up are dropped, so a test that expects one call counts only its own.
    msgtest::clearCalls();
}

void TestFrmImport::cleanup() {
    // The program is destroyed first, as destroying the QTemporaryDir deletes the folder.
    p.reset();
    dir.reset();
    // A failed check returns from previewOfABundle() at once, possibly with the dark palette still
    // set; this keeps it from reaching the next test.
    QApplication::setPalette(QPalette());
    clock::setFixedNow(QDateTime());
    clock::setFixedToday(QDate());
    msgtest::uninstall();
}

void TestFrmImport::previewOfABundle() {
    FrmImport* w = open("bundle_denied_duplicate.json");
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("IMPORT CLAIMS"));
    // The store holds claims 001 and 002, so additions are numbered from 003, while the duplicate
    // shows the number of the stored claim it matches. Stored amounts carry four decimals: the
    // cost 4000000 from init() appears as 400.00.
    QCOMPARE(rows(w->TreePreview),
             (QStringList{
                 "ADD|003|Jane|03-02-2026|Riverside Family Medicine|185.00|120.50|CLM-1001|",
                 "ADD|004|John|04-10-2026|Alan Grant|250.00|.00|CLM-1002|DENIED",
                 "DUPLICATE|001|Jane|01-15-2026|Lakeside Imaging Center|400.00|320.00|"
                 "CLM-0977|already present, nothing to change",
                 "REFUSED||||||||item[0].servicedDate \"2026-02-30\" is not a date",
                 "REFUSED||||||||member not mapped: \"Maria Lopez\"",
             }));
    QCOMPARE(w->LblSummary->text(),
             QStringLiteral("2 claims to add, 0 to fill, 1 already present, 2 refused."));
    QVERIFY(w->LblNotes->text().contains(QLatin1String("more pages exist")));
    QVERIFY(w->LblNotes->text().contains(QLatin1String("is cut to 26 characters")));
    // Refused entries do not block the import as long as something can be added.
    QVERIFY(w->CmndImport->isEnabled());
    // The one patient the family's names do not tell is asked about.
    QVERIFY(!w->FraMembers->isHidden());
    QCOMPARE(w->CboMember.size(), 1);
    QCOMPARE(w->CboMember[0]->accessibleName(), QStringLiteral("Family member of Maria Lopez"));

    // Pictures are taken only when the variable names a folder, which must already exist because
    // saving does not create it.
    const QString shots = qEnvironmentVariable("VORANTIX_SHOTS");
    if (!shots.isEmpty()) {
        QFont big = w->font();
        big.setPointSize(14);
        w->setFont(big);
        // Lets the font change reach the child widgets before the size is measured.
        QCoreApplication::processEvents();
        w->adjustSize();
        // The larger of each dimension wins, so a hint of 900 by 700 becomes 1500 by 700; the 0
        // leaves the height to the hint.
        w->resize(w->sizeHint().expandedTo(QSize(1500, 0)));
        QVERIFY(w->grab().save(shots + QStringLiteral("/import-preview-light.png")));
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(shots + QStringLiteral("/import-preview-dark.png")));
        QApplication::setPalette(QPalette());
        w->setFont(QFont());
        QCoreApplication::processEvents();
    }

    // Mapped to Jane, Maria's claim is added too.
    w->CboMember[0]->setCurrentText(QStringLiteral("Jane"));
    // Maria's entry moves from refused to added, 2 to 3 and 2 to 1. The entry still refused is the
    // one dated February 30, which no mapping can mend.
    QCOMPARE(w->LblSummary->text(),
             QStringLiteral("3 claims to add, 0 to fill, 1 already present, 1 refused."));
    // The secondary insurer: nothing is present for it, so the duplicate
    // becomes a claim to fill.
    w->CboInsurer->setCurrentIndex(1);
    // The mapping to Jane survives the change of insurer, and the counts still total five entries.
    QCOMPARE(w->LblSummary->text(),
             QStringLiteral("3 claims to add, 1 to fill, 0 already present, 1 refused."));
}

void TestFrmImport::importThenUndo() {
    // Taken after init() has started the program, so anything start-up writes is already part of
    // the state Undo must restore.
    const QList<QByteArray> before = files();
    FrmImport* w = open("bundle_denied_duplicate.json");
    QVERIFY(w);
    // Maria is not in name.lst, so this choice makes the import add a family member as well as her
    // claim.
    w->CboMember[0]->setCurrentText(QStringLiteral("Maria"));
    QTest::mouseClick(w->CmndImport, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // Two stored claims plus the three added.
    QCOMPARE(p->store().claimCount(), 5);
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].title, QStringLiteral("IMPORT CLAIMS"));
    QCOMPARE(msgtest::calls()[0].text,
             QStringLiteral("3 claims were added and 0 filled in. File > Undo Last Import puts "
                            "the claims back as they were."));
    QVERIFY(shows(p->main->ListNames, QStringLiteral("Maria")));
    QVERIFY(shows(p->main->ListProv, QStringLiteral("Alan Grant")));
    const QList<QByteArray> imported = files();

    // The same file again adds nothing; Maria is remembered.
    w = open("bundle_denied_duplicate.json");
    QVERIFY(w->CboMember.isEmpty()); // Maria is a family member now
    // The three claims just imported join the earlier duplicate as present; the impossible date is
    // refused as before.
    QCOMPARE(w->LblSummary->text(),
             QStringLiteral("0 claims to add, 0 to fill, 4 already present, 1 refused."));
    QVERIFY(!w->CmndImport->isEnabled());
    w->reject();
    QCOMPARE(files(), imported);

    // Undo asks (No by default), then puts every file back byte for byte.
    msgtest::clearCalls();
    // No answer is queued here, so the default No applies and the files must stay as imported.
    p->main->mnuUndoImport->trigger();
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].buttons, Buttons::YesNoDefaultNo);
    QCOMPARE(files(), imported);
    // Must be queued before the trigger, which runs the whole undo, question included, before it
    // returns.
    msgtest::queueAnswer(Answer::Yes);
    p->main->mnuUndoImport->trigger();
    QCOMPARE(files(), before);
    QCOMPARE(p->store().claimCount(), 2);
    QVERIFY(!shows(p->main->ListNames, QStringLiteral("Maria")));
    // Once undone there is nothing left to undo.
    msgtest::clearCalls();
    p->main->mnuUndoImport->trigger();
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls()[0].text, QStringLiteral("There is no import to undo."));
    QCOMPARE(files(), before);
}

void TestFrmImport::csvColumns() {
    FrmImport* w = open("claims_comma.csv");
    QVERIFY(w);
    QVERIFY(!w->FraColumns->isHidden());
    // The heading's names are read: "Date of Service" is the third column.
    QCOMPARE(w->CboColumn[size_t(import::Field::Date)]->currentText(),
             QStringLiteral("Date of Service"));
    QCOMPARE(w->CboColumn[size_t(import::Field::Amount)]->currentText(),
             QStringLiteral("Plan Paid"));
    QVERIFY2(w->LblSummary->text().endsWith(QLatin1String("7 refused.")),
             qPrintable(w->LblSummary->text()));
    // The first entry stands for no column. Without a claim date the summary gives the reason in
    // place of the counts, and Import is disabled.
    w->CboColumn[size_t(import::Field::Date)]->setCurrentIndex(0);
    QCOMPARE(w->LblSummary->text(),
             QStringLiteral("The file cannot be imported: no column is chosen for the claim date"));
    QVERIFY(!w->CmndImport->isEnabled());
    // The column chosen again is remembered for files of this heading.
    w->CboColumn[size_t(import::Field::Date)]->setCurrentText(QStringLiteral("Processed Date"));
    // The choice is read from the window without importing, then looked up with a table parsed
    // afresh from the same file, so that the match rests on the heading.
    const Preferences remembered = w->rememberedPreferences();
    const import::CsvTable table =
        import::parseCsv(vxtest::readFile(fixture("claims_comma.csv")), StartTime.date());
    QVERIFY(import::rememberedColumns(remembered, table)
                .contains(QLatin1String("date=Processed Date")));
}

void TestFrmImport::keyboardAndScreenReader() {
    FrmImport* w = open("claims_comma.csv");
    QVERIFY(w);
    // Every box is named: by the label it is the buddy of, or its own name.
    QStringList mnemonics;
    // The search covers nested and hidden widgets too, so the keys of a hidden group count as
    // taken.
    for (QLabel* l : w->findChildren<QLabel*>()) {
        const QString t = l->text();
        const qsizetype amp = t.indexOf(QLatin1Char('&'));
        if (amp >= 0) {
            // A label's Alt key moves the focus to its buddy, and without one it would do nothing.
            QVERIFY2(l->buddy(), qPrintable(t));
            mnemonics << t.mid(amp + 1, 1).toLower();
        }
    }
    // Buttons go into the same list because they share the window's Alt keys with the labels.
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        const qsizetype amp = b->text().indexOf(QLatin1Char('&'));
        if (amp >= 0)
            mnemonics << b->text().mid(amp + 1, 1).toLower();
    }
    QStringList unique = mnemonics;
    unique.removeDuplicates();
    // Dropping repeats shortens the list if two widgets claim one letter: d, i, d would give 3
    // against 2. Qt treats such a shared key as ambiguous and does not activate either directly.
    QCOMPARE(mnemonics.size(), unique.size());
    const QList<QLabel*> labels = w->findChildren<QLabel*>();
    for (QComboBox* box : w->findChildren<QComboBox*>())
        QVERIFY2(!box->accessibleName().isEmpty() ||
                     std::any_of(labels.cbegin(), labels.cend(),
                                 [box](QLabel* l) { return l->buddy() == box; }),
                 qPrintable(box->objectName()));
    QVERIFY(!w->TreePreview->accessibleName().isEmpty());
    // Escape closes the window and writes nothing.
    const QList<QByteArray> before = files();
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QCOMPARE(files(), before);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFrmImport)
#include "test_frm_import.moc"
