#pragma once

#include "core/async/owned_task.h"

// The new-payee form's steps: the person flow (name, CPF, contact), the company flow (CNPJ
// looked up in the registry, its data confirmed, then the contact), and the address step the
// company policy may require. It stores nothing: it answers the collected fields.
#include "core/state/state_controller.h"
#include "presentation/features/pagamentos/state/user_form_state.h"

#include "core/json/json_object.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

class UserFormController : public StateController<UserFormState> {
    Q_OBJECT
  public:
    // What the form's window provides.
    struct Services {
        // The form is still shown (checked after every wait).
        std::function<bool()> shown;
        // The pre-save check of the document (document, name, contact): the fields to keep, or
        // none when it refused (it told the operator why); it may throw on a network failure.
        std::function<QCoro::Task<std::optional<JsonObject>>(QString, QString, QString)> prepare;
        // The missing-address warning; true to create without an address.
        std::function<QCoro::Task<bool>()> confirmMissingAddress;
    };

    UserFormController(SalesLocalDataSource& dataSource, Services services, QObject* parent = nullptr);

    OwnedTask<void> carregarPixCadastroPolicy();
    void setTipoDocumento(const QString& tipo);
    void setNome(const QString& text);
    // Clears the document error; a valid CNPJ in the company flow is looked up at once.
    void setDocumento(const QString& text);
    void setTelefone(const QString& text);
    void setEndereco(const EnderecoCamposTexto& endereco);
    OwnedTask<void> executarConsultaCnpj(bool forcar = false);
    void confirmarDadosCnpjConsultados();
    void reiniciarFluxoCnpj();
    void limparEndereco();
    // "Continuar": checks the fields, runs the pre-save check, then shows the address step.
    OwnedTask<void> continuar();
    // "Voltar" in the address step.
    void voltarParaDados();
    // "Criar usuario": checks the address against the policy and closes with the answer.
    OwnedTask<void> finalizarComEndereco();

    // The address of the answer, from the fields.
    JsonObject enderecoAtual() const;
    // A non-blank city or street, or a CEP of exactly 8 digits.
    bool enderecoPreenchido() const;

  Q_SIGNALS:
    // A message bar: the text and whether it reports a failure.
    void notice(const QString& text, bool failure);

  private:
    bool shown() const { return m_services.shown && m_services.shown(); }

    SalesLocalDataSource& m_dataSource;
    Services m_services;
};

}  // namespace vk
