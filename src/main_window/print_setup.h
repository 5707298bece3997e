#pragma once
// The printing of a run on a data directory: the page kept in its
// vorantix.cfg (else the paper of the locale the environment names), PDFs
// suggested in the user's documents folder, and a page the user chooses
// stored back in vorantix.cfg with every other preference kept.

#include "platform/qt_print_preview.h"

#include <QString>

namespace vx {

PrintSession printSessionFor(const QString& dataDir);

} // namespace vx
