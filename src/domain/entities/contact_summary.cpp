#include "domain/entities/contact_summary.h"

#include <QRegularExpression>
#include <QStringList>

namespace vk {

QString ContactSummary::initials() const {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = nome.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty()) return QStringLiteral("?");
    if (words.size() == 1) return words.first().left(2).toUpper();
    return (words.first().left(1) + words.last().left(1)).toUpper();
}

QString ContactSummary::clientKey() const {
    // An empty text is no value (records built by hand may carry one).
    if (id && !id->trimmed().isEmpty()) return *id;
    if (codigo && !codigo->trimmed().isEmpty()) return *codigo;
    return nome;
}

}  // namespace vk
