#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("VORANTIX"));
    w.resize(640, 440);
    w.show();
    return app.exec();
}
