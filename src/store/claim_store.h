#pragma once
// The claim store: the claim file "vorantix.dat", its three sort-order
// indexes and the claim tables every window reads.
//
// The tables are kept as one copy of each claim as last loaded plus the
// three orders as record-number permutations; DateOrderTable(i) and its
// siblings read through them.  Like the tables they stand for, they are a
// snapshot: a change to the claim file shows in them only after the next
// load (loadOrders, RebuildIndexes, addClaim).

#include "platform/file_ops.h"
#include "store/records.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vx {

class DetailsDb;
struct InsurerProfile;
struct ClaimDetails;
struct DocumentRef;

// The outcome of a change to the claims (addClaim, saveClaim, deleteClaim),
// which touches several files.  On failure the files are put back as they
// were before the change; `cleanup` lists what failed while doing so (the
// files are then as far as the failure left them, which the next load copes
// with: a missing index is rebuilt).
struct [[nodiscard]] ChangeStatus {
    FileStatus status; // success, or the failure that stopped the change
    std::vector<FileStatus> cleanup;
    // On failure: the claim file could not be put back, so the change to it
    // stands (the claim is added or deleted), though the indexes may not
    // follow it.
    bool claimFileChanged = false;

    bool ok() const { return status.ok(); }
    explicit operator bool() const { return ok(); }
};

// Sort orders of the program.  The numbers are those the index files and
// the tool's --sort option use.
enum class SortOrder { Date = 0, Name = 1, Provider = 2, Record = 3 };
// The sort order numbered n (0..3); Date for any other number.
SortOrder sortOrderFromInt(int n);
// The orders that have an index file and a table, in the numbering's order.
constexpr SortOrder IndexedOrders[] = {SortOrder::Date, SortOrder::Name, SortOrder::Provider};
// "DATE", "NAME", "PROVIDER", "#"
QString sortOrderLabel(SortOrder sortOrder);

// What the claim file holds at the record number of a claim a window shows.
enum class ClaimOnFile {
    Same,      // the claim, byte for byte
    Changed,   // another claim, or the file has become too short to hold it
    Unreadable // the claim file cannot be read
};

// The most claims the claim file can hold: record numbers are 16-bit.
constexpr int MaxClaims = 32767;

// Text keys sort case-insensitively, with the character codes breaking
// ties, so that the order is total.  The whole fixed-width field takes part,
// trailing blanks included, so "Ann" sorts before "Anna" and "Bob".
int compareTextKeys(QByteArrayView a, QByteArrayView b);
// The same collation for texts shown in the sorted lists.
int compareListTexts(const QString& a, const QString& b);

class ClaimStore {
  public:
    explicit ClaimStore(const QString& dir);
    ~ClaimStore();
    ClaimStore(const ClaimStore&) = delete;
    ClaimStore& operator=(const ClaimStore&) = delete;

    const QString& dir() const { return dir_; }

    // A read-only store never creates or changes a file: a missing claim
    // file reads as empty, and where an index file is missing or does not
    // match, the tables take the order a rebuild would give, in memory only.
    // Operations that would write fail.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // Called while a whole file is read or rewritten (the windows show the
    // hourglass); may be empty.
    std::function<void(bool busy)> busyHook;
    // Called whenever claimCount() takes a new value (a claim added, a claim
    // deleted, the claim file loaded or counted again); may be empty.  It
    // may come in the middle of a change: only the count is to be read.
    std::function<void(int count)> countHook;
    // Called before anything changes the claim file (addClaim, saveClaim,
    // deleteClaim), so that the program can first finish what must exist
    // before the first change; may be empty.
    std::function<void()> beforeClaimsChange;

    int claimCount() const { return claimCount_; }
    // The transfer buffer filled by the new-claim window.
    ClaimRecord CurrentClaim;

    // Positions 1 to claimCount() of the ordered tables as last loaded.
    const ClaimRecord& DateOrderTable(int position) const;
    const ClaimRecord& NameOrderTable(int position) const;
    const ClaimRecord& ProviderOrderTable(int position) const;
    // The table of a sort order 0..2.
    const ClaimRecord& orderTable(SortOrder sortOrder, int position) const;
    // Number of positions the tables hold.
    int tableSize() const { return int(dateOrder_.size()); }
    // The claims of the tables in record order, side by side as the file
    // holds them (a shared copy: later loads do not change it).
    QByteArray claimBytes() const { return claims_; }

    // Start-up: rebuilds the indexes when any index file is missing or does
    // not match the claim file, otherwise loads the tables from them.
    // *rebuilt tells which happened.
    FileStatus load(bool* rebuilt = nullptr);

    // Reads every claim (record order) into the snapshot; sets ClaimCount.
    FileStatus LoadAllClaims();
    // LoadDateOrder, LoadNameOrder, LoadProviderOrder in one pass over the
    // claim file.  An index file that is missing or does not match the claim
    // file (wrong count, a number out of range or repeated) makes this
    // rebuild all three indexes instead.
    FileStatus loadOrders(bool* rebuilt = nullptr);
    // Rewrites all three index files from the claim file and loads the tables.
    FileStatus RebuildIndexes();

    // The three changes to the claims.  Each is all or nothing: when a step
    // fails, the claim file and the indexes are put back byte for byte.

    // Adds a claim: its RecordNumber becomes ClaimCount + 1, it is appended
    // to the claim file, filed into the three indexes before every claim of
    // an equal key, and the tables are loaded again.  Refused when the file
    // holds MaxClaims claims already.  On failure the tables stay as they
    // were.  Only when putting the claim file back fails too is the claim
    // left stored (claimFileChanged; the failure's detail names what could
    // not be put back, and so does `cleanup`), and the tables then follow
    // the claim file.
    ChangeStatus addClaim(const ClaimRecord& claim);
    // The update window's Save: the claim written at its own record number.
    // With keysChanged (its name, date or provider differ from the stored
    // ones) the three index files are deleted before the claim is written,
    // so that a run that dies in between leaves missing indexes, which the
    // next load rebuilds, never whole ones of the old keys that it would
    // trust.  The tables are not reloaded.
    ChangeStatus saveClaim(const ClaimRecord& claim, bool keysChanged);
    // The update window's Delete: removes claim n, renumbers the claims
    // after it and the index entries; ClaimCount falls by one.  Index files
    // that do not exist are left alone.  The tables are not reloaded (they
    // keep the last loaded snapshot).  Refused, with nothing written, on a
    // damaged file of more than MaxClaims records: the records past the cap
    // would be lost.  On failure ClaimCount is read again from the claim
    // file; where the claim file cannot be restored, claimFileChanged says
    // the claim is deleted.
    ChangeStatus deleteClaim(int n);

    // The claims' details (store/details_db.h), kept in step by the three
    // changes above: opened and paired with the claim file on first use
    // (openDetails), and paired again after RebuildIndexes, which follows
    // every restore of the claim file.
    DetailsDb& details();
    // Opens "vorantix.db" when it exists and pairs it with the claim file as
    // it is now (start-up).  A damaged file is a failure naming it; the
    // claims work all the same.  *repaired: the claims had to be paired
    // again (the claim file was changed outside the program).
    FileStatus openDetails(bool* repaired = nullptr);
    // The details of claim n (its record number), read against the claim
    // the claim file holds now: empty when it has none.
    FileStatus readDetails(int n, ClaimDetails& out);
    // Writes the details of claim n whole; creates "vorantix.db" with the
    // first details written.
    FileStatus writeDetails(int n, const ClaimDetails& details);
    // Gives details without a claim (DetailsDb::withoutClaim) to claim n.
    FileStatus attachDetails(qint64 identity, int n);
    // Keeps the primary and the secondary insurer's profiles (0 primary, 1
    // secondary); creates "vorantix.db" when it does not exist yet.
    FileStatus writeProfiles(const std::array<InsurerProfile, 2>& profiles);
    // The documents of claim n (DetailsDb::documents).
    FileStatus readDocuments(int n, std::vector<DocumentRef>& out);
    // Adds or takes a document of claim n in the details (the document's
    // file is store/claim_documents.h's).
    FileStatus addDocument(int n, const DocumentRef& doc);
    FileStatus removeDocument(int n, const QString& hash, bool* found = nullptr);

    // ---- the files as they stand now (another program may change them) ----

    // Whether the claim file still holds `shown` at its record number.  Only
    // a file that has become too short to hold the claim reads as Changed
    // when the read fails; any other failure is Unreadable, with *failure
    // saying why.
    ClaimOnFile compareWithFile(const ClaimRecord& shown, FileStatus* failure) const;
    // The first position of the date order whose claim is dated on or after
    // the first day of the month, read from the date index and the claim
    // file; claims without a calendar date are passed over.  position is 0
    // when no claim qualifies (and on failure).
    FileStatus firstDatePositionFrom(int month, int year, int& position) const;
    // Rebuilds the indexes (and loads the tables) when an index file is
    // missing, as a Save of a changed key leaves them; otherwise reads
    // nothing.
    FileStatus ensureIndexes();
    // The end of a run of edits in the update window: the tables are loaded
    // again from the files.  Where a sort key was changed (keysChanged) or an
    // index file is missing, the indexes are rebuilt first, and beforeRebuild
    // (may be empty) is called before the rebuild starts.
    FileStatus finishEdits(bool keysChanged, const std::function<void()>& beforeRebuild = {});
    // The claim file's name, for messages that name it.
    static QString claimFileName();

    // Reads the claim at a position of a sort order straight from the files:
    // for orders 0..2 the order's index file gives the record number, for
    // order 3 the position is the record number.
    FileStatus readClaimAt(SortOrder sortOrder, int position, ClaimRecord& out) const;
    // Reads record n of the claim file.
    FileStatus readClaim(int n, ClaimRecord& out) const;
    // Every claim of the claim file in record order.
    FileStatus readAllClaims(std::vector<ClaimRecord>& out) const;
    // ClaimCount := the claim file's record count.
    FileStatus recount();
    // Entries of an index file (its size / 2).
    FileStatus indexEntryCount(SortOrder sortOrder, int& out) const;

    bool indexFilesExist() const;
    // Deletes "name.idx", "date.idx" and "prov.idx", each when it exists.
    FileStatus deleteIndexFiles();

    // Index file names of sort orders 0..2.
    static QString indexFileName(int sortOrder);

    // Orders computed from claims the way a rebuild does, without any file
    // (also used by tools that must not write).
    struct Orders {
        std::vector<quint16> date, name, provider;
    };
    static Orders computeOrders(const std::vector<ClaimRecord>& claims, const QDate& today);
    // True when the index bytes hold each of 1..count exactly once.
    static bool isPermutation(QByteArrayView index, int count);

  private:
    // The steps of deleteClaim and saveClaim, without putting anything back.
    // *claimFileReplaced: the claim file no longer holds claim n (set even
    // when a later step fails).
    FileStatus removeClaim(int n, bool* claimFileReplaced);
    // Replaces the claim file with one whose record claim.recordNumber() is
    // the claim.
    FileStatus writeRecord(const ClaimRecord& claim);
    // *beyondCap: the file holds more than MaxClaims whole records.
    FileStatus readClaimFile(QByteArray& bytes, int& count, bool* beyondCap = nullptr) const;
    FileStatus writeIndex(int sortOrder, const std::vector<quint16>& order);
    void setSnapshot(QByteArray&& claimBytes, int count);
    void busy(bool on) const;
    void setCount(int count);

    FileStatus refuseWrite() const;
    // Before a change: the details opened and in step with the claim file.
    void prepareDetails();
    // Before a change of the side data: refused when read-only, the details
    // prepared, bytes the claim file's whole records (at most MaxClaims);
    // with n, claim n of them, which must exist.
    FileStatus claimsForSideChange(QByteArray& bytes);
    FileStatus claimForSideChange(int n, QByteArray& bytes, ClaimRecord& claim);

    QString dir_;
    bool readOnly_ = false;
    int claimCount_ = 0;
    QByteArray claims_; // snapshot: the claim file's bytes, record order
    std::vector<quint16> dateOrder_, nameOrder_, providerOrder_;
    ClaimRecord blank_;
    std::unique_ptr<DetailsDb> details_;
    bool detailsOpened_ = false;
};

} // namespace vx
