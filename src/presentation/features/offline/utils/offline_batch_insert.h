#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One weight of the batch insert with its unit price.
struct OfflineBatchInsertLine {
    double quantity = 0.0;
    double unitPrice = 0.0;

    bool operator==(const OfflineBatchInsertLine&) const = default;
};

// What the batch dialog opens with. A locked price (restricted mode, or no right to change the
// table price) cannot be typed over.
struct OfflineBatchDialogRequest {
    bool restricted = false;
    bool priceLocked = false;
    QString materialName;
    QString materialUnit;
    double unitPrice = 0.0;
};

// The text read as every field reads one (num::readTyped: "1,5" is 1.5, "1.234,5" is 1234.5);
// 0 when it does not read.
double parseOfflineBatchInput(const QString& text);
// Two decimals with "," and no grouping or symbol ("1,50"); "0,00" for NaN or infinity.
QString formatOfflineBatchCurrency(double value);

// The entries of the batch dialog while they are typed: adding, replacing the one being edited
// and removing, with the edit index following the list. In restricted mode every entry takes the
// table price the dialog was opened with.
class OfflineBatchInsertDraft {
  public:
    OfflineBatchInsertDraft(bool restricted, double tablePrice)
        : m_restricted(restricted), m_tablePrice(tablePrice) {}

    // Takes the typed quantity (and, outside restricted mode, the typed price). True when an
    // entry was added or replaced: the quantity field is then emptied. Otherwise error() says
    // why.
    bool addOrUpdate(const QString& quantityText, const QString& unitPriceText);
    // Starts editing the entry: its texts for the two fields.
    struct FieldTexts {
        QString quantity;
        QString unitPrice;
    };
    std::optional<FieldTexts> edit(int index);
    // Removes the entry; true when it was the one being edited (the quantity field empties).
    bool remove(int index);
    void clearError() { m_error.reset(); }

    const QList<OfflineBatchInsertLine>& entries() const { return m_entries; }
    std::optional<int> editIndex() const { return m_editIndex; }
    const std::optional<QString>& error() const { return m_error; }
    bool restricted() const { return m_restricted; }
    double tablePrice() const { return m_tablePrice; }
    bool canFinish() const { return !m_entries.isEmpty(); }

  private:
    bool m_restricted;
    double m_tablePrice;
    QList<OfflineBatchInsertLine> m_entries;
    std::optional<int> m_editIndex;
    std::optional<QString> m_error;
};

}  // namespace vk
