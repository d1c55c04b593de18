#pragma once

#include <QDateTime>
#include <QList>

#include <optional>

namespace vk {

// One kept reading of the scale.
struct LeituraBalancaRegistro {
    double pesoKg = 0.0;  // always greater than zero
    QDateTime instante;   // when it was registered
    bool operator==(const LeituraBalancaRegistro&) const = default;
};

// Decides from the recent readings of one scale whether the weight on it has settled. Either
// the scale's own stable flag held for 2 s, or (also for scales that send no flag) at least
// three readings of the last 2 s, with history reaching back 2 s, agreeing within 0.02 kg.
// A recent unstable flag vetoes both for 2 s. Every age reads the process Clock.
class BalancaPesoEstavelTracker {
  public:
    static constexpr qint64 kIdadeMaximaMs = 4000;
    static constexpr qint64 kSustentacaoStMs = 2000;
    static constexpr qint64 kVetoInstavelMs = 2000;
    static constexpr qint64 kJanelaMs = 2000;
    static constexpr int kMinimoLeiturasJanela = 3;
    static constexpr double kVariacaoMaximaKg = 0.02;
    static constexpr double kToleranciaStKg = 0.02;

    // estavel: the scale's flag (true stable, false unstable, none when the line has none).
    void registrarLeitura(std::optional<bool> estavel, double pesoKg);
    void reiniciar();
    // A material capture begins: history and veto are forgotten, the last weight and the run
    // of scale-stable readings are kept.
    void reiniciarCapturaMaterial();

    bool protocoloInstavelRecente() const;
    bool pesoEstavelParaExibicao() const;
    std::optional<double> pesoEstavelKg() const;
    std::optional<double> ultimoPesoKg() const { return m_ultimoPesoKg; }
    std::optional<QDateTime> inicioCapturaEm() const { return m_inicioCapturaEm; }
    // The kept history, oldest first.
    const QList<LeituraBalancaRegistro>& leituras() const { return m_leituras; }

  private:
    void _reset();
    void _podarBuffer(const QDateTime& agora);
    QList<LeituraBalancaRegistro> _leiturasNaJanela(const QDateTime& agora) const;
    bool _estavelPorProtocoloSt(const QDateTime& agora) const;
    bool _janelaEstatisticaOk(const QDateTime& agora) const;
    bool _vetoAtivo(const QDateTime& agora) const;

    QList<LeituraBalancaRegistro> m_leituras;
    std::optional<double> m_ultimoPesoKg;
    std::optional<QDateTime> m_instabilidadeEm;
    std::optional<QDateTime> m_inicioCapturaEm;
    std::optional<double> m_pesoReferenciaSt;
    std::optional<QDateTime> m_stDesde;
};

}  // namespace vk
