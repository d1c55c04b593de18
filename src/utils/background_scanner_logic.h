#pragma once

#include <QString>

#include <optional>

// The background reader's decisions, free of any window or channel: what a code read while
// another program is in front may open.
namespace vk {

inline constexpr auto kBackgroundScannerChannel = "varkendal/background_scanner";

// The text carries this program's PIX transaction id (alone or inside a PIX payload).
bool isWindowsBackgroundScannerPayload(const QString& text);

// The text carries this program's PIX transaction id of this company: both tenants above 0 and
// equal, or equal once a display code above 1000 is reduced by 1000.
bool shouldOpenCaixaFromBackgroundScan(std::optional<qint64> localTenant, const QString& text);

}  // namespace vk
