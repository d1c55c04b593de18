#include "offline/services/offline_price_table_service.h"

#include "core/json/json.h"
#include "domain/usecases/purchase_price_vigente.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/storage/offline_database.h"

#include <QSet>

namespace vk {

namespace offline_price_table_detail {

bool isDigitsOnly(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString tablesJson(const OrderedMap<PriceTablePrices>& tables) {
    Json o = Json::object();
    for (const auto& table : tables.entries()) {
        Json prices = Json::object();
        for (const auto& price : table.second.entries()) prices[toStd(price.first)] = price.second;
        o[toStd(table.first)] = std::move(prices);
    }
    return QString::fromUtf8(dumpJson(o));
}

QString assignmentsJson(const OrderedMap<QString>& assignments) {
    Json o = Json::object();
    for (const auto& pair : assignments.entries()) o[toStd(pair.first)] = toStd(pair.second);
    return QString::fromUtf8(dumpJson(o));
}

// The stored tables; nothing when the text is absent, blank, not JSON or not an object.
std::optional<OrderedMap<PriceTablePrices>> decodeTables(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    const Json o = parseJson(text->toUtf8());
    if (o.is_discarded() || !o.is_object()) return std::nullopt;
    OrderedMap<PriceTablePrices> tables;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().is_object()) continue;
        PriceTablePrices prices;
        // Only JSON numbers are prices: a text is never parsed.
        for (auto p = it.value().begin(); p != it.value().end(); ++p)
            if (p.value().is_number()) prices.insert(toQString(p.key()), p.value().get<double>());
        tables.insert(toQString(it.key()), std::move(prices));
    }
    return tables;
}

std::optional<OrderedMap<QString>> decodeAssignments(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    const Json o = parseJson(text->toUtf8());
    if (o.is_discarded() || !o.is_object()) return std::nullopt;
    OrderedMap<QString> assignments;
    for (auto it = o.begin(); it != o.end(); ++it) {
        QString table;
        if (it.value().is_string())
            table = toQString(it.value().get<std::string>());
        else if (it.value().is_number())
            table = QString::fromUtf8(dumpJson(it.value()));
        else
            continue;
        const QString key = toQString(it.key()).trimmed();
        table = table.trimmed();
        if (!key.isEmpty() && !table.isEmpty()) assignments.insert(key, table);
    }
    return assignments;
}

}  // namespace offline_price_table_detail

OfflinePriceTableService::OfflinePriceTableService(SalesLocalDataSource* dataSource, OfflineDatabase* store)
    : m_dataSource(dataSource), m_store(store) {
    m_tables.insert(kDefaultPriceTableName, PriceTablePrices());
}

OfflinePriceTableService::~OfflinePriceTableService() = default;

OfflineDatabase& OfflinePriceTableService::store() const {
    return m_store ? *m_store : OfflineDatabase::instance();
}

SalesLocalDataSource& OfflinePriceTableService::dataSource() {
    if (m_dataSource) return *m_dataSource;
    if (!m_ownDataSource) m_ownDataSource = std::make_unique<SalesLocalDataSource>();
    return *m_ownDataSource;
}

void OfflinePriceTableService::ensureDefaultTable() {
    if (!m_tables.contains(kDefaultPriceTableName)) {
        m_tables.insert(kDefaultPriceTableName, PriceTablePrices());
        invalidateNameMatch();
    }
}

const QList<OfflinePriceTableService::NameMatchPair>& OfflinePriceTableService::nameMatchPairs() const {
    if (m_nameMatch) return *m_nameMatch;
    QList<NameMatchPair> pairs;
    QSet<QString> seen;
    for (const auto& pair : m_assignments.entries()) {
        const QString key = pair.first.trimmed().toLower();
        const QString table = pair.second.trimmed();
        if (key.isEmpty() || table.isEmpty() || !m_tables.contains(table)) continue;
        if (offline_price_table_detail::isDigitsOnly(key)) continue;
        if (seen.contains(key)) continue;
        seen.insert(key);
        pairs.append(NameMatchPair{key, table});
    }
    m_nameMatch = std::move(pairs);
    return *m_nameMatch;
}

OrderedMap<QString> OfflinePriceTableService::normalizeAssignments(const OrderedMap<QString>& raw) {
    OrderedMap<QString> out;
    for (const auto& pair : raw.entries()) {
        const QString table = pair.second.trimmed();
        if (table.isEmpty()) continue;
        const QString key = pair.first.trimmed();
        if (key.isEmpty()) continue;
        out.insert(key, table);
        out.insert(key.toLower(), table);
    }
    return out;
}

QCoro::Task<void> OfflinePriceTableService::refreshFromServer() {
    const std::weak_ptr<const bool> alive = m_alive;
    co_await loadFromServer();
    if (alive.expired()) co_return;
    co_await storeServerCopy();
}

QCoro::Task<void> OfflinePriceTableService::loadFromServer() {
    const std::weak_ptr<const bool> alive = m_alive;
    SalesLocalDataSource& ds = dataSource();
    const PriceTablesLoadResult loaded = co_await ds.loadPriceTables();
    if (alive.expired()) co_return;
    const ReadResult<OrderedMap<QString>> raw = co_await ds.loadCounterpartyPriceTableAssignmentsResult();
    if (alive.expired()) co_return;
    m_assignmentsFailure.reset();
    if (!raw) m_assignmentsFailure = raw.failure();
    m_fromServer = loaded.serverAnswered && raw.ok();
    if (!m_fromServer) {
        // The loader's fallback is only the empty default table, and a failed assignments read
        // is no "none assigned": during an outage the copy taken the last time the server
        // answered is worth more.
        m_loaded = false;
        co_await ensureLoaded();
        co_return;
    }
    invalidateNameMatch();
    m_tables = loaded.tables;
    if (m_tables.isEmpty()) m_tables.insert(kDefaultPriceTableName, PriceTablePrices());
    m_assignments = normalizeAssignments(raw.value());
    m_loaded = true;
    ensureDefaultTable();
}

QCoro::Task<void> OfflinePriceTableService::storeServerCopy() {
    if (!m_fromServer) co_return;
    const std::weak_ptr<const bool> alive = m_alive;
    co_await store().setMeta(QString::fromLatin1(OfflineMetaKeys::priceTables),
                             offline_price_table_detail::tablesJson(m_tables));
    if (alive.expired()) co_return;
    co_await store().setMeta(QString::fromLatin1(OfflineMetaKeys::priceAssignments),
                             offline_price_table_detail::assignmentsJson(m_assignments));
}

QCoro::Task<void> OfflinePriceTableService::ensureLoaded() {
    if (m_loaded) co_return;
    // First, so a failed read is not repeated by this object.
    m_loaded = true;
    const std::weak_ptr<const bool> alive = m_alive;
    co_await readStored();
    if (alive.expired()) co_return;
    ensureDefaultTable();
}

QCoro::Task<void> OfflinePriceTableService::readStored() {
    std::optional<QString> tablesText;
    std::optional<QString> assignmentsText;
    const std::weak_ptr<const bool> alive = m_alive;
    try {
        tablesText = co_await store().getMeta(QString::fromLatin1(OfflineMetaKeys::priceTables));
    } catch (...) {
    }
    if (alive.expired()) co_return;
    try {
        assignmentsText = co_await store().getMeta(QString::fromLatin1(OfflineMetaKeys::priceAssignments));
    } catch (...) {
    }
    if (alive.expired()) co_return;
    invalidateNameMatch();
    if (auto tables = offline_price_table_detail::decodeTables(tablesText)) m_tables = std::move(*tables);
    if (auto assignments = offline_price_table_detail::decodeAssignments(assignmentsText))
        m_assignments = std::move(*assignments);
}

QString OfflinePriceTableService::resolveTableForKeys(const std::optional<QString>& code, qint64 id,
                                                      const QString& name,
                                                      const std::optional<QString>& storedTableName) const {
    // 1. The table stored with the supplier, while it still exists.
    if (storedTableName) {
        const QString stored = storedTableName->trimmed();
        if (!stored.isEmpty() && m_tables.contains(stored)) return stored;
    }
    // 2. An exact assignment of one of its keys.
    const QString trimmedCode = code ? code->trimmed() : QString();
    const QString trimmedName = name.trimmed();
    const QStringList candidates{QString::number(id), trimmedCode, trimmedName, trimmedName.toLower(),
                                 trimmedCode.toLower()};
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty()) continue;
        const QString* found = m_assignments.find(candidate);
        if (!found) found = m_assignments.find(candidate.trimmed().toLower());
        if (!found) continue;
        const QString table = found->trimmed();
        if (!table.isEmpty() && m_tables.contains(table)) return table;
    }
    // 3. The first assignment whose key and the name contain one another; ids never match names.
    const QString lowerName = trimmedName.toLower();
    if (lowerName.isEmpty()) return kDefaultPriceTableName;
    for (const NameMatchPair& pair : nameMatchPairs()) {
        // Of "contains" either way only the direction the lengths allow can hold.
        const qsizetype keyLength = pair.key.size();
        const bool match = keyLength == lowerName.size()  ? pair.key == lowerName
                           : keyLength < lowerName.size() ? lowerName.contains(pair.key)
                                                          : pair.key.contains(lowerName);
        if (match) return pair.table;
    }
    return kDefaultPriceTableName;
}

QString OfflinePriceTableService::resolveTableForSupplier(const OfflineSupplierRow& supplier) const {
    return resolveTableForKeys(supplier.code, supplier.id, supplier.name, supplier.priceTable);
}

double OfflinePriceTableService::resolvePurchaseUnitPrice(const OfflineMaterialRow& material,
                                                          const std::optional<QString>& tableName) const {
    const QString given = tableName ? tableName->trimmed() : QString();
    const QString table = given.isEmpty() ? kDefaultPriceTableName : given;
    const double base = material.purchasePrice > 0 ? material.purchasePrice : material.salePrice;
    const PriceTablePrices* map = priceTableMapForName(m_tables, table);
    return resolvePurchasePriceVigente(material.code, QString::number(material.materialId), material.name,
                                       map, table, base);
}

}  // namespace vk
