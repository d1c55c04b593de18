#include "services/telemetry/app_error_reporter.h"

#include "core/async/spawn.h"

#include <QDebug>

namespace vk {

namespace {
bool g_installed = false;
}

void AppErrorReporter::install() {
    g_installed = true;
}
bool AppErrorReporter::isInstalled() {
    return g_installed;
}

void AppErrorReporter::reportZoneError(std::exception_ptr error, const QString& stackTrace) {
    // Delivery to the server comes with the request pipeline; until then the error is only logged.
    Q_UNUSED(stackTrace);
    qDebug().noquote() << "AppErrorReporter: " + describeError(error);
}

void AppErrorReporter::reportApiError(const http::HttpError& error) {
    Q_UNUSED(error);
}

QCoro::Task<void> AppErrorReporter::report(QString error, QString origin, QString stackTrace, QString tela,
                                           QString funcao, Extra extra) {
    Q_UNUSED(error);
    Q_UNUSED(origin);
    Q_UNUSED(stackTrace);
    Q_UNUSED(tela);
    Q_UNUSED(funcao);
    Q_UNUSED(extra);
    co_return;
}

QCoro::Task<void> AppErrorReporter::reportLoginConnectionFailure(QString error, QString funcao,
                                                                 QString username, Extra extra) {
    Q_UNUSED(error);
    Q_UNUSED(funcao);
    Q_UNUSED(username);
    Q_UNUSED(extra);
    co_return;
}

void AppErrorReporter::setUsuario(std::optional<QString> login) {
    Q_UNUSED(login);
}

QCoro::Task<void> AppErrorReporter::flushPending() {
    co_return;
}

}  // namespace vk
