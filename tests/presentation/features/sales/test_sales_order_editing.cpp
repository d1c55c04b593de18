/*
 * Checks how a stored sales order is turned back into one that can be edited: the fingerprint and
 * the JSON text it is taken over, the tolerant readers for numbers, flags, ids and dates, and the
 * controller's reload of a whole order. The reader tests call free functions directly, mostly from
 * data tables, while the last three tests drive a SalesHarness controller and look at the state it
 * leaves. Expected fingerprints come from a second hash written here, so the code under test is
 * not compared with itself. Draft calls are queued, so drainQueued() has to run before their log
 * is read or cleared.
 */
#include "core/json/json_object.h"
#include "presentation/features/sales/controller/sales_order_readers.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::drainQueued;
using vk::test::SalesHarness;

namespace test_sales_order_editing_detail {

// FNV-1a, 32 bits, over UTF-16 code units, as the test's own reference.
QString fnv1a(const QString& text) {
    // Empty text skips the loop and returns this start value, which is why knownHashValues()
    // expects 811c9dc5 for it.
    quint32 h = 0x811C9DC5u;
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The XOR comes before the multiplication; the other order is plain FNV-1 and gives other
        // values. A whole 16-bit unit goes in at once, so text outside ASCII hashes differently
        // from a byte-wise FNV-1a over UTF-8.
        h ^= units[i];
        // The hash relies on unsigned 32-bit wrap-around here; a wider type would have to be cut
        // back to 32 bits after each round.
        h *= 16777619u;
    }
    // Padding with zeros keeps the result at eight digits even when the top bits of the hash are
    // zero.
    return QString::asprintf("%08x", h);
}

JsonObject order(const char* text) {
    return JsonObject(Json::parse(text));
}

}  // namespace test_sales_order_editing_detail

class SalesOrderEditingTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void stableHashIsFnv1aOverUtf16_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain") << QStringLiteral("a");
        QTest::newRow("accented") << QStringLiteral("Alumínio ção");
        // U+1F600 is one character but two UTF-16 units, so it takes two rounds. Hashing by code
        // point would give another value and fail on this row.
        QTest::newRow("surrogate pair") << QStringLiteral("ok \U0001F600 fim");
    }
    void stableHashIsFnv1aOverUtf16() {
        QFETCH(QString, text);
        QCOMPARE(sales_orders::stableHashHex(text), test_sales_order_editing_detail::fnv1a(text));
        QCOMPARE(sales_orders::stableHashHex(text).size(), 8);
    }
    // The table test above shows just that two implementations agree. These fixed values also
    // catch a mistake that both might share.
    void knownHashValues() {
        QCOMPARE(sales_orders::stableHashHex(QString()), QStringLiteral("811c9dc5"));
        QCOMPARE(sales_orders::stableHashHex(QStringLiteral("a")), QStringLiteral("e40c292c"));
    }

    // The text is compared character by character because the fingerprint is taken over it: key
    // order, the form of numbers and the null for an absent id all change the hash.
    void snapshotIsCompactJsonOfTheFlowsLines() {
        PurchaseLine a;
        a.material = QStringLiteral("Cobre");
        a.materialId = 10;
        a.quantity = 12.0;
        a.unitPrice = 30.5;
        // Whole numbers must still be written with a decimal part: 35 becomes 35.0 in the expected
        // text.
        a.saleUnitPrice = 35;
        // This line has neither a material id nor a sale price, so the expected JSON holds null
        // for the first and 0.0 for the second. The quotes inside the name check the escaping.
        PurchaseLine b;
        b.material = QStringLiteral("Alumínio \"fino\"");
        b.quantity = 1.5;
        b.unitPrice = 6;
        const QString counterparty = QStringLiteral("João \U0001F600");
        const QByteArray json =
            sales_orders::editingSnapshotJson(counterparty, SaleFlowType::purchase, {}, {a, b}, {});
        // A purchase line writes its sale price twice, as sale_unit_price and as valor_venda, and
        // both keys belong to the hashed text.
        const QString expected = QStringLiteral(
            "{\"flow\":\"purchase\",\"counterparty\":\"João \U0001F600\",\"items\":["
            "{\"material\":\"Cobre\",\"material_id\":10,\"quantity\":12.0,\"unit_price\":30.5,"
            "\"sale_unit_price\":35.0,\"valor_venda\":35.0},"
            "{\"material\":\"Alumínio "
            "\\\"fino\\\"\",\"material_id\":null,\"quantity\":1.5,\"unit_price\":6.0,"
            "\"sale_unit_price\":0.0,\"valor_venda\":0.0}]}");
        QCOMPARE(QString::fromUtf8(json), expected);
        // Ties the two functions together: the fingerprint is the UTF-16 hash of exactly the JSON
        // compared above.
        QCOMPARE(sales_orders::buildEditingSnapshotHash(counterparty, SaleFlowType::purchase, {}, {a, b}, {}),
                 test_sales_order_editing_detail::fnv1a(expected));

        SaleLine s;
        s.material = QStringLiteral("Ferro");
        s.quantity = 2;
        s.unitPrice = 1.1;
        PartnerLine p;
        p.material = QStringLiteral("Ferro");
        p.materialId = 12;
        p.quantity = 3;
        p.purchaseUnitPrice = 1;
        p.saleUnitPrice = 1.25;
        // All three lists are filled, in the order partner, purchase, sale, and just the list of
        // the named flow may appear. An empty counterparty is written as an empty string, not left
        // out.
        QCOMPARE(QString::fromUtf8(
                     sales_orders::editingSnapshotJson(QString(), SaleFlowType::sale, {p}, {a}, {s})),
                 QStringLiteral("{\"flow\":\"sale\",\"counterparty\":\"\",\"items\":[{\"material\":\"Ferro\","
                                "\"material_id\":null,\"quantity\":2.0,\"unit_price\":1.1}]}"));
        // Same lists, other flow: partner lines carry a purchase and a sale price where sale lines
        // have a single unit_price.
        QCOMPARE(
            QString::fromUtf8(sales_orders::editingSnapshotJson(QStringLiteral("Zé"), SaleFlowType::partner,
                                                                {p}, {a}, {s})),
            QStringLiteral("{\"flow\":\"partner\",\"counterparty\":\"Zé\",\"items\":[{\"material\":\"Ferro\","
                           "\"material_id\":12,\"quantity\":3.0,\"purchase_unit_price\":1.0,"
                           "\"sale_unit_price\":1.25}]}"));
    }

    // The values are raw JSON, so the inner quotes decide between a number and a text. A lone
    // point in a text is read by what follows it: "1.500" is grouped thousands and gives 1500,
    // while "12.5" is a decimal and gives 12.5.
    void numberReader_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QByteArray("1.5") << 1.5;
        QTest::newRow("whole number") << QByteArray("12") << 12.0;
        QTest::newRow("grouped text") << QByteArray("\"1.500\"") << 1500.0;
        QTest::newRow("decimal point text") << QByteArray("\"12.5\"") << 12.5;
        QTest::newRow("pt_BR text") << QByteArray("\"1.234,56\"") << 1234.56;
        QTest::newRow("comma text") << QByteArray("\" 2,5 \"") << 2.5;
        // Text that cannot be read gives 0.0 and no error, so a caller of this reader cannot tell
        // it from a real zero.
        QTest::newRow("not a number") << QByteArray("\"abc\"") << 0.0;
        QTest::newRow("blank") << QByteArray("\"  \"") << 0.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
        QTest::newRow("bool") << QByteArray("true") << 0.0;
    }
    void numberReader() {
        QFETCH(QByteArray, value);
        QFETCH(double, expected);
        const Json v = parseJson(value);
        QCOMPARE(sales_orders::parseTempDouble(&v), expected);
        // A null pointer reads like JSON null, as 0.0.
        QCOMPARE(sales_orders::parseTempDouble(nullptr), 0.0);
    }

    void nullableReaders() {
        const auto j = [](const char* t) { return parseJson(QByteArray(t)); };
        QCOMPARE(sales_orders::parseNullableDouble(j("\"2,5\"")), std::optional<double>(2.5));
        // Unlike parseTempDouble(), this reader has a "no value" result, and a plain 0 falls under
        // it together with blank text and arrays.
        QCOMPARE(sales_orders::parseNullableDouble(j("0")), std::optional<double>());
        QCOMPARE(sales_orders::parseNullableDouble(j("\"\"")), std::optional<double>());
        QCOMPARE(sales_orders::parseNullableDouble(j("[1]")), std::optional<double>());
        QCOMPARE(sales_orders::parseNullableInt(j("\" 42 \"")), std::optional<qint64>(42));
        // A fraction is cut off, not rounded: 7.9 gives 7. The negative number on the next line
        // gives no value at all.
        QCOMPARE(sales_orders::parseNullableInt(j("7.9")), std::optional<qint64>(7));
        QCOMPARE(sales_orders::parseNullableInt(j("-3")), std::optional<qint64>());
        QCOMPARE(sales_orders::parseNullableInt(j("\"x\"")), std::optional<qint64>());
        QVERIFY(sales_orders::parseBool(j("\" Sim \"")));
        QVERIFY(sales_orders::parseBool(j("\"1\"")));
        QVERIFY(sales_orders::parseBool(j("true")));
        QVERIFY(!sales_orders::parseBool(j("null")));
        QVERIFY(!sales_orders::parseBool(j("\"nope\"")));
        QVERIFY(sales_orders::isPurchase(QStringLiteral("COMPRA")));
        QVERIFY(sales_orders::isSale(QStringLiteral("Venda")));
        QVERIFY(!sales_orders::isSale(QStringLiteral("  ")));
        // Blanks and capitals are forgiven here, but the Portuguese "venda", which isSale()
        // accepts, is not a flow name for this function.
        QCOMPARE(sales_orders::parseSaleFlowType(QStringLiteral(" Sale ")),
                 std::optional(SaleFlowType::sale));
        QCOMPARE(sales_orders::parseSaleFlowType(QStringLiteral("venda")), std::optional<SaleFlowType>());
        // Both entries match by name, but the id "x" is not a number, so the lookup has to go on
        // to the second one and return 10.
        const QList<MaterialItem> catalogue{{.id = QStringLiteral("x"), .name = QStringLiteral("Cobre")},
                                            {.id = QStringLiteral("10"), .name = QStringLiteral("Cobre")}};
        // A stored id of "0" counts as absent, which sends the lookup to the name, compared
        // without regard to blanks or case.
        const Json raw = j("\"0\"");
        QCOMPARE(sales_orders::resolveMaterialId(catalogue, QStringLiteral(" COBRE "), &raw),
                 std::optional<qint64>(10));
        // A usable stored id wins over the name: 33 is returned although the catalogue has no such
        // entry.
        const Json given = j("\"33\"");
        QCOMPARE(sales_orders::resolveMaterialId(catalogue, QStringLiteral("Cobre"), &given),
                 std::optional<qint64>(33));
        QCOMPARE(sales_orders::resolveMaterialId(catalogue, QStringLiteral("Latão"), nullptr),
                 std::optional<qint64>());
    }

    void dateReader_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        // Text without a zone is taken as local time.
        QTest::newRow("local with blank")
            << "2024-05-01 10:00:00" << std::optional(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        // The expected value is converted from UTC when the test runs, so the row holds in
        // whatever time zone the machine uses.
        QTest::newRow("utc") << "2024-05-01T13:00:00Z"
                             << std::optional(
                                    QDateTime(QDate(2024, 5, 1), QTime(13, 0), Qt::UTC).toLocalTime());
        // 13:00 at three hours behind UTC is 16:00 UTC.
        QTest::newRow("offset") << "2024-05-01T13:00:00-03:00"
                                << std::optional(
                                       QDateTime(QDate(2024, 5, 1), QTime(16, 0), Qt::UTC).toLocalTime());
        QTest::newRow("blank") << "  " << std::optional<QDateTime>();
        QTest::newRow("not a date") << "ontem" << std::optional<QDateTime>();
    }
    void dateReader() {
        QFETCH(QString, text);
        QFETCH(std::optional<QDateTime>, expected);
        const std::optional<QDateTime> got = sales_orders::parseDateTime(Json(text.toStdString()));
        QCOMPARE(got.has_value(), expected.has_value());
        // Compares instants, so it does not matter which time zone the reader's QDateTime carries.
        // The check before it makes sure that both sides hold a value.
        if (got) QCOMPARE(got->toMSecsSinceEpoch(), expected->toMSecsSinceEpoch());
    }

    // Which tab an order reopens on and what its lines read, when the legacy file and the server
    // cannot tell the flow.
    void reopenedFlowAndLines_data() {
        QTest::addColumn<QByteArray>("orderJson");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("counterparty");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        // No type is given, so the client's name decides the flow. The lines come under Portuguese
        // keys, and the quantity "1.500" must read as 1500.
        QTest::newRow("client name: sale")
            << QByteArray(
                   R"({"header":{"clientName":" Ana "},"itens":[{"descricao":"Cobre","qtd":"1.500","preco":"30,5"}]})")
            << "sale"
            << "Ana" << 1500.0 << 30.5;
        QTest::newRow("type word: sale")
            << QByteArray(
                   R"({"header":{"tipo":"Venda"},"items":[{"material":"Cobre","quantity":1.5,"unitPrice":2}]})")
            << "sale"
            << "" << 1.5 << 2.0;
        // With nothing in the header to go by, the order falls back to a purchase.
        QTest::newRow("no header fields: purchase")
            << QByteArray(R"({"header":{},"items":[{"material":"Ferro","quantidade":"12.5","valor":1}]})")
            << "purchase"
            << "" << 12.5 << 1.0;
        // The lines sit under "details", and the bare 5 among them is not an object: it must be
        // dropped, leaving one line. The missing price reads as 0.
        QTest::newRow("supplier: purchase")
            << QByteArray(
                   R"({"header":{"fornecedor":"Silva"},"details":[{"material":"Ferro","quantity":"2"}, 5]})")
            << "purchase"
            << "Silva" << 2.0 << 0.0;
        QTest::newRow("partner without partner prices")
            << QByteArray(
                   R"({"header":{"socio":"Zé"},"items":[{"material":"Cobre","quantity":3,"price":"4,5"}]})")
            << "partner"
            << "Zé" << 3.0 << 4.5;
    }
    void reopenedFlowAndLines() {
        QFETCH(QByteArray, orderJson);
        QFETCH(QString, flow);
        QFETCH(QString, counterparty);
        QFETCH(double, quantity);
        QFETCH(double, price);
        SalesHarness h;
        QVERIFY(await(
            h.controller->loadOrderForEditing(QStringLiteral("900"), JsonObject(parseJson(orderJson)))));
        const SalesState& s = h.state();
        QCOMPARE(saleFlowTypeName(*s.editingFlow), flow);
        QCOMPARE(s.editingOrderNumber, std::optional<QString>(QStringLiteral("900")));
        // An empty column stands for "no counterparty", which the state must hold as an empty
        // optional and not as an empty string.
        const std::optional<QString> cp = counterparty.isEmpty() ? std::nullopt : std::optional(counterparty);
        if (flow == QLatin1String("sale")) {
            QCOMPARE(s.sales.size(), 1);
            QCOMPARE(s.sales[0].quantity, quantity);
            QCOMPARE(s.sales[0].unitPrice, price);
            QCOMPARE(s.selectedClient, cp);
            QVERIFY(h.controller->isEditingSale());
        } else if (flow == QLatin1String("purchase")) {
            QCOMPARE(s.purchases.size(), 1);
            QCOMPARE(s.purchases[0].quantity, quantity);
            QCOMPARE(s.purchases[0].unitPrice, price);
            // None of the purchase rows has a sale price of its own, so the line takes its unit
            // price for both.
            QCOMPARE(s.purchases[0].saleUnitPrice, price);
            QCOMPARE(s.selectedSupplier, cp);
            QVERIFY(h.controller->isEditingPurchase());
        } else {
            QCOMPARE(s.partnerLines.size(), 1);
            // The single price of a partner line fills both the purchase and the sale side.
            QCOMPARE(s.partnerLines[0].purchaseUnitPrice, price);
            QCOMPARE(s.partnerLines[0].saleUnitPrice, price);
            QCOMPARE(s.selectedPartner, cp);
            QVERIFY(h.controller->isEditingPartner());
        }
    }

    void reopeningKeepsTheOtherFlowsAndReadsTheHeader() {
        // The session id contains the current milliseconds, so the clock is held still to make the
        // id predictable.
        test::FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        SalesHarness h;
        h.controller->addSaleLine(QStringLiteral("Ferro"), 12, 2, 1.1, {.pularCapturaDvr = true});
        h.controller->selectClient(QStringLiteral("Bia"));
        // Lets the draft calls caused by entering the sale run, then forgets them, so that the log
        // checked later shows just what reopening did.
        drainQueued();
        h.drafts->calls.clear();
        const JsonObject stored = test_sales_order_editing_detail::order(
            R"({"header":{"orderNumber":"000123","supplier":"Silva","data_hora":"2024-05-01 10:00:00","isPermuta":"sim"},
                "items":[{"id":"81","material":"Cobre","material_id":"10","quantity":2,"unitPrice":30,"valor_venda":"35",
                          "peso_bruto":"2,5","desconto_peso":0.5,"tipo_desconto":"T"}]})");
        QVERIFY(await(h.controller->loadOrderForEditing(QStringLiteral("123"), stored)));
        const SalesState& s = h.state();
        // The header's spelling wins over the number asked for: the call says "123", the state
        // keeps "000123", and nextOrderNumber holds the plain number 123.
        QCOMPARE(s.editingOrderNumber, std::optional<QString>(QStringLiteral("000123")));
        QCOMPARE(s.editingOriginalOrderNumber, std::optional<QString>(QStringLiteral("000123")));
        QCOMPARE(s.nextOrderNumber, std::optional<qint64>(123));
        QCOMPARE(s.editingTimestamp, std::optional(QDateTime(QDate(2024, 5, 1), QTime(10, 0))));
        QVERIFY(s.editingIsPermuta);
        // Copied out, since the second load below puts another id into the state.
        const QString firstSession = *s.editingSessionId;
        QCOMPARE(firstSession,
                 QStringLiteral("purchase_000123_") + QString::number(clock.now().toMSecsSinceEpoch()));
        QCOMPARE(s.purchases.size(), 1);
        const PurchaseLine& line = s.purchases[0];
        QCOMPARE(line.serverItemId, std::optional<qint64>(81));
        QCOMPARE(line.materialId, std::optional<qint64>(10));
        // The line's own valor_venda of "35" is used here, not the unit price of 30 that would
        // fill the gap if it were missing.
        QCOMPARE(line.saleUnitPrice, 35.0);
        QCOMPARE(line.pesoBruto, std::optional<double>(2.5));
        QCOMPARE(line.descontoPeso, std::optional<double>(0.5));
        QCOMPARE(line.tipoDesconto, std::optional(ItemPesoDescontoTipo::tara));
        QCOMPARE(s.selectedSupplier, std::optional<QString>(QStringLiteral("Silva")));
        // The sale being entered stays, with its client.
        QCOMPARE(s.sales.size(), 1);
        QCOMPARE(s.selectedClient, std::optional<QString>(QStringLiteral("Bia")));
        // The other flows are passed empty: the sale still being entered must not influence the
        // fingerprint of the reopened purchase.
        QCOMPARE(*s.editingSnapshotHash,
                 sales_orders::buildEditingSnapshotHash(QStringLiteral("Silva"), SaleFlowType::purchase, {},
                                                        s.purchases, {}));
        drainQueued();
        // One draft call, for the purchase; the untouched sale causes none.
        QCOMPARE(h.drafts->calls, QStringList{"purchase:1"});

        // A millisecond later the same order gets another session and the same fingerprint.
        const QString firstHash = *s.editingSnapshotHash;
        // The session id ends in milliseconds, so without this step the second load would produce
        // the same id.
        clock.advance(1);
        QVERIFY(await(h.controller->loadOrderForEditing(QStringLiteral("123"), stored)));
        QVERIFY(*h.state().editingSessionId != firstSession);
        QCOMPARE(*h.state().editingSnapshotHash, firstHash);
    }

    void orderWithoutItemsIsReadFromTheServer() {
        SalesHarness h;
        // The order itself comes with an empty item list, so its lines have to be read from the
        // details address in a second request.
        h.fx.server.onJson("GET", "/api/orders/77", 200,
                           R"({"orderNumber":77,"type":"sale","clientName":"Ana","items":[]})");
        h.fx.server.onJson("GET", "/api/orders/77/details", 200,
                           R"([{"id":5,"material":"Cobre","quantity":"1,5","unitPrice":30}])");
        QVERIFY(await(h.controller->loadOrderForEditing(
            QStringLiteral("77"), test_sales_order_editing_detail::order(R"({"header":{}})"))));
        QCOMPARE(h.state().editingFlow, std::optional(SaleFlowType::sale));
        QCOMPARE(h.state().sales.size(), 1);
        QCOMPARE(h.state().sales[0].quantity, 1.5);
        QCOMPARE(h.state().selectedClient, std::optional<QString>(QStringLiteral("Ana")));

        // A copy, needed to show that a load which finds no order leaves the whole state as it
        // was.
        const SalesState before = h.state();
        QVERIFY(!await(h.controller->loadOrderForEditing(QStringLiteral("78"),
                                                         test_sales_order_editing_detail::order("{}"))));
        QCOMPARE(h.state(), before);
        const ReadResult<std::optional<JsonObject>> none =
            await(h.controller->fetchOrderForEditing(QStringLiteral("78")));
        // The read itself succeeds and holds no order, so "not found" stays distinct from a failed
        // read.
        QVERIFY(none && !none.value());
    }
};

VK_TEST_CLASS(SalesOrderEditingTest)
#include "test_sales_order_editing.moc"
