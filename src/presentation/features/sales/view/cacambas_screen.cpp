/*
 * Builds the skips screen twice over, as a wide layout with tabs and a narrow one with tiles and
 * bottom panels, and shows one of them according to the width. The constructor creates the
 * controller, builds both layouts, connects the signals and only then asks for the first reload,
 * because the update step writes to widgets of both layouts without testing them. After that, data
 * flows one way: a button or menu entry calls the controller or one of the injected service
 * functions, the controller changes its state and signals, and the counts, enabled flags and
 * progress bars are written again from that state. Tab bodies and open panels take their lists
 * from the same two builder methods, which fall back to an empty face when no service is set. The
 * free functions at the top make the dialog, button and list pieces that give the skips dialogs
 * and cards one look.
 */
#include "presentation/features/sales/view/cacambas_screen.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/widgets/clear_layout.h"

#include "core/theme/contrast.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/widgets/vertical_scroll.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/tab_reset_on_activate.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace cacambas_screen_detail {

// The bright orange and the green below tint only the tab icons here; filled buttons take the
// darker shade because they carry text.
const QColor kLaranja = QColor::fromRgba(0xFFFF6D00);
// Filled buttons carry white text: a deep orange keeps it readable.
const QColor kLaranjaBotao = QColor::fromRgba(0xFFBF360C);
const QColor kVerde = QColor::fromRgba(0xFF388E3C);

// Each gradient is used by both the wide card and the narrow tile of the same figure, so a colour
// changed here changes in both layouts.
QList<QColor> gradienteAlocadas() {
    return {QColor::fromRgba(0xFFFF9800), QColor::fromRgba(0xFFE65100)};
}
QList<QColor> gradienteFinalizadas() {
    return {QColor::fromRgba(0xFF66BB6A), QColor::fromRgba(0xFF2E7D32)};
}
QList<QColor> gradienteCadastradas() {
    return {QColor::fromRgba(0xFF42A5F5), QColor::fromRgba(0xFF1565C0)};
}

// Makes one key-figure card. It starts at "0" and is given its real count by refresh(). An empty
// onTap is passed for cards that only show a figure. Height follows compact: 96 when true, 110
// when false.
FinanceGradientKpiCard* card(const QString& title, const QList<QColor>& gradient, const QString& icon,
                             std::function<void()> onTap, bool compact, QWidget* parent) {
    FinanceGradientKpiCard::Options options;
    options.title = title;
    options.value = QStringLiteral("0");
    options.gradient = gradient;
    options.icon = icon;
    options.onTap = std::move(onTap);
    options.compact = compact;
    options.height = compact ? 96 : 110;
    return new FinanceGradientKpiCard(std::move(options), parent);
}

// Wraps a page in a frameless scroll area that takes ownership of inner and stretches it to the
// viewport's width. The area itself has no parent yet; the layout it is added to gives it one.
QScrollArea* scrollOf(QWidget* inner) {
    auto* scroll = new PageScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    scroll->viewport()->setAutoFillBackground(false);
    // This has to come after setWidget(), which turns the widget's background filling on; set
    // earlier, it would be undone and the screen's background would be covered.
    inner->setAutoFillBackground(false);
    return scroll;
}

// Makes the thin bar that tells a running reload. It starts explicitly hidden, so showing its
// parent does not bring it up; refresh() shows and hides it.
QProgressBar* barraProgresso(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // An equal minimum and maximum of 0 puts QProgressBar in its busy mode, which moves without a
    // percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    bar->setObjectName(QStringLiteral("cacambasProgresso"));
    bar->hide();
    return bar;
}

// A dialog's scrolling fields, which ask for the height they need (a plain scroll area asks for
// no more than a few lines).
class CorpoRolavel : public VerticalScroll {
  public:
    CorpoRolavel(QWidget* content, const QString& name) : VerticalScroll(content, name, nullptr) {}
    QSize sizeHint() const override {
        // The width stays the base class's; only the height is replaced by what the content asks
        // for plus the frame above and below. With content of 400 and a frame of 1, the hint is
        // 402. Without a content widget the base hint is kept whole.
        QSize hint = VerticalScroll::sizeHint();
        if (const QWidget* content = widget())
            hint.setHeight(content->sizeHint().height() + 2 * frameWidth());
        return hint;
    }
};

}  // namespace cacambas_screen_detail

// ---- Shared pieces ---------------------------------------------------------------------------

void embrulharTemaDialogo(QWidget* context, QDialog* dialog) {
    // The palette comes from context, or from the dialog itself when context is null. The panel's
    // lightness (0 to 255) then picks the error red: a panel of #202020 has 32, below 128, and
    // gets the light red; a white one has 255 and gets the dialogs' own.
    const FinancePalette p = financePaletteOf(context ? context : dialog);
    // The dialogs' dark red cannot be read on the dark look's panels: a light red there.
    const QColor erro = p.panel.lightness() < 128 ? QColor(0xff8a80) : VarkenDialog::errorColor();
    // The fields' outline reads against the panel (3:1), so a field shows where it is.
    const QColor fieldBorder = readableOn(p.border, p.panel, 3.0);
    // Every selector below starts from this object name, so the call replaces any name the dialog
    // had, and renaming the dialog afterwards would drop the whole look. Labels are told apart by
    // their "papel" property: "titulo", "rotulo" or "erro".
    dialog->setObjectName(QStringLiteral("cacambasDialogo"));
    // The placeholders are filled by position in one arg() call: 1 panel, 2 field outline, 3 text,
    // 4 secondary text, 5 raised surface, 6 error, 7 accent. A new colour goes at the end of both
    // the numbering and the argument list, or the later ones shift.
    dialog->setStyleSheet(
        QStringLiteral(
            "QDialog#cacambasDialogo { background: %1; border: 1px solid %2; }"
            "QDialog#cacambasDialogo QLabel { color: %3; }"
            "QDialog#cacambasDialogo QLabel[papel=\"titulo\"] { font-size: 18px; font-weight: 800; }"
            "QDialog#cacambasDialogo QLabel[papel=\"rotulo\"] { color: %4; }"
            "QDialog#cacambasDialogo QLabel[papel=\"erro\"] { color: %6; font-weight: 600; }"
            // A field one can type in stands on the panel's own surface; the grey of a raised
            // track is kept for a field that is off.
            "QDialog#cacambasDialogo QLineEdit, QDialog#cacambasDialogo QComboBox {"
            " background: %1; color: %3; border: 1px solid %2; border-radius: 6px; padding: 6px; }"
            "QDialog#cacambasDialogo QLineEdit:disabled, QDialog#cacambasDialogo QComboBox:disabled {"
            " background: %5; color: %4; }"
            "QDialog#cacambasDialogo QLineEdit:focus, QDialog#cacambasDialogo QComboBox:focus {"
            " border: 2px solid %7; }")
            .arg(p.panel.name(), fieldBorder.name(), p.text.name(), p.textSecondary.name(), p.raised.name(),
                 erro.name(), p.accent.name()));
}

// The button is returned without a parent and without a click handler; the caller adds it to a
// layout and connects it.
QPushButton* botaoPrimarioCacambas(const QString& text) {
    auto* button = new QPushButton(text);
    // As the dialog's default button it answers Enter, so a dialog should hold just one of these.
    button->setDefault(true);
    // The focus rule is given a padding 2 px smaller on each side than the normal one (8 to 6, 18
    // to 16), which leaves room for a ring without the button growing.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #BF360C; color: white; border-radius: 6px;"
                       " padding: 8px 18px; font-weight: 700; }"
                       "QPushButton:disabled { background: #9E9E9E; }") +
        focusRingRule(QStringLiteral("QPushButton"), QApplication::palette().color(QPalette::Window),
                      QColor(0xBF, 0x36, 0x0C), QStringLiteral("6px 16px"), 6));
    return button;
}

// Call it after the title is added to column and before the buttons are, since the scrolling body
// lands at the column's current end. The caller then adds its fields to the returned layout, not
// to column.
QVBoxLayout* corpoRolavelCacambas(QVBoxLayout* column) {
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("cacambasDialogoCorpo"));
    auto* scroll = new cacambas_screen_detail::CorpoRolavel(corpo, QStringLiteral("cacambasDialogoRolagem"));
    // The dialog's own colour shows through the scrolling body.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea#cacambasDialogoRolagem, QWidget#cacambasDialogoCorpo { background: transparent; }"));
    // The stretch of 1 gives this body the spare height, so title and buttons keep theirs while
    // the fields scroll.
    column->addWidget(scroll, 1);
    auto* fields = new QVBoxLayout(corpo);
    fields->setContentsMargins(0, 0, 0, 0);
    // The spacing is copied once, so the column's own spacing must be set before this call for the
    // fields to match it.
    fields->setSpacing(column->spacing());
    return fields;
}

QLabel* tituloDialogoCacambas(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("cacambasDialogoTitulo"));
    // The style sheet of embrulharTemaDialogo() finds the label by this property, not by its
    // object name, so the size and weight of the title show only inside a dialog that went through
    // that function.
    label->setProperty("papel", QStringLiteral("titulo"));
    return label;
}

QLabel* rotuloCacambas(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("papel", QStringLiteral("rotulo"));
    return label;
}

// Only "Fechar" is connected here. The primary button is returned unconnected, and the caller
// attaches what it should do.
QPushButton* rodapeListaCadastrados(QDialog* dialog, QVBoxLayout* column, const QString& acao,
                                    const QString& nome) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* fechar = new QPushButton(QStringLiteral("Fechar"));
    // Push buttons in a QDialog are auto-default, and a focused one takes over Enter. Turning that
    // off keeps Enter on the primary button even while "Fechar" has the focus.
    fechar->setAutoDefault(false);
    QPushButton* primario = botaoPrimarioCacambas(acao);
    primario->setObjectName(nome);
    primario->setIcon(appIcon(AppIcon::add, Qt::white, 18));
    buttons->addWidget(fechar);
    buttons->addWidget(primario);
    column->addLayout(buttons);
    QObject::connect(fechar, &QPushButton::clicked, dialog, &QDialog::close);
    return primario;
}

// The texts are taken by value because this is a coroutine: copies live in its frame while it
// waits, whereas references could outlive the caller's strings. Mind the order, too: message comes
// before title here, but the dialog below takes the title first.
OwnedTask<bool> confirmarAcaoDestrutiva(QWidget* context, QString message, QString title) {
    const bool ok = co_await showConfirmActionDialog(context, title, message, QStringLiteral("Excluir"),
                                                     QStringLiteral("Cancelar"), true);
    co_return ok;
}

// context serves only for palette and text styles; it does not become the parent. The returned
// widget has none, so the caller must place it in a layout or delete it. A non-null acaoPrincipal
// moves into the panel and is owned by it.
QWidget* buildListaVaziaCacambas(QWidget* context, const QString& icon, const QString& title,
                                 const QString& message, QWidget* acaoPrincipal) {
    const FinancePalette p = financePaletteOf(context);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setSpacing(8);
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(appIconPixmapNamed(icon, p.accent, 40));
    iconLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(iconLabel);
    auto* titleLabel = new QLabel(title);
    titleLabel->setAlignment(Qt::AlignCenter);
    applyFinanceTextStyle(titleLabel, FinanceDashboardTheme::tituloSecao(context));
    column->addWidget(titleLabel);
    auto* messageLabel = new QLabel(message);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    applyFinanceTextStyle(messageLabel, FinanceDashboardTheme::subtituloSecao(context));
    column->addWidget(messageLabel);
    if (acaoPrincipal) column->addWidget(acaoPrincipal, 0, Qt::AlignCenter);
    auto* panel = new FinanceDarkPanel(inner, QMargins(24, 24, 24, 24));
    panel->setObjectName(QStringLiteral("cacambasListaVazia"));
    auto* host = new QWidget;
    auto* hostLayout = new QVBoxLayout(host);
    // Equal stretches above and below keep the panel at its own height in the middle of whatever
    // space the list would have filled.
    hostLayout->addStretch();
    hostLayout->addWidget(panel);
    hostLayout->addStretch();
    return host;
}

QPushButton* botaoAcaoLista(QWidget* context, const QString& icon, const QString& label, bool perigoso) {
    auto* button = new QPushButton(label);
    button->setObjectName(QStringLiteral("cacambasBotaoAcao"));
    // The same threshold as in embrulharTemaDialogo(), so a destructive button and a dialog's
    // error text change to the light red on the same panels.
    const bool escuro = financePaletteOf(context).panel.lightness() < 128;
    const QColor erro = escuro ? QColor::fromRgba(0xFFFF8A80) : VarkenDialog::errorColor();
    if (perigoso) {
        button->setIcon(appIconNamed(icon, erro, 18));
        // This outline already takes 1 px at rest, so the focused padding drops by only 1 px on
        // each side (6 to 5, 10 to 9), unlike the borderless filled buttons, where it drops by 2.
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px;"
                           " padding: 6px 10px; background: transparent; }")
                .arg(erro.name()) +
            focusRingRule(QStringLiteral("QPushButton"), financePaletteOf(context).panel, QColor(),
                          QStringLiteral("5px 9px"), 6));
    } else {
        button->setIcon(appIconNamed(icon, button->palette().color(QPalette::ButtonText), 18));
    }
    // With Ignored the label's length has no say in the width; the row alone decides it. The
    // minimum of 60 below keeps the button from shrinking to nothing in a tight card.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setMinimumWidth(60);
    return button;
}

// Shares a row equally between the buttons, which become children of the row. This relies on the
// Ignored width policy of botaoAcaoLista(): three such buttons in a row 316 wide, with two gaps of
// 8, get (316 - 16) / 3 = 100 each, whatever their labels. An empty list gives an empty row.
QWidget* buildLinhaBotoesAcaoLista(const QList<QPushButton*>& buttons) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QPushButton* b : buttons) layout->addWidget(b, 1);
    return row;
}

// ---- The screen ------------------------------------------------------------------------------

CacambasScreen::CacambasScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("CacambasScreen"));
    // dataSource is dereferenced at once, so it must be set in Services. The function members are
    // optional and are tested before each call.
    m_controller = new CacambasController(*m_services.dataSource, this);
    m_tabReset = new TabResetOnActivateMixin(this);

    auto* background = new FinanceScreenBackground(nullptr, this);
    auto* root = new QWidget;
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    // Both builders must run before m_desktop and m_mobile are added to the layout, and before
    // m_abas goes to the tab reset further down.
    buildDesktop();
    buildMobile();
    rootLayout->addWidget(m_desktop);
    rootLayout->addWidget(m_mobile);
    // The screen's own bars show a reload; the frame tells a reload the server could not answer,
    // over the lists of the last answer, with "Tentar novamente".
    m_load = new LoadStateView(root);
    m_load->setObjectName(QStringLiteral("cacambasCarga"));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { m_controller->reloadAll(); });
    background->setChild(m_load);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    m_alocarBanda = new QPushButton(QStringLiteral("Alocar"), this);
    m_alocarBanda->setObjectName(QStringLiteral("cacambasAlocarBanda"));
    m_alocarBanda->setIcon(appIcon(AppIcon::add, Qt::white, 20));
    m_alocarBanda->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 22px;"
                       " padding: 10px 20px; font-weight: 700; }")
            .arg(cacambas_screen_detail::kLaranjaBotao.name()) +
        focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                      cacambas_screen_detail::kLaranjaBotao, QStringLiteral("8px 18px"), 22));
    connect(m_alocarBanda, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, hence the test; with no service set, the click
        // does nothing.
        if (m_services.alocar) m_services.alocar(*this);
    });
    // The narrow layout's main action lies in a band of its own under the scrolled cards:
    // floating over them, it covered their figures once the cards filled the view.
    auto* band = new QHBoxLayout;
    band->setContentsMargins(16, 8, 16, 16);
    band->addStretch(1);
    band->addWidget(m_alocarBanda);
    // The cast holds because buildMobile() gives m_mobile a QVBoxLayout. The band is appended
    // after the scroll area, so it stays at the bottom while the cards scroll.
    static_cast<QVBoxLayout*>(m_mobile->layout())->addLayout(band);

    connect(m_controller, &CacambasController::stateChanged, this, &CacambasScreen::refresh);
    connect(m_controller, &CacambasController::mensagem, this, &CacambasScreen::mostrarMensagem);
    connect(m_tabReset, &TabResetOnActivateMixin::tabBodyResetKeyChanged, this, [this](int) {
        // Re-entering the screen builds both tab bodies anew.
        if (m_body) m_body->deleteLater();
        // The factories stand in tab order, 0 allocated and 1 finalised, and repeat those in
        // buildDesktop(); a change to one list of tabs belongs in both places. The old body is
        // only scheduled for deletion, while m_body points to the new one from here on.
        m_body = new TabIndexedStackBody(
            m_abas, {[this] { return buildAbaAlocadas(); }, [this] { return buildAbaFinalizadas(); }});
        m_bodyHost->addWidget(m_body, 1);
    });
    m_tabReset->initTabResetOnActivate(m_abas);
    // Fills labels and visibility from the controller's initial state, so the screen is complete
    // before the reload below brings its answer.
    refresh();
    applyLayout();
    m_controller->reloadAll();
}

// The raw pointer members need no delete here: they point into the Qt object tree under this
// screen, which is freed with it.
CacambasScreen::~CacambasScreen() = default;

const CacambasState& CacambasScreen::state() const {
    return m_controller->state();
}

// Measured on this widget's own width, so a side bar next to the screen counts against it. At 900
// the wide layout is used, at 899 the narrow one.
bool CacambasScreen::ehLayoutDesktop() const {
    return ehLayoutDesktopCacambas(width());
}

void CacambasScreen::mostrarMensagem(const QString& text) {
    SnackBar::show(this, text);
}

// Creates the wide layout and sets m_desktop, the cards, the action buttons, the tab bar and its
// body. m_desktop is the outer scroll area, not the page inside it, so hiding it hides everything.
void CacambasScreen::buildDesktop() {
    namespace d = cacambas_screen_detail;
    // On a short window the cards, the actions, the tabs and the list (or its empty face, which
    // keeps its icon, texts and "Alocar caçamba" whole) scroll as one; on a tall one the list
    // takes what is left and scrolls on its own.
    auto* desktop = new QWidget;
    desktop->setObjectName(QStringLiteral("cacambasDesktop"));
    auto* scroll = new PageScrollArea(Qt::Vertical);
    scroll->setObjectName(QStringLiteral("cacambasDesktopRolagem"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(desktop);
    // Repeated after setWidget(), which switches the filling on.
    desktop->setAutoFillBackground(false);
    m_desktop = scroll;
    auto* column = new QVBoxLayout(desktop);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(12);

    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(12);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    // The wide cards get an empty tap action: their lists are already in the tabs below, while the
    // narrow tiles open panels.
    m_cardAlocadas = d::card(QStringLiteral("Alocadas"), d::gradienteAlocadas(),
                             QStringLiteral("local_shipping"), {}, false, top);
    m_cardFinalizadas = d::card(QStringLiteral("Finalizadas"), d::gradienteFinalizadas(),
                                QStringLiteral("check_circle"), {}, false, top);
    m_cardCadastradas = d::card(QStringLiteral("Cadastradas"), d::gradienteCadastradas(),
                                QStringLiteral("inventory_2"), {}, false, top);
    cards->addWidget(m_cardAlocadas, 1);
    cards->addWidget(m_cardFinalizadas, 1);
    cards->addWidget(m_cardCadastradas, 1);
    topLayout->addLayout(cards);

    auto* actions = new QWidget;
    auto* flow = new FlowLayout(actions, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // This helper captures locals by reference, so it may be used only inside this method. The run
    // closures it connects outlive the method, and therefore capture nothing but this.
    const auto action = [&](const QString& label, AppIcon icon, bool filled, std::function<void()> run) {
        auto* button = new QPushButton(label);
        button->setIcon(
            appIcon(icon, filled ? QColor(Qt::white) : button->palette().color(QPalette::ButtonText), 18));
        if (filled)
            button->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px;"
                               " padding: 8px 16px; font-weight: 700; }"
                               "QPushButton:disabled { background: #9E9E9E; }")
                    .arg(d::kLaranjaBotao.name()) +
                focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                              d::kLaranjaBotao, QStringLiteral("6px 14px"), 6));
        connect(button, &QPushButton::clicked, this, std::move(run));
        flow->addWidget(button);
        // Joining this list is what makes refresh() disable the button during a reload; a button
        // made without the helper would stay clickable.
        m_acoesDesktop.append(button);
        return button;
    };
    action(QStringLiteral("Alocar caçamba"), AppIcon::add, true, [this] {
        if (m_services.alocar) m_services.alocar(*this);
    });
    action(QStringLiteral("Caçambas"), AppIcon::inventory, false,
           [this] { showCacambasCadastradasDialog(); });
    action(QStringLiteral("Endereços"), AppIcon::list, false, [this] {
        if (m_services.enderecos) m_services.enderecos(*this);
    });
    action(QStringLiteral("Ver caçambas no mapa"), AppIcon::truck, false, [this] {
        if (m_services.mapa) m_services.mapa(*this);
    });
    action(QStringLiteral("Atualizar"), AppIcon::refresh, false, [this] { m_controller->reloadAll(); });
    topLayout->addWidget(actions);
    column->addWidget(top);

    m_progressDesktop = d::barraProgresso(desktop);
    column->addWidget(m_progressDesktop);

    m_abas = new QTabBar;
    m_abas->setObjectName(QStringLiteral("cacambasAbas"));
    m_abas->setExpanding(false);
    // The tabs are added without text, since refresh() writes their labels with the counts by
    // index. Swapping the two would put the wrong count and the wrong body under each icon.
    m_abas->addTab(appIcon(AppIcon::truck, d::kLaranja, 18), QString());
    m_abas->addTab(appIcon(AppIcon::checkCircle, d::kVerde, 18), QString());
    column->addWidget(m_abas);
    m_bodyHost = new QVBoxLayout;
    m_bodyHost->setContentsMargins(0, 0, 0, 0);
    m_body = new TabIndexedStackBody(
        m_abas, {[this] { return buildAbaAlocadas(); }, [this] { return buildAbaFinalizadas(); }});
    m_bodyHost->addWidget(m_body, 1);
    // The stretch gives the tab body the height left under the cards, actions and tabs.
    column->addLayout(m_bodyHost, 1);
}

// Creates the narrow layout. The progress bar sits outside the scroll area and so stays in view at
// the top however far the cards are scrolled.
void CacambasScreen::buildMobile() {
    namespace d = cacambas_screen_detail;
    m_mobile = new QWidget;
    m_mobile->setObjectName(QStringLiteral("cacambasMobile"));
    auto* outer = new QVBoxLayout(m_mobile);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_progressMobile = d::barraProgresso(m_mobile);
    outer->addWidget(m_progressMobile);

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    m_acoesMobile = new QToolButton;
    m_acoesMobile->setObjectName(QStringLiteral("cacambasAcoes"));
    m_acoesMobile->setText(QStringLiteral("Ações"));
    m_acoesMobile->setToolTip(QStringLiteral("Ações"));
    m_acoesMobile->setIcon(appIcon(AppIcon::menu, palette().color(QPalette::ButtonText), 20));
    m_acoesMobile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // One press opens the menu directly; the button has no action of its own.
    m_acoesMobile->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_acoesMobile);
    menu->setObjectName(QStringLiteral("cacambasAcoesEntries"));
    const auto entry = [&](const QString& label, const QString& value, std::function<void()> run) {
        QAction* a = menu->addAction(label);
        // The data string names the entry independently of its visible label, so the label can
        // change without changing the key.
        a->setData(value);
        connect(a, &QAction::triggered, this, std::move(run));
    };
    entry(QStringLiteral("Cadastradas"), QStringLiteral("cadastradas"),
          [this] { abrirPainelCacambasCadastradas(); });
    entry(QStringLiteral("Endereços"), QStringLiteral("enderecos"), [this] {
        if (m_services.enderecos) m_services.enderecos(*this);
    });
    entry(QStringLiteral("Mapa"), QStringLiteral("mapa"), [this] {
        if (m_services.mapa) m_services.mapa(*this);
    });
    menu->addSeparator();
    entry(QStringLiteral("Atualizar"), QStringLiteral("atualizar"), [this] { m_controller->reloadAll(); });
    m_acoesMobile->setMenu(menu);
    column->addWidget(m_acoesMobile, 0, Qt::AlignLeft);

    m_tileAlocadas = d::card(
        QStringLiteral("Alocadas"), d::gradienteAlocadas(), QStringLiteral("local_shipping"),
        [this] { abrirPainelCacambasAlocadas(); }, false, inner);
    m_tileFinalizadas = d::card(
        QStringLiteral("Finalizadas"), d::gradienteFinalizadas(), QStringLiteral("check_circle"),
        [this] { abrirPainelCacambasFinalizadas(); }, false, inner);
    m_tileCadastradas = d::card(
        QStringLiteral("Cadastradas"), d::gradienteCadastradas(), QStringLiteral("inventory_2"),
        [this] { abrirPainelCacambasCadastradas(); }, false, inner);
    column->addWidget(m_tileAlocadas);
    column->addWidget(m_tileFinalizadas);
    column->addWidget(m_tileCadastradas);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Makes a full-colour button without text; refresh() writes it together with the count. As
    // with the helper in buildDesktop(), the reference captures are good only during this method.
    const auto filled = [&](const QColor& color, AppIcon icon, std::function<void()> run) {
        auto* b = new QPushButton;
        b->setIcon(appIcon(icon, Qt::white, 18));
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px;"
                                        " padding: 10px; font-weight: 700; }")
                             .arg(color.name()) +
                         focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                                       color, QStringLiteral("8px"), 6));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, std::move(run));
        buttons->addWidget(b, 1);
        return b;
    };
    m_verAlocadas = filled(d::kLaranjaBotao, AppIcon::truck, [this] { abrirPainelCacambasAlocadas(); });
    // The same green as the darker end of gradienteFinalizadas(), so the button matches its tile.
    m_verFinalizadas = filled(QColor::fromRgba(0xFF2E7D32), AppIcon::checkCircle,
                              [this] { abrirPainelCacambasFinalizadas(); });
    column->addLayout(buttons);
    column->addStretch();
    outer->addWidget(d::scrollOf(inner), 1);
}

// Writes the controller's state to both layouts, the hidden one included, so crossing the width
// limit needs no new data. With 3 allocated skips, card and tile show "3", the tab "Alocadas (3)"
// and the narrow button "Ver alocadas (3)".
void CacambasScreen::refresh() {
    const CacambasState& s = state();
    const QString alocadas = QString::number(s.alocadas());
    const QString finalizadas = QString::number(s.finalizadas());
    const QString cadastradas = QString::number(s.cadastradas());
    for (FinanceGradientKpiCard* c : {m_cardAlocadas, m_tileAlocadas}) c->setValue(alocadas);
    for (FinanceGradientKpiCard* c : {m_cardFinalizadas, m_tileFinalizadas}) c->setValue(finalizadas);
    for (FinanceGradientKpiCard* c : {m_cardCadastradas, m_tileCadastradas}) c->setValue(cadastradas);
    m_abas->setTabText(0, QStringLiteral("Alocadas (") + alocadas + QStringLiteral(")"));
    m_abas->setTabText(1, QStringLiteral("Finalizadas (") + finalizadas + QStringLiteral(")"));
    m_verAlocadas->setText(QStringLiteral("Ver alocadas (") + alocadas + QStringLiteral(")"));
    m_verFinalizadas->setText(QStringLiteral("Ver finalizadas (") + finalizadas + QStringLiteral(")"));
    // "Atualizar" is among these, and in the menu disabled next, so neither layout's actions can
    // start a second reload while one runs.
    for (QPushButton* b : m_acoesDesktop) b->setEnabled(!s.carregando);
    m_acoesMobile->setEnabled(!s.carregando);
    m_progressDesktop->setVisible(s.carregando);
    m_progressMobile->setVisible(s.carregando);
    // carregando is not passed on to the frame, because the thin bars already tell it; the frame
    // gets the load error and whether the data was ever read.
    m_load->setState(LoadState::from(false, s.erroCarga, false, s.lido));
    // Needed here and not just on resize, because the "Alocar" band also depends on carregando.
    applyLayout();
}

void CacambasScreen::applyLayout() {
    const bool desktop = ehLayoutDesktop();
    m_desktop->setVisible(desktop);
    m_mobile->setVisible(!desktop);
    // The button is a child of the band under the narrow page and is hidden during a reload, where
    // the wide layout's actions are merely disabled.
    m_alocarBanda->setVisible(!desktop && !state().carregando);
}

void CacambasScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

// Serves both the tab and the narrow panel, and is called again at each rebuild. The service must
// therefore return a new widget every time: the previous one may still be shown elsewhere or be
// about to be deleted.
QWidget* CacambasScreen::buildAbaAlocadas() {
    if (m_services.abaAlocadas) return m_services.abaAlocadas(*this);
    return buildListaVaziaCacambas(this, QStringLiteral("local_shipping"),
                                   QStringLiteral("Caçambas alocadas"),
                                   QStringLiteral("As caçambas alocadas aparecem aqui."));
}

QWidget* CacambasScreen::buildAbaFinalizadas() {
    if (m_services.abaFinalizadas) return m_services.abaFinalizadas(*this);
    return buildListaVaziaCacambas(this, QStringLiteral("check_circle"),
                                   QStringLiteral("Caçambas finalizadas"),
                                   QStringLiteral("As alocações finalizadas aparecem aqui."));
}

// ---- Bottom panels ---------------------------------------------------------------------------

QWidget* CacambasScreen::abrirPainelModalCacambas(const QString& title, std::function<QWidget*()> body) {
    const FinancePalette p = financePaletteOf(this);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("cacambasPainel"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    auto* handle = new QFrame;
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(p.border.name()));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("cacambasPainelTitulo"));
    applyFinanceTextStyle(titleLabel, FinanceDashboardTheme::tituloSecao(this));
    column->addWidget(titleLabel);
    // Only this inner layout is cleared on a rebuild, so the handle and the title stay in place.
    auto* host = new QVBoxLayout;
    column->addLayout(host, 1);
    // The panel follows every change made from it: its body is built again after each reload.
    auto rebuild = [host, body] {
        // Out of the tree at once: only the current list is there to be read.
        clearLayout(host, ClearedWidgets::detachThenDelete);
        host->addWidget(body(), 1);
    };
    rebuild();
    // With content as the receiver, Qt drops the connection when the panel's content is destroyed.
    // That matters because rebuild holds a raw pointer to host, which dies with content.
    connect(m_controller, &CacambasController::reloadEnded, content, rebuild);
    BottomSheet::Options options;
    // The sheet opens at its full fraction, 1.0, and 0.5 is set as the smallest one.
    options.initialFraction = 1.0;
    options.minFraction = 0.5;
    options.surface = p.panel;
    BottomSheet::open(this, content, options);
    return content;
}

// The count in the title is read once, here; a later reload renews the list below it but not this
// text.
QWidget* CacambasScreen::abrirPainelCacambasCadastradas() {
    return abrirPainelModalCacambas(QStringLiteral("Caçambas cadastradas (") +
                                        QString::number(state().cadastradas()) + QStringLiteral(")"),
                                    [this] { return buildListaCacambasCadastradas(true); });
}

// The body comes from the same builder as the first tab, so the panel and the wide layout show the
// same kind of list.
QWidget* CacambasScreen::abrirPainelCacambasAlocadas() {
    return abrirPainelModalCacambas(
        QStringLiteral("Caçambas alocadas (") + QString::number(state().alocadas()) + QStringLiteral(")"),
        [this] { return buildAbaAlocadas(); });
}

QWidget* CacambasScreen::abrirPainelCacambasFinalizadas() {
    return abrirPainelModalCacambas(QStringLiteral("Caçambas finalizadas (") +
                                        QString::number(state().finalizadas()) + QStringLiteral(")"),
                                    [this] { return buildAbaFinalizadas(); });
}

}  // namespace vk
