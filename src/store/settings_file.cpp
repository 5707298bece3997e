#include "store/settings_file.h"

#include "store/records.h"

#include <QByteArrayList>

#include <charconv>
#include <cmath>

namespace vx {

namespace {
const QString ScratchName = QStringLiteral("vorantix.ini.tmp");
const QString BackupName = QStringLiteral("vorantix.ini.bak");

const char DefaultFile[] = "-1\r\nPublic, John Q\r\n007-22-1943\r\n0\r\n0\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The numeric value of the leading part of a line: blanks, an optional sign,
// digits with an optional point (".05" has no digit before it) and an
// optional exponent.  Anything else, or nothing, gives 0.
double leadingNumber(QByteArrayView line) {
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && isBlank(line[i]))
        ++i;
    const qsizetype start = i;
    if (i < n && (line[i] == '-' || line[i] == '+'))
        ++i;
    int digits = 0;
    for (; i < n && isDigit(line[i]); ++i)
        ++digits;
    if (i < n && line[i] == '.')
        for (++i; i < n && isDigit(line[i]); ++i)
            ++digits;
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < n && (line[i] == 'e' || line[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < n && (line[j] == '-' || line[j] == '+'))
            ++j;
        if (j < n && isDigit(line[j])) {
            while (j < n && isDigit(line[j]))
                ++j;
            end = j;
        }
    }
    qsizetype from = start;
    if (line[from] == '+')
        ++from; // from_chars takes no plus sign
    double v = 0;
    const auto r = std::from_chars(line.data() + from, line.data() + end, v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

// The cue flag is tested as true or false; any whole number but 0 hides cues.
qint16 cueFlag(QByteArrayView line) {
    return std::round(leadingNumber(line)) == 0 ? 0 : -1;
}

float offset(QByteArrayView line) {
    const float v = float(leadingNumber(line));
    return std::isfinite(v) ? v : 0.0f;
}

// Splits at LF; a CR before the LF belongs to the line end.  A last line
// without LF still counts; the empty rest after a final LF does not.
QByteArrayList splitLines(const QByteArray& bytes) {
    QByteArrayList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines.append(bytes.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

// A text written on one line: a line break inside it would shift every
// following line of the file.
QByteArray oneLine(const QString& text) {
    QByteArray bytes = toCp1252(text);
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

FileStatus recover(const QString& dir, const QByteArray& oldContent) {
    const QString target = dataPath(dir, QString::fromLatin1(files::Settings));
    const QString scratch = dataPath(dir, ScratchName);
    if (!oldContent.isEmpty()) {
        // The old lines are kept: they may hold a sponsor's data the user
        // would otherwise have to find and type again.
        const FileStatus st = fileops::replace(dataPath(dir, BackupName), scratch, oldContent);
        if (!st)
            return st;
    }
    return fileops::replace(target, scratch, QByteArrayView(DefaultFile));
}
} // namespace

FileStatus ReadSettings(const QString& dir, Settings& s) {
    const QString path = dataPath(dir, QString::fromLatin1(files::Settings));
    QByteArray bytes;
    bool existed = false;
    const FileStatus read = fileops::readAll(path, bytes, &existed);
    if (!read) {
        // A file that is there but cannot be read is left alone: replacing
        // it would lose what it holds.
        s.CuesOff = 0;
        return read;
    }
    if (!existed) {
        s.CuesOff = 0;
        return recover(dir, QByteArray());
    }
    const QByteArrayList lines = splitLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        switch (i % 5) {
        case 0:
            s.CuesOff = cueFlag(line);
            break;
        case 1:
            s.SponsorName = fromCp1252(line);
            break;
        case 2:
            s.SponsorSSN = fromCp1252(line);
            break;
        case 3:
            s.PrintAdjustX = offset(line);
            break;
        case 4:
            s.PrintAdjustY = offset(line);
            break;
        }
    }
    if (lines.size() % 5 != 0) {
        s.CuesOff = 0;
        return recover(dir, bytes);
    }
    return FileStatus::success();
}

FileStatus WriteSettings(const QString& dir, const Settings& s) {
    QByteArray content;
    content += QByteArray::number(s.CuesOff) + "\r\n";
    content += oneLine(s.SponsorName) + "\r\n";
    content += oneLine(s.SponsorSSN) + "\r\n";
    content += adjustmentText(s.PrintAdjustX).toLatin1() + "\r\n";
    content += adjustmentText(s.PrintAdjustY).toLatin1() + "\r\n";
    return fileops::replace(dataPath(dir, QString::fromLatin1(files::Settings)),
                            dataPath(dir, ScratchName), content);
}

float AdjustmentFromScroll(int position) {
    return float(position - 10) / 20.0f;
}

QString adjustmentText(float value) {
    if (!std::isfinite(value) || value == 0.0f)
        return QStringLiteral("0"); // also "-0"
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buf, r.ptr - buf);
}

} // namespace vx
