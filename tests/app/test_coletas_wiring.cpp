/*
 * Registers the collections route against a scripted server, builds its page through the route
 * table, and checks the controller's state and the label texts once loading has ended.
 */
#include "app/coletas_wiring.h"
#include "core/io/pending_io.h"
#include "presentation/features/coletas/controller/coletas_controllers.h"
#include "presentation/features/coletas/view/erp_coletas_screen.h"
#include "presentation/routing/route_pages.h"
#include "support/coletas_test_env.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace vk;

// The ERP's "Coletas" entry opens the collections page, which loads the registered operations
// and shows the module as under development.
class ColetasWiringTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theErpEntryShowsTheUnderDevelopmentPage() {
        test::ColetasTestEnv env;
        env.signIn();
        // Scripted before the page exists, so its load finds the reply; the single item is what
        // makes the operation count 1 below.
        env.server.onJson("GET", "/api/coletas/operacoes", 200, R"({"items":[{"id":7}]})");
        RoutePages pages;
        registerColetasPages(pages, env.api());
        RouteMatch match;
        match.path = QStringLiteral("/coletas-erp");
        match.name = QStringLiteral("coletas-erp");
        // Declared after the environment and the route table, so the page is destroyed before
        // both.
        std::unique_ptr<QWidget> page(pages.create(match));
        auto* erp = qobject_cast<ErpColetasScreen*>(page.get());
        QVERIFY(erp);
        page->resize(1366, 768);
        page->show();
        // The load finishes asynchronously, so the count is read only after this flag turns true.
        QVERIFY(test::waitFor([&] { return erp->controller().state().carregado; }));
        QCOMPARE(erp->controller().state().operacoes.size(), 1);
        QStringList texts;
        for (QLabel* l : page->findChildren<QLabel*>()) texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Coletas registradas")));
        QVERIFY(texts.contains(QStringLiteral("Em desenvolvimento")));
        // Lets pending I/O drain before the locals go out of scope.
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
    }
};

VK_TEST_CLASS(ColetasWiringTest)
#include "test_coletas_wiring.moc"
