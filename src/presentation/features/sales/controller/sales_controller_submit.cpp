// Storing a purchase, and what every submission of the desk shares: the counterparty's register
// id, the finalize lock, the default payee and the upload of the lines' photos afterwards.
#include "core/async/owned_task.h"
#include "core/async/spawn.h"
#include "core/http/http_error.h"
#include "core/http/idempotency_key.h"
#include "core/json/json_readers.h"
#include "core/time/clock.h"
#include "domain/entities/contact_summary.h"
#include "domain/errors/api_error.h"
#include "domain/usecases/client_register_rules.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_support.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_draft_store.h"
#include "presentation/features/sales/controller/sales_line_photos.h"
#include "presentation/features/sales/controller/sales_submission_exception.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace sales_controller_submit_detail {

// Carries a purchase from the desk's state to the data source and holds the steps sales use as
// well. finalizePurchase takes the finalize lock and hands over to submitPurchaseLocked, which
// finds or creates the supplier, stores or updates the order, assigns the default payee, resets
// the desk and then starts photo upload and reload. Once the order is stored, payee, photo and
// reload failures become a note, a log line or nothing, not a failed purchase. The lock is a
// member flag mirrored in the state, and the submission key survives failed attempts until one
// succeeds.
const QString kUnknownCounterparty = QStringLiteral("Não identificado");

void logLine(const QString& text) {
    qWarning().noquote() << text;
}

void logFailure(const QString& what, std::exception_ptr error) {
    // C++ keeps no stack trace of an exception: the line names what failed and the error.
    logLine(QStringLiteral("SalesController: ") + what + QStringLiteral(": ") + describeError(error));
}

// Recognises a missing name and the placeholder in any case, with or without the accent: " NAO
// Identificado " is unknown. It keeps a payee from being assigned to the register that all unnamed
// counterparties share.
bool isUnknownCounterparty(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n.isEmpty() || n == QStringLiteral("não identificado") || n == QLatin1String("nao identificado");
}

// Treats blank text like no text, so a value_or behind it also replaces a name made only of
// spaces.
std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// The search may return similar names, so only an exact match, ignoring case, with an id of at
// least 1 is accepted: a search for "Ana" does not settle for "Ana Paula". Of several registers
// with the same name the first one listed wins. The name must arrive trimmed, because only the
// listed names are trimmed here.
QCoro::Task<std::optional<qint64>> findCounterpartyId(SalesLocalDataSource& dataSource, QString name) {
    const QList<ContactSummary> found = co_await dataSource.fetchClientSummaries(name, 500);
    const QString wanted = name.toLower();
    for (const ContactSummary& s : found) {
        const qint64 id = json::parseIntText(s.id.value_or(QString()).trimmed());
        if (id >= 1 && s.nome.trimmed().toLower() == wanted) co_return id;
    }
    co_return std::nullopt;
}

// Used for new and edited purchases alike. A payee field added to the input has to be copied here
// too, or it reaches neither of them.
PurchasePayeeData payeeFrom(const FinalizePurchaseInput& in) {
    PurchasePayeeData p;
    p.pagamentoId = in.pagamentoId;
    p.pixName = in.nomePix;
    p.pixKey = in.chavePix;
    p.pixKeyType = in.pixKeyType;
    p.pixContact = in.contatoPix;
    p.cpfCnpj = in.cpfCnpj;
    p.bankName = in.bancoNome;
    p.bankCode = in.bancoCodigo;
    p.agency = in.agencia;
    p.account = in.conta;
    p.accountType = in.tipoConta;
    p.bankContact = in.bankContact;
    p.responsavelTrouxePagamentoId = in.responsavelTrouxePagamentoId;
    return p;
}

// Gives 0 for text that is not entirely a number: "007" gives 7 and "12a" gives 0.
qint64 orderNumberOrZero(const QString& number) {
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

// Whether the operator's sentence for a failure speaks of the connection.
bool mentionsConnection(const QString& text) {
    // Lowered first so that "Internet" also matches. The stem "conex" covers the word both with
    // and without its accent.
    const QString t = text.toLower();
    return t.contains(QLatin1String("conex")) || t.contains(QLatin1String("internet")) ||
           t.contains(QLatin1String("demorou"));
}

// A failure of the connection itself (dropped answer, time-out): the order may have been stored.
bool isConnectionFailure(std::exception_ptr error) {
    // Throwing the stored error again is the way to get its type back from an exception_ptr. It
    // must not be null; any type other than HttpError counts as no connection failure.
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        return sales::isConnectionError(e);
    } catch (...) {
    }
    return false;
}

}  // namespace sales_controller_submit_detail

// --- Counterparty id -----------------------------------------------------------------------------

OwnedTask<std::optional<qint64>> SalesController::resolveCounterpartyIdByName(QString name,
                                                                              bool allowCreateUnknown,
                                                                              QString unknownType) {
    // Looks the name up, creates the register if allowed, and looks again. Callers must handle an
    // empty answer, which stands for no match, creation not allowed, or an error on the way.
    QString n = name.trimmed();
    // A blank name is either refused before any request or, when creation is allowed, replaced by
    // the placeholder, so unnamed counterparties share one register.
    if (n.isEmpty()) {
        if (!allowCreateUnknown) co_return std::nullopt;
        n = sales_controller_submit_detail::kUnknownCounterparty;
    }
    SalesLocalDataSource& dataSource = m_dataSource;
    try {
        if (const std::optional<qint64> id =
                co_await sales_controller_submit_detail::findCounterpartyId(dataSource, n))
            co_return id;
        if (!allowCreateUnknown) co_return std::nullopt;
        ClientPayload payload;
        payload.insert(QStringLiteral("nome"), n);
        payload.insert(QStringLiteral("tipo"), unknownType);
        // The answer of the upsert is not used; the id comes from a second lookup by name.
        co_await dataSource.upsertClient(payload, std::nullopt, true);
        if (const std::optional<qint64> id =
                co_await sales_controller_submit_detail::findCounterpartyId(dataSource, n))
            co_return id;
        // Last resort when the list still does not show the register just written: read it
        // directly by name and take its id if it is at least 1.
        const ReadResult<ClientDetail> detail = co_await dataSource.fetchClientDetail(n);
        const qint64 id = detail ? json::parseIntText(detail->value(QStringLiteral("id")).trimmed()) : 0;
        if (id >= 1) co_return id;
    } catch (...) {
        // Nothing is thrown to the caller: a lost connection gives the same empty answer as a name
        // nobody has, and only the log tells them apart.
        sales_controller_submit_detail::logFailure(QStringLiteral("erro ao resolver cadastro de ") + n,
                                                   std::current_exception());
    }
    co_return std::nullopt;
}

// --- Finalize lock -------------------------------------------------------------------------------

void SalesController::takeFinalizeLock() {
    // Callers test both flags first and take the lock with no wait in between. The state is
    // updated only if its flag is not yet set.
    m_finalizing = true;
    if (!state().isFinalizingOperation) update([](SalesState& s) { s.isFinalizingOperation = true; });
}

// May run when the lock is already free, as happens after a stored purchase, which releases it in
// submitPurchaseLocked and again in finalizePurchase. The second call then makes no state update.
void SalesController::liberarFinalizacaoOperacao() {
    m_finalizing = false;
    if (state().isFinalizingOperation) update([](SalesState& s) { s.isFinalizingOperation = false; });
}

// --- Default payee -------------------------------------------------------------------------------

OwnedTask<std::optional<QString>> SalesController::assignDefaultPayee(qint64 counterpartyId, QString name,
                                                                      qint64 pagamentoId,
                                                                      QString failureLog) {
    namespace d = sales_controller_submit_detail;
    SalesLocalDataSource& dataSource = m_dataSource;
    // Prepared up front for the two cases where the register could not be read in full. The other
    // failures are only logged and give the operator no note.
    const QString notUpdated =
        QStringLiteral("O pagamento padrão de %1 não foi atualizado: ").arg(name.trimmed());
    try {
        const ReadResult<ClientDetail> read =
            co_await dataSource.fetchClientDetail(QString::number(counterpartyId));
        // The upsert writes every field it is given: from a register that was not read, or
        // only partly (the short record of a search), it would blank the phone, e-mail,
        // address, PIX key and price table of the record for every desk.
        if (!read) {
            d::logLine(failureLog + read.error());
            co_return notUpdated + read.error();
        }
        const ClientDetail& detail = read.value();
        // A register with content must be complete to go on. An empty one is not caught here but
        // left to the id comparison below.
        if (!detail.isEmpty() && !ClientRegisterRules::isFullRegister(detail)) {
            d::logLine(failureLog + QStringLiteral("cadastro completo indisponível"));
            co_return notUpdated + QStringLiteral("cadastro completo indisponível.");
        }
        // A register read back for another record (a search that matched someone else) must
        // never receive this payee.
        const qint64 readId = json::parseIntText(detail.value(QStringLiteral("id")).trimmed());
        if (readId != counterpartyId) {
            d::logLine(failureLog + QStringLiteral("cadastro lido não corresponde ao id ") +
                       QString::number(counterpartyId));
            co_return std::nullopt;
        }
        // The register already names this payee, so there is nothing to write.
        if (json::parseIntText(detail.value(QStringLiteral("pagamento_id")).trimmed()) == pagamentoId)
            co_return std::nullopt;
        // The whole register goes back.
        ClientPayload payload;
        for (const auto& [key, value] : detail) payload.insert(key, value);
        const QString nome = detail.value(QStringLiteral("nome")).trimmed();
        // If the register's own name is blank, the caller's name goes in, so the record is not
        // sent back without one.
        payload.insert(QStringLiteral("nome"), nome.isEmpty() ? name : nome);
        payload.insert(QStringLiteral("pagamento_id"), QString::number(pagamentoId));
        const bool saved = co_await dataSource.upsertClient(payload, QString::number(counterpartyId), true);
        if (!saved) d::logLine(failureLog + QStringLiteral("cadastro não foi gravado"));
    } catch (...) {
        // The purchase is already stored when this runs. An exception let through here would reach
        // the operator as a failed purchase and invite a second one.
        d::logLine(failureLog + describeError(std::current_exception()));
    }
    co_return std::nullopt;
}

// Skips without a note when there is no payee, no usable supplier id or only the placeholder name.
// A supplier that already has a different payee does get this one, since assignDefaultPayee leaves
// the register alone only when the ids are equal.
OwnedTask<std::optional<QString>> SalesController::atribuirPagamentoPadraoSeAusente(
    qint64 supplierId, QString supplierName, std::optional<qint64> pagamentoId) {
    if (!pagamentoId || *pagamentoId < 1 || supplierId < 1) co_return std::nullopt;
    if (sales_controller_submit_detail::isUnknownCounterparty(supplierName)) co_return std::nullopt;
    co_return co_await assignDefaultPayee(
        supplierId, supplierName, *pagamentoId,
        QStringLiteral("SalesController: falha ao atribuir pagamento padrao ao fornecedor: "));
}

OwnedTask<std::optional<QString>> SalesController::atribuirPagamentoPadraoClienteNaCompra(
    std::optional<QString> clientName, std::optional<qint64> pagamentoId) {
    if (!pagamentoId || *pagamentoId < 1 || !clientName ||
        sales_controller_submit_detail::isUnknownCounterparty(*clientName))
        co_return std::nullopt;
    const QString failureLog =
        QStringLiteral("SalesController: falha ao atribuir pagamento padrao ao cliente: ");
    try {
        // The purchase knows its client only by name, so the id is looked up first. Without one
        // the client is left as it is, and the purchase goes on.
        const std::optional<qint64> id = co_await resolveCounterpartyIdByName(*clientName);
        if (!id || *id < 1) co_return std::nullopt;
        co_return co_await assignDefaultPayee(*id, *clientName, *pagamentoId, failureLog);
    } catch (...) {
        sales_controller_submit_detail::logLine(failureLog + describeError(std::current_exception()));
    }
    co_return std::nullopt;
}

OwnedTask<std::optional<QString>> SalesController::atribuirPagamentosPadrao(
    qint64 supplierId, QString supplierName, std::optional<QString> clientName,
    std::optional<qint64> pagamentoId) {
    QStringList notes;
    // The two assignments run one after the other. If supplier and client are the same register,
    // the second reads what the first has written, finds the payee in place and writes nothing.
    if (std::optional<QString> note =
            co_await atribuirPagamentoPadraoSeAusente(supplierId, supplierName, pagamentoId))
        notes.append(*note);
    if (std::optional<QString> note =
            co_await atribuirPagamentoPadraoClienteNaCompra(clientName, pagamentoId))
        notes.append(*note);
    // With no notes the result carries no aviso; with two, both sentences are joined by a space.
    if (notes.isEmpty()) co_return std::nullopt;
    co_return notes.join(QLatin1Char(' '));
}

// --- Photos and reloads after a submission -------------------------------------------------------

OwnedTask<void> SalesController::reloadAfterSubmission() {
    // Swallowing the error lets callers await this after storing an order without a failed refresh
    // being taken for a failed submission.
    try {
        co_await loadInitialData(true);
    } catch (...) {
        // Already logged by the load; the stored order stays stored.
    }
}

// Starts the reload without waiting for it, so the answer for the stored order is not held back.
void SalesController::startReloadAfterSubmission() {
    startTracked(reloadAfterSubmission());
}

void SalesController::agendarEnvioImagensPosFinalizacao(QStringList lineIds, OrderSubmissionResult result) {
    if (lineIds.isEmpty()) return;
    // The lambda captures nothing on purpose: captures would live in the temporary closure, which
    // is gone while the coroutine is still waiting, whereas parameters are kept in the coroutine's
    // own frame. The QPointer turns null if the controller is destroyed.
    startTracked(
        [](QPointer<SalesController> self, QStringList ids, OrderSubmissionResult r) -> OwnedTask<void> {
            if (!self) co_return;
            co_await self->enviarImagensPendentesItens(ids, r);
            co_await self->reloadAfterSubmission();
        }(QPointer<SalesController>(this), std::move(lineIds), std::move(result)));
}

OwnedTask<void> SalesController::enviarImagensPendentesItens(QStringList lineIds,
                                                             OrderSubmissionResult result) {
    // The local shared_ptr keeps the photo object alive across the waits below.
    const std::shared_ptr<SalesLinePhotos> photos = m_photos;
    SalesLocalDataSource& dataSource = m_dataSource;
    try {
        co_await photos->garantirCapturasOffline(lineIds);
        // Items that came with the answer are used directly. Only when there are none, and the
        // order number is at least 1, is the order read back.
        QList<InsertedOrderItem> items = result.insertedItems;
        if (items.isEmpty() && result.orderNumber >= 1) {
            // The server may list the new order's items a moment after answering; a read that
            // fails is tried again the same way. Photos with no item to go to stay waiting.
            constexpr int kReads = 6;
            // Up to six reads, with pauses of 250, 500, 750, 1000 and 1250 between them, 3750 in
            // all. The loop ends at the first read that lists items, and there is no pause after
            // the sixth.
            for (int read = 1; read <= kReads; ++read) {
                const ReadResult<QList<InsertedOrderItem>> found =
                    co_await dataSource.resolveInsertedItemsFromOrder(result.orderNumber);
                if (found) items = found.value();
                if (!items.isEmpty() || read == kReads) break;
                co_await Clock::instance().sleep(250 * read);
            }
        }
        if (!items.isEmpty()) co_await photos->enviarPendentes(dataSource, items, lineIds);
    } catch (...) {
        sales_controller_submit_detail::logFailure(
            QStringLiteral("falha ao enviar fotos dos itens do pedido"), std::current_exception());
    }
    // Placed after the handler because co_await is not allowed inside one. It runs whether the
    // upload worked or failed, so the count of waiting photos is brought up to date either way.
    co_await atualizarFotosAguardandoEnvio();
}

// If the count cannot be read, the last known number stays and nothing is announced.
OwnedTask<void> SalesController::atualizarFotosAguardandoEnvio() {
    const std::shared_ptr<SalesLinePhotos> photos = m_photos;
    int fotos = 0;
    try {
        fotos = co_await photos->fotosAguardandoEnvio();
    } catch (...) {
        sales_controller_submit_detail::logFailure(QStringLiteral("falha ao contar fotos aguardando envio"),
                                                   std::current_exception());
        co_return;
    }
    // Signals only a real change: going from 3 waiting photos to 3 emits nothing.
    if (fotos == m_fotosAguardandoEnvio) co_return;
    m_fotosAguardandoEnvio = fotos;
    Q_EMIT fotosAguardandoEnvioChanged();
}

OwnedTask<void> SalesController::tentarEnviarFotosDeNovo() {
    // The flag is set before the first wait, so a second request during a running upload returns
    // here instead of sending the same photos twice.
    if (m_enviandoFotosDeNovo) co_return;
    const std::shared_ptr<SalesLinePhotos> photos = m_photos;
    SalesLocalDataSource& dataSource = m_dataSource;
    m_enviandoFotosDeNovo = true;
    Q_EMIT fotosAguardandoEnvioChanged();
    try {
        co_await photos->tentarNovamente(dataSource);
    } catch (...) {
        sales_controller_submit_detail::logFailure(
            QStringLiteral("falha ao enviar de novo as fotos dos itens"), std::current_exception());
    }
    // Cleared after success and failure alike; left set, it would block every later attempt.
    m_enviandoFotosDeNovo = false;
    co_await atualizarFotosAguardandoEnvio();
    // Emitted even if the count did not change, because the same signal also announces that the
    // sending flag has gone back to false.
    Q_EMIT fotosAguardandoEnvioChanged();
}

void SalesController::startTentarEnviarFotosDeNovo() {
    startTracked(tentarEnviarFotosDeNovo());
}

// --- Purchase ------------------------------------------------------------------------------------

void SalesController::resetPurchaseAfterSubmission() {
    // The lines go here, so ids, total and count must have been read before. The table returns to
    // the default name so that the next purchase does not start with the last one's prices.
    update([](SalesState& s) {
        s.purchases.clear();
        s.selectedSupplier.reset();
        s.activePurchasePriceTable = kDefaultPriceTableName;
        // An edit of the sale in progress stays; only the purchase's own edit is over.
        s.clearEditingOf(SaleFlowType::purchase);
    });
}

OwnedTask<OrderSubmissionResult> SalesController::finalizePurchase(FinalizePurchaseInput input) {
    // Both refusals come before the lock is taken, so they leave nothing to release.
    if (m_finalizing || state().isFinalizingOperation)
        throw SalesSubmissionException(QStringLiteral("Ja existe uma finalizacao em andamento. Aguarde."));
    if (state().purchases.isEmpty())
        throw SalesSubmissionException(
            QStringLiteral("Adicione ao menos um item de compra antes de finalizar."));
    // Taken before the first wait, so a second call while this one looks up the supplier is
    // refused instead of storing the purchase twice.
    takeFinalizeLock();
    std::exception_ptr error;
    try {
        OrderSubmissionResult result = co_await submitPurchaseLocked(std::move(input));
        liberarFinalizacaoOperacao();
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    // Covers every failure in submitPurchaseLocked, including those thrown before its own try.
    // Without it, all later submissions that check the lock would be refused as already in
    // progress.
    liberarFinalizacaoOperacao();
    std::rethrow_exception(error);
}

OwnedTask<OrderSubmissionResult> SalesController::submitPurchaseLocked(FinalizePurchaseInput input) {
    // Read before any wait and before the reset, which empties the lines the result of an edit is
    // described by.
    const double total = state().purchaseTotal();
    const qint64 itemCount = state().purchases.size();
    const QString supplierName = sales_controller_submit_detail::trimmedOrNone(state().selectedSupplier)
                                     .value_or(sales_controller_submit_detail::kUnknownCounterparty);

    // The type "sistema" is used only if the supplier's register has to be created; an existing
    // one is found by name and keeps its type.
    const std::optional<qint64> supplierId =
        co_await resolveCounterpartyIdByName(supplierName, true, QStringLiteral("sistema"));
    // Thrown outside the try below, so this sentence reaches the operator as written instead of
    // being replaced by the general failure.
    if (!supplierId || *supplierId < 1)
        throw SalesSubmissionException(
            QStringLiteral("Selecione um fornecedor valido com ID antes de finalizar."));
    // Optional, unlike the supplier: with no client selected, only the supplier can be given the
    // payee.
    const std::optional<QString> clientName =
        sales_controller_submit_detail::trimmedOrNone(state().selectedClient);
    const PurchasePayeeData payee = sales_controller_submit_detail::payeeFrom(input);

    std::exception_ptr error;
    try {
        if (isEditingPurchase()) {
            // Copied because the reset clears the editing marks before the result is built.
            const QString number = *state().editingOrderNumber;
            const bool saved = co_await m_dataSource.updatePurchaseOrder(number, supplierName, *supplierId,
                                                                         state().purchases, payee);
            if (!saved)
                throw ApiError(
                    QStringLiteral("Falha ao registrar a compra. Verifique os dados e tente novamente."));
            // Runs only after the order is saved. What it returns is a note for the operator, kept
            // in aviso, and not a reason to fail.
            const std::optional<QString> aviso =
                co_await atribuirPagamentosPadrao(*supplierId, supplierName, clientName, input.pagamentoId);
            resetPurchaseAfterSubmission();
            clearPurchaseDraft();
            liberarFinalizacaoOperacao();
            startReloadAfterSubmission();
            OrderSubmissionResult result;
            result.aviso = aviso;
            result.orderNumber = sales_controller_submit_detail::orderNumberOrZero(number);
            result.total = total;
            result.itemCount = itemCount;
            // With no time in the input, an edit answers with an invalid QDateTime rather than the
            // present time.
            result.timestamp = input.timestamp.value_or(QDateTime());
            result.type = QStringLiteral("purchase");
            co_return result;
        }

        // Taken before the reset empties the purchases, because the upload matches the waiting
        // photos by these ids.
        QStringList lineIds;
        for (const PurchaseLine& l : state().purchases) lineIds.append(l.id);
        // Created once and kept until an attempt succeeds, so the server recognises a retry
        // of a purchase it already stored.
        if (!m_purchaseSubmissionKey) m_purchaseSubmissionKey = IdempotencyKey::create();
        const QString key = *m_purchaseSubmissionKey;
        PurchaseSubmitExtras extras;
        extras.balanceiroCodigo = input.balanceiroCodigo;
        // A new purchase without a chosen time is stored with the present one.
        const QDateTime when = input.timestamp.value_or(Clock::instance().now());
        OrderSubmissionResult result =
            co_await m_dataSource.submitPurchase(supplierName, *supplierId, state().purchases, when, key,
                                                 input.modoRestrito.value_or(false), payee, extras);
        result.aviso =
            co_await atribuirPagamentosPadrao(*supplierId, supplierName, clientName, input.pagamentoId);
        resetPurchaseAfterSubmission();
        clearPurchaseDraft();
        // Dropped only after submitPurchase has returned. Kept any longer, it would make the next
        // purchase look like a repeat of this one.
        m_purchaseSubmissionKey.reset();
        liberarFinalizacaoOperacao();
        // Starts last, with the lock already free, so a slow photo upload does not keep the desk
        // from its next submission.
        agendarEnvioImagensPosFinalizacao(lineIds, result);
        startReloadAfterSubmission();
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    sales_controller_submit_detail::logFailure(QStringLiteral("erro ao finalizar compra"), error);
    // The sentence derived from the error is shown only when the connection is involved. In the
    // other cases it serves just for this test, and the general failure below is thrown instead.
    const QString sentence = userFacingError(error);
    // The advice also follows a lost answer whose wording does not name the connection: that
    // is exactly when the purchase may already be stored.
    if (sales_controller_submit_detail::mentionsConnection(sentence) ||
        sales_controller_submit_detail::isConnectionFailure(error))
        throw SalesSubmissionException(
            sentence +
            QStringLiteral(
                " Se a compra ja tiver sido gravada, confira em Pedidos antes de tentar de novo."));
    throw SalesSubmissionException(
        QStringLiteral("Falha ao registrar a compra. Verifique os dados e tente novamente."));
}

}  // namespace vk
