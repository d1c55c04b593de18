/*
 * Runs the payee form up to its answer: it gathers name, document, phone and address in
 * UserFormState and leaves the finished map in resposta instead of writing the payee itself. A
 * company first goes through a CNPJ lookup, whose result the user confirms into the fields.
 * continuar then checks the data, builds pendente and opens the address step, and
 * finalizarComEndereco applies the registration policy, adds the address and sets closing. The
 * flags consultando, saving and closing keep steps from running twice. After a wait, shown()
 * decides whether the flow may still go on.
 */
#include "presentation/features/pagamentos/controller/user_form_controller.h"

#include "core/async/guarded_spawn.h"
#include "domain/entities/pix_cadastro_gaps.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/utils/payment_masks.h"
#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"
#include "utils/user_facing_error.h"

namespace vk {

namespace user_form_controller_detail {

// Flattens the registry's optional fields to plain text, with empty for a missing value. Whether
// there is an address is carried separately in temEndereco, so confirming can tell "no address"
// from one with some blank parts.
CnpjConsultado consultadoFrom(const CnpjDadosBeneficiario& dados) {
    CnpjConsultado c;
    c.nome = PaymentBeneficiaryRules::normalizeNameForSave(dados.nome);
    c.telefone = dados.telefone.value_or(QString());
    c.temEndereco = dados.temEndereco();
    c.endereco.cep = dados.cep.value_or(QString());
    c.endereco.logradouro = dados.logradouro.value_or(QString());
    c.endereco.numero = dados.numero.value_or(QString());
    c.endereco.complemento = dados.complemento.value_or(QString());
    c.endereco.bairro = dados.bairro.value_or(QString());
    c.endereco.cidade = dados.municipio.value_or(QString());
    c.endereco.uf = dados.uf.value_or(QString());
    return c;
}

}  // namespace user_form_controller_detail

UserFormController::UserFormController(SalesLocalDataSource& dataSource, Services services, QObject* parent)
    : StateController(UserFormState{}, parent), m_dataSource(dataSource), m_services(std::move(services)) {
    update([](UserFormState& s) {
        // A policy read earlier in the process applies from the start; without one the defaults
        // hold until carregarPixCadastroPolicy answers. policyCarregada is not set here, so the
        // form can still tell that its own read is pending.
        s.policy = PixCadastroPolicyCache::loaded() ? PixCadastroPolicyCache::cached() : PixCadastroPolicy{};
        s.tipoDocumento = inferPaymentDocumentType(QString());
    });
}

OwnedTask<void> UserFormController::carregarPixCadastroPolicy() {
    const ReadResult<JsonObject> json = co_await m_dataSource.getPixCadastroPolicyResult();
    if (!shown()) {
        // The form is gone, so the answer is neither applied nor cached. The flag is still set so
        // that the state does not remain at "loading".
        update([](UserFormState& s) { s.policyCarregada = true; });
        co_return;
    }
    if (!json) {
        // A policy that could not be read is not the lenient default: the last one read stays
        // (here and process-wide), and without one the form cannot tell what the company asks.
        const bool known = PixCadastroPolicyCache::loaded();
        const QString erro = json.error();
        update([&](UserFormState& s) {
            // With an earlier policy the failure stays silent. Without one the error text is kept,
            // and finalizarComEndereco takes it as the sign to read the policy again.
            s.policyErro = known ? std::nullopt : std::optional<QString>(erro);
            s.policyCarregada = true;
        });
        co_return;
    }
    const PixCadastroPolicy policy = PixCadastroPolicy::fromJson(json.value());
    // Stored process-wide, so a form opened later starts with this policy and can fall back on it
    // if its own read fails.
    PixCadastroPolicyCache::store(policy);
    update([&](UserFormState& s) {
        s.policy = policy;
        s.policyErro.reset();
        s.policyCarregada = true;
    });
}

void UserFormController::setTipoDocumento(const QString& tipo) {
    // Anything other than exactly "cnpj" is treated as "cpf", so the state holds one of these two
    // values.
    const QString next = tipo == QLatin1String("cnpj") ? QStringLiteral("cnpj") : QStringLiteral("cpf");
    // Changing the type starts the entry over: name, document, phone, address, lookup result and
    // error texts go together, so nothing fetched for a company is left on a person. The policy is
    // kept, as it does not depend on the type.
    update([&](UserFormState& s) {
        s.tipoDocumento = next;
        s.nome.clear();
        s.documento.clear();
        s.telefone.clear();
        s.etapa = CnpjCadastroEtapa::entrada;
        s.dadosCnpj.reset();
        s.ultimoCnpj.clear();
        s.nomeErro.reset();
        s.documentoErro.reset();
        s.contatoErro.reset();
        s.endereco = {};
        s.enderecoErro.reset();
    });
}

void UserFormController::setNome(const QString& text) {
    update([&](UserFormState& s) {
        s.nome = text;
        s.nomeErro.reset();
    });
}

void UserFormController::setDocumento(const QString& text) {
    update([&](UserFormState& s) {
        s.documento = text;
        s.documentoErro.reset();
    });
    // The lookup reads the document from the state, so it must start after the update above. An
    // incomplete number does not pass isValidCnpj, so typing starts no request until the number is
    // whole; changing just its punctuation is stopped later by ultimoCnpj.
    if (state().empresa() && isValidCnpj(normalizeCpfOrCnpj(text))) spawn(this, executarConsultaCnpj(false));
}

void UserFormController::setTelefone(const QString& text) {
    update([&](UserFormState& s) {
        s.telefone = text;
        s.contatoErro.reset();
    });
}

void UserFormController::setEndereco(const EnderecoCamposTexto& endereco) {
    update([&](UserFormState& s) {
        s.endereco = endereco;
        s.enderecoErro.reset();
    });
}

// Setting forcar skips the "same number as last time" test and nothing else: the number must still
// be valid and no other lookup may be running.
OwnedTask<void> UserFormController::executarConsultaCnpj(bool forcar) {
    const QString cnpj = normalizeCpfOrCnpj(state().documento);
    if (!isValidCnpj(cnpj)) {
        update([&](UserFormState& s) {
            // The length picks the message: 13 characters get the request for 14, while 14
            // characters that fail the check are called invalid.
            s.documentoErro = cnpj.size() == 14
                                  ? QStringLiteral("CNPJ inválido. Verifique os caracteres informados.")
                                  : QStringLiteral("Informe um CNPJ com 14 caracteres.");
        });
        co_return;
    }
    if (!forcar && (cnpj == state().ultimoCnpj || state().consultando)) co_return;
    if (state().consultando) co_return;  // the forcing button is disabled meanwhile
    // Both marks are set before the wait, so a call arriving during the request meets consultando
    // and returns.
    update([&](UserFormState& s) {
        s.ultimoCnpj = cnpj;
        s.consultando = true;
        s.documentoErro.reset();
    });
    const ReadResult<std::optional<CnpjDadosBeneficiario>> lido =
        co_await m_dataSource.consultarDadosCnpj(cnpj);
    if (!shown()) {
        // The flag is cleared even for a closed form, because while it is set every further lookup
        // returns early.
        update([](UserFormState& s) { s.consultando = false; });
        co_return;
    }
    if (!lido) {
        // The registry did not answer: the number is not blamed, and the same number is asked
        // again on the next try.
        Q_EMIT notice(lido.error(), true);
        update([](UserFormState& s) {
            s.consultando = false;
            // Forgetting the number lets the same CNPJ pass the repeat test without forcar.
            s.ultimoCnpj.clear();
            s.etapa = CnpjCadastroEtapa::entrada;
        });
        co_return;
    }
    const std::optional<CnpjDadosBeneficiario>& dados = lido.value();
    std::optional<CnpjConsultado> consultado;
    // The registry did answer from here on. In the two failing cases below ultimoCnpj stays set,
    // so retyping the same number does not ask again, while a forced lookup does.
    if (!dados) {
        Q_EMIT notice(
            QStringLiteral("Nao foi possivel consultar o CNPJ na Receita Federal. Verifique o numero."),
            true);
    } else if (dados->nome.trimmed().isEmpty()) {
        // The registry knows the number's shape but not the company: the save would be refused
        // for want of a name, so the flow stays here instead of leading to a dead end.
        Q_EMIT notice(
            QStringLiteral("CNPJ valido, mas a razao social nao foi encontrada. Tente novamente mais tarde."),
            true);
    } else {
        consultado = user_form_controller_detail::consultadoFrom(*dados);
    }
    // The confirmation step and its data are set in one update. A lookup without a usable company
    // also removes the data of an earlier one, so confirmacao is not entered with an old company.
    update([&](UserFormState& s) {
        s.consultando = false;
        s.dadosCnpj = consultado;
        s.etapa = consultado ? CnpjCadastroEtapa::confirmacao : CnpjCadastroEtapa::entrada;
    });
}

void UserFormController::confirmarDadosCnpjConsultados() {
    // The update below dereferences dadosCnpj, so a call without a lookup result must end here.
    if (!state().dadosCnpj) return;
    update([](UserFormState& s) {
        const CnpjConsultado& c = *s.dadosCnpj;
        s.nome = c.nome;
        // A phone already typed wins over the registry's; the registry number fills a blank field
        // and is masked like a typed one.
        if (s.telefone.trimmed().isEmpty() && !c.telefone.isEmpty())
            s.telefone = applyPaymentPhoneMask(c.telefone);
        // An address from the registry replaces the whole typed address, not single fields.
        // Without one, whatever was typed stays.
        if (c.temEndereco) {
            EnderecoCamposTexto e = c.endereco;
            QString digits;
            // Punctuation is dropped from the CEP: "01310-100" becomes "01310100".
            for (const QChar ch : e.cep)
                if (ch.isDigit()) digits.append(ch);
            e.cep = digits;
            e.uf = e.uf.toUpper();
            s.endereco = e;
        }
        s.etapa = CnpjCadastroEtapa::contato;
        s.nomeErro.reset();
        s.contatoErro.reset();
    });
}

void UserFormController::reiniciarFluxoCnpj() {
    // The document text is kept so that the user can correct it. Clearing ultimoCnpj allows the
    // same number to be looked up again without forcar.
    update([](UserFormState& s) {
        s.etapa = CnpjCadastroEtapa::entrada;
        s.dadosCnpj.reset();
        s.ultimoCnpj.clear();
        s.nome.clear();
        s.telefone.clear();
        s.nomeErro.reset();
        s.documentoErro.reset();
        s.contatoErro.reset();
    });
    limparEndereco();
}

void UserFormController::limparEndereco() {
    update([](UserFormState& s) {
        s.endereco = {};
        s.enderecoErro.reset();
    });
}

OwnedTask<void> UserFormController::continuar() {
    // The checks and the answer work on this one snapshot, so edits made during the wait for
    // prepare cannot mix checked and unchecked values.
    const UserFormState s0 = state();
    // A second press while saving, or with the address step already open, does nothing.
    if (s0.saving || s0.etapaEndereco) co_return;
    QString nome = PaymentBeneficiaryRules::normalizeNameForSave(s0.nome);
    const auto documentoCheck = PaymentBeneficiaryRules::validateDocumentIfPresent(s0.documento);
    const auto contatoCheck = PaymentBeneficiaryRules::validateContactIfPresent(s0.telefone);
    const auto umDosDois =
        PaymentBeneficiaryRules::validateAtLeastOneOfDocumentOrContact(s0.telefone, s0.documento);
    const auto nomeCheck = PaymentBeneficiaryRules::validateHolderNameForDocument(s0.documento, nome);
    update([&](UserFormState& s) {
        s.nomeErro = nomeCheck;
        // The validators return an error text, or nothing when the value passes. If a person has
        // neither document nor phone, both fields are marked as required; otherwise each field
        // shows its own result, and an earlier error disappears once its check passes.
        if (!umDosDois || s.empresa()) {
            s.documentoErro = documentoCheck;
            s.contatoErro = contatoCheck;
        } else {
            s.documentoErro = QStringLiteral("Campo obrigatorio");
            s.contatoErro = QStringLiteral("Campo obrigatorio");
        }
    });
    if (documentoCheck || contatoCheck || umDosDois || nomeCheck) co_return;

    // Set before the wait for prepare, so that the test at the top stops a second run. Each way
    // out below clears it again.
    update([](UserFormState& s) { s.saving = true; });
    QString contato = s0.telefone.trimmed();
    // Only a complete document goes through prepare. A payee with just a phone skips it and keeps
    // the typed name and phone.
    if (PaymentBeneficiaryRules::isDocumentComplete(s0.documento)) {
        std::optional<JsonObject> preparado;
        std::exception_ptr failure;
        try {
            if (m_services.prepare) preparado = co_await m_services.prepare(s0.documento, nome, contato);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A dropped link must not leave the form stuck in "saving".
            update([](UserFormState& s) { s.saving = false; });
            if (shown()) Q_EMIT notice(userFacingError(failure), true);
            co_return;
        }
        // No prepared data means the flow was stopped, so the form becomes editable again without
        // a further notice. A form closed meanwhile ends the same way.
        if (!preparado || !shown()) {
            update([](UserFormState& s) { s.saving = false; });
            co_return;
        }
        // The name from prepare replaces the typed one when the key is there, and is normalised in
        // the same way. The phone is replaced just by a non-empty value, so a blank one does not
        // erase what the user typed.
        if (preparado->contains("nome_completo"))
            nome = PaymentBeneficiaryRules::normalizeNameForSave(preparado->text("nome_completo"));
        const QString fone = preparado->text("telefone").trimmed();
        if (!fone.isEmpty()) contato = fone;
    }
    // Phone and document are set only when filled in, so a blank field is absent from the map and
    // not sent as empty text.
    JsonObject pendente;
    pendente.set("nome_completo", nome);
    if (!contato.isEmpty()) pendente.set("telefone", contato);
    const QString documento = s0.documento.trimmed();
    if (!documento.isEmpty()) pendente.set("cpf_cnpj", documento);
    const bool stillShown = shown();
    // The fields are brought in line with pendente, so going back shows the values that will be
    // answered. Opening the address step and clearing saving belong to the same update.
    update([&](UserFormState& s) {
        s.nome = nome;
        if (!contato.isEmpty()) s.telefone = contato;
        s.pendente = pendente;
        if (stillShown) s.etapaEndereco = true;
        s.saving = false;
    });
}

void UserFormController::voltarParaDados() {
    // While saving, the running continuar still decides the step. Afterwards going back keeps
    // pendente, and the next successful continuar overwrites it.
    if (state().saving) return;
    update([](UserFormState& s) { s.etapaEndereco = false; });
}

// All seven keys are present even when blank. The form's uf goes out under "estado", trimmed and
// upper-cased: " sp " becomes "SP".
JsonObject UserFormController::enderecoAtual() const {
    const EnderecoCamposTexto& e = state().endereco;
    JsonObject map;
    map.set("cep", e.cep.trimmed())
        .set("logradouro", e.logradouro.trimmed())
        .set("numero", e.numero.trimmed())
        .set("complemento", e.complemento.trimmed())
        .set("bairro", e.bairro.trimmed())
        .set("cidade", e.cidade.trimmed())
        .set("estado", e.uf.trimmed().toUpper());
    return map;
}

bool UserFormController::enderecoPreenchido() const {
    // The address is wrapped in a payee-shaped record because the presence rule of PixCadastroGaps
    // reads a payee. The form thus uses that shared rule instead of one of its own.
    JsonObject usuario;
    usuario.set("endereco", enderecoAtual());
    return PixCadastroGaps::enderecoPresente(usuario);
}

OwnedTask<void> UserFormController::finalizarComEndereco() {
    if (state().saving || state().closing) co_return;
    if (state().policyErro) {
        // The company's rule is asked once more; the payee is not kept on a rule never read.
        co_await carregarPixCadastroPolicy();
        if (!shown()) co_return;
        // The read failed again: its text is shown at the address and the form stays open.
        // policyErro remains set, so the next press tries once more.
        if (const std::optional<QString> erro = state().policyErro) {
            update([&](UserFormState& s) { s.enderecoErro = erro; });
            co_return;
        }
    }
    // Evaluated after the policy wait, so address edits made meanwhile count. The result steers
    // the requirement, the warning and whether the address is sent.
    const bool presente = enderecoPreenchido();
    if (!presente && state().enderecoObrigatorio()) {
        update([](UserFormState& s) {
            s.enderecoErro = QStringLiteral(
                "Endereço obrigatório conforme a política de cadastro da empresa. Preencha ao menos CEP, "
                "logradouro ou "
                "cidade.");
        });
        co_return;
    }
    // Here a missing address is allowed but the policy wants a warning. Without a
    // confirmMissingAddress callback the flow goes on as if confirmed.
    if (!presente && state().policy.endereco.avisar) {
        bool goOn = true;
        if (m_services.confirmMissingAddress) goOn = co_await m_services.confirmMissingAddress();
        // The form may have closed while the question was open, so a yes alone is not enough to
        // finish.
        if (!goOn || !shown()) co_return;
    }
    JsonObject resposta = state().pendente.value_or(JsonObject());
    // An address that does not count as present is left out altogether, so the answer has no
    // "endereco" full of blank fields.
    if (presente) resposta.set("endereco", enderecoAtual());
    // The answer and closing are set together, so whoever reacts to closing finds resposta filled.
    // closing also makes a further call return at the top.
    update([&](UserFormState& s) {
        s.resposta = resposta;
        s.closing = true;
    });
}

}  // namespace vk
