/*
 * Sends a partner's name to the server and reports the outcome by signal. A blank name ends in the
 * state's nameError without any signal, while an answered send ends in registered or failed.
 */
#include "presentation/features/sales/controller/quick_partner_register_controller.h"
#include "core/async/owned_task.h"

#include "infrastructure/sales/ops/order_submit_ops.h"

#include <QPointer>

namespace vk {

QuickPartnerRegisterController::QuickPartnerRegisterController(SalesOrderSubmitOps& dataSource,
                                                               QObject* parent)
    : StateController<QuickPartnerRegisterState>(QuickPartnerRegisterState{}, parent),
      m_dataSource(dataSource) {}

OwnedTask<void> QuickPartnerRegisterController::save(QString name) {
    // A call made while a send runs ends here silently: no signal, no state change.
    if (state().saving) co_return;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        update(
            [](QuickPartnerRegisterState& s) { s.nameError = QStringLiteral("Informe o nome do sócio."); });
        co_return;
    }
    update([](QuickPartnerRegisterState& s) {
        s.nameError.reset();
        // Raised before the await, so a second call arriving during the send meets the guard
        // above.
        s.saving = true;
    });
    const bool ok = co_await m_dataSource.upsertPartner(trimmed);
    // Lowered before the signals, so a slot that calls save again is not refused.
    update([](QuickPartnerRegisterState& s) { s.saving = false; });
    if (ok)
        Q_EMIT registered(trimmed);
    else
        Q_EMIT failed(QStringLiteral("Falha ao salvar sócio."));
}

}  // namespace vk
