/*
 * Asks the public geocoders and the postal-code service over HTTP and turns their answers into
 * points, address records or raw exchanges. Every request first waits for its host's turn and then
 * goes out through a client built for it from the current limits. The address-to-point calls build
 * a list of search texts and try them in turn through one shared loop, while the reverse and CEP
 * lookups make a single request each. Methods that use a stored base address await its load()
 * before reading it; the others take the base from the caller. The coroutines use the object's
 * settings and limits after they resume, so it must outlive every call still running.
 */
#include "services/geo/public_geo_client.h"

#include "core/http/http_client.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/time/clock.h"
#include "services/geo/public_host_pacer.h"
#include "services/geo/via_cep_lookup.h"

#include <QHash>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace vk {

namespace public_geo_detail {

QString defaultNominatim() {
    return QStringLiteral("https://") + QStringLiteral("nominatim.openstreetmap.org");
}
QString defaultViaCep() {
    return QStringLiteral("https://") + QStringLiteral("viacep.com.br");
}
QString defaultPhoton() {
    return QStringLiteral("https://") + QStringLiteral("photon.komoot.io");
}
QString defaultTerceiro() {
    return QStringLiteral("https://") + QStringLiteral("geocode.maps.co");
}

// A stored base address, or the public one when the setting is blank.
QString baseOf(const Setting<QString>& setting) {
    const QString value = setting.value().trimmed();
    return value.isEmpty() ? setting.fallback() : value;
}

// "" for a missing value, else its text form trimmed.
QString textOf(const JsonObject& object, const char* key) {
    return object.text(key);
}

// Nominatim sends lat and lon as JSON strings, so the value is brought to text before it is read;
// text that is no number gives none.
std::optional<double> coordenada(const Json& value) {
    // The map services write coordinates in the point notation: "-23.550" is -23.55.
    return json::readPointDecimal(json::textForm(value));
}

// QString::number ignores the system's locale, so -23.55 keeps its point on a Brazilian desktop
// too, and the shortest form is the one that still reads back as the same double.
QString numeroCurto(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Built outside the coroutines (GCC 12 mishandles string literals in brace lists there).
QList<QPair<QString, QString>> searchQuery(const QString& tentativa) {
    // With limit 1 the answer holds one row at most, which is why primeiroPonto looks at the first
    // row only.
    return {{QStringLiteral("format"), QStringLiteral("jsonv2")},
            {QStringLiteral("addressdetails"), QStringLiteral("1")},
            {QStringLiteral("limit"), QStringLiteral("1")},
            {QStringLiteral("countrycodes"), QStringLiteral("br")},
            {QStringLiteral("q"), tentativa}};
}

QList<QPair<QString, QString>> reverseQuery(double lat, double lon) {
    return {{QStringLiteral("format"), QStringLiteral("jsonv2")},
            {QStringLiteral("lat"), numeroCurto(lat)},
            {QStringLiteral("lon"), numeroCurto(lon)},
            {QStringLiteral("addressdetails"), QStringLiteral("1")}};
}

// Nominatim's usage policy asks for a User-Agent that identifies the application. Accept-Language
// asks for place names in Portuguese.
http::RequestOptions geoRequest() {
    http::RequestOptions request;
    request.headers.set("User-Agent", PublicGeoClient::userAgent().toUtf8());
    request.headers.set("Accept-Language", "pt-BR");
    return request;
}

// The base address goes into the client, so callers pass only a path to get(). A change made by
// setLimites holds from the next client built, not for a request already under way.
std::unique_ptr<http::HttpClient> clientFor(const QString& baseUrl, const PublicGeoClient::Limites& limites) {
    http::ClientOptions options;
    options.baseUrl = baseUrl;
    options.sendTimeoutMs = limites.sendTimeoutMs;
    options.receiveTimeoutMs = limites.receiveTimeoutMs;
    options.totalTimeoutMs = limites.totalTimeoutMs;
    options.maxBodyBytes = limites.maxBodyBytes;
    return std::make_unique<http::HttpClient>(std::move(options));
}

QString viaCepPath(const QString& digits) {
    return QStringLiteral("/ws/") + json::pathSegment(digits) + QStringLiteral("/json/");
}

// Blank fields drop out of the line: a CEP that covers a whole town, with no street or district,
// gives just "Maringá, PR".
QString cepLine(const JsonObject& corpo) {
    QStringList parts;
    for (const char* key : {"logradouro", "bairro", "localidade", "uf"}) parts.append(corpo.text(key));
    return PublicGeoClient::composeAddressFromParts(parts);
}

const QString kSearchPath = QStringLiteral("/search");
const QString kReversePath = QStringLiteral("/reverse");

}  // namespace public_geo_detail

PublicGeoClient::PublicGeoClient()
    : m_nominatim(localAppConfigBackend(), nominatimConfigKey(), public_geo_detail::defaultNominatim()),
      m_viaCep(localAppConfigBackend(), viaCepConfigKey(), public_geo_detail::defaultViaCep()),
      m_photon(localAppConfigBackend(), photonConfigKey(), public_geo_detail::defaultPhoton()),
      m_terceiro(localAppConfigBackend(), terceiroGeocoderConfigKey(), public_geo_detail::defaultTerceiro()) {
}

PublicGeoClient::~PublicGeoClient() = default;

QString PublicGeoClient::userAgent() {
    return QStringLiteral("VarkendalApp/2.0 (suporte@varkendal.com.br)");
}

// Digits are gathered from anywhere in the text, so punctuation does not matter: "87.010-000"
// gives "87010000". A ninth digit is dropped, seven digits give "", and an invalid or null value
// counts as empty text. The result therefore has either 8 characters or none, which the size
// checks below rely on.
QString PublicGeoClient::normalizeCepDigits(const QVariant& value) {
    const QString text = value.isValid() && !value.isNull() ? value.toString().trimmed() : QString();
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return digits.size() >= 8 ? digits.left(8) : QString();
}

// Trimming only decides whether a part is blank; a kept part is joined as it came, and just the
// two ends of the whole line are trimmed. Spaces inside the line stay, so parts should arrive
// trimmed.
QString PublicGeoClient::composeAddressFromParts(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept.append(p);
    return kept.join(QStringLiteral(", ")).trimmed();
}

// The service names the same thing by different keys depending on the place, so each field takes
// the first key with text: a place with no "city" but a "town" gets its cidade from "town".
std::optional<EnderecoGeocodificado> PublicGeoClient::enderecoDeMapaNominatim(const JsonObject& address) {
    using public_geo_detail::textOf;
    const auto first = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            const QString v = textOf(address, key);
            if (!v.isEmpty()) return v;
        }
        return QString();
    };
    EnderecoGeocodificado e;
    e.rua = first({"road", "pedestrian"});
    e.numero = textOf(address, "house_number");
    e.bairro = first({"suburb", "neighbourhood"});
    e.cidade = first({"city", "town", "municipality"});
    e.estado = textOf(address, "state");
    e.cep = textOf(address, "postcode");
    // A number, state or CEP alone does not make an address: a point with nothing more gives none.
    if (e.rua.isEmpty() && e.bairro.isEmpty() && e.cidade.isEmpty()) return std::nullopt;
    e.enderecoCompleto = composeAddressFromParts({e.rua, e.numero, e.bairro, e.cidade, e.estado, e.cep});
    return e;
}

// "Brasil" is added after the fields, so a record with every field blank still gives "Brasil"; an
// empty result cannot serve as the sign of a missing address.
QString PublicGeoClient::buildEmpresaEnderecoCompleto(const JsonObject& empresa) {
    QStringList parts;
    for (const char* key : {"endereco", "rua", "numero", "complemento", "bairro", "cidade", "uf", "cep"})
        parts.append(empresa.text(key));
    parts.append(QStringLiteral("Brasil"));
    return composeAddressFromParts(parts);
}

// From the most exact text to the loosest. "Rua A" with 87010-000 gives "Rua A, 87010000, Brasil",
// "Rua A, Brasil", "Rua A" and "87010000, Brasil". A CEP with fewer than 8 digits is treated as
// absent, and with both inputs blank the list is empty.
QStringList PublicGeoClient::tentativasConsultaEndereco(const QString& cepText, const QString& enderecoText) {
    const QString endereco = enderecoText.trimmed();
    const QString cep = normalizeCepDigits(cepText);
    QStringList out;
    if (!endereco.isEmpty() && cep.size() == 8)
        out << endereco + QStringLiteral(", ") + cep + QStringLiteral(", Brasil");
    if (!endereco.isEmpty()) out << endereco + QStringLiteral(", Brasil") << endereco;
    if (cep.size() == 8) out << cep + QStringLiteral(", Brasil");
    return out;
}

// Here the CEP goes first, so a point found for it wins and the full address is not asked at all.
// The address gets no country added; buildEmpresaEnderecoCompleto already ends its line with one.
QStringList PublicGeoClient::tentativasEnderecoEmpresa(const QString& cepText, const QString& completo) {
    const QString cep = normalizeCepDigits(cepText);
    const QString endereco = completo.trimmed();
    QStringList out;
    if (cep.size() == 8) out << cep << cep + QStringLiteral(", Brasil");
    if (!endereco.isEmpty()) out << endereco;
    return out;
}

// The pacer is one shared instance, so several PublicGeoClient objects asking the same host wait
// for each other.
QCoro::Task<void> PublicGeoClient::aguardarVez(QString baseUrl) {
    co_await PublicHostPacer::instance().awaitTurn(baseUrl, m_limites.intervaloPorHostMs);
}

// None and an empty list differ: none means no usable answer, an empty list that the service
// answered without a match. The parameters are taken by value because the coroutine still reads
// them after it was suspended, when a caller's temporaries may be gone.
QCoro::Task<std::optional<QList<JsonObject>>> PublicGeoClient::buscar(QString baseUrl, QString path,
                                                                      QList<QPair<QString, QString>> query,
                                                                      bool aceitaQualquerStatus) {
    co_await aguardarVez(baseUrl);
    // Built after the wait, so the time spent queueing for a turn does not eat into the request's
    // own limits.
    auto client = public_geo_detail::clientFor(baseUrl, m_limites);
    std::optional<http::HttpResponse> response;
    try {
        response = co_await client->get(path, query, public_geo_detail::geoRequest());
    } catch (const http::HttpError& error) {
        // read-default: a geocoder's suggestions only; none leaves the operator choosing or typing the
        // address
        if (aceitaQualquerStatus && error.response()) response = *error.response();
    } catch (const std::exception&) {
    }
    if (!response) co_return std::nullopt;
    const Json body = parseJson(response->body);
    // With aceitaQualquerStatus the body of an error answer gets this far as well; a service that
    // reports its error as an object rather than a list ends here as none.
    if (!body.is_array()) co_return std::nullopt;
    QList<JsonObject> rows;
    // Entries that are not objects are skipped, so callers may read fields from every row they
    // get.
    for (const Json& row : body)
        if (row.is_object()) rows.append(JsonObject(row));
    co_return rows;
}

// Unlike buscar, this does not interpret the body: the caller gets status, bytes and failure
// details and decides for itself.
QCoro::Task<RespostaGeo> PublicGeoClient::consultar(QString baseUrl, QString path,
                                                    QList<QPair<QString, QString>> query) {
    co_await aguardarVez(baseUrl);
    auto client = public_geo_detail::clientFor(baseUrl, m_limites);
    // This address is only for the caller to see in out.uri; the request itself is made from path
    // and query.
    QUrl uri(baseUrl + path);
    QUrlQuery urlQuery;
    for (const auto& [key, value] : query) urlQuery.addQueryItem(key, value);
    uri.setQuery(urlQuery);
    RespostaGeo out;
    out.uri = uri.toString();
    try {
        const http::HttpResponse response =
            co_await client->get(path, query, public_geo_detail::geoRequest());
        out.respondeu = true;
        out.status = response.statusCode;
        out.corpo = response.body;
    } catch (const http::HttpError& error) {
        // An error that carries a response still counts as an answer, with its status and body
        // kept. Only without one do tipoErro and mensagem get filled and respondeu stay false.
        if (error.response()) {
            out.respondeu = true;
            out.status = error.response()->statusCode;
            out.corpo = error.response()->body;
        } else {
            out.tipoErro = http::httpErrorKindName(error.kind());
            out.mensagem = error.message();
        }
    } catch (const std::exception& error) {
        out.tipoErro = QStringLiteral("unknown");
        out.mensagem = QString::fromUtf8(error.what());
    }
    co_return out;
}

// The attempts run one after another and each waits for its turn at the same host: with the
// default interval of 1000 ms, four attempts without a hit take at least three seconds.
QCoro::Task<std::optional<GeoPonto>> PublicGeoClient::primeiroPonto(QStringList tentativas) {
    co_await m_nominatim.load();
    const QString base = public_geo_detail::baseOf(m_nominatim);
    for (const QString& tentativa : tentativas) {
        const std::optional<QList<JsonObject>> rows =
            co_await buscar(base, public_geo_detail::kSearchPath, public_geo_detail::searchQuery(tentativa));
        // A failed request and an empty answer are treated alike, so one time-out does not end the
        // search; the next text is still tried.
        if (!rows || rows->isEmpty()) continue;
        const Json& first = rows->first().json();
        // The key is checked first because nlohmann's operator[] on a const object must not be
        // given an absent key.
        const auto lat = first.contains("lat") ? public_geo_detail::coordenada(first["lat"]) : std::nullopt;
        const auto lon = first.contains("lon") ? public_geo_detail::coordenada(first["lon"]) : std::nullopt;
        // Half a point is no use: if either coordinate is missing or unreadable, the next attempt
        // is made.
        if (lat && lon) co_return GeoPonto{*lat, *lon};
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<GeoPonto>> PublicGeoClient::geocodificarConsultaEndereco(QString cep,
                                                                                   QString endereco) {
    const QStringList tentativas = tentativasConsultaEndereco(cep, endereco);
    // With neither a CEP of 8 digits nor an address there is nothing to ask, and no turn at the
    // host is used up.
    if (tentativas.isEmpty()) co_return std::nullopt;
    const std::optional<GeoPonto> ponto = co_await primeiroPonto(tentativas);
    co_return ponto;
}

QCoro::Task<std::optional<GeoPonto>> PublicGeoClient::geocodificarEnderecoEmpresa(QString cep,
                                                                                  QString enderecoCompleto) {
    const QStringList tentativas = tentativasEnderecoEmpresa(cep, enderecoCompleto);
    if (tentativas.isEmpty()) co_return std::nullopt;
    const std::optional<GeoPonto> ponto = co_await primeiroPonto(tentativas);
    co_return ponto;
}

// The setting is loaded before the wait because the turn is booked under the host of the loaded
// address.
QCoro::Task<std::optional<EnderecoGeocodificado>> PublicGeoClient::reverterGeocodificar(GeoPonto ponto) {
    co_await m_nominatim.load();
    co_await aguardarVez(public_geo_detail::baseOf(m_nominatim));
    auto client = public_geo_detail::clientFor(public_geo_detail::baseOf(m_nominatim), m_limites);
    std::optional<http::HttpResponse> response;
    try {
        response = co_await client->get(public_geo_detail::kReversePath,
                                        public_geo_detail::reverseQuery(ponto.latitude, ponto.longitude),
                                        public_geo_detail::geoRequest());
    } catch (const std::exception&) {
        // read-default: an address suggestion for a pin only; the operator types what did not come
    }
    if (!response) co_return std::nullopt;
    const JsonObject body = JsonObject::parse(response->body);
    if (!body.isObject()) co_return std::nullopt;
    std::optional<EnderecoGeocodificado> endereco = enderecoDeMapaNominatim(body.object("address"));
    // Without street, district and city the result is none, even when the answer has a
    // display_name.
    if (!endereco) co_return std::nullopt;
    const QString display = body.text("display_name");
    // The service's own full line replaces the composed one; the separate fields stay as they were
    // read, and the composed line remains when display_name is blank.
    if (!display.isEmpty()) endereco->enderecoCompleto = display;
    co_return endereco;
}

// The number of digits is not checked here, so the caller must pass a complete CEP;
// resolveAddressFromCep does its own check before calling.
QCoro::Task<ViaCepResposta> PublicGeoClient::consultarViaCep(QString digits) {
    co_await m_viaCep.load();
    co_await aguardarVez(public_geo_detail::baseOf(m_viaCep));
    // A silent service must not keep the form waiting: the geocoders' limits hold here too.
    auto client = public_geo_detail::clientFor(public_geo_detail::baseOf(m_viaCep), m_limites);
    // The kind starts as falha, so the early return after an exception needs to set nothing. corpo
    // is filled only on the way to encontrado.
    ViaCepResposta out;
    std::optional<http::HttpResponse> response;
    try {
        response = co_await client->get(public_geo_detail::viaCepPath(digits));
    } catch (const std::exception&) {
        // read-default: the answer keeps its kind "falha" for a lookup that failed
    }
    if (!response) co_return out;
    const JsonObject body = JsonObject::parse(response->body);
    if (!body.isObject()) {
        out.tipo = ViaCepResposta::Tipo::inesperada;
        co_return out;
    }
    const Json& raw = body.json();
    const auto erro = raw.find("erro");
    if (erro != raw.end() && erro->is_boolean() && erro->get<bool>()) {
        out.tipo = ViaCepResposta::Tipo::naoEncontrado;
        co_return out;
    }
    out.tipo = ViaCepResposta::Tipo::encontrado;
    // The state is a code or nothing: a name or any other text in its place is not kept.
    Json normalized = raw;
    // Only an existing "uf" is rewritten, on a copy of the answer; the other fields reach the
    // caller as the service sent them.
    if (normalized.contains("uf")) normalized["uf"] = toStd(endereco::ufCode(body.text("uf")));
    out.corpo = JsonObject(std::move(normalized));
    co_return out;
}

QCoro::Task<std::optional<QString>> PublicGeoClient::resolveAddressFromCep(QString digits) {
    if (digits.size() != 8) co_return std::nullopt;
    const ViaCepResposta resposta = co_await consultarViaCep(digits);
    // Not found, unexpected and failed all become none here; a caller that must tell them apart
    // uses consultarViaCep.
    if (resposta.tipo != ViaCepResposta::Tipo::encontrado) co_return std::nullopt;
    const QString line = public_geo_detail::cepLine(resposta.corpo);
    // A record that was found but has street, district, city and state all blank gives none rather
    // than an empty line.
    if (line.isEmpty()) co_return std::nullopt;
    co_return line;
}

}  // namespace vk
