#include "store/dates.h"

#include "platform/clock.h"

namespace vx {

namespace {
bool readNumber(QStringView part, int& value, int& digits) {
    if (part.isEmpty() || part.size() > 4)
        return false;
    value = 0;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    digits = int(part.size());
    return true;
}
} // namespace

std::optional<QDate> parseDate(QStringView text, const QDate& today) {
    // Stored and memorized dates carry the blanks of their fixed-width field.
    text = text.trimmed();
    QStringView parts[3];
    int count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == QLatin1Char('-') || text[i] == QLatin1Char('/')) {
            if (count == 3)
                return std::nullopt;
            parts[count++] = text.mid(start, i - start);
            start = i + 1;
        }
    }
    if (count != 3)
        return std::nullopt;
    int month = 0, day = 0, year = 0, d = 0;
    if (!readNumber(parts[0], month, d) || d > 2)
        return std::nullopt;
    if (!readNumber(parts[1], day, d) || d > 2)
        return std::nullopt;
    if (!readNumber(parts[2], year, d) || (d != 2 && d != 4))
        return std::nullopt;
    if (d == 2) {
        // The latest year ending in these two digits that is not after
        // today + 20 years.
        const int limit = today.year() + 20;
        int candidate = (limit / 100) * 100 + year;
        if (candidate > limit)
            candidate -= 100;
        year = candidate;
    }
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

std::optional<QDate> parseDate(QStringView text) { return parseDate(text, clock::today()); }

QString formatLongDate(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatShortYearDate(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

QString formatSlashDate(const QDate& date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.month())
        .arg(date.day())
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

qint64 claimDateKey(QByteArrayView field, const QDate& today) {
    const auto d = parseDate(QString::fromLatin1(field), today);
    return d ? d->toJulianDay() : NoDateKey;
}

} // namespace vx
