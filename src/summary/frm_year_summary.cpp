/*
 * Shows the claims of one year as a sortable table with totals, two charts and a deduction line,
 * and exports or prints them. All of it is drawn from summary_, which rebuild() makes anew from
 * claims_, year_ and the chosen grouping; fillTable(), fillCharts() and updateDeduction() then
 * carry it into the widgets. The table shows a sorting proxy, so a shown row is led back to
 * summary_.rows through RowRole. Export and print take their rows through shownSummary() and thus
 * in the order on the screen.
 */
#include "summary/frm_year_summary.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/qt_print_preview.h"
#include "platform/qt_printer.h"
#include "store/money.h"
#include "summary/frm_summary_claims.h"
#include "summary/gui_bar_chart.h"
#include "ui_util/accessibility.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/key_filters.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr int HelpTopic = 40;
constexpr int SortRole = Qt::UserRole + 1;
constexpr int TotalsRole = Qt::UserRole + 2;
constexpr int RowRole = Qt::UserRole + 3; // index into the summary's rows

// Sorts by the numbers (or the list collation of the names) behind the
// shown texts and keeps the totals row last in either direction.
class SummaryProxy : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    // The proxy turns the comparison round for a descending sort, so the totals row has to count
    // as the greatest entry when ascending and as the smallest when descending to end up last both
    // times. Rows of the same kind compare by SortRole: texts by the list collation, everything
    // else as whole numbers.
    bool lessThan(const QModelIndex& l, const QModelIndex& r) const override {
        const bool lt = l.data(TotalsRole).toBool();
        const bool rt = r.data(TotalsRole).toBool();
        if (lt != rt)
            return rt == (sortOrder() == Qt::AscendingOrder);
        const QVariant a = l.data(SortRole), b = r.data(SortRole);
        if (a.typeId() == QMetaType::QString)
            return compareListTexts(a.toString(), b.toString()) < 0;
        return a.toLongLong() < b.toLongLong();
    }
};

// Relative luminance and contrast ratio as the accessibility guidelines
// define them.
double luminance(const QColor& c) {
    // Undoes the sRGB curve of one channel, 0 to 1; very dark values lie on its straight part.
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Colour-blind-safe hues; each is darkened on a light background and
// lightened on a dark one until it stands out from it.
const QColor SeriesHues[] = {QColor(0x00, 0x72, 0xB2), QColor(0xE6, 0x9F, 0x00),
                             QColor(0x00, 0x9E, 0x73), QColor(0xCC, 0x79, 0xA7),
                             QColor(0xD5, 0x5E, 0x00), QColor(0x56, 0xB4, 0xE9),
                             QColor(0x99, 0x99, 0x99)};

QString groupingSuffix(SummaryGrouping g) {
    switch (g) {
    case SummaryGrouping::Name:
        return QStringLiteral("family members");
    case SummaryGrouping::Provider:
        return QStringLiteral("providers");
    case SummaryGrouping::Month:
        break;
    }
    return QStringLiteral("months");
}

double dollars(Money m) {
    return double(m) / double(MoneyScale);
}

BarChart* makeChart(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* chart = new BarChart(parent);
    chart->setObjectName(QString::fromLatin1(name));
    chart->setAccessibleName(accessibleName);
    chart->setFocusPolicy(Qt::StrongFocus);
    chart->setMinimumSize(420, 220);
    return chart;
}

} // namespace

// From 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05); the order of the two
// colours does not matter.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Copies the claims out of the store's DateOrderTable, whose entries count from 1. The smaller of
// claim count and table size limits the loop, and a count of 0 or below gives an empty list.
std::vector<ClaimRecord> claimsOfStore(const ClaimStore& store) {
    std::vector<ClaimRecord> out;
    const int n = qMin(store.claimCount(), store.tableSize());
    out.reserve(size_t(qMax(n, 0)));
    for (int i = 1; i <= n; ++i)
        out.push_back(store.DateOrderTable(i));
    return out;
}

// The widgets and models have to exist before rebuild() fills them, and fillYears() needs the
// summary that rebuild() made, so these two calls come near the end in this order. An invalid
// `today` is replaced by the current date.
FrmYearSummary::FrmYearSummary(std::vector<ClaimRecord> claims, const QDate& today, QWidget* parent)
    : QWidget(parent, Qt::Window), claims_(std::move(claims)),
      today_(today.isValid() ? today : clock::today()) {
    setObjectName(QStringLiteral("FrmYearSummary"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("YEAR SUMMARY"));
    accessibility::setWindowRole(this, QAccessible::Window);

    // The file choice is a stored callable that onCmndExportClicked() calls; an empty text means
    // the user cancelled.
    chooseExportFile = [](QWidget* p, const QString& suggested) {
        QFileDialog dialog(p, QStringLiteral("Export CSV"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("CSV files (*.csv)"));
        // A name typed without an extension gets ".csv".
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };

    auto* top = new QVBoxLayout(this);

    auto* choice = new QHBoxLayout;
    auto* lblYear = new QLabel(QStringLiteral("&Year:"), this);
    lblYear->setObjectName(QStringLiteral("LblYear"));
    CmbYear = new QComboBox(this);
    CmbYear->setObjectName(QStringLiteral("CmbYear"));
    lblYear->setBuddy(CmbYear);
    choice->addWidget(lblYear);
    choice->addWidget(CmbYear);
    choice->addSpacing(24);
    auto* groupBox = new QGroupBox(QStringLiteral("Table"), this);
    groupBox->setObjectName(QStringLiteral("FrameTable"));
    auto* groupRow = new QHBoxLayout(groupBox);
    OptName = new QRadioButton(QStringLiteral("By &family member"), groupBox);
    OptName->setObjectName(QStringLiteral("OptName"));
    OptProvider = new QRadioButton(QStringLiteral("By &provider"), groupBox);
    OptProvider->setObjectName(QStringLiteral("OptProvider"));
    OptMonth = new QRadioButton(QStringLiteral("By &month"), groupBox);
    OptMonth->setObjectName(QStringLiteral("OptMonth"));
    groupingButtons_ = new QButtonGroup(this);
    // The ids are the grouping values themselves, so grouping() can cast the checked id back. One
    // button is checked from the start, so there is an id to cast.
    groupingButtons_->addButton(OptName, int(SummaryGrouping::Name));
    groupingButtons_->addButton(OptProvider, int(SummaryGrouping::Provider));
    groupingButtons_->addButton(OptMonth, int(SummaryGrouping::Month));
    OptName->setChecked(true);
    for (QRadioButton* b : {OptName, OptProvider, OptMonth})
        groupRow->addWidget(b);
    choice->addWidget(groupBox);
    choice->addStretch(1);
    top->addLayout(choice);

    model_ = new QStandardItemModel(this);
    auto* proxy = new SummaryProxy(this);
    proxy->setSourceModel(model_);
    TblSummary = new QTableView(this);
    TblSummary->setObjectName(QStringLiteral("TblSummary"));
    TblSummary->setAccessibleName(QStringLiteral("Year summary table"));
    TblSummary->setModel(proxy);
    TblSummary->setSortingEnabled(true);
    TblSummary->sortByColumn(0, Qt::AscendingOrder);
    TblSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblSummary->setTabKeyNavigation(false);
    TblSummary->verticalHeader()->hide();
    // The names take the room that is left; the figures keep their width.
    TblSummary->horizontalHeader()->setStretchLastSection(false);
    TblSummary->setMinimumHeight(180);
    top->addWidget(TblSummary, 1);
    // The totals under the table, in sight however long the table is and
    // however it is ordered; its columns follow the table's.
    totalsModel_ = new QStandardItemModel(this);
    TblTotals = new QTableView(this);
    TblTotals->setObjectName(QStringLiteral("TblTotals"));
    TblTotals->setAccessibleName(QStringLiteral("Totals"));
    TblTotals->setModel(totalsModel_);
    TblTotals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblTotals->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblTotals->setTabKeyNavigation(false);
    TblTotals->verticalHeader()->hide();
    TblTotals->horizontalHeader()->hide();
    TblTotals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TblTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TblTotals->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    top->addWidget(TblTotals);
    connect(TblSummary->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { matchTotalsColumns(); });
    // The stretched first column changes width with the table's viewport,
    // after its resize (the header lays its sections out later).
    TblSummary->viewport()->installEventFilter(this);
    // A table wider than the window scrolls, and the totals with it.
    connect(TblSummary->horizontalScrollBar(), &QScrollBar::valueChanged,
            TblTotals->horizontalScrollBar(), &QScrollBar::setValue);
    // The table's own totals row stays in its model (last in either order)
    // for the export and the print-out, hidden from the table.
    connect(proxy, &QAbstractItemModel::layoutChanged, this, [this] { hideTotalsRow(); });
    connect(TblSummary, &QTableView::activated, this,
            [this](const QModelIndex& i) { openRowClaims(i.row()); });
    connect(TblTotals, &QTableView::activated, this, [this] { openRowClaims(-1, true); });

    LblUndated = new QLabel(this);
    LblUndated->setObjectName(QStringLiteral("LblUndated"));
    top->addWidget(LblUndated);

    auto* charts = new QHBoxLayout;
    ChartMonths =
        makeChart(this, "ChartMonths", QStringLiteral("Net cost per month by family member"));
    ChartTrend = makeChart(this, "ChartTrend", QStringLiteral("Totals of ten years"));
    // Up to seven names: beside the bars they keep their whole text.
    ChartMonths->setLegendAlignment(Qt::AlignRight);
    charts->addWidget(ChartMonths, 1);
    charts->addWidget(ChartTrend, 1);
    top->addLayout(charts, 2);

    auto* deduction = new QGroupBox(QStringLiteral("Deduction helper"), this);
    deduction->setObjectName(QStringLiteral("FrameDeduction"));
    auto* dedLayout = new QVBoxLayout(deduction);
    auto* incomeRow = new QHBoxLayout;
    auto* lblIncome = new QLabel(QStringLiteral("&Adjusted gross income:"), deduction);
    lblIncome->setObjectName(QStringLiteral("LblIncome"));
    TxtIncome = new FilteredLineEdit(deduction);
    TxtIncome->setObjectName(QStringLiteral("TxtIncome"));
    // Digits, the point, and Backspace (8, with Ctrl 127) to take them back.
    TxtIncome->setKeyFilter(
        [](int code) { return code == 8 || code == 127 ? code : FilterAmountKey(code); });
    TxtIncome->setMaxLength(13);
    TxtIncome->setMaximumWidth(160);
    lblIncome->setBuddy(TxtIncome);
    LblDeduction = new QLabel(deduction);
    LblDeduction->setObjectName(QStringLiteral("LblDeduction"));
    LblDeduction->setWordWrap(true);
    incomeRow->addWidget(lblIncome);
    incomeRow->addWidget(TxtIncome);
    incomeRow->addWidget(LblDeduction, 1);
    dedLayout->addLayout(incomeRow);
    LblTaxNote = new QLabel(deductionNote(), deduction);
    LblTaxNote->setObjectName(QStringLiteral("LblTaxNote"));
    LblTaxNote->setWordWrap(true);
    LblTaxNote->hide();
    dedLayout->addWidget(LblTaxNote);
    top->addWidget(deduction);

    auto* buttons = new QHBoxLayout;
    CmndExport = new QPushButton(QStringLiteral("&Export CSV..."), this);
    CmndExport->setObjectName(QStringLiteral("CmndExport"));
    CmndPrint = new QPushButton(QStringLiteral("Pri&nt..."), this);
    CmndPrint->setObjectName(QStringLiteral("CmndPrint"));
    CmndClose = new QPushButton(QStringLiteral("&Close"), this);
    CmndClose->setObjectName(QStringLiteral("CmndClose"));
    CmndPrint->setToolTip(QStringLiteral("Print the table and the charts (Ctrl+P)"));
    buttons->addStretch(1);
    for (QPushButton* b : {CmndExport, CmndPrint, CmndClose})
        buttons->addWidget(b);
    top->addLayout(buttons);

    // activated comes only from the user's choice, so fillYears() can refill the box without
    // setting off another rebuild.
    connect(CmbYear, &QComboBox::activated, this, [this](int index) {
        year_ = CmbYear->itemData(index).toInt();
        rebuild();
    });
    connect(groupingButtons_, &QButtonGroup::idClicked, this, [this] { rebuild(); });
    connect(TxtIncome, &QLineEdit::textChanged, this, [this] { updateDeduction(); });
    connect(CmndExport, &QPushButton::clicked, this, &FrmYearSummary::onCmndExportClicked);
    connect(CmndPrint, &QPushButton::clicked, this, &FrmYearSummary::onCmndPrintClicked);
    connect(CmndClose, &QPushButton::clicked, this, &QWidget::close);
    auto* print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, this, &FrmYearSummary::onCmndPrintClicked);

    rebuild();
    fillYears();
    // As wide as the table's columns need in a large font (the window is
    // kept on the screen when it is opened).
    int columns = nameColumnNeeds();
    // Column 0 is left out, since nameColumnNeeds() has counted it at its full text width,
    // whatever its width is at the moment.
    for (int c = 1; c < TblSummary->horizontalHeader()->count(); ++c)
        columns += TblSummary->horizontalHeader()->sectionSize(c);
    const QMargins m = top->contentsMargins();
    // Room for the frame, a vertical scroll bar and the margins on top of the columns: 1100 + 2 +
    // 16 + 18 gives 1136, which wins over the least width of 1000.
    const int wide = columns + 2 * TblSummary->frameWidth() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent) + m.left() + m.right();
    resize(std::max(1000, wide), 820);
}

FrmYearSummary::~FrmYearSummary() = default;

SummaryGrouping FrmYearSummary::grouping() const {
    return SummaryGrouping(groupingButtons_->checkedId());
}

// Takes a new set of claims while the window is open. Claim lists opened from it earlier keep the
// claims they were built with, since FrmSummaryClaims copies the texts.
void FrmYearSummary::setClaims(std::vector<ClaimRecord> claims) {
    claims_ = std::move(claims);
    rebuild();
    // A year that lost its last claim stays chosen: its table is empty.
    fillYears();
}

// Makes summary_ anew and brings the window in line with it. The comparison with the old summary
// has to come before the move into summary_, and the table, charts and deduction after it, as they
// read summary_. The grouping is not among the values compared, so switching the table need not
// redraw the charts.
void FrmYearSummary::rebuild() {
    SummaryInput in;
    in.claims = claims_;
    in.year = year_;
    in.grouping = grouping();
    in.today = today_;
    YearSummary next = buildYearSummary(in);
    // Another table of the same figures leaves the charts as they are.
    const bool sameCharts = chartsFilled_ && next.year == summary_.year &&
                            next.trend == summary_.trend &&
                            next.monthsByMember == summary_.monthsByMember;
    summary_ = std::move(next);
    // The summary has the last word on the year, so year_ is read back from it for the year box
    // and the next rebuild.
    year_ = summary_.year;
    fillTable();
    LblUndated->setText(undatedLine(summary_.undated));
    LblUndated->setVisible(summary_.undated > 0);
    if (!sameCharts)
        fillCharts();
    chartsFilled_ = true;
    updateDeduction();
}

// Fills the year box, newest year first. The chosen year is added when the summary's years lack
// it: 2026 and 2024 with year_ 2025 give 2026, 2025, 2024. Without it findData() would return -1
// and the box would show no year.
void FrmYearSummary::fillYears() {
    std::vector<int> years = summary_.years;
    if (std::find(years.begin(), years.end(), year_) == years.end())
        years.push_back(year_);
    std::sort(years.begin(), years.end(), std::greater<int>());
    CmbYear->clear();
    for (int y : years)
        CmbYear->addItem(QString::number(y), y);
    CmbYear->setCurrentIndex(CmbYear->findData(year_));
}

void FrmYearSummary::fillTable() {
    const SummaryGrouping g = summary_.grouping;
    model_->clear();
    model_->setHorizontalHeaderLabels(
        {summaryGroupingCaption(g), QStringLiteral("Claims"), QStringLiteral("Cost"),
         QStringLiteral("Paid"), QStringLiteral("Primary paid back"),
         QStringLiteral("Secondary paid back"), QStringLiteral("Net cost")});
    // Appends one row. Each cell carries its shown text, the raw value to sort by and the totals
    // mark; the first cell also carries its row index.
    auto addRow = [&](const QString& label, const QVariant& labelKey, const SummaryFigures& f,
                      bool totals) {
        QList<QStandardItem*> items;
        auto* first = new QStandardItem(label);
        first->setData(labelKey, SortRole);
        // The row is not appended yet, so the row count is the index it will have, the same as in
        // summary_.rows. The totals row gets an index one past the end of the rows, so readers
        // test TotalsRole or the range.
        first->setData(model_->rowCount(), RowRole);
        items << first;
        auto* count = new QStandardItem(QString::number(f.claims));
        count->setData(qlonglong(f.claims), SortRole);
        items << count;
        // Sorted by the whole number, not by the text, which would put 10.00 before 9.00.
        for (Money m : {f.cost, f.paid, f.primary, f.secondary, f.net}) {
            auto* item = new QStandardItem(FormatAmount(m));
            item->setData(qlonglong(m), SortRole);
            items << item;
        }
        for (int i = 1; i < items.size(); ++i)
            items[i]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QStandardItem* it : items) {
            it->setData(totals, TotalsRole);
            if (totals) {
                QFont bold = it->font();
                bold.setBold(true);
                it->setFont(bold);
            }
        }
        model_->appendRow(items);
    };
    for (const SummaryRow& r : summary_.rows) {
        const QString label = summaryRowLabel(g, r);
        addRow(label,
               g == SummaryGrouping::Month ? QVariant(qlonglong(r.month))
                                           : QVariant(fromCp1252(r.key)),
               r.figures, false);
    }
    addRow(QStringLiteral("Totals"), QVariant(), summary_.totals, true);
    // The totals row of its own: the same items.
    totalsModel_->clear();
    totalsModel_->setColumnCount(model_->columnCount());
    QList<QStandardItem*> totals;
    // The totals were appended last, so they are the last row of model_ whatever the proxy's
    // order. clone() is needed because an item can belong to one model only.
    for (int c = 0; c < model_->columnCount(); ++c)
        totals << model_->item(model_->rowCount() - 1, c)->clone();
    totalsModel_->appendRow(totals);
    // The figure columns must have their widths first, since fitNameColumn() gives the names what
    // they leave.
    TblSummary->resizeColumnsToContents();
    fitNameColumn();
    TblSummary->setAccessibleDescription(summaryTableDescription(summary_));
    TblTotals->setAccessibleDescription(QStringLiteral("Totals of %1: %2 claims, net cost %3")
                                            .arg(summary_.year)
                                            .arg(summary_.totals.claims)
                                            .arg(FormatAmount(summary_.totals.net)));
    hideTotalsRow();
    TblTotals->setFixedHeight(TblTotals->rowHeight(0) + 2 * TblTotals->frameWidth());
    matchTotalsColumns();
}

// Sets the state of every row, not just of the totals, so the result does not depend on which row
// was hidden before a sort.
void FrmYearSummary::hideTotalsRow() {
    const QAbstractItemModel* view = TblSummary->model();
    for (int r = 0; r < view->rowCount(); ++r)
        TblSummary->setRowHidden(r, view->index(r, 0).data(TotalsRole).toBool());
}

// The widest of the heading, the totals label and all names, in pixels. It needs the totals row in
// totalsModel_, and it asks each row for its size, so the cost grows with the table.
int FrmYearSummary::nameColumnNeeds() const {
    const QAbstractItemModel* view = TblSummary->model();
    int need = std::max(TblSummary->horizontalHeader()->sectionSizeHint(0),
                        TblTotals->sizeHintForIndex(totalsModel_->index(0, 0)).width());
    for (int r = 0; r < view->rowCount(); ++r)
        need = std::max(need, TblSummary->sizeHintForIndex(view->index(r, 0)).width());
    return need;
}

// The names take the room the figures leave, but never less than their
// longest text: in a window too narrow for that the table scrolls.
void FrmYearSummary::fitNameColumn() {
    QHeaderView* header = TblSummary->horizontalHeader();
    if (header->count() == 0)
        return;
    const int need = nameColumnNeeds();
    int figures = 0;
    for (int c = 1; c < header->count(); ++c)
        figures += header->sectionSize(c);
    // With figures of 480 and names needing 200, a viewport of 700 is enough and the first column
    // stretches to 220. At 600 it is set to 200 and the table scrolls by 80.
    if (TblSummary->viewport()->width() >= figures + need) {
        if (header->sectionResizeMode(0) != QHeaderView::Stretch)
            header->setSectionResizeMode(0, QHeaderView::Stretch);
    } else {
        if (header->sectionResizeMode(0) != QHeaderView::Interactive)
            header->setSectionResizeMode(0, QHeaderView::Interactive);
        if (header->sectionSize(0) != need)
            header->resizeSection(0, need);
    }
}

// Gives the totals the table's column widths and then its scroll position, so each total stays
// under its column. A scroll bar that is not shown still holds a position.
void FrmYearSummary::matchTotalsColumns() {
    const QHeaderView* header = TblSummary->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        TblTotals->setColumnWidth(c, header->sectionSize(c));
    TblTotals->horizontalScrollBar()->setValue(TblSummary->horizontalScrollBar()->value());
}

// Opens the list of claims behind a row of the table, counted in the order shown, or behind the
// totals, for which shownRow is not looked at. Returns the new window, or null for a row outside
// the table. `row` stays null for the totals; otherwise it points into summary_.rows and is not
// kept after the call.
QWidget* FrmYearSummary::openRowClaims(int shownRow, bool totals) {
    const QAbstractItemModel* view = TblSummary->model();
    const SummaryRow* row = nullptr;
    if (!totals) {
        if (shownRow < 0 || shownRow >= view->rowCount())
            return nullptr;
        const QModelIndex i = view->index(shownRow, 0);
        const int source = i.data(RowRole).toInt();
        if (!i.data(TotalsRole).toBool()) {
            if (source < 0 || size_t(source) >= summary_.rows.size())
                return nullptr;
            row = &summary_.rows[size_t(source)];
        }
    }
    SummaryInput in;
    in.claims = claims_;
    in.grouping = summary_.grouping;
    in.today = today_;
    std::vector<ClaimRecord> claims;
    for (size_t i : summaryRowClaims(in, summary_.year, row))
        claims.push_back(claims_[i]);
    const QString what =
        row ? summaryRowLabel(summary_.grouping, *row) : QStringLiteral("all claims");
    const QString title = row ? QStringLiteral("CLAIMS OF %1 IN %2").arg(what).arg(summary_.year)
                              : QStringLiteral("ALL CLAIMS OF %1").arg(summary_.year);
    // A child of this window, so it goes with it at the latest; closing it deletes it earlier.
    auto* list = new FrmSummaryClaims(title, claims, this);
    connect(list, &FrmSummaryClaims::openClaimRequested, this, &FrmYearSummary::openClaimRequested);
    list->show();
    list->raise();
    list->activateWindow();
    return list;
}

// Hands both charts their figures, titles and descriptions. monthColours_ gets one colour number
// for each set of the month chart, in the same order, and styleCharts() comes last because it
// looks the colours up by it.
void FrmYearSummary::fillCharts() {
    QStringList monthNames, monthLetters;
    for (int i = 0; i < 12; ++i) {
        monthNames << QLocale::c().monthName(i + 1, QLocale::ShortFormat);
        monthLetters << monthNames.last().left(1);
    }
    std::vector<ChartSet> months;
    monthColours_.clear();
    for (const MonthChartSet& m : monthChartSets(summary_)) {
        monthColours_.push_back(m.colour);
        ChartSet set{m.label, {}};
        set.values.reserve(12);
        for (Money v : m.net)
            set.values.push_back(dollars(v));
        months.push_back(std::move(set));
    }
    ChartMonths->setTitle(QStringLiteral("Net cost per month in %1").arg(summary_.year));
    ChartMonths->setData(BarChart::Mode::Stacked, monthNames, std::move(months), monthLetters);
    ChartMonths->setLegendVisible(!summary_.monthsByMember.empty());
    ChartMonths->setAccessibleDescription(monthChartDescription(summary_));

    QStringList years;
    ChartSet billed{QStringLiteral("Billed"), {}};
    ChartSet back{QStringLiteral("Paid back"), {}};
    ChartSet net{QStringLiteral("Net cost"), {}};
    for (const TrendPoint& p : summary_.trend) {
        years << QString::number(p.year);
        billed.values.push_back(dollars(p.billed));
        back.values.push_back(dollars(p.paidBack));
        net.values.push_back(dollars(p.net));
    }
    // front() and back() need at least one point in the trend.
    ChartTrend->setTitle(QStringLiteral("Totals %1 to %2")
                             .arg(summary_.trend.front().year)
                             .arg(summary_.trend.back().year));
    ChartTrend->setData(BarChart::Mode::SideBySide, years,
                        {std::move(billed), std::move(back), std::move(net)});
    ChartTrend->setAccessibleDescription(trendChartDescription(summary_));
    styleCharts(palette());
}

// Works out the chart colours for a palette and sets them on both charts without touching their
// data. It is called for the screen, after new data or a palette change, and by printTo() with a
// palette for paper.
void FrmYearSummary::styleCharts(const QPalette& pal) {
    ChartColours colours;
    colours.background = pal.color(QPalette::Base);
    colours.text = pal.color(QPalette::Text);
    colours.grid = pal.color(QPalette::Mid);
    const bool dark = colours.background.lightnessF() < 0.5;
    colours.sets.clear();
    std::vector<QColor> hues;
    for (QColor c : SeriesHues) {
        // At most 12 steps of 15 percent until the contrast with the background reaches 3. On
        // white the blue 0x0072B2 already has about 5.2 and stays; the orange 0xE69F00 starts near
        // 2.25 and gets there on the second step. The limit ends the loop on a background where no
        // step is enough.
        for (int step = 0; step < 12 && contrastRatio(c, colours.background) < 3.0; ++step)
            c = dark ? c.lighter(115) : c.darker(115);
        hues.push_back(c);
    }
    // Copied before the member colours go in: the trend takes the hues in their own order, the
    // month chart by the numbers in monthColours_, where number 8 wraps round the seven hues to
    // hue 1.
    ChartColours trend = colours;
    trend.sets = hues;
    // Each member in the colour it has in every year.
    for (int c : monthColours_)
        colours.sets.push_back(hues[size_t(c) % hues.size()]);
    if (colours.sets.empty())
        colours.sets = hues;
    ChartMonths->setColours(std::move(colours));
    ChartTrend->setColours(std::move(trend));
}

// Shows the result for the typed income, or why there is none: an empty box clears the line, a
// text that is no amount asks for one, and an amount for which deductionLine() gives no result is
// called too large. The tax note shows only beside a result. printTo() prints what these two
// labels hold.
void FrmYearSummary::updateDeduction() {
    const QString typed = TxtIncome->text().trimmed();
    const std::optional<Money> income = incomeAmount(typed);
    if (typed.isEmpty()) {
        LblDeduction->clear();
        LblTaxNote->hide();
    } else if (!income) {
        // "1.2.3" or "12.345" is no amount: it is said, not read as another.
        LblDeduction->setText(QStringLiteral("Type the income in dollars and cents, such as "
                                             "40000 or 40000.50."));
        LblTaxNote->hide();
    } else {
        const auto line = deductionLine(*income, summary_.totals.net);
        LblDeduction->setText(line ? deductionText(*line)
                                   : QStringLiteral("The adjusted gross income is too large."));
        LblTaxNote->setVisible(bool(line));
    }
    // A screen reader in the box reads the result beside it.
    TxtIncome->setAccessibleDescription(LblDeduction->text());
}

// A copy of summary_ whose rows stand in the order the user sorted them. The totals row of the
// view is skipped, as the copy has the totals already.
YearSummary FrmYearSummary::shownSummary() const {
    YearSummary shown = summary_;
    shown.rows.clear();
    const QAbstractItemModel* view = TblSummary->model();
    for (int r = 0; r < view->rowCount(); ++r) {
        const QModelIndex i = view->index(r, 0);
        if (i.data(TotalsRole).toBool())
            continue;
        const int source = i.data(RowRole).toInt();
        if (source >= 0 && size_t(source) < summary_.rows.size())
            shown.rows.push_back(summary_.rows[size_t(source)]);
    }
    return shown;
}

FileStatus FrmYearSummary::exportCsvTo(const QString& path) const {
    return fileops::writeUserFile(path, summaryCsv(shownSummary()));
}

void FrmYearSummary::onCmndExportClicked() {
    const QString suggested = QDir::home().filePath(
        QStringLiteral("year-summary-%1-%2.csv")
            .arg(summary_.year)
            .arg(groupingSuffix(summary_.grouping).replace(QLatin1Char(' '), QLatin1Char('-'))));
    const QString path = chooseExportFile(this, suggested);
    if (path.isEmpty())
        return;
    const FileStatus st = exportCsvTo(path);
    if (!st)
        showFileError(this, st);
}

// Prints the table, the deduction text and then both charts on a page of their own, measured in
// the printer's device pixels. When it returns false, *error may still be empty;
// onCmndPrintClicked() has a general message for that. y is the top of the next free line
// throughout.
bool FrmYearSummary::printTo(QPrinter& printer, QString* error) {
    // The print-out holds the family's medical figures: a PDF of it is
    // written as every PDF printout of the program, owner-only and whole or
    // not at all.
    PdfToFile pdf(printer);
    if (!pdf.ready(error))
        return false;
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // Half an inch from every edge of the paper, whatever the printer's own
    // margins are: the drawing moves in by what they lack.
    const QRectF sheet = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    // At 600 dots an inch this is 300. Where the printer's own margin is 100 the drawing moves in
    // by 200; where it is 400 the inset is 0 and the wider margin stays.
    const double half = 0.5 * printer.resolution();
    const double insetLeft = std::max(0.0, half - (printable.left() - sheet.left()));
    const double insetTop = std::max(0.0, half - (printable.top() - sheet.top()));
    const double insetRight = std::max(0.0, half - (sheet.right() - printable.right()));
    const double insetBottom = std::max(0.0, half - (sheet.bottom() - printable.bottom()));
    p.translate(insetLeft, insetTop);
    const QRect page(0, 0, int(printable.width() - insetLeft - insetRight),
                     int(printable.height() - insetTop - insetBottom));
    QFont titleFont;
    titleFont.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    QFont body;
    body.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    body.setStyleHint(QFont::TypeWriter);
    body.setFixedPitch(true);
    QList<QByteArray> lines = summaryText(shownSummary()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The first line becomes the centred title and is taken off, so lines.first() is the column
    // heading from here on.
    const QString title = lines.isEmpty() ? QString() : QString::fromUtf8(lines.takeFirst());
    // The widest line fits the page.
    qsizetype widest = 1;
    for (const QByteArray& l : lines)
        widest = std::max(widest, l.size());
    body.setPointSizeF(10);
    {
        QFontMetricsF fm(body, &printer);
        // In a fixed-pitch font each character is as wide as the digit 0, so the longest line can
        // be measured this way. The width grows with the point size: 6000 on a page of 5400 gives
        // 10 * 5400 / 6000 = 9 points.
        const double width = fm.horizontalAdvance(QString(widest, QLatin1Char('0')));
        if (width > page.width())
            body.setPointSizeF(10 * page.width() / width);
    }

    p.setPen(Qt::black);
    double y = 0;
    const double titleHeight = QFontMetricsF(titleFont, &printer).height();
    // Every page carries its number at the top right.
    int pageNumber = 0;
    QFont numberFont = titleFont;
    numberFont.setBold(false);
    numberFont.setPointSizeF(9);
    auto numberPage = [&] {
        ++pageNumber;
        const QFont kept = p.font();
        p.setFont(numberFont);
        p.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignRight,
                   QStringLiteral("Page %1").arg(pageNumber));
        p.setFont(kept);
    };
    auto nextPage = [&] {
        printer.newPage();
        numberPage();
        y = titleHeight * 1.5;
    };
    numberPage();
    p.setFont(titleFont);
    p.drawText(QRectF(0, y, page.width(), titleHeight), Qt::AlignHCenter, title);
    y += titleHeight * 2;
    p.setFont(body);
    const QFontMetricsF bodyMetrics(body, &printer);
    const double lh = bodyMetrics.lineSpacing();
    auto line = [&](const QByteArray& l) {
        p.drawText(QPointF(0, y + bodyMetrics.ascent()), QString::fromUtf8(l));
        y += lh;
    };
    // The totals line: a page never starts with it alone under the heading.
    qsizetype totalsLine = -1;
    // The last match counts, so a row further up whose name starts with the same word is not taken
    // for the totals.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("TOTALS "))
            totalsLine = i;
    // Every further page of the table starts with the column heading again;
    // the last row goes over with the totals when they would stand alone.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // i > 1 leaves out the line right under the heading: moving it would leave the heading
        // alone on the page.
        const bool lastRow = i + 1 == totalsLine && i > 1;
        // With a page of 1000, lines of 100 and y at 850, an ordinary row still fits (950), but
        // the last one moves on, as it and the totals would need 1050.
        const bool full = y + lh > page.height() || (lastRow && y + 2 * lh > page.height());
        if (full) {
            nextPage();
            p.setFont(body);
            if (i > 0)
                line(lines.first());
        }
        line(lines[i]);
    }
    if (!LblDeduction->text().isEmpty()) {
        // isHidden() asks whether the note itself was hidden, so the answer holds even while the
        // window is not on the screen.
        const QString ded =
            LblDeduction->text() +
            (LblTaxNote->isHidden() ? QString() : QLatin1Char('\n') + LblTaxNote->text());
        QFont f = titleFont;
        f.setBold(false);
        f.setPointSizeF(10);
        p.setFont(f);
        // Measured first, with the same width and wrapping as the drawing, so that the text goes
        // to a new page as a whole when it does not fit.
        const QRectF r =
            p.boundingRect(QRectF(0, 0, page.width(), page.height()), Qt::TextWordWrap, ded);
        y += lh;
        if (y + r.height() > page.height()) {
            nextPage();
            p.setFont(f);
        }
        p.drawText(QRectF(0, y, page.width(), r.height()), Qt::TextWordWrap, ded);
    }

    // The charts on a page of their own, in the colours of paper.
    nextPage();
    QPalette paper = palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    paper.setColor(QPalette::Mid, QColor(160, 160, 160));
    // This recolours the charts of the window itself, so the screen palette has to be set again
    // after the drawing.
    styleCharts(paper);
    const double chartTop = titleHeight * 1.5;
    // Two charts and a gap of one line share what is left under the page number: 6000 - 300 - 100
    // leaves 2800 for each.
    const double halfPage = (page.height() - chartTop - lh) / 2;
    // Each chart as it is on the screen, drawn at its width on the screen
    // and as high as its half page needs, scaled to the page's width.
    auto drawChart = [&](const BarChart* chart, double top) {
        const double width = std::max(chart->width(), chart->minimumWidth());
        // A chart 480 wide on a page of 4800 is scaled by 10; with 2800 of height it is laid out
        // 280 high, and its texts and lines grow with it.
        const double scale = page.width() / width;
        p.save();
        p.translate(0, top);
        p.scale(scale, scale);
        chart->paintChart(p, QSizeF(width, halfPage / scale));
        p.restore();
    };
    drawChart(ChartMonths, chartTop);
    drawChart(ChartTrend, chartTop + halfPage + lh);
    styleCharts(palette());
    const bool ok = p.end();
    // The order counts: the painter has to end first, and the PDF is committed only if neither it
    // nor the printer failed.
    return ok && printer.printerState() != QPrinter::Error && pdf.commit(error);
}

// A choosePrinter that is set takes the place of the preview; getting no printer from it ends the
// call without a message. From the preview only the state Failed counts as an error, so any other
// outcome is silent too.
void FrmYearSummary::onCmndPrintClicked() {
    QString why;
    bool ok = true;
    if (choosePrinter) {
        std::unique_ptr<QPrinter> printer = choosePrinter(this);
        if (!printer)
            return;
        BusyCursor busy;
        ok = printTo(*printer, &why);
    } else {
        // Through the preview, as every printout of the program, from
        // which the user prints or saves a PDF.
        printing::Job job;
        job.title = summaryTitle(summary_);
        job.paint = [this](QPrinter& printer, QString* error) { return printTo(printer, error); };
        const printing::Outcome outcome = printing::run(this, job);
        ok = outcome.state != printing::Outcome::State::Failed;
        why = outcome.error;
    }
    if (!ok) {
        if (why.isEmpty())
            why = QStringLiteral("The printer reported an error.");
        messageBox(this, QStringLiteral("The year summary could not be printed.\n") + why,
                   QStringLiteral("PRINT ERROR"), Buttons::Ok, Icon::Exclamation);
    }
}

// Gets only the keys that the focused widget has not used itself. Keys without a case of their own
// go on to QWidget.
void FrmYearSummary::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        HelpViewer::instance().showTopic(this, HelpTopic);
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the button that has the focus; on a row of the
        // table the list opens it (activated); elsewhere (the income box,
        // which updates as it is typed) it does nothing.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// Refits the name column when the table's viewport changes size. The timer of 0 lets the header
// finish its own layout first, and with `this` as its context it does nothing once the window is
// gone. The event itself is passed on.
bool FrmYearSummary::eventFilter(QObject* watched, QEvent* event) {
    if (TblSummary && watched == TblSummary->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] {
            fitNameColumn();
            matchTotalsColumns();
        });
    return QWidget::eventFilter(watched, event);
}

// Recolours the charts when the palette changes; the test of ChartMonths is for a change that
// comes before the constructor has made the charts.
void FrmYearSummary::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && ChartMonths)
        styleCharts(palette());
    QWidget::changeEvent(event);
}

} // namespace vx
