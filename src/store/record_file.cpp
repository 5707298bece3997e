/*
 * Turns 1-based record numbers into byte offsets and leaves the file work to fileops. No count is
 * kept between calls: append asks for the count and passes it on to write, which takes it again
 * before accepting the number. Reading a list or a single record goes through the byte-array
 * readAll, which loads the whole file.
 */
#include "store/record_file.h"

#include <limits>

namespace vx {

RecordFile::RecordFile(const QString& dir, const QString& name, int recordLength)
    : dir_(dir), name_(name), path_(dataPath(dir, name)), length_(recordLength) {}

FileStatus RecordFile::open() const {
    return fileops::ensureExists(path_);
}

FileStatus RecordFile::count(int& out) const {
    qint64 bytes = 0;
    FileStatus st = fileops::size(path_, bytes);
    // A failed size query gives 0; a huge count is capped rather than wrapped into a negative int.
    out = st ? int(qMin<qint64>(bytes / length_, std::numeric_limits<int>::max())) : 0;
    return st;
}

FileStatus RecordFile::readAll(QByteArray& out) const {
    FileStatus st = fileops::readAll(path_, out);
    if (!st)
        return st;
    // With records of 200 bytes, a file of 450 loses its last 50 here.
    out.truncate(out.size() - out.size() % length_);
    return st;
}

FileStatus RecordFile::readAll(QList<QByteArray>& out) const {
    out.clear();
    QByteArray bytes;
    FileStatus st = readAll(bytes);
    if (!st)
        return st;
    const qsizetype n = bytes.size() / length_;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(bytes.mid(i * length_, length_));
    return st;
}

FileStatus RecordFile::read(int n, QByteArray& out) const {
    out.clear();
    QByteArray bytes;
    FileStatus st = readAll(bytes);
    if (!st)
        return st;
    // Multiplying in 64 bits keeps a large n from overflowing int before the comparison.
    if (n < 1 || qint64(n) * length_ > bytes.size())
        return FileStatus::failure(name_, QStringLiteral("record %1 does not exist").arg(n));
    out = bytes.mid(qsizetype(n - 1) * length_, length_);
    return st;
}

FileStatus RecordFile::write(int n, QByteArrayView record) const {
    if (record.size() != length_)
        return FileStatus::failure(name_, QStringLiteral("wrong record length"));
    int c = 0;
    FileStatus st = count(c);
    if (!st)
        return st;
    // Stopping at c + 1 keeps a write from leaving a gap of unwritten records.
    if (n < 1 || n > c + 1)
        return FileStatus::failure(name_, QStringLiteral("record %1 is beyond the end").arg(n));
    return fileops::writeAt(path_, qint64(n - 1) * length_, record);
}

FileStatus RecordFile::append(QByteArrayView record) const {
    int c = 0;
    FileStatus st = count(c);
    if (!st)
        return st;
    return write(c + 1, record);
}

FileStatus RecordFile::replaceAll(const QString& scratchName, QByteArrayView records) const {
    return fileops::replace(path_, dataPath(dir_, scratchName), records);
}

} // namespace vx
