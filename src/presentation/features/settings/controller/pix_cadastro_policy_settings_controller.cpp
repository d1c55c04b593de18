#include "presentation/features/settings/controller/pix_cadastro_policy_settings_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QPointer>

namespace vk {

namespace pix_cadastro_policy_settings_detail {

PixCadastroFieldPolicy& itemOf(PixCadastroPolicy& policy, PixCadastroPolicySettingsController::Item item) {
    switch (item) {
        case PixCadastroPolicySettingsController::Item::foto:
            return policy.foto;
        case PixCadastroPolicySettingsController::Item::documento:
            return policy.documento;
        case PixCadastroPolicySettingsController::Item::endereco:
            break;
    }
    return policy.endereco;
}

}  // namespace pix_cadastro_policy_settings_detail

PixCadastroPolicySettingsController::PixCadastroPolicySettingsController(
    SalesLocalDataSource& dataSource, std::function<std::optional<UserAccount>()> currentUser,
    QObject* parent)
    : StateController(PixCadastroPolicySettingsState{}, parent),
      m_dataSource(dataSource),
      m_currentUser(std::move(currentUser)) {}

OwnedTask<void> PixCadastroPolicySettingsController::load() {
    update([](PixCadastroPolicySettingsState& s) {
        s.loading = true;
        s.error.reset();
    });
    const ReadResult<JsonObject> read = co_await m_dataSource.getPixCadastroPolicyResult();
    if (!read) {
        // A policy that was not read is not "nothing required": nothing is cached, and the
        // screen shows why instead of defaults that a save would write over the real rules.
        update([&](PixCadastroPolicySettingsState& s) {
            s.loading = false;
            s.loadFailed = true;
            s.error = read.error();
        });
        co_return;
    }
    const PixCadastroPolicy policy = PixCadastroPolicy::fromJson(std::optional<JsonObject>(read.value()));
    PixCadastroPolicyCache::store(policy);
    update([&](PixCadastroPolicySettingsState& s) {
        s.policy = policy;
        s.loading = false;
        s.loadFailed = false;
    });
}

void PixCadastroPolicySettingsController::setAceitarSem(Item item, bool on) {
    update([&](PixCadastroPolicySettingsState& s) {
        pix_cadastro_policy_settings_detail::itemOf(s.policy, item).aceitarSem = on;
    });
}

void PixCadastroPolicySettingsController::setAvisar(Item item, bool on) {
    update([&](PixCadastroPolicySettingsState& s) {
        pix_cadastro_policy_settings_detail::itemOf(s.policy, item).avisar = on;
    });
}

OwnedTask<void> PixCadastroPolicySettingsController::save() {
    if (state().loading || state().saving || state().loadFailed) co_return;
    if (!AccessControl::isMasterOrGerente(m_currentUser ? m_currentUser() : std::nullopt)) {
        update([](PixCadastroPolicySettingsState& s) {
            s.error = QStringLiteral("Apenas Master ou Gerente podem alterar.");
        });
        co_return;
    }
    update([](PixCadastroPolicySettingsState& s) {
        s.saving = true;
        s.error.reset();
    });
    const PixCadastroPolicy policy = state().policy;
    bool ok = false;
    try {
        ok = co_await m_dataSource.savePixCadastroPolicy(policy.toApiPayload());
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        update([](PixCadastroPolicySettingsState& s) {
            s.saving = false;
            s.error = QStringLiteral("Falha ao salvar. Verifique a conexão e tente de novo.");
        });
        co_return;
    }
    PixCadastroPolicyCache::store(policy);
    update([](PixCadastroPolicySettingsState& s) {
        s.saving = false;
        s.closed = true;
    });
    Q_EMIT saved(QStringLiteral("Regras de cadastro Conta/PIX salvas."));
}

}  // namespace vk
