#include "app/app_context.h"
#include "app/app_pages.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/routing/route_pages.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// The program as it starts: every route, desk view, desk section and settings page has its
// screen, so no placeholder is reachable.
class AppWiringTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() {
        RoutePages::resetForTests();
        SalesViewFactories::resetForTests();
        SettingsPages::resetForTests();
    }

    void everyPageHasItsScreen() {
        // Before the wiring, the registries name what is missing.
        QVERIFY(RoutePages::missingFactories().contains(QStringLiteral("rota caixa")));
        QVERIFY(SalesViewFactories::missingFactories().contains(QStringLiteral("tela inventory")));
        registerAppPages(AppContext::instance());
        const QStringList gaps = appWiringGaps();
        QVERIFY2(gaps.isEmpty(), qPrintable(gaps.join(QStringLiteral(", "))));
    }
};

VK_TEST_CLASS(AppWiringTest)
#include "test_app_wiring.moc"
