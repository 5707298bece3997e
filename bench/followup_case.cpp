/*
 * Times opening the follow-up window against opening a report window, inside one running Program
 * on the same household. The files are written and indexed first, then the program starts, the
 * report dates are widened, and both windows are opened once untimed. Each repetition then times
 * one opening of each, with both windows closed and their deletion finished beforehand. The model
 * and the status reading are timed separately for the note, while the program's store is still
 * available.
 */
#include "followup_case.h"

#include "followup/followup_model.h"
#include "followup/frm_follow_up.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/gui_message_box.h"
#include "reports/frm_list.h"
#include "store/claim_store.h"
#include "store/preferences.h"
#include "ui_util/filtered_edit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

namespace vxbench {

namespace {

// processEvents alone does not carry out deleteLater when no event loop is running, so the
// deferred deletions are sent first; the second call handles the events still waiting after that.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

Row followUpCase(const QString& dir, const Household& h, int reps, bool withDetails) {
    writeHousehold(dir, h);
    must(vx::ClaimStore(dir).RebuildIndexes(), "rebuild");
    if (withDetails)
        writeHouseholdDetails(dir, h);
    // Cleared before start-up, because the noMessages checks below must see only what this program
    // shows.
    vx::msgtest::clearCalls();
    auto p = std::make_unique<vx::Program>(dir);
    if (!p->startUp())
        qFatal("start-up refused in %s", qPrintable(dir));
    paintNow(p->main);
    noMessages("start-up");
    // Every claim lies in the report range.
    p->main->TxtDate[0]->setText(QStringLiteral("1/1/1990"));
    p->main->TxtDate[1]->setText(QStringLiteral("12/31/2025"));
    // Called after both texts are in place, so the program takes up the complete range at once.
    p->onReportDatesEdited();

    // Either window may be absent, hence the null checks. It ends with settle, so that a closed
    // window is gone before the next opening and its deletion falls outside the timed part.
    auto closeBoth = [&] {
        if (p->list)
            p->list->close();
        if (p->followUp)
            p->followUp->close(); // deleted on close
        settle();
    };
    auto showFollowUp = [&] {
        p->openFollowUp();
        if (!p->followUp)
            qFatal("no follow-up window");
        paintNow(p->followUp);
        noMessages("follow-up window");
    };
    auto showReport = [&] {
        p->requestReport(vx::ReportKind::UnpaidPrimary);
        if (!p->list)
            qFatal("no list window");
        paintNow(p->list);
        noMessages("report");
    };
    // The first opening of each loads fonts; not timed.
    showFollowUp();
    showReport();
    const QString shots = qEnvironmentVariable("VORANTIX_BENCH_SHOTS");
    if (!shots.isEmpty())
        p->followUp->grab().save(shots + QStringLiteral("/followup.png"));
    // Kept by value before closeBoth, which deletes the window it comes from.
    const vx::FollowUpReport shown = p->followUp->report();
    closeBoth();

    std::vector<double> ours, base;
    for (int i = 0; i < reps; ++i) {
        closeBoth();
        ours.push_back(timeMs(showFollowUp));
        closeBoth();
        base.push_back(timeMs(showReport));
    }
    closeBoth();

    // The model alone, on the claims the store holds, for the note.
    const QByteArray records = p->store().claimBytes();
    const vx::FollowUpInput in = vx::followUpInput(vx::Preferences());
    std::vector<double> model;
    int count = 0;
    for (int i = 0; i < reps; ++i)
        model.push_back(timeMs([&] {
            const vx::FollowUpReport r = vx::buildFollowUp(records, in);
            count = r.claimCount;
            // Every section's rows made, as the print-out or the tool makes them.
            for (const vx::FollowUpSection& s : r.sections)
                (void)s.rows.made();
        }));
    // Checks that the model worked on the whole household; with fewer claims its time would not
    // belong to this row.
    if (count != int(h.claims.size()))
        qFatal("the model saw %d claims", count); // The statuses read from the details, alone.
    std::vector<double> statuses;
    if (withDetails)
        for (int i = 0; i < reps; ++i)
            statuses.push_back(timeMs([&] {
                // Read from the file, not the window's kept copy.
                std::vector<vx::PositionStatus> read;
                must(p->store().details().readStatuses(int(h.claims.size()), read,
                                                       {vx::ClaimStatus::InfoRequested,
                                                        vx::ClaimStatus::Denied,
                                                        vx::ClaimStatus::Closed}),
                     "statuses");
            }));
    // Comes after the model and status timings, which use p->store(). The final settle runs
    // deletions still pending once the program object is gone.
    p->shutDown();
    p.reset();
    settle();

    Row r = timeRow(withDetails ? QStringLiteral("follow-up window, 32767, with details")
                                : QStringLiteral("follow-up window, 32767"),
                    {median(ours), median(base)}, 1.5, QString());
    // Row counts of the shown sections are joined by slashes, so 12, 0 and 5 rows read 12/0/5 in
    // the note.
    QStringList counts;
    for (const vx::FollowUpSection& s : shown.sections)
        if (s.shown)
            counts << QString::number(s.count());
    // median(statuses) stands inside the withDetails branch because the vector is empty without
    // details.
    r.note =
        QStringLiteral(
            "FrmFollowUp from the Reports menu: claims of the store, follow-up model "
            "(alone, all rows made: %1 ms), tabs filled, shown and first screen painted; sections "
            "%2 as of %3 vs the kind 3 report (claims not paid by the primary "
            "insurer, all dates): report model, FrmList filled, shown, painted%4")
            .arg(median(model), 0, 'f', 1)
            .arg(counts.join(QLatin1Char('/')))
            .arg(shown.asOf.toString(Qt::ISODate))
            .arg(withDetails ? QStringLiteral("; the follow-up also uses the claims' statuses "
                                              "from vorantix.db, read once (%1 ms, at the "
                                              "untimed first opening) and kept until the "
                                              "details change")
                                   .arg(median(statuses), 0, 'f', 1)
                             : QString());
    return r;
}

} // namespace vxbench
