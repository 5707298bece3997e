/*
 * Holds the checks behind the fuzz targets: raw input bytes are laid down as a file in a scratch
 * folder or handed straight to a parser, and the rules that must hold afterwards are tested. A
 * check returns an empty string when all is well and otherwise a sentence saying what broke, on
 * which the fuzzer's main aborts. Input that a parser refuses in the proper way is a good result,
 * not a failure. The folder outlives a single input, so the checks that use it empty it first.
 * Most rules are round trips: what was read is written, read again and compared.
 */
#include "targets.h"

#include "../tests/reliability/store_check.h"

#include "import/csv_import.h"
#include "import/fhir_import.h"
#include "import/import_plan.h"
#include "packages/packages.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/window_place.h"
#include "store/backups.h"
#include "store/claim_documents.h"
#include "store/claim_store.h"
#include "store/dates.h"
#include "store/details_db.h"
#include "store/list_files.h"
#include "store/money.h"
#include "store/page_preferences.h"
#include "store/preferences.h"
#include "store/records.h"
#include "store/settings_file.h"
#include "tax/tax_year.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace vxfuzz {

using namespace vx;

namespace {

// A fixed day keeps the result of an input the same whenever it is run; a crashing input found
// once can then be replayed.
const QDate Today(2026, 12, 21);

// Removes files only. Subfolders stay, so a check that makes one has to remove it itself, as
// documentInput does with "documents".
void emptyDir(const QString& dir) {
    QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        d.remove(name);
}

// Fixtures are laid down directly, not through the code under test.
void put(const QString& dir, const char* name, QByteArrayView bytes) {
    // Truncating matters where a check lays the same file down twice, as listInput does: nothing
    // of the longer or shorter earlier content may remain.
    QFile f(dataPath(dir, QString::fromLatin1(name)));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes.data(), bytes.size());
}

// A file that is missing or cannot be opened reads as empty, so callers cannot tell it from an
// empty file by this result.
QByteArray get(const QString& dir, const char* name) {
    QFile f(dataPath(dir, QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Callers often test a status and a comparison in one condition. When the status was good and only
// the comparison failed, the text stands alone; otherwise the status message follows in brackets.
QString fail(const QString& what, const FileStatus& st = FileStatus::success()) {
    return st ? what : what + QStringLiteral(" (") + st.message() + QLatin1Char(')');
}

// The tables and index files after a successful load: every index a whole
// permutation of the claims, every table entry the claim its index names and
// the same claim readClaimAt reads; a position outside the index is refused.
QString checkLoaded(const QString& dir, const ClaimStore& s, bool mustBeSorted) {
    // Callers pass what load reported about rebuilding as mustBeSorted. Index files taken from the
    // input may be whole permutations in the wrong order and still be accepted, so sorting is
    // demanded only of indexes the store has just built.
    const QString e =
        vxcheck::checkStore(dir, s, vxcheck::Tables::FollowIndexFiles, mustBeSorted, Today);
    if (!e.isEmpty())
        return e;
    // Positions count from 1. With no claims the inner loop does nothing, and the two refusals
    // below are tried at positions 0 and 1.
    for (SortOrder o : IndexedOrders) {
        for (int i = 1; i <= s.claimCount(); ++i) {
            ClaimRecord direct;
            const FileStatus st = s.readClaimAt(o, i, direct);
            if (!st || !(direct == s.orderTable(o, i))) {
                return fail(
                    QStringLiteral("readClaimAt(%1, %2) differs from the table").arg(int(o)).arg(i),
                    st);
            }
        }
        ClaimRecord outside;
        if (s.readClaimAt(o, 0, outside) || s.readClaimAt(o, s.claimCount() + 1, outside))
            return QStringLiteral("readClaimAt outside the index succeeded");
    }
    return {};
}

QString listInput(const QString& dir, QByteArrayView data, const char* name, int length) {
    emptyDir(dir);
    put(dir, name, data);
    // The length of all whole records. If a record were 30 bytes, an input of 70 would give 60,
    // that is two records and a tail of 10 bytes.
    const qsizetype whole = data.size() - data.size() % length;
    const QByteArray before(data.data(), whole);
    const QString file = QString::fromLatin1(name);
    // There are three kinds of record here: plain texts for names and providers, patients, and
    // date ranges, which take the last branch each time.
    const bool texts =
        file == QLatin1String(files::Names) || file == QLatin1String(files::Providers);
    const bool patients = file == QLatin1String(files::Patients);

    // Read everything, write it back whole: the bytes of every whole record
    // come back as they were, and the partial tail is gone.
    FileStatus st;
    if (texts) {
        QStringList list;
        st = file == QLatin1String(files::Names) ? readNames(dir, list) : readProviders(dir, list);
        // No content may make the read fail, and the number of entries has to be the number of
        // whole records, so the tail must neither add an entry nor be an error.
        if (!st)
            return fail(QStringLiteral("reading %1").arg(file), st);
        if (list.size() != whole / length)
            return QStringLiteral("%1 entries read from %2 records")
                .arg(list.size())
                .arg(whole / length);
        st = file == QLatin1String(files::Names) ? rewriteNames(dir, list)
                                                 : rewriteProviders(dir, list);
    } else if (patients) {
        QList<PatientRecord> list;
        st = readPatients(dir, list);
        if (!st || list.size() != whole / length)
            return fail(QStringLiteral("reading patients"), st);
        st = rewritePatients(dir, list);
        // Writing the last patient over itself must change nothing, which the byte comparison
        // below confirms. Patient numbers count from 1, so the list's size is the last one's
        // number.
        if (st && !list.isEmpty())
            st = writePatient(dir, int(list.size()), list.last());
    } else {
        QList<DateRange> list;
        st = readDateRanges(dir, list);
        if (!st || list.size() != whole / length)
            return fail(QStringLiteral("reading ranges"), st);
        st = rewriteDateRanges(dir, list);
    }
    if (!st)
        return fail(QStringLiteral("rewriting %1").arg(file), st);
    if (get(dir, name) != before)
        return QStringLiteral("%1 read and written back is not the same").arg(file);

    // An append over a partial tail leaves whole records only.
    put(dir, name, data);
    // The input was laid down again because the rewrite had already cut its tail off. With 30-byte
    // records and 70 bytes of input, the file must be 90 bytes after the append, the first 60
    // unchanged.
    if (texts)
        st = file == QLatin1String(files::Names) ? AppendName(dir, QStringLiteral("Zed"))
                                                 : AppendProvider(dir, QStringLiteral("Zed"));
    else if (patients)
        st = AppendPatient(dir, PatientRecord());
    else
        st = AppendDateRange(dir, DateRange());
    if (!st)
        return fail(QStringLiteral("appending to %1").arg(file), st);
    const QByteArray after = get(dir, name);
    if (after.size() != whole + length || !after.startsWith(before))
        return QStringLiteral("append to %1 did not add exactly one record").arg(file);
    return {};
}

} // namespace

// Splits the input into the claim file and its three index files, so that the fuzzer can vary them
// independently. The first 8 bytes are four 16-bit lengths, one for each file, and the contents
// follow one after the other.
QString claimStoreInput(const QString& dir, QByteArrayView data) {
    emptyDir(dir);
    clock::setFixedToday(Today);
    qsizetype at = 8;
    const char* files4[4] = {files::Claims, files::DateIndex, files::NameIndex,
                             files::ProviderIndex};
    for (int f = 0; f < 4; ++f) {
        quint16 len = 0xFFFF;
        // A length that the input is too short to hold stays 0xFFFF, which means the file is not
        // written at all; a length of 0 writes an empty file. Input of 5 bytes gives lengths to
        // the first two files only.
        if (data.size() >= 2 * f + 2)
            len = quint16(readInt16(data.data() + 2 * f));
        if (len == 0xFFFF)
            continue;
        // A length beyond the end is cut to what is left. In an input of 20 bytes a first length
        // of 100 takes the remaining 12, and later files come out empty. The test on the next line
        // keeps sliced from starting past the end when the input is shorter than the lengths.
        const qsizetype n = qMin<qsizetype>(len, qMax<qsizetype>(0, data.size() - at));
        put(dir, files4[f], at < data.size() ? data.sliced(at, n) : QByteArrayView());
        at += n;
    }

    ClaimStore s(dir);
    bool rebuilt = false;
    // Whatever the four files hold, loading has to succeed, if need be by rebuilding the indexes.
    FileStatus st = s.load(&rebuilt);
    if (!st)
        return fail(QStringLiteral("load"), st);
    if (QString e = checkLoaded(dir, s, rebuilt); !e.isEmpty())
        return QStringLiteral("after load: ") + e;

    // The store keeps working on whatever it loaded.
    const int count = s.claimCount();
    ClaimRecord c;
    c.setText(ClaimRecord::Name, QStringLiteral("Fuzz"));
    c.setText(ClaimRecord::ClaimDate, QStringLiteral("01-02-2003"));
    // A full store has no room for another claim, so the add is skipped there instead of being
    // counted as a failure.
    if (count < MaxClaims) {
        st = s.addClaim(c).status;
        if (!st)
            return fail(QStringLiteral("addClaim"), st);
        // Sorting is not asked for, since the new claim may have been put into an index that the
        // input supplied out of order.
        if (QString e = checkLoaded(dir, s, false); !e.isEmpty())
            return QStringLiteral("after addClaim: ") + e;
    }
    if (s.claimCount() >= 1) {
        ClaimRecord first;
        st = s.readClaimAt(SortOrder::Record, 1, first);
        // In record order the position and the record number are the same, so position 1 must give
        // claim 1.
        if (!st || first.recordNumber() != 1)
            return fail(QStringLiteral("readClaimAt record 1"), st);
        first.setText(ClaimRecord::Notes, QStringLiteral("edited"));
        st = s.saveClaim(first, false).status;
        if (!st)
            return fail(QStringLiteral("saveClaim"), st);
        // Deletes the second claim where there is one. With a single claim that one goes, and the
        // reload below then has an empty store to deal with.
        st = s.deleteClaim(s.claimCount() > 1 ? 2 : 1).status;
        if (!st)
            return fail(QStringLiteral("deleteClaim"), st);
    }
    // A second store knows only what the first one left in the folder, so this tests the files and
    // not the tables in memory.
    ClaimStore again(dir);
    st = again.load(&rebuilt);
    if (!st)
        return fail(QStringLiteral("reload"), st);
    if (QString e = checkLoaded(dir, again, rebuilt); !e.isEmpty())
        return QStringLiteral("after reload: ") + e;
    return {};
}

// The four list targets share one check and differ only in the file and the length of its records.
QString nameListInput(const QString& dir, QByteArrayView data) {
    return listInput(dir, data, files::Names, NameRecordSize);
}
QString providerListInput(const QString& dir, QByteArrayView data) {
    return listInput(dir, data, files::Providers, ProviderRecordSize);
}
QString reportListInput(const QString& dir, QByteArrayView data) {
    return listInput(dir, data, files::Ranges, DateRange::Size);
}
QString patientFileInput(const QString& dir, QByteArrayView data) {
    return listInput(dir, data, files::Patients, PatientRecord::Size);
}

QString settingsInput(const QString& dir, QByteArrayView data) {
    emptyDir(dir);
    put(dir, files::Settings, data);
    Settings s;
    FileStatus st = ReadSettings(dir, s);
    if (!st)
        return fail(QStringLiteral("ReadSettings"), st);
    const QByteArray now = get(dir, files::Settings);
    const QByteArray defaults("-1\r\nPublic, John Q\r\n007-22-1943\r\n0\r\n0\r\n");
    // Reading may do one of two things: leave the file byte for byte, or replace it with exactly
    // the defaults. Input that happens to equal the defaults counts as kept.
    if (now != data) {
        // Replaced: by the default file, the old one kept beside it.
        if (now != defaults || s.CuesOff != 0)
            return QStringLiteral("settings replaced by something else than the defaults");
        // Empty input has no content to lose, so no saved copy is asked for.
        if (!data.isEmpty() && get(dir, "vorantix.ini.bak") != data)
            return QStringLiteral("replaced settings not kept as vorantix.ini.bak");
    } else {
        // Kept: reading it again gives the same values.
        Settings again;
        st = ReadSettings(dir, again);
        if (!st || again.CuesOff != s.CuesOff || again.SponsorName != s.SponsorName ||
            again.SponsorSSN != s.SponsorSSN || again.PrintAdjustX != s.PrintAdjustX ||
            again.PrintAdjustY != s.PrintAdjustY)
            return fail(QStringLiteral("second read differs"), st);
    }
    // The value is a flag with two allowed forms, 0 and -1, whatever number the file held.
    if (s.CuesOff != 0 && s.CuesOff != -1)
        return QStringLiteral("CuesOff %1").arg(s.CuesOff);

    // What is written is read back as the same values; a line break inside
    // a text cannot survive a line-based file and turns into a blank.
    st = WriteSettings(dir, s);
    if (!st)
        return fail(QStringLiteral("WriteSettings"), st);
    Settings back;
    st = ReadSettings(dir, back);
    // Each break character becomes a blank of its own, so a carriage return followed by a line
    // feed is expected back as two blanks.
    auto oneLine = [](QString t) {
        return t.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    if (!st || back.CuesOff != s.CuesOff || back.SponsorName != oneLine(s.SponsorName) ||
        back.SponsorSSN != oneLine(s.SponsorSSN) || back.PrintAdjustX != s.PrintAdjustX ||
        back.PrintAdjustY != s.PrintAdjustY)
        return fail(QStringLiteral("settings written and read back differ"), st);
    return {};
}

QString preferencesInput(const QString& dir, QByteArrayView data) {
    emptyDir(dir);
    put(dir, Preferences::FileName, data);
    const LoadedPreferences loaded = loadPreferences(dir);
    // Unlike the settings, a preferences file that cannot be understood must stay as it is;
    // loading may not repair or replace it.
    if (get(dir, Preferences::FileName) != data)
        return QStringLiteral("loading the preferences changed the file");
    // Parsed directly as well, both to compare with the loaded values and to have the count of
    // problems for the comparison after saving.
    const Preferences::Parsed direct = Preferences::parse(data.toByteArray());
    if (!(direct.preferences == loaded.preferences))
        return QStringLiteral("the loaded preferences differ from the parsed ones");
    // Every value reads inside its range, and what is written reads back the same.
    for (const Preferences::IntSetting* s :
         {&Preferences::FilingDays, &Preferences::FollowUpDays, &Preferences::BackupsKept}) {
        const int v = loaded.preferences.value(*s);
        if (v < s->min || v > s->max)
            return QStringLiteral("%1 out of its range").arg(QLatin1String(s->key));
    }
    // The page kept for printing: a stored page reads inside its limits and
    // stores back as itself.
    if (const std::optional<PageSettings> page = pageSettingsFrom(loaded.preferences)) {
        // Written as a negated range test so that a NaN is caught too: it fails both comparisons,
        // whereas asking for m < 0 or m > MaxMarginMm would let it pass.
        for (double m : page->marginsMm)
            if (!(m >= 0 && m <= MaxMarginMm))
                return QStringLiteral("a page margin out of its range");
        Preferences again;
        // Stored into fresh preferences, so that what comes back can only be from this call and
        // not left over from the loaded file.
        storePageSettings(again, *page);
        if (pageSettingsFrom(again) != page)
            return QStringLiteral("the page stored and read back differs");
    }
    const FileStatus st = savePreferences(dir, loaded.preferences);
    if (!st)
        return fail(QStringLiteral("savePreferences"), st);
    const Preferences::Parsed back = Preferences::parse(get(dir, Preferences::FileName));
    // Saving may clear up lines that could not be read, but it may not add problems that the input
    // did not have.
    if (!(back.preferences == loaded.preferences) || back.problems.size() > direct.problems.size())
        return QStringLiteral("preferences written and read back differ");
    // A window's remembered place reads as a place or as none; a place
    // reads back the same and puts the window on the screen.
    for (const char* window : {"FrmMain", "FrmList", "FrmUpdate", "FrmChData", "Names"}) {
        const QString text = loaded.preferences.text(windowPlaceKey(QLatin1String(window)));
        // Text that is no place is fine and is passed over. Only a place that parses has to
        // survive the round trip and the placement below.
        const std::optional<QRect> place = parseWindowPlace(text);
        if (!place)
            continue;
        if (parseWindowPlace(windowPlaceText(*place)) != place)
            return QStringLiteral("window place %1 does not read back").arg(text);
        PlaceRequest r;
        // The usable screen starts 30 down from the top and is 1280 by 770. The whole window must
        // land inside it, so a remembered corner of 5000, 5000 would have to be brought back.
        r.screen = QRect(0, 30, 1280, 770);
        r.mainWindow = QRect(0, 30, 630, 420);
        r.size = place->size();
        r.remembered = place->topLeft();
        if (!r.screen.contains(placeWindow(r)))
            return QStringLiteral("window place %1 puts the window off the screen").arg(text);
    }
    return {};
}

QString dateInput(QByteArrayView data) {
    // IsValidDate is given no day to count from, so the clock is fixed to the same day that
    // parseDate is handed; otherwise the two could disagree for that reason alone.
    clock::setFixedToday(Today);
    const QString text = QString::fromLatin1(data);
    const std::optional<QDate> d = parseDate(text, Today);
    if (IsValidDate(text) != d.has_value())
        return QStringLiteral("IsValidDate disagrees with parseDate");
    if (d) {
        if (!d->isValid())
            return QStringLiteral("parseDate gave an invalid date");
        const QString longText = formatLongDate(*d);
        // The long form must name the same day when read again, and rewriting the original text
        // must lead to that same long form.
        if (parseDate(longText, Today) != d)
            return QStringLiteral("%1 does not read back").arg(longText);
        const std::optional<QString> rewritten = rewriteLongDate(text);
        if (!rewritten || *rewritten != longText)
            return QStringLiteral("rewriteLongDate differs from formatLongDate");
    } else if (rewriteLongDate(text) || rewriteShortYearDate(text)) {
        return QStringLiteral("an invalid date was rewritten");
    }
    // The stored field: the first ten bytes, blank-filled.
    QByteArray field = data.first(qMin<qsizetype>(data.size(), 10)).toByteArray();
    // Input of 3 bytes gets 7 blanks; input of 10 or more gets none. The field is parsed again on
    // its own because cutting it to ten bytes can change which date it gives, or whether it gives
    // one.
    field.append(QByteArray(10 - field.size(), ' '));
    // The key is the date's Julian day number, or NoDateKey where the field holds no date.
    const qint64 key = claimDateKey(field, Today);
    const std::optional<QDate> fd = parseDate(QString::fromLatin1(field), Today);
    if (key != (fd ? fd->toJulianDay() : NoDateKey))
        return QStringLiteral("claimDateKey differs from parseDate");
    return {};
}

QString amountInput(QByteArrayView data) {
    const QString text = QString::fromLatin1(data);
    const Money v = AmountValue(text);
    if (v < 0)
        return QStringLiteral("negative amount %1").arg(v);
    // The text checks stop at a thousand times the largest amount. The tests before and after this
    // block apply to larger values as well.
    if (v <= MaxAmount * 1000) {
        const QString plain = plainAmountText(v);
        if (AmountValue(plain) != v)
            return QStringLiteral("%1 does not read back as %2").arg(plain).arg(v);
        // The report text is the amount rounded half away from zero to cents.
        const QString shown = FormatAmount(v);
        // One cent is 100 units. 12345 must show as 12300 and 12350 as 12400. Adding 50 before the
        // division rounds halves up, which is away from zero because negative values were refused
        // above.
        if (AmountValue(shown) != (v + 50) / 100 * 100)
            return QStringLiteral("%1 is not %2 rounded to cents").arg(shown).arg(v);
        if (R8(v).size() < 8 || R9(v).size() < 9)
            return QStringLiteral("R8/R9 too short");
    }
    // The largest amount itself is still allowed; only values beyond it count as above.
    if (isAboveMaxAmount(v) != (v > MaxAmount))
        return QStringLiteral("isAboveMaxAmount wrong");
    return {};
}

QString mileageRateInput(QByteArrayView data) {
    const QString text = QString::fromLatin1(data);
    const RateEntry e = parseMileageRate(text);
    // There are three proper outcomes: a refusal with a message and no rate, blank text taken
    // without a rate, or a rate without a message. Anything between these is reported.
    if (!e.ok)
        return e.perMile || e.message.isEmpty()
                   ? QStringLiteral("'%1' refused without a reason, or with a rate").arg(text)
                   : QString();
    if (!e.message.isEmpty())
        return QStringLiteral("'%1' taken with a message").arg(text);
    if (!e.perMile)
        return text.trimmed().isEmpty() ? QString()
                                        : QStringLiteral("'%1' taken as blank").arg(text);
    // From 0 to 9.99, in tenths of a cent, and read back from its text.
    if (*e.perMile < 0 || *e.perMile > 99900 || *e.perMile % 10 != 0)
        return QStringLiteral("'%1' gave %2").arg(text).arg(*e.perMile);
    // A rate of 0.655 is 6550 units and the upper limit 9.99 is 99900. The text made from the rate
    // has to give the same units back.
    const RateEntry back = parseMileageRate(rateText(*e.perMile));
    if (!back.ok || back.perMile != e.perMile)
        return QStringLiteral("%1 does not read back").arg(rateText(*e.perMile));
    return {};
}

// The name of a file of the "backups" folder.
QString copyNameInput(QByteArrayView data) {
    const QString name = QString::fromUtf8(data);
    const std::optional<QDateTime> when = backups::copyTime(name);
    // Most names are not those of copies, and a name without a time is a correct answer.
    if (!when)
        return {};
    if (!when->isValid())
        return QStringLiteral("%1 gave an invalid time").arg(name);
    // A copy's name is the one its time gives, or that with "-k" for the
    // k-th copy of the same second.
    const QString first = backups::copyName(*when);
    // Dropping the last four characters leaves the name without its ending. A further copy must
    // begin with that stem and a hyphen.
    if (name != first && !(name.startsWith(first.chopped(4) + QLatin1Char('-'))))
        return QStringLiteral("%1 is not a name of the time %2").arg(name, first);
    return {};
}

// The claims the details input is paired with.
QByteArray detailsClaims() {
    QByteArray out;
    // Rows one and three agree in name, date and provider and differ only in record number and
    // notes, so details have to be paired with the right one of two lookalike claims.
    const char* const rows[3][3] = {{"Ann", "01-05-2026", "Clinic"},
                                    {"Bob", "02-01-2026", "Dr. Smith"},
                                    {"Ann", "01-05-2026", "Clinic"}};
    for (int i = 0; i < 3; ++i) {
        ClaimRecord c;
        c.setRecordNumber(i + 1);
        c.setText(ClaimRecord::Name, QString::fromLatin1(rows[i][0]));
        c.setText(ClaimRecord::ClaimDate, QString::fromLatin1(rows[i][1]));
        c.setText(ClaimRecord::Provider, QString::fromLatin1(rows[i][2]));
        c.setText(ClaimRecord::Notes, QStringLiteral("claim %1").arg(i + 1));
        out.append(c.data(), ClaimRecord::Size);
    }
    return out;
}

// "vorantix.db": the input is the whole file, beside three claims.  Whatever
// it holds, the claims work and the claim file is untouched; details written
// read back as written, or the write fails naming the file.
QString detailsInput(const QString& dir, QByteArrayView data) {
    emptyDir(dir);
    const QByteArray claims = detailsClaims();
    put(dir, files::Claims, claims);
    put(dir, files::Details, data);
    ClaimStore store(dir);
    if (FileStatus st = store.load(); !st)
        return fail(QStringLiteral("the claims did not load"), st);
    // Opening may fail, since the input is seldom a database. What is tested is that the failure
    // names the details file, so that the user is not sent to another one.
    const FileStatus opened = store.openDetails();
    DetailsDb& db = store.details();
    if (db.state() == DetailsDb::State::Damaged && !db.message().contains(db.path()))
        return QStringLiteral("the message of a damaged file does not name it");
    if (!opened && opened.fileName != db.path())
        return fail(QStringLiteral("a failure to open names another file"), opened);
    // The results are ignored on purpose here and in the two calls after it: damaged content may
    // give errors, but the reads have to return.
    for (int n = 1; n <= 3; ++n) {
        ClaimDetails d;
        (void)store.readDetails(n, d);
    }
    std::vector<DetailsWithoutClaim> lone;
    (void)db.withoutClaim(lone);
    QStringList problems;
    (void)db.integrityCheck(problems);
    ClaimDetails mine;
    mine.insurer[1].status = ClaimStatus::Appealed2;
    mine.log = {{QDate(2026, 3, 2), QStringLiteral("called")}};
    // Claim 2 is used because deleting claim 1 further down gives it a new number.
    const FileStatus wrote = store.writeDetails(2, mine);
    if (wrote) {
        ClaimDetails back;
        if (FileStatus st = store.readDetails(2, back); !st || !(back == mine))
            return fail(QStringLiteral("details written did not read back"), st);
    } else if (wrote.fileName != db.path()) {
        return fail(QStringLiteral("a failed write names another file"), wrote);
    }
    // This has to come before the delete, which changes the claim file itself.
    if (get(dir, files::Claims) != claims)
        return QStringLiteral("the details changed the claim file");
    // The claims work: a delete renumbers them with their details.
    if (!store.deleteClaim(1))
        return QStringLiteral("a claim could not be deleted beside the details");
    // Claim 2 has become claim 1, and the details written to it must be found under the new
    // number. If the write was refused there is nothing to follow.
    if (wrote) {
        ClaimDetails moved;
        if (FileStatus st = store.readDetails(1, moved); !st || !(moved == mine))
            return fail(QStringLiteral("details did not follow their claim"), st);
    }
    return {};
}

// What must hold of any reader's result and of the plan made from it.
QString checkImported(const import::ReadResult& r) {
    // An error of the whole file excludes everything else: neither claims nor refusals may come
    // with it.
    if (!r.error.isEmpty() && (!r.claims.empty() || !r.refused.empty()))
        return QStringLiteral("a file error with claims: %1").arg(r.error);
    for (const import::SourceClaim& c : r.claims) {
        if (!c.date.isValid())
            return QStringLiteral("%1: a claim without a valid date").arg(c.where);
        for (Money m : {c.cost, c.paid, c.amount})
            if (m < 0 || m > MaxAmount)
                return QStringLiteral("%1: amount %2 out of range").arg(c.where).arg(m);
    }
    import::PlanInput in;
    in.members = {QStringLiteral("Jane"), QStringLiteral("John")};
    in.memberMap.insert(QString(), QStringLiteral("Jane"));
    // One claim is already there with record number 1, so the first added claim must be number 2,
    // the next number 3, and so on.
    in.claims.push_back(ClaimRecord());
    in.claims[0].setRecordNumber(1);
    const import::ImportPlan plan = import::makePlan(r, in);
    const size_t given = r.claims.size();
    // Each source claim must end in exactly one of the four lists. Five claims read and two
    // refused by the reader have to add up to seven.
    if (plan.adds.size() + plan.fills.size() + plan.skipped.size() + plan.refused.size() !=
        given + r.refused.size())
        return QStringLiteral("the plan lost or doubled a claim");
    for (size_t i = 0; i < plan.adds.size(); ++i)
        if (plan.adds[i].record.recordNumber() != int(i) + 2)
            return QStringLiteral("added claim %1 has record number %2")
                .arg(i)
                .arg(plan.adds[i].record.recordNumber());
    return {};
}

// An insurer's CSV download: the input is the whole file.
QString csvImportInput(QByteArrayView data) {
    const import::CsvTable table = import::parseCsv(data.toByteArray(), Today);
    if (!table.error.isEmpty())
        return table.rows.isEmpty() ? QString() : QStringLiteral("rows with an error");
    if (table.rows.size() != table.lines.size())
        return QStringLiteral("rows and lines differ");
    // Each row starts on a later line of the file than the one before; equal numbers are wrong
    // too.
    for (qsizetype i = 1; i < table.lines.size(); ++i)
        if (table.lines[i] <= table.lines[i - 1])
            return QStringLiteral("lines out of order");
    import::ColumnMap map = import::guessColumns(table);
    // A negative column means that none was found. Without a date column the claims could not be
    // tried, so the first column is put in, whether or not it fits.
    if (map[import::Field::Date] < 0)
        map[import::Field::Date] = 0;
    QList<int> used;
    for (int c : map.column) {
        // Column 0 is allowed even in a table with no columns, because it may have been put in
        // just above.
        if (c >= qMax(1, table.columnCount()))
            return QStringLiteral("column %1 beyond the table").arg(c);
        // Two fields may not share a column, except with the date: the forced first column may
        // already belong to another field.
        if (c >= 0 && used.contains(c) && c != map[import::Field::Date])
            return QStringLiteral("column %1 mapped twice").arg(c);
        used << c;
    }
    import::ColumnMap again;
    // An empty answer from applyColumns means that the text was accepted. The map it fills must
    // equal the one the text was made from.
    if (table.columnCount() > 0 &&
        (!import::applyColumns(table, import::columnsSpec(table, map), again).isEmpty() ||
         again != map))
        return QStringLiteral("the columns do not read back");
    const import::ReadResult r = import::csvClaims(table, map, Today);
    // The heading is a row of the table but not a claim. Ten rows with a heading must give nine
    // claims and refusals together.
    const qsizetype rows = table.rows.size() - (table.hasHeading ? 1 : 0);
    if (r.error.isEmpty() && qsizetype(r.claims.size() + r.refused.size()) != rows)
        return QStringLiteral("%1 rows gave %2 claims and refusals")
            .arg(rows)
            .arg(r.claims.size() + r.refused.size());
    return checkImported(r);
}

// FHIR JSON or NDJSON: the input is the whole file.
QString fhirImportInput(QByteArrayView data) {
    return checkImported(import::fhirClaims(data.toByteArray(), Today));
}

QString documentInput(const QString& dir, QByteArrayView data) {
    emptyDir(dir);
    // emptyDir leaves folders alone, so documents stored by an earlier input have to be removed
    // here.
    QDir(dir + QStringLiteral("/documents")).removeRecursively();
    put(dir, files::Claims, detailsClaims());
    // Blanks and quotation marks in the name test that it passes unharmed through storing,
    // messages and packages.
    const QString source = dir + QStringLiteral("/in put \"file\".pdf");
    put(dir, "in put \"file\".pdf", data);
    ClaimStore store(dir);
    if (FileStatus st = store.load(); !st)
        return fail(QStringLiteral("the claims did not load"), st);
    DocumentRef doc;
    const FileStatus st =
        attachDocument(store, 2, source, DocumentKind::Bill, QDate(2026, 3, 2), &doc);
    std::vector<DocumentRef> docs;
    (void)store.readDocuments(2, docs);
    // A file may be refused, but then the message must begin with its name and claim 2 must still
    // have no document.
    if (!st) {
        if (!st.message().startsWith(QStringLiteral("in put \"file\".pdf: ")))
            return fail(QStringLiteral("a refusal does not name the file"), st);
        if (!docs.empty())
            return QStringLiteral("a refused file is listed");
        return {};
    }
    if (docs.size() != 1 || !(docs[0] == doc))
        return QStringLiteral("the attached document is not listed as given");
    // The stored file is located by the document's hash and type, not by its original name, and
    // must hold the input unchanged.
    if (get(dir, DocumentFolder(QString()).pathOf(doc.hash, doc.type).toLatin1().constData()) !=
        data.toByteArray())
        return QStringLiteral("the stored bytes are not the file's");
    std::vector<PackageClaim> claims;
    // Both claims go into the packages although only claim 2 has a document, which is why the tax
    // package has to count exactly one.
    if (FileStatus r = readPackageClaims(store, {1, 2}, claims); !r)
        return fail(QStringLiteral("the claims of a package could not be read"), r);
    ClaimPackage pdf;
    if (FileStatus r =
            buildClaimPackage(claims, PackageInsurer::Secondary, dir, QDate(2026, 3, 2), pdf);
        !r)
        return fail(QStringLiteral("the claim package failed"), r);
    // Only the signature and the page count are tested. The input may be no readable document at
    // all, and the package has to be made all the same.
    if (!pdf.pdf.startsWith("%PDF-") || pdf.pages < 1)
        return QStringLiteral("the claim package is not a PDF");
    TaxPackage zip;
    if (FileStatus r = writeTaxPackage(claims, dir, dir + QStringLiteral("/tax.zip"), zip); !r)
        return fail(QStringLiteral("the tax package failed"), r);
    // A ZIP file begins with the letters PK; it is read back from the folder to show that it was
    // really written.
    if (zip.documents != 1 || !get(dir, "tax.zip").startsWith("PK"))
        return QStringLiteral("the tax package does not hold the document");
    return {};
}

const std::vector<Target>& targets() {
    // Built once and kept for the life of the program, because the fuzzer's main holds a pointer
    // to one entry. The names are what it compares with VX_FUZZ_TARGET. The lambdas drop the
    // folder for checks that need no files.
    static const std::vector<Target> all = {
        {"claim_store", claimStoreInput},
        {"name_list", nameListInput},
        {"provider_list", providerListInput},
        {"report_list", reportListInput},
        {"patient_file", patientFileInput},
        {"settings", settingsInput},
        {"preferences", preferencesInput},
        {"dates", [](const QString&, QByteArrayView d) { return dateInput(d); }},
        {"amounts", [](const QString&, QByteArrayView d) { return amountInput(d); }},
        {"mileage_rates", [](const QString&, QByteArrayView d) { return mileageRateInput(d); }},
        {"copy_names", [](const QString&, QByteArrayView d) { return copyNameInput(d); }},
        {"details_db", detailsInput},
        {"csv_import", [](const QString&, QByteArrayView d) { return csvImportInput(d); }},
        {"fhir_import", [](const QString&, QByteArrayView d) { return fhirImportInput(d); }},
        {"documents", documentInput},
    };
    return all;
}

} // namespace vxfuzz
