#pragma once
// Claims read from an insurer's file (a CSV download, FHIR explanations of
// benefit) and the plan of what importing them does to the household's
// claims: the claims to add, the claims whose insurer fields are filled, the
// ones already present, and the rows refused, each with its reason.  Nothing
// here touches a file: the readers take the file's bytes, the plan takes the
// claims as the store holds them.

#include "store/money.h"
#include "store/records.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vx::import {

// Files larger than this are refused before they are read: the readers hold
// the whole file, and a household's claims history is a few megabytes.
constexpr qint64 MaxFileSize = qint64(256) * 1024 * 1024;
// The refusal of a file of `size` bytes, or empty when it may be read.
QString fileSizeProblem(qint64 size);

enum class Insurer { Primary, Secondary };

// One claim as a file gives it, already checked: a claim that gets this far
// has a calendar date and amounts the claim file can hold.
struct SourceClaim {
    QString where;   // "line 4", "entry 2 (ExplanationOfBenefit eob-17)"
    QString patient; // the file's name for the patient; may be empty
    QDate date;
    QString provider;
    QString notes;
    Money cost = 0;
    Money paid = 0;
    // The insurer's part: sent and returned dates (null when not known)
    // and what it paid.
    QDate sent;
    QDate returned;
    Money amount = 0;
    bool hasAmount = false; // the file gives the insurer's amount
    QString claimNumber;    // the insurer's number for the claim; may be empty
    QString status;         // the file's status text; "denied" for a denial
    bool denied = false;
    QString denialReason; // the insurer's reason for a denial; may be empty
};
// A denial reason is cut to this many characters.
constexpr int MaxDenialReasonLength = 200;

// A row or resource of the file that gives no claim.
struct Refusal {
    QString where;
    QString reason;
};

// What a reader makes of a file.  A non-empty error means the file as a
// whole could not be read (malformed, not a claims file, too large): then
// nothing of it is imported.
struct ReadResult {
    QString error;
    std::vector<SourceClaim> claims;
    std::vector<Refusal> refused;
    QStringList notes; // what the user should know ("more pages exist")
};

// One claim the import adds or fills, as it will be stored.
struct PlannedClaim {
    SourceClaim source;
    ClaimRecord record; // record number included
    QString member;     // the family member it is filed under
};

// A claim of the file that is already present with the same insurer fields.
struct Skipped {
    SourceClaim source;
    int recordNumber = 0;
};

struct ImportPlan {
    QString error;                      // the file's error: nothing is to be done
    Insurer insurer = Insurer::Primary; // whose fields the file fills
    std::vector<PlannedClaim> adds;
    std::vector<PlannedClaim> fills;
    std::vector<Skipped> skipped;
    std::vector<Refusal> refused;
    QStringList newMembers;   // family members to add to their list, cut to width
    QStringList newProviders; // providers to add to their list, cut to width
    QStringList messages;     // notes of the file, names cut, claims beyond the room

    bool changesClaims() const { return !adds.empty() || !fills.empty(); }
};

// What the plan is made against.
struct PlanInput {
    std::vector<ClaimRecord> claims; // the claim file, record order
    QStringList members;             // the family members' list
    QStringList providers;           // the providers' list
    // The file's patient names (compared without regard to case) mapped to a
    // family member; a patient that is not mapped must match a member's
    // name, or its first name must.
    QHash<QString, QString> memberMap;
    // Claim numbers known for stored claims, the primary's and the
    // secondary's: number -> record number.
    QHash<QString, int> claimNumbers;
    QHash<QString, int> secondaryClaimNumbers;
    Insurer insurer = Insurer::Primary;
};

ImportPlan makePlan(const ReadResult& read, const PlanInput& input);

// The family member a patient of the file is filed under: the mapped name,
// else the list's member whose name is the patient's whole name or first
// name; empty when none.
QString memberFor(const QString& patient, const PlanInput& input);

// ---- values as the files write them ----

// A date as "YYYY-MM-DD" (a FHIR date or the date part of a date-time), or
// by the program's date rule (MM/DD/YYYY, M/D/YY, MM-DD-YYYY).
std::optional<QDate> importDate(QStringView text, const QDate& today);

// An amount as "1234.5", "$1,234.50", "(12.00)" or "-12.00": the value, or
// the reason it is refused (not a number, negative, above 99999.99).  An
// empty text is 0.  More decimals than cents are kept to ten-thousandths,
// rounded half up, as typed amounts are.
struct AmountRead {
    Money value = 0;
    QString problem; // empty when the amount can be stored
};
AmountRead importAmount(QStringView text);
// The same checks on an amount already in ten-thousandths.
QString amountProblem(Money m);

} // namespace vx::import
