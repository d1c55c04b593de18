/*
 * Reads and saves material price tables and the table assigned to each counterparty, through the
 * server's /api/price-tables routes. Loading turns the answer into table ids and named prices,
 * then merges them with the materials catalogue, which supplies the default table and fills gaps
 * in the others. Saving goes the other way: the catalogue is read first, the given keys are
 * resolved to material ids, and the complete table is posted as a replacement. Assignments are
 * resolved to numeric counterparty ids before they are posted one by one. The catalogue and the
 * client register are reached by casting this same object to its sibling families, so both can be
 * absent.
 */
#include "infrastructure/sales/ops/price_tables_ops.h"

#include "domain/entities/contact_summary.h"
#include "domain/entities/material_item.h"
#include "domain/entities/price_tables.h"
#include "infrastructure/sales/ops/clients_ops.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "infrastructure/sales/ops/yard_ops_support.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QHash>
#include <QSet>

namespace vk {

namespace price_tables_detail {

using json::stringOf;

// Says that the table was not saved, so it fits only where nothing has been posted yet.
const QString kCatalogueUnreadable =
    QStringLiteral("Não foi possível carregar o catálogo de materiais. A tabela de preços não foi salva.");

// The catalogue a save reads to tell material ids from codes.
constexpr int kSaveCatalogueLimit = 5000;

void logFailure(const char* operation, const std::exception& error) {
    qDebug().noquote() << QStringLiteral("SalesLocalDataSource: %1 failed: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

// Accepts ASCII digits only and refuses empty text, so "-3" and "12a" are no ids. Neither length
// nor value is limited: "000" passes.
bool isDigitsOnly(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The text of a value, trimmed; empty for null or nothing.
QString textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? QString() : json::stringValue(*it);
}

// The first of two keys that is present and not null, as trimmed text.
QString textOfEither(const Json& object, const char* a, const char* b) {
    return stringOf(object, {a, b});
}

using CatalogueMaterial = PriceTableCatalogueEntry;

// Step 1 of reading the tables: their server ids by name.
OrderedMap<qint64> tableIdsFrom(const Json& body) {
    OrderedMap<qint64> ids;
    const auto tables = body.find("tables");
    if (tables == body.end() || !tables->is_array()) return ids;
    for (const Json& element : *tables) {
        if (!element.is_object()) continue;
        QString name = textOfEither(element, "nome", "name");
        const qint64 id = json::parseIntText(textAt(element, "id"));
        // A row needs both a name and an id above zero; assignBody and upsertBody likewise treat
        // zero as having no id.
        if (name.isEmpty() || id <= 0) continue;
        const QString lowered = name.toLower();
        // Both spellings, in any letter case, are filed under the one default name, so that a
        // later lookup by kDefaultPriceTableName finds the server's id.
        if (lowered == QStringLiteral("padrão") || lowered == QLatin1String("padrao"))
            name = kDefaultPriceTableName;
        ids.insert(name, id);
    }
    return ids;
}

// Step 3: the named tables as the server keeps them (the default table never comes from here).
OrderedMap<PriceTablePrices> namedTablesFrom(const Json& materialTables) {
    OrderedMap<PriceTablePrices> tables;
    for (auto it = materialTables.begin(); it != materialTables.end(); ++it) {
        if (!it.value().is_array()) continue;
        const QString name = QString::fromStdString(it.key()).trimmed();
        // The default table is built from the catalogue in mergeWithCatalogue, so a copy in the
        // answer is passed over.
        if (isTabelaPrecoPadrao(name)) continue;
        PriceTablePrices prices;
        for (const Json& item : it.value()) {
            if (!item.is_object()) continue;
            QString key = textOfEither(item, "materialId", "material_id");
            // The code stands in only when the row has no material id. Keys of the result can
            // therefore be ids or codes, while mergeWithCatalogue fills gaps by id.
            if (key.isEmpty()) key = textAt(item, "code");
            if (key.isEmpty()) continue;
            prices.insert(key, json::doubleOf(item, {"purchasePrice"}));
        }
        // A table with no usable row is kept with no prices of its own; the merge then gives it
        // the catalogue price for every material that has an id.
        tables.insert(name, prices);
    }
    return tables;
}

// The default table without prices, plus whatever ids were read. loadPriceTables returns it as a
// success when the answer holds no "materialTables" object, before the catalogue is asked for.
PriceTablesLoadResult defaultOnly(OrderedMap<qint64> tableIds = {}) {
    PriceTablesLoadResult result;
    result.tableIds = std::move(tableIds);
    result.tables.insert(kDefaultPriceTableName, PriceTablePrices());
    return result;
}

// Accepts two shapes: an array of counterparty rows, or an object mapping a key straight to a
// table name. A row is filed under each identifier it has, so {"id": 7, "code": "C1", "name":
// "Ana", "tabela": "Varejo"} can be looked up as 7, C1 or Ana. Another shape gives an empty map.
OrderedMap<QString> assignmentsFrom(const Json& assignments) {
    OrderedMap<QString> out;
    if (assignments.is_array()) {
        for (const Json& element : assignments) {
            if (!element.is_object()) continue;
            const QString id = textAt(element, "id");
            const QString code = textOfEither(element, "code", "codigo");
            const QString name = textOfEither(element, "name", "nome");
            const Json* tableValue = json::firstPresent(element, {"tabela_precos", "tabela"});
            // A row that names no table belongs to the default one, whereas a table member whose
            // text is empty drops the row below.
            const QString table = tableValue ? json::stringValue(*tableValue) : kDefaultPriceTableName;
            // Id before code before name: this picks the first entry filed for the row. The
            // inserts that follow repeat it with the same table and add the other identifiers.
            const QString key = !id.isEmpty() ? id : (!code.isEmpty() ? code : name);
            if (key.isEmpty() || table.isEmpty()) continue;
            out.insert(key, table);
            if (!id.isEmpty()) out.insert(id, table);
            if (!code.isEmpty()) out.insert(code, table);
            if (!name.isEmpty()) out.insert(name, table);
        }
    } else if (assignments.is_object()) {
        for (auto it = assignments.begin(); it != assignments.end(); ++it) {
            // In the object shape a null value means no assignment; it does not fall back to the
            // default table as a row without the member does.
            if (it.value().is_null()) continue;
            const QString key = QString::fromStdString(it.key()).trimmed();
            const QString table = json::stringValue(it.value());
            if (!key.isEmpty() && !table.isEmpty()) out.insert(key, table);
        }
    }
    return out;
}

// The table name is sent in every case; its numeric id is added, under both member names, only
// when tableIds knows the name.
Json assignBody(const QString& table, const QString& counterpartyId, const OrderedMap<qint64>& tableIds) {
    Json body = Json::object();
    body["tabela_precos"] = json::fromQString(table);
    body["counterparty_id"] = json::fromQString(counterpartyId);
    // Zero stands for an unknown table, which is why only ids above it are written.
    const qint64 tableId = tableIds.value(table, 0);
    if (tableId > 0) {
        body["tableId"] = tableId;
        body["tabela_preco_id"] = tableId;
    }
    return body;
}

Json itemsJson(const QList<PriceTableSaveItem>& lines) {
    Json items = Json::array();
    for (const PriceTableSaveItem& line : lines) {
        Json item = Json::object();
        // A resolved material goes out under both spellings of its id. A key that matched nothing
        // in the catalogue is offered as a code for the server to interpret.
        if (line.byMaterialId) {
            item["materialId"] = json::fromQString(line.key);
            item["material_id"] = json::fromQString(line.key);
        } else {
            item["code"] = json::fromQString(line.key);
        }
        item["purchasePrice"] = line.purchasePrice;
        items.push_back(std::move(item));
    }
    return items;
}

Json upsertBody(const QString& name, Json items, const std::optional<qint64>& tableId) {
    Json body = Json::object();
    body["tabela_precos"] = json::fromQString(name);
    // The items stand for the whole table, not for a change to it. That is why itemsForSave starts
    // from every catalogue material instead of the given prices alone.
    body["replace"] = true;
    body["items"] = std::move(items);
    // Without a positive id both id members are left out and the table is identified by name
    // alone.
    if (tableId && *tableId > 0) {
        body["tableId"] = *tableId;
        body["tabela_preco_id"] = *tableId;
    }
    return body;
}

std::optional<qint64> savedTableIdFrom(const Json& body) {
    const Json* v = json::firstPresent(body, {"tableId", "table_id"});
    if (!v) return std::nullopt;
    // Going through the text form lets an id arrive as a JSON number or as a string. Zero, a
    // negative number or text that parses to neither gives none.
    const qint64 id = json::parseIntText(json::textForm(*v).trimmed());
    if (id <= 0) return std::nullopt;
    return id;
}

// The catalogue as the price tables use it; a failure when it cannot be read (the server could
// not be reached or answered an error, or the data source has no catalogue family).
QCoro::Task<ReadResult<QList<CatalogueMaterial>>> readCatalogue(SalesMaterialsOps* materials,
                                                                int limit = MaterialListQuery{}.limit) {
    // The pointer comes from a dynamic_cast and is null when the data source lacks the materials
    // family; that is reported as a failed read, not as an empty catalogue.
    if (!materials)
        co_return ReadResult<QList<CatalogueMaterial>>::failed(
            readFailedMessage(QStringLiteral("os materiais")));
    MaterialListQuery query;
    // Loading uses the query's own default limit, while saving passes kSaveCatalogueLimit.
    query.limit = limit;
    // A server error is as unread as a dropped connection: either would leave the tables
    // without the catalogue prices that fill their gaps.
    const ReadResult<QList<MaterialItem>> read = co_await materials->fetchMaterialsResult(query);
    if (!read) {
        qDebug().noquote() << QStringLiteral(
                                  "SalesLocalDataSource: catalogue for price tables unreadable: %1")
                                  .arg(read.error());
        co_return read.failure();
    }
    const QList<MaterialItem>& items = read.value();
    QList<CatalogueMaterial> out;
    out.reserve(items.size());
    // Ids, codes and names are trimmed here because itemsForSave compares them with trimmed keys.
    for (const MaterialItem& item : items)
        out.append(CatalogueMaterial{item.id.trimmed(), item.code.trimmed(), item.name.trimmed(),
                                     item.purchasePrice});
    co_return out;
}

}  // namespace price_tables_detail

// Named prices win and the catalogue fills the rest. With a catalogue of 1 at 10 and 2 at 20, a
// named table holding only 1 at 12 becomes 1 at 12 and 2 at 20, and the default table is 1 at 10
// and 2 at 20. Whether a key is present decides, not its value, so a named price of zero stays
// zero.
PriceTablesLoadResult SalesPriceTablesOps::mergeWithCatalogue(
    OrderedMap<OrderedMap<double>> named, OrderedMap<qint64> tableIds,
    const QList<PriceTableCatalogueEntry>& catalogue) {
    PriceTablePrices base;
    // The tables are keyed by material id, so a material without one cannot be placed and is left
    // out.
    for (const price_tables_detail::CatalogueMaterial& m : catalogue)
        if (!m.id.isEmpty()) base.insert(m.id, m.purchasePrice);

    PriceTablesLoadResult result;
    result.tableIds = std::move(tableIds);
    for (const auto& [name, prices] : named) {
        // The catalogue price fills what a named table does not price.
        PriceTablePrices filled = prices;
        for (const auto& [key, price] : base)
            if (!filled.contains(key)) filled.insert(key, price);
        result.tables.insert(name, filled);
    }
    result.tables.insert(kDefaultPriceTableName, base);
    return result;
}

// Starts from each catalogue material at its own price, then lays the given prices over it. With
// materials 7 (code "FE", price 2.0) and 8 (price 3.0), a given "fe" at 2.5 yields 7 at 2.5 and 8
// at 3.0, both marked as material ids.
QList<PriceTableSaveItem> SalesPriceTablesOps::itemsForSave(const QList<PriceTableCatalogueEntry>& catalogue,
                                                            const OrderedMap<double>& given) {
    QSet<QString> known;
    OrderedMap<double> outgoing;
    QHash<QString, QString> byCode;
    QHash<QString, QString> byName;
    for (const PriceTableCatalogueEntry& m : catalogue) {
        if (m.id.isEmpty()) continue;
        known.insert(m.id);
        // When an id occurs twice in the catalogue, its first price is the one kept.
        if (!outgoing.contains(m.id)) outgoing.insert(m.id, m.purchasePrice);
        if (!m.code.isEmpty()) {
            // Exact and lower-case codes share one map, and the first material to claim a form
            // keeps it. Names follow the same rule below, in a map of their own.
            if (!byCode.contains(m.code)) byCode.insert(m.code, m.id);
            if (!byCode.contains(m.code.toLower())) byCode.insert(m.code.toLower(), m.id);
        }
        if (!m.name.isEmpty()) {
            if (!byName.contains(m.name)) byName.insert(m.name, m.id);
            if (!byName.contains(m.name.toLower())) byName.insert(m.name.toLower(), m.id);
        }
    }
    for (const auto& [rawKey, price] : given) {
        QString key = rawKey.trimmed();
        if (key.isEmpty()) continue;
        // A key that is already a material id is taken as such, even if it is also another
        // material's code. Otherwise the order is exact code, lower-case code, exact name,
        // lower-case name; a key found nowhere stays as typed.
        if (!known.contains(key)) {
            const QString lower = key.toLower();
            QString id = byCode.value(key);
            if (id.isEmpty()) id = byCode.value(lower);
            if (id.isEmpty()) id = byName.value(key);
            if (id.isEmpty()) id = byName.value(lower);
            if (!id.isEmpty()) key = id;
        }
        // This must come after the catalogue prices, so that a given price takes their place. If
        // two given keys resolve to the same material, the later one counts.
        outgoing.insert(key, price);
    }
    QList<PriceTableSaveItem> lines;
    // The last member records whether the key is a catalogue id; itemsJson uses it to choose
    // between the id members and "code".
    for (const auto& [key, price] : outgoing)
        lines.append(PriceTableSaveItem{key, price, known.contains(key)});
    return lines;
}

// Succeeds only if the tables were read and, when they hold prices, the catalogue as well; a
// partial result is not returned for a failed catalogue read.
QCoro::Task<ReadResult<PriceTablesLoadResult>> SalesPriceTablesOps::loadPriceTables() {
    const QString what = QStringLiteral("as tabelas de preço");
    QList<QPair<QString, QString>> query;
    query.append(qMakePair(QStringLiteral("include_items"), QStringLiteral("true")));
    const ReadResult<JsonObject> read = co_await sales::checkedGet<JsonObject>(
        client(), QStringLiteral("/api/price-tables"), query, what, "loadPriceTables",
        [](const Json& body) -> std::optional<JsonObject> {
            if (!body.is_object()) return std::nullopt;
            return JsonObject(body);
        });
    if (!read) co_return read.failure();
    const Json& body = read->json();
    OrderedMap<qint64> tableIds = price_tables_detail::tableIdsFrom(body);
    const auto materialTables = body.find("materialTables");
    if (materialTables == body.end() || !materialTables->is_object())
        co_return price_tables_detail::defaultOnly(std::move(tableIds));
    OrderedMap<PriceTablePrices> named = price_tables_detail::namedTablesFrom(*materialTables);

    // SalesLocalDataSource joins the catalogue family beside this one.
    // Without the catalogue the default table and the gaps of the named ones would read as
    // unpriced: the tables count as unread, so the caller keeps the tables it had.
    const ReadResult<QList<price_tables_detail::CatalogueMaterial>> catalogue =
        co_await price_tables_detail::readCatalogue(dynamic_cast<SalesMaterialsOps*>(this));
    // The status of the catalogue failure is kept, but the message is rebuilt to name the price
    // tables, which is what the caller asked for.
    if (!catalogue) co_return sales::readFailure(catalogue.failure().statusCode, what);
    co_return mergeWithCatalogue(std::move(named), std::move(tableIds), catalogue.value());
}

QCoro::Task<ReadResult<OrderedMap<QString>>>
SalesPriceTablesOps::loadCounterpartyPriceTableAssignmentsResult() {
    const QString what = QStringLiteral("as tabelas de preço dos clientes");
    co_return co_await sales::checkedGet<OrderedMap<QString>>(
        client(), QStringLiteral("/api/price-tables/assignments"), {}, what,
        "loadCounterpartyPriceTableAssignmentsResult",
        [](const Json& body) -> std::optional<OrderedMap<QString>> {
            if (!body.is_object()) return std::nullopt;
            const auto assignments = body.find("assignments");
            // An object without "assignments" means that nobody has a table assigned. Only a body
            // that is no object is marked unusable.
            if (assignments == body.end()) return OrderedMap<QString>();
            return price_tables_detail::assignmentsFrom(*assignments);
        });
}

// Works in two passes: first the keys are resolved to counterparty ids, then one request is sent
// for each distinct id. If "15" and "Ana" both lead to id 15, there is a single request, with the
// table of the later key, and a refusal reports both keys.
QCoro::Task<PriceTableAssignmentsSaveResult> SalesPriceTablesOps::saveCounterpartyPriceTableAssignments(
    OrderedMap<QString> assignments, OrderedMap<qint64> tableIds) {
    PriceTableAssignmentsSaveResult result;
    OrderedMap<QString> resolved;           // counterparty id -> table name, in the order first resolved
    QHash<QString, QStringList> givenKeys;  // counterparty id -> the given keys that named it
    QSet<QString> failed;                   // given keys that did not reach the server
    // Null when the data source has no clients family; then only all-digit keys can be resolved
    // and the others are reported as failed.
    auto* clients = dynamic_cast<SalesClientsOps*>(this);

    for (const auto& entry : assignments.entries()) {
        const QString rawKey = entry.first;
        const QString key = rawKey.trimmed();
        const QString table = entry.second.trimmed();
        // An entry with a blank table is skipped: it is neither sent nor listed among the failed
        // keys.
        if (table.isEmpty()) continue;
        QString counterpartyId;
        // An all-digit key is taken as the counterparty id itself, without asking the register
        // whether it exists.
        if (price_tables_detail::isDigitsOnly(key)) {
            counterpartyId = key;
        } else if (clients) {
            // A register that could not be read names nobody: the key is reported as failed.
            const ReadResult<ClientDetail> detail = co_await clients->fetchClientDetail(key);
            const QString id = detail ? detail->value(QStringLiteral("id")).trimmed() : QString();
            // The register's id has to be all digits too; otherwise the key counts as unresolved.
            if (price_tables_detail::isDigitsOnly(id)) counterpartyId = id;
        }
        if (counterpartyId.isEmpty()) {
            failed.insert(rawKey);
            continue;
        }
        resolved.insert(counterpartyId, table);
        // The key is remembered untrimmed, because the failed keys are matched against the
        // caller's own spelling at the end.
        givenKeys[counterpartyId].append(rawKey);
    }

    for (const auto& entry : resolved.entries()) {
        const QString counterpartyId = entry.first;
        const QString table = entry.second;
        const http::Body body =
            sales::jsonBody(price_tables_detail::assignBody(table, counterpartyId, tableIds));
        // Starts as false so that a thrown error and a status outside 2xx end in the same marking.
        // The loop then goes on: one refusal does not hold back the remaining counterparties, and
        // requests already accepted stay in force.
        bool accepted = false;
        try {
            const http::HttpResponse response =
                co_await client().post(QStringLiteral("/api/price-tables/assign"), body);
            accepted = response.statusCode >= 200 && response.statusCode < 300;
        } catch (const std::exception& e) {
            price_tables_detail::logFailure("saveCounterpartyPriceTableAssignments", e);
        }
        if (!accepted)
            for (const QString& key : givenKeys.value(counterpartyId)) failed.insert(key);
    }
    // Unknown counterparties and refused requests come back together, in the order given.
    for (const auto& entry : assignments.entries())
        if (failed.contains(entry.first)) result.failedKeys.append(entry.first);
    co_return result;
}

// The prices may be keyed by material id, code or name. The catalogue has to be read before
// anything is posted, since both the keys and the completeness of the replacement depend on it.
QCoro::Task<PriceTableSaveResult> SalesPriceTablesOps::upsertPriceTable(QString tableName,
                                                                        OrderedMap<double> prices,
                                                                        std::optional<qint64> tableId) {
    QString name = tableName.trimmed();
    // A blank name saves the default table.
    if (name.isEmpty()) name = kDefaultPriceTableName;

    // Without the catalogue the keys cannot be told from codes, and "replace" would wipe the
    // table's prices for every material: nothing is sent.
    const ReadResult<QList<price_tables_detail::CatalogueMaterial>> catalogue =
        co_await price_tables_detail::readCatalogue(dynamic_cast<SalesMaterialsOps*>(this),
                                                    price_tables_detail::kSaveCatalogueLimit);
    // An answer the materials list could not use reads as an empty list; saving over it would
    // send every key as a guessed code, so it is refused the same way. A read that fills the
    // limit may have left materials out, whose keys would then be taken for codes.
    if (!catalogue || catalogue->isEmpty() || catalogue->size() >= price_tables_detail::kSaveCatalogueLimit) {
        PriceTableSaveResult refused;
        refused.message = price_tables_detail::kCatalogueUnreadable;
        co_return refused;
    }

    const http::Body body = sales::jsonBody(price_tables_detail::upsertBody(
        name, price_tables_detail::itemsJson(itemsForSave(catalogue.value(), prices)), tableId));
    const http::RequestOptions options = skipWriteConfirmOptions(true);
    try {
        const http::HttpResponse response =
            co_await client().post(QStringLiteral("/api/price-tables/upsert"), body, options);
        PriceTableSaveResult result;
        result.ok = response.statusCode >= 200 && response.statusCode < 300;
        // A status outside 2xx that was returned, not thrown, gives a result without a message or
        // a table id set here.
        if (!result.ok) co_return result;
        const Json answer = sales::bodyJson(response);
        // An object answer alone decides the id, so it is none when that object holds no usable
        // one. The caller's id is handed back only when the body is no object.
        result.tableId = answer.is_object() ? price_tables_detail::savedTableIdFrom(answer) : tableId;
        co_return result;
    } catch (const http::HttpError& e) {
        price_tables_detail::logFailure("upsertPriceTable", e);
        // A refusal the server explains ("message", else "error") is passed on as it came.
        PriceTableSaveResult refused;
        if (const std::optional<Json> answer = sales::yard::errorBodyObject(e)) {
            // A "message" that is present but blank counts as absent, so the "error" text gets its
            // turn.
            std::optional<QString> reason = sales::yard::memberText(*answer, "message");
            if (!reason || reason->trimmed().isEmpty()) reason = sales::yard::memberText(*answer, "error");
            if (reason) refused.message = reason->trimmed();
        }
        co_return refused;
    } catch (const std::exception& e) {
        price_tables_detail::logFailure("upsertPriceTable", e);
    }
    // Reached only after an exception other than HttpError, such as one raised while reading the
    // answer; there is then no server explanation to pass on.
    co_return PriceTableSaveResult::failure();
}

}  // namespace vk
