#pragma once
// Claims from an insurer's CSV download: the table (RFC 4180 quoting; comma,
// semicolon or tab, whichever the first line uses most; UTF-8 with or
// without a byte order mark, else Windows-1252), the columns it maps to the
// claim's fields, and the claims of its rows.

#include "import/import_plan.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vx::import {

// The fields a column can give.
enum class Field {
    Member,
    Date,
    Provider,
    Notes,
    Cost,
    Paid,
    Sent,
    Returned,
    Amount,
    ClaimNumber,
    Status
};
constexpr int FieldCount = 11;
// "member", "date", "provider", "notes", "cost", "paid", "sent", "returned",
// "amount", "claim-number", "status"
QString fieldName(Field f);
std::optional<Field> fieldFromName(const QString& name);

struct CsvTable {
    QString error; // "line 3, column 7: ..." when the file is not CSV
    QList<QStringList> rows;
    QList<int> lines; // the line each row starts on
    QChar separator = QLatin1Char(',');
    bool hasHeading = false; // rows[0] is the heading
    QString encoding;        // "UTF-8" or "Windows-1252"

    QStringList heading() const { return hasHeading && !rows.isEmpty() ? rows[0] : QStringList(); }
    int columnCount() const;
};

CsvTable parseCsv(const QByteArray& bytes, const QDate& today);

// For each field the column (0-based) that gives it, or -1.
struct ColumnMap {
    std::array<int, FieldCount> column;
    ColumnMap() { column.fill(-1); }
    int& operator[](Field f) { return column[size_t(f)]; }
    int operator[](Field f) const { return column[size_t(f)]; }
    bool operator==(const ColumnMap&) const = default;
};

// The columns whose headings name a field as insurers' sites write them
// ("Date of Service", "Billed", "Plan Paid", ...).
ColumnMap guessColumns(const CsvTable& table);
// "FIELD=HEADING,..." (a heading, or a column's number counted from 1)
// applied over map; the problem, or empty.
QString applyColumns(const CsvTable& table, const QString& spec, ColumnMap& map);
// The map written as "FIELD=HEADING,..." (numbers for a file without a
// heading), as applyColumns reads it.
QString columnsSpec(const CsvTable& table, const ColumnMap& map);
// The text a mapping is remembered under: the heading line, folded.
QString headingKey(const CsvTable& table);

// The claims of the table's rows.  Without a column for the date the
// result's error says so.
ReadResult csvClaims(const CsvTable& table, const ColumnMap& map, const QDate& today);

} // namespace vx::import
