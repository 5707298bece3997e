/*
 * Sorts stored claims into follow-up sections by their dates, settings and optional details, and
 * turns the result into list cells, plain text, CSV and a reminder sentence. FollowUpBuild starts
 * the scan in its constructor, spread over pool threads when the claims are many, and finish()
 * joins the partial results in claim order. The scan keeps small sort keys and sums; a section's
 * rows are made from them when first asked for. Rows and dates point into the report's own copy of
 * the records, so they are valid only while that report or a copy of it lives. Rendering reads the
 * finished report and takes every date relative to its one as-of day.
 */
#include "followup/followup_model.h"

#include "claims/validation.h"
#include "platform/clock.h"
#include "store/claim_store.h"
#include "store/csv.h"
#include "store/dates.h"
#include "store/preferences.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <latch>
#include <limits>
#include <span>

namespace vx {

// An invalid asOf stands for today. FollowUpBuild asks once and stores the answer in the report,
// so a report that runs past midnight still compares every date with the same day.
QDate FollowUpInput::effectiveAsOf() const {
    return asOf.isValid() ? asOf : clock::today();
}

// Takes over the settings only. Unless addDetails succeeds afterwards, no statuses are set, and
// the report then hides the denied section and treats each claim as having no status.
FollowUpInput followUpInput(const Preferences& prefs, const QDate& asOf) {
    FollowUpInput in;
    in.asOf = asOf;
    in.filingDays = prefs.value(Preferences::FilingDays);
    in.thresholdDays = prefs.value(Preferences::FollowUpDays);
    return in;
}

// Adds statuses and insurer periods to an input that already holds the preferences. Call it after
// followUpInput, because the primary insurer's filing period replaces the one taken from the
// preferences.
void addDetails(FollowUpInput& in, DetailsDb& details, const QByteArray& claims) {
    // Statuses are matched to claims by position alone, so details that belong to another state of
    // the claims would mark the wrong ones. In that case the input stays as it was.
    if (claims.size() % ClaimRecord::Size != 0 || !details.pairedWith(claims))
        return;
    in.statuses = details.followUpStatuses();
    // Without statuses the insurer profiles are not applied either: the filing period stays the
    // one from the preferences.
    if (!in.statuses)
        return;
    // Index 0 is the primary insurer and 1 the secondary, as in the statuses. A profile without a
    // name counts as not filled in and leaves the period already in the input.
    const std::array<InsurerProfile, 2> profiles = details.profiles();
    for (int i = 0; i < 2; ++i)
        if (!profiles[size_t(i)].name.isEmpty())
            in.appealDays[size_t(i)] = profiles[size_t(i)].appealDays;
    // One filing period serves all filing deadlines, the secondary's included, and it comes from
    // the primary's profile.
    if (!profiles[0].name.isEmpty())
        in.filingDays = profiles[0].filingDays;
}

// Says where the settings in use come from. A missing file is tested first, so damaged matters
// only for a file that exists; only then is each setting sorted into given or default.
QString followUpSettingsSource(const Preferences& prefs, bool damaged, bool exists) {
    const QString file = QLatin1String(Preferences::FileName);
    if (!exists)
        return file + QStringLiteral(" not written yet: defaults are shown.");
    if (!damaged)
        return QStringLiteral("Settings from ") + file + QLatin1Char('.');
    // A value the file gave is the one in use; a missing or unusable one
    // reads as its default.
    auto fromFile = [&prefs](const Preferences::IntSetting& s) {
        // A setting counts as read from the file when its text is a whole number and equal to the
        // value in use. Text such as "abc" fails the first test; a number that value() did not
        // take over fails the second.
        bool ok = false;
        const int v = prefs.text(QLatin1String(s.key)).trimmed().toInt(&ok);
        return ok && v == prefs.value(s);
    };
    // The flag is asked with both fallbacks. Equal answers mean the file decides; differing
    // answers mean that each call just returned its fallback, so the file gave nothing usable.
    const bool remind =
        prefs.flag(Preferences::RemindKey, false) == prefs.flag(Preferences::RemindKey, true);
    QStringList given, defaults;
    (fromFile(Preferences::FilingDays) ? given : defaults) << QStringLiteral("filing period");
    (fromFile(Preferences::FollowUpDays) ? given : defaults) << QStringLiteral("threshold");
    (remind ? given : defaults) << QStringLiteral("reminder");
    auto list = [](const QStringList& l) {
        return l.isEmpty() ? QStringLiteral("none") : l.join(QStringLiteral(", "));
    };
    return QStringLiteral("%1 is damaged. From the file: %2. Defaults: %3.")
        .arg(file, list(given), list(defaults));
}

// The upper bounds belong to their group: 30 days is 0-30, 31 is 31-60, 90 is 61-90 and 91 is over
// 90. A missing or negative number of days has no group.
AgingGroup agingGroup(std::optional<int> days) {
    if (!days || *days < 0)
        return AgingGroup::Unknown;
    if (*days <= 30)
        return AgingGroup::Days0To30;
    if (*days <= 60)
        return AgingGroup::Days31To60;
    if (*days <= 90)
        return AgingGroup::Days61To90;
    return AgingGroup::Over90;
}

QString agingGroupText(AgingGroup g) {
    switch (g) {
    case AgingGroup::Days0To30:
        return QStringLiteral("0-30");
    case AgingGroup::Days31To60:
        return QStringLiteral("31-60");
    case AgingGroup::Days61To90:
        return QStringLiteral("61-90");
    case AgingGroup::Over90:
        return QStringLiteral("over 90");
    case AgingGroup::Unknown:
        break;
    }
    return QString();
}

QString dateProblemText(DateProblem p) {
    switch (p) {
    case DateProblem::Unreadable:
        return QStringLiteral("cannot be read");
    case DateProblem::BeforeSent:
        return QStringLiteral("before the sent date");
    case DateProblem::InFuture:
        return QStringLiteral("after today");
    case DateProblem::NeverSent:
        return QStringLiteral("returned but never sent");
    case DateProblem::PrimaryNeverSent:
        return QStringLiteral("primary never sent");
    }
    return QString();
}

// Half days are written without floating point: 24 gives "12" and 25 gives "12.5". This relies on
// a value that is not negative, which holds because only claims returned on or after the sent date
// are counted.
QString InsurerMedian::text() const {
    return twiceMedian % 2 == 0 ? QString::number(twiceMedian / 2)
                                : QStringLiteral("%1.5").arg(twiceMedian / 2);
}

namespace {

// ---- reading the stored dates ----

// A stored date as the Julian day, without QDate: this runs for five
// fields of every claim.
struct FieldDate {
    // The day has a meaning only in the Date state. Empty and Unreadable are kept apart because an
    // empty field is a step not yet taken, while unreadable text still counts as a step taken.
    enum State { Empty, Date, Unreadable } state = Empty;
    qint64 day = 0;
    // A date after the as-of day is readable but not usable: it is listed as a date to check and
    // never enters a count of days.
    bool usable(qint64 asOf) const { return state == Date && day <= asOf; }
};

// The caller must make sure that the field is ten characters wide, since ten bytes are read
// whatever the field's width.
bool isBlank10(const char* p) {
    // Ten blanks, compared as one eight-byte and one two-byte word.
    static constexpr char Blanks[] = "          ";
    return std::memcmp(p, Blanks, 10) == 0;
}

FieldDate readField(const ClaimRecord& c, TextField f, const QDate& asOf) {
    FieldDate out;
    // Blanks are empty; any other text is read by the program's one reader
    // of stored dates (the stored form directly, else the date rule).
    const char* p = c.data() + f.offset;
    // The quick comparison serves the ten-character fields; any other width goes through the
    // record's own test. An empty field returns here, before the costlier date reader is called.
    if (f.width == 10 ? isBlank10(p) : c.isBlank(f))
        return out;
    const qint64 key = claimDateKey(QByteArrayView(p, f.width), asOf);
    if (key == NoDateKey) {
        out.state = FieldDate::Unreadable;
    } else {
        out.state = FieldDate::Date;
        out.day = key;
    }
    return out;
}

// A sum beyond the range wraps round. Wrapped sums still add up in the same way in any grouping,
// so totals joined from several runs equal those of one single scan.
Money addMoney(Money a, Money b) {
    // Unsigned: a damaged record must not overflow into undefined behaviour.
    return Money(quint64(a) + quint64(b));
}

// Twice the median, so that a half day stays exact.  Turnarounds are
// counted by their number of days when they span less than a few years
// (no sort at all), else put in place by nth_element.
int twiceMedianOf(std::vector<int>& v) {
    // The list must not be empty: the smallest and largest values are read at once, and n - 1
    // would wrap. finish() checks this before it calls.
    const size_t n = v.size();
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    // The limit keeps the table of counts at 4096 entries or fewer, however many claims there are.
    // A single odd turnaround of many years sends the whole list to the other method.
    if (*high - *low < 4096) {
        const int first = *low;
        std::vector<int> count(size_t(*high - first) + 1);
        // For 3, 7, 4, 10 the table starts at 3 and positions 1 and 2 are wanted. After day 4 two
        // values are seen, so lower is 4; after day 7 three are seen, so upper is 7. The result 11
        // stands for a median of 5.5.
        for (int d : v)
            ++count[size_t(d - first)];
        // The days of the sorted values at positions (n - 1) / 2 and n / 2.
        int lower = -1, upper = -1;
        size_t seen = 0;
        // The value -1 means not found yet, which works because turnarounds are never negative.
        // Upper is never found before lower, so the loop may end as soon as upper is set.
        for (size_t d = 0; d < count.size() && upper < 0; ++d) {
            seen += size_t(count[d]);
            if (lower < 0 && seen > (n - 1) / 2)
                lower = first + int(d);
            if (seen > n / 2)
                upper = first + int(d);
        }
        // With an odd number of values both positions are the same, so the sum is exactly twice
        // the middle value.
        return lower + upper;
    }
    const auto mid = v.begin() + qsizetype(n / 2);
    // Reorders the caller's list only so far that no value before mid is greater than the one at
    // mid. That is enough for the median and costs less than a full sort.
    std::nth_element(v.begin(), mid, v.end());
    if (n % 2 == 1)
        return 2 * *mid;
    // The lower middle is the largest of the lower half.
    return *std::max_element(v.begin(), mid) + *mid;
}

// Far above the Julian day of a present-day date, which is about 2.5 million, and below the bit
// where the group starts. An unknown day therefore sorts last within its group without changing
// the group.
constexpr qint64 Unknown = qint64(1) << 40;
// The day takes the low 42 bits and the group the bits above. Group 1 with day 2460000 is stored
// as (1 << 42) | 2460000, and make() gets both back with a shift and a mask.
constexpr int GroupShift = 42;

// Sort key of a row: the deadline group (section 4, else 0) above the
// julian day of the section's date (section 4: of the deadline), unknown
// dates last; then the record number.  The row itself is made from the key
// and the claim once the keys are in order, so each row is written once.
struct Key {
    qint64 key;
    // Settles the order of rows with the same group and day, so that the order doesn't depend on
    // how the sort treats equal keys.
    int recordNumber;
    // The position in the whole file, not within a run. It finds the claim in the records and its
    // entry in the statuses.
    int index; // of the claim
    // Read with the dates, so that making the rows in their order reads
    // no claim but for its texts, when a row is shown.
    Money cost;
    Money paid;
};

// One section as it grows during the scan. The sums are kept beside the keys so that a section's
// totals are known without making a single row.
struct Pending {
    std::vector<Key> keys;
    Money cost = 0;
    Money paid = 0;
    Money primaryPaid = 0; // ready for the secondary only
    void add(qint64 group, qint64 day, const ClaimRecord& c, int index) {
        add(group, day, c, index, c.money(ClaimRecord::Cost));
    }
    // The day must fit below the group bits, which Unknown does too. The cost is passed in by a
    // caller that has already read it, so the record isn't asked twice.
    void add(qint64 group, qint64 day, const ClaimRecord& c, int index, Money claimCost) {
        const Money claimPaid = c.money(ClaimRecord::Paid);
        keys.push_back(
            {(group << GroupShift) | day, c.recordNumber(), index, claimCost, claimPaid});
        cost = addMoney(cost, claimCost);
        paid = addMoney(paid, claimPaid);
    }
};

// Where an unfiled claim's deadline places it.
DeadlineGroup deadlineGroupOf(qint64 daysLeft) {
    // The last day itself is still in time: -1 day left is Past, while 0 and DueSoonDays are both
    // DueSoon. The group's number goes into the sort key, so the order of the enum is the order of
    // the rows.
    return daysLeft < 0 ? DeadlineGroup::Past
                        : (daysLeft <= DueSoonDays ? DeadlineGroup::DueSoon : DeadlineGroup::Later);
}

// An unreadable or future date becomes Unknown rather than dropping the claim: the claim stays in
// its section and sorts last.
qint64 dayOf(const FieldDate& date, qint64 asOf) {
    return date.usable(asOf) ? date.day : Unknown;
}

// The order must match the fields array in scanClaims, which names problems by the same index.
// Sorting the Field column maps a name back to its place here.
const char* const FieldNames[] = {"claim date", "primary sent", "primary returned",
                                  "secondary sent", "secondary returned"};

} // namespace

// What the rows of a section are made from: the sort keys of the first
// pass and the claims they point into.
struct FollowUpRows::Source {
    QByteArray records; // shared with the report: the rows point into it
    // Filled by finish() in claim order, sorted by make() and then released.
    std::vector<Key> keys;
    FollowUpKind kind = FollowUpKind::WaitingPrimary;
    QDate asOf;
    int thresholdDays = 0;
    // Needed for claims ready for the secondary only: their key holds the returned date, and the
    // deadline is worked out again when the row is made.
    int filingDays = 0;
    // Set for the two waiting sections; in the others it stays unset and no row is compared with
    // it.
    InsurerMedian median;
    std::shared_ptr<const std::vector<PositionStatus>> statuses;
    int insurer = -1; // whose "more information requested" marks the rows
    bool made = false;
    std::vector<FollowUpRow> rows;
    void make();
};

// Gives the length without making the rows. The keys are released once the rows exist, so the
// count has to come from whichever list is filled.
size_t FollowUpRows::size() const {
    return source ? (source->made ? source->rows.size() : source->keys.size()) : 0;
}

// Makes the rows at the first call and returns the same list afterwards. Copies of the report
// share the Source, so they share its rows too. The first call fills it without a lock and must
// not overlap another call on the same Source.
const std::vector<FollowUpRow>& FollowUpRows::made() const {
    static const std::vector<FollowUpRow> none;
    if (!source)
        return none;
    if (!source->made)
        source->make();
    return source->rows;
}

void FollowUpRows::Source::make() {
    made = true;
    // Orders by group, then day, then record number, in a single comparison of the packed key for
    // the first two.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.key != b.key ? a.key < b.key : a.recordNumber < b.recordNumber;
    });
    const auto* claims = reinterpret_cast<const ClaimRecord*>(records.constData());
    const qint64 today = asOf.toJulianDay();
    // The waiting sections show the sent date of their insurer. The primary's returned date is the
    // one for the secondary's section; the not filed and denied rows don't use this field.
    const TextField field = kind == FollowUpKind::WaitingPrimary     ? ClaimRecord::PrimarySent
                            : kind == FollowUpKind::WaitingSecondary ? ClaimRecord::SecondarySent
                                                                     : ClaimRecord::PrimaryReturned;
    rows.reserve(keys.size());
    for (const Key& k : keys) {
        const ClaimRecord& c = claims[k.index];
        FollowUpRow row;
        row.claim = &c;
        row.recordNumber = k.recordNumber;
        row.cost = k.cost;
        row.paid = k.paid;
        // Takes apart what Pending::add packed. For not filed and denied claims the day is the
        // deadline itself; for the others it is the date from which days are counted.
        const qint64 group = k.key >> GroupShift;
        const qint64 day = k.key & ((qint64(1) << GroupShift) - 1);
        if (kind == FollowUpKind::NotFiled || kind == FollowUpKind::DeniedAppeal) {
            row.deadlineGroup = DeadlineGroup(group);
            // With an unknown day the deadline stays invalid and the days left stay empty, so both
            // cells show blank rather than a made-up number.
            if (day != Unknown) {
                row.deadline = QDate::fromJulianDay(day);
                row.daysLeft = int(day - today);
            }
        } else if (kind == FollowUpKind::ReadySecondary) {
            // Keyed by the returned date; the deadline is a filing period
            // after it.
            row.dateField = field;
            row.primaryPaid = c.money(ClaimRecord::PrimaryAmount);
            row.deadlineGroup = DeadlineGroup(group);
            // With a return 40 days ago and a filing period of 90 days, days is 40, the deadline
            // is the returned day plus 90, and 50 days are left.
            if (day != Unknown) {
                row.days = int(today - day);
                row.deadline = QDate::fromJulianDay(day + filingDays);
                row.daysLeft = int(day + filingDays - today);
            }
            row.aging = agingGroup(row.days);
        } else {
            row.dateField = field;
            if (day != Unknown)
                row.days = int(today - day);
            row.aging = agingGroup(row.days);
            // Strictly longer: with a threshold of 30 days, a claim waiting 30 days is not marked
            // and one waiting 31 is.
            row.overThreshold = row.days && *row.days > thresholdDays;
            // The stored value is already twice the median and so the limit itself. A median of
            // 12.5 is held as 25, and marks start at 26 days.
            row.overTwiceMedian = median.known() && row.days && *row.days > median.twiceMedian;
            // The list of statuses may be absent or shorter than the claims; a claim beyond its
            // end simply goes unmarked.
            if (statuses && insurer >= 0 && size_t(k.index) < statuses->size())
                row.infoRequested = (*statuses)[size_t(k.index)].status[size_t(insurer)] ==
                                    ClaimStatus::InfoRequested;
        }
        // Returned by an insurer: ready for the secondary, denied, or waiting
        // for the secondary after the primary returned it.
        const bool returned =
            kind == FollowUpKind::ReadySecondary || kind == FollowUpKind::DeniedAppeal ||
            (kind == FollowUpKind::WaitingSecondary && !c.isBlank(ClaimRecord::PrimaryReturned));
        // The missing EOB is marked only when the details hold an entry for the claim, because
        // without one nothing is known about its documents.
        if (returned && statuses && size_t(k.index) < statuses->size())
            row.noEob = !(*statuses)[size_t(k.index)].eobAttached;
        rows.push_back(row);
    }
    // Assigning an empty vector gives the memory back. From here on size() counts the rows.
    keys = {};
}

// The texts are read from the record each time they are asked for, not stored in the row. The
// record must therefore still be there, which the report's shared bytes ensure while the report
// lives.
QString FollowUpRow::claimDate() const {
    return claim ? trimRight(claim->text(ClaimRecord::ClaimDate)) : QString();
}
QString FollowUpRow::name() const {
    return claim ? trimRight(claim->text(ClaimRecord::Name)) : QString();
}
QString FollowUpRow::provider() const {
    return claim ? trimRight(claim->text(ClaimRecord::Provider)) : QString();
}
// Not filed and denied rows are given no date field, so its width is zero and the text is empty.
QString FollowUpRow::dateText() const {
    return claim && dateField.width > 0 ? trimRight(claim->text(dateField)) : QString();
}

QString DateToCheck::claimDate() const {
    return claim ? trimRight(claim->text(ClaimRecord::ClaimDate)) : QString();
}
QString DateToCheck::name() const {
    return claim ? trimRight(claim->text(ClaimRecord::Name)) : QString();
}
QString DateToCheck::provider() const {
    return claim ? trimRight(claim->text(ClaimRecord::Provider)) : QString();
}

// Copies the records into one block of bytes first, so the report points into that copy and the
// caller may change or free the vector afterwards.
FollowUpReport buildFollowUp(const std::vector<ClaimRecord>& claims, const FollowUpInput& in) {
    QByteArray records;
    records.reserve(qsizetype(claims.size()) * ClaimRecord::Size);
    for (const ClaimRecord& c : claims)
        records.append(c.data(), ClaimRecord::Size);
    return buildFollowUp(records, in);
}

namespace {

// What one run of claims adds to the report: the keys and sums of sections
// 1 to 4, the turnarounds, the dates to check and the counts, each in the
// order of the claims.
struct Partial {
    // Sections 1 to 4, then "Denied: appeal by".
    Pending pending[5];
    // Turnarounds in days, one list per insurer. They are kept whole because the median can't be
    // worked out from the medians of the runs.
    std::vector<int> primaryDays, secondaryDays;
    std::vector<DateToCheck> dates;
    int overThreshold = 0;
    int deadlineSoon = 0;
    int pastDeadline = 0;
    int readySecondary = 0;
    // Claims that need following up for at least one reason, each counted once. A claim that is
    // ready for the secondary and near its deadline adds to two of the counts above but only once
    // here.
    int due = 0;
};

// Claims per run of a large file.
constexpr size_t RunLength = 2048;

// What every run reads and none changes, so that threads can share it. It has to be complete
// before the first run starts.
struct ScanInput {
    std::span<const ClaimRecord> claims;
    QDate asOfDate;
    qint64 asOf = 0; // its Julian day
    int filingDays = 0;
    int thresholdDays = 0;
    // Must be found over the whole file beforehand: a run without a secondary claim can't tell
    // that other runs have one.
    bool usesSecondary = false;
    const std::vector<PositionStatus>* statuses = nullptr;
    std::array<int, 2> appealDays{180, 180};
};

// Where pending[s] goes.
constexpr FollowUpKind PendingSections[5] = {
    FollowUpKind::WaitingPrimary, FollowUpKind::WaitingSecondary, FollowUpKind::ReadySecondary,
    FollowUpKind::NotFiled, FollowUpKind::DeniedAppeal};

// Scans the claims from begin up to but not including end and writes to out alone, so runs with
// different outputs may be scanned at the same time. The same function reads a small file in one
// go.
void scanClaims(const ScanInput& in, size_t begin, size_t end, Partial& out) {
    const qint64 asOf = in.asOf;
    const TextField fields[] = {ClaimRecord::ClaimDate, ClaimRecord::PrimarySent,
                                ClaimRecord::PrimaryReturned, ClaimRecord::SecondarySent,
                                ClaimRecord::SecondaryReturned};
    // A run's keys grow once at most; a whole file's keys as they come.
    for (Pending& p : out.pending)
        p.keys.reserve(qMin<size_t>(end - begin, RunLength));
    for (size_t i = begin; i < end; ++i) {
        const ClaimRecord& c = in.claims[i];
        // Null without details, or when the statuses end before this claim. The claim then counts
        // as not filed at both insurers, so none of the denied or closed branches apply to it.
        const PositionStatus* status =
            in.statuses && i < in.statuses->size() ? &(*in.statuses)[i] : nullptr;
        const auto statusAt = [status](int insurer) {
            return status ? status->status[size_t(insurer)] : ClaimStatus::NotFiled;
        };
        // A claim closed at the primary insurer needs nothing more.
        if (statusAt(0) == ClaimStatus::Closed)
            continue;
        // Claims closed at the primary have already left the loop, so they add nothing to the
        // dates to check, the medians or the counts. A claim closed at the secondary goes on,
        // since its primary side may still be open.
        const bool closedSecondary = statusAt(1) == ClaimStatus::Closed;
        const bool deniedPrimary = statusAt(0) == ClaimStatus::Denied;
        const bool deniedSecondary = statusAt(1) == ClaimStatus::Denied;
        FieldDate d[5];
        for (int f = 0; f < 5; ++f)
            d[f] = readField(c, fields[f], in.asOfDate);
        const FieldDate &claimDate = d[0], &pSent = d[1], &pRet = d[2], &sSent = d[3], &sRet = d[4];

        // Dates to check, in field order.
        for (int f = 0; f < 5; ++f) {
            // At most one problem per field in this pass, in the order unreadable, in the future,
            // before the sent date. An empty claim date counts as unreadable, while the other four
            // may be empty. A returned field is compared with d[f - 1], so each sent field must
            // stand just before its returned field.
            std::optional<DateProblem> problem;
            if (d[f].state == FieldDate::Unreadable || (f == 0 && d[f].state == FieldDate::Empty))
                problem = DateProblem::Unreadable;
            else if (d[f].state == FieldDate::Date && d[f].day > asOf)
                problem = DateProblem::InFuture;
            else if ((f == 2 || f == 4) && d[f].state == FieldDate::Date &&
                     d[f - 1].state == FieldDate::Date && d[f].day < d[f - 1].day)
                problem = DateProblem::BeforeSent;
            if (problem)
                out.dates.push_back({&c, c.recordNumber(), QString::fromLatin1(FieldNames[f]),
                                     c.text(fields[f]), *problem});
        }
        // Dates that contradict each other: the claim is listed here only,
        // by the fields that hold a date they should not.
        const bool primaryUnsent = pSent.state == FieldDate::Empty;
        // Only an empty field means not sent. A sent date that can't be read still counts as sent,
        // so the claim stays among those waiting, with an unknown day.
        const bool secondaryUnsent = sSent.state == FieldDate::Empty;
        bool contradictory = false;
        // Adds to the problems of the first pass instead of replacing them. A returned date in the
        // future without a sent date is listed twice, as after today and as never sent.
        auto contradiction = [&](int f, DateProblem problem) {
            out.dates.push_back({&c, c.recordNumber(), QString::fromLatin1(FieldNames[f]),
                                 c.text(fields[f]), problem});
            contradictory = true;
        };
        if (primaryUnsent && pRet.state != FieldDate::Empty)
            contradiction(2, DateProblem::NeverSent);
        if (primaryUnsent && !secondaryUnsent)
            contradiction(3, DateProblem::PrimaryNeverSent);
        if (secondaryUnsent && sRet.state != FieldDate::Empty)
            contradiction(4, DateProblem::NeverSent);

        // Turnaround of the claims already returned.
        if (pSent.usable(asOf) && pRet.usable(asOf) && pRet.day >= pSent.day)
            out.primaryDays.push_back(int(pRet.day - pSent.day));
        // A return on the day of sending counts as 0 days. This stands before the contradictory
        // claims are skipped, so a sound pair of dates at one insurer still counts when the other
        // insurer's dates contradict each other.
        if (sSent.usable(asOf) && sRet.usable(asOf) && sRet.day >= sSent.day)
            out.secondaryDays.push_back(int(sRet.day - sSent.day));

        // A claim waiting long at both insurers, or also near its deadline,
        // is one claim to follow up.
        if (contradictory)
            continue;
        // Flags for the whole claim, turned into counts at the end of the loop, so that a claim
        // found in two sections adds at most one to each count.
        bool waitingLong = false, nearDeadline = false, pastDeadline = false, ready = false;
        auto longWait = [&](const FieldDate& sent) {
            return sent.usable(asOf) && asOf - sent.day > in.thresholdDays;
        };
        // The place of a deadline `filingDays` after `from`.
        auto deadlineGroup = [&](const FieldDate& from) {
            // Also sets the two deadline flags as a side effect. For one claim it is called once
            // at most: the ready branch needs a returned date and the not filed branch an unsent
            // primary, and claims with both were skipped as contradictory.
            if (!from.usable(asOf))
                return DeadlineGroup::Unknown;
            // A date 85 days ago with a filing period of 90 days leaves 5; one 91 days ago leaves
            // -1 and is past. The reminder has its own limit, apart from the one that makes a row
            // due soon.
            const qint64 left = from.day + in.filingDays - asOf;
            nearDeadline = left >= 0 && left <= RemindDeadlineDays;
            pastDeadline = left < 0;
            return deadlineGroupOf(left);
        };
        const int index = int(i);
        // A denied claim goes to the appeal section instead of waiting here. Any text in the
        // returned field, even unreadable, means that the insurer has answered.
        if (!primaryUnsent && pRet.state == FieldDate::Empty && !deniedPrimary) {
            out.pending[0].add(0, dayOf(pSent, asOf), c, index);
            waitingLong = longWait(pSent);
        }
        if (!secondaryUnsent && sRet.state == FieldDate::Empty && !deniedSecondary &&
            !closedSecondary) {
            // A claim can be in both waiting sections when the secondary was sent before the
            // primary answered. Hence the flag is combined with the first result and not
            // overwritten.
            out.pending[1].add(0, dayOf(sSent, asOf), c, index);
            waitingLong = waitingLong || longWait(sSent);
        }
        // Denied: the appeal deadline of the primary's denial, else of the
        // secondary's; none known without the EOB date.
        if (deniedPrimary || (deniedSecondary && !closedSecondary)) {
            const int insurer = deniedPrimary ? 0 : 1;
            // The status can't be null here, because a claim is denied only when its status says
            // so.
            const QDate eob = status->eobDate[size_t(insurer)];
            qint64 group = qint64(DeadlineGroup::Unknown), day = Unknown;
            if (eob.isValid()) {
                // An EOB 100 days ago with 180 days to appeal leaves 80 days. This calls
                // deadlineGroupOf directly and not the lambda above, so appeal deadlines don't
                // count as filing deadlines in the reminder.
                day = eob.toJulianDay() + in.appealDays[size_t(insurer)];
                group = qint64(deadlineGroupOf(day - asOf));
            }
            out.pending[4].add(group, day, c, index);
        }
        // Without the check for secondary use, a practice that never files with a second insurer
        // would see its partly paid, returned claims listed here.
        if (in.usesSecondary && pRet.state != FieldDate::Empty && secondaryUnsent &&
            !closedSecondary) {
            // Only what the primary left unpaid is the secondary's to pay.
            const Money cost = c.money(ClaimRecord::Cost);
            const Money primaryPaid = c.money(ClaimRecord::PrimaryAmount);
            // Strictly greater: when the primary paid the whole cost or more, nothing is left to
            // claim and the claim is not ready.
            if (cost > primaryPaid) {
                ready = true;
                Pending& p = out.pending[2];
                // The deadline runs from the day the primary returned the claim, while the key
                // holds the returned day itself, so rows within a group are in order of that day.
                p.add(qint64(deadlineGroup(pRet)), dayOf(pRet, asOf), c, index, cost);
                p.primaryPaid = addMoney(p.primaryPaid, primaryPaid);
            }
        }
        if (primaryUnsent) {
            const DeadlineGroup group = deadlineGroup(claimDate);
            // The group is Unknown exactly when the claim date is not usable, so no deadline is
            // worked out from a day that has no meaning.
            const qint64 day =
                group == DeadlineGroup::Unknown ? Unknown : claimDate.day + in.filingDays;
            out.pending[3].add(qint64(group), day, c, index);
        }
        out.overThreshold += waitingLong ? 1 : 0;
        out.deadlineSoon += nearDeadline ? 1 : 0;
        out.pastDeadline += pastDeadline ? 1 : 0;
        out.readySecondary += ready ? 1 : 0;
        // The whole condition is evaluated before the choice of 1 or 0, so several reasons still
        // add only one.
        out.due += waitingLong || nearDeadline || pastDeadline || ready ? 1 : 0;
    }
}

// The runs of claims of a large file, scanned by threads of the pool from
// the moment they are started and by the thread that waits for them.  Each
// thread takes the next run not yet taken, so a pool thread that starts
// late (or never) only leaves more runs to the waiting thread, which waits
// only for runs already being scanned.  The runs are joined in the order of
// the claims, so the report is the same whichever thread scanned which run.
// The runs keep the claims they read, so a pool thread still scanning when
// the report is given up reads claims that are still there.
struct Runs {
    // Must share the bytes that in.claims points into. Holding this shared copy keeps those bytes
    // in place after the report itself is gone.
    const QByteArray records;
    const ScanInput in;
    const size_t runs;
    // One slot for each run, set to full length at the start. Each slot is written by the one
    // thread that took its run, so the slots need no lock.
    std::vector<Partial> parts; // taken by the waiting thread once done
    std::atomic<size_t> next{0};
    // Counts finished runs, not threads. It reaches zero even when no pool thread ever started, as
    // long as the waiting thread calls work().
    std::latch done;
    Runs(const QByteArray& r, const ScanInput& i, size_t n)
        : records(r), in(i), runs(n), parts(n), done(qsizetype(n)) {}
    void work() {
        // A thread that comes after the last run was taken reads only
        // `next` and `runs`.
        for (size_t r; (r = next.fetch_add(1)) < runs;) {
            // The last run may be shorter: 5000 claims give runs starting at 0, 2048 and 4096, the
            // last one with 904 claims.
            const size_t begin = r * RunLength;
            scanClaims(in, begin, qMin(begin + RunLength, in.claims.size()), parts[r]);
            // Must follow the scan: the count tells the waiting thread that the results of this
            // run are completely written.
            done.count_down();
        }
    }
};

// The threads that read the claims: `threads` (0: one per core), at most
// one per run and four in all.
int threadsFor(size_t claims, int threads) {
    // Rounded up, so a partly filled run counts as one. 5000 claims make 3 runs, and on eight
    // cores that gives 3 threads; 2048 claims or fewer are read by one thread.
    const size_t runs = claims == 0 ? 1 : (claims + RunLength - 1) / RunLength;
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    return int(qBound<size_t>(1, size_t(threads), qMin<size_t>(runs, 4)));
}

template <typename T> void append(std::vector<T>& to, std::vector<T>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

} // namespace

// Holds what the constructor prepares until finish() collects it. The runs are null when a single
// thread does the work, which is how finish() tells the two ways apart.
struct FollowUpBuild::State {
    FollowUpReport report;
    ScanInput scan;
    std::shared_ptr<const std::vector<PositionStatus>> statuses;
    std::shared_ptr<Runs> runs; // a large file read by more than one thread
    bool finished = false;
};

// Does all the preparation and returns without waiting for the scan, so the caller can do other
// work before it calls finish().
FollowUpBuild::FollowUpBuild(const QByteArray& records, const FollowUpInput& in)
    : state_(std::make_unique<State>()) {
    FollowUpReport& r = state_->report;
    r.claims = records;
    // Bytes at the end that don't make a whole record are left out. This comes before the address
    // of the records is taken, since truncating may move them.
    r.claims.truncate(records.size() - records.size() % ClaimRecord::Size);
    // The report's own copy is never changed, so the records stay where
    // they are for as long as the report (or a copy of it) lives.
    const auto* first = reinterpret_cast<const ClaimRecord*>(r.claims.constData());
    const std::span<const ClaimRecord> claims(first, size_t(r.claims.size() / ClaimRecord::Size));
    r.asOf = in.effectiveAsOf();
    r.filingDays = in.filingDays;
    r.thresholdDays = in.thresholdDays;
    r.claimCount = int(claims.size());
    // A section's place in the list is the number of its kind, and the rest of the code finds
    // sections by that number.
    for (int i = 0; i < FollowUpSectionCount; ++i)
        r.sections[size_t(i)].kind = FollowUpKind(i);

    ScanInput& scan = state_->scan;
    scan.claims = claims;
    scan.asOfDate = r.asOf;
    scan.asOf = r.asOf.toJulianDay();
    scan.filingDays = in.filingDays;
    scan.thresholdDays = in.thresholdDays;
    // Any text in the field is enough, even an unreadable date. The search ends at the first hit
    // and has to be over before the runs are created, since they copy the scan input.
    for (const ClaimRecord& c : claims)
        if (!c.isBlank(ClaimRecord::SecondarySent)) {
            scan.usesSecondary = true;
            break;
        }
    r.sections[size_t(FollowUpKind::ReadySecondary)].shown = scan.usesSecondary;
    state_->statuses = in.statuses;
    scan.statuses = in.statuses.get();
    scan.appealDays = in.appealDays;
    // Without details no claim can be known as denied, so the section is hidden rather than shown
    // as empty.
    r.sections[size_t(FollowUpKind::DeniedAppeal)].shown = in.statuses != nullptr;

    const int threads = threadsFor(claims.size(), in.threads);
    if (threads > 1) {
        const size_t n = (claims.size() + RunLength - 1) / RunLength;
        state_->runs = std::make_shared<Runs>(r.claims, scan, n);
        // Counts from 1 because the thread that calls finish() is one of the readers. Each task
        // holds its own share of the runs, so a late one still finds them after this object is
        // gone.
        for (int t = 1; t < threads; ++t)
            if (!QThreadPool::globalInstance()->tryStart([runs = state_->runs] { runs->work(); }))
                break; // no thread free now: finish() scans the runs itself
    }
}

// Defined here because the smart pointer needs the complete State to delete it. It doesn't wait
// for runs still being scanned.
FollowUpBuild::~FollowUpBuild() = default;

// May be called once only, as the report and the partial results are moved out.
FollowUpReport FollowUpBuild::finish() {
    Q_ASSERT(!state_->finished);
    state_->finished = true;
    FollowUpReport& r = state_->report;
    std::vector<Partial> parts;
    if (state_->runs) {
        // First takes its share of the runs, then waits for those that pool threads still have in
        // hand. Moving the parts before that wait would pull them away from a thread still
        // writing.
        state_->runs->work();
        state_->runs->done.wait();
        parts = std::move(state_->runs->parts);
        state_->runs.reset();
    } else {
        parts.resize(1);
        scanClaims(state_->scan, 0, state_->scan.claims.size(), parts[0]);
    }
    // Each list grows once, to its whole length.
    auto total = [&parts](auto member) {
        size_t n = 0;
        for (Partial& p : parts)
            n += std::invoke(member, p).size();
        return n;
    };
    size_t keys[5];
    for (int s = 0; s < 5; ++s)
        keys[s] = total([s](Partial& p) -> std::vector<Key>& { return p.pending[s].keys; });
    const size_t primaryCount = total(&Partial::primaryDays);
    const size_t secondaryCount = total(&Partial::secondaryDays);
    const size_t dateCount = total(&Partial::dates);
    // The lengths have to be taken before this, because the first part is emptied by the move.
    // There is always at least one part, even for a file without claims.
    Partial all = std::move(parts[0]);
    for (int s = 0; s < 5; ++s)
        all.pending[s].keys.reserve(keys[s]);
    all.primaryDays.reserve(primaryCount);
    all.secondaryDays.reserve(secondaryCount);
    all.dates.reserve(dateCount);
    // Joined by run number and not by which finished first, so the lists come out in claim order.
    for (size_t i = 1; i < parts.size(); ++i) {
        Partial& p = parts[i];
        for (int s = 0; s < 5; ++s) {
            append(all.pending[s].keys, std::move(p.pending[s].keys));
            all.pending[s].cost = addMoney(all.pending[s].cost, p.pending[s].cost);
            all.pending[s].paid = addMoney(all.pending[s].paid, p.pending[s].paid);
            all.pending[s].primaryPaid =
                addMoney(all.pending[s].primaryPaid, p.pending[s].primaryPaid);
        }
        append(all.primaryDays, std::move(p.primaryDays));
        append(all.secondaryDays, std::move(p.secondaryDays));
        append(all.dates, std::move(p.dates));
        all.overThreshold += p.overThreshold;
        all.deadlineSoon += p.deadlineSoon;
        all.pastDeadline += p.pastDeadline;
        all.readySecondary += p.readySecondary;
        all.due += p.due;
    }
    r.overThreshold = all.overThreshold;
    r.deadlineSoon = all.deadlineSoon;
    r.pastDeadline = all.pastDeadline;
    r.readySecondary = all.readySecondary;
    r.due = all.due;

    // Without a returned claim the median is left unset, because twiceMedianOf can't take an empty
    // list.
    if (!all.primaryDays.empty())
        r.primary = {int(all.primaryDays.size()), twiceMedianOf(all.primaryDays)};
    if (!all.secondaryDays.empty())
        r.secondary = {int(all.secondaryDays.size()), twiceMedianOf(all.secondaryDays)};
    for (int s = 0; s < 5; ++s) {
        // The table is needed because the dates to check stand between the fourth and fifth
        // pending section in the report.
        FollowUpSection& section = r.sections[size_t(PendingSections[s])];
        section.cost = all.pending[s].cost;
        section.paid = all.pending[s].paid;
        section.primaryPaid = all.pending[s].primaryPaid;
        auto source = std::make_shared<FollowUpRows::Source>();
        source->records = r.claims;
        source->keys = std::move(all.pending[s].keys);
        source->kind = section.kind;
        source->asOf = r.asOf;
        source->thresholdDays = state_->scan.thresholdDays;
        source->filingDays = state_->scan.filingDays;
        source->statuses = state_->statuses;
        // For the two waiting sections the index is also the number of the insurer. The medians
        // must have been worked out by now, as each Source gets a copy.
        if (s < 2) {
            source->median = s == 0 ? r.primary : r.secondary;
            source->insurer = s;
        }
        section.rows.source = std::move(source);
    }
    std::vector<DateToCheck>& dates = r.sections[size_t(FollowUpKind::DatesToCheck)].dates;
    dates = std::move(all.dates);
    // Stable, so that the problems of one claim keep the order in which the scan found them: the
    // fields first, then the contradictions.
    std::stable_sort(dates.begin(), dates.end(), [](const DateToCheck& a, const DateToCheck& b) {
        return a.recordNumber < b.recordNumber;
    });
    // The move hands over the bytes without copying them, so the pointers to claims in the dates
    // and the span used by the scan keep their target.
    return std::move(r);
}

FollowUpReport buildFollowUp(const QByteArray& records, const FollowUpInput& in) {
    return FollowUpBuild(records, in).finish();
}

// ---- the columns of the window's lists ----

std::vector<FollowUpColumn> followUpColumns(FollowUpKind k) {
    using C = FollowUpColumn;
    // Claims ready for the secondary show what the primary paid and what is left in place of cost
    // and paid. Only the dates to check leave the switch and get the list at the end.
    switch (k) {
    case FollowUpKind::WaitingPrimary:
    case FollowUpKind::WaitingSecondary:
        return {C::Record, C::ClaimDate, C::Name, C::Provider, C::Cost,
                C::Paid,   C::Sent,      C::Days, C::Age,      C::Mark};
    case FollowUpKind::ReadySecondary:
        return {C::Record, C::ClaimDate, C::Name,     C::Provider, C::PrimaryPaid,
                C::Left,   C::Deadline,  C::DaysLeft, C::Status,   C::Mark};
    case FollowUpKind::NotFiled:
        return {C::Record, C::ClaimDate, C::Name,     C::Provider, C::Cost,
                C::Paid,   C::Deadline,  C::DaysLeft, C::Status};
    case FollowUpKind::DeniedAppeal: // the deadline of the appeal
        return {C::Record, C::ClaimDate, C::Name,     C::Provider, C::Cost,
                C::Paid,   C::Deadline,  C::DaysLeft, C::Status,   C::Mark};
    case FollowUpKind::DatesToCheck:
        break;
    }
    return {C::Record, C::ClaimDate, C::Name, C::Provider, C::Field, C::Stored, C::Problem};
}

std::vector<FollowUpColumn> followUpColumns(const FollowUpReport& r, FollowUpKind k) {
    // Without details a ready claim can have no mark, since a missing EOB is the only one it can
    // get. Removing the last column works because Mark stands last in that list.
    std::vector<FollowUpColumn> columns = followUpColumns(k);
    // "Denied: appeal by" is shown only with details.
    if (k == FollowUpKind::ReadySecondary && !r.section(FollowUpKind::DeniedAppeal).shown)
        columns.pop_back();
    return columns;
}

QString followUpColumnHeading(FollowUpColumn c) {
    static const char* const names[] = {"#",     "Claim date",   "Name",     "Provider",  "Cost",
                                        "Paid",  "Primary paid", "Left",     "Sent",      "Days",
                                        "Age",   "Mark",         "Deadline", "Days left", "Status",
                                        "Field", "As stored",    "Problem"};
    // The names are looked up by the number of the column, so they must stay in the order of the
    // enum.
    return QString::fromLatin1(names[int(c)]);
}

bool followUpColumnIsNumber(FollowUpColumn c) {
    using C = FollowUpColumn;
    // The age is not a number here because its cell shows a group such as "31-60", although
    // sorting goes by the days behind it. The record number is left out too.
    return c == C::Cost || c == C::Paid || c == C::PrimaryPaid || c == C::Left || c == C::Days ||
           c == C::DaysLeft;
}

namespace {

// Declared ahead because the cells need it and it is defined further down with the other text
// functions.
QString statusText(DeadlineGroup g);

} // namespace

QString followUpCell(const FollowUpRow& r, FollowUpColumn c) {
    using C = FollowUpColumn;
    switch (c) {
    case C::Record:
        return FormatRecordNumber(r.recordNumber);
    case C::ClaimDate:
        return r.claimDate();
    case C::Name:
        return r.name();
    case C::Provider:
        return r.provider();
    case C::Cost:
        return FormatAmount(r.cost);
    case C::Paid:
        return FormatAmount(r.paid);
    case C::PrimaryPaid:
        return FormatAmount(r.primaryPaid);
    case C::Left:
        return FormatAmount(r.left());
    case C::Sent:
        return r.dateText();
    case C::Days:
        // An unknown number of days is blank and so can't be mistaken for 0, which is a real value
        // for a claim sent today.
        return r.days ? QString::number(*r.days) : QString();
    case C::Age:
        return agingGroupText(r.aging);
    case C::Mark:
        return followUpMark(r);
    case C::Deadline:
        return r.deadline.isValid() ? formatLongDate(r.deadline) : QString();
    case C::DaysLeft:
        return r.daysLeft ? QString::number(*r.daysLeft) : QString();
    case C::Status:
        return statusText(r.deadlineGroup);
    default:
        return QString();
    }
}

QString followUpCell(const DateToCheck& d, FollowUpColumn c) {
    using C = FollowUpColumn;
    switch (c) {
    case C::Record:
        return FormatRecordNumber(d.recordNumber);
    case C::ClaimDate:
        return d.claimDate();
    case C::Name:
        return d.name();
    case C::Provider:
        return d.provider();
    case C::Field:
        return d.field;
    case C::Stored:
        // The quotes make blanks at the start or end of the stored text visible.
        return QLatin1Char('"') + d.stored + QLatin1Char('"');
    case C::Problem:
        return dateProblemText(d.problem);
    default:
        return QString();
    }
}

namespace {

// A cell's value for sorting: a number, a text, or none.
struct SortValue {
    // None is kept apart from 0 and from an empty text, so that a missing value can go last in
    // either direction.
    enum { None, Number, Text } kind = None;
    qint64 number = 0;
    QString text;
};

SortValue number(qint64 n) {
    return {SortValue::Number, n, {}};
}
SortValue number(const std::optional<int>& n) {
    return n ? number(*n) : SortValue{};
}
SortValue text(const QString& t) {
    return {SortValue::Text, 0, t};
}
// Dates sort by day and not by their stored text. A missing claim, a row without a date field or
// an unreadable date has no value.
SortValue dateOf(const ClaimRecord* c, TextField f, const QDate& asOf) {
    if (!c || f.width == 0)
        return {};
    const qint64 key = claimDateKey(QByteArrayView(c->data() + f.offset, f.width), asOf);
    return key == NoDateKey ? SortValue{} : number(key);
}

SortValue sortValue(const FollowUpRow& r, FollowUpColumn c, const QDate& asOf) {
    using C = FollowUpColumn;
    switch (c) {
    case C::Record:
        return number(r.recordNumber);
    case C::ClaimDate:
        return dateOf(r.claim, ClaimRecord::ClaimDate, asOf);
    case C::Name:
        return text(r.name());
    case C::Provider:
        return text(r.provider());
    case C::Cost:
        return number(r.cost);
    case C::Paid:
        return number(r.paid);
    case C::PrimaryPaid:
        return number(r.primaryPaid);
    case C::Left:
        return number(r.left());
    case C::Sent:
        return dateOf(r.claim, r.dateField, asOf);
    // The age sorts by the exact days, which keeps the groups in order and also orders the claims
    // within a group.
    case C::Days:
    case C::Age:
        return number(r.days);
    case C::Mark:
        // Each mark has its own weight, so a missing EOB (4) outranks both waiting marks together
        // (2 + 1 = 3).
        return number((r.noEob ? 4 : 0) + (r.overTwiceMedian ? 2 : 0) + (r.overThreshold ? 1 : 0));
    case C::Deadline:
        return r.deadline.isValid() ? number(r.deadline.toJulianDay()) : SortValue{};
    case C::DaysLeft:
        return number(r.daysLeft);
    case C::Status:
        return r.deadlineGroup == DeadlineGroup::Unknown ? SortValue{}
                                                         : number(int(r.deadlineGroup));
    default:
        return {};
    }
}

SortValue sortValue(const DateToCheck& d, FollowUpColumn c, const QDate& asOf) {
    using C = FollowUpColumn;
    switch (c) {
    case C::Record:
        return number(d.recordNumber);
    case C::ClaimDate:
        return dateOf(d.claim, ClaimRecord::ClaimDate, asOf);
    case C::Name:
        return text(d.name());
    case C::Provider:
        return text(d.provider());
    case C::Field:
        // Sorts by the place of the field in the claim and not by the alphabet: "primary sent" is
        // 1 and comes before "primary returned", which is 2.
        for (int f = 0; f < 5; ++f)
            if (d.field == QLatin1String(FieldNames[f]))
                return number(f);
        return text(d.field);
    case C::Stored:
        return text(d.stored);
    case C::Problem:
        return number(int(d.problem));
    default:
        return {};
    }
}

} // namespace

// Returns positions in the section and leaves the report untouched. followUpCsv accepts the result
// to write a list in the order shown.
std::vector<int> followUpSortOrder(const FollowUpReport& r, FollowUpKind k, FollowUpColumn c,
                                   bool descending) {
    const FollowUpSection& s = r.section(k);
    const int n = s.count();
    // Every value is read once before the sort, as reading a date or a name at each comparison
    // would repeat the same work many times.
    std::vector<SortValue> values;
    values.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        values.push_back(k == FollowUpKind::DatesToCheck ? sortValue(s.dates[size_t(i)], c, r.asOf)
                                                         : sortValue(s.rows[size_t(i)], c, r.asOf));
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // Stable, and descending turns the comparison round rather than the finished list. Equal rows
    // therefore keep the section's own order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const SortValue& x = values[size_t(a)];
        const SortValue& y = values[size_t(b)];
        // Rows without a value go last in either direction.
        if ((x.kind == SortValue::None) != (y.kind == SortValue::None))
            return y.kind == SortValue::None;
        // Two rows without a value are equal. Saying otherwise would break the strict order that
        // the sort relies on.
        if (x.kind == SortValue::None)
            return false;
        const int cmp = x.kind == SortValue::Text
                            ? compareListTexts(x.text, y.text)
                            : (x.number < y.number ? -1 : (x.number > y.number ? 1 : 0));
        return descending ? cmp > 0 : cmp < 0;
    });
    return order;
}

// ---- text ----

namespace {

// Pads but never cuts: a longer text keeps all its characters and pushes the rest of the line to
// the right.
QString left(const QString& s, int width) {
    return s.leftJustified(width, QLatin1Char(' '));
}

QString right(const QString& s, int width) {
    return s.rightJustified(width, QLatin1Char(' '));
}

QString plural(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString days(std::optional<int> d) {
    return d ? QString::number(*d) : QString();
}

// Shared by the heading and the rows, which keeps their columns in line. When every text fits its
// width, this part is 79 characters long.
QString rowStart(const QString& num, const QString& date, const QString& name,
                 const QString& provider, const QString& cost, const QString& paid) {
    return right(num, 5) + QStringLiteral("  ") + left(date, 10) + QStringLiteral("  ") +
           left(name, 10) + QStringLiteral("  ") + left(provider, 26) + right(cost, 10) +
           right(paid, 10) + QStringLiteral("  ");
}

// Trimmed at the end, so a claim without a mark leaves no trailing blanks.
QString agedLine(const QString& start, const QString& date, const QString& d, const QString& age,
                 const QString& mark) {
    return trimRight(start + left(date, 10) + right(d, 6) + QStringLiteral("  ") + left(age, 7) +
                     QStringLiteral("  ") + mark);
}

QString deadlineLine(const QString& start, const QString& deadline, const QString& left_,
                     const QString& status, const QString& mark = QString()) {
    // The status is padded only when a mark follows. 13 characters is the length of "PAST
    // DEADLINE", the longest status.
    return trimRight(start + left(deadline, 10) + right(left_, 10) + QStringLiteral("  ") +
                     (mark.isEmpty() ? status : left(status, 13) + QStringLiteral("  ") + mark));
}

QString dateLine(const QString& num, const QString& date, const QString& name,
                 const QString& provider, const QString& field, const QString& stored,
                 const QString& problem) {
    // The field column fits "secondary returned" with its 18 characters, and the stored text has
    // room for ten characters and two quotes.
    return trimRight(right(num, 5) + QStringLiteral("  ") + left(date, 10) + QStringLiteral("  ") +
                     left(name, 10) + QStringLiteral("  ") + left(provider, 26) +
                     QStringLiteral("  ") + left(field, 18) + QStringLiteral("  ") +
                     left(stored, 12) + QStringLiteral("  ") + problem);
}

QString deadlineStatus(DeadlineGroup g) {
    switch (g) {
    case DeadlineGroup::Past:
        return QStringLiteral("PAST DEADLINE");
    case DeadlineGroup::DueSoon:
        return QStringLiteral("DUE SOON");
    // A later deadline and an unknown one both give an empty text: only what is urgent is named.
    default:
        return QString();
    }
}

QString statusText(DeadlineGroup g) {
    return deadlineStatus(g);
}

QString medianText(const char* who, const InsurerMedian& m) {
    if (!m.known())
        return QStringLiteral("%1 insurer no claim returned yet").arg(QLatin1String(who));
    return QStringLiteral("%1 insurer %2 days (%3)")
        .arg(QLatin1String(who), m.text(), plural(m.returned, "returned claim", "returned claims"));
}

// Looked up by the number of the kind, so the order must follow the enum, where the dates to check
// come before the denied claims.
const char* const SectionKeys[] = {"waiting primary", "waiting secondary", "ready secondary",
                                   "not filed",       "dates to check",    "denied"};

QString csvAmount(Money m) {
    const bool negative = m < 0;
    // Negated as an unsigned number, because the most negative amount has no positive counterpart
    // in the signed type.
    const quint64 abs = negative ? quint64(0) - quint64(m) : quint64(m);
    // Rounds to the nearest cent, half a cent upwards in size: 123456 becomes 1235 cents and is
    // written as 12.35.
    const quint64 cents = (abs + 50) / 100;
    const QString s =
        QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    // An amount that rounds to zero loses its sign: -49 is written as 0.00 and not as -0.00.
    return negative && cents != 0 ? QLatin1Char('-') + s : s;
}

} // namespace

QString followUpSectionTitle(FollowUpKind k) {
    switch (k) {
    case FollowUpKind::WaitingPrimary:
        return QStringLiteral("WAITING FOR THE PRIMARY INSURER");
    case FollowUpKind::WaitingSecondary:
        return QStringLiteral("WAITING FOR THE SECONDARY INSURER");
    case FollowUpKind::ReadySecondary:
        return QStringLiteral("READY FOR THE SECONDARY INSURER");
    case FollowUpKind::NotFiled:
        return QStringLiteral("NOT YET FILED");
    case FollowUpKind::DatesToCheck:
        return QStringLiteral("DATES TO CHECK");
    case FollowUpKind::DeniedAppeal:
        return QStringLiteral("Denied: appeal by");
    }
    return QString();
}

QString followUpTitle(const FollowUpReport& r) {
    return QStringLiteral("CLAIMS TO FOLLOW UP AS OF ") + formatLongDate(r.asOf);
}

// Explains the numbers and marks used below it. The lines about twice the median and the missing
// EOB are left out when no row could have that mark.
QStringList followUpPreamble(const FollowUpReport& r) {
    QStringList out;
    out << QStringLiteral("Filing period %1 days; follow-up threshold %2 days.")
               .arg(r.filingDays)
               .arg(r.thresholdDays);
    out << QStringLiteral("Median days from sent to returned: %1; %2.")
               .arg(medianText("primary", r.primary), medianText("secondary", r.secondary));
    // An insurer without a returned claim has no median and so no limit; each known one is given
    // as the same number that the rows are compared with.
    QStringList limits;
    if (r.primary.known())
        limits << QStringLiteral("primary over %1 days").arg(r.primary.twiceMedian);
    if (r.secondary.known())
        limits << QStringLiteral("secondary over %1 days").arg(r.secondary.twiceMedian);
    if (!limits.isEmpty())
        out << QStringLiteral("* waiting longer than twice the median (%1).")
                   .arg(limits.join(QStringLiteral(", ")));
    out << QStringLiteral("! waiting longer than the follow-up threshold (%1 days).")
               .arg(r.thresholdDays);
    // The claims' details say which documents are attached.
    if (r.section(FollowUpKind::DeniedAppeal).shown)
        out << QStringLiteral("%1 returned by an insurer without an EOB attached.").arg(NoEobMark);
    out << QStringLiteral("Waiting longer than %1 days: %2.  Filing deadline within %3 days: %4; "
                          "past: %5.")
               .arg(r.thresholdDays)
               .arg(plural(r.overThreshold, "claim", "claims"))
               .arg(RemindDeadlineDays)
               .arg(plural(r.deadlineSoon, "claim", "claims"))
               .arg(plural(r.pastDeadline, "claim", "claims"));
    return out;
}

// Goes through the same line functions as the rows, with the same choice by kind. A change to the
// layout of one kind has to be made here and in followUpRowLine alike.
QString followUpHeading(FollowUpKind k) {
    if (k == FollowUpKind::DatesToCheck)
        return dateLine(QStringLiteral("NUM"), QStringLiteral("CLAIM DATE"), QStringLiteral("NAME"),
                        QStringLiteral("PROVIDER"), QStringLiteral("FIELD"),
                        QStringLiteral("AS STORED"), QStringLiteral("PROBLEM"));
    const bool ready = k == FollowUpKind::ReadySecondary;
    const QString start = rowStart(QStringLiteral("NUM"), QStringLiteral("CLAIM DATE"),
                                   QStringLiteral("NAME"), QStringLiteral("PROVIDER"),
                                   ready ? QStringLiteral("PRIMARY") : QStringLiteral("COST"),
                                   ready ? QStringLiteral("LEFT") : QStringLiteral("PAID"));
    if (k == FollowUpKind::DeniedAppeal)
        return deadlineLine(start, QStringLiteral("APPEAL BY"), QStringLiteral("DAYS LEFT"),
                            QString());
    if (k == FollowUpKind::NotFiled || ready)
        return deadlineLine(start, QStringLiteral("DEADLINE"), QStringLiteral("DAYS LEFT"),
                            QString());
    return agedLine(start, QStringLiteral("SENT"), QStringLiteral("DAYS"), QStringLiteral("AGE"),
                    QString());
}

// The two waiting marks stand together as "*!"; the marks from the details follow, each set off by
// a blank only when something stands before it.
QString followUpMark(const FollowUpRow& row) {
    QString mark =
        QLatin1String(row.overTwiceMedian ? "*" : "") + QLatin1String(row.overThreshold ? "!" : "");
    if (row.infoRequested)
        mark += (mark.isEmpty() ? QString() : QStringLiteral(" ")) + InfoRequestedMark;
    if (row.noEob)
        mark += (mark.isEmpty() ? QString() : QStringLiteral(" ")) + NoEobMark;
    return mark;
}

QString followUpRowLine(FollowUpKind k, const FollowUpRow& row) {
    const bool ready = k == FollowUpKind::ReadySecondary;
    const QString start =
        rowStart(FormatRecordNumber(row.recordNumber), row.claimDate(), row.name(), row.provider(),
                 FormatAmount(ready ? row.primaryPaid : row.cost),
                 FormatAmount(ready ? row.left() : row.paid));
    if (k == FollowUpKind::NotFiled || k == FollowUpKind::DeniedAppeal || ready)
        return deadlineLine(
            start, row.deadline.isValid() ? formatLongDate(row.deadline) : QString(),
            days(row.daysLeft), deadlineStatus(row.deadlineGroup), followUpMark(row));
    return agedLine(start, row.dateText(), days(row.days), agingGroupText(row.aging),
                    followUpMark(row));
}

QString followUpDateLine(const DateToCheck& d) {
    return dateLine(FormatRecordNumber(d.recordNumber), d.claimDate(), d.name(), d.provider(),
                    d.field, QLatin1Char('"') + d.stored + QLatin1Char('"'),
                    dateProblemText(d.problem));
}

// Uses the count and the sums from the scan, so it needs none of the section's rows.
QString followUpTotals(const FollowUpSection& s) {
    if (s.count() == 0)
        return QStringLiteral("none");
    if (s.kind == FollowUpKind::DatesToCheck)
        return plural(s.count(), "date", "dates");
    if (s.kind == FollowUpKind::ReadySecondary)
        return QStringLiteral("%1   COST %2   PRIMARY %3   LEFT %4")
            .arg(plural(s.count(), "claim", "claims"), FormatAmount(s.cost),
                 FormatAmount(s.primaryPaid), FormatAmount(s.left()));
    return QStringLiteral("%1   COST %2   PAID %3")
        .arg(plural(s.count(), "claim", "claims"), FormatAmount(s.cost), FormatAmount(s.paid));
}

QString followUpText(const FollowUpReport& r) {
    QString out;
    auto line = [&out](const QString& s) {
        out += s;
        out += QLatin1Char('\n');
    };
    line(followUpTitle(r));
    for (const QString& s : followUpPreamble(r))
        line(s);
    for (const FollowUpSection& s : r.sections) {
        if (!s.shown)
            continue;
        line(QString());
        line(followUpSectionTitle(s.kind));
        // An empty section keeps its title but has no heading: the totals line just says "none". A
        // hidden section is left out altogether.
        if (s.count() > 0) {
            line(followUpHeading(s.kind));
            if (s.kind == FollowUpKind::DatesToCheck)
                for (const DateToCheck& d : s.dates)
                    line(followUpDateLine(d));
            else
                for (const FollowUpRow& row : s.rows)
                    line(followUpRowLine(s.kind, row));
        }
        line(followUpTotals(s));
    }
    return out;
}

// Empty when nothing is due, so the caller can take an empty text as no reminder. The parts may
// add up to more than the total, since a claim ready for the secondary can also be near or past
// its deadline.
QString followUpReminderText(const FollowUpReport& r) {
    if (r.dueCount() == 0)
        return QString();
    QStringList parts;
    if (r.overThreshold > 0)
        parts << QStringLiteral("%1 waiting longer than %2 days for an insurer")
                     .arg(r.overThreshold)
                     .arg(r.thresholdDays);
    if (r.deadlineSoon > 0)
        parts << QStringLiteral("%1 within %2 days of the filing deadline")
                     .arg(r.deadlineSoon)
                     .arg(RemindDeadlineDays);
    if (r.pastDeadline > 0)
        parts << QStringLiteral("%1 past the filing deadline").arg(r.pastDeadline);
    if (r.readySecondary > 0)
        parts << QStringLiteral("%1 ready for the secondary insurer").arg(r.readySecondary);
    // The verb follows the number: "1 claim needs" but "2 claims need".
    return QStringLiteral("%1 need%2 following up: %3.")
        .arg(plural(r.dueCount(), "claim", "claims"), QLatin1String(r.dueCount() == 1 ? "s" : ""),
             parts.join(QStringLiteral(", ")));
}

namespace {

QByteArray csvHeader() {
    // 21 columns shared by all sections. csvDateRow and csvClaimRow fill them by position, so a
    // new column has to be added in all three places.
    return "section,record,claim date,name,provider,cost,paid,primary paid,left,sent,returned,days,"
           "aging,over twice median,over threshold,deadline,days left,deadline status,field,"
           "stored text,problem\r\n";
}

QByteArray csvDateRow(const DateToCheck& d) {
    QList<QByteArray> cells;
    cells << csvValue(QLatin1String(SectionKeys[int(FollowUpKind::DatesToCheck)]))
          << csvValue(QString::number(d.recordNumber)) << csvText(d.claimDate())
          << csvText(d.name()) << csvText(d.provider());
    // Skips the columns from cost to deadline status: 5 cells before, 13 empty and 3 after make
    // the 21 of the header.
    for (int i = 0; i < 13; ++i)
        cells << QByteArray();
    cells << csvValue(d.field) << csvText(trimRight(d.stored))
          << csvValue(dateProblemText(d.problem));
    return csvRow(cells);
}

QByteArray csvClaimRow(FollowUpKind k, const FollowUpRow& row) {
    const bool waiting = k == FollowUpKind::WaitingPrimary || k == FollowUpKind::WaitingSecondary;
    const bool ready = k == FollowUpKind::ReadySecondary;
    // A column that doesn't apply to the section stays empty, so a reader can tell "no" from not
    // applicable. The three last cells belong to the dates to check and are always empty here.
    const bool deadline = ready || k == FollowUpKind::NotFiled || k == FollowUpKind::DeniedAppeal;
    auto yesNo = [](bool b) { return b ? QByteArray("yes") : QByteArray("no"); };
    QList<QByteArray> cells;
    cells << csvValue(QLatin1String(SectionKeys[int(k)]))
          << csvValue(QString::number(row.recordNumber)) << csvText(row.claimDate())
          << csvText(row.name()) << csvText(row.provider()) << csvValue(csvAmount(row.cost))
          << csvValue(csvAmount(row.paid))
          << (ready ? csvValue(csvAmount(row.primaryPaid)) : QByteArray())
          << (ready ? csvValue(csvAmount(row.left())) : QByteArray())
          << (waiting ? csvText(row.dateText()) : QByteArray())
          << (ready ? csvText(row.dateText()) : QByteArray())
          << csvValue(k != FollowUpKind::NotFiled && k != FollowUpKind::DeniedAppeal
                          ? days(row.days)
                          : QString())
          << csvValue(agingGroupText(row.aging))
          << (waiting ? yesNo(row.overTwiceMedian) : QByteArray())
          << (waiting ? yesNo(row.overThreshold) : QByteArray())
          << csvValue(row.deadline.isValid() ? row.deadline.toString(Qt::ISODate) : QString())
          << csvValue(days(row.daysLeft))
          << csvValue(deadline ? deadlineStatus(row.deadlineGroup).toLower() : QString())
          << QByteArray() << QByteArray() << QByteArray();
    return csvRow(cells);
}

// Writes the rows in the given order, or in the section's own order when none is given. A given
// order must have one entry for each row.
void appendSection(QByteArray& out, const FollowUpSection& s, const std::vector<int>& order) {
    const size_t n = size_t(s.count());
    for (size_t i = 0; i < n; ++i) {
        const size_t at = order.empty() ? i : size_t(order[i]);
        // A position outside the section is skipped; a negative one becomes a very large number in
        // the conversion and is caught here too.
        if (at >= n)
            continue;
        if (s.kind == FollowUpKind::DatesToCheck)
            out += csvDateRow(s.dates[at]);
        else
            out += csvClaimRow(s.kind, s.rows[at]);
    }
}

} // namespace

QByteArray followUpCsv(const FollowUpReport& r) {
    QByteArray out = csvHeader();
    for (const FollowUpSection& s : r.sections)
        if (s.shown)
            appendSection(out, s, {});
    return out;
}

// Writes one section, usually as sorted on screen. A section that is not shown gives the header
// alone.
QByteArray followUpCsv(const FollowUpReport& r, FollowUpKind only, const std::vector<int>& order) {
    QByteArray out = csvHeader();
    const FollowUpSection& s = r.section(only);
    // An order of another length doesn't belong to this list and is dropped, so every row is still
    // written, in the section's own order.
    if (s.shown)
        appendSection(out, s, order.size() == size_t(s.count()) ? order : std::vector<int>());
    return out;
}

} // namespace vx
