#pragma once
// The start-up baseline: the claims read and sorted by a plain SQLite
// database.

#include <QString>

namespace vxbench {

// Reads the claim file in one piece, opens a database (":memory:" or a file
// path), imports every claim in one transaction through a prepared insert
// and creates the three indexes of the sort orders.  Returns the number of
// rows the database holds.
int sqliteImportAndIndex(const QString& dir, const QString& database);

} // namespace vxbench
