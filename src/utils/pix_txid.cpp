#include "utils/pix_txid.h"

#include "core/config/device_registration.h"
#include "utils/auth_preferences.h"

#include <QRegularExpression>

#include <limits>

namespace vk {

namespace pix_txid_detail {

std::optional<int> g_tenant;
bool g_loaded = false;

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiAlnum(QChar c) {
    return isAsciiDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

QString digitsOf(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (isAsciiDigit(c)) out.append(c);
    return out;
}

QString alnumOf(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (isAsciiAlnum(c)) out.append(c);
    return out;
}

// A display code (id + 1000) counts as the id; applied once.
qint64 tenantRule(qint64 n) {
    return n > 1000 ? n - 1000 : n;
}

// The tenant digits of a txid: none when they do not fit 64 bits or give no positive number.
std::optional<qint64> readTenantDigits(const QString& digits) {
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || value < 1) return std::nullopt;
    return tenantRule(value);
}

const QString kNoTxid = QStringLiteral("***");

}  // namespace pix_txid_detail

std::optional<QString> composeVarkendalPixTxid(const QString& orderText, std::optional<qint64> tenantCode) {
    using namespace pix_txid_detail;
    std::optional<qint64> tenant;
    if (tenantCode && *tenantCode >= 1)
        tenant = tenantRule(*tenantCode);
    else if (g_tenant)
        tenant = *g_tenant;
    if (!tenant || *tenant <= 0) return std::nullopt;
    const QString digits = pix_txid_detail::digitsOf(orderText.trimmed());
    if (digits.isEmpty()) return std::nullopt;
    return sanitizePixTxidForEmv(QStringLiteral("VK") + QString::number(*tenant) + QLatin1Char('P') + digits);
}

std::optional<QString> sanitizePixTxidForEmv(const std::optional<QString>& text) {
    using namespace pix_txid_detail;
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (trimmed == kNoTxid) return kNoTxid;
    const QString cleaned = alnumOf(trimmed);
    if (cleaned.isEmpty() || cleaned.size() > kPixTxidMaxLength) return std::nullopt;
    return cleaned;
}

std::optional<QString> resolvePixEmvTxid(bool includeOrderTxid, const QString& orderText) {
    if (!includeOrderTxid) return std::nullopt;
    return composeVarkendalPixTxid(orderText);
}

std::optional<VarkendalPixTxid> parseVarkendalPixTxid(const QString& text) {
    using namespace pix_txid_detail;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;

    static const QRegularExpression strict(QStringLiteral("^VK\\s*-?\\s*(\\d+)\\s*-?\\s*P\\s*-?\\s*(\\d+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch strictMatch = strict.match(trimmed);
    if (strictMatch.hasMatch()) {
        const std::optional<qint64> tenant = readTenantDigits(strictMatch.captured(1));
        if (!tenant) return std::nullopt;
        const QString order = strictMatch.captured(2);
        // The strict form must also be a txid this program could have made (25 characters).
        if (!composeVarkendalPixTxid(order, *tenant)) return std::nullopt;
        return VarkendalPixTxid{*tenant, order};
    }

    static const QRegularExpression compact(QStringLiteral("^VK(\\d+)P(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch compactMatch = compact.match(alnumOf(trimmed));
    if (!compactMatch.hasMatch()) return std::nullopt;
    const std::optional<qint64> tenant = readTenantDigits(compactMatch.captured(1));
    if (!tenant) return std::nullopt;
    return VarkendalPixTxid{*tenant, compactMatch.captured(2)};
}

std::optional<VarkendalPixTxid> tryParseVarkendalPixFromQr(const QString& text) {
    using namespace pix_txid_detail;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (std::optional<VarkendalPixTxid> direct = parseVarkendalPixTxid(trimmed)) return direct;
    const std::optional<QString> embedded = extractPixEmvTxid(trimmed);
    if (!embedded || *embedded == kNoTxid) return std::nullopt;
    return parseVarkendalPixTxid(*embedded);
}

std::optional<QString> extractPixEmvTxid(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 20 || !trimmed.startsWith(QLatin1String("000201"))) return std::nullopt;
    const std::optional<QString> additional = emvFindValue(trimmed, QStringLiteral("62"));
    if (!additional || additional->isEmpty()) return std::nullopt;
    return emvFindValue(*additional, QStringLiteral("05"));
}

std::optional<QString> emvFindValue(const QString& payload, const QString& fieldId) {
    qsizetype pos = 0;
    const qsizetype size = payload.size();
    while (size - pos >= 4) {
        const QString id = payload.mid(pos, 2);
        bool ok = false;
        const int length = payload.mid(pos + 2, 2).toInt(&ok);
        if (!ok || length < 0) return std::nullopt;
        const qsizetype start = pos + 4;
        if (start + length > size) return std::nullopt;
        if (id == fieldId) return payload.mid(start, length);
        pos = start + length;
    }
    return std::nullopt;
}

bool looksLikePixEmvPayload(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QLatin1String("000201")) &&
           trimmed.contains(QLatin1String("BR.GOV.BCB.PIX"), Qt::CaseSensitive);
}

std::optional<qint64> normalizeTenantCodeForPixTxid(const std::optional<QString>& text) {
    using namespace pix_txid_detail;
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    static const QRegularExpression prefix(QStringLiteral("^(vk[\\s-]?)"),
                                           QRegularExpression::CaseInsensitiveOption);
    trimmed.remove(prefix);
    const QString digits = pix_txid_detail::digitsOf(trimmed);
    if (digits.isEmpty()) return std::nullopt;
    return readTenantDigits(digits);
}

bool tenantCodesMatchForPixTxid(std::optional<qint64> a, std::optional<qint64> b) {
    using namespace pix_txid_detail;
    if (!a || !b || *a <= 0 || *b <= 0) return false;
    return tenantRule(*a) == tenantRule(*b);
}

std::optional<int> PixTxidCache::tenantFromCode(const QString& code) {
    const std::optional<qint64> tenant = normalizeTenantCodeForPixTxid(code);
    if (!tenant || *tenant > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*tenant);
}

QCoro::Task<void> PixTxidCache::ensureLoaded() {
    using namespace pix_txid_detail;
    if (g_loaded && g_tenant && *g_tenant > 0) co_return;
    std::optional<int> found;
    try {
        const std::optional<DeviceRegistration> registration = co_await DeviceRegistrationStore::load();
        // The registration already holds the small id: no reduction.
        if (registration && registration->hasTenant()) found = registration->tenantId;
    } catch (...) {
    }
    if (!found) {
        try {
            const std::optional<QString> code = co_await AuthPreferences::getCodigoCliente();
            if (code) found = tenantFromCode(*code);
        } catch (...) {
        }
    }
    // A number found by an earlier call that finished meanwhile stays.
    if (!(g_tenant && *g_tenant > 0)) g_tenant = found;
    g_loaded = true;
}

std::optional<int> PixTxidCache::tenant() {
    return pix_txid_detail::g_tenant;
}

bool PixTxidCache::isLoaded() {
    return pix_txid_detail::g_loaded;
}

void PixTxidCache::resetForTests() {
    pix_txid_detail::g_tenant.reset();
    pix_txid_detail::g_loaded = false;
}

void PixTxidCache::setTenantForTests(std::optional<int> tenant) {
    pix_txid_detail::g_tenant = tenant;
    pix_txid_detail::g_loaded = true;
}

}  // namespace vk
