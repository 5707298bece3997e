#pragma once
// Choosing an insurer's profile: the profiles offered by name, the range of
// the periods, and the profile as it is kept.  Shared by the INSURERS window
// and "vorantix-tool insurer".

#include "store/details_db.h"

#include <QString>

#include <optional>

namespace vx {

// The periods a profile may hold, in days.
inline constexpr int MinProfileDays = 1;
inline constexpr int MaxProfileDays = 3650;

// The profile offered under this name (case and surrounding blanks aside).
std::optional<InsurerProfile> knownInsurerProfile(const QString& name);

// Whether both periods lie in MinProfileDays..MaxProfileDays.
bool profilePeriodsValid(const InsurerProfile& p);

// The profile as it is kept: the name trimmed, and a profile without a name
// named as the first of the offered ones ("Other insurer"), since a profile
// without a name is not used.
InsurerProfile keptProfile(InsurerProfile p);

// "Primary insurer:   TRICARE; filing period 365 days; appeal period 90 days"
// (which: 0 primary, 1 secondary).  A profile never chosen says so.
QString insurerProfileLine(int which, const InsurerProfile& p);

} // namespace vx
