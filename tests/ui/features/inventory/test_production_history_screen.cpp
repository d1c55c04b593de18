/*
 * Opens the production history from the stock screen's own action and checks the list, the details
 * and the faces for failed and empty loads against a fake server. openFromStock() is the shared
 * way in: it installs the hook, finds the action as a button or a menu entry, triggers it and
 * waits for the page to load. The default history answer is registered before each test. The
 * failure test replaces that answer between clicks, so one page passes through failed, loaded,
 * failed reload and empty in that order.
 */
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_hooks.h"
#include "presentation/features/inventory/view/production_history_screen.h"
#include "presentation/widgets/load_state_view.h"
#include "support/data_source_fixture.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace production_history_screen_test_detail {

// The first record is complete and its figures agree: 100 × 2.5 = 250 for the source, 250 + 30 −
// 10 = 270 net, and 270 / 96 = 2.8125 for each unit produced. The second is sparse on purpose: its
// id is a string, its date is no date, its operator is the text "NULL" and it has no type, which
// exercises the fallbacks.
const char* const kHistory = R"({"history": [
  {"producao_id": 42, "tipo_producao": "PRENSA", "data_processo": "2025-03-04T10:15:00",
   "nome": "Ana", "sobrenome": "Souza", "descricao": "Fardos de latinha para a siderúrgica",
   "source": {"name": "Alumínio latinha", "code": "B2", "quantity": 100, "custo_unitario": 2.5, "preco_venda": 5.5},
   "custo_total_insumos": 250, "custo_total_adicionais": 30, "valor_recuperado_perda": 10,
   "custo_producao_liquido": 270, "qtd_perda": 4, "destino_perda": "Descarte",
   "targets": [{"name": "Fardo de latinha", "code": "F1", "quantity": 96, "valor_medio_resultante": 2.8125,
                "preco_venda": 7}],
   "custos_adicionais": [{"tipo": "Energia", "descricao": "Prensa hidráulica", "valor": 30}]},
  {"id": "43", "data_inicio": "ontem", "operador": "NULL", "usuario": "marcos",
   "source": {"name": "Motor elétrico"}}
]})";

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Asks for the object name as well as the type and skips hidden widgets, so a page that has been
// closed but not deleted is not found. Gives null if nothing fits.
template <class T>
T* shownTop(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && t->objectName() == name) return t;
    return nullptr;
}

}  // namespace production_history_screen_test_detail

class ProductionHistoryScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<InventoryScreen> m_screen;

    // Returns null if the action is never offered or the page never appears. A page that is still
    // loading when the wait runs out is returned as it is, so callers check its content as well as
    // the pointer.
    ProductionHistoryScreen* openFromStock(int width, int height) {
        namespace d = production_history_screen_test_detail;
        InventoryScreen::Services services;
        services.dataSource = m_fx->dataSource.get();
        services.embedded = false;
        // Must come before the move below, which hands the hooks to the screen.
        installInventoryAuditAndProductionHistory(services.hooks);
        m_screen = std::make_unique<InventoryScreen>(std::move(services));
        m_screen->resize(width, height);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        d::settle();
        // A wide stock screen shows its actions as buttons; a narrow one gathers them in "Ações".
        const QString title = QStringLiteral("Histórico produção");
        QAbstractButton* action = nullptr;
        QAction* entry = nullptr;
        // Polled, because the action may appear or become enabled only after the stock screen has
        // loaded.
        const bool offered = test::waitFor([&] {
            action = test::findByText<QAbstractButton>(m_screen.get(), title);
            if (action && action->isVisible() && action->isEnabled()) return true;
            auto* menuButton =
                m_screen->findChild<QToolButton*>(QStringLiteral("inventoryActionsMenuButton"));
            // Cleared on each poll, so an entry found in an earlier state of the menu is never
            // used.
            entry = nullptr;
            if (menuButton && menuButton->isVisible() && menuButton->menu())
                for (QAction* a : menuButton->menu()->actions())
                    if (a->text() == title && a->isEnabled()) entry = a;
            return entry != nullptr;
        });
        if (!offered) return nullptr;
        // The entry is tested first: when the menu was used, action may still point to a button
        // that is hidden or disabled.
        if (entry)
            entry->trigger();
        else
            QTest::mouseClick(action, Qt::LeftButton);
        ProductionHistoryScreen* page = nullptr;
        (void)test::waitFor([&] {
            page = d::shownTop<ProductionHistoryScreen>(QStringLiteral("productionHistoryScreen"));
            return page && !page->isLoading();
        });
        d::settle();
        return page;
    }

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The stock screen loads its materials before the history can be reached, so this route is
        // needed although no test looks at its data.
        m_fx->server.onJson("GET", "/api/materials", 200,
                            R"([{"code": "B2", "name": "Alumínio latinha", "unit": "KG", "quantity": 10}])");
        m_fx->server.onJson("GET", "/api/materials/production/history", 200,
                            production_history_screen_test_detail::kHistory);
    }
    void cleanup() {
        // Dialogs left open by a failed check are removed while the screen still exists; the
        // fixture goes last because the screen holds a raw pointer to its data source.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        production_history_screen_test_detail::settle();
        m_screen.reset();
        m_fx.reset();
    }

    void listsProductionsAndOpensDetails_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The wide row reaches the page by the button, the narrow one by the menu; the checks
        // after that are the same.
        QTest::newRow("1366x768") << 1366 << 768;
        QTest::newRow("700x760") << 700 << 760;
    }
    void listsProductionsAndOpensDetails() {
        namespace d = production_history_screen_test_detail;
        QFETCH(int, width);
        QFETCH(int, height);
        ProductionHistoryScreen* page = openFromStock(width, height);
        QVERIFY(page);
        QCOMPARE(page->cards().size(), 2);
        ProductionHistoryCard* first = page->cards().first();
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("productionCardNumber"))->text(),
                 QStringLiteral("Produção #42"));
        // The card shows the net cost, 250 + 30 − 10 = 270, not the 250 of the materials alone.
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("productionCardCost"))->text(),
                 QStringLiteral("R$ 270,00"));
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("productionTipoTag"))->text(),
                 QStringLiteral("PRENSA"));
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("productionCardOperator"))->text(),
                 QStringLiteral("Op: Ana Souza"));
        ProductionHistoryCard* second = page->cards().at(1);
        // The second record has no type, and the card falls back to this one.
        QCOMPARE(second->findChild<QLabel*>(QStringLiteral("productionTipoTag"))->text(),
                 QStringLiteral("DESMANCHE"));
        // Text that cannot be read as a date is shown as it came, not dropped.
        QCOMPARE(second->findChild<QLabel*>(QStringLiteral("productionCardDate"))->text(),
                 QStringLiteral("Data: ontem"));
        // The text "NULL" counts as no operator, so the name is taken from "usuario".
        QCOMPARE(second->findChild<QLabel*>(QStringLiteral("productionCardOperator"))->text(),
                 QStringLiteral("Op: marcos"));
        const QString size = QString::number(width);
        test::grabToPng(page, QStringLiteral("production_history_") + size);

        QTest::mouseClick(first, Qt::LeftButton);
        ProductionHistoryDetailsScreen* details = nullptr;
        QVERIFY(test::waitFor([&] {
            details = d::shownTop<ProductionHistoryDetailsScreen>(QStringLiteral("productionHistoryDetails"));
            return details != nullptr;
        }));
        d::settle();
        QCOMPARE(details->resumo().id, qint64(42));
        QStringList sections;
        // Titles of hidden sections are skipped, so the list holds what the operator sees, in
        // order.
        for (QLabel* title : details->findChildren<QLabel*>(QStringLiteral("productionSectionTitle")))
            if (title->isVisible()) sections << title->text();
        QCOMPARE(sections,
                 (QStringList{"Materiais", "Custo da produção", "Comparativo: vender origem × produzir"}));
        // 96 × 7 = 672 against 270; selling the source: 550 − 250 = 300; gain 672 − 270 − 300 = 102.
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("productionGain"))->text(),
                 QStringLiteral("+R$ 102,00"));
        // Present because the record has a loss: 100 went in, 96 came out and 4 were lost.
        QVERIFY(details->findChild<QWidget*>(QStringLiteral("productionLossLine")));
        test::grabToPng(details, QStringLiteral("production_history_details_") + size);
        QVERIFY2(test::cutLabels(details).isEmpty(), qPrintable(test::cutLabels(details).join(", ")));
        QTest::mouseClick(details->backButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] {
            return !d::shownTop<ProductionHistoryDetailsScreen>(QStringLiteral("productionHistoryDetails"));
        }));
    }

    // A history the server could not give is no empty one: the failed face with "Tentar
    // novamente"; a failed reload keeps the cards under the sentence; "Nenhum processo
    // encontrado." only for an answer without a production.
    void failedHistoryIsNoEmptyHistory() {
        const QString failed =
            QStringLiteral("Não foi possível carregar o histórico de produção. Tente novamente.");
        // Replaced before the page opens, since the first load starts with it.
        m_fx->server.onJson("GET", "/api/materials/production/history", 500, R"({"error": "x"})");
        ProductionHistoryScreen* page = openFromStock(1366, 768);
        QVERIFY(page);
        LoadStateView* load = page->loadView();
        QCOMPARE(load->face(), LoadStateView::Face::failed);
        QCOMPARE(load->failureText(), failed);
        // The empty text would claim that there are no productions, which a failed request cannot
        // know.
        QVERIFY(!page->emptyLabel()->isVisible());
        QVERIFY(load->retryButton()->isVisible());
        QCOMPARE(load->retryButton()->text(), QStringLiteral("Tentar novamente"));
        test::grabToPng(page, QStringLiteral("production_history_failed"));

        m_fx->server.onJson("GET", "/api/materials/production/history", 200,
                            production_history_screen_test_detail::kHistory);
        QTest::mouseClick(load->retryButton(), Qt::LeftButton);
        // Right after the click isLoading() may still be false, so the wait also asks for the two
        // cards, which cannot be there before the new answer.
        QVERIFY(test::waitFor([&] { return !page->isLoading() && page->cards().size() == 2; }));
        QCOMPARE(load->face(), LoadStateView::Face::content);

        m_fx->server.onJson("GET", "/api/materials/production/history", 503, "{}");
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !page->isLoading() && load->failureText() == failed; }));
        // The failed reload must not take away what was already loaded: the two cards stay and
        // remain visible.
        QCOMPARE(page->cards().size(), 2);
        QVERIFY(page->cards().first()->isVisible());
        QVERIFY(!page->emptyLabel()->isVisible());
        test::grabToPng(page, QStringLiteral("production_history_failed_reload"));

        m_fx->server.onJson("GET", "/api/materials/production/history", 200, R"({"history": []})");
        // The retry button is pressed here while the cards are still shown, so it has to work
        // after a failed reload as well as on the full failed face.
        QTest::mouseClick(load->retryButton(), Qt::LeftButton);
        QVERIFY(
            test::waitFor([&] { return !page->isLoading() && load->face() == LoadStateView::Face::empty; }));
        QVERIFY(page->emptyLabel()->isVisible());
        QCOMPARE(page->emptyLabel()->text(), QStringLiteral("Nenhum processo encontrado."));
        // A good answer, even one without productions, must clear the sentence left by the failure
        // before it.
        QVERIFY(load->failureText().isEmpty());
    }
};

// Q_OBJECT in a source file needs the moc output included after the class, as is done below.
VK_TEST_CLASS(ProductionHistoryScreenTest)
#include "test_production_history_screen.moc"
