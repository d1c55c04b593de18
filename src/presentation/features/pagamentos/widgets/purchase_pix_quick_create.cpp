/*
 * Walks a purchase through registering a payee and its PIX key as one coroutine, each step waiting
 * for the previous dialog or server call. Until the create has returned with the host still on
 * screen, each early exit gives none; past that point each exit gives a record. The host can
 * vanish during any wait, so it is held weakly and checked again after each dialog.
 */
#include "presentation/features/pagamentos/widgets/purchase_pix_quick_create.h"
#include "core/async/owned_task.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/widgets/pix_form_dialog.h"
#include "presentation/features/pagamentos/widgets/pix_name_confirm_dialog.h"
#include "presentation/features/pagamentos/widgets/user_form_dialog.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_save.h"
#include "utils/payment_beneficiary_rules.h"
#include "utils/user_facing_error.h"

#include <QPointer>
#include <QWidget>

namespace vk {

namespace purchase_pix_quick_create_detail {

// False for a host that was destroyed, which empties the QPointer, and for one that is merely
// hidden.
bool onScreen(const QPointer<QWidget>& host) {
    return host && host->isVisible();
}

// The payee as the server has it now, else the copy in hand.
QCoro::Task<JsonObject> reloaded(SalesLocalDataSource& dataSource, qint64 id, JsonObject fallback) {
    const ReadResult<std::optional<JsonObject>> read = co_await dataSource.getUsuarioPagamentoResult(id);
    // Two things must hold: the read succeeded, and it found a record. Otherwise the fallback is
    // returned, so callers get a record either way.
    if (read && read.value()) co_return *read.value();
    co_return fallback;
}

}  // namespace purchase_pix_quick_create_detail

OwnedTask<std::optional<JsonObject>> showPurchasePixQuickCreateFlow(QWidget* context,
                                                                    SalesLocalDataSource& dataSource) {
    namespace d = purchase_pix_quick_create_detail;
    // Taken before the first wait, because the raw context pointer may dangle once the coroutine
    // resumes.
    QPointer<QWidget> host = context;
    const std::optional<JsonObject> form = co_await showUserFormDialog(context, dataSource);
    if (!form || !d::onScreen(host)) co_return std::nullopt;
    const QString nome = form->text("nome_completo");
    const bool confirmed =
        co_await confirmarNomeTitularPixCountdown(host, PaymentBeneficiaryRules::formatNameDisplay(nome));
    if (!confirmed || !d::onScreen(host)) co_return std::nullopt;

    // Named, not temporaries of the awaited call: the compiler mishandles those in a co_await.
    std::optional<QString> documento;
    // An empty text stays an absent value instead of being passed on as an empty string.
    if (!form->text("cpf_cnpj").isEmpty()) documento = form->text("cpf_cnpj");
    std::optional<QString> telefone;
    if (!form->text("telefone").isEmpty()) telefone = form->text("telefone");
    const QString nomeSalvo = PaymentBeneficiaryRules::normalizeNameForSave(nome);
    // The address goes with the creation, on the program's follow-ups: saved once the payee
    // exists even when the screen goes while the create is out.
    NewPayeeFollowUp then;
    then.address = form->object("endereco");
    then.keyNext = true;
    std::optional<JsonObject> created =
        co_await criarUsuarioPagamentoComDesafio(host, documento, dataSource, nomeSalvo, telefone, then);
    if (!created || !d::onScreen(host)) co_return std::nullopt;

    // Everything after the creation is best effort: the payee exists whatever fails now.
    const qint64 id = created->integer("id");

    PayeeRegisterUi::PixFormRequest request;
    request.cpfCnpj = created->text("cpf_cnpj");
    if (request.cpfCnpj.isEmpty()) request.cpfCnpj = form->text("cpf_cnpj");
    request.phone = created->text("telefone");
    if (request.phone.isEmpty()) request.phone = form->text("telefone");
    request.usuarioId = id;
    const std::optional<JsonObject> key = co_await showPixFormDialog(host, dataSource, request);
    // Without a positive id there is nothing to reload or attach a key to, so the record from the
    // creation is the answer.
    if (!d::onScreen(host) || id <= 0) co_return created;
    if (!key) co_return co_await d::reloaded(dataSource, id, *created);
    // The type is checked first, so only a real boolean true skips the add below; a text such as
    // "true" does not.
    if (key->variant("saved").typeId() == QMetaType::Bool && key->boolean("saved")) {
        if (key->variant("usuario").typeId() == QMetaType::QVariantMap) co_return key->object("usuario");
        co_return co_await d::reloaded(dataSource, id, *created);
    }
    // C++ forbids co_await inside a catch block, so the exception is kept here and its dialog is
    // awaited after the handler.
    std::exception_ptr refused;
    try {
        const std::optional<UsuarioPagamentoPixResult> added =
            co_await dataSource.addPixToUsuario(id, key->text("chave_pix"), key->text("tipo_chave_pix"));
        if (added && added->usuario) co_return *added->usuario;
    } catch (...) {
        refused = std::current_exception();
    }
    if (refused && d::onScreen(host)) {
        co_await exibirDialogoConflitoCadastroPagamento(host, mensagemErroCadastroPagamento(refused));
        if (d::onScreen(host))
            showPagamentoErrorSnack(
                host, userFacingError(refused, QStringLiteral("Não foi possível adicionar a chave PIX.")));
    }
    // Reached when the add failed or when it brought back no payee record.
    co_return co_await d::reloaded(dataSource, id, *created);
}

}  // namespace vk
