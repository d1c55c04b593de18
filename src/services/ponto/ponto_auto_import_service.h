#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_registro.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The outcome of one background import; nobody reads it but tests and the debug log.
struct PontoAutoImportResult {
    QString mensagem;
    bool operator==(const PontoAutoImportResult&) const = default;
};

namespace ponto_auto_import_service_detail {
struct ImportState;
}  // namespace ponto_auto_import_service_detail

// The periodic import of punches from the active time-clock device, every 1800 seconds while
// a session is open, one run at a time. What a run needs of the device registry and the company
// server comes as functions, given when the service is made (the composition root owns the
// program's one); the session starts and stops its ticker.
class PontoAutoImportService {
  public:
    static constexpr qint64 kIntervalMs = 1800 * 1000;

    // The registry and the upload. Each function must not keep state of its own in a capture
    // that could be freed while a run awaits it.
    struct Colaboradores {
        std::function<QCoro::Task<QList<PontoDispositivoConfig>>()> carregarLista;
        std::function<QCoro::Task<std::optional<PontoDispositivoConfig>>()> carregarAtivo;
        // Saves (and so registers on the server) a device: the record as saved.
        std::function<QCoro::Task<PontoDispositivoConfig>(PontoDispositivoConfig)> salvar;
        // Sends punches to the server: the number stored, nothing on failure.
        std::function<QCoro::Task<std::optional<qint64>>(QList<PontoRegistro>)> enviar;
    };

    explicit PontoAutoImportService(Colaboradores colaboradores);
    // Stops the ticker; a run under way ends at its next step without calling a collaborator.
    ~PontoAutoImportService();
    PontoAutoImportService(const PontoAutoImportService&) = delete;
    PontoAutoImportService& operator=(const PontoAutoImportService&) = delete;

    // Arms the ticker on the process clock; does nothing when already started.
    void start();
    // Cancels the timer; does nothing when not started. A run under way finishes.
    void stop();
    bool isStarted() const;

    // One run for the active device; nothing when a run is under way or there is no device.
    QCoro::Task<std::optional<PontoAutoImportResult>> importarDispositivoPadraoSilencioso();
    // One run for the device: its punches from its import-from day (else today) on are sent with
    // its server id, registering the device first when the server does not know it. Never throws.
    QCoro::Task<PontoAutoImportResult> importarSilencioso(PontoDispositivoConfig device);
    bool emAndamento() const;
    // The punches dated from that day at 00:00 on, and those whose time cannot be read, in
    // their order.
    static QList<PontoRegistro> registrosDesde(const QList<PontoRegistro>& punches, const QDate& dia);

  private:
    // Shared with the runs under way, which may outlive the service.
    std::shared_ptr<ponto_auto_import_service_detail::ImportState> m_state;
};

}  // namespace vk
