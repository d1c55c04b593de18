// An empty main window of the program's size, as the yardstick for the program's own memory at
// rest: the same Qt libraries and platform, nothing of the program.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1366, 768);
    window.show();
    // The benchmark reads it and ends it; this only keeps a lost one from lingering.
    QTimer::singleShot(120'000, &app, &QCoreApplication::quit);
    return app.exec();
}
