/*
 * Runs the time clock calls of the sales data source against a scripted server: importing punches,
 * keeping clocks and employee links, changing the status of a punch, and reading and saving
 * journeys and rosters. The tests pin request bodies byte for byte, so key order, left-out keys
 * and trimmed texts are part of what is checked. The acting user comes from AuthPreferences and
 * not from an argument; a test that expects "usuario" in a body must call actAs after building the
 * fixture and before the write. Reads keep three outcomes apart: a value, a successful read of
 * nothing, and a failure. Several tests read fx.server.requests by index and so depend on the
 * order of their own calls.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_support.h"
#include "services/ponto/evo_afd_parser.h"
#include "services/ponto/henry_registros_parser.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_time_clock_detail {

using Query = QList<QPair<QString, QString>>;

// Full decoding turns escaped blanks and colons back into plain text, so a test can write
// "2026-03-01 00:00:00" as it reads. The result is a list of pairs, which makes the order of the
// parameters count in a comparison.
Query queryOf(const RecordedRequest& r) {
    return r.query.queryItems(QUrl::FullyDecoded);
}

// The body is decoded as UTF-8, so accented reasons such as "esqueceu o crachá" can be compared
// with a plain literal.
QString bodyOf(const RecordedRequest& r) {
    return QString::fromUtf8(r.body);
}

QString dump(const JsonObject& o) {
    return QString::fromUtf8(dumpJson(o.json()));
}

QString dump(const std::optional<JsonObject>& o) {
    return o ? dump(*o) : QStringLiteral("<none>");
}

JsonObject object(const char* text) {
    return JsonObject(parseJson(QByteArray(text)));
}

// The acting user as the session store holds it after a login (call after the fixture exists).
void actAs(std::optional<qint64> id, std::optional<QString> login) {
    // Either half may be left out, and the body of a later write then carries only the other one:
    // a login alone gives "usuario" without "usuario_id".
    if (id) vk::test::await(AuthPreferences::saveUserId(int(*id)));
    if (login) {
        vk::test::await(AuthPreferences::setRememberMe(true));
        vk::test::await(AuthPreferences::saveCredentials(*login, QStringLiteral("x")));
    }
}

}  // namespace test_time_clock_detail

// Each row of a data table gets a new fixture, because the fixture is a local of the test body.
// What one row registers, sends or stores in the fixture's server does not reach the next.
class TimeClockOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The punches go as their clock reader wrote them, with the clock's server id last: the
    // bytes the server always received for a Henry listing and an AFD file.
    void importSendsTheRecordsUnchanged() {
        DataSourceFixture fx;
        fx.signIn();
        // The count comes as the text "7" and must still be read as the number 7.
        fx.server.onJson("POST", "/api/ponto/registros", 201, R"({"inseridos":"7","duplicados":1})");
        // The first line splits at the brackets into nsr 981, matricula 12, the time and the mode
        // 3. The second has no such fields, yet it holds a date and time, so it becomes a record
        // with just data_hora and raw_payload.
        QList<PontoRegistro> records = HenryRegistrosParser::parseResposta(
            QStringLiteral("981]12]02/03/2026 07:58]3\nlido 02/03/2026 12:01"));
        // The first AFD line holds the employee and the second the punch. In the second,
        // "0000000313" reads as nsr 31 followed by type 3. Both lines carry 11122233344, which is
        // how the punch gets the name "Ana Lima". The time is expected as written, 12:01:00, and
        // the closing "ABCD" survives only in raw_payload.
        records +=
            EvoAfdParser::parse(QStringLiteral("0000000255"
                                               "2026-03-01T07:00:00-0300"
                                               "I"
                                               "11122233344"
                                               " Ana Lima 1\r\n"
                                               "0000000313"
                                               "2026-03-02T12:01:00+0000"
                                               "11122233344"
                                               "ABCD"));
        // Two records come from the Henry listing and one from the AFD text: the employee line
        // supplies a name but is no punch itself.
        QCOMPARE(records.size(), 3);
        // The middle record is left without a clock on purpose of contrast: its body then has no
        // ponto_dispositivo_id, while the other two end with it.
        records[0].dispositivoId = 3;
        records[2].dispositivoId = 3;
        // The expected body keeps the key order of each reader: matricula_ponto comes first in the
        // Henry record, data_hora in the AFD one. The final replace turns every single quote into
        // a double one, so no expected value may contain a single quote of its own.
        QCOMPARE(vk::test::await(fx.dataSource->importPontoRegistros(records)), std::optional<qint64>(7));
        // Expected maps are written with single quotes.
        QCOMPARE(
            test_time_clock_detail::bodyOf(fx.server.requests.first()),
            QString::fromLatin1("{'registros':[{'matricula_ponto':'12','data_hora':'2026-03-02 07:58:00',"
                                "'modo_identificacao':'3','tipo_registro':'marcacao','nsr':981,"
                                "'raw_payload':'981]12]02/03/2026 07:58]3','ponto_dispositivo_id':3},"
                                "{'data_hora':'2026-03-02 12:01:00','raw_payload':'lido 02/03/2026 12:01'},"
                                "{'data_hora':'2026-03-02 12:01:00','matricula_ponto':'11122233344',"
                                "'cpf_ponto':'11122233344','nome_funcionario':'Ana Lima','tipo_registro':'3',"
                                "'nsr':31,'raw_payload':'00000003132026-03-02T12:01:00+000011122233344ABCD',"
                                "'ponto_dispositivo_id':3}]}")
                .replace(QLatin1Char('\''), QLatin1Char('"')));
    }

    void importCount_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("count");  // -1: the upload failed
        QTest::newRow("integer") << 200 << QByteArray(R"({"inseridos":4})") << qint64(4);
        // A 12.0 is not taken as a count although the text "7" is in the import test above. The
        // upload still succeeded, so the result is 0 and not a failure.
        QTest::newRow("real is not an integer literal")
            << 200 << QByteArray(R"({"inseridos":12.0})") << qint64(0);
        QTest::newRow("missing") << 200 << QByteArray(R"({"ok":true})") << qint64(0);
        // An answer that is no map has no count to give, which again is 0 inserted and not a
        // failed upload.
        QTest::newRow("list") << 200 << QByteArray(R"([{"inseridos":4}])") << qint64(0);
        QTest::newRow("server error") << 500 << QByteArray(R"({"inseridos":4})") << qint64(-1);
        // The body says 0 inserted, but a refused upload must not look like a successful one that
        // added nothing.
        QTest::newRow("refused") << 422 << QByteArray(R"({"inseridos":0})") << qint64(-1);
    }
    void importCount() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(qint64, count);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/ponto/registros", status, answer);
        // One record is enough, but there must be one: an empty list is answered with 0 without
        // asking the server, and the rows would not be tested.
        const QList<PontoRegistro> records{
            PontoRegistro::fromJson(test_time_clock_detail::object(R"({"nsr":1})"))};
        // The table uses -1 for a failure; it becomes an empty optional, which is what the import
        // returns then.
        const std::optional<qint64> expected = count < 0 ? std::nullopt : std::optional<qint64>(count);
        QCOMPARE(vk::test::await(fx.dataSource->importPontoRegistros(records)), expected);
    }

    // Nothing to send is a success with a count of 0, told apart from the empty optional of a
    // failed upload.
    void importOfNothingSendsNothing() {
        DataSourceFixture fx;
        fx.signIn();
        QCOMPARE(vk::test::await(fx.dataSource->importPontoRegistros({})), std::optional<qint64>(0));
        QVERIFY(fx.server.requests.isEmpty());
    }

    void devices() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/ponto/dispositivos", 200,
                         R"({"ok":true,"item":{"id":3,"nome":"Portaria"}})");
        // The bare number 1 in the list is no device and is dropped, so two of the three entries
        // are read.
        fx.server.onJson("GET", "/api/ponto/dispositivos", 200, R"({"items":[{"id":3},1,{"id":4}]})");
        fx.server.onJson("DELETE", "/api/ponto/dispositivos/3", 200, "{}");
        PontoDispositivoConfig portaria;
        portaria.id = QStringLiteral("d-1");
        portaria.nome = QStringLiteral("Portaria");
        portaria.host = QStringLiteral("10.0.0.5");
        const auto saved = vk::test::await(fx.dataSource->upsertPontoDispositivo(portaria));
        QVERIFY(saved);
        // A device has two ids. The server's own number arrives in apiId, while the id field holds
        // the local text sent as local_id.
        QCOMPARE(saved->dispositivo.apiId, std::optional<qint64>(3));
        QCOMPARE(saved->dispositivo.nome, QStringLiteral("Portaria"));
        // The save sends what the device's own toJson gives, without adding the acting user or
        // anything else.
        QCOMPARE(fx.server.requests.first().body, portaria.toJson().toBytes());
        QCOMPARE(vk::test::await(fx.dataSource->fetchPontoDispositivos()).value().size(), 2);
        QVERIFY(vk::test::await(fx.dataSource->deletePontoDispositivo(3)));
        QVERIFY(!vk::test::await(fx.dataSource->deletePontoDispositivo(4)));  // 404
    }

    // The device goes as the device service always sent it, byte for byte.
    void deviceWriteBody_data() {
        QTest::addColumn<bool>("completo");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("every field")
            << true
            << QByteArray(
                   R"({"id":7,"local_id":"d-1","nome":"Portaria","host":"10.0.0.5","porta":3001,)"
                   R"("protocolo":"henry_evo","numero_serie":"EVO123","usuario_login":"admin",)"
                   R"("senha_login":"s1","usuario_web":"rep","senha_web":"w1","padrao":true,"ativo":true,)"
                   R"("observacao":"Entrada","modo_registro_rep":"facial_senha",)"
                   R"("importar_registros_desde":"2026-03-01"})");
        // Without a value, id, usuario_web, senha_web, modo_registro_rep and
        // importar_registros_desde are missing from the body altogether. An empty numero_serie or
        // observacao is still sent as "". The host, port and protocol expected here are not set by
        // the test, so they come from the defaults of the struct, and changing those breaks this
        // row.
        QTest::newRow("optional fields left out")
            << false
            << QByteArray(
                   R"({"local_id":"d-2","nome":"Fundos","host":"192.168.0.1","porta":3000,)"
                   R"("protocolo":"henry_evo","numero_serie":"","usuario_login":"u","senha_login":"p",)"
                   R"("padrao":false,"ativo":false,"observacao":""})");
    }
    void deviceWriteBody() {
        QFETCH(bool, completo);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/ponto/dispositivos", 200, R"({"item":{"id":7}})");
        PontoDispositivoConfig d;
        // The user and password are set for both rows; the full row overwrites them below.
        d.usuarioLogin = QStringLiteral("u");
        d.senhaLogin = QStringLiteral("p");
        if (completo) {
            d.apiId = 7;
            d.id = QStringLiteral("d-1");
            d.nome = QStringLiteral("Portaria");
            d.host = QStringLiteral("10.0.0.5");
            d.porta = 3001;
            d.numeroSerie = QStringLiteral("EVO123");
            d.usuarioLogin = QStringLiteral("admin");
            d.senhaLogin = QStringLiteral("s1");
            d.usuarioWeb = QStringLiteral("rep");
            d.senhaWeb = QStringLiteral("w1");
            d.padrao = true;
            d.observacao = QStringLiteral("Entrada");
            d.modoRegistroRep = QStringLiteral("facial_senha");
            // The date goes out as the text "2026-03-01", with no time part.
            d.importarRegistrosDesde = QDate(2026, 3, 1);
        } else {
            d.id = QStringLiteral("d-2");
            d.nome = QStringLiteral("Fundos");
            // Only this flag is turned off by hand; the full row expects "ativo":true without
            // setting it, so true is the default.
            d.ativo = false;
        }
        QVERIFY(vk::test::await(fx.dataSource->upsertPontoDispositivo(d)));
        QCOMPARE(fx.server.requestsTo("POST", "/api/ponto/dispositivos").first().body, body);
    }

    // The listing is read once into devices, telling which passwords the server sent back.
    void devicesAreReadOnce() {
        DataSourceFixture fx;
        fx.signIn();
        // The two entries differ in form. The first has its id as text, a local_id and a
        // senha_login. The second has a numeric id, no local_id, the web password under the key
        // senhaWeb and a null senha_login.
        fx.server.onJson("GET", "/api/ponto/dispositivos", 200,
                         R"({"items":[{"id":"3","local_id":"a","nome":"Portaria","senha_login":"1"},)"
                         R"({"id":4,"nome":"Fundos","senhaWeb":"2","senha_login":null}]})");
        const ReadResult<QList<PontoDispositivoLido>> lidos =
            vk::test::await(fx.dataSource->fetchPontoDispositivos());
        QCOMPARE(lidos.value().size(), 2);
        // The local id wins when it is sent, and the server's "3" goes to apiId as a number.
        QCOMPARE(lidos->at(0).dispositivo.id, QStringLiteral("a"));
        QCOMPARE(lidos->at(0).dispositivo.apiId, std::optional<qint64>(3));
        QVERIFY(lidos->at(0).trouxeSenhaLogin);
        QVERIFY(!lidos->at(0).trouxeSenhaWeb);
        // Without a local_id the server's id stands in for it, as the text "4".
        QCOMPARE(lidos->at(1).dispositivo.id, QStringLiteral("4"));
        // A null password counts as not sent back, the same as a missing key.
        QVERIFY(!lidos->at(1).trouxeSenhaLogin);
        QVERIFY(lidos->at(1).trouxeSenhaWeb);
        QCOMPARE(lidos->at(1).dispositivo.senhaWeb, QStringLiteral("2"));
    }

    // A 200 is not enough for a saved device: the answer must hold an "item". Here the id stands
    // at the top level, and the result is empty. The punch actions further down are different and
    // accept the whole answer as the record.
    void deviceSaveWithoutItemYieldsNothing() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/ponto/dispositivos", 200, R"({"id":3})");
        QVERIFY(!vk::test::await(fx.dataSource->upsertPontoDispositivo(PontoDispositivoConfig())));
    }

    void punchListQuery_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<std::optional<qint64>>("code");
        QTest::addColumn<test_time_clock_detail::Query>("query");
        // The limit is sent in each row and comes first. Empty period texts leave out both
        // data_inicio and data_fim instead of sending them empty.
        QTest::newRow("no period") << QString() << QString() << std::optional<qint64>()
                                   << test_time_clock_detail::Query{{"limit", "500"}};
        // The employee filter does not need a period; it follows the limit directly.
        QTest::newRow("no period, one employee")
            << QString() << QString() << std::optional<qint64>(12)
            << test_time_clock_detail::Query{{"limit", "500"}, {"codigo_funcionario", "12"}};
        QTest::newRow("period") << QStringLiteral("2026-03-01 00:00:00")
                                << QStringLiteral("2026-03-31 23:59:59") << std::optional<qint64>()
                                << test_time_clock_detail::Query{{"limit", "500"},
                                                                 {"data_inicio", "2026-03-01 00:00:00"},
                                                                 {"data_fim", "2026-03-31 23:59:59"}};
    }
    void punchListQuery() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(std::optional<qint64>, code);
        // QFETCH is a macro, and a type with a comma between its angle brackets would be split
        // into two arguments. The alias Query avoids that.
        QFETCH(test_time_clock_detail::Query, query);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/ponto/registros", 200, R"({"items":[{"id":1}]})");
        QCOMPARE(vk::test::await(fx.dataSource->fetchPontoRegistros(start, end, 500, code)).value().size(),
                 1);
        QCOMPARE(test_time_clock_detail::queryOf(fx.server.requests.first()), query);
    }

    // A good list under status 201 is still a failed read; the punch list does not take a created
    // answer for a listing.
    void punchListNeedsStatus200() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/ponto/registros", 201, R"({"items":[{"id":1}]})");
        QVERIFY(!vk::test::await(fx.dataSource->fetchPontoRegistros({}, {}, 200)));
    }

    void statusChangeBody_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::optional<QString>>("reason");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<std::optional<QString>>("categoria");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("body");
        // The reason loses its outer blanks. The category stands before the reason, and the acting
        // user closes the body with id and then login.
        QTest::newRow("invalidate a duplicate")
            << QStringLiteral("INVALIDADO") << std::optional<QString>(" Duplicata detectada automaticamente ")
            << true << std::optional<QString>("DUPLICATA") << QStringLiteral("AUTOMATICA")
            << QStringLiteral(
                   R"({"status":"INVALIDADO","categoria":"DUPLICATA",)"
                   R"("motivo":"Duplicata detectada automaticamente","origem_invalidacao":"AUTOMATICA",)"
                   R"("confirmar_inconsistencia":true,"usuario_id":9,"usuario":"rh.ana"})");
        // What is not given is left out and not sent as null or false: a blank reason, a
        // confirmation that is false and a missing category have no key in the body.
        QTest::newRow("invalidate, not confirmed, blank reason")
            << QStringLiteral("INVALIDADO") << std::optional<QString>("   ") << false
            << std::optional<QString>() << QStringLiteral("MANUAL")
            << QStringLiteral(
                   R"({"status":"INVALIDADO","origem_invalidacao":"MANUAL","usuario_id":9,"usuario":"rh.ana"})");
        // The call passes "MANUAL" as origin here as well, but a change to ATIVO sends no
        // origem_invalidacao.
        QTest::newRow("reactivate")
            << QStringLiteral("ATIVO") << std::optional<QString>("engano") << true << std::optional<QString>()
            << QStringLiteral("MANUAL")
            << QStringLiteral(R"({"status":"ATIVO","motivo":"engano",)"
                              R"("confirmar_inconsistencia":true,"usuario_id":9,"usuario":"rh.ana"})");
    }
    void statusChangeBody() {
        QFETCH(QString, status);
        QFETCH(std::optional<QString>, reason);
        QFETCH(bool, confirm);
        QFETCH(std::optional<QString>, categoria);
        QFETCH(QString, origin);
        QFETCH(QString, body);
        DataSourceFixture fx;
        fx.signIn();
        // The fixture has to exist first, and the user has to be stored before the call, because
        // the body is expected to hold the id 9 and the login.
        test_time_clock_detail::actAs(9, QStringLiteral("rh.ana"));
        fx.server.onJson("PATCH", "/api/ponto/registros/41/status", 200, R"({"item":{"id":41}})");
        const auto changed = vk::test::await(
            fx.dataSource->alterarStatusPontoRegistro(41, status, reason, confirm, categoria, origin));
        QVERIFY(changed);
        // The returned punch is read from the "item" of the answer, so its id is the server's 41
        // and not an echo of the argument.
        QCOMPARE(changed->id, std::optional<qint64>(41));
        QCOMPARE(test_time_clock_detail::bodyOf(fx.server.requests.first()), body);
    }

    void consistencyWarning_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<QString>>("warning");
        // A warning with words in it is handed on with its outer blanks, since the text is the
        // server's own.
        QTest::newRow("server's words, untrimmed")
            << 200 << QByteArray(R"({"inconsistente":true,"aviso":" Fica sem saída. "})")
            << std::optional<QString>(" Fica sem saída. ");
        // Blanks alone do not count as a warning text. The day is still inconsistent, so a fixed
        // sentence takes its place and the user is warned anyway.
        QTest::newRow("empty warning")
            << 200 << QByteArray(R"({"inconsistente":true,"aviso":"  "})")
            << std::optional<QString>("Esta operação deixará o dia inconsistente.");
        // Only the JSON value true marks a day as inconsistent. With the text "true" there is no
        // warning, even though "aviso" has content.
        QTest::newRow("text true is not true")
            << 200 << QByteArray(R"({"inconsistente":"true","aviso":"x"})") << std::optional<QString>();
        QTest::newRow("consistent") << 200 << QByteArray(R"({"inconsistente":false})")
                                    << std::optional<QString>();
        // The server could not be asked: "falhou", never "no warning".
        QTest::newRow("201") << 201 << QByteArray(R"({"inconsistente":true})")
                             << std::optional<QString>("falhou");
        QTest::newRow("500") << 500 << QByteArray(R"({"inconsistente":true})")
                             << std::optional<QString>("falhou");
        QTest::newRow("503") << 503 << QByteArray("indisponível") << std::optional<QString>("falhou");
    }
    void consistencyWarning() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<QString>, warning);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/ponto/registros/41/consistencia", status, answer);
        const auto read = vk::test::await(fx.dataSource->consultarConsistenciaInvalidacao(41));
        // Three outcomes are folded into one optional: empty for no warning, a text for a warning,
        // and "falhou" for a read that failed.
        QCOMPARE(read ? read.value() : std::optional<QString>("falhou"), warning);
        // The id is in the path, and the POST carries no body at all.
        QVERIFY(fx.server.requests.first().body.isEmpty());
    }

    // The time-control tab's chain: ask, invalidate with the confirmation, HR confirms, then the
    // period's summary and the punch's history.
    void invalidationChain() {
        DataSourceFixture fx;
        fx.signIn();
        // Only the login is stored, so the bodies checked at the end carry "usuario" and no
        // "usuario_id".
        test_time_clock_detail::actAs(std::nullopt, QStringLiteral("operador"));
        fx.server.onJson("POST", "/api/ponto/registros/41/consistencia", 200,
                         R"({"inconsistente":true,"aviso":"O dia ficará com número ímpar de batidas."})");
        // This answer has no "item" and no id, which forces the read of the punch from the whole
        // answer.
        fx.server.onJson("PATCH", "/api/ponto/registros/41/status", 200,
                         R"({"ok":true,"status":"INVALIDADO"})");
        fx.server.onJson("PATCH", "/api/ponto/registros/41/confirmar", 200,
                         R"({"item":{"id":41,"confirmado":true}})");
        // One count is a number and the other a text; both must come out as 1.
        fx.server.onJson("GET", "/api/ponto/registros/resumo-invalidacoes", 200,
                         R"({"total_invalidacoes":1,"pendentes_confirmacao":"1"})");
        // The history is accepted with status 201, while the summary of invalidations is refused
        // with it, as the next test shows. The list stands under "itens", and "acao" is read into
        // evento.
        fx.server.onJson("GET", "/api/ponto/registros/41/historico", 201,
                         R"({"itens":[{"acao":"INVALIDADO"}]})");

        // The five calls from here on fix the positions in the request list: 0 the question, 1 the
        // status change, 2 the confirmation, 3 the summary, 4 the history. A call added in between
        // shifts the checks at the end.
        const auto warning = vk::test::await(fx.dataSource->consultarConsistenciaInvalidacao(41));
        QCOMPARE(warning.value(), std::optional<QString>("O dia ficará com número ímpar de batidas."));
        // The presence of a warning becomes the confirmation flag, so the body must hold
        // "confirmar_inconsistencia":true. The origin is not passed, and the body shows the
        // default "MANUAL".
        const auto changed = vk::test::await(
            fx.dataSource->alterarStatusPontoRegistro(41, "INVALIDADO", QStringLiteral("Batida duplicada"),
                                                      warning.value().has_value(), QStringLiteral("ERRO")));
        // Without an "item" the whole answer is the punch.
        QVERIFY(changed);
        // The answer holds no id, and the 41 of the request is not filled in. The punch counts as
        // inactive because the answer's status is INVALIDADO.
        QCOMPARE(changed->id, std::nullopt);
        QVERIFY(!changed->ativo);
        const auto confirmed =
            vk::test::await(fx.dataSource->confirmarInvalidacaoPontoRegistro(41, QStringLiteral("  ok RH ")));
        QVERIFY(confirmed);
        QCOMPARE(confirmed->id, std::optional<qint64>(41));
        const auto summary = vk::test::await(fx.dataSource->fetchResumoInvalidacoesPonto(
            12, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59))));
        QVERIFY(summary);
        QCOMPARE(summary.value().total, 1);
        QCOMPARE(summary.value().pendentes, 1);
        const auto history = vk::test::await(fx.dataSource->fetchPontoRegistroHistorico(41));
        QVERIFY(history);
        QCOMPARE(history.value().itens.size(), 1);
        QCOMPARE(history.value().itens.first().evento, QStringLiteral("INVALIDADO"));

        QCOMPARE(
            test_time_clock_detail::bodyOf(fx.server.requests[1]),
            QStringLiteral(
                R"({"status":"INVALIDADO","categoria":"ERRO","motivo":"Batida duplicada",)"
                R"("origem_invalidacao":"MANUAL","confirmar_inconsistencia":true,"usuario":"operador"})"));
        // The note "  ok RH " is sent without its outer blanks.
        QCOMPARE(test_time_clock_detail::bodyOf(fx.server.requests[2]),
                 QStringLiteral(R"({"observacao":"ok RH","usuario":"operador"})"));
        // The two date-times are written with a blank between date and time and down to the
        // second, after the employee code.
        QCOMPARE(test_time_clock_detail::queryOf(fx.server.requests[3]),
                 (test_time_clock_detail::Query{{"codigo_funcionario", "12"},
                                                {"data_inicio", "2026-03-01 00:00:00"},
                                                {"data_fim", "2026-03-31 23:59:59"}}));
    }

    void invalidationWritesFailToNothing() {
        DataSourceFixture fx;
        fx.signIn();
        // Each of the three answers fails in its own way: a refusing status, a good status with a
        // list in place of a map, and a 201 where the summary needs a 200.
        fx.server.onJson("PATCH", "/api/ponto/registros/41/status", 409, R"({"error":"x"})");
        fx.server.onJson("PATCH", "/api/ponto/registros/41/confirmar", 200, "[]");
        fx.server.onJson("GET", "/api/ponto/registros/resumo-invalidacoes", 201, R"({"total":1})");
        QVERIFY(
            !vk::test::await(fx.dataSource->alterarStatusPontoRegistro(41, "ATIVO", std::nullopt, false)));
        QVERIFY(!vk::test::await(fx.dataSource->confirmarInvalidacaoPontoRegistro(41, std::nullopt)));
        // The current time is good enough for the period, since the result depends on the status
        // of the answer and not on the dates.
        QVERIFY(!vk::test::await(fx.dataSource->fetchResumoInvalidacoesPonto(
            std::nullopt, QDateTime::currentDateTime(), QDateTime::currentDateTime())));
        // A list of the clocks, the links and a punch's history the server could not give is a
        // failure, never an empty list.
        fx.server.onJson("GET", "/api/ponto/dispositivos", 503, "{}");
        fx.server.onJson("GET", "/api/ponto/vinculos", 500, "{}");
        // The body has a well-formed empty list of events, but the 500 decides, so the history is
        // a failure and not an empty one.
        fx.server.onJson("GET", "/api/ponto/registros/41/historico", 500, R"({"eventos":[]})");
        QCOMPARE(vk::test::await(fx.dataSource->fetchPontoDispositivos()).error(),
                 QStringLiteral("Não foi possível consultar os relógios de ponto. Tente novamente."));
        QVERIFY(!vk::test::await(fx.dataSource->fetchPontoVinculos(12)));
        QVERIFY(!vk::test::await(fx.dataSource->fetchPontoRegistroHistorico(41)));
        // Without a note the body carries only who acted (here nobody is known).
        QCOMPARE(test_time_clock_detail::bodyOf(
                     fx.server.requestsTo("PATCH", "/api/ponto/registros/41/confirmar").first()),
                 QStringLiteral("{}"));
    }

    // HR's confirmation and a punch typed by hand, byte for byte as the server always received
    // them: the keys in their order, a blank note or reason left out, the acting user last.
    void punchActionWriteBodies_data() {
        QTest::addColumn<QString>("action");  // "confirmar" or "manual"
        QTest::addColumn<QString>("text");    // the note or the reason, as typed
        QTest::addColumn<bool>("knownUser");
        QTest::addColumn<QString>("body");
        // The blanks around the note go and those within it stay.
        QTest::newRow("HR note trimmed")
            << "confirmar"
            << "  conferido com o gestor " << true
            << R"({"observacao":"conferido com o gestor","usuario_id":9,"usuario":"rh.ana"})";
        QTest::newRow("HR note of blanks") << "confirmar"
                                           << "   " << true << R"({"usuario_id":9,"usuario":"rh.ana"})";
        // A manual punch without a usable reason is still sent; only the key "motivo" is missing.
        QTest::newRow("manual, reason of blanks")
            << "manual"
            << "  " << true
            << R"({"codigo_funcionario":12,"data_hora":"2026-03-02 07:05:00","usuario_id":9,"usuario":"rh.ana"})";
        // With no user stored, both user keys are left out and the reason becomes the last key.
        QTest::newRow("manual, nobody known")
            << "manual"
            << "esqueceu" << false
            << R"({"codigo_funcionario":12,"data_hora":"2026-03-02 07:05:00","motivo":"esqueceu"})";
    }
    void punchActionWriteBodies() {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(bool, knownUser);
        QFETCH(QString, body);
        DataSourceFixture fx;
        fx.signIn();
        // For the row without a user nothing is stored, and a new fixture is expected to know
        // nobody.
        if (knownUser) test_time_clock_detail::actAs(9, QStringLiteral("rh.ana"));
        fx.server.onJson("PATCH", "/api/ponto/registros/41/confirmar", 200, R"({"item":{"id":41}})");
        // Both paths are registered whatever the row, but only one of the two calls is made, so
        // requests.first() is the one under test.
        fx.server.onJson("POST", "/api/ponto/registros/manual", 201, R"({"item":{"id":77}})");
        if (action == QLatin1String("confirmar")) {
            QVERIFY(vk::test::await(
                fx.dataSource->confirmarInvalidacaoPontoRegistro(41, std::optional<QString>(text))));
        } else {
            // The time is given without seconds and goes out as "07:05:00".
            QVERIFY(vk::test::await(
                fx.dataSource->registrarPontoManual(12, QDateTime(QDate(2026, 3, 2), QTime(7, 5)), text)));
        }
        QCOMPARE(test_time_clock_detail::bodyOf(fx.server.requests.first()), body);
    }

    // The three punch actions answer the changed punch, read once: the answer's "item" when it
    // is a map, else the answer itself; an answer that is no map is no punch.
    void punchActionAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("punch");
        QTest::addColumn<qint64>("id");  // -1: none
        QTest::addColumn<bool>("ativo");
        // The id inside the item is the text "90" and is read as a number. The status INVALIDADO
        // makes the punch inactive.
        QTest::newRow("the item")
            << QByteArray(
                   R"({"ok":true,"item":{"id":"90","status":"INVALIDADO","data_hora":"2026-03-02 07:05:00"}})")
            << true << qint64(90) << false;
        // A null "item" is treated like a missing one, so the id 91 beside it counts. With no
        // status in the answer the punch is active.
        QTest::newRow("a null item, the answer")
            << QByteArray(R"({"id":91,"item":null})") << true << qint64(91) << true;
        // The item is a list and is ignored. The answer itself is a map and so a punch, though one
        // without an id.
        QTest::newRow("an item that is no map, the answer")
            << QByteArray(R"({"status":"ATIVO","item":[1]})") << true << qint64(-1) << true;
        // No punch comes from a list, so the id and ativo of this row are never compared; they
        // only fill the columns.
        QTest::newRow("a list") << QByteArray(R"([{"id":92}])") << false << qint64(-1) << true;
    }
    void punchActionAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, punch);
        QFETCH(qint64, id);
        QFETCH(bool, ativo);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PATCH", "/api/ponto/registros/41/status", 200, answer);
        fx.server.onJson("PATCH", "/api/ponto/registros/41/confirmar", 200, answer);
        fx.server.onJson("POST", "/api/ponto/registros/manual", 201, answer);
        // The same answer goes through all three actions, which therefore have to share one way of
        // reading it. Elements in braces are evaluated from left to right, so the requests go out
        // in this order.
        const std::optional<PontoRegistro> answers[] = {
            vk::test::await(fx.dataSource->alterarStatusPontoRegistro(41, "INVALIDADO", std::nullopt, false)),
            vk::test::await(fx.dataSource->confirmarInvalidacaoPontoRegistro(41, std::nullopt)),
            vk::test::await(fx.dataSource->registrarPontoManual(12, QDateTime(QDate(2026, 3, 2), QTime(7, 5)),
                                                                QString()))};
        for (const std::optional<PontoRegistro>& changed : answers) {
            QCOMPARE(changed.has_value(), punch);
            // The count of values has been checked just above, and an empty optional must not be
            // read, so the loop goes on to the next action.
            if (!changed) continue;
            QCOMPARE(changed->id, id < 0 ? std::nullopt : std::optional<qint64>(id));
            QCOMPARE(changed->ativo, ativo);
        }
    }

    void manualPunch() {
        DataSourceFixture fx;
        fx.signIn();
        test_time_clock_detail::actAs(5, QStringLiteral("gerente"));
        fx.server.onJson("POST", "/api/ponto/registros/manual", 201, R"({"item":{"id":77}})");
        // The seconds 9 are kept and written with two digits, "07:05:09", and the reason is sent
        // without its outer blanks.
        const auto punch = vk::test::await(fx.dataSource->registrarPontoManual(
            12, QDateTime(QDate(2026, 3, 2), QTime(7, 5, 9)), QStringLiteral(" esqueceu o crachá ")));
        QVERIFY(punch);
        QCOMPARE(punch->id, std::optional<qint64>(77));
        QCOMPARE(test_time_clock_detail::bodyOf(fx.server.requests.first()),
                 QStringLiteral(R"({"codigo_funcionario":12,"data_hora":"2026-03-02 07:05:09",)"
                                R"("motivo":"esqueceu o crachá","usuario_id":5,"usuario":"gerente"})"));
    }

    void links() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/ponto/vinculos", 200, R"({"items":[{"codigo_funcionario":12}]})");
        fx.server.onJson("POST", "/api/ponto/vinculos", 200, R"({"item":{"id":2}})");
        const ReadResult<QList<PontoVinculo>> lidos = vk::test::await(fx.dataSource->fetchPontoVinculos());
        QCOMPARE(lidos.value().size(), 1);
        QCOMPARE(lidos->first().codigoFuncionario, std::optional<qint64>(12));
        // Without an employee the path has no question mark at all, not just an empty query.
        QVERIFY(!fx.server.requests[0].rawPath.contains(QLatin1Char('?')));
        vk::test::await(fx.dataSource->fetchPontoVinculos(12));
        QCOMPARE(test_time_clock_detail::queryOf(fx.server.requests[1]),
                 (test_time_clock_detail::Query{{"codigo_funcionario", "12"}}));
        // Only four fields are filled. The body has exactly those four keys, so fields left unset,
        // such as the id, are not sent as null.
        PontoVinculo link;
        link.codigoFuncionario = 12;
        link.pontoDispositivoId = 3;
        link.matriculaPonto = QStringLiteral("7");
        link.statusSync = QStringLiteral("ok");
        const auto saved = vk::test::await(fx.dataSource->upsertPontoVinculo(link));
        QVERIFY(saved);
        // The id 2 was not part of the link given; it comes from the "item" in the answer, which
        // is why a caller needs the returned link.
        QCOMPARE(saved->id, std::optional<qint64>(2));
        QCOMPARE(
            test_time_clock_detail::bodyOf(fx.server.requests[2]),
            QStringLiteral(
                R"({"codigo_funcionario":12,"ponto_dispositivo_id":3,"matricula_ponto":"7","status_sync":"ok"})"));
    }

    void journeyAndSchedule() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/ponto/jornada", 200, R"({"item":{"entrada":"07:30","dias":[]}})");
        fx.server.onJson("POST", "/api/ponto/jornada", 200, "{}");
        fx.server.onJson("GET", "/api/ponto/escala", 200, R"({"item":null})");
        fx.server.onJson("POST", "/api/ponto/escala", 500, "{}");
        // The expected journey is built with fromJson from the same text as the answer's item, so
        // this checks the unwrapping of "item". The reading of single fields has its own table
        // below.
        QCOMPARE(vk::test::await(fx.dataSource->fetchPontoJornadaResult()).value(),
                 std::optional<PontoJornadaConfig>(PontoJornadaConfig::fromJson(
                     test_time_clock_detail::object(R"({"entrada":"07:30","dias":[]})"))));
        const PontoJornadaConfig oito =
            PontoJornadaConfig::fromJson(test_time_clock_detail::object(R"({"entrada":"08:00"})"));
        QVERIFY(vk::test::await(fx.dataSource->savePontoJornada(oito)));
        // The GET on the same path is recorded as well, so the request is picked by method and not
        // by position.
        QCOMPARE(test_time_clock_detail::bodyOf(fx.server.requestsTo("POST", "/api/ponto/jornada").first()),
                 test_time_clock_detail::dump(oito.toJson()));
        // The negation applies to the optional inside the result: the read succeeded and found no
        // roster.
        QVERIFY(!vk::test::await(fx.dataSource->fetchPontoEscalaResult(12)).value());
        QCOMPARE(test_time_clock_detail::queryOf(fx.server.requestsTo("GET", "/api/ponto/escala").first()),
                 (test_time_clock_detail::Query{{"codigo_funcionario", "12"}}));
        QVERIFY(!vk::test::await(fx.dataSource->savePontoEscala(PontoEscalaConfig())));
    }

    // The company's journey is read once, at the door, from the forms the server sends:
    // numbers as texts, missing members, no journey at all.
    void journeyReadFromTheAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("none");
        QTest::addColumn<PontoJornadaConfig>("expected");
        // The expected value is built field by field and not with fromJson, so an error in the
        // reading cannot hide in both sides of the comparison.
        PontoJornadaConfig textos;
        textos.entrada = {7, 30};
        textos.saida = {17, 0};
        textos.toleranciaMinutos = 10;
        textos.usaIntervalo = false;
        PontoJornadaDiaConfig segunda;
        segunda.diaSemana = 1;
        // Only the start is set, since the answer gives no other time for this day; the "6:00"
        // with a single digit for the hour must read as 6 and 0.
        segunda.entrada = {6, 0};
        PontoJornadaDiaConfig terca;
        terca.diaSemana = 2;
        terca.trabalha = false;
        // The days are expected in order 1, 2 although the answer lists day 2 first. The answer
        // also sends "17:00:00" with seconds, a tolerance of "10" and a day number as text.
        textos.dias = {segunda, terca};
        QTest::newRow("numbers as texts, days out of order")
            << 200
            << QByteArray(R"({"item":{"entrada":"07:30","saida":"17:00:00","tolerancia_minutos":"10",)"
                          R"("usa_intervalo":false,"dias":[{"dia_semana":"2","trabalha":false},)"
                          R"({"dia_semana":1,"entrada":"6:00"}]}})")
            << false << textos;
        // When the answer has no "dias", the journey must equal one whose days come from
        // diasGerados(), here for an end at 16:00.
        PontoJornadaConfig semDias;
        semDias.saida = {16, 0};
        semDias.dias = semDias.diasGerados();
        QTest::newRow("missing members")
            << 200 << QByteArray(R"({"item":{"saida":"16:00"}})") << false << semDias;
        // An empty map is still a journey and means the standard week. That differs from a null or
        // missing item, where there is no journey at all.
        QTest::newRow("empty journey")
            << 200 << QByteArray(R"({"item":{}})") << false << PontoJornadaConfig::padraoSemanal();
        QTest::newRow("null item") << 200 << QByteArray(R"({"item":null})") << true << PontoJornadaConfig();
        QTest::newRow("no item") << 200 << QByteArray(R"({"ok":true})") << true << PontoJornadaConfig();
        // A 404 is read as "no journey stored" and is a success; a 500 or 503 is a failure, as a
        // later test checks.
        QTest::newRow("404") << 404 << QByteArray(R"({"error":"x"})") << true << PontoJornadaConfig();
    }
    void journeyReadFromTheAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, none);
        QFETCH(PontoJornadaConfig, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/ponto/jornada", status, answer);
        const ReadResult<std::optional<PontoJornadaConfig>> read =
            vk::test::await(fx.dataSource->fetchPontoJornadaResult());
        // This must hold for all rows, the ones without a journey included: having none is not an
        // error.
        QVERIFY(read);
        QCOMPARE(!read.value(), none);
        // Without a journey the optional is empty, and the lines below would read a value that is
        // not there.
        if (none) return;
        // The texts are compared first because a mismatch then shows the differing JSON; the
        // equality check after it covers the objects themselves.
        QCOMPARE(read.value()->toJson().toBytes(), expected.toJson().toBytes());
        QVERIFY(*read.value() == expected);
    }

    // An employee's roster likewise; one that lists no day is no roster.
    void scheduleReadFromTheAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("none");
        QTest::addColumn<PontoEscalaConfig>("expected");
        PontoEscalaConfig textos;
        textos.id = 3;
        textos.codigoFuncionario = 12;
        textos.nome = QStringLiteral("Turno A");
        textos.toleranciaMinutos = 5;
        // Nothing but the day number is set. The answer has "trabalha":"true" as a text, which is
        // not the value true, so the day stays at its default of not working.
        PontoEscalaDiaConfig segunda;
        segunda.diaSemana = 1;
        PontoEscalaDiaConfig quarta;
        quarta.diaSemana = 3;
        quarta.trabalha = true;
        quarta.modoValorDiaria = QStringLiteral("personalizado");
        // The answer gives "150,50" as text with a decimal comma, which must be read as 150.5.
        quarta.valorDiaria = 150.5;
        // Day 3 comes first in the answer, yet the days are expected in order, 1 before 3.
        textos.dias = {segunda, quarta};
        QTest::newRow("numbers as texts")
            << 200
            << QByteArray(R"({"item":{"id":"3","codigo_funcionario":"12","nome":"Turno A",)"
                          R"("tolerancia_minutos":"5","dias":[{"dia_semana":3,"trabalha":true,)"
                          R"("modo_valor_diaria":"personalizado","valor_diaria":"150,50"},)"
                          R"({"dia_semana":"1","trabalha":"true"}]}})")
            << false << textos;
        // The name, ids and tolerance are missing from the answer and must come out as the
        // defaults of an untouched roster.
        PontoEscalaConfig minima;
        PontoEscalaDiaConfig sabado;
        sabado.diaSemana = 6;
        sabado.trabalha = true;
        minima.dias = {sabado};
        QTest::newRow("missing members")
            << 200 << QByteArray(R"({"item":{"dias":[{"dia_semana":6,"trabalha":true}]}})") << false
            << minima;
        // The id 3 does not save it: without a listed day the read yields no roster. A journey is
        // different, as an empty item gives the standard week there.
        QTest::newRow("no day listed")
            << 200 << QByteArray(R"({"item":{"id":3,"dias":[]}})") << true << PontoEscalaConfig();
        QTest::newRow("empty item") << 200 << QByteArray(R"({"item":{}})") << true << PontoEscalaConfig();
        QTest::newRow("null item") << 200 << QByteArray(R"({"item":null})") << true << PontoEscalaConfig();
        QTest::newRow("404") << 404 << QByteArray(R"({"error":"x"})") << true << PontoEscalaConfig();
    }
    void scheduleReadFromTheAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, none);
        QFETCH(PontoEscalaConfig, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/ponto/escala", status, answer);
        const ReadResult<std::optional<PontoEscalaConfig>> read =
            vk::test::await(fx.dataSource->fetchPontoEscalaResult(12));
        QVERIFY(read);
        QCOMPARE(!read.value(), none);
        // Stops here for rows without a roster, because the optional holds nothing to compare.
        if (none) return;
        QCOMPARE(read.value()->toJson().toBytes(), expected.toJson().toBytes());
        QVERIFY(*read.value() == expected);
    }

    // A journey or roster that could not be read is a failure, never the standard week.
    void journeyAndScheduleThatCouldNotBeReadFail_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("500") << 500 << QByteArray("{}");
        QTest::newRow("503") << 503 << QByteArray("{}");
    }
    void journeyAndScheduleThatCouldNotBeReadFail() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/ponto/jornada", status, answer);
        fx.server.onJson("GET", "/api/ponto/escala", status, answer);
        const auto jornada = vk::test::await(fx.dataSource->fetchPontoJornadaResult());
        QVERIFY(!jornada);
        // The message is built from the name of the thing that was not read, so the journey and
        // the roster must each name their own.
        QCOMPARE(jornada.error(), readFailedMessage(QStringLiteral("o horário da empresa")));
        const auto escala = vk::test::await(fx.dataSource->fetchPontoEscalaResult(12));
        QVERIFY(!escala);
        QCOMPARE(escala.error(), readFailedMessage(QStringLiteral("a escala do colaborador")));
    }

    // The records go out as the hand-built bodies did, byte for byte.
    void journeyAndScheduleWriteBodies() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/ponto/jornada", 200, "{}");
        fx.server.onJson("POST", "/api/ponto/escala", 200, "{}");
        PontoJornadaConfig jornada;
        jornada.entrada = {7, 30};
        jornada.saidaIntervalo = {11, 30};
        jornada.voltaIntervalo = {12, 30};
        jornada.saida = {17, 0};
        jornada.toleranciaMinutos = 10;
        // The values follow the order of the struct's fields: day, working, start, start of break,
        // end of break, end, and use of the break. Reordering those fields would change this day
        // without a word if the types still fit.
        PontoJornadaDiaConfig segunda{1, true, {7, 30}, {11, 30}, {12, 30}, {17, 0}, true};
        // No time is set for Sunday, and none is expected in the body; its use of the break is
        // still sent with the default true.
        PontoJornadaDiaConfig domingo;
        domingo.diaSemana = 7;
        domingo.trabalha = false;
        jornada.dias = {segunda, domingo};
        QVERIFY(vk::test::await(fx.dataSource->savePontoJornada(jornada)));
        QCOMPARE(fx.server.requestsTo("POST", "/api/ponto/jornada").first().body,
                 QByteArray(R"({"entrada":"07:30","saida_intervalo":"11:30","volta_intervalo":"12:30",)"
                            R"("saida":"17:00","tolerancia_minutos":10,"usa_intervalo":true,"dias":[)"
                            R"({"dia_semana":1,"trabalha":true,"entrada":"07:30","saida_intervalo":"11:30",)"
                            R"("volta_intervalo":"12:30","saida":"17:00","usa_intervalo":true},)"
                            R"({"dia_semana":7,"trabalha":false,"usa_intervalo":true}]})"));

        PontoEscalaConfig escala;
        escala.id = 3;
        escala.codigoFuncionario = 12;
        escala.nome = QStringLiteral("Turno A");
        escala.toleranciaMinutos = 5;
        // No times are set for this working day, yet the body holds 08:00, 12:00, 13:00 and 18:00,
        // the defaults of a roster day. The break times are sent although usa_intervalo is false.
        PontoEscalaDiaConfig dia;
        dia.diaSemana = 1;
        dia.trabalha = true;
        dia.usaIntervalo = false;
        dia.modoValorDiaria = QStringLiteral("personalizado");
        dia.valorDiaria = 150.5;
        // This day has the same unset times as the one above but does not work, so its times are
        // left out. Its modo_valor_diaria goes as the default "herda_base", and with no amount set
        // there is no valor_diaria.
        PontoEscalaDiaConfig folga;
        folga.diaSemana = 6;
        escala.dias = {dia, folga};
        QVERIFY(vk::test::await(fx.dataSource->savePontoEscala(escala)));
        QCOMPARE(
            fx.server.requestsTo("POST", "/api/ponto/escala").first().body,
            QByteArray(
                R"({"id":3,"codigo_funcionario":12,"nome":"Turno A","tolerancia_minutos":5,"dias":[)"
                R"({"dia_semana":1,"trabalha":true,"entrada":"08:00","saida_intervalo":"12:00",)"
                R"("volta_intervalo":"13:00","saida":"18:00","usa_intervalo":false,)"
                R"("modo_valor_diaria":"personalizado","valor_diaria":150.5},)"
                R"({"dia_semana":6,"trabalha":false,"usa_intervalo":true,"modo_valor_diaria":"herda_base"}]})"));
    }
};

// Enters the class in the test registry. The moc output must be included below it, since the class
// with Q_OBJECT is declared in this .cpp.
VK_TEST_CLASS(TimeClockOpsTest)
#include "test_time_clock_ops.moc"
