#pragma once

#include "core/async/owned_task.h"

// "Novo usuario de pagamento" / "Cadastro CNPJ": the new payee's data, then its address. It
// stores nothing; its caller confirms the name and saves.
#include "core/json/json_object.h"
#include "presentation/features/pagamentos/controller/user_form_controller.h"

#include <QDialog>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vk {

class EnderecoFormFields;
class ScopedScannerPause;
class SalesLocalDataSource;

class UserFormDialog : public QDialog {
    Q_OBJECT
  public:
    explicit UserFormDialog(SalesLocalDataSource& dataSource, QWidget* parent = nullptr);
    ~UserFormDialog() override;

    UserFormController* controller() const { return m_controller; }
    // The answer ("nome_completo", "cpf_cnpj", "telefone", "endereco"); none when cancelled.
    std::optional<JsonObject> answer() const { return m_answer; }

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    static UserFormController::Services servicesFor(UserFormDialog* dialog, SalesLocalDataSource& dataSource);
    void render();
    QLineEdit* addField(QWidget* page, const QString& label, const QString& help, const QString& name,
                        QLabel** error);
    QWidget* readOnlyBox(QWidget* parent, const QString& label, const QString& name, QLabel** value);

    UserFormController* m_controller = nullptr;
    std::optional<JsonObject> m_answer;
    bool m_closeQueued = false;
    bool m_fillingEndereco = false;
    bool m_policyRequested = false;
    QLabel* m_heading = nullptr;
    QWidget* m_selector = nullptr;
    QRadioButton* m_cpf = nullptr;
    QRadioButton* m_cnpj = nullptr;
    QWidget* m_personPage = nullptr;
    QLineEdit* m_nome = nullptr;
    QLabel* m_nomeErro = nullptr;
    QLineEdit* m_cpfField = nullptr;
    QLabel* m_cpfErro = nullptr;
    QLineEdit* m_contato = nullptr;
    QLabel* m_contatoErro = nullptr;
    QWidget* m_entradaPage = nullptr;
    QLineEdit* m_cnpjField = nullptr;
    QLabel* m_cnpjErro = nullptr;
    QProgressBar* m_consultando = nullptr;
    QPushButton* m_consultar = nullptr;
    QWidget* m_confirmacaoPage = nullptr;
    QLabel* m_confRazao = nullptr;
    QLabel* m_confCnpj = nullptr;
    QWidget* m_confTelefoneBox = nullptr;
    QLabel* m_confTelefone = nullptr;
    QWidget* m_contatoPage = nullptr;
    QLabel* m_contRazao = nullptr;
    QLabel* m_contCnpj = nullptr;
    QLineEdit* m_contatoEmpresa = nullptr;
    QLabel* m_contatoEmpresaErro = nullptr;
    QWidget* m_enderecoPage = nullptr;
    QLabel* m_enderecoNota = nullptr;
    EnderecoFormFields* m_endereco = nullptr;
    QLabel* m_enderecoErro = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_main = nullptr;
    // A reader's burst typed into the form is text, not a receipt code to pay.
    std::unique_ptr<ScopedScannerPause> m_scannerPause;
};

// Shows the form over the context's window; the answer, or none when cancelled.
OwnedTask<std::optional<JsonObject>> showUserFormDialog(QWidget* context, SalesLocalDataSource& dataSource);

}  // namespace vk
