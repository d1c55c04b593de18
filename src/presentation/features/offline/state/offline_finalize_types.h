#pragma once

#include "offline/models/offline_rows.h"

#include <QString>

#include <optional>

namespace vk {

class OfflinePagamentoService;

// What the finalize dialog is opened with.
struct OfflineFinalizeDialogRequest {
    OfflinePagamentoService* pagamentoService = nullptr;  // the tab's own; not owned
    std::optional<OfflinePagamentoRecord> initialPayee;
    int lineCount = 0;
    QString orderLabel;
    double total = 0.0;
    bool restricted = false;
    qint64 supplierId = 0;
    QString supplierName;
};

// The finalize dialog's answer (a cancelled dialog answers none).
struct OfflineFinalizePurchaseDialogResult {
    bool confirmed = true;
    std::optional<OfflinePagamentoRecord> payment;
};

}  // namespace vk
