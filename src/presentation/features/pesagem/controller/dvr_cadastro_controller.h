#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/dvr_config.h"
#include "presentation/features/pesagem/state/dvr_cadastro_state.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The recorder registration form's logic: the saved recorders, the form (the active recorder
// and its password, or a new one with the last address), the local network prefix, the network
// search, deleting a saved recorder and saving the form as the active recorder. Messages for the
// snack bar go out through message().
class DvrCadastroController : public StateController<DvrCadastroState> {
    Q_OBJECT
  public:
    static constexpr int kCanalMin = 1;
    static constexpr int kCanalMax = 16;

    // varredura: how the network search and the local prefix are found (the real network by
    // default).
    explicit DvrCadastroController(DvrVarreduraOpcoes varredura = {}, QObject* parent = nullptr);

    // Reads the saved list, the active recorder, the last address and the local prefix, and
    // fills the form from them. Run on opening and after each deletion.
    OwnedTask<void> carregar();
    // The form takes a saved registration and its password; its prefix only when it has one.
    void preencherFormulario(const DvrConfig& dvr, const QString& senha);
    // A saved recorder chosen: its stored password is read and the form takes both.
    OwnedTask<void> editarSalvo(DvrConfig dvr);
    // "Novo DVR": a blank registration; the prefix stays.
    void novoCadastro();
    // "Procurar DVR na rede": the typed prefix, or the detected one when blank.
    OwnedTask<void> buscarNaRede();
    // A found device's chip: its address goes to the form.
    void usarDescoberto(int index);
    // Deletes a saved recorder (no confirmation) and reloads the form from the active one.
    OwnedTask<void> excluir(QString id);
    void alternarOcultarSenha();

    static QString rotuloSalvo(const DvrConfig& dvr);
    static QString rotuloDescoberto(const DvrDispositivoDescoberto& device);
    // "Salvar e usar": the saved record and the password as typed, or none when refused or
    // failed (the reason went out as a message).
    OwnedTask<std::optional<DvrCadastroResultado>> salvar();

    void setNome(const QString& v);
    void setIp(const QString& v);
    void setUsuario(const QString& v);
    void setSenha(const QString& v);
    void setPrefixoRede(const QString& v);
    void setCanalTara(int v);
    void setCanalBruto(int v);
    void setStreamLeve(bool v);

    static int clampCanal(int canal);

  Q_SIGNALS:
    void message(const QString& text);

  private:
    DvrVarreduraOpcoes m_varredura;
};

}  // namespace vk
