#pragma once
// A file of fixed-length records in the data directory.  Record numbers
// start at 1; the count is the file length divided by the record length,
// rounded down, so a trailing partial record is ignored.  Every call opens,
// uses and closes the file.

#include "platform/file_ops.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vx {

class RecordFile {
  public:
    RecordFile(const QString& dir, const QString& name, int recordLength);

    const QString& name() const { return name_; }
    QString path() const { return path_; }
    int recordLength() const { return length_; }

    // Creates the file empty when it does not exist.
    FileStatus open() const;
    FileStatus count(int& out) const;
    // The whole records of the file, in order, as one byte array whose size is
    // a multiple of the record length.
    FileStatus readAll(QByteArray& out) const;
    FileStatus readAll(QList<QByteArray>& out) const;
    // Record n (1-based); a record beyond the end is an error.
    FileStatus read(int n, QByteArray& out) const;
    // Writes record n; n = count + 1 appends (over any trailing partial record).
    FileStatus write(int n, QByteArrayView record) const;
    // Appends the record as record count + 1.
    FileStatus append(QByteArrayView record) const;
    // Replaces the whole file by these records through the scratch file.
    FileStatus replaceAll(const QString& scratchName, QByteArrayView records) const;

  private:
    QString dir_;
    QString name_;
    QString path_;
    int length_;
};

} // namespace vx
