#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vk {

// One display row of an operation's lines table, with its texts ready and the actions the tab
// allows. An absent action hides or disables its icon; the table never calls it.
struct LineRowData {
    QString material;       // row title (the weigher passes its item label)
    QString quantityText;   // "12,50 KG"
    QString unitPriceText;  // may be empty
    QString totalText;      // may be empty
    QString profitText;     // empty: no profit figure
    std::function<void()> onRemove;
    std::function<void()> onEdit;
    std::function<void()> onTara;
    bool isBeingEdited = false;
    bool hasPhotos = false;
    std::function<void()> onViewPhotos;
    bool hideMoney = false;
    std::optional<QString> rowKey;
    std::function<void()> onMoveUp;
    std::function<void()> onMoveDown;
    // The caption before profitText ("Lucro: "); a row whose text names its own figure (the
    // partner's "Custo efetivo: ...") passes an empty one.
    QString profitCaption = QStringLiteral("Lucro: ");
};

}  // namespace vk
