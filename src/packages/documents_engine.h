#pragma once
// The documents module (qpdf, libzip and Qt PDF behind a table of
// functions, documents_module/documents_module.h), loaded the first time a
// feature needs it: the claim package, a PDF's pages, the tax package, the
// preview of a PDF.  The programs start without those libraries.
//
// The module is looked for next to the executable (the build tree), then
// where it is installed, found from the executable's own place
// (bin/../lib/vorantix/); never through the library path or the working
// directory.  When it cannot be loaded, the features that need it fail with
// a FileStatus naming the module's file and the loader's reason; the claims
// work as ever.

#include "documents_module/documents_module.h"
#include "platform/file_ops.h"

#include <QString>

namespace vx::documents_engine {

// The module's functions, loaded once for the run; nullptr when it cannot
// be loaded, problem then says why (the module's file and the reason).
const docmodule::Functions* functions(FileStatus* problem = nullptr);

// For tests and the benchmark: load the module from this file instead of
// the usual places (empty: the usual places again).  A module loaded before
// stays in memory, unused.
void useModuleFile(const QString& path);

} // namespace vx::documents_engine
