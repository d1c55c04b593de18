#pragma once

#include <QString>

#include <optional>

namespace vk {

// The issuer form as typed: fourteen texts and the two choices.
struct FiscalEmitenteForm {
    QString cnpj;
    QString razaoSocial;
    QString nomeFantasia;
    QString ie;
    QString im;
    QString aliquotaIcms;
    QString logradouro;
    QString numero;
    QString cep;
    QString bairro;
    QString municipio;
    QString uf;
    QString codigoMunicipio;
    QString email;
    int crt = 1;
    int ambiente = 2;  // homologation until loaded

    bool operator==(const FiscalEmitenteForm&) const = default;
};

// "Emitente fiscal": the form as the last load filled it (cargas counts the loads, so the
// screen fills its fields once per load), the flags and the one message line.
struct FiscalEmitenteState {
    FiscalEmitenteForm carregado;
    int cargas = 0;
    bool carregando = true;
    bool salvando = false;
    std::optional<QString> mensagem;
    // Why the stored issuer could not be read: the form is then not the stored issuer, and a
    // save from it would write its blanks over it, so none is sent until a load succeeds.
    std::optional<QString> falhaLeitura;

    bool operator==(const FiscalEmitenteState&) const = default;
};

}  // namespace vk
