/*
 * Reads and changes the offline settings through the password, restricted-settings and catalogue
 * stores, and publishes each outcome as state with a message for the user. Failures of those
 * stores are caught here and turned into that message, so a caller learns of them from the state
 * or from a false result. The long actions raise a flag in the state before their first co_await
 * and lower it at the end; saving restricted mode and refreshing the catalogue also use it to
 * refuse a second run.
 */
#include "presentation/features/offline/controller/offline_mode_settings_controller.h"
#include "core/async/owned_task.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/services/offline_catalog_snapshot_service.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "utils/user_facing_error.h"

#include <QPointer>

#include <memory>

namespace vk {

OfflineModeSettingsController::OfflineModeSettingsController(Deps deps, QObject* parent)
    : StateController<OfflineModeSettingsState>(OfflineModeSettingsState{}, parent),
      m_deps(std::move(deps)) {}

// Without a store of its own the controller uses the application's shared database.
OfflineDatabase& OfflineModeSettingsController::store() const {
    return m_deps.store ? *m_deps.store : OfflineDatabase::instance();
}

void OfflineModeSettingsController::setMessage(std::optional<QString> text) {
    update([&](OfflineModeSettingsState& s) { s.message = std::move(text); });
}

// Fills a copy and publishes it in one go, so the view sees no half-read values while loading. The
// reads run in order and stop at the first failure, keeping what came before: if
// countPendingSync() throws, the three password and restriction flags are new while both counts
// and the catalogue date stay as they were.
OwnedTask<void> OfflineModeSettingsController::loadMeta() {
    update([](OfflineModeSettingsState& s) { s.loading = true; });
    OfflineModeSettingsState next = state();
    std::exception_ptr failure;
    try {
        next.passwordDefined = co_await OfflinePasswordStore::hasPassword();
        next.restricted = co_await OfflineRestrictedSettingsStore::isRestricted();
        next.revealPasswordDefined = co_await OfflineRestrictedSettingsStore::hasRevealPassword();
        next.pendingOrders = co_await store().countPendingSync();
        next.pendingPayees = co_await store().countPendingPagamentoSync();
        next.catalogUpdatedAt = co_await store().catalogUpdatedAt();
    } catch (...) {
        failure = std::current_exception();
    }
    next.loading = false;
    if (failure) next.message = userFacingError(failure);
    setState(next);
}

// The texts are compared untrimmed, so "abc" and "abc " are refused before the store is asked.
// passwordDefined turns true only after the store has accepted the password.
OwnedTask<bool> OfflineModeSettingsController::savePassword(QString password, QString confirm) {
    if (password != confirm) {
        setMessage(QStringLiteral("As senhas não coincidem."));
        co_return false;
    }
    try {
        co_await OfflinePasswordStore::setPassword(password);
    } catch (...) {
        setMessage(userFacingError(std::current_exception()));
        co_return false;
    }
    update([](OfflineModeSettingsState& s) {
        s.passwordDefined = true;
        s.message = QStringLiteral("Senha offline salva.");
    });
    co_return true;
}

// Changes the shown state only; nothing is stored until saveRestrictedSettings() runs.
void OfflineModeSettingsController::setRestrictedSwitch(bool on) {
    update([on](OfflineModeSettingsState& s) { s.restricted = on; });
}

OwnedTask<bool> OfflineModeSettingsController::saveRestrictedSettings(QString password, QString confirm) {
    // No co_await stands between this check and raising the flag, so a second press finds it
    // already set.
    if (state().savingRestricted) co_return false;
    update([](OfflineModeSettingsState& s) {
        s.savingRestricted = true;
        s.message.reset();
    });
    // Read once before the first suspension: moving the switch during the save changes neither
    // what is stored nor which message follows.
    const bool on = state().restricted;
    bool saved = false;
    try {
        // Both texts go to the store as they are; unlike in savePassword(), they are not compared
        // here.
        co_await OfflineRestrictedSettingsStore::save(on, password, confirm);
        // Asked of the store and not assumed, because a password is optional while restricted mode
        // is off.
        const bool reveal = co_await OfflineRestrictedSettingsStore::hasRevealPassword();
        update([&](OfflineModeSettingsState& s) {
            s.revealPasswordDefined = reveal;
            s.message =
                on ? QStringLiteral("Modo offline restrito salvo. A senha protege o cupom na pagina web.")
                   : QStringLiteral("Configuracao do modo offline restrito atualizada.");
        });
        saved = true;
    } catch (...) {
        setMessage(userFacingError(std::current_exception()));
    }
    // Reached after success and failure alike; if the flag stayed up, the check at the top would
    // refuse every later save.
    update([](OfflineModeSettingsState& s) { s.savingRestricted = false; });
    co_return saved;
}

OwnedTask<void> OfflineModeSettingsController::refreshCatalog() {
    if (state().refreshing) co_return;
    update([](OfflineModeSettingsState& s) {
        s.refreshing = true;
        s.message.reset();
    });
    // Declared outside the try block, so a source created here outlives the service using it and
    // the awaited refresh. A source given in the deps is only borrowed.
    std::unique_ptr<SalesLocalDataSource> own;
    SalesLocalDataSource* source = m_deps.dataSource;
    if (!source) {
        own = std::make_unique<SalesLocalDataSource>();
        source = own.get();
    }
    try {
        OfflineCatalogSnapshotService service(*source, m_deps.store);
        // Named first: a conditional's temporary inside co_await is destroyed twice by this compiler.
        std::optional<UserAccount> user;
        if (m_deps.currentUser) user = m_deps.currentUser();
        const OfflineCatalogSnapshotResult r = co_await service.refreshCatalog(std::move(user));
        // With 3 suppliers, 12 materials and 5 payees the message reads "Catalogo atualizado: 3
        // fornecedores, 12 materiais, 5 cadastros PIX/conta."; the longer ending is used when the
        // local payees were kept.
        update([&](OfflineModeSettingsState& s) {
            s.catalogUpdatedAt = r.updatedAt;
            s.message =
                QStringLiteral("Catalogo atualizado: ") + QString::number(r.supplierCount) +
                QStringLiteral(" fornecedores, ") + QString::number(r.materialCount) +
                QStringLiteral(" materiais, ") + QString::number(r.pagamentoCount) +
                (r.keptLocalPagamentos
                     ? QStringLiteral(" cadastros PIX/conta (nenhum novo online; mantivemos a lista que "
                                      "ja estava no aparelho).")
                     : QStringLiteral(" cadastros PIX/conta."));
        });
    } catch (...) {
        setMessage(userFacingError(std::current_exception()));
    }
    update([](OfflineModeSettingsState& s) { s.refreshing = false; });
}

// A reveal password already defined decides first, whatever the switch says. Otherwise the hint
// follows the switch as shown, even before it is saved.
QString OfflineModeSettingsController::restrictedHint() const {
    if (state().revealPasswordDefined)
        return QStringLiteral("Senha do cupom ja definida. Informe uma nova para alterar.");
    if (state().restricted)
        return QStringLiteral("Obrigatorio: defina a senha para exibir o cupom na pagina.");
    return QStringLiteral("Opcional enquanto o restrito estiver desligado.");
}

}  // namespace vk
