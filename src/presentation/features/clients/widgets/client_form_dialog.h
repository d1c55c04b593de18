#pragma once

#include <QDialog>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vk {

class ClientFormController;

// "Cadastrar cliente/fornecedor" / "Editar cadastro": the client form as a wide dialog (at most
// 720 wide) or, on a narrow window, as a full-height sheet with a top bar. A tap outside does
// not close it; "Cancelar" or "Voltar" closes it without saving. Accepted after a save.
class ClientFormDialog : public QDialog {
    Q_OBJECT
  public:
    // The payee picker: the chosen id, 0 for none, nothing when cancelled.
    using PickPagamento = std::function<QCoro::Task<std::optional<qint64>>(std::optional<qint64>)>;

    ClientFormDialog(ClientFormController& form, bool narrow, PickPagamento pagamentoPicker,
                     QWidget* parent = nullptr);

    bool isNarrow() const { return m_narrow; }
    QLineEdit* nameField() const { return m_nome; }
    QLineEdit* apelidoField() const { return m_apelido; }
    QLineEdit* codeField() const { return m_codigo; }
    QToolButton* codeButton() const { return m_codeButton; }
    QCheckBox* autoBox() const { return m_auto; }
    QComboBox* typeBox() const { return m_tipo; }
    QComboBox* tableBox() const { return m_tabela; }
    QLineEdit* documentField() const { return m_documento; }
    QComboBox* genderBox() const { return m_genero; }
    QLineEdit* sinceField() const { return m_desde; }
    QToolButton* sinceButton() const { return m_desdeButton; }
    QLineEdit* phoneField() const { return m_telefone; }
    QLabel* pagamentoLabel() const { return m_pagamento; }
    QPushButton* pagamentoButton() const { return m_pagamentoButton; }
    QLineEdit* imageField() const { return m_imagem; }
    QPushButton* imageButton() const { return m_imagemButton; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }  // null in the narrow shape
    QToolButton* backButton() const { return m_back; }      // null in the wide shape
    QLabel* nameError() const { return m_nomeError; }

    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void render();
    void pickDate();
    void pickImage();
    void pickPagamento();

    ClientFormController& m_form;
    bool m_narrow = false;
    PickPagamento m_pickPagamento;
    QLineEdit* m_nome = nullptr;
    QLineEdit* m_apelido = nullptr;
    QLineEdit* m_codigo = nullptr;
    QToolButton* m_codeButton = nullptr;
    QProgressBar* m_codeSpinner = nullptr;
    QCheckBox* m_auto = nullptr;
    QComboBox* m_tipo = nullptr;
    QComboBox* m_tabela = nullptr;
    QLineEdit* m_documento = nullptr;
    QComboBox* m_genero = nullptr;
    QLineEdit* m_desde = nullptr;
    QToolButton* m_desdeButton = nullptr;
    QLineEdit* m_telefone = nullptr;
    QLabel* m_pagamento = nullptr;
    QPushButton* m_pagamentoButton = nullptr;
    QLineEdit* m_imagem = nullptr;
    QPushButton* m_imagemButton = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_saveSpinner = nullptr;
    QPushButton* m_cancel = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_nomeError = nullptr;
    QLabel* m_codigoError = nullptr;
    QLabel* m_desdeError = nullptr;
};

}  // namespace vk
