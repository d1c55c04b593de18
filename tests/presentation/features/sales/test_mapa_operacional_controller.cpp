/*
 * Drives the skip map controller from opening to closing, along with the plain functions that
 * format its texts, build its links and read routing replies. The Mapa fixture supplies the
 * controller's services: a fake HTTP server, a scripted position, a recording launcher, and lists
 * that collect messages and questions. A typical test sets the fixture's fields, opens a
 * controller, starts an action, waits until nothing is busy and then compares the state with what
 * was recorded. The fields are read when a request or question arrives, so they must be set before
 * the action that uses them.
 */
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "presentation/features/sales/controller/mapa_operacional_controller.h"
#include "services/geo/road_routes.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_device_position.h"
#include "support/recording_url_launcher.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/coupon_sharing.h"

#include <QTest>
#include <QUrlQuery>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace mapa_operacional_test_detail {

JsonObject linha(const Json& j) {
    return JsonObject(j);
}

// Coordinates come in as Json rather than double, so a row can carry a number, a text or null, the
// forms the opening has to sort out.
Json cacamba(const char* codigo, Json lat, Json lon, qint64 id = 1) {
    Json o = Json::object();
    o["codigo_cacamba"] = codigo;
    o["cacamba_id"] = id;
    o["alocacao_id"] = id * 10;
    o["latitude"] = std::move(lat);
    o["longitude"] = std::move(lon);
    return o;
}

// The company record and the routing service on the yard's fake server, the position and the
// launcher scripted, the snack bar and the question recorded.
struct Mapa {
    // The handlers capture this and read the fields on each request, so a test may change empresa
    // or osrmStatus after construction. The fixture must stay where it was built while the server
    // can still call them.
    Mapa() {
        fx.signIn();
        test::await(rotas.osrmBaseUrl().set(fx.server.baseUrl() + QStringLiteral("/osrm")));
        fx.server.on("GET", "/empresa/logada", [this](const RecordedRequest&) {
            return FakeResponse::json(empresaStatus, QByteArray::fromStdString(empresa.dump()));
        });
        fx.server.on("GET", "/osrm/route/v1/driving/*", [this](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(osrmStatus, osrm);
            // A held reply stays parked on the server until releaseHeld, which lets a test act
            // while the route is still under way.
            r.held = segurarOsrm;
            return r;
        });
        empresa["nome"] = "Recicla";
        // One coordinate is a number and the other a text, so a successful company route also
        // shows that both forms are read.
        empresa["lat"] = -25.40;
        empresa["lng"] = "-49.25";
    }
    // The config store is static, so a host written by one test would reach the next without this
    // reset.
    ~Mapa() { LocalAppConfigStore::resetForTests(); }

    // The callbacks hold raw pointers into this fixture, so a controller must be destroyed before
    // it. The tests get this by declaring the Mapa first, as locals are destroyed in reverse
    // order.
    MapaOperacionalController::Servicos servicos() {
        MapaOperacionalController::Servicos s;
        SalesLocalDataSource* ds = fx.dataSource.get();
        s.empresaLogada = [ds] { return ds->getEmpresaLogada(); };
        s.geo = geo;
        s.mensagem = [this](QString t) { mensagens << t; };
        // Title, text and button are stored as one string joined with bars, then the question is
        // answered at once with the current value of resposta.
        s.confirmar = [this](QString titulo, QString texto, QString confirmar) -> QCoro::Task<bool> {
            perguntas << (titulo + QLatin1Char('|') + texto + QLatin1Char('|') + confirmar);
            co_return resposta;
        };
        return s;
    }
    // Rows go straight to the constructor without passing through prepararAbertura, so nothing
    // here filters or corrects them or the index.
    std::unique_ptr<MapaOperacionalController> abrir(QList<JsonObject> linhas, int indice = 0) {
        return std::make_unique<MapaOperacionalController>(servicos(), std::move(linhas), indice);
    }
    // The state flags alone are not enough: input and output may still be pending after them, so
    // the count must be zero too.
    bool parado(const MapaOperacionalController& c) const {
        const MapaOperacionalState& s = c.state();
        return !s.rotaEmpresaOcupada && !s.rotaCacambaOcupada && !s.compartilhando && PendingIo::count() == 0;
    }

    // Members are built in this order and destroyed in reverse, so the clock exists before the
    // data source fixture and outlives it.
    test::FakeClock clock;
    test::DataSourceFixture fx;
    test::FakeDevicePosition posicao;
    test::RecordingUrlLauncher launcher;
    // Not passed to the controller: the address set through it in the constructor still decides
    // where the controller's routing requests go.
    MapaRotasConfig rotas;
    std::shared_ptr<PublicGeoClient> geo = std::make_shared<PublicGeoClient>();
    Json empresa = Json::object();
    int empresaStatus = 200;
    // Pairs are longitude first, then latitude. Of the five, [1] is too short and ["x",2] has no
    // readable number, so three points remain. The totals, 12345 m and 1530 s, appear in the
    // summary as 12,3 km and 26 min, since 25.5 minutes round up.
    QByteArray osrm =
        "{\"routes\":[{\"distance\":12345,\"duration\":1530, "
        "\"geometry\":{\"coordinates\":[[-49.27,-25.43],[\"-49.26\",\"-25.42\"],[1],[\"x\",2],[-49.25,-25.40]"
        "]}}]}";
    int osrmStatus = 200;
    bool segurarOsrm = false;
    QStringList mensagens;
    QStringList perguntas;
    bool resposta = true;
};

}  // namespace mapa_operacional_test_detail

class MapaOperacionalControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this after each test function and each data row. Waiting for pending work to
    // drain keeps a late reply of one case from running during the next.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000); }

    // One value serves as metres in the distance column and as seconds in the two duration
    // columns, so a row holds two unrelated checks.
    void summaryDistanceAndDurationTexts_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("distancia");
        QTest::addColumn<QString>("duracao");
        QTest::addColumn<QString>("ateChegar");
        QTest::newRow("zero") << 0.0 << "-"
                              << "-"
                              << "-";
        // Twenty seconds would round to 0 minutes; a duration above zero shows at least 1 min.
        QTest::newRow("20") << 20.0 << "20 m"
                            << "1 min"
                            << "1 min até chegar";
        QTest::newRow("850.4") << 850.4 << "850 m"
                               << "14 min"
                               << "14 min até chegar";
        // The unit is chosen before rounding: 999.6 is below 1000, so it stays in metres and then
        // rounds to 1.000, with a dot for thousands.
        QTest::newRow("999.6") << 999.6 << "1.000 m"
                               << "17 min"
                               << "17 min até chegar";
        QTest::newRow("1000") << 1000.0 << "1,0 km"
                              << "17 min"
                              << "17 min até chegar";
        QTest::newRow("3600") << 3600.0 << "3,6 km"
                              << "1h"
                              << "1h até chegar";
        // 3630 s are 60.5 minutes, rounded to 61 before the split into hours, hence 1h 1min. At
        // exactly 3600 the minutes part is dropped.
        QTest::newRow("3630") << 3630.0 << "3,6 km"
                              << "1h 1min"
                              << "1h 1min até chegar";
        QTest::newRow("5400") << 5400.0 << "5,4 km"
                              << "1h 30min"
                              << "1h 30min até chegar";
        // The minutes stop at 99999, which is 1666 × 60 + 39. Uncapped, 1e9 seconds would be over
        // 16 million minutes. The distance has no such cap here.
        QTest::newRow("huge") << 1e9 << "1.000.000,0 km"
                              << "1666h 39min"
                              << "1666h 39min até chegar";
    }
    void summaryDistanceAndDurationTexts() {
        QFETCH(double, valor);
        QFETCH(QString, distancia);
        QFETCH(QString, duracao);
        QFETCH(QString, ateChegar);
        QCOMPARE(cacambas::formatDistanciaRota(valor), distancia);
        QCOMPARE(cacambas::formatDuration(valor), duracao);
        QCOMPARE(cacambas::formatTempoAteChegar(valor), ateChegar);
    }

    void summaryLines() {
        QCOMPARE(cacambas::formatResumoRota(QStringLiteral("Recicla"), 12345, 1530),
                 QStringLiteral("Recicla · 12,3 km · 26 min até chegar"));
        // A name of spaces counts as missing and becomes "destino", while zero distance and
        // duration each show a dash.
        QCOMPARE(cacambas::formatResumoRota(QStringLiteral("  "), 0, 0), QStringLiteral("destino · - · -"));
        // 5000 m at 11.11 m per second take about 450.05 s, just over 7.5 minutes, so the text
        // says 8.
        QCOMPARE(cacambas::formatResumoRota(QStringLiteral("sua posição → caçamba"), 5000, 5000 / 11.11),
                 QStringLiteral("sua posição → caçamba · 5,0 km · 8 min até chegar"));
    }

    void linksAndTheShareText() {
        // The skip is the first argument but ends up as the destination; the second point becomes
        // the origin. Both are written latitude first with six decimals, and a trailing slash on
        // the base address does not double up in the path.
        const GeoPonto cacamba{-25.4284, -49.2733};
        const GeoPonto aqui{-25.5, -49.3};
        QCOMPARE(cacambas::googleMapsRouteUri(QStringLiteral("https://www.google.com/"), cacamba, aqui)
                     .toString(QUrl::FullyEncoded),
                 QStringLiteral("https://www.google.com/maps/dir/"
                                "?api=1&origin=-25.500000,-49.300000&destination=-25.428400,-49.273300"));
        const QUrl destino =
            cacambas::googleMapsDestinationUri(QStringLiteral("https://www.google.com"), cacamba);
        QCOMPARE(destino.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://www.google.com/maps/dir/?api=1&destination=-25.428400,-49.273300"));
        namespace d = mapa_operacional_test_detail;
        // The label comes from codigo_cacamba, then from codigo, and falls back to "Sem codigo"
        // when both are empty.
        Json semCodigo = d::cacamba("", -25.4, -49.2);
        semCodigo["codigo"] = "";
        QCOMPARE(cacambas::codigoParaCompartilhar(JsonObject(semCodigo)), QStringLiteral("Sem codigo"));
        semCodigo["codigo"] = "C-12";
        QCOMPARE(cacambas::codigoParaCompartilhar(JsonObject(semCodigo)), QStringLiteral("C-12"));
        const QString texto = cacambas::textoCompartilhamentoCacamba(QStringLiteral("CX 1"), destino);
        QCOMPARE(texto,
                 QString::fromUtf8("🚛 Caçamba CX 1 (Varkendal)\n📍 Localizacao da caçamba:\n"
                                   "https://www.google.com/maps/dir/?api=1&destination=-25.428400,-49.273300"
                                   "\n\n📦 Clique e abra a rota no Google Maps"));
        // The ampersand has to be escaped, or it would end the text parameter early. Spaces become
        // %20 rather than a plus, and ç becomes its two UTF-8 bytes, while parentheses, asterisk,
        // tilde, apostrophe and exclamation mark stay as they are.
        const QUrl zap =
            cacambas::linkWhatsAppTexto(QStringLiteral("api.whatsapp.com"), QStringLiteral("a b(c)*ç~'!,&"));
        QCOMPARE(zap.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://api.whatsapp.com/?text=a%20b(c)*%C3%A7~'!%2C%26"));
        QVERIFY(cacambas::linkExternoAbrivel(zap));
        // A configured host with spaces and a slash gives a link that is refused, and so does a
        // file address, whatever it points to.
        QVERIFY(
            !cacambas::linkExternoAbrivel(cacambas::linkWhatsAppTexto(QStringLiteral("nao e host/"), "x")));
        QVERIFY(!cacambas::linkExternoAbrivel(QUrl(QStringLiteral("file:///etc/passwd"))));
        // One degree of longitude on the equator is the radius times π/180, about 111319.5 m,
        // which fixes both the radius and the unit of the result.
        QCOMPARE(cacambas::distanciaHaversine({0, 0}, {0, 1}), 6378137.0 * M_PI / 180.0);
    }

    // A pontos of 0 means that no route may come back at all, not a route with an empty list.
    void theRoutingRequestAndItsReading_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("pontos");
        QTest::addColumn<double>("metros");
        QTest::newRow("pairs as numbers and texts, bad ones skipped")
            << QByteArray(
                   "{\"routes\":[{\"distance\":\"812.5\",\"duration\":90, "
                   "\"geometry\":{\"coordinates\":[[-49.2,-25.4],[\" -49.1 "
                   "\",\"-25.3\"],[3],[\"a\",\"b\"],null]}}]}")
            << 2 << 812.5;
        // A missing distance reads as 0 and the route still counts, because it has a point. The
        // reverse case, a distance without geometry, gives no route.
        QTest::newRow("no distance") << QByteArray("{\"routes\":[{\"geometry\":{\"coordinates\":[[1,2]]}}]}")
                                     << 1 << 0.0;
        QTest::newRow("empty routes") << QByteArray("{\"routes\":[]}") << 0 << 0.0;
        QTest::newRow("no geometry") << QByteArray("{\"routes\":[{\"distance\":5}]}") << 0 << 0.0;
        QTest::newRow("not an object") << QByteArray("[1,2]") << 0 << 0.0;
        QTest::newRow("not JSON") << QByteArray("<html>") << 0 << 0.0;
    }
    void theRoutingRequestAndItsReading() {
        QFETCH(QByteArray, body);
        QFETCH(int, pontos);
        QFETCH(double, metros);
        const auto rota = road_routes::lerRotaOsrm(body);
        QCOMPARE(rota.has_value(), pontos > 0);
        if (!rota) return;
        QCOMPARE(rota->pontos.size(), pontos);
        QCOMPARE(rota->distanciaMetros, metros);
        // Whole degrees keep their ".0" and small values are written out in full instead of with
        // an exponent, as these texts go into the request path.
        QCOMPARE(road_routes::numeroOsrm(-25.0), QStringLiteral("-25.0"));
        QCOMPARE(road_routes::numeroOsrm(-49.2733), QStringLiteral("-49.2733"));
        QCOMPARE(road_routes::numeroOsrm(0.00001), QStringLiteral("0.00001"));
    }

    void openingKeepsOnlyRowsWithAPointInTheWorld_data() {
        // Rows by letter: A a point, B a point as texts, C no longitude, D an unreadable latitude,
        // E a latitude outside the world.
        QTest::addColumn<QString>("itens");
        QTest::addColumn<int>("indiceInicial");
        QTest::addColumn<QString>("mantidas");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("mensagem");
        // An empty list and a list whose rows were all dropped have different messages, so the
        // user can tell no skips from skips without a position.
        QTest::newRow("none") << "" << 0 << "" << 0 << "Nenhuma caçamba para exibir no mapa.";
        QTest::newRow("no coordinates")
            << "CDE" << 0 << "" << 0 << "A caçamba selecionada não possui coordenadas válidas para o mapa.";
        // Index 1 pointed at C, which is dropped. The kept rows are A and B, and the index stays
        // 1, now meaning B.
        QTest::newRow("texts and drops") << "ACBE" << 1 << "AB" << 1 << "";
        // With two rows, index 2 is one past the end; it falls back to 0, as a negative one does,
        // and no message is given.
        QTest::newRow("index out of range") << "AB" << 2 << "AB" << 0 << "";
        QTest::newRow("negative index") << "AB" << -1 << "AB" << 0 << "";
    }
    void openingKeepsOnlyRowsWithAPointInTheWorld() {
        namespace d = mapa_operacional_test_detail;
        QFETCH(QString, itens);
        QFETCH(int, indiceInicial);
        QFETCH(QString, mantidas);
        QFETCH(int, indice);
        QFETCH(QString, mensagem);
        const QHash<QChar, Json> rows{{QLatin1Char('A'), d::cacamba("A", -25.4, -49.2)},
                                      {QLatin1Char('B'), d::cacamba("B", "-25.4284", "-49.2")},
                                      {QLatin1Char('C'), d::cacamba("C", -25.4, nullptr)},
                                      {QLatin1Char('D'), d::cacamba("D", "norte", -49.2)},
                                      {QLatin1Char('E'), d::cacamba("E", -91, -49.2)}};
        QList<JsonObject> lista;
        for (const QChar c : itens) lista.append(JsonObject(rows.value(c)));
        const auto a = MapaOperacionalController::prepararAbertura(lista, indiceInicial);
        QString kept;
        for (const JsonObject& r : a.linhas) kept += r.text("codigo_cacamba");
        QCOMPARE(kept, mantidas);
        QCOMPARE(a.indice, indice);
        // An absent message compares as an empty string here, so the rows with "" expect the map
        // to open without a complaint.
        QCOMPARE(a.mensagem.value_or(QString()), mensagem);
    }

    void titlesNavigationAndFocus() {
        namespace d = mapa_operacional_test_detail;
        d::Mapa m;
        Json semCodigo = d::cacamba("", -25.4, -49.2);
        semCodigo["codigo"] = "";
        auto um = m.abrir({JsonObject(semCodigo)});
        QCOMPARE(MapaOperacionalController::titulo(um->state()), QStringLiteral("Caçamba no mapa"));
        QVERIFY(!um->state().temAnterior() && !um->state().temProximo());
        auto tres = m.abrir({d::linha(d::cacamba("A", -25.1, -49.1)), d::linha(d::cacamba("B", -25.2, -49.2)),
                             d::linha(d::cacamba("C", -25.3, -49.3))});
        QCOMPARE(MapaOperacionalController::titulo(tres->state()), QStringLiteral("Caçambas no mapa (3)"));
        // Three skips open at zoom 13; moving to one of them centres on it and raises the zoom to
        // 16, as checked below.
        QCOMPARE(tres->state().camera.zoom, 13.0);
        QVERIFY(!tres->state().temAnterior());
        tres->proximo();
        tres->proximo();
        QCOMPARE(tres->state().indice, 2);
        QVERIFY(!tres->state().temProximo());
        QCOMPARE(tres->state().camera.centro, (GeoPonto{-25.3, -49.3}));
        QCOMPARE(tres->state().camera.zoom, 16.0);
        // Stepping past the last skip or focusing index -1 is ignored, without wrapping round or
        // clamping to 0.
        tres->proximo();
        tres->focusIndex(-1);
        QCOMPARE(tres->state().indice, 2);
        // A drawn route and its summary go when the skip changes (even to itself).
        tres->tracarRotaAteEmpresa();
        QVERIFY(test::waitFor([&] { return m.parado(*tres); }));
        QVERIFY(!tres->state().rotaPontos.isEmpty());
        QVERIFY(tres->state().pontoEmpresa.has_value());
        // vez rises by one on a repeated focus even though centre and zoom do not change, so the
        // request to move the camera still shows in the state.
        const int vez = tres->state().camera.vez;
        tres->focusIndex(2);
        QVERIFY(tres->state().rotaPontos.isEmpty());
        QVERIFY(!tres->state().pontoEmpresa);
        QCOMPARE(tres->state().resumoRota, QString());
        QCOMPARE(tres->state().camera.vez, vez + 1);
    }

    void theCompanyRouteIsAskedOfTheRoutingServiceAndDrawn() {
        namespace d = mapa_operacional_test_detail;
        d::Mapa m;
        auto c = m.abrir({d::linha(d::cacamba("A", -25.0, -49.2733))});
        c->tracarRotaAteEmpresa();
        // The busy flag is already set when the call returns, before any reply, which is what lets
        // the second call below be turned away.
        QVERIFY(c->state().rotaEmpresaOcupada);
        QVERIFY(!c->state().podeRotaEmpresa());
        c->tracarRotaAteEmpresa();  // busy: nothing more
        QVERIFY(test::waitFor([&] { return m.parado(*c); }));
        // The server also records the company lookup, so the routing requests are picked out by
        // path before they are counted.
        QList<RecordedRequest> pedidos;
        for (const RecordedRequest& r : m.fx.server.requests)
            if (r.path.startsWith(QStringLiteral("/osrm/"))) pedidos.append(r);
        QCOMPARE(pedidos.size(), 1);
        // Each pair in the path is longitude, then latitude: the skip first, the company second.
        // The company's text "-49.25" arrives as a number like the others.
        QCOMPARE(pedidos.first().path, QStringLiteral("/osrm/route/v1/driving/-49.2733,-25.0;-49.25,-25.4"));
        QCOMPARE(pedidos.first().query.queryItemValue(QStringLiteral("overview")), QStringLiteral("full"));
        QCOMPARE(pedidos.first().query.queryItemValue(QStringLiteral("geometries")),
                 QStringLiteral("geojson"));
        // No session header leaves for the routing host.
        QVERIFY(!pedidos.first().hasHeader("authorization"));
        QVERIFY(!pedidos.first().hasHeader("x-api-key"));
        const MapaOperacionalState& s = c->state();
        QCOMPARE(s.rotaPontos.size(), 3);
        QCOMPARE(s.rotaPontos.at(1), (GeoPonto{-25.42, -49.26}));
        QCOMPARE(s.pontoEmpresa, (std::optional<GeoPonto>(GeoPonto{-25.40, -49.25})));
        QCOMPARE(s.resumoRota, QStringLiteral("Recicla · 12,3 km · 26 min até chegar"));
        QVERIFY(!s.erroRota);
        // Drawing the route widens the view to zoom 12 but keeps the centre on the skip rather
        // than on the company or the middle of the route.
        QCOMPARE(s.camera.zoom, 12.0);
        QCOMPARE(s.camera.centro, (GeoPonto{-25.0, -49.2733}));
    }

    void companyRouteFailures_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("erro");
        QTest::newRow("no company") << 0 << "Nao foi possivel obter a empresa logada.";
        // A reply of 200 with an empty object is treated like a failed request, with the same
        // message.
        QTest::newRow("empty company") << 1 << "Nao foi possivel obter a empresa logada.";
        QTest::newRow("company not located")
            << 2 << "Nao foi possivel localizar o endereco da empresa no mapa.";
        QTest::newRow("empty routes") << 3 << "Nao foi possivel tracar a rota ate a empresa.";
        QTest::newRow("routing 500") << 4 << "Nao foi possivel tracar a rota ate a empresa.";
        QTest::newRow("skip without coordinates") << 5 << "Caçamba selecionada sem coordenadas válidas.";
    }
    void companyRouteFailures() {
        namespace d = mapa_operacional_test_detail;
        QFETCH(int, caso);
        QFETCH(QString, erro);
        d::Mapa m;
        if (caso == 0) m.empresaStatus = 500;
        if (caso == 1) m.empresa = Json::object();
        if (caso == 2) {
            // Without a point the company is located by its address; the geocoder finds nothing.
            m.empresa = Json::object({{"nome", "Recicla"}, {"cep", "80010010"}, {"cidade", "Curitiba"}});
            // Each geocoder address is pointed at the fake server, so the lookup cannot reach a
            // public service. The search path answers with an empty list, meaning no match.
            test::await(m.geo->nominatimBaseUrl().set(m.fx.server.baseUrl() + QStringLiteral("/nom")));
            test::await(m.geo->viaCepBaseUrl().set(m.fx.server.baseUrl() + QStringLiteral("/cep")));
            test::await(m.geo->photonBaseUrl().set(m.fx.server.baseUrl() + QStringLiteral("/ph")));
            test::await(m.geo->terceiroGeocoderBaseUrl().set(m.fx.server.baseUrl() + QStringLiteral("/mc")));
            m.geo->setLimites({3000, 3000, 0});
            m.fx.server.onJson("GET", "/nom/search", 200, "[]");
        }
        if (caso == 3) m.osrm = "{\"routes\":[]}";
        if (caso == 4) m.osrmStatus = 500;
        Json row = d::cacamba("A", -25.0, -49.2);
        if (caso == 5) row["latitude"] = "x";
        // The opening never keeps a row without a point; the action still checks its own.
        MapaOperacionalController c(m.servicos(), {JsonObject(row)}, 0);
        c.tracarRotaAteEmpresa();
        QVERIFY(test::waitFor([&] { return m.parado(c); }));
        QCOMPARE(c.state().erroRota.value_or(QString()), erro);
        QVERIFY(c.state().rotaPontos.isEmpty());
        // In cases 3 and 4 the company has been located before the routing fails. Its point is
        // still left out, so the state never shows a company marker without a route.
        QVERIFY(!c.state().pontoEmpresa);
        // Proves that the address was really searched, so the error comes from a search without
        // results and not from skipping it.
        if (caso == 2) QVERIFY(m.fx.server.requestsTo("GET", "/nom/search").size() > 0);
    }

    void theRouteToTheSkipAsksThenHandsTheDirectionsToTheLauncher() {
        namespace d = mapa_operacional_test_detail;
        d::Mapa m;
        m.posicao.fix = PositionFix{0, 0};
        // The longitude that lies 5000 m from 0,0 along the equator: 5000 / 111319.5 is about
        // 0.0449 degrees. The fixture's routing reply would give 12,3 km, so the expected 5,0 km
        // can come only from the straight-line distance.
        const double lon = 5000.0 / (6378137.0 * M_PI / 180.0);
        auto c = m.abrir({d::linha(d::cacamba("A", 0.0, lon))});
        c->tracarRotaAteCacambaExterna();
        QVERIFY(test::waitFor([&] { return m.parado(*c); }));
        QCOMPARE(c->state().resumoRota, QStringLiteral("sua posição → caçamba · 5,0 km · 8 min até chegar"));
        QCOMPARE(m.perguntas,
                 QStringList{QStringLiteral("Traçar rota até caçamba|caçamba · 5,0 km · 8 min até "
                                            "chegar\n\nAbrir a navegação externa no Google "
                                            "Maps?|Abrir Google Maps")});
        QCOMPARE(m.launcher.opened.size(), 1);
        QCOMPARE(
            m.launcher.opened.first().toString(QUrl::FullyEncoded),
            QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=0.000000,0.000000&destination=") +
                cacambas::pontoParaLink({0.0, lon}));
        // Cancelled: the summary stays and nothing opens.
        m.resposta = false;
        c->tracarRotaAteCacambaExterna();
        // Waiting for the second question as well makes sure the cancelled run got as far as
        // asking before the launcher is checked.
        QVERIFY(test::waitFor([&] { return m.parado(*c) && m.perguntas.size() == 2; }));
        QCOMPARE(m.launcher.opened.size(), 1);
        QCOMPARE(c->state().resumoRota, QStringLiteral("sua posição → caçamba · 5,0 km · 8 min até chegar"));
        QVERIFY(m.mensagens.isEmpty());
    }

    void eachDevicePositionOutcome_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("services off") << 0 << "Ative a localizacao do dispositivo para continuar.";
        QTest::newRow("refused when asked") << 1 << "Permissao de localizacao negada no dispositivo.";
        QTest::newRow("refused for good") << 2 << "Permissao de localizacao negada no dispositivo.";
        QTest::newRow("out of range") << 3 << "Localizacao atual invalida. Tente novamente.";
        QTest::newRow("source error") << 4 << "Nao foi possivel obter a localizacao atual.";
        QTest::newRow("never comes") << 5 << "Nao foi possivel obter a localizacao atual.";
        // Here the device position is left alone and the skip's own latitude, -91, is the one out
        // of range.
        QTest::newRow("skip out of the world") << 6 << "Coordenadas da caçamba fora da faixa válida.";
    }
    void eachDevicePositionOutcome() {
        namespace d = mapa_operacional_test_detail;
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        d::Mapa m;
        if (caso == 0) m.posicao.ligado = false;
        // Both the current permission and the answer to the request must be denied; otherwise
        // asking would grant it and the action would go on.
        if (caso == 1) {
            m.posicao.permissao = LocationPermission::denied;
            m.posicao.respostaPedido = LocationPermission::denied;
        }
        if (caso == 2) m.posicao.permissao = LocationPermission::deniedForever;
        if (caso == 3) m.posicao.fix = PositionFix{91, 10};
        if (caso == 4) m.posicao.falha = true;
        if (caso == 5) m.posicao.nuncaResponde = true;
        Json row = d::cacamba("A", -25.0, -49.2);
        if (caso == 6) row["latitude"] = -91;
        MapaOperacionalController c(m.servicos(), {JsonObject(row)}, 0);
        c.tracarRotaAteCacambaExterna();
        if (caso == 5) {
            // One millisecond before the deadline the action must still be busy, and the next one
            // must end it. The fake clock makes this exact without real waiting.
            m.clock.advance(MapaOperacionalController::kPrazoPosicaoMs - 1);
            QVERIFY(c.state().rotaCacambaOcupada);
            m.clock.advance(1);
        }
        QVERIFY(test::waitFor([&] { return !c.state().rotaCacambaOcupada; }));
        // The message names the cause, while erroRota holds the same general text for each case.
        QCOMPARE(m.mensagens, QStringList{mensagem});
        QCOMPARE(c.state().erroRota.value_or(QString()),
                 QStringLiteral("Nao foi possivel montar a rota ate a caçamba."));
        // Permission is asked for once, and only when it is denied for now. Denied for good, or
        // with the location services off, the action gives up without asking.
        QCOMPARE(m.posicao.pedidosPermissao, caso == 1 ? 1 : 0);
        QVERIFY(m.launcher.opened.isEmpty());
        QVERIFY(m.perguntas.isEmpty());
        if (caso == 5) {
            // The position that comes late changes nothing.
            m.posicao.soltar();
            // Runs the event loop briefly, so that a handler still attached to the late position
            // would have its turn before the count is checked.
            QTest::qWait(10);
            QCOMPARE(m.mensagens.size(), 1);
        }
        // The share refuses a skip out of the world the same way.
        if (caso == 6) {
            c.compartilharCacambaExterna();
            QVERIFY(test::waitFor([&] { return !c.state().compartilhando; }));
            QCOMPARE(m.mensagens.last(), mensagem);
        }
    }

    // An empty host leaves the configured one untouched. Success is written to the route summary
    // and failure goes to the snack bar, so each row expects one of the two and an empty other.
    void aShareIsReportedOnlyWhenTheLauncherOpenedIt_data() {
        QTest::addColumn<bool>("abre");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("resumo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("opened") << true << ""
                                << "Localizacao da caçamba compartilhada no WhatsApp."
                                << "";
        QTest::newRow("launcher failed") << false << ""
                                         << ""
                                         << "Nao foi possivel abrir o Google Maps/WhatsApp.";
        // The launcher would answer true in this row; the link is refused before it is asked,
        // which is why nothing may be recorded as opened.
        QTest::newRow("cannot open") << true << "nao e host/"
                                     << ""
                                     << "Nao foi possivel abrir o link externo.";
    }
    void aShareIsReportedOnlyWhenTheLauncherOpenedIt() {
        namespace d = mapa_operacional_test_detail;
        QFETCH(bool, abre);
        QFETCH(QString, host);
        QFETCH(QString, resumo);
        QFETCH(QString, mensagem);
        d::Mapa m;
        m.launcher.answer = abre;
        if (!host.isEmpty()) {
            // The store is loaded before the write, and the write must be finished before the
            // share starts, since the share builds its link from the stored host.
            test::await(LocalAppConfigStore::ensureLoaded());
            QVERIFY(test::await(
                LocalAppConfigStore::writeString(QString::fromLatin1(kWhatsAppWebHostConfigKey), host)));
        }
        auto c = m.abrir({d::linha(d::cacamba("", -25.4284, -49.2733))});
        c->compartilharCacambaExterna();
        QVERIFY(test::waitFor([&] { return m.parado(*c); }));
        QCOMPARE(c->state().resumoRota, resumo);
        // Joining the list turns no messages into an empty string and makes an unexpected second
        // message fail the comparison too.
        QCOMPARE(m.mensagens.join(QLatin1Char('|')), mensagem);
        if (!host.isEmpty()) {
            QVERIFY(m.launcher.opened.isEmpty());
            return;
        }
        QCOMPARE(m.launcher.opened.size(), 1);
        const QUrl link = m.launcher.opened.first();
        QCOMPARE(link.host(), QStringLiteral("api.whatsapp.com"));
        QCOMPARE(link.path(), QStringLiteral("/"));
        // The text is decoded for this check, and the encoded form is checked below: the line
        // break must travel as %0A to keep the message on separate lines.
        const QString texto = QUrlQuery(link).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
        QVERIFY2(texto.startsWith(QString::fromUtf8("🚛 Caçamba Sem codigo (Varkendal)\n")),
                 qPrintable(texto));
        QVERIFY(
            link.toString(QUrl::FullyEncoded).contains(QStringLiteral("%20Sem%20codigo%20(Varkendal)%0A")));
    }

    void closedMidRouteChangesNothing() {
        namespace d = mapa_operacional_test_detail;
        d::Mapa m;
        m.segurarOsrm = true;
        auto c = m.abrir({d::linha(d::cacamba("A", -25.0, -49.2))});
        c->tracarRotaAteEmpresa();
        // One held request means that the company lookup is done and the route is waiting for its
        // reply, the point at which closing matters.
        QVERIFY(test::waitFor([&] { return m.fx.server.heldCount() == 1; }));
        c->fechar();
        // A copy, not a reference, so later changes to the controller's state would show up as a
        // difference.
        const MapaOperacionalState fechado = c->state();
        m.fx.server.releaseHeld(0);
        // Waits for pending work alone, because the busy flags belong to the closed state, which
        // is compared as a whole and must not change any more.
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        QCOMPARE(c->state(), fechado);
        // Once closed, new actions are ignored as well: neither a route request nor a step to the
        // next skip may alter the state.
        c->tracarRotaAteCacambaExterna();
        c->proximo();
        QCOMPARE(c->state(), fechado);
    }
};

VK_TEST_CLASS(MapaOperacionalControllerTest)
#include "test_mapa_operacional_controller.moc"
