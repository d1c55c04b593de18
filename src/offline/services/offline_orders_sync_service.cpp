/*
 * Sends purchases queued in the local store to the server and keeps each row's status in step with
 * the outcome. syncOne loads a row, validates it, marks it syncing, settles which payee goes
 * along, submits the purchase and ends with the row synced or failed. A process-wide set of uuids
 * tells a send still running from a syncing status left behind; listAwaitingSync uses it to turn
 * leftovers into failed rows that can be sent again. Failures of syncOne come back as an
 * OfflineSyncProgress with the error inside, not as exceptions.
 */
#include "offline/services/offline_orders_sync_service.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/entities/order_submission.h"
#include "domain/entities/trade_lines.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/models/offline_state_error.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"

#include <QSet>
#include <QUuid>

namespace vk {

namespace offline_orders_sync_detail {

// Uuids a send of this process is waiting on: their "syncing" status is live. Every service
// instance shares it, so one screen never fails another's send in flight.
QSet<QString>& inFlight() {
    // The set starts empty in each process, so after a restart no row stored as syncing counts as
    // live. It has no lock and must be used from one thread.
    static QSet<QString> set;
    return set;
}

// Removes the uuid from the live sends when the send ends, however it ends.
struct InFlightGuard {
    QString uuid;
    // The set holds a uuid once, so with two guards for the same uuid the first to end would
    // remove the mark of both. syncOne therefore looks in the set before it makes one.
    explicit InFlightGuard(QString id) : uuid(std::move(id)) { inFlight().insert(uuid); }
    ~InFlightGuard() { inFlight().remove(uuid); }
    InFlightGuard(const InFlightGuard&) = delete;
    InFlightGuard& operator=(const InFlightGuard&) = delete;
};

// A missing key, a JSON null and a non-object parent all give nullptr, so callers need one test.
// The pointer leads into the given object and is valid only while that object lives unchanged.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A string comes back without its quotes; other values come back as their JSON text, so the number
// 42 gives "42" and true gives "true".
QString textOf(const Json* value) {
    if (!value) return QString();
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

// A number as it is; any other value read from its text; 0 when that is not a number.
double numberOf(const Json* value) {
    if (!value) return 0.0;
    if (value->is_number()) return value->get<double>();
    return json::readNumberText(textOf(value)).value_or(0.0);
}

// The value's text read as an integer; none when it is not one.
std::optional<qint64> integerOf(const Json* value) {
    if (!value) return std::nullopt;
    // Both 7 and the text " 7 " give 7, but a stored 7.0 is a floating-point value: its text "7.0"
    // does not parse as an integer, so it gives none.
    if (value->is_number_integer()) return value->get<qint64>();
    bool ok = false;
    const qint64 n = textOf(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The second key counts only when the first is missing or null. A first value of 0 is kept, so a
// unitPrice of 0 beside a unit_price of 5 yields 0.
const Json* firstOf(const Json& object, const char* a, const char* b) {
    const Json* v = member(object, a);
    return v ? v : member(object, b);
}

OfflineSyncErrorInfo validationInfo(const QString& message) {
    OfflineSyncErrorInfo info;
    info.kind = OfflineSyncErrorKind::validation;
    info.message = message;
    return info;
}

OfflineSyncProgress failure(const OfflineSyncErrorInfo& info) {
    OfflineSyncProgress p;
    p.success = false;
    p.message = info.message;
    p.error = info;
    return p;
}

// A text of blanks counts as none, and any other loses its outer blanks.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return text->trimmed();
}

// The payee data that goes inline when no server payee id could be had.
PurchasePayeeData inlinePayee(const OfflinePagamentoRecord& payee) {
    PurchasePayeeData data;
    data.bankContact = nonEmpty(payee.telefone);
    data.pixContact = nonEmpty(payee.telefone);
    data.cpfCnpj = nonEmpty(payee.cpfCnpj);
    // Pix and account data are filled independently, so a payee with both sends both. The
    // telephone and document above go along in either case.
    if (payee.hasPix()) {
        data.pixName = nonEmpty(payee.nomeCompleto);
        data.pixKey = nonEmpty(payee.chavePix);
        data.pixKeyType = nonEmpty(payee.tipoChavePix);
    }
    if (payee.hasConta()) {
        data.bankName = nonEmpty(payee.bancoNome);
        data.bankCode = nonEmpty(payee.bancoCodigo);
        data.agency = nonEmpty(payee.agencia);
        data.account = nonEmpty(payee.conta);
        data.accountType = nonEmpty(payee.tipoConta);
    }
    return data;
}

}  // namespace offline_orders_sync_detail

namespace oos_detail = offline_orders_sync_detail;

OfflineOrdersSyncService::OfflineOrdersSyncService(SalesLocalDataSource* dataSource, OfflineDatabase* store)
    : m_dataSource(dataSource), m_store(store) {}

OfflineOrdersSyncService::~OfflineOrdersSyncService() = default;

OfflineDatabase& OfflineOrdersSyncService::store() const {
    return m_store ? *m_store : OfflineDatabase::instance();
}

// Without a given data source, one is created at first use and kept, so later sends and the payee
// service share it. The reference is valid only while this service lives.
SalesLocalDataSource& OfflineOrdersSyncService::dataSource() {
    if (m_dataSource) return *m_dataSource;
    if (!m_ownDataSource) m_ownDataSource = std::make_unique<SalesLocalDataSource>();
    return *m_ownDataSource;
}

QString OfflineOrdersSyncService::interruptedSendMessage() {
    return QStringLiteral("Envio interrompido antes da resposta do servidor. Envie de novo.");
}

QCoro::Task<QList<OfflineOrderRow>> OfflineOrdersSyncService::listPending() {
    co_return co_await store().listOrders(OfflineOrderSyncStatus::pending);
}

QCoro::Task<QList<OfflineOrderRow>> OfflineOrdersSyncService::listFailed() {
    co_return co_await store().listOrders(OfflineOrderSyncStatus::failed);
}

QCoro::Task<QList<OfflineOrderRow>> OfflineOrdersSyncService::listAwaitingSync() {
    // Nothing of the service after the first wait: the sending screen that owns it may close
    // while the store reads, and the store outlives it.
    OfflineDatabase& db = store();
    const QList<OfflineOrderRow> syncing = co_await db.listOrders(OfflineOrderSyncStatus::syncing);
    for (const OfflineOrderRow& row : syncing) {
        // A live send will write its own final status, so its row must not be touched here.
        if (oos_detail::inFlight().contains(row.uuid)) continue;
        co_await db.updateOrderStatus(row.uuid, OfflineOrderSyncStatus::failed, interruptedSendMessage());
    }
    // Read after the loop so that the rows just marked failed are included. With 1 leftover
    // syncing row, 2 pending and 1 failed, the answer holds 4 rows, the pending ones first.
    QList<OfflineOrderRow> out = co_await db.listOrders(OfflineOrderSyncStatus::pending);
    out.append(co_await db.listOrders(OfflineOrderSyncStatus::failed));
    co_return out;
}

// Works on the stored row alone, with no request. Supplier and total errors are gathered together,
// but a broken or empty item list ends the check, since no items are left to look at.
OfflineOrderValidation OfflineOrdersSyncService::validateOrder(const OfflineOrderRow& order) {
    namespace d = oos_detail;
    OfflineOrderValidation v;
    if (order.supplierId < 1) v.errors << QStringLiteral("Fornecedor inválido.");
    // The negated form also refuses NaN, which a test for total <= 0 would let through.
    if (!(order.total > 0)) v.errors << QStringLiteral("Total inválido.");
    const Json payload = parseJson(order.payloadJson.toUtf8());
    const Json* items = d::member(payload, "items");
    // Unreadable JSON, a payload that is not an object and items that are not a list count as
    // corrupted; missing or null items are reported below as an order without items.
    if (payload.is_discarded() || !payload.is_object() || (items && !items->is_array())) {
        v.errors << QStringLiteral("Payload local corrompido.");
        return v;
    }
    if (!items || items->empty()) {
        v.errors << QStringLiteral("Pedido sem itens.");
        return v;
    }
    for (const Json& item : *items) {
        // An item that is not an object gets no warning here; syncOne refuses the whole order when
        // it builds the lines.
        if (!item.is_object()) continue;
        const std::optional<qint64> id = d::integerOf(d::member(item, "material_id"));
        if (!id || *id < 1) v.warnings << QStringLiteral("Item sem material vinculado pode falhar no envio.");
    }
    return v;
}

// Refuses synced and syncing rows and unknown uuids with false. A leftover syncing row can be
// dismissed once listAwaitingSync has marked it failed.
QCoro::Task<bool> OfflineOrdersSyncService::dismissOrder(QString uuid) {
    OfflineDatabase& db = store();  // as in listAwaitingSync
    const std::optional<OfflineOrderRow> order = co_await db.getOrder(uuid);
    if (!order || order->status == OfflineOrderSyncStatus::synced ||
        order->status == OfflineOrderSyncStatus::syncing)
        co_return false;
    co_return co_await db.dismissOrder(uuid);
}

// The service must stay alive until this task ends, because its store, data source and payee
// service are used after the waits; listAwaitingSync and dismissOrder do not need that.
QCoro::Task<OfflineSyncProgress> OfflineOrdersSyncService::syncOne(QString uuid, OfflineSyncOptions options) {
    namespace d = oos_detail;
    std::optional<OfflineOrderRow> order;
    try {
        order = co_await store().getOrder(uuid);
    } catch (...) {
        co_return d::failure(OfflineSyncErrorInfo::fromException(std::current_exception()));
    }
    if (!order) co_return d::failure(d::validationInfo(QStringLiteral("Pedido não encontrado.")));
    // A repeated send of a synced order answers with the stored number and makes no request.
    if (order->status == OfflineOrderSyncStatus::synced) {
        OfflineSyncProgress done;
        done.success = true;
        done.serverOrderNumber = order->serverOrderNumber;
        co_return done;
    }
    // A send of this very order is already waiting on the server: never a second request.
    if (d::inFlight().contains(uuid))
        co_return d::failure(d::validationInfo(QStringLiteral("Pedido ja esta sendo enviado.")));

    // C++ does not allow co_await inside a catch handler, so the handler below only keeps the
    // exception here and the failed status is written after it.
    std::exception_ptr error;
    try {
        const OfflineOrderValidation validation = validateOrder(*order);
        if (!validation.isValid()) {
            const QString text = validation.errors.join(QLatin1Char(' '));
            // An invalid order is marked failed without ever being marked syncing, and the row
            // keeps the same text the operator gets.
            co_await store().updateOrderStatus(uuid, OfflineOrderSyncStatus::failed, text);
            co_return d::failure(d::validationInfo(text));
        }
    } catch (...) {
        co_return d::failure(OfflineSyncErrorInfo::fromException(std::current_exception()));
    }

    // On the valid path nothing is awaited between the in-flight check and this line, so two calls
    // cannot both pass the check. A co_await added between them would open the way to a second
    // request. The guard lasts until the coroutine returns, which covers the failed status written
    // after the catch.
    d::InFlightGuard guard(uuid);
    try {
        co_await store().updateOrderStatus(uuid, OfflineOrderSyncStatus::syncing, std::nullopt);

        const Json payload = parseJson(order->payloadJson.toUtf8());
        QList<PurchaseLine> lines;
        if (const Json* items = d::member(payload, "items"); items && items->is_array()) {
            for (const Json& item : *items) {
                if (!item.is_object()) throw OfflineStateError(QStringLiteral("Payload local corrompido."));
                PurchaseLine line;
                // Line ids are new at each attempt, while the order's uuid stays the same across
                // retries.
                line.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                line.material = d::textOf(d::member(item, "material"));
                line.materialId = d::integerOf(d::member(item, "material_id"));
                line.quantity = d::numberOf(d::member(item, "quantity"));
                line.unitPrice = d::numberOf(d::firstOf(item, "unitPrice", "unit_price"));
                line.saleUnitPrice = d::numberOf(d::firstOf(item, "saleUnitPrice", "valor_venda"));
                lines.append(line);
            }
        }

        // The creation time of the row is used when the payload has no timestamp or one that does
        // not parse.
        QDateTime when = order->createdAt;
        if (const Json* ts = d::member(payload, "timestamp"); ts && ts->is_string()) {
            if (const std::optional<QDateTime> parsed = parseOfflineStoreTime(d::textOf(ts))) when = *parsed;
        }

        if (!m_pagamentoService)
            m_pagamentoService = std::make_unique<OfflinePagamentoService>(&dataSource(), m_store);

        std::optional<OfflinePagamentoRecord> payee;
        if (!options.sendWithoutPayment) {
            // A payee stored whole in the payload comes first; the id is looked up only when there
            // is none.
            if (const Json* p = d::member(payload, "payment"); p && p->is_object())
                payee = OfflinePagamentoRecord::fromPayloadMap(JsonObject(*p));
            if (!payee) {
                const std::optional<qint64> id = d::integerOf(d::member(payload, "pagamento_id"));
                // Only 0 means no payee here. A negative id is let through to the lookup, since a
                // payee with an id below 1 is treated as not yet uploaded.
                if (id && *id != 0) payee = co_await m_pagamentoService->resolveForSupplierPagamentoId(id);
            }
        }

        std::optional<qint64> serverPayeeId;
        if (options.sendWithoutPayment) {
            serverPayeeId.reset();
        } else if (options.pagamentoId) {
            // The payee chosen in the options wins over the one in the payload, and nothing is
            // uploaded for it.
            serverPayeeId = options.pagamentoId;
        } else if (payee) {
            serverPayeeId = payee->id;
            // A payee is uploaded when it has changes to send or no server id yet. If the upload
            // throws, the order ends as failed before the purchase is submitted.
            const bool waitsForUpload = payee->pendingSync || payee->id < 1;
            if (waitsForUpload && payee->hasPaymentData())
                serverPayeeId = co_await m_pagamentoService->pushPendingToServer(*payee);
        }
        // Local ids must not reach the server as payee ids. A payee with id -3 and no payment data
        // skips the upload, keeps -3, loses it here and goes inline; if an upload answers 58, only
        // 58 is sent.
        if (serverPayeeId && *serverPayeeId < 1) serverPayeeId.reset();

        PurchasePayeeData payeeData;
        // Inline data goes only when no server id was had, so a purchase carries either an id or
        // the payee's own fields, not both.
        if (!options.sendWithoutPayment && !serverPayeeId && payee && !options.pagamentoId)
            payeeData = d::inlinePayee(*payee);
        payeeData.pagamentoId = serverPayeeId;

        QString supplierName = d::textOf(d::member(payload, "supplier"));
        // The name in the payload is preferred; the row's name replaces it when it is missing or
        // blank.
        if (supplierName.trimmed().isEmpty()) supplierName = order->supplierName;

        PurchaseSubmitExtras extras;
        // The code and uuid come from the stored row, so a retry repeats them unchanged.
        extras.authCode = order->localAuthCode();
        extras.offlineUuid = uuid;
        const OrderSubmissionResult result =
            co_await dataSource().submitPurchase(supplierName, order->supplierId, lines, when, uuid,
                                                 order->isRestrictedPurchase(), payeeData, extras);

        co_await store().updateOrderStatus(uuid, OfflineOrderSyncStatus::synced, std::nullopt,
                                           result.orderNumber, QDateTime::currentDateTime());
        OfflineSyncProgress done;
        done.success = true;
        done.serverOrderNumber = result.orderNumber;
        co_return done;
    } catch (...) {
        error = std::current_exception();
    }
    // Reached only through the catch above, since the successful path has already returned. The
    // row gets the short message, while the caller gets the full error with its kind and hints.
    const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(error);
    try {
        co_await store().updateOrderStatus(uuid, OfflineOrderSyncStatus::failed, info.message);
    } catch (...) {
        // read-default: only the failed send's status row; the answer below still carries the failure
        // The answer still carries the failure; the row stays as the store left it.
    }
    co_return d::failure(info);
}

}  // namespace vk
