#pragma once
// A print runner for window tests: it lays each job out twice, as the
// preview and then the printer do, and keeps what it saw.

#include "platform/printer.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vxtest {

struct SeenJob {
    QString title;
    bool holdsSsn = false;
    QStringList first;  // the page texts of the first layout (the preview)
    QStringList second; // and of the second (the printer)
};

inline vx::printing::Runner recordJobs(QList<SeenJob>& seen) {
    return [&seen](QObject*, const vx::printing::Job& job) {
        SeenJob s{job.title, job.holdsSsn, {}, {}};
        vx::RecordingPrinter preview, paper;
        const bool ok = job.layout(preview) && job.layout(paper);
        for (int page = 1; page <= preview.pages(); ++page)
            s.first += preview.pageTexts(page);
        for (int page = 1; page <= paper.pages(); ++page)
            s.second += paper.pageTexts(page);
        seen.append(s);
        return vx::printing::Outcome{
            ok ? vx::printing::Outcome::State::Printed : vx::printing::Outcome::State::Failed, {}};
    };
}

} // namespace vxtest
