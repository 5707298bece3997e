/*
 * Times two document operations of the program against plain floors that handle the same bytes.
 * Both cases first write a small claim file, open a store on it and make PDF-like files from fixed
 * seeds. attachCase puts the folder back to one starting state before each repetition, while
 * taxPackageCase prepares its 500 documents once and repeats the packaging. Set-up and restoring
 * stay outside timeMs, and a failed check ends the process instead of returning a row.
 */
#include "documents_case.h"

#include "packages/packages.h"
#include "platform/file_ops.h"
#include "store/claim_documents.h"
#include "store/claim_store.h"
#include "store/details_db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

namespace vxbench {

namespace {

// A fixed date in place of the clock, later than the claims written below, so the dates passed to
// the store are the same on each run.
const QDate Today(2026, 12, 31);

// n claims of 2026, one a day.
void writeClaims(const QString& dir, int n) {
    QByteArray bytes;
    for (int i = 0; i < n; ++i) {
        vx::ClaimRecord c;
        c.setRecordNumber(i + 1);
        c.setText(vx::ClaimRecord::Name, i % 2 ? QStringLiteral("Ann") : QStringLiteral("Bob"));
        c.setText(vx::ClaimRecord::ClaimDate,
                  QDate(2026, 1, 1).addDays(i).toString(QStringLiteral("MM-dd-yyyy")));
        c.setText(vx::ClaimRecord::Provider, QStringLiteral("Clinic %1").arg(i % 7));
        // Amounts are in ten-thousandths: claim 1 costs 1.00 and claim 50 costs 50.00. With n up
        // to 365 the dates above stay in 2026, the year the tax package asks for.
        c.setMoney(vx::ClaimRecord::Cost, 10000 * (i + 1));
        bytes.append(c.data(), vx::ClaimRecord::Size);
    }
    QDir().mkpath(dir);
    must(vx::fileops::replace(vx::dataPath(dir, QString::fromLatin1(vx::files::Claims)),
                              dir + QStringLiteral("/claims.tmp"), bytes),
         "claims");
}

// A PDF's first bytes, then random bytes.
QByteArray pdfLike(qint64 size, quint32 seed) {
    // The fill works in whole 4-byte words, so size must be a multiple of 4 to leave no byte
    // unset, and at least 9 for the header. The header is copied after the fill, which would
    // otherwise overwrite it.
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    rng.fillRange(reinterpret_cast<quint32*>(b.data()), size_t(size / 4));
    std::memcpy(b.data(), "%PDF-1.7\n", 9);
    return b;
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Read a piece at a time, hash, write, fsync: the least an attach does.
void attachFloor(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("floor: cannot read");
    const int out = ::open(QFile::encodeName(target).constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        qFatal("floor: cannot write");
    QCryptographicHash h(QCryptographicHash::Sha256);
    // One 1 MiB buffer is reused for the whole file, so memory use does not grow with the size of
    // the document.
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buf.data(), buf.size());
        if (n <= 0)
            break;
        h.addData(QByteArrayView(buf.constData(), qsizetype(n)));
        if (::write(out, buf.constData(), size_t(n)) != n)
            qFatal("floor: write failed");
    }
    ::fsync(out);
    ::close(out);
    (void)h.result();
}

} // namespace

Row attachCase(const QString& dir, int reps) {
    writeClaims(dir, 2);
    const QString source = dir + QStringLiteral("/in/scan.pdf");
    QDir().mkpath(dir + QStringLiteral("/in"));
    writeRaw(source, pdfLike(qint64(50) << 20, 27));
    {
        // The details exist already, as in a household that uses them.
        vx::ClaimStore store(dir);
        // Claim 2 gets the details and claim 1 later the document, so the database file exists
        // before the first timed attach while claim 1 has nothing in it yet.
        must(store.load(), "load");
        vx::ClaimDetails d;
        d.log = {{Today, QStringLiteral("sent")}};
        must(store.writeDetails(2, d), "details");
    }
    const QString db = vx::dataPath(dir, QString::fromLatin1(vx::files::Details));
    QByteArray dbBytes;
    must(vx::fileops::readAll(db, dbBytes), "read details");
    const QString floorTarget = dir + QStringLiteral("/floor.pdf");
    std::vector<double> a, b;
    for (int i = 0; i < reps; ++i) {
        // Without removing the stored documents and restoring the database, a later attach would
        // meet the copy and the reference left by the one before. The store is opened after both
        // steps, so it starts from the restored files.
        QDir(dir + QStringLiteral("/documents")).removeRecursively();
        must(vx::fileops::replace(db, db + QStringLiteral(".tmp"), dbBytes), "restore");
        vx::ClaimStore store(dir);
        must(store.load(), "load");
        a.push_back(timeMs([&] {
            must(vx::attachDocument(store, 1, source, vx::DocumentKind::Eob, Today), "attach");
        }));
        QFile::remove(floorTarget);
        b.push_back(timeMs([&] { attachFloor(source, floorTarget); }));
    }
    return timeRow(QStringLiteral("attach a 50 MiB PDF"), {median(a), median(b)}, 1.5,
                   QStringLiteral("attachDocument (type by the first bytes, streamed copy with "
                                  "SHA-256, fsync, rename, the reference in vorantix.db) vs "
                                  "reading, hashing and writing the file once with fsync"));
}

Row taxPackageCase(const QString& dir, int reps) {
    constexpr int Claims = 50, PerClaim = 10;
    writeClaims(dir, Claims);
    QDir().mkpath(dir + QStringLiteral("/in"));
    {
        vx::ClaimStore store(dir);
        must(store.load(), "load");
        for (int c = 0; c < Claims; ++c)
            for (int k = 0; k < PerClaim; ++k) {
                const QString f = dir + QStringLiteral("/in/doc %1 %2.pdf").arg(c).arg(k);
                // Each document gets its own seed from 1 to 500 (claim index 2, document 3 gives
                // 24). Stored files are found by their hash, so equal contents could share one
                // file and the count below would fall short.
                writeRaw(f, pdfLike(200 * 1024, quint32(c * PerClaim + k + 1)));
                must(vx::attachDocument(store, c + 1, f,
                                        k % 2 ? vx::DocumentKind::Bill : vx::DocumentKind::Eob,
                                        Today),
                     "attach");
                QFile::remove(f);
            }
    }
    std::vector<QString> stored;
    {
        vx::DocumentFolder folder(dir);
        std::vector<vx::DocumentFolder::Listing> all;
        must(folder.list(all), "list");
        for (const auto& l : all)
            stored.push_back(folder.pathOf(l.hash, l.type));
    }
    // Guards the comparison: the floor packs exactly this list, so a missing document would give
    // the two sides different work.
    if (stored.size() != size_t(Claims * PerClaim))
        qFatal("tax package: %d documents stored", int(stored.size()));
    const QString ours = dir + QStringLiteral("/tax.zip");
    const QString floor = dir + QStringLiteral("/floor.zip");
    std::vector<double> a, b;
    for (int i = 0; i < reps; ++i) {
        QFile::remove(ours);
        a.push_back(timeMs([&] {
            vx::ClaimStore store(dir);
            store.setReadOnly(true);
            must(store.recount(), "recount");
            std::vector<vx::PackageClaim> claims;
            must(vx::readYearClaims(store, 2026, QString(), claims), "claims");
            vx::TaxPackage pkg;
            must(vx::writeTaxPackage(claims, dir, ours, pkg), "package");
        }));
        QFile::remove(floor);
        b.push_back(timeMs([&] {
            int err = 0;
            zip_t* za =
                zip_open(QFile::encodeName(floor).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
            if (!za)
                qFatal("libzip: cannot open");
            int n = 0;
            for (const QString& s : stored) {
                // This names the file and the range from offset 0 to its end (-1). libzip reads
                // the data when zip_close writes the archive, so the copying is timed there and
                // not in this loop.
                zip_source_t* src = zip_source_file(za, QFile::encodeName(s).constData(), 0, -1);
                const QByteArray name = QStringLiteral("doc %1.pdf").arg(n++).toUtf8();
                const zip_int64_t idx = zip_file_add(za, name.constData(), src, 0);
                // Random bytes would gain nothing from compression, and storing them keeps the
                // floor to copying and checksums.
                zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
            }
            if (zip_close(za) != 0)
                qFatal("libzip: cannot close");
            // Flushed as every floor writes its files: the package must be
            // on disk before it is reported written.
            for (const QString& path : {floor, dir}) {
                // The archive is flushed first and then its folder, so that the new directory
                // entry is on disk too.
                const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || ::fsync(fd) != 0)
                    qFatal("floor: cannot flush");
                ::close(fd);
            }
        }));
    }
    return timeRow(QStringLiteral("tax package, 500 documents of 200 KiB"), {median(a), median(b)},
                   1.5,
                   QStringLiteral("package --year: the claims, index.csv and 500 stored documents "
                                  "into a ZIP written owner-only with fsync vs libzip alone "
                                  "storing the same files into a ZIP, the ZIP and its folder "
                                  "then flushed"));
}

} // namespace vxbench
