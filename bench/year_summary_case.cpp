/*
 * Times opening the year summary window against opening the report list on the same claims, both
 * inside one running Program. The household is written and indexed first, then the program is
 * started and its report range widened. Both windows are shown once untimed, after which timed
 * showings alternate and the medians make the row. Each showing must be followed by closeAll, or
 * the next one would meet a window that is still open.
 */
#include "year_summary_case.h"

#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/gui_message_box.h"
#include "reports/frm_list.h"
#include "reports/report_model.h"
#include "store/claim_store.h"
#include "summary/frm_year_summary.h"
#include "ui_util/filtered_edit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>

#include <memory>

namespace vxbench {

namespace {} // namespace

Row yearSummaryCase(bool quick, const QString& root, const Household& h) {
    const QString dir = root + QStringLiteral("/summary");
    QDir().mkpath(dir);
    writeHousehold(dir, h);
    // The indexes are built ahead, so that start-up finds them beside the claims.
    must(vx::ClaimStore(dir).RebuildIndexes(), "rebuild");
    vx::Program p(dir);
    if (!p.startUp())
        qFatal("start-up refused in %s", qPrintable(dir));
    // The start-up copy is made after the main window's first paint; it is
    // done before anything is timed.
    paintNow(p.main);
    p.finishStartUp();
    noMessages("start-up");
    // Every claim lies in the report range.
    p.main->TxtDate[0]->setText(QStringLiteral("1/1/1990"));
    p.main->TxtDate[1]->setText(QStringLiteral("12/31/2025"));
    p.onReportDatesEdited();

    // Deferred deletes are sent explicitly because processEvents alone can leave them pending
    // outside a running event loop, and an old window would then reach into the next timing.
    auto closeAll = [&] {
        if (p.list)
            p.list->close();
        if (p.yearSummary)
            p.yearSummary->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    // The window is made afresh each time (it was closed), as on the first
    // choice of the menu item.
    auto showSummary = [&] {
        p.openYearSummary();
        noMessages("year summary");
        if (!p.yearSummary)
            qFatal("no year summary window");
        paintNow(p.yearSummary);
    };
    auto showReport = [&] {
        p.requestReport(vx::ReportKind::AllRecords);
        noMessages("report");
        if (!p.list)
            qFatal("no list window");
        paintNow(p.list);
    };

    // The first showing of each loads fonts and the window's classes; not timed.
    showSummary();
    // Held by value, since the window it comes from is closed before the note is put together.
    const vx::YearSummary s = p.yearSummary->summary();
    int trendYearsWithClaims = 0;
    // A year counts as having claims when its billed sum is not zero.
    for (const vx::TrendPoint& t : s.trend)
        trendYearsWithClaims += t.billed != 0 ? 1 : 0;
    const QString shots = qEnvironmentVariable("VORANTIX_BENCH_SHOTS");
    if (!shots.isEmpty())
        p.yearSummary->grab().save(shots + QStringLiteral("/year-summary.png"));
    closeAll();
    showReport();
    closeAll();

    std::vector<double> ours, base;
    // Both counts are odd, so the median has a middle sample.
    const int n = quick ? 3 : 9;
    for (int i = 0; i < n; ++i) {
        // Taking turns spreads any drift of the machine over both series, and closing stays
        // outside the timed calls.
        ours.push_back(timeMs(showSummary));
        closeAll();
        base.push_back(timeMs(showReport));
        closeAll();
    }
    p.shutDown();

    Row r = timeRow(QStringLiteral("year summary window, 32767"), {median(ours), median(base)}, 1,
                    QString());
    // front() and back() need a trend with at least one point.
    r.note = QStringLiteral("Reports > Year Summary: the store's claims copied, summed, the "
                            "window built, shown and painted with both charts (year %1: %2 "
                            "claims of %3 family members in %4 stacked sets; trend %5 to %6 with "
                            "claims in %7 of 10 years) vs the kind 2 report of the same claims, "
                            "FrmList filled, shown and painted, in the same program")
                 .arg(s.year)
                 .arg(s.totals.claims)
                 .arg(s.monthsByMember.size())
                 .arg(vx::monthChartSets(s).size())
                 .arg(s.trend.front().year)
                 .arg(s.trend.back().year)
                 .arg(trendYearsWithClaims);
    return r;
}

} // namespace vxbench
