#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk::http {
class HttpError;
}

namespace vk {

// Reports errors to the company server. Installed first at start-up, outside the guarded zone.
class AppErrorReporter {
  public:
    static void install();
    static bool isInstalled();
    static void reportZoneError(std::exception_ptr error, const QString& stackTrace);
    // A failed server request, unless it must be skipped (reports, version checks, marked requests).
    static void reportApiError(const http::HttpError& error);

    // Extra entries of a report, in the order given.
    using Extra = QList<QPair<QString, QString>>;
    // One report (origin "login", "zone", "api", ...); completes when done, never fails.
    static QCoro::Task<void> report(QString error, QString origin, QString stackTrace = {}, QString tela = {},
                                    QString funcao = {}, Extra extra = {});
    // A login that could not reach the server: origin and screen "login", `funcao` as given,
    // "username" (trimmed, when not blank) first among the extras.
    static QCoro::Task<void> reportLoginConnectionFailure(QString error, QString funcao, QString username,
                                                          Extra extra = {});
    // The login reports name; none or blank clears it.
    static void setUsuario(std::optional<QString> login);
    // Sends the queued reports once (after a successful login).
    static QCoro::Task<void> flushPending();
};

}  // namespace vk
