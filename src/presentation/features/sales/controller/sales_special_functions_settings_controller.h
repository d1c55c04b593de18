#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/sales/state/sales_special_functions_settings_state.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The logic of "Funções Especiais - Compra e Venda": loads the desk and weigher preferences
// and the installed printers, and turns every edit into its store's setter. Each edit shows
// at once and is stored after; a store that fails to write keeps the value for this run.
class SalesSpecialFunctionsSettingsController : public StateController<SalesSpecialFunctionsSettingsState> {
    Q_OBJECT
  public:
    explicit SalesSpecialFunctionsSettingsController(QObject* parent = nullptr);

    // Both stores, then the printers (without a loading mark), then the values on screen.
    OwnedTask<void> load();
    // Lists the installed printers; a failure keeps the previous list and is logged.
    OwnedTask<void> loadBalanceiroPrinters(bool updateState = true);

    void setFinalizeChecklistEnabled(bool on);
    // 3 stays 3; any other number is 2.
    void setQuantityDecimalPlaces(int places);
    void setQuantityInputMode(SalesQuantityInputMode mode);
    void setManualAndScaleEntryStyle(SalesManualAndScaleEntryStyle style);
    // None or a blank id: weigher tickets are not printed.
    void updateBalanceiroPrinter(std::optional<QString> printerId);
    void updateBalanceiroFormat(CouponFormat format);
    void updateBalanceiroUsaDvr(bool on);

    // The scale's photo channels (loaded again after the DVR changed); no DVR name is looked up,
    // so none is active.
    OwnedTask<void> loadChannels();
    // None is "Desativado": the key goes.
    void setCanalPainel(std::optional<int> canal);
    void setCanalPlataforma(std::optional<int> canal);

    // The drop-down's selection: 0 for "Nenhuma (nao imprimir)", the printer's place + 1, or
    // -1 when the stored printer is not among the printers found.
    int printerChoiceIndex() const;

  Q_SIGNALS:
    // A store call started by an edit has finished (tests wait for it).
    void stored();
};

}  // namespace vk
