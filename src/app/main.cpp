#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/gui_first_paint.h"
#include "platform/qt_printer.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VORANTIX"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    vx::installQtPrinterFactory();

    // The data files live in the working directory.
    vx::Program program(QDir::currentPath());
    if (!program.startUp())
        return 1;
    vx::reportFirstPaint(program.main);
    return app.exec();
}
