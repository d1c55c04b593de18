/*
 * Checks the "/fiscal/nfe" route from two sides. One test asks the redirect for its decision
 * alone; the other registers the pages in an app context, looks the route up in the table, builds
 * its page and waits until the hub shows what a fake server answered. Both steer the module switch
 * through one shared test override, so neither depends on how the environment is set up.
 */
#include "app/app_context.h"
#include "app/fiscal_nfe_wiring.h"
#include "core/app_mode.h"
#include "core/io/pending_io.h"
#include "core/routing/route_table.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/view/fiscal_dev_screens.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/route_redirect.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace vk;

// The program's own "/fiscal/nfe": the redirect follows the module switch, and the page the
// route builds asks the fiscal API for its status.
class FiscalNfeRouteTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this after each test function and data row, also after a failed check, so an
    // override set by one row cannot reach the next.
    void cleanup() { Environment::setNfeModuleEnabledForTests(std::nullopt); }

    void theSwitchDecidesWhetherTheRouteOpens_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("shown");
        QTest::newRow("on") << true << "";
        QTest::newRow("off") << false << "/sales/settings";
    }
    void theSwitchDecidesWhetherTheRouteOpens() {
        QFETCH(bool, on);
        QFETCH(QString, shown);
        Environment::setNfeModuleEnabledForTests(on);
        // No redirect comes back as an empty optional, and value_or turns it into an empty string,
        // so one comparison serves both rows.
        const std::optional<QString> next =
            RouteRedirect::routeLevel(RouteLocation(QStringLiteral("/fiscal/nfe")), RedirectContext{});
        QCOMPARE(next.value_or(QString()), shown);
    }

    void theRoutesPageShowsTheHubsStatus() {
        test::DataSourceFixture fx;
        fx.signIn();
        // The answers must be in place before the page exists, since the page asks for them
        // itself.
        fx.server.onJson("GET", "/api/fiscal/status", 200, R"({"ok":true,"mock":true})");
        fx.server.onJson("GET", "/api/fiscal/emitente", 200, R"({"emitente":null})");
        Environment::setNfeModuleEnabledForTests(true);
        AppContext context;
        context.setFiscalNfeDataSource(std::make_unique<FiscalNfeDataSource>(fx.server.baseUrl()));
        registerFiscalNfePages(context);

        const RouteDef* route = RouteTable::match(QStringLiteral("/fiscal/nfe"));
        QVERIFY(route);
        // The page factory takes a match, not a route definition, so its parts are copied over by
        // hand.
        RouteMatch match;
        match.location = RouteLocation(QStringLiteral("/fiscal/nfe"));
        match.path = route->path;
        match.name = route->name;
        match.inShell = route->inShell;
        std::unique_ptr<QWidget> page(context.routePages().create(match));
        auto* hub = qobject_cast<FiscalNfeHubScreen*>(page.get());
        QVERIFY(hub);
        QVERIFY(hub->moduleEnabled());
        page->resize(1366, 768);
        page->show();
        QVERIFY(test::waitFor(
            [&] { return hub->statusLabel()->text() == u"API fiscal DEV ativa (mock=true, SEFAZ=off)"; }));
        QVERIFY(!fx.server.requestsTo("GET", "/api/fiscal/status").isEmpty());
        // The page goes first, while the context and the server still live; then the wait sees
        // that no request stays open behind it.
        page.reset();
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
    }
};

VK_TEST_CLASS(FiscalNfeRouteTest)
#include "test_fiscal_nfe_route.moc"
