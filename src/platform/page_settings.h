#pragma once
// The page the user prints on: paper, orientation and margins, kept for the
// rest of the run once chosen (store/page_preferences.h keeps it for the
// next one); the paper a printout starts on when nothing was chosen (the
// locale's: Letter where it is the custom, A4 elsewhere); and the name a
// PDF of a printout is suggested under.

#include <QLocale>
#include <QString>

#include <array>

namespace vx {

struct PageSettings {
    enum class Orientation { Portrait, Landscape };
    // A paper key as Qt's QPageSize names it ("A4", "Letter", "Legal").
    QString paper;
    Orientation orientation = Orientation::Portrait;
    // Left, top, right, bottom, in millimetres.
    std::array<double, 4> marginsMm{};

    bool operator==(const PageSettings&) const = default;
};

// Largest margin kept; a larger value is not a page anyone chose.
inline constexpr double MaxMarginMm = 100.0;

// The paper of a territory: "Letter" where the US letter size is the custom
// (the Americas that use it and the Philippines), "A4" elsewhere.
QString defaultPaperKey(QLocale::Territory territory);

// The locale that decides the paper, from the environment as the C library
// reads it: LC_ALL, else LC_PAPER, else LANG ("en_US.UTF-8" -> "en_US");
// empty when none is set or it is "C"/"POSIX".
QString paperLocaleName(const QString& lcAll, const QString& lcPaper, const QString& lang);

// The file name suggested for a PDF of a printout titled title: the title
// with characters that do not belong in a file name replaced, and ".pdf".
QString pdfFileName(const QString& title);

} // namespace vx
