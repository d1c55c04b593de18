#include "infrastructure/coletas/coletas_remote_data_source.h"

#include "core/http/base_url.h"
#include "core/http/http_client.h"
#include "core/http/request_target.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/machine_id.h"
#include "utils/auth_preferences.h"
#include "utils/varkendal_http_client.h"

#include <QLocale>

namespace vk {

namespace coletas_remote_detail {

constexpr const char* kCodigo = "codigo_cliente";
constexpr const char* kMachine = "machine_id";

QCoro::Task<std::optional<QString>> storedText(QCoro::Task<std::optional<QString>> read) {
    try {
        co_return co_await std::move(read);
    } catch (...) {
        // read-default: a credential this computer's store could not give is left off the
        // request; the server then refuses it, and the refusal is what the screen tells
        co_return std::nullopt;
    }
}

// The reply's data when it is a map; anything else is no reply at all.
std::optional<Json> mapOf(const QByteArray& body) {
    Json j = parseJson(body);
    if (!j.is_object()) return std::nullopt;
    return j;
}

JsonObject memberOrFail(const QByteArray& body, const char* key, const char* failure) {
    const std::optional<Json> reply = mapOf(body);
    if (reply) {
        const auto it = reply->find(key);
        if (it != reply->end() && it->is_object()) return JsonObject(*it);
    }
    throw ColetasFalha(failure);
}

JsonObject wholeOrFail(const QByteArray& body, const char* failure) {
    if (std::optional<Json> reply = mapOf(body)) return JsonObject(std::move(*reply));
    throw ColetasFalha(failure);
}

QList<JsonObject> mapsIn(const Json& value) {
    QList<JsonObject> out;
    if (!value.is_array()) return out;
    for (const Json& entry : value)
        if (entry.is_object()) out.append(JsonObject(entry));
    return out;
}

QList<JsonObject> listUnder(const QByteArray& body, const char* key, const char* fallback = nullptr) {
    const std::optional<Json> reply = mapOf(body);
    if (!reply) return {};
    auto it = reply->find(key);
    if (it == reply->end() && fallback) it = reply->find(fallback);
    if (it == reply->end()) return {};
    return mapsIn(*it);
}

// A decimal in its shortest exact form, with at least one digit after the point (6 → "6.0").
QString decimalText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
        !text.contains(QLatin1Char('n')) && !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

QString operacao(qint64 id, const char* rest = "") {
    return QStringLiteral("/api/coletas/operacoes/") + QString::number(id) + QLatin1String(rest);
}

void putItem(Json& body, const ColetasRemoteDataSource::Item& item, bool weightAlways) {
    body["modo"] = toStd(item.modo);
    if (item.descricao) body["descricao"] = toStd(*item.descricao);
    if (item.materialId) body["material_id"] = *item.materialId;
    body["material_nome"] = toStd(item.materialNome);
    if (item.pesoEstimadoKg)
        body["peso_estimado_kg"] = *item.pesoEstimadoKg;
    else if (weightAlways)
        body["peso_estimado_kg"] = nullptr;
}

// The request step: only requests to the client's own address are decorated, and no failure
// here keeps a request from going out.
class ColetasAuthStep : public http::Interceptor {
  public:
    explicit ColetasAuthStep(ColetasRemoteDataSource* owner) : m_owner(owner) {}
    QCoro::Task<void> onRequest(http::RequestOptions& options, http::HttpClient&) override {
        co_await m_owner->attachAuthHeaders(options);
    }

  private:
    ColetasRemoteDataSource* m_owner;
};

}  // namespace coletas_remote_detail

namespace crd = coletas_remote_detail;

// What the requests carry: the machine id, resolved once and kept.
struct ColetasRemoteDataSource::Sessao {
    std::optional<QString> machineId;
    std::function<QCoro::Task<QString>()> source;

    QCoro::Task<QString> resolveMachine() {
        // A copy: co_return of a plain reference would move the kept id out.
        if (machineId) co_return QString(*machineId);
        QString id;
        try {
            if (source)
                id = co_await source();
            else
                id = co_await resolveMachineId();
        } catch (...) {
            id.clear();
        }
        if (!id.isEmpty()) machineId = id;
        co_return id;
    }

    // The tenant code as stored (not trimmed) and the machine id, each when not empty.
    QCoro::Task<QList<QPair<QString, QString>>> authEntries() {
        QList<QPair<QString, QString>> out;
        const QString code =
            (co_await crd::storedText(AuthPreferences::getCodigoCliente())).value_or(QString());
        if (!code.isEmpty()) out.append({QString::fromLatin1(crd::kCodigo), code});
        const QString machine = co_await resolveMachine();
        if (!machine.isEmpty()) out.append({QString::fromLatin1(crd::kMachine), machine});
        co_return out;
    }

    // A copy of the body with the auth entries after its own keys (a key of the same name keeps
    // its place and takes the auth value).
    QCoro::Task<Json> withBodyAuth(Json body) {
        if (!body.is_object()) body = Json::object();
        for (const auto& [key, value] : co_await authEntries()) body[toStd(key)] = toStd(value);
        co_return body;
    }
};

ColetasRemoteDataSource::ColetasRemoteDataSource(CompanyApiOptions api)
    : m_sessao(std::make_shared<Sessao>()) {
    if (api.baseUrl.isEmpty()) api.baseUrl = computeApiBaseUrlFrom();
    m_sessao->source = std::move(api.machineId);
    m_client = VarkendalHttp::createClient(api.baseUrl);
    // The factory's own steps act on answers and errors only, so this request step runs first.
    m_client->addInterceptor(std::make_shared<crd::ColetasAuthStep>(this));
}

ColetasRemoteDataSource::~ColetasRemoteDataSource() = default;

QCoro::Task<void> ColetasRemoteDataSource::attachAuthHeaders(http::RequestOptions& options) {
    try {
        if (options.baseUrl.isEmpty()) options.baseUrl = m_client->options().baseUrl;
        // Credentials go to the company server only.
        if (!http::goesToBaseAddress(options)) co_return;
        const std::shared_ptr<Sessao> sessao = m_sessao;
        const QString token =
            (co_await crd::storedText(AuthPreferences::getSessionToken())).value_or(QString()).trimmed();
        if (!token.isEmpty()) options.headers.set("Authorization", QByteArray("Bearer ") + token.toUtf8());
        const QString machine = co_await sessao->resolveMachine();
        if (!machine.isEmpty()) options.headers.set("X-Machine-Id", machine.toUtf8());
        const QString code =
            (co_await crd::storedText(AuthPreferences::getCodigoCliente())).value_or(QString()).trimmed();
        const QString method = options.method.toUpper();
        if (!code.isEmpty() && (method == QLatin1String("GET") || method == QLatin1String("DELETE"))) {
            bool present = false;
            for (const auto& item : options.query)
                present = present || item.first == QLatin1String(crd::kCodigo);
            if (!present) options.query.append({QString::fromLatin1(crd::kCodigo), code});
        }
    } catch (...) {
        // The request goes on with what was set.
    }
}

QCoro::Task<QList<JsonObject>> ColetasRemoteDataSource::listOperacoes(int limit,
                                                                      std::optional<QString> status) {
    QList<QPair<QString, QString>> query = co_await m_sessao->authEntries();
    if (status && !status->isEmpty()) query.append({QStringLiteral("status"), *status});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    const http::HttpResponse r = co_await m_client->get(QStringLiteral("/api/coletas/operacoes"), query);
    co_return crd::listUnder(r.body, "items", "operacoes");
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::criarOperacao(NovaOperacao o) {
    const QString machine = co_await m_sessao->resolveMachine();
    Json body = Json::object();
    body["status"] = "RASCUNHO";
    body["tipo_registro"] = "DETALHADO";
    if (!o.clienteNome.isEmpty()) body["cliente_nome"] = toStd(o.clienteNome);
    body["observacoes"] = "checklist_ok=true";
    if (o.motoristaNome) body["motorista_nome"] = toStd(*o.motoristaNome);
    if (o.placa) body["placa"] = toStd(*o.placa);
    if (o.caminhaoId) body["caminhao_id"] = *o.caminhaoId;
    if (o.latitude) body["latitude"] = *o.latitude;
    if (o.longitude) body["longitude"] = *o.longitude;
    body["dispositivo_id"] = toStd(machine);
    body = co_await m_sessao->withBodyAuth(std::move(body));
    const http::HttpResponse r = co_await m_client->post(QStringLiteral("/api/coletas/operacoes"),
                                                         http::Body::jsonBytes(dumpJson(body)));
    co_return crd::memberOrFail(r.body, "operacao", "falha_criar_coleta");
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::getOperacao(qint64 id) {
    const QList<QPair<QString, QString>> query = co_await m_sessao->authEntries();
    const http::HttpResponse r = co_await m_client->get(crd::operacao(id), query);
    co_return crd::memberOrFail(r.body, "operacao", "coleta_nao_encontrada");
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::patchOperacao(qint64 id, std::optional<QString> clienteNome,
                                                               std::optional<QString> status) {
    Json body = Json::object();
    if (status) body["status"] = toStd(*status);
    if (clienteNome) body["cliente_nome"] = toStd(*clienteNome);
    body = co_await m_sessao->withBodyAuth(std::move(body));
    const http::HttpResponse r =
        co_await m_client->patch(crd::operacao(id), http::Body::jsonBytes(dumpJson(body)));
    co_return crd::memberOrFail(r.body, "operacao", "falha_patch_coleta");
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::cancelar(qint64 id, QString motivo) {
    Json body = Json::object();
    body["motivo"] = toStd(motivo);
    body = co_await m_sessao->withBodyAuth(std::move(body));
    const http::HttpResponse r =
        co_await m_client->post(crd::operacao(id, "/cancelar"), http::Body::jsonBytes(dumpJson(body)));
    co_return crd::memberOrFail(r.body, "operacao", "falha_cancelar");
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::addItem(qint64 id, Item item) {
    Json body = Json::object();
    crd::putItem(body, item, false);
    body = co_await m_sessao->withBodyAuth(std::move(body));
    const http::HttpResponse r =
        co_await m_client->post(crd::operacao(id, "/itens"), http::Body::jsonBytes(dumpJson(body)));
    co_return crd::memberOrFail(r.body, "item", "falha_item");
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::patchItem(qint64 id, qint64 itemId, Item item) {
    Json body = Json::object();
    crd::putItem(body, item, true);
    body = co_await m_sessao->withBodyAuth(std::move(body));
    const http::HttpResponse r = co_await m_client->patch(
        crd::operacao(id, "/itens/") + QString::number(itemId), http::Body::jsonBytes(dumpJson(body)));
    co_return crd::memberOrFail(r.body, "item", "falha_patch_item");
}

QCoro::Task<void> ColetasRemoteDataSource::deleteItem(qint64 id, qint64 itemId) {
    const QList<QPair<QString, QString>> auth = co_await m_sessao->authEntries();
    Json body = Json::object();
    for (const auto& [key, value] : auth) body[toStd(key)] = toStd(value);
    http::RequestOptions options;
    options.query = auth;
    co_await m_client->del(crd::operacao(id, "/itens/") + QString::number(itemId),
                           http::Body::jsonBytes(dumpJson(body)), std::move(options));
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::addImagem(qint64 id, QString caminhoArquivo) {
    Json body = Json::object();
    body["caminho_arquivo"] = toStd(caminhoArquivo);
    body["tipo"] = "coleta_campo";
    body = co_await m_sessao->withBodyAuth(std::move(body));
    const http::HttpResponse r =
        co_await m_client->post(crd::operacao(id, "/imagens"), http::Body::jsonBytes(dumpJson(body)));
    co_return crd::memberOrFail(r.body, "imagem", "falha_imagem");
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::postGpsBatch(std::optional<qint64> operacaoId,
                                                              QList<JsonObject> pontos) {
    Json body = Json::object();
    if (operacaoId) body["operacao_id"] = *operacaoId;
    Json list = Json::array();
    for (const JsonObject& p : pontos) list.push_back(p.json());
    body["pontos"] = std::move(list);
    body = co_await m_sessao->withBodyAuth(std::move(body));
    const http::HttpResponse r = co_await m_client->post(QStringLiteral("/api/coletas/gps/batch"),
                                                         http::Body::jsonBytes(dumpJson(body)));
    if (std::optional<Json> reply = crd::mapOf(r.body)) co_return JsonObject(std::move(*reply));
    co_return JsonObject::parse(R"({"status":"ok"})");
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::salvarChecklist(QList<QPair<QString, bool>> itens,
                                                                 std::optional<QString> observacoes) {
    Json marks = Json::object();
    for (const auto& [key, marked] : itens) marks[toStd(key)] = marked;
    JsonObject mapa(std::move(marks));
    JsonObject resposta = co_await salvarChecklist(std::move(mapa), std::move(observacoes));
    co_return resposta;
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::salvarChecklist(JsonObject itens,
                                                                 std::optional<QString> observacoes) {
    Json body = Json::object();
    body["itens"] = itens.isObject() ? itens.json() : Json::object();
    if (observacoes) body["observacoes"] = toStd(*observacoes);
    body = co_await m_sessao->withBodyAuth(std::move(body));
    const http::HttpResponse r = co_await m_client->post(QStringLiteral("/api/coletas/checklist"),
                                                         http::Body::jsonBytes(dumpJson(body)));
    co_return crd::wholeOrFail(r.body, "falha_checklist");
}

QString ColetasRemoteDataSource::notaAbastecimento(const Abastecimento& a) {
    QStringList partes;
    if (a.valorLitro) partes << QStringLiteral("valor_litro=") + crd::decimalText(*a.valorLitro);
    if (a.veiculoId) partes << QStringLiteral("veiculo_id=") + QString::number(*a.veiculoId);
    if (a.placa && !a.placa->trimmed().isEmpty()) partes << QStringLiteral("placa=") + a.placa->trimmed();
    QStringList pedacos;
    if (!partes.isEmpty()) pedacos << partes.join(QStringLiteral("; "));
    if (a.observacoes && !a.observacoes->trimmed().isEmpty()) pedacos << a.observacoes->trimmed();
    return pedacos.join(QStringLiteral(" | "));
}

QCoro::Task<JsonObject> ColetasRemoteDataSource::registrarAbastecimento(Abastecimento a) {
    Json body = Json::object();
    if (a.litros) body["litros"] = *a.litros;
    if (a.valor) body["valor"] = *a.valor;
    if (a.posto) body["posto"] = toStd(*a.posto);
    const QString nota = notaAbastecimento(a);
    if (!nota.isEmpty()) body["observacoes"] = toStd(nota);
    if (a.veiculoId) body["veiculo_id"] = *a.veiculoId;
    if (a.placa) body["placa"] = toStd(*a.placa);
    body = co_await m_sessao->withBodyAuth(std::move(body));
    const http::HttpResponse r = co_await m_client->post(QStringLiteral("/api/coletas/abastecimentos"),
                                                         http::Body::jsonBytes(dumpJson(body)));
    co_return crd::wholeOrFail(r.body, "falha_abastecimento");
}

QCoro::Task<QList<JsonObject>> ColetasRemoteDataSource::listMateriaisCatalogo() {
    QList<QPair<QString, QString>> query = co_await m_sessao->authEntries();
    query.append({QStringLiteral("limit"), QStringLiteral("800")});
    const http::HttpResponse r = co_await m_client->get(QStringLiteral("/api/coletas/materiais"), query);
    co_return crd::listUnder(r.body, "items");
}

QCoro::Task<QList<JsonObject>> ColetasRemoteDataSource::listVeiculosEmpresa() {
    const QList<QPair<QString, QString>> query = co_await m_sessao->authEntries();
    const http::HttpResponse r = co_await m_client->get(QStringLiteral("/api/coletas/veiculos"), query);
    co_return crd::listUnder(r.body, "items");
}

QString ColetasRemoteDataSource::userMessageFromError(std::exception_ptr error) {
    const QString generic = QStringLiteral("Não foi possível concluir a operação.");
    if (!error) return generic;
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        if (e.response()) {
            const Json reply = parseJson(e.response()->body);
            if (reply.is_object()) {
                auto it = reply.find("message");
                if (it == reply.end() || it->is_null()) it = reply.find("error");
                if (it != reply.end() && !it->is_null()) {
                    const QString text = json::textForm(*it);
                    if (!text.isEmpty()) return text;
                }
            }
        }
        if (e.kind() == http::HttpErrorKind::connectionError ||
            e.kind() == http::HttpErrorKind::connectionTimeout)
            return QStringLiteral("Sem conexão. A coleta pode ficar na fila offline.");
        return generic;
    } catch (...) {
        return generic;
    }
}

}  // namespace vk
