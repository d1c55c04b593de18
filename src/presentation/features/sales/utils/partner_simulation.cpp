#include "presentation/features/sales/utils/partner_simulation.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "services/cupom/coupon_builder.h"

#include "core/json/json.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/operation_receipt.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <algorithm>
#include <vector>

namespace vk {

namespace partner_simulation_detail {

std::optional<QString> naoVazio(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

}  // namespace partner_simulation_detail

namespace psd = partner_simulation_detail;

const QStringList& partnerExpenseTypes() {
    static const QStringList types{QStringLiteral("Combustível"), QStringLiteral("Refeição"),
                                   QStringLiteral("Manutenção"),  QStringLiteral("Pedágio"),
                                   QStringLiteral("Hotel"),       QStringLiteral("Frete"),
                                   QStringLiteral("Outros")};
    return types;
}

QString partnerExpenseInvalidMessage() {
    return QStringLiteral("Informe descrição e valor maior que zero.");
}

std::optional<PartnerExpenseEntry> partnerExpenseFromInput(const QString& type, const QString& description,
                                                           const QString& value,
                                                           const std::optional<QString>& existingId,
                                                           const std::function<QString()>& newId) {
    const QString trimmed = description.trimmed();
    const double amount = parseToDouble(value);
    if (trimmed.isEmpty() || !(amount > 0)) return std::nullopt;
    PartnerExpenseEntry entry;
    entry.id = existingId ? *existingId : (newId ? newId() : QString());
    entry.type = partnerExpenseTypes().contains(type) ? type : partnerExpenseTypes().first();
    entry.description = trimmed;
    entry.amount = amount;
    return entry;
}

QList<PartnerExpenseEntry> upsertPartnerExpense(QList<PartnerExpenseEntry> expenses,
                                                const PartnerExpenseEntry& entry) {
    for (PartnerExpenseEntry& e : expenses)
        if (e.id == entry.id) {
            e = entry;
            return expenses;
        }
    expenses.append(entry);
    return expenses;
}

PartnerSimulationTotals computePartnerSimulation(const QList<PartnerLine>& lines, double share,
                                                 const QList<PartnerExpenseEntry>& expenses) {
    PartnerSimulationTotals t;
    for (const PartnerLine& l : lines) {
        t.purchaseTotal += l.quantity * l.purchaseUnitPrice;
        t.saleTotal += l.quantity * l.saleUnitPrice;
    }
    t.grossProfit = t.saleTotal - t.purchaseTotal;
    for (const PartnerExpenseEntry& e : expenses) t.expensesTotal += e.amount;
    t.netProfit = t.saleTotal - t.purchaseTotal - t.expensesTotal;
    t.partnerAmount = t.netProfit > 0 ? share * t.netProfit : 0.0;
    t.companyAmount = t.netProfit - t.partnerAmount;
    t.effectiveCostTotal = t.purchaseTotal + t.expensesTotal + t.partnerAmount;
    return t;
}

QHash<QString, double> partnerLineEffectiveCosts(const QList<PartnerLine>& lines,
                                                 const PartnerSimulationTotals& totals) {
    double gross = 0.0;
    for (const PartnerLine& l : lines)
        gross += l.quantity * l.saleUnitPrice - l.quantity * l.purchaseUnitPrice;
    QHash<QString, double> costs;
    for (const PartnerLine& l : lines) {
        const double purchase = l.quantity * l.purchaseUnitPrice;
        const double lineProfit = l.quantity * l.saleUnitPrice - purchase;
        costs.insert(
            l.id, gross > 0 ? purchase + (lineProfit / gross) * (totals.expensesTotal + totals.partnerAmount)
                            : purchase);
    }
    return costs;
}

QList<JsonObject> partnerExpensesPayload(const QList<PartnerExpenseEntry>& expenses) {
    QList<JsonObject> out;
    for (const PartnerExpenseEntry& e : expenses) {
        Json item = Json::object();
        item["type"] = toStd(e.type);
        item["description"] = toStd(e.description);
        item["amount"] = e.amount;
        out.append(JsonObject(std::move(item)));
    }
    return out;
}

JsonObject buildPartnerSimulationPayload(double share, const QList<PartnerExpenseEntry>& expenses,
                                         const PartnerSimulationTotals& totals) {
    Json payload = Json::object();
    Json list = Json::array();
    for (const JsonObject& e : partnerExpensesPayload(expenses)) list.push_back(e.json());
    payload["expenses"] = std::move(list);
    Json division = Json::object();
    division["shareFraction"] = share;
    division["sharePercent"] = share * 100;
    division["purchaseTotal"] = totals.purchaseTotal;
    division["saleTotal"] = totals.saleTotal;
    division["grossProfit"] = totals.grossProfit;
    division["expensesTotal"] = totals.expensesTotal;
    division["netProfit"] = totals.netProfit;
    division["partnerShareAmount"] = totals.partnerAmount;
    division["companyShareAmount"] = totals.companyAmount;
    division["effectiveCostTotal"] = totals.effectiveCostTotal;
    payload["division"] = std::move(division);
    return JsonObject(std::move(payload));
}

QString partnerSharePercentText(double share) {
    return num::editableQuantity(share * 100, 1);
}

double partnerShareFromPercentText(const QString& text) {
    return std::clamp(parseToDouble(text) / 100.0, 0.0, 1.0);
}

CouponData buildPartnerCouponData(const SalesState& snapshot, const OrderSubmissionResult& result,
                                  const PartnerSimulationTotals& recorded,
                                  const std::function<QString(double)>& money,
                                  const std::optional<QString>& authenticationCode,
                                  const std::optional<QString>& counterpartyName,
                                  const std::optional<QString>& operatorName,
                                  const CouponCompanySide& company) {
    CouponData data;
    data.companyName =
        company.headerLines.isEmpty() ? QStringLiteral("Varkendal Desktop") : company.headerLines.first();
    if (company.headerLines.size() >= 2) data.headerLines = company.headerLines.mid(1);
    data.companyStyle = company.style;
    data.logoPath = resolveCouponLogoPath(company.style);
    data.transactionLabel = normalizeTransactionLabel(result.type, QStringLiteral("sociedade"));
    data.orderNumber = QString::number(result.orderNumber);
    data.timestamp = result.timestamp;
    data.total = result.total == 0.0 ? snapshot.partnerGrossProfit() : result.total;

    const std::vector<MaterialItem> catalogue(snapshot.materials.begin(), snapshot.materials.end());
    for (const PartnerLine& line : snapshot.partnerLines) {
        const std::optional<int> id =
            line.materialId ? std::optional<int>(static_cast<int>(*line.materialId)) : std::nullopt;
        CouponLine out;
        out.description = line.material;
        out.quantityLabel = formatDisplayQuantityDouble(line.quantity) + QLatin1Char(' ') +
                            resolveMaterialUnitFromCatalog(catalogue, id, line.material);
        out.unitPriceLabel = money(line.saleUnitPrice);
        out.totalLabel = money(line.quantity * line.saleUnitPrice - line.quantity * line.purchaseUnitPrice);
        out.detail = QStringLiteral("Compra: ") + money(line.purchaseUnitPrice) +
                     QStringLiteral(" | Venda: ") + money(line.saleUnitPrice);
        data.lines.append(out);
    }
    data.itemCount =
        result.itemCount > 0 ? static_cast<int>(result.itemCount) : static_cast<int>(data.lines.size());

    data.counterpartyLabel = QStringLiteral("Sócio");
    if (std::optional<QString> name = psd::naoVazio(counterpartyName.value_or(QString())))
        data.counterpartyName = name;
    else if (std::optional<QString> chosen = psd::naoVazio(snapshot.selectedPartner.value_or(QString())))
        data.counterpartyName = chosen;
    else
        data.counterpartyName = QStringLiteral("Não informado");
    if (result.orderNumber >= 1)
        data.authenticationCode = QString::number(result.orderNumber);
    else if (std::optional<QString> code = psd::naoVazio(authenticationCode.value_or(QString())))
        data.authenticationCode = code;
    else
        data.authenticationCode = ensureAuthenticationCode(result.authenticationCode, result.orderNumber);
    // The amounts the division sent to the server recorded, expenses deducted and no share of a
    // loss, so that receipt and order agree.
    data.footerMessage =
        appendCustomCouponFooterMessage(QStringLiteral("Lucro empresa: ") + money(recorded.companyAmount) +
                                        QStringLiteral(" | Sócio: ") + money(recorded.partnerAmount));
    data.operatorName = operatorName;
    data.pixIncludeAmountInQr = false;
    data.pixIncludeOrderTxidInQr = true;
    return data;
}

}  // namespace vk
