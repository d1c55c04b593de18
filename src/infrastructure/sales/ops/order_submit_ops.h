#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vk {

struct PurchaseLine;
struct SaleLine;
struct PartnerLine;
struct OrderSubmissionResult;
struct InsertedOrderItem;
class JsonObject;

// Payee and payout data of a purchase: a registered payee, or PIX / bank data typed in.
struct PurchasePayeeData {
    std::optional<qint64> pagamentoId;
    std::optional<QString> pixName;
    std::optional<QString> pixKey;
    std::optional<QString> pixKeyType;
    std::optional<QString> pixContact;
    std::optional<QString> cpfCnpj;
    std::optional<QString> bankName;
    std::optional<QString> bankCode;
    std::optional<QString> agency;
    std::optional<QString> account;
    std::optional<QString> accountType;
    std::optional<QString> bankContact;  // the payee's phone
    // The payee who brought the material, when not the payee.
    std::optional<qint64> responsavelTrouxePagamentoId;
};

// The optional parts of a purchase submission.
struct PurchaseSubmitExtras {
    std::optional<QString> authCode;          // a code the order already has (offline receipt)
    std::optional<QString> balanceiroCodigo;  // weigher-station operation the purchase comes from
    std::optional<QString> offlineUuid;       // the offline record being sent
};

// Changes to an order's payee and payout data.
struct OrderPaymentDataChange {
    std::optional<qint64> pagamentoId;
    std::optional<QString> pixName;
    std::optional<QString> pixKey;
    std::optional<QString> pixKeyType;
    std::optional<QString> pixContact;
    std::optional<QString> pixCpfCnpj;
    std::optional<QString> bankName;
    std::optional<QString> bankCode;
    std::optional<QString> bankAgency;
    std::optional<QString> bankAccount;
    std::optional<QString> bankAccountType;
    std::optional<QString> paymentType;  // "pix" or "banco"
    // A switch of payout kind: the other kind's fields go as empty texts, so that the order
    // does not keep an old PIX key beside a new account (or the reverse).
    bool clearOtherKind = false;
    std::optional<qint64> responsavelTrouxePagamentoId;
    bool clearResponsavelTrouxe = false;
};

// Purchase, sale and partner submission, order edits and payment data.
// Submissions throw ApiError for refused lines (before any request), ProvisionalRequiredException
// when the server asks the operator to confirm, and let the client's HttpError through.
class SalesOrderSubmitOps : public virtual SalesDataSourceCore {
  public:
    // Every attempt of one purchase must pass the same idempotency key.
    QCoro::Task<OrderSubmissionResult> submitPurchase(QString supplierName, qint64 supplierId,
                                                      QList<PurchaseLine> lines, QDateTime timestamp,
                                                      std::optional<QString> idempotencyKey,
                                                      bool restrictedMode, PurchasePayeeData payee,
                                                      PurchaseSubmitExtras extras = {});

    QCoro::Task<OrderSubmissionResult> submitSale(QString clientName, qint64 clientId, QList<SaleLine> lines,
                                                  QDateTime timestamp, std::optional<QString> idempotencyKey,
                                                  bool allowNegativeStock,
                                                  std::optional<QString> balanceiroCodigo,
                                                  std::optional<QDateTime> dueDate,
                                                  std::optional<int> prazoDias, bool isPermuta);

    QCoro::Task<OrderSubmissionResult> submitPartnerTransaction(
        QString partnerName, double share, QList<PartnerLine> lines, QList<JsonObject> expenses,
        JsonObject simulation, std::optional<qint64> orderNumber, std::optional<QDateTime> timestamp);

    // Partner names.
    QCoro::Task<ReadResult<QStringList>> fetchPartners();
    QCoro::Task<bool> upsertPartner(QString name);

    // Edits of a stored order: true when saved, false when refused; ApiError for refused lines
    // and for a barter already deducted, ProvisionalRequiredException to confirm (stock).
    QCoro::Task<bool> updatePurchaseOrder(QString orderNumber, QString supplierName, qint64 supplierId,
                                          QList<PurchaseLine> lines, PurchasePayeeData payee);
    QCoro::Task<bool> updateSaleOrder(QString clientName, qint64 clientId, QList<SaleLine> lines,
                                      QString orderNumber, bool allowNegativeStock = false,
                                      bool isPermuta = false);

    QCoro::Task<bool> updateOrderPaymentData(QString orderNumber, OrderPaymentDataChange change);

    // The item lines of a stored order, by position; the failure when they could not be read.
    QCoro::Task<ReadResult<QList<InsertedOrderItem>>> resolveInsertedItemsFromOrder(qint64 orderNumber);

    // Fills missing material ids from the catalogue by material name.
    QCoro::Task<QList<PurchaseLine>> resolvePurchaseMaterialIds(QList<PurchaseLine> lines);
};

}  // namespace vk
