/*
 * Asks for an insurer and a file, then reads the chosen claims, builds one PDF from them in memory
 * and writes it. The questions come in as a set of functions, so saveClaimPackage opens neither
 * dialog itself; claimPackageQuestions supplies the real ones. Both answers are needed before the
 * store is read, and the file is written last, so a cancel or a failed build leaves an existing
 * file as it was.
 */
#include "packages/gui_claim_package.h"

#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/gui_message_box.h"
#include "store/claim_store.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>

namespace vx {

ClaimPackageQuestions claimPackageQuestions() {
    ClaimPackageQuestions q;
    q.chooseInsurer = [](QWidget* parent) -> std::optional<PackageInsurer> {
        const QStringList items{QStringLiteral("Primary insurer"),
                                QStringLiteral("Secondary insurer")};
        // Tells a cancel from a choice: getItem returns a text even when the dialog is dismissed,
        // so the text alone is not enough.
        bool ok = false;
        const QString item =
            QInputDialog::getItem(parent, QStringLiteral("Claim Package"),
                                  QStringLiteral("&Insurer:"), items, 0, false, &ok);
        if (!ok)
            return std::nullopt;
        return item == items[1] ? PackageInsurer::Secondary : PackageInsurer::Primary;
    };
    q.chooseFile = [](QWidget* parent, const QString& suggested) {
        QFileDialog dialog(parent, QStringLiteral("Save Claim Package"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
        // A name typed without an extension gets ".pdf".
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    return q;
}

bool saveClaimPackage(AppContext& context, QWidget* parent, const std::vector<int>& records,
                      const ClaimPackageQuestions& ask) {
    if (records.empty())
        return false;
    const std::optional<PackageInsurer> insurer = ask.chooseInsurer(parent);
    if (!insurer)
        return false;
    // One claim is named by its record, several only by the insurer: record 12 for the primary
    // gives "claim 12 primary.pdf", records 12 and 15 give "claims primary.pdf".
    const QString suggested =
        records.size() == 1
            ? QStringLiteral("claim %1 %2.pdf")
                  .arg(records.front())
                  .arg(*insurer == PackageInsurer::Primary ? QStringLiteral("primary")
                                                           : QStringLiteral("secondary"))
            : QStringLiteral("claims %1.pdf")
                  .arg(*insurer == PackageInsurer::Primary ? QStringLiteral("primary")
                                                           : QStringLiteral("secondary"));
    const QString path = ask.chooseFile(parent, suggested);
    if (path.isEmpty())
        return false;
    ClaimStore& store = context.store();
    std::vector<PackageClaim> claims;
    if (!context.check(readPackageClaims(store, records, claims), parent))
        return false;
    // Holds the whole PDF in memory; path is not touched until the build has succeeded.
    ClaimPackage pkg;
    if (!context.check(buildClaimPackage(claims, *insurer, context.dir(), clock::today(), pkg),
                       parent))
        return false;
    if (FileStatus st = fileops::writeUserFile(path, pkg.pdf); !st) {
        showFileError(parent, st);
        return false;
    }
    return true;
}

} // namespace vx
