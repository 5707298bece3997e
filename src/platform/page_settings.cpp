/*
 * Works out printing defaults from plain values and keeps no state: a locale name from environment
 * strings, a paper key from a territory, a PDF file name from a title. The functions do not call
 * each other; turning the locale name into a territory is left to the caller.
 */
#include "platform/page_settings.h"

#include <algorithm>

namespace vx {

QString defaultPaperKey(QLocale::Territory territory) {
    // The territories whose paper is US letter (the Unicode locale data).
    static const QLocale::Territory letter[] = {
        QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,      QLocale::Belize,
        QLocale::Chile,        QLocale::Colombia,  QLocale::CostaRica,   QLocale::Guatemala,
        QLocale::Nicaragua,    QLocale::Panama,    QLocale::Philippines, QLocale::PuertoRico,
        QLocale::ElSalvador,   QLocale::Venezuela,
    };
    return std::find(std::begin(letter), std::end(letter), territory) != std::end(letter)
               ? QStringLiteral("Letter")
               : QStringLiteral("A4");
}

QString paperLocaleName(const QString& lcAll, const QString& lcPaper, const QString& lang) {
    // An empty variable counts as unset, so an empty LC_ALL falls through to LC_PAPER.
    QString name = !lcAll.isEmpty() ? lcAll : !lcPaper.isEmpty() ? lcPaper : lang;
    // "en_US.UTF-8@euro" -> "en_US"
    const auto cut =
        std::find_if(name.cbegin(), name.cend(), [](QChar c) { return c == u'.' || c == u'@'; });
    name.truncate(cut - name.cbegin());
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return {};
    return name;
}

QString pdfFileName(const QString& title) {
    QString name;
    bool blank = false;
    // simplified() has already turned tabs and line breaks into single spaces, so they do not
    // become dashes: "Claim: A/B" gives "Claim- A-B.pdf".
    for (const QChar c : title.simplified()) {
        // Path separators, characters other systems refuse, control
        // characters: a dash.
        const bool bad =
            c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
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
    if (name.isEmpty() ||
        std::all_of(name.begin(), name.end(), [](QChar c) { return c == QLatin1Char('.'); }))
        name = QStringLiteral("VORANTIX");
    // Cut before the extension is added, so a long title still ends in ".pdf".
    return name.left(120) + QStringLiteral(".pdf");
}

} // namespace vx
