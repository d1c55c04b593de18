#pragma once

#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/controller/itens_tab_controller.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace vk {

// "Retirar: <item>": the kind, the employee for protective equipment, the variation with its
// balance, the quantity and the note. "Retirar" sends one withdrawal per press and stays
// disabled until the answer; the dialog then closes.
class RetirarItemDialog : public VarkenDialog {
    Q_OBJECT
  public:
    // Takes the controller (already opened: variations and balance read).
    RetirarItemDialog(RetirarItemController* controller, QWidget* parent);

    RetirarItemController& controller() const { return *m_controller; }
    QComboBox* tipoCombo() const { return m_tipo; }
    QComboBox* funcionarioCombo() const { return m_funcionario; }
    QComboBox* variacaoCombo() const { return m_variacao; }  // null without variations
    QLineEdit* quantidadeField() const { return m_quantidade; }
    QLineEdit* observacaoField() const { return m_observacao; }
    QLabel* saldoLabel() const { return m_saldo; }
    QPushButton* retirarButton() const;
    // "Retirar", as the button and Return in a field do.
    void pressRetirar();

  private:
    static VarkenDialogOptions optionsFor(const RetirarItemState& state);
    QWidget* buildForm();
    void render();

    RetirarItemController* m_controller = nullptr;
    QComboBox* m_tipo = nullptr;
    QWidget* m_funcionarioBox = nullptr;
    QComboBox* m_funcionario = nullptr;
    QComboBox* m_variacao = nullptr;
    QLineEdit* m_quantidade = nullptr;
    QLineEdit* m_observacao = nullptr;
    QLabel* m_saldo = nullptr;
};

}  // namespace vk
