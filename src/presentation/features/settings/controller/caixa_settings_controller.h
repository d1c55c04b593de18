#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/settings/state/caixa_settings_state.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// "Configurações do Caixa": the cash desk of this computer (active, mode, financial
// operation), whether a purchase needs PIX data to finish, and the background reader. Values
// live in the local configuration through CouponPreferences; they are written only by save().
class CaixaSettingsController : public StateController<CaixaSettingsState> {
    Q_OBJECT
  public:
    // Brings the background reader in line with the saved switch; none does nothing.
    using SyncBackgroundScanner = std::function<QCoro::Task<void>()>;

    explicit CaixaSettingsController(SyncBackgroundScanner sync = {}, QObject* parent = nullptr);

    OwnedTask<void> load();
    // Writes the cash config, then the PIX flag, then the reader flag, then syncs the reader.
    OwnedTask<void> save();

    void setActive(bool on);
    void setMode(const QString& mode);
    void setOperationMode(const QString& mode);
    void setRequirePixOnPurchaseFinalize(bool on);
    void setBackgroundScanner(bool on);

  Q_SIGNALS:
    // A message for the page's snack bar.
    void message(const QString& text);

  private:
    SyncBackgroundScanner m_sync;
};

}  // namespace vk
