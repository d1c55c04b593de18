#pragma once

#include "services/geo/via_cep_lookup.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The address ("endereço") block of a payee: the texts of its fields.
struct EnderecoCamposTexto {
    QString cep;
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    bool operator==(const EnderecoCamposTexto&) const = default;
};

struct EnderecoFormFieldsState {
    bool buscandoCep = false;
    bool operator==(const EnderecoFormFieldsState&) const = default;
};

struct AddressFreeTextSearchState {
    bool searching = false;
    std::optional<QString> message;  // shown in the error colour under the field
    QList<endereco::ViaCepResult> results;
    bool operator==(const AddressFreeTextSearchState&) const = default;
};

}  // namespace vk
