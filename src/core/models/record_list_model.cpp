#include "core/models/record_list_model.h"

#include "core/models/search_text.h"

namespace vk {

void RecordListModelBase::resetSearchCache(std::size_t rows) {
    m_searchText.assign(rows, QString());
    m_searchTextReady.assign(rows, false);
}

void RecordListModelBase::dropSearchCache(int row) {
    const auto r = static_cast<std::size_t>(row);
    if (r < m_searchTextReady.size()) m_searchTextReady[r] = false;
}

QString joinFoldedForSearch(const QStringList& texts) {
    return foldForSearch(texts.join(QLatin1Char(' ')));
}

}  // namespace vk
