#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/balanca_dvr_perfil.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// "Perfil DVR da operacao (F2)": the stored camera profiles, one row each (the active one
// ticked and selected), "Cancelar" to keep the current one. Completes with the row chosen.
OwnedTask<std::optional<BalancaDvrPerfil>> mostrarBalancaDvrPerfilPicker(QWidget* context,
                                                                         QList<BalancaDvrPerfil> perfis);

}  // namespace vk
