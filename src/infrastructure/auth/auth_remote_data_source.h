#pragma once

#include <QString>
#include <QStringList>
#include "core/json/json_object.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The login exchange with the company server. It always answers with the server's answer as an
// object, whatever went wrong on the wire: failures come back as objects with "status" and
// "error", so the caller has one shape to judge.
class AuthRemoteDataSource {
  public:
    // Tries the API base address, then the default server address.
    AuthRemoteDataSource();
    // Tries these addresses in order (tests, point-of-service setups).
    explicit AuthRemoteDataSource(QStringList baseUrls);

    // POST "/acesso_remoto_login" without session headers. Never throws for an HTTP failure.
    QCoro::Task<JsonObject> authenticate(QString username, QString password, QString machineId,
                                         std::optional<int> tenantId = std::nullopt,
                                         std::optional<QString> clientApp = std::nullopt);

    const QStringList& baseUrls() const { return m_baseUrls; }

    // The API base address trimmed (when not empty), then the default address unless the first
    // one is on port 5443 or the list holds it already.
    static QStringList candidateBaseUrls(const QString& apiBaseUrl, const QString& defaultServerUrl);
    // "https://" + the default server host + ":5050".
    static QString defaultServerUrl();

  private:
    QStringList m_baseUrls;
};

}  // namespace vk
