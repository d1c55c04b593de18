#pragma once

#include <QString>

#include <exception>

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
};

}  // namespace vk
