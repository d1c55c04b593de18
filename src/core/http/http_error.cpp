/*
 * Turns failure kinds into fixed names and builds the error object that carries a failed request.
 * Both the constructor and the message setter pass their text through one filter that cuts
 * credentials out of addresses, then keep a UTF-8 copy for what().
 */
#include "core/http/http_error.h"

#include "core/http/address_redaction.h"

#include <QRegularExpression>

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
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QStringLiteral("unknown");
}

QString withoutAddressQueries(const QString& text) {
    // An address, up to the first blank or quote; its query and fragment are what may carry a
    // token ("?token=", "&api_key="), and a user:password@ part is a credential too.
    static const QRegularExpression address(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)([^\\s/?#\"'<>]*@)?([^\\s?#\"'<>]*)([?#][^\\s\"'<>]*)?"));
    // Text without a scheme separator comes back unchanged, skipping the regex.
    if (!text.contains(QLatin1String("://"))) return text;
    QString out;
    qsizetype last = 0;
    auto it = address.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += m.captured(1) + m.captured(3);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// m_what is built from the already filtered m_message, so it must stay declared after it in the
// class.
HttpError::HttpError(HttpErrorKind kind, RequestOptions request, QString message,
                     std::optional<HttpResponse> response, std::exception_ptr cause, QString causeText)
    : m_kind(kind),
      m_request(std::move(request)),
      m_message(withoutAddressQueries(message)),
      m_response(std::move(response)),
      m_cause(cause),
      m_causeText(withoutAddressQueries(causeText)),
      m_what(m_message.toStdString()) {}

// Rebuilds m_what too, which invalidates pointers obtained earlier from what().
void HttpError::setMessage(const QString& message) {
    m_message = withoutAddressQueries(message);
    m_what = m_message.toStdString();
}

}  // namespace vk::http
