#pragma once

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
// these throws.
class SalesAdminOps : public virtual SalesDataSourceCore {
  public:
    // Nothing when the version is blank, the server cannot be reached or names no version.
    QCoro::Task<std::optional<AppUpdateCheckResult>> checkForAppUpdate(QString currentVersion);
    // The server's map ("itens", "total", "somenteLeitura", "tabelaDisponivel", "mensagem"), or,
    // when the log cannot be read, the unavailable map with the reason under "mensagem".
    QCoro::Task<JsonObject> fetchAuditLog(AuditLogFilter filter);
    // The company profile of the session ("empresa" or "profile" of the answer, else all of it).
    QCoro::Task<std::optional<JsonObject>> getEmpresaLogada();
    // The bytes of an image on the server (absolute or server-relative address), with the
    // session's credentials when the address is the server's own; nothing unless the answer is
    // 200 with a body. Image-content addresses of recovered products and of materials get their
    // access query here, at fetch time, so no stored address ever carries the session token.
    QCoro::Task<std::optional<QByteArray>> fetchAuthenticatedImageBytes(QString address);
};

}  // namespace vk
