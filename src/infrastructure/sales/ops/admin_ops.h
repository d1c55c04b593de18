#pragma once

#include "domain/entities/ponto_empresa_rep.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vk {

struct AppUpdateCheckResult;
class JsonObject;

// Filters of the audit log; blank texts and absent instants are not sent.
struct AuditLogFilter {
    std::optional<QString> acao;  // kind of change
    std::optional<QDateTime> end;
    std::optional<QString> registroId;  // record identifier
    std::optional<QDateTime> start;
    std::optional<QString> tabela;  // table
};

// Version check, audit log, the logged-in company and authenticated image downloads. None of
// these throws: each read answers its failure.
class SalesAdminOps : public virtual SalesDataSourceCore {
  public:
    // The newest version the server offers; a failure ("a versão disponível") when the version
    // is blank, the server cannot be reached or names no version.
    QCoro::Task<ReadResult<AppUpdateCheckResult>> checkForAppUpdate(QString currentVersion);
    // The server's map ("itens", "total", "somenteLeitura", "tabelaDisponivel", "mensagem"); for
    // another success answer, the unavailable map with the server's reason under "mensagem";
    // a failure ("o histórico de alterações") when the server could not be asked or refused.
    QCoro::Task<ReadResult<JsonObject>> fetchAuditLog(AuditLogFilter filter);
    // The company profile of the session ("empresa" or "profile" of the answer, else all of it);
    // a failure ("a empresa logada") for anything but a 200 with an object.
    QCoro::Task<ReadResult<JsonObject>> getEmpresaLogada();
    // The bytes of an image on the server (absolute or server-relative address), with the
    // session's credentials when the address is the server's own: none for a blank address or
    // when the server has no such picture (a 404, or a 200 without a body); a failure ("a
    // imagem") otherwise. Image-content addresses of recovered products and of materials get
    // their access query here, at fetch time, so no stored address ever carries the session
    // token.
    QCoro::Task<ReadResult<std::optional<QByteArray>>> fetchAuthenticatedImageBytes(QString address);
    // The same company profile read as the employer record a time clock keeps; the same failure.
    QCoro::Task<ReadResult<PontoEmpresaRep>> fetchEmpresaRepResult();
};

}  // namespace vk
