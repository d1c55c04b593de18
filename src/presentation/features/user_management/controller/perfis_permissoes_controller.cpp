/*
 * Reads and writes permission profiles through the data source and turns a failed request into a
 * fixed text for the screen. The list, the loading flag and the load error live in the shared
 * state, which only load changes; the editor calls hand their result or text straight back to the
 * caller. A save or removal runs its refusal check first, then the request, then a reload, so a
 * refused or failed write leaves the list as it was.
 */
#include "presentation/features/user_management/controller/perfis_permissoes_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/permission_catalog.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "presentation/features/user_management/utils/perfil_editor_rules.h"

#include <QPointer>

namespace vk {

PerfisPermissoesController::PerfisPermissoesController(std::shared_ptr<PerfisDataSource> dataSource,
                                                       QObject* parent)
    : StateController(PerfisPermissoesState{}, parent), m_dataSource(std::move(dataSource)) {}

PerfisPermissoesController::~PerfisPermissoesController() = default;

OwnedTask<void> PerfisPermissoesController::load() {
    // The coroutine's own copy keeps the data source alive while the request is suspended.
    const std::shared_ptr<PerfisDataSource> dataSource = m_dataSource;
    update([](PerfisPermissoesState& s) {
        s.isLoading = true;
        s.errorMessage.reset();
    });
    QList<PerfilResumo> perfis;
    bool failed = false;
    try {
        perfis = co_await dataSource->fetchPerfis();
    } catch (...) {
        // Only a flag leaves the handler, so the single update below ends the loading state for
        // both outcomes.
        failed = true;
    }
    update([&](PerfisPermissoesState& s) {
        s.isLoading = false;
        if (failed) {
            // The previous list stays, but the error view hides it.
            s.errorMessage = QStringLiteral("Não foi possível carregar os perfis.");
        } else {
            s.perfis = perfis;
        }
    });
}

OwnedTask<std::variant<PerfilEditorDraft, QString>> PerfisPermissoesController::openEditor(
    std::optional<PerfilResumo> perfil) {
    const std::shared_ptr<PerfisDataSource> dataSource = m_dataSource;
    QStringList codes;
    // A new profile has no codes to read, so its draft is built from an empty list without a
    // request.
    if (perfil) {
        try {
            codes = (co_await dataSource->fetchPerfil(perfil->id)).permissoes;
        } catch (...) {
            co_return QStringLiteral("Falha ao carregar permissões do perfil.");
        }
    }
    co_return perfil_editor::draftFor(perfil, codes);
}

OwnedTask<std::optional<QString>> PerfisPermissoesController::save(PerfilEditorDraft draft) {
    if (const std::optional<QString> refusal = perfil_editor::saveRefusal(draft)) co_return refusal;
    const std::shared_ptr<PerfisDataSource> dataSource = m_dataSource;
    // Has to run before the list below is copied from the draft, or a change it makes to the codes
    // would not be sent.
    PermissionCatalog::ensureProfileConsistency(draft.codes);
    QStringList codes(draft.codes.begin(), draft.codes.end());
    codes.sort();
    const QString nome = draft.nome.trimmed();
    const QString descricao = draft.descricao.trimmed();
    try {
        // An existing profile is addressed by its id and its code is not sent; only a new one
        // sends the normalized code.
        if (draft.perfil)
            co_await dataSource->savePerfil(draft.perfil->id, nome, descricao, codes);
        else
            co_await dataSource->createPerfil(perfil_editor::normalizedCode(draft.codigo), descricao, nome,
                                              codes);
    } catch (...) {
        co_return QStringLiteral("Falha ao salvar perfil.");
    }
    // load catches its own failed request, so a stored profile still answers none here and a
    // failed reload shows up in the state's errorMessage.
    co_await load();
    co_return std::nullopt;
}

OwnedTask<std::optional<QString>> PerfisPermissoesController::remove(PerfilResumo perfil) {
    if (perfil.sistema) co_return QStringLiteral("Perfis de sistema não podem ser excluídos.");
    const std::shared_ptr<PerfisDataSource> dataSource = m_dataSource;
    try {
        co_await dataSource->deletePerfil(perfil.id);
    } catch (...) {
        co_return QStringLiteral("Falha ao excluir perfil.");
    }
    co_await load();
    co_return std::nullopt;
}

}  // namespace vk
