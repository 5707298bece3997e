/*
 * Copies the fixed-width claim file into a new SQLite table and builds one index for each sort
 * order. The file is read whole, each record is cut into columns at the offsets given by
 * ClaimRecord, and one prepared insert is stepped per record inside a single transaction. A failed
 * read, open, statement or step ends the process through qFatal, so a returned row count belongs
 * to a complete run.
 */
#include "sqlite_baseline.h"

#include "platform/file_ops.h"
#include "store/records.h"

#include <sqlite3.h>

namespace vxbench {

namespace {

// DONE and ROW also pass because sqlite3_step answers with them for a finished insert and for a
// fetched row.
void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite %s: %s", what, sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql) {
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
}

// "mm-dd-yyyy" as yyyymmdd, so that the database orders dates as dates.
int dateKey(const char* p) {
    auto num = [&](int from, int len) {
        int v = 0;
        for (int k = 0; k < len; ++k)
            v = v * 10 + (p[from + k] - '0');
        return v;
    };
    // Digits are taken by position, so "03-15-2024" gives 2024 * 10000 + 3 * 100 + 15 = 20240315.
    return num(6, 4) * 10000 + num(0, 2) * 100 + num(3, 2);
}

} // namespace

int sqliteImportAndIndex(const QString& dir, const QString& database) {
    QByteArray bytes;
    const vx::FileStatus st =
        vx::fileops::readAll(vx::dataPath(dir, QString::fromLatin1(vx::files::Claims)), bytes);
    if (!st)
        qFatal("sqlite baseline: %s", qPrintable(st.message()));
    // The integer division leaves a partial record at the end of the file out of the import.
    const int n = int(bytes.size() / vx::ClaimRecord::Size);

    sqlite3* db = nullptr;
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("sqlite open: %s", sqlite3_errmsg(db));
    exec(db, "CREATE TABLE claims(recno INTEGER PRIMARY KEY, name TEXT, date INTEGER, "
             "datetext TEXT, provider TEXT, notes TEXT, cost INTEGER, paid INTEGER, "
             "psent TEXT, preturned TEXT, pamount INTEGER, ssent TEXT, sreturned TEXT, "
             "samount INTEGER)");
    exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    check(db,
          sqlite3_prepare_v2(db, "INSERT INTO claims VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins,
                             nullptr),
          "prepare");
    using R = vx::ClaimRecord;
    for (int i = 0; i < n; ++i) {
        const char* c = bytes.constData() + qsizetype(i) * R::Size;
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so bytes must
        // stay alive and unchanged until the step. The full field width is bound, padding
        // included.
        auto text = [&](int col, vx::TextField f) {
            sqlite3_bind_text(ins, col, c + f.offset, f.width, SQLITE_STATIC);
        };
        auto money = [&](int col, vx::MoneyField f) {
            sqlite3_bind_int64(ins, col, vx::readInt64(c + f.offset));
        };
        sqlite3_bind_int(ins, 1, vx::readInt16(c + R::RecordNumber.offset));
        text(2, R::Name);
        sqlite3_bind_int(ins, 3, dateKey(c + R::ClaimDate.offset));
        text(4, R::ClaimDate);
        text(5, R::Provider);
        text(6, R::Notes);
        money(7, R::Cost);
        money(8, R::Paid);
        text(9, R::PrimarySent);
        text(10, R::PrimaryReturned);
        money(11, R::PrimaryAmount);
        text(12, R::SecondarySent);
        text(13, R::SecondaryReturned);
        money(14, R::SecondaryAmount);
        check(db, sqlite3_step(ins), "insert");
        // A reset keeps the old bindings; that is harmless here because the next round binds all
        // 14 columns again.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
    // The three sort orders with their tie-breaks.
    exec(db, "CREATE INDEX date_order ON claims(date, recno)");
    exec(db, "CREATE INDEX name_order ON claims(name COLLATE NOCASE, date, recno)");
    exec(db, "CREATE INDEX provider_order ON claims(provider COLLATE NOCASE, "
             "name COLLATE NOCASE, date, recno)");

    sqlite3_stmt* count = nullptr;
    check(db, sqlite3_prepare_v2(db, "SELECT count(*) FROM claims", -1, &count, nullptr), "count");
    check(db, sqlite3_step(count), "count");
    // The count comes from the table itself, not from n.
    const int rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

} // namespace vxbench
