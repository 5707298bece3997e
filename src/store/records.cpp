#include "store/records.h"

namespace vx {

namespace {
// Code points of bytes 0x80..0x9F in Windows-1252.  The five bytes the code
// page leaves undefined map to the C1 control of the same value, so that
// every byte survives a decode and encode round trip.
constexpr char16_t HighTable[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

QByteArray toCp1252(const QString& text) {
    // One byte for each UTF-16 unit, written in place.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *to++ = char(c);
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (HighTable[i] == c) {
                byte = char(0x80 + i);
                break;
            }
        }
        *to++ = byte;
    }
    return out;
}

QString fromCp1252(QByteArrayView bytes) {
    // Written in place: every byte is one UTF-16 unit.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *to++ = b >= 0x80 && b < 0xA0 ? HighTable[b - 0x80] : char16_t(b);
    }
    return out;
}

QByteArray trimRight(QByteArrayView bytes) {
    qsizetype n = bytes.size();
    while (n > 0 && bytes[n - 1] == ' ')
        --n;
    return bytes.first(n).toByteArray();
}

QString trimRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.left(n);
}

qint16 readInt16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // Bytes FE FF combine to 0xFFFE, which reads as -2.
    return qint16(quint16(u[0] | (u[1] << 8)));
}

void writeInt16(char* p, qint16 value) {
    const auto v = quint16(value);
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

qint64 readInt64(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    quint64 v = 0;
    // Starts at the last byte, the most significant one, and shifts it up as lower bytes follow.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | u[i];
    return qint64(v);
}

void writeInt64(char* p, qint64 value) {
    auto v = quint64(value);
    for (int i = 0; i < 8; ++i) {
        p[i] = char(v & 0xFF);
        v >>= 8;
    }
}

} // namespace vx
