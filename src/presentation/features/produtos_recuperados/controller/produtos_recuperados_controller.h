#pragma once

#include "core/json/json_object.h"
#include "domain/entities/produto_recuperado.h"
#include "domain/entities/recuperado_venda.h"
#include "infrastructure/sales/ops/recovered_products_ops.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The one way from every screen of the recovered-products store to the server: each operation
// is one call of the data source, with rows read into the store's records where the screens
// want records. It keeps nothing between calls. Only the sale throws (the server's refusal or
// a lost connection reach the caller); reads answer a ReadResult, whose failure is never an
// empty list or nothing.
class ProdutosRecuperadosController {
  public:
    explicit ProdutosRecuperadosController(SalesRecoveredProductsOps& dataSource)
        : m_dataSource(dataSource) {}

    SalesRecoveredProductsOps& dataSource() const { return m_dataSource; }

    // The catalogue, telling a failed read ("Não foi possível consultar os produtos…") from an
    // empty catalogue.
    QCoro::Task<ReadResult<QList<ProdutoRecuperado>>> fetchProdutosResult(
        bool apenasAtivos = true, std::optional<QString> query = std::nullopt);
    // Posts {"itens", "cliente_id" when given, "nome_cliente" when not blank}. The attempt key
    // goes out as the sale's "Idempotency-Key": the caller keeps one key while the cart is
    // unchanged, so sending the same sale again cannot sell it twice.
    QCoro::Task<std::optional<JsonObject>> venderItens(std::optional<qint64> clienteId,
                                                       QList<JsonObject> itens,
                                                       std::optional<QString> clienteNome,
                                                       QString attemptKey);
    QCoro::Task<std::optional<qint64>> upsertProduto(JsonObject produto);
    QCoro::Task<std::optional<JsonObject>> uploadImagem(RecoveredProductImageUpload upload);
    QCoro::Task<std::optional<JsonObject>> registrarEntradaEstoqueRevenda(qint64 produtoId,
                                                                          double precoCompra,
                                                                          double quantidade);
    // Empty also when one of the sales cannot be read; a failure when the server could not be asked.
    QCoro::Task<ReadResult<QList<RecuperadoVenda>>> fetchVendas();
    // None when the server does not know the sale or its answer is not a sale; a failure when it
    // could not be asked.
    QCoro::Task<ReadResult<std::optional<RecuperadoVenda>>> fetchVendaDetalhe(qint64 vendaId);
    QCoro::Task<bool> cancelarVenda(qint64 vendaId);
    QCoro::Task<ReadResult<QList<JsonObject>>> searchOpenverse(QString texto);
    QCoro::Task<ReadResult<QList<JsonObject>>> searchWikimedia(QString texto);

  private:
    SalesRecoveredProductsOps& m_dataSource;
};

}  // namespace vk
