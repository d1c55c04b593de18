// The program as a user starts it (a new home: the sign-in is its first window), printing
// "frame" when its first widget is painted; the start-up benchmark times it beside an empty
// window. It ends itself after two minutes, should nobody end it before.
#include "app/program.h"
#include "first_frame.h"
#include "platform/program_module.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
    vk::ProgramModule::addSearchDir(QStringLiteral(VARKENDAL_MODULE_DIR));
    vk::ProgramHooks hooks;
    hooks.applicationCreated = [] {
        FirstFrameReporter::install();
        QTimer::singleShot(120'000, QCoreApplication::instance(), &QCoreApplication::quit);
    };
    return vk::runVarkendal(argc, argv, hooks);
}
