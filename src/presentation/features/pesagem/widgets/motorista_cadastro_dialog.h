#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/motorista_item.h"

#include <QDialog>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;

namespace vk {

class MotoristaCadastroController;
class SalesVehicleTicketsOps;

// "Cadastrar motorista" / "Editar motorista": name, CPF, phone and default plate of a truck
// driver. A tap outside does not close it; "Cancelar" closes it empty.
class MotoristaCadastroDialog : public QDialog {
    Q_OBJECT
  public:
    MotoristaCadastroDialog(SalesVehicleTicketsOps& dataSource, std::optional<MotoristaItem> existente,
                            QWidget* parent = nullptr);

    MotoristaCadastroController& controller() const { return *m_controller; }
    const std::optional<MotoristaItem>& salvo() const { return m_salvo; }
    QLineEdit* nomeField() const { return m_nome; }
    QLineEdit* cpfField() const { return m_cpf; }
    QLineEdit* telefoneField() const { return m_telefone; }
    QLineEdit* placaField() const { return m_placa; }
    QPushButton* salvarButton() const { return m_salvar; }
    QPushButton* cancelarButton() const { return m_cancelar; }

    void salvar();

  private:
    MotoristaCadastroController* m_controller = nullptr;
    std::optional<MotoristaItem> m_salvo;
    QLineEdit* m_nome = nullptr;
    QLineEdit* m_cpf = nullptr;
    QLineEdit* m_telefone = nullptr;
    QLineEdit* m_placa = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
};

// Opens the dialog over the context's window: the saved driver, or none when cancelled.
OwnedTask<std::optional<MotoristaItem>> mostrarDialogoCadastroMotorista(
    QWidget* context, SalesVehicleTicketsOps& dataSource, std::optional<MotoristaItem> existente);

// The dialog as a screen's hook on that driver (none: a new one): the saved driver, or none
// when cancelled, when the screen is gone or when there is no data source.
using CadastroMotorista =
    std::function<QCoro::Task<std::optional<MotoristaItem>>(std::optional<MotoristaItem>)>;
CadastroMotorista cadastroMotoristaSobre(QWidget* context, SalesVehicleTicketsOps* dataSource);

}  // namespace vk
