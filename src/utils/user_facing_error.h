#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <exception>
#include <optional>

namespace vk {

class JsonObject;

namespace http {
class HttpError;
}

// The operator never sees a stack trace, an exception class or a raw server code: every failure
// shown on screen goes through userFacingError first. The wording prefers, in this order, a
// message the server put in the answer body, a known server code, a known kind of technical
// failure, the error's own text when it already reads like a sentence, and the fallback.
//
// None of these functions throws; any value, including none or a nested error, ends in a text.

// "Nao foi possivel concluir. Tente de novo."
QString userFacingDefaultFallback();

// The sentence to show for whatever was caught. Never empty unless the fallback is.
QString userFacingError(std::exception_ptr error, const QString& fallback = userFacingDefaultFallback());
QString userFacingError(const std::exception& error, const QString& fallback = userFacingDefaultFallback());
QString userFacingError(const QString& text, const QString& fallback = userFacingDefaultFallback());
// A null pointer counts as no error.
QString userFacingError(const char* text, const QString& fallback = userFacingDefaultFallback());
// An answer body already decoded into a map.
QString userFacingError(const QVariantMap& body, const QString& fallback = userFacingDefaultFallback());
// Any other value: a null or invalid one gives the fallback; maps go as answer bodies, the rest by
// their text form.
QString userFacingError(const QVariant& value, const QString& fallback = userFacingDefaultFallback());

// Whether a text is markup, such as a proxy's error page ("<html><body>Bad Gateway</body></html>"):
// it starts with "<" after blanks or holds "<html" or "<body". Markup is never shown as a message.
bool isMarkupText(const QString& text);

// The message of a known server error code (trimmed, compared in lower case), or none.
std::optional<QString> userFacingErrorCode(const QString& code);

// The message carried by a server answer body ("message"/"mensagem", "error"/"erro"), or none.
std::optional<QString> userFacingApiBody(const QVariantMap& body);
// The same, read from the answer as it came.
std::optional<QString> userFacingApiMessage(const JsonObject& body);

// The same failure with its message replaced by the user-facing sentence; kind, request and answer
// stay, and the original failure is kept as the cause when it had none of its own. An error whose
// message already is that sentence comes back as it is.
http::HttpError sanitizeClientError(const http::HttpError& error);

}  // namespace vk
