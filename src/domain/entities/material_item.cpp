/*
 * Derives what screens need from a material's stored fields: whether it is active, its label,
 * whether it fits a search, and its picture's address. Nothing is cached, so each answer follows
 * the fields as they are.
 */
#include "domain/entities/material_item.h"

#include <QUrl>

namespace vk {

bool MaterialItem::isActive() const {
    const QString s = status.trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("ativo") || s == QLatin1String("active") ||
           s == QLatin1String("ativado");
}

QString MaterialItem::displayLabel() const {
    if (code.isEmpty()) return name;
    return code + QStringLiteral(" - ") + name;
}

bool MaterialItem::matches(const QString& query) const {
    const QString q = query.toLower();
    return name.toLower().contains(q) || code.toLower().contains(q);
}

QString MaterialItem::previewImageUrl() const {
    const QString image = imageUrl.trimmed();
    const QString content = imageContentUrl.trimmed();
    if (image.isEmpty()) return {};
    if (content.isEmpty()) return image;
    // Encoded as a URI component: letters, digits and -_.!~*'() stay as they are.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(image, "!~*'()"));
    // Joins to a query that is already there: "/m/7?w=1" with image "a b" gives
    // "/m/7?w=1&v=a%20b".
    return content + (content.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QStringLiteral("v=") + encoded;
}

// Hashes the same twelve fields the defaulted equality compares. A field left out of equality must
// stay out here, or equal items could hash differently.
size_t qHash(const MaterialItem& m, size_t seed) noexcept {
    return qHashMulti(seed, m.id, m.code, m.name, m.unit, m.status, m.category, m.imageUrl, m.imageContentUrl,
                      m.purchasePrice, m.salePrice, m.averageCost, m.quantity);
}

}  // namespace vk
