/*
 * Shows the tax figures of one year, the claims behind the chosen figure, and the medical expenses
 * of all years not yet repaid from an HSA. refresh() reads the claims and their details from the
 * store and then calls rebuild(), which computes the year's figures, and fillShoebox(), which
 * computes the repayment list. Changing the year, income or rate runs only rebuild(), on the
 * claims already held. Both long lists are drawn through callbacks that read the window's members
 * when a cell is shown, so after those members change the models must be reset before control
 * returns to the event loop. Printing and CSV export use the results last built.
 */
#include "tax/frm_tax_year.h"

#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/printer.h"
#include "store/claim_store.h"
#include "store/preferences.h"
#include "tax/tax_print.h"
#include "ui_util/accessibility.h"

#include <QAbstractTableModel>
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
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx {

namespace {

// The help file's topic of this window.
constexpr int HelpTopic = 41;

// One preference entry per year, so each year keeps its own income: 2026 gives "tax.income.2026".
QString incomeKey(int year) {
    return QStringLiteral("tax.income.%1").arg(year);
}

QString usDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM-dd-yyyy")) : QStringLiteral("--");
}

// A list of claims: its columns as wide as the characters they hold (measuring
// thousands of rows would take long), the last one taking the rest.
QTableView* makeTable(QWidget* parent, const QString& name, QAbstractItemModel* model,
                      const std::vector<int>& chars) {
    // The model must already have its headings and at least as many columns as chars has entries,
    // because the widths are computed here, once, from the headings and the character counts.
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    // Drops the three-letter prefix of the object name, so a screen reader hears "Claims" for
    // LstClaims.
    v->setAccessibleName(name.mid(3));
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setShowGrid(false);
    v->setWordWrap(false);
    v->verticalHeader()->hide();
    // A fixed height, the same for every row, saves the view from asking for the contents of each
    // row to lay out a long list.
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->horizontalHeader()->setStretchLastSection(true);
    v->horizontalHeader()->setHighlightSections(false);
    // Tab moves on to the next control instead of walking through the cells.
    v->setTabKeyNavigation(false);
    const int ch = v->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (size_t i = 0; i < chars.size(); ++i) {
        const int heading = v->fontMetrics().horizontalAdvance(
            model->headerData(int(i), Qt::Horizontal, Qt::DisplayRole).toString());
        // The wider of the expected text and the heading, plus one character and 8 pixels of room.
        // With digits 8 pixels wide, 5 characters and a heading of 42 pixels give max(40, 42) + 8
        // + 8 = 58.
        v->setColumnWidth(int(i), qMax(chars[i] * ch, heading) + ch + 8);
    }
    return v;
}

// The two-column list of figures. The first column gets room for 52 digits at the font in use and
// the last takes what is left; the three-letter prefix of the name is dropped for the accessible
// name, as in makeTable.
QTreeWidget* makeList(QWidget* parent, const QString& name, const QStringList& heading) {
    auto* l = new QTreeWidget(parent);
    l->setObjectName(name);
    l->setAccessibleName(name.mid(3));
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setHeaderLabels(heading);
    // Widths by character counts: measuring hundreds of rows takes long.
    l->header()->setStretchLastSection(true);
    l->setColumnWidth(0, l->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 52);
    return l;
}

} // namespace

// The rows of a long list, made as they are shown: a cell's text, its
// alignment and the record number the row stands for (0: none).
class FrmTaxYear::Rows : public QAbstractTableModel {
  public:
    using Cell = std::function<QString(int row, int column)>;
    // rightAligned holds column indexes counted from 0: {4} sets the fifth column to the right and
    // leaves the others to the left.
    Rows(QStringList heading, std::vector<int> rightAligned, QObject* parent)
        : QAbstractTableModel(parent), heading_(std::move(heading)),
          right_(std::move(rightAligned)) {}
    // Replaces the row count and both callbacks between the begin and end of a model reset, so the
    // views drop their old indexes and never pair a new count with an old callback. The callbacks
    // are kept until the next reset, so whatever they refer to must live that long.
    void reset(int count, Cell cell, std::function<int(int row)> record) {
        beginResetModel();
        count_ = count;
        cell_ = std::move(cell);
        record_ = std::move(record);
        endResetModel();
    }
    // The range check also covers the time before the first reset, when record_ is empty and
    // calling it would throw; view code can pass an invalid index's row of -1 and get 0.
    int recordAt(int row) const { return row >= 0 && row < count_ ? record_(row) : 0; }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat table: only the invisible root has rows, as Qt expects of a table model.
        return parent.isValid() ? 0 : count_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(heading_.size());
    }
    QVariant data(const QModelIndex& i, int role) const override {
        // With count_ at 0 no row passes this test, so the empty cell_ is not called before the
        // first reset.
        if (!i.isValid() || i.row() >= count_)
            return {};
        // The accessible text is the displayed text, so a screen reader reads exactly what the
        // cell shows.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return cell_(i.row(), i.column());
        if (role == Qt::TextAlignmentRole)
            return std::find(right_.begin(), right_.end(), i.column()) != right_.end()
                       ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                       : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < heading_.size())
            return heading_[section];
        return {};
    }

  private:
    QStringList heading_;
    std::vector<int> right_;
    int count_ = 0;
    Cell cell_;
    std::function<int(int)> record_;
};

// Builds the controls first, connects them next and fills them last, so no signal reaches a
// handler while a widget or model it uses is still missing. The window deletes itself when closed,
// so an owner must not keep a plain pointer to it past that.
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
    // The range has to come before the value: a spin box starts with a maximum of 99 and would cut
    // a year such as 2026 down to it.
    SpinYear->setRange(1900, 9999);
    SpinYear->setValue(defaultTaxYear(clock::today()));
    SpinYear->setAccessibleName(QStringLiteral("Year"));
    lblYear->setBuddy(SpinYear);
    auto* lblIncome = new QLabel(QStringLiteral("Adjusted gross &income (optional):"), this);
    TxtIncome = new QLineEdit(this);
    TxtIncome->setObjectName(QStringLiteral("TxtIncome"));
    TxtIncome->setAccessibleName(QStringLiteral("Adjusted gross income"));
    // 14 characters is the longest amount rebuild() accepts: a minus sign, ten digits, the point
    // and two decimals, as in "-9999999999.99".
    TxtIncome->setMaxLength(14);
    lblIncome->setBuddy(TxtIncome);
    top->addWidget(lblYear);
    top->addWidget(SpinYear);
    top->addSpacing(12);
    auto* lblRate = new QLabel(QStringLiteral("Mileage &rate ($ a mile):"), this);
    TxtRate = new QLineEdit(this);
    TxtRate->setObjectName(QStringLiteral("TxtRate"));
    TxtRate->setAccessibleName(QStringLiteral("Mileage rate, dollars a mile"));
    TxtRate->setAccessibleDescription(QStringLiteral("Blank: the known rate of the year"));
    TxtRate->setMaxLength(6);
    TxtRate->setMaximumWidth(TxtRate->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    // Never narrower than its six characters, at any font size.
    TxtRate->setMinimumWidth(TxtRate->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9);
    lblRate->setBuddy(TxtRate);
    top->addWidget(lblIncome);
    top->addWidget(TxtIncome);
    top->addSpacing(12);
    top->addWidget(lblRate);
    top->addWidget(TxtRate);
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
    claimRows_ =
        new Rows({QStringLiteral("Record"), QStringLiteral("Date"), QStringLiteral("Family member"),
                  QStringLiteral("Provider"), QStringLiteral("Amount")},
                 {4}, this);
    // One width for each heading of claimRows_, in the same order; a column added there needs a
    // width here, and the right-aligned index 4 must still be the amount.
    LstClaims = makeTable(this, QStringLiteral("LstClaims"), claimRows_, {5, 11, 10, 16, 10});
    lblClaims->setBuddy(LstClaims);
    layout->addWidget(lblClaims);
    layout->addWidget(LstClaims, 2);

    auto* lblHsa = new QLabel(QStringLiteral("&HSA: expenses not yet repaid (all years):"), this);
    hsaRows_ =
        new Rows({QStringLiteral("Record"), QStringLiteral("Paid"), QStringLiteral("Family member"),
                  QStringLiteral("Provider"), QStringLiteral("Out of pocket"),
                  QStringLiteral("Repaid"), QStringLiteral("Not yet repaid")},
                 {4, 5, 6}, this);
    LstHsa = makeTable(this, QStringLiteral("LstHsa"), hsaRows_, {5, 11, 10, 16, 10, 9, 10});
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

    // The new year's stored income and rate must be in the boxes before rebuild() reads them, or
    // the year would be computed with those of the year before. Setting the text from code does
    // not emit editingFinished, so loading does not write anything back.
    connect(SpinYear, &QSpinBox::valueChanged, this, [this] {
        loadIncome();
        rebuild();
    });
    connect(TxtIncome, &QLineEdit::editingFinished, this, [this] {
        saveIncome();
        rebuild();
    });
    // Saved first and computed second. A rate that cannot be read is not saved, but rebuild()
    // still runs so that its message appears among the notes.
    connect(TxtRate, &QLineEdit::editingFinished, this, [this] {
        saveRate();
        rebuild();
    });
    // Each figure line carries its index into lineEntries_. No current item, as after the list is
    // cleared, gives -1 and so an empty claims list.
    connect(LstFigures, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int i = item ? item->data(0, Qt::UserRole).toInt() : -1;
        showClaimsOf(i >= 0 && size_t(i) < lineEntries_.size() ? lineEntries_[size_t(i)]
                                                               : std::vector<TaxEntry>{});
    });
    // Both lists open a claim the same way. The model is captured by value because the loop
    // variable is gone when the signal comes; rows that stand for no claim, such as the totals of
    // the repayment list, report record 0 and do nothing.
    for (auto [view, rows] : {std::pair{LstClaims, claimRows_}, std::pair{LstHsa, hsaRows_}})
        connect(view, &QTableView::activated, this, [this, model = rows](const QModelIndex& i) {
            if (const int n = model->recordAt(i.row()); n > 0)
                Q_EMIT openClaimRequested(n);
        });
    connect(CmndPrint, &QPushButton::clicked, this, &FrmTaxYear::onCmndPrintClicked);
    connect(CmndExport, &QPushButton::clicked, this, &FrmTaxYear::onCmndExportClicked);
    connect(CmndClose, &QPushButton::clicked, this, &QWidget::close);

    // A replaceable function, so the export can be given a path without the dialog. It returns an
    // empty path when the user cancels.
    chooseExportFile = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Save as CSV"), suggested,
                                            QStringLiteral("CSV files (*.csv)"));
    };
    // Must come before refresh(), whose rebuild() reads the two boxes and the message about the
    // settings that this call fills in.
    loadIncome();
    refresh();
    // Wide enough for the lists' columns at the font in use.
    const int ch = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    resize(qMax(820, ch * 96), qMax(860, fontMetrics().height() * 44));
}

// Reads everything again from the store and rebuilds both parts of the window. The figure list
// goes back to its first line, because rebuild() makes its items anew.
void FrmTaxYear::refresh() {
    BusyCursor busy;
    ClaimStore& store = context_.store();
    // The claims as the store holds them now, and their details in one pass.
    const QByteArray bytes = store.claimBytes();
    // Whole records only: the division drops an incomplete record at the end. Record n is at
    // claims_[n - 1], which the list callbacks rely on.
    const int count = int(bytes.size() / ClaimRecord::Size);
    claims_.clear();
    claims_.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        claims_.push_back(
            ClaimRecord::fromBytes(bytes.constData() + qsizetype(i) * ClaimRecord::Size));
    // The details are asked for with the very bytes the claims were made from, so both describe
    // the same state of the store.
    details_ = store.details().moneyDetails(bytes);
    detailsMessage_ = store.details().message();
    if (!details_) {
        if (detailsMessage_.isEmpty())
            detailsMessage_ = QStringLiteral("The details of the claims cannot be read.");
        // An empty list stands in for details that cannot be read, because rebuild() and
        // fillShoebox() dereference details_ without a test. The figures are then computed without
        // details, and the message tells the user.
        details_ = std::make_shared<const std::vector<ClaimDetails>>();
    }
    rebuild();
    // The repayment list covers all years, so it is built here and not in rebuild(), which runs at
    // every change of year, income or rate.
    fillShoebox();
}

// Fills the income and the rate of the chosen year from the preferences; despite the name it
// handles both. It does not compute anything, so a caller follows it with rebuild().
void FrmTaxYear::loadIncome() {
    // With the changes of this run that could not be written.
    const LoadedPreferences prefs = runPreferences(context_.dir()).load();
    const int year = SpinYear->value();
    TxtIncome->setText(prefs.preferences.text(incomeKey(year)));
    TxtRate->setText(prefs.preferences.text(mileageRateKey(year)));
    const QString known = knownRatesText(knownMileageRates(), year);
    // The known rate appears only as a hint in the empty box. The box's text stays blank, and a
    // blank rate is what makes rebuild() use the known rates.
    TxtRate->setPlaceholderText(known.isEmpty() ? QStringLiteral("none known") : known);
    // Kept until the next load, so the warning stays among the notes at every rebuild().
    settingsMessage_ = prefs.message;
}

// Stores the text as typed, trimmed but not checked: text that is no amount comes back with its
// year, and rebuild() reports it again.
void FrmTaxYear::saveIncome() {
    const QString key = incomeKey(SpinYear->value());
    const QString typed = TxtIncome->text().trimmed();
    // Leaving the box without a real change should not write the preferences, so the text is first
    // compared with the stored one.
    if (runPreferences(context_.dir()).load().preferences.text(key) == typed)
        return;
    // Not written over a file that cannot be read whole; the user is told.
    context_.changePreferences([key, typed](Preferences& p) { p.setText(key, typed); }, this);
}

void FrmTaxYear::saveRate() {
    const RateEntry entry = parseMileageRate(TxtRate->text());
    if (!entry.ok)
        return; // refused: rebuild says why, and the known rate stays in use
    // The rate is stored in the form rateText gives, not as typed, so the comparison below finds
    // no change when the same rate is merely spelled otherwise. A blank box stores an empty text,
    // which removes the year's own rate.
    const QString key = mileageRateKey(SpinYear->value());
    const QString value = entry.perMile ? rateText(*entry.perMile) : QString();
    if (runPreferences(context_.dir()).load().preferences.text(key) == value)
        return;
    context_.changePreferences([key, value](Preferences& p) { p.setText(key, value); }, this);
}

// Computes the year from the claims in memory and the two boxes, then refills the notes and the
// figure list; the claims list follows through the selection made at the end. Needs details_ to be
// set, which refresh() sees to.
void FrmTaxYear::rebuild() {
    TaxInput in;
    in.claims = claims_;
    in.details = *details_;
    in.year = SpinYear->value();
    QStringList notes;
    for (const QString& m : {detailsMessage_, settingsMessage_})
        if (!m.isEmpty())
            notes << m;
    const QString typed = TxtIncome->text().trimmed();
    // An optional minus, one to ten digits, then at most two decimals: "52000", "52000." and
    // "-250.50" pass, while "1,000", ".75" and "12.345" do not.
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,10}(\\.\\d{0,2})?$"));
    if (!typed.isEmpty()) {
        if (number.match(typed).hasMatch()) {
            const bool negative = typed.startsWith(QLatin1Char('-'));
            // The sign is taken off before the conversion and put back after it: "-250.50" is
            // converted as "250.50" and then negated. A blank box leaves the income unset, and a
            // refused text does the same with a note.
            const Money m = AmountValue(negative ? typed.mid(1) : typed);
            in.income = negative ? -m : m;
        } else {
            notes << QStringLiteral("The adjusted gross income is not an amount (e.g. 52000.00).");
        }
    }
    // Three outcomes: a refused text adds its message and leaves the rates as they are, a blank
    // one leaves them without a note, and a typed rate replaces the known one for this year only.
    const RateEntry rate = parseMileageRate(TxtRate->text());
    if (!rate.ok)
        notes << rate.message;
    else if (rate.perMile)
        in.rates = withYearRate(knownMileageRates(), in.year, *rate.perMile);
    tax_ = buildTaxYear(in);
    if (tax_.withoutPaymentDate > 0)
        notes << withoutPaymentDateLine(tax_.withoutPaymentDate) + QLatin1Char('.');
    if (!tax_.tripsWithoutRate.empty())
        notes << QStringLiteral("No mileage rate is known for %1: %2 trip(s) are not counted.")
                     .arg(tax_.year)
                     .arg(tax_.tripsWithoutRate.size());
    if (!tax_.incomeMessage.isEmpty())
        notes << tax_.incomeMessage;
    LblNotes->setText(notes.join(QLatin1Char(' ')));
    // Hidden when there is nothing to say, so the empty label takes no room in the layout.
    LblNotes->setVisible(!notes.isEmpty());

    // The items go before their entries: losing the current item can call the selection handler,
    // which then finds either no item or an index it can check.
    LstFigures->clear();
    lineEntries_.clear();
    // The index stored in the item is the size of lineEntries_ before the push, so the first line
    // gets 0 and the third gets 2. Adding an item and its entries in one place keeps the two lists
    // in step.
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
    // The same payments again, grouped by provider; "at" tells these lines from the family members
    // above them. Both groups break down the first line and are not further amounts to add up.
    for (const TaxGroup& g : tax_.byProvider)
        add(QStringLiteral("    at ") +
                (g.key.isEmpty() ? QStringLiteral("(blank)") : fromCp1252(g.key)),
            g.paid, g.entries);
    add(tax_.insurers.label, tax_.insurers.amount, tax_.insurers.entries);
    add(tax_.fromAccounts.label, tax_.fromAccounts.amount, tax_.fromAccounts.entries);
    for (const TaxLine& l : tax_.mileage)
        add(l.label, l.amount, l.entries);
    add(tax_.parkingTolls.label, tax_.parkingTolls.amount, tax_.parkingTolls.entries);
    // A computed figure has no claims of its own, so choosing this line, or one of the two below,
    // empties the claims list.
    add(QStringLiteral("Medical expenses counted"), tax_.total, {});
    // Relies on buildTaxYear setting income, threshold and deductible together: only the threshold
    // is tested, and all three are dereferenced.
    if (tax_.threshold) {
        add(QStringLiteral("7.5 % of the adjusted gross income of %1")
                .arg(FormatAmount(*tax_.income)),
            *tax_.threshold, {});
        add(QStringLiteral("Deductible amount"), *tax_.deductible, {});
    }
    // The first line always exists, as the paid total is added without a condition. Making it
    // current fires the selection handler, which resets the claims list to entries of the new
    // result.
    LstFigures->setCurrentItem(LstFigures->topLevelItem(0));
}

// Lays out expenses and repayments as one list. With 3 expenses and 2 repayments there are 3 + 2 +
// 2 = 7 rows: 0 to 2 the expenses, 3 their total, 4 and 5 the repayments, 6 their total. With
// neither, the two total rows remain.
void FrmTaxYear::fillShoebox() {
    TaxInput in;
    in.claims = claims_;
    in.details = *details_;
    shoebox_ = buildShoebox(in);
    // The expenses not yet repaid, their total, the repayments, their total.
    const int expenses = int(shoebox_.expenses.size());
    const int repayments = int(shoebox_.repayments.size());
    hsaRows_->reset(
        expenses + repayments + 2,
        [this, expenses, repayments](int row, int column) -> QString {
            // The tests go from the top of the list down, so the repayment index at the end is
            // reached only by rows between the two totals.
            if (row < expenses) {
                const ShoeboxExpense& e = shoebox_.expenses[size_t(row)];
                const ClaimRecord& c = claims_[size_t(e.record - 1)];
                switch (column) {
                case 0:
                    return FormatRecordNumber(e.record);
                case 1:
                    return usDate(e.date) + (e.byClaimDate ? QStringLiteral("*") : QString());
                case 2:
                    return trimRight(c.text(ClaimRecord::Name));
                case 3:
                    return trimRight(c.text(ClaimRecord::Provider));
                case 4:
                    return FormatAmount(e.outOfPocket);
                case 5:
                    return FormatAmount(e.repaid);
                default:
                    return FormatAmount(e.remaining);
                }
            }
            if (row == expenses)
                return column == 3   ? QStringLiteral("Not yet repaid")
                       : column == 6 ? FormatAmount(shoebox_.remaining)
                                     : QString();
            if (row == expenses + 1 + repayments)
                return column == 3   ? QStringLiteral("Repaid")
                       : column == 5 ? FormatAmount(shoebox_.repaid)
                                     : QString();
            // Skips the expenses and their total row: with 3 expenses, row 4 is repayment 4 - 3 -
            // 1 = 0.
            const ShoeboxRepayment& r = shoebox_.repayments[size_t(row - expenses - 1)];
            const ClaimRecord& c = claims_[size_t(r.record - 1)];
            switch (column) {
            case 0:
                return FormatRecordNumber(r.record);
            case 1:
                return usDate(r.repayment.date);
            case 2:
                return trimRight(c.text(ClaimRecord::Name));
            case 3:
                return trimRight(c.text(ClaimRecord::Provider));
            case 4:
                // A repayment has no out-of-pocket amount, so this column names where the money
                // came from instead.
                return QStringLiteral("from the ") + reimbursementSourceText(r.repayment.from);
            case 5:
                return FormatAmount(r.repayment.amount);
            default:
                return QString();
            }
        },
        [this, expenses, repayments](int row) {
            if (row < expenses)
                return shoebox_.expenses[size_t(row)].record;
            if (row > expenses && row <= expenses + repayments)
                return shoebox_.repayments[size_t(row - expenses - 1)].record;
            return 0;
        });
}

// Fills the claims list with the entries of one figure line; an empty list is valid and clears it.
void FrmTaxYear::showClaimsOf(const std::vector<TaxEntry>& entries) {
    // A copy of its own, because the caller may pass a temporary and rebuild() clears
    // lineEntries_, while the callbacks below read the entries for as long as the rows are shown.
    shownEntries_ = entries;
    claimRows_->reset(
        int(shownEntries_.size()),
        [this](int row, int column) -> QString {
            const TaxEntry& e = shownEntries_[size_t(row)];
            const ClaimRecord& c = claims_[size_t(e.record - 1)];
            switch (column) {
            case 0:
                return FormatRecordNumber(e.record);
            case 1:
                return usDate(e.date) + (e.byClaimDate ? QStringLiteral("*") : QString());
            case 2:
                return trimRight(c.text(ClaimRecord::Name));
            case 3:
                return trimRight(c.text(ClaimRecord::Provider));
            default:
                return FormatAmount(e.amount);
            }
        },
        [this](int row) { return shownEntries_[size_t(row)].record; });
    // Gives the keyboard a starting row, so Enter opens a claim without an arrow key first. An
    // empty list has no row 0 to select.
    if (!shownEntries_.empty())
        LstClaims->setCurrentIndex(claimRows_->index(0, 0));
}

// The year's text, then the repayment list of all years, from the results on screen without
// reading the store again.
QByteArray FrmTaxYear::printedText() const {
    return taxText(tax_, claims_) + "\n" + shoeboxText(shoebox_, claims_);
}

// Joins two tables with different columns in one file, with a line break of their own between
// them. The status goes back to the caller, which does the reporting.
FileStatus FrmTaxYear::exportCsvTo(const QString& path) const {
    const QByteArray csv = taxCsv(tax_, claims_) + "\r\n" + shoeboxCsv(shoebox_, claims_);
    return fileops::writeUserFile(path, csv);
}

void FrmTaxYear::onCmndExportClicked() {
    const QString path =
        chooseExportFile(this, QStringLiteral("tax-year-%1.csv").arg(SpinYear->value()));
    // An empty path means the dialog was cancelled, which is no error.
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
    // Text and title are captured by value, so the job prints what was on screen when the button
    // was pressed. The busy cursor covers only the layout work.
    job.layout = [text, title](Printer& printer) {
        BusyCursor busy;
        return printTaxYear(printer, title, text);
    };
    const printing::Outcome outcome = printing::run(this, job);
    // Only a failure is reported; any other outcome ends without a message. When the printer gives
    // no reason, a general sentence takes its place.
    if (outcome.state == printing::Outcome::State::Failed)
        messageBox(this,
                   QStringLiteral("The tax year could not be printed.\n") +
                       (outcome.error.isEmpty() ? QStringLiteral("The printer reported an error.")
                                                : outcome.error),
                   QStringLiteral("PRINT ERROR"), Buttons::Ok, Icon::Exclamation);
}

// Gets the keys the focused control did not use itself. Escape closes the window, which also
// deletes it because of WA_DeleteOnClose; other keys go on to the base class.
void FrmTaxYear::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        HelpViewer::instance().showTopic(this, HelpTopic);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vx
