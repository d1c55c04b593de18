/*
 * Turns raw purchase rows into a ranking of payees, and the item rows of chosen orders into totals
 * per material. groupClientAnalysis also fills ordersByGroup, whose lists of order numbers are
 * what materialRows takes to find the items. Rows may spell a field in several ways, so both read
 * through helpers that try the keys in order of preference. No state is kept between calls.
 */
#include "presentation/features/orders/utils/orders_client_analysis_rules.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "presentation/features/orders/utils/orders_list_rules.h"

#include <algorithm>
#include <cmath>

namespace vk::orders_client_analysis {

namespace orders_client_analysis_detail {

// Stands for every missing or placeholder name, so that such rows without a payee id fall into one
// group instead of one per spelling.
const QString kUnknown = QStringLiteral("Não identificado");

// A key that is missing, null or blank gives way to the next one; the result is trimmed, the
// fallback too.
QString firstNotEmpty(const JsonObject& row, std::initializer_list<const char*> keys,
                      const QString& fallback = {}) {
    const Json& o = row.json();
    if (o.is_object()) {
        for (const char* key : keys) {
            const auto it = o.find(key);
            if (it == o.end() || it->is_null()) continue;
            const QString text = json::textForm(*it).trimmed();
            if (!text.isEmpty()) return text;
        }
    }
    return fallback.trimmed();
}

// Unlike firstNotEmpty, the first key that is present and not null settles the result: if its
// value cannot be read as a number the answer is 0, and later keys are not tried.
double numberOf(const JsonObject& item, std::initializer_list<const char*> keys) {
    const Json& o = item.json();
    if (!o.is_object()) return 0.0;
    for (const char* key : keys) {
        const auto it = o.find(key);
        if (it == o.end() || it->is_null()) continue;
        return json::readNumber(*it).value_or(0.0);
    }
    return 0.0;
}

// An integer is taken as it is; anything else goes through its text, so "42" gives 42. Text that
// is no whole number gives 0, which the grouping treats as no payee.
qint64 payeeId(const JsonObject& row) {
    const Json& o = row.json();
    const auto it = o.find("pagamentoId");
    if (it != o.end() && it->is_number_integer()) return it->get<qint64>();
    const QString text = firstNotEmpty(row, {"pagamentoId", "pagamento_id"});
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? id : 0;
}

}  // namespace orders_client_analysis_detail

bool isUnknownClientName(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n.isEmpty() || n == u"não identificado" || n == u"nao identificado" || n == u"null";
}

// Each row goes to the group of its payee id or, without a positive id, of its counterpart's
// lower-cased name. Rows without an order number are skipped before anything is counted.
ClientAnalysis groupClientAnalysis(const QList<JsonObject>& rows, const std::optional<QString>& ownLogin) {
    namespace d = orders_client_analysis_detail;
    ClientAnalysis out;
    QHash<QString, ClientAnalysisEntry> groups;
    QStringList order;
    for (const JsonObject& row : rows) {
        const QString number = d::firstNotEmpty(row, {"orderNumber", "numero_pedido"});
        if (number.isEmpty()) continue;
        if (ownLogin) {
            const QString user = d::firstNotEmpty(row, {"usuario", "username"});
            if (!orders_list::sameUser(user, *ownLogin)) continue;
        }
        QString counterpart = d::firstNotEmpty(
            row, {"clientName", "nome_cliente", "supplier", "fornecedor", "partner", "socio"}, d::kUnknown);
        if (isUnknownClientName(counterpart)) counterpart = d::kUnknown;
        const qint64 pid = d::payeeId(row);
        const QString client = d::firstNotEmpty(row, {"clientName", "nome_cliente"}, counterpart);
        const QString pix = d::firstNotEmpty(row, {"pixKey", "chave_pix", "pix"});
        out.orderInfo.insert(number, OrderInfo{counterpart, pix, QString::number(pid)});
        ++out.ordersRead;
        // The prefixes keep the two kinds of key apart: id 7 gives "pid:7", while a counterpart
        // named "7" without an id gives "pid:unknown:7".
        const QString key = pid > 0 ? QStringLiteral("pid:") + QString::number(pid)
                                    : QStringLiteral("pid:unknown:") + counterpart.toLower();
        auto it = groups.find(key);
        if (it == groups.end()) {
            it = groups.insert(key, ClientAnalysisEntry{{}, 0, key, {}, counterpart});
            order << key;
        }
        ++it->count;
        if (pid > 0) {
            // With a payee id the last row read names the group, while the first PIX key that is
            // not empty stays. firstCounterpartName keeps the first row's name, so visibleRows can
            // still find the group by it.
            it->displayName = isUnknownClientName(client) ? d::kUnknown : client;
            if (it->pixKey.isEmpty()) it->pixKey = pix;
        } else {
            it->displayName = counterpart;
            it->firstCounterpartName = counterpart;
        }
        out.ordersByGroup[key].append(number);
    }
    // The hash has no order of its own; walking the keys as first seen gives the stable sort below
    // a fixed start, so full ties keep the order of the rows.
    for (const QString& key : std::as_const(order)) out.entries.append(groups.value(key));
    std::stable_sort(out.entries.begin(), out.entries.end(),
                     [](const ClientAnalysisEntry& a, const ClientAnalysisEntry& b) {
                         if (a.count != b.count) return a.count > b.count;
                         return a.displayName.toLower() < b.displayName.toLower();
                     });
    return out;
}

// Matches any part of the three texts without regard to case and keeps the ranking; a blank filter
// returns every entry.
QList<ClientAnalysisEntry> visibleRows(const QList<ClientAnalysisEntry>& entries, const QString& filter) {
    const QString q = filter.trimmed().toLower();
    if (q.isEmpty()) return entries;
    QList<ClientAnalysisEntry> out;
    for (const ClientAnalysisEntry& e : entries)
        if (e.pixKey.toLower().contains(q) || e.displayName.toLower().contains(q) ||
            e.firstCounterpartName.toLower().contains(q))
            out.append(e);
    return out;
}

// Merges the items of all given orders by material name, compared exactly, so a different case
// makes another row. An order with no entry in the map adds nothing.
ClientMaterials materialRows(const QStringList& orders,
                             const QMap<QString, QList<JsonObject>>& itemsByOrder) {
    namespace d = orders_client_analysis_detail;
    ClientMaterials out;
    // Holds positions, not pointers: appending to out.rows may move the rows in memory.
    QHash<QString, qsizetype> index;
    for (const QString& number : orders) {
        // Read in place: a copied list would be detached by the loop, copying every item.
        const auto found = itemsByOrder.constFind(number);
        if (found == itemsByOrder.constEnd()) continue;
        for (const JsonObject& item : *found) {
            const QString name = d::firstNotEmpty(item, {"material", "name", "descricao", "description"});
            if (name.isEmpty()) continue;
            const double quantity = d::numberOf(item, {"quantity", "quantidade"});
            // Written as a negation so that NaN is dropped along with zero and negative
            // quantities; the division further down relies on this.
            if (!(quantity > 0)) continue;
            const double unit =
                d::numberOf(item, {"purchaseUnitPrice", "purchase_price", "unitPrice", "unit_price", "valor",
                                   "valor_unitario", "preco_unitario", "preco"});
            const double sale =
                d::numberOf(item, {"saleUnitPrice", "salePrice", "preco_venda", "valor_venda"});
            double line = d::numberOf(item, {"total", "line_total", "valor_total"});
            // A line total sent with the item is preferred; quantity times price only fills in
            // when it is missing or not positive.
            if (!(line > 0)) line = quantity * unit;
            auto it = index.constFind(name);
            if (it == index.constEnd()) {
                it = index.insert(name, out.rows.size());
                out.rows.append(ClientMaterialRow{name});
            }
            ClientMaterialRow& row = out.rows[*it];
            row.quantity += quantity;
            row.total += line;
            if (sale > 0) {
                // Without a unit price the cost is derived from the line: 10 kg with a total of 50
                // cost 5 each, so a sale price of 7 adds (7 - 5) * 10 = 20. An item without a sale
                // price adds nothing to the profit, though its quantity and total still count.
                const double cost = unit > 0 ? unit : (line > 0 ? line / quantity : 0.0);
                row.profit += (sale - cost) * quantity;
            }
        }
    }
    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const ClientMaterialRow& a, const ClientMaterialRow& b) {
                         if (a.total != b.total) return a.total > b.total;
                         return a.quantity > b.quantity;
                     });
    for (const ClientMaterialRow& r : std::as_const(out.rows)) {
        out.quantity += r.quantity;
        out.total += r.total;
        out.profit += r.profit;
    }
    return out;
}

QString quantityText(double kg) {
    return fmt::number(kg, 2) + QStringLiteral(" kg");
}

QString moneyText(double value, bool restricted) {
    return restricted ? QStringLiteral("••••••") : fmt::money(value);
}

QString pixText(const QString& pix, bool restricted) {
    // Tested before the mask, so a missing key shows "-" in the restricted view too.
    if (pix.trimmed().isEmpty()) return QStringLiteral("-");
    return restricted ? QStringLiteral("••••••") : pix;
}

}  // namespace vk::orders_client_analysis
