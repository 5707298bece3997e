/*
 * Builds CSV lines from texts; csvText only decides on the apostrophe and leaves all quoting to
 * csvValue.
 */
#include "store/csv.h"

namespace vx {

QByteArray csvValue(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r')) {
        // Inner quotes are doubled before the outer pair goes on, or the outer pair would be
        // doubled too.
        utf8.replace("\"", "\"\"");
        return "\"" + utf8 + "\"";
    }
    return utf8;
}

QByteArray csvText(const QString& text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return csvValue(QLatin1Char('\'') + text);
    return csvValue(text);
}

QByteArray csvRow(const QList<QByteArray>& cells) {
    QByteArray out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            out += ',';
        out += cells[i];
    }
    out += "\r\n";
    return out;
}

} // namespace vx
