#pragma once
// What a household sends or keeps with its claims' documents:
//
// - the claim package for an insurer: one PDF, a cover page listing each
//   claim (member, date, provider, cost, what the primary insurer paid, the
//   insurers' claim numbers), then each claim's itemized bills and, for the
//   secondary insurer, the primary insurer's EOBs; PDF pages are copied as
//   they are (never drawn again), images placed one a page, fitted;
// - the tax or audit package: a ZIP of every document of a year's claims
//   (or one member's), named "YYYY-MM-DD member provider kind.ext", with an
//   index.csv of one row a document.
//
// Both are made by the documents module (packages/documents_engine.h); when
// it cannot be loaded they fail naming it.
//
// The claim package's builder gives the file's bytes, which the caller
// writes (owner-only, through fileops::replace); the tax package, as large
// as the documents together, is written straight into its scratch file.

#include "platform/file_ops.h"
#include "store/details_db.h"
#include "store/documents.h"
#include "store/records.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace vx {

class ClaimStore;

// One claim as a package needs it.
struct PackageClaim {
    int record = 0;
    ClaimRecord claim;
    ClaimDetails details;
    std::vector<DocumentRef> documents;
};

// Reads the claims of those record numbers with their details and documents.
FileStatus readPackageClaims(ClaimStore& store, const std::vector<int>& records,
                             std::vector<PackageClaim>& out);
// The claims whose claim date falls in the year (and, when member is not
// empty, of that family member, compared without case and trailing blanks).
FileStatus readYearClaims(ClaimStore& store, int year, const QString& member,
                          std::vector<PackageClaim>& out);

enum class PackageInsurer { Primary, Secondary };

struct ClaimPackage {
    QByteArray pdf;
    int pages = 0;
    // Documents that could not be put in (a PDF protected by a password, a
    // damaged file, an image that cannot be read), one line each; the cover
    // page lists them too.
    QStringList left;
};

// The claim package of the claims for the insurer.  documentsDir: the data
// folder (its documents folder holds the files).
FileStatus buildClaimPackage(const std::vector<PackageClaim>& claims, PackageInsurer insurer,
                             const QString& dataDir, const QDate& today, ClaimPackage& out);

// The documents a claim package holds for a claim, in order.
std::vector<DocumentRef> packageDocuments(const PackageClaim& claim, PackageInsurer insurer);

// Whether a PDF can be read as it is: its pages, or why not ("protected by
// a password", "damaged": a PDF without pages is damaged).  Unknown when the
// documents module (packages/documents_engine.h) cannot be loaded; problem
// then says why.
enum class PdfState { Readable, Password, Damaged, Unknown };
PdfState pdfState(const QString& path, int* pages = nullptr, FileStatus* problem = nullptr);

// A file name every file system takes: "/", "\\", ":", "*", "?", "\"", "<",
// ">", "|" and control characters become "_", runs of blanks one blank, no
// dot or blank at the end, at most 120 characters.
QString safeFileName(const QString& name);

struct TaxPackage {
    int documents = 0;
};

// Writes the tax package of the claims to target: index.csv and every
// document, stored as it is (not compressed again: PDFs and images are
// compressed already).  Written into a scratch file beside target,
// owner-only, flushed and renamed over it: target is whole or untouched.
FileStatus writeTaxPackage(const std::vector<PackageClaim>& claims, const QString& dataDir,
                           const QString& target, TaxPackage& out);

} // namespace vx
