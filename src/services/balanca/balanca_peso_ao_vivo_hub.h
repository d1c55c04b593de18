#pragma once

#include "core/time/clock.h"
#include "domain/entities/balanca_config.h"
#include "services/balanca/balanca_peso_estavel.h"
#include "services/balanca/peso_balanca_confirmado.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class BalancaLiveReader;

// The one live weight of the program, as published.
struct BalancaPesoAoVivoEstado {
    double pesoKg = 0.0;  // 0.0 when none
    bool conectada = false;
    bool estavel = false;          // never with a weight of zero
    bool instavelRecente = false;  // the scale flagged a reading unstable less than 2 s ago
    std::optional<QString> mensagem;
    bool operator==(const BalancaPesoAoVivoEstado&) const = default;
};

// Runs one reader of the active scale while at least one holder needs it, feeds every reading
// to the stability tracker and publishes the state, at every reading and status and every
// 200 ms (the verdict changes with time alone). A scale that is not connected is published
// with weight 0, never stable. Never raises an error to its holders.
class BalancaPesoAoVivoHub : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kTickMs = 200;
    static constexpr qint64 kRodadaMs = 100;
    static constexpr qint64 kReconfirmacaoMs = 150;
    static constexpr qint64 kCapturaMinimaMs = 2000;
    static constexpr double kDesvioConfirmacaoKg = 0.01;
    static inline const QString kSemBalanca = QStringLiteral("Nenhuma balanca configurada.");

    explicit BalancaPesoAoVivoHub(QObject* parent = nullptr);
    ~BalancaPesoAoVivoHub() override;

    // The process-wide hub, created on first use.
    static BalancaPesoAoVivoHub& instancia();

    // One hold more; the reader runs from the first hold until the last is released. The active
    // scale is resolved again at every start from idle, so a change takes effect then.
    QCoro::Task<void> reter();
    // One hold less; a release without a hold does nothing.
    QCoro::Task<void> liberar();

    const BalancaPesoAoVivoEstado& estado() const { return m_estado; }
    BalancaPesoEstavelTracker& tracker() { return m_tracker; }
    int retencoes() const { return m_retencoes; }
    bool lendo() const { return m_leitor != nullptr; }
    // The record the running (or last) reader was started with.
    const std::optional<BalancaConfig>& config() const { return m_config; }

    void prepararCapturaMaterial();
    // Waits, in 100 ms rounds and without a time limit, for a weight that is stable, on a
    // connected scale, at least 2 s into the capture and unchanged over a 150 ms recheck. Ends
    // with none once ativa() is false or cancelada() is true.
    QCoro::Task<std::optional<PesoBalancaConfirmado>> aguardarPesoEstavelParaCaptura(
        std::function<bool()> cancelada, std::function<bool()> ativa);

  Q_SIGNALS:
    // Every publication, also one equal to the last.
    void estadoPublicado();

  private:
    QCoro::Task<void> _garantirLeitura();
    QCoro::Task<void> _parar();
    void _iniciarTickEstabilidade();
    void _pararTickEstabilidade();
    void _publicarEstadoAtual(std::optional<QString> mensagem = std::nullopt);
    void _atualizarEstado(BalancaPesoAoVivoEstado estado);
    bool candidatoACaptura() const;

    BalancaPesoAoVivoEstado m_estado;
    BalancaPesoEstavelTracker m_tracker;
    std::unique_ptr<BalancaLiveReader> m_leitor;
    std::optional<BalancaConfig> m_config;
    int m_retencoes = 0;
    bool m_iniciando = false;
    ClockTicker m_timerEstabilidade;
    // What the reader last reported: the tick publishes it, never a guess.
    bool m_conectada = false;
    std::optional<QString> m_mensagem;
};

}  // namespace vk
