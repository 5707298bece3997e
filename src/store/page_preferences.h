#pragma once
// The page kept for printing, in vorantix.cfg: three text keys of the
// preferences, read back only when every value can be used.

#include "platform/page_settings.h"
#include "store/preferences.h"

#include <optional>

namespace vx {

inline constexpr const char* PaperKey = "print.paper";
inline constexpr const char* OrientationKey = "print.orientation";
inline constexpr const char* MarginsKey = "print.margins_mm";

// The stored page; none when no paper was stored or a value cannot be used
// (then the printout starts on the locale's paper).  Margins are read to
// the hundredth of a millimetre, as they are stored.
std::optional<PageSettings> pageSettingsFrom(const Preferences& p);
void storePageSettings(Preferences& p, const PageSettings& s);

} // namespace vx
