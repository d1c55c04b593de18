#pragma once

#include "domain/entities/ponto_dispositivo_config.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesTimeClockOps;

// The yard's time clocks: the company server's list kept in step with this workstation's cache,
// and the active device. No operation reports a server failure: reads fall back to the cache, a
// failed save keeps the device in the cache as given (without a server id), a failed delete still
// removes the cached record.
class PontoDispositivoService {
  public:
    explicit PontoDispositivoService(SalesTimeClockOps& dataSource);

    // Server first (named records only, in its order; the cache is replaced by them and the
    // first default device becomes active); the cache when the server gives nothing.
    QCoro::Task<QList<PontoDispositivoConfig>> carregarLista();
    // The stored active device, else the first default one, else the first; none without devices.
    QCoro::Task<std::optional<PontoDispositivoConfig>> carregarAtivo();
    // The record as saved: a fresh id for a new ("" or "tmp") one, the server's id when it took
    // it; it becomes the active device.
    QCoro::Task<PontoDispositivoConfig> salvar(PontoDispositivoConfig record, bool definirPadrao = false);
    QCoro::Task<PontoDispositivoConfig> definirPadrao(PontoDispositivoConfig record);
    QCoro::Task<void> remover(PontoDispositivoConfig record);

  private:
    SalesTimeClockOps& m_dataSource;
};

}  // namespace vk
