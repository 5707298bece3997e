#pragma once
// A small household for the follow-up tests, as of 03-01-2026, with the
// expected sections worked out by hand (filing period 365 days, threshold
// 60 days).
//
// Turnarounds of the claims already returned (sent -> returned):
//   primary:   #2 10-15 -> 11-04-2025 = 20, #3 09-03 -> 09-13-2025 = 10,
//              #4 11-02 -> 12-12-2025 = 40  (#9 returned before sent: not
//              counted)  => sorted 10 20 40, median 20, marked over 40 days
//   secondary: #3 09-20 -> 10-20-2025 = 30  => median 30, marked over 60
//
// 1 WAITING FOR THE PRIMARY INSURER (oldest sent first)
//   #5 sent 12-05-2025: 26 (rest of Dec) + 31 + 28 + 1 = 86 days, 61-90, *
//   #1 sent 01-10-2026: 21 + 28 + 1 = 50 days, 31-60, * (50 > 40)
//   #10 sent 03-05-2026: after today, days unknown, last
//   3 claims, cost 30 + 120 + 25 = 175.00, paid 30 + 20 + 5 = 55.00
// 2 WAITING FOR THE SECONDARY INSURER
//   #2 sent 11-10-2025: 20 + 31 + 31 + 28 + 1 = 111 days, over 90, * (> 60)
//   1 claim, cost 80.00, paid 80.00
// 3 READY FOR THE SECONDARY INSURER (a secondary is used: #2, #3)
//   #4 returned 12-12-2025: 19 + 31 + 28 + 1 = 79 days, 61-90; primary paid
//      40.00 of 50.00, 10.00 left; deadline 12-12-2026, 286 days left
//   #9 returned 01-24-2026: 7 + 28 + 1 = 36 days, 31-60; nothing paid,
//      60.00 left; deadline 01-24-2027, 329 days left
//   2 claims, cost 50 + 60 = 110.00, primary 40.00, left 70.00
// 4 NOT YET FILED
//   #6 claim 02-20-2025, deadline 02-20-2026, 9 days past: PAST DEADLINE
//   #7 claim 03-15-2025, deadline 03-15-2026, 14 days left: DUE SOON
//   #8 claim date unreadable: no deadline, last
//   3 claims, cost 75 + 40 + 10 = 125.00, paid 75 + 0 + 10 = 85.00
// 5 DATES TO CHECK
//   #8 claim date "02-30-2026" cannot be read
//   #9 primary returned "01-24-2026" before the sent date 01-25-2026
//   #10 primary sent "03-05-2026" after today
// Waiting longer than 60 days: #5 (86) and #2 (111) = 2 (marked "!");
// deadline within 30 days: #7 = 1; past it: #6 = 1; ready for the
// secondary: #4, #9 = 2; due in all: 6.

#include "reports/report_fixture.h"

#include <QDate>

#include <vector>

namespace vxtest {

inline QDate followUpToday() {
    return QDate(2026, 3, 1);
}

inline std::vector<vx::ClaimRecord> followUpClaims() {
    const HouseholdRow specs[] = {
        {1, "Ann", "01-05-2026", "Dr. Adams", "", 12000, 2000, 0, 0, "01-10-2026"},
        {2, "Bob", "10-01-2025", "City Lab", "", 8000, 8000, 5000, 0, "10-15-2025", "11-04-2025",
         "11-10-2025"},
        {3, "Ann", "09-01-2025", "Dr. Adams", "", 20000, 20000, 15000, 3000, "09-03-2025",
         "09-13-2025", "09-20-2025", "10-20-2025"},
        {4, "Carl", "11-01-2025", "Dr. Baker", "", 5000, 1000, 4000, 0, "11-02-2025", "12-12-2025"},
        {5, "Bob", "12-01-2025", "City Lab", "", 3000, 3000, 0, 0, "12-05-2025"},
        {6, "Ann", "02-20-2025", "Dr. Baker", "", 7500, 7500, 0, 0},
        {7, "Carl", "03-15-2025", "=Lab", "", 4000, 0, 0, 0},
        {8, "Dan", "02-30-2026", "Dr. Adams", "", 1000, 1000, 0, 0},
        {9, "Ann", "01-20-2026", "Dr. Adams", "", 6000, 6000, 0, 0, "01-25-2026", "01-24-2026"},
        {10, "Bob", "02-01-2026", "Dr. Baker", "", 2500, 500, 0, 0, "03-05-2026"},
    };
    std::vector<vx::ClaimRecord> out;
    for (const HouseholdRow& s : specs)
        out.push_back(makeClaim(s));
    return out;
}

} // namespace vxtest
