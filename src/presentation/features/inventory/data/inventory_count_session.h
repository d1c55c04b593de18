#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

class JsonObject;

// A date-time of a count: none when absent or unreadable (through parseApiDateTime).
std::optional<QDateTime> parseDt(const QVariant& value);

// One recorded physical count, as the count history lists it.
struct InventoryCountSession {
    qint64 id = 0;  // 0 when missing or not numeric: no PDF then
    QString status;
    std::optional<QDateTime> startedAt;
    QString user;
    qint64 totalItems = 0;
    qint64 itemsWithDifference = 0;
    qint64 itemsAdjusted = 0;
    QString observation;  // as received

    static InventoryCountSession fromJson(const JsonObject& session);

    // "Inventario #12 · fechado".
    QString title() const;
    // "05/03/2026 08:00 · joana · 3 material(is), 1 com diff., 1 ajustado(s)", and the
    // observation on a line of its own when it is not blank.
    QString subtitle() const;
    bool hasPdf() const { return id > 0; }

    bool operator==(const InventoryCountSession&) const = default;
};

}  // namespace vk
