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

std::optional<QDate> parseDate(QStringView text) {
    return parseDate(text, clock::today());
}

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

bool IsValidDate(const QString& text) {
    return parseDate(text).has_value();
}

std::optional<QString> rewriteLongDate(const QString& text) {
    const auto d = parseDate(text);
    if (!d)
        return std::nullopt;
    return formatLongDate(*d);
}

std::optional<QString> rewriteShortYearDate(const QString& text) {
    const auto d = parseDate(text);
    if (!d)
        return std::nullopt;
    return formatShortYearDate(*d);
}

bool isBlankOrEmpty(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

namespace {
// The Julian day of a Gregorian date of the years 1 to 9999, or NoDateKey
// when there is no such day: QDate::isValid and QDate::toJulianDay without
// the calendar machinery, as this runs for every claim of every sort.
qint64 julianDay(int year, int month, int day) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return NoDateKey;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > Days[month - 1] + (month == 2 && leap ? 1 : 0))
        return NoDateKey;
    const int a = (14 - month) / 12;
    const qint64 y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}
} // namespace

qint64 claimDateKey(QByteArrayView field, const QDate& today) {
    // The form every claim window stores, "mm-dd-yyyy" (or with "/") and
    // blanks after it, is read directly; any other text goes through the
    // date rule, which gives the same day for this form.
    const auto digit = [&](qsizetype i) { return field[i] >= '0' && field[i] <= '9'; };
    const auto separator = [&](qsizetype i) { return field[i] == '-' || field[i] == '/'; };
    if (field.size() >= 10 && digit(0) && digit(1) && separator(2) && digit(3) && digit(4) &&
        separator(5) && digit(6) && digit(7) && digit(8) && digit(9)) {
        bool blankAfter = true;
        for (qsizetype i = 10; i < field.size() && blankAfter; ++i)
            blankAfter = field[i] == ' ';
        if (blankAfter) {
            const auto num = [&](qsizetype i) { return field[i] - '0'; };
            const int month = num(0) * 10 + num(1);
            const int day = num(3) * 10 + num(4);
            const int year = num(6) * 1000 + num(7) * 100 + num(8) * 10 + num(9);
            return julianDay(year, month, day);
        }
    }
    const auto d = parseDate(QString::fromLatin1(field), today);
    return d ? d->toJulianDay() : NoDateKey;
}

} // namespace vx
