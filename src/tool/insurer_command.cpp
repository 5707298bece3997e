/*
 * Prints or changes the profiles of the two insurers kept in the details database. The options are
 * checked first, and whether a name or a period was given decides between reading and writing;
 * only writing takes the lock. The profiles travel as an array, index 0 for the primary and 1 for
 * the secondary insurer, and a change hands the whole array to writeProfiles, so the other
 * insurer's entry goes along as it was read.
 */
#include "tool/insurer_command.h"

#include "tool/command_checks.h"
#include "tool/options.h"

#include "claims/insurer_profiles.h"
#include "store/claim_store.h"
#include "store/data_dir_lock.h"
#include "store/details_db.h"

namespace vx::tool {

const char* const InsurerHelp =
    "Usage: vorantix-tool [--dir DIR] insurer [--primary|--secondary] [--name NAME]\n"
    "                                 [--filing-days N] [--appeal-days N]\n"
    "\n"
    "Without --name, --filing-days or --appeal-days, prints the insurers'\n"
    "profiles (with --primary or --secondary, that insurer's only): the name,\n"
    "the days to file a claim from its date of service and the days to appeal\n"
    "a denial from the date of the explanation of benefits.  With them, sets\n"
    "the profile of the primary insurer (the default) or of the secondary;\n"
    "what is not given stays as it was.  A name offered by VORANTIX (\"Other\n"
    "insurer\", TRICARE, \"TRICARE overseas\") brings its periods unless they\n"
    "are given.  N is 1 to 3650.  Setting is refused while VORANTIX is running\n"
    "on the same directory.\n";

namespace {

// These values have to agree with the constants in main, which tests the returned code against
// them.
constexpr int ExitOk = 0;
constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;

// days is overwritten before the range is tested, so it holds no usable value after a refusal; the
// caller returns at once in that case. Both limits are allowed, blanks around the number are
// ignored, and "90 days" is refused.
bool takeDays(const QString& option, const QString& text, int& days, QString& problem) {
    bool ok = false;
    days = text.trimmed().toInt(&ok);
    if (!ok || days < MinProfileDays || days > MaxProfileDays) {
        problem = QStringLiteral("%1 takes a number of days from %2 to %3, not '%4'")
                      .arg(option)
                      .arg(MinProfileDays)
                      .arg(MaxProfileDays)
                      .arg(text);
        return false;
    }
    return true;
}

} // namespace

int insurerCommand(const QString& dir, QStringList args, QByteArray& out, QString& problem) {
    const bool primary = args.removeAll(QStringLiteral("--primary")) > 0;
    const bool secondary = args.removeAll(QStringLiteral("--secondary")) > 0;
    QString name, filing, appeal;
    bool bad = false;
    const bool haveName = takeOption(args, QStringLiteral("--name"), name, bad);
    const bool haveFiling = takeOption(args, QStringLiteral("--filing-days"), filing, bad);
    const bool haveAppeal = takeOption(args, QStringLiteral("--appeal-days"), appeal, bad);
    if (bad) {
        problem = QStringLiteral("an option lacks its value");
        return ExitUsage;
    }
    if (!args.isEmpty()) {
        problem = args.first().startsWith(QLatin1String("--"))
                      ? QStringLiteral("unknown option '%1'").arg(args.first())
                      : QStringLiteral("unexpected argument '%1'").arg(args.first());
        return ExitUsage;
    }
    if (primary && secondary) {
        problem = QStringLiteral("--primary and --secondary exclude each other");
        return ExitUsage;
    }
    if (haveName && name.simplified().isEmpty()) {
        problem = QStringLiteral("--name needs the insurer's name");
        return ExitUsage;
    }
    int filingDays = 0, appealDays = 0;
    if (haveFiling && !takeDays(QStringLiteral("--filing-days"), filing, filingDays, problem))
        return ExitUsage;
    if (haveAppeal && !takeDays(QStringLiteral("--appeal-days"), appeal, appealDays, problem))
        return ExitUsage;

    // --primary or --secondary alone is not a change: it only selects what is printed.
    const bool writes = haveName || haveFiling || haveAppeal;
    DataDirLock lock(dir);
    if (writes && !holdForWriting(lock, dir, problem))
        return ExitProblem;
    ClaimStore store(dir);
    store.setReadOnly(!writes);
    (void)store.openDetails();
    DetailsDb& db = store.details();
    // Stops printing and setting alike, so that a change is not built on profiles taken from a
    // damaged database.
    if (db.state() == DetailsDb::State::Damaged) {
        problem = QStringLiteral("%1: %2").arg(db.path(), db.message());
        return ExitProblem;
    }
    std::array<InsurerProfile, 2> profiles = db.profiles();
    if (!writes) {
        QString text;
        // Without a switch both lines are printed. With --secondary, primary is false, so (i == 0)
        // == primary holds for i = 1 only; with --primary it holds for i = 0 only.
        for (int i = 0; i < 2; ++i)
            if ((!primary && !secondary) || (i == 0) == primary)
                text += insurerProfileLine(i, profiles[size_t(i)]) + QLatin1Char('\n');
        out = text.toUtf8();
        return ExitOk;
    }
    // A reference into the array, so the changes below reach what writeProfiles stores.
    InsurerProfile& p = profiles[secondary ? 1 : 0];
    // The name comes first because a known one replaces the whole profile, periods included. With
    // --name TRICARE --appeal-days 60 the filing period comes from the known profile, and the 60
    // is set over its appeal period afterwards.
    if (haveName) {
        p.name = name;
        if (const auto known = knownInsurerProfile(name)) {
            p = *known;
        }
    }
    if (haveFiling)
        p.filingDays = filingDays;
    if (haveAppeal)
        p.appealDays = appealDays;
    // Done before the write, so the line printed at the end shows the same values that were handed
    // to the store.
    p = keptProfile(p);
    if (FileStatus st = store.writeProfiles(profiles); !st) {
        problem = st.message();
        return ExitProblem;
    }
    out = (insurerProfileLine(secondary ? 1 : 0, p) + QLatin1Char('\n')).toUtf8();
    return ExitOk;
}

} // namespace vx::tool
