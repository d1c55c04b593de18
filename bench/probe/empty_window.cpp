// An empty main window of the program's size, as the yardstick for the program's own memory at
// rest and for its time to the first window: the same Qt libraries and platform, nothing of the
// program. With "--frame" it prints "frame" when the window is first painted.
#include "first_frame.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--frame"))) FirstFrameReporter::install();
    QMainWindow window;
    window.resize(1366, 768);
    window.show();
    // The benchmark reads it and ends it; this only keeps a lost one from lingering.
    QTimer::singleShot(120'000, &app, &QCoreApplication::quit);
    return app.exec();
}
