#pragma once
// The program's own preferences, "vorantix.cfg" in the data directory: the
// follow-up window's periods, how many saved copies of the claim file are
// kept, where each window was last put.  "vorantix.ini" keeps its five fixed
// lines; everything added since lives here.
//
// The file is UTF-8 text, one "key=value" a line, LF line ends.  Blank lines
// and lines starting with "#" are skipped.  Keys this version does not know
// are kept as they are, so a file written by a newer version loses nothing.
// A value that is missing, out of its range or not a number reads as its
// default; the parser says which lines it could not use, and never fails.

#include "platform/file_ops.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vx {

class Preferences {
  public:
    static constexpr const char* FileName = "vorantix.cfg";

    // Named settings, with their defaults and ranges.
    struct IntSetting {
        const char* key;
        int defaultValue;
        int min;
        int max;
    };
    // Days after the date of service within which an insurer accepts a
    // claim (one year for TRICARE and many plans).
    static constexpr IntSetting FilingDays{"followup.filing_days", 365, 1, 3650};
    // A claim waiting longer than this for an insurer needs a call.
    static constexpr IntSetting FollowUpDays{"followup.threshold_days", 60, 1, 3650};
    // Dated copies of the claim file kept in the "backups" folder.
    static constexpr IntSetting BackupsKept{"backups.kept", 20, 1, 1000};
    // Whether the start-up notice of claims that are due is shown.
    static constexpr const char* RemindKey = "followup.remind_at_startup";

    struct Parsed;
    // Never fails: unusable lines are named in Parsed::problems and skipped.
    static Parsed parse(const QByteArray& bytes);
    // The file's bytes: every known and kept key, in the order first read
    // or set.
    QByteArray toBytes() const;

    int value(const IntSetting& s) const;
    // The setting's value, its default when unset; nothing when it is set
    // to a value that cannot be used (not plain digits 0-9, out of range).
    std::optional<int> usableValue(const IntSetting& s) const;
    // A value as a message shows it: at most 40 characters, control
    // characters (a NUL, a tab) as "?".
    static QString shownValue(const QString& value);
    void setValue(const IntSetting& s, int v); // clamped into the range
    bool flag(const char* key, bool defaultValue) const;
    void setFlag(const char* key, bool on);
    // Any text value (for example a window's geometry); empty when unset.
    QString text(const QString& key) const;
    // Line breaks become blanks so the value stays on its line; an empty
    // value removes the key.
    void setText(const QString& key, const QString& value);

    bool operator==(const Preferences&) const = default;

  private:
    QList<std::pair<QString, QString>> entries_;
};

struct Preferences::Parsed {
    Preferences preferences;
    QStringList problems; // "line 3: ..." for each line that was skipped
};

// Reads "vorantix.cfg" of dir.  A missing file gives the defaults and no
// message; a file that cannot be read or has lines that cannot be used gives
// what could be read (else the defaults) and a message that names the file,
// for the program to show.  Never writes.
struct LoadedPreferences {
    Preferences preferences;
    QString message; // empty when all is well
};
LoadedPreferences loadPreferences(const QString& dir);

// Rewrites "vorantix.cfg" of dir in one step (scratch, flush, rename,
// directory flush), owner-only; on failure the old file stays.
[[nodiscard]] FileStatus savePreferences(const QString& dir, const Preferences& p);

// The preferences of a data directory as a run changes them.  Each change
// is made to the file as it is read again (what other parts of the program
// wrote since stays), except when the file is there but cannot be read or
// has lines that cannot be used: writing it then would replace what it holds
// with the defaults.  The change is then kept for this run only, laid over
// what is read, and the user is told once.
class PreferencesFile {
  public:
    explicit PreferencesFile(const QString& dir) : dir_(dir) {}

    // The file's preferences with the changes of this run not written.
    LoadedPreferences load() const;

    struct Saved {
        FileStatus status; // the failed write; success when written or kept
        bool written = false;
        // Set the first time in the run a change is kept instead of written:
        // why, naming the file, for the program to show.
        QString notWritten;
    };
    Saved update(const std::function<void(Preferences&)>& change);

  private:
    QString dir_;
    std::vector<std::function<void(Preferences&)>> kept_;
    bool told_ = false;
};

// The PreferencesFile of a data directory for this run, one per directory:
// every window, the printing and the start-up share it.
PreferencesFile& runPreferences(const QString& dir);

} // namespace vx
