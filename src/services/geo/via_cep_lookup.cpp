/*
 * Turns a CEP or a free text into address records by asking three public services, and holds the
 * text helpers for comparing street names. Both uses of the CEP service end in viaCepFromMap,
 * while nominatimResults and photonResults map the geocoders' differing field names onto the same
 * record. A geocoder search looks in the shared cache first, then reads the base addresses, waits
 * for the host's turn inside fetchBody and stores what it read. lookupViaCep reports failures by
 * throwing, whereas the searches turn a failed request into an empty list.
 */
#include "services/geo/via_cep_lookup.h"

#include "core/formatting/ascii_digits.h"
#include "core/http/http_client.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "services/geo/public_geo_client.h"
#include "services/geo/public_host_pacer.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace vk::endereco {

namespace via_cep_detail {

// The whole word must be a street type, so "rua" matches and "ruas" does not. The list has
// "largo", "vl" and "vila", which streetTypePrefixRe lacks: "Largo da Ordem" keeps its first word
// when the prefix is stripped, yet that word never becomes a significant token.
const QRegularExpression& streetTypeTokenRe() {
    static const QRegularExpression re(
        QStringLiteral("^(r\\.?|rua|av\\.?|avenida|rod\\.?|rodovia|estr\\.?|estrada|al\\.?|alameda|tv\\.?|"
                       "travessa|praça|praca|largo|vl\\.?|vila)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Needs blanks after the type, so "R. XV" matches up to the X while "Ruanda" does not match. The
// match includes those blanks, and stripStreetTypePrefix removes exactly its length.
const QRegularExpression& streetTypePrefixRe() {
    static const QRegularExpression re(
        QStringLiteral("^(r\\.?|rua|av\\.?|avenida|rod\\.?|rodovia|estr\\.?|estrada|al\\.?|alameda|tv\\.?|"
                       "travessa|praça|praca)\\s+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Maps one precomposed letter to one plain letter and keeps the case. A letter followed by a
// separate combining accent has no entry here, so stripAccents leaves it as it is.
const QHash<char32_t, QChar>& accentTable() {
    static const QHash<char32_t, QChar> table = [] {
        QHash<char32_t, QChar> t;
        const auto add = [&t](const char16_t* from, char to) {
            for (const char16_t* p = from; *p; ++p) t.insert(*p, QChar::fromLatin1(to));
        };
        add(u"áàâãä", 'a');
        add(u"éèêë", 'e');
        add(u"íìîï", 'i');
        add(u"óòôõö", 'o');
        add(u"úùûü", 'u');
        add(u"ç", 'c');
        add(u"ñ", 'n');
        add(u"ÁÀÂÃÄ", 'A');
        add(u"ÉÈÊË", 'E');
        add(u"ÍÌÎÏ", 'I');
        add(u"ÓÒÔÕÖ", 'O');
        add(u"ÚÙÛÜ", 'U');
        add(u"Ç", 'C');
        add(u"Ñ", 'N');
        return t;
    }();
    return table;
}

// A member as text without trimming: "" when absent, null, a list or an object.
QString rawText(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null() || it->is_array() || it->is_object()) return {};
    return json::textForm(*it);
}

// The first member that is present and not null decides, even when it holds an empty text or an
// object: {"city": "", "town": "Lapa"} asked for city, then town, gives "". List the keys from
// most to least wanted.
QString firstRaw(const Json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (!object.is_object()) return {};
        const auto it = object.find(key);
        if (it == object.end() || it->is_null()) continue;
        return rawText(object, key);
    }
    return {};
}

// A geocoder's state: a 2-character value upper-cased, any other through the name table.
QString ufOf(const QString& state) {
    return state.size() == 2 ? ufCode(state) : ufFromStateName(state);
}

// A partial postcode such as "80010" gives an empty text, and the record carrying it can still be
// kept for its street and city.
QString cepOfPostcode(const QString& postcode) {
    const QString digits = asciiDigits(postcode);
    return digits.size() == 8 ? digits : QString();
}

// A stored value made only of blanks counts as not set and gives way to the fallback.
QString baseOf(const Setting<QString>& setting) {
    const QString value = setting.value().trimmed();
    return value.isEmpty() ? setting.fallback() : value;
}

struct Hosts {
    QString viaCep;
    QString nominatim;
    QString photon;
};

// The addresses in force: a stored one replaces the public default, so read them first.
QCoro::Task<Hosts> hosts() {
    PublicGeoClient geo;
    co_await geo.viaCepBaseUrl().load();
    co_await geo.nominatimBaseUrl().load();
    co_await geo.photonBaseUrl().load();
    co_return Hosts{baseOf(geo.viaCepBaseUrl()), baseOf(geo.nominatimBaseUrl()), baseOf(geo.photonBaseUrl())};
}

// The paths passed in begin with a slash, so one trailing slash of the base is dropped: "a/" with
// "/search" gives "a/search".
QString joinUrl(QString base, const QString& path) {
    if (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + path;
}

// Geocoder answers already received, by service and query, for the life of the process: the
// dialog asks the same texts again as the user types, and the services ask callers not to.
QHash<QString, QList<ViaCepResult>>& geocoderCache() {
    static QHash<QString, QList<ViaCepResult>> cache;
    return cache;
}
constexpr int kGeocoderCacheCap = 500;

void remember(const QString& key, const QList<ViaCepResult>& results) {
    auto& cache = geocoderCache();
    // A full cache is emptied whole, which bounds it without tracking the age of entries: a store
    // that finds 500 of them leaves 1.
    if (cache.size() >= kGeocoderCacheCap) cache.clear();
    cache.insert(key, results);
}

// addressdetails=1 makes Nominatim add the "address" object, and nominatimResults skips any
// element without one. The country is given twice, as words in the text and as a filter.
QList<QPair<QString, QString>> nominatimQuery(const QString& query) {
    return {{QStringLiteral("q"), query + QStringLiteral(", Brasil")},
            {QStringLiteral("format"), QStringLiteral("json")},
            {QStringLiteral("addressdetails"), QStringLiteral("1")},
            {QStringLiteral("limit"), QStringLiteral("12")},
            {QStringLiteral("countrycodes"), QStringLiteral("br")}};
}

// Nothing in this query limits the country, which is why photonResults drops foreign records
// itself.
QList<QPair<QString, QString>> photonQuery(const QString& query) {
    return {{QStringLiteral("q"), query}, {QStringLiteral("limit"), QStringLiteral("12")}};
}

// One GET of a source: the body of a 2xx answer, or none on any failure.
QCoro::Task<std::optional<QByteArray>> fetchBody(http::HttpClient& client, QString url,
                                                 QList<QPair<QString, QString>> query, bool geocoder,
                                                 bool acceptLanguage) {
    // The client is a reference used after a suspension, so the caller must keep it alive until
    // this task ends. The url and the query are the coroutine's own values.
    http::RequestOptions request;
    if (geocoder) {
        // Nominatim's usage policy asks for a User-Agent that identifies the application.
        request.headers.set("User-Agent", addressSearchUserAgent().toUtf8());
        // Asks for names in Portuguese, the language of the keys ufFromStateName looks states up
        // by.
        if (acceptLanguage) request.headers.set("Accept-Language", "pt-BR");
    }
    try {
        // The turn is taken here, after the callers have tried the cache, so a cached answer costs
        // no wait. A request that fails afterwards has still used its turn, and the next one to
        // that host waits the full interval.
        if (geocoder) co_await PublicHostPacer::instance().awaitTurn(url);
        const http::HttpResponse response = co_await client.get(url, std::move(query), std::move(request));
        co_return response.body;
    } catch (...) {
        // read-default: an address suggestion only; the operator types what did not come
        co_return std::nullopt;
    }
}

}  // namespace via_cep_detail

// complemento is left out of the line. Empty parts leave no stray comma: without a bairro the text
// reads "Rua A, Curitiba, PR".
QString ViaCepResult::displayLine() const {
    QStringList parts;
    for (const QString* p : {&logradouro, &bairro, &localidade, &uf})
        if (!p->isEmpty()) parts << *p;
    if (!cep.isEmpty()) parts << QStringLiteral("CEP ") + cep;
    return parts.join(QStringLiteral(", "));
}

QString addressSearchUserAgent() {
    return QStringLiteral("VarkendalApp/1.0 (pix-cadastro-endereco)");
}

QString stripAccents(const QString& text) {
    const auto& table = via_cep_detail::accentTable();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Both halves of a surrogate pair are copied together, so neither is looked up alone. As
        // each table entry is one unit for one unit, the output has the same length as the input.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
            continue;
        }
        const auto it = table.constFind(c.unicode());
        out.append(it == table.constEnd() ? c : *it);
    }
    return out;
}

QString stripStreetTypePrefix(const QString& text) {
    QString out = text;
    const auto match = via_cep_detail::streetTypePrefixRe().match(out);
    if (match.hasMatch()) out.remove(0, match.capturedLength());
    return out.trimmed();
}

bool isStreetTypeToken(const QString& word) {
    return via_cep_detail::streetTypeTokenRe().match(word.trimmed()).hasMatch();
}

// Digits with at most one ASCII letter behind them: "120" and "120B" pass, "12AB" and "B12" do
// not.
bool isHouseNumberToken(const QString& word) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+[a-zA-Z]?$"));
    return re.match(word.trimmed()).hasMatch();
}

// Reduces a street text to the words worth comparing. "Rua XV de Novembro 120B" loses its prefix,
// is lower-cased and split; "xv" and "de" are under 3 characters and "120b" is a house number,
// which leaves ["novembro"]. A text made only of such words gives an empty list.
QStringList significantStreetTokens(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString prepared = stripAccents(stripStreetTypePrefix(text)).toLower();
    QStringList out;
    for (const QString& word : prepared.split(blanks, Qt::SkipEmptyParts))
        if (word.size() >= 3 && !isStreetTypeToken(word) && !isHouseNumberToken(word)) out << word;
    return out;
}

int damerauDistance(const QString& a, const QString& b) {
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    if (n == 0) return static_cast<int>(m);
    if (m == 0) return static_cast<int>(n);
    const qsizetype width = m + 1;
    // One flat table of (n + 1) rows by (m + 1) columns, where at(i, j) is the distance between
    // the first i units of a and the first j of b. Row 0 and column 0 hold the cost of inserting
    // or deleting everything, and each later cell needs only cells filled before it.
    std::vector<int> d(static_cast<size_t>((n + 1) * width));
    const auto at = [&](qsizetype i, qsizetype j) -> int& { return d[static_cast<size_t>(i * width + j)]; };
    for (qsizetype i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i);
    for (qsizetype j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            int best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Two neighbouring units swapped count as one edit: for "ab" and "ba" the three plain
            // edits give 2, but at(0, 0) + 1 gives 1. The swapped pair cannot be edited again, so
            // "ca" to "abc" costs 3. The i > 1 and j > 1 tests keep the indexes from going below
            // zero.
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                best = std::min(best, at(i - 2, j - 2) + 1);
            at(i, j) = best;
        }
    }
    return at(n, m);
}

// The keys are lower-case and unaccented, so the name is brought to that form before the lookup; a
// new key must be written the same way. The whole name has to match: "Pará" gives PA and "Paraná"
// gives PR. An unknown name gives an empty text.
QString ufFromStateName(const QString& name) {
    static const QHash<QString, QString> table = {
        {QStringLiteral("parana"), QStringLiteral("PR")},
        {QStringLiteral("sao paulo"), QStringLiteral("SP")},
        {QStringLiteral("rio de janeiro"), QStringLiteral("RJ")},
        {QStringLiteral("minas gerais"), QStringLiteral("MG")},
        {QStringLiteral("santa catarina"), QStringLiteral("SC")},
        {QStringLiteral("rio grande do sul"), QStringLiteral("RS")},
        {QStringLiteral("bahia"), QStringLiteral("BA")},
        {QStringLiteral("goias"), QStringLiteral("GO")},
        {QStringLiteral("pernambuco"), QStringLiteral("PE")},
        {QStringLiteral("ceara"), QStringLiteral("CE")},
        {QStringLiteral("para"), QStringLiteral("PA")},
        {QStringLiteral("maranhao"), QStringLiteral("MA")},
        {QStringLiteral("mato grosso"), QStringLiteral("MT")},
        {QStringLiteral("mato grosso do sul"), QStringLiteral("MS")},
        {QStringLiteral("espirito santo"), QStringLiteral("ES")},
        {QStringLiteral("distrito federal"), QStringLiteral("DF")},
        {QStringLiteral("rio grande do norte"), QStringLiteral("RN")},
        {QStringLiteral("paraiba"), QStringLiteral("PB")},
        {QStringLiteral("alagoas"), QStringLiteral("AL")},
        {QStringLiteral("sergipe"), QStringLiteral("SE")},
        {QStringLiteral("piaui"), QStringLiteral("PI")},
        {QStringLiteral("tocantins"), QStringLiteral("TO")},
        {QStringLiteral("roraima"), QStringLiteral("RR")},
        {QStringLiteral("rondonia"), QStringLiteral("RO")},
        {QStringLiteral("acre"), QStringLiteral("AC")},
        {QStringLiteral("amapa"), QStringLiteral("AP")},
        {QStringLiteral("amazonas"), QStringLiteral("AM")},
    };
    return table.value(stripAccents(name.trimmed().toLower()));
}

QString ufCode(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.size() != 2) return {};
    for (const QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z') return {};
    }
    return text.toUpper();
}

std::optional<ViaCepResult> viaCepFromMap(const JsonObject& object) {
    using via_cep_detail::rawText;
    const Json& j = object.json();
    if (j.is_object()) {
        const auto erro = j.find("erro");
        if (erro != j.end() && json::isTrue(*erro)) return std::nullopt;
    }
    // Absent fields stay empty instead of rejecting the record, so callers that need a certain
    // field must test it themselves.
    ViaCepResult r;
    r.cep = asciiDigits(rawText(j, "cep"));
    r.logradouro = rawText(j, "logradouro");
    r.bairro = rawText(j, "bairro");
    r.localidade = rawText(j, "localidade");
    r.uf = ufCode(rawText(j, "uf"));
    r.complemento = rawText(j, "complemento");
    return r;
}

QCoro::Task<std::optional<ViaCepResult>> lookupViaCep(QString cep) {
    // Checked before the settings are read or a client is built, so a CEP still being typed costs
    // no request.
    const QString digits = asciiDigits(cep);
    if (digits.size() != 8)
        throw ViaCepError(ViaCepError::Kind::invalidArgument, QStringLiteral("CEP deve ter 8 digitos."));
    const via_cep_detail::Hosts addresses = co_await via_cep_detail::hosts();
    http::ClientOptions options;
    options.baseUrl = addresses.viaCep;
    // The service answers in well under a second; a hung link must not keep the form busy.
    options.connectTimeoutMs = 10000;
    options.receiveTimeoutMs = 15000;
    options.totalTimeoutMs = 20000;
    options.maxBodyBytes = 256 * 1024;  // one address record
    http::HttpClient client(std::move(options));
    const http::HttpResponse response =
        co_await client.get(QStringLiteral("/ws/") + digits + QStringLiteral("/json/"));
    const Json body = parseJson(response.body);
    if (!body.is_object())
        throw ViaCepError(ViaCepError::Kind::unexpectedAnswer,
                          QStringLiteral("Resposta inesperada do servico de CEP."));
    auto result = viaCepFromMap(JsonObject(body));
    // The record carries the CEP that was asked for, in digits, whatever the answer held in that
    // field. An empty optional, the service's "erro" answer, passes through untouched.
    if (result) result->cep = digits;
    co_return result;
}

QCoro::Task<QList<ViaCepResult>> viaCepStreetSearch(QString city, http::HttpClient& client, QString street,
                                                    QString uf) {
    // Too short a city or street returns an empty list before any request. As in fetchBody, the
    // client must outlive the task, while the texts are the coroutine's own copies.
    if (city.size() < 2 || street.size() < 3) co_return QList<ViaCepResult>{};
    // Every part goes in as one encoded path segment, so no text can change which resource is
    // asked for (the state codes passed here are plain letters, so they read the same).
    const QString path = QStringLiteral("/ws/") + json::pathSegment(uf) + QLatin1Char('/') +
                         json::pathSegment(city) + QLatin1Char('/') + json::pathSegment(street) +
                         QStringLiteral("/json/");
    const via_cep_detail::Hosts addresses = co_await via_cep_detail::hosts();
    // The two false flags leave out the geocoder headers and the wait for a turn, so street
    // searches are not spaced out.
    const auto body = co_await via_cep_detail::fetchBody(
        client, via_cep_detail::joinUrl(addresses.viaCep, path), {}, false, false);
    QList<ViaCepResult> out;
    if (!body) co_return out;
    const Json list = parseJson(*body);
    if (!list.is_array()) co_return out;
    for (const Json& element : list) {
        if (!element.is_object()) continue;
        auto record = viaCepFromMap(JsonObject(element));
        // A street search is after a CEP, so a record without one is dropped here, although
        // viaCepFromMap accepts it.
        if (record && !record->cep.isEmpty()) out << *record;
    }
    co_return out;
}

QList<ViaCepResult> nominatimResults(const QByteArray& body) {
    using via_cep_detail::firstRaw;
    QList<ViaCepResult> out;
    const Json list = parseJson(body);
    if (!list.is_array()) return out;
    for (const Json& element : list) {
        if (!element.is_object()) continue;
        const auto address = element.find("address");
        if (address == element.end() || !address->is_object()) continue;
        const Json& a = *address;
        ViaCepResult r;
        r.cep = via_cep_detail::cepOfPostcode(firstRaw(a, {"postcode"}));
        // OpenStreetMap files a way under a key that depends on its kind, so a pedestrian street
        // has no "road" member and is found under the next key.
        r.logradouro = firstRaw(a, {"road", "pedestrian", "path", "residential"});
        r.bairro = firstRaw(a, {"suburb", "neighbourhood", "quarter", "city_district"});
        // The settlement's key depends on its size in the same way; the county is the last resort,
        // used when none of the closer places is given.
        r.localidade = firstRaw(a, {"city", "town", "municipality", "village", "county"});
        r.uf = via_cep_detail::ufOf(firstRaw(a, {"state_code", "state"}));
        // A street or a city is enough to keep a record; one with only a bairro, state or postcode
        // would give the operator too little to choose by.
        if (r.logradouro.isEmpty() && r.localidade.isEmpty()) continue;
        out << r;
    }
    return out;
}

QList<ViaCepResult> photonResults(const QByteArray& body) {
    using via_cep_detail::firstRaw;
    QList<ViaCepResult> out;
    const Json root = parseJson(body);
    if (!root.is_object()) return out;
    const auto features = root.find("features");
    if (features == root.end() || !features->is_array()) return out;
    for (const Json& element : *features) {
        if (!element.is_object()) continue;
        const auto properties = element.find("properties");
        if (properties == element.end() || !properties->is_object()) continue;
        const Json& p = *properties;
        const QString country = firstRaw(p, {"country", "countrycode"}).toLower();
        // Photon was asked with no country limit, so other countries are dropped here. "Brazil",
        // "Brasil" and "BR" pass in any case, and a record that names no country is kept.
        if (!country.isEmpty() && country != QLatin1String("brazil") && country != QLatin1String("brasil") &&
            country != QLatin1String("br"))
            continue;
        const QString street = firstRaw(p, {"street"}).trimmed();
        const QString name = firstRaw(p, {"name"}).trimmed();
        const QString number = firstRaw(p, {"housenumber"}).trimmed();
        ViaCepResult r;
        // With a street, the number is joined to it, as in "Rua A, 120", and the name, which may
        // be that of a shop or building, is ignored. Without one the name stands in, as Photon
        // gives a street found as a feature of its own under "name".
        if (!street.isEmpty())
            r.logradouro = number.isEmpty() ? street : street + QStringLiteral(", ") + number;
        else
            r.logradouro = name;
        r.bairro = firstRaw(p, {"district", "suburb", "locality"});
        r.localidade = firstRaw(p, {"city", "town", "municipality"});
        r.uf = via_cep_detail::ufOf(firstRaw(p, {"state"}));
        r.cep = via_cep_detail::cepOfPostcode(firstRaw(p, {"postcode"}));
        if (r.logradouro.isEmpty() && r.localidade.isEmpty()) continue;
        out << r;
    }
    return out;
}

QCoro::Task<QList<ViaCepResult>> nominatimSearch(http::HttpClient& client, QString query) {
    const QString key = QStringLiteral("nominatim|") + query;
    // The hit is copied out before anything suspends. No iterator into the cache may be held
    // across a co_await, because another search can run meanwhile and remember() may clear or grow
    // the table. The service's name in the key keeps the two geocoders' answers to one text apart.
    if (const auto it = via_cep_detail::geocoderCache().constFind(key);
        it != via_cep_detail::geocoderCache().constEnd())
        co_return *it;
    const via_cep_detail::Hosts addresses = co_await via_cep_detail::hosts();
    const auto body = co_await via_cep_detail::fetchBody(
        client, via_cep_detail::joinUrl(addresses.nominatim, QStringLiteral("/search")),
        via_cep_detail::nominatimQuery(query), true, true);
    // A failed request returns without being remembered, so the same text is asked again next
    // time. An answer that was read is stored even when it gave no records, and repeating that
    // text sends nothing.
    if (!body) co_return QList<ViaCepResult>{};
    QList<ViaCepResult> results = nominatimResults(*body);
    via_cep_detail::remember(key, results);
    co_return results;
}

QCoro::Task<QList<ViaCepResult>> photonSearch(http::HttpClient& client, QString query) {
    const QString key = QStringLiteral("photon|") + query;
    if (const auto it = via_cep_detail::geocoderCache().constFind(key);
        it != via_cep_detail::geocoderCache().constEnd())
        co_return *it;
    const via_cep_detail::Hosts addresses = co_await via_cep_detail::hosts();
    // The flags ask for the User-Agent and the paced turn, but not for the Accept-Language header
    // that nominatimSearch sends.
    const auto body = co_await via_cep_detail::fetchBody(
        client, via_cep_detail::joinUrl(addresses.photon, QStringLiteral("/api/")),
        via_cep_detail::photonQuery(query), true, false);
    if (!body) co_return QList<ViaCepResult>{};
    QList<ViaCepResult> results = photonResults(*body);
    via_cep_detail::remember(key, results);
    co_return results;
}

// The cache is static and outlives each test, so without this a repeated query would be answered
// from an earlier test and never reach the server. The turns booked in PublicHostPacer are
// separate and have their own reset.
void resetGeocoderCacheForTests() {
    via_cep_detail::geocoderCache().clear();
}

}  // namespace vk::endereco
