/*
 * Lists details that have lost their claim and lets the user attach the selected ones to a claim
 * or discard them. refresh() reads them into lone_ and fills the list in the same order, so a row
 * number is also an index into lone_, which chosen() relies on. The constructor leaves the list
 * empty, so refresh() has to run before the window is of use. After a successful attach or discard
 * it runs again, and when it returns false the window closes.
 */
#include "claims/frm_lone_details.h"

#include "context/app_context.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "store/money.h"
#include "ui_util/window_keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

namespace {
const QString Title = QStringLiteral("DETAILS WITHOUT A CLAIM");

// Makes the one-line text used both for a list row and in the discard question, so the user is
// asked about the same words that were selected.
QString describe(const DetailsWithoutClaim& d) {
    const ClaimRecord& c = d.claim;
    QString text =
        QStringLiteral("%1  %2  %3  %4")
            .arg(trimRight(c.text(ClaimRecord::Name)), trimRight(c.text(ClaimRecord::ClaimDate)),
                 trimRight(c.text(ClaimRecord::Provider)),
                 FormatAmount(c.money(ClaimRecord::Cost)).trimmed());
    // Just the primary insurer's status is shown, and nothing is added while it is NotFiled.
    const ClaimStatus s = d.details.insurer[0].status;
    if (s != ClaimStatus::NotFiled)
        text += QStringLiteral("  (primary: %1)").arg(claimStatusText(s));
    // front() needs a log that is not empty. The entry at the front is the one shown as the last
    // note.
    if (!d.details.log.empty())
        text += QStringLiteral("  last note: ") + d.details.log.front().text;
    return text;
}
} // namespace

FrmLoneDetails::FrmLoneDetails(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("FrmLoneDetails"));
    setWindowTitle(Title);
    setAccessibleName(Title);
    auto* intro = new QLabel(
        QStringLiteral("These details were kept when their claim was no longer in the claim "
                       "file. Give them to a claim by its record number, or discard them."),
        this);
    intro->setWordWrap(true);
    auto* listCaption = new QLabel(QStringLiteral("&Details without a claim:"), this);
    LstLone = new QListWidget(this);
    LstLone->setObjectName(QStringLiteral("LstLone"));
    LstLone->setAccessibleName(QStringLiteral("Details without a claim"));
    LstLone->setMinimumSize(480, 160);
    listCaption->setBuddy(LstLone);
    auto* numberCaption = new QLabel(QStringLiteral("Claim &number (#):"), this);
    TxtClaimNumber = new QLineEdit(this);
    TxtClaimNumber->setObjectName(QStringLiteral("TxtClaimNumber"));
    TxtClaimNumber->setAccessibleName(QStringLiteral("Claim number to attach to"));
    // Five characters are enough for the highest record number, 32767.
    TxtClaimNumber->setMaxLength(5);
    numberCaption->setBuddy(TxtClaimNumber);
    CmndAttach = new QPushButton(QStringLiteral("&Attach"), this);
    CmndAttach->setObjectName(QStringLiteral("CmndAttach"));
    CmndDiscard = new QPushButton(QStringLiteral("D&iscard"), this);
    CmndDiscard->setObjectName(QStringLiteral("CmndDiscard"));
    CmndClose = new QPushButton(QStringLiteral("&Close"), this);
    CmndClose->setObjectName(QStringLiteral("CmndClose"));

    auto* attach = new QHBoxLayout;
    attach->addWidget(numberCaption);
    attach->addWidget(TxtClaimNumber);
    attach->addWidget(CmndAttach);
    attach->addStretch(1);
    attach->addWidget(CmndDiscard);
    attach->addWidget(CmndClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(listCaption);
    layout->addWidget(LstLone, 1);
    layout->addLayout(attach);

    // The number box has Attach as its own Enter button, while the rest of the window has Close.
    setBoxEnterButton(TxtClaimNumber, CmndAttach);
    setEnterButton(this, CmndClose);
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { CmndClose->click(); });
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { HelpViewer::instance().showPlace(this, QStringLiteral("update")); });
    connect(CmndAttach, &QPushButton::clicked, this, &FrmLoneDetails::onCmndAttachClicked);
    connect(CmndDiscard, &QPushButton::clicked, this, &FrmLoneDetails::onCmndDiscardClicked);
    connect(CmndClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool FrmLoneDetails::refresh() {
    lone_.clear();
    // On a failed read the old rows stay in the list although lone_ was cleared, which is why
    // chosen() checks the row against the size of lone_.
    if (!context_.check(context_.store().details().withoutClaim(lone_), this))
        return false;
    LstLone->clear();
    for (const DetailsWithoutClaim& d : lone_)
        LstLone->addItem(describe(d));
    LstLone->setCurrentRow(lone_.empty() ? -1 : 0);
    const bool any = !lone_.empty();
    CmndAttach->setEnabled(any);
    CmndDiscard->setEnabled(any);
    return any;
}

// The pointer leads into lone_ and is good until the next refresh(), which clears the vector. Null
// means that no usable row is selected.
const DetailsWithoutClaim* FrmLoneDetails::chosen() const {
    const int row = LstLone->currentRow();
    return row >= 0 && size_t(row) < lone_.size() ? &lone_[size_t(row)] : nullptr;
}

// All checks come before the first write: a row is chosen, the number names a claim, and that
// claim has no details that would be lost.
void FrmLoneDetails::onCmndAttachClicked() {
    const DetailsWithoutClaim* d = chosen();
    if (!d)
        return;
    bool ok = false;
    const int n = TxtClaimNumber->text().trimmed().toInt(&ok);
    ClaimStore& store = context_.store();
    // toInt clears ok for an empty box or for "12a". With 40 claims, 0 and 41 are refused too;
    // with no claims, every number is.
    if (!ok || n < 1 || n > store.claimCount()) {
        messageBox(this,
                   QStringLiteral("Enter the record number (#) of a claim, 1 to %1.")
                       .arg(store.claimCount()),
                   Title, Buttons::Ok, Icon::Exclamation);
        TxtClaimNumber->setFocus();
        return;
    }
    ClaimDetails existing;
    if (!context_.check(store.readDetails(n, existing), this))
        return;
    if (!existing.isEmpty()) {
        messageBox(this,
                   QStringLiteral("Claim %1 has details of its own. Choose a claim without "
                                  "details.")
                       .arg(FormatRecordNumber(n)),
                   Title, Buttons::Ok, Icon::Exclamation);
        TxtClaimNumber->setFocus();
        return;
    }
    // A claim paired with an empty identity gives it up first.
    if (!context_.check(store.writeDetails(n, ClaimDetails{}), this))
        return;
    // The empty write above has to succeed first. If this step then fails, the claim has given up
    // nothing, since its details were found empty.
    if (!context_.check(store.attachDetails(d->identity, n), this))
        return;
    TxtClaimNumber->clear();
    // False means that none are left or that the read failed, which refresh() has already
    // reported; the window has nothing to offer in either case.
    if (!refresh())
        accept();
}

void FrmLoneDetails::onCmndDiscardClicked() {
    const DetailsWithoutClaim* d = chosen();
    if (!d)
        return;
    // Any answer but Yes keeps the details, and No is the default button, so a stray Enter does
    // not discard them.
    if (messageBox(this,
                   QStringLiteral("Selecting YES discards these details for good: %1. Are you "
                                  "sure?")
                       .arg(describe(*d)),
                   Title, Buttons::YesNoDefaultNo, Icon::Question) != Answer::Yes)
        return;
    // The details are named by their identity and not by their row, and d is still valid here
    // because refresh() comes later.
    if (!context_.check(context_.store().details().discard(d->identity), this))
        return;
    if (!refresh())
        accept();
}

} // namespace vx
