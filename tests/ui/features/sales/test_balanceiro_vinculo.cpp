/*
 * Links a weighing operation to a purchase or a sale through the real tabs and checks the imported
 * lines, prices, photos and stored code. A test builds one of the two tabs over the shared
 * harness, opens the code dialog with the link button, marks the items in the ordering sheet and
 * answers the price question. The fake routes set in serve() decide what each step finds,
 * including an unknown code and a photo that first fails. The import is over when the button
 * carries a code, which is what the tests wait for before they read the lines.
 */
#include "core/config/local_app_config_store.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_dialogs.h"
#include "presentation/widgets/bottom_sheet.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/preference_store.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_balanceiro_vinculo_detail {

// Makes a flat picture in memory. The buffer writes straight into out, which is therefore declared
// first and outlives it.
QByteArray jpeg(const QColor& color) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return out;
}

// A finalized operation with two weighed items, the first with its panel and platform photos.
const QByteArray kOperacao =
    R"({"codigo_operacao":"AB12","cliente_nome":"ferro velho","finalizado":true,"itens":[)"
    R"({"id":31,"material_id":10,"material_nome":"Cobre","peso":"2,5","imagens":[)"
    R"({"balanceiro_item_id":31,"tipo":"material","content_url":"/api/balanceiro/imagem/31/painel"},)"
    R"({"balanceiro_item_id":31,"tipo":"balanca","content_url":"/api/balanceiro/imagem/31/plataforma"}]},)"
    R"({"id":32,"material_id":11,"material_nome":"Alumínio","peso":4}]})";

}  // namespace test_balanceiro_vinculo_detail

// "Vincular Balanceiro" on the real purchase and sale tabs, offscreen with clicks and keys,
// against a fake company server: the code dialog, the ordering sheet, the price question, the
// lines with their photos, the button's code, the removal and the link after a restart.
class BalanceiroVinculoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    std::unique_ptr<test::FakeClock> m_clock;
    // The tabs receive a plain pointer to it, so cleanup() destroys the window first.
    std::unique_ptr<BalancaPesoAoVivoHub> m_hub;
    std::unique_ptr<QWidget> m_window;
    // A test builds either this tab or the sale tab. The window owns it, so the pointer is stale
    // after m_window is reset until buildPurchase() runs again.
    PurchaseSection* m_purchase = nullptr;
    SaleSection* m_sale = nullptr;
    // One count for both photo routes; the failure of the platform photo depends on it.
    int m_photoCalls = 0;

    static void settle() {
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    }
    bool waitFor(const std::function<bool()>& reached) { return test::waitPaced(reached, *m_clock); }

    // Sets the answers before anything is loaded. A test may add or replace a route later, as long
    // as it does so before the request is made.
    void serve() {
        m_h->serveDesk();
        m_h->fx.server.onJson("GET", "/api/clients", 200, R"([{"id":"5","nome":"Metais Sul"}])");
        m_h->fx.server.onJson("GET", "/api/suppliers", 200, R"([{"nome":"Ferro Velho Silva"}])");
        // Only a sale of material 10 gets a price, 36. Other requests get a table name without a
        // price, so the price has to come from elsewhere: that is how the sale of Alumínio ends at
        // 7.5.
        m_h->fx.server.on("GET", "/api/price-tables/resolve", [](const test::RecordedRequest& r) {
            if (r.query.queryItemValue(QStringLiteral("price_type")) == QLatin1String("sale") &&
                r.query.queryItemValue(QStringLiteral("material_id")) == QLatin1String("10"))
                return test::FakeResponse::json(200, R"({"salePrice":36})");
            return test::FakeResponse::json(200, R"({"tabela":"Padrão"})");
        });
        // The first weight in this payload is the text "2,5" and the second the number 4; both
        // forms must be read, as 2.5 and 4.0.
        m_h->fx.server.onJson("GET", "/api/balanceiro/operacao/AB12", 200,
                              test_balanceiro_vinculo_detail::kOperacao);
        m_h->fx.server.onJson("GET", "/api/balanceiro/operacao/ZZ99", 404, "");
        m_h->fx.server.on("GET", "/api/balanceiro/imagem/*", [this](const test::RecordedRequest& r) {
            // Counts both photos together. When the panel is asked for first, call 1 is served,
            // call 2 for the platform gets a 503, and call 3, its retry, gets the picture.
            ++m_photoCalls;
            // The platform photo fails once before it comes.
            if (r.path.endsWith(QStringLiteral("plataforma")) && m_photoCalls < 3)
                return test::FakeResponse::json(503, "{}");
            test::FakeResponse ok;
            ok.status = 200;
            // Red for the panel and blue for the platform, so the two pictures can be told apart.
            ok.body = test_balanceiro_vinculo_detail::jpeg(
                r.path.endsWith(QStringLiteral("painel")) ? Qt::red : Qt::blue);
            return ok;
        });
    }

    // Gives a new, empty window and destroys the previous one with the tab inside it. The caller
    // adds its section before showWindow().
    QWidget* host() {
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        return m_window.get();
    }
    void showWindow() {
        // The size at which theLinkLabelIsNotCutInTheTab() expects the label to fit whole.
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        settle();
    }
    // Can be called again within a test: the controller is read from the harness each time, so the
    // call after restart() works with what the restart left there.
    void buildPurchase() {
        await(m_h->controller->loadInitialData());
        test::drainQueued();
        QWidget* w = host();
        PurchaseSection::Services services;
        services.sales = m_h->controller.get();
        services.hub = m_hub.get();
        services.currentUser = [] { return test::signedInOperator(); };
        m_purchase = new PurchaseSection(std::move(services));
        w->layout()->addWidget(m_purchase);
        showWindow();
        // The tab is handed over only once the visibility preferences are loaded, so the checks do
        // not run against a row that may still change.
        QVERIFY(waitFor([] { return UiVisibilityPreferences::isLoaded(); }));
    }
    // The counterpart for sales; it gets no signed-in user and does not wait for the visibility
    // preferences.
    void buildSale() {
        await(m_h->controller->loadInitialData());
        test::drainQueued();
        QWidget* w = host();
        SaleSection::Services services;
        services.sales = m_h->controller.get();
        services.hub = m_hub.get();
        m_sale = new SaleSection(std::move(services));
        w->layout()->addWidget(m_sale);
        showWindow();
    }

    // Clicks the link button and types the code into the dialog, then Enter.
    VarkenDialog* openCodeDialog(QPushButton* button) {
        // Only opens the dialog; typing is left to typeCode(), since some tests look at the dialog
        // first or use its remove button. The result is null if no dialog came, and callers check
        // it.
        QTest::mouseClick(button, Qt::LeftButton);
        VarkenDialog* dialog = nullptr;
        (void)waitFor([&] {
            return (dialog = test::openVarkenDialog(QStringLiteral("Vincular Código do Balanceiro")));
        });
        settle();
        return dialog;
    }
    void typeCode(VarkenDialog* dialog, const QString& code) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("balanceiroCodigoField"));
        QVERIFY(field);
        // The dialog must put the cursor in the field by itself; the helper does not set the
        // focus.
        QVERIFY(field->hasFocus());
        // Selecting everything makes the keys replace a code that is already in the field, as when
        // a linked tab opens the dialog again.
        field->selectAll();
        QTest::keyClicks(field, code);
        // The keys and the Return go out without moving the fake clock, and the Return must submit
        // the code all the same.
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
    BalanceiroOrdenacaoSheet* orderingSheet() {
        BalanceiroOrdenacaoSheet* sheet = nullptr;
        (void)waitFor([&] {
            // The sheet lives inside the main window, not as a separate dialog, so it is searched
            // among the window's children. Null means that it did not appear.
            sheet = m_window->findChild<BalanceiroOrdenacaoSheet*>();
            return sheet && sheet->isVisible();
        });
        return sheet;
    }
    // The label decides the path: "Sim" imports at the prices found, while "Eu quero alterar os
    // preços" opens the sheet for manual editing.
    void answerPrices(const QString& label) {
        VarkenDialog* prices = nullptr;
        QVERIFY(
            waitFor([&] { return (prices = test::openVarkenDialog(QStringLiteral("Preços da tabela"))); }));
        QTest::mouseClick(prices->actionButton(label), Qt::LeftButton);
        settle();
    }
    QString snack(QWidget* tab) { return test::snackText(tab); }

  private Q_SLOTS:
    // Loads nothing yet: buildPurchase() and buildSale() do that, after the routes and the empty
    // preferences are in place.
    void init() {
        m_h = std::make_unique<test::SalesHarness>(true);
        serve();
        PreferenceStore::resetForTests();
        ItemPedidoImagensPendentes::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_hub = std::make_unique<BalancaPesoAoVivoHub>();
        // The same test object runs all the tests, so without this the platform photo would fail
        // only in the first one.
        m_photoCalls = 0;
    }
    // Open dialogs are closed first and the controller may finish its tasks while the tab still
    // exists. The result of the wait is ignored so that the rest is released in any case.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        (void)waitFor([&] { return m_h->controller->pendingTasks() == 0; });
        m_window.reset();
        // Destroys widgets waiting for deletion while the hub and the harness are still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_hub.reset();
        m_h.reset();
        // Goes after the wait above, which uses this clock.
        m_clock.reset();
        ItemPedidoImagensPendentes::resetForTests();
    }

    // Follows a link through its whole life: imported, stored, brought back after a restart and
    // removed. The names and prices checked on the way come from the routes in serve() and from
    // the harness.
    void purchaseLinksACodeAndKeepsItAfterARestart() {
        buildPurchase();
        BalanceiroVinculoButton* button = m_purchase->balanceiroButton();
        QVERIFY(button);
        QCOMPARE(button->fullText(), QStringLiteral("Vincular Balanceiro"));
        QCOMPARE(button->toolTip(), QStringLiteral("Vincular código do balanceiro"));
        VarkenDialog* dialog = openCodeDialog(button);
        QVERIFY(dialog);
        QVERIFY(!dialog->actionButton(QStringLiteral("Remover vínculo")));  // nothing linked yet
        test::grabToPng(dialog, QStringLiteral("balanceiro_vinculo_codigo"));
        // Typed in lower case, while the button and the stored preference are expected to hold
        // AB12.
        typeCode(dialog, QStringLiteral("ab12"));

        BalanceiroOrdenacaoSheet* sheet = orderingSheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->confirmarButton()->isEnabled());
        // The order of the clicks is the order of the import: the second row is marked first and
        // becomes lines[0], Alumínio, and the first row gets the number 2 and becomes lines[1],
        // Cobre.
        QTest::mouseClick(sheet->rows()[1], Qt::LeftButton);
        QCOMPARE(sheet->contador()->text(), QStringLiteral("Marcados: 1 de 2"));
        // One of two marked is not enough; the button is enabled only when each item has its place
        // in the order.
        QVERIFY(!sheet->confirmarButton()->isEnabled());
        QTest::mouseClick(sheet->rows()[0], Qt::LeftButton);
        QVERIFY(sheet->rows()[0]->text().startsWith(QStringLiteral("2 ")));
        QVERIFY(sheet->rows()[0]->text().contains(QStringLiteral("Peso: 2,5 kg")));
        test::grabToPng(m_window.get(), QStringLiteral("balanceiro_vinculo_ordenacao"));
        QVERIFY(sheet->confirmarButton()->isEnabled());
        QTest::mouseClick(sheet->confirmarButton(), Qt::LeftButton);
        settle();
        answerPrices(QStringLiteral("Sim"));

        // The lines, the supplier and the photos are read below without a further wait, so they
        // must be complete by the time the button gets its code.
        QVERIFY(waitFor([&] { return button->codigo().has_value(); }));
        const QList<PurchaseLine>& lines = m_h->state().purchases;
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].material, QStringLiteral("Alumínio"));
        QCOMPARE(lines[0].quantity, 4.0);
        QCOMPARE(lines[0].unitPrice, 6.0);
        QCOMPARE(lines[1].material, QStringLiteral("Cobre"));
        QCOMPARE(lines[1].quantity, 2.5);
        QCOMPARE(lines[1].unitPrice, 32.0);  // the supplier's table
        // The operation says "ferro velho" and the register has "Ferro Velho Silva", so a part of
        // the name in another case is enough to find the supplier.
        QCOMPARE(m_h->state().selectedSupplier, std::optional<QString>(QStringLiteral("Ferro Velho Silva")));
        // Photos are kept under the id of the line. In the payload Cobre has two, one of which
        // failed at first, and Alumínio has none.
        QVERIFY(ItemPedidoImagensPendentes::temImagens(lines[1].id));
        QVERIFY(!ItemPedidoImagensPendentes::temImagens(lines[0].id));
        QCOMPARE(snack(m_purchase), QStringLiteral("Balanceiro vinculado: AB12 - 2 item(ns) importado(s)."));
        QCOMPARE(button->fullText(), QStringLiteral("Balanceiro: AB12"));
        QCOMPARE(button->toolTip(), QStringLiteral("Código vinculado: AB12"));
        QCOMPARE(await(PreferenceStore::getString(QStringLiteral("purchase_balanceiro_codigo"))),
                 std::optional<QString>(QStringLiteral("AB12")));
        test::grabToPng(m_window.get(), QStringLiteral("balanceiro_vinculo_compra"));

        // The program starts again: the link and the supplier come back.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_h->restart();
        buildPurchase();
        // No code is typed this time, so the link can only come from what was stored.
        QVERIFY(waitFor([&] { return m_purchase->balanceiroButton()->codigo().has_value(); }));
        QCOMPARE(m_purchase->balanceiroButton()->fullText(), QStringLiteral("Balanceiro: AB12"));
        QVERIFY(waitFor([&] { return m_h->state().selectedSupplier.has_value(); }));
        QCOMPARE(m_h->state().selectedSupplier, std::optional<QString>(QStringLiteral("Ferro Velho Silva")));

        // "Remover vínculo" forgets it.
        dialog = openCodeDialog(m_purchase->balanceiroButton());
        QVERIFY(dialog && dialog->actionButton(QStringLiteral("Remover vínculo")));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Remover vínculo")), Qt::LeftButton);
        QVERIFY(waitFor([&] { return !m_purchase->balanceiroButton()->codigo().has_value(); }));
        QCOMPARE(snack(m_purchase), QStringLiteral("Vínculo com balanceiro removido."));
        // The button loses its code first and the stored value may follow a little later, so the
        // preference is polled and not read once.
        QVERIFY(waitFor([] {
            return !await(PreferenceStore::getString(QStringLiteral("purchase_balanceiro_codigo")))
                        .has_value();
        }));
    }

    // The link's label stands whole in the tab's row at 1366x768, linked or not; only a row
    // squeezed below the label's width elides it.
    void theLinkLabelIsNotCutInTheTab_data() {
        QTest::addColumn<bool>("purchase");
        QTest::newRow("purchase") << true;
        QTest::newRow("sale") << false;
    }
    void theLinkLabelIsNotCutInTheTab() {
        QFETCH(bool, purchase);
        if (purchase)
            buildPurchase();
        else
            buildSale();
        BalanceiroVinculoButton* button =
            purchase ? m_purchase->balanceiroButton() : m_sale->balanceiroButton();
        QVERIFY(button && button->isVisible());
        // text() is what the button shows, shortened if need be, while fullText() is the whole
        // label; only the first can reveal a cut.
        QCOMPARE(button->text(), QStringLiteral("Vincular Balanceiro"));
        // Set directly, without the dialog or the server, because only the width of the longer
        // label matters here.
        button->setCodigo(QStringLiteral("AB12CD"));
        settle();
        QCOMPARE(button->text(), QStringLiteral("Balanceiro: AB12CD"));
        test::grabToPng(button->parentWidget(), QStringLiteral("balanceiro_vinculo_label_") +
                                                    QString::fromLatin1(QTest::currentDataTag()));

        // Squeezed to its minimum the label is elided, and it comes back whole with the room.
        BalanceiroVinculoButton alone;
        alone.setCodigo(QStringLiteral("AB12CD"));
        alone.show();
        alone.resize(BalanceiroVinculoButton::kMinimumWidth, alone.sizeHint().height());
        // The character is the ellipsis; at the minimum width the label must end with it.
        QVERIFY(alone.text().endsWith(QChar(0x2026)));
        alone.resize(alone.sizeHint());
        QCOMPARE(alone.text(), QStringLiteral("Balanceiro: AB12CD"));
    }

    void unknownCodeLeavesTheLinkAsItWas() {
        buildPurchase();
        VarkenDialog* dialog = openCodeDialog(m_purchase->balanceiroButton());
        QVERIFY(dialog);
        typeCode(dialog, QStringLiteral("zz99"));
        // Waits for any message and compares afterwards, so a wrong text shows up in the failure
        // and not as a timeout.
        QVERIFY(waitFor([&] { return !snack(m_purchase).isEmpty(); }));
        // The message repeats the code as it was typed, in lower case.
        QCOMPARE(snack(m_purchase), QStringLiteral("Código do balanceiro não encontrado: zz99"));
        QVERIFY(!m_purchase->balanceiroButton()->codigo());
        QVERIFY(m_h->state().purchases.isEmpty());
    }

    // No price is typed here: "Sim" takes the ones found. Cobre gets 36 from the route, and
    // Alumínio, whose answer has no sale price, gets 7.5 from the material.
    void saleImportsAtSalePricesWithTypedPrices() {
        buildSale();
        BalanceiroVinculoButton* button = m_sale->balanceiroButton();
        QVERIFY(button);
        VarkenDialog* dialog = openCodeDialog(button);
        QVERIFY(dialog);
        typeCode(dialog, QStringLiteral("AB12"));
        BalanceiroOrdenacaoSheet* sheet = orderingSheet();
        QVERIFY(sheet);
        // Marked from top to bottom, so the lines keep the order of the payload: Cobre, then
        // Alumínio.
        QTest::mouseClick(sheet->rows()[0], Qt::LeftButton);
        QTest::mouseClick(sheet->rows()[1], Qt::LeftButton);
        QTest::mouseClick(sheet->confirmarButton(), Qt::LeftButton);
        settle();
        answerPrices(QStringLiteral("Sim"));
        QVERIFY(waitFor([&] { return button->codigo().has_value(); }));
        const QList<SaleLine>& lines = m_h->state().sales;
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].material, QStringLiteral("Cobre"));
        QCOMPARE(lines[0].unitPrice, 36.0);  // the server's sale price
        QCOMPARE(lines[1].material, QStringLiteral("Alumínio"));
        QCOMPARE(lines[1].unitPrice, 7.5);  // the material's sale price
        // Not among the clients: the name typed at the station is selected as it is.
        QCOMPARE(m_h->state().selectedClient, std::optional<QString>(QStringLiteral("ferro velho")));
        // The sale has a key of its own, so its link is separate from the one of the purchase tab.
        QCOMPARE(await(PreferenceStore::getString(QStringLiteral("sale_balanceiro_codigo"))),
                 std::optional<QString>(QStringLiteral("AB12")));
    }

    // Both items are of the same material and must stay two rows, not one of 2.5 kg. The light
    // pass imports them; the dark pass goes the same way over the linked tab and leaves the sheet
    // with Escape.
    void manualSheetKeepsOneRowPerItem() {
        buildSale();
        // The items carry only the material's id; the name "Cobre" in the message further down is
        // found through it.
        m_h->fx.server.onJson("GET", "/api/balanceiro/operacao/AB13", 200,
                              R"({"codigo_operacao":"AB13","itens":[{"id":1,"material_id":10,"peso":1},)"
                              R"({"id":2,"material_id":10,"peso":"1,5"}]})");
        for (const QString& look : {QStringLiteral("light"), QStringLiteral("dark")}) {
            // Lives for one pass of the loop, also when the pass ends with continue.
            test::ScopedAppLook keep;
            test::applyLook(look);
            VarkenDialog* dialog = openCodeDialog(m_sale->balanceiroButton());
            QVERIFY(dialog);
            typeCode(dialog, QStringLiteral("AB13"));
            BalanceiroOrdenacaoSheet* sheet = orderingSheet();
            QVERIFY(sheet);
            QTest::mouseClick(sheet->rows()[0], Qt::LeftButton);
            QTest::mouseClick(sheet->rows()[1], Qt::LeftButton);
            QTest::mouseClick(sheet->confirmarButton(), Qt::LeftButton);
            settle();
            answerPrices(QStringLiteral("Eu quero alterar os preços"));
            BalanceiroEdicaoManualSheet* manual = nullptr;
            QVERIFY(waitFor([&] { return (manual = m_window->findChild<BalanceiroEdicaoManualSheet*>()); }));
            settle();
            QCOMPARE(manual->pesoFields().size(), 2);
            QCOMPARE(manual->pesoFields()[1]->text(), QStringLiteral("1,5"));
            test::grabToPng(m_window.get(), QStringLiteral("balanceiro_vinculo_manual_") + look);
            if (look == QLatin1String("dark")) {
                // Leaving the sheet imports nothing.
                QTest::keyClick(manual->pesoFields()[0], Qt::Key_Escape);
                settle();
                // The sheet has to be gone from the window, not just hidden, or a later search
                // would find it.
                QVERIFY(waitFor([&] { return !m_window->findChild<BalanceiroEdicaoManualSheet*>(); }));
                // These two lines are from the light pass; a second import added to them would
                // make four.
                QCOMPARE(m_h->state().sales.size(), 2);
                continue;
            }
            // With the prices still empty nothing is saved: the message names the first material
            // without one, and the sheet stays open for the keys below.
            QTest::mouseClick(manual->salvarButton(), Qt::LeftButton);
            QCOMPARE(test::snackText(manual), QStringLiteral("Informe preço válido para Cobre."));
            QTest::keyClicks(manual->precoFields()[0], QStringLiteral("40"));
            QTest::keyClicks(manual->precoFields()[1], QStringLiteral("41,5"));
            // The weight field comes filled with "1,5", so it is selected first and the new weight
            // replaces it; the price fields are empty and need no such step.
            manual->pesoFields()[1]->selectAll();
            QTest::keyClicks(manual->pesoFields()[1], QStringLiteral("2,25"));
            QTest::mouseClick(manual->salvarButton(), Qt::LeftButton);
            QVERIFY(waitFor([&] { return m_h->state().sales.size() == 2; }));
            QCOMPARE(m_h->state().sales[0].unitPrice, 40.0);
            QCOMPARE(m_h->state().sales[1].unitPrice, 41.5);
            QCOMPARE(m_h->state().sales[1].quantity, 2.25);
            // The import has to be over before the dark pass opens the dialog on the same button.
            QVERIFY(waitFor([&] { return m_sale->balanceiroButton()->codigo().has_value(); }));
        }
    }
};

VK_TEST_CLASS(BalanceiroVinculoTest)
#include "test_balanceiro_vinculo.moc"
