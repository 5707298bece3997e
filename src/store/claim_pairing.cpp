#include "store/claim_pairing.h"

#include "store/records.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace vx {

QByteArray claimFingerprint(const char* record) {
    return QByteArray(record + FingerprintOffset, FingerprintSize);
}

namespace {

quint64 mix(quint64 h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace

quint64 fingerprintHash(const char* record) {
    const char* p = record + FingerprintOffset;
    quint64 h = 0x9e3779b97f4a7c15ULL ^ quint64(FingerprintSize);
    int i = 0;
    for (; i + 8 <= FingerprintSize; i += 8) {
        const quint64 w = qFromLittleEndian<quint64>(p + i);
        h = (h ^ mix(w)) * 0x9e3779b97f4a7c15ULL;
    }
    quint64 tail = 0;
    for (int k = 0; i + k < FingerprintSize; ++k)
        tail |= quint64(quint8(p[i + k])) << (8 * k);
    h = (h ^ mix(tail)) * 0x9e3779b97f4a7c15ULL;
    return mix(h);
}

std::vector<quint64> fingerprintHashes(QByteArrayView claimBytes) {
    const int n = int(claimBytes.size() / ClaimRecord::Size);
    std::vector<quint64> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = fingerprintHash(claimBytes.data() + qsizetype(i) * ClaimRecord::Size);
    return out;
}

namespace {

// Member, date, provider and cost: what an outside edit of the insurer
// fields leaves as it was.
QByteArray claimKey(const char* fingerprint) {
    const char* record = fingerprint - FingerprintOffset;
    QByteArray key(record + ClaimRecord::Name.offset, ClaimRecord::Provider.offset +
                                                          ClaimRecord::Provider.width -
                                                          ClaimRecord::Name.offset);
    key.append(record + ClaimRecord::Cost.offset, 8);
    return key;
}

} // namespace

Pairing pairClaims(const std::vector<PairedIdentity>& previous, QByteArrayView claimBytes) {
    const int n = int(claimBytes.size() / ClaimRecord::Size);
    const auto recordAt = [&](int p) {
        return claimBytes.data() + qsizetype(p - 1) * ClaimRecord::Size;
    };
    const auto sameFingerprint = [&](int p, const QByteArray& fp) {
        return fp.size() == FingerprintSize &&
               std::memcmp(recordAt(p) + FingerprintOffset, fp.constData(), FingerprintSize) == 0;
    };

    Pairing out;
    out.identityAt.assign(size_t(n), 0);
    std::vector<int> newPosition(previous.size(), 0);

    // 1. The position still holds the claim (or the claim as it was before
    // a save that the claim file may not have received).  A claim the file
    // holds more than once is left to the pairing by order, so that equal
    // claims keep their order when a change outside moved them.
    QHash<QByteArray, int> copies;
    if (!previous.empty())
        for (int p = 1; p <= n; ++p)
            ++copies[QByteArray::fromRawData(recordAt(p) + FingerprintOffset, FingerprintSize)];
    for (size_t i = 0; i < previous.size(); ++i) {
        const PairedIdentity& id = previous[i];
        const int p = id.position;
        if (p < 1 || p > n || out.identityAt[size_t(p - 1)] != 0)
            continue;
        if (copies.value(
                QByteArray::fromRawData(recordAt(p) + FingerprintOffset, FingerprintSize)) > 1)
            continue;
        if (sameFingerprint(p, id.fingerprint) ||
            (!id.previousFingerprint.isEmpty() && sameFingerprint(p, id.previousFingerprint))) {
            out.identityAt[size_t(p - 1)] = id.identity;
            newPosition[i] = p;
        }
    }

    // The identities still unpaired, in the order of their old positions
    // (those without one last, in the order given): equal claims keep their
    // order.
    std::vector<size_t> order;
    for (size_t i = 0; i < previous.size(); ++i)
        if (newPosition[i] == 0)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int pa = previous[a].position > 0 ? previous[a].position : INT_MAX;
        const int pb = previous[b].position > 0 ? previous[b].position : INT_MAX;
        return pa < pb;
    });

    // 2. and 3.: free positions grouped by a key, each group in record
    // order; each identity takes the first free position of its key.
    const auto pairBy = [&](auto keyOfRecord, auto keyOfIdentity) {
        QHash<QByteArray, std::vector<int>> free;
        for (int p = n; p >= 1; --p)
            if (out.identityAt[size_t(p - 1)] == 0)
                free[keyOfRecord(recordAt(p) + FingerprintOffset)].push_back(p);
        for (size_t i : order) {
            if (newPosition[i] != 0 || previous[i].fingerprint.size() != FingerprintSize)
                continue;
            auto it = free.find(keyOfIdentity(previous[i].fingerprint));
            if (it == free.end() || it->empty())
                continue;
            const int p = it->back(); // lowest free position of the key
            it->pop_back();
            out.identityAt[size_t(p - 1)] = previous[i].identity;
            newPosition[i] = p;
        }
    };
    pairBy([](const char* fp) { return QByteArray(fp, FingerprintSize); },
           [](const QByteArray& fp) { return fp; });
    pairBy([](const char* fp) { return claimKey(fp); },
           [](const QByteArray& fp) { return claimKey(fp.constData()); });

    for (size_t i = 0; i < previous.size(); ++i) {
        const PairedIdentity& id = previous[i];
        const int p = newPosition[i];
        if (p == 0)
            out.withoutClaim.push_back(id.identity);
        if (p != id.position ||
            (p != 0 && (!sameFingerprint(p, id.fingerprint) || !id.previousFingerprint.isEmpty())))
            out.moved.push_back(id.identity);
    }
    return out;
}

} // namespace vx
