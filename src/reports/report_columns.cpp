/*
 * Holds the fixed column tables for each report kind and sort order and turns a claim into text
 * laid out by them. A caller asks reportLayout for a table, headingLine for the line above the
 * list and appendColumnRow for a row; that goes through appendColumnValue to the field, number and
 * amount writers. These append to the caller's string and keep no state of their own. Starts and
 * widths are measured in characters, so a changed width has to be checked against the start of the
 * next column.
 */
#include "reports/report_columns.h"

#include <array>
#include <cstddef>

namespace vx {

namespace {

using F = ReportField;

// ---- the records list (kind 1): the screen only ----

constexpr ReportColumn ListByDate[] = {
    {F::Number, "#", 3, 10, 4},
    {F::Date, "DATE", 10, 27, 11},
    {F::Name, "NAME", 10, 47, 25},
    {F::Provider, "PROVIDER", 26, 74, 39},
};
// NAME and DATE trade places against date order. The row still ends at 39 + 26 = 65 characters, a
// length that buildScreenReport counts on when it reserves space.
constexpr ReportColumn ListByName[] = {
    {F::Number, "#", 3, 10, 4},
    {F::Name, "NAME", 10, 23, 11},
    {F::Date, "DATE", 10, 50, 25},
    {F::Provider, "PROVIDER", 26, 74, 39},
};
// PROVIDER takes 11 to 36 here, so DATE can start no earlier than 37; it stands at 41.
constexpr ReportColumn ListByProvider[] = {
    {F::Number, "#", 3, 11, 4},
    {F::Provider, "PROVIDER", 26, 26, 11},
    {F::Date, "DATE", 10, 80, 41},
    {F::Name, "NAME", 10, 99, 55},
};
// The rows are those of date order; just the heading starts differ, and with them the heading
// width, 80 instead of 83.
constexpr ReportColumn ListByNumber[] = {
    {F::Number, "#", 3, 11, 4},
    {F::Date, "DATE", 10, 27, 11},
    {F::Name, "NAME", 10, 47, 25},
    {F::Provider, "PROVIDER", 26, 71, 39},
};

// ---- all records, unpaid by the primary or the secondary insurer
// (kinds 2..4): BILL and NET COST ----

constexpr ReportColumn Bill{F::Cost, "BILL", 8, 104, 56, 72, 68};
// The value ends at 66 + 8 = 74, where the cost in the totals line of ScreenWriter ends too.
// Moving this column means moving that line.
constexpr ReportColumn BillNet{F::NetCost, "NETCOST", 8, 114, 66, 79, 79, "NET COST"};
// The headings of the two amounts sit two columns further right in provider
// order and three in number order.
constexpr ReportColumn shifted(ReportColumn c, int by) {
    // The column comes in by value, so the shared Bill and BillNet stay as they are. Row and print
    // positions are untouched: Bill moved by 2 has its heading at 106 and its value still at 56.
    c.headingAt += by;
    return c;
}

// A std::array, unlike a plain array, can be copied whole, which UnpaidByDate needs.
constexpr std::array<ReportColumn, 5> AllByDate{{
    {F::Date, "DATE", 10, 7, 0, 10, 7},
    {F::Name, "NAME", 10, 23, 12, 23, 22},
    {F::Provider, "PROVIDER", 26, 47, 24, 40, 35},
    Bill,
    BillNet,
}};
// Kinds 3 and 4 differ from kind 2 in date order only by where DATE stands
// in the heading line.
constexpr std::array<ReportColumn, 5> UnpaidByDate = [] {
    // Index 0 must stay the DATE column, or the wrong heading is moved.
    std::array<ReportColumn, 5> c = AllByDate;
    c[0].headingAt = 6;
    return c;
}();
// Shared by kinds 2, 3 and 4, as are the next two tables, so an edit here changes three reports.
constexpr ReportColumn BillsByName[] = {
    {F::Name, "NAME", 10, 3, 0, 8, 7},
    {F::Date, "DATE", 10, 26, 12, 23, 20},
    {F::Provider, "PROVIDER", 26, 48, 24, 40, 35},
    Bill,
    BillNet,
};
constexpr ReportColumn BillsByProvider[] = {
    {F::Provider, "PROVIDER", 26, 9, 0, 15, 7},
    {F::Date, "DATE", 10, 56, 28, 43, 40},
    {F::Name, "NAME", 10, 72, 40, 56, 55},
    shifted(Bill, 2),
    shifted(BillNet, 2),
};
// There is no provider column in this order.
constexpr ReportColumn BillsByNumber[] = {
    {F::Number, "NUMBER", 3, 9, 5, 11, 12},
    {F::Date, "DATE", 10, 27, 13, 30, 27},
    {F::Name, "NAME", 10, 49, 28, 50, 49},
    shifted(Bill, 3),
    shifted(BillNet, 3),
};

// ---- the records of one family member (kind 5) or one provider (kind 6):
// PAID, PRIM AMT, SEC AMT and NET COST ----

// The columns before the amounts, then the four amounts, their headings
// moved by `by` from where kind 5 has them in date order.
template <std::size_t N>
constexpr std::array<ReportColumn, N + 4> withAmounts(const ReportColumn (&lead)[N], int by) {
    // N is deduced from the braced list: two leading columns give six in all, three give seven.
    std::array<ReportColumn, N + 4> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = lead[i];
    // The shift applies to screen headings alone. The values stay at 36, 46, 56 and 66, so the
    // leading columns must end by 36.
    out[N] = {F::Paid, "PAID", 8, 70 + by, 36, 48, 44};
    out[N + 1] = {F::PrimaryAmount, "PRIM AMT", 8, 79 + by, 46, 56, 56};
    out[N + 2] = {F::SecondaryAmount, "SEC AMT", 8, 93 + by, 56, 69, 68};
    out[N + 3] = {F::NetCost, "NET COST", 8, 105 + by, 66, 80, 80};
    return out;
}

// The provider is cut to 22 characters: from 12 it ends at 34, while the full 26 would run to 38,
// into PAID at 36.
constexpr auto NameByDate = withAmounts(
    {
        {F::Date, "DATE", 10, 5, 0, 8, 5},
        {F::Provider, "PROVIDER", 22, 25, 12, 25, 18},
    },
    0);
constexpr auto NameByProvider = withAmounts(
    {
        {F::Provider, "PROVIDER", 22, 8, 0, 8, 5},
        {F::Date, "DATE", 10, 46, 24, 35, 32},
    },
    0);
// The printed provider is the whole field.
constexpr auto NameByNumber = withAmounts(
    {
        {F::Number, "NUM", 3, 0, 0, 1, 1},
        {F::Date, "DATE", 10, 11, 5, 10, 6},
        {F::Provider, "PROVIDER", 17, 31, 17, 28, 18, nullptr, 26},
    },
    -4);

// The last heading starts at 105 + 3 and is 8 long, which gives the heading width of 116 in
// Layouts. Changing the shift means changing that width as well.
constexpr auto ProviderByDate = withAmounts(
    {
        {F::Date, "DATE", 10, 12, 3, 11, 8},
        {F::Name, "NAME", 10, 32, 17, 25, 24},
    },
    3);
constexpr auto ProviderByName = withAmounts(
    {
        {F::Name, "NAME", 10, 12, 5, 11, 10},
        {F::Date, "DATE", 10, 39, 18, 31, 28},
    },
    2);
constexpr auto ProviderByNumber = withAmounts(
    {
        {F::Number, "NUM", 3, 5, 2, 5, 5},
        {F::Date, "DATE", 10, 18, 8, 16, 14},
        {F::Name, "NAME", 10, 35, 21, 32, 31},
    },
    -1);

// Kind 1 has no note line.
constexpr ReportLayout Layouts[][4] = {
    // date, name, provider, number
    {{ListByDate, 83, 0}, {ListByName, 83, 0}, {ListByProvider, 108, 0}, {ListByNumber, 80, 0}},
    {{AllByDate, 121, 5},
     {BillsByName, 121, 5},
     {BillsByProvider, 123, 5},
     {BillsByNumber, 124, 5}},
    {{UnpaidByDate, 121, 5},
     {BillsByName, 121, 5},
     {BillsByProvider, 123, 5},
     {BillsByNumber, 124, 5}},
    {{NameByDate, 113, 5}, {NameByDate, 113, 5}, {NameByProvider, 113, 5}, {NameByNumber, 109, 5}},
    {{ProviderByDate, 116, 5},
     {ProviderByName, 115, 7},
     {ProviderByDate, 116, 5},
     {ProviderByNumber, 112, 5}},
};

// Gives the first index into Layouts, so the cases must follow the order of its rows. Kinds 3 and
// 4 have equal layouts and share row 2 through the default.
int layoutRow(ReportKind kind) {
    switch (kind) {
    case ReportKind::RecordsList:
        return 0;
    case ReportKind::AllRecords:
        return 1;
    case ReportKind::RecordsOfName:
        return 3;
    case ReportKind::RecordsOfProvider:
        return 4;
    default:
        return 2;
    }
}

// Gives the second index into Layouts: date, name, provider, number. The default covers date order
// and keeps the index in range.
int layoutColumn(SortOrder order) {
    switch (order) {
    case SortOrder::Name:
        return 1;
    case SortOrder::Provider:
        return 2;
    case SortOrder::Record:
        return 3;
    default:
        return 0;
    }
}

// Appends the text of claim bytes, decoded from Windows-1252.  Claim text is
// nearly always plain ASCII, which is copied without a detour.
void appendBytes(QString& out, QByteArrayView bytes) {
    // Windows-1252 and Latin-1 differ just in 0x80 to 0x9F. One byte from there sends the whole
    // field through the decoder; otherwise the Latin-1 copy below gives the same text.
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0) {
            out += fromCp1252(bytes);
            return;
        }
    }
    out += QLatin1StringView(bytes.data(), bytes.size());
}

void appendField(QString& out, const ClaimRecord& c, TextField f, int width) {
    // No blanks are added when the field is shorter than the width, so a column followed by
    // another must not be wider than its field.
    appendBytes(out, QByteArrayView(c.data() + f.offset, qMin(width, f.width)));
}

void appendRecordNumber(QString& out, int n) {
    // Three digits with leading zeros, so 7 becomes 007. Other numbers, 1000 for one, go through
    // the general formatter.
    if (n >= 0 && n < 1000) {
        const char digits[3] = {char('0' + n / 100), char('0' + (n / 10) % 10), char('0' + n % 10)};
        out += QLatin1StringView(digits, 3);
        return;
    }
    out += FormatRecordNumber(n);
}

} // namespace

// A new text field must be listed here, or it counts as right-aligned.
ColumnAlign columnAlign(ReportField field) {
    switch (field) {
    case ReportField::Date:
    case ReportField::Name:
    case ReportField::Provider:
    case ReportField::Notes:
        return ColumnAlign::Left;
    default:
        return ColumnAlign::Right;
    }
}

// The reference points into a constant table, so callers may keep it.
const ReportLayout& reportLayout(ReportKind kind, SortOrder order) {
    return Layouts[layoutRow(kind)][layoutColumn(order)];
}

void appendBlanks(QString& out, int n) {
    // Longer runs are added in pieces: 300 blanks go in as 128, 128 and 44. Zero or a negative
    // count adds nothing, which lets callers pass a plain difference of positions.
    static const QString many(128, QLatin1Char(' '));
    while (n > 0) {
        const int step = qMin(n, int(many.size()));
        out += QStringView(many).left(step);
        n -= step;
    }
}

// Written straight into the text: a report of every claim formats a hundred
// thousand amounts.
void appendAmount(QString& out, Money m, int width) {
    // Money counts ten-thousandths. Taking the magnitude in unsigned arithmetic avoids overflow
    // for the most negative value.
    const quint64 mag = m < 0 ? quint64(0) - quint64(m) : quint64(m);
    // Rounds half a cent away from zero: 12350 gives 124 cents, 12349 gives 123, and -12350 gives
    // -1.24.
    const quint64 cents = mag / 100 + (mag % 100 >= 50 ? 1 : 0);
    // Filled from the end backwards. A 64-bit amount needs at most 17 digits, a point and a sign,
    // so 32 characters are enough.
    char buf[32];
    int pos = 32;
    buf[--pos] = char('0' + cents % 10);
    buf[--pos] = char('0' + (cents / 10) % 10);
    buf[--pos] = '.';
    // Writes no digit for a zero whole part: 5000 becomes .50 and zero becomes .00.
    for (quint64 whole = cents / 100; whole != 0; whole /= 10)
        buf[--pos] = char('0' + whole % 10);
    // An amount that rounds to zero gets no minus sign: -40 is written as .00.
    if (m < 0 && cents != 0)
        buf[--pos] = '-';
    const int len = 32 - pos;
    if (len < width)
        appendBlanks(out, width - len);
    out += QLatin1StringView(buf + pos, len);
}

QString headingLine(const ReportLayout& layout) {
    QString out;
    out.reserve(layout.headingWidth);
    for (const ReportColumn& c : layout.columns) {
        // The length so far is the current column, which holds because the string starts empty.
        appendBlanks(out, c.headingAt - int(out.size()));
        out += QLatin1StringView(c.heading);
    }
    appendBlanks(out, layout.headingWidth - int(out.size()));
    return out;
}

void appendColumnValue(QString& out, const ClaimRecord& c, Money net, ReportField field,
                       int width) {
    // The net amount is passed in because a claim does not store it; the other fields are read
    // from the claim and ignore it.
    switch (field) {
    case ReportField::Number:
        appendRecordNumber(out, c.recordNumber());
        return;
    case ReportField::Date:
        appendField(out, c, ClaimRecord::ClaimDate, width);
        return;
    case ReportField::Name:
        appendField(out, c, ClaimRecord::Name, width);
        return;
    case ReportField::Provider:
        appendField(out, c, ClaimRecord::Provider, width);
        return;
    case ReportField::Notes:
        appendField(out, c, ClaimRecord::Notes, width);
        return;
    case ReportField::Cost:
        appendAmount(out, c.money(ClaimRecord::Cost), width);
        return;
    case ReportField::Paid:
        appendAmount(out, c.money(ClaimRecord::Paid), width);
        return;
    case ReportField::PrimaryAmount:
        appendAmount(out, c.money(ClaimRecord::PrimaryAmount), width);
        return;
    case ReportField::SecondaryAmount:
        appendAmount(out, c.money(ClaimRecord::SecondaryAmount), width);
        return;
    case ReportField::NetCost:
        appendAmount(out, net, width);
        return;
    }
}

void appendColumnRow(QString& out, const ReportLayout& layout, const ClaimRecord& c, Money net) {
    // Counted from the table, as the string already holds earlier rows and its length says nothing
    // about the column. Record 1000 in a records list fills 4 to 7, yet the end counts as 7, so
    // four blanks follow and the date starts at 12 instead of 11.
    int end = 0; // where the previous column ends in the grid
    for (const ReportColumn& col : layout.columns) {
        appendBlanks(out, col.at - end);
        appendColumnValue(out, c, net, col.field, col.width);
        end = col.at + col.width;
    }
}

} // namespace vx
