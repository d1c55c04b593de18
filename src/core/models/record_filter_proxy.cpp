#include "core/models/record_filter_proxy.h"

#include "core/models/search_text.h"

#include <algorithm>

namespace vk {

RecordFilterProxy::RecordFilterProxy(QObject* parent)
    : QSortFilterProxyModel(parent), m_collator(fmt::ptBr()) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
    setSortRole(RecordListModelBase::SortRole);
    setDynamicSortFilter(true);
}

void RecordFilterProxy::setFilterText(const QString& text) {
    const QStringList words = foldForSearch(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_text = text;
    if (words == m_words) return;
    m_words = words;
    invalidateFilter();
}

void RecordFilterProxy::setRowPredicate(std::function<bool(int)> pred) {
    m_predicate = std::move(pred);
    invalidateFilter();
}

int RecordFilterProxy::sourceRow(int proxyRow) const {
    if (proxyRow < 0 || proxyRow >= rowCount()) return -1;
    return mapToSource(index(proxyRow, 0)).row();
}

bool RecordFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_predicate && !m_predicate(sourceRow)) return false;
    if (m_words.isEmpty()) return true;
    const QAbstractItemModel* model = sourceModel();
    if (!model) return true;
    const QString haystack =
        model->index(sourceRow, 0, sourceParent).data(RecordListModelBase::SearchTextRole).toString();
    for (const QString& word : m_words)
        if (!haystack.contains(word)) return false;
    return true;
}

void RecordFilterProxy::setSourceModel(QAbstractItemModel* model) {
    for (const QMetaObject::Connection& c : m_sourceConnections) disconnect(c);
    m_sourceConnections.clear();
    dropSortValues();
    // Connected before the base class connects its own handlers, so that the cached values are
    // gone by the time it sorts the changed rows again.
    if (model) {
        const auto drop = [this] { dropSortValues(); };
        m_sourceConnections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, drop)
                            << connect(model, &QAbstractItemModel::modelReset, this, drop)
                            << connect(model, &QAbstractItemModel::layoutChanged, this, drop)
                            << connect(model, &QAbstractItemModel::rowsInserted, this, drop)
                            << connect(model, &QAbstractItemModel::rowsRemoved, this, drop)
                            << connect(model, &QAbstractItemModel::rowsMoved, this, drop)
                            << connect(model, &QAbstractItemModel::columnsInserted, this, drop)
                            << connect(model, &QAbstractItemModel::columnsRemoved, this, drop)
                            << connect(model, &QAbstractItemModel::columnsMoved, this, drop)
                            << connect(model, &QAbstractItemModel::dataChanged, this,
                                       [this](const QModelIndex& from, const QModelIndex& to) {
                                           const auto first = static_cast<std::size_t>(from.row());
                                           const auto last = static_cast<std::size_t>(to.row());
                                           for (std::size_t r = first; r <= last && r < m_sortValues.size();
                                                ++r)
                                               m_sortValues[r] = SortValue{};
                                       });
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void RecordFilterProxy::dropSortValues() const {
    m_sortValues.clear();
    m_sortValuesColumn = -1;
}

const RecordFilterProxy::SortValue& RecordFilterProxy::sortValueOf(const QModelIndex& index) const {
    if (index.column() != m_sortValuesColumn || sortRole() != m_sortValuesRole) {
        m_sortValues.clear();
        m_sortValuesColumn = index.column();
        m_sortValuesRole = sortRole();
    }
    const auto row = static_cast<std::size_t>(index.row());
    if (row >= m_sortValues.size()) {
        const int rows = index.model()->rowCount(index.parent());
        m_sortValues.resize(std::max<std::size_t>(row + 1, static_cast<std::size_t>(std::max(rows, 0))));
    }
    SortValue& v = m_sortValues[row];
    if (!v.ready) {
        v.value = index.data(sortRole());
        if (v.value.typeId() == QMetaType::QString) {
            const QString text = v.value.toString();
            auto key = m_textKeys.constFind(text);
            if (key == m_textKeys.constEnd()) {
                if (m_textKeys.size() > std::max<qsizetype>(2 * qsizetype(m_sortValues.size()), 4096))
                    m_textKeys.clear();
                key = m_textKeys.insert(text, m_collator.sortKey(text));
            }
            v.textKey = *key;
            v.value = QVariant();
        }
        v.ready = true;
    }
    return v;
}

bool RecordFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Only a flat source is cached: its rows are the cache's index.
    if (left.parent().isValid() || right.parent().isValid() || left.column() != right.column())
        return lessThanValues(left.data(sortRole()), right.data(sortRole()), left, right);
    const SortValue& l = sortValueOf(left);
    const SortValue& r = sortValueOf(right);
    if (l.textKey && r.textKey) return l.textKey->compare(*r.textKey) < 0;
    const QVariant lv = l.textKey ? left.data(sortRole()) : l.value;
    const QVariant rv = r.textKey ? right.data(sortRole()) : r.value;
    return lessThanValues(lv, rv, left, right);
}

bool RecordFilterProxy::lessThanValues(const QVariant& l, const QVariant& r, const QModelIndex& left,
                                       const QModelIndex& right) const {
    if (l.typeId() == QMetaType::QString && r.typeId() == QMetaType::QString)
        return m_collator.compare(l.toString(), r.toString()) < 0;
    // A row without a value sorts before every row with one.
    if (!l.isValid() || !r.isValid()) return !l.isValid() && r.isValid();
    const QPartialOrdering order = QVariant::compare(l, r);
    if (order == QPartialOrdering::Unordered) return QSortFilterProxyModel::lessThan(left, right);
    return order == QPartialOrdering::Less;
}

}  // namespace vk
