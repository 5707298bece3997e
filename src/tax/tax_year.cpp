/*
 * Turns the claims and their details into two results: the medical expenses of one year with the
 * deduction, and the expenses of all years an HSA could still repay. Both builders go through the
 * claims once and refer to them by record number, which is the position plus one. The text and CSV
 * writers look the names up by that number, so they need the same claims in the same order. Money
 * counts ten-thousandths of a dollar, and lines that reduce the expenses hold negative sums, so a
 * total is a plain addition.
 */
#include "tax/tax_year.h"

#include "platform/clock.h"
#include "store/claim_store.h"
#include "store/csv.h"
#include "store/dates.h"
#include "summary/year_summary.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <string_view>

namespace vx {

namespace {

// Sums wrap instead of overflowing into undefined behaviour on a damaged
// record; real amounts are far inside.
Money plus(Money a, Money b) {
    return Money(quint64(a) + quint64(b));
}
Money minus(Money a, Money b) {
    return Money(quint64(a) - quint64(b));
}

// A cent is 100 units of Money: cents(23) is 2300, or 0.23 dollars.
Money cents(int c) {
    return Money(c) * 100;
}

// The key of a readable date is its Julian day number; a field without one gives an invalid QDate,
// which callers must test for before using its year.
QDate claimDay(const ClaimRecord& c, TextField f, const QDate& today) {
    const qint64 key = claimDateKey(c.view().sliced(f.offset, f.width), today);
    return key == NoDateKey ? QDate() : QDate::fromJulianDay(key);
}

// The field without its trailing spaces, so that padding does not split a group. The view points
// into the claim's own data and copies nothing: it may be used only while the claim stays alive
// and unchanged.
std::string_view fieldKey(const ClaimRecord& c, TextField f) {
    const char* p = c.data() + f.offset;
    size_t n = size_t(f.width);
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return {p, n};
}

// The details may be a shorter list than the claims; a claim beyond their end gets a shared empty
// one, so callers need no check of their own.
const ClaimDetails& detailsAt(const TaxInput& in, size_t i) {
    static const ClaimDetails none;
    return i < in.details.size() ? in.details[i] : none;
}

// False when no payment is recorded: such a claim counts as paid out of the household's own money.
bool paidFromAccount(const ClaimDetails& d) {
    return d.payment &&
           (d.payment->method == PaymentMethod::Hsa || d.payment->method == PaymentMethod::Fsa);
}

// The day a claim's payment counts by; *byClaimDate when it has no payment
// date of its own.
QDate paymentDay(const ClaimRecord& c, const ClaimDetails& d, const QDate& today,
                 bool& byClaimDate) {
    byClaimDate = !(d.payment && d.payment->date.isValid());
    return byClaimDate ? claimDay(c, ClaimRecord::ClaimDate, today) : d.payment->date;
}

// The entry keeps its own sign and only the line's sum is turned: an insurer's 50.00 is listed as
// 50.00 but takes the line from 0 to -50.00.
void addEntry(TaxLine& line, const TaxEntry& e, bool negative) {
    line.entries.push_back(e);
    line.amount = negative ? minus(line.amount, e.amount) : plus(line.amount, e.amount);
}

// The map orders its keys by plain bytes, so the groups are sorted again with compareTextKeys.
// That sort reads TaxGroup::key, not the map's key, so the caller must have filled it in.
std::vector<TaxGroup> groupsOf(const std::map<std::string_view, TaxGroup>& m) {
    std::vector<TaxGroup> out;
    out.reserve(m.size());
    for (const auto& [key, g] : m)
        out.push_back(g);
    std::sort(out.begin(), out.end(), [](const TaxGroup& a, const TaxGroup& b) {
        return compareTextKeys(a.key, b.key) < 0;
    });
    return out;
}

// Text wider than the column is left whole, never cut, so no digit of an amount is lost.
QString rightAligned(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

// Puts a zero before a bare decimal point: ".50" becomes "0.50" and "-.50" becomes "-0.50", where
// the zero has to go in after the sign.
QString csvAmount(Money m) {
    QString s = FormatAmount(m);
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    else if (s.startsWith(QLatin1String("-.")))
        s.insert(1, QLatin1Char('0'));
    return s;
}

QString usDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM-dd-yyyy")) : QStringLiteral("--");
}

QString labelOf(const QByteArray& key) {
    return key.isEmpty() ? QStringLiteral("(blank)") : fromCp1252(key);
}

// Null for a record number outside 1 to the number of claims; the writers then leave the names
// blank.
const ClaimRecord* claimAt(std::span<const ClaimRecord> claims, int record) {
    return record >= 1 && size_t(record) <= claims.size() ? &claims[size_t(record - 1)] : nullptr;
}

constexpr int LabelWidth = 48;
constexpr int AmountWidth = 13;

} // namespace

// Each row is a year, the first month the rate holds, and the rate in ten-thousandths of a dollar.
// Rates with half a cent are written out, as cents() takes whole cents only: 2350 is 23.5 cents. A
// year whose rate changed in July has two rows.
std::vector<MileageRate> knownMileageRates() {
    // Medical mileage rates as the IRS published them, in cents.
    return {
        {2011, 1, 1900},      {2011, 7, 2350},      {2012, 1, cents(23)}, {2013, 1, cents(24)},
        {2014, 1, 2350},      {2015, 1, cents(23)}, {2016, 1, cents(19)}, {2017, 1, cents(17)},
        {2018, 1, cents(18)}, {2019, 1, cents(20)}, {2020, 1, cents(17)}, {2021, 1, cents(16)},
        {2022, 1, cents(18)}, {2022, 7, cents(22)}, {2023, 1, cents(22)}, {2024, 1, cents(21)},
        {2025, 1, cents(21)},
    };
}

// Takes the row of the day's year with the latest starting month not after the day's month,
// whatever the order of the table. In 2022 a day in May matches only the January row, 18 cents; a
// day in August matches both, and July's 22 cents wins. A year without a row gives no rate, not
// that of a neighbouring year.
std::optional<Money> mileageRateOn(const std::vector<MileageRate>& rates, const QDate& day) {
    if (!day.isValid())
        return std::nullopt;
    std::optional<Money> found;
    int from = 0;
    for (const MileageRate& r : rates)
        if (r.year == day.year() && r.fromMonth <= day.month() && r.fromMonth >= from) {
            found = r.perMile;
            from = r.fromMonth;
        }
    return found;
}

// Blank input is valid and yields no rate, which differs from a typed 0, a real rate of nothing.
// Only a refused input carries a message.
RateEntry parseMileageRate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {true, std::nullopt, {}};
    // Both parts are optional, so "2", "5." and ".21" all match. A lone "." matches too, which is
    // why the test below also wants a digit in one of the parts.
    static const QRegularExpression number(QStringLiteral("^(\\d?)(?:\\.(\\d{0,3}))?$"));
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return {false, std::nullopt,
                QStringLiteral("The mileage rate is not a rate from 0 to 9.99 dollars a mile "
                               "with at most three decimals (e.g. 0.21).")};
    // Padding to four digits turns the decimals into ten-thousandths: "21" becomes "2100" and "5"
    // becomes "5000". Without it 0.5 and 0.005 would read alike.
    const QString frac = (m.captured(2) + QStringLiteral("0000")).left(4);
    const Money perMile = Money(m.captured(1).toInt()) * MoneyScale + frac.toInt();
    // The pattern lets 9.991 to 9.999 through; this bound of 99900 units refuses them and still
    // accepts 9.99.
    if (perMile > 9 * MoneyScale + 9900)
        return {false, std::nullopt,
                QStringLiteral("The mileage rate is not a rate from 0 to 9.99 dollars a mile "
                               "with at most three decimals (e.g. 0.21).")};
    return {true, perMile, {}};
}

QString mileageRateKey(int year) {
    return QStringLiteral("tax.mileage.%1").arg(year);
}

// Drops every row of the year and puts in one that holds from January. For 2022 this also removes
// the July row, which would otherwise still win for the second half of the year.
std::vector<MileageRate> withYearRate(std::vector<MileageRate> rates, int year, Money perMile) {
    std::erase_if(rates, [year](const MileageRate& r) { return r.year == year; });
    rates.push_back({year, 1, perMile});
    return rates;
}

// A year with two rates shows both in table order, as "0.18 / 0.22" for 2022; a year without any
// gives an empty string.
QString knownRatesText(const std::vector<MileageRate>& rates, int year) {
    QStringList shown;
    for (const MileageRate& r : rates)
        if (r.year == year)
            shown << rateText(r.perMile);
    return shown.join(QStringLiteral(" / "));
}

Money mileageCost(qint64 milesTenths, Money perMile) {
    // Tenths of a mile times ten-thousandths: a thousand of them make a cent.
    const qint64 p = milesTenths * perMile;
    return (p >= 0 ? (p + 500) / 1000 : -((-p + 500) / 1000)) * 100;
}

QString milesText(qint64 milesTenths) {
    return QStringLiteral("%1.%2").arg(milesTenths / 10).arg(milesTenths % 10);
}

// The remainder is padded to four digits before zeros are dropped: 2100 goes from "0.2100" to
// "0.21", and 2350 from "0.2350" to "0.235". The length test stops at two decimals, so 2000 stays
// "0.20".
QString rateText(Money perMile) {
    // Dollars with at least two decimals, trailing zeros beyond them dropped.
    QString s = QStringLiteral("%1.%2")
                    .arg(perMile / MoneyScale)
                    .arg(perMile % MoneyScale, 4, 10, QLatin1Char('0'));
    while (s.endsWith(QLatin1Char('0')) && s.size() - s.indexOf(QLatin1Char('.')) > 3)
        s.chop(1);
    return s;
}

int defaultTaxYear(const QDate& today) {
    return today.year() - 1;
}

// An amount given in the payment details takes the place of the claim's Paid field, even when that
// amount is 0; the field counts only when the details give none.
Money householdPaid(const ClaimRecord& claim, const ClaimDetails& d) {
    if (d.payment && d.payment->amount)
        return *d.payment->amount;
    return claim.money(ClaimRecord::Paid);
}

// Returns the first problem found as a message, or an empty string when there is none. The
// repayments are checked together: 60.00 and 50.00 against 100.00 paid are refused although each
// alone would fit, while a sum equal to the amount paid is accepted.
QString reimbursementProblem(const ClaimRecord& claim, const ClaimDetails& d) {
    if (d.reimbursements.empty())
        return {};
    if (paidFromAccount(d))
        return QStringLiteral("This expense was paid from the %1; it cannot be repaid from an "
                              "account again.")
            .arg(paymentMethodText(d.payment->method));
    Money sum = 0;
    for (const Reimbursement& r : d.reimbursements) {
        if (r.amount <= 0)
            return QStringLiteral("A repayment must be more than 0.");
        if (!r.date.isValid())
            return QStringLiteral("A repayment needs its date.");
        sum = plus(sum, r.amount);
    }
    const Money paid = householdPaid(claim, d);
    if (sum > paid)
        return QStringLiteral("The repayments (%1) would be more than was paid (%2).")
            .arg(csvAmount(sum), csvAmount(paid));
    return {};
}

// Sorts the money of each claim into the lines of one year. The payment, each insurer's refund,
// each repayment and the trip are tested against the year by their own dates, so one claim can
// touch several years. An invalid today, a year of 0 and an empty rate table each stand for the
// default.
TaxYear buildTaxYear(const TaxInput& in) {
    const QDate today = in.today.isValid() ? in.today : clock::today();
    const std::vector<MileageRate> rates = in.rates.empty() ? knownMileageRates() : in.rates;
    TaxYear t;
    t.year = in.year != 0 ? in.year : defaultTaxYear(today);
    t.paid.label = QStringLiteral("Paid by the household");
    t.insurers.label = QStringLiteral("Less paid back by the insurers");
    t.fromAccounts.label = QStringLiteral("Less paid from an HSA or FSA");
    t.parkingTolls.label = QStringLiteral("Parking and tolls");
    // The keys are views into in.claims, so these maps must not outlive the input; the groups
    // handed out get copies of the keys.
    std::map<std::string_view, TaxGroup> members, providers;
    // One line for each rate used, in rising order of rate. Trips in both halves of 2022 give two
    // lines, at 0.18 and at 0.22.
    std::map<Money, TaxLine> mileage; // by rate

    for (size_t i = 0; i < in.claims.size(); ++i) {
        const ClaimRecord& c = in.claims[i];
        const ClaimDetails& d = detailsAt(in, i);
        const int record = int(i) + 1;
        bool byClaimDate = false;
        const QDate paidOn = paymentDay(c, d, today, byClaimDate);
        const Money paid = householdPaid(c, d);
        const Money back[2] = {c.money(ClaimRecord::PrimaryAmount),
                               c.money(ClaimRecord::SecondaryAmount)};
        // Only a claim that has some money on it is reported as undated; an empty one would be
        // noise in the count.
        if (!paidOn.isValid()) {
            if (paid != 0 || back[0] != 0 || back[1] != 0)
                ++t.undated;
        } else if (paid != 0 && paidOn.year() == t.year) {
            const TaxEntry e{record, paidOn, paid, byClaimDate};
            addEntry(t.paid, e, false);
            if (byClaimDate)
                ++t.withoutPaymentDate;
            // Each counted payment goes into one member group and one provider group, so either
            // set of groups adds up to the "paid" line. References into a std::map stay good while
            // other keys are added.
            TaxGroup& m = members[fieldKey(c, ClaimRecord::Name)];
            TaxGroup& p = providers[fieldKey(c, ClaimRecord::Provider)];
            for (TaxGroup* g : {&m, &p}) {
                g->paid = plus(g->paid, paid);
                g->entries.push_back(e);
            }
            m.key = QByteArray(fieldKey(c, ClaimRecord::Name).data(),
                               qsizetype(fieldKey(c, ClaimRecord::Name).size()));
            p.key = QByteArray(fieldKey(c, ClaimRecord::Provider).data(),
                               qsizetype(fieldKey(c, ClaimRecord::Provider).size()));
            // The payment stays in the "paid" line and is taken off again here: 80.00 from an HSA
            // shows as 80.00 and as -80.00 and adds nothing to the total. The same entry serves
            // both lines, so both count it in the same year.
            if (paidFromAccount(d))
                addEntry(t.fromAccounts, e, true);
        }
        // What the insurers paid back, by the day it came back.
        const TextField returned[2] = {ClaimRecord::PrimaryReturned,
                                       ClaimRecord::SecondaryReturned};
        // This stands outside the test of the payment's year on purpose: a bill paid in 2023 with
        // a refund dated February 2024 raises 2023 and lowers 2024.
        for (int k = 0; k < 2; ++k) {
            if (back[k] == 0)
                continue;
            QDate on = claimDay(c, returned[k], today);
            bool byClaim = false;
            if (!on.isValid()) {
                // A refund without a readable date counts on the day of the payment, and carries
                // that day's mark if it was itself taken from the claim date.
                on = paidOn;
                byClaim = byClaimDate;
            }
            if (on.isValid() && on.year() == t.year)
                addEntry(t.insurers, {record, on, back[k], byClaim}, true);
        }
        // A repayment has no substitute date: one without a valid date is in no year's figures.
        for (const Reimbursement& r : d.reimbursements)
            if (r.date.isValid() && r.date.year() == t.year)
                addEntry(t.fromAccounts, {record, r.date, r.amount, false}, true);
        // The trip, by the day of the visit.
        if (!d.trip.isEmpty()) {
            // The visit is dated by the claim date even when the payment has a date of its own, so
            // the trip and the bill may fall in different years.
            const QDate visit = claimDay(c, ClaimRecord::ClaimDate, today);
            if (visit.isValid() && visit.year() == t.year) {
                if (d.trip.milesTenths > 0) {
                    const std::optional<Money> rate = mileageRateOn(rates, visit);
                    if (!rate) {
                        // The trip is listed with an amount of 0 so that taxText can name it; its
                        // parking and tolls are still counted below.
                        t.tripsWithoutRate.push_back({record, visit, 0, false});
                    } else {
                        TaxLine& l = mileage[*rate];
                        l.perMile = *rate;
                        l.milesTenths += d.trip.milesTenths;
                        // Each trip is rounded to the cent by itself, so the line can differ from
                        // its total miles times the rate. Two trips of 0.3 miles at 0.21 cost 6
                        // cents each, 12 together, while 0.6 miles at once would cost 13.
                        addEntry(l, {record, visit, mileageCost(d.trip.milesTenths, *rate), false},
                                 false);
                    }
                }
                const Money pt = plus(d.trip.parking, d.trip.tolls);
                if (pt != 0)
                    addEntry(t.parkingTolls, {record, visit, pt, false}, false);
            }
        }
    }
    // The labels can be written only now, when the miles of each rate are complete.
    for (auto& [rate, line] : mileage) {
        line.label = QStringLiteral("Mileage: %1 miles at %2 a mile")
                         .arg(milesText(line.milesTenths), rateText(rate));
        t.mileage.push_back(line);
    }
    t.byMember = groupsOf(members);
    t.byProvider = groupsOf(providers);
    // The insurers' and accounts' sums are already negative, so everything is added: 500.00 paid,
    // -200.00 and -80.00 give 220.00.
    t.total = plus(plus(t.paid.amount, t.insurers.amount), t.fromAccounts.amount);
    for (const TaxLine& l : t.mileage)
        t.total = plus(t.total, l.amount);
    t.total = plus(t.total, t.parkingTolls.amount);

    if (in.income) {
        // An income out of range sets only the message; income, threshold and deductible stay
        // unset together. The upper limit is tested before the income is multiplied by 3 below.
        if (*in.income <= 0) {
            t.incomeMessage = QStringLiteral("An adjusted gross income of 0 or less gives no "
                                             "deduction line.");
        } else if (*in.income > MaxAdjustedGrossIncome) {
            t.incomeMessage = QStringLiteral("The adjusted gross income is too large.");
        } else {
            t.income = *in.income;
            // 7.5 % = 3/40, rounded half away from zero to the cent.
            t.threshold = (*in.income * 3 + 2000) / 4000 * 100;
            // Expenses below the threshold give 0, never a negative deduction.
            t.deductible = std::max<Money>(0, minus(t.total, *t.threshold));
        }
    }
    return t;
}

// Takes no notice of in.year: expenses and repayments of every year are gathered, as an expense
// stays open until it is repaid.
Shoebox buildShoebox(const TaxInput& in) {
    const QDate today = in.today.isValid() ? in.today : clock::today();
    Shoebox s;
    for (size_t i = 0; i < in.claims.size(); ++i) {
        const ClaimRecord& c = in.claims[i];
        const ClaimDetails& d = detailsAt(in, i);
        const int record = int(i) + 1;
        Money repaid = 0;
        for (const Reimbursement& r : d.reimbursements) {
            s.repayments.push_back({record, r});
            repaid = plus(repaid, r.amount);
            s.repaid = plus(s.repaid, r.amount);
        }
        // This comes after the loop above so that repayments recorded on such a claim are still
        // listed and summed, though the claim itself is no open expense.
        if (paidFromAccount(d))
            continue;
        // What the household bore after both insurers, and 0 when they gave back more than was
        // paid. With 120.00 paid, 90.00 from the first insurer and 10.00 repaid, 30.00 is out of
        // pocket and 20.00 remains.
        const Money outOfPocket = std::max<Money>(
            0, minus(minus(householdPaid(c, d), c.money(ClaimRecord::PrimaryAmount)),
                     c.money(ClaimRecord::SecondaryAmount)));
        const Money remaining = minus(outOfPocket, repaid);
        if (remaining <= 0)
            continue;
        ShoeboxExpense e;
        e.record = record;
        e.date = paymentDay(c, d, today, e.byClaimDate);
        e.outOfPocket = outOfPocket;
        e.repaid = repaid;
        e.remaining = remaining;
        s.expenses.push_back(e);
        s.remaining = plus(s.remaining, remaining);
    }
    // Oldest first; an expense without any date last; equal days by record.
    std::stable_sort(s.expenses.begin(), s.expenses.end(),
                     [](const ShoeboxExpense& a, const ShoeboxExpense& b) {
                         // Validity has to be compared first: an invalid QDate is less than every
                         // valid one and would come to the top of the list.
                         if (a.date.isValid() != b.date.isValid())
                             return a.date.isValid();
                         return a.date < b.date;
                     });
    std::stable_sort(s.repayments.begin(), s.repayments.end(),
                     [](const ShoeboxRepayment& a, const ShoeboxRepayment& b) {
                         return a.repayment.date < b.repayment.date;
                     });
    return s;
}

// After the first sentence these describe how buildTaxYear counts, so a change to its rules needs
// a change here as well.
QStringList taxRulesText() {
    return {
        QStringLiteral("An aid for working out medical expenses, not tax advice."),
        QStringLiteral("A payment counts in the year it was paid; a claim without a payment "
                       "date counts by its claim date (marked *)."),
        QStringLiteral("What the insurers paid back counts in the year it came back."),
        QStringLiteral("Payments from an HSA or FSA, and repayments from them, are not "
                       "deductible."),
        QStringLiteral("A trip counts by the visit's date: its miles at that year's medical "
                       "mileage rate, plus parking and tolls."),
        QStringLiteral("Only the part above 7.5 % of the adjusted gross income is deductible."),
    };
}

QString taxTitle(const TaxYear& t) {
    return QStringLiteral("TAX YEAR %1").arg(t.year);
}

// Empty for 0 or less, so a caller can show the result without a test of its own.
QString withoutPaymentDateLine(int n) {
    if (n <= 0)
        return {};
    if (n == 1)
        return QStringLiteral("1 claim without a payment date is counted by its claim date");
    return QStringLiteral("%1 claims without a payment date are counted by their claim date")
        .arg(n);
}

namespace {

// A label longer than LabelWidth is not cut; it pushes the amount to the right.
QString figureLine(const QString& label, Money amount) {
    return label.leftJustified(LabelWidth) + rightAligned(FormatAmount(amount), AmountWidth) +
           QLatin1Char('\n');
}

// Unlike figureLine this cuts the left part to LabelWidth, so a long provider name cannot move the
// amount out of its column.
QString entryLine(const TaxEntry& e, std::span<const ClaimRecord> claims) {
    QString who;
    if (const ClaimRecord* c = claimAt(claims, e.record))
        who = trimRight(c->text(ClaimRecord::Name)).leftJustified(10) + QLatin1Char(' ') +
              trimRight(c->text(ClaimRecord::Provider));
    // One arg() call with all the values fills them in together, so a "%1" inside a name stays as
    // it is; chained calls would replace it.
    const QString head = QStringLiteral("    %1 %2%3 %4")
                             .arg(FormatRecordNumber(e.record), usDate(e.date),
                                  e.byClaimDate ? QStringLiteral("*") : QStringLiteral(" "), who);
    return head.leftJustified(LabelWidth).left(LabelWidth) +
           rightAligned(FormatAmount(e.amount), AmountWidth) + QLatin1Char('\n');
}

// Every line of the figures in order, with its sign, for the text and CSV.
std::vector<const TaxLine*> linesOf(const TaxYear& t) {
    // The pointers lead into t, which must outlive the list. Being addresses of its own members,
    // they also let taxText recognise a line by comparing pointers.
    std::vector<const TaxLine*> out{&t.paid, &t.insurers, &t.fromAccounts};
    for (const TaxLine& l : t.mileage)
        out.push_back(&l);
    out.push_back(&t.parkingTolls);
    return out;
}

} // namespace

QByteArray taxText(const TaxYear& t, std::span<const ClaimRecord> claims) {
    QString out = taxTitle(t) + QLatin1Char('\n');
    for (const QString& r : taxRulesText())
        out += r + QLatin1Char('\n');
    out += QLatin1Char('\n');
    if (t.withoutPaymentDate > 0)
        out += withoutPaymentDateLine(t.withoutPaymentDate) + QLatin1Char('\n');
    if (t.undated > 0)
        out +=
            QStringLiteral("%1 claim(s) without a readable date are not included\n").arg(t.undated);
    for (const TaxEntry& e : t.tripsWithoutRate)
        out += QStringLiteral("No mileage rate is known for %1: the miles of claim %2 are not "
                              "counted\n")
                   .arg(e.date.year())
                   .arg(FormatRecordNumber(e.record));
    for (const TaxLine* l : linesOf(t)) {
        // A line sign's is in its amount; the entries are shown as amounts.
        out += figureLine(l->label, l->amount);
        for (const TaxEntry& e : l->entries)
            out += entryLine(e, claims);
        // The groups are another view of the "paid" line, so they are printed right after it and
        // never added to the total.
        if (l == &t.paid) {
            out += QStringLiteral("  By family member\n");
            for (const TaxGroup& g : t.byMember)
                out += figureLine(QStringLiteral("    ") + labelOf(g.key), g.paid);
            out += QStringLiteral("  By provider\n");
            for (const TaxGroup& g : t.byProvider)
                out += figureLine(QStringLiteral("    ") + labelOf(g.key), g.paid);
        }
    }
    out += figureLine(QStringLiteral("Medical expenses counted"), t.total);
    // buildTaxYear sets threshold and deductible whenever it sets income, so this one test covers
    // all three.
    if (t.income) {
        out += figureLine(
            QStringLiteral("7.5 % of the adjusted gross income of %1").arg(FormatAmount(*t.income)),
            *t.threshold);
        out += figureLine(QStringLiteral("Deductible amount"), *t.deductible);
    } else if (!t.incomeMessage.isEmpty()) {
        out += t.incomeMessage + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// Each line gives a row with its signed sum, followed by a row for each entry under the same
// label. The sum rows have an empty Record column, which tells them apart: adding up the whole
// Amount column would count the money twice.
QByteArray taxCsv(const TaxYear& t, std::span<const ClaimRecord> claims) {
    QByteArray out =
        csvRow({csvValue(QStringLiteral("Line")), csvValue(QStringLiteral("Record")),
                csvValue(QStringLiteral("Date")), csvValue(QStringLiteral("Counted by claim date")),
                csvValue(QStringLiteral("Family member")), csvValue(QStringLiteral("Provider")),
                csvValue(QStringLiteral("Amount"))});
    const auto total = [&](const QString& label, Money m) {
        out += csvRow({csvValue(label), {}, {}, {}, {}, {}, csvValue(csvAmount(m))});
    };
    for (const TaxLine* l : linesOf(t)) {
        total(l->label, l->amount);
        for (const TaxEntry& e : l->entries) {
            const ClaimRecord* c = claimAt(claims, e.record);
            out += csvRow({csvValue(l->label), csvValue(QString::number(e.record)),
                           csvValue(e.date.toString(Qt::ISODate)),
                           csvValue(e.byClaimDate ? QStringLiteral("yes") : QStringLiteral("no")),
                           c ? csvText(trimRight(c->text(ClaimRecord::Name))) : QByteArray(),
                           c ? csvText(trimRight(c->text(ClaimRecord::Provider))) : QByteArray(),
                           csvValue(csvAmount(e.amount))});
        }
    }
    total(QStringLiteral("Medical expenses counted"), t.total);
    if (t.income) {
        total(QStringLiteral("7.5 % of the adjusted gross income"), *t.threshold);
        total(QStringLiteral("Deductible amount"), *t.deductible);
    }
    return out;
}

// Expenses and repayments are put into a TaxEntry each so that entryLine can lay them out like
// those of the tax year. The amount shown for an expense is what remains, with a second line for
// the part already repaid, if any.
QByteArray shoeboxText(const Shoebox& s, std::span<const ClaimRecord> claims) {
    QString out = QStringLiteral("HSA: EXPENSES NOT YET REPAID\n");
    for (const ShoeboxExpense& e : s.expenses) {
        TaxEntry shown{e.record, e.date, e.remaining, e.byClaimDate};
        out += entryLine(shown, claims);
        if (e.repaid != 0)
            out += QStringLiteral("      of %1, %2 repaid\n")
                       .arg(FormatAmount(e.outOfPocket), FormatAmount(e.repaid));
    }
    out += figureLine(QStringLiteral("Not yet repaid"), s.remaining);
    out += QStringLiteral("\nREPAYMENTS MADE\n");
    for (const ShoeboxRepayment& r : s.repayments) {
        TaxEntry shown{r.record, r.repayment.date, r.repayment.amount, false};
        QString line = entryLine(shown, claims);
        // Position 4 is just behind the indent that entryLine writes. Inserting after the line is
        // built means the source takes no room from the name, which has been cut to width by then.
        line.insert(4, reimbursementSourceText(r.repayment.from) + QLatin1Char(' '));
        out += line;
    }
    out += figureLine(QStringLiteral("Repaid"), s.repaid);
    return out.toUtf8();
}

// Two kinds of rows share ten columns. An expense leaves From empty; a repayment fills From and
// puts its amount under Repaid. Each row must keep all ten cells, the empty ones included, or its
// values slide under the wrong heading.
QByteArray shoeboxCsv(const Shoebox& s, std::span<const ClaimRecord> claims) {
    QByteArray out =
        csvRow({csvValue(QStringLiteral("Section")), csvValue(QStringLiteral("Record")),
                csvValue(QStringLiteral("Date")), csvValue(QStringLiteral("Counted by claim date")),
                csvValue(QStringLiteral("Family member")), csvValue(QStringLiteral("Provider")),
                csvValue(QStringLiteral("From")), csvValue(QStringLiteral("Out of pocket")),
                csvValue(QStringLiteral("Repaid")), csvValue(QStringLiteral("Not yet repaid"))});
    const auto who = [&](int record, int k) {
        const ClaimRecord* c = claimAt(claims, record);
        return c ? csvText(trimRight(c->text(k == 0 ? ClaimRecord::Name : ClaimRecord::Provider)))
                 : QByteArray();
    };
    for (const ShoeboxExpense& e : s.expenses)
        out += csvRow({csvValue(QStringLiteral("Not yet repaid")),
                       csvValue(QString::number(e.record)),
                       csvValue(e.date.toString(Qt::ISODate)),
                       csvValue(e.byClaimDate ? QStringLiteral("yes") : QStringLiteral("no")),
                       who(e.record, 0),
                       who(e.record, 1),
                       {},
                       csvValue(csvAmount(e.outOfPocket)),
                       csvValue(csvAmount(e.repaid)),
                       csvValue(csvAmount(e.remaining))});
    for (const ShoeboxRepayment& r : s.repayments)
        out += csvRow({csvValue(QStringLiteral("Repayment")),
                       csvValue(QString::number(r.record)),
                       csvValue(r.repayment.date.toString(Qt::ISODate)),
                       {},
                       who(r.record, 0),
                       who(r.record, 1),
                       csvValue(reimbursementSourceText(r.repayment.from)),
                       {},
                       csvValue(csvAmount(r.repayment.amount)),
                       {}});
    // The Repaid total is the sum of the repayment rows alone. The expense rows repeat part of the
    // same money in that column, so it does not equal the column's sum; the last total does equal
    // the sum of its column.
    out += csvRow({csvValue(QStringLiteral("Totals")),
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   csvValue(csvAmount(s.repaid)),
                   csvValue(csvAmount(s.remaining))});
    return out;
}

} // namespace vx
