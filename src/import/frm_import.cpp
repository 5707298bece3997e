/*
 * Turns an insurer's claims file into a previewed import plan. A file's bytes stay in memory and
 * pass through three stages: parsing into claims, matching the patients to family members, and
 * planning, whose result fills the preview and switches the Import button. Each control starts
 * again at the latest stage that can serve it: the format box parses anew, a column box rebuilds
 * the claims from the table already split, and the insurer and member boxes only plan again. The
 * stages share the parsed result, the household and the member boxes, so they must run in that
 * order.
 */
#include "import/frm_import.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_help_viewer.h"
#include "store/dates.h"
#include "ui_util/page_scroll.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx {

namespace {

// The help file's section on importing claims.
constexpr int HelpTopic = 21;

// Each caption's mnemonic is its own in the window.
const char* const FieldCaptions[import::FieldCount] = {
    "&Member", "&Date",     "&Provider", "No&tes",        "&Cost",  "Paid b&y you",
    "&Sent",   "&Returned", "&Amount",   "Claim &number", "Stat&us"};

// Positions of the preview's columns. The header labels and each list of cells in showPlan follow
// this order, so a column added or moved here must be added or moved in those places too.
enum Column { Action, Record, Member, Date, Provider, Cost, InsurerPaid, Number, Reason, Where };

// An invalid date becomes an empty cell, so a claim without a readable date still gets its row.
QString day(const QDate& d) {
    return d.isValid() ? formatLongDate(d) : QString();
}

} // namespace

// The format and insurer boxes get their items before their signals are connected, because adding
// the first item changes the current index and would start a reading or a plan too early. The
// closing call to showProblem touches the preview, both labels and the Import button, so it has to
// come after all of them exist.
FrmImport::FrmImport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("IMPORT CLAIMS"));
    setAccessibleName(QStringLiteral("Import claims"));
    setAccessibleDescription(QStringLiteral(
        "Claims from an insurer's CSV download or FHIR file. Nothing is written until Import."));

    LblFile = new QLabel(QStringLiteral("&File:"), this);
    TxtFile = new QLineEdit(this);
    TxtFile->setObjectName(QStringLiteral("TxtFile"));
    TxtFile->setMinimumWidth(360);
    LblFile->setBuddy(TxtFile);
    CmndBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    CmndBrowse->setObjectName(QStringLiteral("CmndBrowse"));
    CmndBrowse->setAccessibleDescription(QStringLiteral("Chooses the file to import"));

    auto* lblFormat = new QLabel(QStringLiteral("F&ormat:"), this);
    CboFormat = new QComboBox(this);
    CboFormat->setObjectName(QStringLiteral("CboFormat"));
    // reread tells the formats by position: 1 is CSV, 2 is FHIR and anything else is automatic.
    // Keep the two in step when changing this list.
    CboFormat->addItems({QStringLiteral("Automatic"), QStringLiteral("CSV"),
                         QStringLiteral("FHIR JSON or NDJSON")});
    lblFormat->setBuddy(CboFormat);
    auto* lblInsurer = new QLabel(QStringLiteral("Insur&er:"), this);
    CboInsurer = new QComboBox(this);
    CboInsurer->setObjectName(QStringLiteral("CboInsurer"));
    // Position 1 means the secondary insurer in replan, and showPlan takes position 0 as the
    // primary one.
    CboInsurer->addItems({QStringLiteral("Primary"), QStringLiteral("Secondary")});
    CboInsurer->setAccessibleDescription(
        QStringLiteral("Whose sent and returned dates and amount the file's payments fill"));
    lblInsurer->setBuddy(CboInsurer);

    FraColumns = new QGroupBox(QStringLiteral("Columns of the file"), this);
    FraColumns->setObjectName(QStringLiteral("FraColumns"));
    auto* columns = new QGridLayout(FraColumns);
    for (int f = 0; f < import::FieldCount; ++f) {
        auto* lbl = new QLabel(QString::fromLatin1(FieldCaptions[f]), FraColumns);
        auto* box = new QComboBox(FraColumns);
        box->setObjectName(QStringLiteral("CboColumn%1").arg(f));
        // The caption loses its mnemonic mark and its capitals, so "Claim &number" is announced as
        // "Column of the claim number".
        box->setAccessibleName(
            QStringLiteral("Column of the ") +
            QString::fromLatin1(FieldCaptions[f]).remove(QLatin1Char('&')).toLower());
        lbl->setBuddy(box);
        CboColumn[size_t(f)] = box;
        // Six fields go in each pair of grid columns, label then box. Field 7, "Returned", lands
        // in row 7 % 6 = 1 with its label in grid column 2 and its box in column 3.
        columns->addWidget(lbl, f % 6, (f / 6) * 2);
        columns->addWidget(box, f % 6, (f / 6) * 2 + 1);
        connect(box, &QComboBox::currentIndexChanged, this, &FrmImport::onColumnChosen);
    }
    FraColumns->hide();

    FraMembers = new QGroupBox(QStringLiteral("Family member of each patient"), this);
    FraMembers->setObjectName(QStringLiteral("FraMembers"));
    // One row for each patient the family's names do not tell: as many as
    // the file has, so they scroll when the window is low.
    auto* membersPage = new QWidget;
    membersLayout_ = new QFormLayout(membersPage);
    membersLayout_->setContentsMargins(0, 0, 0, 0);
    auto* membersScroll = new PageScroll(membersPage, FraMembers);
    membersScroll->setMinimumHeight(membersScroll->fontMetrics().height() * 2);
    auto* members = new QVBoxLayout(FraMembers);
    members->addWidget(membersScroll);
    FraMembers->hide();

    LblSummary = new QLabel(this);
    LblSummary->setObjectName(QStringLiteral("LblSummary"));
    LblSummary->setWordWrap(true);
    LblNotes = new QLabel(this);
    LblNotes->setObjectName(QStringLiteral("LblNotes"));
    LblNotes->setWordWrap(true);
    LblNotes->hide();

    auto* lblPreview = new QLabel(QStringLiteral("Pre&view:"), this);
    TreePreview = new QTreeWidget(this);
    TreePreview->setObjectName(QStringLiteral("TreePreview"));
    TreePreview->setAccessibleName(QStringLiteral("Preview of the import"));
    TreePreview->setAccessibleDescription(QStringLiteral(
        "Each claim to add or fill, each claim already present and each refused row with its "
        "reason"));
    TreePreview->setRootIsDecorated(false);
    TreePreview->setAlternatingRowColors(true);
    TreePreview->setHeaderLabels(
        {QStringLiteral("ACTION"), QStringLiteral("#"), QStringLiteral("MEMBER"),
         QStringLiteral("DATE"), QStringLiteral("PROVIDER"), QStringLiteral("COST"),
         QStringLiteral("INSURER PAID"), QStringLiteral("CLAIM NUMBER"),
         QStringLiteral("STATUS OR REASON"), QStringLiteral("IN THE FILE")});
    // Its heading and a few rows, in its font.
    TreePreview->setMinimumSize(760, TreePreview->fontMetrics().height() * 6);
    lblPreview->setBuddy(TreePreview);

    CmndImport = new QPushButton(QStringLiteral("&Import"), this);
    CmndImport->setObjectName(QStringLiteral("CmndImport"));
    CmndImport->setAccessibleDescription(
        QStringLiteral("Adds and fills the claims the preview lists; a saved copy is made first"));
    // No default button: Enter in the file box reads the file, and must not
    // import the plan of the file before.
    for (QPushButton* b : {CmndImport, CmndBrowse})
        b->setAutoDefault(false);
    CmndImport->setEnabled(false);
    CmndCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmndCancel->setObjectName(QStringLiteral("CmndCancel"));
    CmndHelp = new QPushButton(QStringLiteral("&Help"), this);
    CmndHelp->setObjectName(QStringLiteral("CmndHelp"));
    // With auto-default left on, Enter in the file box would also press one of these, since
    // QDialog hands an unused Enter to such a button: the window could close just as the file is
    // read.
    for (QPushButton* b : {CmndCancel, CmndHelp})
        b->setAutoDefault(false);

    auto* top = new QGridLayout;
    top->addWidget(LblFile, 0, 0);
    top->addWidget(TxtFile, 0, 1, 1, 3);
    top->addWidget(CmndBrowse, 0, 4);
    top->addWidget(lblFormat, 1, 0);
    top->addWidget(CboFormat, 1, 1);
    top->addWidget(lblInsurer, 1, 2);
    top->addWidget(CboInsurer, 1, 3);
    top->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmndImport);
    buttons->addWidget(CmndCancel);
    buttons->addWidget(CmndHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FraColumns);
    layout->addWidget(FraMembers);
    layout->addWidget(LblSummary);
    layout->addWidget(LblNotes);
    layout->addWidget(lblPreview);
    layout->addWidget(TreePreview, 1);
    layout->addLayout(buttons);

    connect(CmndBrowse, &QPushButton::clicked, this, &FrmImport::onCmndBrowseClicked);
    // Enter reads the file typed.  (Not on leaving the box: that also comes
    // while the window is being destroyed.)
    connect(TxtFile, &QLineEdit::returnPressed, this, [this] {
        if (!TxtFile->text().isEmpty())
            openFile(TxtFile->text());
    });
    // Parses the bytes already held under the new format without going back to the disk; before a
    // file is loaded there is nothing to do.
    connect(CboFormat, &QComboBox::currentIndexChanged, this, [this] {
        if (!bytes_.isEmpty())
            reread();
    });
    connect(CboInsurer, &QComboBox::currentIndexChanged, this, &FrmImport::replan);
    // The click is only passed on: no method of this window writes a claim.
    connect(CmndImport, &QPushButton::clicked, this, &FrmImport::importRequested);
    connect(CmndCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CmndHelp, &QPushButton::clicked, this,
            [this] { HelpViewer::instance().showTopic(this, HelpTopic); });
    showProblem(QStringLiteral("Choose an insurer's CSV download or FHIR file."));
}

// Takes the family's data and the preferences that the parsing and the plan draw on. With a file
// loaded, everything is worked out again, so columns picked and members typed by hand give way to
// what the reading finds and the preferences remember.
void FrmImport::setHousehold(const import::PlanInput& household, const Preferences& preferences) {
    household_ = household;
    preferences_ = preferences;
    if (!bytes_.isEmpty())
        reread();
}

void FrmImport::onCmndBrowseClicked() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import Claims"), TxtFile->text(),
        QStringLiteral("Claims files (*.csv *.tsv *.txt *.json *.ndjson);;All files (*)"));
    if (!path.isEmpty())
        openFile(path);
}

// Loads a file and runs all the stages on it, or shows why it could not. The size is tested before
// the contents are read, so an oversized file is never brought into memory.
void FrmImport::openFile(const QString& path) {
    TxtFile->setText(path);
    bytes_.clear();
    qint64 size = 0;
    FileStatus st = fileops::size(path, size);
    // When the size cannot be had, this stays empty and the failed status carries on to the
    // message below, which skips the reading.
    const QString tooLarge = st ? import::fileSizeProblem(size) : QString();
    if (!tooLarge.isEmpty()) {
        showProblem(QStringLiteral("%1: %2").arg(path, tooLarge));
        return;
    }
    bool existed = false;
    if (st)
        st = fileops::readAll(path, bytes_, &existed);
    // A missing file is reported apart from a failed read: the status can be good while existed is
    // false, and then there is no message of its own to show. The bytes are dropped so that a
    // later change of format does not parse a partial read.
    if (!st || !existed) {
        showProblem(st ? QStringLiteral("%1: no such file").arg(path) : st.message());
        bytes_.clear();
        return;
    }
    reread();
}

// Parses the held bytes from scratch, which replaces the column choice as well. The member boxes
// must be rebuilt before replan, which reads its answers from them.
void FrmImport::reread() {
    const import::Format format = CboFormat->currentIndex() == 1   ? import::Format::Csv
                                  : CboFormat->currentIndex() == 2 ? import::Format::Fhir
                                                                   : import::Format::Auto;
    read_ = import::readImportFile(bytes_, format, QString(), preferences_, clock::today());
    fillColumns();
    fillMembers();
    replan();
}

// Shows the column boxes only for a CSV file whose table was read without error, and sets each to
// the column the reading chose.
void FrmImport::fillColumns() {
    const bool columns = read_.csv && read_.table.error.isEmpty();
    FraColumns->setVisible(columns);
    if (!columns)
        return;
    // Clearing, filling and setting a box each emit an index change. Without this flag
    // onColumnChosen would answer them, copying half-filled boxes over the very choices this loop
    // is still reading.
    filling_ = true;
    const QStringList heading = read_.table.heading();
    for (int f = 0; f < import::FieldCount; ++f) {
        QComboBox* box = CboColumn[size_t(f)];
        box->clear();
        box->addItem(QStringLiteral("(none)"));
        // A column with a blank heading, or beyond the end of a short heading row, is named by its
        // position counted from 1: index 2 becomes "Column 3".
        for (int c = 0; c < read_.table.columnCount(); ++c)
            box->addItem(c < heading.size() && !heading[c].trimmed().isEmpty()
                             ? heading[c].simplified()
                             : QStringLiteral("Column %1").arg(c + 1));
        // Item 0 is "(none)", so positions are one above column indexes: an unassigned field, -1,
        // selects item 0, and column 3 selects item 4. onColumnChosen subtracts the one again.
        box->setCurrentIndex(read_.columns.column[size_t(f)] + 1);
    }
    filling_ = false;
}

// Rebuilds the claims from the table already split. Calling reread instead would replace the
// user's choice with the reading's own. The patients may differ once the member column changes, so
// their boxes are made anew before planning.
void FrmImport::onColumnChosen() {
    if (filling_)
        return;
    for (int f = 0; f < import::FieldCount; ++f)
        read_.columns.column[size_t(f)] = CboColumn[size_t(f)]->currentIndex() - 1;
    read_.read = import::csvClaims(read_.table, read_.columns, clock::today());
    fillMembers();
    replan();
}

void FrmImport::fillMembers() {
    // Removing a row also deletes its label and box, so the pointers in CboMember are dead after
    // this loop and the list is emptied at once.
    while (membersLayout_->rowCount() > 0)
        membersLayout_->removeRow(0);
    CboMember.clear();
    unknownPatients_.clear();
    // Patients the family's names tell need no question.
    import::PlanInput byName = household_;
    // Without the map only the names themselves can match, so a patient known solely through an
    // earlier answer still gets a box, where that answer can be seen and changed.
    byName.memberMap.clear();
    const QHash<QString, QString> remembered =
        import::rememberedMembers(preferences_, import::patientsOf(read_.read));
    QStringList members;
    for (const QString& m : household_.members)
        if (!m.trimmed().isEmpty())
            members << m.trimmed();
    for (const QString& patient : import::patientsOf(read_.read)) {
        if (!import::memberFor(patient, byName).isEmpty())
            continue;
        // Patient and box are appended together, and replan and rememberedPreferences pair them by
        // index. Nothing may be skipped between the two appends.
        unknownPatients_ << patient;
        auto* box = new QComboBox(FraMembers);
        box->setObjectName(QStringLiteral("CboMember%1").arg(CboMember.size()));
        box->setEditable(true);
        box->addItem(QString());
        box->addItems(members);
        // The remembered answer is set before the signal is connected, so it does not plan once
        // per row; both callers plan once afterwards. As the box is editable, a remembered name
        // that is not in the list still appears.
        box->setCurrentText(remembered.value(patient));
        const QString shown = patient.isEmpty() ? QStringLiteral("(no patient named)") : patient;
        box->setAccessibleName(QStringLiteral("Family member of ") + shown);
        box->setAccessibleDescription(
            QStringLiteral("Choose or type the family member; empty leaves the claims out"));
        auto* lbl = new QLabel(shown + QLatin1Char(':'), FraMembers);
        lbl->setBuddy(box);
        membersLayout_->addRow(lbl, box);
        CboMember << box;
        connect(box, &QComboBox::currentTextChanged, this, &FrmImport::replan);
    }
    FraMembers->setVisible(!unknownPatients_.isEmpty());
}

// Works on a copy of the household, so answers typed here never reach household_ itself. It runs
// at each change of text in a member box, even while a name is half typed, and so must stay free
// of lasting effects.
void FrmImport::replan() {
    import::PlanInput input = household_;
    input.insurer =
        CboInsurer->currentIndex() == 1 ? import::Insurer::Secondary : import::Insurer::Primary;
    for (qsizetype i = 0; i < unknownPatients_.size() && i < CboMember.size(); ++i)
        if (!CboMember[i]->currentText().trimmed().isEmpty())
            input.memberMap.insert(unknownPatients_[i], CboMember[i]->currentText().trimmed());
    plan_ = import::makePlan(read_.read, input);
    showPlan();
}

// Replaces the preview with a message. The plan is discarded along with its rows, so no earlier
// plan remains behind the disabled Import button.
void FrmImport::showProblem(const QString& text) {
    plan_ = import::ImportPlan();
    TreePreview->clear();
    LblSummary->setText(text);
    LblNotes->hide();
    CmndImport->setEnabled(false);
}

void FrmImport::showPlan() {
    if (!plan_.error.isEmpty()) {
        // The column boxes stay visible, so a CSV file refused for a wrong column can be put right
        // there; fillMembers then decides anew whether this group shows.
        FraMembers->hide();
        // The message is composed before showProblem resets plan_, whose error text it quotes.
        showProblem(QStringLiteral("The file cannot be imported: %1").arg(plan_.error));
        return;
    }
    TreePreview->clear();
    const bool primary = CboInsurer->currentIndex() == 0;
    const auto addRow = [this](const QStringList& cells) {
        auto* item = new QTreeWidgetItem(TreePreview, cells);
        for (int c : {int(Cost), int(InsurerPaid), int(Record)})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    // Serves both adds and fills. The paid cell follows the insurer selected, and a denial takes
    // the place of the file's own status text.
    const auto claimRow = [&](const char* action, const import::PlannedClaim& p) {
        const ClaimRecord& r = p.record;
        const Money paid =
            r.money(primary ? ClaimRecord::PrimaryAmount : ClaimRecord::SecondaryAmount);
        addRow({QLatin1String(action), FormatRecordNumber(r.recordNumber()),
                r.text(ClaimRecord::Name).trimmed(), r.text(ClaimRecord::ClaimDate).trimmed(),
                r.text(ClaimRecord::Provider).trimmed(), FormatAmount(r.money(ClaimRecord::Cost)),
                FormatAmount(paid), p.source.claimNumber,
                p.source.denied ? QStringLiteral("DENIED") : p.source.status, p.source.where});
    };
    for (const import::PlannedClaim& p : plan_.adds)
        claimRow("ADD", p);
    for (const import::PlannedClaim& p : plan_.fills)
        claimRow("FILL", p);
    // Record numbers count from 1, so record 7 is claims[6]. A number outside the household's
    // claims falls back to the patient named in the file. An amount the file does not give is left
    // blank, which keeps it distinct from a payment of zero.
    for (const import::Skipped& s : plan_.skipped)
        addRow(
            {QStringLiteral("DUPLICATE"), FormatRecordNumber(s.recordNumber),
             s.recordNumber >= 1 && size_t(s.recordNumber) <= household_.claims.size()
                 ? household_.claims[size_t(s.recordNumber - 1)].text(ClaimRecord::Name).trimmed()
                 : s.source.patient,
             day(s.source.date), s.source.provider, FormatAmount(s.source.cost),
             s.source.hasAmount ? FormatAmount(s.source.amount) : QString(), s.source.claimNumber,
             QStringLiteral("already present, nothing to change"), s.source.where});
    for (const import::Refusal& r : plan_.refused) {
        QTreeWidgetItem* item =
            addRow({QStringLiteral("REFUSED"), QString(), QString(), QString(), QString(),
                    QString(), QString(), QString(), r.reason, r.where});
        QFont bold = item->font(Action);
        bold.setBold(true);
        item->setFont(Action, bold);
    }
    for (int c = 0; c < TreePreview->columnCount(); ++c)
        TreePreview->resizeColumnToContents(c);
    LblSummary->setText(
        QStringLiteral("%1 claims to add, %2 to fill, %3 already present, %4 refused.")
            .arg(plan_.adds.size())
            .arg(plan_.fills.size())
            .arg(plan_.skipped.size())
            .arg(plan_.refused.size()));
    QStringList notes = plan_.messages;
    for (const QString& m : plan_.newMembers)
        notes << QStringLiteral("\"%1\" is added to the family members.").arg(m);
    for (const QString& p : plan_.newProviders)
        notes << QStringLiteral("\"%1\" is added to the providers.").arg(p);
    LblNotes->setText(notes.join(QLatin1Char('\n')));
    LblNotes->setVisible(!notes.isEmpty());
    CmndImport->setEnabled(plan_.changesClaims());
    if (TreePreview->topLevelItemCount() > 0)
        TreePreview->setCurrentItem(TreePreview->topLevelItem(0));
}

// Returns a copy of the preferences with this file's answers added, leaving the window's own
// untouched. Columns are recorded for CSV files only, and members only for patients who needed a
// box and got an answer, so a box left empty records nothing.
Preferences FrmImport::rememberedPreferences() const {
    Preferences p = preferences_;
    if (read_.csv)
        import::rememberColumns(p, read_.table, import::columnsSpec(read_.table, read_.columns));
    for (qsizetype i = 0; i < unknownPatients_.size() && i < CboMember.size(); ++i)
        if (!CboMember[i]->currentText().trimmed().isEmpty())
            import::rememberMember(p, unknownPatients_[i], CboMember[i]->currentText());
    return p;
}

void FrmImport::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The columns are as wide as their texts in the font now in use.
    if (event->type() == QEvent::FontChange)
        for (int c = 0; c < TreePreview->columnCount(); ++c)
            TreePreview->resizeColumnToContents(c);
}

// F1 opens the import topic from wherever the focus is, provided the focused control leaves the
// key unused. Other keys must reach QDialog, which closes the window on Escape.
void FrmImport::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        HelpViewer::instance().showTopic(this, HelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vx
