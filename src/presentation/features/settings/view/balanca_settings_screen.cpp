/*
 * Shows the registered scales as a list of cards and keeps it in step with a controller that holds
 * the data. Clicks start the controller's coroutines through spawn; when the controller needs a
 * dialog or a message it calls back through Prompts, and its stateChanged signal leads to
 * render(), which builds the cards anew from the state. Radios, menu entries and cards are tied to
 * the state by list index alone, so an index is checked against the current list before it is
 * used. The constructor builds the widgets, renders once and only then queues the first load.
 */
#include "presentation/features/settings/view/balanca_settings_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "presentation/features/settings/controller/balanca_settings_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/settings_app_bar.h"
#include "presentation/widgets/settings_card_parts.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace vk {

// The controller's way to the user: dialogs and messages appear over the screen, while the
// controller itself knows no widget. It keeps a plain pointer to the screen, which owns it and
// deletes it in its destructor.
class BalancaSettingsScreen::Prompts : public BalancaSettingsPrompts {
  public:
    explicit Prompts(BalancaSettingsScreen* screen) : m_screen(screen) {}
    QCoro::Task<std::optional<BalancaConfig>> abrirCadastro() override {
        return mostrarDialogoCadastroBalanca(m_screen);
    }
    // Not a coroutine itself: it hands on the dialog's task, so `nome` is needed only until the
    // question text is put together.
    QCoro::Task<bool> confirmarRemocao(QString nome) override {
        return showConfirmActionDialog(m_screen, QStringLiteral("Remover balança"),
                                       QStringLiteral("Deseja remover \"") + nome + QStringLiteral("\"?"),
                                       QStringLiteral("Remover"), QStringLiteral("Cancelar"), true);
    }
    void mostrarMensagem(const QString& text) override { SnackBar::show(m_screen, text); }

  private:
    BalancaSettingsScreen* m_screen;
};

BalancaSettingsScreen::BalancaSettingsScreen(QWidget* bell, std::function<void()> onBack, Options options,
                                             QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    namespace parts = settings_card_parts;
    setObjectName(QStringLiteral("balancaSettingsScreen"));
    // Must exist before the controller, which receives it by reference.
    m_prompts = new Prompts(this);
    m_controller = new BalancaSettingsController(*m_prompts, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeSettingsAppBar(QStringLiteral("Balança"), bell, std::move(onBack)));

    // The order in which pages are added matters: the loading page becomes index 0 and the list
    // index 1, the numbers that render() and isShowingLoading() use.
    m_stack = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar;
    // A range of 0 to 0 turns the bar into a busy indicator, since the length of the load is
    // unknown.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(36, 36);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(loading);

    m_scroll = new PageScrollArea;
    m_scroll->setObjectName(QStringLiteral("balancaSettingsList"));
    m_scroll->setProperty("primaryScroll", true);
    // Lets the page follow the width of the viewport, so the word-wrapped texts break into lines
    // instead of asking for sideways scrolling.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    m_list = new QVBoxLayout(page);
    m_list->setContentsMargins(16, 16, 16, 16);
    m_list->setSpacing(12);

    // The empty state shares the list with the header and the cards holder; render() shows either
    // this one or those two, never a mix.
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("balancaEmptyState"));
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(16, 32, 16, 16);
    empty->setSpacing(8);
    auto* emptyIcon = new QLabel;
    emptyIcon->setObjectName(QStringLiteral("balancaEmptyIcon"));
    emptyIcon->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyIcon);
    auto* emptyTitle = new QLabel(QStringLiteral("Nenhuma balança cadastrada"));
    emptyTitle->setProperty("vkText", QStringLiteral("titleMedium"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyTitle);
    auto* emptyText =
        new QLabel(QStringLiteral("Cadastre a balanca (cabo ou rede) e defina a padrao. Por padrão, "
                                  "operações usam pesagem manual até você "
                                  "ativar a balança em funções especiais."));
    emptyText->setProperty("vkText", QStringLiteral("bodyMedium"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    empty->addWidget(emptyText);
    m_list->addWidget(m_empty);

    QVBoxLayout* headerColumn = nullptr;
    auto* header = parts::makeCard(&headerColumn);
    m_header = header;
    auto* headerText = new QLabel(QStringLiteral(
        "Balança padrão usada quando o modo de pesagem nas operações incluir balança (funções especiais)."));
    headerText->setProperty("vkText", QStringLiteral("bodyMedium"));
    headerText->setWordWrap(true);
    headerColumn->addWidget(headerText);
    m_list->addWidget(m_header);

    // The cards get a holder and layout of their own, so that render() can clear them without
    // touching the header, hint and profile section around them.
    m_cardsHolder = new QWidget;
    m_cards = new QVBoxLayout(m_cardsHolder);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(8);
    m_list->addWidget(m_cardsHolder);

    m_list->addWidget(buildHintFuncoesEspeciais());
    // Optional twice over: the function may be unset, and it may return null. It is called once,
    // while the page is built.
    if (m_options.dvrPerfisSection)
        if (QWidget* section = m_options.dvrPerfisSection()) m_list->addWidget(section);
    m_list->addStretch(1);
    m_scroll->setWidget(page);
    m_stack->addWidget(m_scroll);
    column->addWidget(m_stack, 1);

    // Exclusive by default, so picking one radio releases the other. The button ids are list
    // indexes, given in render(). idClicked comes from user clicks and not from setChecked, so
    // rendering the default scale doesn't set it again.
    m_group = new QButtonGroup(this);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        const QList<BalancaConfig>& list = m_controller->state().balancas;
        // The id was given when the cards were last built; one that no longer fits the list is
        // ignored.
        if (index < 0 || index >= list.size()) return;
        spawn(this, m_controller->definirPadrao(list.at(index).id));
    });

    m_add = new QPushButton(QStringLiteral("Adicionar balança"), this);
    m_add->setObjectName(QStringLiteral("adicionarBalanca"));
    m_add->setProperty("vkButton", QStringLiteral("filled"));
    m_add->setMinimumHeight(48);
    m_add->setCursor(Qt::PointingHandCursor);
    const ResolvedTheme theme = themeOf(this);
    m_add->setIcon(appIcon(AppIcon::add, theme.colors.onPrimary, 18));
    emptyIcon->setPixmap(appIconPixmap(AppIcon::scale, theme.colors.onSurfaceVariant, 48, 2.0));
    // Without an argument this adds a scale; editar() passes the one to change.
    connect(m_add, &QPushButton::clicked, this, [this] { spawn(this, m_controller->adicionarOuEditar()); });
    // A band of its own under the list, never over it: at a large scale the list scrolls, and a
    // floating button would lie over the lines beneath it.
    auto* addBar = new QHBoxLayout;
    addBar->setContentsMargins(16, 8, 16, 16);
    addBar->addStretch(1);
    addBar->addWidget(m_add);
    column->addLayout(addBar);

    connect(m_controller, &BalancaSettingsController::stateChanged, this, &BalancaSettingsScreen::render);
    // Brings the widgets in line with the controller's initial state, before any signal has
    // arrived.
    render();
    // Queued, so loading starts from the event loop, after the constructor has returned and the
    // creator has had the chance to place the screen. With `this` as context, the call is dropped
    // if the screen is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->carregar()); }, Qt::QueuedConnection);
}

// The order matters. The controller holds a reference to Prompts, so it has to go first. As a
// child of the screen it would otherwise be deleted by the QObject base destructor, after Prompts
// was already gone.
BalancaSettingsScreen::~BalancaSettingsScreen() {
    delete m_controller;
    m_controller = nullptr;
    delete m_prompts;
}

QWidget* BalancaSettingsScreen::buildHintFuncoesEspeciais() {
    namespace parts = settings_card_parts;
    QVBoxLayout* column = nullptr;
    QFrame* card = parts::makeCard(&column);
    card->setObjectName(QStringLiteral("balancaHintFuncoesEspeciais"));
    parts::addHeading(column, QStringLiteral("Pesagem e fotos do DVR"));
    parts::addNote(
        column, QStringLiteral("Modo manual, balança ou manual+balança e canais do DVR para fotos ficam em "
                               "Configurações > Funções especiais > aba Balança."));
    m_openSpecial = new QPushButton(QStringLiteral("Abrir funções especiais"));
    m_openSpecial->setObjectName(QStringLiteral("abrirFuncoesEspeciais"));
    m_openSpecial->setProperty("vkButton", QStringLiteral("tonal"));
    m_openSpecial->setIcon(appIcon(AppIcon::list, themeOf(this).colors.onSecondaryContainer, 16));
    column->addWidget(m_openSpecial, 0, Qt::AlignLeft);
    connect(m_openSpecial, &QPushButton::clicked, this, [this] {
        // The option is looked up at the click, from the screen's own copy; an empty function
        // makes the click do nothing.
        if (m_options.openSpecialFunctions) m_options.openSpecialFunctions(this);
    });
    return card;
}

bool BalancaSettingsScreen::isShowingLoading() const {
    return m_stack->currentIndex() == 0;
}

// Runs on every state change and rebuilds all cards instead of comparing old and new. Widget
// pointers taken from radios(), subtitles() or menuButtons() are therefore good only until the
// next state change.
void BalancaSettingsScreen::render() {
    const BalancaSettingsState& s = m_controller->state();
    m_stack->setCurrentIndex(s.loading ? 0 : 1);
    m_empty->setVisible(s.balancas.isEmpty());
    m_header->setVisible(!s.balancas.isEmpty());
    m_cardsHolder->setVisible(!s.balancas.isEmpty());

    // The old radios live on until the event loop deletes them. Taken out of the group now, they
    // can't share ids with the new ones or take part in its exclusive choice.
    for (QRadioButton* radio : std::as_const(m_radios)) m_group->removeButton(radio);
    // Deletion is deferred because render() can be reached from a click on one of these very
    // cards; destroying the sender while its signal is still being handled would crash.
    clearLayout(m_cards, ClearedWidgets::deleteLater);
    m_radios.clear();
    m_subtitles.clear();
    m_menus.clear();
    for (int i = 0; i < s.balancas.size(); ++i) {
        const BalancaConfig& balanca = s.balancas.at(i);
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("balancaCard"));
        card->setProperty("vkRole", QStringLiteral("card"));
        card->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 8, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* radio = new QRadioButton(balanca.nome);
        // If no scale has the default's id, all radios stay unchecked.
        radio->setChecked(s.padraoId == balanca.id);
        // The id is the position in the list: with scales A, B and C, a click on C's radio reports
        // 2, and the handler in the constructor makes list.at(2) the default.
        m_group->addButton(radio, i);
        texts->addWidget(radio);
        auto* subtitle = new QLabel(m_controller->subtitulo(balanca));
        subtitle->setProperty("vkText", QStringLiteral("bodySmall"));
        subtitle->setContentsMargins(28, 0, 0, 0);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto* menuButton = new QToolButton;
        menuButton->setObjectName(QStringLiteral("balancaMenu"));
        setButtonAppIcon(menuButton, AppIcon::moreVert, QStringLiteral("Opções"));
        menuButton->setAutoRaise(true);
        // The button has no action of its own, so a press opens the menu at once.
        menuButton->setPopupMode(QToolButton::InstantPopup);
        // setMenu() doesn't take ownership; as a child of the button the menu goes away with its
        // card.
        auto* menu = new QMenu(menuButton);
        menu->setObjectName(QStringLiteral("balancaMenuEntries"));
        QAction* edit = menu->addAction(QStringLiteral("Editar"));
        QAction* remove = menu->addAction(QStringLiteral("Remover"));
        // Captures the index and not `balanca`, which refers into the controller's state and may
        // be gone by the time the menu is used.
        connect(edit, &QAction::triggered, this, [this, i] { editar(i); });
        connect(remove, &QAction::triggered, this, [this, i] { remover(i); });
        menuButton->setMenu(menu);
        row->addWidget(menuButton, 0, Qt::AlignVCenter);
        m_cards->addWidget(card);
        m_radios.append(radio);
        m_subtitles.append(subtitle);
        m_menus.append(menuButton);
    }
}

// Public as well as called by the menus, so the index is checked here: with two scales 0 and 1 go
// on, while -1 and 2 do nothing.
void BalancaSettingsScreen::editar(int index) {
    const QList<BalancaConfig>& list = m_controller->state().balancas;
    if (index < 0 || index >= list.size()) return;
    spawn(this, m_controller->adicionarOuEditar(list.at(index)));
}

void BalancaSettingsScreen::remover(int index) {
    const QList<BalancaConfig>& list = m_controller->state().balancas;
    if (index < 0 || index >= list.size()) return;
    spawn(this, m_controller->remover(list.at(index)));
}

}  // namespace vk
