// What each trade line writes and reads back, byte for byte: the bodies sent to the server, the
// desk's stored drafts and the editing snapshot. The expected texts were written by the line
// types before they shared their common fields, so any change in what goes out shows here.
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/order_submission.h"
#include "domain/entities/trade_lines.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_order_readers.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

#include <functional>

using namespace vk;
using vk::test::DataSourceFixture;

namespace test_trade_line_wire_detail {

// No time zone is given, so this is local time. The submit calls pass it on, but the rows compare
// just the items array of each body, so the date does not show in the expected texts.
const QDateTime kWhen(QDate(2026, 3, 2), QTime(9, 15, 30, 250));

// The texts go through fromUtf8 because names such as "Latão" and "Aço inox" hold letters outside
// ASCII. The braces fill the struct by position, so the order of its fields matters here.
TradeLineCore core(const char* id, const char* material, std::optional<qint64> materialId, double quantity) {
    return {QString::fromUtf8(id), QString::fromUtf8(material), materialId, quantity};
}

// Lines with and without a weight discount, a stored item id or a catalogue id.
PurchaseLine cobre() {
    // The numbers agree with each other: gross 14.0 less the deduction 1.5 gives the quantity
    // 12.5, and 12.5 x 31.25 gives the total 390.625 in the expected texts. The inner braces fill
    // the part shared with sale lines, and the last value, 35.5, is the purchase line's own sale
    // price. 55 is the stored item id.
    return {{core("linha-compra", "Cobre misto", 7, 12.5), 31.25, 55, 14.0, 1.5, ItemPesoDescontoTipo::tara},
            35.5};
}
PurchaseLine latao() {
    // Stops after the price, so the stored item id, gross weight, deduction and type stay empty.
    // The expected objects for this line therefore lack those keys altogether instead of holding
    // null. Total: 3 x 18 = 54.
    return {{core("linha-latao", "Latão", 8, 3), 18}, 18};
}
SaleLine aco() {
    // Gross 42.0 less 2.0 gives the quantity 40, and 40 x 2.75 = 110. It uses the other discount
    // type from the purchase line, so both spellings, "TARA" and "IMPUREZA", appear in the written
    // texts.
    return {{core("linha-venda", "Aço inox", 3, 40), 2.75, 91, 42.0, 2.0, ItemPesoDescontoTipo::impureza}};
}
SaleLine ferro() {
    // 0.9 has no exact binary form, so this line also checks that prices are written in their
    // short form: 0.9 and a total of 90.0, with no trailing digits.
    return {{core("linha-ferro", "Ferro", 4, 100), 0.9}};
}
PartnerLine socioCobre() {
    // The purchase price comes before the sale price. With quantity 2 the two totals are 2 x 10 =
    // 20 and 2 x 12.5 = 25, so swapped prices would show.
    return {core("linha-socio", "Cobre", 7, 2), 10, 12.5};
}
PartnerLine socioSemId() {
    // Has no catalogue id, which the writers treat differently: the submitted body leaves
    // material_id out, while the editing snapshot writes it as null.
    return {core("linha-socio-2", "Bateria", std::nullopt, 1), 4, 5};
}

void actAsMaria() {
    // Each save is awaited before the next starts, so the user id, the remember flag and the
    // credentials are all stored by the time itemsSent sends its request.
    vk::test::await(AuthPreferences::saveUserId(42));
    vk::test::await(AuthPreferences::setRememberMe(true));
    vk::test::await(AuthPreferences::saveCredentials(QStringLiteral("maria"), QStringLiteral("x")));
}

// The "items" of the one body `send` made the server receive at `path`.
template <class Send>
QByteArray itemsSent(const char* method, const QString& path, const QByteArray& answer, Send send) {
    // A new fixture for each call means the request count below covers this send alone. The
    // session and the canned answer must be in place before send runs, because the request is made
    // inside it.
    DataSourceFixture fx;
    fx.signIn();
    actAsMaria();
    fx.server.onJson(method, path, 200, answer);
    vk::test::await(send(*fx.dataSource));
    const auto sent = fx.server.requestsTo(method, path);
    // Zero requests or a repeated one gives this marker instead of JSON. It equals none of the
    // expected texts, so the row fails with a readable reason.
    if (sent.size() != 1) return QByteArray("<no single request>");
    // Parsing and dumping again cuts the items out of the rest of the body. Key order survives
    // this, as the expected texts are not in alphabetical order, and so does the number form, such
    // as 3.0 for a whole quantity.
    return dumpJson(parseJson(sent.first().body)["items"]);
}

// An encoder that returns no draft ends in a marker text, so the row fails on the comparison and
// the empty optional is not read.
QByteArray itemsOfDraft(const std::optional<QByteArray>& draft) {
    if (!draft) return QByteArray("<no draft>");
    return dumpJson(parseJson(*draft)["items"]);
}

using Writer = std::function<QByteArray()>;

}  // namespace test_trade_line_wire_detail

// Lets Writer be used as a test data column. The macro has to stand at global scope with the full
// name, ahead of the class whose addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(test_trade_line_wire_detail::Writer)

class TradeLineWireTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Rows store closures, not results: nothing is sent or encoded while the table is being built.
    // Adjacent raw strings are joined by the compiler, so where an expected text is split has no
    // meaning.
    void bytesAsBefore_data() {
        namespace d = test_trade_line_wire_detail;
        // The column names and types must match the QFETCH calls in bytesAsBefore, which look them
        // up by text at run time.
        QTest::addColumn<d::Writer>("write");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray numbered = R"({"orderNumber": 501})";
        // The closure holds its own copy of the answer, since it runs after this function has
        // returned and a reference would dangle. The stored item id 55 must not appear in a new
        // order, while the weight discount goes out under both snake case and camel case keys.
        QTest::newRow("purchase submitted")
            << d::Writer([numbered] {
                   return d::itemsSent(
                       "POST", QStringLiteral("/api/orders"), numbered, [](SalesLocalDataSource& ds) {
                           const QList<PurchaseLine> lines{d::cobre(), d::latao()};
                           const PurchasePayeeData payee;
                           return ds.submitPurchase(QStringLiteral("Joao"), 12, lines, d::kWhen,
                                                    QStringLiteral("k"), false, payee);
                       });
               })
            << QByteArray(
                   R"([{"material":"Cobre misto","quantity":12.5,"unitPrice":31.25,"saleUnitPrice":35.5,)"
                   R"("valor_venda":35.5,"total":390.625,"material_id":7,"peso_bruto":14.0,"pesoBruto":14.0,)"
                   R"("desconto_peso":1.5,"descontoPeso":1.5,"tipo_desconto":"TARA","tipoDesconto":"TARA"},)"
                   R"({"material":"Latão","quantity":3.0,"unitPrice":18.0,"saleUnitPrice":18.0,)"
                   R"("valor_venda":18.0,"total":54.0,"material_id":8}])");
        // Unlike the new order, an edit sends the stored item id, as both id and item_id, between
        // material_id and the weight keys. The second line has no stored id, so it gets neither
        // key.
        QTest::newRow("purchase edited")
            << d::Writer([] {
                   return d::itemsSent("PUT", QStringLiteral("/api/orders/12"), "{}",
                                       [](SalesLocalDataSource& ds) {
                                           const QList<PurchaseLine> lines{d::cobre(), d::latao()};
                                           const PurchasePayeeData payee;
                                           return ds.updatePurchaseOrder(
                                               QStringLiteral("12"), QStringLiteral("Forn"), 2, lines, payee);
                                       });
               })
            << QByteArray(
                   R"([{"material":"Cobre misto","quantity":12.5,"unitPrice":31.25,"saleUnitPrice":35.5,)"
                   R"("valor_venda":35.5,"total":390.625,"material_id":7,"id":55,"item_id":55,)"
                   R"("peso_bruto":14.0,"pesoBruto":14.0,"desconto_peso":1.5,"descontoPeso":1.5,)"
                   R"("tipo_desconto":"TARA","tipoDesconto":"TARA"},{"material":"Latão","quantity":3.0,)"
                   R"("unitPrice":18.0,"saleUnitPrice":18.0,"valor_venda":18.0,"total":54.0,"material_id":8}])");
        // Sale items have the purchase layout without saleUnitPrice and valor_venda. The total
        // comes from the net quantity, 40 x 2.75 = 110.0, not from the gross 42.0.
        QTest::newRow("sale submitted")
            << d::Writer([numbered] {
                   return d::itemsSent(
                       "POST", QStringLiteral("/api/sales"), numbered, [](SalesLocalDataSource& ds) {
                           const QList<SaleLine> lines{d::aco(), d::ferro()};
                           return ds.submitSale(QStringLiteral("Cli"), 4, lines, d::kWhen, std::nullopt,
                                                false, std::nullopt, std::nullopt, 0, false);
                       });
               })
            << QByteArray(
                   R"([{"material":"Aço inox","quantity":40.0,"unitPrice":2.75,"total":110.0,"material_id":3,)"
                   R"("peso_bruto":42.0,"pesoBruto":42.0,"desconto_peso":2.0,"descontoPeso":2.0,)"
                   R"("tipo_desconto":"IMPUREZA","tipoDesconto":"IMPUREZA"},{"material":"Ferro",)"
                   R"("quantity":100.0,"unitPrice":0.9,"total":90.0,"material_id":4}])");
        // An edited sale goes to the orders path, as an edited purchase does, although a new sale
        // is posted to a path of its own. The stored id 91 is sent again under two keys.
        QTest::newRow("sale edited")
            << d::Writer([] {
                   return d::itemsSent(
                       "PUT", QStringLiteral("/api/orders/13"), "{}", [](SalesLocalDataSource& ds) {
                           const QList<SaleLine> lines{d::aco(), d::ferro()};
                           return ds.updateSaleOrder(QStringLiteral("Cli"), 1, lines, QStringLiteral("13"));
                       });
               })
            << QByteArray(
                   R"([{"material":"Aço inox","quantity":40.0,"unitPrice":2.75,"total":110.0,"material_id":3,)"
                   R"("id":91,"item_id":91,"peso_bruto":42.0,"pesoBruto":42.0,"desconto_peso":2.0,)"
                   R"("descontoPeso":2.0,"tipo_desconto":"IMPUREZA","tipoDesconto":"IMPUREZA"},)"
                   R"({"material":"Ferro","quantity":100.0,"unitPrice":0.9,"total":90.0,"material_id":4}])");
        // Partner items carry two prices and two totals and no plain unitPrice or total. The
        // second object shows that a missing catalogue id drops the key.
        QTest::newRow("partner submitted")
            << d::Writer([numbered] {
                   return d::itemsSent("POST", QStringLiteral("/api/partner-transactions"), numbered,
                                       [](SalesLocalDataSource& ds) {
                                           const QList<PartnerLine> lines{d::socioCobre(), d::socioSemId()};
                                           const QList<JsonObject> expenses;
                                           const JsonObject simulation;
                                           return ds.submitPartnerTransaction(QStringLiteral("Socio"), 0.5,
                                                                              lines, expenses, simulation,
                                                                              std::nullopt, d::kWhen);
                                       });
               })
            << QByteArray(
                   R"([{"material":"Cobre","quantity":2.0,"purchaseUnitPrice":10.0,"saleUnitPrice":12.5,)"
                   R"("purchaseTotal":20.0,"saleTotal":25.0,"material_id":7},{"material":"Bateria",)"
                   R"("quantity":1.0,"purchaseUnitPrice":4.0,"saleUnitPrice":5.0,"purchaseTotal":4.0,)"
                   R"("saleTotal":5.0}])");
        // Drafts use other keys than the request bodies. The line's own text id is written first,
        // the net quantity stands under both peso and quantidade, and the total is called
        // subtotal. The server's item id 55 is not written, which is why readsBackWhatItWrote
        // clears it.
        QTest::newRow("purchase draft")
            << d::Writer([] {
                   SalesState s;
                   s.purchases = {d::cobre(), d::latao()};
                   return d::itemsOfDraft(sales_orders::encodePurchaseDraft(s));
               })
            << QByteArray(
                   R"([{"id":"linha-compra","material":"Cobre misto","material_id":7,"peso":12.5,)"
                   R"("quantidade":12.5,"unitPrice":31.25,"valor_unitario":31.25,"saleUnitPrice":35.5,)"
                   R"("sale_unit_price":35.5,"valor_venda":35.5,"subtotal":390.625,"peso_bruto":14.0,)"
                   R"("pesoBruto":14.0,"desconto_peso":1.5,"descontoPeso":1.5,"tipo_desconto":"TARA",)"
                   R"("tipoDesconto":"TARA"},{"id":"linha-latao","material":"Latão","material_id":8,)"
                   R"("peso":3.0,"quantidade":3.0,"unitPrice":18.0,"valor_unitario":18.0,"saleUnitPrice":18.0,)"
                   R"("sale_unit_price":18.0,"valor_venda":18.0,"subtotal":54.0}])");
        // Same layout as the purchase draft, less the three sale price keys. The state holds sale
        // lines alone, so the text cannot come from the purchase list.
        QTest::newRow("sale draft")
            << d::Writer([] {
                   SalesState s;
                   s.sales = {d::aco(), d::ferro()};
                   return d::itemsOfDraft(sales_orders::encodeSaleDraft(s));
               })
            << QByteArray(
                   R"([{"id":"linha-venda","material":"Aço inox","material_id":3,"peso":40.0,)"
                   R"("quantidade":40.0,"unitPrice":2.75,"valor_unitario":2.75,"subtotal":110.0,)"
                   R"("peso_bruto":42.0,"pesoBruto":42.0,"desconto_peso":2.0,"descontoPeso":2.0,)"
                   R"("tipo_desconto":"IMPUREZA","tipoDesconto":"IMPUREZA"},{"id":"linha-ferro",)"
                   R"("material":"Ferro","material_id":4,"peso":100.0,"quantidade":100.0,"unitPrice":0.9,)"
                   R"("valor_unitario":0.9,"subtotal":90.0}])");
        // The lists go in as partner, purchase and sale lines, and all three are filled. Only
        // those of the given flow may reach the text. The snapshot holds no line ids, weight
        // discount or totals, so its text stays the same when just those differ.
        QTest::newRow("purchase snapshot")
            << d::Writer([] {
                   return sales_orders::editingSnapshotJson(QStringLiteral("Joao"), SaleFlowType::purchase,
                                                            {d::socioCobre()}, {d::cobre(), d::latao()},
                                                            {d::aco()});
               })
            << QByteArray(R"({"flow":"purchase","counterparty":"Joao","items":[{"material":"Cobre misto",)"
                          R"("material_id":7,"quantity":12.5,"unit_price":31.25,"sale_unit_price":35.5,)"
                          R"("valor_venda":35.5},{"material":"Latão","material_id":8,"quantity":3.0,)"
                          R"("unit_price":18.0,"sale_unit_price":18.0,"valor_venda":18.0}]})");
        QTest::newRow("sale snapshot")
            << d::Writer([] {
                   return sales_orders::editingSnapshotJson(QStringLiteral("Cli"), SaleFlowType::sale,
                                                            {d::socioCobre()}, {d::cobre()},
                                                            {d::aco(), d::ferro()});
               })
            << QByteArray(
                   R"({"flow":"sale","counterparty":"Cli","items":[{"material":"Aço inox","material_id":3,)"
                   R"("quantity":40.0,"unit_price":2.75},{"material":"Ferro","material_id":4,"quantity":100.0,)"
                   R"("unit_price":0.9}]})");
        // The only expected text here with a null: the line without a catalogue id keeps its
        // material_id key in the snapshot.
        QTest::newRow("partner snapshot")
            << d::Writer([] {
                   return sales_orders::editingSnapshotJson(QStringLiteral("Socio"), SaleFlowType::partner,
                                                            {d::socioCobre(), d::socioSemId()}, {d::cobre()},
                                                            {d::aco()});
               })
            << QByteArray(
                   R"({"flow":"partner","counterparty":"Socio","items":[{"material":"Cobre","material_id":7,)"
                   R"("quantity":2.0,"purchase_unit_price":10.0,"sale_unit_price":12.5},{"material":"Bateria",)"
                   R"("material_id":null,"quantity":1.0,"purchase_unit_price":4.0,"sale_unit_price":5.0}]})");
    }
    void bytesAsBefore() {
        QFETCH(test_trade_line_wire_detail::Writer, write);
        QFETCH(QByteArray, expected);
        // The work of the row happens in this call, including the server exchange for the
        // submitted and edited rows. The comparison is on bytes, so a reordered key or 18 in place
        // of 18.0 fails.
        QCOMPARE(write(), expected);
    }

    // A line written as a draft or an order's items reads back as the same line (the server's
    // item id only comes with a stored order; a draft keeps the line's own id).
    void readsBackWhatItWrote() {
        namespace d = test_trade_line_wire_detail;
        // An empty catalogue, so the names and ids of the lines read below must come from the
        // items themselves.
        const QList<MaterialItem> none;
        SalesState s;
        s.purchases = {d::cobre(), d::latao()};
        s.sales = {d::aco(), d::ferro()};
        // The first argument is an empty state, so the restored lines can only come from the two
        // draft texts.
        const sales_orders::RestoredDrafts restored = sales_orders::restoreDrafts(
            SalesState{}, QString::fromUtf8(*sales_orders::encodePurchaseDraft(s)),
            QString::fromUtf8(*sales_orders::encodeSaleDraft(s)));
        QList<PurchaseLine> purchases = s.purchases;
        // The loop changes the copy and leaves the lines in s as they were. All other fields, the
        // line id included, must come back equal.
        for (PurchaseLine& l : purchases) l.serverItemId.reset();
        QList<SaleLine> sales = s.sales;
        for (SaleLine& l : sales) l.serverItemId.reset();
        QCOMPARE(restored.purchases, purchases);
        QCOMPARE(restored.sales, sales);

        Json items = Json::array();
        // One item serves all three readers, with prices that tell them apart: unitPrice is 31.25
        // and purchaseUnitPrice is 10. The whole number 14 for the gross weight must read as 14.0.
        items.push_back(
            Json::parse(R"({"id": 55, "material": "Cobre misto", "material_id": 7, "quantity": 12.5,
            "unitPrice": 31.25, "valor_venda": 35.5, "peso_bruto": 14, "desconto_peso": 1.5, "tipo_desconto": "TARA",
            "purchaseUnitPrice": 10, "saleUnitPrice": 35.5})"));
        const QList<PurchaseLine> asPurchase = sales_orders::purchaseLinesFromItems(items, none);
        // QCOMPARE leaves the test when it fails, so first() below is not reached with an empty
        // list.
        QCOMPARE(asPurchase.size(), 1);
        PurchaseLine expectedPurchase = d::cobre();
        // The id 55 in the item is the server's and lands in serverItemId. The line's own id
        // cannot be foretold, so it is taken from the result to let the whole lines be compared.
        expectedPurchase.id = asPurchase.first().id;
        QCOMPARE(asPurchase.first(), expectedPurchase);
        const QList<SaleLine> asSale = sales_orders::saleLinesFromItems(items, none);
        QCOMPARE(asSale.size(), 1);
        QCOMPARE(asSale.first().serverItemId, std::optional<qint64>(55));
        QCOMPARE(asSale.first().tipoDesconto,
                 std::optional<ItemPesoDescontoTipo>(ItemPesoDescontoTipo::tara));
        const QList<PartnerLine> asPartner = sales_orders::partnerLinesFromItems(items, none);
        QCOMPARE(asPartner.size(), 1);
        PartnerLine expectedPartner;
        expectedPartner.id = asPartner.first().id;
        expectedPartner.material = QStringLiteral("Cobre misto");
        expectedPartner.materialId = 7;
        expectedPartner.quantity = 12.5;
        // The partner reader must take 10 from purchaseUnitPrice and not the 31.25 of unitPrice,
        // which the purchase reader uses.
        expectedPartner.purchaseUnitPrice = 10;
        expectedPartner.saleUnitPrice = 35.5;
        QCOMPARE(asPartner.first(), expectedPartner);
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a source file and
// not in a header.
VK_TEST_CLASS(TradeLineWireTest)
#include "test_trade_line_wire.moc"
