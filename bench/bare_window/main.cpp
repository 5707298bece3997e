// vorantix-bare-window W H: the smallest Qt window program, an empty window
// of W x H pixels, shown at the top left of the screen.  The benchmark starts
// it beside the program as the floor of a process start-up; it reports its
// first paint the same way the program does.

#include "platform/gui_first_paint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(args.value(1).toInt(), args.value(2).toInt());
    window.move(0, 0);
    window.show();
    vx::reportFirstPaint(&window);
    return app.exec();
}
