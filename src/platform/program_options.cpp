/*
 * Turns the command line into one action with its data, and makes the data directory on request.
 * Parsing goes over the arguments twice: first for help and version, which win over everything
 * else, then for the directory and Qt's options, stopping at the first mistake. It only builds a
 * result, printing nothing and leaving the disk alone; the caller acts on it and passes the chosen
 * directory to ensureDataDir(), the one function here that changes the file system.
 */
#include "platform/program_options.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

#ifndef VORANTIX_VERSION
// Stands in when the build defines no version. A definition must be a string literal, because it
// is joined to the neighbouring literals at compile time.
#define VORANTIX_VERSION "2.0"
#endif

namespace vx {

namespace {

// Qt's own options (see QGuiApplication and QApplication): those that take
// a value, and the flags.
const char* const QtValueOptions[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowicon",
    "qwindowtitle",
    "title",
    "display",
    "name",
    "session",
    "style",
    "stylesheet",
    "qmljsdebugger",
    "widgetcount-file",
};
// Kept apart from the options with values because a flag must not swallow the argument after it.
const char* const QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The name of a Qt option ("-style" or "--style"), or empty.
QString qtOptionName(const QString& arg) {
    if (!arg.startsWith(QLatin1Char('-')))
        return {};
    // Strips one or two dashes and anything from "=" on: "--style=fusion" and "-style" both give
    // "style". A bare "-" or "--" gives an empty name, which the parser then reports as an unknown
    // option.
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype eq = name.indexOf(QLatin1Char('='));
    if (eq >= 0)
        name.truncate(eq);
    return name;
}

bool inList(const QString& name, const char* const* begin, const char* const* end) {
    for (auto it = begin; it != end; ++it)
        if (name == QLatin1String(*it))
            return true;
    return false;
}

// Needed because a shell may pass the tilde in "--dir=~/claims" through unexpanded. With home
// "/home/u" that becomes "/home/u/claims"; a form such as "~other/claims" is returned unchanged.
QString expandHome(const QString& dir, const QString& home) {
    if (dir == QLatin1String("~"))
        return home;
    if (dir.startsWith(QLatin1String("~/")))
        return QDir(home).filePath(dir.mid(2));
    return dir;
}

ProgramOptions error(const QString& message) {
    // Starts from a fresh result, so a directory or Qt arguments gathered before the mistake are
    // not handed back.
    ProgramOptions o;
    o.action = ProgramOptions::Action::Error;
    o.text = QStringLiteral("vorantix: %1\nRun 'vorantix --help' for the options.\n").arg(message);
    return o;
}

} // namespace

QString programHelpText() {
    return QStringLiteral(
        "Usage: vorantix [--dir DIR] [Qt options]\n"
        "\n"
        "Keeps a household's medical insurance claims in the data files of a\n"
        "folder: the working directory, or DIR.\n"
        "\n"
        "Options:\n"
        "  --dir DIR    keep the data files in DIR (made, readable by you only,\n"
        "               when it does not exist; a leading ~/ is your home folder)\n"
        "  --help       show this help and end\n"
        "  --version    show the version and end\n"
        "\n"
        "Qt's own options, such as -platform NAME or -style NAME, are passed on.\n"
        "Exit status: 0 success, 1 the program could not start, 2 usage error.\n");
}

ProgramOptions parseProgramOptions(const QStringList& args, const QString& home) {
    ProgramOptions o;
    if (!args.isEmpty())
        o.qtArguments.append(args.first());
    // Looks at every argument before any is judged, so "--bogus --help" shows the help and not an
    // error. Index 0 is the program's name and is skipped.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            ProgramOptions help;
            help.action = ProgramOptions::Action::Help;
            help.text = programHelpText();
            return help;
        }
        if (a == QLatin1String("--version")) {
            ProgramOptions version;
            version.action = ProgramOptions::Action::Version;
            version.text = QStringLiteral("vorantix " VORANTIX_VERSION "\n");
            return version;
        }
    }
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--dir") || a.startsWith(QLatin1String("--dir="))) {
            QString value;
            // "--dir" alone is 5 characters, so anything longer is the "--dir=" form, whose value
            // starts at index 6. "--dir=" by itself yields an empty value and is refused below.
            if (a.size() > 5) {
                value = a.mid(6);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return error(QStringLiteral("--dir needs a directory"));
            }
            if (value.isEmpty())
                return error(QStringLiteral("--dir needs a directory"));
            // A repeated --dir overwrites the earlier one, so the last counts.
            o.dataDir = expandHome(value, home);
            continue;
        }
        const QString qt = qtOptionName(a);
        if (!qt.isEmpty() && inList(qt, std::begin(QtFlagOptions), std::end(QtFlagOptions))) {
            o.qtArguments.append(a);
            continue;
        }
        if (!qt.isEmpty() && inList(qt, std::begin(QtValueOptions), std::end(QtValueOptions))) {
            o.qtArguments.append(a);
            // "-style=fusion" is complete in itself, while "-style fusion" needs both arguments
            // passed on in order. The next argument is taken as the value even if it starts with a
            // dash.
            if (!a.contains(QLatin1Char('='))) {
                if (i + 1 >= args.size())
                    return error(QStringLiteral("%1 needs a value").arg(a));
                o.qtArguments.append(args[++i]);
            }
            continue;
        }
        if (a.startsWith(QLatin1Char('-')))
            return error(QStringLiteral("unknown option '%1'").arg(a));
        return error(QStringLiteral("unexpected argument '%1'").arg(a));
    }
    return o;
}

FileStatus ensureDataDir(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return FileStatus::success();
    if (info.exists())
        return FileStatus::failure(path, QStringLiteral("It is not a folder."));
    // The parents are made separately because mkpath() gives them the umask's permissions; only
    // the last folder is then made by mkdir() with 0700. mkpath() also succeeds when the parent
    // already exists.
    const QString parent = info.absoluteDir().absolutePath();
    if (!QDir().mkpath(parent))
        return FileStatus::failure(parent, QStringLiteral("The folder could not be made."));
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    // Passing 0700 at creation means the folder is at no moment open to others. On failure a new
    // QFileInfo is asked, since info may still hold its answer from before the folder appeared.
    if (::mkdir(native.constData(), 0700) != 0) {
        // Made by someone else meanwhile: used as it is, like any existing one.
        if (errno == EEXIST && QFileInfo(path).isDir())
            return FileStatus::success();
        return FileStatus::fromErrno(path, errno);
    }
    // Exactly owner-only, whatever the umask left.
    if (::chmod(native.constData(), 0700) != 0)
        return FileStatus::fromErrno(path, errno);
    return FileStatus::success();
}

} // namespace vx
