#pragma once
// What the import remembers in the preferences file: the columns chosen for
// a CSV heading, and the family member each patient of a file was filed
// under, so that the next download of the same kind needs no questions.

#include "import/csv_import.h"
#include "store/claim_import.h"
#include "store/preferences.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vx::import {

// The remembered "FIELD=HEADING,..." of a file with this heading; empty when
// none (or when the file has no heading).
QString rememberedColumns(const Preferences& p, const CsvTable& table);
void rememberColumns(Preferences& p, const CsvTable& table, const QString& spec);

// The remembered members of the patients named (patient -> member).
QHash<QString, QString> rememberedMembers(const Preferences& p, const QStringList& patients);
void rememberMember(Preferences& p, const QString& patient, const QString& member);

enum class Format { Auto, Csv, Fhir };

// A file read as the user chose: its format (Auto tells JSON from CSV by
// the first character), for a CSV file its table and the columns (the
// columns given, else those remembered for its heading, else guessed).
struct ImportRead {
    bool csv = false;
    CsvTable table;
    ColumnMap columns;
    ReadResult read;
    QString columnsProblem; // the columns given do not fit the file
};
ImportRead readImportFile(const QByteArray& bytes, Format format, const QString& columns,
                          const Preferences& p, const QDate& today);

// The store's change that carries out a plan.
ImportChange changeOf(const ImportPlan& plan);

// The patients the claims name, each once, in the order of first mention.
QStringList patientsOf(const ReadResult& read);

} // namespace vx::import
