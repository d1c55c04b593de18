#include "core/http/http_error.h"

namespace vk::http {

QString httpErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::connectionTimeout:
            return QStringLiteral("connectionTimeout");
        case HttpErrorKind::sendTimeout:
            return QStringLiteral("sendTimeout");
        case HttpErrorKind::receiveTimeout:
            return QStringLiteral("receiveTimeout");
        case HttpErrorKind::badCertificate:
            return QStringLiteral("badCertificate");
        case HttpErrorKind::badResponse:
            return QStringLiteral("badResponse");
        case HttpErrorKind::cancel:
            return QStringLiteral("cancel");
        case HttpErrorKind::connectionError:
            return QStringLiteral("connectionError");
        case HttpErrorKind::unknown:
            return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

HttpError::HttpError(HttpErrorKind kind, RequestOptions request, QString message,
                     std::optional<HttpResponse> response, std::exception_ptr cause, QString causeText)
    : m_kind(kind),
      m_request(std::move(request)),
      m_message(std::move(message)),
      m_response(std::move(response)),
      m_cause(cause),
      m_causeText(std::move(causeText)),
      m_what(m_message.toStdString()) {}

void HttpError::setMessage(const QString& message) {
    m_message = message;
    m_what = message.toStdString();
}

}  // namespace vk::http
