#include "followup/frm_follow_up.h"

#include "claims/frm_claim_details.h"
#include "claims/frm_insurers.h"
#include "claims/validation.h"
#include "context/app_context.h"
#include "followup/followup_print.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/printer.h"
#include "store/claim_store.h"
#include "store/dates.h"
#include "store/preferences.h"
#include "ui_util/accessibility.h"
#include "ui_util/plain_label.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace vx {

namespace {

// The rows of one section, read straight from the report: only the rows in
// sight are ever asked for, so a section of thirty thousand claims shows at
// once.  A click on a column heading orders the rows by that column.
class SectionModel : public QAbstractTableModel {
  public:
    SectionModel(const FollowUpReport* r, FollowUpKind k, QObject* parent)
        : QAbstractTableModel(parent), r_(r), kind_(k), columns_(followUpColumns(*r, k)) {}

    // The report anew (after a refresh), in the order chosen last.
    void reset(const FollowUpReport* r) {
        beginResetModel();
        r_ = r;
        columns_ = followUpColumns(*r, kind_);
        reorder();
        endResetModel();
    }
    const FollowUpSection& section() const { return r_->section(kind_); }
    bool dates() const { return kind_ == FollowUpKind::DatesToCheck; }
    // The row of the section shown at a row of the list.
    int sectionRow(int row) const { return order_.empty() ? row : order_[size_t(row)]; }
    const std::vector<int>& order() const { return order_; }
    int sortColumn() const { return sortColumn_; }

    void sort(int column, Qt::SortOrder order) override {
        Q_EMIT layoutAboutToBeChanged();
        sortColumn_ = column >= 0 && column < int(columns_.size()) ? column : -1;
        descending_ = order == Qt::DescendingOrder;
        reorder();
        Q_EMIT layoutChanged();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : section().count();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }

    QVariant headerData(int col, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || col < 0 || col >= int(columns_.size()))
            return QVariant();
        if (role == Qt::TextAlignmentRole)
            // Numbers and their headings stand right.
            return followUpColumnIsNumber(columns_[size_t(col)])
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role == Qt::DisplayRole)
            return followUpColumnHeading(columns_[size_t(col)]);
        return QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const FollowUpSection& s = section();
        if (!index.isValid() || index.row() >= s.count())
            return QVariant();
        const FollowUpColumn c = columns_[size_t(index.column())];
        const size_t at = size_t(sectionRow(index.row()));
        if (dates()) {
            const DateToCheck& d = s.dates[at];
            if (role == Qt::UserRole)
                return d.recordNumber;
            if (role != Qt::DisplayRole)
                return QVariant();
            return followUpCell(d, c);
        }
        const FollowUpRow& r = s.rows[at];
        switch (role) {
        case Qt::UserRole:
            return r.recordNumber;
        case Qt::TextAlignmentRole:
            if (followUpColumnIsNumber(c))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant();
        case Qt::FontRole:
            return r.overTwiceMedian || r.overThreshold ? QVariant(bold_) : QVariant();
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            // A screen reader says what the marks mean, not "star".
            if (c == FollowUpColumn::Mark && (r.overTwiceMedian || r.overThreshold || r.noEob)) {
                QStringList says;
                if (r.overTwiceMedian)
                    says << QStringLiteral("Waiting longer than twice the median");
                if (r.overThreshold)
                    says << QStringLiteral("Waiting longer than %1 days").arg(r_->thresholdDays);
                if (r.noEob)
                    says << QStringLiteral("Returned without an EOB attached");
                return says.join(QStringLiteral("; "));
            }
            return QVariant();
        case Qt::DisplayRole:
            return followUpCell(r, c);
        default:
            return QVariant();
        }
    }

  private:
    void reorder() {
        order_ = sortColumn_ < 0
                     ? std::vector<int>()
                     : followUpSortOrder(*r_, kind_, columns_[size_t(sortColumn_)], descending_);
    }

    const FollowUpReport* r_;
    const FollowUpKind kind_;
    std::vector<FollowUpColumn> columns_;
    std::vector<int> order_; // empty: the section's own order
    int sortColumn_ = -1;
    bool descending_ = false;
    // Made once for each model, from the application's default font, so that painting a bold row
    // does not build a new font for every cell.
    const QFont bold_ = [] {
        QFont f;
        f.setBold(true);
        return f;
    }();
};

// Paints a cell's text in one line, without the general item painting
// (icons, check boxes, eliding through a text layout): the columns are
// wide enough for their texts, and a screen of a long section paints in a
// fraction of the time.
class CellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Pixels kept free left and right of the text. ensureView adds 8 pixels to each column for the
    // two margins, and the constructor counts the same 8 for its window width; the three belong
    // together.
    static constexpr int CellMargin = 4;

    // The order of painting matters: the highlight goes under the text and the focus frame over
    // it. The shading of alternate rows is not done here, because the table view paints it before
    // it calls the delegate.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        // Disabled is tested before active, so a disabled list looks disabled in the active window
        // too. The group picks highlight and text from the same set of colours, which keeps a
        // selected row readable when the window loses the focus.
        const QPalette::ColorGroup group =
            !(option.state & QStyle::State_Enabled)
                ? QPalette::Disabled
                : (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive);
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        // Font and pen are set for every cell, so nothing needs saving; the
        // text is clipped to its cell by drawText itself.
        const QVariant font = index.data(Qt::FontRole);
        painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
        painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // The model gives an alignment for its number columns only; an empty answer means left.
        // The single-line flag turns a line break inside a stored text into a blank, so it cannot
        // push the text out of its row.
        const QVariant align = index.data(Qt::TextAlignmentRole);
        const int flags =
            (align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter)) |
            Qt::TextSingleLine;
        painter->drawText(option.rect.adjusted(CellMargin, 0, -CellMargin, 0), flags,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // The qualified call copies just the base part that both option types share, such as
            // rectangle, state and palette. The focus option has no place for the item fields.
            focus.QStyleOption::operator=(option);
            focus.backgroundColor =
                option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
            // An option need not name a widget; the application's style stands in then.
            const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }
};

// A column's width in characters: its widest text ("PAST DEADLINE",
// "secondary returned", "returned but never sent").
int columnChars(FollowUpColumn c) {
    using C = FollowUpColumn;
    switch (c) {
    case C::Record:
        return 5;
    case C::Name:
        return 10;
    case C::Provider:
        return 26;
    case C::Cost:
    case C::Paid:
    case C::Left:
    case C::Days:
    case C::DaysLeft:
        return 9;
    case C::PrimaryPaid:
        return 12;
    case C::Age:
        return 7;
    case C::Mark:
        return 23; // "*! INFO REQUESTED NO EOB"

    case C::Status:
        return 13;
    case C::Field:
        return 18;
    case C::Stored:
        return 12;
    case C::Problem:
        return 23;
    default:
        return 10; // dates
    }
}

// Tab captions; the digits are the mnemonics.
QString tabCaption(const FollowUpSection& s) {
    static const char* const names[] = {
        "&1 Primary",       "&2 Secondary",      "&3 Ready for secondary",
        "&4 Not yet filed", "&5 Dates to check", "&6 Denied: appeal by"};
    static_assert(std::size(names) == FollowUpSectionCount);
    return QStringLiteral("%1 (%2)").arg(QLatin1String(names[int(s.kind)])).arg(s.count());
}

constexpr int MeasuredRows = 2000;

// The width of each column's longest text, its heading's (with the order
// mark) included; a text met again is measured once.
std::vector<int> contentWidths(const QTableView* view) {
    const QAbstractItemModel* model = view->model();
    const QHeaderView* header = view->horizontalHeader();
    std::vector<int> widths;
    QHash<QString, int> plain, bold;
    for (int c = 0; c < model->columnCount(); ++c) {
        int width = header->sectionSizeHint(c);
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex i = model->index(r, c);
            const QString text = i.data(Qt::DisplayRole).toString();
            const QVariant font = i.data(Qt::FontRole);
            QHash<QString, int>& known = font.isValid() ? bold : plain;
            auto at = known.find(text);
            if (at == known.end()) {
                const QFontMetrics m(font.isValid() ? font.value<QFont>() : view->font());
                at = known.insert(text, m.horizontalAdvance(text));
            }
            width = std::max(width, *at + 2 * CellDelegate::CellMargin + 1);
        }
        widths.push_back(width);
    }
    return widths;
}

// Lowers the whole title and raises its first letter again, so "ABC DEF" would become "Abc def".
// The title must not be empty, as its first character is written to.
QString accessibleSectionName(FollowUpKind k) {
    QString t = followUpSectionTitle(k).toLower();
    t[0] = t[0].toUpper();
    return t;
}

} // namespace

// What belongs to one tab. The view and the model stay null until ensureView makes them, both in
// the same call. Destroying the struct frees none of the widgets: the page has to be deleted by
// hand, and it takes the totals, the view and, through the view, the model and delegate along.
struct FrmFollowUp::Section {
    FollowUpKind kind;
    QWidget* page = nullptr;
    QLabel* totals = nullptr;
    QTableView* view = nullptr;
    SectionModel* model = nullptr;
};

FrmFollowUp::FrmFollowUp(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    // The claims are read by threads of the pool while the window is made.
    const LoadedPreferences prefs = runPreferences(context_.dir()).load();
    FollowUpInput in = followUpInput(prefs.preferences);
    addDetails(in, context_.store().details(), context_.store().claimBytes());
    FollowUpBuild build(context_.store().claimBytes(), in);

    setObjectName(QStringLiteral("FrmFollowUp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("CLAIMS TO FOLLOW UP"));
    accessibility::setWindowRole(this, QAccessible::Window);

    auto* layout = new QVBoxLayout(this);
    LblTitle = new PlainLabel(this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    QFont titleFont = LblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    LblTitle->setFont(titleFont);
    LblTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(LblTitle);
    LblSummary = new PlainLabel(this);
    LblSummary->setObjectName(QStringLiteral("LblSummary"));
    // Lines of their own, not wrapped: a wrapped label lays its text out
    // again for every width its layout tries.
    LblSummary->setWordWrap(false);
    layout->addWidget(LblSummary);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setAccessibleName(QStringLiteral("Sections"));
    // No frame around the pages: the list has its own, and a framed pane is
    // a large area to paint.
    Tabs->setDocumentMode(true);
    layout->addWidget(Tabs, 1);
    // A section's list is made when its tab is first shown.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 0 && size_t(i) < sections_.size())
            ensureView(sections_[size_t(i)].get());
    });

    auto* settings = new QGroupBox(QStringLiteral("Settings"), this);
    settings->setFlat(true);
    auto* settingsLines = new QVBoxLayout(settings);
    auto* row = new QHBoxLayout;
    settingsLines->addLayout(row);
    auto spin = [&](const char* name, const char* caption, const Preferences::IntSetting& s) {
        auto* lb = new QLabel(QString::fromLatin1(caption), settings);
        auto* sp = new QSpinBox(settings);
        sp->setObjectName(QString::fromLatin1(name));
        sp->setRange(s.min, s.max);
        sp->setSuffix(QStringLiteral(" days"));
        // A typed number acts when it is complete (Enter or leaving the
        // box), the arrows at once.
        sp->setKeyboardTracking(false);
        lb->setBuddy(sp);
        sp->setAccessibleName(lb->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        row->addWidget(lb);
        row->addWidget(sp);
        return sp;
    };
    SpinFiling = spin("SpinFiling", "&Filing period:", Preferences::FilingDays);
    SpinThreshold = spin("SpinThreshold", "T&hreshold:", Preferences::FollowUpDays);
    ChkRemind = new QCheckBox(QStringLiteral("&Remind at start-up"), settings);
    ChkRemind->setObjectName(QStringLiteral("ChkRemind"));
    row->addWidget(ChkRemind);
    CmndSave = new QPushButton(QStringLiteral("&Save Settings"), settings);
    CmndSave->setObjectName(QStringLiteral("CmndSave"));
    row->addWidget(CmndSave);
    CmndInsurers = new QPushButton(QStringLiteral("&Insurers..."), settings);
    CmndInsurers->setObjectName(QStringLiteral("CmndInsurers"));
    row->addWidget(CmndInsurers);
    LblSettingsFile = new PlainLabel(settings);
    LblSettingsFile->setObjectName(QStringLiteral("LblSettingsFile"));
    row->addWidget(LblSettingsFile, 1);
    layout->addWidget(settings);

    auto* buttons = new QHBoxLayout;
    CmndPrint = new QPushButton(QStringLiteral("&Print"), this);
    CmndPrint->setObjectName(QStringLiteral("CmndPrint"));
    CmndExport = new QPushButton(QStringLiteral("&Export CSV"), this);
    CmndExport->setObjectName(QStringLiteral("CmndExport"));
    auto* exportMenu = new QMenu(CmndExport);
    exportMenu->setObjectName(QStringLiteral("MnuExport"));
    QAction* exportShown = exportMenu->addAction(QStringLiteral("&Shown section..."));
    exportShown->setObjectName(QStringLiteral("MnuExportShown"));
    QAction* exportAll = exportMenu->addAction(QStringLiteral("&All sections..."));
    exportAll->setObjectName(QStringLiteral("MnuExportAll"));
    CmndExport->setMenu(exportMenu);
    connect(exportShown, &QAction::triggered, this, [this] { exportCsv(false); });
    connect(exportAll, &QAction::triggered, this, [this] { exportCsv(true); });
    CmndPackage = new QPushButton(QStringLiteral("Claim Pac&kage..."), this);
    CmndPackage->setObjectName(QStringLiteral("CmndPackage"));
    CmndPackage->setAccessibleName(QStringLiteral("Save the claim package of the selected claims"));
    connect(CmndPackage, &QPushButton::clicked, this, [this] {
        saveClaimPackage(context_, this, selectedRecordNumbers(), packageQuestions);
    });
    CmndClose = new QPushButton(QStringLiteral("&Close"), this);
    CmndClose->setObjectName(QStringLiteral("CmndClose"));
    buttons->addWidget(CmndPrint);
    buttons->addWidget(CmndExport);
    buttons->addWidget(CmndPackage);
    buttons->addStretch(1);
    buttons->addWidget(CmndClose);
    layout->addLayout(buttons);

    SpinFiling->setValue(prefs.preferences.value(Preferences::FilingDays));
    SpinThreshold->setValue(prefs.preferences.value(Preferences::FollowUpDays));
    ChkRemind->setChecked(prefs.preferences.flag(Preferences::RemindKey, false));
    LblSettingsFile->setText(
        followUpSettingsSource(prefs.preferences, !prefs.message.isEmpty(), prefs.existed));
    // In a large font the note on the settings file goes under the boxes
    // when beside them it would make the window wider than its screen
    // (with a window frame's room to spare).
    if (const QScreen* screen = this->screen()) {
        const QMargins m = layout->contentsMargins();
        if (settings->sizeHint().width() + m.left() + m.right() + 16 >
            screen->availableGeometry().width()) {
            row->removeWidget(LblSettingsFile);
            row->addStretch(1);
            settingsLines->addWidget(LblSettingsFile);
        }
    }
    savedFiling_ = SpinFiling->value();
    savedThreshold_ = SpinThreshold->value();
    savedRemind_ = ChkRemind->isChecked();
    // The periods act on the lists at once; Save Settings only keeps them.
    for (QSpinBox* sp : {SpinFiling, SpinThreshold})
        connect(sp, &QSpinBox::valueChanged, this, [this] {
            refresh();
            markSettings();
        });
    connect(ChkRemind, &QCheckBox::toggled, this, [this] { markSettings(); });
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

    connect(CmndPrint, &QPushButton::clicked, this, &FrmFollowUp::onCmndPrintClicked);
    connect(CmndSave, &QPushButton::clicked, this, &FrmFollowUp::onCmndSaveClicked);
    connect(CmndInsurers, &QPushButton::clicked, this, &FrmFollowUp::openInsurers);
    connect(CmndClose, &QPushButton::clicked, this, &QWidget::close);
    auto* print = new QAction(this);
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    connect(print, &QAction::triggered, this, &FrmFollowUp::onCmndPrintClicked);
    addAction(print);
    // Ctrl+D: the CLAIM DETAILS of the claim of the selected row.
    auto* details = new QAction(this);
    details->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    details->setShortcutContext(Qt::WindowShortcut);
    connect(details, &QAction::triggered, this, &FrmFollowUp::openSelectedDetails);
    addAction(details);

    // Wide enough for every column of the widest section (99 characters and
    // their margins, see ensureView) and the frames and margins around them,
    // so that no horizontal scroll bar is needed.
    const QFontMetrics fm(font());
    const int ch = fm.horizontalAdvance(QLatin1Char('0'));
    resize(109 * ch + 10 * 8 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 80,
           fm.height() * 38);
    {
        BusyCursor busy;
        report_ = build.finish();
        // The boxes hold the periods of the file (their ranges are the
        // file's); should they not, the boxes' periods are the ones shown.
        if (SpinFiling->value() != in.filingDays || SpinThreshold->value() != in.thresholdDays)
            refresh();
        else
            rebuildTabs();
    }
    if (!prefs.message.isEmpty())
        messageBox(this, prefs.message, QStringLiteral("SETTINGS FILE"), Buttons::Ok,
                   Icon::Exclamation);
}

// Child widgets are normally deleted by the base class, which runs after the members are gone. The
// models would then point into a destroyed report_, so the pages are deleted here while it still
// lives. The signals are blocked because each deletion moves the current tab, and the slot would
// call ensureView on a section whose page is already deleted.
FrmFollowUp::~FrmFollowUp() {
    // The lists read the report while they are taken down: they go first,
    // without a tab change making a list anew.
    Tabs->blockSignals(true);
    for (auto& sec : sections_)
        delete sec->page;
    sections_.clear();
}

void FrmFollowUp::refresh() {
    BusyCursor busy;
    // The claims as the store holds them, as for the reports: every change
    // made through the program has reached them when its window is done.
    FollowUpInput in;
    addDetails(in, context_.store().details(), context_.store().claimBytes());
    in.filingDays = SpinFiling->value();
    in.thresholdDays = SpinThreshold->value();
    report_ = buildFollowUp(context_.store().claimBytes(), in);
    rebuildTabs();
}

void FrmFollowUp::rebuildTabs() {
    LblTitle->setText(followUpTitle(report_));
    LblSummary->setText(followUpPreamble(report_).join(QLatin1Char('\n')));
    const FollowUpKind shownKind =
        Tabs->currentIndex() >= 0 && size_t(Tabs->currentIndex()) < sections_.size()
            ? sections_[size_t(Tabs->currentIndex())]->kind
            : FollowUpKind::WaitingPrimary;

    // The pages of the sections shown; a page is kept while its section
    // stays, so a refresh leaves the user where they were.
    std::vector<std::unique_ptr<Section>> kept;
    for (const FollowUpSection& s : report_.sections) {
        if (!s.shown)
            continue;
        std::unique_ptr<Section> sec;
        for (auto& old : sections_)
            if (old && old->kind == s.kind)
                sec = std::move(old);
        if (!sec) {
            sec = std::make_unique<Section>();
            sec->kind = s.kind;
            sec->page = new QWidget;
            auto* v = new QVBoxLayout(sec->page);
            sec->totals = new PlainLabel(sec->page);
            v->addWidget(sec->totals);
        } else if (sec->model) {
            sec->model->reset(&report_);
        }
        sec->totals->setText(followUpSectionTitle(s.kind) + QStringLiteral(":  ") +
                             followUpTotals(s));
        if (sec->view)
            sec->view->setAccessibleDescription(sec->totals->text());
        kept.push_back(std::move(sec));
    }
    // Pages of sections no longer shown go with their section; the tab
    // changes that causes make no list.
    Tabs->blockSignals(true);
    for (auto& old : sections_)
        if (old)
            delete old->page;
    sections_ = std::move(kept);

    // The tabs change only when a section comes or goes: taking pages out
    // would show each in turn.
    bool same = Tabs->count() == int(sections_.size());
    for (size_t i = 0; same && i < sections_.size(); ++i)
        same = Tabs->widget(int(i)) == sections_[i]->page;
    if (!same) {
        while (Tabs->count() > 0)
            Tabs->removeTab(0);
        for (const auto& sec : sections_)
            Tabs->addTab(sec->page, QString());
    }
    for (size_t i = 0; i < sections_.size(); ++i) {
        const FollowUpSection& s = report_.section(sections_[i]->kind);
        Tabs->setTabText(int(i), tabCaption(s));
        if (!same && s.kind == shownKind)
            Tabs->setCurrentIndex(int(i));
    }
    Tabs->blockSignals(false);
    if (Tabs->currentIndex() >= 0)
        ensureView(sections_[size_t(Tabs->currentIndex())].get());
}

int FrmFollowUp::recordNumberAt(FollowUpKind section, int row) const {
    const FollowUpSection& s = report_.section(section);
    if (row < 0 || row >= s.count())
        return 0;
    // The row as the list shows it, in the order chosen by its heading.
    for (const auto& sec : sections_)
        if (sec->kind == section && sec->model)
            row = sec->model->sectionRow(row);
    return section == FollowUpKind::DatesToCheck ? s.dates[size_t(row)].recordNumber
                                                 : s.rows[size_t(row)].recordNumber;
}

QTableView* FrmFollowUp::view(FollowUpKind section) {
    for (const auto& s : sections_)
        if (s->kind == section)
            return ensureView(s.get());
    return nullptr;
}

QTableView* FrmFollowUp::ensureView(Section* sec) {
    if (sec->view)
        return sec->view;
    const FollowUpSection& s = report_.section(sec->kind);
    // A table view: no per-row layout, so a section of any length
    // costs only the rows in sight.
    sec->view = new QTableView(sec->page);
    sec->view->setObjectName(QStringLiteral("View%1").arg(int(s.kind) + 1));
    sec->view->setAccessibleName(accessibleSectionName(s.kind));
    sec->view->setAccessibleDescription(sec->totals->text());
    sec->view->setShowGrid(false);
    sec->view->setWordWrap(false);
    sec->view->setCornerButtonEnabled(false);
    sec->view->setTabKeyNavigation(false);
    sec->view->verticalHeader()->hide();
    sec->view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sec->view->verticalHeader()->setDefaultSectionSize(sec->view->fontMetrics().height() + 4);
    sec->view->horizontalHeader()->setHighlightSections(false);
    sec->view->setAlternatingRowColors(true);
    sec->view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several claims may be chosen for one claim package.
    sec->view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sec->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sec->model = new SectionModel(&report_, s.kind, sec->view);
    sec->view->setModel(sec->model);
    // A click on a heading orders the list by that column (again: the other
    // way round); until then the section's own order, with no indicator.
    QHeaderView* header = sec->view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    SectionModel* model = sec->model;
    connect(header, &QHeaderView::sortIndicatorChanged, model,
            [model](int column, Qt::SortOrder order) { model->sort(column, order); });
    sec->view->setItemDelegate(new CellDelegate(sec->view));
    sec->totals->setBuddy(sec->view);
    sec->page->layout()->addWidget(sec->view);
    sec->view->show();
    // Column widths by character counts: measuring every row would
    // read the whole section.
    const QFontMetrics fm(sec->view->font());
    const int ch = fm.horizontalAdvance(QLatin1Char('0'));
    const std::vector<FollowUpColumn> columns = followUpColumns(report_, s.kind);
    std::vector<int> widths;
    int total = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 80;
    for (FollowUpColumn c : columns) {
        widths.push_back(columnChars(c) * ch + ch + 8);
        total += widths.back();
    }
    // Unless in a large font those would be wider than the screen: then
    // each column is as wide as its longest text, its heading included
    // (in a section short enough to be measured at once).
    const QScreen* screen = this->screen();
    if (screen && total > screen->availableGeometry().width() &&
        sec->model->rowCount() <= MeasuredRows)
        widths = contentWidths(sec->view);
    for (size_t i = 0; i < widths.size(); ++i)
        sec->view->setColumnWidth(int(i), widths[i]);
    connect(sec->view, &QTableView::activated, this, [this](const QModelIndex& i) {
        const int n = i.data(Qt::UserRole).toInt();
        if (n > 0)
            Q_EMIT openClaimRequested(n);
    });
    return sec->view;
}

void FrmFollowUp::onCmndPrintClicked() {
    // The list as the window shows it, also when the preview draws it again.
    const FollowUpReport report = report_;
    printing::Job job;
    job.title = followUpTitle(report);
    // The function refers to the local copy, so it is valid only while this slot runs and must not
    // be kept after run has returned. It may be called more than once and draws the same report
    // each time.
    job.layout = [&report](Printer& printer) {
        BusyCursor busy;
        return printFollowUp(printer, report);
    };
    const printing::Outcome outcome = printing::run(this, job);
    // Outcomes other than a failure end without a message.
    if (outcome.state == printing::Outcome::State::Failed) {
        QString why = outcome.error;
        if (why.isEmpty())
            why = QStringLiteral("The printer reported an error.");
        messageBox(this, QStringLiteral("The list could not be printed.\n") + why,
                   QStringLiteral("PRINT ERROR"), Buttons::Ok, Icon::Exclamation);
    }
}

void FrmFollowUp::onCmndSaveClicked() {
    // Other settings of the file are kept as they are.
    const int filing = SpinFiling->value(), threshold = SpinThreshold->value();
    const bool remind = ChkRemind->isChecked();
    const PreferencesFile::Saved saved = runPreferences(context_.dir()).update([=](Preferences& p) {
        p.setValue(Preferences::FilingDays, filing);
        p.setValue(Preferences::FollowUpDays, threshold);
        p.setFlag(Preferences::RemindKey, remind);
    });
    const QString fileName = QLatin1String(Preferences::FileName);
    LblSettingsFile->setText(saved.written
                                 ? QStringLiteral("Saved in ") + fileName + QLatin1Char('.')
                             : saved.status ? QStringLiteral("Kept until VORANTIX is closed: ") +
                                                  fileName + QStringLiteral(" is not written.")
                                            : QStringLiteral("Not saved: ") + fileName +
                                                  QStringLiteral(" could not be written."));
    // Kept (in the file, or for this run when the file is not written):
    // nothing is left to ask about on closing.
    if (saved.written || saved.status) {
        savedFiling_ = filing;
        savedThreshold_ = threshold;
        savedRemind_ = remind;
    }
    markSettings();
    tellPreferencesSaved(saved, this);
}

bool FrmFollowUp::settingsChanged() const {
    return SpinFiling->value() != savedFiling_ || SpinThreshold->value() != savedThreshold_ ||
           ChkRemind->isChecked() != savedRemind_;
}

void FrmFollowUp::markSettings() {
    // The button says whether there is anything to keep.
    CmndSave->setText(settingsChanged() ? QStringLiteral("&Save Settings *")
                                        : QStringLiteral("&Save Settings"));
    CmndSave->setAccessibleDescription(
        settingsChanged() ? QStringLiteral("The settings shown are not saved") : QString());
}

void FrmFollowUp::closeEvent(QCloseEvent* event) {
    if (settingsChanged() && !asked_) {
        asked_ = true;
        const Answer a =
            messageBox(this,
                       QStringLiteral("The settings were changed and are not saved.\n"
                                      "Save them in %1?")
                           .arg(QLatin1String(Preferences::FileName)),
                       QStringLiteral("CLAIMS TO FOLLOW UP"), Buttons::YesNo, Icon::Question);
        if (a == Answer::Yes)
            onCmndSaveClicked();
    }
    QWidget::closeEvent(event);
}

FollowUpKind FrmFollowUp::shownSection() const {
    const int i = Tabs->currentIndex();
    return i >= 0 && size_t(i) < sections_.size() ? sections_[size_t(i)]->kind
                                                  : FollowUpKind::WaitingPrimary;
}

FileStatus FrmFollowUp::exportCsvTo(const QString& path, bool allSections) const {
    QByteArray csv;
    if (allSections) {
        csv = followUpCsv(report_);
    } else {
        const FollowUpKind k = shownSection();
        std::vector<int> order;
        for (const auto& sec : sections_)
            if (sec->kind == k && sec->model)
                order = sec->model->order();
        csv = followUpCsv(report_, k, order);
    }
    return fileops::writeUserFile(path, csv);
}

void FrmFollowUp::exportCsv(bool allSections) {
    static const char* const names[] = {"waiting-primary", "waiting-secondary", "ready-secondary",
                                        "not-filed", "dates-to-check"};
    const QString suggested = QDir::home().filePath(
        QStringLiteral("follow-up-%1-%2.csv")
            .arg(report_.asOf.toString(Qt::ISODate))
            .arg(allSections ? QStringLiteral("all") : QLatin1String(names[int(shownSection())])));
    const QString path = chooseExportFile(this, suggested);
    if (path.isEmpty())
        return;
    const FileStatus st = exportCsvTo(path, allSections);
    if (!st)
        showFileError(this, st);
}

int FrmFollowUp::selectedRecordNumber() const {
    const int tab = Tabs->currentIndex();
    if (tab < 0 || size_t(tab) >= sections_.size() || !sections_[size_t(tab)]->view)
        return 0;
    const QModelIndex current = sections_[size_t(tab)]->view->currentIndex();
    return current.isValid() ? current.data(Qt::UserRole).toInt() : 0;
}

std::vector<int> FrmFollowUp::selectedRecordNumbers() const {
    std::vector<int> out;
    const int tab = Tabs->currentIndex();
    if (tab < 0 || size_t(tab) >= sections_.size() || !sections_[size_t(tab)]->view)
        return out;
    QModelIndexList rows = sections_[size_t(tab)]->view->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows)
        if (const int n = i.data(Qt::UserRole).toInt();
            n > 0 && std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
    return out;
}

void FrmFollowUp::openSelectedDetails() {
    const int n = selectedRecordNumber();
    if (n < 1)
        return;
    if (!details_) {
        details_ = new FrmClaimDetails(context_, this);
        // A status saved there moves the claim between the sections.
        connect(details_, &FrmClaimDetails::saved, this, [this] { refresh(); });
    }
    details_->openFor(n);
}

void FrmFollowUp::openInsurers() {
    if (!editInsurerProfiles(context_, this))
        return;
    insurersChanged();
}

void FrmFollowUp::insurersChanged() {
    // The primary insurer's filing period is the one the lists use from
    // now on; the box shows it (and Save Settings keeps it).
    const int filing = context_.store().details().profiles()[0].filingDays;
    if (SpinFiling->value() != filing)
        SpinFiling->setValue(filing); // the lists follow the box
    else
        refresh();
}

FrmClaimDetails* FrmFollowUp::detailsWindow() const {
    return details_;
}

// Gets the keys that the focused control did not use itself. F1 and Escape end here; the others go
// on to the base class, which lets the parent have them.
void FrmFollowUp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        HelpViewer::instance().showTopic(this, FollowUpHelpTopic);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- the start-up reminder ----

QWidget* showFollowUpReminder(const FollowUpReport& report, QWidget* parent,
                              std::function<void()> open) {
    // An empty text is the sign that nothing is due, so it decides before any widget is made.
    const QString text = followUpReminderText(report);
    if (text.isEmpty())
        return nullptr;
    // A dialog shown without modality: Enter is its Open button, Escape
    // closes it, and the main window stays usable behind it.
    auto* notice = new QDialog(parent);
    notice->setObjectName(QStringLiteral("FollowUpReminder"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setModal(false);
    notice->setWindowTitle(QStringLiteral("CLAIMS TO FOLLOW UP"));
    notice->setAccessibleName(QStringLiteral("Claims to follow up"));
    notice->setAccessibleDescription(text);
    auto* layout = new QVBoxLayout(notice);
    auto* label = new QLabel(text, notice);
    label->setObjectName(QStringLiteral("LblReminder"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* buttons = new QHBoxLayout;
    auto* openButton = new QPushButton(QStringLiteral("&Open Follow Up"), notice);
    openButton->setObjectName(QStringLiteral("CmndOpen"));
    openButton->setDefault(true);
    openButton->setAccessibleDescription(text);
    auto* later = new QPushButton(QStringLiteral("&Later"), notice);
    later->setObjectName(QStringLiteral("CmndLater"));
    buttons->addStretch(1);
    buttons->addWidget(openButton);
    buttons->addWidget(later);
    layout->addLayout(buttons);
    // The function is captured by value, as the click comes long after the caller has returned,
    // and it may be empty. Closing first is possible because the deletion on close is put off
    // until control is back in the event loop; the button and this function still exist while open
    // runs.
    QObject::connect(openButton, &QPushButton::clicked, notice, [notice, open] {
        notice->close();
        if (open)
            open();
    });
    QObject::connect(later, &QPushButton::clicked, notice, &QWidget::close);
    notice->show();
    openButton->setFocus();
    return notice;
}

} // namespace vx
