// vorantix-bare-window W H [TEXT]: the smallest Qt window program, an empty
// window of W x H pixels, shown at the top left of the screen.  The benchmark
// starts it beside the program as the floor of a process start-up; it
// reports its first paint the same way the program does.  With TEXT the
// window shows that text in one label: the floor of a window that shows any
// text (the font configuration read, one text laid out and painted).

#include "platform/gui_first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(args.value(1).toInt(), args.value(2).toInt());
    if (args.size() > 3)
        (new QLabel(args.value(3), &window))->move(20, 20);
    window.move(0, 0);
    window.show();
    vx::reportFirstPaint(&window);
    return app.exec();
}
