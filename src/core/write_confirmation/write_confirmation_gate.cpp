/*
 * Holds back HTTP requests that change or delete data until a typed code is accepted. The
 * interceptor asks shouldConfirm whether a request counts and, if so, awaits confirm, which shows
 * the question or joins the one already open. A yes records a timed grant for the scope of the
 * path, and further writes in that scope pass unasked until it runs out. Resolver, open question
 * and grant sit in one process-wide GateState without a lock, so the calls must stay on one
 * thread.
 */
#include "core/write_confirmation/write_confirmation_gate.h"

#include "core/async/spawn.h"
#include "core/json/json.h"
#include "core/time/clock.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>

#include <coroutine>
#include <exception>
#include <vector>

namespace vk {

namespace write_confirmation_gate_detail {

using http::RequestOptions;

// Name of a dynamic Qt property that attachTo both reads and sets.
const char* const kAttachedProperty = "vkWriteConfirmationGateAttached";

// The question now on screen; requests that arrive meanwhile wait for the same answer.
struct PendingConfirmation {
    bool done = false;
    bool answer = false;
    std::exception_ptr failure;
    std::vector<std::coroutine_handle<>> waiters;

    // The result is stored before the resumes, since await_resume reads it. The handles move to a
    // local first, so a resumed request cannot change the list being walked.
    void finish(bool result, std::exception_ptr error) {
        done = true;
        answer = result;
        failure = error;
        auto toResume = std::move(waiters);
        waiters.clear();
        for (auto handle : toResume) handle.resume();
    }
};

// Holds its own shared_ptr, so the result stays readable after confirm has dropped the question
// from GateState. A failure of the dialog is thrown again in each waiting request.
struct PendingAwaiter {
    std::shared_ptr<PendingConfirmation> pending;
    bool await_ready() const noexcept { return pending->done; }
    void await_suspend(std::coroutine_handle<> handle) { pending->waiters.push_back(handle); }
    bool await_resume() const {
        if (pending->failure) std::rethrow_exception(pending->failure);
        return pending->answer;
    }
};

// grantScope and grantExpiresAtMs are written together in grant and cleared together;
// hasActiveGrant treats either one missing as no grant.
struct GateState {
    WriteConfirmationGate::DialogContextResolver resolver;
    std::shared_ptr<PendingConfirmation> pending;
    std::optional<QString> grantScope;
    // On the steady clock, so moving the wall clock can neither stretch nor cut a grant.
    std::optional<qint64> grantExpiresAtMs;
};

// Built on first use, so the order in which static objects are initialised does not matter.
GateState& state() {
    static GateState s;
    return s;
}

// The result can hold a query when options.path does, which is why isExcludedPath also looks for
// "/price?" and the refusal log cuts at the question mark.
QString requestPath(const RequestOptions& options) {
    const QString path = options.path.trimmed();
    if (!path.isEmpty()) return path;
    return options.uri().path();
}

QString methodOf(const RequestOptions& options) {
    return options.method.trimmed().toUpper();
}

bool isWriteMethod(const QString& method) {
    return method == QLatin1String("POST") || method == QLatin1String("PUT") ||
           method == QLatin1String("PATCH") || method == QLatin1String("DELETE");
}

// A JSON member as the server's own code would read it as text; null reads as absent.
std::optional<QString> jsonValueText(const Json& value) {
    // Numbers and texts end up alike: {"id": 12} and {"id": "12"} both read as "12".
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return toQString(value.get<std::string>());
    return QString::fromUtf8(dumpJson(value));
}

// The body read as a map of texts: a JSON object, or the text fields of a multipart form.
std::optional<QHash<QString, std::optional<QString>>> bodyFields(const http::Body& body) {
    QHash<QString, std::optional<QString>> fields;
    if (body.kind == http::Body::Kind::json) {
        const Json parsed = parseJson(body.data);
        // nullopt means the body cannot be read as fields, unlike an empty map, which is a
        // readable body without any.
        if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
        for (auto it = parsed.begin(); it != parsed.end(); ++it)
            fields.insert(toQString(it.key()), jsonValueText(it.value()));
        return fields;
    }
    if (body.kind == http::Body::Kind::multipart && body.multipart) {
        for (const auto& [name, value] : body.multipart->fields) fields.insert(name, value);
        return fields;
    }
    return std::nullopt;
}

// Tells an editing POST from a creating one: first by an id among the body fields, then by a verb
// in the path. {"id": 12} makes it an edit; {"id": 0} does not, and then only a path such as
// "/api/x/update" would.
bool postLooksLikeEdit(const RequestOptions& options) {
    const auto fields = bodyFields(options.body);
    if (!fields) return false;
    const QString lower = requestPath(options).toLower();
    // Matches one numbered movement: with "/supplies/stock/movements/15" an item_id still marks an
    // edit, while on the bare "/supplies/stock/movements" it is passed over.
    static const QRegularExpression movementPath(QStringLiteral("/stock/movements/\\d+"));
    static const char* const idKeys[] = {"id",         "Id",      "movimento_id",     "moviment_id",
                                         "despesa_id", "item_id", "cliente_id_update"};
    for (const char* key : idKeys) {
        const auto it = fields->constFind(QLatin1String(key));
        if (it == fields->constEnd() || !it->has_value()) continue;
        const QString value = it->value().trimmed();
        // An empty, "0" or "null" id names no existing record, so the search goes on with the next
        // key.
        if (value.isEmpty() || value == QLatin1String("0") ||
            value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            continue;
        if (qstrcmp(key, "item_id") == 0) {
            // An expense's line or a supply's item is the thing being recorded, not edited.
            if (lower.contains(QLatin1String("/expenses"))) continue;
            if (lower.contains(QLatin1String("/supplies/stock/movements")) &&
                !movementPath.match(lower).hasMatch())
                continue;
        }
        return true;
    }
    static const char* const editWords[] = {"/update", "/edit", "/alterar", "/estornar", "/delete"};
    for (const char* word : editWords)
        if (lower.contains(QLatin1String(word))) return true;
    return false;
}

// DELETE, PUT and PATCH count by method alone; a POST needs a look at its body and path, and other
// methods never count.
bool isEditOrDelete(const RequestOptions& options) {
    const QString method = methodOf(options);
    if (method == QLatin1String("DELETE") || method == QLatin1String("PUT") ||
        method == QLatin1String("PATCH"))
        return true;
    if (method == QLatin1String("POST")) return postLooksLikeEdit(options);
    return false;
}

// Routine operational writes that never ask for a code.
bool isExcludedPath(const QString& lower, const QString& method) {
    // The comparison is case-sensitive, so the caller must pass the path already in lower case.
    const auto has = [&](const char* fragment) { return lower.contains(QLatin1String(fragment)); };
    if (has("/api/balanceiro")) return true;
    if ((has("/api/orders") || has("/api/sales") || has("/api/itens-pedido")) && isWriteMethod(method))
        return true;
    if (has("/api/ponto") && isWriteMethod(method)) return true;
    if (has("/api/inventory/create") || has("/api/inventory/start") || has("/api/inventory/sessions") ||
        has("/api/price-tables"))
        return true;
    // Two tests for one address: endsWith finds a path without a query, "/price?" one that carries
    // it.
    if (has("/api/materials") && (lower.endsWith(QLatin1String("/price")) || has("/price?"))) return true;
    static const char* const fragments[] = {"/device_status",
                                            "/app/version",
                                            "/api/ping",
                                            "/login",
                                            "/auth",
                                            "/api/orders/items-batch",
                                            "/api/orders/next-number",
                                            "/api/orders/reserve",
                                            "/api/sessao-clientes",
                                            "/api/usuarios-pagamento"};
    for (const char* fragment : fragments)
        if (has(fragment)) return true;
    return false;
}

// Replaces the earlier grant: approving a write in "caixa" ends a running one for "estoque". Given
// at 10,000 ms on the steady clock, it runs out at 310,000 ms.
void grant(const QString& scope) {
    auto& s = state();
    s.grantScope = scope;
    s.grantExpiresAtMs = Clock::instance().monotonicMs() + WriteConfirmationGate::grantDurationMs;
}

}  // namespace write_confirmation_gate_detail

QString writeCancelledByUserMessage() {
    return QStringLiteral("Gravação cancelada pelo usuário.");
}

// Replaces the previous resolver. It is called again for each confirmation, so a screen that
// appears later is still found.
void WriteConfirmationGate::setDialogContextResolver(DialogContextResolver resolver) {
    write_confirmation_gate_detail::state().resolver = std::move(resolver);
}

const WriteConfirmationGate::DialogContextResolver& WriteConfirmationGate::dialogContextResolver() {
    return write_confirmation_gate_detail::state().resolver;
}

bool WriteConfirmationGate::attachTo(http::HttpClient& client) {
    // A mark on the client itself: it goes away with the client.
    if (client.property(write_confirmation_gate_detail::kAttachedProperty).toBool()) return false;
    client.setProperty(write_confirmation_gate_detail::kAttachedProperty, true);
    client.addInterceptor(std::make_shared<WriteConfirmationInterceptor>());
    return true;
}

// The first match wins, and the returned text is compared as it stands with the stored grant.
// Inventory and materials share "estoque", so one code covers both; paths that match nothing share
// "geral".
QString WriteConfirmationGate::scopeForPath(const QString& path) {
    const QString lower = path.toLower();
    const auto has = [&](const char* fragment) { return lower.contains(QLatin1String(fragment)); };
    if (has("/api/inventory") || has("/api/materials")) return QStringLiteral("estoque");
    if (has("/api/clients") || has("/account-current")) return QStringLiteral("financeiro");
    if (has("/api/caixa")) return QStringLiteral("caixa");
    if (has("/api/cacambas") || has("/cacamba")) return QStringLiteral("cacambas");
    return QStringLiteral("geral");
}

std::optional<QString> WriteConfirmationGate::grantScope() {
    return write_confirmation_gate_detail::state().grantScope;
}

bool WriteConfirmationGate::hasActiveGrant(const write_confirmation_gate_detail::RequestOptions& options) {
    const auto& s = write_confirmation_gate_detail::state();
    if (!s.grantScope || !s.grantExpiresAtMs) return false;
    if (*s.grantScope != scopeForPath(write_confirmation_gate_detail::requestPath(options))) return false;
    // The end is exclusive: a grant that expires at 310,000 ms still holds at 309,999 ms and no
    // longer at 310,000 ms.
    return Clock::instance().monotonicMs() < *s.grantExpiresAtMs;
}

// A question is needed only when the request is an edit or deletion, has no skipWriteConfirm flag,
// no running grant for its scope and no excluded path. A POST that creates a record therefore
// passes.
bool WriteConfirmationGate::shouldConfirm(const write_confirmation_gate_detail::RequestOptions& options) {
    const QString method = write_confirmation_gate_detail::methodOf(options);
    if (method == QLatin1String("GET") || method == QLatin1String("HEAD")) return false;
    if (options.extraFlag(QStringLiteral("skipWriteConfirm"))) return false;
    if (!write_confirmation_gate_detail::isEditOrDelete(options) || hasActiveGrant(options)) return false;
    return !write_confirmation_gate_detail::isExcludedPath(
        write_confirmation_gate_detail::requestPath(options).toLower(), method);
}

// Gives the end of the sentence "Digite o código abaixo para ...", so each text starts with a verb
// and has no full stop. The tests run from top to bottom and the first match wins; a POST to
// "/api/orders" without signs of an edit falls through to "gravar".
QString WriteConfirmationGate::describeOperation(
    const write_confirmation_gate_detail::RequestOptions& options) {
    const QString path = write_confirmation_gate_detail::requestPath(options);
    const QString method = write_confirmation_gate_detail::methodOf(options);
    const bool isDelete = method == QLatin1String("DELETE");
    const auto has = [&](const char* fragment) { return path.contains(QLatin1String(fragment)); };
    if (has("/api/orders")) {
        if (isDelete) return QStringLiteral("excluir este pedido");
        if (method == QLatin1String("PUT") || method == QLatin1String("PATCH") ||
            (method == QLatin1String("POST") && write_confirmation_gate_detail::postLooksLikeEdit(options)))
            return QStringLiteral("alterar este pedido");
        return QStringLiteral("gravar este pedido");
    }
    // A client's account movements live under the client's address: the movement is what
    // changes, so it is named before the client.
    if (has("/account-current"))
        return isDelete ? QStringLiteral("excluir este lancamento da conta corrente")
                        : QStringLiteral("alterar lancamento na conta corrente");
    if (has("/api/clients"))
        return isDelete ? QStringLiteral("excluir este cliente") : QStringLiteral("alterar dados do cliente");
    if (has("/api/caixa")) return QStringLiteral("alterar movimento no caixa");
    if (has("/api/cacambas") || has("/cacamba")) return QStringLiteral("alterar dados de cacamba");
    if (has("/api/inventory")) return QStringLiteral("alterar dados de inventario/estoque");
    if (has("/api/materials")) return QStringLiteral("alterar dados de estoque/material");
    return isDelete ? QStringLiteral("excluir este registro") : QStringLiteral("alterar este registro");
}

// Takes the options by value because they are needed across suspensions, when the caller's object
// need not exist any more. Without a screen it returns true but records no grant, so a later write
// is asked about once a screen is there.
QCoro::Task<bool> WriteConfirmationGate::confirm(write_confirmation_gate_detail::RequestOptions options) {
    auto& s = write_confirmation_gate_detail::state();
    std::shared_ptr<WriteConfirmationDialogContext> context;
    if (s.resolver) context = s.resolver();
    // No screen to ask on (before the root view exists, or a background task): the write goes on.
    if (!context || !context->isMounted()) co_return true;

    // A joining request shows nothing and takes over the answer or the exception. The grant covers
    // the scope of the request that opened the question.
    if (s.pending) {
        write_confirmation_gate_detail::PendingAwaiter shared{s.pending};
        co_return co_await shared;
    }

    auto pending = std::make_shared<write_confirmation_gate_detail::PendingConfirmation>();
    // Set before the dialog is awaited, so requests that arrive while it is open find it and do
    // not open a second one.
    s.pending = pending;
    const QString scope = scopeForPath(write_confirmation_gate_detail::requestPath(options));
    const QString title = QStringLiteral("Confirmar alteração");
    const QString message = QString(QStringLiteral("Digite o código abaixo para ") +
                                    describeOperation(options) + QLatin1Char('.'));
    const QString confirmLabel = QStringLiteral("Confirmar");

    bool answer = false;
    std::exception_ptr failure;
    try {
        answer = co_await context->showRandomCodeConfirmDialog(title, message, confirmLabel);
    } catch (...) {
        // Kept instead of thrown at once, so that the steps below still remove the question and
        // release its waiters; otherwise they would stay suspended.
        failure = std::current_exception();
    }
    // The order matters: grant first, then clear the question, then resume. A waiter that sends
    // another write straight away finds the grant in force and no finished question to join.
    if (!failure && answer) write_confirmation_gate_detail::grant(scope);
    // The comparison matters after a reset, when another question may already be stored here.
    if (s.pending == pending) s.pending.reset();
    pending->finish(answer, failure);
    if (failure) std::rethrow_exception(failure);
    co_return answer;
}

void WriteConfirmationGate::resetForTests() {
    // A question dropped here still releases its waiters, since the confirm that opened it holds
    // its own shared_ptr.
    auto& s = write_confirmation_gate_detail::state();
    s.resolver = nullptr;
    s.pending.reset();
    s.grantScope.reset();
    s.grantExpiresAtMs.reset();
}

// Returning lets the request go on and throwing stops it. Both a refusal and a failed question
// leave here as an HttpError, so callers handle them like other request errors.
QCoro::Task<void> WriteConfirmationInterceptor::onRequest(http::RequestOptions& options, http::HttpClient&) {
    bool approved = true;
    std::exception_ptr failure;
    try {
        if (WriteConfirmationGate::shouldConfirm(options)) {
            http::RequestOptions asked = options;
            approved = co_await WriteConfirmationGate::confirm(asked);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const http::HttpError&) {
            // An HttpError already has the form callers expect and passes unchanged; other
            // exceptions leave the empty handler and are wrapped below, with the original kept as
            // the cause.
            throw;
        } catch (...) {
        }
        const QString text = describeError(failure);
        throw http::HttpError(http::HttpErrorKind::unknown, options, text, std::nullopt, failure, text);
    }
    if (!approved) {
        // The query part stays out of the log: it may carry the caller's data.
        qDebug().noquote() << "WriteConfirmationGate: gravação recusada,"
                           << write_confirmation_gate_detail::methodOf(options)
                           << write_confirmation_gate_detail::requestPath(options).section(QLatin1Char('?'),
                                                                                           0, 0);
        throw http::HttpError(http::HttpErrorKind::cancel, options, writeCancelledByUserMessage());
    }
}

}  // namespace vk
