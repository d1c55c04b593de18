// The program as a user starts it (a new home: the sign-in is its first window), printing
// "frame" when its first widget is painted; the start-up benchmark times it beside an empty
// window. With "--login" it prints when the login form is first painted and ends there (its
// server and connection probes are a closed loopback port, though it never gets to ask them).
// It ends itself after two minutes, should nobody end it before.
#include "app/program.h"
#include "core/http/base_url.h"
#include "first_frame.h"
#include "platform/program_module.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv) {
    vk::ProgramModule::addSearchDir(QStringLiteral(VARKENDAL_MODULE_DIR));
    const bool login = argc > 1 && std::strcmp(argv[1], "--login") == 0;
    vk::ProgramHooks hooks;
    hooks.applicationCreated = [login] {
        if (login) {
            vk::setApiBaseUrlForTests(QStringLiteral("https://127.0.0.1:9"));
        }
        FirstFrameReporter::install(login ? QStringLiteral("loginPage") : QString());
        QTimer::singleShot(120'000, QCoreApplication::instance(), &QCoreApplication::quit);
    };
    return vk::runVarkendal(argc, argv, hooks);
}
