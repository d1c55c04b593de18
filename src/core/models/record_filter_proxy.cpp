#include "core/models/record_filter_proxy.h"

#include "core/models/search_text.h"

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

bool RecordFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant l = left.data(sortRole());
    const QVariant r = right.data(sortRole());
    if (l.typeId() == QMetaType::QString && r.typeId() == QMetaType::QString)
        return m_collator.compare(l.toString(), r.toString()) < 0;
    // A row without a value sorts before every row with one.
    if (!l.isValid() || !r.isValid()) return !l.isValid() && r.isValid();
    const QPartialOrdering order = QVariant::compare(l, r);
    if (order == QPartialOrdering::Unordered) return QSortFilterProxyModel::lessThan(left, right);
    return order == QPartialOrdering::Less;
}

}  // namespace vk
