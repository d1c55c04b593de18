#pragma once

// What the payee register and its detail sheet show. Payee records travel as the server's
// JSON maps: the register keeps every key it does not read and hands them back untouched.
#include "core/json/json_object.h"
#include "presentation/features/pagamentos/state/endereco_busca_state.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vk {

// What follows a new payee once the server made it. The create and these steps run on the
// program's write follow-ups, not on the screen, so they finish when the screen goes while the
// create is out; what they could not do is told on the screen while it is there, else through
// the notification bell (which then also says whether the payee exists).
struct NewPayeeFollowUp {
    // Saved once the payee exists, when any of its values is set; the saved copy becomes the
    // record's "endereco".
    JsonObject address;
    // The PIX key dialog comes next: with the screen gone, the bell says the key is missing.
    bool keyNext = false;
    // Set once the address was refused and the screen told so, for the caller that waits: its
    // own success message would cover that one. Shared, as the steps may outlive the caller.
    std::shared_ptr<bool> addressRefused = std::make_shared<bool>(false);
};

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
