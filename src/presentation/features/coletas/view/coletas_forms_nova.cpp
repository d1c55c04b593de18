/*
 * Builds the wizard's frame and its truck, checklist and client pages, redraws them from the
 * controller's state, and asks the questions that come before changing the client, cancelling or
 * finishing. The widgets are made once in buildFrame(), and the list of trucks is refilled as the
 * state changes. Data runs in a circle: typing, ticks and taps go to the controller, its
 * stateChanged calls render(), and render() writes the state back to the widgets of the current
 * step. For that circle to come to rest, render() must be harmless to repeat, so it compares
 * before it sets texts and marks.
 */
#include "core/async/guarded_spawn.h"
#include "core/theme/resolved_theme.h"
#include "core/time/clock.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/coletas/controller/coletas_nova_controller.h"
#include "presentation/features/coletas/data/coletas_checklist_catalogo.h"
#include "presentation/features/coletas/view/coletas_forms.h"
#include "presentation/features/coletas/widgets/coletas_cards.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/search_field_icon.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace coletas_nova_view_detail {

// Index of the progress page in m_pages. It follows the five steps, 0 to 4, so buildFrame() must
// add it sixth.
constexpr int kPageLoading = 5;

// A page that scrolls, with the usual margins; the column to fill is handed back.
QScrollArea* scrollPage(QWidget* parent, QVBoxLayout** column, const QString& name) {
    auto* area = new PageScrollArea(parent);
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(area);
    *column = new QVBoxLayout(body);
    (*column)->setContentsMargins(16, 12, 16, 16);
    (*column)->setSpacing(10);
    // The column is laid on the body before setWidget(), because a layout added afterwards can
    // leave the body invisible. The area then owns the body, which the builders get back through
    // page->widget().
    area->setWidget(body);
    return area;
}

}  // namespace coletas_nova_view_detail

namespace cnv = coletas_nova_view_detail;

// The order counts: buildFrame() needs the controller for its connections, render() uses the
// widgets without null checks, and loadBase() starts last so that its state changes find both the
// widgets and the connections in place.
ColetasNovaScreen::ColetasNovaScreen(Fechar fechar, MotoristaSource motorista, CompanyApiOptions api,
                                     QWidget* parent)
    : QWidget(parent), m_fechar(std::move(fechar)) {
    setObjectName(QStringLiteral("coletasNova"));
    m_controller = new ColetasNovaController(std::move(motorista), std::move(api), this);
    m_flashTicker = std::make_unique<ClockTicker>();
    buildFrame();
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    connect(m_controller, &ColetasNovaController::mensagem, this,
            [this](const QString& t) { SnackBar::show(this, t); });
    // The controller may ask to close more than once, but m_fechar runs at most once. The flag is
    // set before the sheet is dismissed and the callback called, so a second request raised from
    // inside either of them returns at once.
    connect(m_controller, &ColetasNovaController::fechar, this, [this](bool resultado) {
        if (m_closed) return;
        m_closed = true;
        if (m_sheet) m_sheet->dismiss();
        if (m_fechar) m_fechar(resultado);
    });
    render();
    spawn(this, m_controller->loadBase());
}

// Defined here and not in the header, where ClockTicker is only forward-declared: the unique_ptr
// needs the complete type to delete it.
ColetasNovaScreen::~ColetasNovaScreen() = default;

// An unchanged height returns early, so repeated reports cost no redraw. The new height is stored
// before render(), since tecladoAberto() is worked out from it: 80 still counts as closed, 81 as
// open.
void ColetasNovaScreen::setBottomInset(int px) {
    if (px == m_bottomInset) return;
    m_bottomInset = px;
    m_resumoChave.clear();
    render();
}

void ColetasNovaScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A phone-wide window takes the title a size smaller, so "4/5 Materiais da carga" stays whole
    // beside the two actions.
    const QString estilo = width() < 480 ? QStringLiteral("titleMedium") : QStringLiteral("titleLarge");
    // Qt does not apply style sheet rules again when a dynamic property changes, so the label is
    // unpolished and polished by hand. The comparison keeps this to the moment the width crosses
    // the limit: 479 gives titleMedium, 480 gives titleLarge, and further resizing on the same
    // side does nothing.
    if (m_titulo->property("vkText").toString() != estilo) {
        m_titulo->setProperty("vkText", estilo);
        m_titulo->style()->unpolish(m_titulo);
        m_titulo->style()->polish(m_titulo);
    }
}

// --- Frame --------------------------------------------------------------------------------------

void ColetasNovaScreen::buildFrame() {
    const ResolvedTheme theme = themeOf(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* appBar = new QFrame(this);
    appBar->setObjectName(QStringLiteral("coletasNovaAppBar"));
    appBar->setProperty("vkRole", QStringLiteral("appBar"));
    appBar->setAttribute(Qt::WA_StyledBackground);
    auto* bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(4);
    m_voltar = new QToolButton(appBar);
    m_voltar->setObjectName(QStringLiteral("coletasNovaVoltar"));
    setButtonAppIcon(m_voltar, AppIcon::arrowBack, QStringLiteral("Voltar"));
    m_voltar->setAccessibleName(QStringLiteral("Voltar"));
    m_voltar->setAutoRaise(true);
    bar->addWidget(m_voltar);
    m_titulo = coletasLabel(QStringLiteral("Nova coleta"), "titleLarge", appBar,
                            QStringLiteral("coletasNovaTitulo"));
    m_titulo->setWordWrap(false);
    m_titulo->setMinimumWidth(60);
    // With the Ignored policy the length of the text no longer sets the label's width. The title
    // takes what the buttons leave, down to 60 px, and a long one cannot force the window wider.
    m_titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(m_titulo, 1);
    m_acaoTrocarCliente = new QToolButton(appBar);
    m_acaoTrocarCliente->setObjectName(QStringLiteral("coletasNovaTrocarCliente"));
    setButtonAppIcon(m_acaoTrocarCliente, AppIcon::personSearch, QStringLiteral("Trocar cliente"));
    m_acaoTrocarCliente->setAutoRaise(true);
    bar->addWidget(m_acaoTrocarCliente);
    m_acaoCancelar = new QToolButton(appBar);
    m_acaoCancelar->setObjectName(QStringLiteral("coletasNovaCancelar"));
    m_acaoCancelar->setIcon(appIcon(AppIcon::cancel, theme.colors.error, 20));
    m_acaoCancelar->setToolTip(QStringLiteral("Cancelar coleta"));
    m_acaoCancelar->setAccessibleName(QStringLiteral("Cancelar coleta"));
    m_acaoCancelar->setAutoRaise(true);
    bar->addWidget(m_acaoCancelar);
    layout->addWidget(appBar);

    m_pages = new QStackedWidget(this);
    // The pages are added in step order because render() uses the step number directly as the page
    // index. A page inserted or moved here shifts that mapping and kPageLoading too.
    m_pages->addWidget(buildStepVeiculo());
    m_pages->addWidget(buildStepChecklist());
    m_pages->addWidget(buildStepCliente());
    m_pages->addWidget(buildStepMateriais());
    m_pages->addWidget(buildStepFotos());
    auto* loading = new QWidget(m_pages);
    auto* lc = new QVBoxLayout(loading);
    auto* progress = new QProgressBar(loading);
    progress->setObjectName(QStringLiteral("coletasNovaCarregando"));
    // A range of 0 to 0 turns the bar into a busy indicator with no percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(160);
    lc->addWidget(progress, 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    layout->addWidget(m_pages, 1);

    // Back goes straight to the controller, which decides where it leads. The other two actions
    // open a dialog first and reach the controller only after a yes.
    connect(m_voltar, &QToolButton::clicked, this, [this] { m_controller->voltar(); });
    connect(m_acaoTrocarCliente, &QToolButton::clicked, this, [this] { trocarCliente(); });
    connect(m_acaoCancelar, &QToolButton::clicked, this, [this] { cancelarColeta(); });
}

// Writes only a differing text, because setText() moves the cursor to the end and drops the undo
// history, which would disturb the driver at each letter echoed back by the state. The fields that
// use it listen to textEdited, which setText() does not emit, so the write is not reported to the
// controller as typing.
void ColetasNovaScreen::syncText(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

void ColetasNovaScreen::render() {
    const ColetasNovaState& s = m_controller->state();
    m_titulo->setText(m_controller->tituloStep());
    m_voltar->setVisible(!s.loading);
    const bool acoes = !s.loading && m_controller->acoesColeta();
    m_acaoTrocarCliente->setVisible(acoes);
    m_acaoCancelar->setVisible(acoes);
    m_acaoTrocarCliente->setEnabled(!s.saving);
    m_acaoCancelar->setEnabled(!s.saving);
    // While loading, nothing below runs: the step widgets and an open sheet keep what they last
    // showed until the next render() without the flag.
    if (s.loading) {
        m_pages->setCurrentIndex(cnv::kPageLoading);
        return;
    }
    // Read before the page is switched, so that the end of the method can tell whether the step
    // changed. Coming from the progress page, index 5, counts as a change too, so the first step
    // shown after loading also gets the focus.
    const int antes = m_pages->currentIndex();
    // The clamp keeps a step above 4 off the progress page: step 5 would show the photos page,
    // which the default branch below also draws.
    m_pages->setCurrentIndex(std::clamp(s.step, 0, 4));
    switch (s.step) {
        case 0:
            renderVeiculos();
            break;
        case 1: {
            // The title falls back from the truck's label to its plate, and to a fixed text when
            // neither is known.
            m_checkTitulo->setText(
                s.veiculoRotulo.value_or(s.placa.value_or(QStringLiteral("Veículo selecionado"))));
            // The plate gets its own line only when it adds something: label "Truck 7" with plate
            // ABC1D23 shows it, while a label that is itself ABC1D23 hides it. With either one
            // missing the line is hidden as well.
            const bool placaDifere = s.placa && s.veiculoRotulo && *s.placa != *s.veiculoRotulo;
            m_checkPlaca->setVisible(placaDifere);
            if (placaDifere) m_checkPlaca->setText(QStringLiteral("Placa: ") + *s.placa);
            for (QCheckBox* box : m_checks) {
                const bool marcado = m_controller->check(box->property("chave").toString());
                // setChecked() emits toggled, which is wired to setCheck() on the controller.
                // Setting only boxes that differ stops a redraw from setting off another round of
                // changes.
                if (box->isChecked() != marcado) box->setChecked(marcado);
            }
            m_continuar->setEnabled(!s.saving);
            break;
        }
        case 2:
            m_clienteResumo->setText(QStringLiteral("Veículo: ") +
                                     s.veiculoRotulo.value_or(s.placa.value_or(QStringLiteral("—"))) +
                                     QStringLiteral(" · checklist OK"));
            syncText(m_cliente, s.clienteTexto);
            m_criar->setEnabled(!s.saving);
            // The spinner sits inside the button, over the place of its text, so the text is
            // emptied while saving and restored on the first redraw afterwards.
            m_criar->setText(s.saving ? QString() : QStringLiteral("Criar coleta e ir aos materiais"));
            m_criarSpinner->setVisible(s.saving);
            break;
        case 3:
            renderMateriais();
            break;
        default:
            renderFotos();
            break;
    }
    // Only a change of page moves the focus. This method runs on each state change, so focusing
    // every time would pull the cursor away from the field being typed into.
    if (antes != m_pages->currentIndex()) {
        // The hands go where the new step is typed into.
        switch (s.step) {
            case 0:
                m_buscaVeiculo->setFocus();
                break;
            case 1:
                if (!m_checks.isEmpty()) m_checks.first()->setFocus();
                break;
            case 2:
                m_cliente->setFocus();
                break;
            case 3:
                (s.loteMisto ? static_cast<QWidget*>(m_descricao) : m_material)->setFocus();
                break;
            default:
                m_finalizar->setFocus();
                break;
        }
    }
    // An open sheet shows the same state and is redrawn after the page, whatever the step. The
    // QPointer turns null by itself once the sheet is destroyed.
    if (m_sheet) renderSheet();
}

// --- Step 1 -------------------------------------------------------------------------------------

QWidget* ColetasNovaScreen::buildStepVeiculo() {
    QVBoxLayout* column = nullptr;
    QScrollArea* page = cnv::scrollPage(this, &column, QStringLiteral("coletasStepVeiculo"));
    QWidget* body = page->widget();
    const ResolvedTheme theme = themeOf(this);
    m_erro = coletasLabel(QString(), "bodyMedium", body, QStringLiteral("coletasNovaErro"));
    m_erro->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.error.name()));
    column->addWidget(m_erro);
    auto* heading = coletasLabel(QStringLiteral("Selecione o caminhão da empresa"), "titleMedium", body);
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(heading);
    column->addWidget(
        coletasLabel(QStringLiteral("Toque em um veículo para seguir ao checklist."), "bodyMedium", body));
    m_buscaVeiculo = new QLineEdit(body);
    m_buscaVeiculo->setObjectName(QStringLiteral("coletasBuscaVeiculo"));
    m_buscaVeiculo->setPlaceholderText(QStringLiteral("Buscar placa ou veículo"));
    m_buscaVeiculo->setAccessibleName(QStringLiteral("Buscar placa ou veículo"));
    new SearchFieldIcon(m_buscaVeiculo, appIcon(AppIcon::search, theme.colors.onSurfaceVariant, 18));
    m_buscaVeiculo->setClearButtonEnabled(true);
    column->addWidget(m_buscaVeiculo);
    // This column starts empty and belongs to renderVeiculos(), which clears and refills it. Being
    // nested, it can be emptied without touching the heading and the search field above, and the
    // stretch after it keeps the cards at the top.
    m_veiculos = new QVBoxLayout;
    m_veiculos->setSpacing(6);
    column->addLayout(m_veiculos);
    column->addStretch(1);
    connect(m_buscaVeiculo, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setBuscaVeiculo(t); });
    // Enter takes the first truck listed, so a typed plate and Enter are enough.
    connect(m_buscaVeiculo, &QLineEdit::returnPressed, this, [this] {
        // A truck that selecionarVeiculo() turns down with false is passed over and the next one
        // is tried. If the search leaves no truck, Enter does nothing.
        for (const JsonObject& v : m_controller->veiculosFiltrados())
            if (m_controller->selecionarVeiculo(v)) return;
    });
    return page;
}

void ColetasNovaScreen::renderVeiculos() {
    const ColetasNovaState& s = m_controller->state();
    m_erro->setVisible(s.erro.has_value());
    m_erro->setText(s.erro.value_or(QString()));
    // The error and the search text are updated before the key is compared, so they can change
    // without a rebuild of the cards.
    syncText(m_buscaVeiculo, s.buscaVeiculo);
    const QList<JsonObject> lista = m_controller->veiculosFiltrados();
    // The key sums up what the list shows, and an equal key leaves the cards, and the focus on
    // them, alone. With truck 7 chosen out of 3 and only id 7, plate ABC1D23, passing the search,
    // it is "7|3|7ABC1D23". The total is part of it because the empty list has two texts: "-1|0"
    // means no trucks registered, "-1|3" means no match.
    QString chave =
        QString::number(s.veiculoId.value_or(-1)) + QLatin1Char('|') + QString::number(s.veiculos.size());
    for (const JsonObject& v : lista) chave += QLatin1Char('|') + v.text("id") + v.text("placa");
    if (chave == m_veiculosChave) return;
    m_veiculosChave = chave;
    // This can run inside the clicked signal of one of these cards, if selecionarVeiculo() changes
    // the state while the step stays 0. The old cards must therefore not be destroyed on the spot.
    clearLayoutWithNested(m_veiculos, ClearedWidgets::hideThenDelete);
    QWidget* body = m_buscaVeiculo->parentWidget();
    if (lista.isEmpty()) {
        auto* vazio = coletasLabel(s.veiculos.isEmpty() ? QStringLiteral("Nenhum caminhão cadastrado.")
                                                        : QStringLiteral("Nenhum resultado para a busca."),
                                   "bodyMedium", body, QStringLiteral("coletasVeiculosVazio"));
        vazio->setAlignment(Qt::AlignCenter);
        vazio->setContentsMargins(0, 24, 0, 24);
        m_veiculos->addWidget(vazio);
        return;
    }
    const ResolvedTheme theme = themeOf(this);
    // A theme without a container colour falls back to primary. The chosen card uses it at 55%
    // opacity, which is why its name is written as HexArgb below: the plain form would drop the
    // alpha.
    const QColor container =
        theme.colors.primaryContainer.isValid() ? theme.colors.primaryContainer : theme.colors.primary;
    for (const JsonObject& v : lista) {
        const std::optional<qint64> id = ColetasNovaController::idVeiculo(v);
        // The test of id comes first because two empty optionals compare equal: without it, a
        // truck with no id would look chosen whenever nothing is chosen.
        const bool escolhido = id && s.veiculoId == id;
        auto* card = new QPushButton(body);
        card->setObjectName(QStringLiteral("coletasVeiculo"));
        card->setProperty("escolhido", escolhido);
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(
            QStringLiteral("QPushButton#coletasVeiculo { text-align: left; border: 1px solid %1; "
                           "border-radius: 12px; background: %2; padding: 0; }"
                           "QPushButton#coletasVeiculo:focus { border: 2px solid %3; }")
                .arg(escolhido ? theme.colors.primary.name() : theme.colors.outlineVariant.name(),
                     escolhido ? withOpacity(container, 0.55).name(QColor::HexArgb)
                               : theme.colors.surfaceContainerLow.name(),
                     theme.colors.primary.name()));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 12, 10);
        row->setSpacing(12);
        auto* icon = new QLabel(card);
        icon->setPixmap(appIconPixmap(AppIcon::truck,
                                      escolhido ? theme.colors.primary : theme.colors.onSurfaceVariant, 26,
                                      devicePixelRatioF()));
        row->addWidget(icon);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        const QString rotulo = ColetasNovaController::rotuloVeiculo(v);
        auto* nome = coletasLabel(rotulo, "titleSmall", card, QStringLiteral("coletasVeiculoRotulo"));
        nome->setStyleSheet(QStringLiteral("font-weight: 700;"));
        textos->addWidget(nome);
        const QString placa = v.text("placa");
        // The same rule as on the checklist page: no second line for a plate that is empty or
        // already serves as the label.
        if (!placa.isEmpty() && placa != rotulo)
            textos->addWidget(coletasLabel(QStringLiteral("Placa: ") + placa, "bodySmall", card));
        row->addLayout(textos, 1);
        auto* chevron = new QLabel(card);
        chevron->setPixmap(
            appIconPixmap(AppIcon::chevronRight, theme.colors.onSurfaceVariant, 20, devicePixelRatioF()));
        row->addWidget(chevron);
        // The labels let the mouse through, so a press anywhere on the card lands on the button
        // beneath. The loop looks up the labels that exist at this point, so it has to come after
        // the last one is created.
        for (QLabel* l : card->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A push button sizes itself from its own text and icon, both absent here, and not from a
        // layout placed on it. Without this minimum the card would be too low for its rows.
        card->setMinimumHeight(row->sizeHint().height());
        // The visible text lives in child labels, so the button needs a name of its own for screen
        // readers.
        card->setAccessibleName(rotulo);
        // The truck is captured by value, because the list it comes from is gone when this method
        // returns and the click comes later.
        connect(card, &QPushButton::clicked, this, [this, v] { m_controller->selecionarVeiculo(v); });
        m_veiculos->addWidget(card);
    }
}

// --- Step 2 -------------------------------------------------------------------------------------

QWidget* ColetasNovaScreen::buildStepChecklist() {
    QVBoxLayout* column = nullptr;
    QScrollArea* page = cnv::scrollPage(this, &column, QStringLiteral("coletasStepChecklist"));
    QWidget* body = page->widget();
    const ResolvedTheme theme = themeOf(this);
    const QString dica = QStringLiteral("color: %1;").arg(theme.colors.onSurfaceVariant.name());
    m_checkTitulo = coletasLabel(QString(), "titleMedium", body, QStringLiteral("coletasCheckVeiculo"));
    m_checkTitulo->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(m_checkTitulo);
    m_checkPlaca = coletasLabel(QString(), "bodyMedium", body, QStringLiteral("coletasCheckPlaca"));
    column->addWidget(m_checkPlaca);

    auto secao = [&](const QString& titulo, const QString& linha) {
        auto* t = coletasLabel(titulo, "titleSmall", body);
        t->setStyleSheet(QStringLiteral("font-weight: 700;"));
        column->addSpacing(6);
        column->addWidget(t);
        auto* l = coletasLabel(linha, "bodySmall", body);
        l->setStyleSheet(dica);
        column->addWidget(l);
    };
    // Adds one mark and wires it to the controller. The key goes into the "chave" property,
    // through which render() finds the state of each box, and is copied into the lambda so that
    // the connection does not depend on the item reference. Mandatory labels gain " *"; optional
    // ones get "opc." at the right edge instead.
    auto tile = [&](const ChecklistItem& item, bool opcional) {
        auto* row = new QHBoxLayout;
        auto* box = new QCheckBox(opcional ? item.rotulo : item.rotulo + QStringLiteral(" *"), body);
        box->setObjectName(QStringLiteral("coletasCheck_") + item.chave);
        box->setProperty("chave", item.chave);
        box->setMinimumHeight(34);
        row->addWidget(box);
        row->addStretch(1);
        if (opcional) {
            auto* opc = coletasLabel(QStringLiteral("opc."), "labelSmall", body);
            opc->setStyleSheet(dica);
            opc->setWordWrap(false);
            row->addWidget(opc);
        }
        column->addLayout(row);
        m_checks << box;
        connect(box, &QCheckBox::toggled, this,
                [this, chave = item.chave](bool on) { m_controller->setCheck(chave, on); });
    };
    secao(QStringLiteral("Obrigatórios (funcionamento e CNH)"),
          QStringLiteral("É preciso marcar todos abaixo para continuar."));
    // The mandatory marks must be built first: m_checks keeps the order of creation, and render()
    // gives the focus to its first box when the step opens.
    for (const ChecklistItem& i : itensObrigatorios()) tile(i, false);
    secao(QStringLiteral("Opcionais (acessórios da carga)"),
          QStringLiteral("Big bags, paletes e cintas — marque se estiverem presentes."));
    for (const ChecklistItem& i : itensOpcionais()) tile(i, true);
    column->addSpacing(8);
    m_continuar = coletasButton(QStringLiteral("Continuar para o cliente"), "filled",
                                QStringLiteral("coletasContinuarCliente"), body);
    column->addWidget(m_continuar);
    auto* trocar = coletasButton(QStringLiteral("Trocar caminhão"), "text",
                                 QStringLiteral("coletasTrocarCaminhao"), body);
    column->addWidget(trocar);
    column->addStretch(1);
    // The button is disabled only while saving, not while marks are missing. Whether the checklist
    // is complete enough to go on is left to avancarChecklist().
    connect(m_continuar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->avancarChecklist()); });
    connect(trocar, &QPushButton::clicked, this, [this] { m_controller->trocarCaminhao(); });
    return page;
}

// --- Step 3 -------------------------------------------------------------------------------------

QWidget* ColetasNovaScreen::buildStepCliente() {
    QVBoxLayout* column = nullptr;
    QScrollArea* page = cnv::scrollPage(this, &column, QStringLiteral("coletasStepCliente"));
    QWidget* body = page->widget();
    m_clienteResumo = coletasLabel(QString(), "bodyMedium", body, QStringLiteral("coletasClienteResumo"));
    column->addWidget(m_clienteResumo);
    column->addWidget(coletasLabel(
        QStringLiteral("Informe qual cliente/fornecedor será a coleta. Ao confirmar, a coleta é criada."),
        "bodyMedium", body));
    column->addWidget(form_parts::caption(QStringLiteral("Cliente da coleta *"), body));
    m_cliente = new QLineEdit(body);
    m_cliente->setObjectName(QStringLiteral("coletasCliente"));
    m_cliente->setAccessibleName(QStringLiteral("Cliente da coleta *"));
    column->addWidget(m_cliente);
    m_criar = coletasButton(QStringLiteral("Criar coleta e ir aos materiais"), "filled",
                            QStringLiteral("coletasCriar"), body);
    // A layout on the button itself centres the spinner inside it. It stays hidden until render()
    // sees the saving flag.
    auto* inner = new QHBoxLayout(m_criar);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(m_criar);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 6);
    inner->addWidget(spinner, 0, Qt::AlignCenter);
    m_criarSpinner = spinner;
    spinner->hide();
    column->addWidget(m_criar);
    column->addStretch(1);
    connect(m_cliente, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller->setClienteTexto(t); });
    // Enter does not pass through the button, so disabling the button does not hold it back. The
    // saving flag is checked here to keep a second Enter from starting another creation while the
    // first is running.
    connect(m_cliente, &QLineEdit::returnPressed, this, [this] {
        if (!m_controller->state().saving) spawn(this, m_controller->criarComCliente());
    });
    connect(m_criar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->criarComCliente()); });
    return page;
}

// --- Dialogs of steps 4 and 5 -------------------------------------------------------------------

void ColetasNovaScreen::trocarCliente() {
    // Asks for the new name in a dialog built around a field that starts with the current one. The
    // name goes to the controller as typed, even if empty, so judging it is the controller's part.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(form_parts::caption(QStringLiteral("Cliente da coleta"), box));
    auto* field = new QLineEdit(m_controller->state().clienteNome, box);
    field->setObjectName(QStringLiteral("coletasTrocarClienteCampo"));
    field->setAccessibleName(QStringLiteral("Cliente da coleta"));
    column->addWidget(field);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Trocar cliente");
    options.details = box;
    options.actions = {{QStringLiteral("Cancelar"), QVariant(), false, false},
                       {QStringLiteral("Salvar"), QStringLiteral("salvar"), true, false}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), this);
    dialog->setObjectName(QStringLiteral("coletasTrocarClienteDialog"));
    // Enter in the field acts as "Salvar", which is found by its position: index 1 in the actions
    // above. Reordering them would make Enter pick another answer. The dialog is the connection's
    // context, so the raw pointer is not used after the dialog is gone.
    connect(field, &QLineEdit::returnPressed, dialog,
            [d = dialog.data()] { d->closeWith(d->options().actions.at(1)); });
    // open() returns at once, and the answer arrives later in the callback below. The current name
    // is selected so that typing replaces it.
    dialog->open();
    field->setFocus();
    field->selectAll();
    // The dialog is the screen's child: a screen gone has taken it along.
    spawn(this, awaitDialogFinished(dialog.data()), [this, dialog, field](bool finished) {
        QVariant escolha;
        QString nome;
        // The field is read only while the dialog still exists, as it is shown inside it, and
        // before the dialog is handed over for deletion. In the other cases the choice stays null.
        if (finished && dialog) {
            escolha = dialog->chosenValue();
            nome = field->text();
            dialog->deleteLater();
        }
        // "Cancelar" carries an empty QVariant and "Salvar" a text, so a null choice covers both a
        // refusal and a dialog that ended without an answer.
        if (escolha.isNull()) return;
        spawn(this, m_controller->trocarCliente(nome));
    });
}

void ColetasNovaScreen::cancelarColeta() {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::danger;
    options.title = QStringLiteral("Cancelar coleta?");
    options.message = m_controller->textoCancelar();
    options.actions = {{QStringLiteral("Voltar"), false, false, false},
                       {QStringLiteral("Cancelar coleta"), true, true, true}};
    // The two actions carry false and true. An empty answer also converts to false, so the
    // collection is cancelled only after an explicit yes.
    spawn(this, showVarkenDialog(this, std::move(options)), [this](const QVariant& escolha) {
        if (escolha.toBool() != true) return;
        spawn(this, m_controller->cancelarColeta());
    });
}

void ColetasNovaScreen::finalizarCampo() {
    // The controller decides whether the question is needed. When it is not, finishing starts at
    // once and no dialog appears; otherwise the same call waits for "Finalizar".
    if (!m_controller->precisaConfirmarFinalizar()) {
        spawn(this, m_controller->finalizarCampo());
        return;
    }
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Finalizar sem itens?");
    options.message = QStringLiteral("Nenhum material foi adicionado. Deseja finalizar mesmo assim?");
    options.actions = {{QStringLiteral("Voltar"), false, false, false},
                       {QStringLiteral("Finalizar"), true, true, false}};
    spawn(this, showVarkenDialog(this, std::move(options)), [this](const QVariant& escolha) {
        if (escolha.toBool() != true) return;
        spawn(this, m_controller->finalizarCampo());
    });
}

void ColetasNovaScreen::irParaFotos() {
    // The field being typed into gives up the focus before the step changes, so its focus-out
    // handling runs while its page is still showing. focusWidget() is null when no child has had
    // the focus. Once the page changes, render() puts the focus on the finish button.
    if (QWidget* f = focusWidget()) f->clearFocus();
    m_controller->irParaFotos();
}

}  // namespace vk
