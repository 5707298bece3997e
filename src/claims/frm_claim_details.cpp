/*
 * Builds and runs the window in which a household edits what it keeps beside one claim. The
 * constructor lays out the controls and wires the keys and buttons; openFor then reads the claim
 * and its details from the store and fills the boxes through showDetails. The log and the
 * repayments live in log_ and repaid_, which the two lists merely mirror, while the other details
 * live in their boxes until Save. Save gathers boxes and lists through detailsFromBoxes, checks
 * that the claim is still the one that was opened, and only then writes. Nothing typed, added or
 * removed here reaches the store before that.
 */
#include "claims/frm_claim_details.h"

#include "claims/gui_documents_panel.h"
#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "store/dates.h"
#include "store/money.h"
#include "tax/tax_year.h"
#include "ui_util/page_scroll.h"
#include "ui_util/window_keys.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace vx {

namespace {

// Also the caption of the message boxes. openFor puts the record number after it in the window's
// own title.
const QString Title = QStringLiteral("CLAIM DETAILS");

// An invalid date becomes an empty box, and readDate turns an empty box back into no date, so a
// missing date survives being shown and saved.
QString usDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM-dd-yyyy")) : QString();
}

// The focus policy lets the Tab key reach the box, so its text can be read from the keyboard,
// while a mouse click does not move the focus into it.
QLineEdit* readOnlyBox(QWidget* parent, const QString& name, const QString& accessible) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAccessibleName(accessible);
    e->setFocusPolicy(Qt::TabFocus);
    return e;
}

// The label is made without a parent; the layout it is added to gives it one. The buddy is the
// control that takes the focus when the caption's "&" letter is pressed with Alt, so it must exist
// before its caption is made.
QLabel* caption(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// Makes the controls once; the window holds no claim until openFor succeeds. The order in which
// the combo boxes are filled matters, because other methods turn a row into an enum value and back
// by arithmetic alone.
FrmClaimDetails::FrmClaimDetails(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("FrmClaimDetails"));
    // The window that opened it waits: its claim stays the one shown here.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(Title);
    setAccessibleName(Title);

    // Everything above the window's buttons, on a page that scrolls when
    // the screen is too low for all of it (a large font on a laptop).
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("FraBody"));

    // The claim, read-only.
    auto* claimBox = new QGroupBox(QStringLiteral("CLAIM"), body);
    claimBox->setObjectName(QStringLiteral("FraClaim"));
    static const char* const claimNames[6] = {"Record number", "Name", "Date",
                                              "Provider",      "Cost", "Notes"};
    auto* claimGrid = new QGridLayout(claimBox);
    // Two bands of three boxes, each caption one row above its box. Box 4, Cost, has row 2 and
    // column 1: its caption goes to row 2 and the box itself to row 3.
    for (int i = 0; i < 6; ++i) {
        TxtClaim[size_t(i)] = readOnlyBox(claimBox, QStringLiteral("TxtClaim%1").arg(i),
                                          QString::fromLatin1(claimNames[i]));
        auto* l = caption(QString::fromLatin1(claimNames[i]).toUpper(), TxtClaim[size_t(i)]);
        const int row = i < 3 ? 0 : 2;
        const int col = i % 3;
        claimGrid->addWidget(l, row, col);
        claimGrid->addWidget(TxtClaim[size_t(i)], row + 1, col);
    }
    // The spare width goes to the third column, which holds Date above and Notes below, so the
    // notes get the room.
    claimGrid->setColumnStretch(2, 1);

    // Each insurer.
    static const char* const insurerTitles[2] = {"PRIMARY INSURER", "SECONDARY INSURER"};
    // The two insurers' captions mark different letters because Alt letters work across the whole
    // window. A letter marked on two controls would be ambiguous and no longer lead straight to
    // one of them, so check a new letter against the other captions and the buttons.
    static const char* const statusCaptions[2] = {"Stat&us:", "Sta&tus:"};
    static const char* const numberCaptions[2] = {"Claim &number:", "Claim num&ber:"};
    static const char* const eobCaptions[2] = {"&EOB date:", "E&OB date:"};
    static const char* const reasonCaptions[2] = {"Denial &reason:", "Denia&l reason:"};
    auto* insurers = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        const QString who =
            i == 0 ? QStringLiteral("Primary insurer ") : QStringLiteral("Secondary insurer ");
        auto* box = new QGroupBox(QString::fromLatin1(insurerTitles[i]), body);
        box->setObjectName(QStringLiteral("FraInsurer%1").arg(i));
        FraInsurer[size_t(i)] = box;
        CboStatus[size_t(i)] = new QComboBox(box);
        CboStatus[size_t(i)]->setObjectName(QStringLiteral("CboStatus%1").arg(i));
        // Rows are added in the order of the enum from 0, so the row number is the status value.
        // showDetails and detailsFromBoxes cast between the two without a lookup.
        for (int s = 0; s < ClaimStatusCount; ++s)
            CboStatus[size_t(i)]->addItem(claimStatusText(ClaimStatus(s)));
        CboStatus[size_t(i)]->setAccessibleName(who + QStringLiteral("status"));
        TxtClaimNumber[size_t(i)] = new QLineEdit(box);
        TxtClaimNumber[size_t(i)]->setObjectName(QStringLiteral("TxtClaimNumber%1").arg(i));
        TxtClaimNumber[size_t(i)]->setAccessibleName(who + QStringLiteral("claim number"));
        TxtClaimNumber[size_t(i)]->setMaxLength(60);
        TxtEobDate[size_t(i)] = new QLineEdit(box);
        TxtEobDate[size_t(i)]->setObjectName(QStringLiteral("TxtEobDate%1").arg(i));
        TxtEobDate[size_t(i)]->setAccessibleName(who + QStringLiteral("EOB date"));
        TxtEobDate[size_t(i)]->setPlaceholderText(QStringLiteral("MM-DD-YYYY"));
        TxtEobDate[size_t(i)]->setMaxLength(10);
        TxtReason[size_t(i)] = new QLineEdit(box);
        TxtReason[size_t(i)]->setObjectName(QStringLiteral("TxtReason%1").arg(i));
        TxtReason[size_t(i)]->setAccessibleName(who + QStringLiteral("denial reason"));
        TxtReason[size_t(i)]->setMaxLength(200);
        auto* form = new QFormLayout(box);
        form->addRow(caption(QString::fromLatin1(statusCaptions[i]), CboStatus[size_t(i)]),
                     CboStatus[size_t(i)]);
        form->addRow(caption(QString::fromLatin1(numberCaptions[i]), TxtClaimNumber[size_t(i)]),
                     TxtClaimNumber[size_t(i)]);
        form->addRow(caption(QString::fromLatin1(eobCaptions[i]), TxtEobDate[size_t(i)]),
                     TxtEobDate[size_t(i)]);
        form->addRow(caption(QString::fromLatin1(reasonCaptions[i]), TxtReason[size_t(i)]),
                     TxtReason[size_t(i)]);
        insurers->addWidget(box);
    }

    // The household's payment.
    auto* payBox = new QGroupBox(QStringLiteral("PAID BY THE HOUSEHOLD"), body);
    payBox->setObjectName(QStringLiteral("FraPayment"));
    TxtPaidDate = new QLineEdit(payBox);
    TxtPaidDate->setObjectName(QStringLiteral("TxtPaidDate"));
    TxtPaidDate->setAccessibleName(QStringLiteral("Paid on"));
    TxtPaidDate->setPlaceholderText(QStringLiteral("MM-DD-YYYY"));
    TxtPaidDate->setMaxLength(10);
    CboMethod = new QComboBox(payBox);
    CboMethod->setObjectName(QStringLiteral("CboMethod"));
    CboMethod->setAccessibleName(QStringLiteral("How paid"));
    // The methods count from 1 but the rows from 0: method 3 is row 2. showDetails takes one off
    // and the readers of the box add one back; a change to this loop must be matched in them.
    for (int m = 1; m <= 6; ++m)
        CboMethod->addItem(paymentMethodText(PaymentMethod(m)));
    TxtPaidAmount = new QLineEdit(payBox);
    TxtPaidAmount->setObjectName(QStringLiteral("TxtPaidAmount"));
    TxtPaidAmount->setAccessibleName(QStringLiteral("Amount paid"));
    TxtPaidAmount->setMaxLength(9);
    auto* pay = new QHBoxLayout(payBox);
    pay->addWidget(caption(QStringLiteral("Pai&d on:"), TxtPaidDate));
    pay->addWidget(TxtPaidDate);
    pay->addWidget(caption(QStringLiteral("&Method:"), CboMethod));
    pay->addWidget(CboMethod);
    pay->addWidget(caption(QStringLiteral("&Amount:"), TxtPaidAmount));
    pay->addWidget(TxtPaidAmount);
    pay->addStretch(1);

    // The trip to the visit and the repayments of the expense.
    auto* tripBox = new QGroupBox(QStringLiteral("TRIP AND REPAYMENTS"), body);
    tripBox->setObjectName(QStringLiteral("FraTrip"));
    // Also makes the repayment's date box, with length 10 for MM-DD-YYYY. The length limits only
    // what can be typed; the form of the text is checked when it is read.
    const auto amountBox = [tripBox](const char* name, const char* accessible, int length) {
        auto* b = new QLineEdit(tripBox);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString::fromLatin1(accessible));
        b->setMaxLength(length);
        return b;
    };
    TxtMiles = amountBox("TxtMiles", "Miles driven", 7);
    TxtParking = amountBox("TxtParking", "Parking", 8);
    TxtTolls = amountBox("TxtTolls", "Tolls", 8);
    LstRepaid = new QListWidget(tripBox);
    LstRepaid->setObjectName(QStringLiteral("LstRepaid"));
    LstRepaid->setAccessibleName(QStringLiteral("Repaid from an HSA or FSA, oldest first"));
    // About four lines of text at the current font, so a long list of repayments scrolls within
    // itself and does not push the log down the page.
    LstRepaid->setMaximumHeight(LstRepaid->fontMetrics().height() * 4);
    TxtRepaidDate = amountBox("TxtRepaidDate", "Repaid on", 10);
    TxtRepaidDate->setPlaceholderText(QStringLiteral("MM-DD-YYYY"));
    CboRepaidFrom = new QComboBox(tripBox);
    CboRepaidFrom->setObjectName(QStringLiteral("CboRepaidFrom"));
    CboRepaidFrom->setAccessibleName(QStringLiteral("Repaid from"));
    // HSA must stay row 0 and FSA row 1: onCmndAddRepaidClicked takes row 1 as FSA and anything
    // else as HSA.
    CboRepaidFrom->addItem(reimbursementSourceText(ReimbursementSource::Hsa));
    CboRepaidFrom->addItem(reimbursementSourceText(ReimbursementSource::Fsa));
    CboRepaidFrom->setMinimumContentsLength(4);
    // The width follows the four characters set above, not the longest entry, which keeps the row
    // of repayment boxes narrow.
    CboRepaidFrom->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    TxtRepaidAmount = amountBox("TxtRepaidAmount", "Amount repaid", 8);
    CmndAddRepaid = new QPushButton(QStringLiteral("Record Repayment"), tripBox);
    CmndAddRepaid->setObjectName(QStringLiteral("CmndAddRepaid"));
    CmndAddRepaid->setAccessibleDescription(QStringLiteral("Enter key in the repayment's boxes"));
    CmndRemoveRepaid = new QPushButton(QStringLiteral("Remove"), tripBox);
    CmndRemoveRepaid->setObjectName(QStringLiteral("CmndRemoveRepaid"));
    CmndRemoveRepaid->setAccessibleName(QStringLiteral("Remove the repayment chosen"));
    CmndRemoveRepaid->setAccessibleDescription(QStringLiteral("Delete key in the list"));
    auto* tripLayout = new QVBoxLayout(tripBox);
    auto* trip = new QHBoxLayout;
    trip->addWidget(caption(QStringLiteral("Miles driven:"), TxtMiles));
    trip->addWidget(TxtMiles);
    trip->addWidget(caption(QStringLiteral("Parking:"), TxtParking));
    trip->addWidget(TxtParking);
    trip->addWidget(caption(QStringLiteral("High&way tolls:"), TxtTolls));
    trip->addWidget(TxtTolls);
    trip->addStretch(1);
    tripLayout->addLayout(trip);
    tripLayout->addWidget(caption(QStringLiteral("Repaid from an HSA or FSA:"), LstRepaid));
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(LstRepaid, 1);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(CmndAddRepaid);
    listButtons->addWidget(CmndRemoveRepaid);
    listButtons->addStretch(1);
    listRow->addLayout(listButtons);
    tripLayout->addLayout(listRow);
    // Boxes wide enough for what they take, at any font size.
    const int digit = TxtRepaidDate->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Twelve digits' width for the ten characters of a date: the two extra leave room for the
    // box's frame and margins.
    TxtRepaidDate->setMinimumWidth(digit * 12);
    TxtRepaidAmount->setMinimumWidth(digit * 10);
    for (QLineEdit* b : {TxtMiles, TxtParking, TxtTolls})
        b->setMinimumWidth(digit * 9);
    auto* repay = new QHBoxLayout;
    repay->addWidget(caption(QStringLiteral("Repa&id on:"), TxtRepaidDate));
    repay->addWidget(TxtRepaidDate);
    repay->addWidget(caption(QStringLiteral("&From:"), CboRepaidFrom));
    repay->addWidget(CboRepaidFrom);
    repay->addWidget(caption(QStringLiteral("Repaid amount:"), TxtRepaidAmount));
    repay->addWidget(TxtRepaidAmount);
    repay->addStretch(1);
    tripLayout->addLayout(repay);

    // The log.
    auto* logBox = new QGroupBox(QStringLiteral("LOG"), body);
    logBox->setObjectName(QStringLiteral("FraLog"));
    LstLog = new QListWidget(logBox);
    LstLog->setObjectName(QStringLiteral("LstLog"));
    LstLog->setAccessibleName(QStringLiteral("Log, newest entry first"));
    TxtEntryDate = new QLineEdit(logBox);
    TxtEntryDate->setObjectName(QStringLiteral("TxtEntryDate"));
    TxtEntryDate->setAccessibleName(QStringLiteral("Entry date"));
    TxtEntryDate->setPlaceholderText(QStringLiteral("MM-DD-YYYY"));
    TxtEntryDate->setMaxLength(10);
    TxtEntryText = new QLineEdit(logBox);
    TxtEntryText->setObjectName(QStringLiteral("TxtEntryText"));
    TxtEntryText->setAccessibleName(QStringLiteral("Entry text"));
    TxtEntryText->setMaxLength(500);
    // Enter in the entry's boxes adds it; its letter is Paid on's.
    CmndAddEntry = new QPushButton(QStringLiteral("Add Entry"), logBox);
    CmndAddEntry->setAccessibleDescription(QStringLiteral("Enter key in the entry's boxes"));
    CmndAddEntry->setObjectName(QStringLiteral("CmndAddEntry"));
    auto* logLayout = new QVBoxLayout(logBox);
    logLayout->addWidget(caption(QStringLiteral("Lo&g:"), LstLog));
    logLayout->addWidget(LstLog, 1);
    auto* entry = new QHBoxLayout;
    entry->addWidget(caption(QStringLiteral("Entr&y date:"), TxtEntryDate));
    entry->addWidget(TxtEntryDate);
    entry->addWidget(caption(QStringLiteral("Te&xt:"), TxtEntryText));
    entry->addWidget(TxtEntryText, 1);
    entry->addWidget(CmndAddEntry);
    logLayout->addLayout(entry);

    // The notice and the buttons below belong to the window, not to the scrolling body, so they
    // stay in sight wherever the page is scrolled.
    LblNotice = new QLabel(this);
    LblNotice->setObjectName(QStringLiteral("LblNotice"));
    LblNotice->setWordWrap(true);
    LblNotice->hide();

    CmndSave = new QPushButton(QStringLiteral("&Save"), this);
    CmndSave->setObjectName(QStringLiteral("CmndSave"));
    CmndCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmndCancel->setObjectName(QStringLiteral("CmndCancel"));
    CmndCancel->setAccessibleDescription(QStringLiteral("Escape key"));
    CmndPackage = new QPushButton(QStringLiteral("Claim &Package..."), this);
    CmndPackage->setObjectName(QStringLiteral("CmndPackage"));
    CmndPackage->setAccessibleName(QStringLiteral("Save the claim package of this claim"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmndPackage);
    buttons->addStretch(1);
    buttons->addWidget(CmndSave);
    buttons->addWidget(CmndCancel);

    auto* page = new QVBoxLayout(body);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(claimBox);
    page->addLayout(insurers);
    page->addWidget(payBox);
    page->addWidget(tripBox);
    page->addWidget(logBox, 1);
    Documents = new DocumentsPanel(context_, body);
    page->addWidget(Documents);
    Body = new PageScroll(body, this);
    Body->setObjectName(QStringLiteral("ScrBody"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Body, 1);
    layout->addWidget(LblNotice);
    layout->addLayout(buttons);

    CmndSave->setDefault(true);
    // Save is the window's button for Enter; the boxes for a log entry and for a repayment name
    // their own buttons, so that finishing one of those does not save and close the window.
    setEnterButton(this, CmndSave);
    setBoxEnterButton(TxtEntryText, CmndAddEntry);
    setBoxEnterButton(TxtEntryDate, CmndAddEntry);
    // Escape clicks the Cancel button, so the key and the button take the same path. openFor
    // leaves Cancel enabled even when the details cannot be changed.
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { CmndCancel->click(); });
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { HelpViewer::instance().showPlace(this, QStringLiteral("update")); });
    connect(CmndAddEntry, &QPushButton::clicked, this, &FrmClaimDetails::onCmndAddEntryClicked);
    // Every letter of the two repayment buttons' captions is another
    // control's: Enter in the repayment's boxes records it, Delete in the
    // list removes the one chosen.
    setBoxEnterButton(TxtRepaidDate, CmndAddRepaid);
    setBoxEnterButton(TxtRepaidAmount, CmndAddRepaid);
    // Without this filter the list's key presses would not pass through eventFilter, and Delete
    // would not remove a repayment.
    LstRepaid->installEventFilter(this);
    connect(CmndAddRepaid, &QPushButton::clicked, this, &FrmClaimDetails::onCmndAddRepaidClicked);
    connect(CmndRemoveRepaid, &QPushButton::clicked, this, [this] {
        // The list's row is the index in repaid_, as showRepaid adds the items in that order. It
        // is -1 when none is chosen, and then nothing is removed. The removal touches only the
        // window's copy until Save.
        const int row = LstRepaid->currentRow();
        if (row < 0 || size_t(row) >= repaid_.size())
            return;
        repaid_.erase(repaid_.begin() + row);
        showRepaid();
        LstRepaid->setFocus();
    });
    connect(CmndSave, &QPushButton::clicked, this, &FrmClaimDetails::onCmndSaveClicked);
    connect(CmndCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The record number is 0 until a claim has been opened. Only that number is handed over, not
    // the contents of the boxes, so changes not yet saved are not passed along.
    connect(CmndPackage, &QPushButton::clicked, this, [this] {
        if (recordNumber_ > 0)
            saveClaimPackage(context_, this, {recordNumber_}, packageQuestions);
    });
}

// The claim is read before anything in the window changes, so a failed read leaves the window
// showing what it did before. A failure to read the details is different: the window still opens,
// with a notice and its editing controls off, and the result is true.
bool FrmClaimDetails::openFor(int recordNumber) {
    ClaimStore& store = context_.store();
    ClaimRecord claim;
    if (!context_.check(store.readClaim(recordNumber, claim), this))
        return false;
    ClaimDetails d;
    const FileStatus read = store.readDetails(recordNumber, d);
    recordNumber_ = recordNumber;
    // This copy is what onCmndSaveClicked compares with the stored claim, and what repayments are
    // checked against. It has to be the same read that fills the boxes below.
    claim_ = claim;
    TxtClaim[0]->setText(FormatRecordNumber(recordNumber));
    TxtClaim[1]->setText(trimRight(claim.text(ClaimRecord::Name)));
    TxtClaim[2]->setText(trimRight(claim.text(ClaimRecord::ClaimDate)));
    TxtClaim[3]->setText(trimRight(claim.text(ClaimRecord::Provider)));
    TxtClaim[4]->setText(FormatAmount(claim.money(ClaimRecord::Cost)).trimmed());
    TxtClaim[5]->setText(trimRight(claim.text(ClaimRecord::Notes)));
    showDetails(d);
    TxtEntryDate->setText(usDate(clock::today()));
    TxtEntryText->clear();

    // Details that cannot be read or written are said, and the boxes that
    // would change them are off.
    const DetailsDb& db = store.details();
    // The database's own message comes first; the message of the failed read is used only when the
    // database has none.
    QString notice = db.message();
    if (notice.isEmpty() && !read)
        notice = read.message();
    // The details can be changed when the database is open or missing, this claim's details were
    // read without error and the store is not read-only. Requiring a good read keeps Save from
    // replacing details that could not be shown.
    const bool writable =
        (db.state() == DetailsDb::State::Open || db.state() == DetailsDb::State::Missing) && read &&
        !store.readOnly();
    LblNotice->setText(notice);
    LblNotice->setVisible(!notice.isEmpty());
    // Each control is set on or off at every opening, so a window reused after a claim that could
    // not be changed gets its boxes back. The two lists are left out and stay readable, as do the
    // Cancel and Package buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{
             CboStatus[0],    CboStatus[1],  TxtClaimNumber[0], TxtClaimNumber[1], TxtEobDate[0],
             TxtEobDate[1],   TxtReason[0],  TxtReason[1],      TxtPaidDate,       CboMethod,
             TxtPaidAmount,   TxtEntryDate,  TxtEntryText,      CmndAddEntry,      CmndSave,
             TxtMiles,        TxtParking,    TxtTolls,          TxtRepaidDate,     CboRepaidFrom,
             TxtRepaidAmount, CmndAddRepaid, CmndRemoveRepaid})
        w->setEnabled(writable);
    Documents->showFor(recordNumber, writable);
    setWindowTitle(QStringLiteral("%1 - %2").arg(Title, FormatRecordNumber(recordNumber)));
    // The parent's screen is asked first, because a window not yet shown may not have been placed
    // on the screen where it will appear.
    const QScreen* on = parentWidget() ? parentWidget()->screen() : screen();
    const QRect free = on->availableGeometry();
    const bool opening = !isVisible();
    if (opening) {
        // The whole page when the screen's free area has room for it, with
        // the window's frame; else as high as it has (the page scrolls).
        ensurePolished();
        layout()->activate();
        // The 16 by 48 pixels are kept free for the window's frame. With a free area of 1366 by
        // 728, a page wanting 900 by 1000 opens at 900 by 680. The minimum size is applied last
        // and wins on a very small screen.
        resize(sizeHint().boundedTo(free.size() - QSize(16, 48)).expandedTo(minimumSizeHint()));
    }
    show();
    // The frame's size is known only once the window is shown, so the move comes after show.
    // Bottom and right are corrected first, top and left last: if a frame 760 high meets a free
    // area of 728, it is first moved up to -32 and then back to 0, which keeps the title bar in
    // reach. A window already open is left where the user put it.
    if (opening && !free.contains(frameGeometry())) {
        QRect f = frameGeometry();
        f.moveBottom(qMin(f.bottom(), free.bottom()));
        f.moveRight(qMin(f.right(), free.right()));
        f.moveTop(qMax(f.top(), free.top()));
        f.moveLeft(qMax(f.left(), free.left()));
        move(f.topLeft());
    }
    raise();
    activateWindow();
    (writable ? static_cast<QWidget*>(CboStatus[0]) : CmndCancel)->setFocus();
    return true;
}

// Delete in the repayment list works by clicking the Remove button, so it does nothing while that
// button is off. Returning true ends the event here; other keys go on to the list.
bool FrmClaimDetails::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LstRepaid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        CmndRemoveRepaid->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Replaces the boxes, the log and the repayments together, so edits left from an earlier opening
// do not carry over to the next claim.
void FrmClaimDetails::showDetails(const ClaimDetails& d) {
    for (int i = 0; i < 2; ++i) {
        const InsurerDetails& in = d.insurer[size_t(i)];
        CboStatus[size_t(i)]->setCurrentIndex(int(in.status));
        TxtClaimNumber[size_t(i)]->setText(in.claimNumber);
        TxtEobDate[size_t(i)]->setText(usDate(in.eobDate));
        TxtReason[size_t(i)]->setText(in.denialReason);
    }
    TxtPaidDate->setText(d.payment ? usDate(d.payment->date) : QString());
    CboMethod->setCurrentIndex(d.payment ? int(d.payment->method) - 1 : 0);
    // A payment may have a date and no amount. The box is then empty, which is not the same as an
    // amount of zero.
    TxtPaidAmount->setText(
        d.payment && d.payment->amount ? FormatAmount(*d.payment->amount).trimmed() : QString());
    log_ = d.log;
    showLog();
    // Zero is shown as an empty box here and for the miles, so a claim without a trip does not
    // open with a row of zeros.
    const auto amountText = [](Money m) { return m == 0 ? QString() : FormatAmount(m).trimmed(); };
    TxtMiles->setText(d.trip.milesTenths == 0 ? QString() : milesText(d.trip.milesTenths));
    TxtParking->setText(amountText(d.trip.parking));
    TxtTolls->setText(amountText(d.trip.tolls));
    repaid_ = d.reimbursements;
    showRepaid();
    TxtRepaidDate->clear();
    TxtRepaidAmount->clear();
}

// Call it after each change of repaid_. Items are added in the vector's order, which the Remove
// button needs to find the right one.
void FrmClaimDetails::showRepaid() {
    LstRepaid->clear();
    for (const Reimbursement& r : repaid_)
        LstRepaid->addItem(QStringLiteral("%1  %2  %3")
                               .arg(usDate(r.date), reimbursementSourceText(r.from),
                                    FormatAmount(r.amount).trimmed()));
}

// Rebuilds the list from log_ in the same order, so an index in log_ can be used as a row.
// Clearing the list loses the chosen row, which the caller has to set again.
void FrmClaimDetails::showLog() {
    LstLog->clear();
    for (const LogEntry& e : log_)
        LstLog->addItem(usDate(e.date) + QStringLiteral("  ") + e.text);
}

namespace {

// An empty box is no date; otherwise it must read as one.
bool readDate(QLineEdit* box, QDate& out) {
    const QString text = box->text().trimmed();
    // Cleared first, so that text which cannot be read leaves no date behind. As an empty box also
    // returns true, a caller that needs a date must test isValid as well.
    out = QDate();
    if (text.isEmpty())
        return true;
    const auto d = parseDate(text);
    if (!d || !d->isValid())
        return false;
    out = *d;
    return true;
}

} // namespace

// Stops at the first box that cannot be read, so on false out may be partly filled and must not be
// used. It changes nothing in the store or in the window's own lists.
bool FrmClaimDetails::detailsFromBoxes(ClaimDetails& out) {
    out = {};
    // Returns false so that a check can show its message, move the focus and leave the method in
    // one statement.
    const auto refuse = [this](QWidget* box, const QString& text) {
        messageBox(this, text, Title, Buttons::Ok, Icon::Exclamation);
        box->setFocus();
        return false;
    };
    const QString dateText = QStringLiteral("Enter the date as MM-DD-YYYY, or leave it empty.");
    for (int i = 0; i < 2; ++i) {
        InsurerDetails& in = out.insurer[size_t(i)];
        in.status = ClaimStatus(CboStatus[size_t(i)]->currentIndex());
        in.claimNumber = TxtClaimNumber[size_t(i)]->text().trimmed();
        in.denialReason = TxtReason[size_t(i)]->text().trimmed();
        if (!readDate(TxtEobDate[size_t(i)], in.eobDate))
            return refuse(TxtEobDate[size_t(i)], dateText);
    }
    QDate paid;
    if (!readDate(TxtPaidDate, paid))
        return refuse(TxtPaidDate, dateText);
    const QString amount = TxtPaidAmount->text().trimmed();
    // Up to five digits and up to two decimals, either part optional: an empty box, "25", "25."
    // and ".5" pass, while "123456" and "1.234" do not.
    static const QRegularExpression number(QStringLiteral("^\\d{0,5}(\\.\\d{0,2})?$"));
    if (!number.match(amount).hasMatch())
        return refuse(TxtPaidAmount, QStringLiteral("Enter the amount as a number, e.g. 25.50."));
    // The date decides whether there is a payment at all. A date without an amount is kept as a
    // payment of unknown amount, an amount without a date is refused, and a method chosen without
    // a date is not saved, since that box has no empty row.
    if (paid.isValid()) {
        HouseholdPayment p;
        p.date = paid;
        p.method = PaymentMethod(CboMethod->currentIndex() + 1);
        if (!amount.isEmpty())
            p.amount = AmountValue(amount);
        out.payment = p;
    } else if (!amount.isEmpty()) {
        return refuse(TxtPaidDate, QStringLiteral("Enter the date the household paid."));
    }
    out.log = log_;
    static const QRegularExpression miles(QStringLiteral("^\\d{0,5}(\\.\\d?)?$"));
    const QString milesTyped = TxtMiles->text().trimmed();
    if (!miles.match(milesTyped).hasMatch())
        return refuse(TxtMiles, QStringLiteral("Enter the miles as a number, e.g. 12.5."));
    const qsizetype point = milesTyped.indexOf(QLatin1Char('.'));
    // Miles are kept as whole tenths, worked out without floating point: "12.5" gives 12 * 10 + 5
    // = 125, "12" and "12." give 120, ".5" gives 5 and an empty box 0. The pattern above allows
    // one decimal at most; a second digit would be added as if it were tenths.
    out.trip.milesTenths =
        (point < 0 ? milesTyped : milesTyped.left(point)).toLongLong() * 10 +
        (point < 0 || point + 1 >= milesTyped.size() ? 0 : milesTyped.mid(point + 1).toInt());
    for (auto [box, field] :
         {std::pair{TxtParking, &out.trip.parking}, std::pair{TxtTolls, &out.trip.tolls}}) {
        const QString typed = box->text().trimmed();
        if (!number.match(typed).hasMatch())
            return refuse(box, QStringLiteral("Enter the amount as a number, e.g. 25.50."));
        *field = AmountValue(typed);
    }
    // The repayments must be in out, beside the payment read above, before the check below, which
    // is given both together with the claim. An empty answer means there is no problem.
    out.reimbursements = repaid_;
    // Repayments above what was paid, or of an expense paid from an account.
    if (const QString why = reimbursementProblem(claim_, out); !why.isEmpty())
        return refuse(LstRepaid, why);
    return true;
}

// The new repayment is put into a copy and checked there; repaid_ takes the copy only when it
// passes, so a refused repayment leaves the list as it was.
void FrmClaimDetails::onCmndAddRepaidClicked() {
    QDate day;
    if (!readDate(TxtRepaidDate, day) || !day.isValid()) {
        messageBox(this, QStringLiteral("Enter the date of the repayment as MM-DD-YYYY."), Title,
                   Buttons::Ok, Icon::Exclamation);
        TxtRepaidDate->setFocus();
        return;
    }
    // Unlike the amounts read at Save, this one may not be empty: at least one digit must stand
    // before the point, and the value must be above zero.
    static const QRegularExpression number(QStringLiteral("^\\d{1,5}(\\.\\d{0,2})?$"));
    const QString typed = TxtRepaidAmount->text().trimmed();
    if (!number.match(typed).hasMatch() || AmountValue(typed) <= 0) {
        messageBox(this, QStringLiteral("Enter the amount repaid as a number, e.g. 25.50."), Title,
                   Buttons::Ok, Icon::Exclamation);
        TxtRepaidAmount->setFocus();
        return;
    }
    const Reimbursement r{day, AmountValue(typed),
                          CboRepaidFrom->currentIndex() == 1 ? ReimbursementSource::Fsa
                                                             : ReimbursementSource::Hsa};
    // The payment as typed now: what it allows.
    ClaimDetails typedNow;
    // Keeps the oldest first. The loop passes dates up to and including the new one, so among
    // 03-01, 03-10 and 04-02 a new 03-10 goes in third place, after the one already there.
    typedNow.reimbursements = repaid_;
    auto at = typedNow.reimbursements.begin();
    while (at != typedNow.reimbursements.end() && at->date <= day)
        ++at;
    typedNow.reimbursements.insert(at, r);
    // The payment comes from the boxes, not from the store, so a payment typed a moment ago
    // already counts. When its date is empty or cannot be read, the check runs with no payment.
    if (QDate paid; readDate(TxtPaidDate, paid) && paid.isValid()) {
        HouseholdPayment p{paid, PaymentMethod(CboMethod->currentIndex() + 1), std::nullopt};
        if (!TxtPaidAmount->text().trimmed().isEmpty())
            p.amount = AmountValue(TxtPaidAmount->text().trimmed());
        typedNow.payment = p;
    }
    if (const QString why = reimbursementProblem(claim_, typedNow); !why.isEmpty()) {
        messageBox(this, why, Title, Buttons::Ok, Icon::Exclamation);
        TxtRepaidAmount->setFocus();
        return;
    }
    repaid_ = typedNow.reimbursements;
    showRepaid();
    // The date and the account stay as they are, so a further repayment of the same day needs only
    // its amount.
    TxtRepaidAmount->clear();
    TxtRepaidDate->setFocus();
}

void FrmClaimDetails::onCmndAddEntryClicked() {
    QDate day;
    if (!readDate(TxtEntryDate, day) || !day.isValid()) {
        messageBox(this, QStringLiteral("Enter the entry's date as MM-DD-YYYY."), Title,
                   Buttons::Ok, Icon::Exclamation);
        TxtEntryDate->setFocus();
        return;
    }
    const QString text = TxtEntryText->text().trimmed();
    // Enter with no text only moves the focus to the text box; no message is shown.
    if (text.isEmpty()) {
        TxtEntryText->setFocus();
        return;
    }
    // Newest first; the new entry before the others of its date.
    auto at = log_.begin();
    // Passes only later dates: with 05-10, 05-03 and 04-20 in the log, a new 05-03 stops at index
    // 1 and goes above the older entry of that day.
    while (at != log_.end() && at->date > day)
        ++at;
    // Taken before the insertion, which may move the vector's storage and leave the iterator
    // pointing nowhere.
    const int row = int(at - log_.begin());
    log_.insert(at, {day, text});
    showLog();
    LstLog->setCurrentRow(row);
    TxtEntryText->clear();
    TxtEntryText->setFocus();
}

// Each step must succeed before the next: pending entry, boxes, claim unchanged, write. A failure
// at one of them returns with the window still open and the typed values in place.
void FrmClaimDetails::onCmndSaveClicked() {
    // A typed entry not yet added is added with the save.
    if (!TxtEntryText->text().trimmed().isEmpty()) {
        // onCmndAddEntryClicked returns nothing, so a log that has not grown tells that the entry
        // was refused. Saving stops there, or the window would close and the typed text be lost.
        // Once added, the entry's text box is empty, so a second Save after a later failure does
        // not add it twice.
        const int before = int(log_.size());
        onCmndAddEntryClicked();
        if (int(log_.size()) == before)
            return;
    }
    ClaimDetails d;
    if (!detailsFromBoxes(d))
        return;
    // The details go to the claim they were opened for, or nowhere.
    ClaimRecord now;
    if (!context_.check(context_.store().readClaim(recordNumber_, now), this))
        return;
    // The record is read again and compared with the copy from openFor. If it was edited
    // meanwhile, or the number now holds another claim, the details would be attached to something
    // the user did not see.
    if (claimFingerprint(now.data()) != claimFingerprint(claim_.data())) {
        messageBox(this,
                   QStringLiteral("Claim %1 has changed since its details were opened. Open "
                                  "them again to change them.")
                       .arg(FormatRecordNumber(recordNumber_)),
                   Title, Buttons::Ok, Icon::Exclamation);
        return;
    }
    if (!context_.check(context_.store().writeDetails(recordNumber_, d), this))
        return;
    // Sent only after the write succeeded, so a listener that reads the store finds the new
    // details. The window closes after that.
    Q_EMIT saved(recordNumber_);
    accept();
}

} // namespace vx
