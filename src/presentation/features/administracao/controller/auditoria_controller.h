#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "presentation/features/administracao/state/auditoria_state.h"

#include <QDate>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesAdminOps;

// What the list area of the audit tab shows.
struct AuditoriaListaVista {
    enum class Modo { progresso, erro, lista, texto };
    Modo modo = Modo::progresso;
    QString texto;  // the error or the centred text

    bool operator==(const AuditoriaListaVista&) const = default;
};

// The change history of the company's data: filters that reload the list as they change (the
// typed order number after a pause), and loads that may overlap, of which only the latest one
// started changes the tab. Nothing is asked of the server without the right to see it.
class AuditoriaController : public StateController<AuditoriaState> {
    Q_OBJECT
  public:
    static constexpr qint64 kPausaNumeroMs = 450;
    // The picker: a day between first and last opening on initial; none when dismissed.
    using DatePicker =
        std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)>;

    struct Services {
        SalesAdminOps* dataSource = nullptr;
        // Asked before every load: the current user may read the history.
        std::function<bool()> canViewAudit;
        DatePicker pickDate;
    };

    explicit AuditoriaController(Services services, QObject* parent = nullptr);
    ~AuditoriaController() override;

    // Loads with the filters as they stand. Without the right nothing is asked.
    OwnedTask<void> carregarAuditoria();
    // Starts a load without waiting for it.
    void recarregar();

    void setArea(const QString& tabela);
    void setTipo(const QString& acao);
    // The number field changed: the list reloads once it has rested for the pause.
    void numeroDigitado(const QString& texto);
    // Enter in the number field: loads at once.
    void submeterNumero();
    // "Limpar número": empties the number and loads once, with no delayed load after it.
    void limparNumero();
    // The chosen day, from its first second (start) or up to its last one (end).
    void setDataInicial(QDate dia);
    void setDataFinal(QDate dia);
    // Opens the picker on the chosen day or today; a dismissed picker changes nothing.
    OwnedTask<void> selecionarData(bool inicial);
    // Every filter back to empty, with one load.
    void limparFiltros();

    bool numeroAgendado() const { return m_timerNumero != 0; }
    int seqCarga() const { return m_seqCarga; }

    static bool temFiltroAtivo(const AuditoriaState& s);
    // The line above the filters.
    static QString cabecalho(const AuditoriaState& s);
    static AuditoriaListaVista lista(const AuditoriaState& s);

  private:
    void cancelarTimerNumero();

    Services m_services;
    int m_seqCarga = 0;
    Clock::TimerId m_timerNumero = 0;
};

}  // namespace vk
