#pragma once
// The baselines the program is measured against.  The floors do only the
// file work an operation cannot avoid, through the same file operations as
// the claim store (whole-file replacement: scratch file written from empty,
// fsync, rename over the target, directory fsync), so that a ratio shows
// what the store adds on top of the disk.

#include <QString>

#include <vector>

namespace vxbench {

// Reads the claim file in one piece and writes the three index files
// (2 bytes a claim).
void rebuildFloor(const QString& dir);

// Reads the claim file once, appends one 200-byte record (written and
// flushed in place, as a record write is) and writes the three index files
// with one more entry each.
void addFloor(const QString& dir);

// Reads the claim file once and rewrites it without its first claim, then
// rewrites the three index files with one entry fewer.
void deleteFloor(const QString& dir);

// The index rebuild done the way the original design describes it, on
// whole 200-byte records: every claim loaded one record per read (each read
// opens the file, seeks and reads one record), the pass sort with its O(n^2)
// key comparisons, each date comparison converting both date texts, every
// swap moving whole records through a swap table, then each ordered table
// loaded again one index entry and one claim per read.  Returns the claim
// count it sorted.
//
// The date comparison reads both date texts with the program's own date rule
// (every form the claim windows store, two-digit years included), or, with
// DateConversion::Digits, with a bare digit parse of "mm-dd-yyyy" only: the
// cheapest conversion conceivable, to show how much of the baseline's time
// the conversions are.
enum class DateConversion { DateRule, Digits };
int documentedRebuild(const QString& dir, DateConversion conversion = DateConversion::DateRule);

// The three index files the documented method wrote, for checking that it
// and the store agree.
struct IndexFiles {
    QByteArray date, name, provider;
};
IndexFiles readIndexFiles(const QString& dir);

} // namespace vxbench
