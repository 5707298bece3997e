#pragma once
// Every file-changing operation of the store, the list files and the
// settings file, run on one small data directory, and the checks that must
// hold when one of them fails part-way: each data file is as it was before or
// entirely as the operation leaves it, no scratch file is left, and the claim
// tables match the files.  Shared by the injected-fault and the real-failure
// tests.

#include "common/support.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "reliability/store_check.h"
#include "store/backup.h"
#include "store/backups.h"
#include "store/claim_store.h"
#include "store/list_files.h"
#include "store/settings_file.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vxrel {

using namespace vx;

inline const QDate Today(2026, 12, 21);

inline ClaimRecord makeClaim(const char* name, const char* date, const char* provider,
                             const char* notes = "", Money cost = 0) {
    ClaimRecord c;
    c.setText(ClaimRecord::Name, QString::fromLatin1(name));
    c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(date));
    c.setText(ClaimRecord::Provider, QString::fromLatin1(provider));
    c.setText(ClaimRecord::Notes, QString::fromLatin1(notes));
    c.setMoney(ClaimRecord::Cost, cost);
    return c;
}

inline QByteArray claimBytes(std::vector<ClaimRecord> claims) {
    QByteArray b;
    for (size_t i = 0; i < claims.size(); ++i) {
        claims[i].setRecordNumber(int(i) + 1);
        b.append(claims[i].data(), ClaimRecord::Size);
    }
    return b;
}

inline PatientRecord makePatient(const char* name, const char* birth) {
    PatientRecord p;
    p.setText(PatientRecord::Name, QString::fromLatin1(name));
    p.setText(PatientRecord::BirthDate, QString::fromLatin1(birth));
    p.setText(PatientRecord::Sex, QStringLiteral("F"));
    return p;
}

inline DateRange makeRange(const char* name, const char* from, const char* to) {
    DateRange r;
    r.setText(DateRange::Name, QString::fromLatin1(name));
    r.setText(DateRange::StartDate, QString::fromLatin1(from));
    r.setText(DateRange::EndDate, QString::fromLatin1(to));
    return r;
}

// File name -> bytes of every file in the directory.
using Snapshot = QMap<QString, QByteArray>;

// The files of the dated copies' folder count as "backups/<name>".
inline Snapshot snapshot(const QString& dir) {
    Snapshot s;
    QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        s.insert(name, vxtest::readFile(d.filePath(name)));
    QDir copies(d.filePath(QStringLiteral("backups")));
    if (copies.exists())
        for (const QString& name : copies.entryList(QDir::Files | QDir::Hidden | QDir::System))
            s.insert(QStringLiteral("backups/") + name, vxtest::readFile(copies.filePath(name)));
    return s;
}

inline void restore(const QString& dir, const Snapshot& s) {
    QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        d.remove(name);
    QDir(d.filePath(QStringLiteral("backups"))).removeRecursively();
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it.key().contains(QLatin1Char('/')))
            d.mkpath(QFileInfo(d.filePath(it.key())).path());
        vxtest::writeFile(d.filePath(it.key()), it.value());
    }
}

// Names of the files that differ between two snapshots.
inline QStringList changedFiles(const Snapshot& a, const Snapshot& b) {
    QStringList names = a.keys() + b.keys();
    names.removeDuplicates();
    QStringList out;
    for (const QString& name : names)
        if (a.contains(name) != b.contains(name) || a.value(name) != b.value(name))
            out << name;
    return out;
}

inline bool isScratch(const QString& name) {
    static const QStringList names = {
        QString::fromLatin1(files::ClaimScratch), QString::fromLatin1(files::IndexScratch),
        QString::fromLatin1(files::RangeScratch), QString::fromLatin1(files::PatientScratch)};
    return names.contains(name) || name.endsWith(QLatin1String(".tmp"));
}

// Each check on a directory after an operation; empty when all hold.
// A file is as it was before or as the clean run left it (absent counts as
// a state of its own); a scratch file is never left.
inline QString checkFiles(const Snapshot& before, const Snapshot& cleanAfter, const Snapshot& now,
                          const QStringList& mayBeMissing = {}) {
    QStringList names = before.keys() + cleanAfter.keys() + now.keys();
    names.removeDuplicates();
    for (const QString& name : names) {
        if (isScratch(name)) {
            if (now.contains(name))
                return QStringLiteral("scratch file %1 left behind").arg(name);
            continue;
        }
        auto state = [&](const Snapshot& s) {
            return s.contains(name) ? std::optional<QByteArray>(s.value(name)) : std::nullopt;
        };
        if (!now.contains(name) && mayBeMissing.contains(name))
            continue;
        if (state(now) != state(before) && state(now) != state(cleanAfter))
            return QStringLiteral(
                       "%1 is neither as before nor as after (%2 bytes; before %3, after %4)")
                .arg(name)
                .arg(now.contains(name) ? now.value(name).size() : -1)
                .arg(before.contains(name) ? before.value(name).size() : -1)
                .arg(cleanAfter.contains(name) ? cleanAfter.value(name).size() : -1);
    }
    return {};
}

// The data directory every operation starts from: five claims with their
// indexes in step, names, providers, two date ranges, two patients and a
// settings file.
inline const Snapshot& fixture() {
    static const Snapshot s = [] {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        clock::setFixedToday(Today);
        vxtest::writeFile(dataPath(dir, QString::fromLatin1(files::Claims)),
                          claimBytes({makeClaim("Bob", "02-01-1995", "Dr. A", "first", 125000),
                                      makeClaim("Ann", "03-01-1995", "Clinic"),
                                      makeClaim("Ann", "01-01-1995", "Dr. A"),
                                      makeClaim("Carl", "03-01-1995", "Zed Lab", "", 990000),
                                      makeClaim("ann", "12-24-2025", "Clinic", "last")}));
        using vxtest::must;
        must(ClaimStore(dir).RebuildIndexes(), "fixture indexes");
        must(AppendName(dir, QStringLiteral("Ann")), "fixture names");
        must(AppendName(dir, QStringLiteral("Bob")), "fixture names");
        must(AppendName(dir, QStringLiteral("Carl")), "fixture names");
        must(AppendProvider(dir, QStringLiteral("Dr. A")), "fixture providers");
        must(AppendProvider(dir, QStringLiteral("Clinic")), "fixture providers");
        must(AppendDateRange(dir, makeRange("1995", "01-01-1995", "12-31-1995")), "fixture ranges");
        must(AppendDateRange(dir, makeRange("Spring", "3/1/95", "5/31/95")), "fixture ranges");
        must(AppendPatient(dir, makePatient("Ann Public", "03-15-60")), "fixture patients");
        must(AppendPatient(dir, makePatient("Carl Public", "07-04-88")), "fixture patients");
        Settings set;
        set.CuesOff = -1;
        set.SponsorName = QStringLiteral("Public, John Q");
        set.SponsorSSN = QStringLiteral("007-22-1943");
        set.PrintAdjustX = 0.05f;
        must(WriteSettings(dir, set), "fixture settings");
        return snapshot(dir);
    }();
    return s;
}

struct Operation {
    const char* name;
    // Brings the fixture into the state the operation starts from (after the
    // store was loaded); may be empty.
    std::function<void(const QString& dir)> prepare;
    std::function<FileStatus(const QString& dir, ClaimStore& store)> run;
    // The operation loads the store's tables, so they must follow the files
    // afterwards; otherwise only ClaimCount has to.
    bool loadsTables = false;
    // Files that may also be missing after a failure: a missing index is
    // the sign for the next load to rebuild it.
    QStringList mayBeMissing = {};
    // A fault known and not yet mended that shows when every call fails from
    // some call on; the test expects it to fail until it is mended.
    const char* knownFault = nullptr;
    // A failure leaves every file as it was before, byte for byte (when the
    // failing call is the only one that fails, so putting back can work).
    bool allOrNothing = false;
};

inline void put(const QString& dir, const char* name, const QByteArray& bytes) {
    vxtest::writeFile(dataPath(dir, QString::fromLatin1(name)), bytes);
}

// A dated copy in the "backups" folder.
inline void putCopy(const QString& dir, const QString& name, const QByteArray& bytes) {
    QDir(dir).mkpath(backups::FolderName);
    vxtest::writeFile(dataPath(dataPath(dir, backups::FolderName), name), bytes);
}

inline const QDateTime CopyTime(Today, QTime(10, 0, 0));

inline const std::vector<Operation>& operations() {
    static const std::vector<Operation> ops = {
        {"addClaim",
         {},
         [](const QString&, ClaimStore& s) {
             return s.addClaim(makeClaim("Ann", "03-01-1995", "Clinic", "new", 5000)).status;
         },
         true,
         {},
         nullptr,
         true},
        {"addClaim over a part record",
         [](const QString& dir) {
             // A damaged claim file ending in part of a record: the new claim
             // overwrites it, and a failed add must put it back.
             QFile f(dataPath(dir, QString::fromLatin1(files::Claims)));
             if (f.open(QIODevice::Append))
                 f.write(QByteArray(ClaimRecord::Size / 3, 'x'));
         },
         [](const QString&, ClaimStore& s) {
             return s.addClaim(makeClaim("Eve", "05-05-2005", "Lab")).status;
         },
         true,
         {},
         nullptr,
         true},
        {"saveClaim",
         {},
         [](const QString&, ClaimStore& s) {
             ClaimRecord c;
             FileStatus st = s.readClaim(3, c);
             c.setText(ClaimRecord::Notes, QStringLiteral("edited"));
             c.setText(ClaimRecord::PrimarySent, QStringLiteral("12-21-2026"));
             return st ? s.saveClaim(c, false).status : st;
         }},
        {"saveClaim with a changed key",
         {},
         [](const QString&, ClaimStore& s) {
             ClaimRecord c;
             FileStatus st = s.readClaim(3, c);
             c.setText(ClaimRecord::Name, QStringLiteral("Dora"));
             return st ? s.saveClaim(c, true).status : st;
         },
         false,
         {},
         nullptr,
         true},
        {"deleteClaim",
         {},
         [](const QString&, ClaimStore& s) { return s.deleteClaim(2).status; },
         false,
         {},
         nullptr,
         true},
        {"deleteClaim first",
         {},
         [](const QString&, ClaimStore& s) { return s.deleteClaim(1).status; }},
        {"deleteClaim last",
         {},
         [](const QString&, ClaimStore& s) { return s.deleteClaim(5).status; }},
        {"RebuildIndexes",
         [](const QString& dir) {
             // Damaged indexes: a rebuild has something to change in every
             // file, and any of them left as it was is rebuilt by a load.
             put(dir, files::DateIndex, QByteArray::fromHex("01000100020003000400"));
             put(dir, files::NameIndex, QByteArray::fromHex("050004000300020001"));
             QFile::remove(dataPath(dir, QString::fromLatin1(files::ProviderIndex)));
         },
         [](const QString&, ClaimStore& s) { return s.RebuildIndexes(); }, true},
        {"load with an index missing",
         [](const QString& dir) {
             QFile::remove(dataPath(dir, QString::fromLatin1(files::NameIndex)));
         },
         [](const QString&, ClaimStore& s) { return s.load(); }, true},
        {"AppendName",
         {},
         [](const QString& dir, ClaimStore&) { return AppendName(dir, QStringLiteral("Dora")); }},
        {"AppendProvider",
         {},
         [](const QString& dir, ClaimStore&) {
             return AppendProvider(dir, QStringLiteral("Eye Care"));
         }},
        {"AppendDateRange",
         {},
         [](const QString& dir, ClaimStore&) {
             return AppendDateRange(dir, makeRange("2026", "01-01-2026", "12-31-2026"));
         }},
        {"AppendPatient",
         {},
         [](const QString& dir, ClaimStore&) {
             return AppendPatient(dir, makePatient("Dora", "01-02-03"));
         }},
        {"rewriteNames",
         {},
         [](const QString& dir, ClaimStore&) {
             return rewriteNames(dir, {QStringLiteral("Ann"), QStringLiteral("Carl")});
         }},
        {"rewriteProviders",
         {},
         [](const QString& dir, ClaimStore&) {
             return rewriteProviders(dir, {QStringLiteral("Clinic")});
         }},
        {"rewriteDateRanges",
         {},
         [](const QString& dir, ClaimStore&) {
             return rewriteDateRanges(dir, {makeRange("Spring", "3/1/95", "5/31/95")});
         }},
        {"rewritePatients",
         {},
         [](const QString& dir, ClaimStore&) {
             return rewritePatients(dir, {makePatient("Carl Public", "07-04-88")});
         }},
        {"writePatient",
         {},
         [](const QString& dir, ClaimStore&) {
             return writePatient(dir, 2, makePatient("Carla Public", "07-04-88"));
         }},
        {"WriteSettings",
         {},
         [](const QString& dir, ClaimStore&) {
             Settings set;
             set.SponsorName = QStringLiteral("Doe, Jane");
             set.SponsorSSN = QStringLiteral("123-45-6789");
             set.PrintAdjustY = -0.25f;
             return WriteSettings(dir, set);
         }},
        {"ReadSettings recovery",
         [](const QString& dir) { put(dir, files::Settings, "0\r\nSmith, Al\r\n123\r\n"); },
         [](const QString& dir, ClaimStore&) {
             Settings set;
             return ReadSettings(dir, set);
         }},
        {"ReadSettings first start",
         [](const QString& dir) {
             QFile::remove(dataPath(dir, QString::fromLatin1(files::Settings)));
         },
         [](const QString& dir, ClaimStore&) {
             Settings set;
             return ReadSettings(dir, set);
         }},
        {"MakeStartupBackup",
         [](const QString& dir) {
             put(dir, files::Backup, claimBytes({makeClaim("Old", "01-01-1990", "Gone")}));
         },
         [](const QString& dir, ClaimStore&) {
             bool made = false;
             return MakeStartupBackup(dir, &made);
         }},
        {"restoreClaimFile and RebuildIndexes",
         [](const QString& dir) {
             // As many claims as the claim file, in another order: index
             // files left from before the restore would look whole.
             put(dir, files::Backup,
                 claimBytes(
                     {makeClaim("Zoe", "05-05-2005", "A"), makeClaim("Yves", "04-04-2004", "B"),
                      makeClaim("Xena", "03-03-2003", "C"), makeClaim("Walt", "02-02-2002", "D"),
                      makeClaim("Vic", "01-01-2001", "E")}));
         },
         [](const QString& dir, ClaimStore& s) {
             // As the restore menu item does: once the claim file is back the
             // tables are rebuilt, even when an index could not be deleted.
             bool restored = false;
             FileStatus st = restoreClaimFile(dir, &restored);
             if (restored) {
                 const FileStatus rebuilt = s.RebuildIndexes();
                 if (st)
                     st = rebuilt;
             }
             return st;
         },
         true,
         {QString::fromLatin1(files::DateIndex), QString::fromLatin1(files::NameIndex),
          QString::fromLatin1(files::ProviderIndex)}},
        {"storeDatedCopy",
         [](const QString& dir) {
             // Two older copies, the oldest beyond the two kept.
             putCopy(dir, QStringLiteral("vorantix-2026-12-19-080000.dat"),
                     claimBytes({makeClaim("Old", "01-01-1990", "Gone")}));
             putCopy(dir, QStringLiteral("vorantix-2026-12-20-080000.dat"),
                     claimBytes({makeClaim("Older", "01-01-1991", "Gone")}));
         },
         [](const QString& dir, ClaimStore&) { return backups::storeDatedCopy(dir, CopyTime, 2); }},
        {"restoreSavedCopy and RebuildIndexes",
         [](const QString& dir) {
             // As with the restore of "backup.dat": as many claims as the
             // claim file, in another order.
             putCopy(dir, QStringLiteral("vorantix-2026-12-20-080000.dat"),
                     claimBytes({makeClaim("Zoe", "05-05-2005", "A"),
                                 makeClaim("Yves", "04-04-2004", "B"),
                                 makeClaim("Xena", "03-03-2003", "C"),
                                 makeClaim("Walt", "02-02-2002", "D"),
                                 makeClaim("Vic", "01-01-2001", "E")}));
         },
         [](const QString& dir, ClaimStore& s) {
             const backups::RestoreOutcome r = backups::restoreSavedCopy(
                 dir, QStringLiteral("vorantix-2026-12-20-080000.dat"), CopyTime, 20);
             FileStatus st = r.status;
             if (r.claimsRestored) {
                 const FileStatus rebuilt = s.RebuildIndexes();
                 if (st)
                     st = rebuilt;
             }
             return st;
         },
         true,
         {QString::fromLatin1(files::DateIndex), QString::fromLatin1(files::NameIndex),
          QString::fromLatin1(files::ProviderIndex)}},
    };
    return ops;
}

// One run of an operation on a fresh copy of the fixture.
struct Outcome {
    FileStatus status;
    int calls = 0;
    Snapshot before, after;
    QString storeProblem;  // the operating store against the files
    QString reloadProblem; // a store loaded afresh against the files
};

// Where the test directories go: a RAM disk where there is one, since every
// run syncs its writes.
inline QString scratchBase() {
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
}

// ClaimCount and the three tables, position by position.
inline QByteArray tables(const ClaimStore& s) {
    QByteArray b = QByteArray::number(s.claimCount());
    for (SortOrder o : IndexedOrders)
        for (int i = 1; i <= s.claimCount(); ++i)
            b.append(s.orderTable(o, i).data(), ClaimRecord::Size);
    return b;
}

// Checks the operating store and a freshly loaded one against the files.
// After a failure the tables hold every claim of the file, or, when the
// claim file could not be read, stay as they were loaded before; ClaimCount
// is the claim file's count either way.
inline void checkStores(const Operation& op, const QString& dir, const ClaimStore& s,
                        const QByteArray& tablesBefore, Outcome& out) {
    using vxcheck::Tables;
    if (op.loadsTables) {
        out.storeProblem = vxcheck::checkStore(
            dir, s, out.status ? Tables::FollowIndexFiles : Tables::HoldEveryClaim, true, Today);
        if (!out.status && !out.storeProblem.isEmpty() &&
            out.status.fileName == QLatin1String(files::Claims) && tables(s) == tablesBefore &&
            s.claimCount() == int(vxcheck::fileClaims(dir).size()))
            out.storeProblem.clear();
    } else if (s.claimCount() != int(vxcheck::fileClaims(dir).size()))
        out.storeProblem = QStringLiteral("ClaimCount %1, the claim file holds %2")
                               .arg(s.claimCount())
                               .arg(vxcheck::fileClaims(dir).size());
    ClaimStore fresh(dir);
    const FileStatus st = fresh.load();
    out.reloadProblem = st ? vxcheck::checkStore(dir, fresh, Tables::FollowIndexFiles, true, Today)
                           : QStringLiteral("load failed: ") + st.message();
}

inline Outcome runWithFault(const Operation& op, int call, int err, bool onwards) {
    Outcome out;
    QTemporaryDir tmp(scratchBase() + QStringLiteral("/vorantix-rel-XXXXXX"));
    const QString dir = tmp.path();
    clock::setFixedToday(Today);
    restore(dir, fixture());
    faults::reset();
    ClaimStore s(dir);
    vxtest::must(s.load(), "loading the fixture");
    if (op.prepare)
        op.prepare(dir);
    out.before = snapshot(dir);
    const QByteArray tablesBefore = tables(s);
    if (call > 0)
        faults::failCall(call, err, onwards);
    else
        faults::reset();
    out.status = op.run(dir, s);
    out.calls = faults::callsMade();
    faults::reset();
    out.after = snapshot(dir);
    checkStores(op, dir, s, tablesBefore, out);
    return out;
}

} // namespace vxrel
