/*
 * Builds the search texts for a typed address, discards geocoder items that are not addresses, and
 * scores the rest against what was typed. Photon features are first rewritten by lerRespostaPhoton
 * into the same item shape Nominatim uses, so the later steps read one format.
 * sortResultsByRelevance then scores each item through computeResultScore, which compares
 * composeItemText with the street and number tokens of the expected address. Both sides of that
 * comparison pass through normalizeQueryText and toLower, and the substring tests depend on it.
 * The only state is a few function-local tables and expressions, built on first use and constant
 * afterwards.
 */
#include "services/geo/address_search_ranking.h"

#include "core/formatting/ascii_digits.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "services/geo/public_geo_client.h"

#include <QRegularExpression>

#include <algorithm>

namespace vk::address_search {

namespace address_search_detail {

struct Acento {
    QChar acentuada;
    QChar simples;
};

// Each entry swaps one character for one other, so an accented letter stored as a plain letter
// plus a combining mark is not matched and stays as it is. Letters missing from the table, such as
// ñ, also pass through unchanged.
const QList<Acento>& acentos() {
    static const QList<Acento> table = [] {
        QList<Acento> out;
        const auto add = [&out](const QString& letras, QChar simples) {
            for (const QChar c : letras) out.append({c, simples});
        };
        add(QStringLiteral("áàâãä"), QLatin1Char('a'));
        add(QStringLiteral("ÁÀÂÃÄ"), QLatin1Char('A'));
        add(QStringLiteral("éèêë"), QLatin1Char('e'));
        add(QStringLiteral("ÉÈÊË"), QLatin1Char('E'));
        add(QStringLiteral("íìîï"), QLatin1Char('i'));
        add(QStringLiteral("ÍÌÎÏ"), QLatin1Char('I'));
        add(QStringLiteral("óòôõö"), QLatin1Char('o'));
        add(QStringLiteral("ÓÒÔÕÖ"), QLatin1Char('O'));
        add(QStringLiteral("úùûü"), QLatin1Char('u'));
        add(QStringLiteral("ÚÙÛÜ"), QLatin1Char('U'));
        add(QStringLiteral("ç"), QLatin1Char('c'));
        add(QStringLiteral("Ç"), QLatin1Char('C'));
        return out;
    }();
    return table;
}

QString normalizadoMinusculo(const QString& text) {
    return normalizeQueryText(text).toLower();
}

// Only ASCII letters, digits and the underscore make words here, so "praça" normalised first.
const QRegularExpression& reKeyword() {
    // The pattern is lower case and has no case-insensitive option, so callers must lower the text
    // first, as hasAddressKeyword does. The look-arounds demand a whole word: "rua xv" matches,
    // "ruas" does not.
    static const QRegularExpression re(
        QStringLiteral("(?<![A-Za-z0-9_])(rua|avenida|travessa|alameda|estrada|rodovia|praca|bairro|cep|"
                       "street|road)(?![A-Za-z0-9_])"));
    return re;
}

// Captures the five and three digits apart, so joining the captures drops the hyphen: "80010-000"
// gives "80010" and "000". A longer run of digits does not match, because the look-arounds refuse
// a neighbouring digit.
const QRegularExpression& reCep() {
    static const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_])(\\d{5})-?(\\d{3})(?![A-Za-z0-9_])"));
    return re;
}

// A number must stand alone: "250" matches, "250b" does not. A run of seven or more digits gives
// no match either, not even for a part of it.
const QRegularExpression& reNumero() {
    static const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_])(\\d{1,6})(?![A-Za-z0-9_])"));
    return re;
}

// Nominatim files the place under a different key according to its size, so the first non-empty of
// the three is taken.
QString cidadeDe(const JsonObject& address) {
    QString cidade = address.text("city");
    if (cidade.isEmpty()) cidade = address.text("town");
    if (cidade.isEmpty()) cidade = address.text("village");
    return cidade;
}

// The shortest decimal that reads back to the same double.
QString numeroComoTexto(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A JSON number is turned into text and read back, so numbers and strings go through one parser;
// the shortest form loses no precision on the way. Null, booleans, arrays and objects give none.
std::optional<double> numeroDe(const Json& value) {
    QString text;
    if (value.is_number())
        text = numeroComoTexto(value.get<double>());
    else if (value.is_string())
        text = toQString(value.get<std::string>()).trimmed();
    else
        return std::nullopt;
    // Coordinates of the map service: point notation, "-23.550" is -23.55 and never grouped.
    return json::readPointDecimal(text);
}

}  // namespace address_search_detail

namespace d = address_search_detail;

QString normalizeQueryText(const QString& text) {
    QString out = text.trimmed();
    // Both letter cases are in the table, so the result is the same whether the caller lowers the
    // text before or after.
    for (const d::Acento& a : d::acentos()) out.replace(a.acentuada, a.simples);
    return out.simplified();
}

QString cepValido(const QString& cep) {
    const QString digits = asciiDigits(cep);
    return digits.size() == 8 ? digits : QString();
}

// "Rua XV, 100" with "80010-000" gives "Rua XV, 100, 80010000". An incomplete CEP is left out, and
// with both fields empty the result is "".
QString composeQuery(const QString& cep, const QString& endereco) {
    QStringList parts;
    if (!endereco.trimmed().isEmpty()) parts << endereco.trimmed();
    const QString digits = cepValido(cep);
    if (!digits.isEmpty()) parts << digits;
    return parts.join(QStringLiteral(", ")).trimmed();
}

// The list mixes OpenStreetMap keys ("shop") with values ("supermarket"), because callers test
// both kinds. The whole text must equal an entry after folding, so "Café" matches "cafe" but
// "cafeteria" does not.
bool isPoiCategory(const QString& text) {
    static const QStringList categorias = {
        QStringLiteral("amenity"),    QStringLiteral("shop"),       QStringLiteral("tourism"),
        QStringLiteral("leisure"),    QStringLiteral("office"),     QStringLiteral("historic"),
        QStringLiteral("healthcare"), QStringLiteral("emergency"),  QStringLiteral("supermarket"),
        QStringLiteral("hospital"),   QStringLiteral("clinic"),     QStringLiteral("pharmacy"),
        QStringLiteral("school"),     QStringLiteral("university"), QStringLiteral("marketplace"),
        QStringLiteral("restaurant"), QStringLiteral("cafe")};
    return categorias.contains(d::normalizadoMinusculo(text));
}

bool hasAddressKeyword(const QString& text) {
    return d::reKeyword().match(d::normalizadoMinusculo(text)).hasMatch();
}

bool isAddressCandidate(const JsonObject& item) {
    // The category test comes first and is final: an "amenity" is refused even when its address
    // has a road and a number.
    for (const char* key : {"class", "type", "addresstype"})
        if (isPoiCategory(item.text(key).toLower())) return false;
    const JsonObject address = item.object("address");
    const QString rua = address.text("road");
    const QString numero = address.text("house_number");
    const QString bairro = address.text("suburb");
    const QString cidade = d::cidadeDe(address);
    const QString estado = address.text("state");
    const QString cep = address.text("postcode");
    // A keyword in the display name counts as much as a road field, and the keywords include
    // "bairro" and "cep", so a result such as "Bairro Alto, Curitiba" passes too.
    const bool temRua = !rua.isEmpty() || hasAddressKeyword(item.text("display_name"));
    if (temRua) return true;
    return !numero.isEmpty() &&
           (!bairro.isEmpty() || !cidade.isEmpty() || !estado.isEmpty() || !cep.isEmpty());
}

std::optional<JsonObject> lerFeaturePhoton(const JsonObject& feature) {
    if (!feature.isObject()) return std::nullopt;
    // The conditional yields a temporary copy, and binding it to a const reference keeps it alive
    // to the end of the function. The reference coords below points into that copy.
    const Json& geometry = feature.json().contains("geometry") ? feature.json()["geometry"] : Json();
    if (!geometry.is_object() || !geometry.contains("coordinates")) return std::nullopt;
    const Json& coords = geometry["coordinates"];
    if (!coords.is_array() || coords.size() < 2) return std::nullopt;
    // GeoJSON positions put longitude first, the reverse of the usual spoken order.
    const std::optional<double> lon = d::numeroDe(coords[0]);
    const std::optional<double> lat = d::numeroDe(coords[1]);
    if (!lon || !lat) return std::nullopt;
    const JsonObject props = feature.object("properties");
    if (isPoiCategory(props.text("osm_key")) || isPoiCategory(props.text("osm_value"))) return std::nullopt;
    const QString rua = props.text("street");
    const QString numero = props.text("housenumber");
    // With no street and no number, the name has to carry a keyword: "Praça Osório" passes through
    // "praca". The name only decides here and is not copied into the display name.
    if (rua.isEmpty() && numero.isEmpty() && !hasAddressKeyword(props.text("name"))) return std::nullopt;
    QStringList partes;
    for (const char* key : {"street", "housenumber", "district", "city", "state", "postcode", "country"}) {
        const QString parte = props.text(key);
        if (!parte.isEmpty()) partes << parte;
    }
    // The item gets no "address" object, so its CEP and street can later be found only in
    // "display_name"; that is why the postcode is among the joined parts. Coordinates are stored
    // as text because pontoDoItem reads them as text.
    Json item = Json::object();
    item["lat"] = toStd(d::numeroComoTexto(*lat));
    item["lon"] = toStd(d::numeroComoTexto(*lon));
    item["display_name"] =
        toStd(partes.isEmpty() ? QStringLiteral("Resultado aproximado") : partes.join(QStringLiteral(", ")));
    return JsonObject(std::move(item));
}

QList<JsonObject> lerRespostaPhoton(const JsonObject& body) {
    QList<JsonObject> out;
    if (!body.isObject() || !body.json().contains("features") || !body.json()["features"].is_array())
        return out;
    for (const Json& feature : body.json()["features"]) {
        if (!feature.is_object()) continue;
        if (std::optional<JsonObject> item = lerFeaturePhoton(JsonObject(feature))) out.append(*item);
    }
    return out;
}

QString composeItemText(const JsonObject& item) {
    const JsonObject address = item.object("address");
    QStringList parts{item.text("display_name")};
    for (const char* key : {"road", "house_number", "suburb", "city", "town", "village", "state", "postcode"})
        parts << address.text(key);
    // Folded the same way as extractStreetToken's result; otherwise "Praça" in the item would not
    // contain the typed "praca".
    return d::normalizadoMinusculo(PublicGeoClient::composeAddressFromParts(parts));
}

QString extractItemCepDigits(const JsonObject& item) {
    const QString postal = asciiDigits(item.object("address").text("postcode"));
    // A postcode field without exactly eight digits is passed over, and the display name is tried
    // instead.
    if (postal.size() == 8) return postal;
    const QRegularExpressionMatch m = d::reCep().match(item.text("display_name"));
    if (m.hasMatch()) return m.captured(1) + m.captured(2);
    return {};
}

QString extractStreetToken(const QString& text) {
    const QString normal = normalizeQueryText(text);
    if (normal.isEmpty()) return {};
    // "Rua XV de Novembro, 100" gives "rua xv de novembro". Text without a comma is taken whole,
    // and text starting with a comma gives "", which computeResultScore skips.
    return normal.section(QLatin1Char(','), 0, 0).trimmed().toLower();
}

QString extractNumberToken(const QString& text) {
    const QRegularExpressionMatch m = d::reNumero().match(normalizeQueryText(text));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Ranges from -35 (another CEP, street not found) to 160 (100 + 45 + 15). A matching street alone
// gives 45, enough to reach kAutoMoveScore, while a number without its street gives -10 + 15 = 5.
int computeResultScore(const JsonObject& item, const QString& expectedCepDigits,
                       const QString& expectedAddress) {
    const QString text = composeItemText(item);
    const QString itemCep = extractItemCepDigits(item);
    const QString street = extractStreetToken(expectedAddress);
    const QString number = extractNumberToken(expectedAddress);
    int score = 0;
    // An item without any CEP is neither rewarded nor punished; only a different CEP costs points.
    // Without a full expected CEP the step is skipped.
    if (expectedCepDigits.size() == 8) {
        if (itemCep == expectedCepDigits)
            score = 100;
        else if (!itemCep.isEmpty())
            score = -25;
    }
    if (!street.isEmpty()) score += text.contains(street) ? 45 : -10;
    if (!number.isEmpty() && text.contains(number)) score += 15;
    return score;
}

QList<JsonObject> sortResultsByRelevance(const QList<JsonObject>& items, const QString& expectedAddress,
                                         const QString& expectedCepDigits) {
    // Scores are computed once per item up front, so the comparisons of the sort stay cheap.
    QList<QPair<int, JsonObject>> scored;
    scored.reserve(items.size());
    for (const JsonObject& item : items)
        scored.append({computeResultScore(item, expectedCepDigits, expectedAddress), item});
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<JsonObject> out;
    out.reserve(scored.size());
    for (auto& entry : scored) out.append(std::move(entry.second));
    return out;
}

// For "Rua XV", the query "Rua XV, 80010000" and the CEP 80010000, the list runs from "Rua XV,
// 80010000" through "Rua XV" and "Rua XV, Brasil" to the query's two forms and the CEP's two. The
// query's plain form repeats the first entry here. With all inputs empty the list is empty.
QStringList candidatosBusca(const QString& mainText, const QString& query, const QString& cepDigits) {
    const QString brasil = QStringLiteral(", Brasil");
    QStringList out;
    const bool cepOk = cepDigits.size() == 8;
    if (!mainText.isEmpty() && cepOk) out << mainText + QStringLiteral(", ") + cepDigits;
    if (!mainText.isEmpty()) out << mainText << mainText + brasil;
    if (!query.isEmpty() && query != mainText) out << query << query + brasil;
    if (cepOk) out << cepDigits + brasil << cepDigits;
    return out;
}

std::optional<PontoItem> pontoDoItem(const JsonObject& item) {
    const std::optional<double> lat = json::readPointDecimal(item.text("lat"));
    const std::optional<double> lon = json::readPointDecimal(item.text("lon"));
    if (!lat || !lon) return std::nullopt;
    return PontoItem{*lat, *lon};
}

}  // namespace vk::address_search
