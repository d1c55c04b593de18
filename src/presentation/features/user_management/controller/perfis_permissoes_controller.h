#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/user_management/state/perfis_permissoes_state.h"

#include <QObject>

#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

namespace vk {

class PerfisDataSource;

// Keeps the permission profile list and runs the editor's reads and writes. Each write answers
// none on success, else the fixed text to show; a successful write reloads the list.
class PerfisPermissoesController : public StateController<PerfisPermissoesState> {
    Q_OBJECT
  public:
    explicit PerfisPermissoesController(std::shared_ptr<PerfisDataSource> dataSource,
                                        QObject* parent = nullptr);
    ~PerfisPermissoesController() override;

    OwnedTask<void> load();
    // The editor's starting draft (the profile's codes read from the server), or the text to show.
    OwnedTask<std::variant<PerfilEditorDraft, QString>> openEditor(std::optional<PerfilResumo> perfil);
    OwnedTask<std::optional<QString>> save(PerfilEditorDraft draft);
    // Asked only after the user agreed; system profiles are refused without asking the server.
    OwnedTask<std::optional<QString>> remove(PerfilResumo perfil);

  private:
    std::shared_ptr<PerfisDataSource> m_dataSource;
};

}  // namespace vk
