#include "store/claim_store.h"

#include "store/details_db.h"

#include "platform/clock.h"
#include "store/dates.h"
#include "store/record_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace vx {

namespace {

constexpr int ClaimSize = ClaimRecord::Size;

// Case folding of Windows-1252 bytes: a letter maps to its small form.
const std::array<unsigned char, 256>& foldTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString s = fromCp1252(QByteArrayView(&byte, 1));
            const QByteArray lower = toCp1252(s.toLower());
            t[size_t(b)] = (lower.size() == 1 && lower[0] != '?') || b == '?'
                               ? static_cast<unsigned char>(lower[0])
                               : static_cast<unsigned char>(b);
        }
        return t;
    }();
    return table;
}

int compareBytes(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = qMin(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), size_t(n)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

QByteArray indexBytes(const std::vector<quint16>& order) {
    QByteArray out(qsizetype(order.size()) * IndexEntrySize, Qt::Uninitialized);
    for (size_t i = 0; i < order.size(); ++i)
        writeInt16(out.data() + i * IndexEntrySize, qint16(order[i]));
    return out;
}

std::vector<quint16> indexFromBytes(QByteArrayView bytes) {
    std::vector<quint16> out(size_t(bytes.size() / IndexEntrySize));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = quint16(readInt16(bytes.data() + i * IndexEntrySize));
    return out;
}

// compareTextKeys for two fields of the same width, without copying them.
int compareFieldKeys(const char* a, const char* b, int width) {
    const auto& t = foldTable();
    for (int k = 0; k < width; ++k) {
        const unsigned char fa = t[static_cast<unsigned char>(a[k])];
        const unsigned char fb = t[static_cast<unsigned char>(b[k])];
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    const int c = std::memcmp(a, b, size_t(width));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The sort key of a claim's stored date field.
qint64 dateKey(const char* field, const QDate& today) {
    return claimDateKey(QByteArrayView(field, ClaimRecord::ClaimDate.width), today);
}

// The rank of each claim's text field in the text-key collation: equal
// texts share a rank, and ranks count from 0 up to the number of distinct
// texts.  Households use a few hundred distinct names and providers, so the
// distinct texts are found with a small open-addressing table and only they
// are compared; the sorts then work on these small integers.
struct TextRanks {
    std::vector<quint32> rank; // per claim, record order
    quint32 distinct = 0;
};

TextRanks textRanks(const char* base, size_t n, TextField f) {
    const size_t width = size_t(f.width);
    auto hash = [&](const char* text) {
        quint64 h = 0xcbf29ce484222325ULL;
        size_t k = 0;
        for (; k + 8 <= width; k += 8) {
            quint64 word;
            std::memcpy(&word, text + k, 8);
            h = (h ^ word) * 0x9e3779b97f4a7c15ULL;
            h ^= h >> 32;
        }
        for (; k < width; ++k)
            h = (h ^ static_cast<unsigned char>(text[k])) * 0x100000001b3ULL;
        return size_t(h ^ (h >> 29));
    };
    constexpr quint32 Free = UINT32_MAX;
    std::vector<const char*> distinct;
    std::vector<quint32> table(64, Free); // ids of distinct texts, at most half full
    auto slotOf = [&](const char* text) {
        const size_t mask = table.size() - 1;
        size_t at = hash(text) & mask;
        while (table[at] != Free && std::memcmp(distinct[table[at]], text, width) != 0)
            at = (at + 1) & mask;
        return at;
    };
    TextRanks out;
    out.rank.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const char* text = base + i * ClaimSize + f.offset;
        const size_t at = slotOf(text);
        if (table[at] == Free) {
            table[at] = quint32(distinct.size());
            distinct.push_back(text);
            if (distinct.size() * 2 > table.size()) {
                table.assign(table.size() * 2, Free);
                for (quint32 id = 0; id < distinct.size(); ++id)
                    table[slotOf(distinct[id])] = id;
            }
            out.rank[i] = quint32(distinct.size() - 1);
        } else {
            out.rank[i] = table[at];
        }
    }
    std::vector<quint32> byKey(distinct.size());
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::sort(byKey.begin(), byKey.end(), [&](quint32 a, quint32 b) {
        return compareFieldKeys(distinct[a], distinct[b], f.width) < 0;
    });
    std::vector<quint32> rankOf(distinct.size());
    for (size_t r = 0; r < byKey.size(); ++r)
        rankOf[byKey[r]] = quint32(r);
    for (quint32& r : out.rank)
        r = rankOf[r];
    out.distinct = quint32(distinct.size());
    return out;
}

// A stable sort of the record numbers in `from` by a bucket number per claim
// (record order, each below `buckets`): a counting sort, so equal buckets
// keep the order they had in `from`.
std::vector<quint16> sortByBucket(const std::vector<quint16>& from,
                                  const std::vector<quint32>& bucket, size_t buckets) {
    std::vector<quint32> start(buckets + 1, 0);
    for (quint16 r : from)
        ++start[bucket[r - 1] + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<quint16> out(from.size());
    for (quint16 r : from)
        out[start[bucket[r - 1]]++] = r;
    return out;
}

std::vector<quint16> sortByRank(const std::vector<quint16>& from, const TextRanks& ranks) {
    return sortByBucket(from, ranks.rank, ranks.distinct);
}

} // namespace

SortOrder sortOrderFromInt(int n) {
    return n >= 1 && n <= 3 ? SortOrder(n) : SortOrder::Date;
}

QString sortOrderLabel(SortOrder sortOrder) {
    switch (sortOrder) {
    case SortOrder::Date:
        return QStringLiteral("DATE");
    case SortOrder::Name:
        return QStringLiteral("NAME");
    case SortOrder::Provider:
        return QStringLiteral("PROVIDER");
    default:
        return QStringLiteral("#");
    }
}

int compareTextKeys(QByteArrayView a, QByteArrayView b) {
    // As compareFieldKeys, for keys of any length: folded byte by byte,
    // without a folded copy of either (a sort compares each key many times).
    const auto& t = foldTable();
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char fa = t[static_cast<unsigned char>(a[i])];
        const unsigned char fb = t[static_cast<unsigned char>(b[i])];
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return compareBytes(a, b);
}

int compareListTexts(const QString& a, const QString& b) {
    return compareTextKeys(toCp1252(a), toCp1252(b));
}

ClaimStore::ClaimStore(const QString& dir) : dir_(dir), details_(new DetailsDb(dir)) {}

ClaimStore::~ClaimStore() = default;

DetailsDb& ClaimStore::details() {
    if (!detailsOpened_ ||
        (details_->state() != DetailsDb::State::Missing &&
         details_->state() != DetailsDb::State::Damaged && !details_->verified()))
        (void)openDetails();
    return *details_;
}

FileStatus ClaimStore::openDetails(bool* repaired) {
    if (repaired)
        *repaired = false;
    details_->setReadOnly(readOnly_);
    if (!detailsOpened_ || details_->state() == DetailsDb::State::Missing) {
        detailsOpened_ = true;
        if (FileStatus st = details_->open(); !st)
            return st;
    }
    if (details_->state() == DetailsDb::State::Missing)
        return FileStatus::success();
    QByteArray bytes;
    int count = 0;
    if (FileStatus st = readClaimFile(bytes, count); !st) {
        details_->invalidate();
        return st;
    }
    bytes.truncate(qsizetype(qMin(count, MaxClaims)) * ClaimSize);
    FileStatus st = details_->verify(bytes, repaired);
    // The tables' snapshot, when it is the claim file, is in step too.
    if (st && claims_ == bytes)
        details_->keepPairedSnapshot(claims_);
    return st;
}

FileStatus ClaimStore::readDetails(int n, ClaimDetails& out) {
    out = {};
    ClaimRecord claim;
    if (FileStatus st = readClaim(n, claim); !st)
        return st;
    return details().read(n, claim, out);
}

FileStatus ClaimStore::writeDetails(int n, const ClaimDetails& d) {
    QByteArray bytes;
    ClaimRecord claim;
    if (FileStatus st = claimForSideChange(n, bytes, claim); !st)
        return st;
    return details_->write(n, claim, d, bytes);
}

FileStatus ClaimStore::attachDetails(qint64 identity, int n) {
    QByteArray bytes;
    ClaimRecord claim;
    if (FileStatus st = claimForSideChange(n, bytes, claim); !st)
        return st;
    return details_->attach(identity, n, claim, bytes);
}

FileStatus ClaimStore::readDocuments(int n, std::vector<DocumentRef>& out) {
    out.clear();
    ClaimRecord claim;
    if (FileStatus st = readClaim(n, claim); !st)
        return st;
    return details().documents(n, claim, out);
}

FileStatus ClaimStore::addDocument(int n, const DocumentRef& doc) {
    QByteArray bytes;
    ClaimRecord claim;
    if (FileStatus st = claimForSideChange(n, bytes, claim); !st)
        return st;
    return details_->addDocument(n, claim, doc, bytes);
}

FileStatus ClaimStore::removeDocument(int n, const QString& hash, bool* found) {
    QByteArray bytes;
    ClaimRecord claim;
    if (FileStatus st = claimForSideChange(n, bytes, claim); !st)
        return st;
    return details_->removeDocument(n, claim, hash, bytes, found);
}

FileStatus ClaimStore::writeProfiles(const std::array<InsurerProfile, 2>& profiles) {
    QByteArray bytes;
    if (FileStatus st = claimsForSideChange(bytes); !st)
        return st;
    return details_->setProfiles(profiles, bytes);
}

FileStatus ClaimStore::claimsForSideChange(QByteArray& bytes) {
    if (readOnly_)
        return refuseWrite();
    prepareDetails();
    int count = 0;
    if (FileStatus st = readClaimFile(bytes, count); !st)
        return st;
    bytes.truncate(qsizetype(qMin(count, MaxClaims)) * ClaimSize);
    return FileStatus::success();
}

FileStatus ClaimStore::claimForSideChange(int n, QByteArray& bytes, ClaimRecord& claim) {
    if (FileStatus st = claimsForSideChange(bytes); !st)
        return st;
    if (n < 1 || qsizetype(n) * ClaimSize > bytes.size())
        return FileStatus::failure(QString::fromLatin1(files::Claims),
                                   QStringLiteral("claim %1 does not exist").arg(n));
    claim = ClaimRecord::fromBytes(bytes.constData() + qsizetype(n - 1) * ClaimSize);
    return FileStatus::success();
}

void ClaimStore::prepareDetails() {
    if (!detailsOpened_ || !details_->verified())
        (void)openDetails();
}

const ClaimRecord& ClaimStore::DateOrderTable(int position) const {
    return orderTable(SortOrder::Date, position);
}
const ClaimRecord& ClaimStore::NameOrderTable(int position) const {
    return orderTable(SortOrder::Name, position);
}
const ClaimRecord& ClaimStore::ProviderOrderTable(int position) const {
    return orderTable(SortOrder::Provider, position);
}

const ClaimRecord& ClaimStore::orderTable(SortOrder sortOrder, int position) const {
    const std::vector<quint16>& order =
        sortOrder == SortOrder::Name
            ? nameOrder_
            : (sortOrder == SortOrder::Provider ? providerOrder_ : dateOrder_);
    if (position < 1 || size_t(position) > order.size())
        return blank_;
    const quint16 r = order[size_t(position - 1)];
    if (r < 1 || qsizetype(r) * ClaimSize > claims_.size())
        return blank_;
    // The snapshot is the records side by side, as the file holds them.
    return *reinterpret_cast<const ClaimRecord*>(claims_.constData() +
                                                 qsizetype(r - 1) * ClaimSize);
}

QString ClaimStore::indexFileName(int sortOrder) {
    switch (sortOrderFromInt(sortOrder)) {
    case SortOrder::Name:
        return QString::fromLatin1(files::NameIndex);
    case SortOrder::Provider:
        return QString::fromLatin1(files::ProviderIndex);
    default:
        return QString::fromLatin1(files::DateIndex);
    }
}

void ClaimStore::setCount(int count) {
    if (count == claimCount_)
        return;
    claimCount_ = count;
    if (countHook)
        countHook(count);
}

void ClaimStore::busy(bool on) const {
    if (busyHook)
        busyHook(on);
}

bool ClaimStore::isPermutation(QByteArrayView index, int count) {
    if (index.size() != qsizetype(count) * IndexEntrySize)
        return false;
    std::vector<bool> seen(size_t(count) + 1, false);
    for (int i = 0; i < count; ++i) {
        const int r = readInt16(index.data() + i * IndexEntrySize);
        if (r < 1 || r > count || seen[size_t(r)])
            return false;
        seen[size_t(r)] = true;
    }
    return true;
}

namespace {
// The orders of n claims laid out side by side from base.
ClaimStore::Orders ordersOf(const char* base, size_t n, const QDate& today) {
    std::vector<qint64> date(n);
    for (size_t i = 0; i < n; ++i)
        date[i] = dateKey(base + i * ClaimSize + ClaimRecord::ClaimDate.offset, today);

    // Each sort is stable and starts from the previous order, so the ties
    // fall as a rebuild defines them: date then record number; name, date,
    // record number; provider, name, date, record number.
    ClaimStore::Orders o;
    o.date.resize(n);
    for (size_t i = 0; i < n; ++i)
        o.date[i] = quint16(i + 1);
    // A household's claim dates lie within some decades, so they are sorted
    // by counting the claims of each day; dates spread wider than that go
    // through a comparison sort.
    qint64 first = 0, last = -1;
    for (qint64 d : date) {
        if (d == NoDateKey)
            continue;
        if (last < first) {
            first = last = d;
        } else {
            first = qMin(first, d);
            last = qMax(last, d);
        }
    }
    if (last - first < qint64(4 * n + 4096)) {
        std::vector<quint32> day(n); // 0: no calendar day, below every real one
        for (size_t i = 0; i < n; ++i)
            day[i] = date[i] == NoDateKey ? 0 : quint32(date[i] - first + 1);
        o.date = sortByBucket(o.date, day, size_t(last - first + 2));
    } else {
        std::stable_sort(o.date.begin(), o.date.end(),
                         [&](quint16 a, quint16 b) { return date[a - 1] < date[b - 1]; });
    }
    o.name = sortByRank(o.date, textRanks(base, n, ClaimRecord::Name));
    o.provider = sortByRank(o.name, textRanks(base, n, ClaimRecord::Provider));
    return o;
}
// The files a change touches, as they were before it, so that a failed
// change can leave them that way.
class FileSnapshot {
  public:
    struct File {
        const char* name;
        const char* scratch;
    };

    FileStatus take(const QString& dir, std::initializer_list<File> files) {
        for (const File& f : files) {
            Entry e;
            e.path = dataPath(dir, QString::fromLatin1(f.name));
            e.scratch = dataPath(dir, QString::fromLatin1(f.scratch));
            FileStatus st = fileops::readAll(e.path, e.bytes, &e.existed);
            if (!st)
                return st;
            entries_.push_back(std::move(e));
        }
        return FileStatus::success();
    }

    // Only a file that differs from its copy is written back, so a change
    // that failed before touching anything costs reads only.
    FileStatus restore() const {
        for (const Entry& e : entries_) {
            QByteArray now;
            bool exists = false;
            FileStatus st = fileops::readAll(e.path, now, &exists);
            if (st && exists == e.existed && now == e.bytes)
                continue;
            st = e.existed ? fileops::replace(e.path, e.scratch, e.bytes) : fileops::remove(e.path);
            if (!st)
                return st;
        }
        return FileStatus::success();
    }

  private:
    struct Entry {
        QString path;
        QString scratch;
        QByteArray bytes;
        bool existed = false;
    };
    std::vector<Entry> entries_;
};

constexpr FileSnapshot::File ClaimFile{files::Claims, files::ClaimScratch};
constexpr FileSnapshot::File DateIdx{files::DateIndex, files::IndexScratch};
constexpr FileSnapshot::File NameIdx{files::NameIndex, files::IndexScratch};
constexpr FileSnapshot::File ProvIdx{files::ProviderIndex, files::IndexScratch};

} // namespace

ClaimStore::Orders ClaimStore::computeOrders(const std::vector<ClaimRecord>& claims,
                                             const QDate& today) {
    static_assert(sizeof(ClaimRecord) == ClaimSize);
    return ordersOf(claims.empty() ? nullptr : claims.data()->data(), claims.size(), today);
}

FileStatus ClaimStore::refuseWrite() const {
    return FileStatus::failure(QString::fromLatin1(files::Claims),
                               QStringLiteral("the data files are open read-only"));
}

FileStatus ClaimStore::readClaimFile(QByteArray& bytes, int& count, bool* beyondCap) const {
    RecordFile file(dir_, QString::fromLatin1(files::Claims), ClaimSize);
    FileStatus st = readOnly_ ? FileStatus::success() : file.open();
    if (st)
        st = file.readAll(bytes);
    if (beyondCap)
        *beyondCap = st && bytes.size() / ClaimSize > MaxClaims;
    if (!st) {
        bytes.clear();
        count = 0;
        return st;
    }
    // A damaged file longer than record numbers can count is read up to the
    // last claim a record number can name.
    count = int(qMin<qsizetype>(bytes.size() / ClaimSize, MaxClaims));
    bytes.truncate(qsizetype(count) * ClaimSize);
    return st;
}

void ClaimStore::setSnapshot(QByteArray&& claimBytes, int count) {
    // The file's bytes become the snapshot: one copy of the claims.
    claims_ = std::move(claimBytes);
    claims_.truncate(qsizetype(count) * ClaimSize);
    // A claim's record number is its position.  A damaged file may say
    // otherwise; a claim taken from the tables and saved must not be written
    // over another one.
    for (int i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(i) * ClaimSize;
        if (readInt16(claims_.constData() + at) != i + 1)
            writeInt16(claims_.data() + at, qint16(i + 1));
    }
    setCount(count);
}

FileStatus ClaimStore::writeIndex(int sortOrder, const std::vector<quint16>& order) {
    return fileops::replace(dataPath(dir_, indexFileName(sortOrder)),
                            dataPath(dir_, QString::fromLatin1(files::IndexScratch)),
                            indexBytes(order));
}

FileStatus ClaimStore::load(bool* rebuilt) {
    return loadOrders(rebuilt);
}

FileStatus ClaimStore::LoadAllClaims() {
    QByteArray bytes;
    int count = 0;
    FileStatus st = readClaimFile(bytes, count);
    if (!st)
        return st;
    setSnapshot(std::move(bytes), count);
    return st;
}

FileStatus ClaimStore::loadOrders(bool* rebuilt) {
    // The claim file read again may not be the one the details were last
    // found in step with (an undo, a restore, another program): they are
    // checked again when next used.
    if (detailsOpened_)
        details_->invalidate();
    if (rebuilt)
        *rebuilt = false;
    busy(true);
    QByteArray bytes;
    int count = 0;
    FileStatus st = readClaimFile(bytes, count);
    QByteArray index[3];
    bool usable = bool(st);
    for (int o = 0; usable && o < 3; ++o) {
        bool existed = false;
        // An index that cannot be read is rebuilt like a damaged one: the
        // rebuild writes it anew from the claim file, which could be read,
        // and the tables follow the claims either way.
        const FileStatus read =
            fileops::readAll(dataPath(dir_, indexFileName(o)), index[o], &existed);
        usable = read && existed && isPermutation(index[o], count);
    }
    if (!st) {
        busy(false);
        return st;
    }
    if (!usable) {
        busy(false);
        if (rebuilt)
            *rebuilt = true;
        if (!readOnly_) {
            // The rebuild reads the claim file itself; holding this copy too
            // would raise the start-up's peak memory by a whole claim file.
            bytes = QByteArray();
            return RebuildIndexes();
        }
        setSnapshot(std::move(bytes), count);
        bytes = QByteArray(); // the snapshot holds the claims now; keep one copy
        Orders o = ordersOf(claims_.constData(), size_t(claimCount_), clock::today());
        dateOrder_ = std::move(o.date);
        nameOrder_ = std::move(o.name);
        providerOrder_ = std::move(o.provider);
        return st;
    }
    setSnapshot(std::move(bytes), count);
    bytes = QByteArray(); // the snapshot holds the claims now; keep one copy
    // A rebuild follows every restore of the claim file: the details are
    // paired with it again.
    if (detailsOpened_) {
        details_->invalidate();
        (void)openDetails();
    }
    dateOrder_ = indexFromBytes(index[int(SortOrder::Date)]);
    nameOrder_ = indexFromBytes(index[int(SortOrder::Name)]);
    providerOrder_ = indexFromBytes(index[int(SortOrder::Provider)]);
    busy(false);
    return st;
}

FileStatus ClaimStore::RebuildIndexes() {
    if (readOnly_)
        return refuseWrite();
    busy(true);
    QByteArray bytes;
    int count = 0;
    FileStatus st = readClaimFile(bytes, count);
    if (!st) {
        busy(false);
        return st;
    }
    setSnapshot(std::move(bytes), count);
    bytes = QByteArray(); // the snapshot holds the claims now; keep one copy
    const Orders o = ordersOf(claims_.constData(), size_t(claimCount_), clock::today());
    // The tables follow the claim file even when an index cannot be
    // written: the old tables may name claims the file no longer holds.
    // Where the claim file changed under the indexes (a key edited, a
    // restore) the callers delete them, so an index left unwritten is
    // missing and the next load rebuilds it.
    dateOrder_ = o.date;
    nameOrder_ = o.name;
    providerOrder_ = o.provider;
    st = writeIndex(int(SortOrder::Date), o.date);
    if (st)
        st = writeIndex(int(SortOrder::Name), o.name);
    if (st)
        st = writeIndex(int(SortOrder::Provider), o.provider);
    busy(false);
    return st;
}

ChangeStatus ClaimStore::addClaim(const ClaimRecord& claim) {
    ChangeStatus out;
    if (readOnly_) {
        out.status = refuseWrite();
        return out;
    }
    prepareDetails();
    if (beforeClaimsChange)
        beforeClaimsChange();
    busy(true);
    const QString claimPath = dataPath(dir_, QString::fromLatin1(files::Claims));
    const bool claimFileExisted = fileops::exists(claimPath);
    QByteArray bytes;
    int count = 0;
    FileStatus st = readClaimFile(bytes, count);
    if (!st) {
        busy(false);
        out.status = st;
        return out;
    }
    if (count >= MaxClaims) {
        busy(false);
        out.status = FileStatus::failure(
            QString::fromLatin1(files::Claims),
            QStringLiteral("the claim file holds the most claims it can (%1)").arg(MaxClaims));
        return out;
    }
    // A part record at the end of a damaged file is overwritten by the new
    // claim; it is kept so that a failed add can put it back.
    qint64 claimFileSize = 0;
    QByteArray tail;
    st = fileops::size(claimPath, claimFileSize);
    if (st && claimFileSize > qint64(count) * ClaimSize)
        st = fileops::readAt(claimPath, qint64(count) * ClaimSize,
                             claimFileSize - qint64(count) * ClaimSize, tail);
    if (!st) {
        busy(false);
        out.status = st;
        return out;
    }

    // The orders the new claim is filed into are those of the index files as
    // they stand; where one is missing or does not match the claim file the
    // rebuild order stands in for it.
    std::vector<quint16> orders[3];
    QByteArray oldIndex[3];
    bool indexExisted[3] = {false, false, false};
    bool rebuildOrders = false;
    for (int o = 0; o < 3; ++o) {
        st = fileops::readAll(dataPath(dir_, indexFileName(o)), oldIndex[o], &indexExisted[o]);
        if (!st) {
            busy(false);
            out.status = st;
            return out;
        }
        if (indexExisted[o] && isPermutation(oldIndex[o], count))
            orders[o] = indexFromBytes(oldIndex[o]);
        else
            rebuildOrders = true;
    }
    if (rebuildOrders) {
        Orders fresh = ordersOf(bytes.constData(), size_t(count), clock::today());
        orders[int(SortOrder::Date)] = std::move(fresh.date);
        orders[int(SortOrder::Name)] = std::move(fresh.name);
        orders[int(SortOrder::Provider)] = std::move(fresh.provider);
    }

    CurrentClaim = claim;
    CurrentClaim.setRecordNumber(count + 1);

    // All or nothing: when a step fails, what the earlier steps wrote is
    // taken back, so the claim file and the indexes are as they were and a
    // second try adds the claim once.
    const QString claimScratch = dataPath(dir_, QString::fromLatin1(files::ClaimScratch));
    auto undoClaimFile = [&]() -> FileStatus {
        if (!claimFileExisted)
            return fileops::remove(claimPath);
        if (!tail.isEmpty())
            return fileops::replace(claimPath, claimScratch, bytes + tail);
        return fileops::truncate(claimPath, qint64(count) * ClaimSize);
    };
    auto undoIndexes = [&](int written) -> FileStatus {
        FileStatus first;
        for (int o = 0; o < written; ++o) {
            const QString path = dataPath(dir_, indexFileName(o));
            const FileStatus undo =
                indexExisted[o]
                    ? fileops::replace(path,
                                       dataPath(dir_, QString::fromLatin1(files::IndexScratch)),
                                       oldIndex[o])
                    : fileops::remove(path);
            if (!undo && first)
                first = undo;
        }
        return first;
    };

    if (tail.isEmpty()) {
        // The write takes back a part record it added on failure.
        st = RecordFile(dir_, QString::fromLatin1(files::Claims), ClaimSize)
                 .write(count + 1, CurrentClaim.view());
    } else {
        // Over a part record the file is replaced instead, so that a failure
        // leaves the part record as it was.
        st = fileops::replace(claimPath, claimScratch,
                              bytes + QByteArray(CurrentClaim.data(), ClaimSize));
    }
    if (!st) {
        busy(false);
        out.status = st;
        return out;
    }

    // The new claim stands before every claim whose key equals its own.
    // Whether a claim's key is at least the new one is worked out in record
    // order, in one pass through the table; the scans in index order then
    // read one byte a claim instead of jumping about the whole table.
    const QDate today = clock::today();
    const qint64 newDate = dateKey(CurrentClaim.data() + ClaimRecord::ClaimDate.offset, today);
    const char* newName = CurrentClaim.data() + ClaimRecord::Name.offset;
    const char* newProvider = CurrentClaim.data() + ClaimRecord::Provider.offset;
    std::vector<char> notBelow[3];
    for (std::vector<char>& flags : notBelow)
        flags.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const char* c = bytes.constData() + qsizetype(i) * ClaimSize;
        notBelow[int(SortOrder::Date)][size_t(i)] =
            dateKey(c + ClaimRecord::ClaimDate.offset, today) >= newDate;
        notBelow[int(SortOrder::Name)][size_t(i)] =
            compareFieldKeys(c + ClaimRecord::Name.offset, newName, ClaimRecord::Name.width) >= 0;
        notBelow[int(SortOrder::Provider)][size_t(i)] =
            compareFieldKeys(c + ClaimRecord::Provider.offset, newProvider,
                             ClaimRecord::Provider.width) >= 0;
    }
    int written = 0;
    for (int o = 0; o < 3 && st; ++o) {
        std::vector<quint16> order = orders[o];
        auto pos = std::find_if(order.begin(), order.end(),
                                [&](quint16 r) { return notBelow[o][size_t(r - 1)] != 0; });
        order.insert(pos, quint16(count + 1));
        st = writeIndex(o, order);
        if (st) {
            orders[o] = std::move(order);
            ++written;
        }
    }

    if (!st) {
        // The indexes go back first: should the claim file not, indexes of
        // the old count no longer match it and the next load rebuilds them.
        const FileStatus indexesBack = undoIndexes(written);
        const FileStatus claimBack = undoClaimFile();
        if (indexesBack && claimBack) {
            // The files are as before; so are the tables, made to follow
            // them (the file may have changed since they were loaded).
            setSnapshot(std::move(bytes), count);
            const Orders fresh = ordersOf(claims_.constData(), size_t(count), today);
            auto kept = [&](int o, const std::vector<quint16>& rebuilt) {
                return indexExisted[o] && isPermutation(oldIndex[o], count)
                           ? indexFromBytes(oldIndex[o])
                           : rebuilt;
            };
            dateOrder_ = kept(int(SortOrder::Date), fresh.date);
            nameOrder_ = kept(int(SortOrder::Name), fresh.name);
            providerOrder_ = kept(int(SortOrder::Provider), fresh.provider);
            busy(false);
            out.status = st;
            return out;
        }
        // What could not be put back: when it is the claim file, the claim
        // is stored; indexes that do not match the claim file are rebuilt
        // by the next load.  The tables follow the claim file meanwhile.
        setSnapshot(std::move(bytes), count);
        if (!claimBack) {
            claims_.append(CurrentClaim.data(), ClaimSize);
            setCount(count + 1);
            out.claimFileChanged = true;
            (void)details_->claimAdded(CurrentClaim);
        }
        const Orders fresh = ordersOf(claims_.constData(), size_t(claimCount_), today);
        dateOrder_ = fresh.date;
        nameOrder_ = fresh.name;
        providerOrder_ = fresh.provider;
        const QString undoFailure = QStringLiteral("putting the files back failed: %1")
                                        .arg((claimBack ? indexesBack : claimBack).message());
        st.detail = st.detail.isEmpty() ? undoFailure
                                        : QStringLiteral("%1; %2").arg(st.detail, undoFailure);
        for (const FileStatus& back : {indexesBack, claimBack})
            if (!back)
                out.cleanup.push_back(back);
        busy(false);
        out.status = st;
        return out;
    }

    // The snapshot follows the claim file.  It is filled in its own storage,
    // so the table is not held twice beside the file's bytes.
    setSnapshot(std::move(bytes), count);
    bytes = QByteArray();
    claims_.append(CurrentClaim.data(), ClaimSize);
    setCount(count + 1);
    dateOrder_ = std::move(orders[int(SortOrder::Date)]);
    nameOrder_ = std::move(orders[int(SortOrder::Name)]);
    providerOrder_ = std::move(orders[int(SortOrder::Provider)]);
    // The claim file holds the claim: the pairing follows.  Should that
    // fail, the next use of the details pairs them from the claim file.
    (void)details_->claimAdded(CurrentClaim);
    busy(false);
    out.status = st;
    return out;
}

FileStatus ClaimStore::removeClaim(int n, bool* claimFileReplaced) {
    *claimFileReplaced = false;
    if (readOnly_)
        return refuseWrite();
    if (beforeClaimsChange)
        beforeClaimsChange();
    busy(true);
    QByteArray bytes;
    int total = 0;
    bool beyondCap = false;
    FileStatus st = readClaimFile(bytes, total, &beyondCap);
    // The claims past the last one a record number can name are not in the
    // tables; rewriting the file without them would lose them.
    if (st && beyondCap)
        st = FileStatus::failure(
            QString::fromLatin1(files::Claims),
            QStringLiteral("the file holds more claims than VORANTIX can show (%1), so no claim "
                           "is deleted; run the data check (vorantix-tool check)")
                .arg(MaxClaims));
    if (st && (n < 1 || n > total))
        st = FileStatus::failure(QString::fromLatin1(files::Claims),
                                 QStringLiteral("claim %1 does not exist").arg(n));
    if (!st) {
        busy(false);
        return st;
    }
    QByteArray out;
    out.reserve(qsizetype(total - 1) * ClaimSize);
    out.append(bytes.constData(), qsizetype(n - 1) * ClaimSize);
    for (int i = n + 1; i <= total; ++i) {
        const qsizetype at = out.size();
        out.append(bytes.constData() + qsizetype(i - 1) * ClaimSize, ClaimSize);
        writeInt16(out.data() + at, qint16(i - 1));
    }
    st = fileops::replace(dataPath(dir_, QString::fromLatin1(files::Claims)),
                          dataPath(dir_, QString::fromLatin1(files::ClaimScratch)), out);
    if (!st) {
        busy(false);
        return st;
    }
    *claimFileReplaced = true;
    setCount(total - 1);

    // Each index that exists loses n, and the numbers above n move down.  An
    // index that does not match the claim file as it was is written anew
    // from the claims that remain.
    std::vector<ClaimRecord> remaining;
    bool haveRemaining = false;
    for (int o = 0; o < 3 && st; ++o) {
        const QString path = dataPath(dir_, indexFileName(o));
        QByteArray index;
        bool existed = false;
        st = fileops::readAll(path, index, &existed);
        if (!st || !existed)
            continue;
        std::vector<quint16> order;
        if (isPermutation(index, total)) {
            const std::vector<quint16> old = indexFromBytes(index);
            order.reserve(old.size() - 1);
            for (quint16 v : old)
                if (v != n)
                    order.push_back(v > n ? quint16(v - 1) : v);
        } else {
            if (!haveRemaining) {
                remaining.resize(size_t(total - 1));
                for (int i = 0; i < total - 1; ++i)
                    std::memcpy(remaining[size_t(i)].data(),
                                out.constData() + qsizetype(i) * ClaimSize, ClaimSize);
                haveRemaining = true;
            }
            const Orders fresh = computeOrders(remaining, clock::today());
            order = o == int(SortOrder::Date)
                        ? fresh.date
                        : (o == int(SortOrder::Name) ? fresh.name : fresh.provider);
        }
        st = writeIndex(o, order);
    }
    busy(false);
    return st;
}

FileStatus ClaimStore::writeRecord(const ClaimRecord& claim) {
    if (readOnly_)
        return refuseWrite();
    if (beforeClaimsChange)
        beforeClaimsChange();
    const int n = claim.recordNumber();
    const QString path = dataPath(dir_, QString::fromLatin1(files::Claims));
    QByteArray bytes;
    FileStatus st = fileops::readAll(path, bytes);
    if (!st)
        return st;
    if (n < 1 || qint64(n) * ClaimSize > bytes.size())
        return FileStatus::failure(QString::fromLatin1(files::Claims),
                                   QStringLiteral("claim %1 does not exist").arg(n));
    // The whole file is replaced rather than the record written in place: a
    // write cut short (the program killed, the power gone) can tear a record
    // that spans two pages of the file, leaving a claim half old, half new.
    std::memcpy(bytes.data() + qsizetype(n - 1) * ClaimSize, claim.data(), ClaimSize);
    return fileops::replace(path, dataPath(dir_, QString::fromLatin1(files::ClaimScratch)), bytes);
}

ChangeStatus ClaimStore::saveClaim(const ClaimRecord& claim, bool keysChanged) {
    ChangeStatus out;
    if (readOnly_) {
        out.status = refuseWrite();
        return out;
    }
    // The pairing takes the claim as saved first, keeping the claim as it
    // was beside it: a run that ends before the claim file is written still
    // pairs the claim with its details.
    prepareDetails();
    if (details_->state() == DetailsDb::State::Open) {
        ClaimRecord stored;
        out.status = readClaim(claim.recordNumber(), stored);
        if (out.status)
            out.status = details_->beforeClaimSaved(claim.recordNumber(), stored, claim);
        if (!out.status)
            return out;
    }
    FileSnapshot before;
    out.status = keysChanged ? before.take(dir_, {ClaimFile, NameIdx, DateIdx, ProvIdx})
                             : before.take(dir_, {ClaimFile});
    if (out.status && keysChanged)
        out.status = deleteIndexFiles();
    if (out.status)
        out.status = writeRecord(claim);
    if (!out.status) {
        const FileStatus restored = before.restore();
        if (!restored)
            out.cleanup.push_back(restored);
        details_->invalidate();
    }
    return out;
}

ChangeStatus ClaimStore::deleteClaim(int n) {
    ChangeStatus out;
    if (readOnly_) {
        out.status = refuseWrite();
        return out;
    }
    prepareDetails();
    FileSnapshot before;
    out.status = before.take(dir_, {ClaimFile, DateIdx, NameIdx, ProvIdx});
    bool replaced = false;
    if (out.status)
        out.status = removeClaim(n, &replaced);
    // The claim file is without the claim: the pairing follows.  A run that
    // ends in between leaves a pairing that the next start makes again.
    if (out.status)
        (void)details_->claimDeleted(n);
    if (!out.status) {
        details_->invalidate();
        // The claim file is replaced in one step and put back first, so it
        // is without the claim exactly when it was replaced and putting it
        // back failed.
        const FileStatus restored = before.restore();
        out.claimFileChanged =
            replaced && !restored && restored.fileName == QLatin1String(files::Claims);
        const FileStatus counted = recount();
        // Without a count from the file, ClaimCount follows what is known:
        // removeClaim lowered it when it replaced the claim file.
        if (!counted && replaced && !out.claimFileChanged)
            ++claimCount_;
        for (const FileStatus& st : {restored, counted})
            if (!st)
                out.cleanup.push_back(st);
    }
    return out;
}

QString ClaimStore::claimFileName() {
    return QString::fromLatin1(files::Claims);
}

ClaimOnFile ClaimStore::compareWithFile(const ClaimRecord& shown, FileStatus* failure) const {
    if (failure)
        *failure = FileStatus::success();
    ClaimRecord onFile;
    const int n = shown.recordNumber();
    const FileStatus st = readClaim(n, onFile);
    if (st)
        return onFile.view() == shown.view() ? ClaimOnFile::Same : ClaimOnFile::Changed;
    qint64 size = 0;
    const FileStatus sized = fileops::size(dataPath(dir_, claimFileName()), size);
    if (!sized || size >= qint64(n) * ClaimSize) {
        if (failure)
            *failure = st;
        return ClaimOnFile::Unreadable;
    }
    return ClaimOnFile::Changed;
}

FileStatus ClaimStore::firstDatePositionFrom(int month, int year, int& position) const {
    position = 0;
    QByteArray index;
    std::vector<ClaimRecord> claims;
    FileStatus st = fileops::readAll(dataPath(dir_, QString::fromLatin1(files::DateIndex)), index);
    if (st)
        st = readAllClaims(claims);
    if (!st)
        return st;
    const qint64 from = QDate(year, month, 1).toJulianDay();
    const QDate today = clock::today();
    const int entries = int(index.size() / IndexEntrySize);
    for (int pos = 1; pos <= entries; ++pos) {
        const int r = readInt16(index.constData() + (pos - 1) * IndexEntrySize);
        if (r < 1 || size_t(r) > claims.size())
            continue;
        const qint64 day =
            dateKey(claims[size_t(r - 1)].data() + ClaimRecord::ClaimDate.offset, today);
        if (day != NoDateKey && day >= from) {
            position = pos;
            break;
        }
    }
    return st;
}

FileStatus ClaimStore::ensureIndexes() {
    return indexFilesExist() ? FileStatus::success() : RebuildIndexes();
}

FileStatus ClaimStore::finishEdits(bool keysChanged, const std::function<void()>& beforeRebuild) {
    // A missing index file is never read: the edits may have given up the
    // change that removed them, but not the removal.
    if (!keysChanged && indexFilesExist())
        return loadOrders();
    if (beforeRebuild)
        beforeRebuild();
    return RebuildIndexes();
}

FileStatus ClaimStore::readClaim(int n, ClaimRecord& out) const {
    // Only the claims a record number can name exist, even where a damaged
    // file holds more (or an index names a number below 1).
    if (n < 1 || n > MaxClaims)
        return FileStatus::failure(QString::fromLatin1(files::Claims),
                                   QStringLiteral("claim %1 does not exist").arg(n));
    QByteArray bytes;
    FileStatus st = fileops::readAt(dataPath(dir_, QString::fromLatin1(files::Claims)),
                                    qint64(n - 1) * ClaimSize, ClaimSize, bytes);
    if (!st)
        return st;
    if (n < 1 || bytes.size() != ClaimSize)
        return FileStatus::failure(QString::fromLatin1(files::Claims),
                                   QStringLiteral("claim %1 does not exist").arg(n));
    out = ClaimRecord::fromBytes(bytes.constData());
    out.setRecordNumber(n);
    return st;
}

FileStatus ClaimStore::readClaimAt(SortOrder sortOrder, int position, ClaimRecord& out) const {
    int r = position;
    if (sortOrder != SortOrder::Record) {
        QByteArray entry;
        const QString name = indexFileName(int(sortOrder));
        FileStatus st = fileops::readAt(dataPath(dir_, name), qint64(position - 1) * IndexEntrySize,
                                        IndexEntrySize, entry);
        if (!st)
            return st;
        if (position < 1 || entry.size() != IndexEntrySize)
            return FileStatus::failure(name,
                                       QStringLiteral("entry %1 does not exist").arg(position));
        r = readInt16(entry.constData());
    }
    return readClaim(r, out);
}

FileStatus ClaimStore::readAllClaims(std::vector<ClaimRecord>& out) const {
    out.clear();
    QByteArray bytes;
    int count = 0;
    FileStatus st = readClaimFile(bytes, count);
    if (!st)
        return st;
    out.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        std::memcpy(out[size_t(i)].data(), bytes.constData() + qsizetype(i) * ClaimSize, ClaimSize);
    return st;
}

FileStatus ClaimStore::recount() {
    RecordFile file(dir_, QString::fromLatin1(files::Claims), ClaimSize);
    FileStatus st = readOnly_ ? FileStatus::success() : file.open();
    int count = 0;
    if (st)
        st = file.count(count);
    if (st)
        setCount(qMin(count, MaxClaims));
    return st;
}

FileStatus ClaimStore::indexEntryCount(SortOrder sortOrder, int& out) const {
    qint64 bytes = 0;
    FileStatus st = fileops::size(dataPath(dir_, indexFileName(int(sortOrder))), bytes);
    out = int(bytes / IndexEntrySize);
    return st;
}

bool ClaimStore::indexFilesExist() const {
    for (int o = 0; o < 3; ++o)
        if (!fileops::exists(dataPath(dir_, indexFileName(o))))
            return false;
    return true;
}

FileStatus ClaimStore::deleteIndexFiles() {
    if (readOnly_)
        return refuseWrite();
    for (int o : {int(SortOrder::Name), int(SortOrder::Date), int(SortOrder::Provider)}) {
        FileStatus st = fileops::remove(dataPath(dir_, indexFileName(o)));
        if (!st)
            return st;
    }
    return FileStatus::success();
}

} // namespace vx
