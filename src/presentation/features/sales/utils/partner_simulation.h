#pragma once

#include "core/json/json_object.h"
#include "domain/entities/order_submission.h"
#include "domain/entities/trade_lines.h"
#include "utils/coupon_shared.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vk {

struct SalesState;
struct CouponCompanySide;

// One expense of a partner operation (fuel, meals, tolls...). Kept only while the partner tab
// lives, never in drafts.
struct PartnerExpenseEntry {
    QString id;
    QString type;
    QString description;  // trimmed, never empty
    double amount = 0.0;  // greater than zero

    bool operator==(const PartnerExpenseEntry&) const = default;
};

// The expense types in the order the choice lists them; the first is the default.
const QStringList& partnerExpenseTypes();

// The expense the dialog's fields make, or none when the description is blank or the value
// (read as Brazilians type it) is not above zero. An existing id is kept; a new one comes
// from `newId`.
std::optional<PartnerExpenseEntry> partnerExpenseFromInput(const QString& type, const QString& description,
                                                           const QString& value,
                                                           const std::optional<QString>& existingId,
                                                           const std::function<QString()>& newId);
// "Informe descrição e valor maior que zero."
QString partnerExpenseInvalidMessage();
// The list with the entry in place of the one with its id, else appended at the end.
QList<PartnerExpenseEntry> upsertPartnerExpense(QList<PartnerExpenseEntry> expenses,
                                                const PartnerExpenseEntry& entry);

// The division of a partner operation. Nothing is rounded; only the display rounds. The
// partner never takes part in a loss.
struct PartnerSimulationTotals {
    double purchaseTotal = 0.0;
    double saleTotal = 0.0;
    double grossProfit = 0.0;
    double expensesTotal = 0.0;
    double netProfit = 0.0;
    double partnerAmount = 0.0;
    double companyAmount = 0.0;
    double effectiveCostTotal = 0.0;

    bool operator==(const PartnerSimulationTotals&) const = default;
};

PartnerSimulationTotals computePartnerSimulation(const QList<PartnerLine>& lines, double share,
                                                 const QList<PartnerExpenseEntry>& expenses);

// Each line's effective cost by line id: its purchase cost plus, while the lines' gross profit
// G is above zero, its share (line profit ÷ G) of the expenses and the partner's amount.
QHash<QString, double> partnerLineEffectiveCosts(const QList<PartnerLine>& lines,
                                                 const PartnerSimulationTotals& totals);

// The expenses as sent: {"type", "description", "amount"} per entry, in list order.
QList<JsonObject> partnerExpensesPayload(const QList<PartnerExpenseEntry>& expenses);
// {"expenses": [...], "division": {"shareFraction", "sharePercent", "purchaseTotal", "saleTotal",
// "grossProfit", "expensesTotal", "netProfit", "partnerShareAmount", "companyShareAmount",
// "effectiveCostTotal"}}.
JsonObject buildPartnerSimulationPayload(double share, const QList<PartnerExpenseEntry>& expenses,
                                         const PartnerSimulationTotals& totals);

// "Participação do sócio: 50.0%": the share in percent with one decimal and a point.
QString partnerSharePercentText(double share);
// The share typed in percent, read as Brazilians type it, as a fraction limited to 0..1.
double partnerShareFromPercentText(const QString& text);

// The receipt of a registered partner operation, from the trading state as it was before the
// submission. Its footer prints the division that was recorded: the simulation's company and
// partner amounts ("Lucro empresa: … | Sócio: …").
CouponData buildPartnerCouponData(const SalesState& snapshot, const OrderSubmissionResult& result,
                                  const PartnerSimulationTotals& recorded,
                                  const std::function<QString(double)>& money,
                                  const std::optional<QString>& authenticationCode,
                                  const std::optional<QString>& counterpartyName,
                                  const std::optional<QString>& operatorName,
                                  const CouponCompanySide& company);

}  // namespace vk
