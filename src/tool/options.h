#pragma once
// The command-line options every command of the tool reads.

#include <QString>
#include <QStringList>

namespace vx::tool {

// Takes the value of an option "--name VALUE" or "--name=VALUE" out of
// args; false when it is not there, and *error when its value is missing.
inline bool takeOption(QStringList& args, const QString& name, QString& value, bool& error) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) {
                error = true;
                return false;
            }
            value = args[i + 1];
            args.remove(i, 2);
            return true;
        }
        if (args[i].startsWith(name + QLatin1Char('='))) {
            value = args[i].mid(name.size() + 1);
            args.remove(i);
            return true;
        }
    }
    return false;
}

// Takes every "--name" out of args; true when there was one.
inline bool takeFlag(QStringList& args, const QString& name) {
    return args.removeAll(name) > 0;
}

} // namespace vx::tool
