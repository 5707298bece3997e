/*
 * Runs the program from command line to event loop. Options are parsed first, and help, version or
 * a wrong option ends the run with text on stdout or stderr before any Qt application object
 * exists. Otherwise Qt gets its own arguments, the data folder becomes the working directory, and
 * the main program object is built on that directory and started. The order matters because
 * everything after the folder change takes its path from QDir::currentPath().
 */
#include "main_window/frm_main.h"
#include "main_window/print_setup.h"
#include "main_window/program.h"
#include "platform/file_ops.h"
#include "platform/gui_first_paint.h"
#include "platform/gui_message_box.h"
#include "platform/program_options.h"
#include "platform/qt_printer.h"
#include "ui_util/program_style.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <vector>

namespace {
void write(FILE* stream, const QString& text) {
    // The length passed on is that of the encoded bytes, which can exceed the character count: in
    // UTF-8, "é" is one character but two bytes.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
} // namespace

int main(int argc, char** argv) {
    vx::fileops::ignoreFileSizeSignal();
    // The options are read before Qt starts: --help, --version and a wrong
    // option need no display and touch no file.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const vx::ProgramOptions options = vx::parseProgramOptions(args, QDir::homePath());
    switch (options.action) {
    case vx::ProgramOptions::Action::Help:
    case vx::ProgramOptions::Action::Version:
        write(stdout, options.text);
        return vx::ExitOptionsOk;
    case vx::ProgramOptions::Action::Error:
        write(stderr, options.text);
        return vx::ExitOptionsError;
    case vx::ProgramOptions::Action::Run:
        break;
    }

    // Qt sees its own options only.
    std::vector<QByteArray> qtArgs;
    for (const QString& a : options.qtArguments)
        qtArgs.push_back(a.toLocal8Bit());
    std::vector<char*> qtArgv;
    // These pointers refer into the buffers of qtArgs, so that vector must stay unchanged from
    // here on.
    for (QByteArray& a : qtArgs)
        qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    // The closing null is not counted: two arguments give three entries in qtArgv and a qtArgc of
    // 2. QApplication holds qtArgc by reference, so it and the arrays must outlive app.
    int qtArgc = int(qtArgs.size());

    QApplication app(qtArgc, qtArgv.data());
    QApplication::setApplicationName(QStringLiteral("VORANTIX"));
    QApplication::setApplicationVersion(QStringLiteral(VORANTIX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.vorantix.vorantix"));
    vx::installQtPrinterFactory();
    vx::installProgramStyle();

    // The data files live in the working directory; --dir makes DIR that
    // directory.
    if (!options.dataDir.isEmpty()) {
        vx::FileStatus st = vx::ensureDataDir(options.dataDir);
        // Entered only once the folder is ensured; a failure of either step lands in st and is
        // reported below.
        if (st && !QDir::setCurrent(options.dataDir))
            st = vx::FileStatus::failure(options.dataDir,
                                         QStringLiteral("The folder cannot be entered."));
        if (!st) {
            write(stderr, QStringLiteral("vorantix: %1\n").arg(st.message()));
            vx::messageBox(
                nullptr,
                QStringLiteral("VORANTIX cannot use the data folder:\n%1").arg(st.message()),
                QStringLiteral("VORANTIX"), vx::Buttons::Ok, vx::Icon::Stop);
            return 1;
        }
    }
    // Printouts open in the preview, on the page kept in the data directory.
    vx::installPrintPreview(vx::printSessionFor(QDir::currentPath()));
    // Declared after app, so it is destroyed before it.
    vx::Program program(QDir::currentPath());
    if (!program.startUp())
        return 1;
    vx::reportFirstPaint(program.main);
    return app.exec();
}
