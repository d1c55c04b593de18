#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/sales/state/cacambas_state.h"

#include <functional>
#include <optional>

namespace vk {

class SalesLocalDataSource;

// The skips screen's one state: loads the five lists together and runs the register's writes,
// each followed by a full reload once the server took it. Nothing here shows anything; the
// screen words what each call reports.
class CacambasController : public StateController<CacambasState> {
    Q_OBJECT
  public:
    using Done = std::function<void(CacambaWriteOutcome)>;

    explicit CacambasController(SalesLocalDataSource& dataSource, QObject* parent = nullptr);

    // Skips, addresses, active allocations, history and clients, read at the same time and
    // applied together, or not at all when one read failed. Only the newest reload is applied.
    void reloadAll();

    // Checks the form first (a blank code or an unreadable tare send nothing).
    void criarCacamba(CacambaForm form, Done done);
    void editarCacamba(JsonObject row, CacambaForm form, Done done);
    void alterarStatusCacamba(JsonObject row, QString status, Done done);
    // Asks nothing: the screen confirms first.
    void excluirCacamba(JsonObject row, Done done);
    // Keeps the colour on this machine first, then sends it.
    void salvarCorMarcador(qint64 cacambaId, cacambas::Cor cor, Done done);

    // The refusal of a form before anything is sent; nothing when it may go.
    static std::optional<QString> erroDoFormulario(const CacambaForm& form, bool criacao);
    // The tare as typed (num::readTyped: "1.250,5" is 1250.5); nothing for an empty text, and
    // nothing with valida false for a text that reads as no number or as a negative one.
    static std::optional<double> taraDoTexto(const QString& text, bool* valida = nullptr);
    // Why the status of that skip cannot change now; nothing when it can.
    static std::optional<QString> bloqueioDeStatus(const JsonObject& row);
    static QString perguntaExclusao(const JsonObject& row);

  Q_SIGNALS:
    // A message for the screen's snack bar (a failed reload).
    void mensagem(const QString& text);
    // A reload ended (applied, failed or superseded).
    void reloadEnded();

  private:
    void finishWrite(const CacambaWriteOutcome& outcome, const Done& done);

    SalesLocalDataSource& m_dataSource;
    RequestTicket m_reloads;
};

}  // namespace vk
