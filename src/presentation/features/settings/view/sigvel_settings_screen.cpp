/*
 * Shows the tablets the controller reports as online and lets the user choose which of them this
 * computer prefers. The widget keeps no tablet data itself: buttons, card clicks and F5 call the
 * controller, its stateChanged signal leads to render(), and render() builds the whole page body
 * again from the state. The constructor makes only the fixed parts (app bar, progress bar, scroll
 * area), draws once, and leaves the first load to the event loop. Notices from the controller
 * bypass the state and appear as a snack bar.
 */
#include "presentation/features/settings/view/sigvel_settings_screen.h"

#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/settings/controller/sigvel_settings_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/settings_app_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace sigvel_settings_screen_detail {

constexpr int kAvisoMs = 4000;

// A press on a tablet's card chooses it, like its "Usar" button.
class CardClickFilter : public QObject {
  public:
    // The parent owns the filter, so passing the card itself ties the filter's life to the card
    // that it watches.
    CardClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), m_onClick(std::move(onClick)) {}

  protected:
    // Acts on the release of the left button and returns true, which ends the handling of that
    // event. Other buttons, other events and an empty callback go on to the default handling. The
    // callback may lead to a render() that replaces this very card, which works because the old
    // body is only deleted later.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_onClick) {
            m_onClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_onClick;
};

QFrame* cartao(QWidget* parent, const QString& nome) {
    auto* c = new QFrame(parent);
    c->setObjectName(nome);
    c->setFrameShape(QFrame::StyledPanel);
    return c;
}

// Makes a bold, wrapping label. delta is added to the default point size, so 1 turns a 9 pt font
// into 10 pt, and 0 leaves the size alone.
QLabel* rotuloNegrito(const QString& texto, QWidget* parent, double delta = 0) {
    auto* l = new QLabel(texto, parent);
    QFont f = l->font();
    f.setBold(true);
    if (delta != 0) f.setPointSizeF(f.pointSizeF() + delta);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

// The lighter green is for dark backgrounds and the darker one for light backgrounds, so the check
// mark stands out in both.
QColor verdeConfirmacao(const ResolvedTheme& theme) {
    return theme.brightness == ThemeBrightness::dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32);
}

}  // namespace sigvel_settings_screen_detail

namespace sss_d = sigvel_settings_screen_detail;

SigvelSettingsScreen::SigvelSettingsScreen(QWidget* bell, std::function<void()> close,
                                           CompanyApiOptions sigvel, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sigvelSettingsScreen"));
    // The controller is a child of the screen. The lambdas below and in render() can therefore
    // hold it as a plain pointer, and the connections that use it as context end when it is
    // destroyed.
    m_controller = new SigvelSettingsController(std::move(sigvel), this);

    auto* acoes = new QWidget;
    auto* acoesLayout = new QHBoxLayout(acoes);
    acoesLayout->setContentsMargins(0, 0, 0, 0);
    m_atualizar = new QToolButton(acoes);
    m_atualizar->setObjectName(QStringLiteral("sigvelAtualizar"));
    m_atualizar->setAutoRaise(true);
    setButtonAppIcon(m_atualizar, AppIcon::refresh, QStringLiteral("Atualizar"));
    acoesLayout->addWidget(m_atualizar);
    // Adding the bell to this layout makes it a child of the actions widget. Without a bell the
    // app bar carries the refresh button alone.
    if (bell) acoesLayout->addWidget(bell);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeSettingsAppBar(QStringLiteral("Varkendal Sigvel"), acoes, std::move(close)));

    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("sigvelCarregando"));
    // An empty range makes Qt show a busy indicator, since there is no progress to measure.
    m_progresso->setRange(0, 0);
    m_progresso->setTextVisible(false);
    m_progresso->setFixedWidth(160);
    // The column's items are counted from the app bar: 0 app bar, 1 this stretch, 2 progress bar,
    // 3 scroll area, 4 the last stretch. render() changes items 1 and 4 by number, so adding or
    // moving an item here means changing those numbers too.
    layout->addStretch(1);
    layout->addWidget(m_progresso, 0, Qt::AlignCenter);

    m_area = new PageScrollArea(this);
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_area, 100);
    layout->addStretch(1);

    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut stays active during a load, so it has to check the state itself. The refresh
    // button needs no such check because render() disables it while loading.
    connect(f5, &QShortcut::activated, m_controller, [this] {
        if (!m_controller->state().carregando) m_controller->carregar();
    });
    connect(m_atualizar, &QToolButton::clicked, m_controller, [this] { m_controller->carregar(); });
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    connect(m_controller, &SigvelSettingsController::aviso, this,
            [this](const QString& texto) { SnackBar::show(this, texto, sss_d::kAvisoMs); });
    // Signals only report later changes, so the initial state has to be drawn by hand. This must
    // come after all the fixed widgets exist, because render() uses them without checking.
    render();
    // A zero timer starts the load once control is back in the event loop, after the constructor
    // has returned. With the controller as context, the call is dropped if the screen is destroyed
    // before then.
    QTimer::singleShot(0, m_controller, [c = m_controller] { c->carregar(); });
}

SigvelSettingsScreen::~SigvelSettingsScreen() = default;

// Redraws everything that depends on the state; it runs from the constructor and after each
// stateChanged. Nothing in the body survives a call, so pointers to its widgets must not be kept
// between calls.
void SigvelSettingsScreen::render() {
    const SigvelSettingsState& s = m_controller->state();
    const ResolvedTheme theme = themeOf(this);
    m_atualizar->setEnabled(!s.carregando);
    m_progresso->setVisible(s.carregando);
    m_area->setVisible(!s.carregando);
    // The stretches around the progress bar centre it; the list takes the whole room.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) {
        column->setStretch(1, s.carregando ? 1 : 0);
        column->setStretch(4, s.carregando ? 1 : 0);
    }

    // Each state gets a fresh body. The old one leaves the page at once (nothing finds its
    // rows any more) but is deleted later: a press on one of its rows may be what led here.
    const int rolagem = m_area->verticalScrollBar()->value();
    // takeWidget() hands ownership back, so the old body has to be deleted here. On the first call
    // there is none and the block is skipped.
    if (QWidget* antigo = m_area->takeWidget()) {
        antigo->hide();
        antigo->deleteLater();
    }
    m_corpo = new QWidget;
    m_corpo->setObjectName(QStringLiteral("sigvelCorpo"));
    m_corpoLayout = new QVBoxLayout(m_corpo);
    m_corpoLayout->setContentsMargins(24, 16, 24, 16);
    m_corpoLayout->setSpacing(12);
    // Runs on every way out of the function, including the early return while loading, so the area
    // always receives the new body. It is installed only once filled, and then the scroll position
    // read above is put back, limited to the range the bar has at that moment.
    const auto montar = qScopeGuard([this, rolagem] {
        m_area->setWidget(m_corpo);
        m_area->verticalScrollBar()->setValue(rolagem);
    });
    if (s.carregando) return;

    // The preferred tablet.
    auto* preferido = sss_d::cartao(m_corpo, QStringLiteral("sigvelPreferidoCard"));
    auto* pl = new QVBoxLayout(preferido);
    pl->setContentsMargins(16, 14, 16, 14);
    pl->setSpacing(8);
    pl->addWidget(sss_d::rotuloNegrito(QStringLiteral("Tablet preferido neste computador"), preferido, 1));
    auto* explicacao = new QLabel(
        QStringLiteral(
            "Quando houver mais de um Varkendal Sigvel na mesma empresa, o termo digital e enviado so "
            "para o tablet escolhido aqui. A preferencia vale apenas neste dispositivo Varkendal_."),
        preferido);
    explicacao->setWordWrap(true);
    pl->addWidget(explicacao);
    // This card depends only on the stored preference and not on the list below, so a preferred
    // tablet that is offline still appears here and can be removed.
    if (!s.preferidoUuid) {
        auto* nenhum =
            new QLabel(QStringLiteral("Nenhum tablet selecionado. Com 1 Sigvel online, o sistema usa "
                                      "automaticamente; com 2 ou mais, e preciso escolher."),
                       preferido);
        nenhum->setObjectName(QStringLiteral("sigvelNenhumPreferido"));
        nenhum->setWordWrap(true);
        pl->addWidget(nenhum);
    } else {
        // The identifier can be known without a name; rotulo() then gets an empty name along with
        // the identifier.
        auto* nome = sss_d::rotuloNegrito(
            SigvelSettingsController::rotulo(s.preferidoNome.value_or(QString()), *s.preferidoUuid),
            preferido);
        nome->setObjectName(QStringLiteral("sigvelPreferidoRotulo"));
        pl->addWidget(nome);
        auto* id = new QLabel(*s.preferidoUuid, preferido);
        id->setObjectName(QStringLiteral("sigvelPreferidoId"));
        id->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QFont f = id->font();
        f.setPointSizeF(f.pointSizeF() - 1);
        id->setFont(f);
        id->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.onSurfaceVariant.name()));
        pl->addWidget(id);
        auto* remover = new QPushButton(QStringLiteral("Remover preferencia"), preferido);
        remover->setObjectName(QStringLiteral("sigvelRemoverPreferencia"));
        remover->setEnabled(!s.salvando);
        connect(remover, &QPushButton::clicked, m_controller, [c = m_controller] { c->limparPreferido(); });
        pl->addWidget(remover, 0, Qt::AlignLeft);
    }
    m_corpoLayout->addWidget(preferido);

    auto* titulo = sss_d::rotuloNegrito(QStringLiteral("Tablets online (ultimos 10 min)"), m_corpo, 1);
    titulo->setObjectName(QStringLiteral("sigvelTabletsTitulo"));
    m_corpoLayout->addWidget(titulo);

    // An error does not end the drawing: whatever tablets the state holds are still listed under
    // it, and with none the empty card follows.
    if (s.erro) {
        auto* erro = new QLabel(*s.erro, m_corpo);
        erro->setObjectName(QStringLiteral("sigvelErro"));
        erro->setWordWrap(true);
        erro->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.error.name()));
        m_corpoLayout->addWidget(erro);
    }

    const qreal dpr = devicePixelRatioF();
    if (s.tablets.isEmpty()) {
        auto* vazio = sss_d::cartao(m_corpo, QStringLiteral("sigvelVazioCard"));
        auto* vl = new QHBoxLayout(vazio);
        vl->setContentsMargins(16, 14, 16, 14);
        vl->setSpacing(14);
        auto* icone = new QLabel(vazio);
        icone->setPixmap(
            appIconPixmapNamed(QStringLiteral("devices"), theme.colors.onSurfaceVariant, 28, dpr));
        vl->addWidget(icone, 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->addWidget(sss_d::rotuloNegrito(QStringLiteral("Nenhum Sigvel online"), vazio));
        auto* sub =
            new QLabel(QStringLiteral("Abra o app Varkendal Sigvel no tablet e aguarde alguns segundos, "
                                      "depois toque em Atualizar."),
                       vazio);
        sub->setWordWrap(true);
        textos->addWidget(sub);
        vl->addLayout(textos, 1);
        m_corpoLayout->addWidget(vazio);
    }
    for (const SigvelTablet& tablet : s.tablets) {
        const bool preferidoAqui = m_controller->isPreferido(tablet);
        // All tablet cards share one object name, so the accessible name is what tells them apart.
        auto* card = sss_d::cartao(m_corpo, QStringLiteral("sigvelTabletCard"));
        card->setAccessibleName(SigvelSettingsController::rotulo(tablet.nome, tablet.deviceUuid));
        auto* hl = new QHBoxLayout(card);
        hl->setContentsMargins(16, 12, 16, 12);
        hl->setSpacing(14);
        auto* icone = new QLabel(card);
        icone->setObjectName(preferidoAqui ? QStringLiteral("sigvelIconePreferido")
                                           : QStringLiteral("sigvelIcone"));
        icone->setPixmap(appIconPixmapNamed(
            QStringLiteral("devices"), preferidoAqui ? theme.colors.primary : theme.colors.onSurfaceVariant,
            28, dpr));
        hl->addWidget(icone, 0, Qt::AlignVCenter);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* nome =
            sss_d::rotuloNegrito(SigvelSettingsController::rotulo(tablet.nome, tablet.deviceUuid), card);
        nome->setObjectName(QStringLiteral("sigvelTabletRotulo"));
        textos->addWidget(nome);
        // Only the parts that have a value become lines. A tablet with user "caixa1", no last-seen
        // time and identifier "abc" gives "Usuario: caixa1" and "abc" on two lines, and one with
        // no values gets no label at all.
        QStringList linhas;
        if (!tablet.usuario.isEmpty()) linhas << QStringLiteral("Usuario: ") + tablet.usuario;
        if (!tablet.ultimoVisto.isEmpty()) linhas << QStringLiteral("Visto: ") + tablet.ultimoVisto;
        if (!tablet.deviceUuid.isEmpty()) linhas << tablet.deviceUuid;
        if (!linhas.isEmpty()) {
            auto* sub = new QLabel(linhas.join(QLatin1Char('\n')), card);
            sub->setObjectName(QStringLiteral("sigvelTabletSubtitulo"));
            sub->setWordWrap(true);
            textos->addWidget(sub);
        }
        hl->addLayout(textos, 1);
        if (preferidoAqui) {
            auto* marca = new QLabel(card);
            marca->setObjectName(QStringLiteral("sigvelMarcaPreferido"));
            marca->setToolTip(QStringLiteral("Tablet preferido"));
            marca->setPixmap(appIconPixmap(AppIcon::checkCircle, sss_d::verdeConfirmacao(theme), 24, dpr));
            hl->addWidget(marca, 0, Qt::AlignVCenter);
        } else {
            auto* usar = new QPushButton(QStringLiteral("Usar"), card);
            usar->setObjectName(QStringLiteral("sigvelUsar"));
            usar->setEnabled(!s.salvando);
            // The tablet is captured by copy, because the loop variable refers into the state's
            // list, which may have changed by the time of the click.
            connect(usar, &QPushButton::clicked, m_controller,
                    [c = m_controller, tablet] { c->definirPreferido(tablet); });
            hl->addWidget(usar, 0, Qt::AlignVCenter);
            card->setCursor(Qt::PointingHandCursor);
            // Only the button is disabled during a save, not the card, so the click checks the
            // state when it happens. The preferred tablet's card gets neither filter nor hand
            // cursor, as there is nothing left to choose.
            card->installEventFilter(new sss_d::CardClickFilter(card, [c = m_controller, tablet] {
                if (!c->state().salvando) c->definirPreferido(tablet);
            }));
        }
        m_corpoLayout->addWidget(card);
    }
    // Takes up the spare height so that the cards stay together at the top.
    m_corpoLayout->addStretch(1);
}

}  // namespace vk
