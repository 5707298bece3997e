/*
 * Reads and writes the names, providers, date ranges and patients, each kept as a file of
 * fixed-length records. Single records are appended directly, while other changes build the whole
 * content in memory and replace the file through a scratch file. Patient edits mostly run through
 * changePatients, which reads, changes and rewrites in one go; writePatient works on the raw bytes
 * instead. Patients are addressed by their position counted from 1, so the order in the file
 * matters.
 */
#include "store/list_files.h"

#include "store/claim_store.h"
#include "store/record_file.h"

#include <algorithm>

#include <cstring>

namespace vx {

namespace {
// These four helpers are the one place where a file name is paired with its record length; reading
// and writing through the same helper keeps the lengths in agreement.
RecordFile namesFile(const QString& dir) {
    return RecordFile(dir, QString::fromLatin1(files::Names), NameRecordSize);
}
RecordFile providersFile(const QString& dir) {
    return RecordFile(dir, QString::fromLatin1(files::Providers), ProviderRecordSize);
}
RecordFile rangesFile(const QString& dir) {
    return RecordFile(dir, QString::fromLatin1(files::Ranges), DateRange::Size);
}
RecordFile patientsFile(const QString& dir) {
    return RecordFile(dir, QString::fromLatin1(files::Patients), PatientRecord::Size);
}

FileStatus readTexts(const RecordFile& file, QStringList& out) {
    out.clear();
    QList<QByteArray> records;
    FileStatus st = file.open();
    if (st)
        st = file.readAll(records);
    for (const QByteArray& r : records)
        out.append(fromCp1252(r));
    return st;
}

// Names, providers and date ranges share one scratch name, so their rewrites in a folder have to
// run one after another. Patients have a scratch name of their own.
FileStatus rewriteTexts(const RecordFile& file, const QStringList& texts) {
    QByteArray bytes;
    for (const QString& t : texts)
        bytes.append(fixedWidth(t, file.recordLength()));
    return file.replaceAll(QString::fromLatin1(files::RangeScratch), bytes);
}

template <typename Record> FileStatus readRecords(const RecordFile& file, QList<Record>& out) {
    out.clear();
    QByteArray bytes;
    FileStatus st = file.open();
    if (st)
        st = file.readAll(bytes);
    // The condition drops an incomplete record at the end: two and a half records' worth of bytes
    // gives two, and fromBytes never gets less than a full record.
    for (qsizetype at = 0; at + Record::Size <= bytes.size(); at += Record::Size)
        out.append(Record::fromBytes(bytes.constData() + at));
    return st;
}

template <typename Record>
FileStatus rewriteRecords(const RecordFile& file, const char* scratch,
                          const QList<Record>& records) {
    QByteArray bytes;
    for (const Record& r : records)
        bytes.append(r.data(), Record::Size);
    return file.replaceAll(QString::fromLatin1(scratch), bytes);
}
} // namespace

// The width counts bytes after conversion, and Windows-1252 uses one byte per character, so
// cutting cannot split one. With width 5, "Ann" becomes "Ann" and two spaces, and "Annabel"
// becomes "Annab".
QByteArray fixedWidth(const QString& text, int width) {
    QByteArray b = toCp1252(text).left(width);
    if (b.size() < width)
        b.append(QByteArray(width - b.size(), ' '));
    return b;
}

FileStatus AppendName(const QString& dir, const QString& name) {
    return namesFile(dir).append(fixedWidth(name, NameRecordSize));
}

FileStatus AppendProvider(const QString& dir, const QString& provider) {
    return providersFile(dir).append(fixedWidth(provider, ProviderRecordSize));
}

FileStatus AppendDateRange(const QString& dir, const DateRange& range) {
    return rangesFile(dir).append(range.view());
}

FileStatus AppendPatient(const QString& dir, const PatientRecord& patient) {
    return patientsFile(dir).append(patient.view());
}

// Sorts positions instead of the texts, so the keys are converted once and need not be moved
// along. An order of 2, 0, 1 puts the third text first.
QStringList sortedListTexts(const QStringList& texts) {
    std::vector<QByteArray> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString& t : texts)
        keys.push_back(toCp1252(t));
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Stable, so texts whose keys compare equal keep the order they were given in. The test must
    // be "< 0": with "<= 0" equal keys would each come before the other, which the sort does not
    // allow.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compareTextKeys(keys[size_t(a)], keys[size_t(b)]) < 0;
    });
    QStringList out;
    out.reserve(texts.size());
    for (int i : order)
        out.append(texts[i]);
    return out;
}

FileStatus readNames(const QString& dir, QStringList& out) {
    return readTexts(namesFile(dir), out);
}

FileStatus readProviders(const QString& dir, QStringList& out) {
    return readTexts(providersFile(dir), out);
}

FileStatus readDateRanges(const QString& dir, QList<DateRange>& out) {
    return readRecords(rangesFile(dir), out);
}

FileStatus readDateRangeNames(const QString& dir, QStringList& out) {
    QList<DateRange> ranges;
    const FileStatus st = readDateRanges(dir, ranges);
    // Cleared after the read and filled only on success, so a failed read gives no names, even if
    // some ranges were read.
    out.clear();
    if (st)
        for (const DateRange& r : ranges)
            out.append(r.text(DateRange::Name));
    return st;
}

FileStatus readPatients(const QString& dir, QList<PatientRecord>& out) {
    return readRecords(patientsFile(dir), out);
}

FileStatus rewriteNames(const QString& dir, const QStringList& names) {
    return rewriteTexts(namesFile(dir), names);
}

FileStatus rewriteProviders(const QString& dir, const QStringList& providers) {
    return rewriteTexts(providersFile(dir), providers);
}

FileStatus rewriteDateRanges(const QString& dir, const QList<DateRange>& ranges) {
    return rewriteRecords(rangesFile(dir), files::RangeScratch, ranges);
}

FileStatus rewritePatients(const QString& dir, const QList<PatientRecord>& patients) {
    return rewriteRecords(patientsFile(dir), files::PatientScratch, patients);
}

namespace {
// Record numbers start at 1: with three patients 1 to 3 pass, while 0 and 4 fail. This must come
// before any use of n - 1 as an index.
FileStatus patientExists(const QList<PatientRecord>& records, int n) {
    if (n >= 1 && n <= records.size())
        return FileStatus::success();
    return FileStatus::failure(QString::fromLatin1(files::Patients),
                               QStringLiteral("record %1 does not exist").arg(n));
}

// Reads the patients, changes them and replaces the file with the result.
template <typename Change>
FileStatus changePatients(const QString& dir, QList<PatientRecord>& after, Change change) {
    // Each step runs only if the one before succeeded, and the first failure is what the caller
    // gets. A change that refuses therefore leaves the file unwritten.
    QList<PatientRecord> records;
    FileStatus st = readPatients(dir, records);
    if (st)
        st = change(records);
    if (st)
        st = rewritePatients(dir, records);
    // Handed over only once the file has been replaced, so on failure the caller's list stays as
    // it was.
    if (st)
        after = std::move(records);
    return st;
}
} // namespace

FileStatus addPatient(const QString& dir, const PatientRecord& patient,
                      QList<PatientRecord>& after) {
    return changePatients(dir, after, [&](QList<PatientRecord>& records) {
        records.append(patient);
        return FileStatus::success();
    });
}

FileStatus replacePatient(const QString& dir, int n, const PatientRecord& patient,
                          QList<PatientRecord>& after) {
    return changePatients(dir, after, [&](QList<PatientRecord>& records) {
        const FileStatus there = patientExists(records, n);
        if (there)
            records[n - 1] = patient;
        return there;
    });
}

FileStatus removePatient(const QString& dir, int n, QList<PatientRecord>& after) {
    // The records behind the removed one move up: after removing 2 of 3, the old 3 is number 2.
    // Numbers kept from before are then out of date, and the caller should go by the new list.
    return changePatients(dir, after, [&](QList<PatientRecord>& records) {
        const FileStatus there = patientExists(records, n);
        if (there)
            records.removeAt(n - 1);
        return there;
    });
}

// Reads the whole file to get one record; out is untouched on failure.
FileStatus readPatient(const QString& dir, int n, PatientRecord& out) {
    QList<PatientRecord> records;
    FileStatus st = readPatients(dir, records);
    if (st)
        st = patientExists(records, n);
    if (st)
        out = records[n - 1];
    return st;
}

FileStatus writePatient(const QString& dir, int n, const PatientRecord& patient) {
    // Replaced whole, never written in place: a write cut short could tear
    // a record that spans two pages of the file.
    const RecordFile file = patientsFile(dir);
    // The file is handled as raw bytes, so the other records are put back exactly as they were
    // read.
    QByteArray bytes;
    FileStatus st = file.readAll(bytes);
    if (!st)
        return st;
    const qsizetype count = bytes.size() / PatientRecord::Size;
    // Unlike replacePatient, this also takes the number just after the last. With three records, 1
    // to 3 overwrite, 4 appends and 5 is refused; in an empty file only 1 is accepted.
    if (n < 1 || n > count + 1)
        return FileStatus::failure(file.name(),
                                   QStringLiteral("record %1 is beyond the end").arg(n));
    // Record n starts at (n - 1) * Size. The range test above keeps the copy inside the buffer,
    // and the cast makes the product use the wide type.
    if (n == count + 1)
        bytes.append(patient.data(), PatientRecord::Size);
    else
        std::memcpy(bytes.data() + qsizetype(n - 1) * PatientRecord::Size, patient.data(),
                    PatientRecord::Size);
    return file.replaceAll(QString::fromLatin1(files::PatientScratch), bytes);
}

} // namespace vx
