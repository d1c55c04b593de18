#pragma once

#include <QString>

namespace vk {

// Keys that let the server recognise a repeated submission (orders, sales, cash movements,
// client upserts) and answer it without acting twice.
struct IdempotencyKey {
    // A random UUID v4, canonical lower-case form.
    static QString create();
    static bool pathNeedsIdempotency(const QString& path);
};

}  // namespace vk
