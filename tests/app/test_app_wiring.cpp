#include "app/app_context.h"
#include "app/app_pages.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/routing/route_pages.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// The program as it starts: every route, desk view, desk section and settings page has its
// screen, so no placeholder is reachable.
class AppWiringTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void everyPageHasItsScreen() {
        AppContext context;
        // Before the wiring, the tables name what is missing.
        QVERIFY(context.routePages().missingFactories().contains(QStringLiteral("rota caixa")));
        QVERIFY(context.salesViews().missingFactories().contains(QStringLiteral("tela inventory")));
        registerAppPages(context);
        const QStringList gaps = appWiringGaps(context);
        QVERIFY2(gaps.isEmpty(), qPrintable(gaps.join(QStringLiteral(", "))));
    }
};

VK_TEST_CLASS(AppWiringTest)
#include "test_app_wiring.moc"
