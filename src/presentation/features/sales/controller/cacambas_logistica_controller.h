#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/sales/state/cacambas_logistica_state.h"
#include "presentation/features/sales/state/cacambas_state.h"

#include <functional>

namespace vk {

class CacambasController;
struct AddressFields;
class SalesLocalDataSource;

// The addresses, allocations, pick-ups and history of the skips screen: each write goes to the
// server and, once taken, reloads the whole screen. Nothing here shows anything: every call
// reports the sentence to show, and the dialogs stay open until the server took the change.
class CacambasLogisticaController : public StateController<CacambasLogisticaState> {
    Q_OBJECT
  public:
    using Done = std::function<void(CacambaWriteOutcome)>;

    CacambasLogisticaController(SalesLocalDataSource& dataSource, CacambasController& screen,
                                QObject* parent = nullptr);

    // Addresses. A new address needs a client; an edit sends whatever client it has.
    void criarEndereco(EnderecoFormState form, Done done);
    void editarEndereco(JsonObject row, EnderecoFormState form, Done done);
    // Asks nothing: the screen confirms first.
    void excluirEndereco(JsonObject row, Done done);

    // The allocation dialog's defaults, or the sentence why it cannot open.
    struct AberturaAlocacao {
        std::optional<QString> bloqueio;
        AlocacaoForm form;
    };
    AberturaAlocacao abrirAlocacao(const CacambasState& screen, const QDateTime& now) const;
    void alocar(AlocacaoForm form, Done done);

    // The pick-up of an allocated row; nothing sent without an allocation or a skip id.
    void finalizarCacamba(JsonObject row, QDateTime dataRetirada, QString observacao, Done done);
    void excluirRegistroFinalizacao(JsonObject row, Done done);

    void alternarExpansaoCardAlocada(qint64 alocacaoId);
    void setBusca(const QString& text);
    void setDataInicio(std::optional<QDate> date);
    void setDataFim(std::optional<QDate> date);

    // The fields of a form as the data source takes them.
    static AddressFields camposParaEnvio(const EnderecoFormState& form);

  private:
    void terminar(const CacambaWriteOutcome& outcome, const Done& done);

    SalesLocalDataSource& m_dataSource;
    CacambasController& m_screen;
};

}  // namespace vk
