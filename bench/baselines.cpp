/*
 * Does the file work of a rebuild, an add and a delete with whole reads and plain index entries,
 * and separately sorts the claims by an exchange sort over full records, so both can be timed
 * beside the store. The floors take the claim count from the length of the claim file and do not
 * look inside the records. The documented rebuild fills tables counted from 1, then sorts one
 * shared table three times; after each sort it writes an index file and reads the ordered table
 * back through it. A failed file operation ends the process, so callers get no error to handle.
 */
#include "baselines.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/dates.h"
#include "store/records.h"

#include <array>
#include <cstring>

namespace vxbench {

namespace {

constexpr int ClaimSize = vx::ClaimRecord::Size;

QString at(const QString& dir, const char* name) {
    return vx::dataPath(dir, QString::fromLatin1(name));
}

void must(const vx::FileStatus& st) {
    if (!st)
        qFatal("baseline: %s", qPrintable(st.message()));
}

QByteArray readWhole(const QString& dir) {
    QByteArray bytes;
    must(vx::fileops::readAll(at(dir, vx::files::Claims), bytes));
    return bytes;
}

// The three index files with entries 1..count (the floor writes the bytes
// an index of that size holds; which permutation it is costs nothing).
void writeIndexes(const QString& dir, int count) {
    QByteArray index(qsizetype(count) * vx::IndexEntrySize, Qt::Uninitialized);
    // Counts up to 32767 fit the 16-bit entry, and each pass fills one entry, so no uninitialized
    // byte reaches the file.
    for (int i = 0; i < count; ++i)
        vx::writeInt16(index.data() + qsizetype(i) * vx::IndexEntrySize, qint16(i + 1));
    for (const char* name : {vx::files::DateIndex, vx::files::NameIndex, vx::files::ProviderIndex})
        must(vx::fileops::replace(at(dir, name), at(dir, vx::files::IndexScratch), index));
}

} // namespace

void rebuildFloor(const QString& dir) {
    const QByteArray bytes = readWhole(dir);
    writeIndexes(dir, int(bytes.size() / ClaimSize));
}

void addFloor(const QString& dir) {
    const QByteArray bytes = readWhole(dir);
    const int count = int(bytes.size() / ClaimSize);
    vx::ClaimRecord c;
    c.setRecordNumber(count + 1);
    // With 32766 claims in the file the new record gets number 32767 and goes to byte 32766 * 200
    // = 6553200, right behind the last one.
    must(vx::fileops::writeAt(at(dir, vx::files::Claims), qint64(count) * ClaimSize, c.view()));
    writeIndexes(dir, count + 1);
}

void deleteFloor(const QString& dir) {
    const QByteArray bytes = readWhole(dir);
    const int count = int(bytes.size() / ClaimSize);
    // Cutting off the first record needs a file that holds at least one; the rest goes out in one
    // piece.
    must(vx::fileops::replace(at(dir, vx::files::Claims), at(dir, vx::files::ClaimScratch),
                              QByteArrayView(bytes).sliced(ClaimSize)));
    writeIndexes(dir, count - 1);
}

namespace {

// The documented method's tables: whole claims at positions 1..n.
using Record = std::array<char, ClaimSize>;

// Slot 0 of each table stays unused and the tables get n + 1 slots, so positions run from 1 as
// record numbers do.
struct Tables {
    Record current{};
    std::vector<Record> fileOrder, swap, dateOrder, nameOrder, providerOrder;
};

// One record per read: open, seek, read, close.
void readRecord(const QString& path, int length, int n, char* out) {
    // n counts from 1: record 3 of 200 bytes starts at byte 400.
    QByteArray bytes;
    must(vx::fileops::readAt(path, qint64(n - 1) * length, length, bytes));
    if (bytes.size() != length)
        qFatal("baseline: short read of record %d", n);
    std::memcpy(out, bytes.constData(), size_t(length));
}

int recordCount(const QString& path, int length) {
    qint64 size = 0;
    must(vx::fileops::size(path, size));
    return int(size / length);
}

// The date text as a calendar date, converted on every comparison the way
// the documented sort does.
qint64 dateRuleValue(const char* p) {
    // Looked up once per process, so the clock must be fixed before the first comparison.
    static const QDate today = vx::clock::today();
    return vx::claimDateKey(QByteArrayView(p, vx::ClaimRecord::ClaimDate.width), today);
}

// A plain digit parse, for "mm-dd-yyyy" only.
int digitsValue(const char* p) {
    auto num = [&](int from, int len) {
        int v = 0;
        for (int k = 0; k < len; ++k)
            v = v * 10 + (p[from + k] - '0');
        return v;
    };
    // Year first, then month and day, so that the numbers order as dates do: 06-15-2010 becomes
    // 20100615.
    return num(6, 4) * 10000 + num(0, 2) * 100 + num(3, 2);
}

bool dateRuleLess(const Record& a, const Record& b) {
    return dateRuleValue(a.data() + vx::ClaimRecord::ClaimDate.offset) <
           dateRuleValue(b.data() + vx::ClaimRecord::ClaimDate.offset);
}

bool digitsLess(const Record& a, const Record& b) {
    return digitsValue(a.data() + vx::ClaimRecord::ClaimDate.offset) <
           digitsValue(b.data() + vx::ClaimRecord::ClaimDate.offset);
}

template <vx::TextField F> bool textLess(const Record& a, const Record& b) {
    // Bytes are compared over the full field width, padding included, with no case or locale rule.
    return std::memcmp(a.data() + F.offset, b.data() + F.offset, size_t(F.width)) < 0;
}

// The pass sort: n - 1 passes over every adjacent pair from the front, the
// inner pairs twice; the entry at j passes through SwapTable(j).
template <typename Less> void passSort(Tables& t, int n, Less less) {
    auto swapAt = [&](int j) {
        t.swap[size_t(j)] = t.fileOrder[size_t(j)];
        t.fileOrder[size_t(j)] = t.fileOrder[size_t(j + 1)];
        t.fileOrder[size_t(j + 1)] = t.swap[size_t(j)];
    };
    if (n > 2) {
        // For n = 4 each pass looks at pairs 1, 2, 2, 3. A swap needs a strictly smaller
        // right-hand record, so equal keys keep the order they came in.
        for (int pass = 1; pass <= n - 1; ++pass)
            for (int i = 1; i <= n - 2; ++i)
                for (int j : {i, i + 1})
                    if (less(t.fileOrder[size_t(j + 1)], t.fileOrder[size_t(j)]))
                        swapAt(j);
    } else if (n == 2) {
        // The loops above would not run at all for two records; none or one needs no sorting.
        if (less(t.fileOrder[2], t.fileOrder[1]))
            swapAt(1);
    }
}

// Entry i := RecordNumber of FileOrderTable(i), written through the same
// whole-file replacement as the store.
void writeIndex(const QString& dir, const char* name, const Tables& t, int n) {
    QByteArray index(qsizetype(n) * vx::IndexEntrySize, Qt::Uninitialized);
    for (int i = 1; i <= n; ++i)
        std::memcpy(index.data() + qsizetype(i - 1) * vx::IndexEntrySize,
                    t.fileOrder[size_t(i)].data(), vx::IndexEntrySize);
    must(vx::fileops::replace(at(dir, name), at(dir, vx::files::IndexScratch), index));
}

// LoadDateOrder / LoadNameOrder / LoadProviderOrder: one index entry and
// one claim per read.
void loadOrder(const QString& dir, const char* indexName, std::vector<Record>& table, int n) {
    const QString index = at(dir, indexName);
    const QString claims = at(dir, vx::files::Claims);
    for (int i = 1; i <= n; ++i) {
        char entry[vx::IndexEntrySize];
        readRecord(index, vx::IndexEntrySize, i, entry);
        Record current;
        // The index entry is used as a position in the claim file, so record number k must be the
        // k-th record.
        readRecord(claims, ClaimSize, vx::readInt16(entry), current.data());
        table[size_t(i)] = current;
    }
}

} // namespace

int documentedRebuild(const QString& dir, DateConversion conversion) {
    Tables t;
    const QString claims = at(dir, vx::files::Claims);
    // LoadAllClaims
    const int n = recordCount(claims, ClaimSize);
    t.fileOrder.assign(size_t(n) + 1, Record{});
    t.swap.assign(size_t(n) + 1, Record{});
    for (int i = 1; i <= n; ++i) {
        readRecord(claims, ClaimSize, i, t.current.data());
        t.fileOrder[size_t(i)] = t.current;
    }
    t.dateOrder.assign(size_t(n) + 1, Record{});
    t.nameOrder.assign(size_t(n) + 1, Record{});
    t.providerOrder.assign(size_t(n) + 1, Record{});

    if (conversion == DateConversion::DateRule)
        passSort(t, n, dateRuleLess);
    else
        passSort(t, n, digitsLess);
    writeIndex(dir, vx::files::DateIndex, t, n);
    loadOrder(dir, vx::files::DateIndex, t.dateOrder, n);

    // Starts from the date order left in fileOrder; as the sort keeps ties in place, claims of one
    // name stay in date order. Sorting in another sequence would give other index files.
    passSort(t, n, textLess<vx::ClaimRecord::Name>);
    writeIndex(dir, vx::files::NameIndex, t, n);
    loadOrder(dir, vx::files::NameIndex, t.nameOrder, n);

    // Starts from the name order, so claims of one provider stay ordered by name and then by date.
    passSort(t, n, textLess<vx::ClaimRecord::Provider>);
    writeIndex(dir, vx::files::ProviderIndex, t, n);
    loadOrder(dir, vx::files::ProviderIndex, t.providerOrder, n);
    return n;
}

IndexFiles readIndexFiles(const QString& dir) {
    IndexFiles f;
    must(vx::fileops::readAll(at(dir, vx::files::DateIndex), f.date));
    must(vx::fileops::readAll(at(dir, vx::files::NameIndex), f.name));
    must(vx::fileops::readAll(at(dir, vx::files::ProviderIndex), f.provider));
    return f;
}

} // namespace vxbench
