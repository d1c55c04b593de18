/*
 * Looks up address text in several geocoding services and returns their candidates in one common
 * form. Each fetch loads its service's base address, builds the parameters and goes through
 * perguntar, which answers from the shared cache or sends the request, sorts out failures and
 * reads the body. The two search methods chain these fetches and stop at the first failure or the
 * first non-empty list, so the order of the calls is the order of preference.
 */
#include "services/geo/address_search_providers.h"

#include "core/http/address_text.h"
#include "core/json/json.h"
#include "services/geo/address_search_ranking.h"

#include <QDebug>

namespace vk {

namespace address_search_providers_detail {

// Reads the setting's current value, so the fetch must have awaited load() first.
QString base(Setting<QString>& setting) {
    return semBarraFinal(setting.value());
}

// A body that is not an array gives an empty list, not a failure, which lets the chain go on to
// the next attempt.
QList<JsonObject> lerNominatim(const JsonObject& body) {
    QList<JsonObject> out;
    if (!body.json().is_array()) return out;
    for (const Json& row : body.json())
        if (row.is_object()) {
            JsonObject item(row);
            if (address_search::isAddressCandidate(item)) out.append(std::move(item));
        }
    return out;
}

}  // namespace address_search_providers_detail

namespace asp = address_search_providers_detail;

QCoro::Task<RespostaProvedor> AddressSearchProviders::perguntar(QString nome, QString baseUrl, QString path,
                                                                QList<QPair<QString, QString>> query,
                                                                Leitura leitura) {
    // The parameters enter the key in the order given, so a fetch must keep its order fixed for a
    // repeated search to hit the cache.
    QString chave = baseUrl + path;
    for (const auto& [k, v] : query) chave += QLatin1Char('\n') + k + QLatin1Char('=') + v;
    if (const auto it = m_cache.constFind(chave); it != m_cache.constEnd()) co_return RespostaProvedor{*it};

    const RespostaGeo resposta = co_await m_geo.consultar(baseUrl, path, query);
    RespostaProvedor out;
    // An answer without a usable status is treated as 500, and so as a failure.
    const int status = resposta.respondeu && resposta.status > 0 ? resposta.status : 500;
    if (!resposta.respondeu || status >= 500) {
        out.falhou = true;
        // Status 0 tells the caller that no answer came at all; the transport's own error type is
        // kept only in that case.
        out.status = resposta.respondeu ? status : 0;
        out.tipoErro = resposta.respondeu ? QStringLiteral("badResponse") : resposta.tipoErro;
        out.mensagem = resposta.mensagem;
        co_return out;
    }
    // A 4xx is logged and returned empty without being marked as failed, so the chain moves on. It
    // returns before the cache insert, so the same query is sent again next time.
    if (status >= 400) {
        qDebug().noquote()
            << QStringLiteral("[MapaBusca] %1 status=%2 uri=%3").arg(nome).arg(status).arg(resposta.uri);
        co_return out;
    }
    const JsonObject body = JsonObject::parse(resposta.corpo);
    out.itens =
        leitura == Leitura::photon ? address_search::lerRespostaPhoton(body) : asp::lerNominatim(body);
    // Empty lists are stored as well, so a search that found nothing is not repeated over the
    // network.
    m_cache.insert(chave, out.itens);
    co_return out;
}

QCoro::Task<RespostaProvedor> AddressSearchProviders::fetchNominatim(QString query, bool restrictToBrazil) {
    co_await m_geo.nominatimBaseUrl().load();
    QList<QPair<QString, QString>> params{{QStringLiteral("format"), QStringLiteral("jsonv2")},
                                          {QStringLiteral("addressdetails"), QStringLiteral("1")},
                                          {QStringLiteral("limit"), QStringLiteral("8")}};
    if (restrictToBrazil) params.append({QStringLiteral("countrycodes"), QStringLiteral("br")});
    params.append({QStringLiteral("q"), query});
    RespostaProvedor out =
        co_await perguntar(QStringLiteral("nominatim"), asp::base(m_geo.nominatimBaseUrl()),
                           QStringLiteral("/search"), params, Leitura::nominatim);
    co_return out;
}

QCoro::Task<RespostaProvedor> AddressSearchProviders::fetchPhoton(QString query) {
    co_await m_geo.photonBaseUrl().load();
    QList<QPair<QString, QString>> params{{QStringLiteral("q"), query},
                                          {QStringLiteral("limit"), QStringLiteral("8")}};
    RespostaProvedor out = co_await perguntar(QStringLiteral("photon"), asp::base(m_geo.photonBaseUrl()),
                                              QStringLiteral("/api/"), params, Leitura::photon);
    co_return out;
}

QCoro::Task<RespostaProvedor> AddressSearchProviders::fetchMapsCo(QString query) {
    co_await m_geo.terceiroGeocoderBaseUrl().load();
    QList<QPair<QString, QString>> params{{QStringLiteral("q"), query}};
    RespostaProvedor out =
        co_await perguntar(QStringLiteral("mapsco"), asp::base(m_geo.terceiroGeocoderBaseUrl()),
                           QStringLiteral("/search"), params, Leitura::nominatim);
    co_return out;
}

// Makes at most six requests, from the narrowest to the widest. A failure ends the chain at once
// instead of trying the next service.
QCoro::Task<RespostaProvedor> AddressSearchProviders::buscarCandidato(QString candidato) {
    RespostaProvedor r = co_await fetchNominatim(candidato, true);
    if (r.falhou || !r.itens.isEmpty()) co_return r;
    r = co_await fetchNominatim(candidato, false);
    if (r.falhou || !r.itens.isEmpty()) co_return r;
    const QString normal = address_search::normalizeQueryText(candidato);
    // An unchanged normalized text would only repeat the two queries above. The later services get
    // the original text.
    if (!normal.isEmpty() && normal != candidato) {
        r = co_await fetchNominatim(normal, true);
        if (r.falhou || !r.itens.isEmpty()) co_return r;
        r = co_await fetchNominatim(normal, false);
        if (r.falhou || !r.itens.isEmpty()) co_return r;
    }
    r = co_await fetchPhoton(candidato);
    if (r.falhou || !r.itens.isEmpty()) co_return r;
    r = co_await fetchMapsCo(candidato);
    co_return r;
}

// A shorter chain of at most two requests, without the unrestricted or normalized retries.
QCoro::Task<RespostaProvedor> AddressSearchProviders::buscarSugestoes(QString texto) {
    RespostaProvedor r = co_await fetchNominatim(texto, true);
    if (r.falhou || !r.itens.isEmpty()) co_return r;
    r = co_await fetchPhoton(texto);
    co_return r;
}

}  // namespace vk
