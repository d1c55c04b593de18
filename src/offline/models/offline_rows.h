#pragma once

#include "offline/models/offline_enums.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;
struct CouponData;

// One queued purchase as the offline store keeps it.
struct OfflineOrderRow {
    QString uuid;
    QString supplierName;
    qint64 supplierId = 0;
    double total = 0.0;
    OfflineOrderSyncStatus status = OfflineOrderSyncStatus::pending;
    QString payloadJson = QStringLiteral("{}");
    QDateTime createdAt;
    std::optional<qint64> localOrderNumber;
    std::optional<QDateTime> syncedAt;
    std::optional<qint64> serverOrderNumber;
    std::optional<QString> lastError;

    // "OFF-" and the local number when it is above 0; else the uuid, cut to its first 8
    // characters.
    QString displayLabel() const;
    // The payload when it is a JSON object; nothing for anything else or unreadable text.
    std::optional<JsonObject> decodedPayload() const;
    // The payload's "modo_restrito", else its "modoRestrito", is the JSON value true (a text
    // "true" does not count).
    bool isRestrictedPurchase() const;
    // The payload's "authCode", else "authenticationCode", as text and trimmed; nothing when
    // there is no payload or the text is empty.
    std::optional<QString> localAuthCode() const;

    bool operator==(const OfflineOrderRow&) const = default;
};

// A supplier of the catalogue snapshot.
struct OfflineSupplierRow {
    qint64 id = 0;
    QString name;
    std::optional<QString> code;
    std::optional<QString> document;
    // A server payee above 0 or a local one below 0; nothing when none.
    std::optional<qint64> pagamentoId;
    std::optional<QString> priceTable;
    bool isSelectable = true;

    bool operator==(const OfflineSupplierRow&) const = default;
};

// A material of the catalogue snapshot.
struct OfflineMaterialRow {
    qint64 materialId = 0;
    QString code;
    QString name;
    QString unit;
    double purchasePrice = 0.0;
    double salePrice = 0.0;

    bool operator==(const OfflineMaterialRow&) const = default;
};

// What queuing a purchase answers: its label ("OFF-" and its local number), the number, the
// row's uuid and the receipt code stored with it, if any.
struct OfflineOrderInsertResult {
    QString label;
    qint64 localNumber = 0;
    QString uuid;
    std::optional<QString> authCode;
};

// A payee (PIX key or bank account) as the offline store keeps it: one field per column.
// A server id above 0, a local id below 0 until its upload; 0 is no payee.
struct OfflinePagamentoRecord {
    qint64 id = 0;
    QString nomeCompleto;
    std::optional<QString> cpfCnpj;
    std::optional<QString> telefone;
    OfflinePaymentKind paymentKind = OfflinePaymentKind::none;
    std::optional<QString> chavePix;
    std::optional<QString> tipoChavePix;
    std::optional<QString> bancoNome;
    std::optional<QString> bancoCodigo;
    std::optional<QString> agencia;
    std::optional<QString> conta;
    std::optional<QString> tipoConta;
    bool pendingSync = false;
    std::optional<QDateTime> updatedAt;

    // A PIX payee with a key that is not blank.
    bool hasPix() const;
    // A bank payee with a branch or an account (one of the two is enough).
    bool hasConta() const;
    bool hasPaymentData() const { return hasPix() || hasConta(); }
    // The line under the name in every payee list: "Tipo: chave", the bank with branch and
    // account, or "Sem PIX ou conta".
    QString displaySubtitle() const;

    // A row of the online payee register ("pix_principal", else "conta_principal"); nothing for
    // an id not above 0 or an empty name.
    static std::optional<OfflinePagamentoRecord> fromApiMap(const JsonObject& row);
    // A row of the server's saved payment data; nothing under the same two conditions.
    static std::optional<OfflinePagamentoRecord> fromPagamentosDadosMap(const JsonObject& row);
    // The payee map a queued purchase keeps under "payment".
    JsonObject toPayloadMap() const;
    // The reverse; nothing only for an id that does not parse or is 0 (local ids are kept).
    static std::optional<OfflinePagamentoRecord> fromPayloadMap(const JsonObject& map);
    // The display key type as the server names it; anything unknown is "celular".
    static QString mapPixTypeToApi(const std::optional<QString>& displayType);
    // The receipt with this payee's key or account; unchanged without payment data.
    CouponData applyPaymentToCoupon(const CouponData& coupon) const;

    bool operator==(const OfflinePagamentoRecord&) const = default;
};

}  // namespace vk
