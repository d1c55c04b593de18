#pragma once

// The rules of the PIX key dialog without its widgets: what the form starts with, which key
// types it offers, how the key is filled from the payee's registration, and the checks of the
// confirmation.
#include "presentation/features/sales/utils/purchase_pix_info.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// The document the payee is registered with, fixed when the dialog opens.
struct RegisteredDocument {
    QString digits;
    bool validCpf = false;
    bool validCnpj = false;

    static RegisteredDocument of(const std::optional<QString>& cpfCnpj);
};

struct PixInfoForm {
    QString name, key, contact, document, bank, agency, account;
    QString type = pix_labels::celular;
    QString accountType = QStringLiteral("Corrente");  // or "Poupanca"
    QString documentKind = QStringLiteral("CPF");      // or "CNPJ"

    // The fields of a record, as the dialog opens with it (the type corrected by the document).
    static PixInfoForm opening(const PixInfo& record, const RegisteredDocument& registered);
};

struct PixInfoFormErrors {
    std::optional<QString> name, key, document, bank, agency, account, contact;
    bool any() const { return name || key || document || bank || agency || account || contact; }
};

// "Celular", "CPF"/"CNPJ" when the document field holds a valid one, "E-mail", "Chave aleatoria".
QStringList offeredPixKeyTypes(const QString& documentField);
// A type neither offered nor "Conta bancaria" becomes "Celular" with an empty key; true when it
// changed.
bool enforceOfferedPixKeyType(PixInfoForm& form);
// The key from the document (CPF, CNPJ) or the contact (Celular), when they fit.
void preencherChavePixDoDocumentoCadastro(PixInfoForm& form);
// The type chosen in the drop-down.
void choosePixKeyType(PixInfoForm& form, const QString& type);
// "PIX" and "Conta bancaria" of "Forma de pagamento:".
void choosePixPayment(PixInfoForm& form);
void chooseBankAccountPayment(PixInfoForm& form);
// The document kind of a bank account: the document's digits cut and masked for it.
void chooseDocumentKind(PixInfoForm& form, const QString& kind);
// A record chosen in the saved search filling the form.
void applySavedRecordToForm(PixInfoForm& form, const PixInfo& record);

// Every check of the confirmation, all run.
PixInfoFormErrors validatePixInfoForm(const PixInfoForm& form, const RegisteredDocument& registered);
// The record the dialog answers with when no check failed and the key is not saved elsewhere.
PixInfo pixInfoFromForm(const PixInfoForm& form);
// The name and key as the confirmation reads them.
QString confirmedPixName(const PixInfoForm& form);
QString confirmedPixKey(const PixInfoForm& form);

// At most 20 bank names containing the text (ignoring case); the first 20 for an empty text.
QStringList filterBankSuggestions(const QStringList& banks, const QString& text);

}  // namespace vk
