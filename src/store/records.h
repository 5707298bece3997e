#pragma once
// Fixed-width record layouts of the data files.  Records are held as their
// exact on-disk bytes; conversion to QString happens only when a caller asks
// for a field's text, so a record read and written back is byte for byte the
// same whatever bytes it holds.

#include "store/money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstring>

namespace vx {

// Windows-1252 conversion.  Characters the code page cannot hold become '?'.
QByteArray toCp1252(const QString& text);
QString fromCp1252(QByteArrayView bytes);

// The text with trailing blanks (0x20) removed.
QByteArray trimRight(QByteArrayView bytes);
QString trimRight(const QString& text);

struct TextField {
    int offset;
    int width;
};
struct IntField {
    int offset;
};
struct MoneyField {
    int offset;
};

// Raw little-endian helpers shared by all record types.
qint16 readInt16(const char* p);
void writeInt16(char* p, qint16 value);
qint64 readInt64(const char* p);
void writeInt64(char* p, qint64 value);

template <int N> struct FixedRecord {
    static constexpr int Size = N;
    std::array<char, N> bytes{};

    FixedRecord() { bytes.fill(' '); }

    static FixedRecord fromBytes(const char* data) {
        FixedRecord r;
        std::memcpy(r.bytes.data(), data, N);
        return r;
    }
    const char* data() const { return bytes.data(); }
    char* data() { return bytes.data(); }
    QByteArrayView view() const { return QByteArrayView(bytes.data(), N); }

    // Field bytes exactly as stored, trailing blanks included.
    QByteArray raw(TextField f) const { return QByteArray(bytes.data() + f.offset, f.width); }
    QString text(TextField f) const { return fromCp1252(raw(f)); }
    // The text filled with blanks or cut to the field width.
    void setText(TextField f, const QString& value) { setRaw(f, toCp1252(value)); }
    void setRaw(TextField f, QByteArrayView value) {
        const int n = qMin<int>(f.width, int(value.size()));
        std::memcpy(bytes.data() + f.offset, value.data(), size_t(n));
        std::memset(bytes.data() + f.offset + n, ' ', size_t(f.width - n));
    }
    // A text field that holds only blanks is empty.
    bool isBlank(TextField f) const {
        for (int i = 0; i < f.width; ++i)
            if (bytes[size_t(f.offset + i)] != ' ')
                return false;
        return true;
    }

    qint16 integer(IntField f) const { return readInt16(bytes.data() + f.offset); }
    void setInteger(IntField f, qint16 v) { writeInt16(bytes.data() + f.offset, v); }
    Money money(MoneyField f) const { return readInt64(bytes.data() + f.offset); }
    void setMoney(MoneyField f, Money v) { writeInt64(bytes.data() + f.offset, v); }

    bool operator==(const FixedRecord& o) const { return bytes == o.bytes; }
};

// One claim of "vorantix.dat".  A default-constructed claim is blank: text
// fields hold blanks, numbers are 0.
struct ClaimRecord : FixedRecord<200> {
    static constexpr IntField RecordNumber{0};
    static constexpr TextField Name{2, 10};
    static constexpr TextField ClaimDate{12, 10};
    static constexpr TextField Provider{22, 26};
    static constexpr TextField Notes{48, 80};
    static constexpr MoneyField Cost{128};
    static constexpr MoneyField Paid{136};
    static constexpr TextField PrimarySent{144, 10};
    static constexpr TextField PrimaryReturned{154, 10};
    static constexpr MoneyField PrimaryAmount{164};
    static constexpr TextField SecondarySent{172, 10};
    static constexpr TextField SecondaryReturned{182, 10};
    static constexpr MoneyField SecondaryAmount{192};

    ClaimRecord() {
        setInteger(RecordNumber, 0);
        for (MoneyField m : {Cost, Paid, PrimaryAmount, SecondaryAmount})
            setMoney(m, 0);
    }
    static ClaimRecord fromBytes(const char* data) {
        ClaimRecord r;
        std::memcpy(r.bytes.data(), data, Size);
        return r;
    }
    int recordNumber() const { return integer(RecordNumber); }
    void setRecordNumber(int n) { setInteger(RecordNumber, qint16(n)); }
};

// One entry of an index file: a record number.
constexpr int IndexEntrySize = 2;

// Family member names ("name.lst") and provider names ("provider.lst").
constexpr int NameRecordSize = 10;
constexpr int ProviderRecordSize = 30;

// One memorized report date range of "report.lst".
struct DateRange : FixedRecord<40> {
    static constexpr TextField Name{0, 20};
    static constexpr TextField StartDate{20, 10};
    static constexpr TextField EndDate{30, 10};
    static DateRange fromBytes(const char* data) {
        DateRange r;
        std::memcpy(r.bytes.data(), data, Size);
        return r;
    }
};

// One CHAMPUS patient of "patient.dat".
struct PatientRecord : FixedRecord<155> {
    static constexpr TextField Name{0, 30};
    static constexpr TextField DayPhone{30, 12};
    static constexpr TextField EveningPhone{42, 12};
    static constexpr TextField Address{54, 90};
    static constexpr IntField Relationship{144};
    static constexpr TextField BirthDate{146, 8};
    static constexpr TextField Sex{154, 1};

    PatientRecord() { setInteger(Relationship, 0); }
    static PatientRecord fromBytes(const char* data) {
        PatientRecord r;
        std::memcpy(r.bytes.data(), data, Size);
        return r;
    }
};

// File names of the data directory.
namespace files {
inline constexpr const char* Claims = "vorantix.dat";
inline constexpr const char* DateIndex = "date.idx";
inline constexpr const char* NameIndex = "name.idx";
inline constexpr const char* ProviderIndex = "prov.idx";
inline constexpr const char* ClaimScratch = "temp.fdb";
inline constexpr const char* IndexScratch = "temp.idx";
inline constexpr const char* Backup = "backup.dat";
inline constexpr const char* Names = "name.lst";
inline constexpr const char* Providers = "provider.lst";
inline constexpr const char* Ranges = "report.lst";
inline constexpr const char* RangeScratch = "temp.lst";
inline constexpr const char* Patients = "patient.dat";
inline constexpr const char* PatientScratch = "temp.dat";
inline constexpr const char* Settings = "vorantix.ini";
inline constexpr const char* ReadMe = "vorantix.txt";
inline constexpr const char* Help = "vorantix.hlp";
inline constexpr const char* Lock = "vorantix.lock";
inline constexpr const char* BackupScratch = "backup.tmp";
inline constexpr const char* RestoreScratch = "vorantix.tmp";
} // namespace files

} // namespace vx
