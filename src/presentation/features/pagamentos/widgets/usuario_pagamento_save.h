#pragma once

#include "core/async/owned_task.h"

// Creating or updating a payee with the server's guards: a document that another payee holds is
// refused with a dialog naming that payee; similar records make the server ask for a short
// number the operator types back; an invalid challenge is dropped and the save sent again.
#include "core/json/json_object.h"
#include "presentation/features/pagamentos/state/payee_register_state.h"

#include <QString>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesLocalDataSource;
class UsuarioPagamentoSuspectDuplicateException;
class UsuarioPagamentoDocumentoDuplicadoException;

// Never throws. The payee record the server saved, or none: the operator gave up, a dialog or
// message bar already told him why, or the screen is gone. Editing needs a positive usuarioId.
OwnedTask<std::optional<JsonObject>> salvarUsuarioPagamentoComDesafio(
    QWidget* context, std::optional<QString> cpfCnpj, SalesLocalDataSource& dataSource, bool editMode,
    QString nomeCompleto, std::optional<QString> telefone, qint64 usuarioId = 0);

// The creation of salvarUsuarioPagamentoComDesafio with `then` after it; the dialogs of the
// challenge stay on context.
OwnedTask<std::optional<JsonObject>> criarUsuarioPagamentoComDesafio(
    QWidget* context, std::optional<QString> cpfCnpj, SalesLocalDataSource& dataSource, QString nomeCompleto,
    std::optional<QString> telefone, NewPayeeFollowUp then);

// Before a save: a CNPJ is looked up in the company registry (its name replaces the typed one,
// its phone fills an empty one) and the server is asked whether another payee holds the
// document. The fields to save ("nome_completo", "cpf_cnpj", "telefone"), or none when the save
// must not go on (already told). A network failure of the server's check is passed on.
OwnedTask<std::optional<JsonObject>> prepararDocumentoBeneficiarioAntesSalvar(
    QWidget* context, QString cpfCnpj, SalesLocalDataSource& dataSource, qint64 ignorarId,
    QString nomeCompleto, QString telefone);

// The similar records, then the code; the typed code or none.
OwnedTask<std::optional<QString>> exibirFluxoSuspeitaCadastroPagamento(
    QWidget* context, UsuarioPagamentoSuspectDuplicateException challenge);
// "Cadastro similar encontrado": true to go on.
OwnedTask<bool> exibirCadastroSimilarEncontrado(QWidget* context,
                                                UsuarioPagamentoSuspectDuplicateException challenge);
// "Confirmação de segurança": the typed code, or none when cancelled.
OwnedTask<std::optional<QString>> exibirDesafioCodigoCadastroPagamento(
    QWidget* context, UsuarioPagamentoSuspectDuplicateException challenge);
// "Documento já cadastrado".
OwnedTask<void> exibirDialogoDocumentoDuplicadoPagamento(QWidget* context,
                                                         UsuarioPagamentoDocumentoDuplicadoException error);
// "Dados já vinculados" with one "Entendi".
OwnedTask<void> exibirDialogoConflitoCadastroPagamento(QWidget* context, QString message);
// The error's text for a dialog, without an "Exception: " prefix.
QString mensagemErroCadastroPagamento(std::exception_ptr error);

// Shows a failure in the message bar's error colour.
void showPagamentoErrorSnack(QWidget* context, const QString& text);

}  // namespace vk
