#pragma once

#include "core/json/json_object.h"

#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

namespace http {
class HttpClient;
class HttpError;
}  // namespace http

// The company portal's password endpoints: asking for a reset link by e-mail, checking the
// link's token and setting the new password. A plain client on the portal's own address
// (connect 20 s, receive 30 s): no session headers, no signature, no rewording of errors.
// Every call answers the body as an object (anything else reads as an empty one) and throws
// the HttpError of a failure; with a blank portal address nothing is sent and the call fails
// at once, without an answer.
class PortalAuthRemoteDataSource {
  public:
    // On the portal address the program was built with.
    PortalAuthRemoteDataSource();
    explicit PortalAuthRemoteDataSource(const QString& baseUrl);
    ~PortalAuthRemoteDataSource();
    PortalAuthRemoteDataSource(const PortalAuthRemoteDataSource&) = delete;
    PortalAuthRemoteDataSource& operator=(const PortalAuthRemoteDataSource&) = delete;

    static QString builtInBaseUrl();
    QString baseUrl() const;

    // POST /api/portal/password/forgot {"email": trimmed}.
    QCoro::Task<JsonObject> requestPasswordReset(QString email);
    // GET /api/portal/password/reset/validate?token=<trimmed>.
    QCoro::Task<JsonObject> validatePasswordResetToken(QString token);
    // POST /api/portal/password/reset {"token": trimmed, "password", "confirm_password"}; the
    // two passwords go exactly as typed.
    QCoro::Task<JsonObject> resetPassword(QString token, QString password, QString confirmation);

    // The failure's own words: "error", else "message", of an answer that is an object, when
    // not blank.
    static std::optional<QString> apiErrorFromResponse(const http::HttpError& error);
    // At least 8 characters, one letter A-Z or a-z and one decimal digit (accented letters do
    // not count as letters).
    static bool passwordMeetsPolicy(const QString& password);
    // Only a boolean true under "valid" validates a link ("true" as a text does not).
    static bool isValidTokenAnswer(const JsonObject& answer);

  private:
    QCoro::Task<JsonObject> send(QString method, QString path, QList<QPair<QString, QString>> query,
                                 QByteArray jsonBody);

    std::unique_ptr<http::HttpClient> m_client;
};

}  // namespace vk
