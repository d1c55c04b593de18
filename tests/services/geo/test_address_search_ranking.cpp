/*
 * Checks the address_search functions that prepare the text of a search and then read, filter,
 * score and sort what the providers return. They are called directly on JSON values built in
 * memory, so no server or configuration is involved. Most tests are tables: a _data slot lists
 * inputs with the expected result, and the slot of the same name without the suffix runs once per
 * row. The item and photonFeature helpers imitate the two provider formats, and the expected
 * scores and orders fix the weights that ranking depends on.
 */
#include "core/json/json.h"
#include "services/geo/address_search_ranking.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
namespace as = vk::address_search;

namespace address_ranking_test_detail {

// A Nominatim-style item: display name, an address object built from key=value pairs and
// optional category keys.
JsonObject item(const char* display, std::initializer_list<std::pair<const char*, const char*>> address = {},
                std::initializer_list<std::pair<const char*, const char*>> top = {}) {
    Json j = Json::object();
    j["display_name"] = display;
    Json addr = Json::object();
    for (const auto& [k, v] : address) addr[k] = v;
    // The address object is present even when no pairs are given, so rows without an address test
    // an empty object, not an absent key.
    j["address"] = addr;
    // Written last and at the top level, so a pair here would replace display_name or address if
    // it used the same key.
    for (const auto& [k, v] : top) j[k] = v;
    return JsonObject(std::move(j));
}

// The coordinates come in as plain Json, not as two numbers, so that tests can pass arrays that
// are too short or hold text.
JsonObject photonFeature(const Json& coordinates,
                         std::initializer_list<std::pair<const char*, const char*>> props) {
    Json f = Json::object();
    Json g = Json::object();
    g["coordinates"] = coordinates;
    f["geometry"] = g;
    Json p = Json::object();
    for (const auto& [k, v] : props) p[k] = v;
    f["properties"] = p;
    return JsonObject(std::move(f));
}

}  // namespace address_ranking_test_detail

// Lets QTest columns and QFETCH carry a JsonObject. The macro has to stand outside any namespace,
// hence the fully qualified name.
Q_DECLARE_METATYPE(vk::JsonObject)

class AddressSearchRankingTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void normalisesAccentsAndBlanksKeepingCase_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("accents") << QStringLiteral("  Praça da Sé ") << QStringLiteral("Praca da Se");
        // Accents go but case stays. Lower-casing belongs to the token functions, as the
        // extractStreetToken rows show.
        QTest::newRow("capitals") << QStringLiteral("ÁGUA ÇÃO ÜÏÖ") << QStringLiteral("AGUA CAO UIO");
        // Tabs and line breaks count as blanks, and a run of them becomes one space.
        QTest::newRow("blanks") << QStringLiteral("Rua\t  das\n Flores") << QStringLiteral("Rua das Flores");
        QTest::newRow("empty") << QStringLiteral("   ") << QString();
    }
    void normalisesAccentsAndBlanksKeepingCase() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(as::normalizeQueryText(in), out);
    }

    void composesTheQueryOfTheTwoFields_data() {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("query");
        // The address is trimmed, and the CEP, reduced to its digits, goes behind it: " Rua A, 1 "
        // and "80010-010" give "Rua A, 1, 80010010".
        QTest::newRow("both") << QStringLiteral("80010-010") << QStringLiteral(" Rua A, 1 ")
                              << QStringLiteral("Rua A, 1, 80010010");
        // Seven digits are one short of a full CEP, so the field is left out instead of sending a
        // partial code.
        QTest::newRow("short cep ignored")
            << QStringLiteral("8001001") << QStringLiteral("Rua A") << QStringLiteral("Rua A");
        QTest::newRow("cep only") << QStringLiteral("80.010-010") << QString() << QStringLiteral("80010010");
        QTest::newRow("none") << QString() << QStringLiteral("  ") << QString();
    }
    void composesTheQueryOfTheTwoFields() {
        QFETCH(QString, cep);
        QFETCH(QString, endereco);
        QFETCH(QString, query);
        QCOMPARE(as::composeQuery(cep, endereco), query);
    }

    void keywordsMatchWholeWordsOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("has");
        QTest::newRow("rua") << QStringLiteral("Rua XV de Novembro") << true;
        // The match ignores both case and accents.
        QTest::newRow("praça accented") << QStringLiteral("PRAÇA Tiradentes") << true;
        QTest::newRow("inside a word") << QStringLiteral("Ruamar Centro") << false;
        // An underscore or a digit next to the keyword counts as part of the word, so neither this
        // row nor the next has a word boundary there.
        QTest::newRow("underscore joins") << QStringLiteral("rua_x") << false;
        QTest::newRow("after digit") << QStringLiteral("10road") << false;
        QTest::newRow("cep at end") << QStringLiteral("perto do cep") << true;
        QTest::newRow("none") << QStringLiteral("Shopping Müller") << false;
    }
    void keywordsMatchWholeWordsOnly() {
        QFETCH(QString, text);
        QFETCH(bool, has);
        QCOMPARE(as::hasAddressKeyword(text), has);
    }

    void filtersPointsOfInterestAndPlacesWithoutStreet_data() {
        namespace d = address_ranking_test_detail;
        QTest::addColumn<JsonObject>("item");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("road") << d::item("X", {{"road", "Rua A"}}) << true;
        QTest::newRow("keyword in display") << d::item("Avenida Brasil, Curitiba") << true;
        // The item has a road and a street word in its name, yet the class rejects it: exclusion
        // wins over every sign of a street. "Amenity" with a capital shows that the comparison
        // ignores case.
        QTest::newRow("amenity class")
            << d::item("Rua A", {{"road", "Rua A"}}, {{"class", "Amenity"}}) << false;
        QTest::newRow("school type") << d::item("Rua A", {{"road", "Rua A"}}, {{"type", "school"}}) << false;
        // Without a road or a keyword in the name, a house number is enough only together with a
        // postcode. The next row drops the postcode and is rejected.
        QTest::newRow("number and postcode")
            << d::item("Lote 5", {{"house_number", "5"}, {"postcode", "80010-010"}}) << true;
        QTest::newRow("number only") << d::item("Lote 5", {{"house_number", "5"}}) << false;
        QTest::newRow("village only") << d::item("Lugar", {{"village", "Lugar"}}) << false;
    }
    void filtersPointsOfInterestAndPlacesWithoutStreet() {
        QFETCH(JsonObject, item);
        QFETCH(bool, accepted);
        QCOMPARE(as::isAddressCandidate(item), accepted);
    }

    void readsPhotonFeatures() {
        namespace d = address_ranking_test_detail;
        // Coordinates as numbers and as texts; the point reads back to the same double.
        auto full = as::lerFeaturePhoton(d::photonFeature(
            Json::array({-49.2731, "-25.4284"}),
            {{"street", "Rua A"}, {"housenumber", "10"}, {"city", "Curitiba"}, {"country", "Brasil"}}));
        // QVERIFY leaves the method on failure, so full is dereferenced only when it holds a
        // value.
        QVERIFY(full);
        // The latitude is the second coordinate, because Photon lists longitude first. Here it
        // came as text and the longitude as a number, yet both read back as text with the same
        // digits.
        QCOMPARE(full->text("lat"), QStringLiteral("-25.4284"));
        QCOMPARE(full->text("lon"), QStringLiteral("-49.2731"));
        QCOMPARE(full->text("display_name"), QStringLiteral("Rua A, 10, Curitiba, Brasil"));

        // One coordinate is not a point, and neither is a pair with a text that is no number.
        QVERIFY(!as::lerFeaturePhoton(d::photonFeature(Json::array({1.0}), {{"street", "Rua A"}})));
        QVERIFY(!as::lerFeaturePhoton(d::photonFeature(Json::array({"x", 1.0}), {{"street", "Rua A"}})));
        // A point of interest is dropped even though it has a street, as in isAddressCandidate.
        QVERIFY(!as::lerFeaturePhoton(
            d::photonFeature(Json::array({1.0, 2.0}), {{"osm_key", "amenity"}, {"street", "R"}})));
        // With no street, the name has to contain an address keyword. "Padaria Central" has none,
        // while "Rua XV de Novembro" below is kept.
        QVERIFY(
            !as::lerFeaturePhoton(d::photonFeature(Json::array({1.0, 2.0}), {{"name", "Padaria Central"}})));
        auto named =
            as::lerFeaturePhoton(d::photonFeature(Json::array({1.0, 2.0}), {{"name", "Rua XV de Novembro"}}));
        QVERIFY(named);
        // The name lets the feature through but is not copied into display_name, which gets a
        // fixed text when street, number, city and country are all absent.
        QCOMPARE(named->text("display_name"), QStringLiteral("Resultado aproximado"));

        Json body = Json::object();
        Json features = Json::array();
        // A bad entry must not spoil the list: the number 42 and the feature without geometry are
        // skipped, and the third one is still read.
        features.push_back(42);
        Json geometryless = Json::object();
        geometryless["properties"] = Json::object();
        features.push_back(geometryless);
        features.push_back(d::photonFeature(Json::array({1.5, 2.5}), {{"street", "Rua B"}}).json());
        body["features"] = features;
        const QList<JsonObject> items = as::lerRespostaPhoton(JsonObject(body));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().text("lat"), QStringLiteral("2.5"));
        // A body that is an array instead of an object gives an empty list, not an error.
        QVERIFY(as::lerRespostaPhoton(JsonObject(Json::array())).isEmpty());
    }

    void extractsTheTokensOfTheTypedAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("number");
        QTest::newRow("plain") << QStringLiteral("Rua das Flores, 100") << QStringLiteral("rua das flores")
                               << QStringLiteral("100");
        // The number is the first run of digits in the whole text, so the 7 of the street name is
        // taken and not the 1500 after the comma. The street token ends at the first comma.
        QTest::newRow("number in the street") << QStringLiteral("Rua 7 de Setembro, 1500")
                                              << QStringLiteral("rua 7 de setembro") << QStringLiteral("7");
        QTest::newRow("accents") << QStringLiteral("Praça da Sé") << QStringLiteral("praca da se")
                                 << QString();
        // A run of seven digits gives no number at all: it is not cut to a shorter prefix. The
        // street token still keeps it.
        QTest::newRow("long run never matches")
            << QStringLiteral("Lote 1234567") << QStringLiteral("lote 1234567") << QString();
        QTest::newRow("empty") << QStringLiteral("  ") << QString() << QString();
    }
    void extractsTheTokensOfTheTypedAddress() {
        QFETCH(QString, address);
        QFETCH(QString, street);
        QFETCH(QString, number);
        QCOMPARE(as::extractStreetToken(address), street);
        QCOMPARE(as::extractNumberToken(address), number);
    }

    void readsTheItemsCep_data() {
        namespace d = address_ranking_test_detail;
        QTest::addColumn<JsonObject>("item");
        QTest::addColumn<QString>("cep");
        QTest::newRow("postcode") << d::item("x", {{"postcode", "80010-010"}}) << QStringLiteral("80010010");
        QTest::newRow("display hyphen") << d::item("Rua A, 80010-010, Brasil") << QStringLiteral("80010010");
        QTest::newRow("display plain") << d::item("Rua A 80010010") << QStringLiteral("80010010");
        // The eight digits must stand alone. "8001001099" starts with a valid-looking CEP but has
        // ten digits, so nothing is taken from it.
        QTest::newRow("part of a longer number") << d::item("Rua A 8001001099") << QString();
        // A postcode without eight digits does not end the search: "8001" is passed over and the
        // display name supplies 80010010.
        QTest::newRow("short postcode falls to display")
            << d::item("Rua A, 80010-010", {{"postcode", "8001"}}) << QStringLiteral("80010010");
    }
    void readsTheItemsCep() {
        QFETCH(JsonObject, item);
        QFETCH(QString, cep);
        QCOMPARE(as::extractItemCepDigits(item), cep);
    }

    void scoresResults_data() {
        namespace d = address_ranking_test_detail;
        QTest::addColumn<JsonObject>("item");
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("score");
        const QString flores = QStringLiteral("Rua das Flores, 100");
        // 160 is 100 for the equal CEP, 45 for the street and 15 for the number. The rows below
        // isolate the parts.
        QTest::newRow("all terms") << d::item("Rua das Flores, 100, Centro", {{"postcode", "80010-010"}})
                                   << QStringLiteral("80010010") << flores << 160;
        // An item without a CEP gets neither bonus nor penalty for it: 45 + 15 = 60.
        QTest::newRow("no cep in the item")
            << d::item("Rua das Flores, 100") << QStringLiteral("80010010") << flores << 60;
        // A different CEP costs points. Neither "rua das flores" nor "100" occurs in the item, so
        // the penalty of 35 is all that is left.
        QTest::newRow("another cep") << d::item("Avenida X", {{"postcode", "99999-999"}})
                                     << QStringLiteral("80010010") << flores << -35;
        // With no expected CEP the item's own code is ignored, so there is no penalty. The street
        // gives 45, and the number 100 does not occur.
        QTest::newRow("no expected cep")
            << d::item("Rua das Flores", {{"postcode", "99999-999"}}) << QString() << flores << 45;
        // Both sides are compared without accents and case, so "praca da se" is found. There is no
        // number in the typed address, which leaves 45.
        QTest::newRow("accents in the typed address")
            << d::item("Praca da Se, Sao Paulo") << QString() << QStringLiteral("Praça da Sé") << 45;
        // The display name lacks the 100, but house_number supplies it: 45 + 15 = 60.
        QTest::newRow("number from the address keys")
            << d::item("Rua das Flores", {{"house_number", "100"}}) << QString() << flores << 60;
    }
    void scoresResults() {
        QFETCH(JsonObject, item);
        QFETCH(QString, cep);
        QFETCH(QString, address);
        QFETCH(int, score);
        QCOMPARE(as::computeResultScore(item, cep, address), score);
    }

    void sortsByScoreKeepingTheProvidersOrderOnTies() {
        namespace d = address_ranking_test_detail;
        // For "Rua A, 100" without a CEP the scores are 0, 60, 0, 45 and 0. The three zeros must
        // keep the order B, C, D, which requires a stable sort.
        const QList<JsonObject> items = {d::item("Rua B, 1"), d::item("Rua A, 100"), d::item("Rua C, 2"),
                                         d::item("Rua A, 5"), d::item("Rua D")};
        const QList<JsonObject> sorted =
            as::sortResultsByRelevance(items, QStringLiteral("Rua A, 100"), QString());
        QStringList names;
        for (const JsonObject& i : sorted) names << i.text("display_name");
        QCOMPARE(names, (QStringList{QStringLiteral("Rua A, 100"), QStringLiteral("Rua A, 5"),
                                     QStringLiteral("Rua B, 1"), QStringLiteral("Rua C, 2"),
                                     QStringLiteral("Rua D")}));
        // The input list keeps its own order: sorting works on a copy.
        QCOMPARE(items.first().text("display_name"), QStringLiteral("Rua B, 1"));
    }

    void listsTheSearchCandidatesInOrder_data() {
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QStringList>("candidates");
        const QString l = QStringLiteral("Rua X, Centro, Curitiba, PR");
        // Main text and query are equal here, so the query adds no entries of its own. Order
        // matters: the most specific text, address plus CEP, comes first and the bare CEP last.
        QTest::newRow("cep line fills the query")
            << l << l << QStringLiteral("80010010")
            << QStringList{l + QStringLiteral(", 80010010"), l, l + QStringLiteral(", Brasil"),
                           QStringLiteral("80010010, Brasil"), QStringLiteral("80010010")};
        // The CEP argument is empty, so the entries that carry a CEP drop out and the address
        // remains, alone and with the country.
        QTest::newRow("address with a short cep")
            << QStringLiteral("Rua das Flores, 100") << QStringLiteral("Rua das Flores, 100") << QString()
            << QStringList{QStringLiteral("Rua das Flores, 100"),
                           QStringLiteral("Rua das Flores, 100, Brasil")};
        // A query that differs from the main text is tried after it, in the same two forms, and
        // before the entries made of the CEP alone.
        QTest::newRow("typed query differs from the cep line")
            << l << QStringLiteral("Rua Y") << QStringLiteral("80010010")
            << QStringList{l + QStringLiteral(", 80010010"), l,
                           l + QStringLiteral(", Brasil"),   QStringLiteral("Rua Y"),
                           QStringLiteral("Rua Y, Brasil"),  QStringLiteral("80010010, Brasil"),
                           QStringLiteral("80010010")};
        // Empty parts must not produce candidates such as ", Brasil".
        QTest::newRow("nothing") << QString() << QString() << QString() << QStringList{};
    }
    void listsTheSearchCandidatesInOrder() {
        QFETCH(QString, main);
        QFETCH(QString, query);
        QFETCH(QString, cep);
        QFETCH(QStringList, candidates);
        QCOMPARE(as::candidatosBusca(main, query, cep), candidates);
    }

    void readsTheItemsPoint() {
        Json j = Json::object();
        j["lat"] = "-25.5";
        j["lon"] = -49.25;
        // Latitude is text, as Nominatim sends it, and longitude a number: both kinds are read.
        // Both values are exact in binary, so they compare without rounding.
        const auto p = as::pontoDoItem(JsonObject(j));
        QVERIFY(p);
        QCOMPARE(p->latitude, -25.5);
        QCOMPARE(p->longitude, -49.25);
        j.erase("lon");
        QVERIFY(!as::pontoDoItem(JsonObject(j)));
        // The text "nan" can parse as a floating-point value, so a successful conversion is not
        // enough: a coordinate that is not a number must give no point.
        j["lon"] = "nan";
        QVERIFY(!as::pontoDoItem(JsonObject(j)));
    }
};

VK_TEST_CLASS(AddressSearchRankingTest)
#include "test_address_search_ranking.moc"
