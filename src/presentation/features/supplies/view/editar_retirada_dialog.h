#pragma once

#include "core/async/owned_task.h"

#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/controller/historico_retiradas_controller.h"

class QComboBox;
class QLineEdit;

namespace vk {

class LoadStateView;

// "Editar retirada": the item, variation, kind, employee, quantity and note of one withdrawal.
// "Salvar" sends it whole again and stays disabled until the answer; a refusal keeps the dialog
// with everything as typed.
class EditarRetiradaDialog : public VarkenDialog {
    Q_OBJECT
  public:
    EditarRetiradaDialog(EditarRetiradaController* controller, QWidget* parent);

    // Shows the dialog over the context and waits: true saved, false cancelled, nothing when it
    // went away without an answer.
    static OwnedTask<std::optional<bool>> show(QWidget* context, EditarRetiradaController* controller);

    EditarRetiradaController& controller() const { return *m_controller; }
    QComboBox* itemCombo() const { return m_item; }
    QComboBox* variacaoCombo() const { return m_variacao; }
    // The variation picker's frame: its failed face when the item's variations could not be read.
    LoadStateView* variacaoLoad() const { return m_variacaoLoad; }
    QComboBox* tipoCombo() const { return m_tipo; }
    QComboBox* funcionarioCombo() const { return m_funcionario; }
    QLineEdit* quantidadeField() const { return m_quantidade; }
    QLineEdit* observacaoField() const { return m_observacao; }
    QPushButton* salvarButton() const { return actionButton(QStringLiteral("Salvar")); }
    void pressSalvar();

  private:
    static VarkenDialogOptions optionsFor();
    QWidget* buildForm();
    void render();
    void fill(QComboBox* combo, const QList<JsonObject>& records, const char* idKey, const char* textKey,
              std::optional<qint64> chosen);

    EditarRetiradaController* m_controller = nullptr;
    QComboBox* m_item = nullptr;
    QWidget* m_variacaoBox = nullptr;
    LoadStateView* m_variacaoLoad = nullptr;
    QComboBox* m_variacao = nullptr;
    QComboBox* m_tipo = nullptr;
    QWidget* m_funcionarioBox = nullptr;
    QComboBox* m_funcionario = nullptr;
    QLineEdit* m_quantidade = nullptr;
    QLineEdit* m_observacao = nullptr;
    QList<JsonObject> m_shownItens;
    QList<JsonObject> m_shownVariacoes;
    QList<JsonObject> m_shownFuncionarios;
};

}  // namespace vk
