/*
 * Shows the saved copies of the claims and signals which one the user wants back, without
 * restoring anything itself. setCopies fills the list and copies_ in the same order, so a row
 * number is also the index of its copy, and chosen relies on that. The button, activating a line
 * and the default key all end in one click handler, which emits restoreRequested and leaves the
 * dialog open.
 */
#include "claims/frm_saved_copies.h"

#include "platform/gui_help_viewer.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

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
        QStringLiteral("Each line gives the date and time of the copy and its number of claims."));
    LstCopies->setMinimumSize(360, 200);
    // The claim counts line up in columns.
    LstCopies->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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
        // Asked for at the moment of the click; an empty name, meaning no chosen copy, emits
        // nothing.
        const QString name = chosenCopy();
        if (!name.isEmpty())
            Q_EMIT restoreRequested(name);
    });
    // Goes through the button, so activating a line does nothing while Restore is disabled.
    connect(LstCopies, &QListWidget::itemActivated, CmndRestore, &QPushButton::click);
    connect(CmndCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmndHelp, &QPushButton::clicked, this,
            [this] { HelpViewer::instance().showTopic(this, HelpTopic); });
    connect(LstCopies, &QListWidget::currentRowChanged, this,
            [this](int row) { CmndRestore->setEnabled(row >= 0); });
    // A new list has no current row and sends no change, so the starting state is set by hand.
    CmndRestore->setEnabled(false);
}

// Keeps its own copy of the vector, so the caller's may go away afterwards.
void FrmSavedCopies::setCopies(const std::vector<backups::SavedCopy>& copies) {
    copies_ = copies;
    LstCopies->clear();
    for (const backups::SavedCopy& c : copies_)
        LstCopies->addItem(backups::listText(c));
    // Row -1 means no choice and is used for an empty list.
    LstCopies->setCurrentRow(copies_.empty() ? -1 : 0);
    // Set directly as well, because the row signal comes only when the row changes.
    CmndRestore->setEnabled(!copies_.empty());
    LstCopies->setFocus();
}

// The pointer leads into copies_ and is no longer valid after the next setCopies. It is null when
// no row is current.
const backups::SavedCopy* FrmSavedCopies::chosen() const {
    const int row = LstCopies->currentRow();
    return row >= 0 && size_t(row) < copies_.size() ? &copies_[size_t(row)] : nullptr;
}

QString FrmSavedCopies::chosenCopy() const {
    const backups::SavedCopy* c = chosen();
    return c ? c->name : QString();
}

void FrmSavedCopies::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        HelpViewer::instance().showTopic(this, HelpTopic);
        return;
    }
    // Esc and Enter depend on this call: QDialog turns them into reject and a click on the default
    // button.
    QDialog::keyPressEvent(event);
}

} // namespace vx
