/*
 * Opens the catalogue price dialogs from the materials screen, edits prices by keyboard and checks
 * both the messages shown and the requests sent. The sales harness supplies the fake server, the
 * data source and the sales controller; open() builds the screen on them and installs the hooks
 * that bring up the dialogs. The dialogs are top-level windows, so the tests find them by title,
 * and priceBodies() reads the sent prices back from the server's request log.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/view/catalogue_price_dialogs.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/materials/widgets/material_card_list.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace catalogue_price_dialogs_test_detail {

// Several passes, because handling one event may post the next; one pass could leave a closing
// dialog or a layout half done.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Matches type, visibility and title, so another open window, or a price dialog with a different
// title, is not taken by mistake. The result is null when the wait runs out, so callers check it
// before use.
CataloguePriceDialog* waitForPriceDialog(const QString& title) {
    CataloguePriceDialog* found = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CataloguePriceDialog*>(w);
                d && d->isVisible() && d->windowTitle() == title)
                found = d;
        return found != nullptr;
    });
    return found;
}

// The same wait for the message dialogs: the confirmation before an edit is lost and the summary
// after a save. Null when none with this title opens in time.
VarkenDialog* waitForVarken(const QString& title) {
    VarkenDialog* found = nullptr;
    (void)test::waitFor([&] { return (found = test::openVarkenDialog(title)) != nullptr; });
    return found;
}

}  // namespace catalogue_price_dialogs_test_detail

// The screen holds raw pointers to the sales and orders controllers, and the orders controller
// refers to the data source inside m_sales. Declaration order and cleanup() both take them down
// from the screen backwards.
class CataloguePriceDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<MaterialsScreen> m_screen;
    // Held from initTestCase() to cleanupTestCase(), so one application look covers all tests of
    // the class; an optional allows it to be created and dropped at those points.
    std::optional<test::ScopedAppLook> m_look;

    test::FakeApiServer& server() { return m_sales->fx.server; }

    MaterialsScreen& open() {
        MaterialsScreen::Services services;
        services.sales = m_sales->controller.get();
        services.orders = m_orders.get();
        services.currentUser = [] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("gerente");
            return std::optional<UserAccount>(user);
        };
        MaterialsScreenHooks hooks;
        // Without these hooks the double click and the "Editar venda" button would have no price
        // dialog to open.
        installCataloguePriceHooks(hooks);
        services.hooks = hooks;
        m_screen = std::make_unique<MaterialsScreen>(*m_sales->fx.dataSource, services);
        m_screen->resize(1366, 768);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor([this] {
            // Loaded materials alone are not enough: the wait also asks for more than one price
            // table name, so the tests don't start on a half-filled screen.
            const auto& s = m_screen->controller().state();
            return s.loadedOnce && !s.isLoading && s.priceTableNames.size() > 1;
        });
        catalogue_price_dialogs_test_detail::settle();
        return *m_screen;
    }

    // Bodies of the price updates in the order the server received them. Filtering on PUT and the
    // "/price" ending leaves out the loading requests and other changes to a material.
    QList<QJsonObject> priceBodies() const {
        QList<QJsonObject> out;
        for (const test::RecordedRequest& r : m_sales->fx.server.requests)
            if (r.method == QLatin1String("PUT") && r.path.endsWith(QLatin1String("/price")))
                out << QJsonDocument::fromJson(r.body).object();
        return out;
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    void init() {
        m_sales = std::make_unique<test::SalesHarness>();
        m_sales->serveDesk();
        server().onJson("GET", "/api/orders", 200, "[]");
        // The wildcard accepts an update for whichever material a test edits; what was sent is
        // checked later through priceBodies().
        server().on("PUT", "/api/materials/*",
                    [](const test::RecordedRequest&) { return test::FakeResponse::json(200, "{}"); });
        m_orders = std::make_unique<OrdersController>(*m_sales->fx.dataSource);
    }
    // Waits for running tasks first, as a reply that arrives after the reset would find its
    // controller gone. The screen may be null if a test stopped before open() had built it.
    void cleanup() {
        (void)test::waitFor([this] {
            return m_sales->controller->pendingTasks() == 0 &&
                   (!m_screen || m_screen->controller().pendingTasks() == 0);
        });
        // Dialogs left open by a failed check are closed as rejected, so they can't be found by
        // title in the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        catalogue_price_dialogs_test_detail::settle();
        m_screen.reset();
        // processEvents() does not promise to carry out deleteLater() calls, so these are
        // delivered explicitly while the controllers still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_orders.reset();
        m_sales.reset();
    }

    // A double tap under "Padrão": the purchase and sale dialog refuses a purchase above the
    // sale, asks before losing an edit, then saves both and lists what changed.
    void doubleTapEditsBothPrices() {
        using namespace catalogue_price_dialogs_test_detail;
        MaterialsScreen& screen = open();
        MaterialCardList* list = screen.list();
        // Double-clicks the middle of the first card, the material priced at 30,00 and 35,00.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->cardRect(0).center());
        CataloguePriceDialog* dialog = waitForPriceDialog(QStringLiteral("Alterar preços"));
        QVERIFY(dialog);
        QCOMPARE(dialog->fields().at(0)->text(), QStringLiteral("30,00"));
        QCOMPARE(dialog->fields().at(1)->text(), QStringLiteral("35,00"));
        QVERIFY(dialog->fields().at(0)->hasFocus());
        QLineEdit* sale = dialog->fields().at(1);
        sale->selectAll();
        // 29,99 is one cent below the purchase price of 30,00, the smallest step that must raise
        // the error.
        QTest::keyClicks(sale, QStringLiteral("29,99"));
        QVERIFY(dialog->errorLabel()->isVisible());
        QCOMPARE(dialog->errorLabel()->text(),
                 QStringLiteral("Valor de compra não pode ser maior que o valor de venda."));
        // Saving with the error showing must leave the dialog open. That no request went out is
        // proved further down, where a single price body is expected in total.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        settle();
        QVERIFY(dialog->isVisible());
        test::grabToPng(dialog, QStringLiteral("catalogue_prices_error"));

        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        VarkenDialog* ask = waitForVarken(QStringLiteral("Cancelar alterações?"));
        QVERIFY(ask);
        // "Voltar" goes back to the edit: the dialog stays open, and the refused text is still
        // there to be replaced.
        QTest::mouseClick(ask->actionButton(QStringLiteral("Voltar")), Qt::LeftButton);
        settle();
        QVERIFY(dialog->isVisible());

        sale->selectAll();
        // One decimal is enough: "36,5" with a comma must reach the server as the number 36.5.
        QTest::keyClicks(sale, QStringLiteral("36,5"));
        QVERIFY(!dialog->errorLabel()->isVisible());
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        VarkenDialog* summary = waitForVarken(QStringLiteral("Preços atualizados"));
        QVERIFY(summary);
        QCOMPARE(summary->chipLabel()->text(), QStringLiteral("1 material"));
        test::grabToPng(summary, QStringLiteral("catalogue_prices_summary"));
        QCOMPARE(priceBodies().size(), 1);
        QCOMPARE(priceBodies().first().value("salePrice").toDouble(), 36.5);
        // Only the sale price was edited, yet the body carries the unchanged purchase price too.
        QCOMPARE(priceBodies().first().value("purchasePrice").toDouble(), 30.0);
        QTest::mouseClick(summary->actionButton(QStringLiteral("OK")), Qt::LeftButton);
        // The screen's own list must hold the new price as well, not just the server.
        QCOMPARE(screen.controller().state().allMaterials.first().salePrice, 36.5);
    }

    // "Editar venda": every material in one list; a changed row is sent alone.
    void bulkSalePrices() {
        using namespace catalogue_price_dialogs_test_detail;
        MaterialsScreen& screen = open();
        QTest::mouseClick(screen.headerButton(QStringLiteral("Editar venda")), Qt::LeftButton);
        CataloguePriceDialog* dialog = waitForPriceDialog(QStringLiteral("Editar venda"));
        QVERIFY(dialog);
        QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
        // One field for each of the three materials, since this dialog edits sale prices alone.
        QCOMPARE(fields.size(), 3);
        // Sorted by name: Alumínio, Cobre, Ferro.
        QCOMPARE(fields.at(0)->text(), QStringLiteral("7,50"));
        // Index 2 is Ferro in the sorted list; the other two rows stay as loaded.
        fields.at(2)->selectAll();
        QTest::keyClicks(fields.at(2), QStringLiteral("1,25"));
        test::grabToPng(dialog, QStringLiteral("catalogue_bulk_sale"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        VarkenDialog* summary = waitForVarken(QStringLiteral("Preços de venda atualizados"));
        QVERIFY(summary);
        // One body for three rows shows that unchanged materials are left out of the save.
        QCOMPARE(priceBodies().size(), 1);
        QCOMPARE(priceBodies().first().value("salePrice").toDouble(), 1.25);
        QTest::mouseClick(summary->actionButton(QStringLiteral("OK")), Qt::LeftButton);
    }
};

VK_TEST_CLASS(CataloguePriceDialogsTest)
#include "test_catalogue_price_dialogs.moc"
