#include "utils/background_scanner_logic.h"

#include "utils/pix_txid.h"

namespace vk {

bool isWindowsBackgroundScannerPayload(const QString& text) {
    return tryParseVarkendalPixFromQr(text).has_value();
}

bool shouldOpenCaixaFromBackgroundScan(std::optional<qint64> localTenant, const QString& text) {
    const std::optional<VarkendalPixTxid> txid = tryParseVarkendalPixFromQr(text);
    if (!txid || !localTenant) return false;
    return tenantCodesMatchForPixTxid(localTenant, txid->tenantCode);
}

}  // namespace vk
