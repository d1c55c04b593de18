#include "services/balanca/balanca_peso_ao_vivo_hub.h"

#include "services/balanca/balanca_ativa_resolver.h"
#include "services/balanca/balanca_live_reader_io.h"

#include <cmath>
#include <utility>

namespace vk {

BalancaPesoAoVivoHub::BalancaPesoAoVivoHub(QObject* parent) : QObject(parent) {}

BalancaPesoAoVivoHub::~BalancaPesoAoVivoHub() {
    m_timerEstabilidade.stop();
}

BalancaPesoAoVivoHub& BalancaPesoAoVivoHub::instancia() {
    // Lives as long as the process; never destroyed after the application object.
    static BalancaPesoAoVivoHub* hub = new BalancaPesoAoVivoHub();
    return *hub;
}

QCoro::Task<void> BalancaPesoAoVivoHub::reter() {
    ++m_retencoes;
    co_await _garantirLeitura();
}

QCoro::Task<void> BalancaPesoAoVivoHub::liberar() {
    if (m_retencoes <= 0) co_return;
    --m_retencoes;
    if (m_retencoes == 0) co_await _parar();
}

QCoro::Task<void> BalancaPesoAoVivoHub::_garantirLeitura() {
    // A hold taken while the reader runs, or while it is being started, changes only the count.
    if (m_leitor || m_iniciando) co_return;
    m_iniciando = true;
    std::optional<BalancaConfig> config = m_config;
    try {
        config = co_await BalancaAtivaResolver::resolver();
    } catch (...) {
        // The store could not be read: the last scale used, if any, is still the best guess.
    }
    m_iniciando = false;
    if (m_retencoes == 0 || m_leitor) co_return;
    m_config = config;
    if (!m_config) {
        m_conectada = false;
        m_mensagem = kSemBalanca;
        _atualizarEstado(BalancaPesoAoVivoEstado{0.0, false, false, false, kSemBalanca});
        co_return;
    }

    m_tracker.reiniciar();
    m_conectada = false;
    m_mensagem.reset();
    auto leitor = std::make_unique<BalancaLiveReader>(
        [this](double peso, std::optional<bool> estavel) {
            m_tracker.registrarLeitura(estavel, peso);
            _publicarEstadoAtual(m_mensagem);
        },
        [this](bool conectada, std::optional<QString> mensagem) {
            m_conectada = conectada;
            m_mensagem = mensagem;
            if (!conectada) m_tracker.reiniciar();
            _publicarEstadoAtual(std::move(mensagem));
        });
    // Kept before it starts, so a second hold arriving meanwhile creates no second reader.
    BalancaLiveReader* atual = leitor.get();
    m_leitor = std::move(leitor);
    co_await atual->iniciar(*m_config);
    if (m_leitor.get() != atual) co_return;
    _iniciarTickEstabilidade();
}

QCoro::Task<void> BalancaPesoAoVivoHub::_parar() {
    _pararTickEstabilidade();
    std::unique_ptr<BalancaLiveReader> leitor = std::move(m_leitor);
    if (leitor) {
        co_await leitor->parar();
        // It may be stopping from inside one of its own reports.
        leitor.release()->deleteLater();
    }
    m_tracker.reiniciar();
    m_conectada = false;
    m_mensagem.reset();
    _atualizarEstado(BalancaPesoAoVivoEstado{});
}

void BalancaPesoAoVivoHub::_iniciarTickEstabilidade() {
    m_timerEstabilidade.start(Clock::instance(), kTickMs, [this] {
        if (m_leitor) _publicarEstadoAtual(m_mensagem);
    });
}

void BalancaPesoAoVivoHub::_pararTickEstabilidade() {
    m_timerEstabilidade.stop();
}

void BalancaPesoAoVivoHub::_publicarEstadoAtual(std::optional<QString> mensagem) {
    if (!m_conectada) {
        // A scale that went away shows nothing it read before.
        _atualizarEstado(BalancaPesoAoVivoEstado{0.0, false, false, false, std::move(mensagem)});
        return;
    }
    const double peso = m_tracker.ultimoPesoKg().value_or(0.0);
    const bool estavel = peso > 0.0 && m_tracker.pesoEstavelParaExibicao();
    _atualizarEstado(BalancaPesoAoVivoEstado{peso, true, estavel, m_tracker.protocoloInstavelRecente(),
                                             std::move(mensagem)});
}

void BalancaPesoAoVivoHub::_atualizarEstado(BalancaPesoAoVivoEstado estado) {
    m_estado = std::move(estado);
    Q_EMIT estadoPublicado();
}

void BalancaPesoAoVivoHub::prepararCapturaMaterial() {
    m_tracker.reiniciarCapturaMaterial();
    _publicarEstadoAtual(m_mensagem);
}

bool BalancaPesoAoVivoHub::candidatoACaptura() const {
    if (!m_conectada || !m_tracker.pesoEstavelParaExibicao()) return false;
    const std::optional<QDateTime> inicio = m_tracker.inicioCapturaEm();
    return !inicio || inicio->msecsTo(Clock::instance().now()) >= kCapturaMinimaMs;
}

QCoro::Task<std::optional<PesoBalancaConfirmado>> BalancaPesoAoVivoHub::aguardarPesoEstavelParaCaptura(
    std::function<bool()> cancelada, std::function<bool()> ativa) {
    Clock& clock = Clock::instance();
    for (;;) {
        if (!ativa() || cancelada()) co_return std::nullopt;
        const double w1 = m_tracker.ultimoPesoKg().value_or(0.0);
        if (candidatoACaptura() && w1 > 0.0) {
            co_await clock.sleep(kReconfirmacaoMs);
            if (ativa() && !cancelada() && candidatoACaptura()) {
                const double w2 = m_tracker.ultimoPesoKg().value_or(0.0);
                // The weight moved during the recheck: judge it again at once.
                if (std::abs(w2 - w1) > kDesvioConfirmacaoKg) continue;
                _publicarEstadoAtual(m_mensagem);
                co_return PesoBalancaConfirmado{w2};
            }
        }
        co_await clock.sleep(kRodadaMs);
    }
}

}  // namespace vk
