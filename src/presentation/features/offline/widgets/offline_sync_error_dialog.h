#pragma once

#include "core/async/owned_task.h"

#include "offline/models/offline_sync_error.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class VarkenDialog;

// The dialog for a failed send of a queued purchase or an offline payee (isPagamentoSync): its
// title, icon and lead text by kind, one button per choice the kind offers, then "Cancelar
// envio", which Escape answers. Not closed by a click outside.
VarkenDialog* createOfflineSyncErrorDialog(QWidget* context, const OfflineSyncErrorInfo& info,
                                           const QString& contextLabel, bool isPagamentoSync = false);

// Shows it and answers the choice; nothing when the operator cancelled.
OwnedTask<std::optional<OfflineSyncResolution>> showOfflineSyncErrorDialog(QWidget* context,
                                                                           OfflineSyncErrorInfo info,
                                                                           QString contextLabel,
                                                                           bool isPagamentoSync = false);

}  // namespace vk
