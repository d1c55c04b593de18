#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/ponto_dispositivo_config.h"
#include "services/ponto/ponto_tcp_service.h"

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class PontoDispositivoService;

// "Adicionar dispositivo de ponto" / "Editar dispositivo de ponto": the saved record, or none on
// "Cancelar". Not dismissed by Escape or a click outside. The service must outlive the dialog;
// its network search runs as busca says.
OwnedTask<std::optional<PontoDispositivoConfig>> mostrarDialogoCadastroPonto(
    QWidget* context, std::optional<PontoDispositivoConfig> existente, PontoDispositivoService& service,
    PontoTcpService::OpcoesBusca busca = {});

}  // namespace vk
