#pragma once

#include "core/json/json_object.h"
#include "domain/entities/ponto_dispositivo_config.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The outcome of one background import; nobody reads it but tests and the debug log.
struct PontoAutoImportResult {
    QString mensagem;
    bool operator==(const PontoAutoImportResult&) const = default;
};

// The periodic import of punches from the active time-clock device, every 1800 seconds while
// a session is open, one run at a time. What a run needs of the device registry and the company
// server comes as functions, given once by the composition root; the tick reaches the run
// through setImport.
class PontoAutoImportService {
  public:
    PontoAutoImportService() = delete;
    using Import = std::function<QCoro::Task<void>()>;
    static constexpr qint64 kIntervalMs = 1800 * 1000;

    // The registry and the upload. Each function must not keep state of its own in a capture
    // that a later configuration could free while a run awaits it.
    struct Colaboradores {
        std::function<QCoro::Task<QList<PontoDispositivoConfig>>()> carregarLista;
        std::function<QCoro::Task<std::optional<PontoDispositivoConfig>>()> carregarAtivo;
        // Saves (and so registers on the server) a device: the record as saved.
        std::function<QCoro::Task<PontoDispositivoConfig>(PontoDispositivoConfig)> salvar;
        // Sends punches to the server: the number stored, nothing on failure.
        std::function<QCoro::Task<std::optional<qint64>>(QList<JsonObject>)> enviar;
    };

    // Does nothing when already started.
    static void start();
    // Cancels the timer; does nothing when not started. A run under way finishes.
    static void stop();
    static bool isStarted();

    static void setImport(Import import);
    // The collaborators of the runs, and the tick's import set to the run for the active device.
    static void configurar(Colaboradores colaboradores);

    // One run for the active device; nothing when a run is under way or there is no device.
    static QCoro::Task<std::optional<PontoAutoImportResult>> importarDispositivoPadraoSilencioso();
    // One run for the device: its punches from its import-from day (else today) on are sent with
    // its server id, registering the device first when the server does not know it. Never throws.
    static QCoro::Task<PontoAutoImportResult> importarSilencioso(PontoDispositivoConfig device);
    static bool emAndamento();
    // The punches dated from that day at 00:00 on, and those whose time cannot be read, in
    // their order.
    static QList<JsonObject> registrosDesde(const QList<JsonObject>& punches, const QDate& dia);

    // Stops the ticker (without touching a test clock already gone) and forgets everything.
    static void resetForTests();
};

}  // namespace vk
