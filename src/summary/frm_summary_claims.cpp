/*
 * Builds a window that lists a fixed set of claims, one table row each, and reports the claim the
 * user opens. The constructor fills the model from the records it is given and keeps no link to
 * them; every cell stores its claim's record number, which goes out through openClaimRequested
 * when a row is activated. Once its size is set, placeBeside() puts the window next to the one it
 * was opened from. It deletes itself when closed, so a pointer to it must not be used after that.
 */
#include "summary/frm_summary_claims.h"

#include "platform/gui_help_viewer.h"
#include "platform/window_place.h"
#include "store/money.h"
#include "summary/year_summary.h"
#include "ui_util/accessibility.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vx {

namespace {

constexpr int HelpTopic = 40; // the year summary's
constexpr int RecordRole = Qt::UserRole + 1;

// Cuts the blanks at the end of a field; blanks at its start or inside stay.
QString trimmed(const ClaimRecord& c, TextField f) {
    QString s = c.text(f);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

FrmSummaryClaims::FrmSummaryClaims(const QString& title, const std::vector<ClaimRecord>& claims,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmSummaryClaims"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    accessibility::setWindowRole(this, QAccessible::Window);

    auto* layout = new QVBoxLayout(this);
    LblTitle = new QLabel(title, this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    QFont bold = LblTitle->font();
    bold.setBold(true);
    LblTitle->setFont(bold);
    layout->addWidget(LblTitle);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Claim date"),
                                       QStringLiteral("Name"), QStringLiteral("Provider"),
                                       QStringLiteral("Cost"), QStringLiteral("Paid"),
                                       QStringLiteral("Net cost")});
    for (const ClaimRecord& c : claims) {
        // A sum of this one claim gives its cost, paid and net amounts, so they are not worked out
        // here.
        SummaryFigures f;
        f.add(c);
        QList<QStandardItem*> row;
        row << new QStandardItem(FormatRecordNumber(c.recordNumber()))
            << new QStandardItem(trimmed(c, ClaimRecord::ClaimDate))
            << new QStandardItem(trimmed(c, ClaimRecord::Name))
            << new QStandardItem(trimmed(c, ClaimRecord::Provider));
        for (Money m : {f.cost, f.paid, f.net}) {
            auto* item = new QStandardItem(FormatAmount(m));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << item;
        }
        // Every cell gets the number, as the activated index may be in any column.
        for (QStandardItem* it : row)
            it->setData(c.recordNumber(), RecordRole);
        model_->appendRow(row);
    }
    TblClaims = new QTableView(this);
    TblClaims->setObjectName(QStringLiteral("TblClaims"));
    TblClaims->setAccessibleName(QStringLiteral("Claims"));
    TblClaims->setAccessibleDescription(
        QStringLiteral("%1: %2 %3; Enter opens a claim")
            .arg(title)
            .arg(claims.size())
            .arg(QLatin1String(claims.size() == 1 ? "claim" : "claims")));
    TblClaims->setModel(model_);
    TblClaims->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblClaims->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblClaims->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next widget instead of going from cell to cell.
    TblClaims->setTabKeyNavigation(false);
    TblClaims->verticalHeader()->hide();
    TblClaims->resizeColumnsToContents();
    TblClaims->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    layout->addWidget(TblClaims, 1);
    connect(TblClaims, &QTableView::activated, this, [this](const QModelIndex& i) {
        // A cell without the number would read as 0, which is no claim to open.
        const int n = i.data(RecordRole).toInt();
        if (n > 0)
            Q_EMIT openClaimRequested(n);
    });

    auto* buttons = new QHBoxLayout;
    CmndClose = new QPushButton(QStringLiteral("&Close"), this);
    CmndClose->setObjectName(QStringLiteral("CmndClose"));
    buttons->addStretch(1);
    buttons->addWidget(CmndClose);
    layout->addLayout(buttons);
    connect(CmndClose, &QPushButton::clicked, this, &QWidget::close);

    if (model_->rowCount() > 0)
        TblClaims->setCurrentIndex(model_->index(0, 0));
    TblClaims->setFocus();
    // About 100 digits wide and 24 lines high, so the size follows the font; placeBeside() may
    // still reduce it.
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(QLatin1Char('0')) * 100, fm.height() * 24);
    placeBeside(parent ? parent->window() : nullptr);
}

// Beside the window it was opened from, wholly on that window's screen
// and no larger than it.
void FrmSummaryClaims::placeBeside(const QWidget* from) {
    const QScreen* screen = from && from->screen() ? from->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Title bar and borders, the difference between outer and inner size; taken from the other
    // window, as this one has not been shown yet.
    const QSize frame =
        from && from->isVisible() ? from->frameGeometry().size() - from->size() : QSize(0, 0);
    PlaceRequest request;
    request.screen = screen->availableGeometry();
    // The frame has to fit too: on a free area of 1920 x 1040 with a frame of 16 x 39 the inside
    // may be at most 1904 x 1001. The layout's minimum wins over that limit.
    const QSize size =
        this->size().boundedTo(request.screen.size() - frame).expandedTo(minimumSizeHint());
    resize(size);
    if (from && from->isVisible())
        request.mainWindow = from->frameGeometry();
    // The place is worked out for the outer size, and move() sets the outer corner as well.
    request.size = size + frame;
    move(placeWindow(request).topLeft());
}

void FrmSummaryClaims::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        HelpViewer::instance().showTopic(this, HelpTopic);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vx
