#pragma once
// Which claim of the claim file each claim identity belongs to.
//
// A claim's details hang off a stable identity, never off its record
// number, which changes on every delete.  Each identity keeps the
// fingerprint of its claim: the record's bytes without the record number.
// Pairing takes the identities as last paired and the claims as the claim
// file holds them now, and says which identity each position carries:
//
// 1. an identity whose position still holds its fingerprint keeps it;
// 2. the others are paired by fingerprint (the claim moved: a delete
//    renumbered the claims, an older copy was put back);
// 3. then by member, date, provider and cost (the insurer fields were
//    edited outside the program);
// 4. equal claims are told apart by their order.
// An identity that pairs with no claim is "without a claim": its details are
// kept and listed, never dropped.  A position that pairs with no identity
// has no details.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

namespace vx {

// The bytes of a record that identify its claim: all but the record number.
constexpr int FingerprintOffset = 2;
constexpr int FingerprintSize = 198;
QByteArray claimFingerprint(const char* record);
// A 64-bit hash of the fingerprint of a record, stable across runs and
// machines (it is stored).
quint64 fingerprintHash(const char* record);
// The hash of every record of the claim file's bytes, in record order.
std::vector<quint64> fingerprintHashes(QByteArrayView claimBytes);

struct PairedIdentity {
    qint64 identity = 0;
    int position = 0; // 1-based; 0 when it had no claim
    QByteArray fingerprint;
    // The fingerprint the claim had before its last save, kept until the save
    // is known to have reached the claim file; may be empty.
    QByteArray previousFingerprint;
};

struct Pairing {
    // identityAt[p - 1]: the identity of position p, 0 for none.
    std::vector<qint64> identityAt;
    // Identities paired with no claim, in the order given.
    std::vector<qint64> withoutClaim;
    // Identities whose position or fingerprint differ from those given
    // (they must be written back).
    std::vector<qint64> moved;
};

// Pairs the identities with the claims of claimBytes (whole records, record
// order).  Identities with the same number, or 0, are not expected.
Pairing pairClaims(const std::vector<PairedIdentity>& previous, QByteArrayView claimBytes);

} // namespace vx
