/*
 * Builds the screen text of a report from a request and a source of claims. makeScreenReport
 * settles the sort order, has a RowProvider collect pointers to the claims in that order, and
 * passes them to buildScreenReport, which filters them with ReportSelection, adds up the amounts
 * and writes the lines through ScreenWriter. The row sets point at claims instead of copying them,
 * so the store or vector behind a set has to outlive it and stay unchanged; in record order from
 * the store, the set itself owns the claims.
 */
#include "reports/report_model.h"

#include "platform/clock.h"
#include "store/dates.h"
#include "store/money.h"

namespace vx {

// ---- rows ----

FileStatus ReportRows(const ClaimStore& store, SortOrder sortOrder, ReportRowSet& out) {
    // Starts from an empty set, so rows of an earlier call never remain, even when reading fails.
    out = ReportRowSet{};
    out.sortOrder = sortOrder;
    if (sortOrder == SortOrder::Record) {
        out.recordCount = 0;
        // Reading must not create the file: the tool and the benchmark call
        // this on directories they may not change.
        if (!fileops::exists(dataPath(store.dir(), QString::fromLatin1(files::Claims))))
            return FileStatus::success();
        // Record order is read from the file into a vector of its own. The pointers are taken
        // after it is filled, since growth would move the claims.
        auto claims = std::make_shared<std::vector<ClaimRecord>>();
        const FileStatus st = store.readAllClaims(*claims);
        if (!st)
            return st;
        out.recordCount = int(claims->size());
        out.rows.reserve(claims->size());
        for (const ClaimRecord& c : *claims)
            out.rows.push_back(&c);
        // Moving the shared pointer leaves the vector where it is, so the row pointers stay valid
        // for as long as the set, or a copy of it, lives.
        out.owned = std::move(claims);
        return st;
    }
    // The order table may hold fewer entries than there are claims, and the smaller number keeps
    // the index inside both. A negative count must not reach reserve, where it would become a huge
    // size.
    const int n = qMin(store.claimCount(), store.tableSize());
    out.rows.reserve(size_t(qMax(n, 0)));
    for (int i = 1; i <= n; ++i)
        out.rows.push_back(&store.orderTable(sortOrder, i));
    return FileStatus::success();
}

// The store is captured by reference and must outlive the returned function.
RowProvider storeRows(const ClaimStore& store) {
    return [&store](SortOrder sortOrder, ReportRowSet& out) {
        return ReportRows(store, sortOrder, out);
    };
}

// Serves claims already in memory without touching a file. Both arguments are captured by
// reference, and the row pointers lead straight into the claims.
RowProvider claimRows(const std::vector<ClaimRecord>& claims, const ClaimStore::Orders& orders) {
    return [&claims, &orders](SortOrder sortOrder, ReportRowSet& out) {
        out = ReportRowSet{};
        out.sortOrder = sortOrder;
        if (sortOrder == SortOrder::Record) {
            out.recordCount = int(claims.size());
            for (const ClaimRecord& c : claims)
                out.rows.push_back(&c);
            return FileStatus::success();
        }
        const std::vector<quint16>& order =
            sortOrder == SortOrder::Name
                ? orders.name
                : (sortOrder == SortOrder::Provider ? orders.provider : orders.date);
        // Order entries are record numbers counted from 1, hence r - 1. Entries outside the claims
        // are skipped: with three claims, the order 3, 0, 1, 4 gives records 3 and 1.
        out.rows.reserve(order.size());
        for (quint16 r : order)
            if (r >= 1 && r <= claims.size())
                out.rows.push_back(&claims[r - 1]);
        return FileStatus::success();
    };
}

// In a report of one name all rows share that name, so sorting by it would order nothing; the same
// goes for one provider. The date order takes its place, and the flag, which may be null, tells
// the caller.
SortOrder effectiveSortOrder(ReportKind kind, SortOrder sortOrder, bool* switched) {
    const bool sw = (kind == ReportKind::RecordsOfName && sortOrder == SortOrder::Name) ||
                    (kind == ReportKind::RecordsOfProvider && sortOrder == SortOrder::Provider);
    if (switched)
        *switched = sw;
    return sw ? SortOrder::Date : sortOrder;
}

// ---- amounts and selection ----

Money NetAmount(const ClaimRecord& claim) {
    // Unsigned arithmetic: a damaged record must not overflow into undefined
    // behaviour; real amounts are far inside the range.
    const quint64 net = quint64(claim.money(ClaimRecord::Paid)) -
                        quint64(claim.money(ClaimRecord::PrimaryAmount)) -
                        quint64(claim.money(ClaimRecord::SecondaryAmount));
    // Back to a signed amount: 10.00 paid less 6.00 and 5.00 gives -1.00.
    return Money(net);
}

namespace {
// Wraps around like NetAmount, so totals over damaged records stay defined too.
Money addMoney(Money a, Money b) {
    return Money(quint64(a) + quint64(b));
}
} // namespace

// Parses the dates and encodes the names once, so that testing a claim takes no more than
// comparisons. Today is fixed here as well, which keeps the year rule the same for all claims of a
// report.
ReportSelection::ReportSelection(const ReportInput& in)
    : kind_(in.kind), today_(in.effectiveToday()) {
    const auto start = parseDate(in.startDate, today_);
    const auto end = parseDate(in.endDate, today_);
    // One unreadable date is enough to make the whole range invalid.
    datesValid_ = start && end;
    if (datesValid_) {
        start_ = start->toJulianDay();
        end_ = end->toJulianDay();
    }
    // Encoded like the claim's own bytes, so IsSelected can compare without decoding each record.
    name_ = trimRight(QByteArrayView(toCp1252(in.name)));
    // A claim keeps the first 26 characters of its provider, so a longer
    // provider name is compared on those.
    provider_ = trimRight(QByteArrayView(toCp1252(in.provider.left(ClaimRecord::Provider.width))));
}

bool ReportSelection::IsSelected(const ClaimRecord& c) const {
    // Comes before the date checks, because the list shows all claims even when the report dates
    // are invalid.
    if (kind_ == ReportKind::RecordsList)
        return true;
    if (!datesValid_)
        return false;
    const qint64 day = claimDateKey(
        QByteArrayView(c.data() + ClaimRecord::ClaimDate.offset, ClaimRecord::ClaimDate.width),
        today_);
    // Both end days belong to the range. A claim without a readable date is left out, and a start
    // after the end selects nothing.
    if (day == NoDateKey || day < start_ || day > end_)
        return false;
    switch (kind_) {
    case ReportKind::AllRecords:
        return true;
    case ReportKind::UnpaidPrimary:
        // Unpaid means sent to the insurer with nothing entered as returned; the amounts play no
        // part.
        return !c.isBlank(ClaimRecord::PrimarySent) && c.isBlank(ClaimRecord::PrimaryReturned);
    case ReportKind::UnpaidSecondary:
        return !c.isBlank(ClaimRecord::SecondarySent) && c.isBlank(ClaimRecord::SecondaryReturned);
    case ReportKind::RecordsOfName:
        // Both sides are trimmed, so the blanks that fill the field do not matter, but upper and
        // lower case do.
        return trimRight(c.view().sliced(ClaimRecord::Name.offset, ClaimRecord::Name.width)) ==
               name_;
    case ReportKind::RecordsOfProvider:
        return trimRight(c.view().sliced(ClaimRecord::Provider.offset,
                                         ClaimRecord::Provider.width)) == provider_;
    default:
        return false;
    }
}

// For a single claim. It parses the dates again on each call, so a loop should keep one
// ReportSelection instead.
bool IsSelected(const ReportInput& in, const ClaimRecord& claim) {
    return ReportSelection(in).IsSelected(claim);
}

// ---- titles and headings ----

QString ReportTitle(const ReportInput& in) {
    // The dates appear as they were entered, not parsed or reformatted.
    const QString range = in.startDate + QStringLiteral(" TO ") + in.endDate;
    switch (in.kind) {
    case ReportKind::RecordsList:
        return QStringLiteral("RECORDS LIST - ALL DATES");
    case ReportKind::AllRecords:
        return QStringLiteral("ALL RECORDS ") + range;
    case ReportKind::UnpaidPrimary:
        return QStringLiteral("RECORDS UNPAID BY PRIMARY INSURER ") + range;
    case ReportKind::UnpaidSecondary:
        return QStringLiteral("RECORDS UNPAID BY SECONDARY INSURER ") + range;
    case ReportKind::RecordsOfName:
        return QStringLiteral("RECORDS OF ") + trimRight(in.name).toUpper() + QLatin1Char(' ') +
               range;
    // The provider is shown in full here, although the selection compares its first 26 characters.
    case ReportKind::RecordsOfProvider:
        return QStringLiteral("RECORDS OF ") + trimRight(in.provider).toUpper() + QLatin1Char(' ') +
               range;
    default:
        return QString();
    }
}

QString reportWindowTitle(ReportKind kind) {
    return kind == ReportKind::RecordsList ? QStringLiteral("VORANTIX")
                                           : QStringLiteral("VORANTIX REPORTS");
}

int reportHelpTopic(ReportKind kind) {
    switch (kind) {
    case ReportKind::RecordsList:
        return 12;
    case ReportKind::AllRecords:
        return 6;
    case ReportKind::UnpaidPrimary:
    case ReportKind::UnpaidSecondary:
        return 9;
    default:
        return 7;
    }
}

QString reportHeading(ReportKind kind, SortOrder order) {
    return headingLine(reportLayout(kind, order));
}

// ---- screen text ----

namespace {

const QLatin1StringView CrLf("\r\n");

// One character wider than the amount columns, which leaves room for a larger sum.
void appendR9(QString& out, Money m) {
    appendAmount(out, m, 9);
}

// Appends the lines of one report to a string it holds by reference, so that string must outlive
// the writer. The order passed in must be the one the rows are in, as it picks the layout.
class ScreenWriter {
  public:
    ScreenWriter(ReportKind kind, SortOrder order, QString& out)
        : layout_(reportLayout(kind, order)), kind_(kind), out_(out) {}

    void recordLine(const ClaimRecord& c) {
        // A net amount of 0 will do, since the records list has no column that shows it.
        appendColumnRow(out_, layout_, c, 0);
        out_ += CrLf;
    }

    void reportEntry(const ClaimRecord& c, Money net) {
        appendColumnRow(out_, layout_, c, net);
        out_ += CrLf;
        // With noteAt 5 the label takes 7 characters and the notes start at 12. The second line
        // break at the end leaves a blank line between claims.
        appendBlanks(out_, layout_.noteAt);
        out_ += QLatin1StringView("Note:  ");
        appendColumnValue(out_, c, net, ReportField::Notes, NoteWidth);
        out_ += CrLf;
        out_ += CrLf;
    }

    void totals(Money billed, Money cost) {
        // These two kinds have four amount columns, so their totals stand on labelled lines of
        // their own instead of under the columns.
        if (kind_ == ReportKind::RecordsOfName || kind_ == ReportKind::RecordsOfProvider) {
            out_ += CrLf;
            out_ += QLatin1StringView("       TOTAL BILLED   ");
            appendR9(out_, billed);
            out_ += CrLf;
            out_ += QLatin1StringView("       TOTAL COST     ");
            appendR9(out_, cost);
            out_ += CrLf;
            return;
        }
        appendBlanks(out_, 55);
        out_ += QLatin1StringView("---------  --------");
        out_ += CrLf;
        // 45 + 6 + 4 puts the billed total at 55 to 63 and the cost at 65 to 73, so both end where
        // the BILL and NET COST values of kinds 2 to 4 end.
        appendBlanks(out_, 45);
        out_ += QLatin1StringView("TOTALS");
        appendBlanks(out_, 4);
        appendR9(out_, billed);
        appendBlanks(out_, 1);
        appendR9(out_, cost);
        out_ += CrLf;
    }

  private:
    const ReportLayout& layout_;
    ReportKind kind_;
    QString& out_;
};

} // namespace

ScreenReport buildScreenReport(const ReportInput& in, const ReportRowSet& rows) {
    ScreenReport out;
    out.sortOrder = rows.sortOrder;
    out.recordCount = rows.recordCount;
    out.title = ReportTitle(in);
    // Heading and rows both use the order of the row set, not the requested one, which may have
    // been switched.
    out.heading = reportHeading(in.kind, rows.sortOrder);
    out.sortLabel = sortOrderLabel(rows.sortOrder);
    ScreenWriter writer(in.kind, rows.sortOrder, out.text);

    if (in.kind == ReportKind::RecordsList) {
        // A row is 65 characters and a line break of two.
        out.text.reserve(qsizetype(rows.rows.size()) * 67);
        for (const ClaimRecord* c : rows.rows)
            writer.recordLine(*c);
        out.rowCount = int(rows.rows.size());
        return out;
    }

    const ReportSelection selection(in);
    // Selecting first gives the number of claims, so the text below is reserved for those that
    // will be shown.
    std::vector<const ClaimRecord*> selected;
    selected.reserve(rows.rows.size());
    for (const ClaimRecord* c : rows.rows)
        if (selection.IsSelected(*c))
            selected.push_back(c);
    // Three lines of at most about 150 characters per claim, and the totals.
    out.text.reserve(qsizetype(selected.size()) * 156 + 200);
    Money billed = 0;
    Money cost = 0;
    const int count = int(selected.size());
    for (const ClaimRecord* c : selected) {
        const Money net = NetAmount(*c);
        // The exact amounts are added, not the rounded ones on screen. Two bills of 1.0050 show as
        // 1.01 each but total 2.01.
        billed = addMoney(billed, c->money(ClaimRecord::Cost));
        cost = addMoney(cost, net);
        writer.reportEntry(*c, net);
    }
    // Written even when no claim was selected; both totals then read .00.
    writer.totals(billed, cost);
    out.rowCount = count;
    out.billedTotal = billed;
    out.costTotal = cost;
    return out;
}

FileStatus makeScreenReport(const RowProvider& rowsOf, const ReportInput& in, ScreenReport& out) {
    bool switched = false;
    const SortOrder order = effectiveSortOrder(in.kind, in.sortOrder, &switched);
    ReportRowSet rows;
    FileStatus st = rowsOf(order, rows);
    if (!st) {
        // Drops whatever was collected before the failure. The report is still built, with title,
        // heading and no claims, and the caller learns of the failure from the returned status.
        rows = ReportRowSet{};
        rows.sortOrder = order;
    }
    out = buildScreenReport(in, rows);
    // Has to follow the build, which replaces the whole report.
    out.switchedToDate = switched;
    return st;
}

// The row source lives just for this call; the finished report holds text and does not point into
// the store.
FileStatus makeScreenReport(const ClaimStore& store, const ReportInput& in, ScreenReport& out) {
    return makeScreenReport(storeRows(store), in, out);
}

} // namespace vx
