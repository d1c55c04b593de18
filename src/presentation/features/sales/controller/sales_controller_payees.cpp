// The thin operations through which the purchase tab reaches payees, saved PIX data and the
// bank list.
#include "core/async/owned_task.h"
#include "core/json/json_object.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/sales/controller/sales_controller.h"

namespace vk {

// Forwards payee, PIX and bank requests to m_dataSource: each method is a coroutine that awaits
// one data source call and returns its answer, without reading or changing the sales state. Text
// parameters come in by value, so they live in the coroutine frame and can be moved into the call.
// Where the answer is a ReadResult, a failed read stays distinct from one that found nothing.
OwnedTask<ReadResult<std::optional<JsonObject>>> SalesController::getUsuarioPagamento(qint64 usuarioId) {
    co_return co_await m_dataSource.getUsuarioPagamentoResult(usuarioId);
}

OwnedTask<std::optional<qint64>> SalesController::resolvePagamentoIdForCounterparty(QString name) {
    co_return co_await m_dataSource.resolveClientPagamentoId(std::move(name));
}

OwnedTask<std::optional<JsonObject>> SalesController::addContaToUsuario(QString agencia, QString bancoCodigo,
                                                                        QString bancoNome, QString conta,
                                                                        QString tipoConta, qint64 usuarioId) {
    // The data source takes the id first and the texts in another order than this method does. All
    // five texts are QString, so a swapped pair, such as bancoCodigo and bancoNome, would still
    // compile.
    co_return co_await m_dataSource.addContaToUsuario(usuarioId, std::move(agencia), std::move(conta),
                                                      std::move(bancoCodigo), std::move(bancoNome),
                                                      std::move(tipoConta));
}

OwnedTask<std::optional<JsonObject>> SalesController::addPixToUsuario(QString chave, QString tipoChave,
                                                                      qint64 usuarioId) {
    const std::optional<UsuarioPagamentoPixResult> result =
        co_await m_dataSource.addPixToUsuario(usuarioId, std::move(chave), std::move(tipoChave));
    // No result stays no result; otherwise only the usuario part of the answer goes back to the
    // caller.
    if (!result) co_return std::nullopt;
    co_return result->usuario;
}

OwnedTask<std::optional<JsonObject>> SalesController::updatePixOnUsuario(QString chave, qint64 pixId,
                                                                         QString tipoChave) {
    co_return co_await m_dataSource.updatePixOnUsuario(pixId, std::move(chave), std::move(tipoChave));
}

OwnedTask<ReadResult<QList<JsonObject>>> SalesController::listUsuariosPagamento(QString search) {
    // The first argument is fixed at 60 here, so callers choose only the search text.
    co_return co_await m_dataSource.listUsuariosPagamentoResult(60, std::move(search));
}

OwnedTask<ReadResult<std::optional<JsonObject>>> SalesController::lookupSavedPixByKey(QString chave,
                                                                                      QString tipoChave) {
    co_return co_await m_dataSource.lookupSavedPixByKeyResult(std::move(chave), std::move(tipoChave));
}

OwnedTask<ReadResult<QList<JsonObject>>> SalesController::listSavedPix(QString search, QString paymentType) {
    // Same pattern as the payee list, with 300 as the fixed first argument.
    co_return co_await m_dataSource.listSavedPixResult(300, std::move(search), std::move(paymentType));
}

OwnedTask<QStringList> SalesController::fetchRegisteredBanks() {
    co_return co_await m_dataSource.fetchRegisteredBanks();
}

}  // namespace vk
