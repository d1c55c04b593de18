/*
 * Makes an image address change with time, so a cache keyed by address loads the picture again.
 */
#include "presentation/features/sales/utils/material_preview_address.h"

#include "core/time/clock.h"

#include <QDateTime>

namespace vk {

QString withMaterialPreviewCacheBusting(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return trimmed;
    // Integer division: 10001 ms and 11999 ms both give 5, 12000 ms gives 6.
    const qint64 period = Clock::instance().now().toMSecsSinceEpoch() / 2000;
    const QChar separator = trimmed.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return trimmed + separator + QStringLiteral("rt=") + QString::number(period);
}

}  // namespace vk
