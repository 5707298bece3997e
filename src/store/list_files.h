#pragma once
// The small record files behind the windows' lists: family member names
// ("name.lst", 10 bytes a name), provider names ("provider.lst", 30 bytes),
// memorized report date ranges ("report.lst", DateRange) and CHAMPUS
// patients ("patient.dat", PatientRecord).  A value put into a fixed-width
// record is filled up with blanks or cut to the width.

#include "platform/file_ops.h"
#include "store/records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vx {

// Each append writes the record as record count + 1 of its file.
FileStatus AppendName(const QString& dir, const QString& name);
FileStatus AppendProvider(const QString& dir, const QString& provider);
FileStatus AppendDateRange(const QString& dir, const DateRange& range);
FileStatus AppendPatient(const QString& dir, const PatientRecord& patient);

// The records in file order; names are the whole fixed-width field,
// trailing blanks included.  A missing file is created empty.
FileStatus readNames(const QString& dir, QStringList& out);
FileStatus readProviders(const QString& dir, QStringList& out);
FileStatus readDateRanges(const QString& dir, QList<DateRange>& out);
// The names of the memorized ranges, in file order; none when the file
// cannot be read.
FileStatus readDateRangeNames(const QString& dir, QStringList& out);
FileStatus readPatients(const QString& dir, QList<PatientRecord>& out);

// Replace the whole file by these records, in one step (through "temp.lst"
// for the three lists and "temp.dat" for the patients).
FileStatus rewriteNames(const QString& dir, const QStringList& names);
FileStatus rewriteProviders(const QString& dir, const QStringList& providers);
FileStatus rewriteDateRanges(const QString& dir, const QList<DateRange>& ranges);
FileStatus rewritePatients(const QString& dir, const QList<PatientRecord>& patients);
// Overwrites record n (1-based) of "patient.dat".
FileStatus writePatient(const QString& dir, int n, const PatientRecord& patient);

// The CHAMPUS data window's changes of the patient file: the file is read,
// one record added, replaced (record n, 1-based) or removed, and the whole
// file replaced in one step, so that a failure leaves it as it was.  `after`
// receives the records after the change; on failure it is left as it was.
// A record n the file does not hold is not replaced or removed, and nothing
// is written.
FileStatus addPatient(const QString& dir, const PatientRecord& patient,
                      QList<PatientRecord>& after);
FileStatus replacePatient(const QString& dir, int n, const PatientRecord& patient,
                          QList<PatientRecord>& after);
FileStatus removePatient(const QString& dir, int n, QList<PatientRecord>& after);
// Record n (1-based) of "patient.dat".
FileStatus readPatient(const QString& dir, int n, PatientRecord& out);

// The texts in the order of the sorted lists (vx::compareListTexts); texts
// that compare equal keep their order, as when each is inserted after the
// entries equal to it.  Each text is converted for the comparison once.
QStringList sortedListTexts(const QStringList& texts);

// A text filled up with blanks or cut to a width, as stored.
QByteArray fixedWidth(const QString& text, int width);

} // namespace vx
