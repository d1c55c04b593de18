/*
 * Drives the truck, plate-lookup and price-table calls of SalesLocalDataSource against the
 * fixture's fake server and checks both ends: the request that was recorded and the result that
 * came back. Some tests script a route with JSON and inspect the parsed objects; others feed rows
 * of status and body through outcomeOf, which flattens a result to text so that one test body
 * covers many cases. A test that talks to the server builds its own fixture and signs in before
 * its first call, so requests[0] is that test's own first request. The plate key from
 * SalesTrucksOps is pinned separately, because search, writes and lookup all send it.
 */
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/json_members.h"
#include "support/outcome.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::member;
using vk::test::num;
using vk::test::outcomeOf;
using vk::test::RecordedRequest;
using vk::test::str;

namespace test_trucks_detail {

// Sets the plate and owner type and leaves the other fields at their defaults, so a body built
// from it also shows that unset fields are left out.
CaminhaoDados plateOnly(const QString& plate, const QString& owner) {
    CaminhaoDados d;
    d.placa = plate;
    d.proprietarioTipo = owner;
    return d;
}

// Turns a row's op name into one call with fixed arguments and returns its outcome as text:
// "value", "null", "true", "list:1", "api:<text>" or "http:<status>". The names must match those
// in the data rows; an unmatched name ends the process through qFatal, so a typo can't pass as a
// result.
QString runOperation(SalesLocalDataSource& ds, const QString& op) {
    if (op == "create") return outcomeOf(ds.createCaminhao(plateOnly("ABC1D23", "EMPRESA")));
    if (op == "update") return outcomeOf(ds.updateCaminhao(3, plateOnly("ABC1D23", "EMPRESA")));
    if (op == "delete") return outcomeOf(ds.softDeleteCaminhao(3));
    if (op == "list") return outcomeOf(ds.listCaminhoesResult());
    if (op == "lookup") return outcomeOf(ds.consultarVeiculoPorPlaca("ABC1D23"));
    if (op == "brands") return outcomeOf(ds.listFipeMarcas("caminhoes"));
    qFatal("unknown operation");
}

}  // namespace test_trucks_detail

// Qt Test runs each private slot as a test. A slot ending in _data instead fills the table for the
// slot of the same name without that suffix, which then runs once per row.
class TrucksOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void plateKey_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::newRow("lower case, hyphen, blanks around") << " abc-1d23 "
                                                           << "ABC1D23";
        QTest::newRow("dot and blank inside") << "abc.1d 23"
                                              << "ABC1D23";
        // An accented letter is removed, not folded to its base letter: "ábc1d23" becomes "BC1D23"
        // with six characters, not "ABC1D23".
        QTest::newRow("accented letter dropped") << "ábc1d23"
                                                 << "BC1D23";
        // Nothing usable is left, so the key is empty. findTruckByPlate shows that such a key is
        // never sent to the server.
        QTest::newRow("only punctuation") << " - . "
                                          << "";
    }
    void plateKey() {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QCOMPARE(SalesTrucksOps::normalizarPlaca(typed), key);
    }

    // The server's list is not taken as the match; the plates in it are compared again by key. Id
    // 1 is only a prefix of the wanted plate, id 2 has a null plate, "x" is no object, and id 3
    // matches because "abc-1d23" and " abc1d23 " both give ABC1D23.
    void findTruckByPlate() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson(
            "GET", "/api/balanceiro/caminhoes", 200,
            R"({"items":[{"id":1,"placa":"ABC1D2"},{"id":2,"placa":null},"x",{"id":3,"placa":"abc-1d23"}]})");
        SalesLocalDataSource& ds = *fx.dataSource;
        const auto truck = await(ds.findCaminhaoByPlaca(" abc1d23 ")).value();
        QVERIFY(truck);
        QCOMPARE(num(*truck, "id"), 3);
        QCOMPARE(fx.server.requests[0].query.query(), QStringLiteral("ativos=1&q=ABC1D23"));
        // The server answers with the same four entries, but none has this key, so the read
        // succeeds and holds no truck.
        QVERIFY(!await(ds.findCaminhaoByPlaca("XYZ9999")).value());
        // " -- " has an empty key, so the answer is "no truck" without a request. That is why the
        // count below stays at 2 after three searches.
        QVERIFY(!await(ds.findCaminhaoByPlaca(" -- ")).value());
        QCOMPARE(fx.server.requests.size(), 2);
        // A blank search text counts as no filter: the q parameter is left out and just ativos=1
        // is sent.
        await(ds.listCaminhoesResult(QStringLiteral("  ")));
        QCOMPARE(fx.server.requests.last().query.query(), QStringLiteral("ativos=1"));
    }

    // A register the server could not give is no "plate not registered".
    void plateSearchFailsWithTheRegister() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/balanceiro/caminhoes", 500, R"({"error":"x"})");
        const auto found = await(fx.dataSource->findCaminhaoByPlaca("ABC1D23"));
        // This tests the outer result. For a plate that isn't in the register the outer result is
        // good and the truck inside it is empty, as in findTruckByPlate.
        QVERIFY(!found);
        QCOMPARE(found.failure().statusCode, 500);
    }

    // The checked read tells a failed read (another status, an answer that is no object) from
    // an empty register.
    void checkedTruckList_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("listed");  // -1: a failure
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})") << -1;
        // A bare list fails despite status 200 and a valid truck inside it, because the trucks
        // have to sit under "items".
        QTest::newRow("no object") << 200 << QByteArray(R"([{"placa":"ABC1D23"}])") << -1;
        QTest::newRow("none") << 200 << QByteArray(R"({"items":[]})") << 0;
        QTest::newRow("one") << 200 << QByteArray(R"({"items":[{"id":5,"placa":"ABC1D23"}]})") << 1;
    }
    void checkedTruckList() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, listed);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/balanceiro/caminhoes", status, answer);
        const ReadResult<QList<JsonObject>> read = await(fx.dataSource->listCaminhoesResult());
        QCOMPARE(read.ok(), listed >= 0);
        // The list may be read only after success. On failure the text is the same fixed sentence
        // for a 500 and for a wrong shape, and the server's own "x" doesn't appear in it.
        if (read)
            QCOMPARE(read->size(), listed);
        else
            QCOMPARE(read.error(),
                     QStringLiteral("Não foi possível consultar os caminhões. Tente novamente."));
    }

    void truckBodies() {
        DataSourceFixture fx;
        fx.signIn();
        // The two answers differ in shape on purpose of the test: create wraps the truck in
        // "item", update returns it bare. Both must come back as the truck itself.
        fx.server.onJson("POST", "/api/balanceiro/caminhoes", 201,
                         R"({"item":{"id":3,"placa":"ABC1D23"},"ok":true})");
        fx.server.onJson("PATCH", "/api/balanceiro/caminhoes/3", 200, R"({"id":3,"placa":"ABC1D23"})");
        SalesLocalDataSource& ds = *fx.dataSource;
        const auto created = await(ds.createCaminhao(test_trucks_detail::plateOnly("abc-1d23", " empresa ")));
        QCOMPARE(num(*created, "id"), 3);
        // "ok" stands beside "item" in the answer, so its absence shows that the inner object was
        // returned and not the whole answer.
        QVERIFY(!created->json().contains("ok"));

        // Covers the clean-up of each kind of field: " Truck azul " and " Joao " are trimmed,
        // "cliente" becomes "CLIENTE", and the blank marca and the empty observacoes are left out
        // of the body.
        CaminhaoDados full = test_trucks_detail::plateOnly("abc1d23", "cliente");
        full.descricao = " Truck azul ";
        full.modelo = "Atego";
        full.clienteNome = " Joao ";
        full.marca = "  ";
        full.ano = 2014;
        full.capacidadeKg = 14500.5;
        full.tipoVeiculo = "caminhao";
        full.observacoes = "";
        const auto changed = await(ds.updateCaminhao(3, full));
        QCOMPARE(str(*changed, "placa"), QStringLiteral("ABC1D23"));
        const auto& r = fx.server.requests;
        // Bodies are compared byte for byte, so key order and number format count as well as the
        // values. Index 0 is the create and index 1 the update, in call order.
        QCOMPARE(r[0].body, QByteArray(R"({"placa":"ABC1D23","proprietario_tipo":"EMPRESA"})"));
        QCOMPARE(r[1].body, QByteArray(R"({"placa":"ABC1D23","descricao":"Truck azul","modelo":"Atego",)"
                                       R"("proprietario_tipo":"CLIENTE","cliente_nome":"Joao","ano":2014,)"
                                       R"("capacidade_kg":14500.5,"tipo_veiculo":"caminhao"})"));
    }

    void truckOutcomes_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray truck = R"({"id":3,"placa":"ABC1D23"})";
        // Holds both texts, so a row using it shows which one wins: "message" comes before
        // "error".
        const QByteArray both = R"({"message":"Placa ja cadastrada","error":"conflict"})";
        QTest::newRow("create 201") << "create" << 201 << truck << "value";
        QTest::newRow("create 200") << "create" << 200 << truck << "value";
        // The accepted status depends on the call. Create takes 200 and 201, update takes 200 but
        // not 201; another success status gives "null" even though the body holds a valid truck.
        QTest::newRow("create 202") << "create" << 202 << truck << "null";
        QTest::newRow("update 201") << "update" << 201 << truck << "null";
        QTest::newRow("update 200") << "update" << 200 << truck << "value";
        QTest::newRow("delete 200") << "delete" << 200 << truck << "true";
        // Delete reports true for 200 but false for 204, so an answer without content doesn't
        // count as done.
        QTest::newRow("delete 204") << "delete" << 204 << QByteArray() << "false";
        QTest::newRow("create message") << "create" << 409 << both << "api:Placa ja cadastrada";
        QTest::newRow("update error")
            << "update" << 409 << QByteArray(R"({"error":"Inativo"})") << "api:Inativo";
        // With neither "message" nor "error" to show, or with a body that isn't JSON as in the
        // next row, the outcome falls back to the HTTP status.
        QTest::newRow("delete no text") << "delete" << 409 << QByteArray(R"({"ok":false})") << "http:409";
        QTest::newRow("create plain text") << "create" << 502 << QByteArray("Bad gateway") << "http:502";
        QTest::newRow("brands items")
            << "brands" << 200 << QByteArray(R"({"items":[{"codigo":"21","nome":"Volvo"},1]})") << "list:1";
        // Brands are read more loosely than a created truck: 202 is accepted here. A bare list, or
        // "items" that is no list, gives an empty list and not a failure, unlike the checked truck
        // list.
        QTest::newRow("brands 202 items")
            << "brands" << 202 << QByteArray(R"({"items":[{"codigo":"21"}]})") << "list:1";
        QTest::newRow("brands bare list")
            << "brands" << 200 << QByteArray(R"([{"codigo":"21"}])") << "list:0";
        QTest::newRow("brands items not a list")
            << "brands" << 200 << QByteArray(R"({"items":{"codigo":"21"}})") << "list:0";
        // The brand read ignores the server's "error" text and reports the status alone.
        QTest::newRow("brands 500") << "brands" << 500 << QByteArray(R"({"error":"fora"})") << "http:500";
    }
    void truckOutcomes() {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        // One wildcard route answers whichever method and path the op uses. The lambda copies
        // status and body, so the stored handler doesn't depend on the locals of this slot.
        fx.server.on("*", "/api/balanceiro/*",
                     [=](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        QCOMPARE(test_trucks_detail::runOperation(*fx.dataSource, op), expected);
    }

    void plateLookup_data() {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("requests");
        // "ab-c12" gives the key ABC12, five characters, which is refused before any request; the
        // 200 in this row is never served. "abc-123" in the next row gives ABC123, and six
        // characters are enough.
        QTest::newRow("5-character key")
            << "ab-c12" << 200 << QByteArray() << "api:Informe uma placa válida." << 0;
        QTest::newRow("6-character key")
            << "abc-123" << 200 << QByteArray(R"({"item":{"marca":"Volvo"}})") << "value" << 1;
        // The vehicle must sit under "item". Bare fields in a 200 answer give an empty result, not
        // an error.
        QTest::newRow("no item object")
            << "ABC1D23" << 200 << QByteArray(R"({"marca":"Volvo"})") << "null" << 1;
        // A 503 gets the FIPE_SUGERIDA prefix although the body carries no fipe_sugerida flag.
        // With a 404 it is the flag that adds the prefix, and "Consulta falhou" fills in when the
        // server sent no text.
        QTest::newRow("503 message") << "ABC1D23" << 503 << QByteArray(R"({"message":"Servico fora"})")
                                     << "api:FIPE_SUGERIDA|Servico fora" << 1;
        QTest::newRow("404 suggestion only") << "ABC1D23" << 404 << QByteArray(R"({"fipe_sugerida":true})")
                                             << "api:FIPE_SUGERIDA|Consulta falhou" << 1;
        QTest::newRow("404 error") << "ABC1D23" << 404 << QByteArray(R"({"error":"Placa nao encontrada"})")
                                   << "api:Placa nao encontrada" << 1;
        // The flag counts only as the JSON value true. As the string "true" it is ignored, so the
        // message comes back without the prefix.
        QTest::newRow("suggestion must be true")
            << "ABC1D23" << 404 << QByteArray(R"({"fipe_sugerida":"true","message":"m"})") << "api:m" << 1;
        QTest::newRow("404 plain text") << "ABC1D23" << 404 << QByteArray("not found") << "http:404" << 1;
    }
    void plateLookup() {
        QFETCH(QString, plate);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QFETCH(int, requests);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/balanceiro/veiculos/consulta-placa/*",
                     [=](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        QCOMPARE(outcomeOf(fx.dataSource->consultarVeiculoPorPlaca(plate)), expected);
        QCOMPARE(fx.server.requests.size(), requests);
        // With no request expected the list is empty and must not be indexed. Otherwise the path
        // ends in the key, not the typed text: "abc-123" is asked for as ABC123.
        if (requests)
            QCOMPARE(fx.server.requests[0].rawPath,
                     QStringLiteral("/api/balanceiro/veiculos/consulta-placa/") +
                         SalesTrucksOps::normalizarPlaca(plate));
    }

    // Brand and model codes go into the path, one level deeper per step, while the vehicle type
    // goes into the query as "tipo" on both calls.
    void priceTablePaths() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/balanceiro/veiculos/fipe/marcas/21/modelos", 200,
                         R"({"items":[{"codigo":"5940","nome":"FH 540"}]})");
        fx.server.onJson("GET", "/api/balanceiro/veiculos/fipe/marcas/21/modelos/5940/anos", 200,
                         R"({"items":[{"codigo":"2014-3","nome":"2014 Diesel"}]})");
        SalesLocalDataSource& ds = *fx.dataSource;
        const auto models = await(ds.listFipeModelos("21", "caminhoes"));
        // value(0) gives a default object on an empty list, so a lost item fails the comparison
        // instead of indexing out of range.
        QCOMPARE(str(models.value(0), "nome"), QStringLiteral("FH 540"));
        const auto years = await(ds.listFipeAnos("21", "5940", "caminhoes"));
        QCOMPARE(str(years.value(0), "codigo"), QStringLiteral("2014-3"));
        QCOMPARE(fx.server.requests[0].query.query(), QStringLiteral("tipo=caminhoes"));
        QCOMPARE(fx.server.requests[1].query.query(), QStringLiteral("tipo=caminhoes"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included here, after the
// complete class definition.
VK_TEST_CLASS(TrucksOpsTest)
#include "test_trucks_ops.moc"
