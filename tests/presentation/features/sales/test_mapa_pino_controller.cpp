/*
 * Checks the map pin picker against a loopback server that plays three geocoders and a CEP
 * service. A test fills GeoFake's answer tables, opens a MapaPinoController from it and acts as
 * the user would; checks on asynchronous work first wait until the controller is idle and no I/O
 * is pending. Pauses such as the one after a tap run on a fake clock, but the HTTP traffic still
 * needs the Qt event loop, so clock steps and event-loop waits alternate. The handlers read
 * GeoFake's fields when a request arrives, so answers have to be set before the action that asks
 * for them.
 */
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "presentation/features/sales/controller/mapa_pino_controller.h"
#include "services/geo/address_search_providers.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace mapa_pino_controller_test_detail {

// An empty postcode leaves the key out of the address; null is not allowed, as the pointer is
// read. Coordinates go in as text, which is why a later check compares lat with "-25.1". The
// display name is built here, e.g. "Rua das Flores, 10, Centro, Curitiba", and that text ends up
// in the address field when the row is chosen.
Json linhaNominatim(const char* road, const char* numero, const char* postcode, const char* lat,
                    const char* lon) {
    Json row = Json::object();
    row["lat"] = lat;
    row["lon"] = lon;
    row["display_name"] = std::string(road) + ", " + numero + ", Centro, Curitiba";
    Json address = Json::object();
    address["road"] = road;
    address["house_number"] = numero;
    if (*postcode) address["postcode"] = postcode;
    row["address"] = address;
    return row;
}

// Gives the raw body that busca stores and the search handler sends back unchanged.
QByteArray lista(const Json& rows) {
    return QByteArray::fromStdString(rows.dump());
}

// display is what the address field shows after a tap, while road comes back as rua in a confirmed
// result, so the two can be checked apart.
QByteArray reverso(const char* road, const char* display) {
    Json body = Json::object();
    body["display_name"] = display;
    body["address"] = Json::object({{"road", road}, {"city", "Curitiba"}});
    return QByteArray::fromStdString(body.dump());
}

// The geocoders and the CEP service as prefixes of one loopback server. Searches answer by
// their "q"; the reverse geocoder by the latitude asked.
struct GeoFake {
    // The base URLs must be set, and awaited, before a picker is opened, or its requests would not
    // be sure to go to the loopback server. The handlers capture this, so a GeoFake has to stay at
    // the address where it was built.
    GeoFake() {
        LocalAppConfigStore::resetForTests();
        await(geo->nominatimBaseUrl().set(server.baseUrl() + QStringLiteral("/nom")));
        await(geo->photonBaseUrl().set(server.baseUrl() + QStringLiteral("/ph")));
        await(geo->terceiroGeocoderBaseUrl().set(server.baseUrl() + QStringLiteral("/mc")));
        await(geo->viaCepBaseUrl().set(server.baseUrl() + QStringLiteral("/cep")));
        geo->setLimites({3000, 3000, 0});
        // A status other than 200 goes out whatever text was asked. Otherwise a text without an
        // entry in busca gets an empty list, so with an empty table a search runs through its
        // whole cascade. The key is the decoded q and must match to the last comma and accent.
        server.on("GET", "/nom/search", [this](const RecordedRequest& r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
            if (nominatimStatus != 200) return FakeResponse::json(nominatimStatus, "{}");
            return FakeResponse::json(200, busca.value(q, "[]"));
        });
        // The key is the latitude as written in the query, so GeoPonto{-25.5, -49.3} needs the
        // entry "-25.5". nominatimStatus has no effect here. held is copied from segurarReverso
        // when the request arrives; a held answer stays on the server until the test calls
        // releaseHeld.
        server.on("GET", "/nom/reverse", [this](const RecordedRequest& r) {
            const QString lat = r.query.queryItemValue(QStringLiteral("lat"));
            FakeResponse answer = FakeResponse::json(200, reversos.value(lat, "{}"));
            answer.held = segurarReverso;
            return answer;
        });
        // Photon and the third geocoder answer 200 with no results, so a hit can only come from
        // busca.
        server.on("GET", "/ph/api/", [](const RecordedRequest&) { return FakeResponse::json(200, "{}"); });
        server.on("GET", "/mc/search", [](const RecordedRequest&) { return FakeResponse::json(200, "[]"); });
        // With cep empty the service reports an unknown CEP inside a 200 body, not through the
        // HTTP status, so the caller has to read the body to notice.
        server.on("GET", "/cep/ws/*", [this](const RecordedRequest&) {
            return FakeResponse::json(200, cep.isEmpty() ? QByteArray("{\"erro\": true}") : cep);
        });
    }
    // The destructor body runs before the members are destroyed, so the temporary home still
    // exists during the reset.
    ~GeoFake() { LocalAppConfigStore::resetForTests(); }

    // Each call makes another picker on the same client and server, so request counts add up over
    // all the pickers a test opens.
    std::unique_ptr<MapaPinoController> abrir(MapaPinoController::Abertura abertura) {
        return std::make_unique<MapaPinoController>(geo, providers, std::move(abertura));
    }
    int pedidos(const QString& path) const { return static_cast<int>(server.requestsTo("GET", path).size()); }
    // Repeats are kept, so a question asked twice shows up when the list is compared.
    QStringList consultas() const {
        QStringList out;
        for (const RecordedRequest& r : server.requestsTo("GET", QStringLiteral("/nom/search")))
            out << r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        return out;
    }

    // The declaration order matters: providers is built from *geo, so geo must come before it.
    // home and clock come first and therefore outlive the server and the clients.
    test::TempHome home;
    test::FakeClock clock;
    FakeApiServer server;
    std::shared_ptr<PublicGeoClient> geo = std::make_shared<PublicGeoClient>();
    std::shared_ptr<AddressSearchProviders> providers = std::make_shared<AddressSearchProviders>(*geo);
    QHash<QString, QByteArray> busca;
    QHash<QString, QByteArray> reversos;
    QByteArray cep;
    int nominatimStatus = 200;
    bool segurarReverso = false;
};

// Both halves are needed. ocupado() speaks for the controller's state, while PendingIo also counts
// requests whose answers the controller no longer wants. Counting requests before both are quiet
// could miss a late one.
bool parado(const MapaPinoController& c) {
    return !c.state().ocupado() && PendingIo::count() == 0;
}

}  // namespace mapa_pino_controller_test_detail

// Qt Test runs each private slot as a test and repeats it for each row of the slot with the same
// name plus _data, so a pair has to be renamed together.
class MapaPinoControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after each test and each table row. I/O still in flight gets up to 30 s to end, so that
    // an answer meant for one picker does not arrive during the next test.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000); }

    // Opening alone sends nothing, even with an address given: the first search waits for
    // primeiroQuadro(). Without a point the camera takes pontoPadrao(), but temPonto stays false,
    // so the default can be told from a real pin.
    void opensOnTheGivenPointOrOnSaoPauloAtZoomFive() {
        namespace d = mapa_pino_controller_test_detail;
        d::GeoFake f;
        auto comPonto = f.abrir({QString(), QString(), GeoPonto{-25.4284, -49.2733}});
        QCOMPARE(comPonto->state().camera.zoom, 16.0);
        QCOMPARE(comPonto->state().ponto, (GeoPonto{-25.4284, -49.2733}));
        QVERIFY(comPonto->state().temPonto);
        auto semPonto = f.abrir({QStringLiteral("Lugar nenhum"), QString(), std::nullopt});
        QCOMPARE(semPonto->state().camera.zoom, 5.0);
        QCOMPARE(semPonto->state().ponto, MapaPinoController::pontoPadrao());
        QVERIFY(!semPonto->state().temPonto);
        QCOMPARE(semPonto->state().title, QStringLiteral("Selecionar pino no mapa"));
        // A latitude beyond what the map can show is brought into range.
        auto fora = f.abrir({QString(), QString(), GeoPonto{95, 10}});
        // Web Mercator maps end at about 85.0511 degrees, hence a bound of 85.06 and not 90.
        QVERIFY(fora->state().ponto.latitude < 85.06);
        QCOMPARE(f.server.requests.size(), 0);
    }

    // buscas counts questions to Nominatim only, ceps those to the CEP service. No row fills the
    // answer tables, so each search runs to the end of its cascade: 1 + 2 × 2 = 5 for the address,
    // 5 × 2 = 10 for one letter with a CEP.
    void theFirstFrameSearchesSilentlyOnlyWhenThereIsSomethingToSearch_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("cep");
        QTest::addColumn<bool>("selecao");
        QTest::addColumn<int>("buscas");
        QTest::addColumn<int>("ceps");
        QTest::newRow("nothing") << QString() << QString() << true << 0 << 0;
        QTest::newRow("seven-digit CEP only") << QString() << QStringLiteral("80010-01") << true << 0 << 0;
        QTest::newRow("view only") << QStringLiteral("Rua XV") << QString() << false << 0 << 0;
        // The suggestions (1) and the search's cascade (2 unanswered Nominatim questions for each of
        // its texts: the address and the address with ", Brasil").
        QTest::newRow("address") << QStringLiteral("Rua XV") << QString() << true << 5 << 0;
        // One letter asks no suggestions; the search tries five texts once the CEP is unknown.
        QTest::newRow("one letter and a CEP")
            << QStringLiteral("R") << QStringLiteral("80010-010") << true << 10 << 1;
    }
    void theFirstFrameSearchesSilentlyOnlyWhenThereIsSomethingToSearch() {
        namespace d = mapa_pino_controller_test_detail;
        QFETCH(QString, endereco);
        QFETCH(QString, cep);
        QFETCH(bool, selecao);
        QFETCH(int, buscas);
        QFETCH(int, ceps);
        d::GeoFake f;
        auto c = f.abrir({endereco, cep, GeoPonto{-25.4, -49.2}, selecao});
        c->primeiroQuadro();
        QVERIFY(test::waitFor([&] { return d::parado(*c); }, &f.clock));
        // The first run has settled by now, so a second search would push the counts below over
        // their exact values.
        c->primeiroQuadro();  // once only
        QVERIFY(test::waitFor([&] { return d::parado(*c); }, &f.clock));
        QCOMPARE(f.pedidos(QStringLiteral("/nom/search")), buscas);
        // The path carries the eight digits without the hyphen typed in the field.
        QCOMPARE(f.pedidos(QStringLiteral("/cep/ws/80010010/json/")), ceps);
        // A silent search says nothing when it has nothing to search.
        if (buscas == 0) QVERIFY(!c->state().mensagem);
    }

    // On the fake clock the taps fall at 0 and 300 and the checks at 749 and 750. The first tap's
    // 450 ms would have ended at 450, so silence at 749 shows that the second tap cancelled it;
    // the request at 750 is the second tap's own.
    void quickTapsReverseGeocodeOnlyTheLastPointAndHoldTheConfirmation() {
        namespace d = mapa_pino_controller_test_detail;
        d::GeoFake f;
        f.reversos.insert(QStringLiteral("-25.5"), d::reverso("Rua Segunda", "Rua Segunda, Curitiba"));
        f.segurarReverso = true;
        auto c = f.abrir({QStringLiteral("Rua Primeira"), QString(), GeoPonto{-25.4, -49.2}});
        QVERIFY(c->podeConfirmar());
        c->tocar(GeoPonto{-25.45, -49.25});
        QCOMPARE(c->state().ponto, (GeoPonto{-25.45, -49.25}));
        f.clock.advance(300);
        c->tocar(GeoPonto{-25.5, -49.3});
        QCOMPARE(c->state().ponto, (GeoPonto{-25.5, -49.3}));
        f.clock.advance(449);
        QCOMPARE(f.pedidos(QStringLiteral("/nom/reverse")), 0);
        // The pause does not block the confirmation. It is held back only once the lookup is on
        // its way and resolvendoPino is set.
        QVERIFY(c->podeConfirmar());
        f.clock.advance(1);
        // Advancing the clock only starts the request; the event loop has to carry it to the
        // server. As the answer is held there, the flags below are read while the lookup is surely
        // unfinished.
        QVERIFY(QTest::qWaitFor([&] { return f.server.heldCount() == 1; }));
        QVERIFY(c->state().resolvendoPino);
        QVERIFY(!c->podeConfirmar());
        f.server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return !c->state().resolvendoPino; }, &f.clock));
        QCOMPARE(f.pedidos(QStringLiteral("/nom/reverse")), 1);
        QCOMPARE(f.server.requestsTo("GET", QStringLiteral("/nom/reverse"))
                     .first()
                     .query.queryItemValue(QStringLiteral("lat")),
                 QStringLiteral("-25.5"));
        // The display text of the lookup replaces the address the picker was opened with.
        QCOMPARE(c->state().endereco, QStringLiteral("Rua Segunda, Curitiba"));
        QVERIFY(c->podeConfirmar());
    }

    // Here the first lookup has already reached the server when the second tap comes, so stopping
    // a timer is not enough: the answer has to be recognised as old when it arrives.
    void aLateReverseGeocodingOfAnEarlierTapNeverRelabelsALaterPin() {
        namespace d = mapa_pino_controller_test_detail;
        d::GeoFake f;
        f.reversos.insert(QStringLiteral("-25.45"), d::reverso("Rua Velha", "Rua Velha, Curitiba"));
        f.segurarReverso = true;
        auto c = f.abrir({QStringLiteral("Digitado"), QString(), GeoPonto{-25.4, -49.2}});
        c->tocar(GeoPonto{-25.45, -49.25});
        f.clock.advance(450);
        QVERIFY(QTest::qWaitFor([&] { return f.server.heldCount() == 1; }));
        c->tocar(GeoPonto{-25.6, -49.3});  // the first answer is now stale
        f.server.releaseHeld(0);
        // The clock is not passed to this wait, so the second tap's 450 ms do not run out and its
        // own lookup plays no part in the result. resolvendoPino must be down as well, or the
        // superseded lookup would block the confirmation for good.
        QVERIFY(test::waitFor([&] { return PendingIo::count() == 0; }));
        QCOMPARE(c->state().endereco, QStringLiteral("Digitado"));
        QVERIFY(!c->state().resolvendoPino);
    }

    // Keys fall at 0, 200 and 400, and the loop leaves the clock at 600, only 200 ms after the
    // last one. Another 150 ms makes 350 since that key. A pause counted from the first key would
    // have asked at 350, with an unfinished text.
    void typingAsksForSuggestionsOnceAfterThePause() {
        namespace d = mapa_pino_controller_test_detail;
        d::GeoFake f;
        f.busca.insert(
            QStringLiteral("Rua das Flores"),
            d::lista(Json::array({d::linhaNominatim("Rua das Flores", "10", "", "-25.1", "-49.1")})));
        auto c = f.abrir({QString(), QString(), GeoPonto{-25.4, -49.2}});
        for (const QString& t :
             {QStringLiteral("Rua"), QStringLiteral("Rua das"), QStringLiteral("Rua das Flores")}) {
            c->editarEndereco(t);
            f.clock.advance(200);
        }
        QCOMPARE(f.pedidos(QStringLiteral("/nom/search")), 0);
        f.clock.advance(150);
        QVERIFY(test::waitFor([&] { return d::parado(*c); }, &f.clock));
        QCOMPARE(f.consultas(), QStringList{QStringLiteral("Rua das Flores")});
        QCOMPARE(c->state().sugestoes.size(), 1);
        // Choosing it moves the pin and the map without asking the reverse geocoder.
        const int vez = c->state().camera.vez;
        c->aplicarSugestaoEndereco(c->state().sugestoes.first());
        QCOMPARE(c->state().ponto, (GeoPonto{-25.1, -49.1}));
        QCOMPARE(c->state().camera.vez, vez + 1);
        QCOMPARE(c->state().camera.zoom, 16.0);
        QCOMPARE(c->state().endereco, QStringLiteral("Rua das Flores, 10, Centro, Curitiba"));
        QVERIFY(c->state().sugestoes.isEmpty());
        QVERIFY(!c->state().resolvendoPino);
        // Well past the 450 ms a tap waits, so a lookup started by the choice would have been
        // counted.
        f.clock.advance(1000);
        QCOMPARE(f.pedidos(QStringLiteral("/nom/reverse")), 0);
        // One letter asks nothing and empties the list.
        c->runLiveSuggestions(QStringLiteral("R"));
        QCOMPARE(f.pedidos(QStringLiteral("/nom/search")), 1);
    }

    // The pin starts at -23 / -46, which no answer contains, so a moved pin must come from an
    // answer. The first row lists the good match second, so the picker has to rank the answers and
    // cannot just take the first.
    void aSearchMovesThePinOnlyForAGoodEnoughMatch_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("mensagem");
        namespace d = mapa_pino_controller_test_detail;
        const Json boa = d::linhaNominatim("Rua das Flores", "100", "", "-25.1", "-49.1");
        const Json outra = d::linhaNominatim("Avenida Brasil", "7", "", "-25.2", "-49.2");
        // 45 for the street and 15 for the number: the pin goes there by itself.
        QTest::newRow("street and number") << QStringLiteral("Rua das Flores, 100")
                                           << d::lista(Json::array({outra, boa})) << true << QString();
        // Only a different street: -10, the pin stays and the user is warned.
        QTest::newRow("approximate")
            << QStringLiteral("Rua das Flores, 100") << d::lista(Json::array({outra})) << false
            << QStringLiteral("Resultado aproximado encontrado. Revise o pino antes de salvar.");
    }
    void aSearchMovesThePinOnlyForAGoodEnoughMatch() {
        namespace d = mapa_pino_controller_test_detail;
        QFETCH(QString, endereco);
        QFETCH(QByteArray, resposta);
        QFETCH(bool, move);
        QFETCH(QString, mensagem);
        d::GeoFake f;
        f.busca.insert(endereco, resposta);
        auto c = f.abrir({endereco, QString(), GeoPonto{-23.0, -46.0}});
        c->runSearch();
        // Read before any event is handled: the flag is already set when runSearch() returns.
        QVERIFY(c->state().buscando);
        QVERIFY(test::waitFor([&] { return d::parado(*c); }, &f.clock));
        QCOMPARE(c->state().ponto, move ? (GeoPonto{-25.1, -49.1}) : (GeoPonto{-23.0, -46.0}));
        QCOMPARE(c->state().mensagem.value_or(QString()), mensagem);
        // The candidates stay listed even when none was good enough to move the pin.
        QVERIFY(!c->state().sugestoes.isEmpty());
        if (move) {
            // The server sent this row second; ranking has put it in front.
            QCOMPARE(c->state().sugestoes.first().text("lat"), QStringLiteral("-25.1"));
            QCOMPARE(c->state().camera.zoom, 16.0);
        }
    }

    // pediu tells whether the server got any request at all, to the CEP service or a geocoder. The
    // first two rows must stop before the network. status touches Nominatim's search alone, so the
    // 503 row reports a connection error although the other geocoders are set to answer 200.
    void searchMessagesForNothingToSearchNothingFoundAndFailures_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("cep");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("pediu");
        QTest::newRow("empty") << QString() << QString() << 200
                               << QStringLiteral("Informe um CEP ou endereço para buscar.") << false;
        QTest::newRow("short CEP") << QString() << QStringLiteral("8001") << 200
                                   << QStringLiteral("CEP incompleto. Informe os 8 dígitos.") << false;
        QTest::newRow("nothing found") << QStringLiteral("Rua Inexistente") << QString() << 200
                                       << QStringLiteral("Nenhum endereço encontrado para a busca.") << true;
        QTest::newRow("unknown CEP") << QString() << QStringLiteral("99999-999") << 200
                                     << QStringLiteral("CEP inválido ou não encontrado na base de CEP.")
                                     << true;
        QTest::newRow("server error")
            << QStringLiteral("Rua A") << QString() << 503
            << QStringLiteral("Erro de conexão ao buscar endereço no mapa.") << true;
        // 429 is an empty answer: the cascade runs out without a connection error.
        QTest::newRow("rate limited") << QStringLiteral("Rua A") << QString() << 429
                                      << QStringLiteral("Nenhum endereço encontrado para a busca.") << true;
    }
    void searchMessagesForNothingToSearchNothingFoundAndFailures() {
        namespace d = mapa_pino_controller_test_detail;
        QFETCH(QString, endereco);
        QFETCH(QString, cep);
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        QFETCH(bool, pediu);
        d::GeoFake f;
        f.nominatimStatus = status;
        auto c = f.abrir({endereco, cep, GeoPonto{-25.4, -49.2}});
        // An explicit search speaks up where the first-frame search stays silent: with nothing to
        // search, it leaves a message.
        c->runSearch();
        QVERIFY(test::waitFor([&] { return d::parado(*c); }, &f.clock));
        QCOMPARE(c->state().mensagem.value_or(QString()), mensagem);
        QVERIFY(c->state().sugestoes.isEmpty());
        QCOMPARE(!f.server.requests.isEmpty(), pediu);
        // A request to the third geocoder proves that a 429 passes the question on and does not
        // end the cascade.
        if (status == 429) QVERIFY(f.pedidos(QStringLiteral("/mc/search")) > 0);
    }

    // busca stays empty, so the search tries all its texts and consultas() shows their order, from
    // the full line with the CEP digits down to the digits alone. The address field gets the line
    // without the CEP.
    void aCepWithoutAddressFillsTheFieldFromTheCepServiceAndSearchesThatLine() {
        namespace d = mapa_pino_controller_test_detail;
        d::GeoFake f;
        f.cep =
            R"({"logradouro": "Rua XV de Novembro", "bairro": "Centro", "localidade": "Curitiba", "uf": "PR"})";
        auto c = f.abrir({QString(), QStringLiteral("80010-010"), GeoPonto{-25.4, -49.2}});
        c->runSearch();
        QVERIFY(test::waitFor([&] { return d::parado(*c); }, &f.clock));
        const QString linha = QStringLiteral("Rua XV de Novembro, Centro, Curitiba, PR");
        QCOMPARE(c->state().endereco, linha);
        QCOMPARE(f.consultas().first(), QString(linha + QStringLiteral(", 80010010")));
        QCOMPARE(f.consultas().last(), QStringLiteral("80010010"));
    }

    // Two things are open when the picker closes: a search whose answer would move the pin to
    // -25.1 / -49.1, and a tap still in its 450 ms pause. The 1000 ms let both come due; neither
    // may change the state, and the tap's lookup must not even be sent.
    void closingMidSearchChangesNothing() {
        namespace d = mapa_pino_controller_test_detail;
        d::GeoFake f;
        f.busca.insert(
            QStringLiteral("Rua das Flores, 100"),
            d::lista(Json::array({d::linhaNominatim("Rua das Flores", "100", "", "-25.1", "-49.1")})));
        f.segurarReverso = true;
        auto c = f.abrir({QStringLiteral("Rua das Flores, 100"), QString(), GeoPonto{-23.0, -46.0}});
        c->runSearch();
        c->tocar(GeoPonto{-24, -47});
        c->fechar();
        const MapaPinoState fechado = c->state();
        f.clock.advance(1000);
        QVERIFY(test::waitFor([&] { return PendingIo::count() == 0; }, &f.clock));
        QCOMPARE(c->state(), fechado);
        QCOMPARE(f.pedidos(QStringLiteral("/nom/reverse")), 0);
        // Once closed, new calls are ignored too, not just the work that was already running.
        c->runSearch();
        c->confirmar();
        QCOMPARE(c->state(), fechado);
    }

    // While the lookup is held, a second confirmar() and a tap must both do nothing. If the tap
    // moved the pin, the result could pair one point's coordinates with another point's address.
    void confirmingAsksThePinsAddressOnceAndIgnoresTapsMeanwhile() {
        namespace d = mapa_pino_controller_test_detail;
        d::GeoFake f;
        f.reversos.insert(QStringLiteral("-25.4"), d::reverso("Rua Certa", "Rua Certa, Curitiba"));
        f.segurarReverso = true;
        auto c = f.abrir({QString(), QString(), GeoPonto{-25.4, -49.2}});
        QList<MapaPinoResultado> confirmado;
        connect(c.get(), &MapaPinoController::confirmado, this,
                [&](MapaPinoResultado r) { confirmado.append(r); });
        c->confirmar();
        c->confirmar();
        QVERIFY(QTest::qWaitFor([&] { return f.server.heldCount() == 1; }));
        c->tocar(GeoPonto{-20, -40});
        QCOMPARE(c->state().ponto, (GeoPonto{-25.4, -49.2}));
        f.server.releaseHeld(0);
        QVERIFY(QTest::qWaitFor([&] { return confirmado.size() == 1; }));
        const MapaPinoResultado resultado = confirmado.first();
        QCOMPARE(resultado.coordenadas, (GeoPonto{-25.4, -49.2}));
        QVERIFY(resultado.endereco);
        QCOMPARE(resultado.endereco->rua, QStringLiteral("Rua Certa"));
        QCOMPARE(f.pedidos(QStringLiteral("/nom/reverse")), 1);
    }

    // There is no state left to compare, so the check is that the late answers finish and the
    // pending count comes back to 0. The held answer is the confirmation's lookup; search answers
    // are not held.
    void anAnswerArrivingAfterThePickerAndItsServicesAreGoneTouchesNothing() {
        namespace d = mapa_pino_controller_test_detail;
        d::GeoFake f;
        f.segurarReverso = true;
        f.busca.insert(QStringLiteral("Rua A"), "[]");
        auto c = f.abrir({QStringLiteral("Rua A"), QString(), GeoPonto{-25.4, -49.2}});
        c->runSearch();
        c->confirmar();
        QVERIFY(QTest::qWaitFor([&] { return f.server.heldCount() == 1; }));
        // The picker and the last owners of its services go while the answers are on their way.
        c.reset();
        f.providers.reset();
        f.geo.reset();
        f.server.releaseHeld(0);
        QVERIFY(QTest::qWaitFor([] { return PendingIo::count() == 0; }));
    }

    // The address would start a first-frame search if selecao were true. The 1000 ms give a tap's
    // delayed lookup time to show up in the request count.
    void viewOnlyIgnoresTapsAndNeverConfirms() {
        namespace d = mapa_pino_controller_test_detail;
        d::GeoFake f;
        // Abertura is filled by position: address, CEP, point, whether a pin may be chosen, title.
        MapaPinoController::Abertura a{QStringLiteral("Rua A"), QString(), GeoPonto{-25.4, -49.2}, false,
                                       QStringLiteral("Visualizar endereço no mapa")};
        auto c = f.abrir(a);
        c->primeiroQuadro();
        c->tocar(GeoPonto{-20, -40});
        c->confirmar();
        f.clock.advance(1000);
        QCOMPARE(c->state().ponto, (GeoPonto{-25.4, -49.2}));
        QVERIFY(!c->podeConfirmar());
        QCOMPARE(f.server.requests.size(), 0);
    }
};

// The class has Q_OBJECT in a .cpp, so the .moc file has to be included here, after the class it
// describes.
VK_TEST_CLASS(MapaPinoControllerTest)
#include "test_mapa_pino_controller.moc"
