/*
 * Builds a list of quantity and price entries from two typed texts, all held in one
 * BatchInsertState that changes only through update(). submit() parses the texts and either
 * appends an entry or replaces the one edit() marked in editingIndex. remove() keeps that index on
 * the same entry while the list shrinks. The static functions only word entries and counts for
 * display and touch no state.
 */
#include "presentation/features/sales/controller/batch_insert_controller.h"

#include "core/formatting/br_format.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

namespace vk {

BatchInsertController::BatchInsertController(double unitPrice, bool lockUnitPrice, QObject* parent)
    : StateController<BatchInsertState>(BatchInsertState{}, parent),
      m_givenPrice(unitPrice),
      m_lock(lockUnitPrice) {
    update([&](BatchInsertState& s) { s.unitPriceText = formatEditableCurrencyDouble(unitPrice); });
}

void BatchInsertController::setQuantityText(const QString& text) {
    update([&](BatchInsertState& s) {
        // Only a real change clears the message, so a field that sends back its current text
        // leaves it on show.
        if (s.quantityText != text) s.errorMessage.reset();
        s.quantityText = text;
    });
}

void BatchInsertController::setUnitPriceText(const QString& text) {
    update([&](BatchInsertState& s) {
        if (s.unitPriceText != text) s.errorMessage.reset();
        s.unitPriceText = text;
    });
}

bool BatchInsertController::submit() {
    const BatchInsertState& current = state();
    const double quantity = parseToDouble(current.quantityText);
    // With the lock on, the number given to the constructor counts and the price text is never
    // parsed, whatever setUnitPriceText() stored.
    const double price = m_lock ? m_givenPrice : parseToDouble(current.unitPriceText);
    // Written as a negation so that NaN is refused too, along with zero and negatives.
    if (!(quantity > 0)) {
        update([](BatchInsertState& s) {
            s.errorMessage = QStringLiteral("Informe uma quantidade maior que zero.");
        });
        return false;
    }
    if (!(price > 0)) {
        update([this](BatchInsertState& s) {
            s.errorMessage = m_lock ? QStringLiteral("Preço da tabela inválido para este material.")
                                    : QStringLiteral("Informe um valor unitario maior que zero.");
        });
        return false;
    }
    update([&](BatchInsertState& s) {
        const BatchInsertLine entry{quantity, price};
        // The index is checked against the list again; one out of range falls through to an
        // append.
        if (s.editingIndex && *s.editingIndex >= 0 && *s.editingIndex < s.lines.size())
            s.lines[*s.editingIndex] = entry;
        else
            s.lines.append(entry);
        s.editingIndex.reset();
        s.errorMessage.reset();
        // The price text stays, so the next weight can be entered at the same price.
        s.quantityText.clear();
    });
    return true;
}

void BatchInsertController::edit(int index) {
    if (index < 0 || index >= state().lines.size()) return;
    update([&](BatchInsertState& s) {
        const BatchInsertLine& line = s.lines[index];
        s.editingIndex = index;
        s.quantityText = formatEditableQuantityDouble(line.quantity);
        s.unitPriceText = formatEditableCurrencyDouble(line.unitPrice);
        s.errorMessage.reset();
    });
}

void BatchInsertController::remove(int index) {
    if (index < 0 || index >= state().lines.size()) return;
    update([&](BatchInsertState& s) {
        s.lines.removeAt(index);
        if (s.editingIndex) {
            if (*s.editingIndex == index) {
                s.editingIndex.reset();
                s.quantityText.clear();
            } else if (*s.editingIndex > index) {
                // Entries after the removed one move up: while correcting entry 3, removing entry
                // 1 makes it entry 2. Removing a later entry changes nothing here.
                s.editingIndex = *s.editingIndex - 1;
            }
        }
    });
}

QString BatchInsertController::lineTitle(const BatchInsertLine& line, const QString& unit) {
    return formatDisplayQuantityDouble(line.quantity) + QStringLiteral(" ") + resolveDisplayUnitLabel(unit) +
           QStringLiteral(" x ") + fmt::money(line.unitPrice);
}

QString BatchInsertController::insertedMessage(int count) {
    return QString::number(count) + QStringLiteral(" item(ns) inserido(s) em lote.");
}

QString BatchInsertController::lineSubtitle(const BatchInsertLine& line) {
    return QStringLiteral("Total: ") + fmt::money(line.quantity * line.unitPrice);
}

}  // namespace vk
