#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/trade_lines.h"
#include "presentation/features/sales/state/sale_finalize_state.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vk {

struct SalesState;

// The checks a sale goes through before it is sent, and the texts of its outcome.
namespace SaleFinalizeRules {

inline constexpr double kDivergenceTolerance = 0.009;

// The line's catalogue material: by id, else by name (trimmed, case ignored).
std::optional<MaterialItem> resolveMaterialForSaleLine(const SalesState& state, const SaleLine& line);
// Lines whose unit price is more than 0.009 away from a sale price above 0, in line order.
QList<SalePriceDivergence> collectSalePriceDivergences(const SalesState& state);
// The listed lines of the divergence question (ten at most, then the count of the rest).
QStringList divergenceLines(const QList<SalePriceDivergence>& divergences,
                            const std::function<QString(double)>& money);
// With the switch on: six lines, or four with a client.
bool requiresSaleFinalizeChecklist(const SalesState& state, bool checklistEnabled);
// The question when the purchase has a supplier other than the sale's client; none otherwise.
std::optional<QString> mixedCounterpartyMessage(const SalesState& state);

// The shortages the server listed under "warnings".
QList<SaleStockShortage> parseStockShortages(const QVariantMap& answer);
// "- material: falta 12.50" per shortage, one a line.
QString stockShortageText(const QList<SaleStockShortage>& shortages);

// The success message of a registered sale, before any receipt sentence.
QString saleSuccessMessage(qint64 orderNumber, bool isPermuta,
                           const std::optional<QString>& authenticationCode);
QString saleRetrySuccessMessage(qint64 orderNumber, const std::optional<QString>& authenticationCode);

}  // namespace SaleFinalizeRules

}  // namespace vk
