#include "followup/frm_follow_up.h"

#include "claims/frm_claim_details.h"
#include "claims/validation.h"
#include "context/app_context.h"
#include "followup/followup_print.h"
#include "platform/file_ops.h"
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
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx {

namespace {

enum Column { Num, ClaimDate, Name, Provider, Cost, Paid, Date, Days, Group, Mark };
enum DateColumn { DNum, DField, DStored, DProblem };

// The rows of one section, read straight from the report: only the rows in
// sight are ever asked for, so a section of thirty thousand claims shows at
// once.
class SectionModel : public QAbstractTableModel {
  public:
    SectionModel(const FollowUpSection* s, QObject* parent) : QAbstractTableModel(parent), s_(s) {}

    void reset(const FollowUpSection* s) {
        beginResetModel();
        s_ = s;
        endResetModel();
    }
    bool dates() const { return s_->kind == FollowUpKind::DatesToCheck; }
    // Rows with a deadline: not yet filed, and denied (the appeal's).
    bool deadlines() const {
        return s_->kind == FollowUpKind::NotFiled || s_->kind == FollowUpKind::DeniedAppeal;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : s_->count();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid())
            return 0;
        if (dates())
            return 4;
        return deadlines() ? 9 : 10;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::TextAlignmentRole)
            // Numbers and their headings stand right.
            return !dates() && (section == Cost || section == Paid || section == Days)
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        if (dates()) {
            static const char* const names[] = {"#", "Field", "As stored", "Problem"};
            return QString::fromLatin1(names[section]);
        }
        static const char* const names[] = {"#",    "Claim date", "Name", "Provider", "Cost",
                                            "Paid", "Sent",       "Days", "Age",      "Mark"};
        if (deadlines() && section >= Date) {
            static const char* const deadline[] = {"Deadline", "Days left", "Status"};
            if (s_->kind == FollowUpKind::DeniedAppeal && section == Date)
                return QStringLiteral("Appeal by");
            return QString::fromLatin1(deadline[section - Date]);
        }
        if (s_->kind == FollowUpKind::ReadySecondary && section == Date)
            return QStringLiteral("Returned");
        return QString::fromLatin1(names[section]);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= s_->count())
            return QVariant();
        const int c = index.column();
        if (dates()) {
            const DateToCheck& d = s_->dates[size_t(index.row())];
            if (role == Qt::UserRole)
                return d.recordNumber;
            if (role != Qt::DisplayRole)
                return QVariant();
            switch (c) {
            case DNum:
                return FormatRecordNumber(d.recordNumber);
            case DField:
                return d.field;
            case DStored:
                return QLatin1Char('"') + d.stored + QLatin1Char('"');
            default:
                return dateProblemText(d.problem);
            }
        }
        const FollowUpRow& r = s_->rows[size_t(index.row())];
        switch (role) {
        case Qt::UserRole:
            return r.recordNumber;
        case Qt::TextAlignmentRole:
            if (c == Cost || c == Paid || c == Days)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant();
        case Qt::FontRole:
            return r.overTwiceMedian ? QVariant(bold_) : QVariant();
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            // A screen reader says what the mark means, not "star".
            if (c == Mark && r.overTwiceMedian)
                return QStringLiteral("Waiting longer than twice the median");
            return QVariant();
        case Qt::DisplayRole:
            break;
        default:
            return QVariant();
        }
        switch (c) {
        case Num:
            return FormatRecordNumber(r.recordNumber);
        case ClaimDate:
            return r.claimDate();
        case Name:
            return r.name();
        case Provider:
            return r.provider();
        case Cost:
            return FormatAmount(r.cost);
        case Paid:
            return FormatAmount(r.paid);
        default:
            break;
        }
        if (deadlines()) {
            if (c == Date)
                return r.deadline.isValid() ? formatLongDate(r.deadline) : QString();
            if (c == Days)
                return r.daysLeft ? QString::number(*r.daysLeft) : QString();
            return r.deadlineGroup == DeadlineGroup::Past
                       ? QStringLiteral("PAST DEADLINE")
                       : (r.deadlineGroup == DeadlineGroup::DueSoon ? QStringLiteral("DUE SOON")
                                                                    : QString());
        }
        switch (c) {
        case Date:
            return r.dateText();
        case Days:
            return r.days ? QString::number(*r.days) : QString();
        case Group:
            return agingGroupText(r.aging);
        default:
            if (r.infoRequested)
                return (r.overTwiceMedian ? QStringLiteral("* ") : QString()) + InfoRequestedMark;
            return r.overTwiceMedian ? QStringLiteral("*") : QString();
        }
    }

  private:
    const FollowUpSection* s_;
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
    static constexpr int CellMargin = 4;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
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
        const QVariant align = index.data(Qt::TextAlignmentRole);
        const int flags =
            (align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter)) |
            Qt::TextSingleLine;
        painter->drawText(option.rect.adjusted(CellMargin, 0, -CellMargin, 0), flags,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor =
                option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
            const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }
};

// Tab captions; the digits are the mnemonics.
QString tabCaption(const FollowUpSection& s) {
    static const char* const names[] = {
        "&1 Primary",       "&2 Secondary",      "&3 Ready for secondary",
        "&4 Not yet filed", "&5 Dates to check", "&6 Denied: appeal by"};
    static_assert(std::size(names) == FollowUpSectionCount);
    return QStringLiteral("%1 (%2)").arg(QLatin1String(names[int(s.kind)])).arg(s.count());
}

QString accessibleSectionName(FollowUpKind k) {
    QString t = followUpSectionTitle(k).toLower();
    t[0] = t[0].toUpper();
    return t;
}

} // namespace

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
    const LoadedPreferences prefs = loadPreferences(context_.dir());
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
    auto* row = new QHBoxLayout(settings);
    auto spin = [&](const char* name, const char* caption, const Preferences::IntSetting& s) {
        auto* lb = new QLabel(QString::fromLatin1(caption), settings);
        auto* sp = new QSpinBox(settings);
        sp->setObjectName(QString::fromLatin1(name));
        sp->setRange(s.min, s.max);
        sp->setSuffix(QStringLiteral(" days"));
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
    LblSettingsFile = new PlainLabel(settings);
    LblSettingsFile->setObjectName(QStringLiteral("LblSettingsFile"));
    row->addWidget(LblSettingsFile, 1);
    layout->addWidget(settings);

    auto* buttons = new QHBoxLayout;
    CmndPrint = new QPushButton(QStringLiteral("&Print"), this);
    CmndPrint->setObjectName(QStringLiteral("CmndPrint"));
    CmndClose = new QPushButton(QStringLiteral("&Close"), this);
    CmndClose->setObjectName(QStringLiteral("CmndClose"));
    buttons->addWidget(CmndPrint);
    buttons->addStretch(1);
    buttons->addWidget(CmndClose);
    layout->addLayout(buttons);

    SpinFiling->setValue(prefs.preferences.value(Preferences::FilingDays));
    SpinThreshold->setValue(prefs.preferences.value(Preferences::FollowUpDays));
    ChkRemind->setChecked(prefs.preferences.flag(Preferences::RemindKey, false));
    const QString fileName = QLatin1String(Preferences::FileName);
    if (!prefs.message.isEmpty())
        LblSettingsFile->setText(fileName + QStringLiteral(" is damaged: defaults are shown."));
    else if (!fileops::exists(context_.path(Preferences::FileName)))
        LblSettingsFile->setText(fileName +
                                 QStringLiteral(" not written yet: defaults are shown."));
    else
        LblSettingsFile->setText(QStringLiteral("Settings from ") + fileName + QLatin1Char('.'));

    connect(CmndPrint, &QPushButton::clicked, this, &FrmFollowUp::onCmndPrintClicked);
    connect(CmndSave, &QPushButton::clicked, this, &FrmFollowUp::onCmndSaveClicked);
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
            sec->model->reset(&s);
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
    sec->view->setSelectionMode(QAbstractItemView::SingleSelection);
    sec->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sec->model = new SectionModel(&s, sec->view);
    sec->view->setModel(sec->model);
    sec->view->setItemDelegate(new CellDelegate(sec->view));
    sec->totals->setBuddy(sec->view);
    sec->page->layout()->addWidget(sec->view);
    sec->view->show();
    // Column widths by character counts: measuring every row would
    // read the whole section.
    const QFontMetrics fm(sec->view->font());
    const int ch = fm.horizontalAdvance(QLatin1Char('0'));
    std::vector<int> widths = {5, 10, 10, 26, 9, 9, 10, 9, 7, 4};
    if (s.kind == FollowUpKind::DatesToCheck)
        widths = {5, 18, 12, 20};
    else if (s.kind == FollowUpKind::NotFiled || s.kind == FollowUpKind::DeniedAppeal)
        widths = {5, 10, 10, 26, 9, 9, 10, 9, 13}; // status "PAST DEADLINE"
    else if (s.kind == FollowUpKind::WaitingPrimary || s.kind == FollowUpKind::WaitingSecondary)
        widths.back() = 16; // the mark "* INFO REQUESTED"
    for (size_t i = 0; i < widths.size(); ++i)
        sec->view->setColumnWidth(int(i), widths[i] * ch + ch + 8);
    const FollowUpKind kind = s.kind;
    connect(sec->view, &QTableView::activated, this, [this, kind](const QModelIndex& i) {
        const int n = recordNumberAt(kind, i.row());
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
    job.layout = [&report](Printer& printer) {
        BusyCursor busy;
        return printFollowUp(printer, report);
    };
    const printing::Outcome outcome = printing::run(this, job);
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
    LoadedPreferences prefs = loadPreferences(context_.dir());
    prefs.preferences.setValue(Preferences::FilingDays, SpinFiling->value());
    prefs.preferences.setValue(Preferences::FollowUpDays, SpinThreshold->value());
    prefs.preferences.setFlag(Preferences::RemindKey, ChkRemind->isChecked());
    const FileStatus st = savePreferences(context_.dir(), prefs.preferences);
    const QString fileName = QLatin1String(Preferences::FileName);
    LblSettingsFile->setText(st ? QStringLiteral("Saved in ") + fileName + QLatin1Char('.')
                                : QStringLiteral("Not saved: ") + fileName +
                                      QStringLiteral(" could not be written."));
    context_.check(st, this);
    refresh();
}

int FrmFollowUp::selectedRecordNumber() const {
    const int tab = Tabs->currentIndex();
    if (tab < 0 || size_t(tab) >= sections_.size() || !sections_[size_t(tab)]->view)
        return 0;
    const QModelIndex current = sections_[size_t(tab)]->view->currentIndex();
    return current.isValid() ? recordNumberAt(sections_[size_t(tab)]->kind, current.row()) : 0;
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

FrmClaimDetails* FrmFollowUp::detailsWindow() const {
    return details_;
}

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
