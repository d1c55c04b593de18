#pragma once

#include "presentation/features/sales/utils/purchase_finalize_rules.h"
#include "presentation/features/sales/utils/purchase_pix_info.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What "Finalizar compra" holds while it is open: the receipt choice, the payee and its search,
// who brought the material and their search, the purchase's date and whether the starting-payee
// lookup still runs.
struct FinalizePurchaseDialogState {
    ReceiptPreference receipt = ReceiptPreference::viewOnly;
    std::optional<PixInfo> payee;
    QString paymentKind = QStringLiteral("pix");  // "pix" or "banco": the "Novo" button's glyph
    QString query;
    QList<PixInfo> results;
    bool searching = false;
    std::optional<QString> searchFailure;  // the last search went unanswered: no "Nenhum", no "Novo"
    std::optional<QString> payeeError;

    bool trouxeOn = false;
    std::optional<PixInfo> bringer;
    QString trouxeQuery;
    QList<PixInfo> trouxeResults;
    bool trouxeSearching = false;
    std::optional<QString> trouxeSearchFailure;
    std::optional<QString> trouxeError;

    QDateTime dateTime;
    bool bootstrapLoading = false;
    // The edited order's payee could not be read: the purchase does not close without a payee
    // until it is read or one is chosen.
    std::optional<QString> bootstrapFailure;
    bool closed = false;
    bool operator==(const FinalizePurchaseDialogState&) const = default;
};

}  // namespace vk
