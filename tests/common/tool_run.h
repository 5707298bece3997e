#pragma once
// Runs the built vorantix-tool as a user would, for the tool's tests.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vxtest {

struct ToolRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VORANTIX_TOOL_PATH), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace vxtest
