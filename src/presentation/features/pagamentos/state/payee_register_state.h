#pragma once

// What the payee register and its detail sheet show. Payee records travel as the server's
// JSON maps: the register keeps every key it does not read and hands them back untouched.
#include "core/json/json_object.h"
#include "presentation/features/pagamentos/state/endereco_busca_state.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

struct PaymentUserManagementState {
    QList<JsonObject> rows;  // in the server's order
    qint64 totalCadastros = 0;
    qint64 totalFiltrados = 0;
    bool busy = false;
    std::optional<QString> errorText;
    // While set, the screen shows only "Abrindo formulário de cadastro...".
    bool creationPending = false;
    // The full record last read for the detail sheet.
    std::optional<JsonObject> selected;

    bool operator==(const PaymentUserManagementState&) const = default;
};

// The texts the sheet's identity fields must show; `revision` grows each time the controller
// sets them, so the view copies them into its fields only then.
struct UserDetailIdentityTexts {
    QString nome;
    QString cpfCnpj;
    QString telefone;
    int revision = 0;
    bool operator==(const UserDetailIdentityTexts&) const = default;
};

// The address fields of the sheet as the stored record fills them, with the same revision rule.
struct UserDetailEnderecoTexts {
    EnderecoCamposTexto campos;
    QString referencia;
    int revision = 0;
    bool operator==(const UserDetailEnderecoTexts&) const = default;
};

struct UserDetailSheetState {
    JsonObject user;
    bool busy = false;
    bool editing = false;
    bool addressSaving = false;
    QList<JsonObject> documentos;
    UserDetailIdentityTexts identity;
    UserDetailEnderecoTexts endereco;

    bool operator==(const UserDetailSheetState&) const = default;
};

}  // namespace vk
