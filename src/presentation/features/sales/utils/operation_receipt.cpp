/*
 * Assembles the data of a purchase or sale receipt from the sales snapshot and the result of its
 * submission. fetchCouponExtras reads the order for an authentication code and a counterparty
 * name, the kind of optional values buildOperationCouponData accepts. In these fallback chains a
 * blank text counts as missing, so the next source takes over. The coupon action helpers translate
 * one choice between enum, name and wheel position and must agree with each other.
 */
#include "presentation/features/sales/utils/operation_receipt.h"
#include "services/cupom/coupon_builder.h"

#include "infrastructure/sales/ops/order_read_ops.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QDebug>

#include <exception>
#include <vector>

namespace vk {

namespace operation_receipt_detail {

// Makes blank and missing the same case, so callers can chain fallbacks with a plain test.
std::optional<QString> nonBlank(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QString variantText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    return value.toString();
}

// Purchase and sale lines carry the same fields a receipt line needs.
template <typename Line>
void appendLines(CouponData& data, const QList<Line>& lines, const std::vector<MaterialItem>& catalogue,
                 const std::function<QString(double)>& money, bool showTaraImpureza) {
    for (const Line& line : lines) {
        // A line without a material id still passes its name, which leaves the unit lookup
        // something to go by.
        const std::optional<int> id =
            line.materialId ? std::optional<int>(static_cast<int>(*line.materialId)) : std::nullopt;
        const QString unit = resolveMaterialUnitFromCatalog(catalogue, id, line.material);
        CouponLine out;
        out.description = line.material;
        out.quantityLabel = formatDisplayQuantityDouble(line.quantity) + QLatin1Char(' ') + unit;
        out.unitPriceLabel = money(line.unitPrice);
        // Multiplied before formatting, so 2.5 at 4.10 formats the product 10.25 and not a figure
        // built from the printed labels.
        out.totalLabel = money(line.quantity * line.unitPrice);
        // With the flag off, detail stays as CouponLine initialises it.
        if (showTaraImpureza) {
            out.detail = itemPesoDescontoCupomDetail(
                line.descontoPeso, [](double v) { return formatDisplayQuantityDouble(v); }, line.pesoBruto,
                line.tipoDesconto, unit);
        }
        data.lines.append(out);
    }
}

}  // namespace operation_receipt_detail

QString couponActionName(CouponAction action) {
    switch (action) {
        case CouponAction::print:
            return QStringLiteral("print");
        case CouponAction::none:
            return QStringLiteral("none");
        // Leaves the switch for the shared return, so a value outside the enum also reads as
        // preview. Having no default lets the compiler warn when a new action is not handled.
        case CouponAction::preview:
            break;
    }
    return QStringLiteral("preview");
}

CouponAction couponActionFromName(const std::optional<QString>& name) {
    // An empty optional equals no text, so a missing name falls through to preview. The match is
    // exact: "Print" gives preview too.
    if (name == QStringLiteral("print")) return CouponAction::print;
    if (name == QStringLiteral("none")) return CouponAction::none;
    return CouponAction::preview;
}

QStringList couponActionWheelLabels() {
    // The order is a contract with the two index functions below: 0 is preview, 1 is print and 2
    // is none. Moving a label without changing both would select the wrong action.
    return {QStringLiteral("Visualizar"), QStringLiteral("Imprimir"), QStringLiteral("Nenhum")};
}

int couponActionWheelIndex(CouponAction action) {
    switch (action) {
        case CouponAction::print:
            return 1;
        case CouponAction::none:
            return 2;
        case CouponAction::preview:
            break;
    }
    return 0;
}

CouponAction couponActionFromWheelIndex(int index) {
    // Any index other than 1 or 2 gives preview, including the -1 often used for no selection.
    if (index == 1) return CouponAction::print;
    if (index == 2) return CouponAction::none;
    return CouponAction::preview;
}

CouponExtras couponExtrasFromOrder(const std::optional<JsonObject>& order) {
    namespace d = operation_receipt_detail;
    CouponExtras extras;
    if (!order) return extras;
    const QVariant headerValue = order->variant("header");
    // An order whose header is not an object gives empty extras, not an error.
    if (headerValue.typeId() != QMetaType::QVariantMap) return extras;
    const QVariantMap header = headerValue.toMap();
    // The keys are tried in this order and a blank value is passed over: with "authenticationCode"
    // blank and "auth_code" holding "A1", the result is "A1". The name loop below follows a
    // different rule.
    for (const char* key : {"authenticationCode", "authentication_code", "authCode", "auth_code",
                            "codigoAutenticacao", "codigo_autenticacao"}) {
        if (std::optional<QString> code =
                d::nonBlank(d::variantText(header.value(QString::fromLatin1(key))))) {
            extras.authenticationCode = code;
            break;
        }
    }
    // The first name key present with a value decides, even when that value is blank.
    for (const char* key : {"clientName", "supplier", "partner"}) {
        const QVariant value = header.value(QString::fromLatin1(key));
        if (!value.isValid() || value.isNull()) continue;
        extras.counterpartyName = d::nonBlank(value.toString());
        break;
    }
    return extras;
}

QCoro::Task<CouponExtras> fetchCouponExtras(SalesOrderReadOps& orders, qint64 orderNumber) {
    // The try also covers the co_await, so an exception thrown while reading is logged and the
    // caller gets empty extras. A failed read cannot stop the receipt.
    try {
        // The receipt prints from the submission's own data; what the order read adds (payee and
        // operator names) is left out when it could not be read, and the log says so.
        const ReadResult<std::optional<JsonObject>> order =
            co_await orders.fetchOrder(QString::number(orderNumber));
        // Logged without returning early: valueOr below turns the failed read into a missing
        // order, and that gives empty extras.
        if (!order) qDebug().noquote() << "SalesShellScreen: pedido nao lido para o cupom:" << order.error();
        // Shown only: printed on the receipt, which leaves out the names the order would add
        co_return couponExtrasFromOrder(order.valueOr(std::nullopt));
    } catch (const std::exception& e) {
        qDebug().noquote() << "SalesShellScreen: erro ao recuperar dados do pedido:" << e.what();
    } catch (...) {
        qDebug().noquote() << "SalesShellScreen: erro ao recuperar dados do pedido: erro desconhecido";
    }
    co_return CouponExtras{};
}

QString ensureAuthenticationCode(const std::optional<QString>& code, qint64 orderNumber) {
    // A positive order number wins over any code: 1042 with "A1" gives "1042", while 0 with " A1 "
    // gives "A1". Without either, the result is an empty text.
    if (orderNumber > 0) return QString::number(orderNumber);
    return code.value_or(QString()).trimmed();
}

std::optional<QString> resolveCouponLogoPath(const CouponCompanyStyle& style) {
    return operation_receipt_detail::nonBlank(style.logoPath.value_or(QString()));
}

std::optional<QString> resolveCouponOperatorName(const std::optional<UserAccount>& user) {
    if (!user) return std::nullopt;
    // A user with a blank display name counts as no operator.
    return operation_receipt_detail::nonBlank(user->displayName());
}

CouponData buildOperationCouponData(const SalesState& snapshot, CouponOperation operation,
                                    const OrderSubmissionResult& result,
                                    const std::function<QString(double)>& money,
                                    const std::optional<QString>& authenticationCode,
                                    const std::optional<QString>& counterpartyName,
                                    const std::optional<QString>& operatorName,
                                    const CouponCompanySide& company, bool showTaraImpureza) {
    namespace d = operation_receipt_detail;
    const bool purchase = operation == CouponOperation::purchase;
    const QString kind = purchase ? QStringLiteral("compra") : QStringLiteral("venda");
    CouponData data;
    // The first company line becomes the name and the others stay header lines, so of three lines
    // one is the name and two follow it. With no lines a fixed name is used.
    data.companyName =
        company.headerLines.isEmpty() ? QStringLiteral("Varkendal Desktop") : company.headerLines.first();
    if (company.headerLines.size() >= 2) data.headerLines = company.headerLines.mid(1);
    data.companyStyle = company.style;
    data.logoPath = resolveCouponLogoPath(company.style);
    data.transactionLabel = normalizeTransactionLabel(result.type, kind);
    data.orderNumber = QString::number(result.orderNumber);
    data.timestamp = result.timestamp;

    // Converted once here to the vector type appendLines takes, so the material list is not copied
    // again for each line.
    const std::vector<MaterialItem> catalogue(snapshot.materials.begin(), snapshot.materials.end());
    if (purchase) {
        d::appendLines(data, snapshot.purchases, catalogue, money, showTaraImpureza);
        // A total of exactly 0.0 is taken as not given, and the sum of the snapshot's own lines is
        // used instead. The sale branch does the same.
        data.total = result.total == 0.0 ? snapshot.purchaseTotal() : result.total;
    } else {
        d::appendLines(data, snapshot.sales, catalogue, money, showTaraImpureza);
        data.total = result.total == 0.0 ? snapshot.saleTotal() : result.total;
    }
    // Must run after appendLines, because a result without a count of at least 1 falls back to the
    // number of receipt lines.
    data.itemCount =
        result.itemCount >= 1 ? static_cast<int>(result.itemCount) : static_cast<int>(data.lines.size());

    data.counterpartyLabel = purchase ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente");
    const std::optional<QString>& selected = purchase ? snapshot.selectedSupplier : snapshot.selectedClient;
    // The name passed in comes first, then the party selected in the snapshot, then a fixed text,
    // so the receipt has a counterparty even when both are blank.
    if (std::optional<QString> name = d::nonBlank(counterpartyName.value_or(QString())))
        data.counterpartyName = name;
    else if (std::optional<QString> chosen = d::nonBlank(selected.value_or(QString())))
        data.counterpartyName = chosen;
    else
        data.counterpartyName = QStringLiteral("Não informado");
    // The order number outranks both codes. In the last branch it is known not to be positive, so
    // ensureAuthenticationCode only trims the result's own code, and the field may end up empty.
    if (result.orderNumber > 0)
        data.authenticationCode = QString::number(result.orderNumber);
    else if (std::optional<QString> code = d::nonBlank(authenticationCode.value_or(QString())))
        data.authenticationCode = code;
    else
        data.authenticationCode = ensureAuthenticationCode(result.authenticationCode, result.orderNumber);
    data.footerMessage = buildCouponFooterMessage(kind);
    data.operatorName = operatorName;
    return data;
}

CouponData buildSaleCouponData(const SalesState& snapshot, const OrderSubmissionResult& result,
                               const std::function<QString(double)>& money,
                               const std::optional<QString>& authenticationCode,
                               const std::optional<QString>& counterpartyName,
                               const std::optional<QString>& operatorName, const CouponCompanySide& company,
                               bool showTaraImpureza) {
    CouponData data =
        buildOperationCouponData(snapshot, CouponOperation::sale, result, money, authenticationCode,
                                 counterpartyName, operatorName, company, showTaraImpureza);
    // Set after the shared builder, which does not touch these two flags, so they are specific to
    // sale receipts.
    data.pixIncludeAmountInQr = false;
    data.pixIncludeOrderTxidInQr = true;
    return data;
}

}  // namespace vk
