/*
 * Draws the tab where a truck's incoming or outgoing load is put together and registered, and
 * passes each user action on to a controller. Control runs in a loop: a widget's signal calls a
 * controller method, the controller emits stateChanged, and render() redraws the controls from
 * state(). Dialogs run the other way: wireUi() hands the controller callbacks that open pickers,
 * confirmations and previews over the tab. Construction order matters: the controller and its
 * callbacks come first, then both panels, then the stateChanged connection with the first
 * relayout() and render(), and last a queued load of the data.
 */
#include "presentation/features/sales/view/entrada_saida_carga_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/models/record_list_model.h"
#include "core/theme/focus_ring_rule.h"
#include "core/time/clock.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"
#include "presentation/features/sales/widgets/caminhao_cadastro_dialog.h"
#include "presentation/features/sales/widgets/carga_embalagem_dialog.h"
#include "presentation/features/sales/widgets/carga_fotos_dialogs.h"
#include "presentation/features/sales/widgets/carga_registro_dialogs.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/carga_picker_dialog.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "presentation/widgets/search_field_icon.h"
#include "utils/operacao_carga_pdf.h"
#include "utils/scanner_enter_guard.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace entrada_saida_carga_tab_detail {

// Width of the tab, in Qt's logical pixels, from which the two panels stand side by side: 900 is
// already wide, 899 is still narrow.
constexpr int kWideFrom = 900;
// The load's panel: its least beside the form, and its height under it.
constexpr int kRightLeastHeight = 120;
// relayout() applies this as a fixed height, so in the narrow face the panel does not grow with
// its lines; they scroll inside it.
constexpr int kRightNarrowHeight = 420;

// Builds a checkable button for one choice of the load. The "cargaChip" property is what the left
// panel's style sheet selects on, so a chip made without it would lose its border, its padding and
// its highlighted look when checked.
QToolButton* chip(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAccessibleName(text);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setMinimumHeight(34);
    button->setProperty("cargaChip", true);
    return button;
}

// The button has an icon and no text, so the tip also serves as the accessible name; without it a
// screen reader would have nothing to read.
QToolButton* clearMark(const QString& name, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setIcon(appIcon(AppIcon::close, parent->palette().color(QPalette::WindowText), 16));
    return button;
}

// Joins a chip and its clear mark with no gap, so that FlowLayout wraps them to the next line as
// one item. Both are reparented to the box. render() hides the mark when there is nothing to
// clear, and the row then gives its space up because a layout skips hidden widgets.
QWidget* chipWithClear(QToolButton* chip, QToolButton* clear, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    chip->setParent(box);
    clear->setParent(box);
    row->addWidget(chip);
    row->addWidget(clear);
    return box;
}

// A value on one line that gives way with an ellipsis (its full text in the tool tip).
class ResumoValor : public QLabel {
  public:
    // The Ignored horizontal policy keeps the label's text out of the width calculation. elide()
    // sets the text from the width, so a width that followed the text would make the two chase
    // each other. Plain text stops a typed name from being read as rich text.
    explicit ResumoValor(QWidget* parent) : QLabel(parent) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextFormat(Qt::PlainText);
    }
    // Stores the whole text and shows as much of it as fits. The tool tip and the accessible name
    // get the whole text too, since the visible one may be cut.
    void setFull(const QString& text) {
        // The early return makes repeated renders cheap. It also means that the same text given
        // twice does not measure the minimum width again.
        if (text == m_full) return;
        m_full = text;
        setToolTip(text);
        setAccessibleName(text);
        // A figure (a code, a weight, a date) is read whole or not at all: its cell keeps its
        // width and the names beside it give way.
        if (m_whole) setMinimumWidth(fontMetrics().horizontalAdvance(text) + 1);
        elide();
    }
    // Has to be called before the first setFull(), because the minimum width is set there and not
    // here.
    void keepWhole() { m_whole = true; }
    QString full() const { return m_full; }

  protected:
    // Cuts the text again from m_full at the new width, so a label that grows gets back the
    // letters it had lost.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

  private:
    // Calls QLabel::setText() directly and leaves m_full alone, so the shortened text never
    // becomes the source of the next cut. A negative width is taken as 0.
    void elide() { QLabel::setText(fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, width()))); }
    QString m_full;
    bool m_whole = false;
};

// One summary cell: the caption above, the value below on one line.
QWidget* celulaResumoCompacta(const QString& caption, ResumoValor** value, QWidget* parent,
                              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(6, 2, 6, 2);
    column->setSpacing(0);
    auto* label = new QLabel(caption, cell);
    QFont small = label->font();
    // Takes the caption down to 85% of the inherited size, so a 10 pt font gives 8.5 pt.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setAlignment(alignment);
    *value = new ResumoValor(cell);
    (*value)->setObjectName(QStringLiteral("cargaResumoValor"));
    (*value)->setFixedHeight(20);
    (*value)->setAlignment(alignment);
    QFont bold = (*value)->font();
    bold.setBold(true);
    (*value)->setFont(bold);
    column->addWidget(label);
    column->addWidget(*value);
    return cell;
}

// With a value the chip reads "Cliente: Fulano"; with an empty one it shows the bare label,
// without a colon.
QString chipText(const QString& label, const QString& value) {
    return value.isEmpty() ? label : label + QStringLiteral(": ") + value;
}

}  // namespace entrada_saida_carga_tab_detail

// Builds the pages, the form and the load's panel, connects them to the controller and starts the
// first load. Controls that a handler touches are reached through members when the handler runs,
// so the order here follows creation and the screen, not the order of use.
EntradaSaidaCargaTab::EntradaSaidaCargaTab(EntradaSaidaCargaTabController::Services services,
                                           std::function<void()> onRegistrado, QWidget* parent)
    : QWidget(parent), m_onRegistrado(std::move(onRegistrado)) {
    namespace d = entrada_saida_carga_tab_detail;
    setObjectName(QStringLiteral("entradaSaidaCargaTab"));
    m_controller = new EntradaSaidaCargaTabController(std::move(services), this);
    // Needs m_controller to exist already, and comes before any signal is connected so that no
    // action can reach the controller while its callbacks are still unset.
    wireUi();

    // Three pages share this stack: busy, error and the working form. render() alone chooses which
    // of them shows.
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_progress = form_parts::busyPage(this);
    m_progress->setObjectName(QStringLiteral("cargaCarregando"));
    m_stack->addWidget(m_progress);

    m_error = new QWidget(this);
    auto* errorColumn = new QVBoxLayout(m_error);
    m_errorText = new QLabel(m_error);
    m_errorText->setObjectName(QStringLiteral("cargaErro"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_retry = new QPushButton(QStringLiteral("Tentar de novo"), m_error);
    m_retry->setObjectName(QStringLiteral("cargaTentarDeNovo"));
    errorColumn->addStretch(1);
    errorColumn->addWidget(m_errorText);
    errorColumn->addWidget(m_retry, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    m_stack->addWidget(m_error);
    connect(m_retry, &QPushButton::clicked, this, [this] { spawn(this, m_controller->carregar()); });

    // The form and the load scroll as one when the window is shorter than they need (a large
    // scale, or the narrow face with the load under the form); on a tall one the lists take what
    // is left.
    auto* rolagem = new PageScrollArea(Qt::Vertical, this);
    rolagem->setObjectName(QStringLiteral("cargaRolagem"));
    // The stack page is the scroll area, while m_working is the content inside it. render() must
    // switch to m_workingScroll, since m_working is not a page of the stack.
    m_workingScroll = rolagem;
    m_working = new QWidget(rolagem);
    m_panels = new QBoxLayout(QBoxLayout::LeftToRight, m_working);
    m_panels->setContentsMargins(24, 24, 24, 24);
    m_panels->setSpacing(24);
    m_left = new QWidget(m_working);
    m_left->setObjectName(QStringLiteral("cargaPainelEsquerdo"));
    m_right = new QFrame(m_working);
    m_right->setObjectName(QStringLiteral("cargaPainelDireito"));
    m_right->setMinimumHeight(d::kRightLeastHeight);
    // The form is read first, then the load it builds (beside it or under it): Tab does the same.
    m_left->setProperty("vkReadingRegion", true);
    m_right->setProperty("vkReadingRegion", true);
    // The 3 to 4 shares are the wide arrangement; relayout() sets them again when it returns from
    // the narrow one, so the two places have to agree.
    m_panels->addWidget(m_left, 3);
    m_panels->addWidget(m_right, 4);
    rolagem->setWidget(m_working);
    m_working->setAutoFillBackground(false);
    m_stack->addWidget(rolagem);

    auto* left = new QVBoxLayout(m_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(12);

    // Direction.
    auto* sentidoRow = new QHBoxLayout;
    sentidoRow->setSpacing(0);
    const QColor text = palette().color(QPalette::ButtonText);
    m_chegada = new QPushButton(appIcon(AppIcon::login, text, 18), QStringLiteral("Chegada"), m_left);
    m_chegada->setObjectName(QStringLiteral("cargaChegada"));
    m_saida = new QPushButton(appIcon(AppIcon::logout, text, 18), QStringLiteral("Saída"), m_left);
    m_saida->setObjectName(QStringLiteral("cargaSaida"));
    m_sentido = new QButtonGroup(this);
    // Exclusive, so checking one button unchecks the other and one direction stays marked.
    // render() relies on this when it switches between them.
    m_sentido->setExclusive(true);
    for (QPushButton* b : {m_chegada, m_saida}) {
        b->setCheckable(true);
        b->setMinimumHeight(36);
        sentidoRow->addWidget(b, 1);
        m_sentido->addButton(b);
    }
    left->addLayout(sentidoRow);
    // The chosen segment and the chosen chips stand out in the look's own highlight.
    // The private sheet outranks the application's focus ring, so it draws its own.
    const QColor surround = palette().color(QPalette::Window);
    const QColor chosen = palette().color(QPalette::Highlight);
    // Set on the left panel, the sheet reaches the chips and direction buttons inside it by object
    // name or property. With the focus ring the chip's padding falls by one pixel on each side,
    // from 4px 10px to 3px 9px, which leaves room for the ring.
    m_left->setStyleSheet(
        QStringLiteral(
            "QPushButton#cargaChegada:checked, QPushButton#cargaSaida:checked, "
            "QToolButton[cargaChip=\"true\"]:checked {"
            " background-color: palette(highlight); color: palette(highlighted-text); border-radius: 6px; }"
            "QToolButton[cargaChip=\"true\"] { border: 1px solid palette(mid); border-radius: 6px; padding: "
            "4px "
            "10px; }") +
        focusRingRule(QStringLiteral("QPushButton#cargaChegada, QPushButton#cargaSaida"), surround, chosen) +
        focusRingRule(QStringLiteral("QToolButton[cargaChip=\"true\"]"), surround, chosen,
                      QStringLiteral("3px 9px"), 6));
    connect(m_chegada, &QPushButton::clicked, this,
            [this] { m_controller->selecionarSentido({QStringLiteral("ENTRADA")}); });
    connect(m_saida, &QPushButton::clicked, this,
            [this] { m_controller->selecionarSentido({QStringLiteral("SAIDA")}); });

    // Another computer's load.
    m_aviso = new QFrame(m_left);
    m_aviso->setObjectName(QStringLiteral("cargaAviso"));
    m_aviso->setFrameShape(QFrame::StyledPanel);
    auto* avisoRow = new QHBoxLayout(m_aviso);
    auto* avisoIcon = new QLabel(m_aviso);
    avisoIcon->setPixmap(
        appIconPixmap(AppIcon::info, palette().color(QPalette::WindowText), 20, devicePixelRatioF()));
    m_avisoText = new QLabel(m_aviso);
    m_avisoText->setObjectName(QStringLiteral("cargaAvisoTexto"));
    m_avisoText->setWordWrap(true);
    avisoRow->addWidget(avisoIcon, 0, Qt::AlignTop);
    avisoRow->addWidget(m_avisoText, 1);
    left->addWidget(m_aviso);

    // Client, truck and driver.
    auto* chips = new QWidget(m_left);
    // Wraps the chips over as many lines as the panel's width asks for, which matters once long
    // names are written into them.
    auto* flow = new FlowLayout(chips, 8);
    m_clienteChip = d::chip(QStringLiteral("cargaChipCliente"), QStringLiteral("Cliente"), chips);
    m_limparCliente =
        d::clearMark(QStringLiteral("cargaLimparCliente"), QStringLiteral("Limpar cliente"), chips);
    m_caminhaoChip = d::chip(QStringLiteral("cargaChipCaminhao"), QStringLiteral("Caminhão"), chips);
    m_limparCaminhao =
        d::clearMark(QStringLiteral("cargaLimparCaminhao"), QStringLiteral("Limpar caminhão"), chips);
    m_motoristaChip = d::chip(QStringLiteral("cargaChipMotorista"), QStringLiteral("Motorista"), chips);
    m_limparMotorista =
        d::clearMark(QStringLiteral("cargaLimparMotorista"), QStringLiteral("Limpar motorista"), chips);
    flow->addWidget(d::chipWithClear(m_clienteChip, m_limparCliente, chips));
    flow->addWidget(d::chipWithClear(m_caminhaoChip, m_limparCaminhao, chips));
    flow->addWidget(d::chipWithClear(m_motoristaChip, m_limparMotorista, chips));
    left->addWidget(chips);
    connect(m_clienteChip, &QToolButton::clicked, this, [this] {
        // Qt flips a checkable button before it emits clicked, and the state changes only after a
        // choice is made. Without this redraw an empty chip would look chosen for as long as its
        // picker is open, and would stay so after a cancel.
        render();  // a chip shows the state, never its own toggling
        spawn(this, m_controller->selecionarCliente());
    });
    connect(m_caminhaoChip, &QToolButton::clicked, this, [this] {
        render();
        spawn(this, m_controller->selecionarCaminhao());
    });
    connect(m_motoristaChip, &QToolButton::clicked, this, [this] {
        render();
        spawn(this, m_controller->selecionarMotorista());
    });
    connect(m_limparCliente, &QToolButton::clicked, this, [this] { m_controller->limparCliente(); });
    connect(m_limparCaminhao, &QToolButton::clicked, this, [this] { m_controller->limparCaminhao(); });
    connect(m_limparMotorista, &QToolButton::clicked, this, [this] { m_controller->limparMotorista(); });

    // Actions.
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), m_left);
    m_cancelar->setObjectName(QStringLiteral("cargaCancelar"));
    // The look's own error red: the light one reads at 2.6:1 on the dark look's surface.
    const QColor cancelInk = themeOf(this).colors.error;
    m_cancelar->setIcon(appIcon(AppIcon::cancel, cancelInk, 18));
    // The button carries its own sheet because its border and text share a colour taken from the
    // theme. Its padding drops by one pixel in the focus rule, 6px 14px to 5px 13px, as on the
    // filled buttons below.
    m_cancelar->setStyleSheet(QStringLiteral("QPushButton#cargaCancelar { color: %1; border: 1px solid %1; "
                                             "border-radius: 6px; padding: 6px 14px; }")
                                  .arg(cancelInk.name()) +
                              focusRingRule(QStringLiteral("QPushButton#cargaCancelar"), surround, QColor(),
                                            QStringLiteral("5px 13px"), 6));
    m_adicionar = new QPushButton(QStringLiteral("Adicionar"), m_left);
    m_adicionar->setObjectName(QStringLiteral("cargaAdicionar"));
    m_adicionar->setProperty("filled", true);
    m_registrar = new QPushButton(QStringLiteral("Registrar"), m_left);
    m_registrar->setObjectName(QStringLiteral("cargaRegistrar"));
    m_registrar->setProperty("filled", true);
    for (QPushButton* b : {m_adicionar, m_registrar}) {
        b->setMinimumHeight(36);
        b->setStyleSheet(
            QStringLiteral(
                "QPushButton { background-color: palette(highlight); color: "
                "palette(highlighted-text); border: 1px solid palette(highlight); border-radius: 6px; "
                "padding: 6px 14px; }"
                // Greyed, and still legible in either look (the outline ink on the button fill
                // reads at 4:1 or more).
                "QPushButton:disabled { background-color: palette(button); color: palette(dark); "
                "border-color: palette(button); }") +
            focusRingRule(QStringLiteral("QPushButton"), surround, chosen, QStringLiteral("5px 13px"), 6));
    }
    m_adicionar->setIcon(appIcon(AppIcon::add, palette().color(QPalette::HighlightedText), 18));
    m_registrar->setIcon(appIcon(AppIcon::check, palette().color(QPalette::HighlightedText), 18));
    m_actions->addWidget(m_adicionar, 2);
    m_actions->addWidget(m_cancelar, 1);
    m_actions->addWidget(m_registrar, 2);
    left->addLayout(m_actions);
    connect(m_adicionar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->adicionarItem()); });
    connect(m_registrar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->finalizar()); });
    connect(m_cancelar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->cancelarRascunho()); });

    // Item entry.
    auto* entry = new QHBoxLayout;
    entry->setSpacing(12);
    auto* materialBox = new QVBoxLayout;
    materialBox->setSpacing(2);
    auto* materialCaption = new QLabel(QStringLiteral("Material"), m_left);
    m_material = new QLineEdit(m_left);
    m_material->setObjectName(QStringLiteral("cargaMaterial"));
    m_material->setPlaceholderText(QStringLiteral("Digite para buscar material cadastrado..."));
    new SearchFieldIcon(m_material, appIcon(AppIcon::search, palette().color(QPalette::PlaceholderText), 18));
    materialCaption->setBuddy(m_material);
    materialBox->addWidget(materialCaption);
    materialBox->addWidget(m_material);
    materialBox->addStretch(1);
    auto* quantidadeBox = new QVBoxLayout;
    quantidadeBox->setSpacing(2);
    auto* quantidadeCaption = new QLabel(QStringLiteral("Quantidade"), m_left);
    m_quantidade = new QLineEdit(m_left);
    m_quantidade->setObjectName(QStringLiteral("cargaQuantidade"));
    // Filters characters only: "1.250,5" can be typed and "12kg" cannot, but the order of digits
    // and separators is not checked here. The star accepts an empty field, and it must, because
    // QLineEdit emits returnPressed only for acceptable text and an empty weight is allowed.
    m_quantidade->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_quantidade));
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    quantidadeCaption->setBuddy(m_quantidade);
    auto* vazio = new QLabel(QStringLiteral("Vazio = sem peso"), m_left);
    vazio->setEnabled(false);
    quantidadeBox->addWidget(quantidadeCaption);
    quantidadeBox->addWidget(m_quantidade);
    quantidadeBox->addWidget(vazio);
    quantidadeBox->addStretch(1);
    entry->addLayout(materialBox, 2);
    entry->addLayout(quantidadeBox, 1);
    left->addLayout(entry);

    // The tab owns the model; QListView::setModel() does not take ownership. The pointer must
    // therefore stay valid for as long as the view uses it.
    m_sugestoesModel = std::make_unique<RecordListModel<MaterialItem>>(
        std::vector<RecordColumn<MaterialItem>>{RecordColumn<MaterialItem>::text(
            QStringLiteral("Material"), [](const MaterialItem& m) { return m.displayLabel(); })});
    m_sugestoes = new QListView(m_left);
    m_sugestoes->setObjectName(QStringLiteral("cargaSugestoes"));
    m_sugestoes->setModel(m_sugestoesModel.get());
    // A click in the list must not take the focus from the material field. The focus loss is
    // reported to the controller by eventFilter(), and that report should not come before the
    // press has been handled.
    m_sugestoes->setFocusPolicy(Qt::NoFocus);
    m_sugestoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(m_sugestoes, 1);
    left->addStretch(0);
    // The press itself takes the material, before the field loses its focus.
    connect(m_sugestoes, &QListView::pressed, this, [this](const QModelIndex& index) {
        const auto& records = m_sugestoesModel->records();
        // An invalid index has row -1, and the records may be fewer than the row that was pressed,
        // so both ends are checked before indexing.
        if (index.row() < 0 || index.row() >= static_cast<int>(records.size())) return;
        m_controller->aplicarMaterialSelecionado(records[static_cast<size_t>(index.row())]);
        m_quantidade->setFocus();
        // Selects the old quantity so that the first digit typed replaces it.
        m_quantidade->selectAll();
    });

    // textEdited fires for the user's typing only, not for setText(). With textChanged, the text
    // that render() writes back would be reported to the controller again.
    connect(m_material, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setMaterialTexto(t); });
    connect(m_material, &QLineEdit::returnPressed, this, [this] {
        // True means the controller accepted what is in the field, and the cursor moves on to the
        // quantity. Otherwise the focus stays, so the user can go on typing the name.
        if (m_controller->onMaterialFieldSubmitted()) {
            m_quantidade->setFocus();
            m_quantidade->selectAll();
        } else {
            m_material->setFocus();
        }
    });
    connect(m_quantidade, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setQuantidadeTexto(t); });
    // A scanner's Enter in the weight adds nothing; a person's adds the line.
    connect(m_quantidade, &QLineEdit::returnPressed, this, [this] {
        // The callback may outlive the key press, so it holds a guarded pointer and checks it when
        // it runs instead of capturing the tab itself.
        QPointer<EntradaSaidaCargaTab> guard(this);
        ScannerEnterGuard::runIfHumanEnter([guard] {
            if (guard) spawn(guard.data(), guard->m_controller->adicionarItem());
        });
    });
    buildRightPanel();
    // From here on the field's focus and key events pass through eventFilter() first; the matching
    // removal is in the destructor.
    m_material->installEventFilter(this);

    // The signal reports changes only, so the starting state is drawn by the explicit render()
    // below. relayout() comes before it and needs both panels and the suggestion list to exist.
    connect(m_controller, &StateControllerBase::stateChanged, this, &EntradaSaidaCargaTab::render);
    relayout();
    render();
    // The panels' controls were made in the order their handlers need: Tab follows the eyes.
    chainTabsInReadingOrder(this);
    QPointer<EntradaSaidaCargaTab> self(this);
    // Queued, so the load starts from the event loop after the constructor has returned, when the
    // caller has the finished tab. If the tab is destroyed first, the call is dropped.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) spawn(self.data(), self->m_controller->carregar());
        },
        Qt::QueuedConnection);
}

// The field is a child widget, so it is deleted by the QWidget destructor, after this body has
// run. Taking the filter off here keeps its last events, such as a focus loss, from being routed
// to a half-destroyed tab.
EntradaSaidaCargaTab::~EntradaSaidaCargaTab() {
    if (m_material) m_material->removeEventFilter(this);
}

// Fills the controller's set of callbacks. They are kept by the controller and run later, often
// after a wait on a dialog, so they capture a QPointer rather than this. The panels do not exist
// yet when this runs; a callback may use their widgets only when it is called.
void EntradaSaidaCargaTab::wireUi() {
    QPointer<EntradaSaidaCargaTab> self(this);
    EntradaSaidaCargaTabController::Ui ui;
    ui.showMessage = [self](const QString& text) {
        if (self) SnackBar::show(self.data(), text);
    };
    ui.confirm = [self](Pergunta pergunta) -> QCoro::Task<bool> {
        return showConfirmActionDialog(self.data(), std::move(pergunta.titulo), std::move(pergunta.texto),
                                       std::move(pergunta.sim), std::move(pergunta.nao), pergunta.destrutiva);
    };
    ui.pickText = [self](CargaPicker<QString> p) {
        return showCargaPicker<QString>(self.data(), std::move(p));
    };
    ui.pickMotorista = [self](CargaPicker<MotoristaItem> p) {
        return showCargaPicker<MotoristaItem>(self.data(), std::move(p));
    };
    ui.pickJson = [self](CargaPicker<JsonObject> p) {
        return showCargaPicker<JsonObject>(self.data(), std::move(p));
    };
    ui.cadastroMotorista = cadastroMotoristaSobre(this, m_controller->dataSource());
    ui.cadastroCaminhao =
        [self](std::optional<JsonObject> existente) -> QCoro::Task<std::optional<JsonObject>> {
        // The enclosing lambda is not a coroutine, so it has to return a task. With no tab or no
        // data source, the small inner coroutine supplies one that has already ended with no
        // truck. It captures nothing, so its frame does not depend on a closure that is gone by
        // then.
        if (!self || !self->m_controller->dataSource())
            return []() -> QCoro::Task<std::optional<JsonObject>> { co_return std::nullopt; }();
        return mostrarDialogoCadastroCaminhao(self.data(), *self->m_controller->dataSource(),
                                              std::move(existente));
    };
    ui.escolherEmbalagem = [self](QString heading, QList<JsonObject> itens, std::optional<qint64> item,
                                  QString qtd) {
        return mostrarDialogoEmbalagemCarga(self.data(), std::move(heading), std::move(itens), item,
                                            std::move(qtd));
    };
    ui.fotosLinha = [self](QString key) -> QCoro::Task<void> {
        // The photo dialog takes the controller by reference, which needs a live tab; without one
        // the caller gets a finished task and simply goes on.
        if (!self) return []() -> QCoro::Task<void> { co_return; }();
        return mostrarFotosLinhaCarga(self.data(), *self->m_controller, std::move(key));
    };
    ui.sessaoFotos = [self](QString url) { return mostrarSessaoFotosCarga(self.data(), std::move(url)); };
    ui.confirmarRegistro = [self](bool termo) {
        return mostrarConfirmacaoRegistroCarga(self.data(), *self->m_controller, termo);
    };
    ui.perguntar = [self](Pergunta pergunta) {
        return showConfirmActionDialog(self.data(), std::move(pergunta.titulo), std::move(pergunta.texto),
                                       std::move(pergunta.sim), std::move(pergunta.nao), pergunta.destrutiva);
    };
    ui.escolherImpressao = [self](QString texto) {
        return mostrarImpressaoCarga(self.data(), std::move(texto));
    };
    // Opens the preview in the 80 mm format, with the coupon's layout as the page builder.
    // mostrarPdfA4 below uses the same screen and coupon data, but starts in A4 and builds the
    // operation's document, passing the signature choice on.
    ui.mostrarCupomPdf = [self](CargaCupomDados cupom) {
        PdfPreviewScreen::Options options;
        options.title = QStringLiteral("Cupom ") + cupom.codigoOperacao;
        options.initialFormat = CouponFormat::mm80;
        options.build = cargaCupomPdfLayout(cupom);
        return showPdfPreviewScreen(self.data(), std::move(options));
    };
    ui.mostrarPdfA4 = [self](CargaCupomDados cupom, bool assinatura) {
        PdfPreviewScreen::Options options;
        options.title = QStringLiteral("PDF ") + cupom.codigoOperacao;
        options.initialFormat = CouponFormat::a4;
        options.build =
            operacaoCargaPdfLayout(operacaoCargaPdfFromCupom(cupom, std::nullopt, assinatura, std::nullopt));
        return showPdfPreviewScreen(self.data(), std::move(options));
    };
    ui.onRegistrado = [self] {
        // The tab's creator may pass an empty function, and calling an empty std::function throws,
        // so it is tested along with the tab.
        if (self && self->m_onRegistrado) self->m_onRegistrado();
    };
    ui.focusMaterial = [self] {
        if (self) self->m_material->setFocus();
    };
    m_controller->setUi(std::move(ui));
}

// Watches the material field so that the controller can open, close and walk the suggestions while
// the cursor stays in the text. Focus events are only reported and then go on to the base class,
// so the field still handles them itself.
bool EntradaSaidaCargaTab::eventFilter(QObject* watched, QEvent* event) {
    using Key = EntradaSaidaCargaTabController::MaterialKey;
    if (watched == m_material) {
        if (event->type() == QEvent::FocusIn) m_controller->onMaterialFocusChanged(true);
        if (event->type() == QEvent::FocusOut) m_controller->onMaterialFocusChanged(false);
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            Key k = Key::other;
            if (key->key() == Qt::Key_Down) k = Key::down;
            if (key->key() == Qt::Key_Up) k = Key::up;
            if (key->key() == Qt::Key_Escape) k = Key::escape;
            // Ordinary typing leaves here untouched; it reaches the controller through textEdited
            // instead.
            if (k == Key::other) return QWidget::eventFilter(watched, event);
            // Qt sends ShortcutOverride before the key press to ask whether the focused widget
            // wants the key. Accepting it makes Qt deliver a normal KeyPress, which then arrives
            // in this same filter and goes to the controller. Down and Up are not claimed, and
            // nothing is acted on at this stage, or one press would count twice.
            if (event->type() == QEvent::ShortcutOverride) {
                // Escape with the suggestions open belongs to the field, not to a dialog or shortcut.
                if (k == Key::escape && m_controller->state().sugestoesAbertas) event->accept();
                return false;
            }
            // True swallows the key because the controller used it; false lets the field treat it
            // as usual. The auto-repeat flag lets the controller tell a held key from a fresh
            // press.
            if (m_controller->onMaterialKeyEvent(k, key->isAutoRepeat())) return true;
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EntradaSaidaCargaTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Switches between the panels side by side and the form above the load. It runs on each resize and
// does work only when the width crosses kWideFrom.
void EntradaSaidaCargaTab::relayout() {
    namespace d = entrada_saida_carga_tab_detail;
    const bool wide = width() >= d::kWideFrom;
    // Comparing the direction as well as m_wide makes the first narrow call take effect whatever
    // m_wide starts as, because the constructor builds the panels left to right.
    if (wide == m_wide && m_panels->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom))
        return;
    m_wide = wide;
    m_panels->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_panels->setContentsMargins(wide ? QMargins(24, 24, 24, 24) : QMargins(12, 12, 12, 12));
    m_panels->setSpacing(wide ? 24 : 12);
    // Wide, the panels share the free width 3 to 4: a content width of 1000 less margins of 48 and
    // a gap of 24 leaves 928, about 398 for the form and 530 for the load, if their minimums allow
    // it. Narrow, the direction is vertical and the zeros let each panel take its own height.
    m_panels->setStretch(0, wide ? 3 : 0);
    m_panels->setStretch(1, wide ? 4 : 0);
    // Beside the form the load takes the form's height, down to its least; under it, a fixed
    // height (the least the narrow face set must not hold the wide one).
    if (wide) {
        m_right->setMinimumHeight(d::kRightLeastHeight);
        m_right->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        m_right->setFixedHeight(d::kRightNarrowHeight);
    }
    // In the narrow face the list is capped so that long results do not push the load far down the
    // page.
    m_sugestoes->setMaximumHeight(wide ? QWIDGETSIZE_MAX : 220);
}

// Redraws the whole tab from the controller's state and may run any number of times. It does not
// feed back into the controller: the handlers listen to clicked and textEdited, which setChecked()
// and setText() do not emit. New handlers should keep to such signals.
void EntradaSaidaCargaTab::render() {
    namespace d = entrada_saida_carga_tab_detail;
    const EntradaSaidaCargaTabState& s = m_controller->state();
    // Loading wins over an error, so a retry shows the busy page even if the last error is still
    // in the state.
    QWidget* page = s.loading ? m_progress : (s.loadError ? m_error : m_workingScroll);
    if (m_stack->currentWidget() != page) m_stack->setCurrentWidget(page);
    if (s.loadError) m_errorText->setText(*s.loadError);

    m_chegada->setChecked(s.sentido == QLatin1String("ENTRADA"));
    // Any direction other than "ENTRADA" shows as an exit. In an exclusive group the checked
    // button cannot be unchecked directly, so on a change from entry to exit the line above has no
    // effect, and it is this one that unchecks m_chegada.
    m_saida->setChecked(s.sentido != QLatin1String("ENTRADA"));
    // Icons take the colour of the text they sit beside, also on the highlight.
    const QColor plain = palette().color(QPalette::ButtonText);
    const QColor onHighlight = palette().color(QPalette::HighlightedText);
    auto tint = [&](bool checked) { return checked ? onHighlight : plain; };
    // Reads isChecked() only after both buttons are settled; between the two calls above the first
    // could still hold its old mark and get the wrong icon colour.
    m_chegada->setIcon(appIcon(AppIcon::login, tint(m_chegada->isChecked()), 18));
    m_saida->setIcon(appIcon(AppIcon::logout, tint(m_saida->isChecked()), 18));

    // An absent notice and an empty one both hide the frame, so no blank box is left above the
    // chips.
    m_aviso->setVisible(s.aviso.has_value() && !s.aviso->isEmpty());
    m_avisoText->setText(s.aviso.value_or(QString()));

    const QString cliente =
        s.clienteNaoIdentificado ? QStringLiteral("Não identificado") : s.clienteNome.trimmed();
    m_clienteChip->setChecked(s.temCliente());
    m_clienteChip->setText(d::chipText(QStringLiteral("Cliente"), cliente));
    m_clienteChip->setIcon(
        appIcon(s.temCliente() ? AppIcon::person : AppIcon::personAdd, tint(s.temCliente()), 18));
    m_limparCliente->setVisible(s.temCliente());
    const QString placa = s.placa.value_or(QString()).trimmed();
    m_caminhaoChip->setChecked(s.temCaminhao());
    m_caminhaoChip->setText(d::chipText(QStringLiteral("Caminhão"), placa));
    m_caminhaoChip->setIcon(appIcon(AppIcon::truck, tint(s.temCaminhao()), 18));
    // The clear mark follows the trimmed plate, while the chip's highlight follows temCaminhao().
    // The driver below is handled in the same way with the name and temMotorista().
    m_limparCaminhao->setVisible(!placa.isEmpty());
    const QString motorista = s.motoristaNome.value_or(QString()).trimmed();
    m_motoristaChip->setChecked(s.temMotorista());
    m_motoristaChip->setText(d::chipText(QStringLiteral("Motorista"), motorista));
    m_motoristaChip->setIcon(
        appIcon(s.temMotorista() ? AppIcon::badge : AppIcon::person, tint(s.temMotorista()), 18));
    m_limparMotorista->setVisible(!motorista.isEmpty());

    // Written only when different, because setText() moves the cursor to the end and clears the
    // selection. While the user types, the state already equals the field, so an edit in the
    // middle of a word keeps its place.
    if (m_material->text() != s.materialTexto) m_material->setText(s.materialTexto);
    if (m_quantidade->text() != s.quantidadeTexto) m_quantidade->setText(s.quantidadeTexto);

    // While a registration runs the left panel is dimmed and takes no input.
    m_left->setEnabled(!s.saving);
    if (s.saving) {
        // setGraphicsEffect() takes ownership and deletes the effect it replaces, so renders
        // repeated during a registration do not pile effects up. Passing nullptr below deletes the
        // last one and brings full opacity back.
        auto* effect = new QGraphicsOpacityEffect(m_left);
        effect->setOpacity(0.6);
        m_left->setGraphicsEffect(effect);
    } else if (m_left->graphicsEffect()) {
        m_left->setGraphicsEffect(nullptr);
    }
    m_adicionar->setEnabled(!s.saving);
    // Needs at least one line and no registration under way: an empty load keeps it off, one item
    // turns it on, and it goes off again while saving.
    m_registrar->setEnabled(!s.itens.isEmpty() && !s.saving);
    m_registrar->setText(s.saving ? QStringLiteral("Registrando…") : QStringLiteral("Registrar"));
    renderSugestoes();
    renderResumo();
    renderLinhas();
}

// Brings the list in line with the controller: first the records, then the visibility, then the
// highlighted row. The row is looked up in the model, so the records have to be in place before
// it.
void EntradaSaidaCargaTab::renderSugestoes() {
    const EntradaSaidaCargaTabState& s = m_controller->state();
    const QList<MaterialItem> filtrados =
        s.sugestoesAbertas ? m_controller->materiaisFiltrados() : QList<MaterialItem>{};
    std::vector<MaterialItem> records(filtrados.begin(), filtrados.end());
    // render() runs on each state change, so an unchanged list is left alone rather than loaded
    // into the model again.
    if (records != m_sugestoesModel->records()) m_sugestoesModel->setRecords(std::move(records));
    m_sugestoes->setVisible(s.sugestoesAbertas && !filtrados.isEmpty());
    const int row = s.sugestaoDestacada;
    // A row of -1, or one past a list that has just become shorter, such as row 4 with 3 records
    // left, ends in the branch that clears the highlight.
    if (row >= 0 && row < m_sugestoesModel->rowCount()) {
        const QModelIndex index = m_sugestoesModel->index(row, 0);
        m_sugestoes->setCurrentIndex(index);
        m_sugestoes->scrollTo(index);
    } else {
        m_sugestoes->clearSelection();
        m_sugestoes->setCurrentIndex(QModelIndex());
    }
}

// Builds the summary card and the empty line list once. Later renders only change the texts
// through m_resumo and the rows inside m_linhasBox.
void EntradaSaidaCargaTab::buildRightPanel() {
    namespace d = entrada_saida_carga_tab_detail;
    auto* column = new QVBoxLayout(m_right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* card = new QFrame(m_right);
    card->setObjectName(QStringLiteral("cargaResumo"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(8, 4, 8, 4);
    cardColumn->setSpacing(0);
    // Adds a cell to a row and files its value label under the caption. The caption is therefore
    // also the key: renderResumo() must use exactly the same string, and two cells cannot share
    // one.
    auto cell = [&](QHBoxLayout* row, const QString& caption, int stretch,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        d::ResumoValor* value = nullptr;
        row->addWidget(d::celulaResumoCompacta(caption, &value, card, alignment), stretch);
        m_resumo.insert(caption, value);
        return value;
    };
    // The rows' height goes to their cells (caption and value), none to the style's margins.
    auto* first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(0);
    // keepWhole() is called on the cell while it is still empty, so the first text it receives
    // already reserves its width.
    cell(first, QStringLiteral("Operação"), 2)->keepWhole();
    cell(first, QStringLiteral("Cliente"), 4);
    cell(first, QStringLiteral("Sentido"), 2);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::VLine);
    first->addWidget(divider);
    d::ResumoValor* peso = cell(first, QStringLiteral("Peso Total"), 3);
    peso->keepWhole();
    QPalette blue = peso->palette();
    blue.setColor(QPalette::WindowText, QColor(0x1E, 0x88, 0xE5));
    peso->setPalette(blue);
    cell(first, QStringLiteral("Itens"), 1, Qt::AlignCenter)->keepWhole();
    auto* firstBox = new QWidget(card);
    // The cells were created as children of the card; setLayout() moves them under this box, so
    // the fixed height below governs them.
    firstBox->setLayout(first);
    // Of the 48 pixels, the cell's margins take 2 + 2 and the value 20, which leaves 24 for the
    // caption. A larger caption font or value height has to fit this sum.
    firstBox->setFixedHeight(48);
    cardColumn->addWidget(firstBox);
    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    cardColumn->addWidget(line);
    auto* second = new QHBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(0);
    cell(second, QStringLiteral("Caminhão"), 4);
    cell(second, QStringLiteral("Motorista"), 4);
    cell(second, QStringLiteral("Data"), 3)->keepWhole();
    m_alterarData = new QToolButton(card);
    m_alterarData->setObjectName(QStringLiteral("cargaAlterarData"));
    setButtonAppIcon(m_alterarData, AppIcon::event, QStringLiteral("Alterar data/hora"));
    second->addWidget(m_alterarData);
    auto* secondBox = new QWidget(card);
    secondBox->setLayout(second);
    secondBox->setFixedHeight(48);
    cardColumn->addWidget(secondBox);
    column->addWidget(card);
    connect(m_alterarData, &QToolButton::clicked, this, [this] { alterarData(); });

    auto* scroll = new PageScrollArea(m_right);
    scroll->setObjectName(QStringLiteral("cargaLinhas"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);
    m_linhasBox = new QWidget(scroll);
    auto* linhas = new QVBoxLayout(m_linhasBox);
    linhas->setContentsMargins(8, 4, 8, 4);
    linhas->setSpacing(0);
    // The stretch stays the last item and pushes the rows to the top. renderLinhas() inserts
    // before it and counts on it being there.
    linhas->addStretch(1);
    scroll->setWidget(m_linhasBox);
    column->addWidget(scroll, 1);
}

// Writes the texts of the card. Missing names and codes appear as a dash, so that a cell is not
// mistaken for one that failed to load.
void EntradaSaidaCargaTab::renderResumo() {
    const EntradaSaidaCargaTabState& s = m_controller->state();
    auto set = [this](const QString& caption, const QString& text) {
        // The cast holds because buildRightPanel() puts only ResumoValor labels into the map. For
        // an unknown caption value() gives null and nothing is written, so a misspelt key shows up
        // only as an empty cell.
        if (auto* v = static_cast<entrada_saida_carga_tab_detail::ResumoValor*>(m_resumo.value(caption)))
            v->setFull(text);
    };
    set(QStringLiteral("Operação"), s.codigoOperacao().value_or(QStringLiteral("—")));
    QString cliente = s.clienteNaoIdentificado ? QStringLiteral("Não identificado") : s.clienteNome.trimmed();
    if (cliente.isEmpty()) cliente = QStringLiteral("—");
    set(QStringLiteral("Cliente"), cliente);
    set(QStringLiteral("Sentido"),
        s.sentido == QLatin1String("ENTRADA") ? QStringLiteral("Entrada") : QStringLiteral("Saída"));
    set(QStringLiteral("Peso Total"), fmt::number(s.pesoTotalItens(), 2) + QStringLiteral(" KG"));
    set(QStringLiteral("Itens"), QString::number(s.itens.size()));
    set(QStringLiteral("Caminhão"), s.rotuloCaminhaoCard());
    const QString motorista = s.motoristaNome.value_or(QString()).trimmed();
    set(QStringLiteral("Motorista"), motorista.isEmpty() ? QStringLiteral("—") : motorista);
    set(QStringLiteral("Data"), s.inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

// Rebuilds all the line rows, but only when something they show has changed. Other renders, such
// as those for each typed letter, leave the rows, their focus and any press in progress alone.
void EntradaSaidaCargaTab::renderLinhas() {
    const EntradaSaidaCargaTabState& s = m_controller->state();
    const QString placa = s.placa.value_or(QString()).trimmed();
    // The four conditions cover what linhaRow() draws from: the items, the busy flag that disables
    // the buttons, and the plate in each packaging text, with m_linhasValid forcing the first
    // build. Anything new that a row shows must be compared here too, or it will go stale.
    if (m_linhasValid && m_linhasDesenhadas == s.itens && m_linhasBusy == s.saving && m_linhasPlaca == placa)
        return;
    m_linhasValid = true;
    m_linhasDesenhadas = s.itens;
    m_linhasBusy = s.saving;
    m_linhasPlaca = placa;
    auto* column = static_cast<QVBoxLayout*>(m_linhasBox->layout());
    // Deletion waits for the event loop because a rebuild can start from a click inside one of
    // these rows, and deleting the button while its signal is being sent would crash. They leave
    // the layout at once, so the new rows take their places.
    for (QWidget* row : std::as_const(m_linhaRows)) row->deleteLater();
    for (QWidget* row : std::as_const(m_linhaRows)) column->removeWidget(row);
    m_linhaRows.clear();
    for (int i = 0; i < s.itens.size(); ++i) {
        // Dividers go between rows and not before the first; they are kept in m_linhaRows too, so
        // that the next rebuild removes them. Three items give five widgets.
        if (i > 0) {
            auto* divider = new QFrame(m_linhasBox);
            divider->setFrameShape(QFrame::HLine);
            column->insertWidget(column->count() - 1, divider);
            m_linhaRows.append(divider);
        }
        QWidget* row = linhaRow(s.itens[i], i, s.saving, placa);
        // count() - 1 is the position just before the closing stretch: with only the stretch
        // present the first row goes in at 0, the next widget at 1, and so on.
        column->insertWidget(column->count() - 1, row);
        m_linhaRows.append(row);
    }
}

// Builds one line of the load: name, weight, photos and removal on top, the packaging below. It
// returns a finished row and does not add it to the layout; that, and keeping it for later
// removal, is renderLinhas()'s work.
QWidget* EntradaSaidaCargaTab::linhaRow(const ItemCargaRascunho& item, int index, bool busy,
                                        const QString& placa) {
    namespace d = entrada_saida_carga_tab_detail;
    auto* row = new QWidget(m_linhasBox);
    row->setObjectName(QStringLiteral("cargaLinha"));
    row->setProperty("linhaKey", item.linhaKey);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(2);

    auto* top = new QHBoxLayout;
    auto* nome = new d::ResumoValor(row);
    nome->setObjectName(QStringLiteral("cargaLinhaNome"));
    nome->setFull(item.rotuloLinha);
    auto* peso = new QLabel(EntradaSaidaCargaTabController::textoPesoLinha(item), row);
    peso->setObjectName(QStringLiteral("cargaLinhaPeso"));
    auto* fotos = new QToolButton(row);
    fotos->setObjectName(QStringLiteral("cargaLinhaFotos"));
    setButtonAppIcon(fotos, AppIcon::visibility, QStringLiteral("Ver fotos"));
    const int nFotos = static_cast<int>(item.fotos.size());
    // With no photos the button stays a bare icon, with no "0" beside it, but it can still be
    // clicked.
    if (nFotos > 0) {
        // The number of photos rides on the eye.
        fotos->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        fotos->setText(QString::number(nFotos));
    }
    fotos->setEnabled(!busy);
    auto* remover = new QToolButton(row);
    remover->setObjectName(QStringLiteral("cargaLinhaRemover"));
    setButtonAppIcon(remover, AppIcon::deleteOutline, QStringLiteral("Remover material"));
    remover->setEnabled(!busy);
    top->addWidget(nome, 1);
    top->addWidget(peso);
    top->addWidget(fotos);
    top->addWidget(remover);
    column->addLayout(top);

    auto* embalagem = new QToolButton(row);
    embalagem->setObjectName(QStringLiteral("cargaLinhaEmbalagem"));
    embalagem->setAutoRaise(true);
    embalagem->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    embalagem->setEnabled(!busy);
    QString texto = EntradaSaidaCargaTabController::textoEmbalagemLinha(item);
    // The truck's plate comes before the packaging text when there is one, which is why a change
    // of plate alone makes the rows be rebuilt.
    if (!placa.isEmpty()) texto = placa + QStringLiteral("  ·  ") + texto;
    embalagem->setText(texto);
    embalagem->setAccessibleName(texto);
    embalagem->setToolTip(QStringLiteral("Bags/pallets da linha"));
    const bool tem = item.temEmbalagem();
    // One colour marks whether the line has packaging, and it is used for the box icon, the text
    // and the pencil alike, so the three change together.
    const QColor cor =
        tem ? palette().color(QPalette::Highlight) : palette().color(QPalette::PlaceholderText);
    embalagem->setIcon(appIcon(AppIcon::inventory, cor, 16));
    QFont f = embalagem->font();
    f.setWeight(tem ? QFont::DemiBold : QFont::Normal);
    embalagem->setFont(f);
    QPalette pal = embalagem->palette();
    pal.setColor(QPalette::ButtonText, cor);
    embalagem->setPalette(pal);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(embalagem);
    auto* editIcon = new QLabel(row);
    editIcon->setPixmap(appIconPixmap(AppIcon::edit, cor, 14, devicePixelRatioF()));
    bottom->addWidget(editIcon);
    bottom->addStretch(1);
    column->addLayout(bottom);

    const QString key = item.linhaKey;
    // Removal goes by position, which is right for as long as the row stands for the current list:
    // a change in the items makes renderLinhas() build new rows with new indexes.
    connect(remover, &QToolButton::clicked, this,
            [this, index] { spawn(this, m_controller->removerItem(index)); });
    // Packaging and photos go by the line's key, copied into the closure. Both open dialogs and
    // may finish later, when the position could have changed but the key still names the same
    // line.
    connect(embalagem, &QToolButton::clicked, this,
            [this, key] { spawn(this, m_controller->escolherEmbalagemLinha(key)); });
    connect(fotos, &QToolButton::clicked, this, [this, key] { abrirFotosLinha(key); });
    return row;
}

void EntradaSaidaCargaTab::abrirFotosLinha(const QString& linhaKey) {
    spawn(this, m_controller->abrirImagensLinha(linhaKey));
}

// Asks for the day and then for the time, and sets the start only once both are answered. The
// present value is copied at the click, so both pickers start from the same moment.
void EntradaSaidaCargaTab::alterarData() {
    const QDateTime atual = m_controller->state().inicio;
    const QDate hoje = Clock::instance().now().date();
    // Offers days from the start of 2020 up to tomorrow, with today taken from the application's
    // Clock rather than from the system directly.
    spawn(this, pickDate(this, atual.date(), QDate(2020, 1, 1), hoje.addDays(1)),
          [this, atual](std::optional<QDate> dia) {
              // No day means the first picker was dismissed; the time is then not asked for and
              // the start stays as it was.
              if (!dia) return;
              // The time is rebuilt from hour and minute alone, so seconds are dropped from the
              // proposal: 14:07:39 is offered as 14:07:00.
              spawn(this, pickTime(this, QTime(atual.time().hour(), atual.time().minute())),
                    [this, dia = *dia](std::optional<QTime> hora) {
                        if (hora) m_controller->setInicio(QDateTime(dia, *hora));
                    });
          });
}

}  // namespace vk
