#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"
#include "services/dvr/item_image_uploader.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// Photos of order items (scale panel and weighing platform) and the verification terms of an
// order (a reserved validation code, then the confirmation with the signed PDF's digest).
// The three image operations never throw (the two reads answer the failure when the server could
// not give them); the two term operations let the client's HttpError through and give nothing
// for an answer they do not expect.
class SalesItemImagesOps : public virtual SalesDataSourceCore, public ItemImageUploader {
  public:
    // tipo: "painel_balanca" or "plataforma_pesagem". The server's object, or nothing.
    QCoro::Task<std::optional<JsonObject>> uploadItemPedidoImagem(QByteArray bytes, QString fileName,
                                                                  qint64 itemId, QString tipo) override;
    // The line's photo records; a line the server keeps no photos for (404) has none.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchItemPedidoImagens(qint64 itemId);
    // reference: an image entry's content address (an API path) or its stored file path. None
    // when the server has no such photo (404).
    QCoro::Task<ReadResult<std::optional<QByteArray>>> fetchItemPedidoImagemBytes(QString reference);

    QCoro::Task<std::optional<JsonObject>> reservarTermoVerificacao(QString orderNumber,
                                                                    std::optional<QString> signatureSessionId,
                                                                    QString companyName, QString signerName,
                                                                    std::optional<double> orderTotal,
                                                                    std::optional<QDateTime> signedAt,
                                                                    std::optional<QDateTime> acceptedAt);
    QCoro::Task<std::optional<JsonObject>> confirmarTermoVerificacao(
        QString orderNumber, QString validationCode, QString pdfDigest, QString evidenceDigest,
        QString fileName, QString companyName, QString signerName, std::optional<double> orderTotal,
        std::optional<QDateTime> signedAt, std::optional<QDateTime> acceptedAt);
};

}  // namespace vk
