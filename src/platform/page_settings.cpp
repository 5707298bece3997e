#include "platform/page_settings.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vx {

std::optional<PageSettings> pageSettingsFrom(const Preferences& p) {
    PageSettings s;
    s.paper = p.text(QString::fromLatin1(PaperKey)).trimmed();
    if (s.paper.isEmpty() || s.paper.size() > 40 ||
        !std::all_of(s.paper.begin(), s.paper.end(), [](QChar c) {
            return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.');
        }))
        return std::nullopt;
    const QString orientation = p.text(QString::fromLatin1(OrientationKey)).trimmed();
    if (orientation == QLatin1String("landscape"))
        s.orientation = PageSettings::Orientation::Landscape;
    else if (!orientation.isEmpty() && orientation != QLatin1String("portrait"))
        return std::nullopt;
    const QString margins = p.text(QString::fromLatin1(MarginsKey));
    if (!margins.isEmpty()) {
        const QStringList parts = margins.split(QLatin1Char(','));
        if (parts.size() != 4)
            return std::nullopt;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const double v = parts[i].trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v) || v < 0 || v > MaxMarginMm)
                return std::nullopt;
            s.marginsMm[size_t(i)] = v;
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
    for (double v : s.marginsMm)
        parts.append(QString::number(v, 'f', 2));
    p.setText(QString::fromLatin1(MarginsKey), parts.join(QLatin1Char(',')));
}

QString defaultPaperKey(QLocale::Territory territory) {
    // The territories whose paper is US letter (the Unicode locale data).
    static const QLocale::Territory letter[] = {
        QLocale::UnitedStates, QLocale::Canada,     QLocale::Mexico,     QLocale::Belize,
        QLocale::Chile,        QLocale::Colombia,   QLocale::CostaRica,  QLocale::Guatemala,
        QLocale::Nicaragua,    QLocale::Panama,     QLocale::Philippines, QLocale::PuertoRico,
        QLocale::ElSalvador,   QLocale::Venezuela,
    };
    return std::find(std::begin(letter), std::end(letter), territory) != std::end(letter)
               ? QStringLiteral("Letter")
               : QStringLiteral("A4");
}

QString paperLocaleName(const QString& lcAll, const QString& lcPaper, const QString& lang) {
    QString name = !lcAll.isEmpty() ? lcAll : !lcPaper.isEmpty() ? lcPaper : lang;
    // "en_US.UTF-8@euro" -> "en_US"
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0)
        name.truncate(cut);
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return {};
    return name;
}

QString pdfFileName(const QString& title) {
    QString name;
    bool blank = false;
    for (const QChar c : title.simplified()) {
        // Path separators, characters other systems refuse, control
        // characters: a dash.
        const bool bad = c.category() == QChar::Other_Control ||
                         QStringLiteral("/\\:*?\"<>|").contains(c);
        const QChar out = bad ? QLatin1Char('-') : c;
        if (out == QLatin1Char(' ')) {
            blank = true;
            continue;
        }
        if (blank && !name.isEmpty())
            name += QLatin1Char(' ');
        blank = false;
        name += out;
    }
    // A name made of dots alone would be a folder.
    if (name.isEmpty() || std::all_of(name.begin(), name.end(),
                                      [](QChar c) { return c == QLatin1Char('.'); }))
        name = QStringLiteral("VORANTIX");
    return name.left(120) + QStringLiteral(".pdf");
}

} // namespace vx
