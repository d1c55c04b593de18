/*
 * Drives the sending of locally queued orders to a fake server, from the checks on a stored row to
 * the status that row ends with. Apart from the validation table, the tests build a SyncFixture,
 * put a purchase payload in the store, script the server's answers and then await the sync
 * service. The outcome is read in three places: the returned progress, the requests the server
 * recorded and the row read back from the store. Order matters in the set-up: a local payee must
 * exist before a payload can quote its id, and answers must be registered before the send that
 * needs them.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "offline/services/offline_orders_sync_service.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace offline_orders_sync_test {

const QString kSyncCpf = QStringLiteral("52998224725");

// The material id is taken as Json so that a test can pass a number, a text or null. The line
// total is derived, so 10 at a price of 3 gives 30, while both sale prices stay at 9.0 whatever
// the purchase price.
Json item(const char* material, Json materialId, double quantity, double price) {
    Json i = Json::object();
    i["material"] = material;
    i["material_id"] = std::move(materialId);
    i["quantity"] = quantity;
    i["unitPrice"] = price;
    i["saleUnitPrice"] = 9.0;
    i["valor_venda"] = 9.0;
    i["total"] = quantity * price;
    return i;
}

// The total is fixed at 30.0 and is not summed from the items. It agrees with the usual single
// item of 10 at 3, and other item lists need not add up to it. Supplier 7 is the one the fixture
// puts in the catalogue.
Json purchasePayload(Json items) {
    Json p = Json::object();
    p["type"] = "purchase";
    p["supplier"] = "Silva";
    p["supplierId"] = 7;
    p["client_id"] = 7;
    p["total"] = 30.0;
    p["items"] = std::move(items);
    p["timestamp"] = "2026-03-05T09:30:00.000";
    return p;
}

// The payload is raw text and not Json, so the validation table can also hold content that does
// not parse. Fields not set here keep their defaults.
OfflineOrderRow row(qint64 supplierId, double total, const QString& payload) {
    OfflineOrderRow r;
    r.supplierId = supplierId;
    r.total = total;
    r.payloadJson = payload;
    return r;
}

Json syncBodyOf(const RecordedRequest& r) {
    return parseJson(r.body);
}

// A signed-in device with user id 42, one material and two suppliers. The order service and any
// payee service a test creates work on the same store, which is how a payee registered in one
// becomes visible to the other.
struct SyncFixture {
    DataSourceFixture fx;
    OfflineDatabase store;
    // Keeps pointers to the two members above, so it must stay declared after them: members are
    // built in declaration order and destroyed in reverse, which ends the service before the store
    // it uses.
    OfflineOrdersSyncService service{fx.dataSource.get(), &store};

    SyncFixture() {
        fx.signIn();
        await(AuthPreferences::saveUserId(42));
        OfflineSupplierRow silva;
        silva.id = 7;
        silva.name = QStringLiteral("Silva");
        OfflineSupplierRow unknown;
        unknown.id = 99;
        unknown.name = QStringLiteral("Não identificado");
        unknown.isSelectable = false;
        // The ids tie in with the helpers: material 1 is the one most items name, and supplier 7
        // is the one in purchasePayload and in queue. Supplier 99 is marked as not selectable.
        await(store.replaceCatalog({OfflineMaterialRow{1, QStringLiteral("COB"), QStringLiteral("Cobre"),
                                                       QStringLiteral("KG"), 3, 9}},
                                   {silva, unknown}));
    }

    // Supplier and total are passed beside the payload and stored with the row, so changing them
    // inside the payload alone does not change what the row says. The result is the order's label;
    // tests that need the uuid call lastUuid.
    QString queue(Json payload, double total = 30.0) {
        return await(store.insertOrder(JsonObject(std::move(payload)), 7, QStringLiteral("Silva"), total))
            .label;
    }
    // Needs at least one stored order, since front() on an empty list is undefined. Call it right
    // after the first queue(): with two orders in the store the answer depends on how the list is
    // sorted.
    QString lastUuid() { return await(store.listOrders()).front().uuid; }
    // Dereferences the result unchecked, so the uuid must be in the store. It reads the row anew
    // at each call, which lets a test see a status the service has just written.
    OfflineOrderRow order(const QString& uuid) { return *await(store.getOrder(uuid)); }

    // Registers a payee with name, document and PIX key, which is enough for the service to create
    // it online. A test must call this before building the payload, because the payload quotes the
    // id given here.
    OfflinePagamentoRecord localPix() {
        OfflinePagamentoService payees(fx.dataSource.get(), &store);
        OfflinePagamentoInput in;
        in.nomeCompleto = QStringLiteral("Ana Souza");
        in.cpfCnpj = kSyncCpf;
        in.paymentKind = OfflinePaymentKind::pix;
        in.chavePix = QStringLiteral("ana@exemplo.com");
        in.tipoChavePix = QStringLiteral("E-mail");
        return await(payees.createLocal(in));
    }
};

}  // namespace offline_orders_sync_test

using namespace offline_orders_sync_test;

// Qt Test runs a private slot once per row when a slot of the same name ending in _data exists.
// The two names must change together, or QFETCH finds no columns.
class OfflineOrdersSyncTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The errors column holds the complete list of texts in their expected order, while warnings
    // are compared by number alone.
    void validateOrderTable_data() {
        QTest::addColumn<qint64>("supplierId");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("warnings");
        Json good = Json::array({item("Cobre", 1, 10, 3)});
        // Four entries in different shapes: an id as text, a null id, an id that is no number, and
        // an entry that is not an object. Together they must give two warnings and no error, so
        // none of them blocks the order.
        Json loose = Json::array({item("Cobre", "1", 10, 3), item("Latao", nullptr, 1, 1),
                                  item("X", "abc", 1, 1), Json("not an object")});
        QTest::addRow("valid") << qint64(7) << 30.0 << QString::fromStdString(purchasePayload(good).dump())
                               << QStringList() << 0;
        QTest::addRow("ids as texts, missing ids warn")
            << qint64(7) << 30.0 << QString::fromStdString(purchasePayload(loose).dump()) << QStringList()
            << 2;
        // Both errors are expected at once, supplier first, so validation must go on after its
        // first finding.
        QTest::addRow("no supplier, no items")
            << qint64(0) << 30.0 << QString::fromStdString(purchasePayload(Json::array()).dump())
            << QStringList{QStringLiteral("Fornecedor inválido."), QStringLiteral("Pedido sem itens.")} << 0;
        // The payload still says 30.0 and just the row says 0.0, so this case fails unless the
        // check reads the total from the row.
        QTest::addRow("no total") << qint64(7) << 0.0 << QString::fromStdString(purchasePayload(good).dump())
                                  << QStringList{QStringLiteral("Total inválido.")} << 0;
        QTest::addRow("not an object") << qint64(7) << 30.0 << QStringLiteral("[1,2]")
                                       << QStringList{QStringLiteral("Payload local corrompido.")} << 0;
        // Items of the wrong type count as a corrupted payload, whereas the last case of the
        // table, with no items key at all, counts as an order without items. The operator sees a
        // different text for each.
        QTest::addRow("items not a list") << qint64(7) << 30.0 << QStringLiteral("{\"items\":{}}")
                                          << QStringList{QStringLiteral("Payload local corrompido.")} << 0;
        QTest::addRow("unreadable") << qint64(7) << 30.0 << QStringLiteral("{oops")
                                    << QStringList{QStringLiteral("Payload local corrompido.")} << 0;
        QTest::addRow("no items key") << qint64(7) << 30.0 << QStringLiteral("{}")
                                      << QStringList{QStringLiteral("Pedido sem itens.")} << 0;
    }
    void validateOrderTable() {
        QFETCH(qint64, supplierId);
        QFETCH(double, total);
        QFETCH(QString, payload);
        QFETCH(QStringList, errors);
        QFETCH(int, warnings);
        const OfflineOrderValidation v =
            OfflineOrdersSyncService::validateOrder(row(supplierId, total, payload));
        QCOMPARE(v.errors, errors);
        QCOMPARE(v.warnings.size(), warnings);
        // Validity depends on errors alone: the row with two warnings and no error must still be
        // valid.
        QCOMPARE(v.isValid(), errors.isEmpty());
    }

    // The main road: a restricted purchase with a payee registered offline.
    void localPayeeIsPushedFirstThenOneOrder() {
        SyncFixture f;
        const OfflinePagamentoRecord payee = f.localPix();
        Json payload = purchasePayload(Json::array({item("Cobre", 1, 10, 3)}));
        // This is the payee's local id, which the server does not know. The service has to
        // exchange it for the online id before the order goes out, and the check for 501 further
        // down proves that it did.
        payload["pagamento_id"] = payee.id;
        payload["payment"] = payee.toPayloadMap().json();
        payload["modo_restrito"] = true;
        payload["authCode"] = "3FA0-1";
        f.queue(payload);
        const QString uuid = f.lastUuid();
        // The create answers id 501 and the PIX path contains that same 501, so the second answer
        // is reached just when the service carries the new id over into the next request.
        f.fx.server.onJson("POST", "/api/usuarios-pagamento", 201, R"({"data": {"id": 501}})");
        f.fx.server.onJson("POST", "/api/usuarios-pagamento/501/pix", 201, R"({"data": {"id": 501}})");
        f.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 777, "type": "purchase"})");
        f.fx.server.onJson("POST", "/api/orders/777/payment", 200, "{}");

        const OfflineSyncProgress p = await(f.service.syncOne(uuid));
        QVERIFY2(p.success, qPrintable(p.message.value_or(QString())));
        QCOMPARE(p.serverOrderNumber, std::optional<qint64>(777));

        QCOMPARE(f.fx.server.requestsTo("POST", "/api/usuarios-pagamento").size(), 1);
        const auto posts = f.fx.server.requestsTo("POST", "/api/orders");
        QCOMPARE(posts.size(), 1);
        // The order's uuid serves as the idempotency key, which lets a repeated send be recognised
        // as the same order.
        QCOMPARE(posts[0].header("Idempotency-Key"), uuid.toUtf8());
        const Json body = syncBodyOf(posts[0]);
        QCOMPARE(body["pagamento_id"].get<qint64>(), 501);
        QCOMPARE(body["modo_restrito"].get<bool>(), true);
        QCOMPARE(QString::fromStdString(body["offline_uuid"].get<std::string>()), uuid);
        QCOMPARE(QString::fromStdString(body["timestamp"].get<std::string>()),
                 QStringLiteral("2026-03-05T09:30:00.000"));
        QCOMPARE(body["items"][0]["material_id"].get<qint64>(), 1);
        QVERIFY(!body.contains("chave_pix"));
        // value(0) gives a default-constructed request when no payment was posted, so the sum
        // works whether the authorisation code travelled in the order or in the separate payment
        // request.
        const QByteArray all =
            posts[0].body + f.fx.server.requestsTo("POST", "/api/orders/777/payment").value(0).body;
        QVERIFY(all.contains("3FA0-1"));
        QVERIFY(!f.fx.server.requestsTo("POST", "/api/orders/777/payment").isEmpty() ||
                body.contains("authCode"));

        // The row must agree with the returned progress: number 777, a time of sending and no
        // leftover error.
        const OfflineOrderRow stored = f.order(uuid);
        QCOMPARE(stored.status, OfflineOrderSyncStatus::synced);
        QCOMPARE(stored.serverOrderNumber, std::optional<qint64>(777));
        QVERIFY(stored.syncedAt);
        QVERIFY(!stored.lastError);

        // Sent once: a second call answers the stored number and sends nothing.
        f.fx.server.clear();
        const OfflineSyncProgress again = await(f.service.syncOne(uuid));
        QVERIFY(again.success);
        QCOMPARE(again.serverOrderNumber, std::optional<qint64>(777));
        QVERIFY(f.fx.server.requests.isEmpty());
    }

    // Three sources compete here: the payee in the payload, the override 55 and the flag to send
    // without payment. The flag must win, so no payee is created and the order carries neither id.
    void withoutPaymentWinsOverAnOverride() {
        SyncFixture f;
        const OfflinePagamentoRecord payee = f.localPix();
        Json payload = purchasePayload(Json::array({item("Cobre", 1, 10, 3)}));
        payload["pagamento_id"] = payee.id;
        payload["payment"] = payee.toPayloadMap().json();
        payload.erase("timestamp");
        f.queue(payload);
        const QString uuid = f.lastUuid();
        f.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 12})");
        OfflineSyncOptions options;
        options.sendWithoutPayment = true;
        options.pagamentoId = 55;
        QVERIFY(await(f.service.syncOne(uuid, options)).success);
        QVERIFY(f.fx.server.requestsTo("POST", "/api/usuarios-pagamento").isEmpty());
        const auto posts = f.fx.server.requestsTo("POST", "/api/orders");
        QCOMPARE(posts.size(), 1);
        const Json body = syncBodyOf(posts[0]);
        QVERIFY(!body.contains("pagamento_id"));
        // Searches the raw bytes and not one field, so a PIX key left in any nested part of the
        // order would be found.
        QVERIFY(!posts[0].body.contains("ana@exemplo.com"));
        // No timestamp in the payload: the queue row's creation time.
        QCOMPARE(QString::fromStdString(body["timestamp"].get<std::string>()),
                 offlineStoreTimeText(f.order(uuid).createdAt));
    }

    // The payload carries the local payee's data but no pagamento_id. The id from the options goes
    // out unchanged, and the local payee must not be registered online on the way.
    void overrideSendsThatPayeeWithoutPushing() {
        SyncFixture f;
        const OfflinePagamentoRecord payee = f.localPix();
        Json payload = purchasePayload(Json::array({item("Cobre", 1, 10, 3)}));
        payload["payment"] = payee.toPayloadMap().json();
        f.queue(payload);
        f.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 13})");
        OfflineSyncOptions options;
        options.pagamentoId = 55;
        QVERIFY(await(f.service.syncOne(f.lastUuid(), options)).success);
        QVERIFY(f.fx.server.requestsTo("POST", "/api/usuarios-pagamento").isEmpty());
        QCOMPARE(
            syncBodyOf(f.fx.server.requestsTo("POST", "/api/orders").front())["pagamento_id"].get<qint64>(),
            55);
    }

    // A payee registered offline without key or account is not pushed: its phone and document
    // go inline and its negative id counts as none.
    void bareLocalPayeeGoesInline() {
        SyncFixture f;
        OfflinePagamentoService payees(f.fx.dataSource.get(), &f.store);
        // Neither a payment kind nor a key or account is set, which is what makes this payee
        // differ from the one localPix registers.
        OfflinePagamentoInput in;
        in.nomeCompleto = QStringLiteral("Joao Lima");
        in.cpfCnpj = kSyncCpf;
        in.telefone = QStringLiteral("11987654321");
        const OfflinePagamentoRecord bare = await(payees.createLocal(in));
        Json payload = purchasePayload(Json::array({item("Cobre", 1, 10, 3)}));
        payload["pagamento_id"] = bare.id;
        payload["payment"] = bare.toPayloadMap().json();
        f.queue(payload);
        f.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 14})");
        f.fx.server.onJson("POST", "/api/orders/14/payment", 200, "{}");
        QVERIFY(await(f.service.syncOne(f.lastUuid())).success);
        QVERIFY(f.fx.server.requestsTo("POST", "/api/usuarios-pagamento").isEmpty());
        const auto posts = f.fx.server.requestsTo("POST", "/api/orders");
        QVERIFY(!syncBodyOf(posts.front()).contains("pagamento_id"));
        // The document and phone may travel in the order or in the payment request, so the bodies
        // of all requests are joined before searching.
        QByteArray all;
        for (const RecordedRequest& r : f.fx.server.requests) all += r.body;
        QVERIFY(all.contains(kSyncCpf.toUtf8()));
        QVERIFY(all.contains("11987654321"));
    }

    // A program stopped after the server took an order and its payout, before the store marked
    // it sent, sends both again when it starts anew: the payout carries the same key each time,
    // derived from the order's own, so the server can tell the repeat.
    void aResentPayoutCarriesTheSameKey() {
        SyncFixture f;
        Json payload = purchasePayload(Json::array({item("Cobre", 1, 10, 3)}));
        // The payee is written inline without a pagamento_id, so no registration request is
        // involved and the test deals with the order and its payout alone.
        payload["payment"] = Json::object(
            {{"tipo_pagamento", "pix"}, {"chave_pix", "ana@exemplo.com"}, {"nome_fornecedor", "Ana Souza"}});
        payload["authCode"] = "3FA0-1";
        f.queue(payload);
        const QString uuid = f.lastUuid();
        f.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 14, "authCode": "3FA0-1"})");
        f.fx.server.onJson("POST", "/api/orders/14/payment", 200, "{}");
        QVERIFY(await(f.service.syncOne(uuid)).success);
        // The kill: the row is left as it was while it was being sent.
        await(f.store.updateOrderStatus(uuid, OfflineOrderSyncStatus::syncing, std::nullopt));

        // A second database object and service take the place of the restarted program. They
        // receive nothing from the first pair, so finding the order proves that both read the same
        // underlying storage.
        OfflineDatabase restarted;
        OfflineOrdersSyncService service(f.fx.dataSource.get(), &restarted);
        // Listing comes before the resend because it is the step that turns a row left as syncing
        // into a failed one, which can then be sent.
        QCOMPARE(await(service.listAwaitingSync()).size(), 1);
        QVERIFY(await(service.syncOne(uuid)).success);

        const auto payouts = f.fx.server.requestsTo("POST", "/api/orders/14/payment");
        QCOMPARE(payouts.size(), 2);
        const QByteArray key = payouts[0].header("Idempotency-Key");
        QVERIFY(!key.isEmpty());
        QCOMPARE(payouts[1].header("Idempotency-Key"), key);
        // The order and its payout are separate requests, so the payout's key must be stable
        // across sends and yet differ from the uuid the order itself uses.
        QVERIFY(key != uuid.toUtf8());
        const auto orders = f.fx.server.requestsTo("POST", "/api/orders");
        QCOMPARE(orders.size(), 2);
        QCOMPARE(orders[1].header("Idempotency-Key"), uuid.toUtf8());
    }

    void failuresAreStoredWithTheirKind_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("kind");  // -1: any
        QTest::addRow("400") << 400 << QByteArray("{\"error\": \"Fornecedor invalido.\"}") << false
                             << int(OfflineSyncErrorKind::validation);
        QTest::addRow("409") << 409 << QByteArray("{\"error\": \"Pedido já foi processado.\"}") << false
                             << int(OfflineSyncErrorKind::orderDuplicate);
        // For a server error and for a dropped connection the kind is left open with -1; the test
        // still demands an error, a message and a failed row.
        QTest::addRow("500") << 500 << QByteArray("{\"error\": \"Erro interno.\"}") << false << -1;
        QTest::addRow("dropped") << 0 << QByteArray() << true << -1;
    }
    void failuresAreStoredWithTheirKind() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(int, kind);
        SyncFixture f;
        f.queue(purchasePayload(Json::array({item("Cobre", 1, 10, 3)})));
        const QString uuid = f.lastUuid();
        // The same answer is given however often the order is posted, so a repeated attempt inside
        // one call would meet the same failure.
        f.fx.server.on("POST", "/api/orders", [status, body, drop](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(status, body);
            r.dropConnection = drop;
            return r;
        });
        const OfflineSyncProgress p = await(f.service.syncOne(uuid));
        QVERIFY(!p.success);
        QVERIFY(p.error);
        if (kind >= 0) QCOMPARE(int(p.error->kind), kind);
        QVERIFY(!p.message.value_or(QString()).isEmpty());
        const OfflineOrderRow stored = f.order(uuid);
        QCOMPARE(stored.status, OfflineOrderSyncStatus::failed);
        // The stored text is the one returned to the caller, so a later look at the queue explains
        // the failure in the same words.
        QCOMPARE(stored.lastError, p.message);
        QVERIFY(!stored.serverOrderNumber);
    }

    void localChecksFailWithoutSending() {
        SyncFixture f;
        // Goes straight to the store because queue() fixes the supplier at 7. The payload still
        // names supplier 7, and the expected error comes from the 0 given for the row.
        await(f.store.insertOrder(JsonObject(purchasePayload(Json::array())), 0, QStringLiteral("X"), 30));
        const QString uuid = f.lastUuid();
        const OfflineSyncProgress p = await(f.service.syncOne(uuid));
        // The separate errors are joined by a space in the order validation found them.
        QCOMPARE(p.message, std::optional<QString>(QStringLiteral("Fornecedor inválido. Pedido sem itens.")));
        QCOMPARE(int(p.error->kind), int(OfflineSyncErrorKind::validation));
        QVERIFY(f.fx.server.requests.isEmpty());
        QCOMPARE(f.order(uuid).status, OfflineOrderSyncStatus::failed);
        QCOMPARE(f.order(uuid).lastError, p.message);
    }

    // An unknown uuid is reported through the result and not by an exception: syncOne gives a
    // validation error and dismissOrder gives false.
    void unknownOrderChangesNothing() {
        SyncFixture f;
        const OfflineSyncProgress p = await(f.service.syncOne(QStringLiteral("nope")));
        QVERIFY(!p.success);
        QCOMPARE(p.message, std::optional<QString>(QStringLiteral("Pedido não encontrado.")));
        QCOMPARE(int(p.error->kind), int(OfflineSyncErrorKind::validation));
        QVERIFY(!await(f.service.dismissOrder(QStringLiteral("nope"))));
    }

    // A row left "syncing" by a program stopped mid-send turns failed and can be sent again;
    // the uuid as idempotency key makes the resend safe.
    void interruptedSendCanBeSentAgain() {
        SyncFixture f;
        f.queue(purchasePayload(Json::array({item("Cobre", 1, 10, 3)})));
        const QString uuid = f.lastUuid();
        // A second order stays pending, so the list has one row of each kind and its order can be
        // checked.
        f.queue(purchasePayload(Json::array({item("Cobre", 2, 10, 3)})));
        // Writes the status directly while no send is running, which is the state a stopped
        // program leaves behind.
        await(f.store.updateOrderStatus(uuid, OfflineOrderSyncStatus::syncing, std::nullopt));
        // Must come before the listing below, since that changes the status. While the row says
        // syncing, dismissing it is refused.
        QVERIFY(!await(f.service.dismissOrder(uuid)));

        const QList<OfflineOrderRow> awaiting = await(f.service.listAwaitingSync());
        QCOMPARE(awaiting.size(), 2);
        QCOMPARE(awaiting.last().uuid, uuid);  // pending first, then failed
        QCOMPARE(awaiting.last().status, OfflineOrderSyncStatus::failed);
        QCOMPARE(awaiting.last().lastError,
                 std::optional<QString>(OfflineOrdersSyncService::interruptedSendMessage()));

        f.fx.server.onJson("POST", "/api/orders", 201, R"({"orderNumber": 31})");
        QVERIFY(await(f.service.syncOne(uuid)).success);
        QCOMPARE(f.fx.server.requestsTo("POST", "/api/orders").front().header("Idempotency-Key"),
                 uuid.toUtf8());
    }

    // A send still waiting on the server keeps its status: the list never fails it.
    void liveSendIsNotFailed() {
        SyncFixture f;
        f.queue(purchasePayload(Json::array({item("Cobre", 1, 10, 3)})));
        const QString uuid = f.lastUuid();
        f.fx.server.on("POST", "/api/orders", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(201, R"({"orderNumber": 40})");
            // Holds the answer back, so the send stays under way until the test releases it.
            r.held = true;
            return r;
        });
        // Started and not awaited: awaiting here would block on the held answer, and the lines
        // that release it would not be reached.
        auto running = test::startTask(f.service.syncOne(uuid));
        // Waits until the order has reached the server. Without this the listing could run before
        // the row is marked as syncing, and the test would prove nothing.
        QTRY_COMPARE(f.fx.server.requestsTo("POST", "/api/orders").size(), 1);
        (void)await(f.service.listAwaitingSync());
        // The stored status is the same as after an interrupted send, yet here the row must stay
        // as it is because its send is still running in this service.
        QCOMPARE(f.order(uuid).status, OfflineOrderSyncStatus::syncing);
        f.fx.server.releaseHeld(0);
        QTRY_VERIFY(running->done);
        QVERIFY(running->result->success);
        QCOMPARE(f.order(uuid).status, OfflineOrderSyncStatus::synced);
    }

    // Covers the pending case: the row is kept and marked as dismissed, not deleted. The refusal
    // during a send is checked in interruptedSendCanBeSentAgain.
    void dismissOnlyPendingOrFailed() {
        SyncFixture f;
        f.queue(purchasePayload(Json::array({item("Cobre", 1, 10, 3)})));
        const QString uuid = f.lastUuid();
        QVERIFY(await(f.service.dismissOrder(uuid)));
        QCOMPARE(f.order(uuid).status, OfflineOrderSyncStatus::dismissed);
    }
};

// The include after this line brings in the generated meta-object code, which is needed because
// the Q_OBJECT class is defined in a .cpp file and not in a header.
VK_TEST_CLASS(OfflineOrdersSyncTest)
#include "test_offline_orders_sync.moc"
