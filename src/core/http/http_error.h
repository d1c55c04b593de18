#pragma once

#include "core/http/http_types.h"

#include <exception>
#include <optional>
#include <string>

namespace vk::http {

enum class HttpErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown,
};

QString httpErrorKindName(HttpErrorKind kind);

// Why a secure connection was refused, when the refusal says: what the person is told, and
// whether trying again can help, depends on it.
enum class CertificateProblem {
    unknown,
    expired,
    notYetValid,  // starts later than this computer's clock says it is
    wrongHost,    // made out to another address
    untrusted,    // signed by nobody this computer trusts (self-signed, unknown authority)
    revoked,
    notPinned,  // valid, but not one of the certificates this program expects of its server
};

// Every failure of an HTTP request. After the client's error step its message is the
// Portuguese sentence to show; the kind, the answer (when there was one) and the cause stay.
class HttpError : public std::exception {
  public:
    HttpError(HttpErrorKind kind, RequestOptions request, QString message,
              std::optional<HttpResponse> response = {}, std::exception_ptr cause = {},
              QString causeText = {});

    const char* what() const noexcept override { return m_what.c_str(); }

    HttpErrorKind kind() const { return m_kind; }
    const RequestOptions& request() const { return m_request; }
    RequestOptions& request() { return m_request; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    int statusCode() const { return m_response ? m_response->statusCode : 0; }
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    std::exception_ptr cause() const { return m_cause; }
    // Text of the underlying failure (the network layer's words, or the cause's what()).
    QString causeText() const { return m_causeText; }
    // For a refused certificate (kind badCertificate): why, when that is known.
    CertificateProblem certificateProblem() const { return m_certificateProblem; }
    void setCertificateProblem(CertificateProblem problem) { m_certificateProblem = problem; }

  private:
    HttpErrorKind m_kind;
    RequestOptions m_request;
    QString m_message;
    std::optional<HttpResponse> m_response;
    std::exception_ptr m_cause;
    QString m_causeText;
    CertificateProblem m_certificateProblem = CertificateProblem::unknown;
    std::string m_what;
};

}  // namespace vk::http
