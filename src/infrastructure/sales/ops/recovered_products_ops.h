#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// An image for a recovered product: a local file's bytes, or a picture chosen in one of the
// server's image searches (its id and address).
struct RecoveredProductImageUpload {
    qint64 productId = 0;
    std::optional<QByteArray> bytes;
    QString category;                    // blank sends "geral"
    std::optional<QString> fileName;     // default "img.jpg"
    std::optional<QString> contentType;  // default "image/jpeg"
    QString source;
    QString title;
    std::optional<QString> licence;
    std::optional<QString> pickedImageId;
    std::optional<QString> pickedImageUrl;
};

// The store of recovered products ("produtos recuperados"): catalogue with images, resale stock entries, the
// sale and its cancellation, past sales and the server's image searches. Products and sales are the server's
// JSON objects. Only the sale throws; reads answer a ReadResult (a read the server could not
// answer is a failure, never an empty list), writes nothing or false.
class SalesRecoveredProductsOps : public virtual SalesDataSourceCore {
  public:
    // Rows carry ready-to-load "imagem_content_url", "imagem_thumb_url" and "imagem_url"
    // (absolute; the session token is not in them: it is added when an image is fetched). A
    // failed read is told from an empty catalogue.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchProdutosRecuperadosResult(bool activeOnly = true,
                                                                              QString query = {});
    // The saved product's id, or nothing.
    QCoro::Task<std::optional<qint64>> upsertProdutoRecuperado(JsonObject product);
    QCoro::Task<std::optional<JsonObject>> uploadProdutoRecuperadoImagem(RecoveredProductImageUpload upload);
    QCoro::Task<std::optional<JsonObject>> registrarEntradaEstoqueRevendaRecuperado(qint64 productId,
                                                                                    double purchasePrice,
                                                                                    double quantity);

    // The recorded sale (its number under "vendaId" or "orderNumber", and "total"); nothing for
    // an answer that is not an object. A refusal throws ApiError with the server's words (or
    // "Falha na venda"); a failure without an answer body (a lost connection) is passed on as
    // the client's HttpError.
    QCoro::Task<std::optional<JsonObject>> venderProdutoRecuperado(JsonObject sale);
    // The past sales, telling a failed read from no sales.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchRecuperadosVendasResult();
    // One sale with its lines; none when the server does not know it (404).
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchRecuperadosVendaDetalhe(qint64 saleId);
    // The server puts back the stock the sale took.
    QCoro::Task<bool> cancelarVendaProdutoRecuperado(qint64 saleId);

    // The server's image searches: the "results" objects (none when the answer has no
    // "results"), or why the search could not be made.
    QCoro::Task<ReadResult<QList<JsonObject>>> searchOpenverseRecuperado(QString text);
    QCoro::Task<ReadResult<QList<JsonObject>>> searchWikimediaRecuperado(QString text);

  private:
    friend QCoro::Task<std::optional<JsonObject>> venderProdutoRecuperadoComChave(SalesRecoveredProductsOps&,
                                                                                  JsonObject, QString);
    // The sale with its attempt key (blank: the request's own fresh key).
    QCoro::Task<std::optional<JsonObject>> sendRecoveredSale(JsonObject sale, QString attemptKey);
};

}  // namespace vk
