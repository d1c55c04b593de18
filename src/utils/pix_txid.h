#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// This program marks the PIX charges it asks for with a transaction id of its own, "VK" + the
// tenant number + "P" + the order's digits (tenant 5, order 00123: "VK5P00123"), so that a
// PIX QR printed on a receipt leads back to the company and the order it pays. The tenant
// number is the company's small id; its display code (id + 1000) is reduced by 1000 once
// wherever a txid is made or read. Every function here is total: it answers none instead of
// failing, and none of them touches the network.

// A txid read back.
struct VarkendalPixTxid {
    qint64 tenantCode = 0;  // at least 1, after the reduction of codes above 1000
    QString orderNumber;    // the order's digits as they stood (leading zeros kept), never empty

    bool operator==(const VarkendalPixTxid&) const = default;
};

// The longest txid a PIX payload's field 62/05 takes.
inline constexpr int kPixTxidMaxLength = 25;

// The txid of an order: the digits of orderText with tenantCode (when at least 1), else with
// the cached tenant. None without a tenant, without digits, or when it would pass 25
// characters (never cut). Never loads the cache: await PixTxidCache::ensureLoaded before.
std::optional<QString> composeVarkendalPixTxid(const QString& orderText,
                                               std::optional<qint64> tenantCode = std::nullopt);

// A text fit for field 62/05: "***" as it is, otherwise only its letters and digits, 1 to 25 of
// them; none for anything else (a longer id is refused, not shortened).
std::optional<QString> sanitizePixTxidForEmv(const std::optional<QString>& text);

// The txid for a PIX payload of this order when includeOrderTxid is on (the receipt setting),
// composed with the cached tenant; none when it is off.
std::optional<QString> resolvePixEmvTxid(bool includeOrderTxid, const QString& orderText);

// Reads a typed or scanned txid: the strict form "VK 5 - P - 123" (blanks and one hyphen per
// gap, any case, within the 25-character limit), else the compact form, whatever separators
// stand between "VK", the tenant digits, "P" and the order digits.
std::optional<VarkendalPixTxid> parseVarkendalPixTxid(const QString& text);

// A txid alone, or the one a PIX payload carries in field 62/05 (never "***").
std::optional<VarkendalPixTxid> tryParseVarkendalPixFromQr(const QString& text);

// The raw value of field 62, sub-field 05, of a payload starting with "000201"; none when the
// text is shorter than 20 characters, is not such a payload, or has no such field.
std::optional<QString> extractPixEmvTxid(const QString& text);

// The value of the first top-level record of the payload with this two-character id; the walk
// ends with none at a length that is not a number or runs past the end.
std::optional<QString> emvFindValue(const QString& payload, const QString& fieldId);

// Starts with "000201" and holds "BR.GOV.BCB.PIX" (records and CRC are not checked).
bool looksLikePixEmvPayload(const QString& text);

// The tenant number of a stored or typed tenant code ("VK-1005", "vk 12", "1005"), or none.
std::optional<qint64> normalizeTenantCodeForPixTxid(const std::optional<QString>& text);

// Both present, positive and equal once display codes are reduced: 5 matches 1005.
bool tenantCodesMatchForPixTxid(std::optional<qint64> a, std::optional<qint64> b);

// The tenant number composition uses, loaded once per process: the device registration's
// tenant id, else the tenant code kept by the session store. A number once found stays for the
// life of the process (a new login does not replace it); a load that found nothing is tried
// again by the next call.
class PixTxidCache {
  public:
    PixTxidCache() = delete;

    // Completes when the cache has been filled or the attempt has failed; never fails.
    static QCoro::Task<void> ensureLoaded();

    static std::optional<int> tenant();
    static bool isLoaded();
    static void resetForTests();
    // Stores a tenant (or none) as a finished load would, for tests of the callers.
    static void setTenantForTests(std::optional<int> tenant);

    // The tenant number a stored tenant code stands for (normalizeTenantCodeForPixTxid, kept
    // when it fits an int).
    static std::optional<int> tenantFromCode(const QString& code);
};

}  // namespace vk
