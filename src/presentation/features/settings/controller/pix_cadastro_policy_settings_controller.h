#pragma once

#include "core/async/owned_task.h"

// The company's payee registration rules as a manager edits them: loaded from the server, edited
// here, sent only on save, and saved only by a Master or Gerente (the server checks too).
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/settings/state/pix_cadastro_policy_settings_state.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

class PixCadastroPolicySettingsController : public StateController<PixCadastroPolicySettingsState> {
    Q_OBJECT
  public:
    enum class Item { endereco, foto, documento };

    PixCadastroPolicySettingsController(SalesLocalDataSource& dataSource,
                                        std::function<std::optional<UserAccount>()> currentUser,
                                        QObject* parent = nullptr);

    OwnedTask<void> load();
    void setAceitarSem(Item item, bool on);
    void setAvisar(Item item, bool on);
    OwnedTask<void> save();

  Q_SIGNALS:
    void saved(const QString& message);

  private:
    SalesLocalDataSource& m_dataSource;
    std::function<std::optional<UserAccount>()> m_currentUser;
};

}  // namespace vk
