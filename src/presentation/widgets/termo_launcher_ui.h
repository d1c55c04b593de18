#pragma once

#include "core/async/owned_task.h"

#include "services/termo_digital/termo_digital_launcher.h"

#include <QPointer>
#include <QWidget>

namespace vk {

class SalesLocalDataSource;

// The term launchers on a real screen: the standard confirmation dialog, the snack bar and the
// signing session dialog, all over the screen that started them.
class WidgetTermoLauncherUi : public TermoLauncherUi {
  public:
    // dataSource: what the signing dialog stores the term through; not null.
    WidgetTermoLauncherUi(QWidget* screen, SalesLocalDataSource* dataSource)
        : m_screen(screen), m_dataSource(dataSource) {}

    bool montado() const override;
    QCoro::Task<bool> confirmarSubstituicao(QString titulo, QString texto) override;
    void avisar(QString texto) override;
    QCoro::Task<bool> abrirSessao(std::shared_ptr<TermoDigitalSession> session) override;

  private:
    QPointer<QWidget> m_screen;
    SalesLocalDataSource* m_dataSource;
};

// A purchase order's term from a screen: the launcher over that screen.
OwnedTask<bool> abrirTermoDigitalDoPedidoNaTela(QWidget* screen, SalesLocalDataSource* dataSource,
                                                QString usuarioLogin, QString orderNumber);
// A load exit's term from a screen.
OwnedTask<bool> abrirTermoCargaSaidaNaTela(QWidget* screen, SalesLocalDataSource* dataSource,
                                           TermoCargaSaidaPedido pedido);

}  // namespace vk
