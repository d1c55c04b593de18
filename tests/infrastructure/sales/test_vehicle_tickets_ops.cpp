/*
 * Runs the weighing-ticket and driver calls of SalesLocalDataSource against the fixture's fake
 * server and compares the recorded request bodies and the parsed answers. One test takes a ticket
 * from opening through weighing, photo, unloading and finish, handing values from one answer to
 * the next call; the tables then settle which status codes and JSON shapes count as a value, as
 * "none" or as a failure. The main split is between reads and writes: a ticket or driver read
 * reports a failure as such, while ticket writes and driver creation collapse it to an empty or
 * false result. Driver update and delete are different again and pass the server's text on.
 */
#include "domain/entities/motorista_item.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/json_members.h"
#include "support/outcome.h"
#include "support/test_registry.h"

#include <QTcpServer>
#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::closedAddress;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::member;
using vk::test::num;
using vk::test::outcomeOf;
using vk::test::RecordedRequest;
using vk::test::str;

namespace test_vehicle_tickets_detail {

// Carries plates and names but no ids. A test that needs clienteId or motoristaId sets it on its
// own copy, and an id left unset doesn't appear in the request body.
PesagemTicketCabecalho cabecalho() {
    PesagemTicketCabecalho c;
    c.placaVeiculo = "ABC1D23";
    c.placaCarreta = "XYZ9A88";
    c.motoristaNome = "Carlos";
    c.transportadoraNome = "Rota Sul";
    return c;
}

// Runs one call by name with fixed arguments: ticket 15, operator 2, driver 7. Where a call takes
// both numbers the ticket comes first and the operator second, as the paths and "operador_id" in
// ticketLifecycle show; swapping them would still compile. An unknown name stops the run through
// qFatal.
QString runOperation(SalesLocalDataSource& ds, const QString& op) {
    if (op == "create") return outcomeOf(ds.createPesagemTicket(2, cabecalho()));
    if (op == "fetchOpen") return outcomeOf(ds.fetchOpenPesagemTicket(2));
    if (op == "fetch") return outcomeOf(ds.fetchPesagemTicket(15));
    if (op == "update") return outcomeOf(ds.updatePesagemTicket(15, cabecalho()));
    if (op == "capture") return outcomeOf(ds.capturarPesagemTicket(15, 2, "lateral_patio", 18250.0));
    if (op == "media")
        return outcomeOf(ds.registrarMidiaPesagemTicket(15, 2, "PESAGEM_INICIAL", 3, "frontal"));
    if (op == "unload") return outcomeOf(ds.confirmarDescargaPesagemTicket(15, 2, PesagemDescarga{}));
    if (op == "cancel") return outcomeOf(ds.cancelarPesagemTicket(15, 2, std::nullopt));
    if (op == "finish") return outcomeOf(ds.finalizarPesagemTicket(15, 2));
    if (op == "drivers") return outcomeOf(ds.fetchMotoristasResult());
    if (op == "createDriver") return outcomeOf(ds.createMotorista("Ana", "", "", ""));
    if (op == "updateDriver") return outcomeOf(ds.updateMotorista(7, "Ana", "", "", ""));
    if (op == "deleteDriver") return outcomeOf(ds.softDeleteMotorista(7));
    qFatal("unknown operation");
}

// A complete ticket answer with one weighing, served to the ticket calls in several tests. Its
// status and the weighing id 3 are the values that the photo and unloading steps send back.
const QByteArray kTicket =
    R"({"ticket":{"id":15,"status":"PESAGEM_INICIAL"},"pesagens":[{"id":3,"peso":18250.0}]})";

}  // namespace test_vehicle_tickets_detail

class VehicleTicketsOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void ticketLifecycle() {
        DataSourceFixture fx;
        fx.signIn();
        // This answer has no "pesagens", so the new ticket must report no last weighing further
        // down.
        fx.server.onJson("POST", "/api/pesagem/tickets", 201, R"({"ticket":{"id":15,"status":"ABERTO"}})");
        fx.server.onJson("POST", "/api/pesagem/tickets/15/pesagem", 200,
                         test_vehicle_tickets_detail::kTicket);
        fx.server.onJson("POST", "/api/pesagem/tickets/15/midia", 201, R"({"ok":true})");
        // "peso_anterior" arrives as text with a decimal comma. "18250,5" has to be read as
        // 18250.5, which is checked after the unloading call.
        fx.server.onJson(
            "POST", "/api/pesagem/tickets/15/descarga", 200,
            R"({"ticket":{"id":15,"status":"DESCARGA"},"descargas":[{"id":1}],"peso_anterior":"18250,5"})");
        fx.server.onJson("POST", "/api/pesagem/tickets/15/finalizar", 200,
                         R"({"ticket":{"id":15,"status":"FINALIZADO"},"ultima_diferenca":-120.5})");
        SalesLocalDataSource& ds = *fx.dataSource;

        // Adds both ids to the shared header, so the create body shows them next to the names and
        // plates and not in place of them.
        PesagemTicketCabecalho header = test_vehicle_tickets_detail::cabecalho();
        header.clienteId = 40;
        header.motoristaId = 7;
        const auto opened = await(ds.createPesagemTicket(2, header));
        QVERIFY(opened);
        QCOMPARE(opened->ticketId(), 15);
        QCOMPARE(opened->status(), QStringLiteral("ABERTO"));
        QVERIFY(!opened->ultimaPesagem());

        const auto weighed = await(ds.capturarPesagemTicket(15, 2, "lateral_patio", 18250.0));
        // The answer holds a single weighing, so the last one is id 3. The same id is passed on to
        // the photo and the unloading.
        QCOMPARE(num(*weighed->ultimaPesagem(), "id"), 3);
        // The stage isn't a literal here: the status from the weighing answer, PESAGEM_INICIAL,
        // goes out as "etapa_operacao". The weighing therefore has to come before this call.
        QVERIFY(await(ds.registrarMidiaPesagemTicket(15, 2, weighed->status(), 3, "lateral_patio")));

        PesagemDescarga unload;
        unload.classificacao = "Sucata mista";
        unload.materialId = 9;
        // An empty note that was set is still sent as "observacoes":"". This differs from the
        // truck bodies, where an empty note is left out.
        unload.observacoes = "";
        unload.pesoDescontoKg = 50.0;
        unload.valorKg = 1.25;
        unload.pesagemId = 3;
        unload.tipoCamera = "lateral_patio";
        const auto unloaded = await(ds.confirmarDescargaPesagemTicket(15, 2, unload));
        QCOMPARE(unloaded->descargas.size(), 1);
        QCOMPARE(unloaded->pesoAnterior, 18250.5);
        const auto finished = await(ds.finalizarPesagemTicket(15, 2));
        QCOMPARE(finished->status(), QStringLiteral("FINALIZADO"));
        // The difference keeps its sign: a negative JSON number comes through as it is.
        QCOMPARE(finished->ultimaDiferenca, -120.5);

        const auto& r = fx.server.requests;
        // Five calls must give exactly five requests. Checking this first also guards the indexes
        // 0 to 4 used below, which follow the call order.
        QCOMPARE(r.size(), 5);
        QCOMPARE(
            r[0].body,
            QByteArray(
                R"({"operador_id":2,"cliente_id":40,"motorista_id":7,"placa_veiculo":"ABC1D23",)"
                R"("placa_carreta":"XYZ9A88","motorista_nome":"Carlos","transportadora_nome":"Rota Sul"})"));
        // The comparison is byte for byte, so the weight has to be written as 18250.0; a body with
        // 18250 would fail although the number is equal.
        QCOMPARE(r[1].body,
                 QByteArray(R"({"operador_id":2,"peso_atual":18250.0,"tipo_camera":"lateral_patio"})"));
        QCOMPARE(r[2].body,
                 QByteArray(R"({"operador_id":2,"etapa_operacao":"PESAGEM_INICIAL","pesagem_id":3,)"
                            R"("tipo_camera":"lateral_patio"})"));
        QCOMPARE(
            r[3].body,
            QByteArray(
                R"({"operador_id":2,"pesagem_id":3,"material_id":9,"classificacao":"Sucata mista",)"
                R"("peso_desconto":50.0,"valor_kg":1.25,"observacoes":"","tipo_camera":"lateral_patio"})"));
        QCOMPARE(r[4].body, QByteArray(R"({"operador_id":2})"));
    }

    void headerChangesAndCancel() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/pesagem/tickets/15", 200, test_vehicle_tickets_detail::kTicket);
        fx.server.onJson("POST", "/api/pesagem/tickets/15/cancelar", 200,
                         test_vehicle_tickets_detail::kTicket);
        SalesLocalDataSource& ds = *fx.dataSource;
        PesagemTicketCabecalho header = test_vehicle_tickets_detail::cabecalho();
        header.motoristaId = 7;
        // The update takes no operator, and its body has no "operador_id", unlike the other ticket
        // writes here.
        QVERIFY(await(ds.updatePesagemTicket(15, header)));
        QVERIFY(await(ds.cancelarPesagemTicket(15, 2, QStringLiteral("Placa errada"))));
        QVERIFY(await(ds.cancelarPesagemTicket(15, 2, std::nullopt)));
        const auto& r = fx.server.requests;
        // Key order differs from the create body: "motorista_id" comes last here, after the names.
        // clienteId wasn't set, so there is no "cliente_id" at all.
        QCOMPARE(
            r[0].body,
            QByteArray(R"({"placa_veiculo":"ABC1D23","placa_carreta":"XYZ9A88","motorista_nome":"Carlos",)"
                       R"("transportadora_nome":"Rota Sul","motorista_id":7})"));
        QCOMPARE(r[1].body, QByteArray(R"({"operador_id":2,"motivo":"Placa errada"})"));
        // Without a reason the "motivo" key is missing altogether; it is not sent as null or as an
        // empty text.
        QCOMPARE(r[2].body, QByteArray(R"({"operador_id":2})"));
    }

    void statuses_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        // Create, weighing and unloading accept 201, while cancel, finish and update turn the same
        // status into "null". The body is a full ticket in all six rows, so the status alone makes
        // the difference.
        QTest::newRow("create 201") << "create" << 201 << "value";
        QTest::newRow("capture 201") << "capture" << 201 << "value";
        QTest::newRow("unload 201") << "unload" << 201 << "value";
        QTest::newRow("cancel 201") << "cancel" << 201 << "null";
        QTest::newRow("finish 201") << "finish" << 201 << "null";
        QTest::newRow("update 201") << "update" << 201 << "null";
        QTest::newRow("fetch 200") << "fetch" << 200 << "value";
        // A reload is a read: anything but the ticket or the server's "none" is its failure.
        QTest::newRow("fetch 201") << "fetch" << 201 << "failed:201";
        // A 404 on a ticket read is the server's "none": the read succeeds and holds no ticket. A
        // 204 is not taken that way and counts as a failed read.
        QTest::newRow("fetch 404") << "fetch" << 404 << "null";
        QTest::newRow("fetch 500") << "fetch" << 500 << "failed:500";
        QTest::newRow("fetchOpen 204") << "fetchOpen" << 204 << "failed:204";
        QTest::newRow("fetchOpen 200") << "fetchOpen" << 200 << "value";
        QTest::newRow("media 201") << "media" << 201 << "true";
        // The photo call reports just true or false, and 204 is false, as it is for deleting a
        // driver.
        QTest::newRow("media 204") << "media" << 204 << "false";
        // A failed ticket write gives an empty result with no status or text, so the caller can't
        // tell a 409 from a 500. Compare the "failed:500" of the reads.
        QTest::newRow("create 500") << "create" << 500 << "null";
        QTest::newRow("update 409") << "update" << 409 << "null";
        QTest::newRow("finish 500") << "finish" << 500 << "null";
        QTest::newRow("media 500") << "media" << 500 << "false";
        QTest::newRow("fetchOpen 404") << "fetchOpen" << 404 << "null";
        QTest::newRow("fetchOpen 500") << "fetchOpen" << 500 << "failed:500";
        QTest::newRow("fetchOpen 503") << "fetchOpen" << 503 << "failed:503";
        // The driver list is a strict read as well: 201 fails it even though the body holds a
        // valid list.
        QTest::newRow("drivers 201") << "drivers" << 201 << "failed:201";
        QTest::newRow("drivers 500") << "drivers" << 500 << "failed:500";
        QTest::newRow("createDriver 201") << "createDriver" << 201 << "value";
        QTest::newRow("createDriver 500") << "createDriver" << 500 << "null";
        // Of 200 and 201 the driver update accepts only 200, whereas creating a driver works with
        // 201 too.
        QTest::newRow("updateDriver 200") << "updateDriver" << 200 << "value";
        QTest::newRow("updateDriver 201") << "updateDriver" << 201 << "null";
        QTest::newRow("deleteDriver 200") << "deleteDriver" << 200 << "true";
        QTest::newRow("deleteDriver 204") << "deleteDriver" << 204 << "false";
    }
    void statuses() {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("*", "/api/pesagem/*", [status](const RecordedRequest& rec) {
            // 204 goes out with an empty body, ahead of the choices below that would attach JSON.
            if (status == 204) return FakeResponse::json(204, {});
            // Driver paths lie under the same prefix as the tickets. This body serves both shapes
            // at once, a single driver through "id" and "nome" and a list through "items", so a
            // row that yields nothing does so because of its status and not its shape.
            if (rec.path.contains("motoristas"))
                return FakeResponse::json(status, R"({"id":7,"nome":"Ana","items":[{"id":7,"nome":"Ana"}]})");
            return FakeResponse::json(status, test_vehicle_tickets_detail::kTicket);
        });
        QCOMPARE(test_vehicle_tickets_detail::runOperation(*fx.dataSource, op), expected);
    }

    void openTicketReportsLostConnection() {
        DataSourceFixture fx;
        fx.signIn();
        // Uses a data source of its own on closedAddress(), not the one of the fixture, so the
        // calls below never reach the fake server.
        SalesLocalDataSource ds(closedAddress());
        const auto open = await(ds.fetchOpenPesagemTicket(2));
        QVERIFY(!open);
        // Status 0 marks a failure where no HTTP answer arrived. Any status the server did send is
        // reported as such, for example 500 in the tables above.
        QCOMPARE(open.failure().statusCode, 0);
        QCOMPARE(open.error(),
                 QStringLiteral("Não foi possível consultar o ticket aberto. Tente novamente."));
        const auto reload = await(ds.fetchPesagemTicket(15));
        QVERIFY(!reload);
        QCOMPARE(reload.error(), QStringLiteral("Não foi possível consultar o ticket. Tente novamente."));
        // The photo call returns plain false on a lost connection; there is no error text to
        // check.
        QVERIFY(!await(ds.registrarMidiaPesagemTicket(15, 2, "x", std::nullopt, "y")));
    }

    // The open ticket decides whether a truck gets a new one, the reload what the screen shows:
    // a server error, a proxy's 503 page or its 200 page is the read's failure, never "no ticket".
    void ticketReadsFailOnAnUnreadAnswer_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        // Builds the same four rows for both reads, so the reload and the open-ticket query are
        // held to the same rule.
        for (const char* op : {"fetch", "fetchOpen"}) {
            const QByteArray o(op);
            // newRow takes a C string and copies it, so the temporary QByteArray only needs to
            // last until the end of this statement.
            QTest::newRow(QByteArray(o + " 500").constData()) << QString::fromLatin1(op) << 500;
            QTest::newRow(QByteArray(o + " 503").constData()) << QString::fromLatin1(op) << 503;
            // The status column also carries constants such as test::kProxyPage, so a row picks a
            // kind of answer and not just an HTTP code.
            QTest::newRow(QByteArray(o + " proxy 200 page").constData())
                << QString::fromLatin1(op) << test::kProxyPage;
            // The counter-check: with a good ticket the same route and call must give "value", so
            // the failing rows fail because of their answer.
            QTest::newRow(QByteArray(o + " 200").constData()) << QString::fromLatin1(op) << test::kAnswered;
        }
    }
    void ticketReadsFailOnAnUnreadAnswer() {
        QFETCH(QString, op);
        QFETCH(int, status);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/pesagem/tickets/*", [status](const RecordedRequest&) {
            return status == test::kAnswered ? FakeResponse::json(200, test_vehicle_tickets_detail::kTicket)
                                             : test::failingAnswer(status);
        });
        // failedStatusOf turns the row's value into the status the failure should report, since
        // that value need not be an HTTP status itself.
        const QString expected =
            status == test::kAnswered
                ? QStringLiteral("value")
                : QStringLiteral("failed:") + QString::number(test::failedStatusOf(status));
        QCOMPARE(test_vehicle_tickets_detail::runOperation(*fx.dataSource, op), expected);
    }

    void ticketShapes_data() {
        QTest::addColumn<QByteArray>("answer");
        // False means that the read succeeded but found no ticket in the answer. It doesn't mean a
        // failed read; that the read is good is checked for each row.
        QTest::addColumn<bool>("read");
        QTest::addColumn<qint64>("ticketId");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("pesagens");
        QTest::addColumn<double>("pesoAnterior");
        // When both are present the inner "ticket" wins: the id is 15, and the outer 99 is
        // ignored.
        QTest::newRow("ticket object") << QByteArray(R"({"ticket":{"id":15,"status":"ABERTO"},"id":99})")
                                       << true << qint64(15) << "ABERTO" << 0 << 0.0;
        // Without a "ticket" key the answer itself is taken as the ticket. The id may be text, so
        // "16" is read as 16. A null "ticket" in the next row falls back the same way.
        QTest::newRow("no ticket: the answer itself")
            << QByteArray(R"({"id":"16","status":"PESADO"})") << true << qint64(16) << "PESADO" << 0 << 0.0;
        QTest::newRow("null ticket") << QByteArray(R"({"ticket":null,"id":17})") << true << qint64(17) << ""
                                     << 0 << 0.0;
        // A "ticket" that is present but is neither an object nor null gives no ticket; there is
        // no fallback to the outer answer here.
        QTest::newRow("ticket as text fails")
            << QByteArray(R"({"ticket":"15"})") << false << qint64(0) << "" << 0 << 0.0;
        // An id is never rounded. 15.5 gives 0, and so does 15.0 in the next row, because a number
        // written with a decimal point isn't accepted as an id.
        QTest::newRow("fractional id")
            << QByteArray(R"({"ticket":{"id":15.5}})") << true << qint64(0) << "" << 0 << 0.0;
        QTest::newRow("id written with a decimal point")
            << QByteArray(R"({"ticket":{"id":15.0}})") << true << qint64(0) << "" << 0 << 0.0;
        // An unreadable id doesn't lose the ticket; it is kept with id 0. A numeric status is
        // turned into text, so 3 becomes "3".
        QTest::newRow("unreadable id")
            << QByteArray(R"({"ticket":{"id":"abc","status":3}})") << true << qint64(0) << "3" << 0 << 0.0;
        // Entries that aren't objects are skipped one by one: of {"id":1}, 2, "x" and {"id":3} two
        // remain.
        QTest::newRow("non-object weighings skipped")
            << QByteArray(R"({"id":1,"pesagens":[{"id":1},2,"x",{"id":3}],"peso_anterior":7})") << true
            << qint64(1) << "" << 2 << 7.0;
        // "pesagens" as an object counts as no weighings, while the rest of the answer is still
        // read: "12,5" gives 12.5. Unreadable or null weights give 0.0.
        QTest::newRow("weighings not a list")
            << QByteArray(R"({"id":1,"pesagens":{"id":1},"peso_anterior":"12,5"})") << true << qint64(1) << ""
            << 0 << 12.5;
        QTest::newRow("unreadable weight")
            << QByteArray(R"({"id":1,"peso_anterior":"abc"})") << true << qint64(1) << "" << 0 << 0.0;
        QTest::newRow("null weight") << QByteArray(R"({"id":1,"peso_anterior":null})") << true << qint64(1)
                                     << "" << 0 << 0.0;
        QTest::newRow("answer is a list") << QByteArray("[1]") << false << qint64(0) << "" << 0 << 0.0;
    }
    void ticketShapes() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, read);
        QFETCH(qint64, ticketId);
        QFETCH(QString, status);
        QFETCH(int, pesagens);
        QFETCH(double, pesoAnterior);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/pesagem/tickets/15", 200, answer);
        const auto reloaded = await(fx.dataSource->fetchPesagemTicket(15));
        QVERIFY(reloaded);
        // The reference points into reloaded, a named local that lives to the end of the slot.
        // Binding it to value() of a temporary would leave it dangling.
        const std::optional<PesagemTicketOperacional>& ticket = reloaded.value();
        QCOMPARE(ticket.has_value(), read);
        // Stops here when no ticket was expected, since the checks below dereference the optional.
        if (!read) return;
        QCOMPARE(ticket->ticketId(), ticketId);
        QCOMPARE(ticket->status(), status);
        QCOMPARE(ticket->pesagens.size(), pesagens);
        QCOMPARE(ticket->pesoAnterior, pesoAnterior);
    }

    void driverList() {
        DataSourceFixture fx;
        fx.signIn();
        // Seven entries, of which two survive. Id 0, id "abc", id 12.0, a name of blanks and the
        // bare "x" are each dropped without failing the list; "7" is read as 7 and " Ana " is
        // trimmed.
        fx.server.onJson(
            "GET", "/api/pesagem/motoristas", 200,
            R"({"items":[{"id":0,"nome":"Zero"},{"id":"abc","nome":"Texto"},{"id":12.0,"nome":"Real"},)"
            R"({"id":5,"nome":"   "},"x",{"id":"7","nome":" Ana ","cpf":"123","telefone":null},)"
            R"({"id":8,"nome":"Bruno","placa_veiculo_padrao":"ABC1D23"}]})");
        const auto drivers = await(fx.dataSource->fetchMotoristasResult(500)).value();
        QCOMPARE(fx.server.requests[0].query.query(), QStringLiteral("limit=500"));
        QCOMPARE(drivers.size(), 2);
        // A null "telefone" and a missing plate both end up as nullopt, so the caller sees no
        // difference between them.
        QCOMPARE(drivers[0], (MotoristaItem{7, "Ana", QString("123"), std::nullopt, std::nullopt}));
        QCOMPARE(drivers[1], (MotoristaItem{8, "Bruno", std::nullopt, std::nullopt, QString("ABC1D23")}));
        // Without an argument the limit is 200. It is sent explicitly and not left to the server.
        await(fx.dataSource->fetchMotoristasResult());
        QCOMPARE(fx.server.requests[1].query.query(), QStringLiteral("limit=200"));
    }

    // Which of these are an answer with no driver and which no answer at all.
    void driverListShapes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("failed");
        // Missing or null "items" means an empty list, even next to "total":3. Any other non-list,
        // or a bare list as the whole answer, is a failed read.
        QTest::newRow("items missing") << 200 << QByteArray(R"({"total":3})") << false;
        QTest::newRow("items null") << 200 << QByteArray(R"({"items":null})") << false;
        QTest::newRow("items text") << 200 << QByteArray(R"({"items":"none"})") << true;
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":7,"nome":"Ana"}])") << true;
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})") << true;
    }
    void driverListShapes() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, failed);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/pesagem/motoristas", status, answer);
        const ReadResult<QList<MotoristaItem>> read = await(fx.dataSource->fetchMotoristasResult());
        QCOMPARE(!read.ok(), failed);
        // Each successful row has to be empty, because no row offers a driver that should be
        // accepted: the one in the bare list must be lost together with its failed read.
        if (read)
            QVERIFY(read->isEmpty());
        else
            QCOMPARE(read.error(),
                     QStringLiteral("Não foi possível consultar os motoristas. Tente novamente."));
    }

    void driverBodies() {
        DataSourceFixture fx;
        fx.signIn();
        // Create answers with the driver inside "motorista" and update with the bare driver; both
        // must be read as a driver.
        fx.server.onJson("POST", "/api/pesagem/motoristas", 201, R"({"motorista":{"id":9,"nome":"Ana"}})");
        fx.server.onJson("PATCH", "/api/pesagem/motoristas/9", 200, R"({"id":9,"nome":"Ana"})");
        SalesLocalDataSource& ds = *fx.dataSource;
        // On create, blank fields are dropped from the body and only the name remains. The next
        // call shows the filled case: values are trimmed and the plate is also put in upper case,
        // " abc1d23 " to "ABC1D23".
        QVERIFY(await(ds.createMotorista(" Ana ", "  ", "", " ")));
        QVERIFY(await(ds.createMotorista("Ana", " 123 ", " 5199 ", " abc1d23 ")));
        QVERIFY(await(ds.updateMotorista(9, " Ana ", "  ", "", " ")));
        const auto& r = fx.server.requests;
        QCOMPARE(r[0].body, QByteArray(R"({"nome":"Ana"})"));
        QCOMPARE(
            r[1].body,
            QByteArray(R"({"nome":"Ana","cpf":"123","telefone":"5199","placa_veiculo_padrao":"ABC1D23"})"));
        // Update treats the same blanks differently from create: they are sent as "", so the
        // request names each field explicitly instead of omitting it.
        QCOMPARE(r[2].body, QByteArray(R"({"nome":"Ana","cpf":"","telefone":"","placa_veiculo_padrao":""})"));
    }

    void createdDriverShapes_data() {
        QTest::addColumn<QByteArray>("answer");
        // -1 marks a row in which no driver may come back.
        QTest::addColumn<qint64>("id");
        // The inner driver wins over the outer id 1. With a null "motorista" the answer itself is
        // read, but with text in that key it isn't, although an outer id 12 is there.
        QTest::newRow("inner motorista")
            << QByteArray(R"({"motorista":{"id":9,"nome":"Ana"},"id":1})") << qint64(9);
        QTest::newRow("the answer itself") << QByteArray(R"({"id":10,"nome":"Ana"})") << qint64(10);
        QTest::newRow("null motorista")
            << QByteArray(R"({"motorista":null,"id":11,"nome":"Ana"})") << qint64(11);
        QTest::newRow("motorista as text") << QByteArray(R"({"motorista":"ok","id":12})") << qint64(-1);
    }
    void createdDriverShapes() {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, id);
        DataSourceFixture fx;
        fx.signIn();
        // Answers with 200 where the other create tests use 201; both statuses are accepted.
        fx.server.onJson("POST", "/api/pesagem/motoristas", 200, answer);
        const auto driver = await(fx.dataSource->createMotorista("Ana", "", "", ""));
        if (id < 0) {
            QVERIFY(!driver);
        } else {
            QVERIFY(driver);
            QCOMPARE(driver->id, id);
        }
    }

    void driverWriteErrors_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // Contains both texts, so the rows using it prove that "message" is preferred to "error".
        const QByteArray both = R"({"message":"CPF ja cadastrado","error":"conflict"})";
        const QByteArray error = R"({"error":"Motorista em uso"})";
        QTest::newRow("update message first") << "updateDriver" << both << "api:CPF ja cadastrado";
        QTest::newRow("update error") << "updateDriver" << error << "api:Motorista em uso";
        // "detail" is not among the keys that are read, so the outcome falls back to the status,
        // as it does for a body that isn't JSON.
        QTest::newRow("update no text") << "updateDriver" << QByteArray(R"({"detail":"x"})") << "http:409";
        QTest::newRow("update plain text") << "updateDriver" << QByteArray("conflito") << "http:409";
        QTest::newRow("delete message") << "deleteDriver" << both << "api:CPF ja cadastrado";
        QTest::newRow("delete plain text") << "deleteDriver" << QByteArray("conflito") << "http:409";
        // Creating a driver drops the server's text: the same body that gives "api:CPF ja
        // cadastrado" on update yields a plain "null" here.
        QTest::newRow("create swallows") << "createDriver" << both << "null";
        QTest::newRow("create swallows plain text") << "createDriver" << QByteArray("conflito") << "null";
    }
    void driverWriteErrors() {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        // The "*" follows "motoristas" without a slash, so the pattern covers the bare path used
        // by create as well as the path with a driver id used by update and delete.
        fx.server.on("*", "/api/pesagem/motoristas*",
                     [body](const RecordedRequest&) { return FakeResponse::guessed(409, body); });
        QCOMPARE(test_vehicle_tickets_detail::runOperation(*fx.dataSource, op), expected);
    }
};

// Registration and the moc include stand after the class because both need its complete
// definition.
VK_TEST_CLASS(VehicleTicketsOpsTest)
#include "test_vehicle_tickets_ops.moc"
