#pragma once
// Saving a claim package from a window: which insurer it is for and where
// to save it are asked (through hooks a test replaces), then the package of
// the claims is built and written whole or not at all, owner-only.  A file
// that cannot be written gives a FILE ERROR box naming it.

#include "packages/packages.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vx {

class AppContext;

struct ClaimPackageQuestions {
    // The insurer the package goes to; none: the user cancelled.
    std::function<std::optional<PackageInsurer>(QWidget* parent)> chooseInsurer;
    // The file to write; empty: the user cancelled.
    std::function<QString(QWidget* parent, const QString& suggested)> chooseFile;
};
// The questions as the user sees them: a choice of the two insurers, a
// file dialog for PDF files.
ClaimPackageQuestions claimPackageQuestions();

// Asks and writes the package of the claims (record numbers).  True when a
// package was written; false when the user cancelled or it failed (the box
// shown).
bool saveClaimPackage(AppContext& context, QWidget* parent, const std::vector<int>& records,
                      const ClaimPackageQuestions& ask);

} // namespace vx
