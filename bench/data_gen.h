#pragma once
// Deterministic household data for the benchmark: the claims of 40 family
// members at 300 providers over 30 years, with notes, amounts and insurer
// dates, as a household would have typed them in over the years.

#include "store/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vxbench {

struct Household {
    QStringList names;     // 40 family members, at most 10 characters
    QStringList providers; // 300 providers, at most 30 characters
    std::vector<vx::ClaimRecord> claims;
};

// The same household for the same count on every run and machine.
Household makeHousehold(int claimCount, quint64 seed = 0x5eed2026);

// The claim file's bytes (record numbers 1..n in order).
QByteArray claimFileBytes(const std::vector<vx::ClaimRecord>& claims);

// Writes "vorantix.dat", "name.lst" and "provider.lst" into dir (no index
// files).
void writeHousehold(const QString& dir, const Household& h);

// One more claim, as typed into the new-claim window.
vx::ClaimRecord extraClaim(const Household& h);

// Details for every claim of the household written there (in one change):
// both insurers' statuses, the household's payment and three log entries.
void writeHouseholdDetails(const QString& dir, const Household& h);

} // namespace vxbench
