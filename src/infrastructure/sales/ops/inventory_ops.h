#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

struct InventoryItem;
class JsonObject;

// What the stock audit asks for. The stock screen's audit tab asks for a period with limit
// 2000; its per-material history asks with the material id, movements included, 1500 of them.
struct InventoryAuditQuery {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool includeMovements = false;
    int limit = 5000;
    std::optional<qint64> materialId;
    int movementsLimit = 2000;
};

// Inventory, stock and production (InventoryItem in domain/entities/inventory_item.h; JSON
// objects through core/json/json_object.h). Nothing here throws: reads answer a ReadResult (a
// read the server could not answer is a failure, never an empty stock or audit), writes false
// or nothing, production an object carrying "error".
class SalesInventoryOps : public virtual SalesDataSourceCore {
  public:
    // The catalogue as stock rows, sorted by name in plain character-code order, or why it could
    // not be read (a status other than 200, an answer that is no list).
    QCoro::Task<ReadResult<QList<InventoryItem>>> fetchInventoryItemsResult(int limit = 500);
    // Quantity times sale price over the rows with stock above 0; the stock's failure when it
    // could not be read (never a total of 0 then).
    QCoro::Task<ReadResult<double>> calculateInventoryPotentialRevenue(int limit);

    // A manual entry ("manual_add", "entrada") or exit ("manual_remove", "saida") of
    // quantityChange (positive). user and password are the session user's: the caller takes the
    // password from the signed-in session in memory (AuthController::sessionPassword()), never
    // from storage. They go only in the body, never to the log.
    QCoro::Task<bool> updateMaterialStockMovement(QString action, QString materialCode, QString movementType,
                                                  QString password, QString reason, double quantityChange,
                                                  QString user);
    // The server's answer ("error", "source", "target"), or nothing.
    QCoro::Task<std::optional<JsonObject>> transferMaterial(QString password, QString sourceCode,
                                                            QString targetCode, QString user,
                                                            double quantity);
    // Where the material's current stock came from (the server's object), or why it could not
    // be read.
    QCoro::Task<ReadResult<JsonObject>> fetchInventoryTraceOrigin(
        QString materialCode, std::optional<qint64> materialId = std::nullopt);

    // Physical counts: start a session (its id), record counted quantities, apply the
    // differences to stock (the answer, with "ajustados"), close it.
    QCoro::Task<std::optional<qint64>> startInventoryAudit(QStringList materialCodes, QString observation,
                                                           QString user);
    QCoro::Task<bool> addInventoryAuditItem(qint64 sessionId, QString materialCode, double countedQuantity);
    QCoro::Task<std::optional<JsonObject>> applyInventoryAuditAdjustments(qint64 sessionId, QString user);
    QCoro::Task<bool> closeInventoryAudit(qint64 sessionId);
    // The recorded counts, or why they could not be read: never an empty count history then.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchInventorySessionsResult();
    // One count with its lines; none when the server does not know the session (404).
    QCoro::Task<ReadResult<std::optional<JsonObject>>> fetchInventorySessionDetail(qint64 sessionId);

    // The audit ("resumo", "materiais", "movimentacoes" when asked), or why it could not be read:
    // never an empty audit then.
    QCoro::Task<ReadResult<JsonObject>> fetchInventoryAudit(InventoryAuditQuery query = {});

    // Pressing ("PRENSA") or dismantling ("DESMANCHE"). The answer object; on a failure the
    // server's own error object, or {"error": message}. Nothing only for a 2xx answer that is
    // not an object.
    QCoro::Task<std::optional<JsonObject>> createProduction(QList<JsonObject> additionalCosts,
                                                            QString description, JsonObject loss,
                                                            JsonObject source, QList<JsonObject> targets,
                                                            QString productionType, QString user);
    // The recorded productions, or why they could not be read: a status other than 200 or an
    // answer without any of its lists is no empty history.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchProductionHistoryResult();
};

}  // namespace vk
