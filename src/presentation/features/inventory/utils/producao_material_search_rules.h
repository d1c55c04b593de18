#pragma once

#include "domain/entities/inventory_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The production wizard's material field: what it writes for a material and which stock rows
// it suggests for what is typed. Only the given rows are searched; nothing asks the server.
class ProducaoMaterialSearchRules {
  public:
    ProducaoMaterialSearchRules() = delete;
    static constexpr int kMaxSuggestions = 40;

    // "Cobre (10)"; with the stock, "Cobre (10) — est: 12.50".
    static QString format(const InventoryItem& item, bool showStock);
    // A suggestion's second line: the code, or "10 · est 12.50 · médio 3.20" with the stock.
    static QString suggestionDetail(const InventoryItem& item, bool showStock);
    // The rows whose lower-cased name or code holds the trimmed, lower-cased text, in their
    // order, at most 40; none for a blank text or while the text is the chosen material's own.
    static QList<InventoryItem> filtered(const QList<InventoryItem>& items, const QString& text,
                                         const std::optional<InventoryItem>& selected, bool showStock);
};

}  // namespace vk
