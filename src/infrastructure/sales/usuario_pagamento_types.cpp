/*
 * Reads the server's answer about a payee's document and turns it into the duplicate error shown
 * to the user. fromApiMap fills a check from the JSON, toException builds the error from that
 * check, and the error's constructor composes its text through displayMessageFor. toException does
 * not look at `duplicado`, so that flag has to be tested before calling it.
 */
#include "infrastructure/sales/usuario_pagamento_types.h"

#include "core/json/json_readers.h"

namespace vk {

namespace {
QString defaultDuplicateMessage(const QString& moduloLabel) {
    return QStringLiteral("Este CPF/CNPJ já está cadastrado em ") + moduloLabel + QLatin1Char('.');
}
}  // namespace

QString UsuarioPagamentoDocumentoDuplicadoException::displayMessageFor(
    const QString& message, std::optional<qint64> matchId, const std::optional<QString>& matchNome,
    const QString& moduloLabel) {
    const QString trimmed = message.trimmed();
    const QString base = trimmed.isEmpty() ? defaultDuplicateMessage(moduloLabel) : trimmed;
    // Without a positive id no record is appended, even when a name is known.
    if (!matchId || *matchId <= 0) return base;
    const QString nome = matchNome.value_or(QString()).trimmed();
    if (base.contains(QStringLiteral("id ") + QString::number(*matchId))) return base;
    if (!nome.isEmpty() && base.contains(nome)) return base;
    return base + QStringLiteral("\n\nCadastro existente em ") + moduloLabel + QStringLiteral(":\n• Id ") +
           QString::number(*matchId) + QStringLiteral(" — ") +
           (nome.isEmpty() ? QStringLiteral("cadastro sem nome") : nome);
}

// The base class is initialised before the members, so displayMessageFor reads the arguments
// before they are moved from.
UsuarioPagamentoDocumentoDuplicadoException::UsuarioPagamentoDocumentoDuplicadoException(
    QString message, std::optional<qint64> matchId, std::optional<QString> matchNome, QString moduloLabel)
    : ApiError(displayMessageFor(message, matchId, matchNome, moduloLabel), 409,
               QStringLiteral("documento_duplicado")),
      m_serverMessage(std::move(message)),
      m_matchId(matchId),
      m_matchNome(std::move(matchNome)),
      m_moduloLabel(std::move(moduloLabel)) {}

UsuarioPagamentoDocumentoCheck UsuarioPagamentoDocumentoCheck::fromApiMap(const Json& body) {
    UsuarioPagamentoDocumentoCheck check;
    // Anything but an object gives the defaults, which read as "not a duplicate".
    if (!body.is_object()) return check;
    check.duplicado = json::isTrue(body.value("duplicado", Json()));
    check.message = json::stringValue(body.value("message", Json()));
    const auto match = body.find("match");
    if (match != body.end() && match->is_object()) {
        // The id as a decimal integer read from its text form ("12" and 12 alike).
        bool ok = false;
        const qint64 id = json::stringValue(match->value("id", Json())).toLongLong(&ok, 10);
        // An id that is not a whole number leaves matchId unset rather than 0.
        if (ok) check.matchId = id;
        check.matchNome = json::stringOf(*match, {"nome_completo", "nome"});
        const QString label = json::stringOf(*match, {"modulo_label", "moduloLabel"});
        // A missing label keeps the default, so messages always have a module to name.
        if (!label.isEmpty()) check.moduloLabel = label;
    }
    return check;
}

UsuarioPagamentoDocumentoDuplicadoException UsuarioPagamentoDocumentoCheck::toException() const {
    return UsuarioPagamentoDocumentoDuplicadoException(
        message.isEmpty() ? defaultDuplicateMessage(moduloLabel) : message, matchId, matchNome, moduloLabel);
}

}  // namespace vk
