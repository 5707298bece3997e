#pragma once
// The command line of the program (vorantix): read before any window or
// data file exists, so that --help, --version and a mistake in the options
// print and end without touching the data directory or needing a display.

#include "platform/file_ops.h"

#include <QString>
#include <QStringList>

namespace vx {

struct ProgramOptions {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // The data directory named by --dir (a leading "~/" is the home
    // folder); empty for the working directory.
    QString dataDir;
    // What to print before ending: the help, the version or the error.
    QString text;
    // The arguments to pass on to Qt (the program name and Qt's own options
    // such as -platform or -style).
    QStringList qtArguments;
};

// Exit statuses of the program's command line.
inline constexpr int ExitOptionsOk = 0;
inline constexpr int ExitOptionsError = 2;

// args[0] is the program's name.  home is the user's home folder.
ProgramOptions parseProgramOptions(const QStringList& args, const QString& home);

// The help text of --help.
QString programHelpText();

// Makes the data directory when it is missing, readable by its owner only
// (its parents as the user's umask gives); an existing one is used as it is.
FileStatus ensureDataDir(const QString& path);

} // namespace vx
