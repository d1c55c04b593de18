#include "presentation/features/offline/utils/offline_batch_insert.h"

#include "core/formatting/typed_number.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"

#include <cmath>

namespace vk {

double parseOfflineBatchInput(const QString& text) {
    return num::readTyped(text).value_or(0.0);
}

QString formatOfflineBatchCurrency(double value) {
    return num::editableMoney(value);
}

bool OfflineBatchInsertDraft::addOrUpdate(const QString& quantityText, const QString& unitPriceText) {
    const double quantity = parseOfflineBatchInput(quantityText);
    const double unitPrice = m_restricted ? m_tablePrice : parseOfflineBatchInput(unitPriceText);
    if (!(quantity > 0)) {
        m_error = QStringLiteral("Informe uma quantidade maior que zero.");
        return false;
    }
    if (!(unitPrice > 0)) {
        m_error = m_restricted ? QStringLiteral("Preço da tabela inválido para este material.")
                               : QStringLiteral("Informe um valor unitario maior que zero.");
        return false;
    }
    const OfflineBatchInsertLine entry{quantity, unitPrice};
    if (m_editIndex && *m_editIndex >= 0 && *m_editIndex < m_entries.size())
        m_entries[*m_editIndex] = entry;
    else
        m_entries.append(entry);
    m_editIndex.reset();
    m_error.reset();
    return true;
}

std::optional<OfflineBatchInsertDraft::FieldTexts> OfflineBatchInsertDraft::edit(int index) {
    if (index < 0 || index >= m_entries.size()) return std::nullopt;
    m_editIndex = index;
    m_error.reset();
    const OfflineBatchInsertLine& entry = m_entries[index];
    return FieldTexts{formatOfflineQuantityEditable(entry.quantity),
                      formatOfflineBatchCurrency(entry.unitPrice)};
}

bool OfflineBatchInsertDraft::remove(int index) {
    if (index < 0 || index >= m_entries.size()) return false;
    m_entries.removeAt(index);
    if (!m_editIndex) return false;
    if (*m_editIndex == index) {
        m_editIndex.reset();
        return true;
    }
    if (index < *m_editIndex) m_editIndex = *m_editIndex - 1;
    return false;
}

}  // namespace vk
