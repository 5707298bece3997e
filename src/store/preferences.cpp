/*
 * Turns the preference text into an ordered list of key and value pairs and back, and answers
 * typed questions from that list. Values stay text in the list; numbers and yes/no flags are
 * checked when parsed and again when asked for. A load reads and parses the file, then lays the
 * changes still held in memory over it. An update starts from the same fresh read, applies the
 * held changes and the new one, and replaces the whole file. A parse problem leaves a load running
 * on defaults with a message, but stops an update from writing.
 */
#include "store/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <map>

namespace vx {

namespace {

// Linear search by exact, case-sensitive key; -1 when absent. The list keeps file order, which a
// map sorted by key would lose.
qsizetype indexOf(const QList<std::pair<QString, QString>>& entries, const QString& key) {
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].first == key)
            return i;
    return -1;
}

// With '=', '#', blanks and line breaks excluded, a key written by toBytes is split off again at
// the same place by parse.
bool validKey(const QString& key) {
    if (key.isEmpty())
        return false;
    for (QChar c : key)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_') ||
              c == QLatin1Char('-')))
            return false;
    return true;
}

// A whole number written in digits 0-9 only, with an optional minus sign,
// within [min, max].
std::optional<int> numberIn(const QString& text, int min, int max) {
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('-')))
        digits = digits.sliced(1);
    // Nine digits at most stay below the int limit, so toInt cannot overflow; a lone "-" leaves
    // nothing and is refused.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    // Tested by hand because "+5" and digits of other scripts must be refused too.
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < min || n > max)
        return std::nullopt;
    return n;
}

} // namespace

QString Preferences::shownValue(const QString& value) {
    QString out = value.left(40);
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return out;
}

// Comments and blank lines are not stored, so they are gone once the parsed result is written
// back.
Preferences::Parsed Preferences::parse(const QByteArray& bytes) {
    Parsed out;
    // Splitting bytes before decoding is sound because 0x0A never occurs inside a multi-byte UTF-8
    // sequence, and one bad line then spoils no other.
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray raw = lines[n];
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString runs the decoder, so hasError has its answer only after this
        // line.
        const QString line = QString(utf8(raw)).trimmed();
        if (utf8.hasError()) {
            // Written back it would not be the same bytes.
            out.problems << QStringLiteral("line %1: not UTF-8 text").arg(n + 1);
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first '=' divides the line, so "a=b=c" gives key "a" and value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        if (eq < 0 || !validKey(key)) {
            out.problems << QStringLiteral("line %1: not a setting").arg(n + 1);
            continue;
        }
        const QString value = line.mid(eq + 1).trimmed();
        // A repeated key keeps its first position but takes the last value, so the list holds each
        // key once.
        const qsizetype at = indexOf(out.preferences.entries_, key);
        if (at >= 0)
            out.preferences.entries_[at].second = value; // the last one wins
        else
            out.preferences.entries_.append({key, value});
    }
    // Checked after all lines are in, so an earlier value that a later line replaced is not
    // reported. The unusable text itself stays in the list.
    for (const IntSetting* s : {&FilingDays, &FollowUpDays, &BackupsKept}) {
        const QString v = out.preferences.text(QLatin1String(s->key));
        if (!v.isEmpty() && !numberIn(v, s->min, s->max))
            out.problems << QStringLiteral("%1: \"%2\" is not a number from %3 to %4")
                                .arg(QLatin1String(s->key), shownValue(v))
                                .arg(s->min)
                                .arg(s->max);
    }
    const QString remind = out.preferences.text(QLatin1String(RemindKey));
    if (!remind.isEmpty() && remind != QLatin1String("yes") && remind != QLatin1String("no"))
        out.problems << QStringLiteral("%1: \"%2\" is not yes or no")
                            .arg(QLatin1String(RemindKey), shownValue(remind));
    return out;
}

QByteArray Preferences::toBytes() const {
    QByteArray out = "# VORANTIX preferences\n";
    for (const auto& [key, value] : entries_)
        out += key.toUtf8() + '=' + value.toUtf8() + '\n';
    return out;
}

// Unset and unusable both end at the default here; usableValue keeps them apart.
int Preferences::value(const IntSetting& s) const {
    return usableValue(s).value_or(s.defaultValue);
}

std::optional<int> Preferences::usableValue(const IntSetting& s) const {
    const QString v = text(QLatin1String(s.key));
    if (v.isEmpty())
        return s.defaultValue;
    return numberIn(v, s.min, s.max);
}

void Preferences::setValue(const IntSetting& s, int v) {
    setText(QLatin1String(s.key), QString::number(std::clamp(v, s.min, s.max)));
}

// The match is exact: "Yes" or "1" counts as neither and gives the default.
bool Preferences::flag(const char* key, bool defaultValue) const {
    const QString v = text(QLatin1String(key));
    if (v == QLatin1String("yes"))
        return true;
    if (v == QLatin1String("no"))
        return false;
    return defaultValue;
}

void Preferences::setFlag(const char* key, bool on) {
    setText(QLatin1String(key), on ? QStringLiteral("yes") : QStringLiteral("no"));
}

QString Preferences::text(const QString& key) const {
    const qsizetype at = indexOf(entries_, key);
    return at < 0 ? QString() : entries_[at].second;
}

void Preferences::setText(const QString& key, const QString& value) {
    Q_ASSERT(validKey(key));
    QString v = value;
    // Each CR and LF becomes its own blank, so "a\r\nb" is stored as "a  b". Trimming matches what
    // parse does, so the value reads back unchanged.
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    v = v.trimmed();
    const qsizetype at = indexOf(entries_, key);
    if (v.isEmpty()) {
        if (at >= 0)
            entries_.removeAt(at);
    } else if (at >= 0) {
        entries_[at].second = v;
    } else {
        entries_.append({key, v});
    }
}

LoadedPreferences loadPreferences(const QString& dir) {
    LoadedPreferences out;
    const QString name = QLatin1String(Preferences::FileName);
    QByteArray bytes;
    bool existed = true;
    const FileStatus st = fileops::readAll(dataPath(dir, name), bytes, &existed);
    if (!st) {
        out.message = QStringLiteral("%1 could not be read (%2); the default settings are used.")
                          .arg(name, st.reason);
        return out;
    }
    if (!existed)
        return out;
    Preferences::Parsed parsed = Preferences::parse(bytes);
    out.preferences = std::move(parsed.preferences);
    // Shows the first five problems at most, to keep the message short.
    if (!parsed.problems.isEmpty())
        out.message = QStringLiteral("%1 has settings that cannot be used; their defaults are "
                                     "used instead:\n%2")
                          .arg(name, parsed.problems.mid(0, 5).join(QLatin1Char('\n')));
    return out;
}

FileStatus savePreferences(const QString& dir, const Preferences& p) {
    const QString name = QLatin1String(Preferences::FileName);
    return fileops::replace(dataPath(dir, name), dataPath(dir, name + QStringLiteral(".tmp")),
                            p.toBytes());
}

} // namespace vx

namespace vx {

LoadedPreferences PreferencesFile::load() const {
    LoadedPreferences out = loadPreferences(dir_);
    // Replayed in the order they were made, so a later change to the same key wins.
    for (const auto& change : kept_)
        change(out.preferences);
    return out;
}

// A change may run more than once: now, on each load while it is kept, and at the next write. It
// must therefore give the same result when repeated, and whatever it captures must outlive this
// call.
PreferencesFile::Saved PreferencesFile::update(const std::function<void(Preferences&)>& change) {
    Saved out;
    const QString name = QLatin1String(Preferences::FileName);
    QByteArray bytes;
    bool existed = false;
    const FileStatus read = fileops::readAll(dataPath(dir_, name), bytes, &existed);
    QString why;
    Preferences p;
    // A missing file leaves `why` empty and `p` at its defaults, so the write below creates it.
    if (!read) {
        why = QStringLiteral("%1 could not be read (%2)").arg(name, read.reason);
    } else if (existed) {
        Preferences::Parsed parsed = Preferences::parse(bytes);
        if (!parsed.problems.isEmpty())
            why = QStringLiteral("%1 has settings that cannot be used (%2)")
                      .arg(name, parsed.problems.first());
        p = std::move(parsed.preferences);
    }
    if (why.isEmpty()) {
        // Earlier kept changes go first, so the new one has the last word and one successful write
        // catches up on all of them.
        for (const auto& earlier : kept_)
            earlier(p);
        change(p);
        out.status = savePreferences(dir_, p);
        out.written = out.status.ok();
        if (out.written)
            kept_.clear(); // all in the file now
        else
            kept_.push_back(change); // for this run, and the next write
        return out;
    }
    // Nothing was written and `status` is not a failure; callers tell this case by `written` being
    // false.
    kept_.push_back(change);
    if (!told_) {
        told_ = true;
        out.notWritten = QStringLiteral("%1, so it is not written, to keep what it holds. Settings "
                                        "changed are kept until VORANTIX is closed.")
                             .arg(why);
    }
    return out;
}

PreferencesFile& runPreferences(const QString& dir) {
    // Map nodes do not move when others are added, so a returned reference stays valid for the
    // run.
    static std::map<QString, PreferencesFile> files;
    // "." and the same folder's full name are one directory.
    const QString key = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    auto it = files.find(key);
    if (it == files.end())
        it = files.emplace(key, PreferencesFile(dir)).first;
    return it->second;
}

} // namespace vx
