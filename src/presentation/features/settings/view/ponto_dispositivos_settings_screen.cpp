#include "presentation/features/settings/view/ponto_dispositivos_settings_screen.h"
#include "core/async/owned_task.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "presentation/features/settings/controller/ponto_dispositivos_controllers.h"
#include "presentation/features/settings/widgets/dialogo_cadastro_ponto.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/settings_app_bar.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace ponto_dispositivos_screen_detail {

constexpr int kAvisoMs = 4000;

QLabel* titulo(const QString& texto, QWidget* parent, int delta = 2) {
    auto* l = new QLabel(texto, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + delta);
    l->setFont(f);
    return l;
}

}  // namespace ponto_dispositivos_screen_detail

namespace pds_d = ponto_dispositivos_screen_detail;

PontoDispositivosSettingsScreen::PontoDispositivosSettingsScreen(SalesTimeClockOps& dataSource, QWidget* bell,
                                                                 std::function<void()> close,
                                                                 PontoTcpService::OpcoesBusca busca,
                                                                 QWidget* parent)
    : QWidget(parent),
      m_service(std::make_unique<PontoDispositivoService>(dataSource)),
      m_busca(std::move(busca)) {
    setObjectName(QStringLiteral("pontoDispositivosScreen"));
    m_controller = new PontoDispositivosController(*m_service, this);

    // The app bar's actions: "Testar todos" beside the bell.
    auto* acoes = new QWidget;
    auto* acoesLayout = new QHBoxLayout(acoes);
    acoesLayout->setContentsMargins(0, 0, 0, 0);
    m_testarTodos = new QToolButton(acoes);
    m_testarTodos->setObjectName(QStringLiteral("pontoTestarTodos"));
    m_testarTodos->setAutoRaise(true);
    setButtonAppIcon(m_testarTodos, AppIcon::refresh, QStringLiteral("Testar todos"));
    acoesLayout->addWidget(m_testarTodos);
    if (bell) acoesLayout->addWidget(bell);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeSettingsAppBar(QStringLiteral("Dispositivos de ponto"), acoes, std::move(close)));

    auto* area = new PageScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    m_corpo = new QWidget(area);
    m_corpo->setObjectName(QStringLiteral("pontoDispositivosCorpo"));
    m_corpoLayout = new QVBoxLayout(m_corpo);
    m_corpoLayout->setContentsMargins(24, 16, 24, 16);
    m_corpoLayout->setSpacing(10);
    area->setWidget(m_corpo);
    layout->addWidget(area, 1);

    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(24, 8, 24, 16);
    rodape->addStretch(1);
    auto* adicionar = new QPushButton(QStringLiteral("Adicionar dispositivo"), this);
    adicionar->setObjectName(QStringLiteral("pontoAdicionar"));
    adicionar->setDefault(true);
    setButtonAppIcon(adicionar, AppIcon::add, QString());
    adicionar->setText(QStringLiteral("Adicionar dispositivo"));
    rodape->addWidget(adicionar);
    layout->addLayout(rodape);

    connect(m_testarTodos, &QToolButton::clicked, m_controller, [this] { m_controller->testarTodos(); });
    connect(adicionar, &QPushButton::clicked, this, [this] { adicionarOuEditar(nullptr); });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    connect(m_controller, &PontoDispositivosController::aviso, this,
            [this](const QString& texto) { SnackBar::show(this, texto, pds_d::kAvisoMs); });
    render();
    // Loads once the page is set up, not inside its construction.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->carregar(); });
}

PontoDispositivosSettingsScreen::~PontoDispositivosSettingsScreen() {
    // The controller's pending answers are dropped with it, before the service goes.
    delete m_controller;
    m_controller = nullptr;
}

void PontoDispositivosSettingsScreen::render() {
    const PontoDispositivosState& s = m_controller->state();
    m_testarTodos->setVisible(!s.carregando && !s.dispositivos.isEmpty());
    m_testarTodos->setEnabled(!s.testando);
    m_testarTodos->setToolTip(s.testando ? QStringLiteral("Testando...") : QStringLiteral("Testar todos"));

    for (QWidget* w : m_corpo->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->deleteLater();
    }
    clearLayout(m_corpoLayout, ClearedWidgets::keep);

    if (s.carregando) {
        auto* l = new QLabel(QStringLiteral("Carregando..."), m_corpo);
        l->setObjectName(QStringLiteral("pontoCarregando"));
        l->setAlignment(Qt::AlignCenter);
        m_corpoLayout->addWidget(l, 1);
        return;
    }
    if (s.dispositivos.isEmpty()) {
        m_corpoLayout->addStretch(1);
        auto* icone = new QLabel(m_corpo);
        icone->setPixmap(appIconPixmap(AppIcon::badge, palette().color(QPalette::PlaceholderText), 56,
                                       devicePixelRatioF()));
        icone->setAlignment(Qt::AlignCenter);
        m_corpoLayout->addWidget(icone);
        auto* t = pds_d::titulo(QStringLiteral("Nenhum dispositivo de ponto"), m_corpo);
        t->setObjectName(QStringLiteral("pontoVazioTitulo"));
        t->setAlignment(Qt::AlignCenter);
        m_corpoLayout->addWidget(t);
        auto* texto =
            new QLabel(QStringLiteral("Cadastre o ponto facial Evo (rede, porta 3000) para monitorar "
                                      "horários na aba Controle de Ponto do RH."),
                       m_corpo);
        texto->setWordWrap(true);
        texto->setAlignment(Qt::AlignCenter);
        m_corpoLayout->addWidget(texto);
        m_corpoLayout->addStretch(2);
        return;
    }

    auto* aviso = new QFrame(m_corpo);
    aviso->setObjectName(QStringLiteral("pontoAvisoCard"));
    aviso->setFrameShape(QFrame::StyledPanel);
    auto* avisoLayout = new QVBoxLayout(aviso);
    // The factory integration password is a setting, never printed on screen.
    auto* avisoTexto =
        new QLabel(QStringLiteral("Dispositivos Evo / Henry na rede local (porta 3000). Credenciais "
                                  "padrão Evo: usuário izttxmta e a senha de fábrica. O padrão é "
                                  "usado na aba Controle de Ponto."),
                   aviso);
    avisoTexto->setWordWrap(true);
    avisoLayout->addWidget(avisoTexto);
    m_corpoLayout->addWidget(aviso);

    auto* grupo = new QButtonGroup(m_corpo);
    for (const PontoDispositivoConfig& d : s.dispositivos) {
        auto* cartao = new QFrame(m_corpo);
        cartao->setObjectName(QStringLiteral("pontoDispositivoCard"));
        cartao->setFrameShape(QFrame::StyledPanel);
        auto* hl = new QHBoxLayout(cartao);
        auto* radio = new QRadioButton(cartao);
        radio->setObjectName(QStringLiteral("pontoPadraoRadio"));
        radio->setAccessibleName(d.nome);
        radio->setChecked(s.ativoId && *s.ativoId == d.id);
        grupo->addButton(radio);
        hl->addWidget(radio);
        auto* textos = new QVBoxLayout;
        auto* nome = pds_d::titulo(d.nome, cartao, 1);
        nome->setObjectName(QStringLiteral("pontoDispositivoNome"));
        textos->addWidget(nome);
        auto* sub = new QLabel(m_controller->subtitulo(d), cartao);
        sub->setObjectName(QStringLiteral("pontoDispositivoSubtitulo"));
        sub->setWordWrap(true);
        textos->addWidget(sub);
        hl->addLayout(textos, 1);
        auto* menuBotao = new QToolButton(cartao);
        menuBotao->setObjectName(QStringLiteral("pontoDispositivoMenu"));
        menuBotao->setAutoRaise(true);
        menuBotao->setPopupMode(QToolButton::InstantPopup);
        setButtonAppIcon(menuBotao, AppIcon::moreVert, QStringLiteral("Opções"));
        auto* menu = new QMenu(menuBotao);
        menu->setObjectName(QStringLiteral("pontoDispositivoMenuLista"));
        menu->addAction(QStringLiteral("Testar conexão"), m_controller,
                        [c = m_controller, d] { c->testarUm(d); });
        menu->addAction(QStringLiteral("Testar autenticação"), m_controller,
                        [c = m_controller, d] { c->testarAuth(d); });
        menu->addAction(QStringLiteral("Editar"), this, [this, d] { adicionarOuEditar(&d); });
        menu->addAction(QStringLiteral("Remover"), this, [this, d] { remover(d); });
        menuBotao->setMenu(menu);
        hl->addWidget(menuBotao);
        connect(radio, &QRadioButton::toggled, m_controller, [c = m_controller, d](bool on) {
            if (on) c->definirPadrao(d);
        });
        m_corpoLayout->addWidget(cartao);
    }
    m_corpoLayout->addStretch(1);
}

namespace ponto_dispositivos_screen_detail {

OwnedTask<std::optional<PontoDispositivoConfig>> abrirCadastro(
    QWidget* context, std::optional<PontoDispositivoConfig> existente, PontoDispositivoService* service,
    PontoTcpService::OpcoesBusca busca) {
    co_return co_await mostrarDialogoCadastroPonto(context, std::move(existente), *service, std::move(busca));
}

}  // namespace ponto_dispositivos_screen_detail

void PontoDispositivosSettingsScreen::adicionarOuEditar(const PontoDispositivoConfig* existente) {
    std::optional<PontoDispositivoConfig> e;
    if (existente) e = *existente;
    spawn(this, pds_d::abrirCadastro(this, std::move(e), m_service.get(), m_busca),
          [this](std::optional<PontoDispositivoConfig> salvo) {
              m_controller->carregar([this, salvo] {
                  if (salvo)
                      SnackBar::show(
                          this, QStringLiteral("Dispositivo \"") + salvo->nome + QStringLiteral("\" salvo."),
                          pds_d::kAvisoMs);
              });
          });
}

void PontoDispositivosSettingsScreen::remover(const PontoDispositivoConfig& device) {
    spawn(this,
          // A removal, as the scale's: drawn as one, and Enter does not take it.
          showConfirmActionDialog(this, QStringLiteral("Remover dispositivo"),
                                  QStringLiteral("Deseja remover \"") + device.nome + QStringLiteral("\"?"),
                                  QStringLiteral("Remover"), QStringLiteral("Cancelar"), true),
          [this, device](bool sim) {
              if (sim) m_controller->remover(device);
          });
}

}  // namespace vk
