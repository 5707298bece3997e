#pragma once
// The tax year and the HSA shoebox: what the household paid for care in one
// year and may deduct, and which expenses paid out of pocket its health
// savings account has not yet repaid.  No widget and no file: one value in,
// the figures out, so the window, its print-out, the CSV and the
// command-line tool show the same numbers.
//
// The rules applied (an aid, not tax advice):
// - The household's payment of a claim is the amount of its details'
//   payment, or the claim's Paid amount when the details give none; it
//   counts in the year of the payment date, or, without one, in the year
//   of the claim date (such claims are marked and counted).
// - What the insurers paid back counts in the year of the date it came back
//   (the claim's returned date), or with the payment when that is blank.
// - What was paid from an HSA or FSA is not deductible: payments made with
//   either, and repayments from either of an expense paid out of pocket,
//   both in the year they were made.
// - A trip to a visit counts in the year of the claim date: its miles at the
//   medical mileage rate of that date, and its parking and tolls.
// - Only the part above 7.5 % of the adjusted gross income is deductible.
//
// Money is exact: integer ten-thousandths throughout.

#include "store/details_db.h"
#include "store/money.h"
#include "store/records.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace vx {

// A medical mileage rate from the first day of a month on.
struct MileageRate {
    int year = 0;
    int fromMonth = 1;
    Money perMile = 0; // ten-thousandths of a dollar per mile
    bool operator==(const MileageRate&) const = default;
};
// The rates the program knows, oldest first.
std::vector<MileageRate> knownMileageRates();
// The rate of the day; empty when the table has none for its year.
std::optional<Money> mileageRateOn(const std::vector<MileageRate>& rates, const QDate& day);
// The cost of a trip: tenths of a mile at the rate, rounded half away from
// zero to the cent, so that the figures add up as shown.
Money mileageCost(qint64 milesTenths, Money perMile);
// "12.5" for 125 tenths.
QString milesText(qint64 milesTenths);
// "0.21" for a rate of 21 cents, "0.235" for 23.5.
QString rateText(Money perMile);

// A rate the user types, in dollars a mile ("0.22", ".235"): from 0 to 9.99
// with at most three decimals.  Blank means the known rate (ok, no rate).
struct RateEntry {
    bool ok = false;
    std::optional<Money> perMile;
    QString message; // why it is refused, when it is
};
RateEntry parseMileageRate(const QString& text);
// The key in vorantix.cfg of the rate the user set for a year.
QString mileageRateKey(int year);
// The rates with the year's own replaced by one rate for the whole year.
std::vector<MileageRate> withYearRate(std::vector<MileageRate> rates, int year, Money perMile);
// The known rates of a year as the rate box suggests them: "0.18 / 0.22";
// empty when none is known.
QString knownRatesText(const std::vector<MileageRate>& rates, int year);

struct TaxInput {
    std::span<const ClaimRecord> claims;
    // The details of each claim, by the same index; missing ones are empty.
    std::span<const ClaimDetails> details;
    int year = 0; // 0: the last full year
    // The adjusted gross income, when known.
    std::optional<Money> income;
    // Empty: knownMileageRates().
    std::vector<MileageRate> rates;
    // Today, for two-digit years and the default year; invalid: the clock's.
    QDate today;
};

// One claim's part of a figure.
struct TaxEntry {
    int record = 0; // position in the claim file, 1-based
    QDate date;     // the date it counts by
    Money amount = 0;
    bool byClaimDate = false; // a payment without a date, counted by the claim date
    bool operator==(const TaxEntry&) const = default;
};

struct TaxLine {
    QString label;
    Money amount = 0; // the sum of the entries, with the line's sign
    std::vector<TaxEntry> entries;
    // A mileage line: the miles (tenths) and the rate.
    qint64 milesTenths = 0;
    Money perMile = 0;
};

struct TaxGroup {
    QByteArray key; // name or provider as stored, trailing blanks removed
    Money paid = 0;
    std::vector<TaxEntry> entries;
};

struct TaxYear {
    int year = 0;
    // Paid by the household in the year, then by family member and by
    // provider (both in list order).
    TaxLine paid;
    std::vector<TaxGroup> byMember;
    std::vector<TaxGroup> byProvider;
    TaxLine insurers;             // paid back by the insurers (a negative amount)
    TaxLine fromAccounts;         // paid from an HSA or FSA (a negative amount)
    std::vector<TaxLine> mileage; // one per rate used
    TaxLine parkingTolls;
    Money total = 0; // the medical expenses counted
    // Payments without a payment date, counted by the claim date.
    int withoutPaymentDate = 0;
    // Claims that could not be placed in any year (no payment date and a
    // claim date that names no day).
    int undated = 0;
    // Trips of the year whose month has no known rate.
    std::vector<TaxEntry> tripsWithoutRate;
    // With an income above 0: 7.5 % of it and what is above it.
    std::optional<Money> income;
    std::optional<Money> threshold;
    std::optional<Money> deductible;
    // Why no deductible amount is worked out (empty when it is, or when no
    // income was given).
    QString incomeMessage;
};

TaxYear buildTaxYear(const TaxInput& in);
// The year before today's.
int defaultTaxYear(const QDate& today);

// ---- the HSA shoebox ----

struct ShoeboxExpense {
    int record = 0;
    QDate date; // paid (or the claim date, marked)
    bool byClaimDate = false;
    Money outOfPocket = 0; // paid less what the insurers paid back
    Money repaid = 0;      // from the HSA or FSA
    Money remaining = 0;
    bool operator==(const ShoeboxExpense&) const = default;
};

struct ShoeboxRepayment {
    int record = 0;
    Reimbursement repayment;
    bool operator==(const ShoeboxRepayment&) const = default;
};

struct Shoebox {
    // Expenses paid out of pocket (not from an HSA or FSA) that are not
    // fully repaid, oldest first.
    std::vector<ShoeboxExpense> expenses;
    Money remaining = 0;
    // Every repayment made, oldest first.
    std::vector<ShoeboxRepayment> repayments;
    Money repaid = 0;
};

Shoebox buildShoebox(const TaxInput& in);

// Why the claim's repayments cannot be kept: more than was paid, or an
// expense paid from an account already.  Empty when they can.
QString reimbursementProblem(const ClaimRecord& claim, const ClaimDetails& details);
// What the household paid for the claim: the details' amount or the claim's
// Paid amount.
Money householdPaid(const ClaimRecord& claim, const ClaimDetails& details);

// ---- texts ----

// "An aid for Schedule A, not tax advice." and the rules applied, one
// sentence a line.
QStringList taxRulesText();
// "TAX YEAR 2025"
QString taxTitle(const TaxYear& t);
// The claims of a claim file in a line: "3 claims without a payment date
// are counted by their claim date"; empty when none.
QString withoutPaymentDateLine(int n);

// The figures as plain text and as CSV (line, record, date, amount).
QByteArray taxText(const TaxYear& t, std::span<const ClaimRecord> claims);
QByteArray taxCsv(const TaxYear& t, std::span<const ClaimRecord> claims);
QByteArray shoeboxText(const Shoebox& s, std::span<const ClaimRecord> claims);
QByteArray shoeboxCsv(const Shoebox& s, std::span<const ClaimRecord> claims);

} // namespace vx
