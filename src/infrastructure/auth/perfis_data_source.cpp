/*
 * Reads and writes permission profiles over the session client, turning JSON answers into
 * PerfilResumo and PerfilDetalhe values. The two reads go out without a body, and their answers
 * pass through sessionApiAnswer to resumosOf or detalheOf, which share readResumo, so a list row
 * and a single profile decode alike. The three writes first await the stored tenant code, then
 * build a body and send it. Decoding falls back to defaults on bad fields, while an exception from
 * fetch is not caught here and reaches whoever awaits the task.
 */
#include "infrastructure/auth/perfis_data_source.h"

#include "core/http/base_url.h"
#include "core/http/http_client.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "infrastructure/auth/session_api_client.h"
#include "utils/auth_preferences.h"

namespace vk {

namespace perfis_data_source_detail {

const QString kPerfisPath = QStringLiteral("/perfis");

// Every field is read through its text, so 7 and "7" read alike.
QString perfisFieldText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return json::textForm(*it);
}

// Goes through the text form, so "7" and " 7 " both give 7. A missing, null, non-numeric or
// out-of-range value gives 0, which callers cannot tell apart from a real 0.
int perfisFieldInt(const Json& object, const char* key) {
    bool ok = false;
    const int value = perfisFieldText(object, key).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Fills an existing object instead of returning one, so detalheOf can pass its derived
// PerfilDetalhe and keep the permission list beside the common fields.
void readResumo(const Json& item, PerfilResumo& perfil) {
    perfil.id = perfisFieldInt(item, "id");
    perfil.codigo = perfisFieldText(item, "codigo");
    perfil.nome = perfisFieldText(item, "nome");
    // Read apart from the other texts to keep the optional unset when the key is absent or null;
    // perfisFieldText would turn both cases into an empty string.
    const auto descricao = item.find("descricao");
    if (descricao != item.end() && !descricao->is_null()) perfil.descricao = json::textForm(*descricao);
    // The match is exact and case-sensitive: a text such as "True" or "1" reads as false.
    perfil.sistema = perfisFieldText(item, "is_sistema") == QLatin1String("true");
    perfil.qtdPermissoes = perfisFieldInt(item, "qtd_permissoes");
}

QList<PerfilResumo> resumosOf(const Json& answer) {
    QList<PerfilResumo> perfis;
    const auto it = answer.find("perfis");
    if (it == answer.end() || !it->is_array()) return perfis;
    for (const Json& item : *it) {
        if (!item.is_object()) continue;
        PerfilResumo perfil;
        readResumo(item, perfil);
        // An unreadable id has already become 0 in perfisFieldInt, so this test also drops rows
        // whose id is missing or malformed.
        if (perfil.id > 0) perfis.append(perfil);
    }
    return perfis;
}

// Unlike resumosOf this applies no id test: an answer without a "perfil" object yields a default
// profile with id 0, and a missing permission list leaves the summary fields filled.
PerfilDetalhe detalheOf(const Json& answer) {
    PerfilDetalhe perfil;
    const auto it = answer.find("perfil");
    if (it == answer.end() || !it->is_object()) return perfil;
    readResumo(*it, perfil);
    const auto codes = it->find("permissoes");
    if (codes == it->end() || !codes->is_array()) return perfil;
    for (const Json& code : *codes) {
        if (code.is_null()) continue;
        const QString text = json::textForm(code).trimmed();
        if (!text.isEmpty()) perfil.permissoes.append(text);
    }
    return perfil;
}

QString perfilPath(int id) {
    return kPerfisPath + QLatin1Char('/') + QString::number(id);
}

// The tenant code as the bodies repeat it: null when none is stored.
QCoro::Task<Json> tenantCodeJson() {
    // Stays unset if the preference read throws, so a storage failure ends in the same null as a
    // blank code and the write still goes out.
    std::optional<QString> code;
    try {
        code = co_await AuthPreferences::getCodigoCliente();
    } catch (...) {
    }
    const QString trimmed = code.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) co_return Json();
    co_return Json(toStd(trimmed));
}

// Starts from an explicit array so that an empty selection is sent as [] and not as null.
Json codesJson(const QStringList& codes) {
    Json list = Json::array();
    for (const QString& code : codes) list.push_back(toStd(code));
    return list;
}

}  // namespace perfis_data_source_detail

PerfisDataSource::PerfisDataSource() : PerfisDataSource(computeApiBaseUrlFrom()) {}

PerfisDataSource::PerfisDataSource(const QString& baseUrl,
                                   std::vector<std::shared_ptr<http::Interceptor>> leading)
    // Changing or deleting a profile waits for the typed code before anything is sent.
    : m_client(makeSessionApiClient(baseUrl, 8000, 30000, std::move(leading))) {}

// Defined here because the header only forward-declares HttpClient, and unique_ptr needs the
// complete type to delete it.
PerfisDataSource::~PerfisDataSource() = default;

QCoro::Task<QList<PerfilResumo>> PerfisDataSource::fetchPerfis() {
    const http::HttpResponse response = co_await m_client->fetch(
        sessionApiRequest(QStringLiteral("GET"), perfis_data_source_detail::kPerfisPath, nullptr));
    co_return perfis_data_source_detail::resumosOf(sessionApiAnswer(response.body));
}

QCoro::Task<PerfilDetalhe> PerfisDataSource::fetchPerfil(int id) {
    const http::HttpResponse response = co_await m_client->fetch(
        sessionApiRequest(QStringLiteral("GET"), perfis_data_source_detail::perfilPath(id), nullptr));
    co_return perfis_data_source_detail::detalheOf(sessionApiAnswer(response.body));
}

// The texts are taken by value so that the coroutine owns them while it is suspended on the tenant
// code, before they are copied into the body.
QCoro::Task<int> PerfisDataSource::createPerfil(QString codigo, std::optional<QString> descricao,
                                                QString nome, QStringList permissoes) {
    Json body = Json::object();
    body["codigo_cliente"] = co_await perfis_data_source_detail::tenantCodeJson();
    body["codigo"] = toStd(codigo);
    body["nome"] = toStd(nome);
    // The key is present even without a description: an unset optional is sent as null, an empty
    // one as an empty string.
    body["descricao"] = descricao ? Json(toStd(*descricao)) : Json();
    body["permissoes"] = perfis_data_source_detail::codesJson(permissoes);
    const http::HttpResponse response = co_await m_client->fetch(
        sessionApiRequest(QStringLiteral("POST"), perfis_data_source_detail::kPerfisPath, &body));
    co_return perfis_data_source_detail::perfisFieldInt(sessionApiAnswer(response.body), "id");
}

// The profile's codigo is not part of this body; the id in the path picks the profile. The
// answer's content is ignored, so completing without an exception is the only sign of success.
QCoro::Task<void> PerfisDataSource::savePerfil(int id, QString nome, std::optional<QString> descricao,
                                               QStringList permissoes) {
    Json body = Json::object();
    body["codigo_cliente"] = co_await perfis_data_source_detail::tenantCodeJson();
    body["nome"] = toStd(nome);
    body["descricao"] = descricao ? Json(toStd(*descricao)) : Json();
    body["permissoes"] = perfis_data_source_detail::codesJson(permissoes);
    co_await m_client->fetch(
        sessionApiRequest(QStringLiteral("PUT"), perfis_data_source_detail::perfilPath(id), &body));
}

// The DELETE carries a JSON body with just the tenant code.
QCoro::Task<void> PerfisDataSource::deletePerfil(int id) {
    Json body = Json::object();
    body["codigo_cliente"] = co_await perfis_data_source_detail::tenantCodeJson();
    co_await m_client->fetch(
        sessionApiRequest(QStringLiteral("DELETE"), perfis_data_source_detail::perfilPath(id), &body));
}

}  // namespace vk
