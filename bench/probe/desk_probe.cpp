// The program itself, signed in on its desk against the benchmark's server whose address is the
// first argument (https://127.0.0.1:PORT; VARKENDAL_BENCH_CA names the file of the authority
// that signed its certificate, which the probe adds to the authorities the process trusts, as
// a yard's machine trusts its server's). The start-up memory benchmark reads it at rest,
// scripts/startup-order lists the functions it runs. It prints "desk" once the desk is the
// current page (a second argument: a PNG of it 3 s later) and ends itself after five minutes,
// should nobody end it before.
//
// With "--walk" as second argument it does what a person does instead: types the user and the
// password into the login form and presses Enter, then picks each entry of the drawer in turn,
// printing "login_to_desk_ms MS" (Enter to the desk's first paint) and "entry MS TITLE" (the
// click to the first paint of what the entry shows), then "walked", and ends.
#include "app/app_context.h"
#include "app/bootstrap.h"
#include "app/program.h"
#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/http/base_url.h"
#include "core/time/clock.h"
#include "platform/program_module.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/routing/router.h"
#include "presentation/shell/app_drawer.h"
#include "presentation/shell/root_view.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

namespace {

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The authority of the benchmark's server, trusted by every client of the process.
void trustBenchAuthority() {
    const QString path = qEnvironmentVariable("VARKENDAL_BENCH_CA");
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fputs("varkendal_desk_probe: the authority file cannot be read\n", stderr);
        return;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QSslCertificate::fromData(file.readAll(), QSsl::Pem));
    QSslConfiguration::setDefaultConfiguration(ssl);
}

// The connection probes go to the same server (the machine may have no way out).
QCoro::Task<void> pointProbesAt(QString server) {
    co_await vk::LocalAppConfigStore::writeString(QStringLiteral("network_probe_204_url"),
                                                  server + QStringLiteral("/generate_204"));
    co_await vk::LocalAppConfigStore::writeString(QStringLiteral("network_probe_site_url"),
                                                  server + QStringLiteral("/site"));
}

// The login as the sign-in screen sends it.
QCoro::Task<void> signIn(QString server) {
    co_await pointProbesAt(server);
    co_await vk::AppContext::instance().authController().loginWithRetry(
        QStringLiteral("1012"), QStringLiteral("probe-machine"), QStringLiteral("senha"),
        QStringLiteral("joao"), std::nullopt, false);
}

// The moment the first widget that matches is painted, once armed.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    void arm(std::function<bool(QWidget*)> matches) {
        m_matches = std::move(matches);
        m_paintedNs.reset();
    }
    std::optional<qint64> paintedNs() const { return m_paintedNs; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_matches && !m_paintedNs && watched->isWidgetType() &&
            m_matches(static_cast<QWidget*>(watched)))
            m_paintedNs = monotonicNs();
        return false;
    }

  private:
    std::function<bool(QWidget*)> m_matches;
    std::optional<qint64> m_paintedNs;
};

bool under(const QWidget* widget, const std::function<bool(const QWidget*)>& is) {
    for (; widget; widget = widget->parentWidget())
        if (is(widget)) return true;
    return false;
}

// Runs the event loop until done() or ms have passed; false on the timeout.
QCoro::Task<bool> waitUntil(std::function<bool()> done, qint64 ms) {
    const qint64 until = monotonicNs() + ms * 1'000'000;
    while (!done()) {
        if (monotonicNs() > until) co_return false;
        co_await vk::Clock::instance().sleep(2);
    }
    co_return true;
}

void click(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

template <class T>
T* visibleChild(QWidget* root, const QString& name = {}) {
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

double msSince(qint64 startNs, std::optional<qint64> endNs) {
    return endNs ? double(*endNs - startNs) / 1e6 : -1.0;
}

// The person's walk: the login by the keyboard, then every entry of the drawer from the desk.
QCoro::Task<void> walk(vk::RootView* root, QString server) {
    co_await pointProbesAt(server);
    auto* watch = new PaintWatch(root);
    QLineEdit* user = nullptr;
    QLineEdit* password = nullptr;
    if (!co_await waitUntil(
            [&] {
                user = visibleChild<QLineEdit>(root, QStringLiteral("loginUsername"));
                password = visibleChild<QLineEdit>(root, QStringLiteral("loginPassword"));
                return user && password;
            },
            60'000)) {
        say("walk_failed login form");
        QCoreApplication::exit(1);
        co_return;
    }
    co_await vk::Clock::instance().sleep(1000);  // the form settled, as a person reads it
    user->setFocus();
    user->setText(QStringLiteral("joao"));
    password->setFocus();
    password->setText(QStringLiteral("senha"));
    watch->arm([](QWidget* w) {
        return under(w, [](const QWidget* x) { return qobject_cast<const vk::SalesShellScreen*>(x); });
    });
    const qint64 enter = monotonicNs();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(password, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(password, &release);
    co_await waitUntil([&] { return watch->paintedNs().has_value(); }, 60'000);
    say("login_to_desk_ms " + QByteArray::number(msSince(enter, watch->paintedNs()), 'f', 1));
    if (!watch->paintedNs()) {
        QCoreApplication::exit(1);
        co_return;
    }
    co_await vk::Clock::instance().sleep(3000);  // the desk's first loads

    vk::Router& router = root->router();
    QStringList titles;
    if (auto* menu = visibleChild<vk::DesktopDrawerMenuButton>(root)) {
        click(menu);
        if (auto* drawer = visibleChild<vk::AppDrawer>(root)) titles = drawer->entryTitles();
        if (auto* drawer = visibleChild<vk::AppDrawer>(root)) drawer->hide();
    }
    // The desk's own first view is picked last, from the entry before it.
    const QString desk = QStringLiteral("Operações");
    if (titles.removeAll(desk)) titles.append(desk);
    for (const QString& title : titles) {
        if (title != desk && !router.currentLocation().startsWith(QLatin1String("/sales?"))) {
            router.go(QStringLiteral("/sales"));
            co_await vk::Clock::instance().sleep(1000);
        }
        auto* menu = visibleChild<vk::DesktopDrawerMenuButton>(root);
        if (!menu) break;
        click(menu);
        auto* drawer = visibleChild<vk::AppDrawer>(root);
        QPushButton* entry = drawer ? drawer->entryButton(title) : nullptr;
        if (!entry) continue;
        co_await vk::Clock::instance().sleep(150);  // the drawer seen open
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::allWidgets()) before.insert(w);
        // What the entry shows is built after the click: its first painted widget, not the
        // picture of the page left behind that fades out over it.
        watch->arm([&before](QWidget* w) {
            return !before.contains(w) && w->objectName() != QLatin1String("salesFadingSnapshot");
        });
        const qint64 clicked = monotonicNs();
        click(entry);
        co_await waitUntil([&] { return watch->paintedNs().has_value(); }, 20'000);
        say("entry " + QByteArray::number(msSince(clicked, watch->paintedNs()), 'f', 1) + " " +
            title.toUtf8());
        watch->arm({});
        co_await vk::Clock::instance().sleep(1000);  // its loads
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            co_await vk::Clock::instance().sleep(200);
        }
    }
    say("walked");
    QCoreApplication::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("uso: varkendal_desk_probe https://127.0.0.1:PORTA [--walk | imagem.png]\n", stderr);
        return 2;
    }
    const QString server = QString::fromLocal8Bit(argv[1]);
    const bool walking = argc > 2 && QByteArray(argv[2]) == "--walk";
    vk::setApiBaseUrlForTests(server);
    vk::ProgramModule::addSearchDir(QStringLiteral(VARKENDAL_MODULE_DIR));
    vk::ProgramHooks hooks;
    hooks.applicationCreated = [] { trustBenchAuthority(); };
    hooks.started = [server, walking](vk::StartedApp& started) {
        auto* root = qobject_cast<vk::RootView*>(started.window.get());
        if (!root) return;
        QTimer::singleShot(300'000, QCoreApplication::instance(), &QCoreApplication::quit);
        if (walking) {
            vk::spawn(walk(root, server));
            return;
        }
        QObject::connect(
            &root->router(), &vk::Router::locationChanged, root, [root](const QString& location) {
                if (!location.startsWith(QLatin1String("/sales"))) return;
                say("desk");
                // A second argument names a PNG for a look at the desk the benchmark measures.
                const QString picture = QCoreApplication::arguments().value(2);
                if (!picture.isEmpty())
                    QTimer::singleShot(3000, root, [root, picture] { root->grab().save(picture); });
            });
        vk::spawn(signIn(server));
    };
    return vk::runVarkendal(argc, argv, hooks);
}
