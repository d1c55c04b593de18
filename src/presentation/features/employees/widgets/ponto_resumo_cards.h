#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/employees/utils/ponto_resumo_periodo.h"
#include "presentation/widgets/app_icon.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace vk {

// One summary card of the time control: icon and title, the value in bold, a muted line below.
class ResumoHorasCard : public QFrame {
    Q_OBJECT
  public:
    ResumoHorasCard(AppIcon icone, const QString& titulo, const QString& valor,
                    const std::optional<QString>& subtitulo = std::nullopt,
                    const std::optional<QColor>& corIcone = std::nullopt,
                    const std::optional<QColor>& corValor = std::nullopt, QWidget* parent = nullptr);

    QString titulo() const;
    QString valor() const;

  Q_SIGNALS:
    void tocado();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QLabel* m_titulo = nullptr;
    QLabel* m_valor = nullptr;
};

// The minutes beyond the tolerance: a tooltip with the detail, or the detail dialog on a tap.
class AcimaToleranciaResumoCard : public ResumoHorasCard {
    Q_OBJECT
  public:
    AcimaToleranciaResumoCard(const std::optional<PontoApuracaoPeriodo>& apuracao, const QString& formatoData,
                              bool abrirDetalheAoTocar, const std::optional<QString>& titulo = std::nullopt,
                              QWidget* parent = nullptr);

    static int totalMinutos(const std::optional<PontoApuracaoPeriodo>& apuracao);
};

// "Acima da tolerancia": the total, then one line per violation.
OwnedTask<void> mostrarDetalheAcimaTolerancia(QWidget* context, PontoApuracaoPeriodo apuracao,
                                              QString formatoData);

// The duplicate punches suggested for invalidation; hidden when there are none.
class PontoDuplicataAlertaBanner : public QFrame {
    Q_OBJECT
  public:
    PontoDuplicataAlertaBanner(const QList<PontoDuplicataSugestao>& sugestoes, const QString& formatoHora,
                               std::function<void()> onInvalidarDuplicata,
                               std::function<void()> onInvalidarManual, std::function<void()> onIgnorar,
                               QWidget* parent = nullptr);
};

}  // namespace vk
