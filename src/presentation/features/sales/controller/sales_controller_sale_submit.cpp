// Storing a sale (new or edited, again with negative stock allowed) and a partner operation.
#include "core/async/owned_task.h"
#include "core/async/spawn.h"
#include "core/http/idempotency_key.h"
#include "core/json/json_object.h"
#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "domain/errors/provisional_required_exception.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_support.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_submission_exception.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace sales_controller_sale_submit_detail {

// Turns the sale or partner lines held in the state into stored orders and then clears that part
// of the desk. finalizeSale stores an edit itself and sends a new sale through
// performSaleSubmission, which finalizeSaleAllowNegative uses for both cases with negative stock
// allowed. A new sale holds the finalize lock and an idempotency key that outlives a failed
// attempt, so repeating it sends the same key. Totals, line ids and the edited number have to be
// read before the reset, which empties them. The reset, the draft clearing and the reload come
// only after the data source has reported success.
const QString kUnknownCounterparty = QStringLiteral("Não identificado");
const QString kSaleFailure =
    QStringLiteral("Falha ao registrar a venda. Verifique os dados e tente novamente.");
const QString kSaleUpdateFailure =
    QStringLiteral("Falha ao atualizar a venda. Verifique os dados e tente novamente.");
const QString kPartnerFailure =
    QStringLiteral("Falha ao registrar a operação com sócio. Verifique os dados e tente novamente.");

// Warns without the quotes and escapes QDebug would put around a QString, so the accented text
// stays readable in the log.
void logFailure(const QString& what, std::exception_ptr error) {
    qWarning().noquote() << QStringLiteral("SalesController: ") + what + QStringLiteral(": ") +
                                describeError(error);
}

// An absent, empty or blank client all end up as the same placeholder: "  Ana " gives "Ana", while
// "   " gives "Não identificado".
QString clientNameOf(const SalesState& s) {
    const QString name = s.selectedClient.value_or(QString()).trimmed();
    return name.isEmpty() ? kUnknownCounterparty : name;
}

// The whole trimmed text must be a base ten number: " 1042 " gives 1042, while "", "A12" or a
// value too large for 64 bits gives 0.
qint64 orderNumberOrZero(const QString& number) {
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

// What an edited sale's save answers: its own number, its total, its line count and its time.
OrderSubmissionResult updatedSale(const QString& number, double total, qint64 itemCount,
                                  const QDateTime& timestamp) {
    OrderSubmissionResult result;
    result.orderNumber = orderNumberOrZero(number);
    result.total = total;
    result.itemCount = itemCount;
    result.timestamp = timestamp;
    result.type = QStringLiteral("sale");
    return result;
}

// The login of the operator at the desk, as the session store remembers it.
QCoro::Task<QString> operatorLogin() {
    // Stamps an empty object with the user audit data just to read back its "usuario" field. If
    // the field is missing, is not text or is blank, the login becomes "sistema", so the caller
    // never gets an empty one.
    const Json stamped = co_await sales::aplicarAuditoriaUsuario(Json::object());
    const auto it = stamped.find("usuario");
    if (it != stamped.end() && it->is_string()) {
        const QString login = toQString(it->get<std::string>()).trimmed();
        if (!login.isEmpty()) co_return login;
    }
    co_return QStringLiteral("sistema");
}

}  // namespace sales_controller_sale_submit_detail

// Run this only once the sale is stored: it empties the lines, the client and the sale's editing
// marks, which the submission code still reads until then.
void SalesController::resetSaleAfterSubmission() {
    update([](SalesState& s) {
        s.sales.clear();
        s.selectedClient.reset();
        // An edit of the purchase in progress stays; only the sale's own edit is over.
        s.clearEditingOf(SaleFlowType::sale);
    });
}

// --- Sale ----------------------------------------------------------------------------------------

OwnedTask<OrderSubmissionResult> SalesController::finalizeSale(std::optional<QString> balanceiroCodigo,
                                                               QDateTime saleDate,
                                                               std::optional<QDateTime> dueDate,
                                                               bool isPermuta, std::optional<int> prazoDias) {
    // Checked before any wait, so an empty sale fails at once without a client being looked up or
    // created.
    if (state().sales.isEmpty())
        throw SalesSubmissionException(
            QStringLiteral("Adicione ao menos um item de venda antes de finalizar."));
    // Total and line count are taken now because resetSaleAfterSubmission clears the lines before
    // the result of an edit is built from them.
    const double total = state().saleTotal();
    const qint64 itemCount = state().sales.size();
    // An edited sale answers with its original time: one recorded on the 10th and edited on the
    // 12th still reports the 10th. The clock only fills in when the state holds no editing time.
    const QDateTime editTimestamp = state().editingTimestamp.value_or(Clock::instance().now());
    const QString clientName = sales_controller_sale_submit_detail::clientNameOf(state());

    // The true lets a name without a register be created. An empty answer covers both no match and
    // a failed lookup, so both stop the sale here, outside the try, and the operator sees this
    // sentence unchanged.
    const std::optional<qint64> clientId = co_await resolveCounterpartyIdByName(clientName, true);
    if (!clientId || *clientId < 1)
        throw SalesSubmissionException(
            QStringLiteral("Selecione um cliente valido com ID antes de finalizar."));

    std::exception_ptr error;
    try {
        if (!isEditingSale()) {
            OrderSubmissionResult result = co_await performSaleSubmission(false, balanceiroCodigo, saleDate,
                                                                          dueDate, isPermuta, prazoDias);
            co_return result;
        }
        // Copied out of the state because the reset below ends the edit, and the number is still
        // needed for the result.
        const QString number = *state().editingOrderNumber;
        const bool saved = co_await m_dataSource.updateSaleOrder(clientName, *clientId, state().sales, number,
                                                                 false, isPermuta);
        // This throw is caught by the catch-all below, logged, and replaced by an exception with
        // the same sentence.
        if (!saved) throw SalesSubmissionException(sales_controller_sale_submit_detail::kSaleFailure);
        resetSaleAfterSubmission();
        clearSaleDraft();
        // Awaited, so the caller gets the result of an edit after the reload has run. A failed
        // reload does not throw and cannot turn the saved sale into an error.
        co_await reloadAfterSubmission();
        co_return sales_controller_sale_submit_detail::updatedSale(number, total, itemCount, editTimestamp);
    } catch (const ProvisionalRequiredException&) {
        // Must leave with its own type: wrapped in the general failure it would look like any
        // other error, and the caller could not tell that a confirmation is called for.
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    // Whatever else went wrong, the operator reads one general sentence; the actual cause goes
    // only to the log.
    sales_controller_sale_submit_detail::logFailure(QStringLiteral("erro ao finalizar venda"), error);
    throw SalesSubmissionException(sales_controller_sale_submit_detail::kSaleFailure);
}

// Unlike finalizeSale, this logs the error and throws the original again, so the sentences raised
// in performSaleSubmission reach the caller as they are.
OwnedTask<OrderSubmissionResult> SalesController::finalizeSaleAllowNegative(
    std::optional<QString> balanceiroCodigo, QDateTime saleDate, std::optional<QDateTime> dueDate,
    bool isPermuta, std::optional<int> prazoDias) {
    // The confirmed sale is another request than the refused one: it gets its own key.
    m_saleSubmissionKey = IdempotencyKey::create();
    std::exception_ptr error;
    try {
        OrderSubmissionResult result =
            co_await performSaleSubmission(true, balanceiroCodigo, saleDate, dueDate, isPermuta, prazoDias);
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    sales_controller_sale_submit_detail::logFailure(
        QStringLiteral("erro ao finalizar venda (estoque negativo)"), error);
    std::rethrow_exception(error);
}

OwnedTask<OrderSubmissionResult> SalesController::performSaleSubmission(
    bool allowNegativeStock, std::optional<QString> balanceiroCodigo, QDateTime saleDate,
    std::optional<QDateTime> dueDate, bool isPermuta, std::optional<int> prazoDias) {
    // Decided once, before the first wait, so that taking the lock here and releasing it after a
    // failure always follow the same answer, even if the editing state changes in between.
    const bool isNew = !isEditingSale();
    const QString number = isNew ? QString() : *state().editingOrderNumber;
    if (isNew) {
        // Test and take run with no wait between them, so two submissions cannot both find the
        // lock free.
        if (m_finalizing || state().isFinalizingOperation)
            throw SalesSubmissionException(
                QStringLiteral("Ja existe uma finalizacao em andamento. Aguarde."));
        takeFinalizeLock();
    }
    std::exception_ptr error;
    try {
        const QString clientName = sales_controller_sale_submit_detail::clientNameOf(state());
        const std::optional<qint64> clientId = co_await resolveCounterpartyIdByName(clientName, true);
        if (!clientId || *clientId < 1)
            throw SalesSubmissionException(
                QStringLiteral("Selecione um cliente valido com ID antes de finalizar."));

        if (isNew) {
            // The line ids are collected before the reset empties the sales; the photo upload
            // afterwards needs them to find the pictures of each line.
            QStringList lineIds;
            for (const SaleLine& l : state().sales) lineIds.append(l.id);
            // A key left by a failed attempt is used again, so the repeated request carries the
            // same one. It is dropped only after submitSale has succeeded, and the next sale then
            // creates a new one.
            if (!m_saleSubmissionKey) m_saleSubmissionKey = IdempotencyKey::create();
            const QString key = *m_saleSubmissionKey;
            OrderSubmissionResult result = co_await m_dataSource.submitSale(
                clientName, *clientId, state().sales, saleDate, key, allowNegativeStock, balanceiroCodigo,
                dueDate, prazoDias, isPermuta);
            resetSaleAfterSubmission();
            clearSaleDraft();
            m_saleSubmissionKey.reset();
            // Released before the uploads and the reload are started, so the next sale does not
            // have to wait for them.
            liberarFinalizacaoOperacao();
            agendarEnvioImagensPosFinalizacao(lineIds, result);
            startReloadAfterSubmission();
            co_return result;
        }

        // Only an edit gets this far. Of the two callers here, finalizeSale stores its edits
        // itself, so this branch serves an edit confirmed with negative stock.
        const double total = state().saleTotal();
        const qint64 itemCount = state().sales.size();
        bool saved = false;
        try {
            saved = co_await m_dataSource.updateSaleOrder(clientName, *clientId, state().sales, number,
                                                          allowNegativeStock, isPermuta);
        } catch (const ApiError& e) {
            // The data source's own checks (lines, a barter already deducted) speak to the operator.
            throw SalesSubmissionException(e.message());
        }
        if (!saved) throw SalesSubmissionException(sales_controller_sale_submit_detail::kSaleUpdateFailure);
        resetSaleAfterSubmission();
        clearSaleDraft();
        co_await reloadAfterSubmission();
        co_return sales_controller_sale_submit_detail::updatedSale(number, total, itemCount, saleDate);
    } catch (...) {
        error = std::current_exception();
    }
    // An edit never took the lock, so it must not release one that another submission may be
    // holding.
    if (isNew) liberarFinalizacaoOperacao();
    std::rethrow_exception(error);
}

// --- Partner operation ---------------------------------------------------------------------------

OwnedTask<OrderSubmissionResult> SalesController::finalizePartnerTransaction(QList<JsonObject> expenses,
                                                                             JsonObject simulation) {
    // Drops the warning of an earlier operation, so that one showing after this call belongs to
    // this call.
    m_partnerEditWarning.reset();
    if (state().partnerLines.isEmpty())
        throw SalesSubmissionException(
            QStringLiteral("Adicione ao menos um item de sociedade antes de finalizar."));
    const QString partner = state().selectedPartner.value_or(QString()).trimmed();
    if (partner.isEmpty()) throw SalesSubmissionException(QStringLiteral("Selecione um sócio."));

    const bool editing = isEditingPartner();
    const QString previous = editing ? *state().editingOrderNumber : QString();
    std::exception_ptr error;
    OrderSubmissionResult result;
    try {
        // An edited operation is stored as a new order first; the old one goes only once the
        // new one is safe, so a failure never leaves the operation without an order.
        const std::optional<QDateTime> timestamp = editing ? state().editingTimestamp : std::nullopt;
        // A new operation passes no timestamp, while an edited one passes the time it already had,
        // so storing it again does not move it to today.
        result = co_await m_dataSource.submitPartnerTransaction(partner, state().partnerShare,
                                                                state().partnerLines, expenses, simulation,
                                                                std::nullopt, timestamp);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        sales_controller_sale_submit_detail::logFailure(
            QStringLiteral("erro ao finalizar transação com sócio"), error);
        throw SalesSubmissionException(sales_controller_sale_submit_detail::kPartnerFailure);
    }

    if (editing) {
        bool deleted = false;
        try {
            const QString login = co_await sales_controller_sale_submit_detail::operatorLogin();
            // Runs only after the new order is stored. A refusal (ok is false) and an exception
            // both leave deleted false, and neither fails the operation: the result is still
            // returned and the warning names the order that remains.
            const OrderDeletionResult deletion = co_await m_dataSource.deleteOrderCascade(
                previous, previous, QStringLiteral("regravar pedido em edição"), login);
            deleted = deletion.ok;
            if (!deleted)
                qWarning().noquote() << QStringLiteral(
                                            "SalesController: falha ao excluir pedido em edicao: ") +
                                            deletion.message.value_or(QString());
        } catch (...) {
            sales_controller_sale_submit_detail::logFailure(
                QStringLiteral("falha ao excluir pedido em edicao"), std::current_exception());
        }
        // Both orders stay for the operator to sort out.
        if (!deleted)
            m_partnerEditWarning = QStringLiteral("Operação gravada, mas o pedido anterior ") + previous +
                                   QStringLiteral(" não pôde ser excluído.");
    }
    // Reached whether or not the old order could be deleted, because the new one is stored by now.
    // The share goes back to one half for the next operation.
    update([](SalesState& s) {
        s.partnerLines.clear();
        s.selectedPartner.reset();
        s.partnerShare = 0.5;
        s.clearEditingOf(SaleFlowType::partner);
    });
    co_await reloadAfterSubmission();
    co_return result;
}

}  // namespace vk
