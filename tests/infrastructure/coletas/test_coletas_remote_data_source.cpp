#include "core/http/http_client.h"
#include "core/http/http_error.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/coletas_test_env.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace coletas_remote_test_detail {

QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

QStringList queryPairs(const test::RecordedRequest& r) {
    QStringList out;
    for (const auto& [key, value] : r.query.queryItems(QUrl::FullyDecoded))
        out << key + QLatin1Char('=') + value;
    return out;
}

// The failure the call ended in, as userMessageFromError reads it.
template <class T>
QString failureOf(QCoro::Task<T>&& task) {
    try {
        test::await(std::move(task));
    } catch (...) {
        return ColetasRemoteDataSource::userMessageFromError(std::current_exception());
    }
    return QStringLiteral("<sem falha>");
}

template <class T>
QString failureCode(QCoro::Task<T>&& task) {
    try {
        test::await(std::move(task));
    } catch (const ColetasFalha& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("<outra falha>");
    }
    return QStringLiteral("<sem falha>");
}

}  // namespace coletas_remote_test_detail

namespace crt = coletas_remote_test_detail;

class ColetasRemoteDataSourceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // What each request carries, as the fake received it, by method and stored values.
    void decoration_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QStringList>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET, all stored")
            << "list"
            << "tok-9"
            << "1012"
            << "maq-77" << QByteArray("Bearer tok-9")
            << QStringList{"codigo_cliente=1012", "machine_id=maq-77", "limit=40"} << QByteArray();
        QTest::newRow("GET, nothing stored") << "list"
                                             << ""
                                             << ""
                                             << "" << QByteArray() << QStringList{"limit=40"} << QByteArray();
        QTest::newRow("GET, the stored code wins over the trimmed one")
            << "list"
            << " tok-9 "
            << " 1012 "
            << "maq-77" << QByteArray("Bearer tok-9")
            << QStringList{"codigo_cliente= 1012 ", "machine_id=maq-77", "limit=40"} << QByteArray();
        QTest::newRow("POST, auth in the body only")
            << "imagem"
            << "tok-9"
            << "1012"
            << "maq-77" << QByteArray("Bearer tok-9") << QStringList()
            << crt::js(
                   "{'caminho_arquivo':'C:/fotos/a.jpg','tipo':'coleta_campo','codigo_cliente':'1012',"
                   "'machine_id':'maq-77'}");
        QTest::newRow("POST, no tenant nor machine")
            << "imagem"
            << "tok-9"
            << ""
            << "" << QByteArray("Bearer tok-9") << QStringList()
            << crt::js("{'caminho_arquivo':'C:/fotos/a.jpg','tipo':'coleta_campo'}");
        QTest::newRow("PATCH with nothing to change still sends the auth keys")
            << "patch"
            << "tok-9"
            << "1012"
            << "maq-77" << QByteArray("Bearer tok-9") << QStringList()
            << crt::js("{'codigo_cliente':'1012','machine_id':'maq-77'}");
        QTest::newRow("DELETE: query and body from the auth map")
            << "delete"
            << "tok-9"
            << "1012"
            << "maq-77" << QByteArray("Bearer tok-9")
            << QStringList{"codigo_cliente=1012", "machine_id=maq-77"}
            << crt::js("{'codigo_cliente':'1012','machine_id':'maq-77'}");
    }
    void decoration() {
        QFETCH(QString, op);
        QFETCH(QString, token);
        QFETCH(QString, tenant);
        QFETCH(QString, machine);
        QFETCH(QByteArray, authorization);
        QFETCH(QStringList, query);
        QFETCH(QByteArray, body);
        test::ColetasTestEnv env;
        env.machineId = machine;
        env.signIn(token, tenant);
        env.server.onJson("GET", "/api/coletas/operacoes", 200, R"({"items":[]})");
        env.server.onJson("POST", "/api/coletas/operacoes/5/imagens", 201, R"({"imagem":{"id":1}})");
        env.server.onJson("PATCH", "/api/coletas/operacoes/5", 200, R"({"operacao":{"id":5}})");
        env.server.onJson("DELETE", "/api/coletas/operacoes/5/itens/9", 204, "");
        ColetasRemoteDataSource ds(env.api());
        if (op == u"list") test::await(ds.listOperacoes(40));
        if (op == u"imagem") test::await(ds.addImagem(5, QStringLiteral("C:/fotos/a.jpg")));
        if (op == u"patch") test::await(ds.patchOperacao(5));
        if (op == u"delete") test::await(ds.deleteItem(5, 9));
        QCOMPARE(env.server.requests.size(), 1);
        const test::RecordedRequest& r = env.server.requests.first();
        QCOMPARE(r.header("Authorization"), authorization);
        QCOMPARE(r.header("X-Machine-Id"), machine.toUtf8());
        QVERIFY(!r.hasHeader("X-API-KEY"));
        QVERIFY(!r.hasHeader("X-Session-Token"));
        QCOMPARE(crt::queryPairs(r), query);
        QCOMPARE(r.body, body);
    }

    // The interceptor adds the trimmed code on a GET that has none, and keeps one already there.
    void theRequestStepAddsTheCodeOnce() {
        test::ColetasTestEnv env;
        env.signIn(QStringLiteral("tok-9"), QStringLiteral(" 1012 "));
        ColetasRemoteDataSource ds(env.api());
        http::RequestOptions get;
        get.method = QStringLiteral("get");
        get.path = QStringLiteral("/api/coletas/veiculos");
        test::await(ds.attachAuthHeaders(get));
        QCOMPARE(get.query, (QList<QPair<QString, QString>>{{"codigo_cliente", "1012"}}));
        http::RequestOptions already = get;
        already.query = {{QStringLiteral("codigo_cliente"), QStringLiteral("9999")}};
        test::await(ds.attachAuthHeaders(already));
        QCOMPARE(already.query, (QList<QPair<QString, QString>>{{"codigo_cliente", "9999"}}));
        http::RequestOptions post;
        post.method = QStringLiteral("POST");
        post.path = QStringLiteral("/api/coletas/checklist");
        test::await(ds.attachAuthHeaders(post));
        QVERIFY(post.query.isEmpty());
        QCOMPARE(post.headers.valueOr("Authorization"), QByteArray("Bearer tok-9"));
    }

    // Credentials go to the company server only.
    void otherAddressesGetNoCredentials() {
        test::ColetasTestEnv env;
        env.signIn();
        ColetasRemoteDataSource ds(env.api());
        http::RequestOptions elsewhere;
        elsewhere.path = QStringLiteral("https://mapas.example.net/tiles/1");
        test::await(ds.attachAuthHeaders(elsewhere));
        QVERIFY(!elsewhere.headers.contains("Authorization"));
        QVERIFY(!elsewhere.headers.contains("X-Machine-Id"));
        QVERIFY(elsewhere.query.isEmpty());
    }

    void aMachineIdThatFailsLeavesItOut() {
        test::ColetasTestEnv env;
        env.machineIdFails = true;
        env.signIn();
        env.server.onJson("GET", "/api/coletas/veiculos", 200, R"({"items":[{"id":1},"x"]})");
        ColetasRemoteDataSource ds(env.api());
        QCOMPARE(test::await(ds.listVeiculosEmpresa()).size(), 1);
        const test::RecordedRequest r = env.server.requests.first();
        QVERIFY(!r.hasHeader("X-Machine-Id"));
        QCOMPARE(crt::queryPairs(r), QStringList{"codigo_cliente=1012"});
    }

    void creationBodyKeepsItsOrder() {
        test::ColetasTestEnv env;
        env.signIn();
        env.server.onJson("POST", "/api/coletas/operacoes", 201,
                          R"({"operacao":{"id":31,"status":"RASCUNHO"}})");
        ColetasRemoteDataSource ds(env.api());
        ColetasRemoteDataSource::NovaOperacao nova;
        nova.caminhaoId = 4;
        nova.clienteNome = QStringLiteral("Sucata São Jorge");
        nova.latitude = -25.5;
        nova.longitude = -49.25;
        nova.placa = QStringLiteral("ABC1D23");
        const JsonObject criada = test::await(ds.criarOperacao(nova));
        QCOMPARE(criada.text("id"), QStringLiteral("31"));
        QCOMPARE(
            env.server.requests.first().body,
            crt::js("{'status':'RASCUNHO','tipo_registro':'DETALHADO','cliente_nome':'Sucata São Jorge',"
                    "'observacoes':'checklist_ok=true','placa':'ABC1D23','caminhao_id':4,'latitude':-25.5,"
                    "'longitude':-49.25,'dispositivo_id':'maq-77','codigo_cliente':'1012','machine_id':"
                    "'maq-77'}"));
        // An empty client name is left out; blanks are sent as they are.
        ColetasRemoteDataSource::NovaOperacao semNome;
        test::await(ds.criarOperacao(semNome));
        QVERIFY(!env.server.requests.last().body.contains("cliente_nome"));
        semNome.clienteNome = QStringLiteral("  ");
        test::await(ds.criarOperacao(semNome));
        QVERIFY(env.server.requests.last().body.contains(R"("cliente_nome":"  ")"));
    }

    void itemsAndTheWeightRule() {
        test::ColetasTestEnv env;
        env.signIn(QStringLiteral("tok-9"), QString());
        env.machineId.clear();
        env.server.onJson("POST", "/api/coletas/operacoes/5/itens", 201, R"({"item":{"id":9}})");
        env.server.onJson("PATCH", "/api/coletas/operacoes/5/itens/9", 200, R"({"item":{"id":9}})");
        ColetasRemoteDataSource ds(env.api());
        ColetasRemoteDataSource::Item item;
        item.materialNome = QStringLiteral("Cobre");
        item.modo = QStringLiteral("CATALOGO");
        item.materialId = 12;
        test::await(ds.addItem(5, item));
        QCOMPARE(env.server.requests.last().body,
                 crt::js("{'modo':'CATALOGO','material_id':12,'material_nome':'Cobre'}"));
        test::await(ds.patchItem(5, 9, item));
        QCOMPARE(
            env.server.requests.last().body,
            crt::js("{'modo':'CATALOGO','material_id':12,'material_nome':'Cobre','peso_estimado_kg':null}"));
        item.descricao = QStringLiteral("Fios");
        item.pesoEstimadoKg = 12.5;
        test::await(ds.addItem(5, item));
        QCOMPARE(env.server.requests.last().body,
                 crt::js("{'modo':'CATALOGO','descricao':'Fios','material_id':12,'material_nome':'Cobre',"
                         "'peso_estimado_kg':12.5}"));
    }

    void fuelNote_data() {
        QTest::addColumn<QVariant>("valorLitro");
        QTest::addColumn<QVariant>("veiculo");
        QTest::addColumn<QVariant>("placa");
        QTest::addColumn<QVariant>("obs");
        QTest::addColumn<QString>("nota");
        QTest::newRow("all") << QVariant(5.89) << QVariant(12) << QVariant(" ABC1D23 ")
                             << QVariant(" troca de óleo ")
                             << "valor_litro=5.89; veiculo_id=12; placa=ABC1D23 | troca de óleo";
        QTest::newRow("whole price") << QVariant(6.0) << QVariant() << QVariant("   ") << QVariant()
                                     << "valor_litro=6.0";
        QTest::newRow("free text alone")
            << QVariant() << QVariant() << QVariant() << QVariant("posto fechado") << "posto fechado";
        QTest::newRow("none") << QVariant() << QVariant() << QVariant() << QVariant("  ") << "";
    }
    void fuelNote() {
        QFETCH(QVariant, valorLitro);
        QFETCH(QVariant, veiculo);
        QFETCH(QVariant, placa);
        QFETCH(QVariant, obs);
        QFETCH(QString, nota);
        ColetasRemoteDataSource::Abastecimento a;
        if (valorLitro.isValid()) a.valorLitro = valorLitro.toDouble();
        if (veiculo.isValid()) a.veiculoId = veiculo.toLongLong();
        if (placa.isValid()) a.placa = placa.toString();
        if (obs.isValid()) a.observacoes = obs.toString();
        QCOMPARE(ColetasRemoteDataSource::notaAbastecimento(a), nota);
    }

    void fuelBody() {
        test::ColetasTestEnv env;
        env.signIn();
        env.server.onJson("POST", "/api/coletas/abastecimentos", 201, R"({"id":3})");
        ColetasRemoteDataSource ds(env.api());
        ColetasRemoteDataSource::Abastecimento a;
        a.litros = 40;
        a.valor = 235.6;
        a.valorLitro = 5.89;
        a.placa = QStringLiteral(" ");
        QCOMPARE(test::await(ds.registrarAbastecimento(a)).text("id"), QStringLiteral("3"));
        QCOMPARE(env.server.requests.last().body,
                 crt::js("{'litros':40.0,'valor':235.6,'observacoes':'valor_litro=5.89','placa':' ',"
                         "'codigo_cliente':'1012','machine_id':'maq-77'}"));
        env.server.onJson("POST", "/api/coletas/abastecimentos", 200, "[1]");
        QCOMPARE(crt::failureCode(ds.registrarAbastecimento({})), QStringLiteral("falha_abastecimento"));
    }

    void listsReadTheirKey_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count");
        QTest::newRow("items") << crt::js("{'items':[{'id':1},{'id':2},3]}") << 2;
        QTest::newRow("operacoes fallback") << crt::js("{'operacoes':[{'id':1}]}") << 1;
        QTest::newRow("items wins even empty") << crt::js("{'items':[],'operacoes':[{'id':1}]}") << 0;
        QTest::newRow("items not a list") << crt::js("{'items':'x','operacoes':[{'id':1}]}") << 0;
        QTest::newRow("not a map") << QByteArray("[{\"id\":1}]") << 0;
    }
    void listsReadTheirKey() {
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        test::ColetasTestEnv env;
        env.signIn();
        env.server.onJson("GET", "/api/coletas/operacoes", 200, reply);
        ColetasRemoteDataSource ds(env.api());
        QCOMPARE(test::await(ds.listOperacoes(200, QString())).size(), count);
        QCOMPARE(crt::queryPairs(env.server.requests.first()),
                 (QStringList{"codigo_cliente=1012", "machine_id=maq-77", "limit=200"}));
        test::await(ds.listOperacoes(40, QStringLiteral("RASCUNHO")));
        QCOMPARE(crt::queryPairs(env.server.requests.last()),
                 (QStringList{"codigo_cliente=1012", "machine_id=maq-77", "status=RASCUNHO", "limit=40"}));
    }

    void singleObjectsFailWithTheirCode() {
        test::ColetasTestEnv env;
        env.signIn();
        env.server.onJson("GET", "/api/coletas/operacoes/7", 200, R"({"operacao":"x"})");
        env.server.onJson("POST", "/api/coletas/operacoes/7/cancelar", 200, R"({"ok":true})");
        env.server.onJson("POST", "/api/coletas/checklist", 200, R"("ok")");
        env.server.onJson("POST", "/api/coletas/gps/batch", 200, R"([])");
        env.server.onJson("GET", "/api/coletas/materiais", 200, R"({"items":[{"id":1}]})");
        ColetasRemoteDataSource ds(env.api());
        QCOMPARE(crt::failureCode(ds.getOperacao(7)), QStringLiteral("coleta_nao_encontrada"));
        QCOMPARE(crt::failureCode(ds.cancelar(7, QStringLiteral("cliente ausente"))),
                 QStringLiteral("falha_cancelar"));
        QCOMPARE(env.server.requests.last().body,
                 crt::js("{'motivo':'cliente ausente','codigo_cliente':'1012','machine_id':'maq-77'}"));
        QCOMPARE(
            crt::failureCode(ds.salvarChecklist({{"pneus", true}, {"luzes", false}}, QStringLiteral("ok"))),
            QStringLiteral("falha_checklist"));
        QCOMPARE(env.server.requests.last().body,
                 crt::js("{'itens':{'pneus':true,'luzes':false},'observacoes':'ok','codigo_cliente':'1012',"
                         "'machine_id':'maq-77'}"));
        const JsonObject gps = test::await(ds.postGpsBatch(
            7, {JsonObject::parse(
                   R"({"latitude":-25.4,"longitude":-49.2,"capturado_em":"2026-01-15T10:00:00"})")}));
        QCOMPARE(gps.text("status"), QStringLiteral("ok"));
        QCOMPARE(env.server.requests.last().body,
                 crt::js("{'operacao_id':7,'pontos':[{'latitude':-25.4,'longitude':-49.2,'capturado_em':"
                         "'2026-01-15T10:00:00'}],'codigo_cliente':'1012','machine_id':'maq-77'}"));
        QCOMPARE(test::await(ds.listMateriaisCatalogo()).size(), 1);
        QCOMPARE(crt::queryPairs(env.server.requests.last()),
                 (QStringList{"codigo_cliente=1012", "machine_id=maq-77", "limit=800"}));
    }

    void userMessages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("message") << 400 << crt::js("{'message':'Placa inválida','error':'x'}")
                                 << "Placa inválida";
        QTest::newRow("error without message")
            << 422 << crt::js("{'error':'sem_caminhao'}") << "sem_caminhao";
        QTest::newRow("null message takes error") << 422 << crt::js("{'message':null,'error':'e2'}") << "e2";
        QTest::newRow("empty message falls through")
            << 500 << crt::js("{'message':'','error':'x'}") << "Não foi possível concluir a operação.";
        QTest::newRow("no body") << 503 << QByteArray() << "Não foi possível concluir a operação.";
        QTest::newRow("server answers without the operation")
            << 200 << crt::js("{'ok':true}") << "Não foi possível concluir a operação.";
    }
    void userMessages() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        test::ColetasTestEnv env;
        env.signIn();
        env.server.onJson("GET", "/api/coletas/operacoes/7", status, reply);
        ColetasRemoteDataSource ds(env.api());
        QCOMPARE(crt::failureOf(ds.getOperacao(7)), message);
    }

    void noConnectionPointsToTheQueue() {
        test::ColetasTestEnv env;
        env.signIn();
        CompanyApiOptions closed = env.api();
        closed.baseUrl = test::closedAddress();
        ColetasRemoteDataSource ds(closed);
        QCOMPARE(crt::failureOf(ds.getOperacao(7)),
                 QStringLiteral("Sem conexão. A coleta pode ficar na fila offline."));
        QCOMPARE(
            ColetasRemoteDataSource::userMessageFromError(std::make_exception_ptr(std::runtime_error("x"))),
            QStringLiteral("Não foi possível concluir a operação."));
        QCOMPARE(ColetasRemoteDataSource::userMessageFromError({}),
                 QStringLiteral("Não foi possível concluir a operação."));
    }
};

VK_TEST_CLASS(ColetasRemoteDataSourceTest)
#include "test_coletas_remote_data_source.moc"
