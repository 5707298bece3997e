/*
 * Translates a PageSettings to and from three text preferences. Reading stops at the first value
 * it cannot use and returns none, so a caller does not get a page that is partly rejected. Storing
 * writes the values without checking them.
 */
#include "store/page_preferences.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vx {

std::optional<PageSettings> pageSettingsFrom(const Preferences& p) {
    PageSettings s;
    s.paper = p.text(QString::fromLatin1(PaperKey)).trimmed();
    if (s.paper.isEmpty() || s.paper.size() > 40 ||
        !std::all_of(s.paper.begin(), s.paper.end(), [](QChar c) {
            // isLetterOrNumber also accepts letters of other scripts, so the test below 128 limits
            // names to ASCII.
            return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.');
        }))
        return std::nullopt;
    const QString orientation = p.text(QString::fromLatin1(OrientationKey)).trimmed();
    if (orientation == QLatin1String("landscape"))
        s.orientation = PageSettings::Orientation::Landscape;
    else if (!orientation.isEmpty() && orientation != QLatin1String("portrait"))
        return std::nullopt;
    const QString margins = p.text(QString::fromLatin1(MarginsKey));
    // As with the orientation, a missing text is no error and leaves the default of PageSettings.
    if (!margins.isEmpty()) {
        const QStringList parts = margins.split(QLatin1Char(','));
        if (parts.size() != 4)
            return std::nullopt;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const double v = parts[i].trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v) || v < 0 || v > MaxMarginMm)
                return std::nullopt;
            // Kept to the hundredth of a millimetre the file stores.
            s.marginsMm[size_t(i)] = std::round(v * 100.0) / 100.0;
        }
    }
    return s;
}

void storePageSettings(Preferences& p, const PageSettings& s) {
    p.setText(QString::fromLatin1(PaperKey), s.paper);
    p.setText(QString::fromLatin1(OrientationKey),
              s.orientation == PageSettings::Orientation::Landscape ? QStringLiteral("landscape")
                                                                    : QStringLiteral("portrait"));
    QStringList parts;
    // QString::number writes a decimal point in every locale, which keeps the comma free as
    // separator.
    for (double v : s.marginsMm)
        parts.append(QString::number(v, 'f', 2));
    p.setText(QString::fromLatin1(MarginsKey), parts.join(QLatin1Char(',')));
}

} // namespace vx
