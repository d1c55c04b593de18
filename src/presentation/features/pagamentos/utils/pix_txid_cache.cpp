/*
 * Works out a tenant number and keeps it in two process-wide variables. ensureLoaded() has to be
 * awaited before tenant() can give a number; tenant() and isLoaded() just read what it left.
 */
#include "presentation/features/pagamentos/utils/pix_txid_cache.h"

#include "core/config/device_registration.h"
#include "utils/auth_preferences.h"

#include <QRegularExpression>

namespace vk {

namespace pix_txid_cache_detail {
std::optional<int> g_tenant;
bool g_loaded = false;
}  // namespace pix_txid_cache_detail

std::optional<int> PixTxidCache::tenantFromCode(const QString& code) {
    static const QRegularExpression prefix(QStringLiteral("^vk[\\s-]?"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString text = code.trimmed();
    text.remove(prefix);
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    if (digits.isEmpty()) return std::nullopt;
    bool ok = false;
    qint64 value = digits.toLongLong(&ok);
    if (!ok) return std::nullopt;
    // 1012 becomes 12, while 1000 itself stays 1000.
    if (value > 1000) value -= 1000;
    // Checked while still 64 bits wide, so the cast below cannot cut the value.
    if (value <= 0 || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

QCoro::Task<void> PixTxidCache::ensureLoaded() {
    // An empty result does not stop here, so a later call tries again.
    if (pix_txid_cache_detail::g_tenant && *pix_txid_cache_detail::g_tenant > 0) co_return;
    std::optional<int> found;
    try {
        const std::optional<DeviceRegistration> registration = co_await DeviceRegistrationStore::load();
        if (registration && registration->hasTenant()) found = registration->tenantId;
        if (!found) {
            const std::optional<QString> code = co_await AuthPreferences::getCodigoCliente();
            if (code) found = tenantFromCode(*code);
        }
    } catch (...) {
    }
    // Reached after an exception too: g_loaded tells that an attempt has ended, not that a number
    // was found.
    pix_txid_cache_detail::g_tenant = found;
    pix_txid_cache_detail::g_loaded = true;
}

std::optional<int> PixTxidCache::tenant() {
    return pix_txid_cache_detail::g_tenant;
}

bool PixTxidCache::isLoaded() {
    return pix_txid_cache_detail::g_loaded;
}

void PixTxidCache::resetForTests() {
    pix_txid_cache_detail::g_tenant.reset();
    pix_txid_cache_detail::g_loaded = false;
}

}  // namespace vk
