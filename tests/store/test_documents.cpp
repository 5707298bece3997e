// A claim's documents: taken by their content, stored once under their
// SHA-256, kept with the claim through its changes, and never half-stored
// when a read or a write fails at any step.
#include "common/support.h"
#include "platform/file_ops.h"
#include "store/claim_documents.h"
#include "store/claim_store.h"
#include "store/details_db.h"
#include "store/documents.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace vx;
using vxtest::makeClaim;
using vxtest::readFile;
using vxtest::writeFile;

namespace {

// Fixed rather than read from the clock, so that the added date read back from a fresh store can
// be compared exactly.
const QDate Today(2026, 12, 31);

// What counts for the type is the %PDF- at the start. The tests also work out the stored file's
// name as sha256(tinyPdf()), so this must give the same bytes on every call.
QByteArray tinyPdf() {
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n"
                             "%%EOF\n");
}
// The length 16 must be given because the header holds zero bytes: 8 bytes of PNG signature, 4 of
// chunk length and 4 for IHDR. Without it the array would end at the first zero, after 8 bytes.
// The 40 bytes of 'p' are filler, so this is a PNG by its start alone.
QByteArray pngBytes() {
    return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(40, 'p');
}

// Lower-case hex, 64 characters, the same form as DocumentRef::hash and the stored file names, so
// the tests can compare it with either directly.
QString sha256(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// Every file under the documents folder, relative to it.
QStringList storedFiles(const QString& dir) {
    // Hidden and System make the listing take in dot files and broken links too, so that a
    // leftover of any kind shows. When no documents folder has been made yet, the list is empty.
    QStringList out;
    const QString top = dir + QStringLiteral("/documents");
    QDirIterator it(top, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(top).relativeFilePath(it.next());
    // The iterator promises no order, and callers compare whole lists.
    out.sort();
    return out;
}

// Three claims, which the tests address by record number: Ann is 1, Bob is 2 and Dee is 3.
// Deleting one moves the later ones down.
void makeFolder(const QString& dir) {
    writeFile(dir + QStringLiteral("/vorantix.dat"),
              vxtest::claimFile({makeClaim({"Ann", "01-05-2026", "Clinic", "claim-a", 12000}),
                                 makeClaim({"Bob", "02-01-2026", "Dr. Smith", "claim-b", 5000}),
                                 makeClaim({"Dee", "04-01-2026", "Dentist", "claim-c", 300})}));
}

// QVERIFY returns from its function without a value, so it cannot be used in one that returns a
// list; must() checks the read here instead.
QStringList namesOf(ClaimStore& store, int n) {
    std::vector<DocumentRef> docs;
    vxtest::must(store.readDocuments(n, docs), "read documents");
    QStringList names;
    for (const DocumentRef& d : docs)
        names << d.fileName;
    return names;
}

} // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the _data slots. A _data slot
// fills the rows for the test of the same name, which then runs once per row, with init before and
// cleanup after it.
class TestDocuments : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The planned failures are shared by the whole process. A check that fails returns from its
    // test at once and may leave one armed, so it is cleared on both sides of every test and row.
    void init() { faults::reset(); }
    void cleanup() { faults::reset(); }
    void takenByContent_data();
    void takenByContent();
    void storedOnceAndRemovedWithTheLastReference();
    void documentsFollowTheClaim();
    void failureAtAnyStepLeavesNothing_data();
    void failureAtAnyStepLeavesNothing();
    void linksAreFollowedNeverWrittenThrough();
    void tooLargeOrNotAFile();
    void versionOneFileIsBroughtForward();
    void checkFindsMissingChangedAndStrayFiles();
    void restoreOfAnOlderCopySaysWhatIsMissing();
};

// A file's name says nothing; its first bytes decide.
void TestDocuments::takenByContent_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("storedAs"); // the extension, or "" when refused
    QTest::addColumn<QString>("refusal");  // part of the refusal's text

    QTest::newRow("pdf") << "eob.pdf" << tinyPdf() << "pdf"
                         << "";
    QTest::newRow("pdf named as a picture") << "scan.jpg" << tinyPdf() << "pdf"
                                            << "";
    // Only the start is looked at to tell the type: a PDF that no reader could open is still
    // taken, since the bytes are kept, not judged.
    QTest::newRow("damaged pdf is still a pdf")
        << "bad.pdf" << QByteArray("%PDF-1.7\n\xff\xfe garbage", 20) << "pdf"
        << "";
    QTest::newRow("png") << "receipt" << pngBytes() << "png"
                         << "";
    // The stored extension comes from the type found, not from the name given: photo.jpeg is
    // stored as .jpg, and fax.tiff below as .tif.
    QTest::newRow("jpeg") << "photo.jpeg" << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10) << "jpg"
                          << "";
    // TIFF begins with its byte order, II or MM, and then the number 42 written in that order: '*'
    // then 0 here, 0 then '*' in the next row. Both forms need a row of their own.
    QTest::newRow("tiff, little-endian") << "fax.tif" << QByteArray("II*\0\x08\0\0\0", 8) << "tif"
                                         << "";
    QTest::newRow("tiff, big-endian") << "fax.tiff" << QByteArray("MM\0*\0\0\0\x08", 8) << "tif"
                                      << "";
    QTest::newRow("gif named pdf") << "bill.pdf" << QByteArray("GIF89a\x01\0\x01\0", 10) << ""
                                   << "bill.pdf: not a PDF, PNG, JPEG or TIFF file (it is a GIF "
                                      "image)";
    QTest::newRow("text named pdf") << "notes.pdf" << QByteArray("Paid $40 at the desk\n") << ""
                                    << "(it is text)";
    // A .docx is a ZIP archive, and its first bytes cannot tell the two apart, so the refusal
    // names both.
    QTest::newRow("office document") << "letter.docx" << QByteArray("PK\x03\x04\x14\0", 6) << ""
                                     << "a ZIP archive or an office document";
    QTest::newRow("empty") << "empty.pdf" << QByteArray() << ""
                           << "an empty file";
    // A leading dash, quotes, a tab, a star and letters beyond ASCII must come back unchanged as
    // the document's name. They cannot upset the stored path, which is built from the hash.
    QTest::newRow("any characters in the name")
        << QString::fromUtf8("-Ärzte \"rechnung\"\t2026 ★ ;rm.pdf") << tinyPdf() << "pdf"
        << "";
}

// Attaches one source file to claim 2 and follows it both ways: a refused row must leave neither a
// file nor a reference, while an accepted row is checked in the folder, in its permissions and
// through a second store.
void TestDocuments::takenByContent() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, storedAs);
    QFETCH(QString, refusal);
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString source = tmp.filePath(QStringLiteral("in/")) + name;
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("in"))));
    writeFile(source, bytes);
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    DocumentRef doc;
    const FileStatus st = attachDocument(store, 2, source, DocumentKind::Eob, Today, &doc);
    // An empty extension marks a row that must be refused.
    if (storedAs.isEmpty()) {
        QVERIFY(!st);
        QVERIFY2(st.message().contains(refusal), qPrintable(st.message()));
        QVERIFY(storedFiles(tmp.path()).isEmpty());
        QVERIFY(namesOf(store, 2).isEmpty());
        return;
    }
    QVERIFY2(st, qPrintable(st.message()));
    const QString hash = sha256(bytes);
    // The file lies in a subfolder named after the first two hex digits: a PDF whose hash starts
    // with ab12 is found at ab/ab12... with .pdf at the end. Comparing the whole list also proves
    // that no working file was left beside it.
    QCOMPARE(storedFiles(tmp.path()),
             QStringList{hash.left(2) + QLatin1Char('/') + hash + QLatin1Char('.') + storedAs});
    const QString stored = DocumentFolder(tmp.path()).pathOf(hash, doc.type);
    QCOMPARE(readFile(stored), bytes);
    struct stat sb {};
    QCOMPARE(::stat(QFile::encodeName(stored).constData(), &sb), 0);
    // The mask drops the file type bits that stat puts in the same field. 0600 means the owner
    // alone can read and write the document.
    QCOMPARE(sb.st_mode & 0777, mode_t(0600));
    // Read back by a fresh start, as it was given.
    ClaimStore again(tmp.path());
    QVERIFY(again.load());
    std::vector<DocumentRef> docs;
    QVERIFY(again.readDocuments(2, docs));
    QCOMPARE(docs.size(), size_t(1));
    QCOMPARE(docs[0].fileName, name);
    QCOMPARE(docs[0].hash, hash);
    QCOMPARE(docs[0].size, qint64(bytes.size()));
    QCOMPARE(docs[0].added, Today);
    QCOMPARE(docs[0].kind, DocumentKind::Eob);
}

// The same bytes come in under two names and for two claims. There must be one stored file and two
// references, each with its own name, and the file must go with the second detach, not the first.
void TestDocuments::storedOnceAndRemovedWithTheLastReference() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString a = tmp.filePath(QStringLiteral("a.pdf"));
    const QString copy = tmp.filePath(QStringLiteral("copy of a.pdf"));
    writeFile(a, tinyPdf());
    writeFile(copy, tinyPdf());
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    QVERIFY(attachDocument(store, 1, a, DocumentKind::Eob, Today));
    QVERIFY(attachDocument(store, 2, copy, DocumentKind::Bill, Today));
    // Once a claim is enough.
    const FileStatus twice = attachDocument(store, 1, copy, DocumentKind::Letter, Today);
    // What decides is the content: the third attach has another name and another kind than the
    // first, and is refused all the same because claim 1 already holds that hash.
    QVERIFY(!twice);
    QVERIFY(twice.message().contains(QStringLiteral("already")));
    QCOMPARE(storedFiles(tmp.path()).size(), 1);
    QCOMPARE(namesOf(store, 1), QStringList{QStringLiteral("a.pdf")});
    QCOMPARE(namesOf(store, 2), QStringList{QStringLiteral("copy of a.pdf")});

    const QString hash = sha256(tinyPdf());
    bool found = false;
    QVERIFY(detachDocument(store, 1, hash, &found));
    QVERIFY(found);
    QVERIFY(namesOf(store, 1).isEmpty());
    QCOMPARE(storedFiles(tmp.path()).size(), 1); // claim 2 still has it
    QVERIFY(detachDocument(store, 2, hash, &found));
    QVERIFY(found);
    QVERIFY(storedFiles(tmp.path()).isEmpty());
    // Detaching what is not there succeeds and reports it through found. The flag is still true
    // from the call before, so this also proves that the call sets it to false.
    QVERIFY(detachDocument(store, 2, hash, &found));
    QVERIFY(!found);
}

// References hang off the claim, not its record number; clearing the other
// details keeps them.
void TestDocuments::documentsFollowTheClaim() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString a = tmp.filePath(QStringLiteral("dentist.pdf"));
    writeFile(a, tinyPdf());
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    QVERIFY(attachDocument(store, 3, a, DocumentKind::Receipt, Today));
    ClaimDetails d;
    // A log is written and then replaced by empty details. Clearing a claim's details that way
    // must not take its document references along.
    d.log = {{Today, QStringLiteral("sent")}};
    QVERIFY(store.writeDetails(3, d));
    QVERIFY(store.writeDetails(3, ClaimDetails{}));
    // Dee's claim moves from number 3 to 2 and Bob's from 2 to 1. The document must now show under
    // 2, and nothing under 1.
    QVERIFY(store.deleteClaim(1));
    QCOMPARE(namesOf(store, 2), QStringList{QStringLiteral("dentist.pdf")});
    QVERIFY(namesOf(store, 1).isEmpty());
    // A second store reads the files again, so the result does not rest on what the first one
    // holds in memory.
    ClaimStore again(tmp.path());
    QVERIFY(again.load());
    QVERIFY(again.openDetails());
    QCOMPARE(namesOf(again, 2), QStringList{QStringLiteral("dentist.pdf")});
}

// A failed read, write, flush or rename at any step (a full disk, a file
// that fails to read half-way): no document is half-stored and the claim's
// list is as before.  With every call after it failing too (a run that ends
// there) a whole stored file may stay behind, for check to find, but never
// a part of one.
void TestDocuments::failureAtAnyStepLeavesNothing_data() {
    QTest::addColumn<bool>("onwards");
    QTest::newRow("one call fails") << false;
    QTest::newRow("the run ends there") << true;
}

// Attaches the same file again and again while call k fails, with k rising from 1, until an attach
// finishes without reaching call k. If an attach needs 12 calls, the rounds 1 to 12 each meet a
// failure and round 13 ends the loop.
void TestDocuments::failureAtAnyStepLeavesNothing() {
    QFETCH(bool, onwards);
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString first = tmp.filePath(QStringLiteral("first.png"));
    writeFile(first, pngBytes());
    const QString source = tmp.filePath(QStringLiteral("bill.pdf"));
    // About 3 MiB of blanks after the PDF, so that failures can also fall in the middle of the
    // copying and not just at its ends.
    writeFile(source, tinyPdf() + QByteArray(3 << 20, ' ')); // several pieces
    {
        ClaimStore store(tmp.path());
        QVERIFY(store.load());
        QVERIFY(attachDocument(store, 1, first, DocumentKind::Eob, Today));
    }
    const QStringList before = storedFiles(tmp.path());
    const DocumentFolder folder(tmp.path());
    int steps = 0;
    for (int k = 1;; ++k) {
        // A bound, so that an attach that never succeeds fails the test instead of looping for
        // ever.
        QVERIFY(k < 500);
        // Each round starts with a store read from disk, loaded and opened before the failure is
        // armed. That way k counts the calls of the attach alone, and no state in memory carries
        // over from a failed round.
        ClaimStore store(tmp.path());
        QVERIFY(store.load());
        QVERIFY(store.openDetails());
        faults::failCall(k, ENOSPC, onwards);
        const FileStatus st = attachDocument(store, 1, source, DocumentKind::Bill, Today);
        // Taken before the reset, so that it is the count for this attach.
        const int made = faults::callsMade();
        faults::reset();
        if (st && made < k)
            break; // finished before the failing call
        if (st) {
            // A failed call that was gone round (a read tried again): then
            // the document is whole and listed; taken away to go on.
            QCOMPARE(namesOf(store, 1),
                     (QStringList{QStringLiteral("first.png"), QStringLiteral("bill.pdf")}));
            QCOMPARE(storedFiles(tmp.path()).size(), 2);
            QVERIFY(detachDocument(store, 1, sha256(readFile(source))));
            continue;
        }
        // Counts the rounds in which the attach reported the failure.
        ++steps;
        if (!onwards) {
            // With a single failure the calls that tidy up still work, so the folder must be
            // exactly as it was.
            QCOMPARE(storedFiles(tmp.path()), before);
        } else {
            // Here tidying up fails too, so something may stay behind. Whatever bears a document's
            // name must match its hash in full; a part of a file may exist only under the working
            // name adding.tmp.
            std::vector<DocumentFolder::Listing> stored;
            QStringList others;
            QVERIFY(folder.list(stored, &others));
            for (const DocumentFolder::Listing& l : stored)
                QCOMPARE(int(folder.health(l.hash, l.type)), int(DocumentFolder::Health::Sound));
            QVERIFY(others.isEmpty() || others == QStringList{QStringLiteral("adding.tmp")});
        }
        ClaimStore look(tmp.path());
        QVERIFY(look.load());
        QVERIFY(look.openDetails());
        QCOMPARE(namesOf(look, 1), QStringList{QStringLiteral("first.png")});
    }
    // Guards against a loop that proves nothing: if no failure reached the attach, it would finish
    // in the first round and every check above would be skipped.
    QVERIFY(steps > 5);
    ClaimStore look(tmp.path());
    QVERIFY(look.load());
    QCOMPARE(namesOf(look, 1),
             (QStringList{QStringLiteral("first.png"), QStringLiteral("bill.pdf")}));
    // Exactly two files: whatever the failed rounds left, adding.tmp included, must be gone or
    // taken into use by the attach that succeeded.
    QCOMPARE(storedFiles(tmp.path()).size(), 2);
}

// Two links are at play. The one given as the source is read through and its own name is recorded;
// the one lying at the stored path must be replaced by a regular file, leaving what it points to
// untouched.
void TestDocuments::linksAreFollowedNeverWrittenThrough() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString real = tmp.filePath(QStringLiteral("real.pdf"));
    writeFile(real, tinyPdf());
    const QString link = tmp.filePath(QStringLiteral("link.pdf"));
    QVERIFY(QFile::link(real, link));
    // A link planted where the stored file goes is replaced, not followed.
    const QString hash = sha256(tinyPdf());
    const QString outside = tmp.filePath(QStringLiteral("outside.txt"));
    writeFile(outside, "keep me");
    // The two-digit subfolder must be there before a link can be put at the stored path.
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("documents/")) + hash.left(2)));
    const QString target = DocumentFolder(tmp.path()).pathOf(hash, DocumentType::Pdf);
    QVERIFY(QFile::link(outside, target));
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    QVERIFY(attachDocument(store, 1, link, DocumentKind::Eob, Today));
    QCOMPARE(readFile(outside), QByteArray("keep me"));
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(readFile(target), tinyPdf());
    QCOMPARE(namesOf(store, 1), QStringList{QStringLiteral("link.pdf")});
}

void TestDocuments::tooLargeOrNotAFile() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString big = tmp.filePath(QStringLiteral("big.pdf"));
    writeFile(big, tinyPdf());
    QVERIFY(QFile::resize(big, MaxDocumentSize + 1)); // sparse
    const QString fifo = tmp.filePath(QStringLiteral("pipe.pdf"));
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so an attach that opened it that way would hang instead of refusing.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    const FileStatus tooBig = attachDocument(store, 1, big, DocumentKind::Eob, Today);
    QVERIFY(!tooBig);
    QVERIFY2(tooBig.message().contains(QStringLiteral("big.pdf: larger than 100 MiB")),
             qPrintable(tooBig.message()));
    // A folder, a pipe and a name with nothing behind it: each refusal must begin with the last
    // part of the path and a colon, so the user can tell which file is meant.
    for (const QString& odd : {tmp.path(), fifo, tmp.filePath(QStringLiteral("gone.pdf"))}) {
        const FileStatus st = attachDocument(store, 1, odd, DocumentKind::Eob, Today);
        QVERIFY(!st);
        QVERIFY(st.message().startsWith(QFileInfo(odd).fileName() + QLatin1Char(':')));
    }
    QVERIFY(storedFiles(tmp.path()).isEmpty());
    QVERIFY(namesOf(store, 1).isEmpty());
    // The largest size taken is taken.
    QVERIFY(QFile::resize(big, MaxDocumentSize));
    QVERIFY(attachDocument(store, 1, big, DocumentKind::Eob, Today));
}

// A file written before documents existed gains their table and keeps its
// details.
void TestDocuments::versionOneFileIsBroughtForward() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    {
        ClaimStore store(tmp.path());
        QVERIFY(store.load());
        ClaimDetails d;
        d.log = {{Today, QStringLiteral("kept")}};
        QVERIFY(store.writeDetails(2, d));
    }
    const QByteArray db = QFile::encodeName(tmp.filePath(QStringLiteral("vorantix.db")));
    sqlite3* h = nullptr;
    QCOMPARE(sqlite3_open(db.constData(), &h), SQLITE_OK);
    // Makes an older file out of a current one: the tables it would lack are dropped, and
    // user_version, the number SQLite keeps in the file for the program's own use, is set back to
    // 1.
    QCOMPARE(sqlite3_exec(h,
                          "DROP TABLE claim_document; DROP TABLE trip; DROP TABLE reimbursement; "
                          "PRAGMA user_version = 1",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(h);
    const QString a = tmp.filePath(QStringLiteral("a.pdf"));
    writeFile(a, tinyPdf());
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    QVERIFY(store.openDetails());
    QCOMPARE(int(store.details().state()), int(DetailsDb::State::Open));
    // The log written before the change must still be there, and the attach after it shows that
    // the new table can be used, not merely that the file opens.
    ClaimDetails d;
    QVERIFY(store.readDetails(2, d));
    QCOMPARE(d.log.size(), size_t(1));
    QVERIFY(attachDocument(store, 2, a, DocumentKind::Eob, Today));
    QCOMPARE(namesOf(store, 2), QStringList{QStringLiteral("a.pdf")});
}

// Puts one fault of each kind into a folder that was in order: a file gone, a file with other
// bytes, a file no claim names and a file that is no document.
void TestDocuments::checkFindsMissingChangedAndStrayFiles() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString a = tmp.filePath(QStringLiteral("a.pdf"));
    const QString b = tmp.filePath(QStringLiteral("b.png"));
    const QString c = tmp.filePath(QStringLiteral("c.pdf"));
    writeFile(a, tinyPdf());
    writeFile(b, pngBytes());
    // The added comment gives c a hash and a stored file of its own; with the same bytes as a it
    // would share a's file.
    writeFile(c, tinyPdf() + "% c\n");
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    QVERIFY(attachDocument(store, 1, a, DocumentKind::Eob, Today));
    QVERIFY(attachDocument(store, 2, b, DocumentKind::Bill, Today));
    QVERIFY(attachDocument(store, 3, c, DocumentKind::Receipt, Today));
    QStringList problems;
    QVERIFY(checkDocumentFolder(store.details(), tmp.path(), problems));
    QCOMPARE(problems, QStringList{});
    const DocumentFolder folder(tmp.path());
    QFile::remove(folder.pathOf(sha256(tinyPdf()), DocumentType::Pdf));
    writeFile(folder.pathOf(sha256(pngBytes()), DocumentType::Png), "changed");
    // A file left by hand, and a stored one whose claim lost it by an outside change.
    writeFile(folder.folder() + QStringLiteral("/stray.txt"), "x");
    const QString cHash = sha256(tinyPdf() + "% c\n");
    sqlite3* h = nullptr;
    QCOMPARE(sqlite3_open(
                 QFile::encodeName(tmp.filePath(QStringLiteral("vorantix.db"))).constData(), &h),
             SQLITE_OK);
    // Meant to hit c's reference alone, the one attached as a Receipt. Its stored file stays, now
    // without a claim.
    QCOMPARE(
        sqlite3_exec(h, "DELETE FROM claim_document WHERE kind = 3", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(h);
    std::vector<std::pair<int, DocumentRef>> missing;
    QVERIFY(missingDocuments(store.details(), tmp.path(), missing));
    // Two, not four: a's file is gone and b's holds other bytes. The two stray files are not
    // counted, because no claim names them.
    QCOMPARE(missing.size(), size_t(2));
    QVERIFY(checkDocumentFolder(store.details(), tmp.path(), problems));
    // The order is part of the check: first the claims' documents by claim number, then the files
    // in the folder that belong to none.
    QCOMPARE(problems.size(), 4);
    QVERIFY(problems[0].contains(QStringLiteral("\"a.pdf\"")) &&
            problems[0].contains(QStringLiteral("claim 1 is missing")));
    QVERIFY(problems[1].contains(QStringLiteral("\"b.png\"")) &&
            problems[1].contains(QStringLiteral("claim 2 is changed")));
    QVERIFY(problems[2].contains(cHash + QStringLiteral(".pdf belongs to no claim")));
    QVERIFY(problems[3].contains(QStringLiteral("stray.txt is not a document's file")));
    // Nothing was deleted.
    QVERIFY(QFileInfo::exists(folder.pathOf(cHash, DocumentType::Pdf)));
    QVERIFY(QFileInfo::exists(folder.folder() + QStringLiteral("/stray.txt")));
}

// Saved copies hold no documents: details put back from one that names a
// document removed since are told.
void TestDocuments::restoreOfAnOlderCopySaysWhatIsMissing() {
    QTemporaryDir tmp;
    makeFolder(tmp.path());
    const QString a = tmp.filePath(QStringLiteral("eob.pdf"));
    writeFile(a, tinyPdf());
    ClaimStore store(tmp.path());
    QVERIFY(store.load());
    QVERIFY(attachDocument(store, 2, a, DocumentKind::Eob, Today));
    const QString copy = tmp.filePath(QStringLiteral("saved.db"));
    QVERIFY(store.details().backupTo(copy));
    QCOMPARE(restoredDocumentsNote(store.details(), tmp.path()), QString());
    // This was the last reference, so the stored file goes too, while the saved copy still names
    // the document.
    QVERIFY(detachDocument(store, 2, sha256(tinyPdf())));
    QVERIFY(storedFiles(tmp.path()).isEmpty());
    QVERIFY(store.details().restoreFrom(copy));
    QVERIFY(store.openDetails());
    // The reference is back although its file is not, so the list alone would not show the loss;
    // the note has to tell it, with the claim, the kind and the name.
    QCOMPARE(namesOf(store, 2), QStringList{QStringLiteral("eob.pdf")});
    const QString note = restoredDocumentsNote(store.details(), tmp.path());
    QVERIFY2(note.contains(QStringLiteral("1 document(s)")) &&
                 note.contains(QStringLiteral("Claim 2: EOB \"eob.pdf\"")),
             qPrintable(note));
}

// Runs with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestDocuments)
#include "test_documents.moc"
