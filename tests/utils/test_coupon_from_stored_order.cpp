/*
 * Follows one stored purchase from the server's JSON to the finished receipt. A fixture serves
 * order, details, payment and company profile, the data source joins the order parts into header
 * and items, and the builder turns these into coupon data, to which the responsibility term
 * settings are then applied. The builder runs synchronously, so the preference stores must be
 * loaded before it is called. Those stores are process-wide, which is why they are restarted
 * before the test reads its settings and again after it.
 */
#include "core/config/local_app_config_store.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/product_identity.h"
#include "services/cupom/coupon_builder.h"
#include "support/async.h"
#include "support/company_server.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"
#include "utils/coupon_shared.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/termo_responsabilidade_sucata.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;

namespace test_coupon_from_stored_order_detail {

// The null nome_cliente makes the receipt fall back to fornecedor, and the total of 0 forces the
// sum to come from the lines.
const QByteArray kOrder = R"({"numero_pedido":"501","nome_cliente":null,"fornecedor":"Ferro Velho Silva",
"total":0,"data_hora":"2026-02-10 09:30:00","tipo":"compra","responsavelTrouxeNome":"João Motorista",
"responsavel_trouxe_cpf_cnpj":"98765432100","status":"aberto","authCode":"AB12CD","user":"ana","name":"Ana",
"last_name":"Lima"})";

// Mixes numbers with decimal-comma text, leaves out a unit and one line total, and spells copper
// in two ways so that grouping has something to match. The lines give 30 + 50 + 25 = 105 and weigh
// 12.5 + 100 + 10 = 122.5.
const QByteArray kDetails = R"([
{"material":"Cobre","quantidade":"12,5","valor":"2,40","unit":"kg","desconto_peso":0.5,"peso_bruto":13,
 "tipo_desconto":"TARA"},
{"material":"Ferro","quantidade":100,"valor":0.5},
{"material":"cobre ","quantidade":10,"valor":2.5,"total":25}])";

// The parts add up to the order: 95 paid + 5 discount + 5 debt offset = 105. The original amount
// itself is not sent, so it has to be derived.
const QByteArray kPayment = R"({"status":"pago","alreadyPaid":true,"forma_pagamento":"Pix","valorPago":95,
"valorDesconto":5,"motivoDesconto":"fidelidade","abatimentoDivida":5,
"abatimentoDetalhe":[{"valor":5,"tipo":"ADIANTAMENTO","label":"Adiantamento"}],"saldoDevedorRestante":20,
"dataPagamento":"2026-02-10T09:45:00","cpf_cnpj":"12345678909","chave_pix":"maria@exemplo.com",
"tipo_chave_pix":"E-mail","nome_pix":"Maria Souza"})";

const QByteArray kProfile =
    R"({"found": true, "profile": {"razao_social": "Reciclagem Boa Vista Ltda", "nome_fantasia": "Boa Vista Sucatas",
"cnpj": "12345678000195", "rua": "Rua das Palmeiras", "numero": 120, "cidade": "Londrina", "uf": "PR",
"cupom_mensagem_rodape": "Obrigado pela preferência!"}})";

// The purchase switch for tare brings out the weighing detail, and two decimal places give labels
// such as "12,50 KG".
const QByteArray kConfig = R"({"coupon_show_tara_impureza_purchase": "true",
"coupon_print_termo_responsabilidade": "true", "sales_quantity_decimal_places": "2"})";

// Drops what the settings stores hold in memory, so that the next access reads the current
// configuration. A store left out here would carry values from one test into the next.
void restartStores() {
    LocalAppConfigStore::resetForTests();
    AuthPreferences::resetForTests();
    PreferenceStore::resetForTests();
    CouponPreferences::resetForTests();
    CompanyPreferences::resetForTests();
    SalesMobileSpecialPreferences::resetForTests();
}

}  // namespace test_coupon_from_stored_order_detail

class CouponFromStoredOrderTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The fixture with its server and home directory is destroyed when the test returns, so cached
    // settings and the profile address that came from it must go as well.
    void cleanup() {
        test_coupon_from_stored_order_detail::restartStores();
        vk::test::pointCompanyPreferencesAt(QString());
    }

    // A purchase order read back from the server becomes the receipt every renderer prints.
    void storedPurchaseBecomesItsReceipt() {
        DataSourceFixture fx;
        // The file has to be written before the stores restart. In the other order a store could
        // read its settings without it.
        test::writeFile(fx.home.file(QStringLiteral(".varkendal/config.json")),
                        test_coupon_from_stored_order_detail::kConfig);
        test_coupon_from_stored_order_detail::restartStores();
        fx.signIn();
        vk::test::pointCompanyPreferencesAt(fx.server.baseUrl());
        // One fetchOrder call draws on these three answers: the header, the item rows and the
        // payment record.
        fx.server.onJson("GET", "/api/orders/501", 200, test_coupon_from_stored_order_detail::kOrder);
        fx.server.onJson("GET", "/api/orders/501/details", 200,
                         test_coupon_from_stored_order_detail::kDetails);
        fx.server.onJson("GET", "/api/orders/501/payment", 200,
                         test_coupon_from_stored_order_detail::kPayment);
        fx.server.onJson("GET", "/company/profile", 200, test_coupon_from_stored_order_detail::kProfile);

        // What the receipt service loads before it builds.
        await(CompanyPreferences::getProfile());
        await(CompanyPreferences::getHeaderFields());
        await(CompanyPreferences::getCouponStyle());
        await(CouponPreferences::getShowTaraImpurezaOnPurchase());
        await(CouponPreferences::getShowSaldoDevedorAposAbatimento());
        await(CouponPreferences::getCustomFooterMessage());
        await(SalesMobileSpecialPreferences::ensureLoaded());

        // The outer value() unwraps the result of the call. The optional inside it tells whether
        // the order was found, which is checked before use.
        const std::optional<JsonObject> order =
            await(fx.dataSource->fetchOrder(QStringLiteral("501"))).value();
        QVERIFY(order.has_value());
        const QVariantMap header = json::toVariantMap(order->json()["header"]);
        QList<QVariantMap> items;
        for (const Json& item : order->json()["items"]) items.append(json::toVariantMap(item));

        // This call is not awaited and cannot fetch anything itself, hence the preference loads
        // above. The last argument is the fallback order number.
        const CouponData built = buildCouponDataFromHeaderItems(header, items, QStringLiteral("501"));
        const CouponData d = await(applyTermoPrefsToCoupon(built));

        QCOMPARE(d.transactionLabel, QStringLiteral("compra"));
        QCOMPARE(d.orderNumber, QStringLiteral("501"));
        QCOMPARE(d.timestamp, QDateTime(QDate(2026, 2, 10), QTime(9, 30)));
        // The legal name heads the receipt, and the trade name moves to the first header line.
        QCOMPARE(d.companyName, QStringLiteral("Reciclagem Boa Vista Ltda"));
        QCOMPARE(d.headerLines.value(0), QStringLiteral("Boa Vista Sucatas"));
        QCOMPARE(d.counterpartyLabel, std::optional<QString>(QStringLiteral("Fornecedor")));
        QCOMPARE(d.counterpartyName, std::optional<QString>(QStringLiteral("Ferro Velho Silva")));
        QCOMPARE(d.authenticationCode, std::optional<QString>(QStringLiteral("AB12CD")));
        QCOMPARE(d.operatorName, std::optional<QString>(QStringLiteral("Ana Lima")));
        QCOMPARE(d.itemCount, 3);

        // Lines and totals: no separators on a purchase, the tare under the first weighing.
        QCOMPARE(d.lines.size(), 3);
        // Expected values for the first weighing: 12.5 * 2.40 = 30.00, and the gross 13.00 less
        // 0.50 tare is the 12.50 charged. Comparing whole lines also catches a field that is set
        // unexpectedly.
        CouponLine cobre;
        cobre.description = QStringLiteral("Cobre");
        cobre.quantityLabel = QStringLiteral("12,50 KG");
        cobre.unitPriceLabel = QStringLiteral("R$ 2,40");
        cobre.totalLabel = QStringLiteral("R$ 30,00");
        cobre.detail = QStringLiteral("Tara: -0,50 kg · bruto 13,00 kg");
        QCOMPARE(d.lines[0], cobre);
        QCOMPARE(d.lines[1].quantityLabel, QStringLiteral("100,00 KG"));
        QCOMPARE(d.lines[1].totalLabel, QStringLiteral("R$ 50,00"));
        QCOMPARE(d.lines[1].detail, std::optional<QString>());
        // The description keeps the stored spelling with its trailing blank. Differences in
        // spelling are ironed out when grouping, not here.
        QCOMPARE(d.lines[2].description, QStringLiteral("cobre "));
        QVERIFY(qFuzzyCompare(d.total, 105.0));
        QCOMPARE(couponTotalWeightKg(d, d.lines), 122.5);

        // Payee and paid blocks.
        QVERIFY(d.alreadyPaid);
        QCOMPARE(d.paymentStatusLabel, std::optional<QString>(QStringLiteral("PAGO")));
        QCOMPARE(d.pixKeyType, std::optional<QString>(QStringLiteral("E-mail")));
        // Derived from the payment parts, and it agrees with the sum of the lines.
        QCOMPARE(d.originalAmount, std::optional<double>(105));
        // Personal data is masked: the CPF keeps its middle six digits and the e-mail key its
        // first two letters and the domain. The empty strings are blank lines that part status,
        // payee and amounts.
        QCOMPARE(
            buildCouponPaidStatusLines(d),
            (QStringList{"STATUS: PAGO", "", "Forma de Pagamento: PIX", "Beneficiario: MARIA SOUZA",
                         "CPF: ***.456.789-**", "Chave PIX: ma***@exemplo.com", "", "Valor pago: R$ 95,00",
                         "Desconto: R$ 5,00 fidelidade", "Desconto: R$ 5,00 abatido de adiantamento",
                         "Saldo devedor: R$ 20,00", "Data/Hora: 10/02/2026 09:45"}));

        // Footer: the product signature and the company's message from its profile.
        QCOMPARE(d.footerMessage, std::optional<QString>(product::couponSignature() +
                                                         QStringLiteral("\n\nObrigado pela preferência!")));

        // The responsibility term with the built-in declaration, and who signs under it.
        QVERIFY(d.printTermoResponsabilidade);
        // No term text is configured, so the built-in declaration is expected. Passing nullopt to
        // the helper yields that same text.
        QCOMPARE(d.termoResponsabilidadeTexto,
                 std::optional<QString>(textoTermoResponsabilidadeEfetivo(std::nullopt)));
        // The person who delivered the material is named before the supplier, while the payee of
        // the Pix payment signs for receiving the money.
        QCOMPARE(nomeQuemTrouxeCupom(d), QStringLiteral("João Motorista"));
        QCOMPARE(documentoQuemTrouxeCupom(d), QStringLiteral("98765432100"));
        QCOMPARE(nomeQuemRecebeuCupom(d), QStringLiteral("Maria Souza"));

        // The same receipt grouped by material: the two copper weighings become one line.
        const QList<CouponLine> grouped = resolveCouponDisplayLines(
            d, CouponLayoutSettings().copyWith(std::nullopt, CouponItemDisplayMode::groupedByMaterial));
        // "Cobre" and "cobre " fall into one group, so matching ignores case and outer blanks. The
        // first spelling met becomes the label.
        QCOMPARE(grouped.size(), 2);
        QCOMPARE(grouped[0].description, QStringLiteral("Cobre"));
        // The summed quantity drops its trailing zero, unlike the two-decimal labels of single
        // weighings. The price is an average: 55 / 22.5 = 2.444, printed as 2,44.
        QCOMPARE(grouped[0].quantityLabel, QStringLiteral("22,5 KG"));
        QCOMPARE(grouped[0].totalLabel, QStringLiteral("R$ 55,00"));
        QCOMPARE(grouped[0].unitPriceLabel, QStringLiteral("R$ 2,44"));
        // The weighings behind the sum are listed so that the customer can check 12.50 + 10.00 =
        // 22.50.
        QCOMPARE(couponLineDetailLines(grouped[0]), QStringList{QStringLiteral("(12,50+10,00)")});
        // A material with a single weighing passes through unchanged, with its original labels.
        QCOMPARE(grouped[1], d.lines[1]);
        // Grouping must not change the weight: the grouped labels are written differently but
        // still add up to 122.5.
        QCOMPARE(couponTotalWeightKg(d, grouped), 122.5);
    }
};

VK_TEST_CLASS(CouponFromStoredOrderTest)
#include "test_coupon_from_stored_order.moc"
