/*
 * Looks up, checks, normalizes and prints insurer profiles; the functions keep no state and work
 * on the values passed in, so a caller has to test the periods itself before it keeps a profile.
 */
#include "claims/insurer_profiles.h"

namespace vx {

std::optional<InsurerProfile> knownInsurerProfile(const QString& name) {
    const QString wanted = name.trimmed();
    for (const InsurerProfile& p : knownInsurerProfiles())
        if (p.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

bool profilePeriodsValid(const InsurerProfile& p) {
    auto inRange = [](int days) { return days >= MinProfileDays && days <= MaxProfileDays; };
    return inRange(p.filingDays) && inRange(p.appealDays);
}

InsurerProfile keptProfile(InsurerProfile p) {
    p.name = p.name.simplified();
    // front() needs at least one offered profile in the list; only the name is filled in here, the
    // periods stay as given.
    if (p.name.isEmpty())
        p.name = knownInsurerProfiles().front().name;
    return p;
}

QString insurerProfileLine(int which, const InsurerProfile& p) {
    const QString who =
        which == 0 ? QStringLiteral("Primary insurer:  ") : QStringLiteral("Secondary insurer:");
    return QStringLiteral("%1 %2; filing period %3 days; appeal period %4 days%5")
        .arg(who, p.name.isEmpty() ? QStringLiteral("not chosen") : p.name)
        .arg(p.filingDays)
        .arg(p.appealDays)
        .arg(p.name.isEmpty() ? QStringLiteral(" (the defaults)") : QString());
}

} // namespace vx
