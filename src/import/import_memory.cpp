/*
 * Joins the reading of an insurer's file to the remembered choices and to the store's change.
 * readImportFile picks the reader and, for CSV, settles the columns before claims are made from
 * the table; changeOf turns a finished plan into what the store applies. Both kinds of memory live
 * in Preferences under hashed keys, so the lookup and the saving must build a key the same way.
 */
#include "import/import_memory.h"

#include "import/fhir_import.h"

#include <QCryptographicHash>

namespace vx::import {

namespace {
// A key of the preferences file for a text of any length and characters.
QString keyOf(const char* prefix, const QString& text) {
    // Sixteen hex digits keep 64 bits of the hash. A change to the hash or the cut would leave
    // choices already saved out of reach.
    const QByteArray hash =
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QLatin1String(prefix) + QString::fromLatin1(hash);
}
QString patientKey(const QString& patient) {
    return keyOf("import.member.", patient.simplified().toCaseFolded());
}
} // namespace

QString rememberedColumns(const Preferences& p, const CsvTable& table) {
    if (!table.hasHeading)
        return {};
    return p.text(keyOf("import.columns.", headingKey(table)));
}

void rememberColumns(Preferences& p, const CsvTable& table, const QString& spec) {
    if (table.hasHeading)
        p.setText(keyOf("import.columns.", headingKey(table)), spec);
}

QHash<QString, QString> rememberedMembers(const Preferences& p, const QStringList& patients) {
    QHash<QString, QString> out;
    for (const QString& patient : patients) {
        const QString member = p.text(patientKey(patient));
        // A blank answer counts as none, so remembering an empty member in effect forgets the
        // patient.
        if (!member.isEmpty())
            out.insert(patient, member);
    }
    return out;
}

void rememberMember(Preferences& p, const QString& patient, const QString& member) {
    p.setText(patientKey(patient), member.trimmed());
}

ImportRead readImportFile(const QByteArray& bytes, Format format, const QString& columns,
                          const Preferences& p, const QDate& today) {
    ImportRead r;
    r.csv = format == Format::Csv || (format == Format::Auto && !looksLikeJson(bytes));
    if (!r.csv) {
        r.read = fhirClaims(bytes, today);
        return r;
    }
    r.table = parseCsv(bytes, today);
    r.columns = guessColumns(r.table);
    const QString remembered = rememberedColumns(p, r.table);
    // Tried on a copy, so that a remembered choice that does not fit this table leaves the guess
    // untouched.
    ColumnMap fromMemory = r.columns;
    if (!remembered.isEmpty() && applyColumns(r.table, remembered, fromMemory).isEmpty())
        r.columns = fromMemory;
    // Applied last, so the columns given win over memory and guess. A problem here is reported,
    // yet the claims are still read.
    r.columnsProblem = applyColumns(r.table, columns, r.columns);
    r.read = csvClaims(r.table, r.columns, today);
    return r;
}

ImportChange changeOf(const ImportPlan& plan) {
    ImportChange c;
    for (const PlannedClaim& p : plan.fills)
        c.fills.push_back(p.record);
    for (const PlannedClaim& p : plan.adds)
        c.adds.push_back(p.record);
    c.newMembers = plan.newMembers;
    c.newProviders = plan.newProviders;
    c.insurer = plan.insurer == Insurer::Secondary ? 1 : 0;
    // Details go by record number, which the plan has already set for fills and adds alike.
    for (const auto* list : {&plan.fills, &plan.adds})
        for (const PlannedClaim& p : *list) {
            const SourceClaim& s = p.source;
            c.details.emplace_back(p.record.recordNumber(),
                                   importedDetails(s.claimNumber, s.denied, s.denialReason,
                                                   s.hasAmount, s.amount, s.cost, s.returned));
        }
    return c;
}

QStringList patientsOf(const ReadResult& read) {
    QStringList out;
    for (const SourceClaim& c : read.claims)
        if (!out.contains(c.patient))
            out << c.patient;
    return out;
}

} // namespace vx::import
