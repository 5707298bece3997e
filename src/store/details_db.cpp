/*
 * Keeps what the household adds to its claims (insurer statuses, payment, log, trip, repayments,
 * documents) in an SQLite file of the data folder. The rows of a claim hang on an identity, and
 * the pairing says which identity stands at which position of the claim file, with a hash of each
 * claim's fingerprint that shows when the two files have parted. open() checks the file, brings
 * its schema forward and loads the pairing; verify() then matches the pairing to the claim bytes,
 * and until that is done the reads by position give nothing. Changes run between begin() and
 * commit(), which also drop the kept answers.
 */
#include "store/details_db.h"

#include "store/sqlite_vfs.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace vx {

// ---- texts ----

QString claimStatusText(ClaimStatus s) {
    switch (s) {
    case ClaimStatus::NotFiled:
        return QStringLiteral("Not filed");
    case ClaimStatus::Sent:
        return QStringLiteral("Sent");
    case ClaimStatus::Pending:
        return QStringLiteral("Pending");
    case ClaimStatus::InfoRequested:
        return QStringLiteral("More information requested");
    case ClaimStatus::Paid:
        return QStringLiteral("Paid in full");
    case ClaimStatus::PartlyPaid:
        return QStringLiteral("Partly paid");
    case ClaimStatus::Denied:
        return QStringLiteral("Denied");
    case ClaimStatus::Appealed1:
        return QStringLiteral("Appealed, level 1");
    case ClaimStatus::Appealed2:
        return QStringLiteral("Appealed, level 2");
    case ClaimStatus::Appealed3:
        return QStringLiteral("Appealed, level 3");
    case ClaimStatus::PaidAfterAppeal:
        return QStringLiteral("Paid after appeal");
    case ClaimStatus::Closed:
        return QStringLiteral("Closed");
    }
    // Reached only by a number outside the enumeration; the switch has no default, so a compiler
    // can warn when a new status is left out.
    return {};
}

namespace {
// Indexed by the number of the status, so the order here must stay that of ClaimStatus, whose
// numbers the database also stores. A new status goes at the end, and the CHECK of insurer_status
// (0 to 11) has to admit its number.
const char* const StatusNames[ClaimStatusCount] = {
    "not-filed",  "sent",       "pending",    "info-requested",    "paid",  "partly-paid", "denied",
    "appealed-1", "appealed-2", "appealed-3", "paid-after-appeal", "closed"};
// Payment methods are numbered from 1 in the enumeration and in the database, so place 0 of both
// arrays belongs to method 1 and the functions below subtract or add one.
const char* const MethodNames[6] = {"cash", "check", "card", "hsa", "fsa", "other"};
const char* const MethodTexts[6] = {"Cash", "Check", "Card", "HSA", "FSA", "Other"};
} // namespace

QString claimStatusName(ClaimStatus s) {
    return QString::fromLatin1(StatusNames[int(s)]);
}

// The reverse of claimStatusName: an exact comparison, case included, so "Paid" finds nothing
// while "paid" gives ClaimStatus::Paid.
std::optional<ClaimStatus> claimStatusFromName(const QString& name) {
    for (int i = 0; i < ClaimStatusCount; ++i)
        if (name == QLatin1String(StatusNames[i]))
            return ClaimStatus(i);
    return std::nullopt;
}

QString paymentMethodText(PaymentMethod m) {
    return QString::fromLatin1(MethodTexts[int(m) - 1]);
}
QString paymentMethodName(PaymentMethod m) {
    return QString::fromLatin1(MethodNames[int(m) - 1]);
}
// The exact reverse of paymentMethodName. "card" stands at index 2 and so gives method 3; an
// unknown name gives no value rather than falling back to "other".
std::optional<PaymentMethod> paymentMethodFromName(const QString& name) {
    for (int i = 0; i < 6; ++i)
        if (name == QLatin1String(MethodNames[i]))
            return PaymentMethod(i + 1);
    return std::nullopt;
}

QString reimbursementSourceText(ReimbursementSource s) {
    return s == ReimbursementSource::Fsa ? QStringLiteral("FSA") : QStringLiteral("HSA");
}
QString reimbursementSourceName(ReimbursementSource s) {
    return s == ReimbursementSource::Fsa ? QStringLiteral("fsa") : QStringLiteral("hsa");
}
std::optional<ReimbursementSource> reimbursementSourceFromName(const QString& name) {
    if (name == QLatin1String("hsa"))
        return ReimbursementSource::Hsa;
    if (name == QLatin1String("fsa"))
        return ReimbursementSource::Fsa;
    return std::nullopt;
}

// Compares with a default object, so a field added to ClaimDetails counts here as soon as its
// comparison covers it. writeMany relies on this: an empty set of details removes the claim's rows
// instead of storing blanks.
bool ClaimDetails::isEmpty() const {
    return *this == ClaimDetails{};
}

std::vector<InsurerProfile> knownInsurerProfiles() {
    return {
        {QStringLiteral("Other insurer"), 365, 180},
        {QStringLiteral("TRICARE"), 365, 90},
        {QStringLiteral("TRICARE overseas"), 3 * 365, 90},
    };
}

// ---- the database ----

namespace {

// Each step brings the schema to its version from the one before; a file is
// brought forward by every step above its version, in this order.
struct Migration {
    int version;
    const char* sql;
};
// A step is never run again on a file that has passed it, so a change of the schema needs a new
// step at the end, not an edit of an old one. The new step also needs its number in SchemaVersion,
// which the assertion below compares, and its tables in Tables. The ON DELETE CASCADE clauses
// carry the removal of a claim's details: deleting the claim_identity row is enough, provided
// foreign keys are switched on for the connection, as open() does.
constexpr Migration Migrations[] = {
    {1, "CREATE TABLE claim_identity("
        "  id INTEGER PRIMARY KEY,"
        "  fingerprint BLOB NOT NULL CHECK(length(fingerprint) = 198),"
        "  previous_fingerprint BLOB);"
        // Position p of the claim file has the identity at p - 1 of
        // `identities` (0: none) and the fingerprint hash at p - 1 of
        // `hashes`, 8 bytes each, little-endian.
        "CREATE TABLE pairing("
        "  id INTEGER PRIMARY KEY CHECK(id = 1),"
        "  claim_count INTEGER NOT NULL,"
        "  identities BLOB NOT NULL,"
        "  hashes BLOB NOT NULL);"
        "INSERT INTO pairing VALUES(1, 0, x'', x'');"
        "CREATE TABLE insurer_status("
        "  claim INTEGER NOT NULL REFERENCES claim_identity(id) ON DELETE CASCADE,"
        "  insurer INTEGER NOT NULL CHECK(insurer IN (0, 1)),"
        "  status INTEGER NOT NULL CHECK(status BETWEEN 0 AND 11),"
        "  claim_number TEXT NOT NULL,"
        "  eob_date TEXT,"
        "  denial_reason TEXT NOT NULL,"
        "  PRIMARY KEY(claim, insurer)) WITHOUT ROWID;"
        "CREATE TABLE household_payment("
        "  claim INTEGER PRIMARY KEY REFERENCES claim_identity(id) ON DELETE CASCADE,"
        "  paid_date TEXT NOT NULL,"
        "  method INTEGER NOT NULL CHECK(method BETWEEN 1 AND 6),"
        "  amount INTEGER);"
        "CREATE TABLE log_entry("
        "  id INTEGER PRIMARY KEY,"
        "  claim INTEGER NOT NULL REFERENCES claim_identity(id) ON DELETE CASCADE,"
        "  entry_date TEXT NOT NULL,"
        "  text TEXT NOT NULL);"
        "CREATE INDEX log_entry_by_claim ON log_entry(claim);"
        // The follow-up reads the claims of a few statuses.
        "CREATE INDEX insurer_status_by_status ON insurer_status(status, claim, insurer, "
        "eob_date);"
        "CREATE TABLE insurer_profile("
        "  insurer INTEGER PRIMARY KEY CHECK(insurer IN (0, 1)),"
        "  name TEXT NOT NULL,"
        "  filing_days INTEGER NOT NULL CHECK(filing_days > 0),"
        "  appeal_days INTEGER NOT NULL CHECK(appeal_days > 0));"},
    // The documents of each claim, by the SHA-256 of their bytes (the file
    // documents/<first two digits>/<hash>.<ext>).
    {2, "CREATE TABLE claim_document("
        "  claim INTEGER NOT NULL REFERENCES claim_identity(id) ON DELETE CASCADE,"
        "  hash TEXT NOT NULL CHECK(length(hash) = 64),"
        "  ext TEXT NOT NULL CHECK(ext IN ('pdf', 'png', 'jpg', 'tif')),"
        "  kind INTEGER NOT NULL CHECK(kind BETWEEN 1 AND 6),"
        "  file_name TEXT NOT NULL,"
        "  added TEXT NOT NULL,"
        "  size INTEGER NOT NULL CHECK(size >= 0),"
        "  seq INTEGER NOT NULL,"
        "  PRIMARY KEY(claim, hash)) WITHOUT ROWID;"
        "CREATE INDEX claim_document_by_hash ON claim_document(hash);"},
    // The trip to a visit and the repayments of an expense paid out of
    // pocket.
    {3, "CREATE TABLE trip("
        "  claim INTEGER PRIMARY KEY REFERENCES claim_identity(id) ON DELETE CASCADE,"
        "  miles_tenths INTEGER NOT NULL CHECK(miles_tenths >= 0),"
        "  parking INTEGER NOT NULL CHECK(parking >= 0),"
        "  tolls INTEGER NOT NULL CHECK(tolls >= 0));"
        "CREATE TABLE reimbursement("
        "  id INTEGER PRIMARY KEY,"
        "  claim INTEGER NOT NULL REFERENCES claim_identity(id) ON DELETE CASCADE,"
        "  paid_date TEXT NOT NULL,"
        "  amount INTEGER NOT NULL CHECK(amount > 0),"
        "  source INTEGER NOT NULL CHECK(source IN (1, 2)));"
        "CREATE INDEX reimbursement_by_claim ON reimbursement(claim);"},
};
// Stops the build when a step is added without raising SchemaVersion, or the other way round;
// open() would otherwise write a version number that the tables do not match.
static_assert(std::size(Migrations) > 0 &&
              Migrations[std::size(Migrations) - 1].version == DetailsDb::SchemaVersion);

// The tables of the schema, with the version that brought each, and the
// columns each must have (a later version may add more).
struct Table {
    const char* name;
    int since;
    // Places not filled are null and hasColumns skips them. claim_document uses all eight, so a
    // ninth required column needs a longer array.
    const char* columns[8];
};
const Table Tables[] = {
    {"claim_identity", 1, {"id", "fingerprint", "previous_fingerprint"}},
    {"pairing", 1, {"id", "claim_count", "identities", "hashes"}},
    {"insurer_status",
     1,
     {"claim", "insurer", "status", "claim_number", "eob_date", "denial_reason"}},
    {"household_payment", 1, {"claim", "paid_date", "method", "amount"}},
    {"log_entry", 1, {"id", "claim", "entry_date", "text"}},
    {"insurer_profile", 1, {"insurer", "name", "filing_days", "appeal_days"}},
    {"claim_document", 2, {"claim", "hash", "ext", "kind", "file_name", "added", "size", "seq"}},
    {"trip", 3, {"claim", "miles_tenths", "parking", "tolls"}},
    {"reimbursement", 3, {"id", "claim", "paid_date", "amount", "source"}},
};

// The tables a file of this version has.
int tablesOfVersion(int version) {
    // With the table above, version 1 gives 6, version 2 gives 7 and version 3 gives 9. open()
    // compares this with the number of known tables it finds in the file.
    int n = 0;
    for (const Table& t : Tables)
        if (t.since <= version)
            ++n;
    return n;
}

// An invalid date gives an empty text, not a null. The date columns declared NOT NULL are written
// through here, while eob_date, which may be null, goes through Stmt::bindDate.
QString isoText(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// A prepared statement, finalized when it goes.
} // namespace

// Statements kept prepared between calls, for one connection at a time. They save preparing the
// same SQL again for every claim when many details are written in one change.
struct DetailsStatements {
    sqlite3* owner = nullptr;
    // By the address of the statement's text, which is a literal; a
    // statement in use is not handed out twice.
    struct Kept {
        // Owned by the cache: a Stmt that borrows it resets it but does not finalize it.
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    // The key is the pointer, not the characters, so the SQL must have an address that stays valid
    // and keeps its text. SQL built at run time, as in readStatuses, must use the constructor of
    // Stmt without a cache.
    std::unordered_map<const char*, Kept> kept;
    // Must run before the connection is closed, for a statement still prepared keeps an SQLite
    // connection alive after sqlite3_close_v2. No Stmt that borrows from the cache may be in scope
    // then, as its kept_ would point at an erased entry.
    void clear() {
        for (auto& entry : kept)
            sqlite3_finalize(entry.second.statement);
        kept.clear();
    }
    ~DetailsStatements() { clear(); }
};

namespace {

// One SQL statement for the length of a scope. The caller binds from 1, then either calls step()
// until it no longer returns SQLITE_ROW, or run() for a change. A failure to prepare is remembered
// in rc_ and comes out of step() or run(), so callers check only there.
class Stmt {
  public:
    Stmt(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    // A statement kept prepared in `cache` (of this connection only).
    Stmt(DetailsStatements& cache, sqlite3* db, const char* sql) {
        // Statements belong to the connection that prepared them. When the cache meets another
        // connection, those of the earlier one are finalized before anything is looked up.
        if (cache.owner != db) {
            cache.clear();
            cache.owner = db;
        }
        const auto it = cache.kept.find(sql);
        // Two users of one statement would reset each other's rows and bindings. If the kept one
        // is in use, the code goes on to prepare a second, which is not kept and is finalized by
        // the destructor.
        if (it != cache.kept.end() && !it->second.inUse) {
            s_ = it->second.statement;
            kept_ = &it->second;
            kept_->inUse = true;
            return;
        }
        rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr);
        // Only a statement that prepared without error is kept, so a text that fails is tried
        // afresh at its next use.
        if (it == cache.kept.end() && rc_ == SQLITE_OK && s_) {
            // The pointer stays good while other statements are added, because std::unordered_map
            // does not move its elements when it grows.
            kept_ = &cache.kept.emplace(sql, DetailsStatements::Kept{s_, true}).first->second;
        }
    }
    // A kept statement goes back to the cache clean: the reset ends a read that stopped before its
    // last row, which would otherwise hold the file's read lock, and clearing the bindings keeps
    // one claim's values out of the next use.
    ~Stmt() {
        if (kept_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
            kept_->inUse = false;
            return;
        }
        sqlite3_finalize(s_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && s_ != nullptr; }
    void bind(int i, qint64 v) { sqlite3_bind_int64(s_, i, v); }
    void bindNull(int i) { sqlite3_bind_null(s_, i); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because the UTF-8
    // array ends with this function, before the statement runs.
    void bind(int i, const QString& v) {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(s_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    // "yyyy-MM-dd", as isoText writes it; null for no date.
    void bindDate(int i, const QDate& d) {
        // Three ways out: null for an invalid date, isoText for a year that does not fit four
        // digits, and the ten characters written by hand for the rest.
        int y = 0, m = 0, day = 0;
        if (d.isValid())
            d.getDate(&y, &m, &day);
        if (!d.isValid()) {
            bindNull(i);
        } else if (y < 1 || y > 9999) {
            bind(i, isoText(d));
        } else {
            // Each digit is cut out by division: for 2026, y / 1000 is 2, y / 100 % 10 is 0, y /
            // 10 % 10 is 2 and y % 10 is 6. Month and day always get two digits, so that the texts
            // sort in the order of the dates, which the ORDER BY clauses on date columns need.
            const char text[10] = {char('0' + y / 1000),
                                   char('0' + y / 100 % 10),
                                   char('0' + y / 10 % 10),
                                   char('0' + y % 10),
                                   '-',
                                   char('0' + m / 10),
                                   char('0' + m % 10),
                                   '-',
                                   char('0' + day / 10),
                                   char('0' + day % 10)};
            sqlite3_bind_text(s_, i, text, 10, SQLITE_TRANSIENT);
        }
    }
    void bindBlob(int i, QByteArrayView v) {
        sqlite3_bind_blob(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return ok() ? sqlite3_step(s_) : (rc_ == SQLITE_OK ? SQLITE_ERROR : rc_); }
    // Runs a statement whose rows are of no interest. It resets and unbinds afterwards, so the
    // same Stmt can be bound and run again in a loop, as writeDetails and setProfiles do; every
    // parameter must be bound anew each time.
    bool run() {
        // A statement that could not be prepared (a damaged schema) fails.
        if (!s_)
            return false;
        const int rc = step();
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    qint64 integer(int c) const { return sqlite3_column_int64(s_, c); }
    bool isNull(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    // The text is asked for before its length: sqlite3_column_text may convert the value to UTF-8,
    // and sqlite3_column_bytes then counts the bytes of that form. A null column gives an empty
    // text.
    QString text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
        return QString::fromUtf8(p, sqlite3_column_bytes(s_, c));
    }
    // Valid until the next step.
    QByteArrayView blobView(int c) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s_, c));
        return QByteArrayView(p, sqlite3_column_bytes(s_, c));
    }
    // Copies the bytes, so the result outlives the next step, unlike blobView.
    QByteArray blob(int c) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s_, c));
        return QByteArray(p, sqlite3_column_bytes(s_, c));
    }
    // Reads the form bindDate writes by hand and leaves any other text to Qt's ISO parser. isoDate
    // below is stricter and has no such second try.
    QDate date(int c) const {
        if (isNull(c))
            return QDate();
        // "yyyy-MM-dd" as written here, read without a detour through text.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
        if (sqlite3_column_bytes(s_, c) == 10 && p[4] == '-' && p[7] == '-') {
            int v[3] = {0, 0, 0};
            // Start and end of year, month and day in the text: "2026-03-07" fills v with 2026, 3
            // and 7. A character that is no digit ends the loops, and the text goes to the parser
            // below.
            const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
            bool digits = true;
            for (int k = 0; k < 3 && digits; ++k)
                for (int i = from[k]; i < to[k]; ++i) {
                    if (p[i] < '0' || p[i] > '9') {
                        digits = false;
                        break;
                    }
                    v[k] = v[k] * 10 + (p[i] - '0');
                }
            if (digits)
                return QDate(v[0], v[1], v[2]); // invalid when it names no day
        }
        return QDate::fromString(text(c), Qt::ISODate);
    }
    // "yyyy-MM-dd" read straight from the bytes; anything else is no date.
    QDate isoDate(int c) const {
        // A null column gives a null pointer here, which the next test turns into an invalid date;
        // no separate test for null is needed.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
        if (!p || sqlite3_column_bytes(s_, c) != 10 || p[4] != '-' || p[7] != '-')
            return QDate();
        int v[3] = {0, 0, 0};
        const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
        for (int f = 0; f < 3; ++f)
            for (int k = 0; k < len[f]; ++k) {
                const char ch = p[from[f] + k];
                if (ch < '0' || ch > '9')
                    return QDate();
                v[f] = v[f] * 10 + (ch - '0');
            }
        // QDate is itself invalid for numbers that name no day, such as month 13, so the caller
        // needs to test only isValid().
        return QDate(v[0], v[1], v[2]);
    }

  private:
    // The statement's place in the cache (which outlives it); none for one
    // of its own.
    DetailsStatements::Kept* kept_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Eight bytes for each position, little-endian whatever the machine, so the file can move between
// computers. The identities {5, 0} become 16 bytes, the first of them 5 and the rest 0.
// loadPairing reads the same layout and requires exactly claim_count times 8 bytes.
QByteArray packInts(const std::vector<qint64>& v) {
    QByteArray b(qsizetype(v.size()) * 8, Qt::Uninitialized);
    for (size_t i = 0; i < v.size(); ++i)
        qToLittleEndian<qint64>(v[i], b.data() + qsizetype(i) * 8);
    return b;
}
QByteArray packHashes(const std::vector<quint64>& v) {
    QByteArray b(qsizetype(v.size()) * 8, Qt::Uninitialized);
    for (size_t i = 0; i < v.size(); ++i)
        qToLittleEndian<quint64>(v[i], b.data() + qsizetype(i) * 8);
    return b;
}

// Extended result codes carry the general code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff is 11, which is SQLITE_CORRUPT. The mask lets one comparison cover each family of
// codes.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

} // namespace

// Only remembers the folder; the file is not touched until open(), or a change that goes through
// ensureOpen().
DetailsDb::DetailsDb(const QString& dir) : dir_(dir), statements_(new DetailsStatements) {}

DetailsDb::~DetailsDb() {
    close();
}

QString DetailsDb::path() const {
    return dataPath(dir_, QString::fromLatin1(files::Details));
}

// Puts the object back to having no file loaded. The kept statements go first, since the
// connection cannot really end while they exist. A state of Damaged is left standing, so that
// closing does not make a file that could not be read look like one that is not there; open() and
// setAside() are what end that state.
void DetailsDb::close() {
    if (db_) {
        statements_->clear();
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    if (state_ != State::Damaged)
        state_ = State::Missing;
    identities_.clear();
    hashes_.clear();
    pairedInMemory_.clear();
    pairedSnapshot_ = QByteArray();
    followUpStatuses_.reset();
    moneyDetails_.reset();
    verified_ = false;
    pairingToStore_ = false;
}

// Builds the error from what the connection last reported, so it has to be called before a
// rollback or another statement replaces that report. A system error, such as a full disk, is
// preferred to SQLite's text as the reason, and the text then goes to the detail. ENOENT is passed
// over and treated as no system error.
FileStatus DetailsDb::failure(const QString& what) const {
    FileStatus st;
    st.fileName = path();
    const int sys = db_ ? sqlite3_system_errno(db_) : 0;
    const QString sqliteText = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
    if (sys != 0 && sys != ENOENT) {
        st = FileStatus::fromErrno(path(), sys);
        st.detail = what.isEmpty() ? sqliteText : what + QStringLiteral(": ") + sqliteText;
        return st;
    }
    st.error = FileStatus::NotSystemError;
    st.reason = sqliteText.isEmpty() ? what : sqliteText;
    if (!what.isEmpty() && !sqliteText.isEmpty())
        st.detail = what;
    return st;
}

bool DetailsDb::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Starts every change. IMMEDIATE takes the write lock at once, so a file that is locked by another
// connection or cannot be written fails here, before any row or the pairing in memory has been
// touched.
bool DetailsDb::begin() {
    // Whatever the change, the statuses kept are read again after it.
    followUpStatuses_.reset();
    moneyDetails_.reset();
    return exec("BEGIN IMMEDIATE");
}

// On failure the change is already rolled back when this returns; a caller then only has to put
// back its own members. The status is taken before the rollback, which would overwrite SQLite's
// message.
FileStatus DetailsDb::commit() {
    if (exec("COMMIT"))
        return FileStatus::success();
    const FileStatus st = failure(QStringLiteral("saving the details"));
    rollback();
    return st;
}

// SQLite ends a transaction by itself after some errors, such as a full disk, and is then back in
// autocommit mode. The test makes a second call, or one without a transaction, do nothing, so the
// error paths can call this freely.
void DetailsDb::rollback() {
    if (!sqlite3_get_autocommit(db_))
        exec("ROLLBACK");
}

// Loads the file and leaves one of four states: Missing with success when there is no file, Open,
// ReadOnly, or Damaged with an error. A file that opens is not yet verified: the pairing is
// loaded, but it has still to be compared with the claims by verify().
FileStatus DetailsDb::open() {
    close();
    state_ = State::Missing;
    message_.clear();
    verified_ = true; // no file: nothing to pair
    if (!fileops::exists(path()))
        return FileStatus::success();
    verified_ = false;

    // The one way out for a file that cannot be used. The order matters: failure() needs the
    // connection for its message, so the connection is closed only afterwards.
    const auto damaged = [this](const QString& why) {
        FileStatus st = failure(why);
        message_ = QStringLiteral("The details of the claims in %1 cannot be read (%2). The "
                                  "claims can be used as always; their details are not shown.")
                       .arg(path(), st.reason.isEmpty() ? why : st.reason);
        if (db_) {
            statements_->clear();
            // sqlite3_close_v2 accepts a statement that is still in scope, as in the returns from
            // inside the blocks below; the connection then ends when that statement is finalized.
            sqlite3_close_v2(db_);
        }
        db_ = nullptr;
        state_ = State::Damaged;
        return st;
    };

    bool readOnly = forceReadOnly_;
    // The second round is only for a file of a newer version: the first finds the version, closes
    // the connection and comes back with readOnly set.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        const QByteArray name = QFile::encodeName(path());
        // Without a connection (no memory, or SQLite itself not there),
        // SQLite's message for no connection says why.
        if (sqlite3_open_v2(name.constData(), &db_, flags, sqlitevfs::name()) != SQLITE_OK)
            return damaged(db_ ? QStringLiteral("cannot be opened")
                               : QString::fromUtf8(sqlite3_errmsg(nullptr)));
        // Makes SQLite return the detailed error codes instead of the general ones alone.
        sqlite3_extended_result_codes(db_, 1);
        // Foreign keys are off by default in SQLite and are set for each connection; without them,
        // deleting a claim_identity row would leave its details behind. A file that is no database
        // fails at one of these statements, as sqlite3_open_v2 itself does not read it.
        if (!exec("PRAGMA foreign_keys = ON") || !exec("PRAGMA journal_mode = DELETE") ||
            !exec("PRAGMA synchronous = FULL"))
            return damaged(QStringLiteral("not a details file"));
        // A change of many claims' details (an import) stays in memory until
        // it is committed, instead of spilling pages and syncing the journal
        // half-way.
        exec("PRAGMA cache_size = -32768");
        int version = -1;
        {
            Stmt s(db_, "PRAGMA user_version");
            if (s.step() == SQLITE_ROW)
                version = int(s.integer(0));
        }
        if (version < 0)
            return damaged(QStringLiteral("not a details file"));
        // A newer program may have added rules this one does not know, so such a file is never
        // written. With a schema of 3, a file of version 4 is closed here and opened again
        // read-only.
        if (version > SchemaVersion && !readOnly) {
            {
                statements_->clear();
                sqlite3_close_v2(db_);
            }
            db_ = nullptr;
            readOnly = true;
            continue;
        }
        // "tables" counts whatever tables the file has, "ours" those the schema of its version
        // should hold. Tables of a later version are not counted, so the comparison below is exact
        // for each version.
        int tables = 0, ours = 0;
        {
            Stmt s(db_, "SELECT name FROM sqlite_master WHERE type = 'table'");
            int rc;
            while ((rc = s.step()) == SQLITE_ROW) {
                ++tables;
                for (const Table& t : Tables)
                    if (t.since <= version && s.text(0) == QLatin1String(t.name))
                        ++ours;
            }
            if (rc != SQLITE_DONE)
                return damaged(QStringLiteral("not a details file"));
        }
        // Version 0 is right only for an empty file, which create() has just made; one with tables
        // in it is some other program's database, and the migrations must not be run on it.
        if (version == 0 && tables > 0)
            return damaged(QStringLiteral("not a details file"));
        // For a newer file the version is cut down to SchemaVersion: at version 4, the 9 tables
        // known here must be there, and further ones are allowed.
        if (version > 0 && ours != tablesOfVersion(qMin(version, SchemaVersion)))
            return damaged(QStringLiteral("tables are missing"));
        if (version > 0 && !hasColumns(qMin(version, SchemaVersion)))
            return damaged(QStringLiteral("columns are missing"));
        // An empty file goes through every step and a file of version 2 only through step 3. The
        // steps and the new version number share one transaction, so a step that fails leaves the
        // file as it was.
        if (version < SchemaVersion) {
            if (readOnly)
                return damaged(QStringLiteral("an older file that cannot be brought forward here"));
            if (!begin())
                return damaged(QStringLiteral("cannot be written"));
            for (const Migration& m : Migrations)
                if (m.version > version && !exec(m.sql)) {
                    const FileStatus st = damaged(QStringLiteral("cannot be brought forward"));
                    return st;
                }
            exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion).toLatin1());
            if (FileStatus st = commit(); !st)
                return damaged(st.reason);
        }
        // Both are read even from a file just made, since the first migration puts in the pairing
        // row with no claims. A file without that row is refused, for storePairing only updates it
        // and would change nothing.
        bool found = false;
        if (FileStatus st = loadPairing(found); !st || !found)
            return damaged(st ? QStringLiteral("the pairing of the claims is missing") : st.reason);
        if (FileStatus st = loadProfiles(); !st)
            return damaged(st.reason);
        state_ = readOnly ? State::ReadOnly : State::Open;
        // Set only when the file itself forced the reading mode; when the caller asked for it,
        // message_ stays empty and ensureOpen supplies its own text.
        if (readOnly && !forceReadOnly_)
            message_ = QStringLiteral("%1 was written by a newer version of VORANTIX. The "
                                      "details are shown, but they cannot be changed here.")
                           .arg(path());
        return FileStatus::success();
    }
    return damaged(QStringLiteral("cannot be opened"));
}

bool DetailsDb::exec(const QByteArray& sql) {
    return exec(sql.constData());
}

// Checks that each table the version should have holds at least the listed columns. Further
// columns are accepted, which lets a newer file be shown. A query that fails counts as columns
// missing.
bool DetailsDb::hasColumns(int version) {
    for (const Table& t : Tables) {
        if (t.since > version)
            continue;
        QStringList found;
        Stmt s(db_, "SELECT name FROM pragma_table_info(?)");
        s.bind(1, QString::fromLatin1(t.name));
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            found << s.text(0);
        if (rc != SQLITE_DONE)
            return false;
        for (const char* c : t.columns)
            if (c && !found.contains(QLatin1String(c)))
                return false;
    }
    return true;
}

// Fills identities_ and hashes_ from the single pairing row. A missing row is reported as success
// with found false, so the caller can tell it from a read that failed.
FileStatus DetailsDb::loadPairing(bool& found) {
    found = false;
    pairedSnapshot_ = QByteArray();
    followUpStatuses_.reset();
    moneyDetails_.reset();
    Stmt s(db_, "SELECT claim_count, identities, hashes FROM pairing WHERE id = 1");
    const int rc = s.step();
    if (rc == SQLITE_DONE)
        return FileStatus::success();
    if (rc != SQLITE_ROW)
        return failure(QStringLiteral("reading the pairing"));
    const qint64 count = s.integer(0);
    const QByteArray ids = s.blob(1);
    const QByteArray hashes = s.blob(2);
    // The count and both blobs must agree before anything is taken over: 3 claims need two blobs
    // of 24 bytes. This keeps the loop below inside the blobs.
    if (count < 0 || ids.size() != count * 8 || hashes.size() != count * 8)
        return FileStatus::failure(path(), QStringLiteral("the pairing of the claims is damaged"));
    identities_.resize(size_t(count));
    hashes_.resize(size_t(count));
    QSet<qint64> seen;
    bool repeated = false;
    for (qint64 i = 0; i < count; ++i) {
        identities_[size_t(i)] = qFromLittleEndian<qint64>(ids.constData() + i * 8);
        hashes_[size_t(i)] = qFromLittleEndian<quint64>(hashes.constData() + i * 8);
        const qint64 id = identities_[size_t(i)];
        if (id != 0) {
            repeated = repeated || seen.contains(id);
            seen.insert(id);
        }
    }
    // An identity at two positions is a pairing no change of this program
    // leaves: it is made again, whatever the claims.
    if (repeated)
        hashes_.assign(hashes_.size(), 0);
    found = true;
    return FileStatus::success();
}

// Writes the pairing from memory into its row. It must be called inside a transaction, with the
// rows of claim_identity that belong to it, so that the file never holds one without the other.
// Both vectors must have the same length, which loadPairing checks on the way back.
FileStatus DetailsDb::storePairing() {
    pairedSnapshot_ = QByteArray();
    followUpStatuses_.reset();
    moneyDetails_.reset();
    Stmt s(db_, "UPDATE pairing SET claim_count = ?, identities = ?, hashes = ? WHERE id = 1");
    s.bind(1, qint64(identities_.size()));
    s.bindBlob(2, packInts(identities_));
    s.bindBlob(3, packHashes(hashes_));
    if (!s.run())
        return failure(QStringLiteral("writing the pairing"));
    // Cleared as soon as the row is written, before the commit; a file made by create() for a
    // following change needs this first write even if no identity changes.
    pairingToStore_ = false;
    return FileStatus::success();
}

// An insurer without a row keeps the default profile. Rows with another number than 0 or 1 are
// passed over, as they would fall outside the array.
FileStatus DetailsDb::loadProfiles() {
    profiles_ = {};
    Stmt s(db_, "SELECT insurer, name, filing_days, appeal_days FROM insurer_profile");
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        const qint64 i = s.integer(0);
        if (i == 0 || i == 1)
            profiles_[size_t(i)] = {s.text(1), int(s.integer(2)), int(s.integer(3))};
    }
    if (rc != SQLITE_DONE)
        return failure(QStringLiteral("reading the insurers"));
    return FileStatus::success();
}

// Makes the empty file and has open() give it the schema. No claim has details yet, so every
// position starts with identity 0 and only the hashes are worked out. With pairingNow false the
// caller must follow with a change that calls storePairing(), which writeMany does on seeing
// pairingToStore_.
FileStatus DetailsDb::create(QByteArrayView claimBytes, bool pairingNow) {
    if (FileStatus st = fileops::ensureExists(path()); !st)
        return st;
    if (FileStatus st = open(); !st)
        return st;
    if (state_ != State::Open)
        return FileStatus::failure(path(), message_);
    const std::vector<quint64> hashes = fingerprintHashes(claimBytes);
    if (!pairingNow) {
        // Written by the change that follows.  Should that change not be
        // made, the file's pairing names no claim yet, and the claims are
        // paired from the claim file when it is next opened.
        identities_.assign(hashes.size(), 0);
        hashes_ = hashes;
        pairingToStore_ = true;
        verified_ = true;
        return FileStatus::success();
    }
    if (!begin())
        return failure(QStringLiteral("starting a change"));
    identities_.assign(hashes.size(), 0);
    hashes_ = hashes;
    if (FileStatus st = storePairing(); !st) {
        rollback();
        // Closing gives the state Missing although the file is there; ensureOpen() then finds it
        // on the next attempt and opens it.
        close();
        return st;
    }
    if (FileStatus st = commit(); !st) {
        close();
        return st;
    }
    verified_ = true;
    return FileStatus::success();
}

// The gate for changes: on success the file is open for writing and its pairing has been verified.
// A pairing verified earlier is not compared with claimBytes again, so callers that depend on
// these very bytes make their own check, as writeMany and addDocument do. pairingInChange says
// that the caller will store the pairing of a new file itself.
FileStatus DetailsDb::ensureOpen(QByteArrayView claimBytes, bool pairingInChange) {
    switch (state_) {
    case State::Open:
        break;
    case State::Missing:
        // The file may exist without having been opened yet. After open() the state is a different
        // one, and the second call handles it, read-only files included.
        if (db_ == nullptr && fileops::exists(path())) {
            if (FileStatus st = open(); !st)
                return st;
            return ensureOpen(claimBytes, pairingInChange);
        }
        if (forceReadOnly_)
            return FileStatus::failure(path(), QStringLiteral("opened read-only"));
        return create(claimBytes, !pairingInChange);
    case State::ReadOnly:
        return FileStatus::failure(path(), message_.isEmpty() ? QStringLiteral("opened read-only")
                                                              : message_);
    case State::Damaged:
        return FileStatus::failure(path(), message_);
    }
    if (!verified_)
        return verify(claimBytes);
    return FileStatus::success();
}

// Renames the file out of the way, so that a new one can be started while the old contents stay on
// the disk. The connection is closed first, so that nothing is still using the file under its old
// name.
FileStatus DetailsDb::setAside(const QDate& today, QString* setAsideAs) {
    close();
    QString target = path() + QLatin1Char('.') + today.toString(Qt::ISODate);
    // Looks for a free name, since rename may replace an existing file: the second file set aside
    // on 2026-03-07 ends in ".2026-03-07.2", the third in ".2026-03-07.3".
    for (int n = 2; fileops::exists(target); ++n)
        target = path() + QLatin1Char('.') + today.toString(Qt::ISODate) + QLatin1Char('.') +
                 QString::number(n);
    const QByteArray from = QFile::encodeName(path());
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) != 0)
        return FileStatus::fromErrno(path(), errno);
    // A journal left beside the damaged file belongs to it.
    const QString journal = path() + QStringLiteral("-journal");
    // SQLite looks for a journal by the name of the database. Left in place, this one could be
    // played back into the next file made under the old name.
    if (fileops::exists(journal)) {
        const QByteArray j = QFile::encodeName(journal);
        const QByteArray jt = QFile::encodeName(target + QStringLiteral("-journal"));
        if (std::rename(j.constData(), jt.constData()) != 0)
            return FileStatus::fromErrno(journal, errno);
    }
    if (setAsideAs)
        *setAsideAs = target;
    state_ = State::Missing;
    message_.clear();
    verified_ = true;
    return FileStatus::success();
}

// ---- pairing ----

qint64 DetailsDb::identityAt(int position) const {
    // Positions count from 1, as record numbers do, and 0 means no identity. A position outside
    // the pairing gives 0 too, so readers treat it like a claim without details.
    if (position < 1 || position > int(identities_.size()))
        return 0;
    return identities_[size_t(position - 1)];
}

// Reads the pairing afresh from the file, which drops whatever was changed in memory only, and
// compares the hash at every position with that of the claims. Equal hashes settle it; otherwise
// repair() pairs the claims again. "repaired" is set as soon as the two differ, so it can be true
// even if the repair then fails.
FileStatus DetailsDb::verify(QByteArrayView claimBytes, bool* repaired) {
    if (repaired)
        *repaired = false;
    if (state_ == State::Missing || state_ == State::Damaged) {
        // Without a file there is nothing that could disagree with the claims, so Missing counts
        // as verified. A damaged file stays unverified.
        verified_ = state_ == State::Missing;
        return state_ == State::Damaged ? FileStatus::failure(path(), message_)
                                        : FileStatus::success();
    }
    bool found = false;
    if (FileStatus st = loadPairing(found); !st || !found) {
        verified_ = false;
        return st ? FileStatus::failure(path(), QStringLiteral("the pairing is missing")) : st;
    }
    const std::vector<quint64> hashes = fingerprintHashes(claimBytes);
    // The vectors compare by length first, so a claim added or deleted elsewhere is noticed as
    // surely as one that was edited.
    if (hashes == hashes_) {
        verified_ = true;
        return FileStatus::success();
    }
    if (repaired)
        *repaired = true;
    return repair(claimBytes);
}

// Pairs the identities in the file with the claims again. It gathers every identity with its last
// position and its fingerprints, lets pairClaims decide, and stores the result; for a read-only
// file the result stays in memory.
FileStatus DetailsDb::repair(QByteArrayView claimBytes) {
    std::vector<PairedIdentity> previous;
    {
        // From the pairing just loaded: the place each identity had before. One that stood nowhere
        // gets position 0 below and is still offered for pairing, as its claim may have come back.
        QHash<qint64, int> position;
        for (size_t i = 0; i < identities_.size(); ++i)
            if (identities_[i] != 0)
                position.insert(identities_[i], int(i) + 1);
        Stmt s(db_, "SELECT id, fingerprint, previous_fingerprint FROM claim_identity ORDER BY id");
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            PairedIdentity id;
            id.identity = s.integer(0);
            id.position = position.value(id.identity, 0);
            id.fingerprint = s.blob(1);
            // Set by beforeClaimSaved: the fingerprint from before an edit. It lets a claim be
            // recognized whether or not the edit reached the claim file.
            if (!s.isNull(2))
                id.previousFingerprint = s.blob(2);
            previous.push_back(std::move(id));
        }
        if (rc != SQLITE_DONE) {
            verified_ = false;
            return failure(QStringLiteral("reading the claims' identities"));
        }
    }
    const Pairing pairing = pairClaims(previous, claimBytes);
    // Kept because the members are replaced before the change is written; undo puts them back if
    // it fails.
    const std::vector<qint64> oldIdentities = identities_;
    const std::vector<quint64> oldHashes = hashes_;
    identities_ = pairing.identityAt;
    hashes_ = fingerprintHashes(claimBytes);
    if (state_ == State::ReadOnly) {
        // Paired in memory only: the file is not written.
        pairedInMemory_.clear();
        // The rows in the file still hold the old fingerprints, and they cannot be updated. The
        // claims' present ones are kept here, and fingerprintMatches and readAll ask this table
        // before the row.
        for (size_t i = 0; i < identities_.size(); ++i)
            if (identities_[i] != 0)
                pairedInMemory_.insert(
                    identities_[i],
                    claimFingerprint(claimBytes.data() + qsizetype(i) * ClaimRecord::Size));
        verified_ = true;
        return FileStatus::success();
    }
    // The argument is built before the body runs, so a call such as undo(failure(...)) still reads
    // SQLite's message ahead of the rollback.
    const auto undo = [&](FileStatus st) {
        rollback();
        identities_ = oldIdentities;
        hashes_ = oldHashes;
        verified_ = false;
        return st;
    };
    if (!begin())
        return undo(failure(QStringLiteral("starting a change")));
    {
        QHash<qint64, int> newPosition;
        for (size_t i = 0; i < identities_.size(); ++i)
            if (identities_[i] != 0)
                newPosition.insert(identities_[i], int(i) + 1);
        Stmt u(db_, "UPDATE claim_identity SET fingerprint = ?, previous_fingerprint = NULL "
                    "WHERE id = ?");
        // These identities now stand at a claim whose fingerprint differs from the stored one. It
        // is brought up to date, and the earlier one is dropped, as the pairing has been settled
        // against the real claim file.
        for (qint64 id : pairing.moved) {
            const int p = newPosition.value(id, 0);
            if (p == 0)
                continue;
            // Position p starts at (p - 1) * ClaimRecord::Size: position 3 begins after two whole
            // records.
            u.bindBlob(1, QByteArrayView(claimBytes.data() + qsizetype(p - 1) * ClaimRecord::Size +
                                             FingerprintOffset,
                                         FingerprintSize));
            u.bind(2, id);
            if (!u.run())
                return undo(failure(QStringLiteral("writing the pairing")));
        }
    }
    if (FileStatus st = storePairing(); !st)
        return undo(st);
    if (FileStatus st = commit(); !st)
        return undo(st);
    verified_ = true;
    return FileStatus::success();
}

// Keeps the pairing in step with a claim appended to the end of the claim file. The new position
// gets identity 0, so no row of details is made until something is written for it.
FileStatus DetailsDb::claimAdded(const ClaimRecord& claim) {
    if (state_ != State::Open) {
        invalidate(); // a read-only pairing is made again in memory
        return FileStatus::success();
    }
    if (!verified_)
        return FileStatus::success(); // paired from the claim file when next used
    identities_.push_back(0);
    hashes_.push_back(fingerprintHash(claim.data()));
    FileStatus st = begin() ? storePairing() : failure(QStringLiteral("starting a change"));
    if (st)
        st = commit();
    if (!st) {
        rollback();
        // The vectors already hold the added claim while the file does not. Marking the pairing as
        // not verified has it read and compared again before its next use.
        invalidate();
    }
    return st;
}

// Called with the claim before and after an edit, so that its details follow it to the new
// fingerprint. An edit outside the fingerprint changes nothing here. Both fingerprints are stored:
// should the new claim not reach the claim file, repair() can still know it by the old one.
FileStatus DetailsDb::beforeClaimSaved(int position, const ClaimRecord& before,
                                       const ClaimRecord& after) {
    if (state_ != State::Open) {
        invalidate();
        return FileStatus::success();
    }
    if (!verified_)
        return FileStatus::success();
    if (position < 1 || position > int(hashes_.size())) {
        invalidate();
        return FileStatus::success();
    }
    const QByteArray was = claimFingerprint(before.data());
    const QByteArray now = claimFingerprint(after.data());
    if (was == now)
        return FileStatus::success();
    // Only this hash needs putting back by hand on failure; the rows are taken care of by the
    // rollback.
    const quint64 oldHash = hashes_[size_t(position - 1)];
    hashes_[size_t(position - 1)] = fingerprintHash(after.data());
    const qint64 id = identityAt(position);
    FileStatus st = begin() ? FileStatus::success() : failure(QStringLiteral("starting a change"));
    // A claim without details has no identity row, and only its hash in the pairing changes.
    if (st && id != 0) {
        Stmt u(db_, "UPDATE claim_identity SET fingerprint = ?, previous_fingerprint = ? "
                    "WHERE id = ?");
        u.bindBlob(1, now);
        u.bindBlob(2, was);
        u.bind(3, id);
        if (!u.run())
            st = failure(QStringLiteral("writing the pairing"));
    }
    if (st)
        st = storePairing();
    if (st)
        st = commit();
    if (!st) {
        rollback();
        hashes_[size_t(position - 1)] = oldHash;
        invalidate();
    }
    return st;
}

// Takes a claim out of the pairing and deletes its details for good, both in one transaction. The
// deletion is by position, so the position must be the one the claim had before it was removed.
FileStatus DetailsDb::claimDeleted(int position) {
    if (state_ != State::Open) {
        invalidate(); // a read-only pairing is made again in memory
        return FileStatus::success();
    }
    if (!verified_ || position < 1 || position > int(identities_.size())) {
        invalidate();
        return FileStatus::success();
    }
    const qint64 id = identityAt(position);
    // Later claims move down by one, as in the claim file: with identities {5, 0, 7}, deleting
    // position 2 leaves {5, 7}, and identity 7 now stands at position 2. The hashes have to move
    // with them.
    identities_.erase(identities_.begin() + (position - 1));
    hashes_.erase(hashes_.begin() + (position - 1));
    FileStatus st = begin() ? FileStatus::success() : failure(QStringLiteral("starting a change"));
    if (st && id != 0) {
        // The foreign keys remove the statuses, payment, log, trip, repayments and documents that
        // name this identity.
        Stmt d(db_, "DELETE FROM claim_identity WHERE id = ?");
        d.bind(1, id);
        if (!d.run())
            st = failure(QStringLiteral("deleting the claim's details"));
    }
    if (st)
        st = storePairing();
    if (st)
        st = commit();
    if (!st) {
        rollback();
        invalidate();
    }
    return st;
}

// ---- details ----

bool DetailsDb::identityExists(qint64 identity) {
    Stmt s(*statements_, db_, "SELECT 1 FROM claim_identity WHERE id = ?");
    s.bind(1, identity);
    return s.step() == SQLITE_ROW;
}

// Guards against showing one claim's details beside another: a position alone proves nothing if
// the claim file has changed. The fingerprints kept in memory for a read-only file go before those
// in its rows.
bool DetailsDb::fingerprintMatches(qint64 identity, const ClaimRecord& claim) {
    if (const auto it = pairedInMemory_.constFind(identity); it != pairedInMemory_.cend())
        return *it == claimFingerprint(claim.data());
    Stmt s(*statements_, db_, "SELECT fingerprint FROM claim_identity WHERE id = ?");
    s.bind(1, identity);
    if (s.step() != SQLITE_ROW)
        return false;
    return s.blob(0) == claimFingerprint(claim.data());
}

// Collects one identity's details from five tables; documents are read separately. A table without
// a row leaves its default, so a claim with nothing stored gives empty details. After an error
// "out" may be half filled, and the caller clears it or gives up.
FileStatus DetailsDb::readDetails(qint64 identity, ClaimDetails& out) {
    out = {};
    {
        Stmt s(db_, "SELECT insurer, status, claim_number, eob_date, denial_reason "
                    "FROM insurer_status WHERE claim = ?");
        s.bind(1, identity);
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            const qint64 i = s.integer(0);
            if (i != 0 && i != 1)
                continue;
            InsurerDetails& d = out.insurer[size_t(i)];
            // A number outside the known statuses is brought to the nearest one, so that the value
            // can be used as an index: 14 becomes 11, which is Closed.
            d.status = ClaimStatus(qBound<qint64>(0, s.integer(1), qint64(ClaimStatusCount - 1)));
            d.claimNumber = s.text(2);
            d.eobDate = s.date(3);
            d.denialReason = s.text(4);
        }
        if (rc != SQLITE_DONE)
            return failure(QStringLiteral("reading the details"));
    }
    {
        Stmt s(db_, "SELECT paid_date, method, amount FROM household_payment WHERE claim = ?");
        s.bind(1, identity);
        const int rc = s.step();
        if (rc == SQLITE_ROW) {
            HouseholdPayment p;
            p.date = s.date(0);
            p.method = PaymentMethod(qBound<qint64>(1, s.integer(1), qint64(6)));
            // An amount that was never entered stays without a value, which is different from an
            // amount of 0.
            if (!s.isNull(2))
                p.amount = s.integer(2);
            out.payment = p;
        } else if (rc != SQLITE_DONE) {
            return failure(QStringLiteral("reading the details"));
        }
    }
    {
        Stmt s(db_, "SELECT entry_date, text FROM log_entry WHERE claim = ? "
                    "ORDER BY entry_date DESC, id DESC");
        s.bind(1, identity);
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            out.log.push_back({s.date(0), s.text(1)});
        if (rc != SQLITE_DONE)
            return failure(QStringLiteral("reading the details"));
    }
    {
        Stmt s(db_, "SELECT miles_tenths, parking, tolls FROM trip WHERE claim = ?");
        s.bind(1, identity);
        const int rc = s.step();
        if (rc == SQLITE_ROW)
            out.trip = {s.integer(0), s.integer(1), s.integer(2)};
        else if (rc != SQLITE_DONE)
            return failure(QStringLiteral("reading the details"));
    }
    {
        Stmt s(db_, "SELECT paid_date, amount, source FROM reimbursement WHERE claim = ? "
                    "ORDER BY paid_date, id");
        s.bind(1, identity);
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            out.reimbursements.push_back(
                {s.date(0), s.integer(1),
                 s.integer(2) == 2 ? ReimbursementSource::Fsa : ReimbursementSource::Hsa});
        if (rc != SQLITE_DONE)
            return failure(QStringLiteral("reading the details"));
    }
    return FileStatus::success();
}

// Replaces the details of an identity: the old rows are deleted, then those that hold something
// are inserted. It must run inside a transaction, or a failure half-way would lose the old rows.
// Documents are not touched; they have their own functions.
FileStatus DetailsDb::writeDetails(qint64 identity, const ClaimDetails& d, bool fresh) {
    // A fresh identity is above every claim any table names: it has no rows
    // to clear.
    for (const char* sql :
         {"DELETE FROM insurer_status WHERE claim = ?",
          "DELETE FROM household_payment WHERE claim = ?", "DELETE FROM log_entry WHERE claim = ?",
          "DELETE FROM trip WHERE claim = ?", "DELETE FROM reimbursement WHERE claim = ?"}) {
        if (fresh)
            break;
        Stmt s(*statements_, db_, sql);
        s.bind(1, identity);
        if (!s.run())
            return failure(QStringLiteral("writing the details"));
    }
    if (d.insurer[0] != InsurerDetails{} || d.insurer[1] != InsurerDetails{}) {
        Stmt s(*statements_, db_, "INSERT INTO insurer_status VALUES(?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < 2; ++i) {
            const InsurerDetails& in = d.insurer[size_t(i)];
            // An insurer with only default values gets no row, and readDetails turns the missing
            // row back into those defaults.
            if (in == InsurerDetails{})
                continue;
            s.bind(1, identity);
            s.bind(2, qint64(i));
            s.bind(3, qint64(in.status));
            s.bind(4, in.claimNumber);
            s.bindDate(5, in.eobDate);
            s.bind(6, in.denialReason);
            if (!s.run())
                return failure(QStringLiteral("writing the details"));
        }
    }
    if (d.payment) {
        Stmt s(*statements_, db_, "INSERT INTO household_payment VALUES(?, ?, ?, ?)");
        s.bind(1, identity);
        s.bind(2, isoText(d.payment->date));
        s.bind(3, qint64(d.payment->method));
        if (d.payment->amount)
            s.bind(4, *d.payment->amount);
        else
            s.bindNull(4);
        if (!s.run())
            return failure(QStringLiteral("writing the details"));
    }
    if (!d.log.empty()) {
        // Newest first as given; within a date the later id is the newer.
        Stmt s(*statements_, db_, "INSERT INTO log_entry(claim, entry_date, text) VALUES(?, ?, ?)");
        // Written from the oldest to the newest, so that ids rise with age. For a log given as B,
        // A on one date, A gets the lower id and B the higher; readDetails sorts by id downwards
        // and gives B, A again.
        for (auto it = d.log.rbegin(); it != d.log.rend(); ++it) {
            s.bind(1, identity);
            s.bind(2, isoText(it->date));
            s.bind(3, it->text);
            if (!s.run())
                return failure(QStringLiteral("writing the details"));
        }
    }
    if (!d.trip.isEmpty()) {
        Stmt s(*statements_, db_, "INSERT INTO trip VALUES(?, ?, ?, ?)");
        s.bind(1, identity);
        s.bind(2, d.trip.milesTenths);
        s.bind(3, d.trip.parking);
        s.bind(4, d.trip.tolls);
        if (!s.run())
            return failure(QStringLiteral("writing the details"));
    }
    if (!d.reimbursements.empty()) {
        Stmt s(*statements_, db_,
               "INSERT INTO reimbursement(claim, paid_date, amount, source) "
               "VALUES(?, ?, ?, ?)");
        for (const Reimbursement& r : d.reimbursements) {
            s.bind(1, identity);
            s.bind(2, isoText(r.date));
            s.bind(3, r.amount);
            s.bind(4, qint64(r.from));
            if (!s.run())
                return failure(QStringLiteral("writing the details"));
        }
    }
    return FileStatus::success();
}

// Empty details with success mean that there are none, that the pairing is not verified, or that
// the claim given is not the one the details were stored for. Only a failed read is an error.
FileStatus DetailsDb::read(int position, const ClaimRecord& claim, ClaimDetails& out) {
    out = {};
    if ((state_ != State::Open && state_ != State::ReadOnly) || !verified_)
        return FileStatus::success();
    const qint64 id = identityAt(position);
    if (id == 0 || !fingerprintMatches(id, claim))
        return FileStatus::success();
    FileStatus st = readDetails(id, out);
    if (!st)
        out = {};
    return st;
}

// Writes the details of one claim, after checking that the caller's copy agrees with the claim
// file at that position. A screen that still shows a claim since moved or changed is refused, and
// nothing is written.
FileStatus DetailsDb::write(int position, const ClaimRecord& claim, const ClaimDetails& details,
                            QByteArrayView claimBytes) {
    const int count = int(claimBytes.size() / ClaimRecord::Size);
    if (position < 1 || position > count ||
        std::memcmp(claimBytes.data() + qsizetype(position - 1) * ClaimRecord::Size +
                        FingerprintOffset,
                    claim.data() + FingerprintOffset, FingerprintSize) != 0)
        return FileStatus::failure(path(), QStringLiteral("the claim is not the one in the claim "
                                                          "file"));
    // With a single pair this takes the same path as an import, including the making of the file
    // and the repair of the pairing.
    return writeMany({{position, details}}, claimBytes);
}

// Writes the details of many claims as one change: either every claim gets its new details or none
// does. Empty details delete what was stored. The pairing row is written once at the end, not for
// every claim.
FileStatus DetailsDb::writeMany(const std::vector<std::pair<int, ClaimDetails>>& details,
                                QByteArrayView claimBytes) {
    // With no file and nothing to store there is nothing to do; a data folder without details gets
    // no file merely because a claim was saved.
    if (state_ == State::Missing && std::all_of(details.begin(), details.end(),
                                                [](const auto& d) { return d.second.isEmpty(); }))
        return FileStatus::success();
    // A file made here gets its pairing in the same change as the details.
    if (FileStatus st = ensureOpen(claimBytes, true); !st)
        return st;
    const int count = int(claimBytes.size() / ClaimRecord::Size);
    for (const auto& [position, d] : details)
        if (position < 1 || position > count)
            return FileStatus::failure(path(), QStringLiteral("no claim %1").arg(position));
    // A claim file changed by a path that did not keep the pairing in step
    // is paired again first.
    bool inStep = count == int(identities_.size());
    for (size_t i = 0; inStep && i < details.size(); ++i) {
        const int p = details[i].first;
        inStep = hashes_[size_t(p - 1)] ==
                 fingerprintHash(claimBytes.data() + qsizetype(p - 1) * ClaimRecord::Size);
    }
    if (!inStep)
        if (FileStatus st = verify(claimBytes); !st)
            return st;
    if (count != int(identities_.size()))
        return FileStatus::failure(path(), QStringLiteral("the pairing is not in step"));
    // Identities are handed out in memory as the loop goes on. If any step fails they must all be
    // taken back, or the pairing would name rows that the rollback removed.
    const std::vector<qint64> oldIdentities = identities_;
    const auto undo = [&](FileStatus st) {
        rollback();
        identities_ = oldIdentities;
        return st;
    };
    if (!begin())
        return undo(failure(QStringLiteral("starting a change")));
    bool pairingChanged = false;
    qint64 lastId = -1;
    for (const auto& [position, d] : details) {
        const ClaimRecord claim =
            ClaimRecord::fromBytes(claimBytes.data() + qsizetype(position - 1) * ClaimRecord::Size);
        // Read inside the loop on purpose: if a position occurs twice, the second round finds the
        // identity given in the first, and its details replace the earlier ones.
        qint64 id = identityAt(position);
        // An identity the file does not hold (a damaged file) has nothing to
        // keep: the claim is given a new one.
        if (id != 0 && !identityExists(id)) {
            identities_[size_t(position - 1)] = 0;
            id = 0;
            pairingChanged = true;
        }
        // The hashes agreed with the claim file above; this compares the fingerprint in the
        // identity's own row, so details are not written over those of another claim.
        if (id != 0 && !fingerprintMatches(id, claim))
            return undo(FileStatus::failure(path(), QStringLiteral("the pairing is not in step")));
        if (d.isEmpty()) {
            // A claim with documents keeps its identity for them.
            if (id != 0 && hasDocuments(id)) {
                // Writing empty details clears the other tables and leaves the identity and its
                // documents.
                if (FileStatus st = writeDetails(id, d); !st)
                    return undo(st);
            } else if (id != 0) {
                // Takes the claim's rows in the other tables along through the foreign keys; the
                // position then has to go back to 0, or the pairing would name a row that is gone.
                Stmt del(*statements_, db_, "DELETE FROM claim_identity WHERE id = ?");
                del.bind(1, id);
                if (!del.run())
                    return undo(failure(QStringLiteral("writing the details")));
                identities_[size_t(position - 1)] = 0;
                pairingChanged = true;
            }
            continue;
        }
        const bool fresh = id == 0;
        if (id == 0) {
            // Above every identity the pairing or any table names, so that
            // no position of a damaged pairing can already name it and no
            // row left without its identity in a damaged file belongs to it
            // (found once: the identities given here follow it).
            if (lastId < 0) {
                lastId =
                    qMax<qint64>(0, identities_.empty() ? 0
                                                        : *std::max_element(identities_.begin(),
                                                                            identities_.end()));
                // A table without rows gives a null maximum, which integer() reads as 0. If the
                // pairing goes up to 7 and a leftover log entry names 9, the first new identity is
                // 10 and the next 11.
                Stmt m(db_, "SELECT max(id) FROM claim_identity UNION ALL "
                            "SELECT max(claim) FROM insurer_status UNION ALL "
                            "SELECT max(claim) FROM household_payment UNION ALL "
                            "SELECT max(claim) FROM log_entry UNION ALL "
                            "SELECT max(claim) FROM trip UNION ALL "
                            "SELECT max(claim) FROM reimbursement UNION ALL "
                            "SELECT max(claim) FROM claim_document");
                int rc;
                while ((rc = m.step()) == SQLITE_ROW)
                    lastId = qMax(lastId, m.integer(0));
                if (rc != SQLITE_DONE)
                    return undo(failure(QStringLiteral("writing the details")));
            }
            Stmt ins(*statements_, db_, "INSERT INTO claim_identity(id, fingerprint) VALUES(?, ?)");
            ins.bind(1, ++lastId);
            ins.bindBlob(2, QByteArrayView(claim.data() + FingerprintOffset, FingerprintSize));
            if (!ins.run())
                return undo(failure(QStringLiteral("writing the details")));
            // The id column is the table's row number, so this is the id just bound.
            id = sqlite3_last_insert_rowid(db_);
            identities_[size_t(position - 1)] = id;
            pairingChanged = true;
        }
        if (FileStatus st = writeDetails(id, d, fresh); !st)
            return undo(st);
    }
    // A new file needs its pairing stored even if every identity stayed as it was, since so far it
    // holds a pairing of no claims.
    if (pairingChanged || pairingToStore_)
        if (FileStatus st = storePairing(); !st)
            return undo(st);
    if (FileStatus st = commit(); !st) {
        // commit() has already rolled back, so only the memory is left to restore.
        identities_ = oldIdentities;
        return st;
    }
    return FileStatus::success();
}

// Tells whether the pairing fits this snapshot of the claims, without reading the database. The
// first call for a snapshot works out every hash; later ones recognize the same bytes by their
// address and size.
bool DetailsDb::pairedWith(const QByteArray& claimBytes) {
    if (!verified_ || (state_ != State::Open && state_ != State::ReadOnly))
        return false;
    // The kept copy holds the snapshot's bytes: the same data is the same
    // claims, for a shared byte array copies itself before it changes.
    if (!pairedSnapshot_.isNull() && pairedSnapshot_.constData() == claimBytes.constData() &&
        pairedSnapshot_.size() == claimBytes.size())
        return true;
    if (fingerprintHashes(claimBytes) != hashes_)
        return false;
    // Keeping a share of the array is what makes the comparison by address hold: the memory cannot
    // be freed and given to other claims while it is kept here.
    pairedSnapshot_ = claimBytes;
    return true;
}

// The statuses the follow-up needs, read once and kept until the next change or load of the
// pairing. Positions with another status hold the default one. The answer is shared, so a caller
// can go on using it after it has been dropped here; null means that the read failed.
std::shared_ptr<const std::vector<PositionStatus>> DetailsDb::followUpStatuses() {
    if (followUpStatuses_)
        return followUpStatuses_;
    auto statuses = std::make_shared<std::vector<PositionStatus>>();
    if (!readStatuses(int(identities_.size()), *statuses,
                      {ClaimStatus::InfoRequested, ClaimStatus::Denied, ClaimStatus::Closed}))
        return nullptr;
    followUpStatuses_ = statuses;
    return followUpStatuses_;
}

// Payments, trips and repayments for every claim, kept for one snapshot of the claims. begin(),
// loadPairing() and storePairing() drop it, so a change of details is seen even when the claims
// are the same. Insurer statuses and logs are left out.
std::shared_ptr<const std::vector<ClaimDetails>>
DetailsDb::moneyDetails(const QByteArray& claimBytes) {
    // The same data is the same claims: a shared byte array copies itself
    // before it changes, and the copy kept here holds the bytes.
    if (moneyDetails_ && moneyDetailsFor_.constData() == claimBytes.constData() &&
        moneyDetailsFor_.size() == claimBytes.size())
        return moneyDetails_;
    auto all = std::make_shared<std::vector<ClaimDetails>>();
    if (!readAll(claimBytes, *all, true))
        return nullptr;
    moneyDetails_ = all;
    moneyDetailsFor_ = claimBytes;
    return moneyDetails_;
}

// Fills one entry for each claim, the first at index 0. Instead of one query for each claim it
// goes through each table once and looks up the place of each row, which is much less work for a
// large file. With moneyOnly the insurer and log tables are skipped.
FileStatus DetailsDb::readAll(QByteArrayView claimBytes, std::vector<ClaimDetails>& out,
                              bool moneyOnly) {
    const int count = int(claimBytes.size() / ClaimRecord::Size);
    out.assign(size_t(count), ClaimDetails{});
    if ((state_ != State::Open && state_ != State::ReadOnly) || !verified_)
        return FileStatus::success();
    // Identities of the positions whose fingerprint is the claim's.
    QHash<qint64, int> candidate;
    // Limited to the positions both the pairing and the claim bytes have, so fingerprintAt never
    // reads past the end.
    for (size_t i = 0; i < identities_.size() && int(i) < count; ++i)
        if (identities_[i] != 0)
            candidate.insert(identities_[i], int(i));
    if (candidate.isEmpty())
        return FileStatus::success();
    QHash<qint64, int> at;
    const auto fingerprintAt = [&](int i) {
        return QByteArrayView(claimBytes.data() + qsizetype(i) * ClaimRecord::Size +
                                  FingerprintOffset,
                              FingerprintSize);
    };
    {
        Stmt s(db_, "SELECT id, fingerprint FROM claim_identity");
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            const qint64 id = s.integer(0);
            const auto c = candidate.constFind(id);
            if (c == candidate.cend())
                continue;
            const auto mem = pairedInMemory_.constFind(id);
            const QByteArrayView fp =
                mem != pairedInMemory_.cend() ? QByteArrayView(*mem) : s.blobView(1);
            // Only identities whose fingerprint agrees are taken over; rows of the others find no
            // place in "at" and are passed over. This is the rule of read(), applied to the whole
            // file. The view of the blob is used before the next step, which would end it.
            if (fp == fingerprintAt(*c))
                at.insert(id, *c);
        }
        if (rc != SQLITE_DONE)
            return failure(QStringLiteral("reading the claims' identities"));
    }
    const auto fail = [&] {
        // Makes the answer blank again, so that a failed read does not leave some claims with
        // details and others without.
        out.assign(size_t(count), ClaimDetails{});
        return failure(QStringLiteral("reading the details"));
    };
    if (!moneyOnly) {
        Stmt s(db_, "SELECT claim, insurer, status, claim_number, eob_date, denial_reason "
                    "FROM insurer_status");
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            const auto p = at.constFind(s.integer(0));
            const qint64 i = s.integer(1);
            if (p == at.cend() || (i != 0 && i != 1))
                continue;
            InsurerDetails& d = out[size_t(*p)].insurer[size_t(i)];
            d.status = ClaimStatus(qBound<qint64>(0, s.integer(2), qint64(ClaimStatusCount - 1)));
            d.claimNumber = s.text(3);
            d.eobDate = s.date(4);
            d.denialReason = s.text(5);
        }
        if (rc != SQLITE_DONE)
            return fail();
    }
    {
        Stmt s(db_, "SELECT claim, paid_date, method, amount FROM household_payment");
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            const auto p = at.constFind(s.integer(0));
            if (p == at.cend())
                continue;
            HouseholdPayment pay;
            pay.date = s.date(1);
            pay.method = PaymentMethod(qBound<qint64>(1, s.integer(2), qint64(6)));
            if (!s.isNull(3))
                pay.amount = s.integer(3);
            out[size_t(*p)].payment = pay;
        }
        if (rc != SQLITE_DONE)
            return fail();
    }
    if (!moneyOnly) {
        // Sorted within each claim as in readDetails, so that both give the log in the same order.
        Stmt s(db_, "SELECT claim, entry_date, text FROM log_entry "
                    "ORDER BY claim, entry_date DESC, id DESC");
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            if (const auto p = at.constFind(s.integer(0)); p != at.cend())
                out[size_t(*p)].log.push_back({s.date(1), s.text(2)});
        if (rc != SQLITE_DONE)
            return fail();
    }
    {
        Stmt s(db_, "SELECT claim, miles_tenths, parking, tolls FROM trip");
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            if (const auto p = at.constFind(s.integer(0)); p != at.cend())
                out[size_t(*p)].trip = {s.integer(1), s.integer(2), s.integer(3)};
        if (rc != SQLITE_DONE)
            return fail();
    }
    {
        Stmt s(db_, "SELECT claim, paid_date, amount, source FROM reimbursement "
                    "ORDER BY claim, paid_date, id");
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            if (const auto p = at.constFind(s.integer(0)); p != at.cend())
                out[size_t(*p)].reimbursements.push_back(
                    {s.date(1), s.integer(2),
                     s.integer(3) == 2 ? ReimbursementSource::Fsa : ReimbursementSource::Hsa});
        if (rc != SQLITE_DONE)
            return fail();
    }
    return FileStatus::success();
}

// The statuses of both insurers by position, for the first claimCount claims; "only" limits which
// statuses are read, and an empty list reads every one. Fingerprints are not compared here: the
// reader relies on the pairing having been verified.
FileStatus DetailsDb::readStatuses(int claimCount, std::vector<PositionStatus>& out,
                                   const std::vector<ClaimStatus>& only) {
    out.assign(size_t(qMax(0, claimCount)), PositionStatus{});
    if ((state_ != State::Open && state_ != State::ReadOnly) || !verified_)
        return FileStatus::success();
    // Identity -> position index, as a table where the identities are dense
    // (as they are, numbered as the details were first written).
    qint64 maxId = 0;
    for (size_t i = 0; i < identities_.size() && i < out.size(); ++i)
        maxId = qMax(maxId, identities_[i]);
    if (maxId == 0)
        return FileStatus::success();
    // A table costs memory by the highest identity, not by the number of claims. For 1000 claims
    // it is used up to identity 5024; above that a few high numbers would waste space, and the
    // hash takes over.
    const bool dense = maxId <= qint64(4 * identities_.size() + 1024);
    std::vector<int> table;
    QHash<qint64, int> sparse;
    // One place more than the highest identity, so that the identity itself is the index; -1 marks
    // identities that stand at no position.
    if (dense)
        table.assign(size_t(maxId) + 1, -1);
    for (size_t i = 0; i < identities_.size() && i < out.size(); ++i)
        if (identities_[i] > 0) {
            if (dense)
                table[size_t(identities_[i])] = int(i);
            else
                sparse.insert(identities_[i], int(i));
        }
    const auto positionOf = [&](qint64 id) {
        // Rows may name identities above maxId, such as details without a claim, so the range is
        // tested before the table is read.
        if (dense)
            return id > 0 && id <= maxId ? table[size_t(id)] : -1;
        return sparse.value(id, -1);
    };
    QByteArray sql = "SELECT claim, insurer, status, eob_date FROM insurer_status";
    if (!only.empty()) {
        QByteArrayList numbers;
        for (ClaimStatus st : only)
            numbers << QByteArray::number(int(st));
        // The numbers come from the enumeration, so they can stand in the text; SQLite has no
        // single parameter for a list. The filter on status can use the index
        // insurer_status_by_status.
        sql += " WHERE status IN (" + numbers.join(',') + ")";
    }
    Stmt s(db_, sql.constData());
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        const int at = positionOf(s.integer(0));
        const qint64 i = s.integer(1);
        if (at < 0 || (i != 0 && i != 1))
            continue;
        PositionStatus& p = out[size_t(at)];
        p.status[size_t(i)] =
            ClaimStatus(qBound<qint64>(0, s.integer(2), qint64(ClaimStatusCount - 1)));
        p.eobDate[size_t(i)] = s.isoDate(3);
    }
    if (rc != SQLITE_DONE)
        return failure(QStringLiteral("reading the statuses"));
    // A second query, because a claim can have an attached document of this kind with no insurer
    // row at all. DISTINCT gives one row for a claim with several.
    const QByteArray eobSql = "SELECT DISTINCT claim FROM claim_document WHERE kind = " +
                              QByteArray::number(int(DocumentKind::Eob));
    Stmt eob(db_, eobSql.constData());
    while ((rc = eob.step()) == SQLITE_ROW)
        if (const int at = positionOf(eob.integer(0)); at >= 0)
            out[size_t(at)].eobAttached = true;
    if (rc != SQLITE_DONE)
        return failure(QStringLiteral("reading the documents"));
    return FileStatus::success();
}

// Maps the claim numbers of one insurer (0 or 1) to positions counted from 1. The numbers are
// trimmed, so text to be looked up must be trimmed as well. If two claims bear the same number,
// the one read last is kept.
FileStatus DetailsDb::readClaimNumbers(int insurer, QHash<QString, int>& out) {
    out.clear();
    if ((state_ != State::Open && state_ != State::ReadOnly) || !verified_)
        return FileStatus::success();
    QHash<qint64, int> position;
    for (size_t i = 0; i < identities_.size(); ++i)
        if (identities_[i] > 0)
            position.insert(identities_[i], int(i) + 1);
    if (position.isEmpty())
        return FileStatus::success();
    Stmt s(db_, "SELECT claim, claim_number FROM insurer_status "
                "WHERE insurer = ? AND claim_number <> ''");
    s.bind(1, qint64(insurer));
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        if (const int p = position.value(s.integer(0), 0); p > 0)
            out.insert(s.text(1).trimmed(), p);
    if (rc != SQLITE_DONE)
        return failure(QStringLiteral("reading the claim numbers"));
    return FileStatus::success();
}

// ---- details without a claim ----

FileStatus DetailsDb::withoutClaim(std::vector<DetailsWithoutClaim>& out) {
    out.clear();
    if ((state_ != State::Open && state_ != State::ReadOnly) || !verified_)
        return FileStatus::success();
    QSet<qint64> paired;
    for (qint64 id : identities_)
        if (id != 0)
            paired.insert(id);
    // Gathered first, so that the query over the identities is finished before readDetails runs
    // its own for each of them.
    std::vector<std::pair<qint64, QByteArray>> lone;
    {
        Stmt s(db_, "SELECT id, fingerprint FROM claim_identity ORDER BY id");
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            if (!paired.contains(s.integer(0)))
                lone.emplace_back(s.integer(0), s.blob(1));
        if (rc != SQLITE_DONE)
            return failure(QStringLiteral("reading the claims' identities"));
    }
    for (const auto& [id, fp] : lone) {
        DetailsWithoutClaim d;
        d.identity = id;
        // The claim is gone, but its fingerprint was cut from the record and can be put back at
        // the same offset. Only those fields of the claim are filled; the record number is set to
        // 0, as it stands at no position.
        if (fp.size() == FingerprintSize)
            std::memcpy(d.claim.data() + FingerprintOffset, fp.constData(), FingerprintSize);
        d.claim.setRecordNumber(0);
        if (FileStatus st = readDetails(id, d.details); !st)
            return st;
        out.push_back(std::move(d));
    }
    return FileStatus::success();
}

// Gives details without a claim to a claim that has none. Both sides are checked first, since an
// identity may stand at one position only. The fingerprint is replaced by that of the new claim,
// or fingerprintMatches would refuse the details at the next read.
FileStatus DetailsDb::attach(qint64 identity, int position, const ClaimRecord& claim,
                             QByteArrayView claimBytes) {
    if (FileStatus st = ensureOpen(claimBytes); !st)
        return st;
    if (position < 1 || position > int(identities_.size()))
        return FileStatus::failure(path(), QStringLiteral("no such claim"));
    if (identityAt(position) != 0)
        return FileStatus::failure(path(), QStringLiteral("the claim has details already"));
    for (qint64 id : identities_)
        if (id == identity)
            return FileStatus::failure(path(), QStringLiteral("the details belong to a claim"));
    const std::vector<qint64> old = identities_;
    if (!begin())
        return failure(QStringLiteral("starting a change"));
    Stmt u(db_, "UPDATE claim_identity SET fingerprint = ?, previous_fingerprint = NULL "
                "WHERE id = ?");
    u.bindBlob(1, claimFingerprint(claim.data()));
    u.bind(2, identity);
    // An UPDATE that finds no row also succeeds, so the number of changed rows is what shows that
    // the identity exists.
    FileStatus st = u.run() && sqlite3_changes(db_) == 1
                        ? FileStatus::success()
                        : failure(QStringLiteral("attaching the details"));
    if (st) {
        identities_[size_t(position - 1)] = identity;
        st = storePairing();
    }
    if (st)
        st = commit();
    if (!st) {
        rollback();
        identities_ = old;
    }
    return st;
}

// Deletes details that belong to no claim; those of a claim are refused here. It does not open the
// file: the identity came from withoutClaim(), which needs it open as well. An identity that is
// already gone counts as success.
FileStatus DetailsDb::discard(qint64 identity) {
    if (state_ != State::Open)
        return FileStatus::failure(path(),
                                   message_.isEmpty() ? QStringLiteral("not open") : message_);
    for (qint64 id : identities_)
        if (id == identity)
            return FileStatus::failure(path(), QStringLiteral("the details belong to a claim"));
    if (!begin())
        return failure(QStringLiteral("starting a change"));
    Stmt d(db_, "DELETE FROM claim_identity WHERE id = ?");
    d.bind(1, identity);
    if (!d.run()) {
        const FileStatus st = failure(QStringLiteral("discarding the details"));
        rollback();
        return st;
    }
    return commit();
}

// ---- profiles ----

FileStatus DetailsDb::setProfiles(const std::array<InsurerProfile, 2>& p,
                                  QByteArrayView claimBytes) {
    if (FileStatus st = ensureOpen(claimBytes); !st)
        return st;
    if (!begin())
        return failure(QStringLiteral("starting a change"));
    Stmt s(db_, "INSERT OR REPLACE INTO insurer_profile VALUES(?, ?, ?, ?)");
    for (int i = 0; i < 2; ++i) {
        s.bind(1, qint64(i));
        s.bind(2, p[size_t(i)].name);
        // The table refuses periods of 0 days or fewer, so anything below 1 is stored as 1 instead
        // of failing the whole change.
        s.bind(3, qint64(qMax(1, p[size_t(i)].filingDays)));
        s.bind(4, qint64(qMax(1, p[size_t(i)].appealDays)));
        if (!s.run()) {
            const FileStatus st = failure(QStringLiteral("writing the insurers"));
            rollback();
            return st;
        }
    }
    if (FileStatus st = commit(); !st)
        return st;
    profiles_ = p;
    return FileStatus::success();
}

// ---- the whole file ----

FileStatus DetailsDb::integrityCheck(QStringList& problems) {
    problems.clear();
    if (state_ == State::Damaged) {
        problems << message_;
        return FileStatus::success();
    }
    if (!db_)
        return FileStatus::success();
    Stmt s(db_, "PRAGMA integrity_check");
    int rc;
    // SQLite answers with the single row "ok" for a sound file, and with one row for each problem
    // otherwise.
    while ((rc = s.step()) == SQLITE_ROW)
        if (s.text(0) != QLatin1String("ok"))
            problems << s.text(0);
    if (rc != SQLITE_DONE)
        problems << QString::fromUtf8(sqlite3_errmsg(db_));
    // integrity_check does not look at foreign keys. This query names the table of each row whose
    // claim is not in claim_identity.
    Stmt f(db_, "PRAGMA foreign_key_check");
    while ((rc = f.step()) == SQLITE_ROW)
        problems << QStringLiteral("a row of %1 belongs to no claim").arg(f.text(0));
    return FileStatus::success();
}

// Copies the database into memory and writes the result as one block of bytes. SQLite's backup
// gives a consistent copy of the open file, which copying the file itself would not promise during
// a change. Without an open file there is nothing to copy, and that is success.
FileStatus DetailsDb::backupTo(const QString& target) {
    if (!db_ || (state_ != State::Open && state_ != State::ReadOnly))
        return FileStatus::success();
    sqlite3* mem = nullptr;
    if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(mem);
        return FileStatus::failure(target, QStringLiteral("out of memory"));
    }
    // Closes the copy in memory on each return from here on.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(mem, sqlite3_close_v2);
    sqlite3_backup* b = sqlite3_backup_init(mem, "main", db_, "main");
    if (!b)
        return failure(QStringLiteral("copying the details"));
    // -1 copies every page in one step, so SQLITE_DONE is the only good result.
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        return failure(QStringLiteral("copying the details"));
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(mem, "main", &size, 0);
    if (!bytes)
        return FileStatus::failure(target, QStringLiteral("out of memory"));
    const FileStatus st =
        fileops::replace(target, target + QStringLiteral(".tmp"),
                         QByteArrayView(reinterpret_cast<const char*>(bytes), qsizetype(size)));
    // sqlite3_serialize hands over memory of its own, which has to be freed with sqlite3_free once
    // the bytes are written.
    sqlite3_free(bytes);
    return st;
}

// Overwrites the details with those of a backup, through the open connection and not by replacing
// the file beneath it. The pairing in memory belongs to the old contents, so it is given up at the
// start and loaded again by open() at the end; verify() must follow before details are read by
// position.
FileStatus DetailsDb::restoreFrom(const QString& copy) {
    invalidate();
    if (!fileops::exists(copy))
        return FileStatus::success(); // the copy had no details: those of now stay
    if (state_ == State::Damaged || state_ == State::ReadOnly)
        return FileStatus::failure(path(), message_);
    // The copy needs an open database to go into, so an empty one is made first.
    if (state_ == State::Missing) {
        if (FileStatus st = fileops::ensureExists(path()); !st)
            return st;
        if (FileStatus st = open(); !st)
            return st;
        if (state_ != State::Open)
            return FileStatus::failure(path(), message_);
    }
    sqlite3* src = nullptr;
    const QByteArray name = QFile::encodeName(copy);
    if (sqlite3_open_v2(name.constData(), &src, SQLITE_OPEN_READONLY, sqlitevfs::name()) !=
        SQLITE_OK) {
        FileStatus st = FileStatus::failure(copy, QString::fromUtf8(sqlite3_errmsg(src)));
        sqlite3_close_v2(src);
        return st;
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(src, sqlite3_close_v2);
    sqlite3_backup* b = sqlite3_backup_init(db_, "main", src, "main");
    if (!b)
        return failure(QStringLiteral("putting the details back"));
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        // Damage is reported against the copy, so that the user does not take the file in use for
        // the broken one.
        FileStatus st = isDamage(rc) ? FileStatus::failure(copy, QStringLiteral("damaged copy"))
                                     : failure(QStringLiteral("putting the details back"));
        return st;
    }
    // The copy is closed before the file is opened again.
    guard.reset();
    // Read the file as it is now (its schema, pairing and insurers).
    return open();
}

// ---- documents ----

bool DetailsDb::hasDocuments(qint64 identity) {
    Stmt s(db_, "SELECT 1 FROM claim_document WHERE claim = ? LIMIT 1");
    s.bind(1, identity);
    return s.step() == SQLITE_ROW;
}

namespace {
// The columns read by every documents' query: hash, ext, kind, file_name,
// added, size from column `first` on.
DocumentRef documentAt(const Stmt& s, int first) {
    DocumentRef d;
    d.hash = s.text(first);
    // An extension that is not known is shown as a PDF, and a kind out of range is brought to the
    // nearest valid one, so a strange row does not hide the rest of the list.
    d.type = documentTypeFromExtension(s.text(first + 1)).value_or(DocumentType::Pdf);
    d.kind = DocumentKind(qBound(qint64(1), s.integer(first + 2), qint64(DocumentKindCount)));
    d.fileName = s.text(first + 3);
    d.added = s.date(first + 4);
    d.size = s.integer(first + 5);
    return d;
}
} // namespace

// The documents of one claim in the order they were added. The conditions are those of read():
// nothing, with success, if the pairing is not verified or the claim is not the one the documents
// were stored for.
FileStatus DetailsDb::documents(int position, const ClaimRecord& claim,
                                std::vector<DocumentRef>& out) {
    out.clear();
    if ((state_ != State::Open && state_ != State::ReadOnly) || !verified_)
        return FileStatus::success();
    const qint64 id = identityAt(position);
    if (id == 0 || !fingerprintMatches(id, claim))
        return FileStatus::success();
    Stmt s(db_, "SELECT hash, ext, kind, file_name, added, size FROM claim_document "
                "WHERE claim = ? ORDER BY seq");
    s.bind(1, id);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        out.push_back(documentAt(s, 0));
    if (rc != SQLITE_DONE) {
        out.clear();
        return failure(QStringLiteral("reading the documents"));
    }
    return FileStatus::success();
}

// Records a document for a claim; only the row is written here, not the document's bytes. A claim
// without an identity gets one, and the pairing is then stored in the same change. The same
// document twice on one claim is refused, while several claims may share it.
FileStatus DetailsDb::addDocument(int position, const ClaimRecord& claim, const DocumentRef& doc,
                                  QByteArrayView claimBytes) {
    if (!isDocumentHash(doc.hash))
        return FileStatus::failure(path(), QStringLiteral("not a document's hash"));
    const int count = int(claimBytes.size() / ClaimRecord::Size);
    if (position < 1 || position > count ||
        std::memcmp(claimBytes.data() + qsizetype(position - 1) * ClaimRecord::Size +
                        FingerprintOffset,
                    claim.data() + FingerprintOffset, FingerprintSize) != 0)
        return FileStatus::failure(path(), QStringLiteral("the claim is not the one in the claim "
                                                          "file"));
    if (FileStatus st = ensureOpen(claimBytes); !st)
        return st;
    // ensureOpen does not compare a pairing that was verified earlier, so a claim file of another
    // length is caught here, before the position is used as an index.
    if (count != int(identities_.size()))
        return FileStatus::failure(path(), QStringLiteral("the pairing is not in step"));
    const std::vector<qint64> oldIdentities = identities_;
    const auto undo = [&](FileStatus st) {
        rollback();
        identities_ = oldIdentities;
        return st;
    };
    if (!begin())
        return undo(failure(QStringLiteral("starting a change")));
    qint64 id = identityAt(position);
    // As for details: an identity the file does not hold gets a new one.  A
    // read that fails is no answer: the change stops there.
    if (id != 0) {
        Stmt has(db_, "SELECT 1 FROM claim_identity WHERE id = ?");
        has.bind(1, id);
        const int rc = has.step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return undo(failure(QStringLiteral("reading the claims' identities")));
        if (rc == SQLITE_DONE) {
            identities_[size_t(position - 1)] = 0;
            id = 0;
        }
    }
    if (id != 0 && !fingerprintMatches(id, claim))
        return undo(FileStatus::failure(path(), QStringLiteral("the pairing is not in step")));
    if (id == 0) {
        // Above every identity the pairing or the table names.
        qint64 next = *std::max_element(identities_.begin(), identities_.end());
        {
            Stmt m(db_, "SELECT max(id) FROM claim_identity");
            if (m.step() == SQLITE_ROW)
                next = qMax(next, m.integer(0));
        }
        Stmt ins(db_, "INSERT INTO claim_identity(id, fingerprint) VALUES(?, ?)");
        ins.bind(1, qMax<qint64>(next, 0) + 1);
        ins.bindBlob(2, claimFingerprint(claim.data()));
        if (!ins.run())
            return undo(failure(QStringLiteral("writing the documents")));
        id = sqlite3_last_insert_rowid(db_);
        identities_[size_t(position - 1)] = id;
        if (FileStatus st = storePairing(); !st)
            return undo(st);
    }
    {
        // The primary key would refuse the second copy as well; asking first gives a message that
        // names the file.
        Stmt has(db_, "SELECT 1 FROM claim_document WHERE claim = ? AND hash = ?");
        has.bind(1, id);
        has.bind(2, doc.hash);
        const int rc = has.step();
        if (rc == SQLITE_ROW)
            return undo(FileStatus::failure(doc.fileName,
                                            QStringLiteral("the claim has this document already")));
        // A failed read may have ended the change: nothing more is written
        // outside it.
        if (rc != SQLITE_DONE || sqlite3_get_autocommit(db_))
            return undo(failure(QStringLiteral("reading the documents")));
    }
    // seq is one more than the highest of this claim, or 1 for its first document; with 1, 2 and 4
    // present the next is 5. ?1 uses the identity bound as the first parameter again, so it is
    // bound only once.
    Stmt ins(db_, "INSERT INTO claim_document(claim, hash, ext, kind, file_name, added, size, seq) "
                  "VALUES(?, ?, ?, ?, ?, ?, ?, (SELECT coalesce(max(seq), 0) + 1 FROM "
                  "claim_document WHERE claim = ?1))");
    ins.bind(1, id);
    ins.bind(2, doc.hash);
    ins.bind(3, documentExtension(doc.type));
    ins.bind(4, qint64(doc.kind));
    ins.bind(5, doc.fileName);
    ins.bind(6, isoText(doc.added));
    ins.bind(7, doc.size);
    if (!ins.run())
        return undo(failure(QStringLiteral("writing the documents")));
    if (FileStatus st = commit(); !st) {
        identities_ = oldIdentities;
        return st;
    }
    return FileStatus::success();
}

// Takes one document off a claim. The claim's identity stays, even if this was its last document
// and it has no other details. That the claim had no such document is no error; "found" tells the
// two apart.
FileStatus DetailsDb::removeDocument(int position, const ClaimRecord& claim, const QString& hash,
                                     QByteArrayView claimBytes, bool* found) {
    if (found)
        *found = false;
    // Without a file there is nothing to remove, and ensureOpen would create one.
    if (state_ == State::Missing && !fileops::exists(path()))
        return FileStatus::success();
    if (FileStatus st = ensureOpen(claimBytes); !st)
        return st;
    const qint64 id = identityAt(position);
    if (id == 0 || !fingerprintMatches(id, claim))
        return FileStatus::success();
    if (!begin())
        return failure(QStringLiteral("starting a change"));
    Stmt del(db_, "DELETE FROM claim_document WHERE claim = ? AND hash = ?");
    del.bind(1, id);
    del.bind(2, hash);
    if (!del.run()) {
        const FileStatus st = failure(QStringLiteral("writing the documents"));
        rollback();
        return st;
    }
    // Read directly after the deletion, as the count belongs to the connection's last change;
    // "found" is passed on only once the commit has succeeded.
    const bool removed = sqlite3_changes(db_) > 0;
    if (FileStatus st = commit(); !st)
        return st;
    if (found)
        *found = removed;
    return FileStatus::success();
}

// Counts the rows that name a document, details without a claim included, so that a file shared by
// several claims can be told from one no longer used. No positions are involved, so the pairing
// need not be verified. While the database is not open the count is 0, with success.
FileStatus DetailsDb::documentReferences(const QString& hash, int& count) {
    count = 0;
    if (state_ != State::Open && state_ != State::ReadOnly)
        return FileStatus::success();
    Stmt s(db_, "SELECT count(*) FROM claim_document WHERE hash = ?");
    s.bind(1, hash);
    if (s.step() != SQLITE_ROW)
        return failure(QStringLiteral("reading the documents"));
    count = int(s.integer(0));
    return FileStatus::success();
}

// Every document in the file with the position of its claim. Position 0 stands for documents whose
// identity is at no claim, and for all of them while the pairing is not verified; the documents
// themselves are listed either way.
FileStatus DetailsDb::allDocuments(std::vector<std::pair<int, DocumentRef>>& out) {
    out.clear();
    if (state_ != State::Open && state_ != State::ReadOnly)
        return FileStatus::success();
    QHash<qint64, int> position;
    if (verified_)
        for (size_t i = 0; i < identities_.size(); ++i)
            if (identities_[i] != 0)
                position.insert(identities_[i], int(i) + 1);
    Stmt s(db_, "SELECT claim, hash, ext, kind, file_name, added, size FROM claim_document "
                "ORDER BY claim, seq");
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        out.emplace_back(position.value(s.integer(0), 0), documentAt(s, 1));
    if (rc != SQLITE_DONE) {
        out.clear();
        return failure(QStringLiteral("reading the documents"));
    }
    return FileStatus::success();
}

} // namespace vx
