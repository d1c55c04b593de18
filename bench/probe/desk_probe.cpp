// The program itself, signed in on its desk against the loopback server whose address is the
// first argument: the start-up memory benchmark reads it at rest, scripts/startup-order lists
// the functions it runs. It prints "desk" once the desk is the current page (a second argument:
// a PNG of it 3 s later) and ends itself after five minutes, should nobody end it before.
#include "app/app_context.h"
#include "app/bootstrap.h"
#include "app/program.h"
#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/http/base_url.h"
#include "platform/program_module.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/routing/router.h"
#include "presentation/shell/root_view.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The login as the sign-in screen sends it, after the connection probes have been pointed at the
// same server (the machine may have no way out).
QCoro::Task<void> signIn(QString server) {
    co_await vk::LocalAppConfigStore::writeString(QStringLiteral("network_probe_204_url"),
                                                  server + QStringLiteral("/generate_204"));
    co_await vk::LocalAppConfigStore::writeString(QStringLiteral("network_probe_site_url"),
                                                  server + QStringLiteral("/site"));
    co_await vk::AppContext::instance().authController().loginWithRetry(
        QStringLiteral("1012"), QStringLiteral("probe-machine"), QStringLiteral("senha"),
        QStringLiteral("joao"), std::nullopt, false);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("uso: varkendal_desk_probe http://127.0.0.1:PORTA\n", stderr);
        return 2;
    }
    const QString server = QString::fromLocal8Bit(argv[1]);
    vk::setApiBaseUrlForTests(server);
    vk::ProgramModule::addSearchDir(QStringLiteral(VARKENDAL_MODULE_DIR));
    vk::ProgramHooks hooks;
    hooks.started = [server](vk::StartedApp& started) {
        auto* root = qobject_cast<vk::RootView*>(started.window.get());
        if (!root) return;
        QObject::connect(
            &root->router(), &vk::Router::locationChanged, root, [root](const QString& location) {
                if (!location.startsWith(QLatin1String("/sales"))) return;
                std::puts("desk");
                std::fflush(stdout);
                // A second argument names a PNG for a look at the desk the benchmark measures.
                const QString picture = QCoreApplication::arguments().value(2);
                if (!picture.isEmpty())
                    QTimer::singleShot(3000, root, [root, picture] { root->grab().save(picture); });
            });
        vk::spawn(signIn(server));
        QTimer::singleShot(300'000, QCoreApplication::instance(), &QCoreApplication::quit);
    };
    return vk::runVarkendal(argc, argv, hooks);
}
