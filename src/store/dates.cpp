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
    // "mm-dd-yyyy" written directly for the years of four digits.
    const int y = date.year();
    if (y >= 0 && y <= 9999) {
        const int m = date.month(), d = date.day();
        const char16_t text[10] = {
            char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),       u'-',
            char16_t(u'0' + d / 10),   char16_t(u'0' + d % 10),       u'-',
            char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
            char16_t(u'0' + y % 10)};
        return QString(reinterpret_cast<const QChar*>(text), 10);
    }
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
// Whether the ten characters at p are in the stored form "mm-dd-yyyy"
// (either separator).  Without branches per character, as this and
// storedFormDay run for every date of every claim in each sort, report and
// follow-up list, and the dates of a claim file are as good as random to a
// branch predictor.
inline unsigned digitAt(const unsigned char* u, int i) {
    return unsigned(u[i]) - unsigned('0');
}
bool isStoredForm(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const auto sep = [u](int i) { return (u[i] == '-') | (u[i] == '/'); };
    return (digitAt(u, 0) < 10) & (digitAt(u, 1) < 10) & sep(2) & (digitAt(u, 3) < 10) &
           (digitAt(u, 4) < 10) & sep(5) & (digitAt(u, 6) < 10) & (digitAt(u, 7) < 10) &
           (digitAt(u, 8) < 10) & (digitAt(u, 9) < 10);
}

// The Julian day the stored form at p names, or NoDateKey when it names
// no calendar day (month 13, 02-29 of a common year, year 0000).
qint64 storedFormDay(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const auto n = [u](int i) { return digitAt(u, i); };
    const unsigned month = n(0) * 10 + n(1);
    const unsigned day = n(3) * 10 + n(4);
    const unsigned year = n(6) * 1000 + n(7) * 100 + n(8) * 10 + n(9);
    // Days of each month, index 0 for a month out of range.
    static constexpr unsigned char Days[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0) & ((year % 100 != 0) | (year % 400 == 0));
    const unsigned inMonth = Days[month <= 12 ? month : 0] + unsigned((month == 2) & leap);
    if (!((year >= 1) & (day - 1 < inMonth)))
        return NoDateKey;
    // Days since 1 March of year 0 of the proleptic Gregorian calendar, by
    // years of 400, then years, then months counted from March (whose
    // lengths repeat every five months: 153 days).
    const unsigned y = year - unsigned(month <= 2);
    const unsigned era = y / 400;
    const unsigned yoe = y - era * 400;
    const unsigned mp = month > 2 ? month - 3 : month + 9;
    const unsigned doy = (153 * mp + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1 March of year 0 is Julian day 1721120.
    return qint64(era) * 146097 + qint64(doe) + 1721120;
}
} // namespace

qint64 claimDateKey(QByteArrayView field, const QDate& today) {
    // The form every claim window stores, "mm-dd-yyyy" (or with "/") and
    // blanks after it, is read directly; any other text goes through the
    // date rule, which gives the same day for this form.
    if (field.size() >= 10) {
        bool blankAfter = true;
        for (qsizetype i = 10; i < field.size() && blankAfter; ++i)
            blankAfter = field[i] == ' ';
        if (blankAfter && isStoredForm(field.data()))
            return storedFormDay(field.data());
    }
    const auto d = parseDate(QString::fromLatin1(field), today);
    return d ? d->toJulianDay() : NoDateKey;
}

} // namespace vx
