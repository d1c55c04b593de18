#pragma once

// Data-row types that several test files of one runner use: declared once here, because two
// declarations of one type in a runner's unity batch are a redefinition, and one after another
// file of the batch used the type does not compile. The tests' precompiled header includes this
// file, so every test file sees these first, whatever the build's batches.
#include "core/qr/qr_code.h"
#include "core/theme/material_scheme.h"
#include "core/theme/resolved_theme.h"
#include "core/theme/theme_settings.h"
#include "offline/models/offline_sync_error.h"
#include "presentation/features/inventory/utils/inventory_rules.h"
#include "services/geo/via_cep_lookup.h"
#include "utils/coupon_layout_settings.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)
Q_DECLARE_METATYPE(vk::ThemeBrightness)
Q_DECLARE_METATYPE(vk::AppThemePreset)
Q_DECLARE_METATYPE(vk::ResolvedTheme)
Q_DECLARE_METATYPE(vk::CouponLayoutSettings)
Q_DECLARE_METATYPE(vk::CouponFormat)
Q_DECLARE_METATYPE(vk::qr::ErrorCorrection)
Q_DECLARE_METATYPE(vk::InventoryAction)
Q_DECLARE_METATYPE(vk::InventorySortOption)
Q_DECLARE_METATYPE(vk::Slice)
Q_DECLARE_METATYPE(vk::OfflineSyncErrorKind)
Q_DECLARE_METATYPE(vk::endereco::ViaCepResult)
