#include "infrastructure/sales/orders_page_parser.h"

#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/time/api_date_time.h"

#include <QRegularExpression>

#include <algorithm>

namespace vk {

namespace {

// --- Page readers -----------------------------------------------------------------------------

QString asString(const Json& value) {
    if (value.is_null()) return {};
    return json::textForm(value).trimmed();
}

qint64 asInt(const Json& value) {
    if (value.is_null()) return 0;
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? static_cast<qint64>(d) : 0;
    }
    return json::parseIntText(json::textForm(value));
}

double asDouble(const Json& value) {
    if (value.is_null()) return 0.0;
    if (value.is_number()) return value.get<double>();
    bool ok = false;
    const double d =
        json::textForm(value).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// The day-first and year-first forms the server's older rows use, read leniently: any
// separators between the fields, nothing left over.
std::optional<QDateTime> lenientDateTime(const QString& text) {
    // Covers "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd" and their "dd/MM/yyyy"
    // twins in one pass (exact forms included); a page has hundreds of rows to read.
    static const QRegularExpression fields(
        QStringLiteral("^\\s*(\\d{1,4})\\D*?(\\d{1,2})\\D*?(\\d{1,4})(?:\\D+(\\d{1,2})\\D*?(\\d{1,2})(?:\\D*?"
                       "(\\d{1,2}))?)?\\s*$"));
    const auto m = fields.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int day = m.captured(3).toInt();
    if (m.captured(1).size() != 4) {
        if (m.captured(3).size() != 4) return std::nullopt;
        std::swap(year, day);
    }
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!time.isValid()) return std::nullopt;
    }
    return QDateTime(date, time);
}

std::optional<QDateTime> asDateTime(const Json& value) {
    if (const auto parsed = json::parseDateTime(value)) return parsed;
    if (value.is_null()) return std::nullopt;
    const QString text = json::textForm(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return lenientDateTime(text);
}

const Json* present(const Json& object, std::initializer_list<const char*> keys) {
    return json::firstPresent(object, keys);
}

Json orderRow(Json& r, std::optional<QDateTime>& date) {
    Json row = Json::object();
    const auto text = [&](std::initializer_list<const char*> keys) {
        const Json* v = present(r, keys);
        return json::fromQString(v ? asString(*v) : QString());
    };
    row["orderNumber"] = text({"orderNumber", "numero_pedido"});
    row["clientName"] = text({"clientName", "nome_cliente"});
    const Json* client = present(r, {"clienteId", "cliente_id"});
    row["clienteId"] = client ? *client : Json();
    row["usuario"] = text({"usuario"});
    row["type"] = text({"type", "tipo"});
    row["authenticationCode"] = text({"authenticationCode", "authCode", "codigo_autenticacao"});
    const Json* total = present(r, {"total"});
    row["total"] = total ? asDouble(*total) : 0.0;
    const Json* when = present(r, {"timestamp", "data_hora"});
    if (!when) {
        row["timestamp"] = "";
    } else if (const auto dt = asDateTime(*when)) {
        date = dt->toLocalTime();
        row["timestamp"] = json::fromQString(json::formatIsoDateTime(*date));
    } else {
        row["timestamp"] = json::fromQString(asString(*when));
    }
    // The answer is ours to take apart: values move, a page of lines is not copied.
    for (auto it = r.begin(); it != r.end(); ++it)
        if (!row.contains(it.key())) row[it.key()] = std::move(it.value());
    return row;
}

void normaliseMeta(Json& meta) {
    const auto toInt = [&](const char* key, std::initializer_list<const char*> from) {
        const Json* v = present(meta, from);
        meta[key] = v ? asInt(*v) : 0;
    };
    toInt("page", {"page"});
    toInt("pageSize", {"pageSize"});
    if (const Json* total = present(meta, {"total", "totalCount", "total_count"})) {
        const qint64 n = asInt(*total);
        meta["total"] = n;
    } else {
        meta.erase("total");
    }
    toInt("totalPages", {"totalPages", "total_pages"});
    const std::pair<const char*, const char*> decimals[] = {{"totalValor", "total_valor"},
                                                            {"totalQuantidade", "total_quantidade"},
                                                            {"totalSales", "total_sales"},
                                                            {"totalPurchases", "total_purchases"}};
    for (const auto& [camel, snake] : decimals) {
        const auto it = meta.find(camel);
        const Json* v = it != meta.end() ? &*it : nullptr;
        if (!v) {
            const auto twin = meta.find(snake);
            if (twin != meta.end()) v = &*twin;
        }
        meta[camel] = v ? asDouble(*v) : 0.0;
    }
}

// {"orders": rows in the server's order, "meta": the normalised top-level keys}; dates gets
// each row's date-time (what its "timestamp" reads back as), for the ordering.
Json parseOrdersPage(Json body, QList<std::optional<QDateTime>>& dates) {
    Json rows = Json::array();
    Json meta = Json::object();
    try {
        Json* list = nullptr;
        if (body.is_object() && body.contains("data")) {
            for (auto it = body.begin(); it != body.end(); ++it)
                if (it.key() != "data") meta[it.key()] = it.value();
            list = &body["data"];
        } else if (body.is_array()) {
            list = &body;
        }
        if (list && list->is_array()) {
            rows.get_ref<Json::array_t&>().reserve(list->size());
            for (Json& element : *list) {
                if (!element.is_object()) continue;
                std::optional<QDateTime> date;
                rows.push_back(orderRow(element, date));
                dates.append(date);
            }
        }
        if (!meta.empty()) normaliseMeta(meta);
    } catch (const std::exception&) {
        // What was built so far stands.
    }
    Json out = Json::object();
    out["orders"] = std::move(rows);
    out["meta"] = std::move(meta);
    return out;
}

qint64 metaInt(const Json& value, qint64 fallback) {
    if (value.is_number_integer()) return value.get<qint64>();
    bool ok = false;
    const qint64 n = json::textForm(value).trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

// Newest first; undated rows after dated ones, by order number, greater first.
void sortNewestFirst(QList<QVariantMap>& rows, const QList<std::optional<QDateTime>>& whenOf) {
    QList<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    QList<qint64> numbers(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        numbers[i] = json::parseIntText(rows[i].value(QStringLiteral("orderNumber")).toString());
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ta = whenOf[a];
        const auto& tb = whenOf[b];
        if (ta && tb) return *ta > *tb;
        if (ta || tb) return ta.has_value();
        return numbers[a] > numbers[b];
    });
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    for (int i : order) sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

}  // namespace

OrdersPage buildOrdersPage(const QByteArray& raw, int limit) {
    OrdersPage page;
    Json body = parseJson(raw);
    if (body.is_discarded() || body.is_null()) return page;
    Json ownMeta;
    if (body.is_object()) {
        const auto own = body.find("meta");
        if (own != body.end() && own->is_object()) ownMeta = *own;
    }
    QList<std::optional<QDateTime>> dates;
    Json parsed = parseOrdersPage(std::move(body), dates);
    QList<std::optional<QDateTime>> whenOf;
    try {
        Json meta = std::move(parsed["meta"]);
        if (ownMeta.is_object()) {
            for (const char* key : {"has_more", "last_id", "last_ts"})
                if (ownMeta.contains(key)) meta[key] = ownMeta[key];
        }
        const Json fallbackSize = limit;
        meta["pageSize"] = metaInt(meta.contains("pageSize") ? meta["pageSize"] : fallbackSize, limit);
        meta["total"] = metaInt(meta.contains("total") ? meta["total"] : Json(0), 0);
        const Json valor = meta.contains("totalValor") ? meta["totalValor"] : Json(0);
        meta["totalValor"] =
            valor.is_number() ? valor.get<double>() : json::parseDoubleText(json::textForm(valor));
        page.meta = json::toVariantMap(meta);
        const Json& rows = parsed["orders"];
        page.orders.reserve(int(rows.size()));
        for (const Json& row : rows) {
            const int index = page.orders.size();
            page.orders.append(json::toVariantMap(row));
            whenOf.append(index < dates.size() ? dates[index] : std::nullopt);
        }
        if (!page.meta.contains(QStringLiteral("last_id")) && !page.orders.isEmpty())
            page.meta.insert(QStringLiteral("last_id"),
                             page.orders.last().value(QStringLiteral("orderNumber")));
        if (!page.meta.contains(QStringLiteral("has_more")))
            page.meta.insert(QStringLiteral("has_more"), page.orders.size() >= limit);
    } catch (const std::exception&) {
        // Keep what was read; the rows still get their order.
    }
    while (whenOf.size() < page.orders.size()) whenOf.append(std::nullopt);
    sortNewestFirst(page.orders, whenOf);
    return page;
}

}  // namespace vk
