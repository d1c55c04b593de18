#pragma once

#include "core/json/json_object.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// The client analysis tab's rules without a widget: who sold to the yard, grouped by payee,
// and what each brought.
namespace orders_client_analysis {

bool isUnknownClientName(const QString& name);

struct ClientAnalysisEntry {
    QString displayName;
    int count = 0;
    QString groupKey;
    QString pixKey;
    QString firstCounterpartName;
    bool operator==(const ClientAnalysisEntry&) const = default;
};

struct OrderInfo {
    QString client;
    QString pix;
    QString pagamentoId;
    bool operator==(const OrderInfo&) const = default;
};

struct ClientAnalysis {
    QList<ClientAnalysisEntry> entries;
    int ordersRead = 0;
    QHash<QString, QStringList> ordersByGroup;
    QHash<QString, OrderInfo> orderInfo;
};

// Groups the purchases by payee ("pid:<id>", else "pid:unknown:<name>"), ranked by order count.
// ownLogin set: only the rows of that operator count (the order list's own-orders rule); an
// empty one counts nothing.
ClientAnalysis groupClientAnalysis(const QList<JsonObject>& rows, const std::optional<QString>& ownLogin);

// The entries whose PIX key, name or first counterpart name holds the filter text.
QList<ClientAnalysisEntry> visibleRows(const QList<ClientAnalysisEntry>& entries, const QString& filter);

struct ClientMaterialRow {
    QString name;
    double quantity = 0.0;
    double total = 0.0;
    double profit = 0.0;
    bool operator==(const ClientMaterialRow&) const = default;
};
struct ClientMaterials {
    QList<ClientMaterialRow> rows;
    double quantity = 0.0;
    double total = 0.0;
    double profit = 0.0;
};
// The materials of the group's orders, by value then quantity, with the company's profit where
// a sale price is known.
ClientMaterials materialRows(const QStringList& orders, const QMap<QString, QList<JsonObject>>& itemsByOrder);

// "1.234,50 kg"; money and PIX keys masked in the restricted purchase mode.
QString quantityText(double kg);
QString moneyText(double value, bool restricted);
QString pixText(const QString& pix, bool restricted);

}  // namespace orders_client_analysis

}  // namespace vk
