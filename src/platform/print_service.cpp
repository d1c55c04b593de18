/*
 * Holds the process-wide print service and the failing defaults around it: a service that
 * overrides only printers() inherits print and share methods that throw.
 */
#include "platform/print_service.h"

#include <stdexcept>

namespace vk {

namespace {
// Not owned: whoever sets a service keeps it alive while in use; null brings the fallback back.
PrintService* g_service = nullptr;

// Used until the start-up wiring sets the real service: it lists nothing, by failing.
class NoPrintService : public PrintService {
  public:
    QCoro::Task<QList<PrinterInfo>> printers() override {
        throw std::runtime_error("serviço de impressão indisponível");
        // Unreachable, but it makes this a coroutine, so the exception waits in the task until
        // co_await.
        co_return {};
    }
};
}  // namespace

QCoro::Task<bool> PrintService::directPrintPdf(PrinterInfo, QString, PdfLayoutCallback, PdfPageFormat) {
    throw std::runtime_error("serviço de impressão indisponível");
    co_return false;
}

QCoro::Task<bool> PrintService::layoutPdf(QString, PdfLayoutCallback, PdfPageFormat) {
    throw std::runtime_error("serviço de impressão indisponível");
    co_return false;
}

QCoro::Task<bool> PrintService::sharePdf(QByteArray, QString) {
    throw std::runtime_error("serviço de impressão indisponível");
    co_return false;
}

PrintService& PrintService::instance() {
    if (!g_service) {
        static NoPrintService none;
        return none;
    }
    return *g_service;
}

void PrintService::setInstance(PrintService* service) {
    g_service = service;
}

bool PrintService::hasInstance() {
    return g_service != nullptr;
}

}  // namespace vk
