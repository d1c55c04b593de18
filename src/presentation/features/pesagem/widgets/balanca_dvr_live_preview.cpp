/*
 * Keeps hidden video views running for up to two recorder channels, panel and platform, so frames
 * can be taken while nothing is on screen. A load runs in steps: active recorder, then its
 * password, then the resolved channels. The three results are stored together, and aplicar()
 * brings the set of views in line with them. Loads start once after construction and again on each
 * profile notification, and a counter lets only the newest one reach the views.
 */
#include "presentation/features/pesagem/widgets/balanca_dvr_live_preview.h"

#include "core/async/guarded_spawn.h"
#include "presentation/features/pesagem/widgets/dvr_stream_view.h"
#include "services/dvr/dvr_preferences.h"

#include <QTimer>
#include <QVBoxLayout>

namespace vk {

BalancaDvrLivePreview::BalancaDvrLivePreview(StreamPlayerFactory players, QWidget* parent)
    : QWidget(parent), m_players(std::move(players)) {
    setObjectName(QStringLiteral("balancaDvrLivePreview"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The streams live in a box that is laid out but never shown: hidden widgets paint
    // nothing and take no input, while their players go on decoding.
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("balancaDvrLiveBox"));
    auto* column = new QVBoxLayout(m_box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_box->hide();
    connect(&BalancaDvrOperacaoSessao::perfilAtivoNotifier(), &BalancaDvrPerfilAtivoNotifier::changed, this,
            [this] { carregar(); });
    // The zero timer puts the first load off until the event loop runs, after the constructor has
    // returned.
    QTimer::singleShot(0, this, [this] { carregar(); });
}

BalancaDvrLivePreview::~BalancaDvrLivePreview() = default;

QList<BalancaDvrLivePreview::Vista> BalancaDvrLivePreview::vistas(const std::optional<DvrConfig>& dvr,
                                                                  const std::optional<QString>& senha,
                                                                  const BalancaDvrCanaisResolvido& canais) {
    // With recorder id "a", panel channel 3 and platform channel 5 this gives "balanca-painel-a-3"
    // and "balanca-plat-a-5". The prefix keeps the keys apart even when both roles use the same
    // channel, which then gets two streams.
    QList<Vista> result;
    if (!dvr || !senha || senha->isEmpty()) return result;
    // A missing channel counts as 0 and is left out just like a stored 0.
    if (canais.canalPainel.value_or(0) >= 1)
        result.append({*canais.canalPainel, QStringLiteral("balanca-painel-") + dvr->id + QLatin1Char('-') +
                                                QString::number(*canais.canalPainel)});
    if (canais.canalPlataforma.value_or(0) >= 1)
        result.append({*canais.canalPlataforma, QStringLiteral("balanca-plat-") + dvr->id + QLatin1Char('-') +
                                                    QString::number(*canais.canalPlataforma)});
    return result;
}

QSize BalancaDvrLivePreview::tamanhoCaixa(int streams) {
    if (streams <= 0) return {0, 0};
    // The gap is counted between streams only: one stream gives a height of 180, two give 2 * 180
    // + 8 = 368.
    return {640, 180 * streams + 8 * (streams - 1)};
}

void BalancaDvrLivePreview::carregar() {
    // Each call takes a new number and its callbacks compare it with the current one. If load 2
    // starts while load 1 is waiting, load 1 finds 2 in m_geracao and drops its answer.
    const quint64 geracao = ++m_geracao;
    spawn(this, DvrPreferences::carregarAtivo(), [this, geracao](const std::optional<DvrConfig>& dvr) {
        if (geracao != m_geracao) return;
        if (dvr) {
            carregarCanais(geracao, *dvr);
            return;
        }
        // Without an active recorder the stored state is emptied, so aplicar() wants no streams
        // and deletes those still running.
        m_dvr.reset();
        m_senha.reset();
        m_canais = {};
        aplicar();
    });
}

void BalancaDvrLivePreview::carregarCanais(quint64 geracao, const DvrConfig& dvr) {
    spawn(this, DvrPreferences::carregarSenha(dvr.id), [this, geracao, dvr](const QString& senha) {
        spawn(this, BalancaDvrOperacaoSessao::resolverCanaisCaptura(),
              [this, geracao, dvr, senha](const BalancaDvrCanaisResolvido& canais) {
                  // A newer load overtook this one: its answer wins.
                  if (geracao != m_geracao) return;
                  // All three values change in one go after the last wait, so aplicar() cannot
                  // pair one load's recorder with another load's channels.
                  m_dvr = dvr;
                  m_senha = senha.isEmpty() ? std::nullopt : std::optional<QString>(senha);
                  m_canais = canais;
                  aplicar();
              });
    });
}

void BalancaDvrLivePreview::aplicar() {
    const QList<Vista> wanted = vistas(m_dvr, m_senha, m_canais);
    QStringList keep;
    for (const Vista& vista : wanted) keep.append(vista.chave);
    // Streams whose identity is gone are released before the new ones start.
    for (const QString& chave : m_views.keys()) {
        if (keep.contains(chave)) continue;
        delete m_views.take(chave);
    }
    auto* column = static_cast<QVBoxLayout*>(m_box->layout());
    for (int i = 0; i < wanted.size(); ++i) {
        const Vista& vista = wanted.at(i);
        DvrStreamView* view = m_views.value(vista.chave);
        // A view whose key is still wanted is kept, so a reload does not restart its stream.
        // Reading *m_dvr needs no check here, because vistas() returns nothing without a recorder.
        if (!view) {
            DvrStreamView::Inputs inputs;
            inputs.config = *m_dvr;
            inputs.canal = vista.canal;
            inputs.senha = m_senha;
            inputs.alturaPadrao = 180;
            inputs.versaoConexao = 0;
            inputs.mostrarSobreposicoes = false;
            inputs.players = m_players;
            view = new DvrStreamView(std::move(inputs), m_box);
            view->setObjectName(vista.chave);
            view->setFixedSize(320, 180);
            m_views.insert(vista.chave, view);
        }
        // Taking the view out and inserting it at i makes the layout follow the wanted order, also
        // for views kept from an earlier load.
        column->removeWidget(view);
        column->insertWidget(i, view);
    }
    m_box->setFixedSize(tamanhoCaixa(static_cast<int>(wanted.size())));
}

}  // namespace vk
