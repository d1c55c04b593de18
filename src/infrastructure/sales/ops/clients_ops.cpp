/*
 * Talks to the sales server's client endpoints and turns its JSON into names, summaries and
 * registers. The free functions in clients_detail build paths and request bodies and read the
 * answers under their English and Portuguese spellings, while the SalesClientsOps coroutines send
 * the requests and decide what a failure becomes. The summary search and the payee lookup throw
 * ApiError, the other reads give a ReadResult, and the two writes give a plain false. Register
 * read and payee lookup both fall back on the summary search, whose list matchClientKey narrows to
 * one client.
 */
#include "infrastructure/sales/ops/clients_ops.h"

#include "domain/entities/contact_summary.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace vk {

namespace clients_detail {

using json::stringOf;

// Serves both as the list address and as the stem of clientPath, so a change here moves both. The
// upsert, next-code and supplier addresses are spelled out where they are used and would not
// follow.
const QString kClientsPath = QStringLiteral("/api/clients");

// Writes to the debug log and does nothing else: what the caller of the failed operation gets back
// is still decided in the catch block that calls this.
void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

// Expects a key already trimmed and not empty. An empty one would leave a path that ends in the
// slash and names no client, which is why the callers return before reaching this.
QString clientPath(const QString& trimmedKey) {
    return QString(kClientsPath + QLatin1Char('/') + json::pathSegment(trimmedKey));
}

// A name list element: an object's "name" (else "nome"), or a bare text; trimmed, empty skipped.
void appendNames(const Json& list, QStringList& out) {
    // Adds to what out already holds and keeps the list's order. Elements that are neither object
    // nor text leave name empty, so they fall out at the same check as blank names.
    for (const Json& element : list) {
        QString name;
        if (element.is_object())
            name = stringOf(element, {"name", "nome"});
        else if (element.is_string())
            name = json::stringValue(element);
        if (!name.isEmpty()) out.append(name);
    }
}

// Turns an empty text into "no value", so that the optional fields of a summary have one way of
// being absent and detailFromSummary can test them with a plain if.
std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<ContactSummary> summaryFrom(const Json& element) {
    // Some lists carry bare names instead of records. Such a summary has a name and nothing else,
    // so matchClientKey can find it by name but not by id or code.
    if (element.is_string()) {
        const QString name = json::stringValue(element);
        if (name.isEmpty()) return std::nullopt;
        ContactSummary s;
        s.nome = name;
        return s;
    }
    if (!element.is_object()) return std::nullopt;
    const QString id = stringOf(element, {"id"});
    const QString code = stringOf(element, {"code", "codigo"});
    QString name = stringOf(element, {"name", "nome"});
    // A record without a name borrows one to be shown under, the code first and then the id:
    // {"id": "7"} is named "ID 7", and with "code": "C9" as well it is named "C9". A record with
    // none of the three gives no summary at all.
    if (name.isEmpty())
        name = !code.isEmpty() ? code : (!id.isEmpty() ? QString(QStringLiteral("ID ") + id) : QString());
    if (name.isEmpty()) return std::nullopt;

    ContactSummary s;
    s.nome = name;
    s.id = nonEmpty(id);
    s.codigo = nonEmpty(code);
    s.documento = nonEmpty(stringOf(element, {"document", "cpf_cnpj", "cnpj"}));
    // Payee ids start at 1, so a 0 or a negative number counts as no payee linked and leaves the
    // field unset.
    if (const Json* payee = json::firstPresent(element, {"pagamento_id", "pagamentoId"})) {
        const qint64 v = json::parseInt(*payee);
        if (v >= 1) s.pagamentoId = v;
    }
    // A balance key present with null still means "the server keeps a balance": 0.
    if (element.contains("saldo_conta_corrente") || element.contains("saldoContaCorrente"))
        s.saldoContaCorrente = json::doubleOf(element, {"saldo_conta_corrente", "saldoContaCorrente"});
    return s;
}

// The register under its fixed keys, each from the first spelling the server used.
struct DetailField {
    const char* key;
    // Spellings in order of preference. Slots an entry does not fill are null, which detailFrom
    // takes as the end of the list; a field with a fourth spelling needs a larger array.
    const char* sources[3];
};
// The first column is what callers look up, not what the server sends. detailFromSummary and
// resolveClientPagamentoId spell some of these keys out again, so a key renamed here must be
// renamed there too.
const DetailField kDetailFields[] = {
    {"id", {"id"}},
    {"nome", {"name", "nome"}},
    {"codigo", {"code", "codigo"}},
    {"documento", {"document", "cpf_cnpj"}},
    {"telefone", {"phone", "telefone"}},
    {"email", {"email"}},
    {"endereco", {"address", "endereco"}},
    {"cidade", {"city", "cidade"}},
    {"estado", {"state", "estado"}},
    {"cep", {"zip", "cep"}},
    {"observacao", {"notes", "observacao"}},
    {"tipo", {"type", "tipo"}},
    {"imagem", {"image", "imagem"}},
    {"chave_pix", {"chave_pix", "pix"}},
    {"tipo_chave_pix", {"tipo_chave_pix", "pix_key_type", "pixKeyType"}},
    {"genero", {"genero"}},
    {"cliente_desde", {"cliente_desde"}},
    {"apelido", {"apelido"}},
    {"tabela_precos", {"tabela_precos", "tabela"}},
    {"pagamento_id", {"pagamento_id", "pagamentoId"}},
    {"pagamento_nome", {"pagamento_nome", "pagamentoNome"}},
    {"saldo_conta_corrente", {"saldo_conta_corrente", "saldoContaCorrente"}},
};

ClientDetail detailFrom(const Json& body) {
    ClientDetail detail;
    // Walks the table rather than the body: server fields without an entry are dropped, and an
    // entry the body lacks still gets its key with an empty text. That keeps the register complete
    // for a caller that sends it back whole.
    for (const DetailField& f : kDetailFields) {
        QString value;
        for (const char* source : f.sources) {
            if (!source) break;
            const auto it = body.find(source);
            // A null does not count as an answer, so the next spelling gets its turn: {"name":
            // null, "nome": "Ana"} gives "Ana". The first value that is not null ends the search,
            // even when it reads as an empty text.
            if (it != body.end() && !it->is_null()) {
                value = json::stringValue(*it);
                break;
            }
        }
        detail.insert(QString::fromLatin1(f.key), value);
    }
    return detail;
}

ClientDetail detailFromSummary(const ContactSummary& s) {
    // Unlike detailFrom, this leaves out the keys it has no value for, so a missing key means "not
    // known from the search" and not "blank". The summary's balance is not carried over.
    ClientDetail detail;
    detail.insert(QStringLiteral("nome"), s.nome);
    if (s.codigo) detail.insert(QStringLiteral("codigo"), *s.codigo);
    if (s.documento) detail.insert(QStringLiteral("documento"), *s.documento);
    if (s.id) detail.insert(QStringLiteral("id"), *s.id);
    if (s.pagamentoId && *s.pagamentoId > 0)
        detail.insert(QStringLiteral("pagamento_id"), QString::number(*s.pagamentoId));
    return detail;
}

Json payloadValue(const QMap<QString, std::optional<QString>>& payload, const QString& key) {
    // A key that is missing and a key that holds no value both become JSON null. A text is trimmed
    // and passed on even when nothing is left of it, so a blanked field reaches the body as a text
    // and not as null.
    const auto it = payload.constFind(key);
    if (it == payload.constEnd() || !it->has_value()) return Json();
    return json::fromQString((*it)->trimmed());
}

// Keys that have the same name in the payload and in the request body. The code document is not
// among them because it travels as "cpf_cnpj"; the type and the payee have rules of their own in
// upsertBodyFrom.
const char* const kUpsertPlainKeys[] = {"telefone", "email", "endereco",  "cidade",
                                        "estado",   "cep",   "observacao"};
const char* const kUpsertLateKeys[] = {"imagem",        "chave_pix", "tipo_chave_pix", "genero",
                                       "cliente_desde", "apelido",   "tabela_precos"};

Json upsertBodyFrom(const QMap<QString, std::optional<QString>>& payload, const std::optional<QString>& id) {
    Json body = Json::object();
    // The id goes as given: it may be the client's id, code or name.
    if (id && !id->isEmpty()) body["id"] = json::fromQString(*id);
    // From here on the fields are written even when the payload lacks them, as null. The payee at
    // the end is the exception.
    body["nome"] = payloadValue(payload, QStringLiteral("nome"));
    body["codigo"] = payloadValue(payload, QStringLiteral("codigo"));
    body["cpf_cnpj"] = payloadValue(payload, QStringLiteral("documento"));
    for (const char* key : kUpsertPlainKeys) body[key] = payloadValue(payload, QString::fromLatin1(key));
    // The type is the one field with a default: a payload that lacks it, or holds no value for it,
    // is sent as "cliente".
    const Json tipo = payloadValue(payload, QStringLiteral("tipo"));
    body["tipo"] = tipo.is_null() ? Json("cliente") : tipo;
    for (const char* key : kUpsertLateKeys) body[key] = payloadValue(payload, QString::fromLatin1(key));
    // Sent only when the payload names the key, which keeps two cases apart: a payload without the
    // key says nothing about the payee, while one that holds the key with no value sends an
    // explicit null.
    if (payload.contains(QStringLiteral("pagamento_id")))
        body["pagamento_id"] = payloadValue(payload, QStringLiteral("pagamento_id"));
    return body;
}

// The refusal text of a success status other than 200.
QString summariesRefusal(const Json& body, int status) {
    // Tries "message", then "error", then the fixed text. A 503 with an empty object gives "Falha
    // ao carregar clientes (503)"; a body that is not an object goes straight to that text.
    QString message;
    if (body.is_object()) {
        message = stringOf(body, {"message"});
        if (message.isEmpty()) message = stringOf(body, {"error"});
    }
    if (message.isEmpty()) message = QStringLiteral("Falha ao carregar clientes (%1)").arg(status);
    return message;
}

// A failed list request as the screen shows it: the server's own words for a refusal, else
// the fixed text with the status it answered (none for a time-out or a lost connection).
ApiError summariesFailure(const http::HttpError& e) {
    if (e.response()) {
        const Json refused = sales::bodyJson(*e.response());
        const QString message = summariesRefusal(refused, e.statusCode());
        return ApiError(message, e.statusCode());
    }
    return ApiError(QStringLiteral("Falha ao carregar clientes"), e.statusCode());
}

QString nextCodeFrom(const Json& body) {
    // Gives an empty text when there is no proposal to read, and fetchNextClientCode replaces that
    // with its starting code.
    return body.is_object() ? stringOf(body, {"code"}) : QString();
}

// The supplier register's names. A server without a supplier register answers so (404 and the
// like) and has none; one that could not be asked, or failed inside, is a failure: the names
// would be incomplete.
QCoro::Task<ReadResult<QStringList>> supplierNames(http::HttpClient& http, QString what) {
    // Set by the failing paths and read once at the end, so both kinds of exception become a
    // failure worded in one place.
    std::exception_ptr error;
    try {
        const http::HttpResponse response = co_await http.get(QStringLiteral("/api/suppliers"));
        const Json body = sales::bodyJson(response);
        QStringList names;
        if (response.statusCode == 200 && body.is_array()) appendNames(body, names);
        co_return names;
    } catch (const http::HttpError& e) {
        logFailure("fetchSuppliers", e);
        // A 404 gives an empty list, which the caller merges as "no suppliers". A 503, or a
        // time-out with no response, falls through to the failure below.
        if (e.response() && e.statusCode() < 500) co_return QStringList();
        error = std::current_exception();
    } catch (const std::exception& e) {
        logFailure("fetchSuppliers", e);
        error = std::current_exception();
    }
    co_return sales::readFailure(error, what);
}

}  // namespace clients_detail

std::optional<ContactSummary> SalesClientsOps::matchClientKey(const QList<ContactSummary>& summaries,
                                                              const QString& key) {
    // Callers rule out an empty key first, since it would equal a blank name, id or code. Case is
    // ignored for names but counts for ids and codes. The three tests run on one summary before
    // the next is looked at, so for key "12" an earlier client named "12" wins over a later one
    // whose id is "12".
    const QString wanted = key.trimmed();
    const QString wantedLower = wanted.toLower();
    for (const ContactSummary& s : summaries) {
        if (s.nome.trimmed().toLower() == wantedLower) return s;
        if (s.id && s.id->trimmed() == wanted) return s;
        if (s.codigo && s.codigo->trimmed() == wanted) return s;
    }
    return std::nullopt;
}

QCoro::Task<ReadResult<QStringList>> SalesClientsOps::fetchClientsResult() {
    co_return co_await sales::checkedGet<QStringList>(client(), clients_detail::kClientsPath, {},
                                                      QStringLiteral("os clientes"), "fetchClients",
                                                      [](const Json& body) -> std::optional<QStringList> {
                                                          QStringList names;
                                                          if (body.is_array())
                                                              clients_detail::appendNames(body, names);
                                                          return names;
                                                      });
}

QCoro::Task<ReadResult<QStringList>> SalesClientsOps::fetchSuppliersResult() {
    const QString what = QStringLiteral("os fornecedores");
    ReadResult<QStringList> clients = co_await fetchClientsResult();
    // Keeps the status of the clients' failure but words it as a supplier failure, because
    // suppliers are what the caller asked for.
    if (!clients) co_return sales::readFailure(clients.failure().statusCode, what);
    QStringList names = std::move(clients).value();
    // A part never passes for all.
    const ReadResult<QStringList> suppliers = co_await clients_detail::supplierNames(client(), what);
    if (!suppliers) co_return suppliers.failure();
    names.append(suppliers.value());
    // Names are compared exactly, so "Ana" and "ana" both stay. Capitals sort before small
    // letters: "ana", "Bia", "Ana" come out as "Ana", "Bia", "ana".
    names.removeDuplicates();
    std::sort(names.begin(), names.end());  // plain character-code order
    co_return names;
}

QCoro::Task<QList<ContactSummary>> SalesClientsOps::fetchClientSummaries(std::optional<QString> query,
                                                                         int limit) {
    const QString q = query ? query->trimmed() : QString();
    QList<QPair<QString, QString>> params;
    params.append({QStringLiteral("limit"), QString::number(limit)});
    if (!q.isEmpty()) params.append({QStringLiteral("q"), q});

    // Declared before the try so that only the request itself is covered by it. The checks further
    // down throw their ApiError past these handlers, with text and status as built there.
    http::HttpResponse response;
    try {
        response = co_await client().get(clients_detail::kClientsPath, params);
    } catch (const http::HttpError& e) {
        clients_detail::logFailure("fetchClientSummaries", e);
        throw clients_detail::summariesFailure(e);
    } catch (const std::exception& e) {
        clients_detail::logFailure("fetchClientSummaries", e);
        throw ApiError(QStringLiteral("Falha ao carregar clientes"));
    }
    const Json body = sales::bodyJson(response);
    // Stricter than the writes, which accept the whole 2xx range: here a 204 is refused as well,
    // because a list is expected with a 200.
    if (response.statusCode != 200) {
        throw ApiError(clients_detail::summariesRefusal(body, response.statusCode), response.statusCode);
    }
    if (!body.is_array())
        throw ApiError(QStringLiteral("Resposta inválida ao carregar clientes"), response.statusCode);

    // Elements without a usable name are skipped, so this list can be shorter than the count
    // logged below, which is the number of elements the server sent.
    QList<ContactSummary> summaries;
    for (const Json& element : body)
        if (auto s = clients_detail::summaryFrom(element)) summaries.append(std::move(*s));
    // Whether a search ran, never what was typed: a CPF or a name typed there must not reach the log.
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: /api/clients retornou %1 registros (%2)")
                              .arg(body.size())
                              .arg(q.isEmpty() ? QStringLiteral("sem busca") : QStringLiteral("com busca"));
    co_return summaries;
}

QCoro::Task<ReadResult<OrderedMap<QString>>> SalesClientsOps::fetchClientDetail(QString key) {
    const QString k = key.trimmed();
    // A blank key is answered with an empty register and no request. It is a successful read, not
    // a failure.
    if (k.isEmpty()) co_return ClientDetail();
    const QString what = QStringLiteral("o cadastro do cliente");
    // Outer none: the read failed; inner none: the server has no register under the key.
    using Register = std::optional<ClientDetail>;
    const ReadResult<Register> read = co_await sales::checkedGet<Register>(
        client(), clients_detail::clientPath(k), {}, what, "fetchClientDetail",
        [](const Json& body) -> std::optional<Register> {
            // The outer optional is filled here and the inner one is not, so an answer that is no
            // record leads to the search below and not to a failure.
            if (!body.is_object()) return Register();
            return Register(clients_detail::detailFrom(body));
        },
        Register());
    // The order matters: the first line leaves on a failed read, so the second can look inside the
    // result. Passing both means the read worked and found no register.
    if (!read) co_return read.failure();
    if (read.value()) co_return *read.value();

    // No register under the key: what a search by the key finds stands in for it.
    std::exception_ptr error;
    try {
        const std::optional<QString> searchQuery = k;
        const QList<ContactSummary> found = co_await fetchClientSummaries(searchQuery, 500);
        const std::optional<ContactSummary> match = matchClientKey(found, k);
        // The search ran and none of its results is this client, so the answer is an empty
        // register. A search that threw ends in the catch and becomes a failure instead.
        if (!match) co_return ClientDetail();
        co_return clients_detail::detailFromSummary(*match);
    } catch (...) {
        error = std::current_exception();
    }
    sales::logReadFailure("fetchClientDetail", error);
    co_return sales::readFailure(error, what);
}

QCoro::Task<std::optional<qint64>> SalesClientsOps::resolveClientPagamentoId(QString key) {
    const QString k = key.trimmed();
    if (k.isEmpty()) co_return std::nullopt;
    const ReadResult<ClientDetail> detail = co_await fetchClientDetail(k);
    // Turns the failed read back into an exception, because the return type has no room for one:
    // an empty optional here means "no payee linked".
    if (!detail) throw ApiError(detail.error(), detail.failure().statusCode);
    const qint64 fromDetail = json::parseIntText(detail->value(QStringLiteral("pagamento_id")).trimmed());
    // Anything but a positive number sends the lookup on to the summaries. That covers a register
    // whose payee is blank and a short register that lacks the key.
    if (fromDetail > 0) co_return fromDetail;

    const std::optional<QString> searchQuery = k;
    // An ApiError from this search is left uncaught and reaches the caller like the one thrown
    // above.
    const QList<ContactSummary> found = co_await fetchClientSummaries(searchQuery, 20);
    const std::optional<ContactSummary> match = matchClientKey(found, k);
    if (match && match->pagamentoId && *match->pagamentoId > 0) co_return *match->pagamentoId;
    co_return std::nullopt;
}

// The payload and the id are taken by value because the coroutine suspends during the request; its
// frame then owns them, whatever becomes of the caller's objects.
QCoro::Task<bool> SalesClientsOps::upsertClient(QMap<QString, std::optional<QString>> payload,
                                                std::optional<QString> id, bool skipWriteConfirmation) {
    const Json body = clients_detail::upsertBodyFrom(payload, id);
    const http::Body requestBody = sales::jsonBody(body);
    const http::RequestOptions options = skipWriteConfirmOptions(skipWriteConfirmation);
    try {
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/clients/upsert"), requestBody, options);
        co_return response.statusCode >= 200 && response.statusCode < 300;
    } catch (const std::exception& e) {
        clients_detail::logFailure("upsertClient", e);
    }
    co_return false;
}

QCoro::Task<bool> SalesClientsOps::deleteClient(QString key) {
    const QString k = key.trimmed();
    // Stops before clientPath, so a blank key cannot send a delete to the address of the whole
    // list.
    if (k.isEmpty()) co_return false;
    try {
        const http::HttpResponse response = co_await client().del(clients_detail::clientPath(k));
        co_return response.statusCode >= 200 && response.statusCode < 300;
    } catch (const std::exception& e) {
        clients_detail::logFailure("deleteClient", e);
    }
    co_return false;
}

QCoro::Task<ReadResult<QString>> SalesClientsOps::fetchNextClientCode() {
    co_return co_await sales::checkedGet<QString>(
        client(), QStringLiteral("/api/clients/next-code"), {}, QStringLiteral("o próximo código de cliente"),
        "fetchNextClientCode", [](const Json& body) -> std::optional<QString> {
            // An answer without a proposal starts the register at 1.
            const QString code = clients_detail::nextCodeFrom(body);
            return code.isEmpty() ? QStringLiteral("1") : code;
        });
}

}  // namespace vk
