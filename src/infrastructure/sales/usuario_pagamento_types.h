#pragma once

// Records and errors of the payee ("Conta/PIX") operations. Include from .cpp files only
// (uses the JSON library).
#include "core/json/json_object.h"
#include "domain/errors/api_error.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One page of the payee register.
struct UsuariosPagamentoListResult {
    QList<JsonObject> items;
    qint64 totalCadastros = 0;  // payees in the register
    qint64 totalFiltrados = 0;  // payees matching the search

    bool operator==(const UsuariosPagamentoListResult&) const = default;
};

// The new PIX key's id and the payee as the server has it now.
struct UsuarioPagamentoPixResult {
    std::optional<qint64> pixId;
    std::optional<JsonObject> usuario;

    bool operator==(const UsuarioPagamentoPixResult&) const = default;
};

// Another payee already holds this CPF/CNPJ.
class UsuarioPagamentoDocumentoDuplicadoException : public ApiError {
  public:
    UsuarioPagamentoDocumentoDuplicadoException(QString message, std::optional<qint64> matchId,
                                                std::optional<QString> matchNome, QString moduloLabel);

    // The server's message as received (ApiError::message() is the text to show).
    QString serverMessage() const { return m_serverMessage; }
    std::optional<qint64> matchId() const { return m_matchId; }
    std::optional<QString> matchNome() const { return m_matchNome; }
    QString moduloLabel() const { return m_moduloLabel; }

    // The message (or the default sentence for the module) followed, when the text does not
    // already name it, by the existing record's id and name.
    static QString displayMessageFor(const QString& message, std::optional<qint64> matchId,
                                     const std::optional<QString>& matchNome, const QString& moduloLabel);

  private:
    QString m_serverMessage;
    std::optional<qint64> m_matchId;
    std::optional<QString> m_matchNome;
    QString m_moduloLabel;
};

// The similar-record challenge expired or was never issued: save again without it.
class UsuarioPagamentoDesafioInvalidoException : public ApiError {
  public:
    explicit UsuarioPagamentoDesafioInvalidoException(const QString& message)
        : ApiError(message, 400, QStringLiteral("desafio_invalido")) {}
};

// The server found similar payees: the user must type the challenge code back.
class UsuarioPagamentoSuspectDuplicateException : public ApiError {
  public:
    UsuarioPagamentoSuspectDuplicateException(const QString& message, QString challengeId,
                                              QString challengeCode, QList<JsonObject> matches)
        : ApiError(message, 428),
          m_challengeId(std::move(challengeId)),
          m_challengeCode(std::move(challengeCode)),
          m_matches(std::move(matches)) {}

    QString challengeId() const { return m_challengeId; }
    QString challengeCode() const { return m_challengeCode; }
    const QList<JsonObject>& matches() const { return m_matches; }

  private:
    QString m_challengeId;
    QString m_challengeCode;
    QList<JsonObject> m_matches;
};

// The server's answer about a document.
struct UsuarioPagamentoDocumentoCheck {
    bool duplicado = false;
    QString message;
    std::optional<qint64> matchId;
    std::optional<QString> matchNome;
    QString moduloLabel = QStringLiteral("Conta/PIX");

    static UsuarioPagamentoDocumentoCheck fromApiMap(const Json& body);
    UsuarioPagamentoDocumentoDuplicadoException toException() const;

    bool operator==(const UsuarioPagamentoDocumentoCheck&) const = default;
};

// Company data for a payee from the public registry; only the name is always there.
struct CnpjDadosBeneficiario {
    QString nome;
    std::optional<QString> telefone;  // digits
    std::optional<QString> cep;
    std::optional<QString> logradouro;
    std::optional<QString> numero;
    std::optional<QString> complemento;
    std::optional<QString> bairro;
    std::optional<QString> municipio;
    std::optional<QString> uf;

    bool temEndereco() const {
        return !cep.value_or(QString()).isEmpty() || !logradouro.value_or(QString()).isEmpty() ||
               !municipio.value_or(QString()).isEmpty();
    }

    bool operator==(const CnpjDadosBeneficiario&) const = default;
};

}  // namespace vk
