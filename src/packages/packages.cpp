/*
 * Gathers claims with their details and documents and turns them into two kinds of package: one
 * PDF with a cover page for an insurer, and a zip with a CSV index. The readers fill PackageClaim
 * values first; the builders work from those and no longer need the store. PDF and zip work is
 * done by the documents module, and without it both builders return its problem. A document that
 * cannot go into the claim package is left out and reported, while a missing one ends the tax
 * package.
 */
#include "packages/packages.h"

#include "packages/documents_engine.h"

#include "store/claim_store.h"
#include "store/csv.h"
#include "store/dates.h"
#include "store/money.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

QString field(const ClaimRecord& c, TextField f) {
    return trimRight(c.text(f));
}

// Puts a zero before a bare decimal point: ".50" becomes "0.50" and "-.50" becomes "-0.50".
QString moneyText(Money m) {
    QString s = FormatAmount(m).trimmed();
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    else if (s.startsWith(QStringLiteral("-.")))
        s.insert(1, QLatin1Char('0'));
    return s;
}

std::optional<QDate> claimDay(const ClaimRecord& c) {
    const auto d = parseDate(field(c, ClaimRecord::ClaimDate));
    if (!d || !d->isValid())
        return std::nullopt;
    return d;
}

} // namespace

// Fills out in the order of records; a number given twice is read twice. The first failure ends
// the reading with the earlier claims still in out, so callers must go by the status.
FileStatus readPackageClaims(ClaimStore& store, const std::vector<int>& records,
                             std::vector<PackageClaim>& out) {
    out.clear();
    for (int n : records) {
        PackageClaim p;
        p.record = n;
        if (FileStatus st = store.readClaim(n, p.claim); !st)
            return st;
        if (FileStatus st = store.readDetails(n, p.details); !st)
            return st;
        if (FileStatus st = store.readDocuments(n, p.documents); !st)
            return st;
        out.push_back(std::move(p));
    }
    return FileStatus::success();
}

// Scans all claims for the year, then lets readPackageClaims fetch the details and documents of
// the matching ones. No match is a success with out empty.
FileStatus readYearClaims(ClaimStore& store, int year, const QString& member,
                          std::vector<PackageClaim>& out) {
    out.clear();
    std::vector<ClaimRecord> all;
    if (FileStatus st = store.readAllClaims(all); !st)
        return st;
    std::vector<int> records;
    for (size_t i = 0; i < all.size(); ++i) {
        // A claim without a valid date belongs to no year and is skipped.
        const auto day = claimDay(all[i]);
        if (!day || day->year() != year)
            continue;
        if (!member.trimmed().isEmpty() &&
            field(all[i], ClaimRecord::Name).compare(member.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // Record numbers start at 1, the vector at 0: all[0] is record 1.
        records.push_back(int(i) + 1);
    }
    return readPackageClaims(store, records, out);
}

// Bills go to either insurer, EOBs to the secondary only, after all the bills. A claim holding an
// EOB, bill A and bill B gives the secondary A, B, EOB. The cover page lists the documents and
// counts their pages in this order.
std::vector<DocumentRef> packageDocuments(const PackageClaim& claim, PackageInsurer insurer) {
    std::vector<DocumentRef> out;
    for (const DocumentRef& d : claim.documents)
        if (d.kind == DocumentKind::Bill)
            out.push_back(d);
    if (insurer == PackageInsurer::Secondary)
        for (const DocumentRef& d : claim.documents)
            if (d.kind == DocumentKind::Eob)
                out.push_back(d);
    return out;
}

// Unknown means the module is not there to look and says nothing about the PDF; problem then has
// the reason. A PDF that opens but has no pages counts as Damaged, so Readable comes with a count
// of at least 1.
PdfState pdfState(const QString& path, int* pages, FileStatus* problem) {
    if (pages)
        *pages = 0;
    const docmodule::Functions* module = documents_engine::functions(problem);
    if (!module)
        return PdfState::Unknown;
    const docmodule::PdfInfo info = module->pdfInfo(path);
    if (info.state == docmodule::PdfInfo::Readable && info.pages > 0) {
        if (pages)
            *pages = info.pages;
        return PdfState::Readable;
    }
    return info.state == docmodule::PdfInfo::Password ? PdfState::Password : PdfState::Damaged;
}

// Turns each reserved or control character into an underscore and a run of blanks into one: "A/B
// C" gives "A_B C". A tab is a control character, so it becomes an underscore before the blank
// test.
QString safeFileName(const QString& name) {
    QString s;
    s.reserve(name.size());
    bool blank = false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
        if (c.isSpace()) {
            if (blank)
                continue;
            c = QLatin1Char(' ');
            blank = true;
        } else {
            blank = false;
        }
        s += c;
    }
    s = s.trimmed();
    if (s.size() > 120)
        s.truncate(120);
    // Comes after the cut to 120, which can leave a blank or dot at the new end. A name of dots
    // only, such as "..", is emptied here and becomes "document".
    while (s.endsWith(QLatin1Char('.')) || s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("document") : s;
}

// ---- the claim package ----

namespace {

constexpr int LinesPerPage = docmodule::TextLinesPerPage;

using Line = docmodule::TextLine;

docmodule::Source::Type sourceType(DocumentType t) {
    switch (t) {
    case DocumentType::Pdf:
        return docmodule::Source::Pdf;
    case DocumentType::Jpeg:
        return docmodule::Source::Jpeg;
    case DocumentType::Png:
        return docmodule::Source::Png;
    case DocumentType::Tiff:
        return docmodule::Source::Tiff;
    }
    return docmodule::Source::Pdf;
}

QString insurerClaimNumber(const PackageClaim& c, int i) {
    const QString n = c.details.insurer[size_t(i)].claimNumber;
    return n.isEmpty() ? QStringLiteral("-") : n;
}

// A document of the package: where its pages come from, how many there
// are, or why it is left out.
struct Part {
    size_t claim = 0;
    DocumentRef doc;
    int source = -1; // in the module's sources; -1: left out before
    int pages = 0;
    // Empty while the document is enclosed. Any text takes it out of the page count and is shown
    // on the cover as the reason.
    QString why;
};

// The cover page: each claim and where its documents begin.  The documents
// left out are added to left.
std::vector<Line> coverPage(const std::vector<PackageClaim>& claims, PackageInsurer insurer,
                            const QDate& today, std::vector<Part>& parts, QStringList& left) {
    std::vector<Line> lines;
    const bool secondary = insurer == PackageInsurer::Secondary;
    lines.push_back({secondary ? QStringLiteral("CLAIM PACKAGE FOR THE SECONDARY INSURER")
                               : QStringLiteral("CLAIM PACKAGE FOR THE PRIMARY INSURER"),
                     true, 0});
    lines.push_back({QStringLiteral("Prepared %1, %2 claim(s).")
                         .arg(today.toString(QStringLiteral("MM-dd-yyyy")))
                         .arg(claims.size()),
                     false, 0});
    lines.push_back({});
    // Each claim takes four lines, and one for each of its documents; the
    // cover's own pages come first.
    int coverLines = int(lines.size());
    for (size_t i = 0; i < claims.size(); ++i) {
        // The heading, the cost, the claim numbers, the Enclosed or none-attached line and the
        // closing blank. One claim with two documents makes 3 + 5 + 2 = 10 lines. A line added to
        // the loop below must be counted here too, or page numbers can come out wrong.
        coverLines += 5;
        for (const Part& p : parts)
            if (p.claim == i)
                ++coverLines;
    }
    // Rounds up: LinesPerPage lines fill one page, one line more needs two. The count is needed
    // before the text is made, as each page number printed depends on it.
    const int coverPages = qMax(1, (coverLines + LinesPerPage - 1) / LinesPerPage);
    int nextPage = coverPages + 1;
    for (Part& p : parts)
        if (p.why.isEmpty()) {
            p.pages = qMax(1, p.pages);
            nextPage += p.pages;
        }
    // Starts at the first page after the cover. With one cover page, documents of 3 and 1 pages
    // read "pages 2-4" and "page 5"; one left out takes no number. This relies on parts being in
    // claim order, like the sources.
    nextPage = coverPages + 1;
    for (size_t i = 0; i < claims.size(); ++i) {
        const PackageClaim& c = claims[i];
        lines.push_back({QStringLiteral("Claim %1:  %2,  %3,  %4")
                             .arg(FormatRecordNumber(c.record), field(c.claim, ClaimRecord::Name),
                                  field(c.claim, ClaimRecord::ClaimDate),
                                  field(c.claim, ClaimRecord::Provider)),
                         true, 0});
        lines.push_back({QStringLiteral("Cost %1     Paid by the primary insurer %2")
                             .arg(moneyText(c.claim.money(ClaimRecord::Cost)),
                                  moneyText(c.claim.money(ClaimRecord::PrimaryAmount))),
                         false, 1});
        lines.push_back({QStringLiteral("Primary insurer's claim number %1     Secondary "
                                        "insurer's claim number %2")
                             .arg(insurerClaimNumber(c, 0), insurerClaimNumber(c, 1)),
                         false, 1});
        bool any = false;
        for (Part& p : parts) {
            if (p.claim != i)
                continue;
            if (!any)
                lines.push_back({QStringLiteral("Enclosed:"), false, 1});
            any = true;
            QString where;
            if (!p.why.isEmpty()) {
                where = QStringLiteral("not enclosed: ") + p.why;
                left << QStringLiteral("claim %1: %2 \"%3\": %4")
                            .arg(FormatRecordNumber(c.record), documentKindText(p.doc.kind),
                                 p.doc.fileName, p.why);
            } else {
                where =
                    p.pages == 1
                        ? QStringLiteral("page %1").arg(nextPage)
                        : QStringLiteral("pages %1-%2").arg(nextPage).arg(nextPage + p.pages - 1);
                nextPage += p.pages;
            }
            lines.push_back({QStringLiteral("%1 \"%2\" (%3)")
                                 .arg(documentKindText(p.doc.kind), p.doc.fileName, where),
                             false, 2});
        }
        if (!any)
            lines.push_back({secondary ? QStringLiteral("No itemized bill or EOB is attached.")
                                       : QStringLiteral("No itemized bill is attached."),
                             false, 1});
        lines.push_back({});
    }
    return lines;
}

} // namespace

// Works in three steps: the documents become parts and sources, buildPdf opens the sources and
// calls cover for the first pages, and documents that failed in the build are added to out.left.
// On failure out is empty.
FileStatus buildClaimPackage(const std::vector<PackageClaim>& claims, PackageInsurer insurer,
                             const QString& dataDir, const QDate& today, ClaimPackage& out) {
    out = {};
    FileStatus problem;
    const docmodule::Functions* module = documents_engine::functions(&problem);
    if (!module)
        return problem;
    const DocumentFolder folder(dataDir);
    std::vector<Part> parts;
    std::vector<docmodule::Source> sources;
    for (size_t i = 0; i < claims.size(); ++i)
        for (const DocumentRef& d : packageDocuments(claims[i], insurer)) {
            Part p{i, d, -1, 0, {}};
            // A document that does not pass keeps source -1 and never reaches the module, but the
            // cover page still lists it with this reason.
            if (folder.health(d.hash, d.type) != DocumentFolder::Health::Sound) {
                p.why = QStringLiteral("its stored file is missing or changed");
            } else {
                p.source = int(sources.size());
                sources.push_back({folder.pathOf(d.hash, d.type), sourceType(d.type)});
            }
            parts.push_back(std::move(p));
        }
    // The documents' PDFs are opened first: the cover page says on which
    // page each one begins.
    const auto cover = [&](const std::vector<docmodule::PdfInfo>& infos) {
        for (Part& p : parts) {
            if (p.source < 0)
                continue;
            const docmodule::PdfInfo& info = infos[size_t(p.source)];
            if (info.state == docmodule::PdfInfo::Password)
                p.why = QStringLiteral("a PDF protected by a password");
            else if (info.state == docmodule::PdfInfo::Damaged)
                p.why = QStringLiteral("a damaged PDF");
            else if (info.pages < 1)
                p.why = QStringLiteral("a PDF without pages");
            else
                p.pages = info.pages;
        }
        return coverPage(claims, insurer, today, parts, out.left);
    };
    docmodule::BuiltPdf built;
    // An empty text means success. The cover function changes parts and out.left by reference, so
    // both are filled in when the call returns.
    if (const QString why = module->buildPdf(sources, cover, built); !why.isEmpty()) {
        out = {};
        return FileStatus::failure(QStringLiteral("claim package"), why);
    }
    for (const Part& p : parts)
        if (p.source >= 0 && !built.failed[size_t(p.source)].isEmpty())
            out.left << QStringLiteral("%1 \"%2\": %3")
                            .arg(documentKindText(p.doc.kind), p.doc.fileName,
                                 built.failed[size_t(p.source)]);
    out.pdf = built.pdf;
    out.pages = built.pages;
    return FileStatus::success();
}

// ---- the tax package ----

FileStatus writeTaxPackage(const std::vector<PackageClaim>& claims, const QString& dataDir,
                           const QString& target, TaxPackage& out) {
    // All entries and index rows are made first, then the zip is written to scratch, and scratch
    // is renamed to target last. An earlier target stays in place until then.
    out = {};
    const DocumentFolder folder(dataDir);
    // Beside target, because a rename replaces a file in one step only within one file system.
    const QString scratch = target + QStringLiteral(".tmp");
    const QString shown = QFileInfo(target).fileName();
    FileStatus problem;
    const docmodule::Functions* module = documents_engine::functions(&problem);
    if (!module)
        return problem;
    QByteArray csv = csvRow({"record", "claim number", "member", "claim date", "provider", "cost",
                             "paid", "kind", "file", "sha256"});
    std::vector<docmodule::ZipEntry> entries;
    // Kept in lower case, since "A.pdf" and "a.pdf" would unpack to one file on some systems. The
    // index's own name is taken from the start.
    QSet<QString> used{QStringLiteral("index.csv")};
    for (const PackageClaim& c : claims) {
        const auto day = claimDay(c.claim);
        // Keeps a date-shaped start for the file name; the index leaves the date empty instead.
        const QString date = day ? day->toString(Qt::ISODate) : QStringLiteral("0000-00-00");
        for (const DocumentRef& d : c.documents) {
            const QString stored = folder.pathOf(d.hash, d.type);
            if (!QFile::exists(stored))
                return FileStatus::failure(
                    shown, QStringLiteral("the stored file of %1 \"%2\" of claim %3 is missing")
                               .arg(documentKindText(d.kind), d.fileName)
                               .arg(c.record));
            const QString base = safeFileName(QStringLiteral("%1 %2 %3 %4")
                                                  .arg(date, field(c.claim, ClaimRecord::Name),
                                                       field(c.claim, ClaimRecord::Provider),
                                                       documentKindText(d.kind)));
            const QString ext = QLatin1Char('.') + documentExtension(d.type);
            QString name = base + ext;
            // Counts up until the name is free: a second document with the same base and type gets
            // "(2)", a third "(3)".
            for (int n = 2; used.contains(name.toLower()); ++n)
                name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
            used.insert(name.toLower());
            entries.push_back({name, stored});
            // One row for each document, not each claim: a claim with three documents repeats its
            // cost and paid amounts three times, and one without documents has no row.
            csv += csvRow({csvValue(QString::number(c.record)),
                           csvText(c.details.insurer[0].claimNumber),
                           csvText(field(c.claim, ClaimRecord::Name)),
                           csvValue(day ? day->toString(Qt::ISODate) : QString()),
                           csvText(field(c.claim, ClaimRecord::Provider)),
                           csvValue(moneyText(c.claim.money(ClaimRecord::Cost))),
                           csvValue(moneyText(c.claim.money(ClaimRecord::Paid))),
                           csvValue(documentKindName(d.kind)), csvText(name), csvValue(d.hash)});
        }
    }
    // Whatever holds the scratch name is replaced, never written through.
    if (FileStatus st = fileops::remove(scratch); !st)
        return st;
    if (const QString why = module->writeZip(scratch, entries, csv); !why.isEmpty()) {
        ::unlink(QFile::encodeName(scratch).constData());
        return FileStatus::failure(shown, why);
    }
    // Flushed, owner-only whatever libzip chose, and renamed over target.
    const int fd =
        ::open(QFile::encodeName(scratch).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Rights and data are settled while the file still has its scratch name, so that target does
    // not appear with wider rights or unflushed content.
    if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
        // Saved at once, as close and unlink below may change errno.
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(QFile::encodeName(scratch).constData());
        return FileStatus::fromErrno(shown, e);
    }
    ::close(fd);
    if (FileStatus st = fileops::renameScratch(scratch, target); !st)
        return st;
    out.documents = int(entries.size());
    return FileStatus::success();
}

} // namespace vx
