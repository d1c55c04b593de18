/*
 * Fills a quantity field from the scale and keeps track of whether its text came from the scale or
 * from typing. Hub publications run through one handler that copies the status and, if focus, mode
 * and flags allow, writes the live weight. Captures take another path: one waits for the hub to
 * confirm a weight, the other uses the last weight or a short reading of its own. The mode and
 * scale configuration loaded by iniciar gate these paths, so it has to finish first. A shared
 * generation counter tells a pending wait that it has been superseded.
 */
#include "services/balanca/balanca_quantidade_helper.h"

#include "services/balanca/balanca_ativa_resolver.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace vk {

BalancaQuantidadeHelper::BalancaQuantidadeHelper(CampoQuantidade campo,
                                                 std::function<QString(double)> formatarQuantidade,
                                                 BalancaPesoAoVivoHub* hub, ResolverBalanca resolver,
                                                 QObject* parent)
    : QObject(parent),
      m_campo(std::move(campo)),
      m_formatarQuantidade(std::move(formatarQuantidade)),
      m_hub(hub ? hub : &BalancaPesoAoVivoHub::instancia()),
      m_resolver(std::move(resolver)) {
    // Gives m_resolver a target in each case, since iniciar calls it without a check.
    if (!m_resolver) m_resolver = [] { return BalancaAtivaResolver::resolver(); };
}

BalancaQuantidadeHelper::~BalancaQuantidadeHelper() {
    // A capture still waiting holds its own reference to the counter and sees the changed number,
    // although this object is gone by then.
    ++*m_geracaoCaptura;
    QObject::disconnect(m_ouvinte);
}

// The tracker belongs to the hub, so feeding or restarting it from here also changes what other
// users of the same hub see.
BalancaPesoEstavelTracker& BalancaQuantidadeHelper::_tracker() const {
    return m_hub->tracker();
}

// --- Derived values ----------------------------------------------------------------------------

bool BalancaQuantidadeHelper::manualAndScaleCampoVazioAteF6() const {
    // The mode is the one iniciar stored, while the entry style is asked for again on each call.
    return m_modo == SalesQuantityInputMode::manualAndScale &&
           SalesMobileSpecialPreferences::manualAndScaleEntryStyle() ==
               SalesManualAndScaleEntryStyle::emptyUntilF6;
}

bool BalancaQuantidadeHelper::bloqueiaEntradaManual() const {
    switch (m_modo) {
        case SalesQuantityInputMode::scaleOnly:
            return true;
        case SalesQuantityInputMode::manualAndScale:
            return SalesMobileSpecialPreferences::manualAndScaleEntryStyle() ==
                       SalesManualAndScaleEntryStyle::focusLiveScale &&
                   !m_entradaManualLiberada;
        case SalesQuantityInputMode::manual:
            return false;
    }
    // Reached only by a value outside the enumerators handled above.
    return false;
}

bool BalancaQuantidadeHelper::deveTarjaQuantidadeManualNaCaptura() const {
    if (m_modo == SalesQuantityInputMode::manual) return false;
    // After an F6 release the answer is true even while the field is still empty. Otherwise only
    // text that is not blank and was not marked as coming from the scale counts, such as a
    // quantity already in the field.
    if (m_modo == SalesQuantityInputMode::manualAndScale && m_entradaManualLiberada) return true;
    const QString texto = m_campo.texto ? m_campo.texto() : QString();
    return !texto.trimmed().isEmpty() && !m_valorDaBalanca;
}

DecoracaoQuantidade BalancaQuantidadeHelper::decoracaoQuantidade(DecoracaoQuantidade decoracao) const {
    if (m_modo == SalesQuantityInputMode::manual) return decoracao;
    const bool bloqueado = bloqueiaEntradaManual();
    const bool vazioAteF6 = SalesMobileSpecialPreferences::manualAndScaleEntryStyle() ==
                            SalesManualAndScaleEntryStyle::emptyUntilF6;
    // The first match wins, so the capture hint hides the others. In the emptyUntilF6 style the
    // field is not locked, and its hint comes before the one for released typing, so it stays the
    // same after F6.
    if (m_leituraContinuaAtiva) {
        if (m_capturando)
            decoracao.dica = QStringLiteral("Aguardando peso estavel na balanca (2s)...");
        else if (m_campoFocado && bloqueado && m_modo == SalesQuantityInputMode::manualAndScale)
            decoracao.dica = QStringLiteral("Peso da balanca (F6 para entrada manual)");
        else if (m_campoFocado && bloqueado && m_modo == SalesQuantityInputMode::scaleOnly)
            decoracao.dica = QStringLiteral("Peso da balanca (somente leitura)");
        else if (m_campoFocado && !bloqueado && vazioAteF6)
            decoracao.dica = QStringLiteral("Digite ou F6 para peso da balanca");
        else if (m_campoFocado && !bloqueado && m_entradaManualLiberada)
            decoracao.dica = QStringLiteral("Quantidade manual (balanca nao utilizada)");
        else if (!m_campoFocado)
            decoracao.dica = QStringLiteral("Clique em Quantidade para usar o peso atual");
    } else if (!m_config) {
        decoracao.dica = m_mensagem.value_or(QStringLiteral("Balanca nao configurada"));
    } else {
        decoracao.dica = QStringLiteral("Selecione o material para ler a balanca");
    }

    const BalancaPesoAoVivoEstado& estado = m_hub->estado();
    // Shape and colour are decided separately. The shape needs an active reading here, but green
    // needs only the hub's state: a stable 1.2 kg on the hub with no reading started gives an
    // outline in green. During a capture orange wins even over a stable weight.
    const bool preenchido = m_leituraContinuaAtiva && (m_capturando || m_conectada || estado.pesoKg > 0);
    decoracao.icone = preenchido ? BalancaIconeQuantidade::preenchido : BalancaIconeQuantidade::contorno;
    if (m_capturando)
        decoracao.cor = BalancaCorIconeQuantidade::laranja;
    else if (estado.estavel && estado.pesoKg > 0)
        decoracao.cor = BalancaCorIconeQuantidade::verde;
    else if (m_leituraContinuaAtiva)
        decoracao.cor = BalancaCorIconeQuantidade::laranja;
    else
        decoracao.cor = BalancaCorIconeQuantidade::padrao;
    return decoracao;
}

// --- Operations ----------------------------------------------------------------------------------

QCoro::Task<void> BalancaQuantidadeHelper::iniciar(OnMudanca onMudanca) {
    // The form may close during either await below, so this guard is checked after each of them
    // before a member is touched.
    QPointer<BalancaQuantidadeHelper> self(this);
    m_onMudanca = std::move(onMudanca);
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    if (!self) co_return;
    const SalesQuantityInputMode modo = SalesMobileSpecialPreferences::quantityInputMode();
    if (modo == SalesQuantityInputMode::manual) {
        m_modo = SalesQuantityInputMode::manual;
        m_conectada = false;
        m_mensagem.reset();
    } else {
        m_modo = modo;
        // Called through a copy in this coroutine's frame: if the resolver is a coroutine lambda,
        // it reads its captures from the function object, which would die with the helper if the
        // member were used.
        ResolverBalanca resolver = m_resolver;
        std::optional<BalancaConfig> config = co_await resolver();
        if (!self) co_return;
        m_config = std::move(config);
        m_conectada = false;
        m_mensagem = m_config ? kMsgSelecioneMaterial : kMsgSemBalancaPadrao;
    }
    _notificarMudanca();
}

void BalancaQuantidadeHelper::iniciarLeituraContinuaMaterial(Ativo ativo, OnMudanca onMudanca) {
    if (m_modo == SalesQuantityInputMode::manual || !m_config) return;
    m_onMudanca = std::move(onMudanca);
    // Without this, choosing a second material would leave two connections and each publication
    // would be handled twice.
    QObject::disconnect(m_ouvinte);
    m_ativoLeitura = std::move(ativo);
    m_leituraContinuaAtiva = true;
    m_edicaoManual = false;
    m_entradaManualLiberada = false;
    m_valorDaBalanca = false;
    m_ouvinte = connect(m_hub, &BalancaPesoAoVivoHub::estadoPublicado, this, [this] { _aoPublicar(); });
    // Shows the hub's present state at once instead of waiting for the next publication. It must
    // come after the flags above, because the handler returns early while the reading is not
    // active.
    _aoPublicar();
}

void BalancaQuantidadeHelper::_aoPublicar() {
    if (!m_leituraContinuaAtiva || !m_ativoLeitura || !m_ativoLeitura()) return;
    const BalancaPesoAoVivoEstado& estado = m_hub->estado();
    m_conectada = estado.conectada;
    m_mensagem = estado.mensagem;
    // During a capture the status still follows the hub, but the text is left alone so that an
    // unconfirmed weight does not appear in the field.
    if (!m_capturando) _aplicarPesoAoCampoQuantidadeSePermitido();
    _notificarMudanca();
}

// Drops the focus, the F6 release and the origin mark along with the connection, but leaves the
// text and a pending capture as they are; dispose cancels the capture separately.
void BalancaQuantidadeHelper::pararLeituraContinuaMaterial(bool notificar) {
    m_leituraContinuaAtiva = false;
    m_campoFocado = false;
    m_edicaoManual = false;
    m_entradaManualLiberada = false;
    m_valorDaBalanca = false;
    QObject::disconnect(m_ouvinte);
    m_ativoLeitura = {};
    m_conectada = false;
    if (notificar) _notificarMudanca();
}

void BalancaQuantidadeHelper::_aplicarPesoAoCampoQuantidadeSePermitido() {
    if (manualAndScaleCampoVazioAteF6() || m_entradaManualLiberada || !m_campoFocado || m_edicaoManual)
        return;
    // A weight of zero or less empties the field, so the last quantity does not stay there once
    // the scale is cleared.
    const double peso = m_hub->estado().pesoKg;
    if (peso > 0)
        _atualizarCampoQuantidade(peso);
    else
        _escreverCampo(std::nullopt);
}

void BalancaQuantidadeHelper::_escreverCampo(const std::optional<double>& pesoKg) {
    // The flag is up only during the call, so an edit the field reports from inside definirTexto
    // is ignored by registrarEdicaoManualQuantidade and not taken for typing.
    m_atualizandoCampo = true;
    if (m_campo.definirTexto) m_campo.definirTexto(pesoKg ? m_formatarQuantidade(*pesoKg) : QString());
    m_atualizandoCampo = false;
}

void BalancaQuantidadeHelper::_atualizarCampoQuantidade(double pesoKg) {
    _escreverCampo(pesoKg);
    // After an F6 release the text keeps counting as manual, even when the number came from the
    // scale.
    if (!m_entradaManualLiberada) m_valorDaBalanca = true;
}

void BalancaQuantidadeHelper::aoFocarQuantidade() {
    if (m_modo == SalesQuantityInputMode::manual) return;
    m_campoFocado = true;
    if (!m_entradaManualLiberada) {
        // Returning to the field hands it back to the scale: unless F6 released it or the style
        // keeps it empty, the last positive weight replaces typed text without waiting for a
        // publication.
        m_edicaoManual = false;
        if (!manualAndScaleCampoVazioAteF6()) {
            const std::optional<double> ultimo = _tracker().ultimoPesoKg();
            if (ultimo && *ultimo > 0) _atualizarCampoQuantidade(*ultimo);
        }
    }
    _notificarMudanca();
}

void BalancaQuantidadeHelper::aoDesfocarQuantidade() {
    m_campoFocado = false;
}

void BalancaQuantidadeHelper::registrarEdicaoManualQuantidade() {
    // Changes made by the helper itself, or while the field has no focus, are not typing.
    if (m_atualizandoCampo || !m_campoFocado) return;
    m_edicaoManual = true;
    m_valorDaBalanca = false;
}

void BalancaQuantidadeHelper::liberarEntradaManualPorF6() {
    if (m_modo != SalesQuantityInputMode::manualAndScale) return;
    cancelarCapturaMaterial();
    // From here live weights no longer reach the field, until a new continuous reading, its stop
    // or reiniciarParaNovaCaptura takes the release back.
    m_entradaManualLiberada = true;
    m_edicaoManual = false;
    m_valorDaBalanca = false;
    _escreverCampo(std::nullopt);
    _notificarMudanca();
}

QCoro::Task<std::optional<QString>> BalancaQuantidadeHelper::capturarPesoEstavelParaCampo(
    Ativo ativo, OnMudanca onMudanca) {
    if (m_modo != SalesQuantityInputMode::manualAndScale) co_return kMsgCapturaDesativada;
    if (!m_config) co_return kMsgSemBalancaPadrao;
    m_onMudanca = std::move(onMudanca);

    const std::optional<double> ultimo = _tracker().ultimoPesoKg();
    // With a continuous reading running, the last positive weight is taken at once, settled or
    // not; the short reading below is for when there is none.
    if (m_leituraContinuaAtiva && ultimo && *ultimo > 0) {
        _atualizarCampoQuantidade(*ultimo);
        m_edicaoManual = false;
        _notificarMudanca();
        co_return std::nullopt;
    }

    QPointer<BalancaQuantidadeHelper> self(this);
    // Forgets earlier readings, so the weight taken after the wait can only come from readings
    // registered since this point.
    _tracker().reiniciar();
    co_await _lerComPorDuracao(ativo);
    // This check has to come first: members are gone with the helper, while ativo is a parameter
    // and lives in the coroutine's frame.
    if (!self) co_return kMsgLeituraCancelada;
    if (!ativo || !ativo()) co_return kMsgLeituraCancelada;

    // Both attempts end in the last registered weight, so an unsettled one is accepted too. The
    // waiting message is answered only when no reading came or the last one was not above zero.
    std::optional<double> peso = _tracker().pesoEstavelKg();
    if (!peso) {
        const std::optional<double> ultimaLeitura = _tracker().ultimoPesoKg();
        if (ultimaLeitura && *ultimaLeitura > 0) peso = ultimaLeitura;
    }
    if (!peso) co_return kMsgAguardandoPeso;
    _escreverCampo(*peso);
    m_edicaoManual = false;
    m_valorDaBalanca = true;
    _notificarMudanca();
    co_return std::nullopt;
}

QCoro::Task<void> BalancaQuantidadeHelper::_lerComPorDuracao(Ativo ativo) {
    if (!m_config) co_return;
    QPointer<BalancaQuantidadeHelper> self(this);
    const BalancaConfig config = *m_config;
    const auto ainda = [self, ativo] { return self && ativo && ativo(); };

    // A coroutine lambda reads its captures from the closure object, so the closure is a named
    // local that lives in this frame until the awaited session ends.
    auto sessao = [self, ainda, config]() -> QCoro::Task<void> {
        if (ainda()) {
            self->m_conectada = false;
            self->m_mensagem = kMsgAbrindo;
            self->_notificarMudanca();
        }
        BalancaLiveReader::OnPeso onPeso = [self, ainda](double pesoKg, std::optional<bool> estavel) {
            if (!ainda()) return;
            // Registered before the field is written and the form redrawn, so whatever the redraw
            // asks the tracker already includes this reading.
            self->_tracker().registrarLeitura(estavel, pesoKg);
            self->_aplicarPesoAoCampoQuantidadeSePermitido();
            self->_notificarMudanca();
        };
        BalancaLiveReader::OnStatus onStatus = [self, ainda](bool conectada,
                                                             std::optional<QString> mensagem) {
            if (!ainda()) return;
            self->m_conectada = conectada;
            self->m_mensagem = std::move(mensagem);
            self->_notificarMudanca();
        };
        std::exception_ptr falha;
        try {
            co_await BalancaLiveReader::lerPorDuracao(config, kLeituraCurtaMs, std::move(onPeso),
                                                      std::move(onStatus));
        } catch (...) {
            // Held back so that the status below is reset on failure as well, then thrown again
            // for the caller.
            falha = std::current_exception();
        }
        // While a continuous reading is active the status belongs to the hub's publications and is
        // not reset here.
        if (ainda() && !self->m_leituraContinuaAtiva) {
            self->m_conectada = false;
            self->m_mensagem = kMsgSelecioneMaterial;
            self->_notificarMudanca();
        }
        if (falha) std::rethrow_exception(falha);
    };
    co_await BalancaComSessao::exclusiva(sessao);
}

QCoro::Task<bool> BalancaQuantidadeHelper::capturarPesoAoSelecionarMaterial(Ativo ativo,
                                                                            OnMudanca onMudanca) {
    if (m_modo != SalesQuantityInputMode::scaleOnly || m_entradaManualLiberada || !m_config) co_return false;
    // Each capture takes its own number. If a second material is chosen while the first waits, the
    // first holds 1 and the counter is 2, so the first writes nothing when it resumes.
    const quint64 minha = ++*m_geracaoCaptura;
    m_onMudanca = onMudanca;
    // Set before the continuous reading starts, because that start handles the hub's state at once
    // and would otherwise write a live weight into the field just emptied.
    m_capturando = true;
    m_campoFocado = true;
    m_edicaoManual = false;
    _escreverCampo(std::nullopt);
    _notificarMudanca();

    iniciarLeituraContinuaMaterial(ativo, std::move(onMudanca));

    QPointer<BalancaQuantidadeHelper> self(this);
    // What is needed during and after the wait is copied into locals, since the helper may be
    // destroyed meanwhile. The hub is a plain pointer and must outlive the wait.
    std::shared_ptr<quint64> geracao = m_geracaoCaptura;
    std::function<bool()> cancelada = [geracao, minha] { return *geracao != minha; };
    std::function<bool()> ativa = [ativo] { return ativo && ativo(); };
    BalancaPesoAoVivoHub* hub = m_hub;
    hub->prepararCapturaMaterial();
    const std::optional<PesoBalancaConfirmado> confirmado =
        co_await hub->aguardarPesoEstavelParaCaptura(cancelada, ativa);
    if (!self) co_return false;

    if (ativo && ativo() && *geracao == minha) {
        // Ends the hold on live weights: the field counts as focused since the start of the
        // capture, so later publications update it again.
        m_capturando = false;
        const bool escrito = confirmado && confirmado->pesoKg > 0;
        if (escrito) {
            _escreverCampo(confirmado->pesoKg);
            m_valorDaBalanca = true;
        }
        _notificarMudanca();
        co_return escrito;
    }
    // Reached when the form is no longer active or the capture was superseded. In the second case
    // the flag may already belong to a newer capture and must stay.
    if (*geracao == minha) m_capturando = false;
    co_return false;
}

void BalancaQuantidadeHelper::cancelarCapturaMaterial() {
    // Does not end the wait itself; the changed number makes its cancel test true and its result
    // unused.
    ++*m_geracaoCaptura;
    m_capturando = false;
}

// The continuous reading, the focus and the text stay; only the capture and the marks about typing
// and origin start afresh.
void BalancaQuantidadeHelper::reiniciarParaNovaCaptura() {
    cancelarCapturaMaterial();
    m_entradaManualLiberada = false;
    m_edicaoManual = false;
    m_valorDaBalanca = false;
    _notificarMudanca();
}

QCoro::Task<void> BalancaQuantidadeHelper::dispose() {
    // Cleared first so that nothing below can call back into a closing form. There is no await and
    // QCoro tasks start at once, so the work is done when the call returns.
    m_onMudanca = {};
    cancelarCapturaMaterial();
    pararLeituraContinuaMaterial(false);
    co_return;
}

void BalancaQuantidadeHelper::_notificarMudanca() {
    if (m_onMudanca) {
        // A redraw may replace the callback; run a copy.
        const OnMudanca callback = m_onMudanca;
        callback();
    }
}

}  // namespace vk
