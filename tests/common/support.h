#pragma once
// Shared helpers of the tests.

#include "platform/file_ops.h"
#include "store/records.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace vxtest {
// The whole content of a file; an empty array when it does not exist.
QByteArray readFile(const QString& path);
// Writes bytes to a file, replacing it.
void writeFile(const QString& path, const QByteArray& bytes);
// A step that sets up a test must succeed: a failure ends the test program
// with the step and the file's message, rather than let a test go on from
// files that are not what it assumes.
void must(const vx::FileStatus& st, const char* step);

// The fields of a claim a test sets; everything else stays blank.  Written
// with initializers in field order or designated ones: {.name = "Ann", .cost = 5000}.
struct ClaimSpec {
    const char* name = "";
    const char* date = "";
    const char* provider = "";
    const char* notes = "";
    vx::Money cost = 0;
    vx::Money paid = 0;
    const char* primarySent = "";
    const char* primaryReturned = "";
    vx::Money primaryAmount = 0;
    const char* secondarySent = "";
    const char* secondaryReturned = "";
    vx::Money secondaryAmount = 0;
    int number = 0; // the record number; 0 leaves it unset
};
// A claim record holding the fields the test set (Latin-1 texts).
vx::ClaimRecord makeClaim(const ClaimSpec& spec);
// A claim with a name, a date and a provider only.
vx::ClaimRecord makeClaim(const char* name, const char* date, const char* provider);
// Claim file bytes of the claims in order; the record numbers become the
// positions.
QByteArray claimFile(QList<vx::ClaimRecord> claims);
// The claim file the whole-program window tests start from: Ann at the
// Clinic on 01-15-2026 (x-ray), Bob at Dr. Smith on 02-20-2026 (checkup,
// part paid).
QByteArray twoClaimFile();
} // namespace vxtest

class QWidget;
namespace vxtest {
// The window lies on its screen, clear of the main window's top, its left
// edge lined up with the main window's: where a window opens below the main
// window (the 800 x 800 screen of the tests has no room beside it).
bool opensBelowMainWindow(const QWidget* window, const QWidget* main);
} // namespace vxtest

namespace vx {
class FrmClaimDetails;
class Program;
} // namespace vx
namespace vxtest {
// The set-up every whole-program test shares, made in a test's init() and
// dropped in its cleanup() once the program is gone: today is fixed, message
// boxes are recorded and answered from a script (no modal box waits), and no
// file-system fault is injected.  Dropping it runs the deferred deletes of
// the windows and puts the boxes, the clock and the faults back.
class ProgramTestSetup {
  public:
    explicit ProgramTestSetup(const QDate& today);
    ~ProgramTestSetup();
    ProgramTestSetup(const ProgramTestSetup&) = delete;
    ProgramTestSetup& operator=(const ProgramTestSetup&) = delete;
};
// Starts the program on the data folder as a user does; nullptr when the
// start-up fails.  The boxes the start-up showed are forgotten, so that a
// test sees its own.
std::unique_ptr<vx::Program> startProgram(const QString& dir);
// Update, then Details (its mnemonic typed on Done) on the claim the update
// window opens on; the details window, or nullptr when a step did not come.
vx::FrmClaimDetails* openClaimDetails(vx::Program& p);
} // namespace vxtest
