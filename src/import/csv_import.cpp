/*
 * Turns the bytes of a CSV file into claims in three steps that share a table and a column map.
 * Parsing settles the encoding and the separator, splits the text into rows with their line
 * numbers and decides whether the first row is a heading. The map then says which column feeds
 * which field; it is guessed from the headings or set by a text spec, and can be written back as
 * such a spec. Last, each row becomes a claim or a refusal with its reason. Nothing is kept
 * between calls, and failures come back as text in the results.
 */
#include "import/csv_import.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace vx::import {

namespace {

// Indexed by the value of Field, so the order here must be the enum's order: fieldName reads by
// that index and fieldFromName turns the index back into a Field. The same words are the left side
// of a column spec and appear in the refusal messages.
const char* const FieldNames[FieldCount] = {"member", "date",         "provider", "notes",
                                            "cost",   "paid",         "sent",     "returned",
                                            "amount", "claim-number", "status"};

// Headings as insurers' sites and spreadsheets write them, folded, most
// telling first; a heading is compared whole.
const QStringList& headingsOf(Field f) {
    // One list per Field, in the enum's order. The entries must be written already folded (lower
    // case, single blanks), because only the file's heading is folded before the comparison. The
    // place in a list is the name's rank in guessColumns, which tries eight ranks; a ninth name
    // would never be looked at.
    static const QList<QStringList> names = {
        {QStringLiteral("member"), QStringLiteral("patient"), QStringLiteral("patient name"),
         QStringLiteral("member name"), QStringLiteral("family member"), QStringLiteral("name")},
        {QStringLiteral("date of service"), QStringLiteral("service date"), QStringLiteral("dos"),
         QStringLiteral("claim date"), QStringLiteral("date"), QStringLiteral("visit date"),
         QStringLiteral("from date"), QStringLiteral("service start date")},
        {QStringLiteral("provider"), QStringLiteral("provider name"), QStringLiteral("doctor"),
         QStringLiteral("facility"), QStringLiteral("billing provider"),
         QStringLiteral("rendering provider"), QStringLiteral("provided by")},
        {QStringLiteral("notes"), QStringLiteral("note"), QStringLiteral("description"),
         QStringLiteral("service"), QStringLiteral("service description")},
        {QStringLiteral("billed"), QStringLiteral("amount billed"), QStringLiteral("billed amount"),
         QStringLiteral("total charges"), QStringLiteral("charges"), QStringLiteral("charge"),
         QStringLiteral("cost"), QStringLiteral("total billed")},
        {QStringLiteral("you paid"), QStringLiteral("paid by you"), QStringLiteral("patient paid"),
         QStringLiteral("amount you paid"), QStringLiteral("paid")},
        {QStringLiteral("sent"), QStringLiteral("date received"), QStringLiteral("received date"),
         QStringLiteral("received"), QStringLiteral("submitted"), QStringLiteral("date submitted")},
        {QStringLiteral("returned"), QStringLiteral("date processed"),
         QStringLiteral("processed date"), QStringLiteral("processed"), QStringLiteral("paid date"),
         QStringLiteral("date paid")},
        {QStringLiteral("plan paid"), QStringLiteral("paid by plan"),
         QStringLiteral("insurance paid"), QStringLiteral("amount paid by plan"),
         QStringLiteral("plan payment"), QStringLiteral("insurer paid"), QStringLiteral("amount")},
        {QStringLiteral("claim number"), QStringLiteral("claim #"), QStringLiteral("claim no"),
         QStringLiteral("claim no."), QStringLiteral("claim id"), QStringLiteral("claim")},
        {QStringLiteral("status"), QStringLiteral("claim status")},
    };
    return names[qsizetype(f)];
}

// Trims, joins runs of white space into one blank and drops case, so "  Claim   Number " equals
// "claim number".
QString foldedHeading(const QString& h) {
    return h.simplified().toCaseFolded();
}

// Without a byte order mark the bytes are tried as UTF-8 first and taken as Windows-1252 only when
// that fails. The order matters: accented UTF-8 text would also pass as Windows-1252, but as wrong
// letters. With the mark there is no fallback.
QString decode(const QByteArray& bytes, QString& encoding) {
    QByteArrayView v(bytes);
    if (v.startsWith("\xEF\xBB\xBF")) {
        encoding = QStringLiteral("UTF-8");
        return QString::fromUtf8(v.sliced(3));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(v);
    if (!utf8.hasError()) {
        encoding = QStringLiteral("UTF-8");
        return text;
    }
    encoding = QStringLiteral("Windows-1252");
    return fromCp1252(v);
}

// The separator the first line uses most, outside quotes; a comma when it
// uses none.
QChar detectSeparator(const QString& text) {
    // A doubled quote flips the flag twice and so changes nothing. Only the text up to the first
    // line break outside quotes counts, so an empty first line yields the comma.
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tabs;
    }
    // Ties go to the comma, then to the semicolon. "Date;Provider;Cost, total" has two semicolons
    // and one comma and is split at semicolons; with one of each the comma would win.
    if (semicolons > commas && semicolons >= tabs)
        return QLatin1Char(';');
    if (tabs > commas && tabs > semicolons)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

QString where(int line, int column, const QString& what) {
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(what);
}

// A row of nothing but separators is blank too, as is one without cells.
bool isBlankRow(const QStringList& row) {
    for (const QString& cell : row)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

QString fieldName(Field f) {
    return QString::fromLatin1(FieldNames[int(f)]);
}

// Blanks around the name are let be but case counts: " date " is found, "Date" is not.
std::optional<Field> fieldFromName(const QString& name) {
    for (int i = 0; i < FieldCount; ++i)
        if (name.trimmed() == QLatin1String(FieldNames[i]))
            return Field(i);
    return std::nullopt;
}

// The widest row decides, since rows may differ in length; 0 for a table without rows.
int CsvTable::columnCount() const {
    int n = 0;
    for (const QStringList& r : rows)
        n = qMax(n, int(r.size()));
    return n;
}

// A single pass over the text, one character at a time, with two states besides plain text: inside
// quotes, and after a closing quote until the next separator or line break. On an error the rows
// and their line numbers are emptied together, so a caller never gets half a file; the encoding
// and separator found stay set.
CsvTable parseCsv(const QByteArray& bytes, const QDate& today) {
    CsvTable t;
    const QString text = decode(bytes, t.encoding);
    t.separator = detectSeparator(text);
    const QChar sep = t.separator;
    const QChar quote = QLatin1Char('"');

    QStringList row;
    QString field;
    bool inQuotes = false, closed = false;
    // Lines and columns count from 1. rowLine is where the current row began, which differs from
    // line once a quoted field runs over several lines; the quote's place is kept for the error at
    // the end.
    int line = 1, column = 0, rowLine = 1, quoteLine = 0, quoteColumn = 0;
    // lines must grow together with rows, since csvClaims looks up the line by the row's index.
    // Blank rows enter neither, yet their lines have been counted, so later numbers still fit the
    // file.
    const auto endRow = [&] {
        row << field;
        field.clear();
        closed = false;
        if (!isBlankRow(row)) {
            t.rows << row;
            t.lines << rowLine;
        }
        row.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        ++column;
        if (inQuotes) {
            if (c == quote) {
                // Two quotes inside a quoted field stand for one: "a ""b"" c" reads as a "b" c.
                // The second is skipped here, or it would close the field.
                if (i + 1 < n && text[i + 1] == quote) {
                    field += quote;
                    ++i;
                    ++column;
                } else {
                    inQuotes = false;
                    closed = true;
                }
            } else {
                field += c;
                // A line break inside quotes belongs to the field and does not end the row; only
                // the count moves on.
                if (c == QLatin1Char('\n')) {
                    ++line;
                    column = 0;
                }
            }
            continue;
        }
        if (c == sep) {
            row << field;
            field.clear();
            closed = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CR LF pair is one line break; taken as two it would double the line numbers in the
            // messages.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
            ++line;
            column = 0;
            rowLine = line;
        } else if (closed) {
            // Blanks between a closing quote and the separator are let be.
            if (c != QLatin1Char(' ')) {
                // For "a"b the message names column 4, the place of the b.
                t.error = where(line, column, QStringLiteral("text after a closing quote"));
                t.rows.clear();
                t.lines.clear();
                return t;
            }
        } else if (c == quote && field.trimmed().isEmpty()) {
            // Reached only when nothing but blanks came before the quote; they are dropped. A
            // quote after other text, as in 5" tube, is an ordinary character.
            field.clear();
            inQuotes = true;
            quoteLine = line;
            quoteColumn = column;
        } else {
            field += c;
        }
    }
    if (inQuotes) {
        // Points at the opening quote, as the end of the file would not tell where the mistake is.
        t.error = where(quoteLine, quoteColumn, QStringLiteral("a quoted field is not closed"));
        t.rows.clear();
        t.lines.clear();
        return t;
    }
    // The last row may lack a line break. After a final line break both are empty and no row is
    // added.
    if (!field.isEmpty() || !row.isEmpty())
        endRow();

    // A first row without a date in it and not made of amounts is a heading.
    if (!t.rows.isEmpty()) {
        bool anyDate = false, allAmounts = true, anyText = false;
        for (const QString& cell : t.rows[0]) {
            if (cell.trimmed().isEmpty())
                continue;
            anyText = true;
            anyDate = anyDate || importDate(cell, today).has_value();
            // Compares with the exact wording importAmount uses, so the two must change together.
            // A cell with any other problem still counts as an amount.
            allAmounts =
                allAmounts && importAmount(cell).problem != QLatin1String("is not an amount");
        }
        t.hasHeading = anyText && !anyDate && !allAmounts;
    }
    return t;
}

// Each pass tries the names of one rank for every field before the next rank begins. With "Patient
// Paid" and "You Paid" the household's payment takes the second column, because "you paid" has
// rank 0 and "patient paid" rank 2. Of equal headings the leftmost wins, and a column serves one
// field at most.
ColumnMap guessColumns(const CsvTable& table) {
    ColumnMap map;
    const QStringList heading = table.heading();
    QList<bool> taken(heading.size(), false);
    // The more telling names first: "Plan Paid" is the insurer's amount
    // before "Paid" can take it for the household's.
    for (int rank = 0; rank < 8; ++rank) {
        for (int f = 0; f < FieldCount; ++f) {
            const QStringList& names = headingsOf(Field(f));
            if (map.column[size_t(f)] >= 0 || rank >= names.size())
                continue;
            for (qsizetype c = 0; c < heading.size(); ++c) {
                if (!taken[c] && foldedHeading(heading[c]) == names[rank]) {
                    map.column[size_t(f)] = int(c);
                    taken[c] = true;
                    break;
                }
            }
        }
    }
    return map;
}

// Returns an empty text on success. Fields the spec does not name keep their column, and a later
// part for the same field overrides an earlier one. Parts are applied as they are read, so after
// an error the map already holds those before the bad one.
QString applyColumns(const CsvTable& table, const QString& spec, ColumnMap& map) {
    const QStringList heading = table.heading();
    for (const QString& part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Only the first "=" parts field and heading, so a heading may contain one itself.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const auto field = fieldFromName(part.left(eq));
        if (eq < 0 || !field)
            return QStringLiteral("'%1' is not FIELD=HEADING with FIELD one of member, date, "
                                  "provider, notes, cost, paid, sent, returned, amount, "
                                  "claim-number, status")
                .arg(part);
        const QString name = part.mid(eq + 1).trimmed();
        if (name.isEmpty()) {
            // "paid=" with nothing behind it takes the column away from the field.
            map[*field] = -1;
            continue;
        }
        int found = -1;
        for (qsizetype c = 0; c < heading.size() && found < 0; ++c)
            if (foldedHeading(heading[c]) == foldedHeading(name))
                found = int(c);
        // "#N" is the N-th column whatever the headings say.
        const bool hashed = name.startsWith(QLatin1Char('#'));
        if (hashed)
            found = -1;
        bool isNumber = false;
        // A heading wins over a number: "cost=3" takes a column headed "3" if there is one, else
        // the third column, index 2. "cost=#3" always means the third. The limit is the widest
        // row, so columns beyond the headings can be named too.
        const int number = (hashed ? name.mid(1) : name).toInt(&isNumber);
        if (found < 0 && isNumber && number >= 1 && number <= table.columnCount())
            found = number - 1;
        if (found < 0)
            return QStringLiteral("the file has no column '%1'").arg(name);
        map[*field] = found;
    }
    return {};
}

// Writes the map in the form applyColumns reads. Fields without a column are left out, so applying
// the spec to a map that already has one for them does not clear it.
QString columnsSpec(const CsvTable& table, const ColumnMap& map) {
    const QStringList heading = table.heading();
    QStringList parts;
    for (int f = 0; f < FieldCount; ++f) {
        const int c = map.column[size_t(f)];
        if (c < 0)
            continue;
        // The heading where it names the column alone, else the number.
        const QString h = c < heading.size() ? heading[c].simplified() : QString();
        // Counts the column's own heading as well, so 1 means it is unique. A blank or repeated
        // heading cannot name one column, a comma would split the spec, and a leading "#" would be
        // read as a number.
        qsizetype same = 0;
        for (const QString& other : heading)
            same += foldedHeading(other) == foldedHeading(h) ? 1 : 0;
        QString name = h;
        if (h.isEmpty() || same != 1 || h.contains(QLatin1Char(',')) ||
            h.startsWith(QLatin1Char('#'))) {
            // The number, marked where a heading reads like it.
            name = QString::number(c + 1);
            // If column 3 has no heading while another column is headed "3", a plain 3 would lead
            // applyColumns to that other column; "#3" does not.
            for (const QString& other : heading)
                if (foldedHeading(other) == name)
                    name = QLatin1Char('#') + QString::number(c + 1);
        }
        parts << fieldName(Field(f)) + QLatin1Char('=') + name;
    }
    return parts.join(QLatin1Char(','));
}

// Files with the same headings in the same order get the same key, whatever their case and
// spacing; a changed order gives another key.
QString headingKey(const CsvTable& table) {
    QStringList folded;
    for (const QString& h : table.heading())
        folded << foldedHeading(h);
    return folded.join(QLatin1Char('|'));
}

// A parse error or a missing date column stops the whole import; after that each row stands alone,
// and a bad one goes to refused while the others are still read.
ReadResult csvClaims(const CsvTable& table, const ColumnMap& map, const QDate& today) {
    ReadResult out;
    if (!table.error.isEmpty()) {
        out.error = table.error;
        return out;
    }
    if (map[Field::Date] < 0) {
        out.error = QStringLiteral("no column is chosen for the claim date");
        return out;
    }
    for (qsizetype r = table.hasHeading ? 1 : 0; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows[r];
        const auto cell = [&](Field f) {
            const int c = map[f];
            // A row shorter than the map expects yields blank cells, just like a field without a
            // column.
            return c >= 0 && c < row.size() ? row[c].trimmed() : QString();
        };
        SourceClaim s;
        s.where = QStringLiteral("line %1").arg(table.lines[r]);
        QString problem;
        const QString dateText = cell(Field::Date);
        if (dateText.isEmpty())
            problem = QStringLiteral("no date");
        else if (const auto d = importDate(dateText, today))
            s.date = *d;
        else
            problem = QStringLiteral("the date \"%1\" is not a date").arg(dateText);
        // These dates may be blank. Once a problem is set the remaining checks are skipped, so a
        // refusal names the first one found.
        for (auto [f, to] :
             {std::pair{Field::Sent, &s.sent}, std::pair{Field::Returned, &s.returned}}) {
            const QString t = cell(f);
            if (!problem.isEmpty() || t.isEmpty())
                continue;
            if (const auto d = importDate(t, today))
                *to = *d;
            else
                problem = QStringLiteral("the %1 date \"%2\" is not a date").arg(fieldName(f), t);
        }
        for (auto [f, to] : {std::pair{Field::Cost, &s.cost}, std::pair{Field::Paid, &s.paid},
                             std::pair{Field::Amount, &s.amount}}) {
            const QString t = cell(f);
            if (!problem.isEmpty() || t.isEmpty())
                continue;
            // Where semicolons part the cells a comma may be the decimal point.
            QString number = t;
            // Matches a comma followed by one or two final digits, with no dot or other comma
            // before it: "12,50" becomes "12.50", while "1,234" and "1.234,56" go to importAmount
            // as they stand.
            static const QRegularExpression decimalComma(QStringLiteral("^[^.,]*\\d,\\d{1,2}$"));
            if (table.separator != QLatin1Char(',') && decimalComma.match(t).hasMatch())
                number.replace(QLatin1Char(','), QLatin1Char('.'));
            const AmountRead a = importAmount(number);
            if (!a.problem.isEmpty())
                problem = QStringLiteral("%1 \"%2\" %3").arg(fieldName(f), t, a.problem);
            *to = a.value;
            // Tells a payment entered as 0 from a blank cell, which never gets here.
            if (f == Field::Amount)
                s.hasAmount = true;
        }
        if (!problem.isEmpty()) {
            out.refused.push_back({s.where, problem});
            continue;
        }
        s.patient = cell(Field::Member);
        s.provider = cell(Field::Provider);
        s.notes = cell(Field::Notes);
        s.claimNumber = cell(Field::ClaimNumber);
        s.status = cell(Field::Status);
        const QString st = s.status.toCaseFolded();
        s.denied = st.contains(QLatin1String("denied")) || st.contains(QLatin1String("rejected"));
        // The reason must be taken before the status is replaced below. "Denied - not covered"
        // gives the status "denied" and the whole text, cut to the limit, as the reason; a bare
        // "Denied" sets no reason.
        if (s.denied) {
            // A status that says more than "denied" gives the reason.
            if (st.trimmed() != QLatin1String("denied") &&
                st.trimmed() != QLatin1String("rejected"))
                s.denialReason = s.status.simplified().left(MaxDenialReasonLength);
            s.status = QStringLiteral("denied");
        }
        out.claims.push_back(s);
    }
    return out;
}

} // namespace vx::import
