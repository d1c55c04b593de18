/*
 * Tests the client for the public geocoding and postal code services against a local fake server.
 * A harness points both base addresses at that server through the app's configuration and switches
 * off the pause between requests. The tests then read the recorded requests to check which
 * questions were sent and in what order, and the return values to check how good, empty, malformed
 * and failed answers are told apart. The last test turns the pause on again and drives it with a
 * fake clock.
 */
#include "core/config/local_app_config_store.h"
#include "core/json/json.h"
#include "services/geo/public_geo_client.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace public_geo_client_test_detail {

// Coordinates are sent as strings, as Nominatim does, so the client has to parse them. An empty
// string stands for a row without that coordinate.
QByteArray ponto(const char* lat, const char* lon) {
    Json row = Json::object();
    row["lat"] = lat;
    row["lon"] = lon;
    return QByteArray::fromStdString(Json::array({row}).dump());
}

// Returns the decoded search texts in the order the requests arrived, so one list comparison
// checks both the attempts and their order.
QStringList qs(const QList<RecordedRequest>& requests) {
    QStringList out;
    for (const RecordedRequest& r : requests)
        out << r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    return out;
}

struct Harness {
    Harness() {
        // The reset comes first, so that the addresses are set on a fresh store and not on what an
        // earlier test left in memory.
        LocalAppConfigStore::resetForTests();
        await(geo.nominatimBaseUrl().set(server.baseUrl()));
        await(geo.viaCepBaseUrl().set(server.baseUrl()));
        // The third limit is the pause per host. With 0, a test that makes several attempts on the
        // same server runs without waiting for turns.
        geo.setLimites(PublicGeoClient::Limites{8000, 12000, 0});
    }
    // Runs before the members are destroyed, so the store lets go of its state while the temporary
    // home still exists.
    ~Harness() { LocalAppConfigStore::resetForTests(); }
    // Declared first, so it is in place before the server and client are built and goes away after
    // them.
    test::TempHome home;
    FakeApiServer server;
    PublicGeoClient geo;
};

JsonObject objeto(const Json& j) {
    return JsonObject(j);
}

}  // namespace public_geo_client_test_detail

class PublicGeoClientTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The attempts run from the most precise text to looser ones: with CEP and country, with
    // country, then the bare address. The first usable point ends the series, so a fourth request
    // would break the expected list.
    void forwardGeocodingTriesTheAttemptsInOrderAndStopsAtTheFirstPoint() {
        namespace d = public_geo_client_test_detail;
        d::Harness h;
        h.server.on("GET", "/search", [](const RecordedRequest& r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
            // The second attempt finds a row without a longitude: still a failure.
            if (q == QLatin1String("Rua A, 10, Brasil"))
                return FakeResponse::json(200, d::ponto("-25.4", ""));
            // Blanks around the number must not spoil the parse; this row has to give -25.43.
            if (q == QLatin1String("Rua A, 10"))
                return FakeResponse::json(200, d::ponto(" -25.43 ", "-49.27"));
            return FakeResponse::json(200, "[]");
        });
        const std::optional<GeoPonto> p = await(
            h.geo.geocodificarConsultaEndereco(QStringLiteral("80010-010"), QStringLiteral(" Rua A, 10 ")));
        QVERIFY(p);
        QCOMPARE(p->latitude, -25.43);
        QCOMPARE(p->longitude, -49.27);
        const QList<RecordedRequest> sent = h.server.requestsTo("GET", "/search");
        // The CEP was passed as "80010-010" and the address with blanks around it; the queries
        // show the bare digits and the trimmed text.
        QCOMPARE(d::qs(sent), (QStringList{"Rua A, 10, 80010010, Brasil", "Rua A, 10, Brasil", "Rua A, 10"}));
        QList<QPair<QString, QString>> expected = {{"format", "jsonv2"},
                                                   {"addressdetails", "1"},
                                                   {"limit", "1"},
                                                   {"countrycodes", "br"},
                                                   {"q", "Rua A, 10, 80010010, Brasil"}};
        // Compared as an ordered list, so a missing, extra or moved parameter fails.
        QCOMPARE(sent.first().query.queryItems(QUrl::FullyDecoded), expected);
        QCOMPARE(sent.first().header("User-Agent"), PublicGeoClient::userAgent().toUtf8());
        // Nominatim's usage policy asks applications to identify themselves, so a library's
        // default agent would not do.
        QVERIFY(sent.first().header("User-Agent").startsWith("VarkendalApp/2.0 ("));
        QCOMPARE(sent.first().header("Accept-Language"), QByteArray("pt-BR"));
        // The request goes to a public service, and no credential of the app may travel with it.
        QVERIFY(!sent.first().hasHeader("Authorization"));
    }

    void forwardGeocodingFailuresMoveOnAndNothingIsAskedWithoutInput() {
        namespace d = public_geo_client_test_detail;
        d::Harness h;
        h.server.on("GET", "/search", [](const RecordedRequest& r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
            // This exact match has to stand before the endsWith test, because the text also ends
            // in "Brasil" and would otherwise get the 500.
            if (q == QLatin1String("80010010, Brasil"))
                return FakeResponse::json(200, d::ponto("-25", "-49"));
            if (q.endsWith(QLatin1String("Brasil"))) return FakeResponse::json(500, "{}");
            return FakeResponse::json(200, "{\"not\":\"a list\"}");
        });
        QCOMPARE(
            await(h.geo.geocodificarConsultaEndereco(QStringLiteral("80010010"), QStringLiteral("Rua X"))),
            std::optional<GeoPonto>(GeoPonto{-25, -49}));
        // Two attempts fail with status 500, the bare "Rua X" gets an object instead of a list,
        // and the fourth, CEP and country, finds the point. Neither kind of failure ends the
        // series.
        QCOMPARE(h.server.requestsTo("GET", "/search").size(), 4);
        h.server.clear();
        // Seven digits are no CEP and the address is empty, so there is nothing to build a query
        // from.
        QCOMPARE(await(h.geo.geocodificarConsultaEndereco(QStringLiteral("8001001"), QString())),
                 std::nullopt);
        QVERIFY(h.server.requests.isEmpty());
    }

    void companyGeocodingPutsTheCepFirst() {
        namespace d = public_geo_client_test_detail;
        d::Harness h;
        h.server.onJson("GET", "/search", 200, "[]");
        QCOMPARE(await(h.geo.geocodificarEnderecoEmpresa(QStringLiteral("80010010"),
                                                         QStringLiteral("Av. B, 5, Centro"))),
                 std::nullopt);
        // Here the CEP leads, alone and then with the country, and the address comes last, exactly
        // as passed and without a country added.
        QCOMPARE(d::qs(h.server.requestsTo("GET", "/search")),
                 (QStringList{"80010010", "80010010, Brasil", "Av. B, 5, Centro"}));
        Json empresa = Json::object();
        empresa["endereco"] = "Av. B";
        empresa["rua"] = "Rua C";
        // A number, not a string: it must come out as the text "5".
        empresa["numero"] = 5;
        empresa["cidade"] = " Curitiba ";
        empresa["uf"] = "";
        // Both street keys are kept when both are filled, values are trimmed and the empty state
        // is left out without a stray comma. The country is always added, so an empty object still
        // gives "Brasil".
        QCOMPARE(PublicGeoClient::buildEmpresaEnderecoCompleto(d::objeto(empresa)),
                 QStringLiteral("Av. B, Rua C, 5, Curitiba, Brasil"));
        QCOMPARE(PublicGeoClient::buildEmpresaEnderecoCompleto(JsonObject()), QStringLiteral("Brasil"));
    }

    void reverseGeocodingMapsTheAddress() {
        namespace d = public_geo_client_test_detail;
        d::Harness h;
        Json address = Json::object();
        address["road"] = "Rua A";
        address["house_number"] = "10";
        address["suburb"] = "Centro";
        address["city"] = "Curitiba";
        address["state"] = "Paraná";
        address["postcode"] = "80010-010";
        Json body = Json::object();
        body["address"] = address;
        // An empty display name counts as missing, so the full address is put together from the
        // parts: street, number, district, city, state and postal code.
        body["display_name"] = "";
        h.server.onJson("GET", "/reverse", 200, QByteArray::fromStdString(body.dump()));
        const std::optional<EnderecoGeocodificado> e =
            await(h.geo.reverterGeocodificar(GeoPonto{-23.55052, -46.6333}));
        QVERIFY(e);
        QCOMPARE(e->enderecoCompleto, QStringLiteral("Rua A, 10, Centro, Curitiba, Paraná, 80010-010"));
        const RecordedRequest r = h.server.requestsTo("GET", "/reverse").first();
        // Coordinates are written with the digits they need, "-46.6333" and not a padded or
        // rounded form, since that text decides which place is looked up.
        QList<QPair<QString, QString>> expected = {
            {"format", "jsonv2"}, {"lat", "-23.55052"}, {"lon", "-46.6333"}, {"addressdetails", "1"}};
        QCOMPARE(r.query.queryItems(QUrl::FullyDecoded), expected);

        // Once the service provides a display name, it is used as it stands instead of the joined
        // parts.
        body["display_name"] = "Rua A, 10 - Centro, Curitiba";
        h.server.onJson("GET", "/reverse", 200, QByteArray::fromStdString(body.dump()));
        QCOMPARE(await(h.geo.reverterGeocodificar(GeoPonto{1, 2}))->enderecoCompleto,
                 QStringLiteral("Rua A, 10 - Centro, Curitiba"));

        // State and postal code alone don't make an address: without a street, district or city
        // the result is empty, the same as for the failed request below.
        Json onlyState = Json::object();
        onlyState["address"] = Json::object({{"state", "Paraná"}, {"postcode", "80010-010"}});
        h.server.onJson("GET", "/reverse", 200, QByteArray::fromStdString(onlyState.dump()));
        QCOMPARE(await(h.geo.reverterGeocodificar(GeoPonto{1, 2})), std::nullopt);
        h.server.onJson("GET", "/reverse", 503, "{}");
        QCOMPARE(await(h.geo.reverterGeocodificar(GeoPonto{1, 2})), std::nullopt);
    }

    // Each row gives one substitute key in place of the usual one and names the field it must
    // fill.
    void nominatimMappingFallsBackKeyByKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::newRow("pedestrian as street") << "pedestrian"
                                              << "rua";
        QTest::newRow("neighbourhood as district") << "neighbourhood"
                                                   << "bairro";
        QTest::newRow("town as city") << "town"
                                      << "cidade";
        QTest::newRow("municipality as city") << "municipality"
                                              << "cidade";
    }
    void nominatimMappingFallsBackKeyByKey() {
        QFETCH(QString, key);
        QFETCH(QString, field);
        Json address = Json::object();
        // The blank street is there on purpose: it must count as absent, or "pedestrian" would
        // never get its turn in the first row.
        address["road"] = "  ";
        address[key.toStdString()] = " Valor ";
        const std::optional<EnderecoGeocodificado> e =
            PublicGeoClient::enderecoDeMapaNominatim(public_geo_client_test_detail::objeto(address));
        QVERIFY(e);
        const QString got = field == QLatin1String("rua")      ? e->rua
                            : field == QLatin1String("bairro") ? e->bairro
                                                               : e->cidade;
        QCOMPARE(got, QStringLiteral("Valor"));
        // With one part filled, the full address is that part alone, trimmed and without
        // separators.
        QCOMPARE(e->enderecoCompleto, QStringLiteral("Valor"));
    }

    void viaCepAnswersAreToldApart() {
        namespace d = public_geo_client_test_detail;
        d::Harness h;
        h.server.onJson("GET", "/ws/80010010/json/", 200, "{\"logradouro\":\"Rua XV\",\"uf\":\"PR\"}");
        // An unknown CEP is answered with status 200 and an "erro" flag, so the status alone can't
        // tell it from a hit. The body has to be read first.
        h.server.onJson("GET", "/ws/11111111/json/", 200, "{\"erro\":true}");
        h.server.onJson("GET", "/ws/22222222/json/", 200, "[1,2]");
        h.server.onJson("GET", "/ws/33333333/json/", 500, "{}");
        h.server.onJson("GET", "/ws/44444444/json/", 200, "{\"uf\":\"SP\"}");
        QCOMPARE(await(h.geo.consultarViaCep(QStringLiteral("80010010"))).tipo,
                 ViaCepResposta::Tipo::encontrado);
        QCOMPARE(await(h.geo.consultarViaCep(QStringLiteral("11111111"))).tipo,
                 ViaCepResposta::Tipo::naoEncontrado);
        // Valid JSON of the wrong shape is kept apart from a failed request, which is the next
        // case.
        QCOMPARE(await(h.geo.consultarViaCep(QStringLiteral("22222222"))).tipo,
                 ViaCepResposta::Tipo::inesperada);
        QCOMPARE(await(h.geo.consultarViaCep(QStringLiteral("33333333"))).tipo, ViaCepResposta::Tipo::falha);
        // Missing fields are skipped when the parts are joined, so two fields give one comma and a
        // lone state gives just "SP".
        QCOMPARE(await(h.geo.resolveAddressFromCep(QStringLiteral("80010010"))),
                 std::optional<QString>("Rua XV, PR"));
        QCOMPARE(await(h.geo.resolveAddressFromCep(QStringLiteral("44444444"))),
                 std::optional<QString>("SP"));
        QCOMPARE(await(h.geo.resolveAddressFromCep(QStringLiteral("11111111"))), std::nullopt);
        h.server.clear();
        // Nine digits are refused before a request is made. This is stricter than
        // normalizeCepDigits, which cuts a longer number to its first eight.
        QCOMPARE(await(h.geo.resolveAddressFromCep(QStringLiteral("800100101"))), std::nullopt);
        QVERIFY(h.server.requests.isEmpty());
    }

    void aSilentCepServiceGivesUp() {
        namespace d = public_geo_client_test_detail;
        d::Harness h;
        // No fake clock is installed here, so the limit passes in real time and is kept short.
        h.geo.setLimites(PublicGeoClient::Limites{300, 300, 0});
        h.server.on("GET", "/ws/80010010/json/", [](const RecordedRequest&) {
            FakeResponse r;
            r.neverAnswer = true;
            return r;
        });
        // Silence ends in the same outcome as an error status, so callers need no separate case
        // for a time-out.
        QCOMPARE(await(h.geo.consultarViaCep(QStringLiteral("80010010"))).tipo, ViaCepResposta::Tipo::falha);
    }

    void cepDigitsAndComposition() {
        QCOMPARE(PublicGeoClient::normalizeCepDigits(QStringLiteral("80010-010")),
                 QStringLiteral("80010010"));
        // Fewer than eight digits give an empty string, never a partial CEP; more than eight are
        // cut, as the next check shows.
        QCOMPARE(PublicGeoClient::normalizeCepDigits(QStringLiteral("80010-01")), QString());
        QCOMPARE(PublicGeoClient::normalizeCepDigits(QStringLiteral("800100109")),
                 QStringLiteral("80010010"));
        // An unset value is accepted and gives an empty string, so a caller can pass a field
        // without testing it first.
        QCOMPARE(PublicGeoClient::normalizeCepDigits(QVariant()), QString());
        QCOMPARE(PublicGeoClient::composeAddressFromParts(
                     {QStringLiteral(" a"), QStringLiteral(" "), QStringLiteral("b ")}),
                 QStringLiteral("a, b"));
    }

    void eachHostIsAskedAtMostOnceASecond() {
        namespace d = public_geo_client_test_detail;
        d::Harness h;
        // Created before the first request, so the turns are measured in virtual time from the
        // start.
        test::FakeClock clock;
        h.geo.setLimites(PublicGeoClient::Limites{8000, 12000, 1000});
        FakeApiServer outro;
        h.server.onJson("GET", "/search", 200, "[]");
        outro.onJson("GET", "/search", 200, "[]");
        const QList<QPair<QString, QString>> q{{QStringLiteral("q"), QStringLiteral("Rua A")}};
        // Started without waiting, so the second request to the same host is queued while the
        // first is still under way.
        auto primeira = test::startTask(h.geo.consultar(h.server.baseUrl(), QStringLiteral("/search"), q));
        auto segunda = test::startTask(h.geo.consultar(h.server.baseUrl(), QStringLiteral("/search"), q));
        // Another host has its own turn and goes at once.
        auto outroHost = test::startTask(h.geo.consultar(outro.baseUrl(), QStringLiteral("/search"), q));
        // The other host's request is done although the clock has not moved, so turns are counted
        // per host and not for the client as a whole.
        QVERIFY(QTest::qWaitFor([&] { return primeira->done && outroHost->done; }));
        QCOMPARE(h.server.requests.size(), 1);
        QCOMPARE(outro.requests.size(), 1);
        // One millisecond short of the pause, to pin the boundary from below.
        clock.advance(999);
        // That nothing is sent can't be awaited as a condition, so the event loop gets a short
        // real time in which an early request would show up.
        QTest::qWait(50);
        QCOMPARE(h.server.requests.size(), 1);
        QVERIFY(!segunda->done);
        // The last millisecond completes the 1000 and releases the waiting request.
        clock.advance(1);
        QVERIFY(QTest::qWaitFor([&] { return segunda->done; }));
        QCOMPARE(h.server.requests.size(), 2);
        QCOMPARE(segunda->result->status, 200);
    }
};

VK_TEST_CLASS(PublicGeoClientTest)
#include "test_public_geo_client.moc"
