#pragma once

#include <QString>

namespace vk {

// Keys that let the server recognise a repeated submission (orders, sales, cash movements,
// client upserts) and answer it without acting twice.
struct IdempotencyKey {
    // A random UUID v4, canonical lower-case form.
    static QString create();
    static bool pathNeedsIdempotency(const QString& path);
    // The key of a write that follows another one and is repeated with it (the payout record
    // of an order posted with `base`): the same on every resend of that write, a different one
    // for each purpose, and never the base itself. A UUID v5 in the base's namespace (or, for a
    // base that is no UUID, of the base and the purpose); empty for an empty base.
    static QString derived(const QString& base, const QString& purpose);
};

}  // namespace vk
