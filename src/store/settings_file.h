#pragma once
// The five-line settings file "vorantix.ini": cue setting, sponsor name and
// social security number, and the claim-form print offsets.  Each line ends
// in CR LF; a line's meaning is its position.
//
// The file holds the sponsor's social security number, so it is written
// readable by its owner only and its content goes nowhere else.

#include "platform/file_ops.h"

#include <QString>
#include <QtGlobal>

namespace vx {

// The settings globals of the program.
struct Settings {
    qint16 CuesOff = 0; // -1 cues hidden, 0 shown
    QString SponsorName;
    QString SponsorSSN;
    float PrintAdjustX = 0; // inches, positive moves right
    float PrintAdjustY = 0; // inches, positive moves down
};

// Reads "vorantix.ini" of dir into s, five lines at a time; the last
// complete group wins.  A missing file, or one that ends inside a group, is
// replaced by the default file (-1, "Public, John Q", "007-22-1943", 0, 0)
// while this run shows cues (CuesOff = 0) and keeps the other values as they
// were.  The old content of a replaced non-empty file is kept first as
// "vorantix.ini.bak"; when that fails the file is not replaced.  A file that
// exists but cannot be read is left as it is (cues shown for this run).  An
// empty file is read as no lines at all.
// Returns the failed read or the outcome of the recovery's writes (ok when
// none failed).
FileStatus ReadSettings(const QString& dir, Settings& s);

// Rewrites "vorantix.ini" of dir from s in one step; on failure the old file
// stays as it was.
FileStatus WriteSettings(const QString& dir, const Settings& s);

// Print offset of a scroll-bar position 0..20 (10 is the middle): (p - 10) / 20.
float AdjustmentFromScroll(int position);
// The shortest decimal text that reads back as the same offset: "0", "0.05",
// "-0.5".
QString adjustmentText(float value);

} // namespace vx
