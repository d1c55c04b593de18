/*
 * Loads the queued orders from the local store into the state and guards editing and deletion of
 * one order. The store answers asynchronously, so reloads can overlap, and a counter shared
 * between them decides which one may write its result. Edit and delete take the same path: a
 * status check, the typed code, then the action. A delete that succeeds runs the reload again,
 * while an edit leaves the state alone and hands the row to a callback.
 */
#include "presentation/features/offline/controller/offline_orders_tab_controller.h"
#include "core/async/owned_task.h"

#include "offline/storage/offline_database.h"
#include "presentation/features/offline/utils/offline_orders_view_data.h"
#include "presentation/state/load_state.h"

#include <QPointer>

namespace vk {

// Uses the same test as completed(), negated, so a row lands in exactly one of the two lists.
QList<OfflineOrderRow> OfflineOrdersTabState::waiting() const {
    QList<OfflineOrderRow> out;
    for (const OfflineOrderRow& r : rows)
        if (!offlineOrderIsCompleted(r.status)) out.append(r);
    return out;
}

QList<OfflineOrderRow> OfflineOrdersTabState::completed() const {
    QList<OfflineOrderRow> out;
    for (const OfflineOrderRow& r : rows)
        if (offlineOrderIsCompleted(r.status)) out.append(r);
    return out;
}

OfflineOrdersTabController::OfflineOrdersTabController(OfflineDatabase* store, Ui ui, QObject* parent)
    : StateController<OfflineOrdersTabState>(OfflineOrdersTabState{}, parent),
      m_store(store),
      m_ui(std::move(ui)) {}

OfflineDatabase& OfflineOrdersTabController::store() const {
    return m_store ? *m_store : OfflineDatabase::instance();
}

void OfflineOrdersTabController::message(const QString& text) const {
    if (m_ui.showMessage) m_ui.showMessage(text);
}

QString OfflineOrdersTabController::textoFalhaCarga() {
    return loadFailedMessage(QStringLiteral("os pedidos offline"));
}

OwnedTask<void> OfflineOrdersTabController::reload() {
    // The rows are left in place, so the previous list stays available while the read runs.
    update([](OfflineOrdersTabState& s) {
        s.loading = true;
        s.erro.reset();
    });
    // With two reloads under way, the first holds 1 and finds m_carga at 2 when its read ends. It
    // then leaves without touching rows, erro or loading, which the second one settles.
    const int carga = ++m_carga;
    QList<OfflineOrderRow> rows;
    bool failed = false;
    try {
        rows = co_await store().listOrders();
    } catch (...) {
        failed = true;
    }
    if (carga != m_carga) co_return;  // closed, or a later reload runs
    update([&](OfflineOrdersTabState& s) {
        if (failed)
            s.erro = textoFalhaCarga();
        else
            s.rows = rows;
        s.loading = false;
    });
}

OwnedTask<void> OfflineOrdersTabController::editOrder(OfflineOrderRow row) {
    if (!offlineOrderIsOpen(row.status)) {
        message(QStringLiteral("Pedido ja enviado; nao pode ser editado."));
        co_return;
    }
    // With no way to ask for the code, the edit is dropped rather than let through unconfirmed.
    if (!m_ui.confirmCode) co_return;
    const bool yes = co_await m_ui.confirmCode(QStringLiteral("Editar pedido offline"),
                                               QStringLiteral("Para editar o pedido ") + row.displayLabel() +
                                                   QStringLiteral(", digite o codigo abaixo."),
                                               QStringLiteral("Editar"));
    if (!yes) co_return;
    if (m_ui.popOverlayRoutesIfAny) m_ui.popOverlayRoutesIfAny();
    if (m_ui.onEditOrder) m_ui.onEditOrder(row);
}

OwnedTask<void> OfflineOrdersTabController::deleteOrder(OfflineOrderRow row) {
    if (!offlineOrderIsOpen(row.status)) {
        message(QStringLiteral("Pedido ja enviado; nao pode ser excluido."));
        co_return;
    }
    if (!m_ui.confirmCode) co_return;
    const bool yes = co_await m_ui.confirmCode(QStringLiteral("Excluir pedido offline"),
                                               QStringLiteral("Para excluir o pedido ") + row.displayLabel() +
                                                   QStringLiteral(", digite o codigo abaixo."),
                                               QStringLiteral("Excluir"));
    if (!yes) co_return;
    bool deleted = false;
    try {
        // A false answer and an exception end alike: the message is shown, the rows stay as they
        // are and onOrdersChanged is not called.
        deleted = co_await store().deleteOrder(row.uuid);
    } catch (...) {
        deleted = false;
    }
    if (!deleted) {
        message(QStringLiteral("Nao foi possivel excluir o pedido."));
        co_return;
    }
    // Awaited first, so the tab's own read has ended by the time onOrdersChanged runs.
    co_await reload();
    if (m_ui.onOrdersChanged) m_ui.onOrdersChanged();
    message(QStringLiteral("Pedido ") + row.displayLabel() + QStringLiteral(" excluido."));
}

}  // namespace vk
