#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/controller/client_account_entry_controller.h"

#include <QDialog>

#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace vk {

class SalesCurrentAccountOps;

// "Novo lancamento - <client>": posts one manual movement and closes with the client's new
// balance. A tap outside or Escape does not close it; "Cancelar" does, with no answer.
class ClientAccountEntryDialog : public QDialog, private ClientAccountEntryPrompts {
    Q_OBJECT
  public:
    ClientAccountEntryDialog(ContactSummary client, double saldoAtual, SalesCurrentAccountOps& dataSource,
                             QWidget* parent = nullptr);

    ClientAccountEntryController& controller() const { return *m_controller; }
    std::optional<double> answer() const { return m_answer; }
    QComboBox* typeBox() const { return m_tipo; }
    QLineEdit* valueField() const { return m_valor; }
    QLabel* valueHelp() const { return m_valorHelp; }
    QWidget* termRow() const { return m_prazoRow; }
    QLineEdit* termField() const { return m_prazo; }
    QPlainTextEdit* noteField() const { return m_observacao; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

    void reject() override;

  private:
    QCoro::Task<bool> confirmAdvanceWithDebt(QString title, QString message) override;
    OwnedTask<bool> confirmAdvanceWithDebtOwned(QString title, QString message);
    QCoro::Task<std::optional<bool>> decideCredit(CreditoConcessaoSimulacao simulation) override;
    OwnedTask<std::optional<bool>> decideCreditOwned(CreditoConcessaoSimulacao simulation);
    void render();
    void save();

    ClientAccountEntryController* m_controller = nullptr;
    std::optional<double> m_answer;
    QComboBox* m_tipo = nullptr;
    QLineEdit* m_valor = nullptr;
    QLabel* m_valorHelp = nullptr;
    QWidget* m_prazoRow = nullptr;
    QLineEdit* m_prazo = nullptr;
    QPlainTextEdit* m_observacao = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_saving = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Opens the form over the context; without saldoAtual the client's own balance (else 0) is the
// balance before the movement. The new balance after a save, nothing when cancelled.
OwnedTask<std::optional<double>> showClientAccountEntryDialog(
    QWidget* context, ContactSummary client, SalesCurrentAccountOps& dataSource,
    std::optional<double> saldoAtual = std::nullopt);

}  // namespace vk
