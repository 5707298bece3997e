// The documents of the CLAIM DETAILS window: attached from the file chooser
// and by a drop, listed with their pages or size, previewed (a PDF's first
// page, an image; a PDF that cannot be shown says so), opened as a
// read-only copy, saved as a copy, removed after a question.
#include "claims/frm_claim_details.h"
#include "claims/frm_update.h"
#include "claims/gui_documents_panel.h"
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "packages/documents_engine.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "store/claim_store.h"
#include "store/documents.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <sys/stat.h>

#include <memory>

using namespace vx;

namespace {

// A one-page PDF that looks like an insurer's letter.
void writeEob(const QString& path) {
    // The writer is declared before the painter, so the painter is destroyed first and ends the
    // page. The PDF is therefore complete on disk when the function returns.
    QPdfWriter w(path);
    w.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dots per inch one drawing unit is one point, so the coordinates below are points and a
    // Letter page is 612 by 792.
    w.setResolution(72);
    QPainter p(&w);
    QFont big = p.font();
    big.setPixelSize(28);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QPoint(50, 80), QStringLiteral("EXPLANATION OF BENEFITS"));
    QFont small = big;
    small.setPixelSize(14);
    small.setBold(false);
    p.setFont(small);
    const char* const lines[] = {"Member: Bob", "Provider: Dr. Smith", "Service date: 02-20-2026",
                                 "Billed: 125.00   Allowed: 90.00   Paid: 72.00", "You owe: 18.00"};
    int y = 130;
    for (const char* l : lines) {
        p.drawText(QPoint(50, y), QString::fromLatin1(l));
        y += 26;
    }
    // The last argument is a height, not a bottom edge. After five lines y is 130 + 5 * 26 = 260,
    // so the frame runs from 40 down to 300, below the last baseline at 234. The lower half of the
    // page stays blank, which the preview check relies on.
    p.drawRect(40, 40, 520, y);
}

// Joins the four columns of each top-level row into one string, so a whole list can be compared in
// one check and a failure prints readable rows.
QStringList rows(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = list->topLevelItem(i);
        out << QStringList{it->text(0), it->text(1), it->text(2), it->text(3)}.join(
            QStringLiteral(" | "));
    }
    return out;
}

} // namespace

// Qt Test calls init and cleanup around each test function, and around each data row of one, so
// every case starts with its own program and empty temporary folders.
class TestDocumentsPanel : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init();
    void cleanup();
    void attachPreviewOpenSaveRemove();
    void previewSaysWhatItCannotShow_data();
    void previewSaysWhatItCannotShow();
    void droppedFilesAreAttached();

  private:
    std::unique_ptr<vxtest::ProgramTestSetup> setup;
    // The program's data folder. The files to attach live in a separate folder, so a test can tell
    // a stored or opened copy from its source.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTemporaryDir> files;
    std::unique_ptr<Program> p;
};

void TestDocumentsPanel::init() {
    // The fixed date is what the list later shows as 03-10-2026 for newly attached documents.
    setup = std::make_unique<vxtest::ProgramTestSetup>(QDate(2026, 3, 10));
    dir = std::make_unique<QTemporaryDir>();
    files = std::make_unique<QTemporaryDir>();
    // The data file must be in place before the program starts on this folder.
    vxtest::writeFile(dir->filePath(QStringLiteral("vorantix.dat")), vxtest::twoClaimFile());
    p = vxtest::startProgram(dir->path());
    QVERIFY(p);
    p->finishStartUp();
    QVERIFY(p->updateWindow());
    // Comes last, so that a message from the start-up is not counted by a test.
    msgtest::clearCalls();
}

void TestDocumentsPanel::cleanup() {
    // Undoes the module path set by the "no module" row. cleanup also runs after a failed or
    // skipped test, so the path cannot reach the next one.
    documents_engine::useModuleFile(QString());
    // The program goes before the folder it works in is deleted.
    p.reset();
    dir.reset();
    files.reset();
    setup.reset();
}

void TestDocumentsPanel::attachPreviewOpenSaveRemove() {
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    DocumentsPanel* d = w->Documents;
    QVERIFY(d);
    const QString eob = files->filePath(QStringLiteral("EOB march.pdf"));
    writeEob(eob);
    const QString png = files->filePath(QStringLiteral("receipt.png"));
    QImage receipt(300, 400, QImage::Format_RGB32);
    receipt.fill(QColor(250, 248, 230));
    {
        // The inner scope ends the painter before the image is saved.
        QPainter rp(&receipt);
        rp.drawText(QRect(0, 0, 300, 80), Qt::AlignCenter, QStringLiteral("RECEIPT  $25.50"));
    }
    QVERIFY(receipt.save(png));
    // Has the name of a PDF but not the content, so a check of the extension alone would let it
    // through.
    const QString text = files->filePath(QStringLiteral("notes.pdf"));
    vxtest::writeFile(text, "not a pdf\n");

    // Attach... as the kind chosen: the refused file is said, the others kept.
    d->chooseFiles = [&](QWidget*) { return QStringList{eob, text}; };
    // The combo box has no entry for the value 0: the entry for a kind sits at its enum value less
    // one.
    d->CboKind->setCurrentIndex(int(DocumentKind::Eob) - 1);
    d->CmndAttach->click();
    // One message for a batch of two files: the good one adds none.
    QCOMPARE(msgtest::calls().size(), 1);
    QVERIFY(msgtest::calls()[0].text.contains(QStringLiteral("notes.pdf: not a PDF")));
    d->chooseFiles = [&](QWidget*) { return QStringList{png}; };
    d->CboKind->setCurrentIndex(int(DocumentKind::Receipt) - 1);
    d->CmndAttach->click();
    // The size of the PNG depends on the encoder, so the expected text is worked out from the
    // file. From 1024 bytes on it is rounded to the nearest KB: 1500 bytes give 2012 / 1024 = 1
    // KB, 1536 give 2048 / 1024 = 2 KB.
    QCOMPARE(rows(d->LstDocuments),
             (QStringList{QStringLiteral("EOB | EOB march.pdf | 03-10-2026 | 1 page(s)"),
                          QStringLiteral("Receipt | receipt.png | 03-10-2026 | %1")
                              .arg(QFileInfo(png).size() < 1024
                                       ? QStringLiteral("%1 bytes").arg(QFileInfo(png).size())
                                       : QStringLiteral("%1 KB").arg((QFileInfo(png).size() + 512) /
                                                                     1024))}));
    // Written at once, for the claim the window shows.
    std::vector<DocumentRef> stored;
    // Read while the window is still open and nothing has been confirmed. The list is kept,
    // because the removal check at the end needs the hash of its first entry.
    QVERIFY(p->store().readDocuments(2, stored));
    QCOMPARE(stored.size(), size_t(2));

    // The preview of the EOB: a page, mostly white, with dark text on it.
    d->LstDocuments->setCurrentItem(d->LstDocuments->topLevelItem(0));
    QVERIFY(d->LblPreview->pixmap().isNull() == false);
    const QImage shown = d->LblPreview->pixmap().toImage();
    QVERIFY(shown.width() > 50 && shown.height() > shown.width());
    // Samples every second pixel both ways, a quarter of the image. The low limit of 20 leaves
    // room for scaling and fonts but still fails a blank page.
    int dark = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            if (qGray(shown.pixel(x, y)) < 100)
                ++dark;
    QVERIFY(dark > 20);
    // Near the bottom edge nothing is drawn, so this pixel must be pure white: the page is painted
    // on an opaque white ground, not on the window's colour.
    QCOMPARE(qGray(shown.pixel(shown.width() / 2, shown.height() - 5)), 255);

    // Open: the viewer gets a read-only copy of the same bytes.
    QString opened;
    // Stands in for the desktop's viewer: it keeps the path and reports success, so nothing is
    // launched.
    d->openInViewer = [&](const QString& path) {
        opened = path;
        return true;
    };
    d->LstDocuments->setFocus();
    QTest::keyClick(d->LstDocuments, Qt::Key_Return);
    QVERIFY(!opened.isEmpty());
    QCOMPARE(QFileInfo(opened).fileName(), QStringLiteral("EOB march.pdf"));
    QCOMPARE(vxtest::readFile(opened), vxtest::readFile(eob));
    struct stat ob {};
    QCOMPARE(::stat(QFile::encodeName(opened).constData(), &ob), 0);
    // The mask drops the file type bits. 0400 means the owner may read and nobody may write.
    QCOMPARE(ob.st_mode & 0777, mode_t(0400));
    // The viewer works on a copy outside the data folder, never on the stored file.
    QVERIFY(!opened.startsWith(dir->path()));

    // Save a Copy As...: the same bytes, owner-only.
    const QString copy = files->filePath(QStringLiteral("copy.pdf"));
    // Also checks the suggested name: with any other, no target is returned, no copy is written
    // and the comparison below fails.
    d->chooseCopyTarget = [&](QWidget*, const QString& suggested) {
        return suggested == QLatin1String("EOB march.pdf") ? copy : QString();
    };
    d->CmndSaveCopy->click();
    QCOMPARE(vxtest::readFile(copy), vxtest::readFile(eob));
    struct stat sb {};
    QCOMPARE(::stat(QFile::encodeName(copy).constData(), &sb), 0);
    QCOMPARE(sb.st_mode & 0777, mode_t(0600));

    // Screenshots are taken only when this variable names a folder; an ordinary run skips the
    // block.
    const QString shots = qEnvironmentVariable("VORANTIX_DOCUMENTS_SHOTS");
    if (!shots.isEmpty()) {
        w->adjustSize();
        QCoreApplication::processEvents();
        // The first row is already current, and selecting it again would signal no change. Going
        // to the second row and back makes the preview be drawn anew at the present size.
        d->LstDocuments->setCurrentItem(d->LstDocuments->topLevelItem(1));
        d->LstDocuments->setCurrentItem(d->LstDocuments->topLevelItem(0));
        w->grab().save(shots + QStringLiteral("/claim_details_documents.png"));
        QPalette darkPalette;
        darkPalette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        darkPalette.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
        darkPalette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        darkPalette.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
        darkPalette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        darkPalette.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
        darkPalette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
        QApplication::setPalette(darkPalette);
        QFont f = QApplication::font();
        f.setPointSize(14);
        QApplication::setFont(f);
        QCoreApplication::processEvents();
        w->adjustSize();
        QCoreApplication::processEvents();
        // The same detour after the new palette and font. It ends on the first row, the one the
        // removal below expects to be current.
        d->LstDocuments->setCurrentItem(d->LstDocuments->topLevelItem(1));
        d->LstDocuments->setCurrentItem(d->LstDocuments->topLevelItem(0));
        w->grab().save(shots + QStringLiteral("/claim_details_documents_dark_14pt.png"));
        QApplication::setPalette(QPalette());
    }

    // Remove asks first; No keeps it, Yes removes it and its stored file.
    msgtest::clearCalls();
    // The answer is queued before the key press, because the question is asked and answered inside
    // that call.
    msgtest::queueAnswer(Answer::No);
    QTest::keyClick(d->LstDocuments, Qt::Key_Delete);
    QCOMPARE(d->LstDocuments->topLevelItemCount(), 2);
    QVERIFY(msgtest::calls()[0].text.contains(QStringLiteral("EOB \"EOB march.pdf\"")));
    msgtest::queueAnswer(Answer::Yes);
    d->CmndRemove->click();
    QCOMPARE(rows(d->LstDocuments).size(), 1);
    QVERIFY(rows(d->LstDocuments)[0].startsWith(QStringLiteral("Receipt")));
    // The path is built from the hash read before the removal, as the store no longer lists this
    // document.
    QVERIFY(
        !QFileInfo::exists(DocumentFolder(dir->path()).pathOf(stored[0].hash, DocumentType::Pdf)));
}

// The first column picks how the file is made, the second is a part of the text the preview must
// show.
void TestDocumentsPanel::previewSaysWhatItCannotShow_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("damaged pdf") << "damaged"
                                 << "it is damaged";
    QTest::newRow("encrypted pdf") << "encrypted"
                                   << "protected by a password";
    // Attached and listed all the same; the preview names the module.
    QTest::newRow("documents module missing")
        << "no module"
        << "gone/vorantix-documents.so: the program's documents module cannot be loaded: ";
}

void TestDocumentsPanel::previewSaysWhatItCannotShow() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    const QString path = files->filePath(QStringLiteral("x.pdf"));
    if (kind == QLatin1String("damaged")) {
        // Starts with the PDF signature, so it is accepted as one, but breaks off inside its first
        // object.
        vxtest::writeFile(path, "%PDF-1.7\n1 0 obj <</Type /Cat");
    } else if (kind == QLatin1String("no module")) {
        writeEob(path);
        // The folder "gone" is never created, so loading must fail. The expected text holds only
        // the end of the path, since the temporary folder differs from run to run.
        documents_engine::useModuleFile(
            files->filePath(QStringLiteral("gone/vorantix-documents.so")));
    } else {
        const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
        if (qpdf.isEmpty())
            QSKIP("qpdf is not installed");
        const QString plain = files->filePath(QStringLiteral("plain.pdf"));
        writeEob(plain);
        // The user password is not empty, so the file cannot be opened without it. The encrypted
        // result is written to the path that is attached below.
        QCOMPARE(QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("user"),
                                          QStringLiteral("owner"), QStringLiteral("256"),
                                          QStringLiteral("--"), plain, path}),
                 0);
    }
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    w->Documents->attachFiles({path});
    // Stored all the same: it is a PDF by its first bytes.
    QCOMPARE(w->Documents->LstDocuments->topLevelItemCount(), 1);
    // No row is selected by the test: attaching alone must bring the new document into the
    // preview.
    QVERIFY(w->Documents->LblPreview->pixmap().isNull());
    QVERIFY2(w->Documents->LblPreview->text().contains(said),
             qPrintable(w->Documents->LblPreview->text()));
    // Whole in the tool tip, where a large font overflows the box.
    QCOMPARE(w->Documents->LblPreview->toolTip(), w->Documents->LblPreview->text());
}

void TestDocumentsPanel::droppedFilesAreAttached() {
    FrmClaimDetails* w = vxtest::openClaimDetails(*p);
    QVERIFY(w);
    const QString eob = files->filePath(QStringLiteral("dropped.pdf"));
    writeEob(eob);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(eob)});
    // Item views receive drag and drop events on their viewport, not on the outer widget.
    QWidget* target = w->Documents->LstDocuments->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the result can be checked on the next line. The enter event
    // must be accepted first, as in a real drag a drop only follows an accepted enter.
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCOMPARE(w->Documents->LstDocuments->topLevelItemCount(), 1);
    QCOMPARE(w->Documents->LstDocuments->topLevelItem(0)->text(1), QStringLiteral("dropped.pdf"));
}

QTEST_MAIN(TestDocumentsPanel)
#include "test_documents_panel.moc"
