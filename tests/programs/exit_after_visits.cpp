// The whole program, run as a child process by the exit test (tests/app/test_program_exit.cpp):
// signed in against a loopback server it holds itself, driven through the desk's views the
// number of times its first argument says, then closed with the exit question answered "Sim".
// It prints "visitas N" once the visits are done and "fim" once the program's run has returned;
// the test then waits for the process itself to end.
#include "app/app_context.h"
#include "app/bootstrap.h"
#include "app/program.h"
#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/feature_switch.h"
#include "core/http/base_url.h"
#include "core/ui/varken_dialog.h"
#include "platform/program_module.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/state/sales_shell_state.h"
#include "presentation/routing/router.h"
#include "presentation/shell/root_view.h"
#include "support/fake_api_server.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kLogin =
    R"({"status":"ok","id":21,"usuario":"joao","nome":"João","sobrenome":"Souza","privilegio":"master",)"
    R"("is_master":true,"token":"tok-123","api_key":"key-abc"})";

// A loopback port nobody listens on now, for this run's single-instance guard: the test's child
// must not meet a program of another run on the standard port.
quint16 freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The server the program talks to: the login, the connection probes, and a plausible empty
// answer for everything the screens read.
std::unique_ptr<vk::test::FakeApiServer> startServer() {
    auto server = std::make_unique<vk::test::FakeApiServer>();
    server->on("*", "*", [](const vk::test::RecordedRequest& request) {
        return vk::test::FakeResponse::json(200, request.method == QLatin1String("GET") ? "[]" : "{}");
    });
    server->on("GET", "/generate_204", [](const vk::test::RecordedRequest&) {
        return vk::test::FakeResponse{204, {}};
    });
    server->on("HEAD", "/site", [](const vk::test::RecordedRequest&) {
        return vk::test::FakeResponse{200, {}};
    });
    server->onJson("GET", "/api/ping", 200, R"({"status":"ok"})");
    server->onJson("POST", "/acesso_remoto_login", 200, kLogin);
    return server;
}

QCoro::Task<void> signIn(QString server) {
    co_await vk::LocalAppConfigStore::writeString(QStringLiteral("network_probe_204_url"),
                                                  server + QStringLiteral("/generate_204"));
    co_await vk::LocalAppConfigStore::writeString(QStringLiteral("network_probe_site_url"),
                                                  server + QStringLiteral("/site"));
    co_await vk::AppContext::instance().authController().loginWithRetry(
        QStringLiteral("1012"), QStringLiteral("exit-machine"), QStringLiteral("senha"),
        QStringLiteral("joao"), std::nullopt, false);
}

// Goes from view to view of the desk, each once the router shows the previous one, then closes
// the window and answers the exit question.
class Visits : public QObject {
  public:
    Visits(vk::RootView* root, int count) : QObject(root), m_root(root), m_count(count) {
        for (const vk::SalesView view : vk::allSalesViews()) {
            if (view == vk::SalesView::pesagemVeicular &&
                vk::FeatureSwitch::isUnderDevelopment(vk::AppFeature::pesagemVeicular))
                continue;
            m_locations << vk::salesViewPath(view);
        }
        m_turn.setInterval(0);
        connect(&m_turn, &QTimer::timeout, this, [this] { step(); });
        connect(&root->router(), &vk::Router::locationChanged, this, [this] { m_moved = true; });
    }

    void begin() {
        if (m_turn.isActive()) return;
        m_turn.start();
    }

  private:
    void step() {
        if (m_closing) {
            answerTheQuestion();
            return;
        }
        if (!m_target.isEmpty()) {
            // Until the router has moved (or plainly will not), then a few turns of the event
            // loop more: the view's loads go out and some of their answers come back while the
            // next view is opened.
            if (!m_moved && ++m_turns < 200) return;
            if (++m_quiet < 4) return;
        }
        m_quiet = 0;
        m_turns = 0;
        m_moved = false;
        if (m_done == m_count) {
            say("visitas " + QByteArray::number(m_done));
            m_closing = true;
            m_root->close();
            return;
        }
        m_target = m_locations.at(m_done % m_locations.size());
        ++m_done;
        m_root->router().go(m_target);
    }

    void answerTheQuestion() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<vk::VarkenDialog*>(widget);
            if (!dialog || !dialog->isVisible() ||
                dialog->options().message != QStringLiteral("Deseja realmente fechar o aplicativo?"))
                continue;
            if (QPushButton* yes = dialog->actionButton(QStringLiteral("Sim"))) {
                m_turn.stop();
                QTest::mouseClick(yes, Qt::LeftButton);
                return;
            }
        }
    }

    vk::RootView* m_root;
    int m_count;
    QStringList m_locations;
    QTimer m_turn;
    QString m_target;
    int m_done = 0;
    int m_quiet = 0;
    int m_turns = 0;
    bool m_moved = false;
    bool m_closing = false;
};

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    vk::ProgramModule::addSearchDir(QStringLiteral(VARKENDAL_MODULE_DIR));
    std::unique_ptr<vk::test::FakeApiServer> server;
    vk::ProgramHooks hooks;
    hooks.instancePort = freeLoopbackPort();
    hooks.applicationCreated = [&server] {
        server = startServer();
        vk::setApiBaseUrlForTests(server->baseUrl());
    };
    hooks.started = [&server, count](vk::StartedApp& started) {
        auto* root = qobject_cast<vk::RootView*>(started.window.get());
        if (!root) {
            say("sem janela");
            QCoreApplication::exit(3);
            return;
        }
        auto* visits = new Visits(root, count);
        QObject::connect(&root->router(), &vk::Router::locationChanged, visits, [visits](const QString& at) {
            if (at.startsWith(QLatin1String("/sales"))) visits->begin();
        });
        vk::spawn(signIn(server->baseUrl()));
    };
    // The server goes after the program's services, which may still have requests out to it.
    hooks.beforeApplicationEnds = [&server] { server.reset(); };
    const int code = vk::runVarkendal(argc, argv, hooks);
    say("fim");
    return code;
}
