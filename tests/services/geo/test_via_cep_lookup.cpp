/*
 * Checks the address lookup against a fake HTTP server: first the plain text helpers, then the
 * readers that turn JSON answers into ViaCepResult records, then the searches that send requests.
 * A test with traffic builds a Services object, registers replies on its server, awaits the lookup
 * and then checks both the result and the requests the server recorded. Replies have to be
 * registered before the lookup runs. The three searches are handed the short time-out client,
 * while lookupViaCep takes none. After each test cleanup waits for pending I/O to end, so one
 * test's work does not run into the next.
 */
#include "core/http/http_client.h"
#include "core/http/http_error.h"
#include "core/io/pending_io.h"
#include "services/geo/via_cep_lookup.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/public_geo_fixture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::endereco;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace via_cep_test_detail {

// Builds an expected record from UTF-8 literals, so accented names survive. The last field stays a
// null QString. Parts given as "" compare equal to null ones, because QString equality does not
// tell empty from null.
ViaCepResult record(const char* cep, const char* rua, const char* bairro, const char* cidade,
                    const char* uf) {
    return ViaCepResult{QString::fromUtf8(cep),    QString::fromUtf8(rua), QString::fromUtf8(bairro),
                        QString::fromUtf8(cidade), QString::fromUtf8(uf),  QString()};
}

// The services, and a client with short time-outs for the sources.
struct Services : test::PublicGeoServices {
    http::HttpClient& client() { return m_client; }

  private:
    // Static because it runs inside the initialiser of m_client, before that member exists; it
    // touches no other part of the object.
    static http::ClientOptions shortTimeouts() {
        http::ClientOptions options;
        options.connectTimeoutMs = 3000;
        options.receiveTimeoutMs = 3000;
        return options;
    }
    // As a member of the derived struct the client is built after the base services and destroyed
    // before them.
    http::HttpClient m_client{shortTimeouts()};
};

}  // namespace via_cep_test_detail

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot
// named before the suffix, which then runs once per row; cleanup is a reserved name and runs after
// each of those runs.
class ViaCepLookupTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The macro keeps the event loop turning while it polls, so outstanding replies can still
    // finish. Its 30 seconds are well above the 3-second time-outs of the test client; a count
    // that stays above zero fails the test.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000); }

    void damerauDistanceIsTheRestrictedEditDistance_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("distance");
        QTest::newRow("equal") << "flores"
                               << "flores" << 0;
        QTest::newRow("empty left") << ""
                                    << "abc" << 3;
        QTest::newRow("empty right") << "abcd"
                                     << "" << 4;
        QTest::newRow("transposition") << "abc"
                                       << "acb" << 1;
        // The restricted distance may not edit a pair again after swapping it. Without that rule
        // "ca" would become "ac" and then "abc" in 2 steps; with it the cheapest way costs 3.
        QTest::newRow("restricted, not 2") << "ca"
                                           << "abc" << 3;
        QTest::newRow("substitution") << "lima"
                                      << "lina" << 1;
        // Letters are compared as they are, so R against r is one substitution. A caller that
        // wants case ignored has to fold both texts first.
        QTest::newRow("case counts") << "Rua"
                                     << "rua" << 1;
        QTest::newRow("insert and delete") << "curitba"
                                           << "curitiba" << 1;
    }
    void damerauDistanceIsTheRestrictedEditDistance() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, distance);
        QCOMPARE(damerauDistance(a, b), distance);
        // The swapped call checks symmetry: what is an insertion one way, the missing i of
        // "curitba", is a deletion the other way, and the cost must stay 1.
        QCOMPARE(damerauDistance(b, a), distance);
    }

    void stripAccentsUsesItsTableOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("city") << QStringLiteral("São João") << QStringLiteral("Sao Joao");
        QTest::newRow("upper") << QStringLiteral("AÇÚCAR") << QStringLiteral("ACUCAR");
        QTest::newRow("eñe") << QStringLiteral("Ñandú") << QStringLiteral("Nandu");
        // These letters show that a fixed table is at work and not Unicode decomposition, which
        // would turn ý into y and å into a.
        QTest::newRow("outside the table") << QStringLiteral("ýåø") << QStringLiteral("ýåø");
        // The emoji takes two UTF-16 units. Both must pass through unchanged, and the á after them
        // must still be replaced.
        QTest::newRow("surrogate pair kept")
            << QStringLiteral("\U0001F600á") << QStringLiteral("\U0001F600a");
    }
    void stripAccentsUsesItsTableOnly() {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(stripAccents(text), plain);
    }

    // Each word is put to both predicates, so a row also shows that a street type is not taken for
    // a house number or the reverse.
    void streetTypeAndHouseNumberWords_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("streetType");
        QTest::addColumn<bool>("houseNumber");
        QTest::newRow("Av.") << "Av." << true << false;
        QTest::newRow("AV") << "AV" << true << false;
        QTest::newRow("Praça") << QStringLiteral("Praça") << true << false;
        QTest::newRow("vila") << "vila" << true << false;
        // Matching is on the whole word, not on a prefix: "avn" begins like "AV" and is still
        // refused. Likewise "pça" fails although "Praça" passes.
        QTest::newRow("avn") << "avn" << false << false;
        QTest::newRow("pça") << QStringLiteral("pça") << false << false;
        QTest::newRow("12") << "12" << false << true;
        QTest::newRow("12B") << "12B" << false << true;
        // Blanks around the word and the case of the letter do not matter. What counts is digits
        // first, then at most one letter directly behind them, so 12-B, B12 and 12BC below all
        // fail.
        QTest::newRow("12b padded") << " 12b " << false << true;
        QTest::newRow("12-B") << "12-B" << false << false;
        QTest::newRow("B12") << "B12" << false << false;
        QTest::newRow("12BC") << "12BC" << false << false;
    }
    void streetTypeAndHouseNumberWords() {
        QFETCH(QString, word);
        QFETCH(bool, streetType);
        QFETCH(bool, houseNumber);
        QCOMPARE(isStreetTypeToken(word), streetType);
        QCOMPARE(isHouseNumberToken(word), houseNumber);
    }

    void textHelpers() {
        // "Rua" drops out as a street type and "123" as a house number; the rest comes back in
        // lower case. Short link words such as "das" are kept.
        QCOMPARE(significantStreetTokens(QStringLiteral("Rua das Flores 123")),
                 (QStringList{QStringLiteral("das"), QStringLiteral("flores")}));
        QCOMPARE(stripStreetTypePrefix(QStringLiteral("Av.  Brasil ")), QStringLiteral("Brasil"));
        // "Vila" counts as a street type for isStreetTypeToken, yet it is not cut off as a prefix
        // here, so the name stays whole.
        QCOMPARE(stripStreetTypePrefix(QStringLiteral("Vila Nova")), QStringLiteral("Vila Nova"));
        QCOMPARE(ufFromStateName(QStringLiteral(" Paraná ")), QStringLiteral("PR"));
        QCOMPARE(ufFromStateName(QStringLiteral("mato grosso do sul")), QStringLiteral("MS"));
        // A name that is no state gives an empty string, not an error, so callers have to check
        // for it.
        QCOMPARE(ufFromStateName(QStringLiteral("Brasil")), QString());
    }

    void displayLineJoinsTheKnownParts_data() {
        namespace d = via_cep_test_detail;
        QTest::addColumn<ViaCepResult>("r");
        QTest::addColumn<QString>("line");
        QTest::newRow("full") << d::record("80010000", "Rua XV de Novembro", "Centro", "Curitiba", "PR")
                              << QStringLiteral("Rua XV de Novembro, Centro, Curitiba, PR, CEP 80010000");
        // An empty part takes its separator with it, so no stray comma appears before or after the
        // parts that are left.
        QTest::newRow("city only") << d::record("", "", "", "Curitiba", "PR")
                                   << QStringLiteral("Curitiba, PR");
        QTest::newRow("cep only") << d::record("80010000", "", "", "", "") << QStringLiteral("CEP 80010000");
    }
    void displayLineJoinsTheKnownParts() {
        QFETCH(ViaCepResult, r);
        QFETCH(QString, line);
        QCOMPARE(r.displayLine(), line);
    }

    void lookupByCepReadsTheRecordWithTheTypedDigits() {
        via_cep_test_detail::Services s;
        s.server.onJson("GET", QStringLiteral("/cep/ws/80010000/json/"), 200,
                        R"({"cep":"80010-000","logradouro":"Rua XV de Novembro","complemento":null,)"
                        R"("bairro":"Centro","localidade":"Curitiba","uf":"pr"})");
        // The dots and hyphen of the typed text are removed before the path is built: "80.010-000"
        // asks for /cep/ws/80010000/json/, the only path this server has a reply for.
        const auto found = await(lookupViaCep(QStringLiteral("80.010-000")));
        QVERIFY(found);
        // The record holds the CEP as eight bare digits, the state "pr" in upper case and the JSON
        // null of complemento as an empty text.
        QCOMPARE(*found, (ViaCepResult{QStringLiteral("80010000"), QStringLiteral("Rua XV de Novembro"),
                                       QStringLiteral("Centro"), QStringLiteral("Curitiba"),
                                       QStringLiteral("PR"), QString()}));
        QCOMPARE(s.server.requests.size(), 1);
        QCOMPARE(s.server.requests.first().rawPath, QStringLiteral("/cep/ws/80010000/json/"));
    }

    // A state is a two-letter code or nothing: a name, a number or a longer text never passes
    // for one.
    void theStateIsACodeOrNothing_data() {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("read");
        QTest::newRow("code") << "PR"
                              << "PR";
        QTest::newRow("lower case with blanks") << " sp "
                                                << "SP";
        QTest::newRow("a name") << "Parana"
                                << "";
        QTest::newRow("accented name") << QStringLiteral("Paraná") << "";
        QTest::newRow("three letters") << "SPX"
                                       << "";
        QTest::newRow("a digit") << "P1"
                                 << "";
        // Two characters long and both letters, yet refused: only plain A to Z count, so a check
        // on length and letter class alone would let this through.
        QTest::newRow("accented letters") << QStringLiteral("ÁÉ") << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void theStateIsACodeOrNothing() {
        QFETCH(QString, uf);
        QFETCH(QString, read);
        // The rule is checked twice, on ufCode directly and through a whole lookup, so that the
        // record reader cannot drift away from it.
        QCOMPARE(ufCode(uf), read);
        via_cep_test_detail::Services s;
        // The state is spliced into the JSON unescaped, which works because no row holds a quote
        // or a backslash.
        s.server.on("GET", QStringLiteral("/cep/ws/*"), [uf](const RecordedRequest&) {
            return FakeResponse::json(
                200, R"({"cep":"80010-000","localidade":"Curitiba","uf":")" + uf.toUtf8() + R"("})");
        });
        const auto found = await(lookupViaCep(QStringLiteral("80010000")));
        // A state that cannot be read empties only its own field; the record is still found.
        QVERIFY(found);
        QCOMPARE(found->uf, read);
    }

    // The outcome column is "none" for an empty result, "record" for a found one, "http" for an
    // HttpError, and otherwise the exact message of a ViaCepError.
    void lookupByCepTellsUnknownFromFailures_data() {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("requests");
        QTest::newRow("erro true") << "80010000" << 200 << QByteArray(R"({"erro":true})") << "none" << 1;
        // Only the JSON boolean true means that the CEP is unknown. The text "true" does not, so
        // this answer is read as a record.
        QTest::newRow("erro as text is a record")
            << "80010000" << 200 << QByteArray(R"({"erro":"true","localidade":"X"})") << "record" << 1;
        QTest::newRow("array") << "80010000" << 200 << QByteArray("[]")
                               << QStringLiteral("Resposta inesperada do servico de CEP.") << 1;
        // A wrong number of digits is refused before anything is sent, hence zero requests in this
        // row and the next.
        QTest::newRow("seven digits")
            << "8001000" << 200 << QByteArray("{}") << QStringLiteral("CEP deve ter 8 digitos.") << 0;
        QTest::newRow("nine digits") << "800100001" << 200 << QByteArray("{}")
                                     << QStringLiteral("CEP deve ter 8 digitos.") << 0;
        QTest::newRow("server error") << "80010000" << 500 << QByteArray("{}") << "http" << 1;
    }
    void lookupByCepTellsUnknownFromFailures() {
        QFETCH(QString, cep);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(int, requests);
        via_cep_test_detail::Services s;
        s.server.on("GET", QStringLiteral("/cep/ws/*"),
                    [status, body](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        // Results and exceptions are folded into one text, so a single column can describe all the
        // ways a lookup ends.
        QString got;
        try {
            const auto found = await(lookupViaCep(cep));
            got = found ? QStringLiteral("record") : QStringLiteral("none");
        } catch (const ViaCepError& e) {
            got = e.message();
        } catch (const http::HttpError&) {
            got = QStringLiteral("http");
        }
        QCOMPARE(got, outcome);
        QCOMPARE(s.server.requests.size(), requests);
    }

    void nominatimAnswersBecomeRecords() {
        const QByteArray body =
            QStringLiteral(
                R"([{"address":{"road":"Rua A","suburb":"Centro","city":"Curitiba",)"
                R"("state":"Paraná","postcode":"80010-000"}},)"
                R"({"address":{"pedestrian":"Calçadão","town":"Lapa","state":"pr","postcode":"83750"}},)"
                R"({"address":{"county":"Cerro Azul","state":" PR"}},)"
                R"({"address":{"suburb":"Só bairro","state":"Brasil"}},)"
                R"({"display_name":"no address"},)"
                R"({"address":{"road":null,"path":"Trilha","state_code":"sc","state":"Paraná"}},)"
                R"(7])")
                .toUtf8();
        namespace d = via_cep_test_detail;
        // Seven entries give four records. "pedestrian" and "path" stand in for a missing or null
        // road, "town" and "county" for the city, and state_code wins over state (SC, not PR). The
        // five-digit postcode is dropped, and " PR" with its leading blank gives no state. Entries
        // with neither street nor city, without an address, or that are no object are left out.
        QCOMPARE(nominatimResults(body),
                 (QList<ViaCepResult>{d::record("80010000", "Rua A", "Centro", "Curitiba", "PR"),
                                      d::record("", "Calçadão", "", "Lapa", "PR"),
                                      d::record("", "", "", "Cerro Azul", ""),
                                      d::record("", "Trilha", "", "", "SC")}));
        QVERIFY(nominatimResults("{}").isEmpty());
    }

    void photonAnswersBecomeRecords() {
        const QByteArray body =
            QStringLiteral(
                R"({"features":[)"
                R"({"properties":{"street":" Rua B ","housenumber":"12","district":"Batel",)"
                R"("city":"Curitiba","state":"Paraná","postcode":"80420-090","country":"Brasil"}},)"
                R"({"properties":{"name":"Praça Tiradentes","city":"Curitiba","state":"PR"}},)"
                R"({"properties":{"street":"Calle 1","city":"Rosario","country":"Argentina"}},)"
                R"({"properties":{"street":"Rua C","countrycode":"BR","postcode":"123"}},)"
                R"({"geometry":{}},)"
                R"({"properties":{"district":"Sem rua nem cidade"}}]})")
                .toUtf8();
        namespace d = via_cep_test_detail;
        // Six features give three records. The trimmed street and the house number join as "Rua B,
        // 12", and "name" stands in when there is no street. The Argentine entry is dropped, while
        // one that names no country is kept. The postcode "123" is too short and becomes empty;
        // features without properties, or with neither street nor city, are left out.
        QCOMPARE(photonResults(body),
                 (QList<ViaCepResult>{d::record("80420090", "Rua B, 12", "Batel", "Curitiba", "PR"),
                                      d::record("", "Praça Tiradentes", "", "Curitiba", "PR"),
                                      d::record("", "Rua C", "", "", "")}));
        // An answer of the wrong shape gives an empty list and no exception, both for "features"
        // that is no array and for a top level that is no object.
        QVERIFY(photonResults(R"({"features":{}})").isEmpty());
        QVERIFY(photonResults("[]").isEmpty());
    }

    void geocodersGetTheirQueriesAndHeaders() {
        via_cep_test_detail::Services s;
        s.server.onJson("GET", QStringLiteral("/nom/search"), 200, R"([{"address":{"road":"Rua A"}}])");
        s.server.onJson("GET", QStringLiteral("/ph/api/"), 200, R"({"features":[]})");
        QCOMPARE(await(nominatimSearch(s.client(), QStringLiteral("rua a curitiba"))).size(), 1);
        QVERIFY(await(photonSearch(s.client(), QStringLiteral("rua a curitiba"))).isEmpty());
        QCOMPARE(s.server.requests.size(), 2);
        // The searches were awaited one after the other, so Nominatim's request is at index 0 and
        // Photon's at 1. These references point into the server's list and are used up before
        // another search could add to it.
        const RecordedRequest& nom = s.server.requests.at(0);
        // Nominatim gets ", Brasil" appended to the typed text; Photon gets the text as it was
        // typed. Full decoding is needed to compare blanks and comma as plain characters.
        QCOMPARE(nom.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 QStringLiteral("rua a curitiba, Brasil"));
        QCOMPARE(nom.query.queryItemValue(QStringLiteral("format")), QStringLiteral("json"));
        QCOMPARE(nom.query.queryItemValue(QStringLiteral("addressdetails")), QStringLiteral("1"));
        QCOMPARE(nom.query.queryItemValue(QStringLiteral("limit")), QStringLiteral("12"));
        QCOMPARE(nom.query.queryItemValue(QStringLiteral("countrycodes")), QStringLiteral("br"));
        QCOMPARE(nom.header("User-Agent"), QByteArray("VarkendalApp/1.0 (pix-cadastro-endereco)"));
        QCOMPARE(nom.header("Accept-Language"), QByteArray("pt-BR"));
        const RecordedRequest& ph = s.server.requests.at(1);
        QCOMPARE(ph.path, QStringLiteral("/ph/api/"));
        QCOMPARE(ph.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 QStringLiteral("rua a curitiba"));
        QCOMPARE(ph.query.queryItemValue(QStringLiteral("limit")), QStringLiteral("12"));
        QCOMPARE(ph.header("User-Agent"), QByteArray("VarkendalApp/1.0 (pix-cadastro-endereco)"));
        // Photon is not asked for a language (Qt's own default header may still go out).
        QVERIFY(ph.header("Accept-Language") != QByteArray("pt-BR"));

        // Asked again in the same run: answered from what was kept.
        QCOMPARE(await(nominatimSearch(s.client(), QStringLiteral("rua a curitiba"))).size(), 1);
        QCOMPARE(s.server.requests.size(), 2);
    }

    void failingSourcesAnswerNothing() {
        via_cep_test_detail::Services s;
        // The body alone would be a valid empty list, so it is the 503 status that makes this a
        // failure.
        s.server.onJson("GET", QStringLiteral("/nom/search"), 503, "[]");
        s.server.on("GET", QStringLiteral("/ph/api/"), [](const RecordedRequest&) {
            FakeResponse r;
            r.dropConnection = true;
            return r;
        });
        s.server.onJson("GET", QStringLiteral("/cep/ws/*"), 200, R"({"erro":true})");
        // The text differs from the one used in the geocoder test above, so an answer kept for
        // that one cannot stand in here.
        QVERIFY(await(nominatimSearch(s.client(), QStringLiteral("x y z"))).isEmpty());
        QVERIFY(await(photonSearch(s.client(), QStringLiteral("x y z"))).isEmpty());
        // City, street and state are all texts, with the client between the first two, so swapped
        // arguments would still compile. The reply is an object where a list is expected, which
        // also gives an empty result.
        QVERIFY(await(viaCepStreetSearch(QStringLiteral("Curitiba"), s.client(), QStringLiteral("Rua"),
                                         QStringLiteral("PR")))
                    .isEmpty());
        // A failed answer is not kept: the next search asks again.
        QVERIFY(await(nominatimSearch(s.client(), QStringLiteral("x y z"))).isEmpty());
        QCOMPARE(s.server.requestsTo("GET", QStringLiteral("/nom/search")).size(), 2);
    }

    void streetSearchEncodesItsPathAndKeepsRecordsWithCep() {
        via_cep_test_detail::Services s;
        // Of the five entries only the two with a CEP are kept; the empty CEP, the bare text and
        // the "erro" object are skipped.
        s.server.onJson(
            "GET", QStringLiteral("/cep/ws/*"), 200,
            R"([{"cep":"80010-000","logradouro":"Rua XV de Novembro","localidade":"Curitiba","uf":"PR"},)"
            R"({"cep":"","logradouro":"Sem CEP"},"texto",{"erro":true},)"
            R"({"cep":"80020-100","logradouro":"Travessa XV","localidade":"Curitiba","uf":"PR"}])");
        // The slashes and the question mark must reach the server as %2F and %3F. Unencoded, they
        // would add path segments or start a query, and the street would no longer be one segment.
        const auto found = await(viaCepStreetSearch(QStringLiteral("Sao Jose dos Pinhais"), s.client(),
                                                    QStringLiteral("XV/../x?y"), QStringLiteral("PR")));
        // The records name Curitiba although another city was asked for: the search does not
        // filter by city.
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).cep, QStringLiteral("80010000"));
        QCOMPARE(found.at(1).logradouro, QStringLiteral("Travessa XV"));
        QCOMPARE(s.server.requests.size(), 1);
        QCOMPARE(s.server.requests.first().rawPath,
                 QStringLiteral("/cep/ws/PR/Sao%20Jose%20dos%20Pinhais/XV%2F..%2Fx%3Fy/json/"));
    }

    void streetSearchNeedsACityAndAStreet_data() {
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("street");
        QTest::newRow("city R") << "R"
                                << "Rua XV";
        QTest::newRow("street Ab") << "Curitiba"
                                   << "Ab";
    }
    void streetSearchNeedsACityAndAStreet() {
        QFETCH(QString, city);
        QFETCH(QString, street);
        via_cep_test_detail::Services s;
        QVERIFY(await(viaCepStreetSearch(city, s.client(), street, QStringLiteral("PR"))).isEmpty());
        // An empty result could also come from a request that failed, so the empty request list is
        // what shows that nothing was sent.
        QVERIFY(s.server.requests.isEmpty());
    }
};

VK_TEST_CLASS(ViaCepLookupTest)
#include "test_via_cep_lookup.moc"
