/*
 * Keeps payees with a PIX key or bank account in the device store and moves them to and from the
 * server. New or edited payees are written locally as pending; a push then finds or creates the
 * online payee, attaches its key or account and only after that gives the stored row its server
 * id. A refresh goes the other way, merging two server reads into one list that replaces the
 * stored server copies. The sign of the id drives most branches: zero or less means known only on
 * this device, positive means known to the server. The methods are coroutines, so records are
 * passed by value and the service must outlive a call that still uses its members after a wait.
 */
#include "offline/services/offline_pagamento_service.h"

#include "core/http/http_error.h"
#include "core/json/json_object.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "offline/models/offline_state_error.h"
#include "offline/models/offline_sync_error.h"
#include "offline/storage/offline_database.h"
#include "utils/payment_beneficiary_rules.h"

#include <QHash>

namespace vk {

namespace offline_pagamento_service_detail {

// Lowest name score that counts as a match in findOnlineUsuario: 0.8 itself is accepted, 0.79 is
// skipped.
constexpr double kSameNameScore = 0.8;

// Keeps ASCII 0 to 9 only, so "12.345-6" becomes "123456". QChar::isDigit would also let through
// digits of other scripts, which would then never equal the same number typed in ASCII.
QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return digits;
}

// Text without a single digit, such as "-" or "", becomes nothing, so a document or phone saved
// through normalized() is either absent or has at least one digit.
std::optional<QString> digitsOrNone(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString digits = digitsOf(*text);
    return digits.isEmpty() ? std::nullopt : std::optional<QString>(digits);
}

// Unlike digitsOrNone, a blank text stays present as an empty string. Code that needs a real value
// must therefore test for emptiness as well as for presence, as the push does for agencia and
// conta.
std::optional<QString> trimmedKeepingNone(const std::optional<QString>& text) {
    return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
}

// Reads a server id out of text: " 42 " gives 42, while "", "abc", "0", "-3" and a number too
// large for qint64 give nothing. Callers can use the result as a server id without checking its
// sign again.
std::optional<qint64> positiveId(const QString& text) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// Removes the first occurrence wherever it stands, not only at the start: "Erro: Exception: sem
// rede" becomes "Erro: sem rede".
QString withoutExceptionPrefix(QString text) {
    const QString prefix = QStringLiteral("Exception: ");
    const qsizetype at = text.indexOf(prefix);
    if (at >= 0) text.remove(at, prefix.size());
    return text.trimmed();
}

// Builds a positive search answer, so found is set together with an id and the way it matched.
FindOnlineUsuarioResult foundBy(OnlineUsuarioMatch how, qint64 id, std::optional<QVariantMap> row) {
    return FindOnlineUsuarioResult{true, id, how, std::move(row)};
}

const QString& msgCreatedWithoutPayment() {
    static const QString s =
        QStringLiteral("Cadastro criado online, mas a chave PIX ou a conta não foi gravada. Envie de novo.");
    return s;
}

}  // namespace offline_pagamento_service_detail

// Both pointers are borrowed and may be null; when given, they must outlive the service. The
// accessors below choose the fallback for null.
OfflinePagamentoService::OfflinePagamentoService(SalesLocalDataSource* dataSource, OfflineDatabase* store)
    : m_dataSource(dataSource), m_store(store) {}

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// SalesLocalDataSource, which the header only forward-declares.
OfflinePagamentoService::~OfflinePagamentoService() = default;

OfflineDatabase& OfflinePagamentoService::store() const {
    return m_store ? *m_store : OfflineDatabase::instance();
}

// The source made here is kept for later calls and dies with the service, so a reference held
// across a wait stays valid only while the service lives.
SalesLocalDataSource& OfflinePagamentoService::dataSource() {
    if (m_dataSource) return *m_dataSource;
    if (!m_ownDataSource) m_ownDataSource = std::make_unique<SalesLocalDataSource>();
    return *m_ownDataSource;
}

// --- Local list and edits ---------------------------------------------------------------------------

QCoro::Task<QList<OfflinePagamentoRecord>> OfflinePagamentoService::listLocal() {
    co_return co_await store().listPagamentos();
}

// A payee with a server id is listed too while it is pending. One without a key or account is left
// out, matching pushPendingToServer, which has nothing to send for it.
QCoro::Task<QList<OfflinePagamentoRecord>> OfflinePagamentoService::listPendingForSync() {
    const QList<OfflinePagamentoRecord> all = co_await store().listPagamentos();
    QList<OfflinePagamentoRecord> pending;
    for (const OfflinePagamentoRecord& r : all)
        if ((r.pendingSync || r.id <= 0) && r.hasPaymentData()) pending.append(r);
    co_return pending;
}

QCoro::Task<std::optional<OfflinePagamentoRecord>> OfflinePagamentoService::resolveForSupplierPagamentoId(
    std::optional<qint64> id) {
    // Only 0 and none mean "no payee". Negative ids go on to the store, because a supplier may
    // point to a payee that still has its local id.
    if (!id || *id == 0) co_return std::nullopt;
    co_return co_await store().getPagamento(*id);
}

// Builds a fresh record from the form, shared by create and edit so both store the same shape. It
// leaves pendingSync alone; each caller must set it before saving.
OfflinePagamentoRecord OfflinePagamentoService::normalized(qint64 id, const OfflinePagamentoInput& input) {
    using namespace offline_pagamento_service_detail;
    OfflinePagamentoRecord r;
    r.id = id;
    r.nomeCompleto = PaymentBeneficiaryRules::normalizeNameForSave(input.nomeCompleto);
    r.cpfCnpj = digitsOrNone(input.cpfCnpj);
    r.telefone = digitsOrNone(input.telefone);
    r.paymentKind = input.paymentKind;
    r.chavePix = trimmedKeepingNone(input.chavePix);
    r.tipoChavePix = trimmedKeepingNone(input.tipoChavePix);
    r.bancoNome = trimmedKeepingNone(input.bancoNome);
    r.bancoCodigo = trimmedKeepingNone(input.bancoCodigo);
    r.agencia = trimmedKeepingNone(input.agencia);
    r.conta = trimmedKeepingNone(input.conta);
    r.tipoConta = trimmedKeepingNone(input.tipoConta);
    r.updatedAt = Clock::instance().now();
    return r;
}

QCoro::Task<OfflinePagamentoRecord> OfflinePagamentoService::createLocal(OfflinePagamentoInput input) {
    // The store is taken before the first wait: the form that saves may close with the screen
    // that owns this service, and the payee is still stored once its id is allocated.
    OfflineDatabase& db = store();
    // From this wait on, the coroutine uses only its own copies and db. normalized() is static, so
    // no member of the service is read afterwards; a later change that calls store() below this
    // line would break that.
    const qint64 id = co_await db.allocateLocalPagamentoId();
    OfflinePagamentoRecord record = normalized(id, input);
    record.pendingSync = true;
    co_await db.upsertPagamento(record);
    co_return record;
}

// Refuses a synced server copy by throwing before anything is written; local and pending payees go
// through.
QCoro::Task<OfflinePagamentoRecord> OfflinePagamentoService::updateLocal(OfflinePagamentoRecord record,
                                                                         OfflinePagamentoInput input) {
    // A server copy edited here would stay local, never be sent, and a queued purchase would
    // show a key the server does not pay.
    if (record.id > 0 && !record.pendingSync)
        throw OfflineStateError(QStringLiteral("Cadastro online: altere pela versão online."));
    // The record is rebuilt from the form instead of patched: only the id comes from the old one,
    // so a value missing in the input ends up missing in the stored payee.
    OfflinePagamentoRecord updated = normalized(record.id, input);
    // After the check above both cases give true: payee 5 gets here only if it is already pending,
    // and payee -3 is pending because the server does not know it yet.
    updated.pendingSync = record.id > 0 ? record.pendingSync : true;
    co_await store().upsertPagamento(updated);
    co_return updated;
}

QCoro::Task<void> OfflinePagamentoService::linkSupplier(qint64 pagamentoId, qint64 supplierId) {
    co_await store().updateSupplierPagamentoId(pagamentoId, supplierId);
}

// --- Refresh ----------------------------------------------------------------------------------------

QList<OfflinePagamentoRecord> OfflinePagamentoService::mergeServerRecords(
    const QList<OfflinePagamentoRecord>& savedData, const QList<OfflinePagamentoRecord>& registerRows) {
    QList<OfflinePagamentoRecord> merged;
    // Maps a server id to its position in merged. Positions are kept rather than pointers, because
    // appending may move the list's elements.
    QHash<qint64, qsizetype> at;
    auto merge = [&](const OfflinePagamentoRecord& r) {
        // Rows without a server id cannot be matched or stored as server copies, so they are
        // dropped.
        if (r.id <= 0) return;
        const auto it = at.constFind(r.id);
        if (it == at.constEnd()) {
            at.insert(r.id, merged.size());
            merged.append(r);
            return;
        }
        OfflinePagamentoRecord& kept = merged[*it];
        // The whole record is swapped, at its old position, never mixed field by field. If id 7 is
        // saved with a key and the register has 7 without one, the saved record stays; if only the
        // register's has payment data, it takes the place.
        if (!kept.hasPaymentData() && r.hasPaymentData()) kept = r;
    };
    // Saved data goes first because the first record of an id wins unless it lacks payment data
    // and the later one has it.
    for (const OfflinePagamentoRecord& r : savedData) merge(r);
    for (const OfflinePagamentoRecord& r : registerRows) merge(r);
    return merged;
}

QCoro::Task<OfflinePagamentoSyncResult> OfflinePagamentoService::refreshFromServer() {
    SalesLocalDataSource& ds = dataSource();
    // The PIX and bank data of many payees come only from the saved-data search: without it the
    // register alone would replace the stored copies and drop that data.
    const ReadResult<QList<JsonObject>> savedRows = co_await ds.listSavedPixResult(1000, QString());
    // Rows that cannot be turned into a record are skipped without failing the refresh.
    QList<OfflinePagamentoRecord> saved;
    if (savedRows)
        for (const JsonObject& row : savedRows.value())
            if (auto r = OfflinePagamentoRecord::fromPagamentosDadosMap(row)) saved.append(*r);

    // Stays empty when the first read failed, in which case the register is not asked at all, or
    // when the register read throws.
    std::optional<UsuariosPagamentoListResult> page;
    if (savedRows) {
        try {
            page = co_await ds.listUsuariosPagamentoComTotais(QString(), 1000, true);
        } catch (...) {
            // read-default: nothing read keeps the device's copy as it is, and the answer says it was kept
            page.reset();
        }
    }
    // Filled only if both reads succeeded, so the single emptiness check below covers a failed
    // read as well as a server with no usable rows. Without that check an empty list would reach
    // replacePagamentosFromServer.
    QList<OfflinePagamentoRecord> merged;
    if (page) {
        QList<OfflinePagamentoRecord> registerRows;
        for (const JsonObject& row : page->items)
            if (auto r = OfflinePagamentoRecord::fromApiMap(row)) registerRows.append(*r);
        merged = mergeServerRecords(saved, registerRows);
    }
    if (merged.isEmpty()) {
        // Nothing usable came back: the copy on the device stays as it is.
        const QList<OfflinePagamentoRecord> kept = co_await store().listPagamentos();
        // Counts server payees only: with three of them and two local ones on the device, the
        // answer is 3 and fromLocalCache true.
        int stored = 0;
        for (const OfflinePagamentoRecord& r : kept)
            if (r.id > 0) ++stored;
        co_return OfflinePagamentoSyncResult{stored, true};
    }
    // The rows are replaced before the time is recorded, so if the replacement throws, the stored
    // refresh time does not move forward.
    co_await store().replacePagamentosFromServer(merged);
    co_await store().setMeta(QString::fromLatin1(OfflineMetaKeys::pagamentosUpdatedAt),
                             offlineStoreTimeText(Clock::instance().now()));
    // The size can serve as the count because mergeServerRecords let through positive ids only,
    // one record per id.
    co_return OfflinePagamentoSyncResult{static_cast<int>(merged.size()), false};
}

// --- Search and link --------------------------------------------------------------------------------

QCoro::Task<FindOnlineUsuarioResult> OfflinePagamentoService::findOnlineUsuario(
    OfflinePagamentoRecord record) {
    using namespace offline_pagamento_service_detail;
    // The searches run from the strongest evidence to the weakest and the first hit ends them, so
    // a name or phone match is reported only after document and key gave none. A record lacking
    // one of these values skips that step.
    SalesLocalDataSource& ds = dataSource();

    const QString document = digitsOf(record.cpfCnpj.value_or(QString()));
    if (!document.isEmpty()) {
        const QList<JsonObject> rows = co_await ds.listUsuariosPagamento(20, document, true);
        for (const JsonObject& row : rows) {
            // The search result is not taken at its word: the digits must be equal. "12.345" and
            // "12345" match, while a row that merely contains the number does not.
            if (digitsOf(row.text("cpf_cnpj")) != document) continue;
            // A matching row without a usable id does not end the search; the next row is tried.
            if (const auto id = positiveId(row.text("id")))
                co_return foundBy(OnlineUsuarioMatch::document, *id, row.toVariantMap());
        }
    }

    const QString key = record.chavePix.value_or(QString()).trimmed();
    if (record.hasPix() && !key.isEmpty()) {
        const ReadResult<std::optional<JsonObject>> lookup =
            co_await ds.lookupSavedPixByKeyResult(key, record.tipoChavePix.value_or(QString()));
        // A lookup that failed is no "nobody has this key": going on could create the payee
        // online a second time.
        if (!lookup)
            throw OfflinePagamentoSyncException(lookup.failure().statusCode > 0
                                                    ? OfflineSyncErrorKind::serverError
                                                    : OfflineSyncErrorKind::networkOffline,
                                                lookup.error());
        const std::optional<JsonObject>& saved = lookup.value();
        if (saved) {
            // The first of these fields that is present decides. If usuario_id exists but holds
            // "0", the loop stops without trying id, and the search goes on to the name.
            for (const char* field : {"usuario_id", "id_usuario", "id"}) {
                if (!saved->contains(field)) continue;
                if (const auto id = positiveId(saved->text(field)))
                    co_return foundBy(OnlineUsuarioMatch::pixKey, *id, saved->toVariantMap());
                break;
            }
        }
    }

    const QString name = record.nomeCompleto.trimmed();
    if (!name.isEmpty()) {
        const QList<JsonObject> rows = co_await ds.listUsuariosPagamento(50, name, true);
        // Takes the first row that reaches the threshold, in the order received, not the one with
        // the highest score. Such a hit is only a resemblance, which isSamePerson() reports as
        // false.
        for (const JsonObject& row : rows) {
            if (PaymentBeneficiaryRules::nameSimilarityScore(row.text("nome_completo"), name) <
                kSameNameScore)
                continue;
            if (const auto id = positiveId(row.text("id")))
                co_return foundBy(OnlineUsuarioMatch::name, *id, row.toVariantMap());
        }
    }

    const QString phone = digitsOf(record.telefone.value_or(QString()));
    // Shorter numbers are not searched. The comparison below needs all digits equal, so a number
    // with a country code on one side only does not match.
    if (phone.size() >= 10) {
        const QList<JsonObject> rows = co_await ds.listUsuariosPagamento(50, phone, true);
        for (const JsonObject& row : rows) {
            if (digitsOf(row.text("telefone")) != phone) continue;
            if (const auto id = positiveId(row.text("id")))
                co_return foundBy(OnlineUsuarioMatch::phone, *id, row.toVariantMap());
        }
    }
    // Says "not found" with no id. Reaching this line means every search that was made got an
    // answer, since a failed one leaves by exception.
    co_return FindOnlineUsuarioResult{};
}

QCoro::Task<std::optional<qint64>> OfflinePagamentoService::linkToExistingOnline(
    OfflinePagamentoRecord record, std::optional<qint64> serverId) {
    std::optional<qint64> target = serverId;
    // An id below 1 counts as not given and starts the search. That search may answer with a name
    // or phone match, which is accepted here; a caller that needs certainty must check
    // isSamePerson() first and pass the id, as pushPendingToServer does.
    if (!target || *target < 1) {
        const FindOnlineUsuarioResult found = co_await findOnlineUsuario(record);
        target = found.id;
    }
    if (!target || *target <= 0) co_return std::nullopt;
    // Linking local payee -3 to online payee 42 asks the store to re-key -3 to 42.
    if (record.id < 1 || record.pendingSync)
        co_await store().rekeyPagamento(record.id, *target);
    else
        co_await store().markPagamentoSynced(record.id);
    co_return target;
}

QCoro::Task<void> OfflinePagamentoService::dismissFromSyncQueue(OfflinePagamentoRecord record) {
    // A payee with a server id keeps its row and only leaves the queue. A local one has no server
    // id to keep, so leaving the queue means deleting its row.
    if (record.id > 0) {
        co_await store().markPagamentoSynced(record.id);
        co_return;
    }
    co_await store().deletePagamento(record.id);
}

// --- Push -------------------------------------------------------------------------------------------

QCoro::Task<std::optional<qint64>> OfflinePagamentoService::pushPendingToServer(
    OfflinePagamentoRecord record, std::optional<QString> challengeId, std::optional<QString> codigoDesafio) {
    // A payee that is already synced answers its own id without a server call, so pushing it again
    // does nothing.
    if (record.id > 0 && !record.pendingSync) co_return record.id;
    if (!record.hasPaymentData()) co_return std::nullopt;
    // An account needs both numbers to be sent; created online without them, the payee would
    // be re-keyed and its bank data lost.
    if (!record.hasPix() && (record.agencia.value_or(QString()).trimmed().isEmpty() ||
                             record.conta.value_or(QString()).trimmed().isEmpty()))
        throw OfflinePagamentoSyncException(
            OfflineSyncErrorKind::paymentPushFailed,
            QStringLiteral("Informe agência e conta para enviar este cadastro."));

    // With a complete document the creation is tried at once, and a duplicate reported by the
    // server is handled in throwPushFailure. Without one, the search comes first, so that an
    // existing online payee is noticed before another is created.
    const bool documentComplete =
        PaymentBeneficiaryRules::isDocumentComplete(record.cpfCnpj.value_or(QString()));
    if (!documentComplete) {
        const FindOnlineUsuarioResult found = co_await findOnlineUsuario(record);
        if (found.found && found.id) {
            // Only the same document or key is the same person; a similar name or phone is
            // left for the operator to decide.
            if (found.isSamePerson()) co_return co_await linkToExistingOnline(record, found.id);
            // The row and its id travel with the exception, so the operator can be shown the
            // similar payee and the link made later with that id.
            QList<QVariantMap> similar;
            if (found.row) similar.append(*found.row);
            throw OfflinePagamentoSyncException(
                OfflineSyncErrorKind::paymentDocumentMissing,
                QStringLiteral("Cadastro sem documento válido. Encontramos um cadastro online parecido."),
                QStringLiteral("Confira se é a mesma pessoa antes de usar o cadastro online existente."),
                similar, found.id);
        }
    }

    // C++ does not allow co_await inside a catch handler, and handling the failure may need
    // another search, so the exception is kept and dealt with after the try block.
    std::exception_ptr failure;
    std::optional<qint64> serverId;
    try {
        serverId = co_await createOnlineAndAttach(record, documentComplete, challengeId, codigoDesafio);
    } catch (...) {
        failure = std::current_exception();
    }
    // throwPushFailure ends in an exception on every path, so the return below is reached only
    // after success, when serverId holds a value.
    if (failure) co_await throwPushFailure(record, failure);
    co_return serverId;
}

// Creates the payee, attaches its key or account, then updates the store, in that order. Each step
// throws on failure, so the stored row does not lose its pending state before both server writes
// have succeeded.
QCoro::Task<qint64> OfflinePagamentoService::createOnlineAndAttach(OfflinePagamentoRecord record,
                                                                   bool documentComplete,
                                                                   std::optional<QString> challengeId,
                                                                   std::optional<QString> codigoDesafio) {
    SalesLocalDataSource& ds = dataSource();
    const std::optional<JsonObject> created = co_await ds.createUsuarioPagamento(
        record.nomeCompleto, record.cpfCnpj.value_or(QString()), record.telefone.value_or(QString()),
        challengeId.value_or(QString()), codigoDesafio.value_or(QString()));
    // An empty answer is reported according to the document: with a complete one it is a plain
    // push failure, without one the operator is told to send without payment data or link an
    // existing payee.
    if (!created) {
        if (documentComplete)
            throw OfflinePagamentoSyncException(
                OfflineSyncErrorKind::paymentPushFailed,
                QStringLiteral("Nao foi possivel criar o cadastro de pagamento online."));
        throw OfflinePagamentoSyncException(
            OfflineSyncErrorKind::paymentDocumentMissing,
            QStringLiteral("Cadastro sem documento válido. Nao encontramos equivalente online."),
            QStringLiteral("Você pode enviar o pedido sem PIX/conta ou vincular a um cadastro existente."));
    }
    // Checked before the attach step, which needs a real payee id to write the key or account to.
    const std::optional<qint64> serverId = offline_pagamento_service_detail::positiveId(created->text("id"));
    if (!serverId)
        throw OfflinePagamentoSyncException(
            OfflineSyncErrorKind::paymentPushFailed,
            QStringLiteral("Resposta inválida ao criar cadastro de pagamento."));

    // The payee exists online now; until its key or account is written too it stays pending
    // under its local id, and the next push starts again from the creation.
    bool attached = false;
    // An exception and an empty answer are treated alike: both leave attached false and lead to
    // the one message saying that the payee exists but its payment data was not saved.
    try {
        // Either the key or the account is sent, never both; the key goes when hasPix() holds. The
        // account branch can count on agencia and conta being filled, because pushPendingToServer
        // has refused blank ones.
        if (record.hasPix()) {
            const auto pix =
                co_await ds.addPixToUsuario(*serverId, record.chavePix->trimmed(),
                                            OfflinePagamentoRecord::mapPixTypeToApi(record.tipoChavePix));
            attached = pix.has_value();
        } else {
            const auto conta = co_await ds.addContaToUsuario(
                *serverId, record.agencia.value_or(QString()), record.conta.value_or(QString()),
                record.bancoCodigo.value_or(QString()), record.bancoNome.value_or(QString()),
                record.tipoConta.value_or(QString()));
            attached = conta.has_value();
        }
    } catch (...) {
        attached = false;
    }
    if (!attached)
        throw OfflinePagamentoSyncException(OfflineSyncErrorKind::paymentPushFailed,
                                            offline_pagamento_service_detail::msgCreatedWithoutPayment());

    if (record.id > 0)
        co_await store().markPagamentoSynced(record.id);
    else
        co_await store().rekeyPagamento(record.id, *serverId);
    co_return *serverId;
}

// Rethrows the stored exception to sort it by type, then throws an OfflinePagamentoSyncException
// in its place. The specific handlers must stay above the std::exception one, since the first
// handler that fits is taken.
QCoro::Task<void> OfflinePagamentoService::throwPushFailure(OfflinePagamentoRecord record,
                                                            std::exception_ptr failure) {
    bool documentDuplicate = false;
    QString duplicateMessage;
    try {
        std::rethrow_exception(failure);
    } catch (const OfflinePagamentoSyncException&) {
        // Failures already in the push's own form, such as the one for a payee created without its
        // key, pass unchanged and keep their kind and hint.
        throw;
    } catch (const UsuarioPagamentoDocumentoDuplicadoException& e) {
        // Only noted here: the search for the existing payee has to be awaited, which must wait
        // until the handler has ended.
        documentDuplicate = true;
        duplicateMessage = e.message();
    } catch (const UsuarioPagamentoSuspectDuplicateException& e) {
        QList<QVariantMap> similar;
        for (const JsonObject& match : e.matches()) similar.append(match.toVariantMap());
        // The first match is offered as the existing payee. With no matches, or an unusable id in
        // the first, it stays empty while the challenge values are still passed on.
        std::optional<qint64> existing;
        if (!e.matches().isEmpty())
            existing = offline_pagamento_service_detail::positiveId(e.matches().front().text("id"));
        throw OfflinePagamentoSyncException(OfflineSyncErrorKind::paymentSuspectDuplicate, e.message(),
                                            std::nullopt, similar, existing, e.challengeId(),
                                            e.challengeCode());
    } catch (const std::exception& e) {
        const QString message =
            offline_pagamento_service_detail::withoutExceptionPrefix(QString::fromUtf8(e.what()));
        // Prefers the message carried by the API or HTTP error; the text from what(), without its
        // prefix, serves the other exceptions. The chosen text is also what classifyMessage
        // receives, so changing it can change the resulting error kind.
        const QString shown = [&] {
            if (const auto* api = dynamic_cast<const ApiError*>(&e)) return api->message();
            if (const auto* http = dynamic_cast<const http::HttpError*>(&e)) return http->message().trimmed();
            return message;
        }();
        throw OfflinePagamentoSyncException(OfflineSyncErrorInfo::classifyMessage(shown, failure), shown);
    } catch (...) {
        // Catches what does not derive from std::exception and so has no message to show.
        throw OfflinePagamentoSyncException(
            OfflineSyncErrorKind::unknown,
            QStringLiteral("Nao foi possivel enviar o cadastro PIX/conta online."));
    }
    // The duplicate document is the one case that gets past the handlers; the others have thrown
    // by now.
    if (documentDuplicate) {
        // The search is not converted: its own failure reaches the caller as it is.
        const FindOnlineUsuarioResult found = co_await findOnlineUsuario(record);
        const std::optional<qint64> id = found.found ? found.id : std::nullopt;
        // With an id, say 42, the hint names it and the exception carries it for linking; without
        // one the hint says only that the document already exists online.
        const QString hint = id ? QStringLiteral("Encontramos cadastro com o mesmo documento online (id ") +
                                      QString::number(*id) + QStringLiteral(").")
                                : QStringLiteral("Este documento ja existe no sistema online.");
        throw OfflinePagamentoSyncException(OfflineSyncErrorKind::paymentDocumentDuplicate, duplicateMessage,
                                            hint, {}, id);
    }
}

}  // namespace vk
