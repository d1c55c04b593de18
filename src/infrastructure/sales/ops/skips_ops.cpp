/*
 * Manages skips, their allocation to addresses and the addresses themselves through the server's
 * JSON endpoints. Methods trim and check their input, build a payload, send it and reduce the
 * answer to a list, an object or a result with a message in Portuguese. Plain lists go through
 * sales::checkedGet with itemsOf as reader; edits and deletions that need a worded outcome go
 * through sendChange, which looks the server's code up in one of the message tables. Creating an
 * address has its own wording in mensagemErroCadastroEndereco. The history list, the end of an
 * allocation and the creation of an address also log what went wrong, under a tag for each.
 */
#include "infrastructure/sales/ops/skips_ops.h"

#include "core/write_confirmation/write_confirmation_gate.h"
#include "domain/entities/skips.h"
#include "infrastructure/sales/iso_date_text.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>

#include <span>

namespace vk {

namespace skips_detail {

// Each tag opens the log lines of one operation, so its failures can be filtered out of the debug
// output.
const QString kHistoricoTag = QStringLiteral("[CacambaHistorico]");
const QString kFinalizarTag = QStringLiteral("[CacambaFinalizar]");
const QString kEnderecoTag = QStringLiteral("[EnderecoCadastrar]");

// A pair of the server's code and the sentence shown for it. The code is compared as Latin-1 and
// so must stay plain ASCII, while the sentence is decoded as UTF-8 because it has accents.
struct CodeMessage {
    const char* code;
    const char* message;
};

// One table per family of changes, as the same fallback sentence would not fit them all. A code
// missing from its table is not lost: mappedMessage shows it as readable words. Matching is exact,
// so an entry must be spelt as the server sends it.
const CodeMessage kSkipMessages[] = {
    {"cacamba_alocada_ativa", "Caçamba com alocação ativa. Finalize antes de excluir ou alterar o status."},
    {"cacamba_ja_cadastrada", "Já existe outra caçamba com este código."},
    {"cacamba_nao_encontrada", "Caçamba não encontrada."},
    {"status_invalido", "Status inválido. Use disponivel, alocada ou manutencao."},
};
const CodeMessage kAllocationMessages[] = {
    {"alocacao_ativa_nao_pode_excluir", "Não é possível excluir alocação ativa. Finalize a caçamba antes."},
    {"alocacao_nao_encontrada", "Registro de alocação não encontrado."},
};
const CodeMessage kAddressMessages[] = {
    {"endereco_em_uso_alocacao_ativa", "Endereço em uso por caçamba alocada. Finalize a alocação antes."},
    {"endereco_nao_encontrado", "Endereço não encontrado."},
};

// The "error" of an object body, trimmed; nothing when the body is not an object.
std::optional<QString> errorCode(const Json& body) {
    // Three outcomes: nothing for a body that is not an object, an empty text for an object
    // without a code, and otherwise the code. The callers here treat the first two alike, as "no
    // code to explain".
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find("error");
    if (it == body.end() || it->is_null()) return QString();
    return json::textForm(*it).trimmed();
}

// A known code gives its sentence; another code is shown with blanks for its underscores.
std::optional<QString> mappedMessage(const Json& body, std::span<const CodeMessage> table) {
    // With the skip table, "cacamba_nao_encontrada" gives "Caçamba não encontrada.", an unlisted
    // "limite_excedido" gives "limite excedido", and a blank or missing code gives nothing, which
    // lets the caller use its own fallback.
    const std::optional<QString> code = errorCode(body);
    if (!code || code->isEmpty()) return std::nullopt;
    for (const CodeMessage& entry : table) {
        if (*code == QLatin1String(entry.code)) return QString::fromUtf8(entry.message);
    }
    return QString(*code).replace(QLatin1Char('_'), QLatin1Char(' '));
}

// An error without a response gives a null value, which errorCode reads as "no object", so a lost
// connection ends in the caller's fallback sentence.
Json errorBody(const http::HttpError& error) {
    return error.response() ? sales::bodyJson(*error.response()) : Json();
}

// Sends one change and words its outcome: 200 is done; a refusal shows the server's code in
// the family's wording, else fallback; anything else shows unexpected. sayDeclined: a typed
// code the operator declined is told as such instead of as the fallback.
QCoro::Task<SkipChangeResult> sendChange(http::HttpClient* client, QString method, QString path,
                                         http::Body body, std::span<const CodeMessage> messages,
                                         QString fallback, QString unexpected, bool sayDeclined = false) {
    // The texts and the body are taken by value because the coroutine may be suspended after the
    // caller's temporaries are gone. The client and the table are only referred to, so both must
    // live until the task ends; the tables here last as long as the program.
    http::RequestOptions options;
    options.method = method;
    options.path = path;
    options.body = body;
    try {
        const http::HttpResponse response = co_await client->fetch(std::move(options));
        if (response.statusCode == 200) co_return SkipChangeResult{std::nullopt, true};
        const Json answer = sales::bodyJson(response);
        // A refusal can arrive as an ordinary answer or as an HttpError, depending on the client.
        // Both branches use the same lookup, so the operator reads the same sentence either way.
        co_return SkipChangeResult{mappedMessage(answer, messages).value_or(fallback), false};
    } catch (const http::HttpError& e) {
        // A declined typed code never reached the server: say so rather than blame it.
        if (sayDeclined && e.kind() == http::HttpErrorKind::cancel &&
            e.message() == writeCancelledByUserMessage())
            co_return SkipChangeResult{e.message(), false};
        co_return SkipChangeResult{mappedMessage(errorBody(e), messages).value_or(fallback), false};
    } catch (...) {
    }
    // Reached only after an exception that is not an HttpError; the message then speaks of an
    // unexpected error rather than of a refusal.
    co_return SkipChangeResult{unexpected, false};
}

// A missing response is written as "null", so the log line keeps its shape when the server never
// answered.
QString statusText(const http::HttpResponse* response) {
    return response ? QString::number(response->statusCode) : QStringLiteral("null");
}

// A body that parses is written out again as JSON; one that does not, such as an HTML error page,
// is logged as it came. No response and an empty body both read "null".
QString bodyText(const http::HttpResponse* response) {
    if (!response || response->body.isEmpty()) return QStringLiteral("null");
    const Json parsed = sales::bodyJson(*response);
    if (parsed.is_discarded()) return QString::fromUtf8(response->body);
    return QString::fromUtf8(dumpJson(parsed));
}

// For an answer that arrived but did not have the expected status or shape; errors thrown by the
// client go to logRequestError. noquote keeps Qt from wrapping the line in quotes and escaping the
// quotes inside the JSON.
void logUnexpectedAnswer(const QString& tag, const http::HttpResponse& response) {
    qDebug().noquote() << QString(tag + QStringLiteral(" resposta inesperada status=") +
                                  statusText(&response) + QStringLiteral(" body=") + bodyText(&response));
}

// The pointer leads into the error's own response, so it is good only while the error lives, which
// covers this call. withMessage adds the client's text, the one clue left when there is no
// response.
void logRequestError(const QString& tag, const http::HttpError& error, bool withMessage) {
    const http::HttpResponse* response = error.response() ? &*error.response() : nullptr;
    QString line = tag + QStringLiteral(" erro_http status=") + statusText(response) +
                   QStringLiteral(" body=") + bodyText(response);
    if (withMessage) line += QStringLiteral(" mensagem=") + error.message();
    qDebug().noquote() << line;
}

// For exceptions other than HttpError, which have no status or body to show, just their what()
// text.
void logUnexpectedError(const QString& tag, const std::exception& error) {
    qDebug().noquote() << QString(tag + QStringLiteral(" erro inesperado: ") +
                                  QString::fromUtf8(error.what()));
}

// The "items" list of an object body; none for any other body.
std::optional<QList<JsonObject>> itemsOf(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    // A missing "items" is an unreadable answer, not an empty list: {"items": []} gives no rows,
    // while {} gives nothing at all. This keeps a changed or broken answer from looking like an
    // empty register.
    const auto items = body.find("items");
    if (items == body.end() || !items->is_array()) return std::nullopt;
    return sales::objectList(*items);
}

// A 200 whose body is an object with an "items" list: its objects, copied.
std::optional<QList<JsonObject>> listAnswer(const http::HttpResponse& response) {
    // The status is checked before the body is parsed, so an error answer that happens to hold
    // "items" is not taken for a list.
    if (response.statusCode != 200) return std::nullopt;
    return itemsOf(sales::bodyJson(response));
}

// The object under key of a 200 (or, when accepted, 201) object answer.
std::optional<JsonObject> objectMember(const http::HttpResponse& response, const char* key, bool accept201) {
    // All three conditions must hold: the status, an object body and an object under key. With
    // accept201, a 201 with {"item": {"id": 3}} gives the inner object; without it the same answer
    // gives nothing, and so does a 200 with {"item": null}.
    const int status = response.statusCode;
    if (status != 200 && !(accept201 && status == 201)) return std::nullopt;
    const Json body = sales::bodyJson(response);
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_object()) return std::nullopt;
    return JsonObject(*it);
}

// One body for both creating and updating an address. The text fields are sent even when blank, so
// an update with an empty "complemento" sends an empty text rather than leaving the field out. The
// client id is left out when absent or below 1, and each coordinate when it is not set.
Json addressBody(const AddressFields& a) {
    Json body = Json::object();
    if (a.clienteId && *a.clienteId >= 1) body["cliente_id"] = *a.clienteId;
    body["nome_local"] = json::fromQString(a.nomeLocal.trimmed());
    body["rua"] = json::fromQString(a.rua.trimmed());
    body["numero"] = json::fromQString(a.numero.trimmed());
    body["complemento"] = json::fromQString(a.complemento.trimmed());
    body["bairro"] = json::fromQString(a.bairro.trimmed());
    body["cidade"] = json::fromQString(a.cidade.trimmed());
    body["uf"] = json::fromQString(a.uf.trimmed());
    body["cep"] = json::fromQString(a.cep.trimmed());
    if (a.latitude) body["latitude"] = *a.latitude;
    if (a.longitude) body["longitude"] = *a.longitude;
    body["principal"] = a.principal;
    return body;
}

}  // namespace skips_detail

// --- Lists ------------------------------------------------------------------------------------

QCoro::Task<ReadResult<QList<JsonObject>>> SalesSkipsOps::listCacambas(QString search, int limit) {
    // "q" is sent even when the search is blank, and the limit goes out as given, with no range
    // check here.
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("q"), search.trimmed()});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    co_return co_await sales::checkedGet<QList<JsonObject>>(client(), QStringLiteral("/api/cacambas"), query,
                                                            QStringLiteral("as caçambas"), "listCacambas",
                                                            skips_detail::itemsOf);
}

QCoro::Task<ReadResult<QList<JsonObject>>> SalesSkipsOps::listEnderecos(QString search, int limit) {
    // Built like the skip list, with the same reader: an answer without "items" does not read as
    // an empty address book.
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("q"), search.trimmed()});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    co_return co_await sales::checkedGet<QList<JsonObject>>(client(), QStringLiteral("/api/enderecos"), query,
                                                            QStringLiteral("os endereços"), "listEnderecos",
                                                            skips_detail::itemsOf);
}

// Takes no filter and no limit, so the size of the answer is up to the server.
QCoro::Task<ReadResult<QList<JsonObject>>> SalesSkipsOps::listCacambasMapa() {
    co_return co_await sales::checkedGet<QList<JsonObject>>(client(), QStringLiteral("/api/cacambas/mapa"),
                                                            {}, QStringLiteral("as caçambas alocadas"),
                                                            "listCacambasMapa", skips_detail::itemsOf);
}

// Sends its own request instead of using checkedGet, so that it can log the status and body of an
// answer it cannot use. Such an answer becomes a failure built from its status.
QCoro::Task<ReadResult<QList<JsonObject>>> SalesSkipsOps::listCacambasHistorico(QString search, int limit) {
    QList<QPair<QString, QString>> query;
    query.append({QStringLiteral("limit"), QString::number(limit)});
    const QString q = search.trimmed();
    // Here a blank search leaves "q" out altogether, unlike the skip and address lists.
    if (!q.isEmpty()) query.append({QStringLiteral("q"), q});
    const QString what = QStringLiteral("o histórico das caçambas");
    try {
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/cacambas/historico"), query);
        const std::optional<QList<JsonObject>> items = skips_detail::listAnswer(response);
        if (items) co_return *items;
        skips_detail::logUnexpectedAnswer(skips_detail::kHistoricoTag, response);
        co_return sales::readFailure(response.statusCode, what);
    } catch (const http::HttpError& e) {
        skips_detail::logRequestError(skips_detail::kHistoricoTag, e, true);
    } catch (const std::exception& e) {
        skips_detail::logUnexpectedError(skips_detail::kHistoricoTag, e);
    }
    co_return sales::readFailure(std::current_exception(), what);
}

// --- Skips ------------------------------------------------------------------------------------

QCoro::Task<std::optional<JsonObject>> SalesSkipsOps::createCacamba(QString codigo, QString corMarcador,
                                                                    QString medidas, QString modelo,
                                                                    QString status,
                                                                    std::optional<double> tara) {
    // The code is trimmed and upper-cased, so " c-12 " is stored as "C-12"; updateCacamba does the
    // same, which keeps one spelling per skip. A blank code is refused here without asking the
    // server.
    const QString code = codigo.trimmed().toUpper();
    if (code.isEmpty()) co_return std::nullopt;
    Json payload = Json::object();
    payload["codigo"] = json::fromQString(code);
    payload["modelo"] = json::fromQString(modelo.trimmed());
    payload["medidas"] = json::fromQString(medidas.trimmed());
    // Weight and marker colour are sent only when given, while model and measures go out even when
    // blank.
    if (tara) payload["tara"] = *tara;
    payload["status"] = json::fromQString(status.trimmed());
    const QString color = corMarcador.trimmed();
    if (!color.isEmpty()) payload["cor_marcador"] = json::fromQString(color);
    try {
        const http::Body body = sales::jsonBody(payload);
        const http::HttpResponse response = co_await client().post(QStringLiteral("/api/cacambas"), body);
        // Both 200 and 201 are accepted, but only with the created skip under "item". Any refusal,
        // other shape or exception gives nothing, with no reason for the caller to show.
        co_return skips_detail::objectMember(response, "item", true);
    } catch (...) {
    }
    co_return std::nullopt;
}

// Changes only what is given, by building a payload of just those fields. The two kinds of text
// differ: a blank code, status or colour is ignored and so cannot be erased, while a model or
// measure that is set but blank is sent as an empty text. The outcome is worded by sendChange,
// with declined confirmations told as such.
QCoro::Task<SkipChangeResult> SalesSkipsOps::updateCacamba(qint64 cacambaId, std::optional<QString> status,
                                                           SkipChanges changes) {
    if (cacambaId < 1) co_return SkipChangeResult{QStringLiteral("Caçamba inválida."), false};
    Json payload = Json::object();
    const QString code = changes.codigo.value_or(QString()).trimmed().toUpper();
    if (!code.isEmpty()) payload["codigo"] = json::fromQString(code);
    if (changes.modelo) payload["modelo"] = json::fromQString(changes.modelo->trimmed());
    if (changes.medidas) payload["medidas"] = json::fromQString(changes.medidas->trimmed());
    if (changes.tara) payload["tara"] = *changes.tara;
    // Lower-cased to match the values the server takes: " Alocada " becomes "alocada".
    const QString st = status.value_or(QString()).trimmed().toLower();
    if (!st.isEmpty()) payload["status"] = json::fromQString(st);
    const QString color = changes.corMarcador.value_or(QString()).trimmed();
    if (!color.isEmpty()) payload["cor_marcador"] = json::fromQString(color);
    // Stops a request that would change nothing. With no status and a code of just spaces, for
    // instance, no field was added and the operator is told so. The check has to stay after the
    // last field.
    if (payload.empty()) co_return SkipChangeResult{QStringLiteral("Nenhum campo para atualizar."), false};

    const http::Body body = sales::jsonBody(payload);
    SkipChangeResult result = co_await skips_detail::sendChange(
        &client(), QStringLiteral("PUT"), QStringLiteral("/api/cacambas/%1").arg(cacambaId), body,
        skips_detail::kSkipMessages, QStringLiteral("Não foi possível editar a caçamba."),
        QStringLiteral("Erro inesperado ao editar caçamba."), true);
    co_return result;
}

// Sends the colour alone, with PATCH, so no other field of the skip is touched. A blank colour or
// an id below 1 is refused before any request.
QCoro::Task<std::optional<JsonObject>> SalesSkipsOps::updateCacambaCorMarcador(qint64 cacambaId,
                                                                               QString corMarcador) {
    const QString color = corMarcador.trimmed();
    if (cacambaId < 1 || color.isEmpty()) co_return std::nullopt;
    try {
        Json payload = Json::object();
        payload["cor_marcador"] = json::fromQString(color);
        const http::Body body = sales::jsonBody(payload);
        const QString path = QStringLiteral("/api/cacambas/%1").arg(cacambaId);
        const http::HttpResponse response = co_await client().patch(path, body);
        // An update creates nothing, so 201 is not accepted here: success is a 200 with the skip
        // under "item".
        co_return skips_detail::objectMember(response, "item", false);
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<SkipChangeResult> SalesSkipsOps::deleteCacamba(qint64 cacambaId) {
    // Ids start at 1; a 0 or a negative one is answered here and never becomes part of a path.
    if (cacambaId < 1) co_return SkipChangeResult{QStringLiteral("Caçamba inválida."), false};
    // A deletion carries no data, so it sends an empty body; the id in the path says it all. A
    // skip that is still allocated is refused by the server, and the table turns that code into
    // advice to finish the allocation first.
    const http::Body none;
    SkipChangeResult result = co_await skips_detail::sendChange(
        &client(), QStringLiteral("DELETE"), QStringLiteral("/api/cacambas/%1").arg(cacambaId), none,
        skips_detail::kSkipMessages, QStringLiteral("Não foi possível excluir a caçamba."),
        QStringLiteral("Erro inesperado ao excluir caçamba."), true);
    co_return result;
}

// --- Allocations ------------------------------------------------------------------------------

QCoro::Task<std::optional<JsonObject>> SalesSkipsOps::alocarCacamba(qint64 cacambaId,
                                                                    std::optional<qint64> clienteId,
                                                                    QDateTime dataEntrega, qint64 enderecoId,
                                                                    QString observacao,
                                                                    std::optional<QDateTime> previsaoColeta) {
    // Skip and address are both required. The client is optional, and an id below 1 counts as not
    // given rather than as an error.
    if (cacambaId < 1 || enderecoId < 1) co_return std::nullopt;
    Json payload = Json::object();
    payload["cacamba_id"] = cacambaId;
    payload["endereco_id"] = enderecoId;
    if (clienteId && *clienteId >= 1) payload["cliente_id"] = *clienteId;
    // Dates travel as ISO text made by isoDateTimeText, the same helper finalizarCacamba uses, so
    // both ends of an allocation have one format. The expected collection is left out when
    // unknown.
    payload["data_entrega"] = json::fromQString(sales::isoDateTimeText(dataEntrega));
    if (previsaoColeta)
        payload["previsao_coleta"] = json::fromQString(sales::isoDateTimeText(*previsaoColeta));
    const QString note = observacao.trimmed();
    if (!note.isEmpty()) payload["observacao"] = json::fromQString(note);
    try {
        const http::Body body = sales::jsonBody(payload);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/cacamba/alocar"), body);
        // The record is read from "alocacao", not from "item" as for skips and addresses; under
        // any other key the answer counts as a failure and gives nothing.
        co_return skips_detail::objectMember(response, "alocacao", true);
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<JsonObject>> SalesSkipsOps::finalizarCacamba(std::optional<qint64> alocacaoId,
                                                                       std::optional<qint64> cacambaId,
                                                                       QDateTime dataRetirada,
                                                                       QString observacao) {
    // Either id is enough, and both are sent when both are valid. With alocacaoId 0 and cacambaId
    // 7 the payload holds only "cacamba_id": 7; with neither usable, nothing is sent.
    const bool hasAllocation = alocacaoId && *alocacaoId >= 1;
    const bool hasSkip = cacambaId && *cacambaId >= 1;
    if (!hasAllocation && !hasSkip) co_return std::nullopt;
    Json payload = Json::object();
    if (hasAllocation) payload["alocacao_id"] = *alocacaoId;
    if (hasSkip) payload["cacamba_id"] = *cacambaId;
    payload["data_retirada"] = json::fromQString(sales::isoDateTimeText(dataRetirada));
    const QString note = observacao.trimmed();
    if (!note.isEmpty()) payload["observacao"] = json::fromQString(note);
    try {
        const http::Body body = sales::jsonBody(payload);
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/cacamba/finalizar"), body);
        // An answer without the allocation object is logged before nothing is returned. The caller
        // gets no reason, so the log is where the server's status and words can be found.
        const std::optional<JsonObject> allocation = skips_detail::objectMember(response, "alocacao", true);
        if (allocation) co_return allocation;
        skips_detail::logUnexpectedAnswer(skips_detail::kFinalizarTag, response);
    } catch (const http::HttpError& e) {
        skips_detail::logRequestError(skips_detail::kFinalizarTag, e, true);
    } catch (const std::exception& e) {
        skips_detail::logUnexpectedError(skips_detail::kFinalizarTag, e);
    }
    co_return std::nullopt;
}

// Removes a record of the history. The server refuses one that is still active, and that code
// becomes the sentence asking to finish it first. The message table differs from that of
// deleteCacamba because the codes do.
QCoro::Task<SkipChangeResult> SalesSkipsOps::deleteCacambaAlocacao(qint64 alocacaoId) {
    if (alocacaoId < 1) co_return SkipChangeResult{QStringLiteral("Alocação inválida."), false};
    const http::Body none;
    SkipChangeResult result = co_await skips_detail::sendChange(
        &client(), QStringLiteral("DELETE"), QStringLiteral("/api/cacambas/alocacoes/%1").arg(alocacaoId),
        none, skips_detail::kAllocationMessages, QStringLiteral("Não foi possível excluir o registro."),
        QStringLiteral("Erro inesperado ao excluir registro."));
    co_return result;
}

// --- Addresses --------------------------------------------------------------------------------

QCoro::Task<AddressSaveResult> SalesSkipsOps::createEndereco(AddressFields address) {
    try {
        const http::Body body = sales::jsonBody(skips_detail::addressBody(address));
        const http::HttpResponse response = co_await client().post(QStringLiteral("/api/enderecos"), body);
        const std::optional<JsonObject> item = skips_detail::objectMember(response, "item", true);
        if (item) co_return AddressSaveResult{std::nullopt, item};
        skips_detail::logUnexpectedAnswer(skips_detail::kEnderecoTag, response);
        // An empty body is passed on as nothing, so the wording step does not try to parse it.
        const std::optional<QByteArray> answer =
            response.body.isEmpty() ? std::nullopt : std::optional<QByteArray>(response.body);
        co_return AddressSaveResult{mensagemErroCadastroEndereco(nullptr, answer), std::nullopt};
    } catch (const http::HttpError& e) {
        skips_detail::logRequestError(skips_detail::kEnderecoTag, e, false);
        const std::optional<QString> message = mensagemErroCadastroEndereco(&e);
        // A failed request without a recognised code, a lost connection among them, gets this
        // general sentence, so the operator is not left without a message.
        co_return AddressSaveResult{
            message.value_or(QStringLiteral("Não foi possível cadastrar o endereço.")), std::nullopt};
    } catch (const std::exception& e) {
        skips_detail::logUnexpectedError(skips_detail::kEnderecoTag, e);
    }
    co_return AddressSaveResult{QStringLiteral("Erro inesperado ao cadastrar endereço."), std::nullopt};
}

// Finds the body that explains the failure and words its code. The body of the error's response
// comes first; resposta is used when there is no error or its response is empty. With neither, the
// body stays null and no message comes out.
std::optional<QString> SalesSkipsOps::mensagemErroCadastroEndereco(const http::HttpError* error,
                                                                   std::optional<QByteArray> resposta) {
    Json body;
    if (error && error->response() && !error->response()->body.isEmpty())
        body = sales::bodyJson(*error->response());
    else if (resposta)
        body = parseJson(*resposta);
    const std::optional<QString> code = skips_detail::errorCode(body);
    // No message for a body without a code, nor for an unknown code at the end. Unlike
    // mappedMessage, raw codes are not shown; the choice of another text is left to the caller.
    if (!code || code->isEmpty()) return std::nullopt;
    if (*code == QLatin1String("cliente_id e obrigatorio"))
        return QStringLiteral("Selecione um cliente para cadastrar o endereço.");
    if (*code == QLatin1String("nome_local ou rua e obrigatorio"))
        return QStringLiteral("Informe o nome do local ou a rua do endereço.");
    if (*code == QLatin1String("campos_obrigatorios")) {
        // The server may name the missing fields: ["rua", "uf"] gives "Campos obrigatórios
        // ausentes: rua, uf." When the list is absent, empty or not an array, the general sentence
        // below is used instead.
        const auto fields = body.find("fields");
        if (fields != body.end() && fields->is_array() && !fields->empty()) {
            QStringList names;
            for (const Json& field : *fields) names.append(json::textForm(field));
            return QString(QStringLiteral("Campos obrigatórios ausentes: ") +
                           names.join(QStringLiteral(", ")) + QLatin1Char('.'));
        }
        return QStringLiteral("Preencha todos os campos obrigatórios do endereço.");
    }
    if (*code == QLatin1String("falha_cadastrar_endereco"))
        return QStringLiteral("Falha ao gravar endereço no servidor. Verifique os dados (UF com 2 letras).");
    return std::nullopt;
}

// Sends the whole address, not just what changed, so the caller must fill every field from the
// current record; one left blank goes out as blank. Nothing is answered for an id below 1, a
// refusal, an answer without "item" or an exception, with no way to tell which.
QCoro::Task<std::optional<JsonObject>> SalesSkipsOps::updateEndereco(qint64 enderecoId,
                                                                     AddressFields address) {
    if (enderecoId < 1) co_return std::nullopt;
    try {
        const http::Body body = sales::jsonBody(skips_detail::addressBody(address));
        const QString path = QStringLiteral("/api/enderecos/%1").arg(enderecoId);
        const http::HttpResponse response = co_await client().put(path, body);
        co_return skips_detail::objectMember(response, "item", true);
    } catch (...) {
    }
    co_return std::nullopt;
}

// An address still used by an allocated skip is refused by the server, and the address table words
// that code. No list is refreshed here; that stays with the caller.
QCoro::Task<SkipChangeResult> SalesSkipsOps::deleteEndereco(qint64 enderecoId) {
    if (enderecoId < 1) co_return SkipChangeResult{QStringLiteral("Endereço inválido."), false};
    const http::Body none;
    SkipChangeResult result = co_await skips_detail::sendChange(
        &client(), QStringLiteral("DELETE"), QStringLiteral("/api/enderecos/%1").arg(enderecoId), none,
        skips_detail::kAddressMessages, QStringLiteral("Não foi possível excluir o endereço."),
        QStringLiteral("Erro inesperado ao excluir endereço."));
    co_return result;
}

}  // namespace vk
