#pragma once
// Entry functions of the fuzz targets.  Each takes one input, feeds it to the
// program's readers in a scratch data directory and checks what must hold
// whatever the bytes are.  The result is empty when every check held, else
// what broke.  The libFuzzer mains (fuzz/fuzz_*.cpp) abort on a non-empty
// result; tests/reliability/test_fuzz_replay.cpp replays the seed corpus
// through the same functions.

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

namespace vxfuzz {

// Data-file inputs work in dir, which they empty first.
//
// The claim store input: a header of four 16-bit little-endian lengths
// (vorantix.dat, date.idx, name.idx, prov.idx; 0xFFFF means the file is
// absent) followed by the files' bytes in that order.  A short input leaves
// the later files shorter.
QString claimStoreInput(const QString& dir, QByteArrayView data);
// One list file: the input is the whole file.
QString nameListInput(const QString& dir, QByteArrayView data);
QString providerListInput(const QString& dir, QByteArrayView data);
QString reportListInput(const QString& dir, QByteArrayView data);
QString patientFileInput(const QString& dir, QByteArrayView data);
// The settings file "vorantix.ini": the input is the whole file.
QString settingsInput(const QString& dir, QByteArrayView data);
// The preferences file "vorantix.cfg": the input is the whole file.
QString preferencesInput(const QString& dir, QByteArrayView data);

// The details database "vorantix.db": the input is the whole file, beside a
// claim file of three claims.
QString detailsInput(const QString& dir, QByteArrayView data);

// A document attached to a claim: the input is the file's bytes.  Whatever
// they are, the file is taken whole or refused with its name, and both
// packages are made from what was taken.
QString documentInput(const QString& dir, QByteArrayView data);

// Value inputs (no files): the input is the typed text, read as Latin-1.
QString dateInput(QByteArrayView data);
QString amountInput(QByteArrayView data);
// A mileage rate as typed into the tax year window or kept in vorantix.cfg.
QString mileageRateInput(QByteArrayView data);

struct Target {
    const char* name; // also the folder of its corpus under fuzz/corpus/
    std::function<QString(const QString& dir, QByteArrayView data)> run;
};
const std::vector<Target>& targets();

} // namespace vxfuzz
