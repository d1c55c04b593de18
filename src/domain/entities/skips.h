#pragma once

// Records of the skip and address operations of the server data source. The address as saved
// is the server's JSON object, so this header brings the JSON library: include it from .cpp
// files only.
#include "core/json/json_object.h"

#include <QString>

#include <optional>

namespace vk {

// The outcome of a skip, allocation or address change: ok true always comes without erro.
struct SkipChangeResult {
    std::optional<QString> erro;  // the Portuguese message to show
    bool ok = false;

    bool operator==(const SkipChangeResult&) const = default;
};

// The outcome of registering an address: a saved address comes without erro.
struct AddressSaveResult {
    std::optional<QString> erro;
    std::optional<JsonObject> item;
};

// The fields of a skip edit; each one absent is left as the server has it.
struct SkipChanges {
    std::optional<QString> codigo;
    std::optional<QString> modelo;
    std::optional<QString> medidas;
    std::optional<double> tara;
    std::optional<QString> corMarcador;
};

// A customer's site address as the address form gives it.
struct AddressFields {
    std::optional<qint64> clienteId;
    QString nomeLocal;
    QString rua;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool principal = false;
};

}  // namespace vk
