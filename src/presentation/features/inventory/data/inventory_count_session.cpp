/*
 * Turns one JSON record of a stock count into a value struct and words the two texts that describe
 * it. The readers swap an absent or mistyped field for 0, empty text or no date, so title and
 * subtitle format what they hold without checking it first.
 */
#include "presentation/features/inventory/data/inventory_count_session.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/time/api_date_time.h"

#include <cmath>

namespace vk {

namespace inventory_count_session_detail {

// A number truncated to an integer; anything else (text included) 0.
qint64 countOf(const QVariant& value) {
    const auto type = value.typeId();
    if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong)
        return value.toLongLong();
    if (type == QMetaType::Double) {
        const double v = value.toDouble();
        // The range test must come before the cast: converting NaN, infinity or a double outside
        // qint64 is undefined, and 9e18 sits just under the limit of about 9.22e18. So 12.9 gives
        // 12, -3.7 gives -3 and 1e19 gives 0.
        return std::isfinite(v) && std::abs(v) < 9e18 ? qint64(std::trunc(v)) : 0;
    }
    return 0;
}

QString textOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

}  // namespace inventory_count_session_detail

std::optional<QDateTime> parseDt(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    return parseApiDateTime(value.toString());
}

InventoryCountSession InventoryCountSession::fromJson(const JsonObject& session) {
    namespace d = inventory_count_session_detail;
    InventoryCountSession s;
    const QVariant id = session.variant("id");
    s.id = d::countOf(id);
    // countOf gives 0 for text, so an id sent as a string is parsed here: " 12 " gives 12, while
    // "12a" gives 0 and hasPdf turns false.
    if (id.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 parsed = id.toString().trimmed().toLongLong(&ok);
        s.id = ok ? parsed : 0;
    }
    s.status = d::textOf(session.variant("status"));
    s.startedAt = parseDt(session.variant("data_inicio"));
    s.user = d::textOf(session.variant("usuario"));
    s.totalItems = d::countOf(session.variant("total_itens"));
    s.itemsWithDifference = d::countOf(session.variant("itens_com_diferenca"));
    s.itemsAdjusted = d::countOf(session.variant("itens_ajustados"));
    s.observation = d::textOf(session.variant("observacao"));
    return s;
}

QString InventoryCountSession::title() const {
    return QStringLiteral("Inventario #") + QString::number(id) + QStringLiteral(" · ") + status;
}

QString InventoryCountSession::subtitle() const {
    const QString when =
        startedAt ? fmt::ptBr().toString(startedAt->toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"))
                  : QStringLiteral("-");
    QString text = when + QStringLiteral(" · ") + user + QStringLiteral(" · ") + QString::number(totalItems) +
                   QStringLiteral(" material(is), ") + QString::number(itemsWithDifference) +
                   QStringLiteral(" com diff., ") + QString::number(itemsAdjusted) +
                   QStringLiteral(" ajustado(s)");
    // Trimming serves the blank test alone; the observation is appended with its own spacing.
    if (!observation.trimmed().isEmpty()) text += QStringLiteral("\nObs.: ") + observation;
    return text;
}

}  // namespace vk
