#pragma once

#include "core/time/clock.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace vk {

class BalancaPesoAoVivoHub;

// The scale symbol of the quantity field and the live-weight indicator: a weighing platform on
// its base, filled or drawn as an outline.
QPixmap balancaPixmap(const QColor& color, int size, bool filled, qreal devicePixelRatio = 2.0);

// The colour the live weight is shown in, by what the hub published.
enum class BalancaStatusCor { contorno, contornoVariante, verde, vermelho, laranja };
// The mark beside it: the scale, or a spinner while the reader opens or reconnects.
enum class BalancaStatusMarca { balanca, progresso };
struct BalancaStatusVisual {
    BalancaStatusCor cor = BalancaStatusCor::contorno;
    BalancaStatusMarca marca = BalancaStatusMarca::balanca;
    bool operator==(const BalancaStatusVisual&) const = default;
};

// The live weight in the desk's top bar: a status mark, then the weight in "kg" in a framed
// box, redrawn at every publication of the hub. Created in the manual quantity mode it shows
// nothing at all until it is created again.
class BalancaPesoBarraTitulo : public QWidget {
    Q_OBJECT
  public:
    static constexpr qint64 kSpinnerTickMs = 50;
    static constexpr qint64 kSpinnerTurnMs = 1000;

    // hub: the process-wide one when null.
    explicit BalancaPesoBarraTitulo(qreal altura = 40, BalancaPesoAoVivoHub* hub = nullptr,
                                    QWidget* parent = nullptr);
    ~BalancaPesoBarraTitulo() override;

    // Colour and mark of a published state: not connected, no weight, stable, a recent
    // unstable flag, settling; the spinner while not connected with a message.
    static BalancaStatusVisual statusVisual(const BalancaPesoAoVivoEstado& estado);
    // The theme's or the fixed colour of a status, for this widget's theme.
    QColor statusColor(BalancaStatusCor cor) const;
    // "1234,50": two decimals, decimal comma, no grouping.
    static QString formatPeso(double pesoKg);

    bool indicadorVisivel() const { return m_visivel; }
    qreal altura() const { return m_altura; }
    const BalancaPesoAoVivoEstado& estado() const { return m_estado; }
    BalancaStatusVisual visual() const { return statusVisual(m_estado); }
    QString pesoTexto() const { return formatPeso(m_estado.pesoKg); }
    // The spinner's turn, in degrees (0 while the scale mark is shown).
    int spinnerAngle() const { return m_angle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void aoPublicar();
    QFont pesoFont() const;
    QFont unidadeFont() const;

    qreal m_altura;
    BalancaPesoAoVivoHub* m_hub;
    bool m_visivel = false;
    BalancaPesoAoVivoEstado m_estado;
    ClockTicker m_spinner;
    int m_angle = 0;
};

}  // namespace vk
