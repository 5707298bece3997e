/*
 * Shows the stored documents of one claim as a list with a first-page preview, and lets the user
 * attach, open, copy out or remove them. showFor sets the claim and whether it may be changed;
 * reload then reads the records into docs_ and adds one row per record in the same order, so a row
 * number is also an index into docs_. The preview and the commands find their document through
 * current(), which depends on that match. Attaching and removing go through the claim store, after
 * which the list is reloaded and documentsChanged tells the listeners.
 */
#include "claims/gui_documents_panel.h"

#include "context/app_context.h"
#include "packages/documents_engine.h"
#include "packages/packages.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_message_box.h"
#include "store/claim_documents.h"
#include "store/claim_store.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace vx {

namespace {

const QString Title = QStringLiteral("CLAIM DETAILS");

QString sizeText(qint64 size) {
    if (size < 1024)
        return QStringLiteral("%1 bytes").arg(size);
    // Adding 512 rounds to the nearest KB: 1536 bytes give (1536 + 512) / 1024 = 2 KB. From 1024 *
    // 1024 bytes on, one decimal is kept, so 1572864 bytes read "1.5 MB".
    if (size < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((size + 512) / 1024);
    return QStringLiteral("%1 MB").arg(double(size) / (1024.0 * 1024.0), 0, 'f', 1);
}

// A file name that every file system takes, with the stored file's
// extension.
QString safeName(const DocumentRef& d) {
    // Only the part after the last dot is dropped: "scan.v2.pdf" keeps "scan.v2".
    QString base = QFileInfo(d.fileName).completeBaseName();
    // With the slashes replaced as well, the result is one plain name and cannot lead into another
    // folder.
    for (QChar& c : base)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    base = base.trimmed();
    // A name with nothing before its only dot, such as ".pdf", has an empty base and becomes
    // "document". A leading dot would hide the file on Unix systems, so it gets the word in front
    // too.
    if (base.isEmpty() || base.startsWith(QLatin1Char('.')))
        base.prepend(QStringLiteral("document"));
    // The cut to 100 characters comes before the extension is added, so a long name cannot lose
    // it. The extension follows the stored type, not the one in the file name.
    return base.left(100) + QLatin1Char('.') + documentExtension(d.type);
}

} // namespace

// Builds the controls first, then the default dialog and viewer functions, and connects the
// signals last, so no slot runs on a control that is not made yet. The list stays empty until
// showFor names a claim.
DocumentsPanel::DocumentsPanel(AppContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("DOCUMENTS"), parent), context_(context) {
    setObjectName(QStringLiteral("FraDocuments"));

    LstDocuments = new QTreeWidget(this);
    LstDocuments->setObjectName(QStringLiteral("LstDocuments"));
    LstDocuments->setAccessibleName(QStringLiteral("Documents of the claim"));
    LstDocuments->setAccessibleDescription(
        QStringLiteral("Kind, name, date added, pages or size. Files dropped here are attached."));
    LstDocuments->setHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Name"),
                                   QStringLiteral("Added"), QStringLiteral("Pages or size")});
    LstDocuments->setRootIsDecorated(false);
    LstDocuments->setUniformRowHeights(true);
    LstDocuments->setAllColumnsShowFocus(true);
    // Each column as wide as its texts, a long name whole (the list then
    // scrolls across); the last column takes the room left.
    LstDocuments->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    LstDocuments->header()->setStretchLastSection(true);
    LstDocuments->setMinimumHeight(90);
    // Room for a name beside the kind, the date and the size.
    LstDocuments->setMinimumWidth(LstDocuments->fontMetrics().averageCharWidth() * 56);
    LstDocuments->setAcceptDrops(true);
    LstDocuments->viewport()->setAcceptDrops(true);
    // Both objects are watched because Qt sends key presses to the list itself but drag and drop
    // events to its viewport.
    LstDocuments->installEventFilter(this);
    LstDocuments->viewport()->installEventFilter(this);

    CboKind = new QComboBox(this);
    CboKind->setObjectName(QStringLiteral("CboKind"));
    CboKind->setAccessibleName(QStringLiteral("Kind of the document to attach"));
    // Kinds count from 1 and combo entries from 0, so kind k sits at index k - 1. attachFiles adds
    // the 1 back; an entry put in front or a sorted combo would break that.
    for (int k = 1; k <= DocumentKindCount; ++k)
        CboKind->addItem(documentKindText(DocumentKind(k)));
    CmndAttach = new QPushButton(QStringLiteral("Attac&h..."), this);
    CmndAttach->setObjectName(QStringLiteral("CmndAttach"));
    // Open and Remove are also Enter and Delete in the list: every letter of
    // theirs is another control's mnemonic in the details window.
    CmndOpen = new QPushButton(QStringLiteral("Open"), this);
    CmndOpen->setObjectName(QStringLiteral("CmndOpen"));
    CmndOpen->setAccessibleDescription(QStringLiteral("Enter in the list"));
    CmndSaveCopy = new QPushButton(QStringLiteral("Sa&ve a Copy As..."), this);
    CmndSaveCopy->setObjectName(QStringLiteral("CmndSaveCopy"));
    CmndRemove = new QPushButton(QStringLiteral("Remove"), this);
    CmndRemove->setObjectName(QStringLiteral("CmndRemove"));
    CmndRemove->setAccessibleDescription(QStringLiteral("Delete key in the list"));
    // In a QDialog an auto-default button can take the Enter key, which in the list has to open
    // the document.
    for (QPushButton* b : {CmndAttach, CmndOpen, CmndSaveCopy, CmndRemove})
        b->setAutoDefault(false);

    LblPreview = new QLabel(this);
    LblPreview->setObjectName(QStringLiteral("LblPreview"));
    LblPreview->setAccessibleName(QStringLiteral("Preview of the first page"));
    LblPreview->setAlignment(Qt::AlignCenter);
    LblPreview->setWordWrap(true);
    // 150 * 11 / 8.5 is about 194. The size is fixed so that a long message or another page shape
    // does not move the layout.
    LblPreview->setFixedSize(150, 194); // a letter page's shape
    LblPreview->setFrameShape(QFrame::StyledPanel);

    auto* caption = new QLabel(QStringLiteral("Do&cuments:"), this);
    caption->setBuddy(LstDocuments);
    auto* kindCaption = new QLabel(QStringLiteral("&Kind:"), this);
    kindCaption->setBuddy(CboKind);

    // The list, the buttons beside it, the preview on the right: a band as
    // low as the list's few rows.
    auto* left = new QVBoxLayout;
    left->addWidget(caption);
    left->addWidget(LstDocuments, 1);
    auto* buttons = new QVBoxLayout;
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(kindCaption);
    kindRow->addWidget(CboKind, 1);
    buttons->addLayout(kindRow);
    for (QPushButton* b : {CmndAttach, CmndOpen, CmndSaveCopy, CmndRemove})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->addWidget(LblPreview);

    // A cancelled dialog returns an empty list, and attachFiles then attaches nothing.
    chooseFiles = [](QWidget* p) {
        return QFileDialog::getOpenFileNames(
            p, QStringLiteral("Attach Documents"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStringLiteral("Documents (*.pdf *.png *.jpg *.jpeg *.tif *.tiff);;All files (*)"));
    };
    // Returns an empty string when the dialog is cancelled; onCmndSaveCopyClicked takes that as
    // the sign to stop.
    chooseCopyTarget = [](QWidget* p, const QString& suggested) {
        QFileDialog dialog(p, QStringLiteral("Save a Copy As"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    openInViewer = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };

    connect(CmndAttach, &QPushButton::clicked, this, &DocumentsPanel::onCmndAttachClicked);
    connect(CmndOpen, &QPushButton::clicked, this, &DocumentsPanel::onCmndOpenClicked);
    connect(CmndSaveCopy, &QPushButton::clicked, this, &DocumentsPanel::onCmndSaveCopyClicked);
    connect(CmndRemove, &QPushButton::clicked, this, &DocumentsPanel::onCmndRemoveClicked);
    // A change of row by mouse, by key or by reload passes here, so preview and buttons follow the
    // current row.
    connect(LstDocuments, &QTreeWidget::currentItemChanged, this, [this] {
        showPreview();
        updateButtons();
    });
    // Enter in the list, or the click the desktop uses to activate an item, does the same as the
    // Open button.
    connect(LstDocuments, &QTreeWidget::itemActivated, this, &DocumentsPanel::onCmndOpenClicked);
}

// The copies made for the viewer last only as long as the panel: a QTemporaryDir removes its
// folder when it is destroyed.
DocumentsPanel::~DocumentsPanel() = default;

// A record number below 1 stands for no claim: reload then leaves the list empty and attachFiles
// refuses. writable must be set before reload, whose last step enables the buttons from it.
void DocumentsPanel::showFor(int recordNumber, bool writable) {
    recordNumber_ = recordNumber;
    writable_ = writable;
    reload();
}

void DocumentsPanel::reload() {
    // Taken before the list is cleared, which loses the current row; it is -1 when there was none.
    const int row = LstDocuments->currentIndex().row();
    // Emptied before the list, so that a row change signalled while the list is cleared finds no
    // document in current() instead of an old one.
    docs_.clear();
    LstDocuments->clear();
    if (recordNumber_ > 0)
        (void)context_.store().readDocuments(recordNumber_, docs_);
    const DocumentFolder folder(context_.dir());
    for (const DocumentRef& d : docs_) {
        const QString path = folder.pathOf(d.hash, d.type);
        QString extent;
        const bool exists = QFileInfo::exists(path);
        // Each PDF is read once for its pages.
        const int pages = exists && d.type == DocumentType::Pdf ? pageCount(path) : 0;
        // A missing file is named first. pageCount gives 0 for a PDF that is not readable, for
        // instance one with a password, so such a file shows its size like an image does.
        if (!exists)
            extent = QStringLiteral("missing");
        else if (pages > 0)
            extent = QStringLiteral("%1 page(s)").arg(pages);
        else
            extent = sizeText(d.size);
        auto* item = new QTreeWidgetItem(LstDocuments,
                                         {documentKindText(d.kind), d.fileName,
                                          d.added.toString(QStringLiteral("MM-dd-yyyy")), extent});
        item->setToolTip(1, d.fileName);
    }
    // Keeps the same row number where it can. After the last of five rows (row 4) is removed, the
    // bound gives row 3; a row of -1 becomes 0. The empty case is left out because the upper bound
    // would be -1, below the lower one.
    if (!docs_.empty())
        LstDocuments->setCurrentItem(
            LstDocuments->topLevelItem(qBound(0, row, int(docs_.size()) - 1)));
    // Needed for an empty list, where no row is made current and the old preview and button states
    // would stay.
    showPreview();
    updateButtons();
}

// Open and Save a Copy need only a chosen row; whatever changes the claim also needs writable_.
// The Delete key relies on this too, as it asks whether Remove is enabled.
void DocumentsPanel::updateButtons() {
    const bool chosen = current() != nullptr;
    CboKind->setEnabled(writable_);
    CmndAttach->setEnabled(writable_);
    LstDocuments->setAcceptDrops(writable_);
    CmndOpen->setEnabled(chosen);
    CmndSaveCopy->setEnabled(chosen);
    CmndRemove->setEnabled(chosen && writable_);
}

// The pointer leads into docs_ and is valid only until the next reload. Null when no row is
// current or the row has no record in docs_.
const DocumentRef* DocumentsPanel::current() const {
    const int row = LstDocuments->currentItem()
                        ? LstDocuments->indexOfTopLevelItem(LstDocuments->currentItem())
                        : -1;
    return row >= 0 && row < int(docs_.size()) ? &docs_[size_t(row)] : nullptr;
}

// Gives 0 for any state but Readable, which reload takes as "show the size instead".
int DocumentsPanel::pageCount(const QString& path) {
    int pages = 0;
    return pdfState(path, &pages) == PdfState::Readable ? pages : 0;
}

// Returns the first page on white, or a null image with the reason in why when the caller passed
// one. box is in device pixels; showPreview has already multiplied it by the screen's ratio.
QImage DocumentsPanel::previewOf(const QString& path, DocumentType type, QSize box, QString* why) {
    QImage page;
    if (type == DocumentType::Pdf) {
        // Told first by qpdf: Qt PDF keeps part of a document it fails to
        // open for the rest of the run.
        FileStatus problem;
        const PdfState state = pdfState(path, nullptr, &problem);
        if (state == PdfState::Unknown) {
            if (why)
                *why =
                    QStringLiteral("The preview cannot show this PDF: %1").arg(problem.message());
            return {};
        }
        if (state == PdfState::Password) {
            if (why)
                *why = QStringLiteral("The preview cannot show this PDF: it is protected by a "
                                      "password. Open it to read it.");
            return {};
        }
        // Only a Readable PDF reaches the renderer. Any state left over keeps page null and so
        // ends in the message below, as does a rendering that fails.
        if (state == PdfState::Readable)
            page = documents_engine::functions()->renderFirstPage(path, box);
        if (page.isNull()) {
            if (why)
                *why = QStringLiteral("The preview cannot show this PDF: it is damaged or not "
                                      "complete. Open it to try another viewer.");
            return {};
        }
    } else {
        QImageReader reader(path);
        // Cameras often store a turned photo with an orientation mark; this applies the mark so
        // the preview stands upright.
        reader.setAutoTransform(true);
        // The size is asked before decoding so that the reader can scale while it reads. An image
        // of 1000 x 2000 in a box of 150 x 194 becomes 97 x 194. A format that cannot tell its
        // size is read unscaled.
        const QSize full = reader.size();
        if (full.isValid())
            reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
        page = reader.read();
        if (page.isNull()) {
            if (why)
                *why = QStringLiteral("The preview cannot show this image (%1). Open it to see "
                                      "it.")
                           .arg(reader.errorString());
            return {};
        }
    }
    if (page.isNull()) {
        if (why)
            *why = QStringLiteral("The preview cannot show this document.");
        return {};
    }
    // A page is white whatever the window's colours: its own text stays
    // readable on a dark desktop.
    QImage out(page.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, page);
    p.end();
    return out;
}

// The old picture and tooltip are cleared first, since the early returns below set only a text.
// Each way out also sets the accessible description, so a screen reader does not hear about the
// previous document.
void DocumentsPanel::showPreview() {
    const DocumentRef* d = current();
    LblPreview->setPixmap(QPixmap());
    LblPreview->setToolTip(QString());
    if (!d) {
        LblPreview->setText(docs_.empty() ? QStringLiteral("No documents.") : QString());
        LblPreview->setAccessibleDescription(LblPreview->text());
        return;
    }
    const QString path = DocumentFolder(context_.dir()).pathOf(d->hash, d->type);
    if (!QFileInfo::exists(path)) {
        LblPreview->setText(
            QStringLiteral("The stored file of this document is missing: attach it again."));
        LblPreview->setAccessibleDescription(LblPreview->text());
        return;
    }
    QString why;
    // At a pixel ratio of 2, a box of 140 x 180 is rendered as 280 x 360. Setting the same ratio
    // on the pixmap brings it back to 140 x 180 on the label, but sharp.
    const QSize box = LblPreview->contentsRect().size();
    const QImage image = previewOf(path, d->type, box * devicePixelRatio(), &why);
    if (image.isNull()) {
        LblPreview->setText(why);
        LblPreview->setAccessibleDescription(why);
        // The whole text also where a large font overflows the page's box.
        LblPreview->setToolTip(why);
        return;
    }
    QPixmap pm = QPixmap::fromImage(image);
    pm.setDevicePixelRatio(devicePixelRatio());
    LblPreview->setPixmap(pm);
    LblPreview->setAccessibleDescription(QStringLiteral("First page of %1").arg(d->fileName));
}

// Used by both the Attach button and a drop. Files are taken one by one: a failure is reported and
// the next file still gets its turn.
void DocumentsPanel::attachFiles(const QStringList& paths) {
    if (!writable_ || recordNumber_ < 1)
        return;
    // The one kind chosen in the combo applies to every file of this call.
    const DocumentKind kind = DocumentKind(CboKind->currentIndex() + 1);
    bool any = false;
    for (const QString& path : paths) {
        const FileStatus st =
            attachDocument(context_.store(), recordNumber_, path, kind, clock::today());
        if (st) {
            any = true;
            continue;
        }
        // A refused file is the user's to mend; a file that cannot be
        // written is a FILE ERROR.
        if (st.error == FileStatus::NotSystemError)
            messageBox(this, st.message(), Title, Buttons::Ok, Icon::Exclamation);
        else
            context_.check(st, this);
    }
    reload();
    // The last row becomes current in place of the one reload kept. The signal goes out once per
    // call, however many files were attached, and not at all when none was.
    if (any) {
        LstDocuments->setCurrentItem(LstDocuments->topLevelItem(int(docs_.size()) - 1));
        Q_EMIT documentsChanged(recordNumber_);
    }
}

void DocumentsPanel::onCmndAttachClicked() {
    const QStringList files = chooseFiles(this);
    attachFiles(files);
    LstDocuments->setFocus();
}

void DocumentsPanel::onCmndOpenClicked() {
    const DocumentRef* d = current();
    if (!d)
        return;
    // The viewer gets a copy it cannot change; the stored file stays as it
    // was attached.
    if (!openedCopies_ || !openedCopies_->isValid())
        openedCopies_ = std::make_unique<QTemporaryDir>();
    const QString source = DocumentFolder(context_.dir()).pathOf(d->hash, d->type);
    // A folder per document, named from the start of its hash, keeps two different documents both
    // called "scan.pdf" apart.
    const QString copyDir = openedCopies_->filePath(d->hash.left(12));
    if (!context_.check(fileops::makeDir(copyDir), this))
        return;
    const QString target = copyDir + QLatin1Char('/') + safeName(*d);
    // A copy made by an earlier Open is used again, so opening a document twice does not write to
    // a file the viewer may still hold.
    if (!QFileInfo::exists(target)) {
        if (!context_.check(fileops::copy(source, target, target + QStringLiteral(".tmp")), this))
            return;
        // Done after the copy, which has to be able to write the target.
        QFile::setPermissions(target, QFileDevice::ReadOwner);
    }
    if (!openInViewer(target))
        messageBox(this,
                   QStringLiteral("No program of this desktop opens %1 files.")
                       .arg(documentExtension(d->type).toUpper()),
                   Title, Buttons::Ok, Icon::Exclamation);
}

void DocumentsPanel::onCmndSaveCopyClicked() {
    const DocumentRef* d = current();
    if (!d)
        return;
    const QString target = chooseCopyTarget(this, safeName(*d));
    if (target.isEmpty())
        return;
    const QString source = DocumentFolder(context_.dir()).pathOf(d->hash, d->type);
    context_.check(fileops::copy(source, target, target + QStringLiteral(".tmp")), this);
}

void DocumentsPanel::onCmndRemoveClicked() {
    const DocumentRef* d = current();
    if (!d || !writable_)
        return;
    // No is the default button, so pressing Enter by habit after the Delete key removes nothing.
    if (messageBox(this,
                   QStringLiteral("Selecting YES removes the %1 \"%2\" from this claim. Are you "
                                  "sure?")
                       .arg(documentKindText(d->kind), d->fileName),
                   Title, Buttons::YesNoDefaultNo, Icon::Question) != Answer::Yes)
        return;
    // Copied out because d points into docs_, which reload empties.
    const QString hash = d->hash;
    context_.check(detachDocument(context_.store(), recordNumber_, hash), this);
    // Reloaded whether or not the removal succeeded, so the list shows what the store gives now.
    reload();
    LstDocuments->setFocus();
    Q_EMIT documentsChanged(recordNumber_);
}

// Handles drops and the Delete key for the list and its viewport. Returning true keeps the event
// from the tree widget; whatever is not handled goes on to the base class.
bool DocumentsPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        // While dragging, it is enough that the data holds URLs; whether they are local files is
        // checked at the drop.
        if (writable_ && e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        QStringList paths;
        // Web addresses are left out; a drop with no local file at all is passed on unhandled.
        for (const QUrl& u : e->mimeData()->urls())
            if (u.isLocalFile())
                paths << u.toLocalFile();
        if (writable_ && !paths.isEmpty()) {
            e->acceptProposedAction();
            attachFiles(paths);
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        if (watched == LstDocuments && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
            CmndRemove->isEnabled()) {
            // Goes through the button, so the key gets the same question and the same checks as a
            // click.
            CmndRemove->click();
            return true;
        }
        break;
    default:
        break;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace vx
