/*
 * Judges whether the weight on a scale has settled, from readings pushed in one at a time. A
 * reading updates the history, the time of the last unstable flag and the run of flagged-stable
 * weights. The questions only compare these with the current clock time, so an answer can change
 * while no reading arrives. Old readings are dropped only when a new one is registered, so the
 * window is filtered by age again at each question.
 */
#include "services/balanca/balanca_peso_estavel.h"

#include "core/time/clock.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

qint64 idadeMs(const QDateTime& desde, const QDateTime& agora) {
    return desde.msecsTo(agora);
}

}  // namespace

void BalancaPesoEstavelTracker::_reset() {
    m_ultimoPesoKg.reset();
    m_instabilidadeEm.reset();
    m_leituras.clear();
}

// Relies on readings being appended in time order: those before the first young enough one go, or
// the whole list when none is.
void BalancaPesoEstavelTracker::_podarBuffer(const QDateTime& agora) {
    // A reading exactly at the age limit stays.
    const auto velhas = std::find_if(
        m_leituras.cbegin(), m_leituras.cend(),
        [&](const LeituraBalancaRegistro& l) { return idadeMs(l.instante, agora) <= kIdadeMaximaMs; });
    m_leituras.erase(m_leituras.cbegin(), velhas);
}

void BalancaPesoEstavelTracker::registrarLeitura(std::optional<bool> estavel, double pesoKg) {
    const QDateTime agora = Clock::instance().now();
    _podarBuffer(agora);
    // Written as a negation so that NaN lands here along with zero and negative weights.
    // Everything but the capture start is forgotten, the veto included.
    if (!(pesoKg > 0.0)) {
        m_pesoReferenciaSt.reset();
        m_stDesde.reset();
        _reset();
        return;
    }
    if (estavel.has_value()) {
        if (!*estavel) {
            m_instabilidadeEm = agora;
            m_pesoReferenciaSt.reset();
            m_stDesde.reset();
        } else if (!m_pesoReferenciaSt || std::abs(pesoKg - *m_pesoReferenciaSt) > kToleranciaStKg) {
            // The reference stays at the first weight of the run, so slow drift ends it too: after
            // 1.00 and 1.01, a 1.03 is 0.03 away from 1.00 and restarts the two seconds.
            m_pesoReferenciaSt = pesoKg;
            m_stDesde = agora;
        } else if (!m_stDesde) {
            m_stDesde = agora;
        }
    }
    m_ultimoPesoKg = pesoKg;
    m_leituras.append(LeituraBalancaRegistro{pesoKg, agora});
}

void BalancaPesoEstavelTracker::reiniciar() {
    _reset();
    m_inicioCapturaEm.reset();
    m_pesoReferenciaSt.reset();
    m_stDesde.reset();
}

void BalancaPesoEstavelTracker::reiniciarCapturaMaterial() {
    m_leituras.clear();
    m_instabilidadeEm.reset();
    m_inicioCapturaEm = Clock::instance().now();
}

bool BalancaPesoEstavelTracker::_vetoAtivo(const QDateTime& agora) const {
    return m_instabilidadeEm && idadeMs(*m_instabilidadeEm, agora) < kVetoInstavelMs;
}

bool BalancaPesoEstavelTracker::protocoloInstavelRecente() const {
    return _vetoAtivo(Clock::instance().now());
}

bool BalancaPesoEstavelTracker::_estavelPorProtocoloSt(const QDateTime& agora) const {
    return m_pesoReferenciaSt && *m_pesoReferenciaSt > 0.0 && m_stDesde &&
           idadeMs(*m_stDesde, agora) >= kSustentacaoStMs;
}

QList<LeituraBalancaRegistro> BalancaPesoEstavelTracker::_leiturasNaJanela(const QDateTime& agora) const {
    QList<LeituraBalancaRegistro> janela;
    for (const LeituraBalancaRegistro& l : m_leituras)
        if (l.pesoKg > 0.0 && idadeMs(l.instante, agora) <= kJanelaMs) janela.append(l);
    return janela;
}

bool BalancaPesoEstavelTracker::_janelaEstatisticaOk(const QDateTime& agora) const {
    if (_vetoAtivo(agora)) return false;
    // Readings at 0, 700, 1400 and 2100 ms, asked at 2100: three lie in the window and the oldest
    // is 2100 ms old, so both checks below pass.
    const QList<LeituraBalancaRegistro> janela = _leiturasNaJanela(agora);
    if (janela.size() < kMinimoLeiturasJanela) return false;
    // The history must reach back over the whole window, or a fresh start would pass.
    if (m_leituras.isEmpty() || idadeMs(m_leituras.first().instante, agora) < kJanelaMs) return false;
    double menor = janela.first().pesoKg;
    double maior = menor;
    for (const LeituraBalancaRegistro& l : janela) {
        menor = std::min(menor, l.pesoKg);
        maior = std::max(maior, l.pesoKg);
    }
    return maior - menor <= kVariacaoMaximaKg && maior > 0.0;
}

bool BalancaPesoEstavelTracker::pesoEstavelParaExibicao() const {
    const QDateTime agora = Clock::instance().now();
    if (_vetoAtivo(agora)) return false;
    if (!m_ultimoPesoKg || !(*m_ultimoPesoKg > 0.0)) return false;
    if (_estavelPorProtocoloSt(agora)) return true;
    return _janelaEstatisticaOk(agora);
}

std::optional<double> BalancaPesoEstavelTracker::pesoEstavelKg() const {
    // The answer is the last weight itself, not a mean of the window.
    if (pesoEstavelParaExibicao()) return m_ultimoPesoKg;
    return std::nullopt;
}

}  // namespace vk
