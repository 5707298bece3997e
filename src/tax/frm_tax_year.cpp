#include "tax/frm_tax_year.h"

#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_message_box.h"
#include "platform/printer.h"
#include "store/claim_store.h"
#include "store/preferences.h"
#include "tax/tax_print.h"
#include "ui_util/accessibility.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx {

namespace {

QString incomeKey(int year) {
    return QStringLiteral("tax.income.%1").arg(year);
}

QString usDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM-dd-yyyy")) : QStringLiteral("--");
}

QTreeWidget* makeList(QWidget* parent, const QString& name, const QStringList& heading) {
    auto* l = new QTreeWidget(parent);
    l->setObjectName(name);
    l->setAccessibleName(name.mid(3));
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setHeaderLabels(heading);
    l->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    l->header()->setStretchLastSection(true);
    return l;
}

} // namespace

FrmTaxYear::FrmTaxYear(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("FrmTaxYear"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("TAX YEAR"));
    accessibility::setWindowRole(this, QAccessible::Window);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* lblYear = new QLabel(QStringLiteral("&Year:"), this);
    SpinYear = new QSpinBox(this);
    SpinYear->setObjectName(QStringLiteral("SpinYear"));
    SpinYear->setRange(1900, 9999);
    SpinYear->setValue(defaultTaxYear(clock::today()));
    SpinYear->setAccessibleName(QStringLiteral("Year"));
    lblYear->setBuddy(SpinYear);
    auto* lblIncome = new QLabel(QStringLiteral("Adjusted gross &income (optional):"), this);
    TxtIncome = new QLineEdit(this);
    TxtIncome->setObjectName(QStringLiteral("TxtIncome"));
    TxtIncome->setAccessibleName(QStringLiteral("Adjusted gross income"));
    TxtIncome->setMaxLength(14);
    lblIncome->setBuddy(TxtIncome);
    top->addWidget(lblYear);
    top->addWidget(SpinYear);
    top->addSpacing(12);
    top->addWidget(lblIncome);
    top->addWidget(TxtIncome);
    top->addStretch(1);
    layout->addLayout(top);

    LblRules = new QLabel(this);
    LblRules->setObjectName(QStringLiteral("LblRules"));
    LblRules->setWordWrap(true);
    LblRules->setText(taxRulesText().join(QLatin1Char('\n')));
    LblRules->setAccessibleName(QStringLiteral("Rules applied"));
    layout->addWidget(LblRules);
    LblNotes = new QLabel(this);
    LblNotes->setObjectName(QStringLiteral("LblNotes"));
    LblNotes->setWordWrap(true);
    layout->addWidget(LblNotes);

    auto* lblFigures = new QLabel(QStringLiteral("&Figures of the year:"), this);
    LstFigures = makeList(this, QStringLiteral("LstFigures"),
                          {QStringLiteral("Line"), QStringLiteral("Amount")});
    lblFigures->setBuddy(LstFigures);
    layout->addWidget(lblFigures);
    layout->addWidget(LstFigures, 4);

    auto* lblClaims = new QLabel(QStringLiteral("C&laims of the line (Enter opens one):"), this);
    LstClaims =
        makeList(this, QStringLiteral("LstClaims"),
                 {QStringLiteral("Record"), QStringLiteral("Date"), QStringLiteral("Family member"),
                  QStringLiteral("Provider"), QStringLiteral("Amount")});
    lblClaims->setBuddy(LstClaims);
    layout->addWidget(lblClaims);
    layout->addWidget(LstClaims, 2);

    auto* lblHsa = new QLabel(QStringLiteral("&HSA: expenses not yet repaid (all years):"), this);
    LstHsa =
        makeList(this, QStringLiteral("LstHsa"),
                 {QStringLiteral("Record"), QStringLiteral("Paid"), QStringLiteral("Family member"),
                  QStringLiteral("Provider"), QStringLiteral("Out of pocket"),
                  QStringLiteral("Repaid"), QStringLiteral("Not yet repaid")});
    lblHsa->setBuddy(LstHsa);
    layout->addWidget(lblHsa);
    layout->addWidget(LstHsa, 2);

    auto* buttons = new QHBoxLayout;
    CmndPrint = new QPushButton(QStringLiteral("&Print..."), this);
    CmndPrint->setObjectName(QStringLiteral("CmndPrint"));
    CmndExport = new QPushButton(QStringLiteral("Save as &CSV..."), this);
    CmndExport->setObjectName(QStringLiteral("CmndExport"));
    CmndClose = new QPushButton(QStringLiteral("Close"), this);
    CmndClose->setObjectName(QStringLiteral("CmndClose"));
    buttons->addStretch(1);
    buttons->addWidget(CmndPrint);
    buttons->addWidget(CmndExport);
    buttons->addWidget(CmndClose);
    layout->addLayout(buttons);

    connect(SpinYear, &QSpinBox::valueChanged, this, [this] {
        loadIncome();
        rebuild();
    });
    connect(TxtIncome, &QLineEdit::editingFinished, this, [this] {
        saveIncome();
        rebuild();
    });
    connect(LstFigures, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int i = item ? item->data(0, Qt::UserRole).toInt() : -1;
        showClaimsOf(i >= 0 && size_t(i) < lineEntries_.size() ? lineEntries_[size_t(i)]
                                                               : std::vector<TaxEntry>{});
    });
    const auto open = [this](QTreeWidgetItem* item) {
        if (item && item->data(0, Qt::UserRole).toInt() > 0)
            Q_EMIT openClaimRequested(item->data(0, Qt::UserRole).toInt());
    };
    connect(LstClaims, &QTreeWidget::itemActivated, this, open);
    connect(LstHsa, &QTreeWidget::itemActivated, this, open);
    connect(CmndPrint, &QPushButton::clicked, this, &FrmTaxYear::onCmndPrintClicked);
    connect(CmndExport, &QPushButton::clicked, this, &FrmTaxYear::onCmndExportClicked);
    connect(CmndClose, &QPushButton::clicked, this, &QWidget::close);

    chooseExportFile = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Save as CSV"), suggested,
                                            QStringLiteral("CSV files (*.csv)"));
    };
    loadIncome();
    refresh();
    resize(820, 860);
}

void FrmTaxYear::refresh() {
    BusyCursor busy;
    ClaimStore& store = context_.store();
    const int count = store.claimCount();
    claims_.assign(size_t(count), ClaimRecord{});
    details_.assign(size_t(count), ClaimDetails{});
    for (int n = 1; n <= count; ++n) {
        (void)store.readClaim(n, claims_[size_t(n - 1)]);
        (void)store.readDetails(n, details_[size_t(n - 1)]);
    }
    rebuild();
}

void FrmTaxYear::loadIncome() {
    const LoadedPreferences prefs = loadPreferences(context_.dir());
    TxtIncome->setText(prefs.preferences.text(incomeKey(SpinYear->value())));
    settingsMessage_ = prefs.message;
}

void FrmTaxYear::saveIncome() {
    LoadedPreferences prefs = loadPreferences(context_.dir());
    const QString key = incomeKey(SpinYear->value());
    const QString typed = TxtIncome->text().trimmed();
    if (prefs.preferences.text(key) == typed)
        return;
    prefs.preferences.setText(key, typed);
    context_.check(savePreferences(context_.dir(), prefs.preferences), this);
}

void FrmTaxYear::rebuild() {
    TaxInput in;
    in.claims = claims_;
    in.details = details_;
    in.year = SpinYear->value();
    QStringList notes;
    if (!settingsMessage_.isEmpty())
        notes << settingsMessage_;
    const QString typed = TxtIncome->text().trimmed();
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,10}(\\.\\d{0,2})?$"));
    if (!typed.isEmpty()) {
        if (number.match(typed).hasMatch()) {
            const bool negative = typed.startsWith(QLatin1Char('-'));
            const Money m = AmountValue(negative ? typed.mid(1) : typed);
            in.income = negative ? -m : m;
        } else {
            notes << QStringLiteral("The adjusted gross income is not an amount (e.g. 52000.00).");
        }
    }
    tax_ = buildTaxYear(in);
    shoebox_ = buildShoebox(in);
    if (tax_.withoutPaymentDate > 0)
        notes << withoutPaymentDateLine(tax_.withoutPaymentDate) + QLatin1Char('.');
    if (!tax_.tripsWithoutRate.empty())
        notes << QStringLiteral("No mileage rate is known for %1: %2 trip(s) are not counted.")
                     .arg(tax_.year)
                     .arg(tax_.tripsWithoutRate.size());
    if (!tax_.incomeMessage.isEmpty())
        notes << tax_.incomeMessage;
    LblNotes->setText(notes.join(QLatin1Char(' ')));
    LblNotes->setVisible(!notes.isEmpty());

    LstFigures->clear();
    lineEntries_.clear();
    const auto add = [this](const QString& label, Money amount,
                            const std::vector<TaxEntry>& entries) {
        auto* item = new QTreeWidgetItem(LstFigures, {label, FormatAmount(amount)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, Qt::UserRole, int(lineEntries_.size()));
        lineEntries_.push_back(entries);
    };
    add(tax_.paid.label, tax_.paid.amount, tax_.paid.entries);
    for (const TaxGroup& g : tax_.byMember)
        add(QStringLiteral("    ") +
                (g.key.isEmpty() ? QStringLiteral("(blank)") : fromCp1252(g.key)),
            g.paid, g.entries);
    for (const TaxGroup& g : tax_.byProvider)
        add(QStringLiteral("    at ") +
                (g.key.isEmpty() ? QStringLiteral("(blank)") : fromCp1252(g.key)),
            g.paid, g.entries);
    add(tax_.insurers.label, tax_.insurers.amount, tax_.insurers.entries);
    add(tax_.fromAccounts.label, tax_.fromAccounts.amount, tax_.fromAccounts.entries);
    for (const TaxLine& l : tax_.mileage)
        add(l.label, l.amount, l.entries);
    add(tax_.parkingTolls.label, tax_.parkingTolls.amount, tax_.parkingTolls.entries);
    add(QStringLiteral("Medical expenses counted"), tax_.total, {});
    if (tax_.threshold) {
        add(QStringLiteral("7.5 % of the adjusted gross income of %1")
                .arg(FormatAmount(*tax_.income)),
            *tax_.threshold, {});
        add(QStringLiteral("Deductible amount"), *tax_.deductible, {});
    }
    LstFigures->setCurrentItem(LstFigures->topLevelItem(0));

    LstHsa->clear();
    for (const ShoeboxExpense& e : shoebox_.expenses) {
        const ClaimRecord& c = claims_[size_t(e.record - 1)];
        auto* item = new QTreeWidgetItem(
            LstHsa,
            {FormatRecordNumber(e.record),
             usDate(e.date) + (e.byClaimDate ? QStringLiteral("*") : QString()),
             trimRight(c.text(ClaimRecord::Name)), trimRight(c.text(ClaimRecord::Provider)),
             FormatAmount(e.outOfPocket), FormatAmount(e.repaid), FormatAmount(e.remaining)});
        item->setData(0, Qt::UserRole, e.record);
        for (int col = 4; col < 7; ++col)
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* total = new QTreeWidgetItem(LstHsa, {QStringLiteral("Not yet repaid"), QString(),
                                               QString(), QString(), QString(), QString(),
                                               FormatAmount(shoebox_.remaining)});
    total->setData(0, Qt::UserRole, 0);
    total->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
    // The repayments made, oldest first, and their total.
    for (const ShoeboxRepayment& r : shoebox_.repayments) {
        const ClaimRecord& c = claims_[size_t(r.record - 1)];
        auto* item = new QTreeWidgetItem(
            LstHsa, {FormatRecordNumber(r.record), usDate(r.repayment.date),
                     trimRight(c.text(ClaimRecord::Name)), trimRight(c.text(ClaimRecord::Provider)),
                     QStringLiteral("from the ") + reimbursementSourceText(r.repayment.from),
                     FormatAmount(r.repayment.amount), QString()});
        item->setData(0, Qt::UserRole, r.record);
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* repaid =
        new QTreeWidgetItem(LstHsa, {QStringLiteral("Repaid"), QString(), QString(), QString(),
                                     QString(), FormatAmount(shoebox_.repaid), QString()});
    repaid->setData(0, Qt::UserRole, 0);
    repaid->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
}

void FrmTaxYear::showClaimsOf(const std::vector<TaxEntry>& entries) {
    LstClaims->clear();
    for (const TaxEntry& e : entries) {
        const ClaimRecord& c = claims_[size_t(e.record - 1)];
        auto* item = new QTreeWidgetItem(
            LstClaims, {FormatRecordNumber(e.record),
                        usDate(e.date) + (e.byClaimDate ? QStringLiteral("*") : QString()),
                        trimRight(c.text(ClaimRecord::Name)),
                        trimRight(c.text(ClaimRecord::Provider)), FormatAmount(e.amount)});
        item->setData(0, Qt::UserRole, e.record);
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (LstClaims->topLevelItemCount() > 0)
        LstClaims->setCurrentItem(LstClaims->topLevelItem(0));
}

QByteArray FrmTaxYear::printedText() const {
    return taxText(tax_, claims_) + "\n" + shoeboxText(shoebox_, claims_);
}

FileStatus FrmTaxYear::exportCsvTo(const QString& path) const {
    const QByteArray csv = taxCsv(tax_, claims_) + "\r\n" + shoeboxCsv(shoebox_, claims_);
    return fileops::replace(path, path + QStringLiteral(".tmp"), csv);
}

void FrmTaxYear::onCmndExportClicked() {
    const QString path =
        chooseExportFile(this, QStringLiteral("tax-year-%1.csv").arg(SpinYear->value()));
    if (path.isEmpty())
        return;
    if (FileStatus st = exportCsvTo(path); !st)
        showFileError(this, st);
}

void FrmTaxYear::onCmndPrintClicked() {
    const QByteArray text = printedText();
    const QString title = taxTitle(tax_);
    printing::Job job;
    job.title = title;
    job.layout = [text, title](Printer& printer) {
        BusyCursor busy;
        return printTaxYear(printer, title, text);
    };
    const printing::Outcome outcome = printing::run(this, job);
    if (outcome.state == printing::Outcome::State::Failed)
        messageBox(this,
                   QStringLiteral("The tax year could not be printed.\n") +
                       (outcome.error.isEmpty() ? QStringLiteral("The printer reported an error.")
                                                : outcome.error),
                   QStringLiteral("PRINT ERROR"), Buttons::Ok, Icon::Exclamation);
}

void FrmTaxYear::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vx
