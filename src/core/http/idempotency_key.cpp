/*
 * Makes idempotency keys and decides which request paths need one. A fresh key is random, while a
 * derived key depends on its two inputs alone; both come out in the same lower-case form without
 * braces. The path test is an ordered run of substring and suffix checks, where the first match
 * decides.
 */
#include "core/http/idempotency_key.h"

#include <QUuid>

namespace vk {

QString IdempotencyKey::create() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString IdempotencyKey::derived(const QString& base, const QString& purpose) {
    // Blanks around the base must not change the key, so they go before anything is computed.
    const QString trimmed = base.trimmed();
    if (trimmed.isEmpty()) return QString();
    // The namespace of keys whose base is not a UUID: any fixed UUID, chosen once.
    static const QUuid kOtherBases(QStringLiteral("7d4c2a0e-5b1f-4f3a-9c6e-2e8b9a1d4c37"));
    const QUuid asUuid(trimmed);
    // The line break keeps the two parts distinct: without it "a" with "bc" and "ab" with "c"
    // would share a key. An all-zero UUID also counts as null here.
    const QUuid key = asUuid.isNull()
                          ? QUuid::createUuidV5(kOtherBases, trimmed + QLatin1Char('\n') + purpose)
                          : QUuid::createUuidV5(asUuid, purpose);
    return key.toString(QUuid::WithoutBraces).toLower();
}

bool IdempotencyKey::pathNeedsIdempotency(const QString& path) {
    const QString p = path.toLower();
    // Has to come first, so that no later check can claim such a path.
    if (p.contains(QLatin1String("/api/app/erros"))) return false;
    if (p.contains(QLatin1String("/api/sales"))) return true;
    // Matches the end of the path, so "/api/orders/5" needs no key.
    if (p == QLatin1String("/api/orders") || p.endsWith(QLatin1String("/api/orders"))) return true;
    if (p.contains(QLatin1String("/api/caixa/confirm-payment")) ||
        p.contains(QLatin1String("/api/caixa/review-purchase")))
        return true;
    if (p.contains(QLatin1String("/api/caixa/movements")) && !p.contains(QLatin1String("/estornar")))
        return true;
    if (p.contains(QLatin1String("/api/clients")) && p.contains(QLatin1String("upsert"))) return true;
    // The store's sale (not its history under ".../vendas").
    if (p.endsWith(QLatin1String("/api/produtos-recuperados/venda"))) return true;
    return false;
}

}  // namespace vk
