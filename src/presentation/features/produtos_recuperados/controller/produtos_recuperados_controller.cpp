/*
 * Sits between the recovered-products screens and the data source: it turns returned JSON rows
 * into entities and sale items into the request's JSON. The list and detail reads keep a failed
 * read apart from an empty answer by passing the failure on instead of an empty value. The
 * remaining calls hand their arguments over and return the answer untouched.
 */
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"

#include "core/json/json_readers.h"
#include "infrastructure/sales/ops/recovered_products_sale.h"

namespace vk {

// A missing query is sent as empty text, the same as a search with nothing typed.
QCoro::Task<ReadResult<QList<ProdutoRecuperado>>> ProdutosRecuperadosController::fetchProdutosResult(
    bool apenasAtivos, std::optional<QString> query) {
    ReadResult<QList<JsonObject>> rows =
        co_await m_dataSource.fetchProdutosRecuperadosResult(apenasAtivos, query.value_or(QString()));
    if (!rows) co_return rows.failure();
    QList<ProdutoRecuperado> out;
    out.reserve(rows->size());
    for (const JsonObject& row : *rows) out.append(ProdutoRecuperado::fromJson(row));
    co_return out;
}

// Builds one object with the items under "itens" and adds the customer fields only when they are
// known, so an anonymous sale carries neither key. The attempt key travels beside the sale, not
// inside its JSON.
QCoro::Task<std::optional<JsonObject>> ProdutosRecuperadosController::venderItens(
    std::optional<qint64> clienteId, QList<JsonObject> itens, std::optional<QString> clienteNome,
    QString attemptKey) {
    Json lista = Json::array();
    for (const JsonObject& item : itens) lista.push_back(item.json());
    Json venda = Json::object();
    venda["itens"] = std::move(lista);
    if (clienteId) venda["cliente_id"] = *clienteId;
    // Trimming only decides whether the name counts as blank: "   " is left out, while " Ana " is
    // sent with its spaces.
    if (clienteNome && !clienteNome->trimmed().isEmpty())
        venda["nome_cliente"] = json::fromQString(*clienteNome);
    co_return co_await venderProdutoRecuperadoComChave(m_dataSource, JsonObject(std::move(venda)),
                                                       std::move(attemptKey));
}

QCoro::Task<std::optional<qint64>> ProdutosRecuperadosController::upsertProduto(JsonObject produto) {
    co_return co_await m_dataSource.upsertProdutoRecuperado(std::move(produto));
}

QCoro::Task<std::optional<JsonObject>> ProdutosRecuperadosController::uploadImagem(
    RecoveredProductImageUpload upload) {
    co_return co_await m_dataSource.uploadProdutoRecuperadoImagem(std::move(upload));
}

QCoro::Task<std::optional<JsonObject>> ProdutosRecuperadosController::registrarEntradaEstoqueRevenda(
    qint64 produtoId, double precoCompra, double quantidade) {
    co_return co_await m_dataSource.registrarEntradaEstoqueRevendaRecuperado(produtoId, precoCompra,
                                                                             quantidade);
}

QCoro::Task<ReadResult<QList<RecuperadoVenda>>> ProdutosRecuperadosController::fetchVendas() {
    ReadResult<QList<JsonObject>> rows = co_await m_dataSource.fetchRecuperadosVendasResult();
    // The failure is rewrapped because the row list and the sale list are different result types.
    if (!rows) co_return ReadResult<QList<RecuperadoVenda>>(rows.failure());
    QList<RecuperadoVenda> out;
    for (const JsonObject& row : rows.value()) {
        std::optional<RecuperadoVenda> venda = RecuperadoVenda::fromJson(row);
        if (!venda) co_return QList<RecuperadoVenda>();
        out.append(std::move(*venda));
    }
    co_return out;
}

// Two layers are unwrapped in order: first whether the read worked, then whether a sale came back.
// Only after both checks may the row be dereferenced.
QCoro::Task<ReadResult<std::optional<RecuperadoVenda>>> ProdutosRecuperadosController::fetchVendaDetalhe(
    qint64 vendaId) {
    const ReadResult<std::optional<JsonObject>> row =
        co_await m_dataSource.fetchRecuperadosVendaDetalhe(vendaId);
    if (!row) co_return row.failure();
    if (!row.value()) co_return std::optional<RecuperadoVenda>();
    co_return RecuperadoVenda::fromJson(*row.value());
}

// A false result and a thrown error both reach the caller, which has to handle each.
QCoro::Task<bool> ProdutosRecuperadosController::cancelarVenda(qint64 vendaId) {
    co_return co_await m_dataSource.cancelarVendaProdutoRecuperado(vendaId);
}

// Both image searches return the rows as raw JSON, so reading their fields is left to the caller.
QCoro::Task<ReadResult<QList<JsonObject>>> ProdutosRecuperadosController::searchOpenverse(QString texto) {
    co_return co_await m_dataSource.searchOpenverseRecuperado(std::move(texto));
}

QCoro::Task<ReadResult<QList<JsonObject>>> ProdutosRecuperadosController::searchWikimedia(QString texto) {
    co_return co_await m_dataSource.searchWikimediaRecuperado(std::move(texto));
}

}  // namespace vk
