#pragma once
// The claims' details: "vorantix.db" in the data folder, an SQLite database
// beside the record files, which it never changes.
//
// Each claim that has details has an identity; the details (its status at
// each insurer, the household's payment, the dated log) hang off the
// identity, never off the record number.  The pairing of positions with
// identities is kept with the fingerprint hash of every position, so that
// one comparison tells whether the claim file is still the one the pairing
// was made for; where it is not (an older copy put back, another program
// writing the claim file, a run killed between the two files), the claims
// are paired again (store/claim_pairing.h).  A detail is read only when the
// identity's fingerprint is the claim's: never for the wrong claim.
//
// The file is written with a rollback journal (data folders live on synced
// and network folders, where a write-ahead log is not safe), synchronous
// FULL, foreign keys on, owner-only.  Its schema version is PRAGMA
// user_version, brought forward by migrations; a file of a newer version
// is opened read-only.  A damaged file never stops the program: the claims
// work, details are not shown, and the file is set aside only when the user
// agrees.
//
// The file is created when the first detail is written: a folder without
// details has no database, and its changes cost nothing here.

#include "platform/file_ops.h"
#include "store/claim_pairing.h"
#include "store/documents.h"
#include "store/money.h"
#include "store/records.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace vx {

namespace files {
inline constexpr const char* Details = "vorantix.db";
}

// A claim's status at one insurer.  The numbers are stored.
enum class ClaimStatus {
    NotFiled = 0,
    Sent = 1,
    Pending = 2,
    InfoRequested = 3,
    Paid = 4,
    PartlyPaid = 5,
    Denied = 6,
    Appealed1 = 7,
    Appealed2 = 8,
    Appealed3 = 9,
    PaidAfterAppeal = 10,
    Closed = 11,
};
constexpr int ClaimStatusCount = 12;
// "Not filed", "Sent", ... as the windows show them.
QString claimStatusText(ClaimStatus s);
// "not-filed", "sent", ... as the tool takes them.
QString claimStatusName(ClaimStatus s);
std::optional<ClaimStatus> claimStatusFromName(const QString& name);

// How the household paid the provider.  The numbers are stored.
enum class PaymentMethod { Cash = 1, Check = 2, Card = 3, Hsa = 4, Fsa = 5, Other = 6 };
QString paymentMethodText(PaymentMethod m); // "Cash", "Check", "Card", "HSA", "FSA", "Other"
QString paymentMethodName(PaymentMethod m); // "cash", ... "other"
std::optional<PaymentMethod> paymentMethodFromName(const QString& name);

struct InsurerDetails {
    ClaimStatus status = ClaimStatus::NotFiled;
    QString claimNumber;
    QDate eobDate; // null when not known
    QString denialReason;
    bool operator==(const InsurerDetails&) const = default;
};

struct HouseholdPayment {
    QDate date;
    PaymentMethod method = PaymentMethod::Cash;
    std::optional<Money> amount;
    bool operator==(const HouseholdPayment&) const = default;
};

struct LogEntry {
    QDate date;
    QString text;
    bool operator==(const LogEntry&) const = default;
};

// Where a repayment to the household came from.  The numbers are stored.
enum class ReimbursementSource { Hsa = 1, Fsa = 2 };
QString reimbursementSourceText(ReimbursementSource s); // "HSA", "FSA"
QString reimbursementSourceName(ReimbursementSource s); // "hsa", "fsa"
std::optional<ReimbursementSource> reimbursementSourceFromName(const QString& name);

// An expense paid out of pocket and repaid later (in part or whole) from a
// health savings or flexible spending account.
struct Reimbursement {
    QDate date;
    Money amount = 0;
    ReimbursementSource from = ReimbursementSource::Hsa;
    bool operator==(const Reimbursement&) const = default;
};

// The trip to the visit: miles driven (in tenths of a mile), parking and
// tolls.
struct TripCosts {
    qint64 milesTenths = 0;
    Money parking = 0;
    Money tolls = 0;
    bool isEmpty() const { return milesTenths == 0 && parking == 0 && tolls == 0; }
    bool operator==(const TripCosts&) const = default;
};

struct ClaimDetails {
    std::array<InsurerDetails, 2> insurer; // primary, secondary
    std::optional<HouseholdPayment> payment;
    std::vector<LogEntry> log; // newest first
    TripCosts trip;
    std::vector<Reimbursement> reimbursements; // oldest first
    bool isEmpty() const;
    bool operator==(const ClaimDetails&) const = default;
};

// What an insurer allows: the days from the service date to file a claim,
// and from the EOB date to appeal a denial.
struct InsurerProfile {
    QString name;
    int filingDays = 365;
    int appealDays = 180;
    bool operator==(const InsurerProfile&) const = default;
};
// The profiles offered by name.
std::vector<InsurerProfile> knownInsurerProfiles();

// Details kept for a claim that is no longer in the claim file.
struct DetailsWithoutClaim {
    qint64 identity = 0;
    ClaimRecord claim; // the claim as it was last paired (record number 0)
    ClaimDetails details;
};

// One claim's details as the follow-up needs them, for every position.
struct PositionStatus {
    std::array<ClaimStatus, 2> status{ClaimStatus::NotFiled, ClaimStatus::NotFiled};
    std::array<QDate, 2> eobDate;
    bool eobAttached = false; // a document of the kind EOB is attached
};

// Statements a connection keeps prepared (the writes of many claims in one
// change prepare each once).
struct DetailsStatements;

class DetailsDb {
  public:
    static constexpr int SchemaVersion = 3;

    enum class State {
        Missing,  // no file yet: no claim has details
        Open,     // read and written
        ReadOnly, // a newer schema: read, never written
        Damaged,  // not shown; see message()
    };

    explicit DetailsDb(const QString& dir);
    ~DetailsDb();
    DetailsDb(const DetailsDb&) = delete;
    DetailsDb& operator=(const DetailsDb&) = delete;

    QString path() const;
    // Opens the file when it exists (a missing one stays Missing).  A failure
    // to open or a damaged file leaves the state Damaged and the reason in
    // message(); the status is then a failure naming the file.
    FileStatus open();
    // A read-only connection never creates, migrates or pairs anything.
    void setReadOnly(bool readOnly) { forceReadOnly_ = readOnly; }
    State state() const { return state_; }
    // Why the file is read-only or not used; empty otherwise.
    const QString& message() const { return message_; }
    void close();

    // Renames a damaged file to "vorantix.db.<yyyy-MM-dd>" (a number added
    // when that exists) and starts a new one when the first detail is
    // written.  *setAsideAs: the new name.
    FileStatus setAside(const QDate& today, QString* setAsideAs = nullptr);

    // ---- pairing (claimBytes: the claim file's whole records) ----
    // Start-up and after any change the program did not make itself: when
    // the claim file is not the one the pairing was made for, pairs again
    // and writes the new pairing.  *repaired tells whether it had to.
    FileStatus verify(QByteArrayView claimBytes, bool* repaired = nullptr);
    // Called by the claim store around its changes.  After a failure the
    // next use pairs again from the claim file.
    FileStatus claimAdded(const ClaimRecord& claim);
    FileStatus beforeClaimSaved(int position, const ClaimRecord& before, const ClaimRecord& after);
    FileStatus claimDeleted(int position);
    // The pairing must be made again before it is trusted (a change of the
    // claim file failed half-way, or the claim file was put back).
    void invalidate() { verified_ = false; }
    bool verified() const { return verified_; }

    // ---- details of one claim, by its position and record ----
    // The claim's details; empty ones when it has none, the pairing is not
    // in step, or the file is not usable.
    FileStatus read(int position, const ClaimRecord& claim, ClaimDetails& out);
    // Writes the claim's details whole (creating the file and the claim's
    // identity when needed).  claimBytes: the claim file's records, used to
    // pair first when the pairing is not known to be in step.
    FileStatus write(int position, const ClaimRecord& claim, const ClaimDetails& details,
                     QByteArrayView claimBytes);
    // Writes the details of many claims (position, details) in one change:
    // all or none.
    FileStatus writeMany(const std::vector<std::pair<int, ClaimDetails>>& details,
                         QByteArrayView claimBytes);
    // True when the pairing is in step with exactly these claims (a
    // snapshot of the claim file that may be older than the file).  The
    // snapshot last found in step is kept, so asking again costs nothing.
    bool pairedWith(const QByteArray& claimBytes);
    // After verify(): claims holding the same bytes it was given are in step.
    void keepPairedSnapshot(const QByteArray& claims) {
        if (verified_)
            pairedSnapshot_ = claims;
    }
    // The details of every position (index position - 1) of the claim file,
    // each table read in one pass; as read() for each claim.  With
    // moneyOnly just the household's payment, the trip and the repayments
    // are read (the statuses and the log are left empty).
    FileStatus readAll(QByteArrayView claimBytes, std::vector<ClaimDetails>& out,
                       bool moneyOnly = false);
    // readAll with moneyOnly for these claims, kept until the details, their
    // pairing or the claims change; nullptr when they cannot be read.
    std::shared_ptr<const std::vector<ClaimDetails>> moneyDetails(const QByteArray& claimBytes);
    // The statuses of every position (index position - 1), read in one pass,
    // and which claims have an EOB attached; with `only`, just those
    // statuses (the others read as not filed).
    FileStatus readStatuses(int claimCount, std::vector<PositionStatus>& out,
                            const std::vector<ClaimStatus>& only = {});
    // The statuses that change the follow-up (more information requested,
    // denied, closed) of every position, kept until the details or their
    // pairing change; nullptr when they cannot be read.
    std::shared_ptr<const std::vector<PositionStatus>> followUpStatuses();
    // The claim numbers one insurer (0 primary, 1 secondary) gave, by
    // position: number -> position; none when the pairing is not in step.
    FileStatus readClaimNumbers(int insurer, QHash<QString, int>& out);

    // ---- details without a claim ----
    FileStatus withoutClaim(std::vector<DetailsWithoutClaim>& out);
    // Gives the details to the claim at position (which must have none).
    FileStatus attach(qint64 identity, int position, const ClaimRecord& claim,
                      QByteArrayView claimBytes);
    FileStatus discard(qint64 identity);

    // ---- insurer profiles (0 primary, 1 secondary) ----
    std::array<InsurerProfile, 2> profiles() const { return profiles_; }
    FileStatus setProfiles(const std::array<InsurerProfile, 2>& p, QByteArrayView claimBytes);

    // ---- documents of one claim (store/documents.h) ----
    // The claim's documents in the order they were attached; none when the
    // pairing is not in step or the file is not usable.
    FileStatus documents(int position, const ClaimRecord& claim, std::vector<DocumentRef>& out);
    // Adds a document to the claim (creating the file and the claim's
    // identity when needed).  A document of that hash the claim has already
    // is refused.
    FileStatus addDocument(int position, const ClaimRecord& claim, const DocumentRef& doc,
                           QByteArrayView claimBytes);
    // Takes the document of that hash from the claim; *found: it had it.
    FileStatus removeDocument(int position, const ClaimRecord& claim, const QString& hash,
                              QByteArrayView claimBytes, bool* found = nullptr);
    // How many claims (with a claim or without) refer to the hash.
    FileStatus documentReferences(const QString& hash, int& count);
    // Every document of every claim identity: (position or 0 for details
    // without a claim, document).
    FileStatus allDocuments(std::vector<std::pair<int, DocumentRef>>& out);

    // ---- the whole file ----
    // SQLite's integrity check; the problems it finds (none: empty).
    FileStatus integrityCheck(QStringList& problems);
    // The database as it is now, copied by SQLite's online backup into a
    // new file (owner-only).  Missing state: nothing is written.
    FileStatus backupTo(const QString& target);
    // Puts a copy made by backupTo back as the database; the pairing is made
    // again before it is next used.  A missing copy removes the database.
    FileStatus restoreFrom(const QString& copy);

  private:
    // pairingInChange: a file made now gets its pairing written by the
    // change the caller makes next (which stores it), not in one of its own.
    FileStatus ensureOpen(QByteArrayView claimBytes, bool pairingInChange = false);
    FileStatus create(QByteArrayView claimBytes, bool pairingNow = true);
    FileStatus failure(const QString& what) const;
    bool exec(const char* sql);
    bool exec(const QByteArray& sql);
    FileStatus loadPairing(bool& found);
    // Every table has the columns this version reads and writes.
    // The columns the tables of the version must have are there.
    bool hasColumns(int version);
    FileStatus storePairing();
    FileStatus repair(QByteArrayView claimBytes);
    FileStatus loadProfiles();
    qint64 identityAt(int position) const;
    FileStatus readDetails(qint64 identity, ClaimDetails& out);
    // fresh: an identity just given, which no table names yet.
    FileStatus writeDetails(qint64 identity, const ClaimDetails& d, bool fresh = false);
    bool hasDocuments(qint64 identity);
    bool fingerprintMatches(qint64 identity, const ClaimRecord& claim);
    bool identityExists(qint64 identity);
    bool begin();
    FileStatus commit();
    void rollback();

    QString dir_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<DetailsStatements> statements_;
    State state_ = State::Missing;
    QString message_;
    bool forceReadOnly_ = false;
    bool verified_ = false;
    // The pairing in memory is not yet in the file (see create).
    bool pairingToStore_ = false;
    // The pairing as last read or written: identity and fingerprint hash of
    // each position.
    std::vector<qint64> identities_;
    std::vector<quint64> hashes_;
    std::array<InsurerProfile, 2> profiles_;
    // A read-only file paired again: the fingerprints it would have been
    // given, by identity.
    QHash<qint64, QByteArray> pairedInMemory_;
    // The claims pairedWith found in step with the pairing as it is.
    QByteArray pairedSnapshot_;
    std::shared_ptr<const std::vector<PositionStatus>> followUpStatuses_;
    std::shared_ptr<const std::vector<ClaimDetails>> moneyDetails_;
    QByteArray moneyDetailsFor_;
};

} // namespace vx
