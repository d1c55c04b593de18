#include "presentation/features/orders/utils/orders_quantities_rules.h"

#include "core/json/json.h"
#include "core/json/json_readers.h"

#include <algorithm>
#include <cmath>

namespace vk::orders_quantities {

namespace orders_quantities_detail {

// A number as it is; a text with "," turned into "." and parsed ("1.234,5" does not parse: 0).
double toDouble(const Json* value) {
    if (!value) return 0.0;
    if (value->is_number()) return value->get<double>();
    if (value->is_string()) {
        QString text = toQString(value->get<std::string>());
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0.0;
    }
    return 0.0;
}

qint64 toInt(const Json* value) {
    if (!value) return 0;
    if (value->is_number_integer()) return value->get<qint64>();
    if (value->is_number()) {
        const double d = value->get<double>();
        return std::isfinite(d) && std::fabs(d) < 9e18 ? qint64(std::trunc(d)) : 0;
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 n = toQString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

const Json* member(const JsonObject& o, const char* key) {
    const Json& j = o.json();
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace orders_quantities_detail

QString statusMode(FilteredQuantityMode mode) {
    return mode == FilteredQuantityMode::sale ? QStringLiteral("sale") : QStringLiteral("purchase");
}

QuantitiesSummary parseQuantities(const JsonObject& quantities, const JsonObject& summary,
                                  FilteredQuantityMode mode) {
    namespace d = orders_quantities_detail;
    QuantitiesSummary out;
    const Json* data = d::member(quantities, "data");
    if (data && !data->is_array()) return out;
    if (data) {
        for (const Json& item : *data) {
            if (!item.is_object()) continue;
            const JsonObject row(item);
            const Json* name = d::member(row, "material");
            if (!name) name = d::member(row, "name");
            const QString material = name ? json::textForm(*name).trimmed() : QString();
            const Json* qty = d::member(row, "quantity");
            if (!qty) qty = d::member(row, "quantidade");
            const double quantity = d::toDouble(qty);
            if (!material.isEmpty() && quantity > 0) out.rows.append(MaterialQuantityRow{material, quantity});
        }
    }
    std::stable_sort(
        out.rows.begin(), out.rows.end(),
        [](const MaterialQuantityRow& a, const MaterialQuantityRow& b) { return a.quantity > b.quantity; });
    const double serverWeight = d::toDouble(d::member(quantities, "totalWeight"));
    if (serverWeight > 0) {
        out.totalWeight = serverWeight;
    } else {
        for (const MaterialQuantityRow& r : std::as_const(out.rows)) out.totalWeight += r.quantity;
    }
    const Json* value =
        d::member(summary, mode == FilteredQuantityMode::sale ? "total_vendas" : "total_compras");
    if (!value) value = d::member(summary, "total_geral");
    out.totalValue = d::toDouble(value);
    const Json* profit = d::member(summary, "lucro_aproximado");
    out.profit = profit && profit->is_number() ? profit->get<double>()
                                               : d::toDouble(d::member(summary, "total_vendas")) -
                                                     d::toDouble(d::member(summary, "total_compras"));
    const Json* count = d::member(summary, "order_count");
    if (!count) count = d::member(summary, "orderCount");
    out.orderCount = d::toInt(count);
    out.matchedOrders = d::toInt(d::member(quantities, "matchedOrders"));
    return out;
}

std::pair<QDateTime, QDateTime> orderedRange(const QDateTime& start, const QDateTime& end) {
    return start > end ? std::make_pair(end, start) : std::make_pair(start, end);
}

std::optional<QString> userFilter(bool ownOrdersOnly, const std::optional<QString>& login) {
    if (!ownOrdersOnly) return std::nullopt;
    return login;
}

}  // namespace vk::orders_quantities
