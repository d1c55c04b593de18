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

}  // namespace vk
