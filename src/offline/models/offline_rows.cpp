/*
 * Derives an order's label and the facts read from its payload; both payload readers parse the
 * stored text again through decodedPayload, so nothing is cached.
 */
#include "offline/models/offline_rows.h"

#include "core/json/json.h"
#include "core/json/json_object.h"

namespace vk {

QString OfflineOrderRow::displayLabel() const {
    // Number 12 gives "OFF-12"; 0 or no number falls back to the uuid.
    if (localOrderNumber && *localOrderNumber > 0)
        return QStringLiteral("OFF-") + QString::number(*localOrderNumber);
    return uuid.size() <= 8 ? uuid : uuid.left(8);
}

std::optional<JsonObject> OfflineOrderRow::decodedPayload() const {
    const Json value = parseJson(payloadJson.toUtf8());
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return JsonObject(value);
}

bool OfflineOrderRow::isRestrictedPurchase() const {
    const std::optional<JsonObject> payload = decodedPayload();
    if (!payload) return false;
    const Json& o = payload->json();
    const auto isTrue = [&o](const char* key) {
        const auto it = o.find(key);
        // The type is tested before get<bool>, so a text or number gives false instead of a failed
        // conversion.
        return it != o.end() && it->is_boolean() && it->get<bool>();
    };
    return isTrue("modo_restrito") || isTrue("modoRestrito");
}

std::optional<QString> OfflineOrderRow::localAuthCode() const {
    const std::optional<JsonObject> payload = decodedPayload();
    if (!payload) return std::nullopt;
    // text() gives numbers in their JSON form and the empty text for null or absent.
    const QString code = payload->text({"authCode", "authenticationCode"});
    // An unreadable payload and a missing code give the caller the same answer.
    if (code.isEmpty()) return std::nullopt;
    return code;
}

}  // namespace vk
