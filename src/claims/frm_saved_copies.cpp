/*
 * Shows a list of saved copies and, through restoreRequested, passes on the name of the one the
 * user picks; the dialog itself puts nothing back. The constructor builds the controls and leaves
 * Restore disabled until setCopies fills the list. Rows of LstCopies and entries of copies_ share
 * the same order, so chosen() can turn the current row into its copy. The state of the Restore
 * button and the emitted name both rest on chosen().
 */
#include "claims/frm_saved_copies.h"

#include "platform/gui_help_viewer.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vx {

namespace {
// The help file's section on the saved copies.
constexpr int HelpTopic = 20;
} // namespace

FrmSavedCopies::FrmSavedCopies(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSavedCopies"));
    setWindowTitle(QStringLiteral("Restore from a Saved Copy"));
    setAccessibleName(QStringLiteral("Restore from a Saved Copy"));
    setAccessibleDescription(
        QStringLiteral("Copies of the claims VORANTIX kept at earlier starts, newest first. "
                       "Choose one and Restore to put it back."));

    LblCopies = new QLabel(QStringLiteral("&Saved copies of the claims, newest first:"), this);
    LblCopies->setObjectName(QStringLiteral("LblCopies"));
    LstCopies = new QListWidget(this);
    LstCopies->setObjectName(QStringLiteral("LstCopies"));
    LstCopies->setAccessibleName(QStringLiteral("Saved copies"));
    LstCopies->setAccessibleDescription(
        QStringLiteral("Each line gives the date and time of the copy and its number of claims, "
                       "or that it is damaged and cannot be restored."));
    LstCopies->setMinimumSize(360, 200);
    // The claim counts line up in columns.
    LstCopies->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Gives the label's Alt+S mnemonic a target: it moves the focus to the list.
    LblCopies->setBuddy(LstCopies);

    CmndRestore = new QPushButton(QStringLiteral("&Restore"), this);
    CmndRestore->setObjectName(QStringLiteral("CmndRestore"));
    CmndRestore->setAccessibleDescription(
        QStringLiteral("Puts the chosen copy back in place of the claims, after a question"));
    CmndRestore->setDefault(true);
    CmndCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmndCancel->setObjectName(QStringLiteral("CmndCancel"));
    CmndHelp = new QPushButton(QStringLiteral("&Help"), this);
    CmndHelp->setObjectName(QStringLiteral("CmndHelp"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmndRestore);
    buttons->addWidget(CmndCancel);
    buttons->addWidget(CmndHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblCopies);
    layout->addWidget(LstCopies, 1);
    layout->addLayout(buttons);

    connect(CmndRestore, &QPushButton::clicked, this, [this] {
        // The dialog stays open after the signal; closing it is left to the receiver.
        const backups::SavedCopy* c = chosen();
        if (c && !c->damaged)
            Q_EMIT restoreRequested(c->name);
    });
    // click() does nothing on a disabled button, so activating a damaged row requests no restore.
    connect(LstCopies, &QListWidget::itemActivated, CmndRestore, &QPushButton::click);
    connect(CmndCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmndHelp, &QPushButton::clicked, this,
            [this] { HelpViewer::instance().showTopic(this, HelpTopic); });
    // A damaged copy is listed, so that it is not missed, but cannot be
    // put back.
    connect(LstCopies, &QListWidget::currentRowChanged, this, [this] {
        const backups::SavedCopy* c = chosen();
        CmndRestore->setEnabled(c && !c->damaged);
    });
    CmndRestore->setEnabled(false);
}

void FrmSavedCopies::setCopies(const std::vector<backups::SavedCopy>& copies) {
    // Replaced before the list is cleared, since row changes during the refill call chosen(),
    // which reads copies_. Pointers obtained earlier from chosen() are no longer valid after this.
    copies_ = copies;
    LstCopies->clear();
    // Wide enough for its longest line at the font in use.
    const QFontMetrics fm(LstCopies->font());
    int widest = 0;
    for (const backups::SavedCopy& c : copies_) {
        auto* item = new QListWidgetItem(backups::listText(c), LstCopies);
        widest = std::max(widest, fm.horizontalAdvance(item->text()));
        if (c.damaged)
            item->setToolTip(QStringLiteral("Damaged: ") + backups::damageText(c));
    }
    // The extra room covers both frame edges, two characters and a vertical scroll bar. With a
    // widest line of 400, a frame of 1, characters of 8 and a bar of 16, the minimum is 434; a
    // widest line of 300 gives 334, so 360 holds.
    LstCopies->setMinimumWidth(
        std::max(360, widest + 2 * LstCopies->frameWidth() + fm.averageCharWidth() * 2 +
                          LstCopies->style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    LstCopies->setCurrentRow(copies_.empty() ? -1 : 0);
    const backups::SavedCopy* c = chosen();
    // Set directly too, because currentRowChanged is emitted only when the row changes; an empty
    // list that stays at row -1 sends nothing.
    CmndRestore->setEnabled(c && !c->damaged);
    LstCopies->setFocus();
}

const backups::SavedCopy* FrmSavedCopies::chosen() const {
    const int row = LstCopies->currentRow();
    // Row -1 (nothing current) is ruled out before the cast, which would turn it into a huge
    // index. With two copies, rows 0 and 1 give a pointer into copies_ and anything else null.
    return row >= 0 && size_t(row) < copies_.size() ? &copies_[size_t(row)] : nullptr;
}

// Also returns the name of a damaged copy; a caller that needs a restorable one checks
// chosen()->damaged.
QString FrmSavedCopies::chosenCopy() const {
    const backups::SavedCopy* c = chosen();
    return c ? c->name : QString();
}

void FrmSavedCopies::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        HelpViewer::instance().showTopic(this, HelpTopic);
        return;
    }
    // QDialog still gets the other keys, so Escape rejects and Enter presses the default button.
    QDialog::keyPressEvent(event);
}

} // namespace vx
