#pragma once
// What must hold between a claim store's tables and the files of its data
// directory, shared by the reliability tests and the fuzz targets.  Files are
// read directly (QFile), not through the code under test.  Each check returns
// an empty text when it holds, else what broke.

#include "store/claim_store.h"
#include "store/dates.h"
#include "store/records.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vxcheck {

inline QByteArray fileBytes(const QString& dir, const char* name) {
    QFile f(vx::dataPath(dir, QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The claims of the file as the store reads them: whole records, at most
// MaxClaims, each numbered by its position.
inline std::vector<vx::ClaimRecord> fileClaims(const QString& dir) {
    const QByteArray bytes = fileBytes(dir, vx::files::Claims);
    const int count = int(qMin<qsizetype>(bytes.size() / vx::ClaimRecord::Size, vx::MaxClaims));
    std::vector<vx::ClaimRecord> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        out[size_t(i)] =
            vx::ClaimRecord::fromBytes(bytes.constData() + qsizetype(i) * vx::ClaimRecord::Size);
        out[size_t(i)].setRecordNumber(i + 1);
    }
    return out;
}

inline const char* indexName(vx::SortOrder order) {
    return order == vx::SortOrder::Date
               ? vx::files::DateIndex
               : (order == vx::SortOrder::Name ? vx::files::NameIndex : vx::files::ProviderIndex);
}

// Position i of a table holds a key not below that of position i - 1.
inline QString checkSorted(const vx::ClaimStore& s, vx::SortOrder order, const QDate& today) {
    for (int i = 2; i <= s.claimCount(); ++i) {
        const vx::ClaimRecord& a = s.orderTable(order, i - 1);
        const vx::ClaimRecord& b = s.orderTable(order, i);
        bool broken;
        if (order == vx::SortOrder::Date)
            broken = vx::claimDateKey(a.raw(vx::ClaimRecord::ClaimDate), today) >
                     vx::claimDateKey(b.raw(vx::ClaimRecord::ClaimDate), today);
        else {
            const vx::TextField f =
                order == vx::SortOrder::Name ? vx::ClaimRecord::Name : vx::ClaimRecord::Provider;
            broken = vx::compareTextKeys(a.raw(f), b.raw(f)) > 0;
        }
        if (broken)
            return QStringLiteral("order %1 is not sorted at position %2").arg(int(order)).arg(i);
    }
    return {};
}

enum class Tables {
    // The tables are the claims in the order of the index files, which are
    // whole permutations of the claim file (as after a load).
    FollowIndexFiles,
    // The tables hold every claim of the file once, whatever the index
    // files say (as after an operation whose index write failed).
    HoldEveryClaim,
};

inline QString checkStore(const QString& dir, const vx::ClaimStore& s, Tables mode, bool sorted,
                          const QDate& today) {
    const std::vector<vx::ClaimRecord> claims = fileClaims(dir);
    const int count = int(claims.size());
    if (s.claimCount() != count)
        return QStringLiteral("ClaimCount %1, the claim file holds %2")
            .arg(s.claimCount())
            .arg(count);
    for (vx::SortOrder o : vx::IndexedOrders) {
        std::vector<bool> seen(size_t(count) + 1, false);
        const QByteArray index = fileBytes(dir, indexName(o));
        if (mode == Tables::FollowIndexFiles && !vx::ClaimStore::isPermutation(index, count))
            return QStringLiteral("%1 is not a permutation of the %2 claims")
                .arg(indexName(o))
                .arg(count);
        for (int i = 1; i <= count; ++i) {
            const vx::ClaimRecord& t = s.orderTable(o, i);
            const int r = t.recordNumber();
            if (r < 1 || r > count || seen[size_t(r)])
                return QStringLiteral("table %1 position %2 holds record %3")
                    .arg(int(o))
                    .arg(i)
                    .arg(r);
            seen[size_t(r)] = true;
            if (!(t == claims[size_t(r - 1)]))
                return QStringLiteral("table %1 position %2 differs from claim %3")
                    .arg(int(o))
                    .arg(i)
                    .arg(r);
            if (mode == Tables::FollowIndexFiles) {
                const int e = vx::readInt16(index.constData() + (i - 1) * vx::IndexEntrySize);
                if (e != r)
                    return QStringLiteral("table %1 position %2 is claim %3, %4 names %5")
                        .arg(int(o))
                        .arg(i)
                        .arg(r)
                        .arg(QString::fromLatin1(indexName(o)))
                        .arg(e);
            }
        }
        if (sorted) {
            const QString e = checkSorted(s, o, today);
            if (!e.isEmpty())
                return e;
        }
    }
    return {};
}

} // namespace vxcheck
