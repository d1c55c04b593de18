#pragma once

#include "services/ponto/ponto_tcp_service.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vk {

class PontoDispositivoService;
class PontoDispositivosController;
class SalesTimeClockOps;
struct PontoDispositivoConfig;

// "Dispositivos de ponto": the yard's clocks with their connection state and the default one.
class PontoDispositivosSettingsScreen : public QWidget {
    Q_OBJECT
  public:
    // The bell (may be null) goes to the app bar; close runs on its back arrow; the
    // registration dialog's network search runs as busca says.
    PontoDispositivosSettingsScreen(SalesTimeClockOps& dataSource, QWidget* bell, std::function<void()> close,
                                    PontoTcpService::OpcoesBusca busca = {}, QWidget* parent = nullptr);
    ~PontoDispositivosSettingsScreen() override;

    PontoDispositivosController* controller() const { return m_controller; }

    // Opens the registration dialog; reloads afterwards (a snack bar names a saved record).
    void adicionarOuEditar(const PontoDispositivoConfig* existente);
    void remover(const PontoDispositivoConfig& device);

  private:
    void render();

    std::unique_ptr<PontoDispositivoService> m_service;
    PontoTcpService::OpcoesBusca m_busca;
    PontoDispositivosController* m_controller = nullptr;
    QToolButton* m_testarTodos = nullptr;
    QWidget* m_corpo = nullptr;
    QVBoxLayout* m_corpoLayout = nullptr;
};

}  // namespace vk
