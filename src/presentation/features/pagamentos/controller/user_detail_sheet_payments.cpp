// The payee detail sheet's PIX keys and bank accounts: add, change, remove and make principal.
// The server decides which entries exist and which is principal; every answer is the whole
// payee, which replaces the sheet's copy.
#include "core/async/owned_task.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/controller/user_detail_sheet_controller.h"
#include "utils/cnpj_utils.h"
#include "utils/user_facing_error.h"

namespace vk {

namespace user_detail_sheet_payments_detail {

// A missing key and a stored null both read as empty text, so callers need no check of their own.
// Other values go through QVariant's text conversion: a bank code that arrives as the number 341
// reads "341".
QString entryText(const JsonObject& entry, const char* key) {
    const QVariant value = entry.variant(key);
    if (!value.isValid() || value.isNull()) return QString();
    return value.toString();
}

// The payee record of a key's addition, as the other writes answer.
QCoro::Task<std::optional<JsonObject>> usuarioOf(
    QCoro::Task<std::optional<UsuarioPagamentoPixResult>> added) {
    // The task is taken by value, so this frame keeps it until the addition answers. Nothing is
    // caught here: a failed request is rethrown by this co_await and travels on to the try block
    // in awaitPaymentWrite.
    std::optional<UsuarioPagamentoPixResult> result = co_await std::move(added);
    // No result stays no record, which awaitPaymentWrite reports with the caller's failure text.
    if (!result) co_return std::nullopt;
    co_return std::move(result->usuario);
}

}  // namespace user_detail_sheet_payments_detail

bool UserDetailSheetController::isPrincipal(const JsonObject& entry) {
    const QVariant flag = entry.variant("principal");
    // The type is tested first because QVariant::toBool would also accept the number 1 or the text
    // "true". A missing flag fails the type test and counts as not principal.
    return flag.typeId() == QMetaType::Bool && flag.toBool();
}

bool UserDetailSheetController::isDocumentPixType(const QString& tipo) {
    // Case and outer spaces are ignored, so " CPF " counts as a document type. The key menu and
    // editPix share this test and therefore agree on which keys can be edited.
    const QString t = tipo.trimmed().toLower();
    return t == QLatin1String("cpf") || t == QLatin1String("cnpj");
}

// Removal is offered for every key, the other two by condition. A principal CPF key gets just
// "remover"; an e-mail key that is not principal gets "principal", "editar", "remover".
QStringList UserDetailSheetController::pixMenuActions(const JsonObject& entry) {
    QStringList actions;
    if (!isPrincipal(entry)) actions << QStringLiteral("principal");
    if (!isDocumentPixType(entry.text("tipo_chave_pix"))) actions << QStringLiteral("editar");
    actions << QStringLiteral("remover");
    return actions;
}

QString UserDetailSheetController::contaTitle(const JsonObject& conta) {
    const QString nome = user_detail_sheet_payments_detail::entryText(conta, "banco_nome");
    // The generic word stands in when the record has no bank name, so the title is not blank.
    return nome.isEmpty() ? QStringLiteral("Banco") : nome;
}

QString UserDetailSheetController::contaSubtitle(const JsonObject& conta) {
    namespace d = user_detail_sheet_payments_detail;
    // The labels stay when a value is missing: without an agency the text starts "Ag:  • Conta: ".
    return QStringLiteral("Ag: ") + d::entryText(conta, "agencia") + QStringLiteral(" • Conta: ") +
           d::entryText(conta, "conta") + QStringLiteral(" • ") + d::entryText(conta, "tipo_conta");
}

void UserDetailSheetController::replaceUser(JsonObject user) {
    // Only the record: an address being typed in the sheet stays as it is.
    update([&](UserDetailSheetState& s) { s.user = std::move(user); });
    // The listener is optional and runs after the state holds the new record, so one that reads
    // the sheet back sees the server's answer and not the old copy.
    if (m_services.onChanged) m_services.onChanged();
}

// Three outcomes are told apart: an exception, an answer without a record, and a record. The first
// two leave the sheet's copy as it was; the third replaces it before the success message appears.
OwnedTask<void> UserDetailSheetController::awaitPaymentWrite(QCoro::Task<std::optional<JsonObject>> write,
                                                             QString failureText, QString successText,
                                                             OnThrow onThrow) {
    std::optional<JsonObject> user;
    // C++ does not allow co_await inside a catch handler, and the conflict dialog has to be
    // awaited. The exception is therefore kept here and dealt with after the try block.
    std::exception_ptr error;
    try {
        user = co_await std::move(write);
    } catch (...) {
        error = std::current_exception();
    }
    // The sheet may have been closed while the request ran. This test comes before the first use
    // of the prompts and the state; the answer is then dropped, although the server may already
    // have made the change.
    if (!alive()) co_return;
    Prompts& prompts = *m_services.prompts;
    if (error) {
        if (onThrow == OnThrow::conflict) {
            // Busy is cleared before the dialog is awaited, so the sheet is not held busy for as
            // long as the conflict text stays open. Nothing of the controller is touched after
            // that wait, which is why no second alive() test follows.
            setBusy(false);
            co_await prompts.showConflict(error);
            co_return;
        }
        prompts.showMessage(userFacingError(error), true);
    } else if (!user) {
        prompts.showMessage(failureText, true);
    } else {
        replaceUser(std::move(*user));
        prompts.showMessage(successText, false);
    }
    // Reached by the snack failure, the empty answer and the success; the conflict branch has
    // cleared the flag itself and returned.
    setBusy(false);
}

// The writes await the data source directly (no wrapping lambdas): a coroutine lambda's
// captures can be gone while its awaited request is still unwinding.
OwnedTask<void> UserDetailSheetController::addConta() {
    namespace d = user_detail_sheet_payments_detail;
    const std::optional<JsonObject> conta = co_await m_services.prompts->showContaForm();
    // The form can stay open for a long time, so the sheet is tested again before anything else. A
    // cancelled form ends here with no message and without the busy flag ever set.
    if (!alive() || !conta) co_return;
    const QString agencia = d::entryText(*conta, "agencia");
    const QString numero = d::entryText(*conta, "conta");
    const QString codigo = d::entryText(*conta, "banco_codigo");
    const QString banco = d::entryText(*conta, "banco_nome");
    const QString tipo = d::entryText(*conta, "tipo_conta");
    // Busy has to be set before the next statement: the data source call is an argument of
    // awaitPaymentWrite and so runs before that method's body does. awaitPaymentWrite clears the
    // flag again.
    setBusy(true);
    co_await awaitPaymentWrite(
        m_services.dataSource->addContaToUsuario(userId(), agencia, numero, codigo, banco, tipo),
        QStringLiteral("Erro ao adicionar conta bancária."), QStringLiteral("Conta bancária adicionada!"),
        OnThrow::conflict);
}

OwnedTask<void> UserDetailSheetController::deleteConta(qint64 contaId) {
    namespace d = user_detail_sheet_payments_detail;
    const bool ok = co_await m_services.prompts->confirm(
        QStringLiteral("Remover conta bancária"), QStringLiteral("Deseja remover esta conta bancária?"),
        QStringLiteral("Remover"));
    // A refusal or a closed sheet ends here, before the busy flag is set and before the request
    // exists.
    if (!ok || !alive()) co_return;
    setBusy(true);
    // A failure is shown as a plain message here, while additions and edits, which can clash with
    // data already linked elsewhere, use the conflict dialog.
    co_await awaitPaymentWrite(m_services.dataSource->deleteContaFromUsuario(contaId),
                               QStringLiteral("Erro ao remover conta."),
                               QStringLiteral("Conta bancária removida."), OnThrow::snack);
}

OwnedTask<void> UserDetailSheetController::setContaPrincipal(qint64 contaId) {
    // No question is asked first. The flags of the other accounts are not changed locally; they
    // come with the payee record in the answer.
    setBusy(true);
    co_await awaitPaymentWrite(m_services.dataSource->setContaPrincipal(contaId),
                               QStringLiteral("Erro ao marcar conta como principal."),
                               QStringLiteral("Conta bancária marcada como principal."), OnThrow::snack);
}

// The key dialog can end in two ways: it has saved the key itself and returns the new payee, or it
// returns a key and type that this method still has to send.
OwnedTask<void> UserDetailSheetController::addPix() {
    namespace d = user_detail_sheet_payments_detail;
    PayeeRegisterUi::PixFormRequest request;
    // The form receives the payee's own document and phone along with the id. They are read from
    // the sheet's current record, so an identity saved earlier in this sheet is already taken into
    // account.
    request.cpfCnpj = normalizeCpfOrCnpj(state().user.text("cpf_cnpj"));
    request.phone = state().user.text("telefone");
    request.usuarioId = userId();
    const std::optional<JsonObject> answer = co_await m_services.prompts->showPixForm(request);
    if (!alive() || !answer) co_return;
    // With "saved" true the key is already on the server, and sending it again would be a second
    // addition. The payee in the answer just replaces the sheet's copy.
    if (answer->boolean("saved")) {
        // Without a map under "usuario" there is no record to show, and the sheet's copy stays
        // untouched instead of being replaced by an empty payee.
        if (answer->variant("usuario").typeId() != QMetaType::QVariantMap) co_return;
        replaceUser(answer->object("usuario"));
        m_services.prompts->showMessage(answer->boolean("definido_como_principal")
                                            ? QStringLiteral("Chave PIX adicionada e definida como padrao!")
                                            : QStringLiteral("Chave PIX adicionada via QR Code!"),
                                        false);
        co_return;
    }
    const QString chave = d::entryText(*answer, "chave_pix");
    const QString tipo = d::entryText(*answer, "tipo_chave_pix");
    setBusy(true);
    // The addition answers with its own result type, so usuarioOf reduces it to the payee record
    // that awaitPaymentWrite expects.
    co_await awaitPaymentWrite(d::usuarioOf(m_services.dataSource->addPixToUsuario(userId(), chave, tipo)),
                               QStringLiteral("Erro ao adicionar chave PIX."),
                               QStringLiteral("Chave PIX adicionada!"), OnThrow::conflict);
}

OwnedTask<void> UserDetailSheetController::editPix(JsonObject entry) {
    namespace d = user_detail_sheet_payments_detail;
    // The type is normalised once and serves both the document test and the form's currentApiType.
    const QString tipo = d::entryText(entry, "tipo_chave_pix").trimmed().toLower();
    // The menu already leaves "editar" out for these keys; the test is repeated here so that the
    // rule holds for any other caller too.
    if (isDocumentPixType(tipo)) {
        m_services.prompts->showMessage(QStringLiteral("Chaves PIX de CPF/CNPJ não podem ser editadas."),
                                        true);
        co_return;
    }
    const qint64 pixId = entry.integer("id");
    // The update is addressed by the key's id, so an entry with zero or a negative id ends here,
    // before a form is opened for it.
    if (pixId <= 0) co_return;
    PayeeRegisterUi::PixFormRequest request;
    request.cpfCnpj = normalizeCpfOrCnpj(state().user.text("cpf_cnpj"));
    request.phone = state().user.text("telefone");
    request.usuarioId = userId();
    // Edit mode comes with the present key and type, which gives the form the values being
    // changed.
    request.editMode = true;
    request.currentKey = d::entryText(entry, "chave_pix");
    request.currentApiType = tipo;
    const std::optional<JsonObject> answer = co_await m_services.prompts->showPixForm(request);
    if (!alive() || !answer) co_return;
    // Both key and type are taken from the answer, since an edit may change the type as well. The
    // id read before the dialog still names the entry to update.
    const QString chave = d::entryText(*answer, "chave_pix");
    const QString novoTipo = d::entryText(*answer, "tipo_chave_pix");
    setBusy(true);
    co_await awaitPaymentWrite(m_services.dataSource->updatePixOnUsuario(pixId, chave, novoTipo),
                               QStringLiteral("Erro ao atualizar chave PIX."),
                               QStringLiteral("Chave PIX atualizada!"), OnThrow::conflict);
}

OwnedTask<void> UserDetailSheetController::deletePix(qint64 pixId) {
    namespace d = user_detail_sheet_payments_detail;
    const bool ok = co_await m_services.prompts->confirm(QStringLiteral("Remover chave PIX"),
                                                         QStringLiteral("Deseja remover esta chave PIX?"),
                                                         QStringLiteral("Remover"));
    // The question is awaited, so the sheet may be gone even after a yes; both conditions must
    // hold before the key is removed.
    if (!ok || !alive()) co_return;
    setBusy(true);
    co_await awaitPaymentWrite(m_services.dataSource->deletePixFromUsuario(pixId),
                               QStringLiteral("Erro ao remover chave PIX."),
                               QStringLiteral("Chave PIX removida."), OnThrow::snack);
}

OwnedTask<void> UserDetailSheetController::setPixPrincipal(qint64 pixId) {
    setBusy(true);
    // As with accounts, the former principal key loses its mark through the returned record, not
    // through a change made here.
    co_await awaitPaymentWrite(m_services.dataSource->setPixPrincipal(pixId),
                               QStringLiteral("Erro ao marcar PIX como principal."),
                               QStringLiteral("Chave PIX marcada como principal."), OnThrow::snack);
}

}  // namespace vk
