/*
 * Loads the cash desk settings into the state, lets the setters edit them there, and writes them
 * back on save. The loading and saving flags bracket the two coroutines, and save does nothing
 * while either is set. Results reach the user through the message signal, and the background
 * reader is synchronised after each attempt to write.
 */
#include "presentation/features/settings/controller/caixa_settings_controller.h"
#include "core/async/owned_task.h"

#include "utils/coupon_preferences.h"
#include "utils/user_facing_error.h"

#include <QPointer>

namespace vk {

CaixaSettingsController::CaixaSettingsController(SyncBackgroundScanner sync, QObject* parent)
    : StateController<CaixaSettingsState>(CaixaSettingsState{}, parent), m_sync(std::move(sync)) {}

OwnedTask<void> CaixaSettingsController::load() {
    update([](CaixaSettingsState& s) { s.loading = true; });
    bool failed = false;
    // The reads go into locals first, so a failure halfway leaves the state's earlier values whole
    // instead of mixing old and new ones.
    CashLocalConfig config;
    bool requirePix = false;
    bool background = false;
    try {
        config = co_await CouponPreferences::getCashLocalConfig();
        requirePix = co_await CouponPreferences::getRequirePixOnPurchaseFinalize();
        background = co_await CouponPreferences::getWindowsBackgroundScannerEnabled();
    } catch (...) {
        failed = true;
    }
    if (failed) {
        Q_EMIT message(QStringLiteral("Falha ao carregar configuração do caixa"));
        // Cleared on failure too, since save returns at once while loading is set.
        update([](CaixaSettingsState& s) { s.loading = false; });
        co_return;
    }
    update([&](CaixaSettingsState& s) {
        s.active = config.active;
        // An empty stored text falls back to a default, here "hibrido"; any other text is taken as
        // it is.
        s.mode = config.mode.isEmpty() ? QStringLiteral("hibrido") : config.mode;
        s.operationMode = config.operationMode.isEmpty() ? QStringLiteral("transferencia_e_dinheiro")
                                                         : config.operationMode;
        s.requirePixOnPurchaseFinalize = requirePix;
        s.backgroundScanner = background;
        s.loading = false;
    });
}

OwnedTask<void> CaixaSettingsController::save() {
    if (state().saving || state().loading) co_return;
    // A snapshot, so an edit made while the writes are awaited cannot end up in only some of them.
    // Such an edit stays in the state until the next save.
    const CaixaSettingsState values = state();
    auto sync = m_sync;
    update([](CaixaSettingsState& s) { s.saving = true; });
    // C++ forbids co_await inside a catch handler, so the exception is stored and the reader's
    // sync is awaited after the block.
    std::exception_ptr failure;
    bool written = false;
    try {
        // Each setter tells whether its value reached the file; the first refusal ends the save.
        written =
            co_await CouponPreferences::setCashLocalConfig(values.active, values.mode, values.operationMode);
        if (written)
            written = co_await CouponPreferences::setRequirePixOnPurchaseFinalize(
                values.requirePixOnPurchaseFinalize);
        if (written)
            written =
                co_await CouponPreferences::setWindowsBackgroundScannerEnabled(values.backgroundScanner);
    } catch (...) {
        failure = std::current_exception();
    }
    // The reader follows the switch as it now stands, even after a refused write.
    if (sync) co_await sync();
    const QString fallback = QStringLiteral("Nao foi possivel salvar a configuracao.");
    // The exception has to be tested first: if the first write succeeds and the second throws,
    // written is still true and would report success. With a plain refusal, such as true then
    // false, the third write is skipped and the fallback text is shown.
    if (failure)
        Q_EMIT message(userFacingError(failure, fallback));
    else if (!written)
        Q_EMIT message(fallback);
    else
        Q_EMIT message(QStringLiteral("Configuração do caixa salva com sucesso"));
    update([](CaixaSettingsState& s) { s.saving = false; });
}

// Like the setters below, this changes only the state. Nothing is stored until save, and a load
// that succeeds overwrites the edit.
void CaixaSettingsController::setActive(bool on) {
    update([on](CaixaSettingsState& s) { s.active = on; });
}
void CaixaSettingsController::setMode(const QString& mode) {
    update([&mode](CaixaSettingsState& s) { s.mode = mode; });
}
void CaixaSettingsController::setOperationMode(const QString& mode) {
    update([&mode](CaixaSettingsState& s) { s.operationMode = mode; });
}
void CaixaSettingsController::setRequirePixOnPurchaseFinalize(bool on) {
    update([on](CaixaSettingsState& s) { s.requirePixOnPurchaseFinalize = on; });
}
void CaixaSettingsController::setBackgroundScanner(bool on) {
    update([on](CaixaSettingsState& s) { s.backgroundScanner = on; });
}

}  // namespace vk
