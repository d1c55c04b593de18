#include "services/ponto/ponto_auto_import_service.h"

#include "core/async/spawn.h"
#include "core/time/clock.h"

#include <QDebug>

namespace vk {

namespace {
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
}  // namespace

void PontoAutoImportService::start() {
    if (st().ticker.isActive()) return;
    st().ticker.start(Clock::instance(), kIntervalMs, [] {
        const Import import = st().import;
        if (import) spawn(runImport(import));
    });
}

void PontoAutoImportService::stop() {
    st().ticker.stop();
}
bool PontoAutoImportService::isStarted() {
    return st().ticker.isActive();
}
void PontoAutoImportService::setImport(Import import) {
    st().import = std::move(import);
}

void PontoAutoImportService::resetForTests() {
    st().ticker.stop();
    st().import = nullptr;
}

}  // namespace vk
