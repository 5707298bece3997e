#pragma once
// Claims for the report tests, built from the record layout.

#include "common/support.h"
#include "store/claim_store.h"
#include "store/records.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace vxtest {

// Money from cents.
inline vx::Money cents(qint64 c) {
    return c * 100;
}

// One claim of the household table, amounts in cents.
struct HouseholdRow {
    int number;
    const char* name;
    const char* date;
    const char* provider;
    const char* notes;
    qint64 cost, paid, primary, secondary; // cents
    const char* primarySent = "";
    const char* primaryReturned = "";
    const char* secondarySent = "";
    const char* secondaryReturned = "";
};

inline vx::ClaimRecord makeClaim(const HouseholdRow& r) {
    return makeClaim(ClaimSpec{.name = r.name,
                               .date = r.date,
                               .provider = r.provider,
                               .notes = r.notes,
                               .cost = cents(r.cost),
                               .paid = cents(r.paid),
                               .primarySent = r.primarySent,
                               .primaryReturned = r.primaryReturned,
                               .primaryAmount = cents(r.primary),
                               .secondarySent = r.secondarySent,
                               .secondaryReturned = r.secondaryReturned,
                               .secondaryAmount = cents(r.secondary),
                               .number = r.number});
}

// Today of every report test.
inline QDate fixtureToday() {
    return QDate(2026, 12, 21);
}

// A household year with the cases the reports must get right: both ends of
// the range and the days just outside it, a claim without a date, names
// differing in case and blanks, a 26-character provider, long notes, a net
// amount below zero and one wider than its column, record numbers 7 and
// 1234, claims sent and not returned to either insurer.
inline std::vector<vx::ClaimRecord> householdClaims() {
    const HouseholdRow specs[] = {
        {1, "Ann", "03-01-2026", "Dr. Adams", "Checkup", 12000, 2000, 5000, 0, "03-05-2026"},
        {2, "ann", "03-15-2026", "Saint Mary's Hospital West",
         "Emergency room visit after a fall; x-rays of the left wrist, splint and follow-up",
         123456, 123456, 100000, 20000, "03-20-2026", "04-02-2026", "04-03-2026"},
        {7, "Bob", "12-31-2026", "Dr. Adams", "Flu shot", 50, 50, 0, 0, "", "01-05-2026"},
        {1234, "Ann", "01-01-2027", "Lakeview Pharmacy", "Day after the range", 2500, 2500, 0, 0},
        {5, "Carl", "", "Dr. Adams", "Date never filled in", 1000, 1000, 0, 0},
        {6, "", "06-30-2026", "Dr. Adams", "No family member chosen; both insurers paid in full",
         9999999, 0, 9999999, 9999999},
        {8, "Ann", "01-01-2026", "Saint Mary's Hospital West", "Lab work", 30000, 30000, 0, 0,
         "01-10-2026", "", "01-12-2026"},
        {9, "Bob", "12-31-2025", "Lakeview Pharmacy", "Day before the range", 2500, 2500, 0, 0},
    };
    std::vector<vx::ClaimRecord> out;
    for (const HouseholdRow& s : specs)
        out.push_back(makeClaim(s));
    return out;
}

// Claim file bytes of the claims, in the order given.
inline QByteArray claimFileBytes(const std::vector<vx::ClaimRecord>& claims) {
    QByteArray b;
    for (const vx::ClaimRecord& c : claims)
        b.append(c.data(), vx::ClaimRecord::Size);
    return b;
}

} // namespace vxtest
