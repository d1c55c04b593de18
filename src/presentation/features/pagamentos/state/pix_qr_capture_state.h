#pragma once

// What the client PIX session dialog shows, and what it answers when the payee's key arrived.
#include "core/json/json_object.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vk {

struct PixQrCaptureState {
    std::optional<QString> token;
    std::optional<QString> url;  // the session's address, drawn as the QR code
    std::optional<QString> error;
    // The last poll of the session went unanswered; the next poll asks again.
    std::optional<QString> pollFailure;
    bool loading = true;
    bool cancelling = false;
    std::optional<QDateTime> expiresAt;
    qint64 remainingSeconds = 300;  // whole seconds, 0..300

    bool operator==(const PixQrCaptureState&) const = default;
};

struct PixQrCaptureResult {
    QString key;
    QString keyType;
    std::optional<JsonObject> payee;  // the record after the key was added here
    bool saved = false;               // this dialog added the key to the payee
    bool madeMain = false;            // and made it the main key

    bool operator==(const PixQrCaptureResult&) const = default;
};

}  // namespace vk
