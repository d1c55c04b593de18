/*
 * Converts offline order statuses and payment kinds to lower-case names and back, and recognises
 * the placeholder supplier name. The parse methods ignore case and outer blanks, and answer
 * unknown text with a default (pending or none) instead of an error.
 */
#include "offline/models/offline_enums.h"

namespace vk {

QString OfflineOrderSyncStatuses::name(OfflineOrderSyncStatus status) {
    switch (status) {
        case OfflineOrderSyncStatus::pending:
            return QStringLiteral("pending");
        case OfflineOrderSyncStatus::syncing:
            return QStringLiteral("syncing");
        case OfflineOrderSyncStatus::synced:
            return QStringLiteral("synced");
        case OfflineOrderSyncStatus::failed:
            return QStringLiteral("failed");
        case OfflineOrderSyncStatus::dismissed:
            return QStringLiteral("dismissed");
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return QStringLiteral("pending");
}

OfflineOrderSyncStatus OfflineOrderSyncStatuses::parse(const QString& text) {
    const QString t = text.trimmed().toLower();
    // A new status must be added to this list as well as to name(), or its text would be read back
    // as pending.
    for (OfflineOrderSyncStatus s :
         {OfflineOrderSyncStatus::pending, OfflineOrderSyncStatus::syncing, OfflineOrderSyncStatus::synced,
          OfflineOrderSyncStatus::failed, OfflineOrderSyncStatus::dismissed}) {
        if (t == name(s)) return s;
    }
    return OfflineOrderSyncStatus::pending;
}

QString OfflinePaymentKinds::name(OfflinePaymentKind kind) {
    switch (kind) {
        case OfflinePaymentKind::pix:
            return QStringLiteral("pix");
        case OfflinePaymentKind::conta:
            return QStringLiteral("conta");
        // Has no name of its own: it is written as the empty text, which parse() reads back as
        // none.
        case OfflinePaymentKind::none:
            break;
    }
    return QString();
}

OfflinePaymentKind OfflinePaymentKinds::parse(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("pix")) return OfflinePaymentKind::pix;
    if (t == QLatin1String("conta")) return OfflinePaymentKind::conta;
    return OfflinePaymentKind::none;
}

bool OfflineCatalogConstants::isUnknownSupplierName(const QString& name) {
    const QString t = name.trimmed().toLower();
    // The accented form needs a UTF-16 literal, because QLatin1String would misread the UTF-8
    // bytes of "ã".
    return t == QLatin1String("nao identificado") || t == QStringLiteral("não identificado");
}

}  // namespace vk
