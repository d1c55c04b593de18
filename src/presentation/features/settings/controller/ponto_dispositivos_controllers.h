#pragma once

#include "core/state/state_controller.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "presentation/features/settings/state/ponto_dispositivos_state.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QString>

#include <functional>
#include <optional>

namespace vk {

class PontoDispositivoService;

// The rules of the clock registration dialog. Every clock and server answer is applied only
// while the controller (owned by the dialog) exists.
class DialogoCadastroPontoController : public StateController<DialogoCadastroPontoState> {
    Q_OBJECT
  public:
    // A new device starts from the factory integration login; an edited one from its record.
    // "Buscar na rede" searches as busca says.
    DialogoCadastroPontoController(std::optional<PontoDispositivoConfig> existente,
                                   PontoDispositivoService& service, PontoTcpService::OpcoesBusca busca = {},
                                   QObject* parent = nullptr);

    bool editando() const { return m_existente.has_value(); }

    void setNome(const QString& v);
    void setHost(const QString& v);
    void setPorta(const QString& v);
    void setUsuarioLogin(const QString& v);
    void setSenhaLogin(const QString& v);
    void setUsuarioWeb(const QString& v);
    void setSenhaWeb(const QString& v);
    void setModo(PontoModoRegistroRep modo);
    void setImportarDesde(QDate dia);

    // The record the form describes, or none with the first failing field named in the status
    // line (name, then IP, then port). A new record is "tmp" when temporario, else a fresh UUID.
    std::optional<PontoDispositivoConfig> montarConfig(bool temporario = false);

    // Checks, tries the clock for its serial (a silent clock does not stop it) and saves through
    // the service; salvo() carries the saved record.
    void salvar();
    void testar();
    void testarAuth();
    void buscarNaRede();
    void aplicarDescoberto(const PontoDispositivoDescoberto& found);
    void lerModoDoRep();
    void aplicarModoNoRep();

    // The explanation shown under the mode choice.
    static QString explicacaoModo(PontoModoRegistroRep modo);

  Q_SIGNALS:
    void salvo(const PontoDispositivoConfig& record);

  private:
    void setMensagem(std::optional<QString> mensagem);

    std::optional<PontoDispositivoConfig> m_existente;
    PontoDispositivoService& m_service;
    PontoTcpService::OpcoesBusca m_busca;
};

// The rules of the page of registered clocks.
class PontoDispositivosController : public StateController<PontoDispositivosState> {
    Q_OBJECT
  public:
    explicit PontoDispositivosController(PontoDispositivoService& service, QObject* parent = nullptr);

    PontoDispositivoService& service() { return m_service; }

    // Loads the list and the active device; a list with devices is then tested (not awaited).
    void carregar(std::function<void()> done = {});
    // Every listed device in turn; overlapping runs each store their answers.
    void testarTodos();
    // One device's status; a new serial from the clock is saved (making it active) and the list
    // reloaded before done runs.
    void testarUm(const PontoDispositivoConfig& device, std::function<void()> done = {});
    // The login test; its message goes to aviso().
    void testarAuth(const PontoDispositivoConfig& device);
    // Marks the device as default at once, without reloading.
    void definirPadrao(const PontoDispositivoConfig& device);
    void remover(const PontoDispositivoConfig& device);

    // "192.168.0.94:3000 · Padrão · Online · 0001..." as the device's card reads.
    QString subtitulo(const PontoDispositivoConfig& device) const;

  Q_SIGNALS:
    // A short message for a snack bar.
    void aviso(const QString& texto);

  private:
    void testarSequencia(QList<PontoDispositivoConfig> devices, int index);

    PontoDispositivoService& m_service;
};

}  // namespace vk
