/*
 * Connects the term flows to real widgets: WidgetTermoLauncherUi asks, warns and opens the session
 * dialog over a screen, and the two free functions each build one and await a flow with it. Its
 * methods check m_screen first, so a missing screen reads as a refusal (false) or drops the
 * notice. The flow's answer travels back unchanged to the caller.
 */
#include "presentation/widgets/termo_launcher_ui.h"
#include "core/async/owned_task.h"

#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/view/termo_digital_session_dialog.h"

namespace vk {

// A screen that exists but is hidden, itself or through a parent, counts as not mounted.
bool WidgetTermoLauncherUi::montado() const {
    return m_screen && m_screen->isVisible();
}

QCoro::Task<bool> WidgetTermoLauncherUi::confirmarSubstituicao(QString titulo, QString texto) {
    if (!m_screen) co_return false;
    co_return co_await showConfirmActionDialog(m_screen.data(), std::move(titulo), std::move(texto),
                                               QStringLiteral("Substituir e continuar"),
                                               QStringLiteral("Cancelar"), true);
}

void WidgetTermoLauncherUi::avisar(QString texto) {
    if (m_screen) SnackBar::show(m_screen.data(), texto, 4000);
}

QCoro::Task<bool> WidgetTermoLauncherUi::abrirSessao(std::shared_ptr<TermoDigitalSession> session) {
    if (!m_screen) co_return false;
    co_return co_await abrirTermoDigitalSessionDialog(m_screen.data(), std::move(session), *m_dataSource);
}

OwnedTask<bool> abrirTermoDigitalDoPedidoNaTela(QWidget* screen, SalesLocalDataSource* dataSource,
                                                QString usuarioLogin, QString orderNumber) {
    if (!screen || !dataSource) co_return false;
    // The adapter lives in this coroutine's frame; the reference handed to the flow stays valid
    // because the flow is awaited here, not returned.
    WidgetTermoLauncherUi ui(screen, dataSource);
    co_return co_await abrirTermoDigitalParaPedido(ui, *dataSource, std::move(usuarioLogin),
                                                   std::move(orderNumber));
}

OwnedTask<bool> abrirTermoCargaSaidaNaTela(QWidget* screen, SalesLocalDataSource* dataSource,
                                           TermoCargaSaidaPedido pedido) {
    if (!screen || !dataSource) co_return false;
    WidgetTermoLauncherUi ui(screen, dataSource);
    co_return co_await abrirTermoConfirmacaoCargaSaida(ui, *dataSource, std::move(pedido));
}

}  // namespace vk
