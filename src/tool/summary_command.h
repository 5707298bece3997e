#pragma once
// The year summary on the command line: the table of the summary window as
// plain text or CSV.

#include "summary/year_summary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx::tool {

extern const char* const SummaryHelp;

struct SummaryArgs {
    int year = 0;
    SummaryGrouping grouping = SummaryGrouping::Name;
    bool csv = false;
};

// Reads the arguments that follow "summary"; false with the reason on a
// usage error.
bool parseSummaryArgs(QStringList args, SummaryArgs& out, QString& usageError);

// The table for the claims of dir.  Reads the claim file and writes nothing;
// false with the reason when it cannot be read.
bool renderSummary(const QString& dir, const SummaryArgs& args, QByteArray& text, QString& problem);

} // namespace vx::tool
