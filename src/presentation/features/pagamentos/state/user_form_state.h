#pragma once

#include "core/json/json_object.h"
#include "domain/entities/pix_cadastro_policy.h"
#include "presentation/features/pagamentos/state/endereco_busca_state.h"

#include <QString>

#include <optional>

namespace vk {

// The company flow of the new-payee form: the CNPJ typed and looked up, the registry's data
// confirmed, then the contact.
enum class CnpjCadastroEtapa { entrada, confirmacao, contato };

// What the company registry answered for the typed CNPJ.
struct CnpjConsultado {
    QString nome;      // saved name form; empty when the registry gave none
    QString telefone;  // digits
    EnderecoCamposTexto endereco;
    bool temEndereco = false;
    bool operator==(const CnpjConsultado&) const = default;
};

struct UserFormState {
    QString tipoDocumento = QStringLiteral("cpf");  // "cpf" or "cnpj"
    QString nome;
    QString documento;  // as typed, masked
    QString telefone;   // as typed, masked
    std::optional<QString> nomeErro;
    std::optional<QString> documentoErro;
    std::optional<QString> contatoErro;
    bool closing = false;
    bool saving = false;
    bool consultando = false;
    QString ultimoCnpj;
    CnpjCadastroEtapa etapa = CnpjCadastroEtapa::entrada;
    std::optional<CnpjConsultado> dadosCnpj;
    EnderecoCamposTexto endereco;
    bool etapaEndereco = false;
    std::optional<QString> enderecoErro;
    std::optional<JsonObject> pendente;  // built by "Continuar"
    std::optional<JsonObject> resposta;  // set once the form closes with an answer
    PixCadastroPolicy policy;
    bool policyCarregada = false;  // the server answered (or failed) the policy fetch
    // The policy could not be read and none was read before: the form keeps no payee until it is.
    std::optional<QString> policyErro;

    bool empresa() const { return tipoDocumento == QLatin1String("cnpj"); }
    // The main button is offered: the person flow, or the company flow at its contact step.
    bool mostraBotaoPrincipal() const {
        return !empresa() || etapa == CnpjCadastroEtapa::contato || etapaEndereco;
    }
    bool enderecoObrigatorio() const { return !policy.endereco.aceitarSem; }

    bool operator==(const UserFormState&) const = default;
};

}  // namespace vk
