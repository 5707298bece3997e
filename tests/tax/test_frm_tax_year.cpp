// The TAX YEAR window on the household worked by hand in
// tests/tool/test_tool_tax.cpp (the same claims and details, written here
// through the store): the same figures, a line's claims and Enter on one,
// the income kept per year in vorantix.cfg, CSV and print-out, and the
// screenshots of the window on a light and a dark palette at 14 points.
#include "common/support.h"
#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "platform/printer.h"
#include "store/claim_store.h"
#include "store/preferences.h"
#include "tax/frm_tax_year.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

using namespace vx;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

// One unit of currency in Money, which counts ten-thousandths: 150 * D shows as 150.00, and a bare
// 12500 is 1.25.
constexpr Money D = 10000;

// Builds a claim whose cost equals what the household paid, so the figures depend on the paid and
// primary amounts alone. Dates are month-day-year text.
ClaimRecord claim(int n, const char* name, const char* date, const char* provider, Money paid,
                  Money primary, const char* returned) {
    ClaimRecord c;
    c.setRecordNumber(n);
    c.setText(ClaimRecord::Name, QString::fromLatin1(name));
    c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(date));
    c.setText(ClaimRecord::Provider, QString::fromLatin1(provider));
    c.setMoney(ClaimRecord::Cost, paid);
    c.setMoney(ClaimRecord::Paid, paid);
    c.setMoney(ClaimRecord::PrimaryAmount, primary);
    c.setText(ClaimRecord::PrimaryReturned, QString::fromLatin1(returned));
    return c;
}

// Writes the six claims and their details into dir. The claim file has to exist before the store
// loads it, and the details are written through the loaded store. That store is local to this
// function, so the window's own context must load the directory again.
void makeHousehold(const QString& dir) {
    // The dates straddle the turn of the year on purpose. Claim 1 is dated 2023 but paid in 2024,
    // and claim 5 is dated 2024 but paid in 2025, so counting by claim date instead of payment
    // date would change the 2024 totals.
    const ClaimRecord claims[] = {
        claim(1, "Ann", "12-20-2023", "Dr. Baker", 150 * D, 0, ""),
        claim(2, "Bob", "03-10-2024", "City Lab", 80 * D, 30 * D, "04-02-2024"),
        claim(3, "Ann", "06-01-2024", "Dr. Baker", 120 * D, 0, ""),
        claim(4, "Bob", "11-15-2024", "Dentist", 300 * D, 0, ""),
        claim(5, "Ann", "12-28-2024", "Dr. Baker", 60 * D, 10 * D, "01-20-2025"),
        claim(6, "Cee", "07-04-2024", "Clinic", 40 * D, 40 * D, ""),
    };
    // The claim file is the records' raw bytes end to end, each ClaimRecord::Size long, in record
    // number order.
    QByteArray b;
    for (const ClaimRecord& c : claims)
        b.append(c.data(), ClaimRecord::Size);
    writeFile(dir + QStringLiteral("/vorantix.dat"), b);
    ClaimStore store(dir);
    vxtest::must(store.load(), "load");
    // Entry n - 1 belongs to claim n. Entries 1 and 5 stay untouched, so claims 2 and 6 have no
    // payment date and are counted by their claim date.
    std::vector<ClaimDetails> d(6);
    d[0].payment = HouseholdPayment{QDate(2024, 1, 5), PaymentMethod::Card, 150 * D};
    // Miles are held in tenths, so 200 is 20.0 miles. This trip belongs to a claim dated 2023 and
    // adds nothing to the 2024 mileage, although the payment counts in 2024.
    d[0].trip = {200, 3 * D, 0};
    d[2].payment = HouseholdPayment{QDate(2024, 6, 1), PaymentMethod::Hsa, 120 * D};
    // The payment has a date but no amount of its own; the window then shows the 300.00 paid on
    // the claim.
    d[3].payment = HouseholdPayment{QDate(2024, 12, 30), PaymentMethod::Card, std::nullopt};
    // The two repayments fall on either side of New Year: 50.00 counts against 2024, while the
    // 100.00 of January 2025 does not.
    d[3].reimbursements = {{QDate(2024, 12, 31), 50 * D, ReimbursementSource::Hsa},
                           {QDate(2025, 1, 10), 100 * D, ReimbursementSource::Hsa}};
    // 105 is 10.5 miles and 12500 is 1.25 of parking and tolls, the one trip that shows in the
    // 2024 figures.
    d[3].trip = {105, 0, 12500};
    d[4].payment = HouseholdPayment{QDate(2025, 1, 3), PaymentMethod::Check, 60 * D};
    for (int n = 1; n <= 6; ++n)
        vxtest::must(store.writeDetails(n, d[size_t(n - 1)]), "write details");
}

// Flattens the top-level items to one string a row, cells joined by a bar, so that a whole list
// can be compared at once. Empty cells remain as adjacent bars. Child items are not visited.
QStringList rows(QTreeWidget* l) {
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < l->columnCount(); ++c)
            cells << l->topLevelItem(i)->text(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The same flattening for a table view, read from its model's display data, so rows and columns
// come in the model's order.
QStringList rows(QTableView* v) {
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < v->model()->columnCount(); ++c)
            cells << v->model()->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Finds the first top-level item whose first column equals the label exactly; the four leading
// spaces of an indented line are part of the label. Returns null when there is none, which the
// tests also use to show that a line is absent.
QTreeWidgetItem* line(QTreeWidget* l, const QString& label) {
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(0) == label)
            return l->topLevelItem(i);
    return nullptr;
}

} // namespace

// Each test gets a fresh data directory, context and fixed date from init(), and makes its window
// with open(). The window refers to the context and the context to the directory, so they are torn
// down in that order.
class TestFrmTaxYear : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheWorkedFigures();
    void aLinesClaimsAndEnter();
    void incomeKeptPerYear();
    void mileageRateKeptPerYear();
    void csvAndPrint();
    void screenshots();

  private:
    FrmTaxYear* open();
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<AppContext> context_;
    // A guarded pointer, because closing the window deletes it. It then reads as null, and the
    // delete in cleanup() does nothing.
    QPointer<FrmTaxYear> window_;
    // The printer most recently made by the factory, kept here so that a test can read the
    // recorded pages after printing.
    std::shared_ptr<RecordingPrinter> printer_;
};

void TestFrmTaxYear::init() {
    msgtest::install();
    msgtest::clearCalls();
    // The fixed day decides the default year: on 1 March 2026 the last full year is 2025.
    clock::setFixedToday(QDate(2026, 3, 1));
    dir_ = std::make_unique<QTemporaryDir>();
    // The household must be on disk before a window is opened, since open() loads it from this
    // directory.
    makeHousehold(dir_->path());
    context_ = std::make_unique<AppContext>(dir_->path());
    printing::setFactory([this](QObject*) -> std::shared_ptr<Printer> {
        printer_ = std::make_shared<RecordingPrinter>();
        return printer_;
    });
}

void TestFrmTaxYear::cleanup() {
    // The window goes first because it was built on the context, which is released further down.
    delete window_;
    QCoreApplication::processEvents();
    // The factory's lambda captures this test object, so it is taken out again after each test.
    printing::setFactory({});
    clock::setFixedToday(QDate());
    msgtest::uninstall();
    context_.reset();
    dir_.reset();
}

// Loads claims and details afresh on each call, then shows a new window. A failure here is a
// warning and does not stop the test. window_ remembers the latest window alone, so a test that
// opens a second one deletes the first itself.
FrmTaxYear* TestFrmTaxYear::open() {
    if (!context_->store().load() || !context_->store().openDetails())
        qWarning("claims or details not loaded");
    window_ = new FrmTaxYear(*context_);
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_))
        qWarning("window not exposed");
    return window_;
}

void TestFrmTaxYear::showsTheWorkedFigures() {
    FrmTaxYear* w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("TAX YEAR"));
    // The last full year is the default.
    QCOMPARE(w->SpinYear->value(), 2025);
    w->SpinYear->setValue(2024);
    w->TxtIncome->setText(QStringLiteral("5000"));
    // setText() does not emit editingFinished, so the signal is sent by hand to make the window
    // take the value as if the user had left the field.
    Q_EMIT w->TxtIncome->editingFinished();
    // Paid: 150 + 80 + 120 + 300 + 40 = 690, without claim 5, which was paid in 2025. Insurers: 30
    // + 40 = 70. HSA: 120 for claim 3 plus 50 repaid on 12-31 makes 170. Mileage: 10.5 x 0.21 =
    // 2.205, rounded to 2.21. So 690 - 70 - 170 + 2.21 + 1.25 = 453.46, and less 7.5 % of 5000
    // (375.00) that leaves 78.46.
    QCOMPARE(
        rows(w->LstFigures),
        (QStringList{
            "Paid by the household|690.00", "    Ann|270.00", "    Bob|380.00", "    Cee|40.00",
            "    at City Lab|80.00", "    at Clinic|40.00", "    at Dentist|300.00",
            "    at Dr. Baker|270.00", "Less paid back by the insurers|-70.00",
            "Less paid from an HSA or FSA|-170.00", "Mileage: 10.5 miles at 0.21 a mile|2.21",
            "Parking and tolls|1.25", "Medical expenses counted|453.46",
            "7.5 % of the adjusted gross income of 5000.00|375.00", "Deductible amount|78.46"}));
    QVERIFY(w->LblRules->text().contains(QStringLiteral("not tax advice")));
    // The two are claims 2 and 6, whose details were written without a payment.
    QVERIFY(w->LblNotes->text().contains(
        QStringLiteral("2 claims without a payment date are counted by their claim date")));
    // This section is not limited to the chosen year: claim 5, paid in 2025, is listed too.
    // Amounts are net of the insurer, so claim 2 is 80 - 30 = 50. Claim 3 was paid from the HSA
    // and claim 6 was paid back in full, so neither appears. Open: 150 + 50 + 150 + 50 = 400;
    // repaid: 50 + 100 = 150. The star marks a claim date standing in for the payment date.
    QCOMPARE(
        rows(w->LstHsa),
        (QStringList{"001|01-05-2024|Ann|Dr. Baker|150.00|.00|150.00",
                     "002|03-10-2024*|Bob|City Lab|50.00|.00|50.00",
                     "004|12-30-2024|Bob|Dentist|300.00|150.00|150.00",
                     "005|01-03-2025|Ann|Dr. Baker|50.00|.00|50.00", "|||Not yet repaid|||400.00",
                     "004|12-31-2024|Bob|Dentist|from the HSA|50.00|",
                     "004|01-10-2025|Bob|Dentist|from the HSA|100.00|", "|||Repaid||150.00|"}));
    // An income of 0: no deduction line, and the message.
    w->TxtIncome->setText(QStringLiteral("0"));
    Q_EMIT w->TxtIncome->editingFinished();
    QVERIFY(!line(w->LstFigures, QStringLiteral("Deductible amount")));
    QVERIFY(w->LblNotes->text().contains(QStringLiteral("0 or less gives no deduction line")));
    // Details written after the window was made are shown when it is
    // refreshed: claim 1 repaid in full leaves the HSA section.
    ClaimDetails d;
    // The stored details are read first and then changed, so that the payment and trip already
    // there are written back with the repayment.
    QVERIFY(context_->store().readDetails(1, d));
    d.reimbursements = {{QDate(2025, 2, 1), 150 * D, ReimbursementSource::Hsa}};
    QVERIFY(context_->store().writeDetails(1, d));
    w->refresh();
    QCOMPARE(rows(w->LstHsa).first(),
             QStringLiteral("002|03-10-2024*|Bob|City Lab|50.00|.00|50.00"));
    // 400.00 less the 150.00 now repaid on claim 1.
    QVERIFY(rows(w->LstHsa).contains(QStringLiteral("|||Not yet repaid|||250.00")));
}

void TestFrmTaxYear::aLinesClaimsAndEnter() {
    FrmTaxYear* w = open();
    w->SpinYear->setValue(2024);
    w->LstFigures->setCurrentItem(
        line(w->LstFigures, QStringLiteral("Less paid from an HSA or FSA")));
    // The amounts are the part that counts on this line: claim 4 shows the 50.00 repaid within
    // 2024, not its full 300.00. Together they make the line's 170.00.
    QCOMPARE(rows(w->LstClaims), (QStringList{"003|06-01-2024|Ann|Dr. Baker|120.00",
                                              "004|12-31-2024|Bob|Dentist|50.00"}));
    w->LstFigures->setCurrentItem(line(w->LstFigures, QStringLiteral("    Bob")));
    // A person's line lists what was paid before the insurer's money is taken off, so claim 2 is
    // 80.00 here and not 50.00, and the rows add up to Bob's 380.00.
    QCOMPARE(rows(w->LstClaims), (QStringList{"002|03-10-2024*|Bob|City Lab|80.00",
                                              "004|12-30-2024|Bob|Dentist|300.00"}));
    QSignalSpy asked(w, &FrmTaxYear::openClaimRequested);
    w->LstClaims->setFocus();
    // Row 1 is the second row, claim 4, so the signal must carry the record number 4 and not the
    // row.
    w->LstClaims->setCurrentIndex(w->LstClaims->model()->index(1, 0));
    QTest::keyClick(w->LstClaims, Qt::Key_Return);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), 4);
    // Escape closes the window (which goes with it).
    QTest::keyClick(w, Qt::Key_Escape);
    // Deferred deletions wait for the event loop, which does not run inside a test function, so
    // they are delivered explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window_);
}

void TestFrmTaxYear::incomeKeptPerYear() {
    const QString cfg = dir_->filePath(QStringLiteral("vorantix.cfg"));
    // An unrelated setting is put in the file first, to show that storing an income does not drop
    // it.
    writeFile(cfg, "followup.remind_at_startup=yes\n");
    {
        FrmTaxYear* w = open();
        w->SpinYear->setValue(2024);
        w->TxtIncome->setText(QStringLiteral("5000"));
        Q_EMIT w->TxtIncome->editingFinished();
        w->SpinYear->setValue(2025);
        // Changing the year must not carry the income of 2024 over; 2025 has none stored yet.
        QCOMPARE(w->TxtIncome->text(), QString());
        w->TxtIncome->setText(QStringLiteral("1000"));
        Q_EMIT w->TxtIncome->editingFinished();
        // The first window is gone before the file is read back, so the values below come from
        // disk and not from a live window.
        delete w;
    }
    // The other settings of the file are kept.
    const LoadedPreferences prefs = loadPreferences(dir_->path());
    QVERIFY(prefs.preferences.flag(Preferences::RemindKey, false));
    QCOMPARE(prefs.preferences.text(QStringLiteral("tax.income.2024")), QStringLiteral("5000"));
    FrmTaxYear* w = open();
    w->SpinYear->setValue(2024);
    QCOMPARE(w->TxtIncome->text(), QStringLiteral("5000"));
    QVERIFY(line(w->LstFigures, QStringLiteral("Deductible amount")));
    delete w;
    // A damaged file: the defaults, and the message naming it.
    writeFile(cfg, QByteArray("tax.income.2024=5000\n\xff\xfe garbage line\n"));
    w = open();
    QVERIFY2(w->LblNotes->text().contains(
                 QStringLiteral("vorantix.cfg has settings that cannot be used")),
             qPrintable(w->LblNotes->text()));
    w->SpinYear->setValue(2024);
    // The readable line ahead of the damaged one still counts, so the income of 2024 is there in
    // spite of the message.
    QCOMPARE(w->TxtIncome->text(), QStringLiteral("5000"));
}

void TestFrmTaxYear::mileageRateKeptPerYear() {
    const QString cfg = dir_->filePath(QStringLiteral("vorantix.cfg"));
    const QString known = QStringLiteral("Mileage: 10.5 miles at 0.21 a mile|2.21");
    {
        FrmTaxYear* w = open();
        w->SpinYear->setValue(2024);
        // With no rate stored for the year the field is blank, and the known rate appears as its
        // placeholder.
        QCOMPARE(w->TxtRate->text(), QString());
        QCOMPARE(w->TxtRate->placeholderText(), QStringLiteral("0.21"));
        // 10.5 miles at 0.655: 6.8775, counted as 6.88.
        w->TxtRate->setText(QStringLiteral("0.655"));
        Q_EMIT w->TxtRate->editingFinished();
        QVERIFY(rows(w->LstFigures)
                    .contains(QStringLiteral("Mileage: 10.5 miles at 0.655 a mile|6.88")));
        // The earlier 453.46 with 2.21 of mileage replaced by 6.88.
        QVERIFY(rows(w->LstFigures).contains(QStringLiteral("Medical expenses counted|458.13")));
        // Refused: the message, the known rate, the stored one unchanged.
        w->TxtRate->setText(QStringLiteral("-1"));
        Q_EMIT w->TxtRate->editingFinished();
        QVERIFY2(w->LblNotes->text().contains(
                     QStringLiteral("The mileage rate is not a rate from 0 to 9.99")),
                 qPrintable(w->LblNotes->text()));
        QVERIFY(rows(w->LstFigures).contains(known));
        delete w;
    }
    // The refused -1 was the last text in the field, yet the file still holds the last accepted
    // rate.
    QVERIFY(readFile(cfg).contains("tax.mileage.2024=0.655\n"));
    FrmTaxYear* w = open();
    w->SpinYear->setValue(2024);
    QCOMPARE(w->TxtRate->text(), QStringLiteral("0.655"));
    QVERIFY(
        rows(w->LstFigures).contains(QStringLiteral("Mileage: 10.5 miles at 0.655 a mile|6.88")));
    // Another year keeps its own; blank goes back to the known rate.
    w->SpinYear->setValue(2023);
    QCOMPARE(w->TxtRate->text(), QString());
    w->SpinYear->setValue(2024);
    w->TxtRate->clear();
    Q_EMIT w->TxtRate->editingFinished();
    QVERIFY(rows(w->LstFigures).contains(known));
    // Clearing the field removes the key from the file instead of storing a blank value.
    QVERIFY(!readFile(cfg).contains("tax.mileage"));
    // The refused rate was reported in the notes label, without a message box.
    QVERIFY(msgtest::calls().isEmpty());
}

void TestFrmTaxYear::csvAndPrint() {
    FrmTaxYear* w = open();
    w->SpinYear->setValue(2024);
    const QString csv = dir_->filePath(QStringLiteral("out/tax.csv"));
    // The folder is made beforehand; the export is given a path inside it.
    QDir().mkpath(dir_->filePath(QStringLiteral("out")));
    // Stands in for the file dialog. The path is handed back just for the expected suggested name,
    // so a wrong suggestion leaves no file and the checks of its bytes fail.
    w->chooseExportFile = [&](QWidget*, const QString& suggested) {
        return suggested == QLatin1String("tax-year-2024.csv") ? csv : QString();
    };
    w->onCmndExportClicked();
    const QByteArray bytes = readFile(csv);
    QVERIFY(bytes.contains("Medical expenses counted,,,,,,453.46\r\n"));
    // The repaid and the still open totals of the HSA section, 150.00 and 400.00, as in the
    // window.
    QVERIFY(bytes.contains("Totals,,,,,,,,150.00,400.00\r\n"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(csv).constData(), &st), 0);
    // The export holds health and money details, so its permission bits must be read and write for
    // the owner alone. The mask drops the file type bits from st_mode.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    // A file that cannot be written: the FILE ERROR box.
    w->chooseExportFile = [&](QWidget*, const QString&) {
        return dir_->filePath(QStringLiteral("no/such/folder/tax.csv"));
    };
    w->onCmndExportClicked();
    // A count of exactly one also shows that the successful export before it raised no box.
    QCOMPARE(msgtest::calls().size(), 1);
    QCOMPARE(msgtest::calls().front().title, QStringLiteral("FILE ERROR"));

    w->onCmndPrintClicked();
    // printer_ is filled by the factory when the window asks for a printer; ended shows that the
    // print job was finished.
    QVERIFY(printer_ && printer_->ended);
    const QStringList page1 = printer_->pageTexts(1);
    QCOMPARE(page1.first(), QStringLiteral("TAX YEAR 2024"));
    QCOMPARE(page1.at(1), QStringLiteral("Page 1"));
    // The printed row is a single string padded with spaces, so the column layout is compared
    // along with the figure.
    QVERIFY(page1.contains(
        QStringLiteral("Medical expenses counted                               453.46")));
    QVERIFY(printer_->pages() >= 1);
}

void TestFrmTaxYear::screenshots() {
    const QString shots = QStringLiteral("/work/wt/shots/tax");
    // The path is absolute and may not be creatable on every machine; the test is then skipped,
    // not failed.
    if (!QDir().mkpath(shots))
        QSKIP("no folder for the screenshots");
    // Kept as the base of both passes and put back after the loop, since the palette belongs to
    // the whole application.
    const QPalette light = QApplication::palette();
    QFont big = QApplication::font();
    big.setPointSizeF(14);
    for (const bool dark : {false, true}) {
        QPalette p = light;
        if (dark) {
            p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
            p.setColor(QPalette::WindowText, Qt::white);
            p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
            p.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
            p.setColor(QPalette::Text, Qt::white);
            p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
            p.setColor(QPalette::ButtonText, Qt::white);
            p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
            p.setColor(QPalette::HighlightedText, Qt::white);
        }
        // Palette and font are set before the window is made, so that it is built and laid out
        // with them.
        QApplication::setPalette(p);
        QApplication::setFont(big);
        FrmTaxYear* w = open();
        w->SpinYear->setValue(2024);
        w->TxtIncome->setText(QStringLiteral("5000"));
        Q_EMIT w->TxtIncome->editingFinished();
        w->TxtRate->setText(QStringLiteral("0.22"));
        Q_EMIT w->TxtRate->editingFinished();
        w->LstFigures->setCurrentItem(line(w->LstFigures, QStringLiteral("Paid by the household")));
        w->resize(w->size().width(), w->size().height());
        // Lets pending layout and selection changes take effect before the picture is taken.
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(shots + (dark ? QStringLiteral("/tax-year-dark-14pt.png")
                                             : QStringLiteral("/tax-year-light-14pt.png"))));
        // The next pass opens its own window and overwrites window_, so this one is deleted here.
        delete w;
    }
    QApplication::setPalette(light);
}

QTEST_MAIN(TestFrmTaxYear)
#include "test_frm_tax_year.moc"
