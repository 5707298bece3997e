/*
 * Times the tax year window against a report of the same claims, both opened again and again
 * inside one running program. The household, its indexes and its details are written to the folder
 * first, and the store that adds trips and repayments goes out of scope before the program starts
 * there. Both windows are opened once untimed, then the timed openings alternate, with everything
 * closed between them outside the time.
 */
#include "tax_case.h"

#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "reports/frm_list.h"
#include "store/claim_store.h"
#include "tax/frm_tax_year.h"
#include "ui_util/filtered_edit.h"

#include <QCoreApplication>
#include <QSpinBox>

namespace vxbench {

Row taxYearCase(const QString& dir, const Household& h, int reps) {
    writeHousehold(dir, h);
    must(vx::ClaimStore(dir).RebuildIndexes(), "rebuild");
    writeHouseholdDetails(dir, h);
    {
        // A trip on every third claim, a repayment on every fifth.
        vx::ClaimStore store(dir);
        must(store.load(), "load");
        must(store.openDetails(), "details");
        std::vector<std::pair<int, vx::ClaimDetails>> more;
        for (int n = 1; n <= store.claimCount(); ++n) {
            // Of claims 1 to 15 this keeps 3, 5, 6, 9, 10, 12 and 15; claim 15 can get both a trip
            // and a repayment.
            if (n % 3 != 0 && n % 5 != 0)
                continue;
            vx::ClaimDetails d;
            // The details already written are read first, so that the trip and the repayment are
            // added to them and the payment is at hand.
            must(store.readDetails(n, d), "read details");
            if (n % 3 == 0)
                d.trip = {qint64(n % 400), vx::Money(n % 7) * 10000, 0};
            // The tests run left to right, so the payment and its amount are dereferenced only
            // once they are known to exist. The repayment is the whole amount, 30 days after the
            // payment.
            if (n % 5 == 0 && d.payment && d.payment->amount && *d.payment->amount > 0)
                d.reimbursements = {{d.payment->date.addDays(30), *d.payment->amount,
                                     vx::ReimbursementSource::Hsa}};
            more.emplace_back(n, std::move(d));
        }
        must(store.details().writeMany(more, store.claimBytes()), "write details");
    }
    auto p = std::make_unique<vx::Program>(dir);
    if (!p->startUp())
        qFatal("start-up refused in %s", qPrintable(dir));
    paintNow(p->main);
    p->finishStartUp();
    noMessages("start-up");
    p->main->TxtDate[0]->setText(QStringLiteral("1/1/1990"));
    p->main->TxtDate[1]->setText(QStringLiteral("12/31/2025"));
    p->onReportDatesEdited();

    auto closeBoth = [&] {
        if (p->list)
            p->list->close();
        if (p->taxYear)
            p->taxYear->close(); // deleted on close
        // A deferred deletion is a posted event that processEvents alone may leave waiting outside
        // a running event loop. Sending it here keeps the old window's end out of the next timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    auto showTax = [&] {
        p->openTaxYear();
        if (!p->taxYear)
            qFatal("no tax year window");
        paintNow(p->taxYear);
        // Then the year that holds most of the household's payments.
        p->taxYear->SpinYear->setValue(2022);
        paintNow(p->taxYear);
        noMessages("tax year window");
    };
    auto showReport = [&] {
        p->requestReport(vx::ReportKind::AllRecords);
        if (!p->list)
            qFatal("no list window");
        paintNow(p->list);
        noMessages("report");
    };
    // The first opening of each loads fonts; not timed.
    showTax();
    // The counts for the note must be read while the untimed window is still open, since closing
    // deletes it.
    const int year = p->taxYear->SpinYear->value();
    const size_t trips = p->taxYear->figures().mileage.empty()
                             ? 0
                             : p->taxYear->figures().mileage.front().entries.size();
    const size_t paid = p->taxYear->figures().paid.entries.size();
    const size_t unpaid = p->taxYear->shoebox().expenses.size();
    closeBoth();
    showReport();
    closeBoth();

    std::vector<double> ours, base;
    // Alternating the two lets a slow spell of the machine fall on both, and the medians drop
    // single outliers.
    for (int i = 0; i < reps; ++i) {
        ours.push_back(timeMs(showTax));
        closeBoth();
        base.push_back(timeMs(showReport));
        closeBoth();
    }
    p->shutDown();
    Row r = timeRow(QStringLiteral("tax year window, 32767 with details"),
                    {median(ours), median(base)}, 1, QString());
    r.note = QStringLiteral("Reports > Tax Year: the window built from the store's claims and "
                            "their payments, trips and repayments (read in one pass at the first "
                            "opening and kept until the details change), shown and painted, then "
                            "the year changed to %1 (%2 payments, %3 trips) and painted again, "
                            "with the HSA section (%4 expenses) vs the kind 2 report of the same "
                            "claims, FrmList filled, shown and painted, in the same program")
                 .arg(year)
                 .arg(paid)
                 .arg(trips)
                 .arg(unpaid);
    return r;
}

} // namespace vxbench
