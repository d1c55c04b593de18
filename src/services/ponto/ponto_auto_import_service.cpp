#include "services/ponto/ponto_auto_import_service.h"

#include "core/async/spawn.h"
#include "core/time/clock.h"

#include <QDebug>

namespace vk {

namespace ponto_auto_import_service_detail {
struct ImportState {
    ClockTicker ticker;
    PontoAutoImportService::Import import;
};
// Never destroyed: a ticker still armed at process end must not reach a clock already gone.
ImportState& st() {
    static ImportState* state = new ImportState;
    return *state;
}

QCoro::Task<void> runImport(PontoAutoImportService::Import import) {
    try {
        co_await import();
    } catch (const std::exception& e) {
        qDebug() << "PontoAutoImportService.tick: " << e.what();
    }
}
}  // namespace ponto_auto_import_service_detail

void PontoAutoImportService::start() {
    if (ponto_auto_import_service_detail::st().ticker.isActive()) return;
    ponto_auto_import_service_detail::st().ticker.start(Clock::instance(), kIntervalMs, [] {
        const Import import = ponto_auto_import_service_detail::st().import;
        if (import) spawn(ponto_auto_import_service_detail::runImport(import));
    });
}

void PontoAutoImportService::stop() {
    ponto_auto_import_service_detail::st().ticker.stop();
}
bool PontoAutoImportService::isStarted() {
    return ponto_auto_import_service_detail::st().ticker.isActive();
}
void PontoAutoImportService::setImport(Import import) {
    ponto_auto_import_service_detail::st().import = std::move(import);
}

void PontoAutoImportService::resetForTests() {
    ponto_auto_import_service_detail::st().ticker.stop();
    ponto_auto_import_service_detail::st().import = nullptr;
}

}  // namespace vk
