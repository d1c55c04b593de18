/*
 * Imports punches from a time-clock device in the background and hands them to a sender function.
 * The timer's tick and the default-device call pick the device in runActiveDevice; they and the
 * direct call all end in run, which resolves the device's record, reads its punches, filters them
 * by day and sends them. The coroutines work on a shared ImportState rather than on the service,
 * so they can outlast it. Its busy flag admits one run at a time.
 */
#include "services/ponto/ponto_auto_import_service.h"

#include "core/async/spawn.h"
#include "core/time/clock.h"
#include "services/ponto/ponto_sync_service.h"

#include <QDebug>

namespace vk {

namespace ponto_auto_import_service_detail {

struct ImportState {
    ClockTicker ticker;
    // The destructor empties this set, so a coroutine copies it into its own frame first; the copy
    // keeps a function object alive while its task is awaited.
    PontoAutoImportService::Colaboradores colaboradores;
    bool busy = false;
    // False once the service is gone: a run still under way calls nothing more.
    bool alive = true;
};
using State = std::shared_ptr<ImportState>;

// Clears the busy flag however the run ends.
struct BusyScope {
    explicit BusyScope(ImportState& state) : m_state(state) { m_state.busy = true; }
    ~BusyScope() { m_state.busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    ImportState& m_state;
};

// The record the server knows: a device without a server id is looked up by address in the
// list, and registered when it is still unknown.
QCoro::Task<PontoDispositivoConfig> withServerId(State state, PontoDispositivoConfig device) {
    if (device.dispositivoApiId()) co_return device;
    const PontoAutoImportService::Colaboradores c = state->colaboradores;
    PontoDispositivoConfig candidate = device;
    if (c.carregarLista) {
        const QList<PontoDispositivoConfig> list = co_await c.carregarLista();
        for (const PontoDispositivoConfig& other : list) {
            // The first entry with the same host and port replaces the caller's record as a whole,
            // so its import-from day is the one the run then uses.
            if (other.host == device.host && other.porta == device.porta) {
                candidate = other;
                break;
            }
        }
    }
    // Saves only when the list gave no id either. The service may have gone during the wait for
    // the list, hence the check of alive.
    if (!candidate.dispositivoApiId() && c.salvar && state->alive) candidate = co_await c.salvar(candidate);
    co_return candidate;
}

QCoro::Task<PontoAutoImportResult> run(State state, PontoDispositivoConfig device) {
    // QCoro starts a task at once, so on one thread nothing comes between a caller's busy test and
    // this line, which sets the flag before the first wait.
    const BusyScope busy(*state);
    PontoAutoImportResult result;
    try {
        device = co_await withServerId(state, std::move(device));
        const QDate day = device.importarRegistrosDesde.value_or(Clock::instance().now().date());
        // The punches before the day are left out as the file is read, never built.
        const PontoImportResultado read = co_await PontoSyncService::importarRegistros(device, day);
        QList<PontoRegistro> kept = PontoAutoImportService::registrosDesde(read.registros, day);
        const PontoAutoImportService::Colaboradores c = state->colaboradores;
        if (!kept.isEmpty() && c.enviar && state->alive) {
            // If the lookup and the save gave no id, the punches keep the dispositivoId they were
            // read with.
            if (const std::optional<qint64> id = device.dispositivoApiId())
                for (PontoRegistro& punch : kept) punch.dispositivoId = *id;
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

QCoro::Task<std::optional<PontoAutoImportResult>> runActiveDevice(State state) {
    if (state->busy) co_return std::nullopt;
    const PontoAutoImportService::Colaboradores c = state->colaboradores;
    if (!c.carregarLista || !c.carregarAtivo) co_return std::nullopt;
    const QList<PontoDispositivoConfig> list = co_await c.carregarLista();
    if (list.isEmpty() || !state->alive) co_return std::nullopt;
    const std::optional<PontoDispositivoConfig> active = co_await c.carregarAtivo();
    if (!active || !state->alive) co_return std::nullopt;
    // Two waits have passed since the first busy test, and a direct import may have begun
    // meanwhile. This case gives a message, the first one nullopt.
    if (state->busy) co_return PontoAutoImportResult{QStringLiteral("Importacao ja em andamento.")};
    co_return co_await run(state, *active);
}

QCoro::Task<void> tick(State state) {
    try {
        // run turns its own exceptions into text, but the list and the active device are loaded
        // outside it, so their failures surface here.
        co_await runActiveDevice(std::move(state));
    } catch (const std::exception& e) {
        qDebug() << "PontoAutoImportService.tick: " << e.what();
    }
}

}  // namespace ponto_auto_import_service_detail

PontoAutoImportService::PontoAutoImportService(Colaboradores colaboradores)
    : m_state(std::make_shared<ponto_auto_import_service_detail::ImportState>()) {
    m_state->colaboradores = std::move(colaboradores);
}

PontoAutoImportService::~PontoAutoImportService() {
    m_state->ticker.stop();
    m_state->alive = false;
    m_state->colaboradores = {};
}

void PontoAutoImportService::start() {
    if (m_state->ticker.isActive()) return;
    // The tick holds the state weakly: the ticker is the state's own member.
    const std::weak_ptr<ponto_auto_import_service_detail::ImportState> weak = m_state;
    m_state->ticker.start(Clock::instance(), kIntervalMs, [weak] {
        // A strong pointer in the callback would make the state keep itself alive. The lock gives
        // the tick its own reference for as long as it runs.
        if (const auto state = weak.lock()) spawn(ponto_auto_import_service_detail::tick(state));
    });
}

void PontoAutoImportService::stop() {
    m_state->ticker.stop();
}

bool PontoAutoImportService::isStarted() const {
    return m_state->ticker.isActive();
}

QList<PontoRegistro> PontoAutoImportService::registrosDesde(const QList<PontoRegistro>& punches,
                                                            const QDate& dia) {
    // The bound is inclusive: for 10 March, a punch at 00:00 on the 10th stays and one at 23:59 on
    // the 9th goes.
    const QDateTime cutOff(dia, QTime(0, 0));
    QList<PontoRegistro> kept;
    for (const PontoRegistro& punch : punches)
        if (!punch.dataHora || *punch.dataHora >= cutOff) kept.append(punch);
    return kept;
}

bool PontoAutoImportService::emAndamento() const {
    return m_state->busy;
}

QCoro::Task<std::optional<PontoAutoImportResult>>
PontoAutoImportService::importarDispositivoPadraoSilencioso() {
    return ponto_auto_import_service_detail::runActiveDevice(m_state);
}

QCoro::Task<PontoAutoImportResult> PontoAutoImportService::importarSilencioso(PontoDispositivoConfig device) {
    // Members are read only before the first wait; run gets its own copy of the shared pointer, so
    // the service may be destroyed while the run is suspended.
    if (m_state->busy) co_return PontoAutoImportResult{QStringLiteral("Importacao ja em andamento.")};
    co_return co_await ponto_auto_import_service_detail::run(m_state, std::move(device));
}

}  // namespace vk
