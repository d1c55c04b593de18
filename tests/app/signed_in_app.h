#pragma once

// The program wired as at start-up and signed in against a fake server, for the tests that go
// over every screen of it: the lifecycle table and the keys-and-layout table.
#include "app/app_context.h"
#include "app/app_pages.h"
#include "core/config/local_app_config_store.h"
#include "core/feature_switch.h"
#include "core/http/base_url.h"
#include "core/io/pending_io.h"
#include "core/navigation/navigator.h"
#include "core/routing/route_table.h"
#include "infrastructure/sales/ops/payees_ops.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/ui_driver.h"
#include "utils/company_preferences.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace vk::test {

inline constexpr QSize kWindow(1366, 768);

// A master login: every page, view and action is open to it.
inline const QByteArray kLogin =
    R"({"status":"ok","id":21,"usuario":"joao","nome":"João","sobrenome":"Souza","privilegio":"master",)"
    R"("is_master":true,"token":"tok-123","api_key":"key-abc"})";

// The same login with a name as long as a yard's people have, and a supplier's name as long as a
// company's: the layout tables feed them, so a name that does not fit is seen.
inline const QByteArray kLongNameLogin =
    R"({"status":"ok","id":21,"usuario":"maria.aparecida","nome":"Maria Aparecida",)"
    R"("sobrenome":"dos Santos Albuquerque Nascimento","privilegio":"master",)"
    R"("is_master":true,"token":"tok-123","api_key":"key-abc"})";
inline const QString kLongSupplier =
    QStringLiteral("Cooperativa de Reciclagem dos Catadores Unidos do Vale do Paraíba Ltda.");

// The one order of the list rows: today on the fake clock.
inline const QByteArray kOneOrder =
    R"({"data":[{"orderNumber":"55","clientName":"Cliente Ávila","total":120.5,"type":"compra",)"
    R"("timestamp":"2026-01-15 09:30:00","usuario":"joao","alreadyPaid":false}],"total":1})";

// The location that opens a route's page (the query some of them read).
inline QString locationOf(const QString& routeName) {
    for (const RouteDef& route : RouteTable::desktop()) {
        if (route.name != routeName) continue;
        if (routeName == QLatin1String("sales_order_details"))
            return route.path + QStringLiteral("?numero=55");
        if (routeName == QLatin1String("redefinir-senha"))
            return route.path + QStringLiteral("?token=abc123");
        return route.path;
    }
    return {};
}

// Every route of the program, as a fresh table names them, but the desk route of a view still
// in development (it opens the operations instead).
inline QStringList everyRouteName() {
    QStringList names;
    const RoutePages fresh;
    for (const QString& entry : fresh.missingFactories()) {
        const QString name = entry.mid(QStringLiteral("rota ").size());
        if (name == QLatin1String("sales_pesagem_veicular") &&
            FeatureSwitch::isUnderDevelopment(AppFeature::pesagemVeicular))
            continue;
        names << name;
    }
    return names;
}

// The program wired as at start-up, signed in against a fake server that keeps back every
// answer once the session is open (but the company profile and logo the fixture answers itself,
// read at sign-in like the rest of what the process holds for its whole run).
struct SignedInApp {
    test::FakeClock clock;
    test::DataSourceFixture fx;
    bool holding = false;
    // The program's own frame around the desk (its drawer and its F3/F4) instead of the plain one.
    bool withAppShell = false;
    // Exchanges an earlier row left that never end (see the rows that expect it).
    int leftover = 0;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<Router> router;
    std::unique_ptr<QWidget> window;

    SignedInApp() {
        // Every client the context builds talks to this server, the connection probes as well.
        setApiBaseUrlForTests(fx.server.baseUrl());
        // Everything not named below: kept back once the session is open. The bodies are
        // plausible empty answers, so a released one is read like any other.
        fx.server.on("*", "*", [this](const test::RecordedRequest& request) {
            test::FakeResponse response =
                test::FakeResponse::json(200, request.method == QLatin1String("GET") ? "[]" : "{}");
            response.held = holding;
            return response;
        });
        // The connection probes, kept back as well once signed in (the splash and login pages
        // diagnose the connection as they open).
        fx.server.on("GET", "/generate_204", [this](const test::RecordedRequest&) {
            test::FakeResponse response{204, {}};
            response.held = holding;
            return response;
        });
        fx.server.on("HEAD", "/site", [this](const test::RecordedRequest&) {
            test::FakeResponse response{200, {}};
            response.held = holding;
            return response;
        });
        fx.server.on("GET", "/api/ping", [this](const test::RecordedRequest&) {
            test::FakeResponse response = test::FakeResponse::json(200, R"({"status":"ok"})");
            response.held = holding;
            return response;
        });
        fx.server.onJson("POST", "/acesso_remoto_login", 200, kLogin);
    }

    ~SignedInApp() {
        router.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A straggler asks a closed loopback port, never the product's host.
        setApiBaseUrlForTests(test::closedAddress());
    }

    // Signs in and shows the router's page in a window of that size; from then on the server
    // keeps its answers back unless told otherwise.
    void start(bool holdAnswers = true, QSize size = kWindow) {
        leftover = PendingIo::count();
        test::await(LocalAppConfigStore::writeString(QStringLiteral("network_probe_204_url"),
                                                     fx.server.baseUrl() + QStringLiteral("/generate_204")));
        test::await(LocalAppConfigStore::writeString(QStringLiteral("network_probe_site_url"),
                                                     fx.server.baseUrl() + QStringLiteral("/site")));
        // The bank list of the payee dialogs comes from here too, not from the public service.
        test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(),
                                                     fx.server.baseUrl()));
        app = std::make_unique<AppContext>();
        registerAppPages(*app);
        AuthController& auth = app->authController();
        test::await(auth.bootstrap());
        test::await(auth.loginWithRetry(std::nullopt, QStringLiteral("machine-test-1"), QStringLiteral("pw"),
                                        QStringLiteral("joao"), std::nullopt, false));
        QVERIFY2(auth.state().isAuthenticated(), qPrintable(auth.state().errorMessage.value_or(QString())));
        // What the first desk of a run loads for the whole process: the trading controller's
        // catalogue and the company's data. Loaded here, they are no row's own requests.
        test::await(app->salesController().loadInitialData());
        test::await(CompanyPreferences::getProfile());
        test::await(CompanyPreferences::getLogoBytes());

        // The program's router over the app's page table, without the redirect (each row opens
        // its own page) and with the plain frame around shell pages. The start location shows an
        // empty page: the splash screen would start the session over and move on by itself.
        RouterProduct product;
        product.match = &Router::matchLocation;
        const RoutePages* pages = &app->routePages();
        product.createPage = [pages](const RouteMatch& match) -> QWidget* {
            if (match.name == QLatin1String("splash")) return new QWidget;
            return pages->create(match);
        };
        if (withAppShell) product.createShell = [pages] { return pages->createShell(); };
        router = std::make_unique<Router>(std::move(product));
        Navigator::setInstance(router.get());
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("lifecycleWindow"));
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(router->host());
        window->resize(size);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        holding = holdAnswers;
    }

    // Lets queued work run and moves the clock past the debounces and the desk's cross-fade.
    void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        clock.advance(400);
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }

    bool waitFor(const std::function<bool()>& reached) { return test::waitFor(reached, &clock); }
    // Until a widget handed to deleteLater is gone: the deletions the event loop would run.
    template <class W>
    bool waitGone(const QPointer<W>& widget) {
        return waitFor([&widget] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return widget.isNull();
        });
    }

    SalesShellScreen* desk() const { return qobject_cast<SalesShellScreen*>(router->currentPage()); }

    // Opens the desk on a location, as the drawer's entries do.
    SalesShellScreen* openDesk(const QString& location) {
        router->go(location);
        settle();
        return desk();
    }

    // Leaves the desk's current view for another one, as the operator does from the drawer, and
    // waits until the view left is gone.
    void switchDeskView(SalesView to) {
        SalesShellScreen* shell = desk();
        QVERIFY(shell);
        const QPointer<QWidget> left = shell->currentContent();
        QVERIFY(left);
        DrawerEntry entry;
        entry.path = salesViewPath(to);
        QVERIFY(shell->activateDrawerEntry(entry));
        QVERIFY(waitGone(left));
    }

    // Sends every answer kept back, and those the answers lead to; true once nothing the rows
    // started is in flight any more.
    bool releaseEverything() {
        int released = 0;
        bool settled = true;
        for (;;) {
            while (released < fx.server.heldCount()) fx.server.releaseHeld(released++);
            settled =
                waitFor([&] { return PendingIo::count() <= leftover || fx.server.heldCount() > released; });
            if (fx.server.heldCount() == released) break;
        }
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return settled;
    }

    int heldCount() const { return fx.server.heldCount(); }
    qsizetype requestCount() const { return fx.server.requests.size(); }
    qsizetype requestsTo(const QString& method, const QString& path) const {
        return fx.server.requestsTo(method, path).size();
    }
};

}  // namespace vk::test
