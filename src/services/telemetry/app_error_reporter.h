#pragma once

#include "utils/ordered_map.h"

#include <QString>
#include <QVariant>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk::http {
class HttpError;
}

namespace vk {

// Sends errors to the company server ("/api/app/erros", signed like every request) so support
// sees what failed where: uncaught errors, failed server requests and failed logins. The same
// error goes at most once per 45 seconds; reports that cannot be sent wait (20 newest) in the
// secure storage until the next login. Nothing is sent before the device has a tenant.
// Never raises to its callers, and never carries a secret.
class AppErrorReporter {
  public:
    // Extra members of a report, sent in the order given.
    using Extra = OrderedMap<QVariant>;

    struct ReportOptions {
        QString stackTrace;
        QString tela;
        QString funcao;
        Extra extra;
    };

    struct InstallOptions {
        // Where reports go; empty: the API base address of the configuration.
        QString baseUrl;
    };
    // Once per process, by the composition root (a test installs it over its fake server).
    static void install(InstallOptions options = {});
    static bool isInstalled();

    static QCoro::Task<void> report(QString errorText, QString origin, ReportOptions options = {});
    static void reportZoneError(std::exception_ptr error, const QString& stackTrace);
    // An exception that escaped an event handler of the UI toolkit.
    static void reportUiError(std::exception_ptr error, const QString& context = {});
    // A failed server request, unless it must be skipped (reports, version checks, marked requests).
    static void reportApiError(const http::HttpError& error);
    // "username" (when given) leads the extra members, then `extra` in its order.
    static QCoro::Task<void> reportLoginConnectionFailure(QString errorText, QString funcao, QString username,
                                                          Extra extra = {});

    static void setUsuario(const std::optional<QString>& login);
    static void setCurrentScreen(const QString& screen);
    static QString currentScreen();

    static QCoro::Task<void> flushPending();

    // "YYYY-MM-DD HH:MM:SS", the year unpadded.
    static QString formatDateTime(const QDateTime& dt);
    // The error text as reported: trimmed, "Erro desconhecido" when empty, at most 8000 characters,
    // with credentials in addresses masked.
    static QString errorText(const QString& raw);

    // Forgets everything, the installation too.
    static void resetForTests();
};

}  // namespace vk
