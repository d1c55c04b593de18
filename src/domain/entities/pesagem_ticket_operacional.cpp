#include "domain/entities/pesagem_ticket_operacional.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMetaType>
#include <QVariant>

namespace vk {

qint64 PesagemTicketOperacional::ticketId() const {
    const QJsonValue id = ticket.value(QLatin1String("id"));
    if (id.isDouble()) {
        // Whole numbers arrive as integers; a number with a fraction is not an id.
        const QVariant v = id.toVariant();
        return v.typeId() == QMetaType::LongLong ? v.toLongLong() : 0;
    }
    if (id.isString()) {
        bool ok = false;
        const qint64 v = id.toString().trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    return 0;
}

QString PesagemTicketOperacional::status() const {
    const QJsonValue v = ticket.value(QLatin1String("status"));
    switch (v.type()) {
        case QJsonValue::String:
            return v.toString();
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double:
            return v.toVariant().toString();
        case QJsonValue::Object:
            return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        case QJsonValue::Array:
            return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        default:
            return {};
    }
}

std::optional<QJsonObject> PesagemTicketOperacional::ultimaPesagem() const {
    if (pesagens.isEmpty()) return std::nullopt;
    return pesagens.last();
}

}  // namespace vk
