/*
 * Runs AddressSearchProviders against a local fake HTTP server and checks which questions it
 * sends, in which order, and how it reports the outcome. A Harness points the three service
 * addresses held by PublicGeoClient at path prefixes of one FakeApiServer, so server.requests
 * records the calls to all three in a single sequence. Each test registers its answers first, then
 * awaits a search and compares the recorded requests with the returned itens, falhou and status.
 */
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "services/geo/address_search_providers.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace address_providers_test_detail {

// The text before the first comma of display_name is the road, which the cascade test cuts out
// again: "Rua Nom, Curitiba" gives "Rua Nom".
QByteArray nominatimRow(const char* road) {
    Json row = Json::object();
    row["lat"] = "-25.4";
    row["lon"] = "-49.2";
    row["display_name"] = std::string(road) + ", Curitiba";
    Json address = Json::object();
    address["road"] = road;
    row["address"] = address;
    return QByteArray::fromStdString(Json::array({row}).dump());
}

QByteArray photonBody() {
    Json feature = Json::object();
    // GeoJSON puts longitude first, so this is the same point as in nominatimRow: latitude -25.4,
    // longitude -49.2.
    feature["geometry"] = Json::object({{"coordinates", Json::array({-49.2, -25.4})}});
    feature["properties"] = Json::object({{"street", "Rua Photon"}});
    return QByteArray::fromStdString(Json::object({{"features", Json::array({feature})}}).dump());
}

// One fake holds the three services under their own prefixes. Each answers with the status
// given (200 with a row, "empty" = 200 with no row).
struct Harness {
    Harness() {
        // The store is cleared before the base addresses are set, and each set() is awaited so
        // that it has finished before a test sends its first search.
        LocalAppConfigStore::resetForTests();
        await(geo.nominatimBaseUrl().set(server.baseUrl() + QStringLiteral("/nom")));
        await(geo.photonBaseUrl().set(server.baseUrl() + QStringLiteral("/ph")));
        // This address ends in a slash and the other two do not. The tests expect /mc/search and
        // /nom/search alike, so joining must neither double nor lose the slash.
        await(geo.terceiroGeocoderBaseUrl().set(server.baseUrl() + QStringLiteral("/mc/")));
        geo.setLimites({2000, 2000, 0});
    }
    ~Harness() { LocalAppConfigStore::resetForTests(); }
    void answer(const QString& path, int status, const QByteArray& body) {
        // The handler runs later, when a request arrives, so it captures status and body by value.
        server.on("GET", path,
                  [status, body](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
    }
    QStringList asked() const {
        QStringList out;
        for (const RecordedRequest& r : server.requests) {
            QString entry = r.path;
            // The mark depends on the parameter being present, not on its value. It tells apart
            // two Nominatim questions that share one path.
            if (r.query.hasQueryItem(QStringLiteral("countrycodes"))) entry += QStringLiteral("+br");
            out << entry;
        }
        return out;
    }
    // Members are built in this order and destroyed in reverse: home exists before the server and
    // client and outlives them, and geo must precede providers, which is built from it.
    test::TempHome home;
    FakeApiServer server;
    PublicGeoClient geo;
    AddressSearchProviders providers{geo};
};

}  // namespace address_providers_test_detail

class AddressSearchProvidersTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // QTest calls this after each test function and each data row, when the row's Harness is
    // already gone. It waits up to 30 seconds for pending I/O to reach zero, so that no leftover
    // work runs into the next row.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000); }

    void cascadeGoesOnAfterClientErrorsAndStopsOnServerErrors_data() {
        QTest::addColumn<int>("nominatim");
        QTest::addColumn<int>("photon");
        QTest::addColumn<int>("mapsco");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("found");
        // Nominatim is asked twice, first with countrycodes and then without, before Photon gets
        // its turn.
        const QString nb = QStringLiteral("/nom/search+br");
        const QString n = QStringLiteral("/nom/search");
        const QString p = QStringLiteral("/ph/api/");
        const QString m = QStringLiteral("/mc/search");
        // 0 = an empty answer of status 200.
        QTest::newRow("nominatim finds")
            << 200 << 200 << 200 << QStringList{nb} << false << QStringLiteral("Rua Nom");
        QTest::newRow("empty goes to photon")
            << 0 << 200 << 200 << QStringList{nb, n, p} << false << QStringLiteral("Rua Photon");
        QTest::newRow("429 everywhere but the third")
            << 429 << 404 << 200 << QStringList{nb, n, p, m} << false << QStringLiteral("Rua Mc");
        // Client errors from all three services count as "nothing found": the result is empty but
        // falhou stays false.
        QTest::newRow("all 4xx") << 429 << 400 << 403 << QStringList{nb, n, p, m} << false << QString();
        // A server error ends the whole cascade, so even the second Nominatim question, without
        // countrycodes, is not sent.
        QTest::newRow("5xx stops at once") << 503 << 200 << 200 << QStringList{nb} << true << QString();
        QTest::newRow("photon 5xx stops") << 0 << 500 << 200 << QStringList{nb, n, p} << true << QString();
    }
    void cascadeGoesOnAfterClientErrorsAndStopsOnServerErrors() {
        namespace d = address_providers_test_detail;
        QFETCH(int, nominatim);
        QFETCH(int, photon);
        QFETCH(int, mapsco);
        QFETCH(QStringList, asked);
        QFETCH(bool, failed);
        QFETCH(QString, found);
        d::Harness h;
        h.answer(QStringLiteral("/nom/search"), nominatim == 0 ? 200 : nominatim,
                 nominatim == 0 ? QByteArray("[]") : d::nominatimRow("Rua Nom"));
        h.answer(QStringLiteral("/ph/api/"), photon == 0 ? 200 : photon,
                 photon == 0 ? QByteArray("{}") : d::photonBody());
        h.answer(QStringLiteral("/mc/search"), mapsco == 0 ? 200 : mapsco,
                 mapsco == 0 ? QByteArray("[]") : d::nominatimRow("Rua Mc"));
        // This candidate has no accents, so no extra plain spelling is asked and the recorded list
        // shows the bare cascade.
        const RespostaProvedor r = await(h.providers.buscarCandidato(QStringLiteral("Rua A, 10")));
        QCOMPARE(h.asked(), asked);
        QCOMPARE(r.falhou, failed);
        // first() needs a non-empty list, so an empty result is compared as an empty string.
        QCOMPARE(r.itens.isEmpty() ? QString()
                                   : r.itens.first().text("display_name").section(QLatin1Char(','), 0, 0),
                 found);
    }

    void anAccentedCandidateIsAlsoAskedPlain() {
        namespace d = address_providers_test_detail;
        d::Harness h;
        h.answer(QStringLiteral("/nom/search"), 200, "[]");
        h.answer(QStringLiteral("/ph/api/"), 200, "{}");
        h.answer(QStringLiteral("/mc/search"), 200, "[]");
        const RespostaProvedor r = await(h.providers.buscarCandidato(QStringLiteral("Praça da Sé")));
        QVERIFY(!r.falhou);
        QStringList qs;
        for (const RecordedRequest& req : h.server.requests)
            qs << req.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        // Six requests: Nominatim gets the accented pair and then the plain pair, while Photon and
        // the third service get the accented text once each.
        QCOMPARE(qs, (QStringList{QStringLiteral("Praça da Sé"), QStringLiteral("Praça da Sé"),
                                  QStringLiteral("Praca da Se"), QStringLiteral("Praca da Se"),
                                  QStringLiteral("Praça da Sé"), QStringLiteral("Praça da Sé")}));
        const RecordedRequest& first = h.server.requests.first();
        QCOMPARE(first.query.queryItemValue(QStringLiteral("format")), QStringLiteral("jsonv2"));
        QCOMPARE(first.query.queryItemValue(QStringLiteral("limit")), QStringLiteral("8"));
        QCOMPARE(first.query.queryItemValue(QStringLiteral("addressdetails")), QStringLiteral("1"));
        QVERIFY(first.header("User-Agent").contains("Varkendal"));
        // The last request went to the third service, which is asked without a limit.
        QVERIFY(!h.server.requests.last().query.hasQueryItem(QStringLiteral("limit")));
    }

    void identicalQuestionsAreAnsweredFromTheCache() {
        namespace d = address_providers_test_detail;
        d::Harness h;
        h.answer(QStringLiteral("/nom/search"), 200, d::nominatimRow("Rua Nom"));
        QCOMPARE(await(h.providers.fetchNominatim(QStringLiteral("Rua Nom"), true)).itens.size(), 1);
        QCOMPARE(await(h.providers.fetchNominatim(QStringLiteral("Rua Nom"), true)).itens.size(), 1);
        QCOMPARE(h.server.requests.size(), 1);
        // A failure is not kept: the next question goes out again.
        h.answer(QStringLiteral("/nom/search"), 502, "{}");
        QVERIFY(await(h.providers.fetchNominatim(QStringLiteral("Outra"), true)).falhou);
        QVERIFY(await(h.providers.fetchNominatim(QStringLiteral("Outra"), true)).falhou);
        // One request for the cached question plus two for the failed one.
        QCOMPARE(h.server.requests.size(), 3);
    }

    void aTimeOutIsAFailure() {
        namespace d = address_providers_test_detail;
        d::Harness h;
        h.geo.setLimites({300, 300, 0});
        h.server.on("GET", "/nom/search", [](const RecordedRequest&) {
            FakeResponse r;
            r.neverAnswer = true;
            return r;
        });
        const RespostaProvedor r = await(h.providers.buscarSugestoes(QStringLiteral("Rua")));
        QVERIFY(r.falhou);
        // Status 0 means that no HTTP status was received.
        QCOMPARE(r.status, 0);
        // A time-out stops the cascade as a 5xx does: no second Nominatim question follows.
        QCOMPARE(h.server.requests.size(), 1);
    }
};

VK_TEST_CLASS(AddressSearchProvidersTest)
#include "test_address_search_providers.moc"
