/*
 * Takes a calendar day from a text's first ten characters; an impossible one such as "2023-02-30"
 * gives none.
 */
#include "domain/entities/dia_de_texto.h"

namespace vk {

std::optional<QDate> diaDeTexto(const QString& text) {
    if (text.size() < 10) return std::nullopt;
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

}  // namespace vk
