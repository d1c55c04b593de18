#pragma once

#include "core/async/owned_task.h"
#include "presentation/features/sales/utils/partner_simulation.h"

#include <QDialog>

#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vk {

// "Adicionar despesa" / "Editar despesa" of the partner tab: type, description and value. Stays
// open with "Informe descrição e valor maior que zero." until both are right.
class PartnerExpenseDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PartnerExpenseDialog(std::optional<PartnerExpenseEntry> expense, QWidget* parent = nullptr);

    const std::optional<PartnerExpenseEntry>& savedExpense() const { return m_result; }
    QComboBox* typeBox() const { return m_type; }
    QLineEdit* descriptionField() const { return m_description; }
    QLineEdit* valueField() const { return m_value; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }

    // A tap outside or Escape does not close it; only "Cancelar".
    void reject() override;

  private:
    void save();

    std::optional<PartnerExpenseEntry> m_expense;
    std::optional<PartnerExpenseEntry> m_result;
    QComboBox* m_type = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_value = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

// The expense as saved (the edited one keeps its id), or none when cancelled.
OwnedTask<std::optional<PartnerExpenseEntry>> openPartnerExpenseDialog(
    QWidget* context, std::optional<PartnerExpenseEntry> expense);

}  // namespace vk
