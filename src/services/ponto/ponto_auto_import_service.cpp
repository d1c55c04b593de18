#include "services/ponto/ponto_auto_import_service.h"

#include "core/async/spawn.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "services/ponto/ponto_data_hora.h"
#include "services/ponto/ponto_sync_service.h"

#include <QDebug>

#include <memory>

namespace vk {

namespace ponto_auto_import_service_detail {
struct ImportState {
    std::unique_ptr<ClockTicker> ticker = std::make_unique<ClockTicker>();
    // The clock the ticker was started on.
    Clock* tickerClock = nullptr;
    PontoAutoImportService::Import import;
    PontoAutoImportService::Colaboradores colaboradores;
    bool busy = false;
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

QCoro::Task<void> importActiveDevice() {
    co_await PontoAutoImportService::importarDispositivoPadraoSilencioso();
}

// Clears the busy flag however the run ends.
struct BusyScope {
    BusyScope() { st().busy = true; }
    ~BusyScope() { st().busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// The record the server knows: a device without a server id is looked up by address in the
// list, and registered when it is still unknown.
QCoro::Task<PontoDispositivoConfig> withServerId(PontoDispositivoConfig device) {
    if (device.dispositivoApiId()) co_return device;
    const PontoAutoImportService::Colaboradores c = st().colaboradores;
    PontoDispositivoConfig candidate = device;
    if (c.carregarLista) {
        const QList<PontoDispositivoConfig> list = co_await c.carregarLista();
        for (const PontoDispositivoConfig& other : list) {
            if (other.host == device.host && other.porta == device.porta) {
                candidate = other;
                break;
            }
        }
    }
    if (!candidate.dispositivoApiId() && c.salvar) candidate = co_await c.salvar(candidate);
    co_return candidate;
}

QCoro::Task<PontoAutoImportResult> run(PontoDispositivoConfig device) {
    const BusyScope busy;
    PontoAutoImportResult result;
    try {
        device = co_await withServerId(std::move(device));
        const QDate day = device.importarRegistrosDesde.value_or(Clock::instance().now().date());
        // The punches before the day are left out as the file is read, never built.
        const PontoImportResultado read = co_await PontoSyncService::importarRegistros(device, day);
        QList<JsonObject> kept = PontoAutoImportService::registrosDesde(read.registros, day);
        const PontoAutoImportService::Colaboradores c = st().colaboradores;
        if (!kept.isEmpty() && c.enviar) {
            if (const std::optional<qint64> id = device.dispositivoApiId())
                for (JsonObject& punch : kept) punch.json()["ponto_dispositivo_id"] = *id;
            // The count stored is not used: the next run offers the same punches again.
            co_await c.enviar(std::move(kept));
        }
        result.mensagem = read.mensagem;
    } catch (const std::exception& e) {
        result.mensagem = QString::fromUtf8(e.what());
    } catch (...) {
        result.mensagem = describeError(std::current_exception());
    }
    co_return result;
}

}  // namespace ponto_auto_import_service_detail

void PontoAutoImportService::start() {
    if (ponto_auto_import_service_detail::st().ticker->isActive()) return;
    ponto_auto_import_service_detail::st().tickerClock = &Clock::instance();
    ponto_auto_import_service_detail::st().ticker->start(Clock::instance(), kIntervalMs, [] {
        const Import import = ponto_auto_import_service_detail::st().import;
        if (import) spawn(ponto_auto_import_service_detail::runImport(import));
    });
}

void PontoAutoImportService::stop() {
    ponto_auto_import_service_detail::st().ticker->stop();
}
bool PontoAutoImportService::isStarted() {
    return ponto_auto_import_service_detail::st().ticker->isActive();
}
void PontoAutoImportService::setImport(Import import) {
    ponto_auto_import_service_detail::st().import = std::move(import);
}

void PontoAutoImportService::configurar(Colaboradores colaboradores) {
    ponto_auto_import_service_detail::st().colaboradores = std::move(colaboradores);
    setImport(&ponto_auto_import_service_detail::importActiveDevice);
}

QList<JsonObject> PontoAutoImportService::registrosDesde(const QList<JsonObject>& punches, const QDate& dia) {
    const QDateTime cutOff(dia, QTime(0, 0));
    QList<JsonObject> kept;
    for (const JsonObject& punch : punches) {
        const std::optional<QDateTime> when =
            PontoDataHora::parseRegistro(punch.variant({"data_hora", "dataHora"}));
        if (!when || *when >= cutOff) kept.append(punch);
    }
    return kept;
}

bool PontoAutoImportService::emAndamento() {
    return ponto_auto_import_service_detail::st().busy;
}

QCoro::Task<std::optional<PontoAutoImportResult>>
PontoAutoImportService::importarDispositivoPadraoSilencioso() {
    using namespace ponto_auto_import_service_detail;
    if (st().busy) co_return std::nullopt;
    const Colaboradores c = st().colaboradores;
    if (!c.carregarLista || !c.carregarAtivo) co_return std::nullopt;
    const QList<PontoDispositivoConfig> list = co_await c.carregarLista();
    if (list.isEmpty()) co_return std::nullopt;
    const std::optional<PontoDispositivoConfig> active = co_await c.carregarAtivo();
    if (!active) co_return std::nullopt;
    co_return co_await PontoAutoImportService::importarSilencioso(*active);
}

QCoro::Task<PontoAutoImportResult> PontoAutoImportService::importarSilencioso(PontoDispositivoConfig device) {
    if (ponto_auto_import_service_detail::st().busy)
        co_return PontoAutoImportResult{QStringLiteral("Importacao ja em andamento.")};
    co_return co_await ponto_auto_import_service_detail::run(std::move(device));
}

void PontoAutoImportService::resetForTests() {
    ponto_auto_import_service_detail::ImportState& state = ponto_auto_import_service_detail::st();
    // A ticker armed on a test clock that went out of scope must not reach back into it: it
    // is let go without being stopped (its timer went with that clock).
    if (!state.ticker->isActive() || state.tickerClock == &Clock::instance()) {
        state.ticker->stop();
    } else {
        (void)state.ticker.release();
        state.ticker = std::make_unique<ClockTicker>();
    }
    state.tickerClock = nullptr;
    state.import = nullptr;
    state.colaboradores = {};
    state.busy = false;
}

}  // namespace vk
