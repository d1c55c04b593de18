#pragma once

#include "core/auth/user_account.h"
#include "core/json/json_object.h"
#include "domain/entities/order_submission.h"
#include "utils/coupon_shared.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesOrderReadOps;
struct SalesState;

// What to do with the receipt of a registered operation. It is remembered between sales by its
// name ("print", "preview", "none"); on the receipt wheels it sits at 0 "Visualizar",
// 1 "Imprimir", 2 "Nenhum".
enum class CouponAction { print, preview, none };
QString couponActionName(CouponAction action);
// "print" and "none" as named; anything else (nothing stored included) is a preview.
CouponAction couponActionFromName(const std::optional<QString>& name);
QStringList couponActionWheelLabels();
int couponActionWheelIndex(CouponAction action);
CouponAction couponActionFromWheelIndex(int index);

// The answer of the question asked before a receipt is previewed.
enum class PreviewReceiptChoice { whatsappText, pdfA4 };

// What the server says about a registered order for its receipt; both none when unknown.
struct CouponExtras {
    std::optional<QString> authenticationCode;
    std::optional<QString> counterpartyName;
    bool operator==(const CouponExtras&) const = default;
};

// The extras of an order read back: the first non-blank of the code keys of its header, and
// "clientName", else "supplier", else "partner" (the first present and not null; blank counts
// as none). An answer without a header gives empty extras.
CouponExtras couponExtrasFromOrder(const std::optional<JsonObject>& order);
// Reads the order back; any failure is logged and gives empty extras.
QCoro::Task<CouponExtras> fetchCouponExtras(SalesOrderReadOps& orders, qint64 orderNumber);

// A known order number is the code printed on the receipt; else the given code trimmed (empty
// without one).
QString ensureAuthenticationCode(const std::optional<QString>& code, qint64 orderNumber);
std::optional<QString> resolveCouponLogoPath(const CouponCompanyStyle& style);
// The logged-in user's full name, else the login; none without a user or a name.
std::optional<QString> resolveCouponOperatorName(const std::optional<UserAccount>& user);

// The company's side of a receipt: the header lines and the receipt style in force.
struct CouponCompanySide {
    QStringList headerLines;
    CouponCompanyStyle style;
};

// Which operation a receipt is of: it picks the lines, the counterparty and the texts.
enum class CouponOperation { purchase, sale };

// What the receipts of both operations carry, from the trading state as it was when the finalize
// began and the server's answer: the company side, the order and its code, the counterparty
// (the server's name, else the one chosen on the desk, else "Não informado") and the lines.
CouponData buildOperationCouponData(const SalesState& snapshot, CouponOperation operation,
                                    const OrderSubmissionResult& result,
                                    const std::function<QString(double)>& money,
                                    const std::optional<QString>& authenticationCode,
                                    const std::optional<QString>& counterpartyName,
                                    const std::optional<QString>& operatorName,
                                    const CouponCompanySide& company, bool showTaraImpureza);

// The receipt of a registered sale from the trading state as it was when the finalize began
// and the server's answer.
CouponData buildSaleCouponData(const SalesState& snapshot, const OrderSubmissionResult& result,
                               const std::function<QString(double)>& money,
                               const std::optional<QString>& authenticationCode,
                               const std::optional<QString>& counterpartyName,
                               const std::optional<QString>& operatorName, const CouponCompanySide& company,
                               bool showTaraImpureza);

}  // namespace vk
