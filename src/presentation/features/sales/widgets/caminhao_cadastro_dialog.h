#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"

#include <QDialog>

#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QWidget;

namespace vk {

class CaminhaoCadastroController;
class SalesLocalDataSource;

// "Cadastrar caminhão" / "Editar caminhão": a truck's plate, owner and vehicle data, with
// "Buscar dados" filling brand, model and year from the plate or the price table.
class CaminhaoCadastroDialog : public QDialog {
    Q_OBJECT
  public:
    CaminhaoCadastroDialog(SalesLocalDataSource& dataSource, std::optional<JsonObject> existente,
                           QWidget* parent = nullptr);

    CaminhaoCadastroController& controller() const { return *m_controller; }
    const std::optional<JsonObject>& resultado() const { return m_resultado; }
    QLineEdit* placaField() const { return m_placa; }
    QPushButton* buscarButton() const { return m_buscar; }
    QComboBox* proprietarioChoice() const { return m_proprietario; }
    QLineEdit* clienteDonoField() const { return m_clienteDono; }
    QPushButton* salvarButton() const { return m_salvar; }

  private:
    void render();
    void salvar();

    CaminhaoCadastroController* m_controller = nullptr;
    std::optional<JsonObject> m_resultado;
    QList<QLineEdit*> m_fields;  // in the order of CaminhaoCadastroController::Campo
    QLineEdit* m_placa = nullptr;
    QPushButton* m_buscar = nullptr;
    QComboBox* m_proprietario = nullptr;
    QWidget* m_clienteDonoBox = nullptr;
    QLineEdit* m_clienteDono = nullptr;
    QTextEdit* m_observacoes = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
};

// Opens the dialog over the context's window: the saved or found truck, or none.
OwnedTask<std::optional<JsonObject>> mostrarDialogoCadastroCaminhao(QWidget* context,
                                                                    SalesLocalDataSource& dataSource,
                                                                    std::optional<JsonObject> existente);

}  // namespace vk
