#include "utils/named_few.h"

namespace vk::named_few {

QString joined(const QStringList& items) {
    if (namesEvery(items)) return items.join(QStringLiteral(", "));
    return items.first(kNamedAtMost).join(QStringLiteral(", ")) + QStringLiteral(" e outros");
}

}  // namespace vk::named_few
