#include "offline/services/offline_price_table_service.h"

#include "core/json/json.h"
#include "domain/usecases/purchase_price_vigente.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/storage/offline_database.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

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

// The name-match keys in the order they are tried, indexed for both directions of "contains"
// so that a choice never walks every key: a trie of the keys finds, from each position of the
// name, the keys the name contains there; the sorted suffixes of every key find, by one binary
// search, the keys that contain the name. Either way the answer is the first such key.
class ContainmentIndex {
  public:
    explicit ContainmentIndex(QStringList keys) : m_keys(std::move(keys)) {
        qsizetype units = 0;
        for (const QString& key : m_keys) units += key.size();
        m_trieFirst.reserve(std::size_t(units) + 1);
        m_trieEdges.reserve(units);
        m_suffixes.reserve(std::size_t(units));
        m_trieFirst.push_back(-1);
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            const std::u16string_view key = view(m_keys.at(i));
            qint32 node = 0;
            for (const char16_t unit : key) {
                const quint64 edge = edgeOf(node, unit);
                auto it = m_trieEdges.constFind(edge);
                if (it == m_trieEdges.constEnd()) {
                    it = m_trieEdges.insert(edge, qint32(m_trieFirst.size()));
                    m_trieFirst.push_back(-1);
                }
                node = *it;
            }
            if (m_trieFirst[node] < 0) m_trieFirst[node] = qint32(i);
            for (std::size_t start = 0; start < key.size(); ++start)
                m_suffixes.push_back(Suffix{key.substr(start), qint32(i)});
        }
        std::sort(m_suffixes.begin(), m_suffixes.end(),
                  [](const Suffix& a, const Suffix& b) { return a.text < b.text; });
        // A minimum tree over the suffixes' keys: leaves at n + i.
        const std::size_t n = m_suffixes.size();
        m_minTree.assign(2 * n, -1);
        for (std::size_t i = 0; i < n; ++i) m_minTree[n + i] = m_suffixes[i].key;
        for (std::size_t i = n; i-- > 1;) m_minTree[i] = std::min(m_minTree[2 * i], m_minTree[2 * i + 1]);
    }

    // The place of the first key that contains the text or that the text contains; -1 when none.
    qsizetype firstRelated(const QString& text) const {
        const std::u16string_view needle = view(text);
        qint32 best = std::numeric_limits<qint32>::max();
        // Keys that contain the text: the suffixes that start with it are side by side.
        const auto lo = std::lower_bound(m_suffixes.begin(), m_suffixes.end(), needle,
                                         [](const Suffix& s, std::u16string_view t) { return s.text < t; });
        const auto hi = std::partition_point(
            lo, m_suffixes.end(), [needle](const Suffix& s) { return s.text.starts_with(needle); });
        best = std::min(best,
                        minKey(std::size_t(lo - m_suffixes.begin()), std::size_t(hi - m_suffixes.begin())));
        // Keys the text contains: each is a path of the trie from some position of the text.
        for (std::size_t start = 0; start < needle.size() && best > 0; ++start) {
            qint32 node = 0;
            for (std::size_t at = start; at < needle.size(); ++at) {
                const auto it = m_trieEdges.constFind(edgeOf(node, needle[at]));
                if (it == m_trieEdges.constEnd()) break;
                node = *it;
                const qint32 first = m_trieFirst[node];
                if (first >= 0 && first < best) best = first;
            }
        }
        return best == std::numeric_limits<qint32>::max() ? -1 : best;
    }

  private:
    struct Suffix {
        std::u16string_view text;  // into m_keys, which never change
        qint32 key;
    };

    static std::u16string_view view(const QString& s) {
        return {reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())};
    }
    static quint64 edgeOf(qint32 node, char16_t unit) { return (quint64(quint32(node)) << 16) | unit; }

    // The smallest key among the suffixes [lo, hi); the maximum when the range is empty.
    qint32 minKey(std::size_t lo, std::size_t hi) const {
        qint32 best = std::numeric_limits<qint32>::max();
        const std::size_t n = m_suffixes.size();
        for (lo += n, hi += n; lo < hi; lo /= 2, hi /= 2) {
            if (lo & 1) best = std::min(best, m_minTree[lo++]);
            if (hi & 1) best = std::min(best, m_minTree[--hi]);
        }
        return best;
    }

    QStringList m_keys;
    std::vector<qint32> m_trieFirst;     // per node, the first key that ends there
    QHash<quint64, qint32> m_trieEdges;  // (node, UTF-16 unit) to the next node
    std::vector<Suffix> m_suffixes;
    std::vector<qint32> m_minTree;
};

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
        invalidateKeyIndex();
    }
}

struct OfflinePriceTableService::KeyIndex {
    // Each assignment key with the table it gives after trimming; null when that table does
    // not exist (the key is found, and the choice goes on to the next key).
    QHash<QString, QString> exact;
    // The name-match keys, trimmed and lower-cased: ids, blank pairs, tables that do not exist
    // and repeats of an earlier key left out (a repeat can never be the first match); the table
    // of each at the same place.
    QStringList nameTables;
    offline_price_table_detail::ContainmentIndex names;
};

void OfflinePriceTableService::invalidateKeyIndex() {
    m_keyIndex.reset();
}

const OfflinePriceTableService::KeyIndex& OfflinePriceTableService::keyIndex() const {
    if (m_keyIndex) return *m_keyIndex;
    QHash<QString, QString> exact;
    exact.reserve(m_assignments.size());
    QStringList nameKeys;
    QStringList nameTables;
    QSet<QString> seen;
    for (const auto& pair : m_assignments.entries()) {
        const QString table = pair.second.trimmed();
        const bool exists = !table.isEmpty() && m_tables.contains(table);
        exact.insert(pair.first, exists ? table : QString());
        const QString key = pair.first.trimmed().toLower();
        if (key.isEmpty() || !exists) continue;
        if (offline_price_table_detail::isDigitsOnly(key)) continue;
        if (seen.contains(key)) continue;
        seen.insert(key);
        nameKeys.append(key);
        nameTables.append(table);
    }
    m_keyIndex = std::make_unique<const KeyIndex>(
        KeyIndex{std::move(exact), std::move(nameTables),
                 offline_price_table_detail::ContainmentIndex(std::move(nameKeys))});
    return *m_keyIndex;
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
    const ReadResult<PriceTablesLoadResult> loaded = co_await ds.loadPriceTables();
    if (alive.expired()) co_return;
    const ReadResult<OrderedMap<QString>> raw = co_await ds.loadCounterpartyPriceTableAssignmentsResult();
    if (alive.expired()) co_return;
    m_assignmentsFailure.reset();
    if (!raw) m_assignmentsFailure = raw.failure();
    m_fromServer = loaded.ok() && raw.ok();
    if (!m_fromServer) {
        // Tables or assignments that could not be read are no "none": during an outage the
        // copy taken the last time the server answered is worth more.
        m_loaded = false;
        co_await ensureLoaded();
        co_return;
    }
    invalidateKeyIndex();
    m_tables = loaded->tables;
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
    invalidateKeyIndex();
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
    const KeyIndex& index = keyIndex();
    const QString idText = QString::number(id);
    const QString trimmedCode = code ? code->trimmed() : QString();
    const QString trimmedName = name.trimmed();
    const QString lowerName = trimmedName.toLower();
    const QString lowerCode = trimmedCode.toLower();
    // Each key, then its lower case when the key itself is not assigned (the keys are trimmed
    // already; an id has no case).
    const QString lowerOfLowerName = lowerName.toLower();
    const QString lowerOfLowerCode = lowerCode.toLower();
    const std::pair<const QString*, const QString*> candidates[] = {{&idText, &idText},
                                                                    {&trimmedCode, &lowerCode},
                                                                    {&trimmedName, &lowerName},
                                                                    {&lowerName, &lowerOfLowerName},
                                                                    {&lowerCode, &lowerOfLowerCode}};
    for (const auto& [candidate, lowered] : candidates) {
        if (candidate->isEmpty()) continue;
        auto found = index.exact.constFind(*candidate);
        if (found == index.exact.constEnd()) found = index.exact.constFind(*lowered);
        if (found == index.exact.constEnd()) continue;
        if (!found->isNull()) return *found;
    }
    // 3. The first assignment whose key and the name contain one another; ids never match names.
    if (lowerName.isEmpty()) return kDefaultPriceTableName;
    const qsizetype first = index.names.firstRelated(lowerName);
    return first < 0 ? kDefaultPriceTableName : index.nameTables.at(first);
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
