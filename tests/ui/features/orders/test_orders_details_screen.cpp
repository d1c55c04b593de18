/*
 * Drives an OrdersDetailsScreen against an in-process fake company server and checks what it
 * shows, logs, requests and navigates to. Before each test, init builds a new fixture, registers a
 * fixed set of orders and grants the profit right; open then creates the screen, shows it and
 * waits for its first load. The tests find widgets by object name and compare their Portuguese
 * texts, while RecordingNavigator notes the navigation they cause. Permissions, preferences, the
 * PIX id cache and the captured log are shared by the whole process, so init and cleanup reset the
 * first three, and the tests that read the log clear it first.
 */
#include "core/auth/permission_service.h"
#include "core/config/local_app_config_store.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/refresh/app_data_refresh.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/orders/view/orders_details_screen.h"
#include "presentation/features/orders/widgets/galeria_item_pedido_dialog.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"
#include "presentation/routing/route_redirect.h"
#include "presentation/routing/router.h"
#include "presentation/widgets/load_state_view.h"
#include "support/company_server.h"
#include "support/data_source_fixture.h"
#include "support/emv_payload.h"
#include "support/failing_read.h"
#include "support/log_capture.h"
#include "support/qr_reader.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/support/recording_navigator.h"
#include "utils/company_preferences.h"
#include "utils/order_deep_link.h"
#include "utils/pix_txid.h"
#include "utils/qr_deep_link_navigation.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace test_orders_details_screen_detail {

// The personal and payment data of the orders below: none of it may reach the log.
const QString kSaleCpf = QStringLiteral("123.456.789-09");
// The same constants build the payment replies and serve as the search text in the log checks, so
// a changed value stays in step on both sides.
const QString kSalePixKey = QStringLiteral("maria.souza@pix.example");
const QString kPurchaseCpf = QStringLiteral("987.654.321-00");
const QString kPurchasePixKey = QStringLiteral("+5511988887777");

// A Qt message handler is a plain function and cannot carry state, so the captured lines live in a
// function-local static. The list outlasts a single test; whoever installs captureMessage clears
// it beforehand, or lines of an earlier order would be checked too.
QStringList& capturedLog() {
    static QStringList lines;
    return lines;
}
// Has the signature qInstallMessageHandler expects. Lines that isQtOwnLine recognises are dropped,
// so the privacy checks see the remaining messages. While it is installed nothing is passed on to
// the previous handler.
void captureMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (vk::test::isQtOwnLine(context)) return;
    capturedLog().append(message);
}

// Encodes a small filled image in memory, so the gallery receives bytes that really decode;
// photosOfALine relies on this when it expects currentImage not to be null.
QByteArray pngBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A company server with one sale (5150), one purchase (7001), one partnership (6100) and an
// order that only its payment knows (8080).
void installOrders(test::FakeApiServer& server) {
    // The usuario field equals the login that init gives m_user; the sale test uses this match to
    // expect the full name as operatorName in the header.
    server.onJson("GET", "/api/orders/5150", 200,
                  R"({"orderNumber":"5150","clientName":"Maria Souza","type":"venda","total":100.0,
                      "timestamp":"2026-03-04T09:05:06","usuario":"joao"})");
    // The two lines differ on purpose in shape: the first has numbers and its own total, the
    // second has its price and cost as strings and no total. The expected profit of 25 only comes
    // out if the strings are read as numbers: 3 x 10 = 30, then -2 x 2.5 = -5.
    server.onJson("GET", "/api/orders/5150/details", 200,
                  R"([{"id":31,"material":"Cobre misto","quantity":10,"unitPrice":10,"total":100,
                       "valor":10,"custo_medio":7,"temImagens":true},
                      {"id":32,"material":"Latão","quantity":2.5,"unitPrice":4,"valor":"4","custo_medio":"6"}])");
    // Joined from pieces because the CPF and the PIX key come from constants. There is no
    // tipo_pagamento here, yet the sale test expects the payout line to say PIX; the purchase
    // below does name the type.
    server.onJson("GET", "/api/orders/5150/payment", 200,
                  (QStringLiteral(R"({"codigo_autenticacao":"AB12CD","status":"parcial","valorRecebido":40,
                      "valorPendente":60,"lastPaymentDate":"2026-03-05T10:00:00","cpf_cnpj":")") +
                   kSaleCpf + QStringLiteral(R"(","chave_pix":")") + kSalePixKey +
                   QStringLiteral(R"(","nome_pix":"MARIA SOUZA"})"))
                      .toUtf8());

    // This order has no usuario and no financial fields. Its reply gives a total of 50, which the
    // purchase test expects unchanged even though the second line has no total of its own.
    server.onJson("GET", "/api/orders/7001", 200,
                  R"({"orderNumber":"7001","clientName":"José Ferro","type":"compra","total":50,
                      "timestamp":"2026-03-06T15:30:00"})");
    // The photos are listed with the weighing platform first and the scale panel second, the
    // reverse of the order the gallery test expects. The second line has an item_id of 0 and no
    // photos, so it must get no photo button. The weights add up to 12.5 + 3 = 15.5 kg.
    server.onJson("GET", "/api/orders/7001/details", 200,
                  R"([{"item_id":"0012","material":"Alumínio lata","quantity":12.5,"unit":"kg","unitPrice":4,
                       "total":50,"valor_venda":5,
                       "imagens":[{"tipo":"plataforma_pesagem","id":4,"content_url":"/api/itens-pedido/imagem/4"},
                                  {"tipo":"painel_balanca","id":3,"content_url":"/api/itens-pedido/imagem/3"}]},
                      {"item_id":0,"material":"Ferro","quantity":3,"unitPrice":1,"valor_venda":0.5}])");
    server.onJson(
        "GET", "/api/orders/7001/payment", 200,
        (QStringLiteral(R"({"codigo_autenticacao":"PC77","tipo_pagamento":"pix","cpf_cnpj":")") +
         kPurchaseCpf + QStringLiteral(R"(","chave_pix":")") + kPurchasePixKey + QStringLiteral(R"("})"))
            .toUtf8());

    // The counterpart is under partner instead of clientName, there are no lines, and the payment
    // read below answers 404. Without an authentication code the screen has no QR to draw.
    server.onJson("GET", "/api/orders/6100", 200,
                  R"({"orderNumber":"6100","partner":"Carlos","type":"sociedade","total":10})");
    server.onJson("GET", "/api/orders/6100/details", 200, "[]");
    server.onJson("GET", "/api/orders/6100/payment", 404, "{}");

    // Only the payment path is registered for 8080, so neither its header nor its lines can be
    // found, while its code still can.
    server.onJson("GET", "/api/orders/8080/payment", 200, R"({"codigo_autenticacao":"ZX9"})");

    // A return holds a V in its type but is no sale; two purchases, one at a loss, one at zero.
    server.onJson("GET", "/api/orders/6200", 200, R"({"orderNumber":"6200","type":"devolucao","total":5})");
    server.onJson("GET", "/api/orders/6200/details", 200, "[]");
    server.onJson("GET", "/api/orders/6200/payment", 200, R"({"codigo_autenticacao":"DV1","status":"pago"})");
    // Sold at 9 and bought at 10 for 2 units gives (9 - 10) x 2 = -2, the loss that profitColours
    // expects in red.
    server.onJson("GET", "/api/orders/7002", 200, R"({"orderNumber":"7002","type":"compra","total":20})");
    server.onJson("GET", "/api/orders/7002/details", 200,
                  R"([{"id":1,"material":"Cobre","quantity":2,"unitPrice":10,"total":20,"valor_venda":9}])");
    // Selling price and purchase price are both 10, so the profit is exactly 0: the boundary
    // between the two colours.
    server.onJson("GET", "/api/orders/7003", 200, R"({"orderNumber":"7003","type":"compra","total":20})");
    server.onJson("GET", "/api/orders/7003/details", 200,
                  R"([{"id":1,"material":"Cobre","quantity":2,"unitPrice":10,"total":20,"valor_venda":10}])");

    // Answers the separate photo listing of item 31. The lines of order 7001 embed their photos
    // and need no such listing, so a request to this path shows that the lookup by id took place.
    server.onJson(
        "GET", "/api/itens-pedido/31/imagens", 200,
        R"({"imagens":[{"tipo":"painel_balanca","id":1,"content_url":"/api/itens-pedido/imagem/1"}]})");
    const QByteArray png = pngBytes();
    // One handler serves the same picture for every image id. The bytes are captured by value
    // because the handler is called long after installOrders has returned.
    server.on("GET", "/api/itens-pedido/imagem/*", [png](const test::RecordedRequest&) {
        return test::FakeResponse{200, png, "image/png"};
    });
}

QLabel* labelNamed(QWidget* root, const QString& name) {
    return test::findByName<QLabel>(root, name);
}

QString textOf(QWidget* root, const QString& name) {
    QLabel* label = labelNamed(root, name);
    return label ? label->text() : QStringLiteral("<none>");
}

// Collects the texts of all labels sharing one object name, one per order line. The callers
// compare the list with the order of the lines in the server reply, so the result depends on the
// labels being created in that order. It is empty when no label has the name, so first() is only
// for orders known to have lines.
QStringList lineTexts(QWidget* root, const QString& name) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>(name)) texts.append(label->text());
    return texts;
}

}  // namespace test_orders_details_screen_detail

// Holds what one test needs: the fixture with server and data source, the recording navigator, the
// screen and the signed-in user. The screen is built on the fixture's data source, so the fixture
// must live longer; the declaration order and cleanup both see to that.
class OrdersDetailsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::RecordingNavigator> m_navigator;
    std::unique_ptr<OrdersDetailsScreen> m_screen;
    // The account that each screen opened here is given as its current user. Tests that change it
    // must do so before opening, since open takes a copy.
    UserAccount m_user;

    // Replaces the rights in force rather than adding to them: grant({}) takes away the profit
    // right that init gave. Call it before open, so that the screen is built and loaded under the
    // new rights.
    void grant(const QStringList& codes) {
        PermissionService::setFromLogin(false, codes, true, QStringLiteral("gerente"));
    }

    // Opens an order the way most tests need it: default services apart from the user, a real
    // window of the given width, and a finished first load on return. Tests that need extensions,
    // a failing server or a shell frame build the screen themselves. The width matters because the
    // summary changes its layout in narrow windows.
    void open(const QString& number, int width = 1366) {
        OrdersDetailsScreen::Services services;
        const UserAccount user = m_user;
        // The lambda holds its own copy of the account, so it depends neither on this test object
        // nor on later changes to m_user.
        services.controller.currentUser = [user] { return std::optional<UserAccount>(user); };
        loadedOnce = false;
        m_screen = std::make_unique<OrdersDetailsScreen>(*m_fx->dataSource, number, services);
        // Connected before the event loop runs again, so that the end of the load is not missed.
        // It needs the controller, which exists only once the screen has been constructed.
        connect(&m_screen->controller(), &OrdersDetailsController::loaded, this,
                [this] { loadedOnce = true; });
        m_screen->resize(width, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // Both conditions are needed: loading alone could be false before the load has begun, and
        // loadedOnce alone does not say that the state has settled.
        QVERIFY(test::waitFor([this] { return !m_screen->controller().state().loading && loadedOnce; }));
        // The visibility preferences load apart from the order, and they decide whether totals and
        // profit are shown. Checking labels before they arrive would make the result depend on
        // timing.
        QVERIFY(test::waitFor([] { return UiVisibilityPreferences::isLoaded(); }));
        QCoreApplication::processEvents();
    }
    // Set by the controller's loaded signal. It has to go back to false before every load a test
    // waits for, or the wait would be met by the previous one.
    bool loadedOnce = false;

    // Returns the picture the user would scan, or a null image when the screen has no QR label.
    // The tests decode it again, which checks the drawn code and not just the text it was made
    // from.
    QImage qrImage() const {
        QLabel* qr = test::findByName<QLabel>(m_screen.get(), QStringLiteral("ordersDetailsQr"));
        if (!qr) return {};
        return qr->pixmap().toImage();
    }

  private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with a new server and an empty request history. The request counts in the tests rely
    // on that.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        test_orders_details_screen_detail::installOrders(m_fx->server);
        // These three keep their values in process-wide state, so leftovers of an earlier test
        // could answer in place of this test's server.
        PixTxidCache::resetForTests();
        UiVisibilityPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        // Must follow both the fixture, whose server supplies the address, and the reset above,
        // which would otherwise undo it.
        vk::test::pointCompanyPreferencesAt(m_fx->server.baseUrl());
        m_navigator = std::make_unique<test::RecordingNavigator>();
        m_user = UserAccount{};
        m_user.id = 8;
        // Equal to the usuario of order 5150, so that order counts as the user's own.
        m_user.usuarioLogin = QStringLiteral("joao");
        m_user.nomeCompleto = QStringLiteral("João Silva");
        grant({QStringLiteral("pedidos.ver_lucro")});
        loadedOnce = false;
    }
    // Runs after each test, also after a failed one. The screen goes first, as it was built on the
    // data source that the fixture owns; the fixture goes last, after the shared state has been
    // reset.
    void cleanup() {
        m_screen.reset();
        m_navigator.reset();
        PermissionService::resetForTests();
        PixTxidCache::resetForTests();
        UiVisibilityPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        m_fx.reset();
    }

    void saleShowsSummaryFinancialStatusAndOpensTheCashDesk() {
        test_orders_details_screen_detail::capturedLog().clear();
        // Installed only around open, so that the captured lines are those of opening and loading
        // the order. The previous handler is kept and put back before the comparisons, which lets
        // later messages go their usual way.
        const QtMessageHandler previous =
            qInstallMessageHandler(test_orders_details_screen_detail::captureMessage);
        open(QStringLiteral("5150"));
        qInstallMessageHandler(previous);
        QWidget* s = m_screen.get();

        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsTitle")),
                 QStringLiteral("Pedido 5150"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsOrderLine")),
                 QStringLiteral("Pedido: 5150"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsCounterparty")),
                 QStringLiteral("Cliente: Maria Souza"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsTotal")),
                 QStringLiteral("Total: R$ 100,00"));
        // The weight is the sum of the line quantities, 10 + 2.5, always with two decimals here,
        // whereas the lines themselves show "10" and "2,5" without padding.
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsItemsLine")),
                 QStringLiteral("Itens: 2 | Peso total: 12,50 kg"));
        // The summary date keeps the seconds; the last payment date further down is expected
        // without them.
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsDate")),
                 QStringLiteral("Data: 04/03/2026 09:05:06"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsPayout")),
                 QStringLiteral("Forma de pagamento: PIX"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsTypeChip")),
                 QStringLiteral("venda"));
        // (10 - 7) x 10 + (4 - 6) x 2.5
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsProfit")),
                 QStringLiteral("Lucro: R$ 25,00"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsFinancialTitle")),
                 QStringLiteral("Situação financeira"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsFinancialStatus")),
                 QStringLiteral("Status: Parcial"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsValorRecebido")),
                 QStringLiteral("Valor recebido: R$ 40,00"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsValorPendente")),
                 QStringLiteral("Valor pendente: R$ 60,00"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsLastPayment")),
                 QStringLiteral("Última data de pagamento: 05/03/2026 10:00"));
        QCOMPARE(test_orders_details_screen_detail::lineTexts(s, QStringLiteral("ordersDetailsQuantity")),
                 (QStringList{QStringLiteral("10 KG  X  R$ 10,00"), QStringLiteral("2,5 KG  X  R$ 4,00")}));
        // The second line has no total of its own: quantity times price, and 0 to the sum.
        QCOMPARE(test_orders_details_screen_detail::lineTexts(s, QStringLiteral("ordersDetailsLineTotal")),
                 (QStringList{QStringLiteral("Total: R$ 100,00"), QStringLiteral("Total: R$ 10,00")}));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsClosingTotal")),
                 QStringLiteral("TOTAL: R$ 100,00"));
        QVERIFY(test::findByName<QCheckBox>(s, QStringLiteral("ordersDetailsEnviarImagens")));
        // The order is the logged-in user's: his name goes to the receipt.
        QCOMPARE(m_screen->controller().state().header->value(QStringLiteral("operatorName")).toString(),
                 QStringLiteral("João Silva"));
        QVERIFY(m_screen->controller().isSaleOrder());

        test::grabToPng(s, QStringLiteral("orders_details_sale"));

        // The button is expected for this sale, while the purchase test expects none. The click
        // does not open a cash desk: RecordingNavigator only stores the location, and the list
        // comparison also proves that there was exactly one navigation. The code in it is the
        // payment's AB12CD.
        auto* caixa = test::findByName<QPushButton>(s, QStringLiteral("ordersDetailsAbrirCaixa"));
        QVERIFY(caixa);
        QCOMPARE(caixa->text(), QStringLiteral("Abrir no Caixa"));
        test::click(caixa);
        QCOMPARE(m_navigator->gone, (QStringList{QStringLiteral("/caixa?tab=recebimentos&authCode=AB12CD")}));

        // The QR holds the order's PIX transaction id, and that leads back to this order.
        const std::optional<QString> decoded = test::decodeQr(qrImage());
        QVERIFY(decoded);
        // The expected payload is built from the authentication code and the order number
        // together. Parsing it afterwards shows what can be recovered from it: the order number
        // and the tenant.
        QCOMPARE(*decoded,
                 OrderDeepLink::buildAuthQrPayload(QStringLiteral("AB12CD"), QStringLiteral("5150")));
        const std::optional<VarkendalPixTxid> txid = parseVarkendalPixTxid(*decoded);
        QVERIFY(txid);
        QCOMPARE(txid->orderNumber, QStringLiteral("5150"));
        QCOMPARE(txid->tenantCode, qint64(12));
        // A scanned code leads to the cash desk with the order number, 5150, in authCode, and with
        // the tenant beside it. The button above passes AB12CD and no tenant, so the two routes
        // are not interchangeable.
        QCOMPARE(resolveQrCodeToAppRoute(*decoded),
                 std::optional<QString>(QStringLiteral("/caixa?authCode=5150&pixTenant=12")));
        // Inside a PIX payload the id still leads here; a payload without it leads nowhere.
        const QString own =
            test::pixPayload(QStringLiteral("chave@empresa"), QStringLiteral("EMPRESA"), *decoded);
        QCOMPARE(resolveQrCodeToAppRoute(own),
                 std::optional<QString>(QStringLiteral("/caixa?authCode=5150&pixTenant=12")));
        // "***" is what a PIX payload carries when it has no transaction id of its own, so there
        // is nothing to derive an order from.
        const QString foreign =
            test::pixPayload(QStringLiteral("chave@outra"), QStringLiteral("OUTRA"), QStringLiteral("***"));
        QCOMPARE(resolveQrCodeToAppRoute(foreign), std::nullopt);
        // This id contains an order number in plain sight but does not have the form the parser
        // accepts. It must not be taken for one of the app's codes, or a payment request of
        // another company would open order 5150.
        const QString otherTxid = test::pixPayload(QStringLiteral("chave@outra"), QStringLiteral("OUTRA"),
                                                   QStringLiteral("PEDIDO5150X"));
        QCOMPARE(resolveQrCodeToAppRoute(otherTxid), std::nullopt);

        // The log names the order and the header's keys, never the counterpart's data.
        QVERIFY(!test_orders_details_screen_detail::capturedLog().isEmpty());
        // Guards the privacy loop against passing for the wrong reason. Unless the log shows that
        // the header did hold chave_pix, the absence of its value would prove nothing.
        bool sawKeys = false;
        // as_const keeps the range loop from detaching the shared list, since a non-const
        // QStringList may copy itself when iterated.
        for (const QString& line : std::as_const(test_orders_details_screen_detail::capturedLog())) {
            QVERIFY2(!line.contains(test_orders_details_screen_detail::kSaleCpf), qPrintable(line));
            QVERIFY2(!line.contains(test_orders_details_screen_detail::kSalePixKey), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("Maria")), qPrintable(line));
            if (line.startsWith(QLatin1String("OrdersDetailsScreen._load: header keys -> ")) &&
                line.contains(QLatin1String("chave_pix")))
                sawKeys = true;
        }
        QVERIFY(sawKeys);
    }

    // Follows the same path as the sale test with a purchase. The counterpart becomes a supplier,
    // the profit is a forecast from valor_venda against the price paid (12.5 - 1.5 = 11), and the
    // financial section and the cash desk button are absent.
    void purchaseShowsExpectedProfitAndPayout() {
        test_orders_details_screen_detail::capturedLog().clear();
        const QtMessageHandler previous =
            qInstallMessageHandler(test_orders_details_screen_detail::captureMessage);
        open(QStringLiteral("7001"));
        qInstallMessageHandler(previous);
        QWidget* s = m_screen.get();

        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsCounterparty")),
                 QStringLiteral("Fornecedor: José Ferro"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsTotal")),
                 QStringLiteral("Total: R$ 50,00"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsItemsLine")),
                 QStringLiteral("Itens: 2 | Peso total: 15,50 kg"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsPayout")),
                 QStringLiteral("Forma de pagamento: PIX"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsTypeChip")),
                 QStringLiteral("compra"));
        // (5 - 4) x 12.5 + (0.5 - 1) x 3
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsProfit")),
                 QStringLiteral("Lucro previsto: R$ 11,00"));
        QVERIFY(!test::findByName<QWidget>(s, QStringLiteral("ordersDetailsFinancialTitle")));
        QVERIFY(!test::findByName<QWidget>(s, QStringLiteral("ordersDetailsAbrirCaixa")));
        QCOMPARE(test_orders_details_screen_detail::lineTexts(s, QStringLiteral("ordersDetailsQuantity")),
                 (QStringList{QStringLiteral("12,5 KG  X  R$ 4,00"), QStringLiteral("3 KG  X  R$ 1,00")}));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsAuthCode")),
                 QStringLiteral("PC77"));
        // A purchase reads no financial status.
        QVERIFY(m_fx->server.requestsTo("GET", "/api/orders/7001/payment").size() == 1);
        test::grabToPng(s, QStringLiteral("orders_details_purchase"));

        // The QR holds the transaction id with tenant and order number, while the text under it is
        // the plain authentication code. The next step shows that a tap copies the latter.
        const std::optional<QString> decoded = test::decodeQr(qrImage());
        QVERIFY(decoded);
        QCOMPARE(parseVarkendalPixTxid(*decoded),
                 std::optional<VarkendalPixTxid>(VarkendalPixTxid{12, QStringLiteral("7001")}));

        // A tap on the QR copies the code.
        test::click(test::findByName<QWidget>(s, QStringLiteral("ordersDetailsQr")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("PC77"));
        QVERIFY(SnackBar::current(s));
        QCOMPARE(SnackBar::current(s)->text(), QStringLiteral("Número do pedido copiado: PC77"));

        // The same check as for the sale, with the CPF and key of the purchase, which reach the
        // screen through another payment reply.
        for (const QString& line : std::as_const(test_orders_details_screen_detail::capturedLog())) {
            QVERIFY2(!line.contains(test_orders_details_screen_detail::kPurchaseCpf), qPrintable(line));
            QVERIFY2(!line.contains(test_orders_details_screen_detail::kPurchasePixKey), qPrintable(line));
        }
    }

    // Goes from the photo button of a line to the gallery, then calls the gallery's entry function
    // directly for two cases that the lines of this order do not produce: nothing to show, and
    // photos found only by asking the server.
    void photosOfALine() {
        open(QStringLiteral("7001"));
        QWidget* s = m_screen.get();
        const QList<QToolButton*> buttons =
            s->findChildren<QToolButton*>(QStringLiteral("ordersDetailsFotos"));
        QCOMPARE(buttons.size(), 1);  // the second line has no photos
        QCOMPARE(buttons.first()->toolTip(), QStringLiteral("Ver fotos da pesagem"));
        test::click(buttons.first());
        GaleriaItemPedidoDialog* gallery = nullptr;
        // The gallery is a window of its own, so it is looked for among the top-level widgets. The
        // search repeats until it is visible, because it need not be there as soon as the click
        // returns.
        QVERIFY(test::waitFor([&gallery] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* g = qobject_cast<GaleriaItemPedidoDialog*>(w); g && g->isVisible()) gallery = g;
            return gallery != nullptr;
        }));
        QCOMPARE(gallery->windowTitle(), QStringLiteral("Fotos - Alumínio lata"));
        // Two slides from the two embedded photos. The panel comes first although the server
        // listed the platform first, so the gallery sets its own order.
        QCOMPARE(gallery->slides().size(), 2);
        QCOMPARE(gallery->slides().at(0).rotulo, QStringLiteral("Painel da balanca"));
        QVERIFY(test::waitFor([gallery] { return !gallery->isSlideLoading(); }));
        QVERIFY(!gallery->currentImage().isNull());
        // Image 3 belongs to the panel, the first slide. A single request shows that opening the
        // gallery reads this photo once.
        const auto reads = m_fx->server.requestsTo("GET", "/api/itens-pedido/imagem/3");
        QCOMPARE(reads.size(), 1);
        test::click(gallery->proximaButton());
        QCOMPARE(gallery->currentIndex(), 1);
        QVERIFY(test::waitFor([gallery] { return !gallery->isSlideLoading(); }));
        test::grabToPng(gallery, QStringLiteral("orders_details_gallery"));
        gallery->close();

        // A line without embedded photos and without an id on the server: the message bar.
        mostrarImagensRemotasItemPedido(s, *m_fx->dataSource, {}, std::nullopt, QStringLiteral("Ferro"));
        // The bar is looked up anew on each try, and its text is compared only if there is one,
        // since it may appear some event loop turns after the call.
        QVERIFY(test::waitFor([s] {
            return SnackBar::current(s) &&
                   SnackBar::current(s)->text() == QStringLiteral("Nenhuma foto encontrada para este item.");
        }));
        // An id the server knows: its photos are read.
        mostrarImagensRemotasItemPedido(s, *m_fx->dataSource, {}, qint64(31), QStringLiteral("Cobre"));
        QVERIFY(test::waitFor(
            [this] { return m_fx->server.requestsTo("GET", "/api/itens-pedido/31/imagens").size() == 1; }));
    }

    // One click on the eye changes three things: the total and profit labels disappear, the
    // closing total is masked, and the choice is written to the user's configuration. The second
    // half checks that a new screen takes over that choice.
    void eyeHidesTotalsAndIsRemembered() {
        open(QStringLiteral("5150"));
        QWidget* s = m_screen.get();
        auto* eye = test::findByName<QToolButton>(s, QStringLiteral("ordersDetailsEye"));
        QVERIFY(eye);
        QCOMPARE(eye->toolTip(), QStringLiteral("Ocultar totais e lucro"));
        test::click(eye);
        QVERIFY(!test::findByName<QWidget>(s, QStringLiteral("ordersDetailsTotal")));
        QVERIFY(!test::findByName<QWidget>(s, QStringLiteral("ordersDetailsProfit")));
        // The closing total keeps its place and shows dots, unlike the summary total and the
        // profit, which are no longer found at all.
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsClosingTotal")),
                 QStringLiteral("TOTAL: ••••••"));
        // Prices stay visible.
        QCOMPARE(
            test_orders_details_screen_detail::lineTexts(s, QStringLiteral("ordersDetailsQuantity")).first(),
            QStringLiteral("10 KG  X  R$ 10,00"));
        // Looked up again instead of using the old pointer, because the screen may rebuild its
        // widgets when the visibility changes.
        eye = test::findByName<QToolButton>(s, QStringLiteral("ordersDetailsEye"));
        QCOMPARE(eye->toolTip(), QStringLiteral("Exibir totais e lucro"));
        const QString config = m_fx->home.file(QStringLiteral(".varkendal/config.json"));
        // The file is written some time after the click, so the test polls it. Both spellings are
        // accepted, with and without a space after the colon, so that the check does not depend on
        // how the JSON is laid out. The value is stored as the string "false", not as a JSON
        // boolean.
        QVERIFY(test::waitFor([&config] {
            return test::readFile(config).contains(
                       "\"ui_pedidos_detalhe_totais_lucro_visiveis\": \"false\"") ||
                   test::readFile(config).contains("\"ui_pedidos_detalhe_totais_lucro_visiveis\":\"false\"");
        }));

        // Another order opened later starts hidden.
        QVERIFY(test::waitFor([] { return !UiVisibilityPreferences::pedidosDetalheTotaisLucroVisiveis(); }));
        // Destroyed before the next open, since make_unique would otherwise build the second
        // screen while the first still exists. The preferences are not reset in between, so the
        // second screen must find them hidden.
        m_screen.reset();
        open(QStringLiteral("7001"));
        QVERIFY(!m_screen->controller().state().exibirTotaisLucro);
        QVERIFY(!test::findByName<QWidget>(m_screen.get(), QStringLiteral("ordersDetailsTotal")));
    }

    // In restricted mode a purchase shows weights but no amounts: "12,5 KG" stays while the price
    // behind it turns into dots. Order, line and closing totals are masked alike.
    void restrictedPurchaseMasksAmounts() {
        // The profit right is named again because grant replaces the whole set. With it present,
        // the missing profit label below is due to the restricted mode and not to a missing right.
        grant({QStringLiteral("pedidos.ver_lucro"), QStringLiteral("operacoes.compra.modo_restrito")});
        open(QStringLiteral("7001"), 760);
        QWidget* s = m_screen.get();
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsTotal")),
                 QStringLiteral("Total: ••••••"));
        QCOMPARE(
            test_orders_details_screen_detail::lineTexts(s, QStringLiteral("ordersDetailsQuantity")).first(),
            QStringLiteral("12,5 KG  X  ••••••"));
        QCOMPARE(
            test_orders_details_screen_detail::lineTexts(s, QStringLiteral("ordersDetailsLineTotal")).first(),
            QStringLiteral("Total: ••••••"));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsClosingTotal")),
                 QStringLiteral("TOTAL: ••••••"));
        // No eye is offered here, so the user has no switch that could bring the masked amounts
        // back.
        QVERIFY(!test::findByName<QWidget>(s, QStringLiteral("ordersDetailsEye")));
        QVERIFY(!test::findByName<QWidget>(s, QStringLiteral("ordersDetailsProfit")));
        QVERIFY(!test::findByName<QWidget>(s, QStringLiteral("ordersDetailsImagesCard")));
        test::grabToPng(s, QStringLiteral("orders_details_restricted"));
    }

    void otherKindsAndMissingOrders_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("counterparty");
        QTest::addColumn<QString>("code");
        QTest::newRow("partnership") << "6100"
                                     << "sociedade"
                                     << "Sócio: "
                                     << "";
        // The order cannot be read, but its payment gives the code: the QR still shows.
        QTest::newRow("only the payment knows it") << "8080"
                                                   << "Pedido"
                                                   << "Cliente: --"
                                                   << "ZX9";
        // No path is registered for 9999, so header, lines and payment are all missing. The page
        // then falls back to neutral texts and shows no QR.
        QTest::newRow("unknown") << "9999"
                                 << "Pedido"
                                 << "Cliente: --"
                                 << "";
    }
    // Runs once per row above. None of these orders has a profit or a known payout form; what
    // differs is the type, the label of the counterpart, and whether an authentication code was
    // found.
    void otherKindsAndMissingOrders() {
        QFETCH(QString, number);
        QFETCH(QString, chip);
        QFETCH(QString, counterparty);
        QFETCH(QString, code);
        open(number);
        QWidget* s = m_screen.get();
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsTypeChip")), chip);
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsCounterparty")),
                 counterparty);
        QVERIFY(!test::findByName<QWidget>(s, QStringLiteral("ordersDetailsProfit")));
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsPayout")),
                 QStringLiteral("Forma de pagamento: Não informado"));
        // The QR depends on the code and not on the order being readable: 8080 has one from its
        // payment alone, and its actions are enabled as well.
        if (code.isEmpty()) {
            QVERIFY(!test::findByName<QWidget>(s, QStringLiteral("ordersDetailsQr")));
        } else {
            QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsAuthCode")),
                     code);
            QVERIFY(m_screen->controller().view().actionsEnabled);
        }
        // 6100 was read and has a total of 10, so the texts for an order without any data apply
        // only to the other two rows.
        if (number != QLatin1String("6100")) {
            QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsNoItems")),
                     QStringLiteral("Nenhum item encontrado para este pedido."));
            QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsDate")),
                     QStringLiteral("Data: --"));
            QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsTotal")),
                     QStringLiteral("Total: R$ 0,00"));
        }
    }

    // An order or lines that could not be read show the failed face, never an empty order
    // ("Cliente: --", "Total: R$ 0,00", "Nenhum item encontrado"); "Tentar novamente" reads it
    // again. With the server answering the order shows as before.
    void anOrderNotReadShowsTheFailedFace_data() {
        QTest::addColumn<QString>("falha");  // the read that fails; empty: the server answers
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("sentence");
        // Each read is paired with the sentence the user must see, so the failure text has to tell
        // the order from its lines. Both sentences name the order number.
        const QList<std::pair<QString, QString>> reads{
            {QStringLiteral("/api/orders/7001"),
             QStringLiteral("Não foi possível consultar o pedido 7001. Tente novamente.")},
            {QStringLiteral("/api/orders/7001/details"),
             QStringLiteral("Não foi possível consultar os itens do pedido 7001. Tente novamente.")},
        };
        // Two reads times three kinds of failure give six rows, plus the answered one below as the
        // counter-check. The row name joins path and status, for example "/api/orders/7001 503",
        // so a failure report points to its case.
        for (const auto& [falha, sentence] : reads)
            for (const int status : {500, 503, test::kTimeOut}) {
                const QByteArray name =
                    (falha + QLatin1Char(' ') +
                     (status == test::kTimeOut ? QStringLiteral("time-out") : QString::number(status)))
                        .toUtf8();
                QTest::newRow(name.constData()) << falha << status << sentence;
            }
        QTest::newRow("answered") << QString() << 200 << QString();
    }
    void anOrderNotReadShowsTheFailedFace() {
        QFETCH(QString, falha);
        QFETCH(int, status);
        QFETCH(QString, sentence);
        // Created before the screen, so that it is in place when the first request goes out. The
        // time-out rows are driven through it in finishAfterTimeOuts.
        test::FakeClock clock;
        // Replaces the working handler that init registered for this one path; the other reads of
        // the order still answer. The failure is therefore tied to a single request.
        if (!falha.isEmpty())
            m_fx->server.on("GET", falha,
                            [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        // The screen is set up by hand here because open waits with waitFor, while a read that
        // times out has to be finished through the clock.
        OrdersDetailsScreen::Services services;
        const UserAccount user = m_user;
        services.controller.currentUser = [user] { return std::optional<UserAccount>(user); };
        loadedOnce = false;
        m_screen = std::make_unique<OrdersDetailsScreen>(*m_fx->dataSource, QStringLiteral("7001"), services);
        connect(&m_screen->controller(), &OrdersDetailsController::loaded, this,
                [this] { loadedOnce = true; });
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // The load counts as finished only when the signal has come and loading is false, as in
        // open. The second function reports how many times the failing path has been requested so
        // far.
        QVERIFY(test::finishAfterTimeOuts(
            clock, [this] { return loadedOnce && !m_screen->controller().state().loading; },
            [&] { return int(m_fx->server.requestsTo("GET", falha).size()); }, status));
        QWidget* s = m_screen.get();
        // The answered row ends here: it shows that the same set-up gives the normal content when
        // nothing fails.
        if (falha.isEmpty()) {
            QCOMPARE(m_screen->loadView()->face(), LoadStateView::Face::content);
            QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsItemsLine")),
                     QStringLiteral("Itens: 2 | Peso total: 15,50 kg"));
            return;
        }
        QCOMPARE(m_screen->loadView()->face(), LoadStateView::Face::failed);
        QCOMPARE(m_screen->loadView()->failureText(), sentence);
        // Searches for shown widgets rather than existing ones, since the content may still exist
        // behind the failed face. What counts is that the user sees no placeholder that could pass
        // for an empty order.
        for (const char* name : {"ordersDetailsCounterparty", "ordersDetailsTotal", "ordersDetailsNoItems"})
            QVERIFY2(!test::findShownByName(s, QString::fromLatin1(name)), name);
        QVERIFY(!m_screen->controller().view().actionsEnabled);

        // Asked again with the server answering: the order.
        test_orders_details_screen_detail::installOrders(m_fx->server);
        // Cleared before the click. The failed load has already set it, so the wait below would
        // otherwise end without a second load.
        loadedOnce = false;
        test::click(m_screen->loadView()->retryButton());
        QVERIFY(test::waitFor([this] { return loadedOnce && !m_screen->controller().state().loading; }));
        QCOMPARE(m_screen->loadView()->face(), LoadStateView::Face::content);
        QCOMPARE(test_orders_details_screen_detail::textOf(s, QStringLiteral("ordersDetailsCounterparty")),
                 QStringLiteral("Fornecedor: José Ferro"));
    }

    // Both looks at the design size and in a narrow window, where the profit takes its own line.
    void looks_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("width");
        QTest::newRow("light") << "light" << 1366;
        QTest::newRow("dark") << "dark" << 1366;
        QTest::newRow("dark narrow") << "dark" << 700;
    }
    void looks() {
        QFETCH(QString, look);
        QFETCH(int, width);
        // The style sheet and palette belong to the whole application. They are saved here and put
        // back at the end, so that the following tests do not run in this row's theme.
        const QString styleSheet = qApp->styleSheet();
        const QPalette palette = QApplication::palette();
        // Applied before the screen is built, so that it is created in the chosen look instead of
        // being switched afterwards.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        open(QStringLiteral("5150"), width);
        QWidget* s = m_screen.get();
        QLabel* profit = test::findByName<QLabel>(s, QStringLiteral("ordersDetailsProfit"));
        QLabel* orderLine = test::findByName<QLabel>(s, QStringLiteral("ordersDetailsOrderLine"));
        QVERIFY(profit && orderLine);
        // Both positions are mapped to the screen, since the labels may have different parents.
        // The margin of 4 pixels keeps labels of different height in one row from counting as two
        // lines.
        const bool ownLine = profit->mapTo(s, QPoint(0, 0)).y() > orderLine->mapTo(s, QPoint(0, 0)).y() + 4;
        // The expectation comes from the screen's own threshold, width included, so the test
        // follows if the constant is changed.
        QCOMPARE(ownLine, width <= OrdersDetailsScreen::kCompactWidth);
        // Everything of the summary fits the window's width.
        QLabel* code = test::findByName<QLabel>(s, QStringLiteral("ordersDetailsAuthCode"));
        // Maps the right edge of the code label to the screen: with a window 700 wide it must lie
        // at 700 or less.
        QVERIFY(code && code->mapTo(s, QPoint(code->width(), 0)).x() <= s->width());
        test::grabToPng(s,
                        QStringLiteral("orders_details_") + look + QLatin1Char('_') + QString::number(width));
        // The screen is destroyed first, so that restoring the theme does not restyle a window
        // that is about to go.
        m_screen.reset();
        qApp->setStyleSheet(styleSheet);
        QApplication::setPalette(palette);
    }

    // The page has a location of its own above the order list, open to whoever sees orders.
    void routeOpensTheDetailsAsAFullPage() {
        // The number contains characters with a meaning in a URL. If locationFor did not escape
        // them, the ampersand would cut the number to "51/50" and create a second parameter, x;
        // the checks below rule out both.
        const QString location = OrdersDetailsController::locationFor(QStringLiteral("51/50&x=1"));
        const RouteMatch match = Router::matchLocation(location);
        QCOMPARE(match.name, QStringLiteral("sales_order_details"));
        QVERIFY(!match.inShell);
        QCOMPARE(match.queryValue(QStringLiteral("numero")),
                 std::optional<QString>(QStringLiteral("51/50&x=1")));
        QVERIFY(!match.queryValue(QStringLiteral("x")));

        // Calls the redirect rule directly, without a router or a screen. Being allowed shows as
        // the same location coming back, being refused as a different one.
        RedirectContext context;
        context.status = AuthStatus::authenticated;
        context.user = m_user;
        context.homeRoute = [](const std::optional<UserAccount>&) { return QStringLiteral("/sales"); };
        // The right to see the orders is enough here; neither the profit right nor any other is
        // given.
        PermissionService::setFromLogin(false, {QStringLiteral("nav.pedidos")}, true,
                                        QStringLiteral("usuario"));
        QCOMPARE(RouteRedirect::resolve(location, context), location);
        // Refused, it leads to the first screen the user's rights open (with none, the settings).
        PermissionService::setFromLogin(false, {}, true, QStringLiteral("usuario"));
        QCOMPARE(RouteRedirect::resolve(location, context), QStringLiteral("/sales/settings"));
    }

    void profitColours_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        // The sign stands before the currency, "-R$ 2,00", and the colour follows the sign of the
        // amount.
        QTest::newRow("loss in red") << "7002"
                                     << "Lucro previsto: -R$ 2,00"
                                     << "#c62828";
        QTest::newRow("zero in green") << "7003"
                                       << "Lucro previsto: R$ 0,00"
                                       << "#2e7d32";
    }
    // Opens the order of the row and looks for the colour inside the label's style sheet, so
    // further style rules there do not disturb the test.
    void profitColours() {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        open(number);
        QLabel* profit = test::findByName<QLabel>(m_screen.get(), QStringLiteral("ordersDetailsProfit"));
        QVERIFY(profit);
        QCOMPARE(profit->text(), text);
        QVERIFY2(profit->styleSheet().contains(colour), qPrintable(profit->styleSheet()));
    }

    // Without the profit right only the profit disappears; the order total stays, as it depends on
    // other conditions.
    void profitNeedsTheRight() {
        grant({});
        open(QStringLiteral("5150"));
        QVERIFY(!test::findByName<QWidget>(m_screen.get(), QStringLiteral("ordersDetailsProfit")));
        QVERIFY(test::findByName<QWidget>(m_screen.get(), QStringLiteral("ordersDetailsTotal")));
    }

    // Its status is read, as for a sale, but no financial section shows and it is no sale.
    void aReturnIsNoSale() {
        open(QStringLiteral("6200"));
        // Two reads of the same path: one for the payment data, as for a purchase, and one for the
        // financial status. The purchase test expects a single one.
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/orders/6200/payment").size(), 2);
        QVERIFY(m_screen->controller().state().financialStatus);
        QVERIFY(!m_screen->controller().isSaleOrder());
        QVERIFY(!test::findByName<QWidget>(m_screen.get(), QStringLiteral("ordersDetailsFinancialTitle")));
        QCOMPARE(test_orders_details_screen_detail::textOf(m_screen.get(),
                                                           QStringLiteral("ordersDetailsTypeChip")),
                 QStringLiteral("devolucao"));
    }

    // Later modules put their buttons in the top bar and a purchase's payout row; the top-bar
    // ones work only while an order is loaded.
    void extensionsAndKeys() {
        // The loaded order comes last on purpose: m_screen still holds it after the loop, and the
        // Escape and back button checks use it.
        for (const QString& number : {QStringLiteral("9999"), QStringLiteral("7001")}) {
            OrdersDetailsScreen::Services services;
            const UserAccount user = m_user;
            services.controller.currentUser = [user] { return std::optional<UserAccount>(user); };
            // The factories return buttons without a parent, and the screen puts them into its
            // layout. The object names given here are what the test searches for later.
            services.extensions.topBarActions = [](OrdersDetailsScreen&) {
                auto* print = new QPushButton(QStringLiteral("Imprimir"));
                print->setObjectName(QStringLiteral("extensionPrint"));
                return QList<QWidget*>{print};
            };
            // This hook also receives the current view, so a button can adapt to the order. Order
            // 7001 is paid by PIX, so its payout form is not none and the text becomes "Trocar
            // beneficiário".
            services.extensions.payoutActions = [](OrdersDetailsScreen&, const OrdersDetailsView& view) {
                auto* payee = new QPushButton(view.payoutForm == OrderPayoutForm::none
                                                  ? QStringLiteral("Selecionar beneficiário")
                                                  : QStringLiteral("Trocar beneficiário"));
                payee->setObjectName(QStringLiteral("extensionPayee"));
                return QList<QWidget*>{payee};
            };
            loadedOnce = false;
            m_screen = std::make_unique<OrdersDetailsScreen>(*m_fx->dataSource, number, services);
            connect(&m_screen->controller(), &OrdersDetailsController::loaded, this,
                    [this] { loadedOnce = true; });
            m_screen->resize(1366, 768);
            m_screen->show();
            QVERIFY(test::waitFor([this] { return loadedOnce && !m_screen->controller().state().loading; }));
            auto* print = test::findByName<QPushButton>(m_screen.get(), QStringLiteral("extensionPrint"));
            QVERIFY(print);
            // The print button exists in both cases but is enabled only for the order that loaded.
            // The payee button is missing altogether for 9999, which was not read as a purchase.
            QCOMPARE(print->isEnabled(), number == QLatin1String("7001"));
            auto* payee = test::findByName<QPushButton>(m_screen.get(), QStringLiteral("extensionPayee"));
            QCOMPARE(payee != nullptr, number == QLatin1String("7001"));
            if (payee) QCOMPARE(payee->text(), QStringLiteral("Trocar beneficiário"));
        }
        // Escape leaves the page.
        m_screen->activateWindow();
        // The key event is sent to the screen itself, so the focus is moved there from whichever
        // child may hold it.
        m_screen->setFocus();
        QTest::keyClick(m_screen.get(), Qt::Key_Escape);
        // The navigator only counts the pop and the screen stays alive, so the same instance can
        // be used for the back button, which brings the count to 2.
        QCOMPARE(m_navigator->pops, 1);
        test::click(test::findByName<QWidget>(m_screen.get(), QStringLiteral("ordersDetailsBack")));
        QCOMPARE(m_navigator->pops, 2);
    }

    // Pushed on its own it carries the bell; inside the app shell only the back row.
    void frameWithAndWithoutTheShell() {
        for (const bool insideShell : {false, true}) {
            OrdersDetailsScreen::Services services;
            // Counted anew for each frame. The factory captures it by reference, so it must
            // outlive the screen, which is declared after it.
            int bells = 0;
            services.makeBell = [&bells]() -> QWidget* {
                ++bells;
                auto* bell = new QLabel(QStringLiteral("sino"));
                bell->setObjectName(QStringLiteral("bell"));
                return bell;
            };
            services.insideShell = insideShell;
            OrdersDetailsScreen screen(*m_fx->dataSource, QStringLiteral("7001"), services);
            // Checked right after construction, before any event is processed: the frame decides
            // there and then whether to ask for a bell, and inside the shell it does not call the
            // factory at all.
            QCOMPARE(bells, insideShell ? 0 : 1);
            QCOMPARE(test::findByName<QWidget>(&screen, QStringLiteral("bell")) != nullptr, !insideShell);
            QVERIFY(test::findByName<QWidget>(&screen, insideShell ? QStringLiteral("ordersDetailsBackRow")
                                                                   : QStringLiteral("ordersDetailsAppBar")));
            // The title comes from the number passed to the constructor, so it is there before the
            // order has been read.
            QCOMPARE(test_orders_details_screen_detail::textOf(&screen, QStringLiteral("ordersDetailsTitle")),
                     QStringLiteral("Pedido 7001"));
            // Lets the load end before the screen goes out of scope at the end of this pass.
            QVERIFY(test::waitFor([&screen] { return !screen.controller().state().loading; }));
        }
    }

    void dataRefreshReloads() {
        open(QStringLiteral("7001"));
        // Compares with the count before the refresh instead of a fixed number, so the test does
        // not depend on how many reads the first load needed.
        const int before = m_fx->server.requestsTo("GET", "/api/orders/7001").size();
        bumpAppDataRefresh();
        // A higher count alone would only show that the reload has started. Waiting for loading to
        // end as well keeps cleanup from destroying the screen in the middle of it.
        QVERIFY(test::waitFor([this, before] {
            return m_fx->server.requestsTo("GET", "/api/orders/7001").size() > before &&
                   !m_screen->controller().state().loading;
        }));
    }
};

// Enters the class in the shared test registry. The moc file included below is needed because a
// class with Q_OBJECT is defined in this source file and not in a header; without it the slots
// would have no meta-object code.
VK_TEST_CLASS(OrdersDetailsScreenTest)
#include "test_orders_details_screen.moc"
