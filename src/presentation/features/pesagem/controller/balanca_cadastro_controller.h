#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/pesagem/state/balanca_cadastro_state.h"
#include "services/balanca/balanca_tcp_service.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The scale registration dialog's logic: loads the saved scales and the remembered address,
// keeps the form, finds scales on the serial ports or the network, removes a saved scale and
// saves the form as the active scale. Messages for the snack bar go out through message();
// every step that waited checks the controller still exists before it touches the form.
class BalancaCadastroController : public StateController<BalancaCadastroState> {
    Q_OBJECT
  public:
    static inline const QList<int> kVelocidades{9600, 4800, 2400, 19200, 115200};

    // The network search runs as busca says.
    explicit BalancaCadastroController(BalancaTcpService::OpcoesBusca busca = {}, QObject* parent = nullptr);

    // The opening steps (also run again after a removal).
    OwnedTask<void> carregar();
    // The form takes a saved scale, which it then edits.
    void preencherFormulario(const BalancaConfig& config);
    // An empty record on the form ("Nova balança").
    void novoCadastro();
    // Removes a saved scale without a question, then loads again.
    OwnedTask<void> excluir(QString id);
    // "Detectar balanca nas portas COM".
    OwnedTask<void> buscarPortasCom();
    // "Procurar balanca na rede".
    OwnedTask<void> buscarTcp();
    // "Salvar e usar": the stored record, or none when it was refused or failed (the reason went
    // out as a message).
    OwnedTask<std::optional<BalancaConfig>> salvar();

    void setNome(const QString& nome);
    void setTipo(BalancaTipoConexao tipo);
    void setPortaSerial(const QString& porta);
    void setBaudRate(int baudRate);
    void setHost(const QString& host);
    void setPortaRede(const QString& porta);
    void setComando(const QString& comando);
    void setProtocolo(BalancaProtocolo protocolo);
    // A serial find's chip: its port and speed go into the form.
    void usarDescoberta(int index);

    // "Nome (rotulo)" of a saved scale's chip; "COM3 @ 9600 13 kg" of a serial find's.
    static QString rotuloSalva(const BalancaConfig& config);
    static QString rotuloDescoberta(const BalancaSerialDescoberta& descoberta);
    // The remembered number as a speed the choice offers; none for anything else (a network
    // port remembered after a network scale was saved).
    static std::optional<int> velocidadeLembrada(std::optional<int> lembrada);

  Q_SIGNALS:
    void message(const QString& text);

  private:
    static QString pesoInteiro(double pesoKg);

    BalancaTcpService::OpcoesBusca m_busca;
};

}  // namespace vk
