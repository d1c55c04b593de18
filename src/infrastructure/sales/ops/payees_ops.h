#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// Defined in core/json/json_object.h and infrastructure/sales/usuario_pagamento_types.h;
// include those in the .cpp that calls these operations.
class JsonObject;
struct UsuariosPagamentoListResult;
struct UsuarioPagamentoPixResult;
struct UsuarioPagamentoDocumentoCheck;
struct CnpjDadosBeneficiario;

// Payees ("usuários de pagamento", "Conta/PIX": beneficiaries of purchases) with their bank accounts, PIX
// keys, address, photo and documents; saved PIX data, the registration policy and client PIX sessions; the
// public bank list and company registry.
//
// Failures, operation by operation: the payee, saved PIX and policy reads answer their failure;
// the other reads answer std::nullopt / empty / false; the save of a
// payee throws ApiError or one of the payee errors; account and PIX key writes throw ApiError
// with the server's message; the operations that say so pass the http::HttpError on.
class SalesPayeesOps : public virtual SalesDataSourceCore {
  public:
    // --- Payees -----------------------------------------------------------------------------
    // The payee, none for an id below 1 or when the server has no such payee (a 404), or a
    // failure ("o cadastro Conta/PIX").
    QCoro::Task<ReadResult<std::optional<JsonObject>>> getUsuarioPagamentoResult(qint64 usuarioId);
    // Throws http::HttpError as it came, or ApiError when the answer is not a list page.
    QCoro::Task<UsuariosPagamentoListResult> listUsuariosPagamentoComTotais(QString query = {},
                                                                            int limit = 1000,
                                                                            bool includeAllPayments = false);
    QCoro::Task<QList<JsonObject>> listUsuariosPagamento(int limit, QString query = {},
                                                         bool includeAllPayments = false);
    // The same rows, or why they could not be read ("os cadastros Conta/PIX"): a search the
    // server did not answer is never "nobody matches".
    QCoro::Task<ReadResult<QList<JsonObject>>> listUsuariosPagamentoResult(int limit, QString query = {},
                                                                           bool includeAllPayments = false);
    // A duplicate answer (also as a refused request) is a check with duplicado true; other
    // request errors are thrown, and so is an answer that is no check (ApiError "Não foi
    // possível consultar o documento no cadastro Conta/PIX. Tente novamente."): it is never
    // "not a duplicate". ignorarId: the payee being edited (0: none).
    QCoro::Task<UsuarioPagamentoDocumentoCheck> verificarDocumentoUsuarioPagamento(QString cpfCnpj,
                                                                                   qint64 ignorarId = 0);
    // A refused save throws UsuarioPagamentoDocumentoDuplicadoException,
    // UsuarioPagamentoDesafioInvalidoException, UsuarioPagamentoSuspectDuplicateException or
    // ApiError. challengeId / codigoDesafio answer a similar-record challenge.
    QCoro::Task<std::optional<JsonObject>> createUsuarioPagamento(QString nomeCompleto, QString cpfCnpj,
                                                                  QString telefone, QString challengeId = {},
                                                                  QString codigoDesafio = {});
    QCoro::Task<std::optional<JsonObject>> updateUsuarioPagamento(qint64 usuarioId, QString nomeCompleto,
                                                                  QString cpfCnpj, QString telefone);
    QCoro::Task<bool> deleteUsuarioPagamento(qint64 usuarioId);

    // --- Bank accounts and PIX keys (the updated payee) ---------------------------------------
    QCoro::Task<std::optional<JsonObject>> addContaToUsuario(qint64 usuarioId, QString agencia, QString conta,
                                                             QString bancoCodigo = {}, QString bancoNome = {},
                                                             QString tipoConta = {});
    QCoro::Task<std::optional<JsonObject>> deleteContaFromUsuario(qint64 contaId);
    QCoro::Task<std::optional<JsonObject>> setContaPrincipal(qint64 contaId);
    // tipoChave: "celular", "cpf", "cnpj", "email" or "aleatoria".
    QCoro::Task<std::optional<UsuarioPagamentoPixResult>> addPixToUsuario(qint64 usuarioId, QString chave,
                                                                          QString tipoChave);
    QCoro::Task<std::optional<JsonObject>> updatePixOnUsuario(qint64 pixId, QString chave, QString tipoChave);
    QCoro::Task<std::optional<JsonObject>> deletePixFromUsuario(qint64 pixId);
    QCoro::Task<std::optional<JsonObject>> setPixPrincipal(qint64 pixId);

    // --- Address, photo, documents (request errors are thrown as they came) -------------------
    QCoro::Task<std::optional<JsonObject>> saveUsuarioPagamentoEndereco(qint64 usuarioId,
                                                                        JsonObject endereco);
    QCoro::Task<bool> uploadUsuarioPagamentoFoto(qint64 usuarioId, QByteArray bytes, QString fileName);
    QCoro::Task<bool> deleteUsuarioPagamentoFoto(qint64 usuarioId);
    // contentType must be a media type ("application/pdf"); std::invalid_argument otherwise.
    QCoro::Task<std::optional<JsonObject>> uploadUsuarioPagamentoDocumento(qint64 usuarioId, QByteArray bytes,
                                                                           QString fileName,
                                                                           QString contentType);
    QCoro::Task<std::optional<QByteArray>> fetchUsuarioPagamentoDocumentoBytes(qint64 documentoId);
    QCoro::Task<bool> deleteUsuarioPagamentoDocumento(qint64 documentoId);

    // --- Saved PIX data, registration policy, client PIX sessions -----------------------------
    // The saved PIX data of a key: none when the server says there is none (a 200 without data,
    // a 404) or the key is blank, else a failure.
    QCoro::Task<ReadResult<std::optional<JsonObject>>> lookupSavedPixByKeyResult(QString chave,
                                                                                 QString tipoChave = {});
    // paymentType: "pix" or "banco" (any case) filters; anything else does not. A failure
    // unless a 200 with a "data" list.
    QCoro::Task<ReadResult<QList<JsonObject>>> listSavedPixResult(int limit, QString search,
                                                                  QString paymentType = {});
    // The registration policy: a failure unless a 200 with an object, so a policy that was not
    // read is never shown, enforced nor saved as "nothing required".
    QCoro::Task<ReadResult<JsonObject>> getPixCadastroPolicyResult();
    QCoro::Task<bool> savePixCadastroPolicy(JsonObject policy);
    // Throws ApiError with the server's "error", or http::HttpError as it came.
    QCoro::Task<std::optional<JsonObject>> criarSessaoClientePix(qint64 usuarioPagamentoId = 0);
    // The session as the server keeps it (none for a blank token), or why it could not be read
    // ("a sessão PIX"): a poll that went unanswered is no "nothing received yet".
    QCoro::Task<ReadResult<std::optional<JsonObject>>> consultarSessaoClientePix(QString token);
    QCoro::Task<std::optional<JsonObject>> cancelarSessaoClientePix(QString token);

    // --- Public bank list and company registry (own plain client, never the session) --------
    // Never fails: the merged public list, or the built-in names when the service fails; kept
    // for the life of the process.
    QCoro::Task<QStringList> fetchRegisteredBanks();
    // The registry's record; none for an invalid CNPJ or a numeric one the registry answers it
    // does not know (a 404, a record without a name); a record with an empty name for an
    // alphanumeric one it does not give (its name is typed by hand). A numeric lookup the
    // registry did not answer is a failure ("o CNPJ na Receita Federal"): the number is not to
    // blame for an outage.
    QCoro::Task<ReadResult<std::optional<CnpjDadosBeneficiario>>> consultarDadosCnpj(QString cnpj);

    static QString bankDisplayNameFromRaw(const QString& raw);
    static QStringList builtInBankNames();
    // Configuration key of the public service's base address, and its default.
    static QString publicDataServiceConfigKey();
    static QString defaultPublicDataServiceBaseUrl();
    static void resetRegisteredBanksCacheForTests();
};

}  // namespace vk
