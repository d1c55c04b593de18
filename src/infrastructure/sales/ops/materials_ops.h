#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

struct MaterialItem;

// Which materials fetchMaterials asks for.
struct MaterialListQuery {
    int limit = 250;
    bool onlyActive = false;  // also drops inactive items the server sends anyway
    QString search;           // trimmed; blank sends no filter
};

// A material as the materials screen saves it (new or edited).
struct MaterialInput {
    QString name;
    QString code;
    QString unit;
    double purchasePrice = 0.0;
    double salePrice = 0.0;
    double quantity = 0.0;
    QString category;
    QString status;
    // With bytes, the material goes as a multipart form with the picture.
    QByteArray imageBytes;
    QString imageFileName;     // default "material.jpg"
    QString imageContentType;  // default "image/jpeg"
};

// Material catalogue (MaterialItem in domain/entities/material_item.h). Reads answer their
// failure; writes give false. Nothing here throws.
class SalesMaterialsOps : public virtual SalesDataSourceCore {
  public:
    // The list the server answered (possibly empty), or a failure ("os materiais") for anything
    // but a 200 with a list.
    QCoro::Task<ReadResult<QList<MaterialItem>>> fetchMaterialsResult(MaterialListQuery query = {});
    QCoro::Task<bool> createMaterial(MaterialInput material);
    // The material is named by the first non-blank of code, id and name; at least one price.
    QCoro::Task<bool> updateMaterialPrice(QString code, QString materialId, QString name,
                                          std::optional<double> salePrice,
                                          std::optional<double> purchasePrice);
    // status: "Ativo" or "Inativo".
    QCoro::Task<bool> updateMaterialStatus(QString code, QString materialId, QString name, QString status);
    // confirmation: the code the user typed to confirm.
    QCoro::Task<bool> deleteMaterial(QString code, QString confirmation);
    // Up to three attempts on connection failures and server errors (after 350 ms, then 700 ms).
    QCoro::Task<bool> updateMaterialImage(QByteArray imageBytes, QString code, QString fileName,
                                          std::optional<QString> materialId, QString name,
                                          QString contentType);
    // user and password: the operator's login; action "zero" or "adjust".
    QCoro::Task<bool> updateMaterialQuantity(QString action, QString code, QString password, QString reason,
                                             QString user, double quantity);
    // The material's price in a named price table ("Padrão" when blank), asked of the server;
    // priceType "sale" or "purchase": the price, else the base price (0 when the answer has
    // neither). None for a blank id, or when the server has no price for it (a 404, an answer
    // that is not an object); a failure ("o preço do material") when it could not be asked or
    // answered an error: a line is never priced from a lookup that did not happen.
    QCoro::Task<ReadResult<std::optional<double>>> fetchMaterialPriceFromDb(QString materialId,
                                                                            QString priceType,
                                                                            QString tableName);
};

}  // namespace vk
