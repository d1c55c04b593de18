#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/ponto_resumo_invalidacoes.h"
#include "presentation/features/employees/utils/ponto_registro_acoes_rules.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

using ponto_acoes::PontoInvalidarResultado;

// "Invalidar batida?" or "Reativar batida?": the category, the reason and, when the day would be
// left inconsistent, the acknowledgement. None when cancelled or dismissed.
OwnedTask<std::optional<PontoInvalidarResultado>> mostrarDialogoInvalidarPontoRegistro(
    QWidget* context, bool reativar, std::optional<QString> avisoConsistencia = std::nullopt,
    PontoCategoriaInvalidacao categoriaInicial = PontoCategoriaInvalidacao::duplicata);

// "Confirmar invalidacao?": HR's observation, trimmed (may be empty); none when cancelled.
OwnedTask<std::optional<QString>> mostrarDialogoConfirmarInvalidacaoRh(QWidget* context);

// The period's invalidations for HR: the count pending, one chip per category and the way to
// the pending punches. Draws nothing without a summary or with every count at 0.
class PontoRhInvalidacaoPanel : public QFrame {
    Q_OBJECT
  public:
    PontoRhInvalidacaoPanel(std::optional<PontoResumoInvalidacoes> resumo,
                            std::function<void()> onRevisarPendentes, QWidget* parent = nullptr);

  private:
    std::function<void()> m_onRevisarPendentes;
};

}  // namespace vk
