#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/credit_records.h"
#include "presentation/features/clients/state/client_account_entry_state.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesCurrentAccountOps;

// The questions the new-entry form asks while it saves.
class ClientAccountEntryPrompts {
  public:
    virtual ~ClientAccountEntryPrompts() = default;
    // The destructive "Continuar"/"Cancelar" question; true only for "Continuar".
    virtual QCoro::Task<bool> confirmAdvanceWithDebt(QString title, QString message) = 0;
    // The credit model's simulation: yes, no, or nothing when closed otherwise.
    virtual QCoro::Task<std::optional<bool>> decideCredit(CreditoConcessaoSimulacao simulation) = 0;
};

// Posts one manual movement on a client's account. An advance is a grant of credit: it asks
// before lending more to a client who already owes, runs the credit model's check and links the
// registered request to the new movement.
class ClientAccountEntryController : public StateController<ClientAccountEntryState> {
    Q_OBJECT
  public:
    ClientAccountEntryController(ContactSummary client, double saldoAtual, SalesCurrentAccountOps& dataSource,
                                 ClientAccountEntryPrompts& prompts, QObject* parent = nullptr);

    // In the picker's order.
    static const QList<ClientAccountEntryType>& types();
    static std::optional<ClientAccountEntryType> typeOf(const QString& codigo);
    static QString debtConfirmationMessage(double saldoAtual, double valor);

    const ContactSummary& client() const { return m_client; }
    QString title() const;
    double saldoAtual() const { return m_saldoAtual; }
    bool showsPrazo() const;
    QString helpText() const;

    void setValor(const QString& text);
    void setObservacao(const QString& text);
    void setPrazo(const QString& text);
    void setTipo(const QString& codigo);

    // The client's new balance once the movement is saved; nothing when a check, a question or
    // the server stopped it (the form then shows why, or stays as it was).
    OwnedTask<std::optional<double>> submit();

  private:
    ContactSummary m_client;
    double m_saldoAtual = 0.0;
    SalesCurrentAccountOps& m_dataSource;
    ClientAccountEntryPrompts& m_prompts;
    bool m_submitting = false;
};

}  // namespace vk
