// The map pin picker's window and the coroutine that opens it.
#include "presentation/features/sales/view/mapa_pino_dialog.h"
#include "core/async/owned_task.h"
#include "core/formatting/br_format.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/widgets/clear_layout.h"

#include "core/ui/dialog_keys.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/utils/mapa_tiles.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/features/sales/widgets/seletor_tipo_mapa.h"
#include "presentation/features/sales/widgets/vertical_scroll.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/search_field_icon.h"
#include "presentation/widgets/tile_map_view.h"
#include "services/geo/address_search_providers.h"
#include "services/geo/public_geo_client.h"
#include "utils/input_formatters.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace vk {

namespace mapa_pino_dialog_detail {

// The content's room in pixels on the wide layout. The constructor adds the dialog's surroundings
// to these two, so the window asks for 860 by 730.
constexpr int kLarguraConteudo = 820;
constexpr int kAlturaConteudo = 620;
constexpr int kAlturaMaxSugestoes = 150;

// A range of 0 to 0 puts a QProgressBar in its busy form, moving without a percentage. It starts
// hidden, and sync() shows it while the matching wait lasts.
QProgressBar* indicadorOcupado(const char* name) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(28, 6);
    bar->hide();
    return bar;
}

// The text on at most two lines of `width` pixels, the second cut with an ellipsis.
QString emDuasLinhas(const QString& text, const QFontMetrics& fm, int width) {
    // simplified() turns line breaks and runs of spaces into single spaces, so the words can be
    // joined again with one space each. An empty text gives no words and ends as an empty string.
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString first;
    int i = 0;
    for (; i < words.size(); ++i) {
        const QString candidate = first.isEmpty() ? words[i] : QString(first + QLatin1Char(' ') + words[i]);
        // Words are taken while the line still fits. If "Rua das Flores" fits and "Rua das Flores
        // Centro" does not, the loop stops at i = 3 and "Centro" goes to the second line. The
        // first word is kept even when it is too wide by itself, so the first line never stays
        // empty; the elision below then cuts it.
        if (fm.horizontalAdvance(candidate) > width && !first.isEmpty()) break;
        first = candidate;
    }
    if (i >= words.size()) return fm.elidedText(first, Qt::ElideRight, width);
    const QString rest = words.mid(i).join(QLatin1Char(' '));
    return fm.elidedText(first, Qt::ElideRight, width) + QLatin1Char('\n') +
           fm.elidedText(rest, Qt::ElideRight, width);
}

// The application window under a stack of dialogs (the address form opens the picker).
QWidget* janelaPrincipal(QWidget* context) {
    QWidget* janela = context->window();
    // Climbs from each dialog to its parent's window and stops at the first window that is not a
    // dialog, or at a dialog without a parent. From a picker's context inside a form dialog over
    // the main window, this gives the main window, not the form.
    while (qobject_cast<QDialog*>(janela) && janela->parentWidget())
        janela = janela->parentWidget()->window();
    return janela;
}

// Six decimals of a degree, where one step of latitude is about 11 cm on the ground.
QString numero6(double value) {
    return fmt::pointDecimal(value, 6);  // a coordinate
}

}  // namespace mapa_pino_dialog_detail

namespace mpd = mapa_pino_dialog_detail;

// Builds the widgets once from the controller's opening state and leaves every later change to
// sync(). The controller has to exist before buildConteudo() and buildBusca(), which read its
// state and connect to it; as a child of the dialog it is deleted with it.
MapaPinoDialog::MapaPinoDialog(std::shared_ptr<PublicGeoClient> geo,
                               std::shared_ptr<AddressSearchProviders> providers,
                               std::shared_ptr<MapaTilesConfig> tiles, MapaPinoController::Abertura abertura,
                               bool desktop, QWidget* parent)
    : QDialog(parent), m_tiles(std::move(tiles)), m_desktop(desktop) {
    m_controller = new MapaPinoController(std::move(geo), std::move(providers), std::move(abertura), this);
    const MapaPinoState& s = m_controller->state();
    setWindowTitle(s.title);
    setModal(true);
    embrulharTemaDialogo(parent, this);

    auto* corpo = new QWidget;
    auto* column = new QVBoxLayout(corpo);
    auto* titulo = new QLabel(s.title);
    titulo->setObjectName(QStringLiteral("mapaPinoTitulo"));
    titulo->setProperty("papel", QStringLiteral("titulo"));
    if (m_desktop) {
        column->setContentsMargins(20, 20, 20, 16);
        column->addWidget(titulo);
        column->addWidget(buildConteudo(), 1);
    } else {
        // The full-window form: the title in a bar, then the content, the actions at the foot.
        column->setContentsMargins(0, 0, 0, 0);
        auto* barra = new QFrame;
        barra->setObjectName(QStringLiteral("mapaPinoBarra"));
        // The selector names the bar, so the border and background do not spread to the title
        // label inside it.
        barra->setStyleSheet(
            QStringLiteral("QFrame#mapaPinoBarra { background: %1; border-bottom: 1px solid %2; }")
                .arg(financePaletteOf(this).panel.name(), financePaletteOf(this).border.name()));
        auto* barraLayout = new QHBoxLayout(barra);
        barraLayout->setContentsMargins(16, 10, 16, 10);
        barraLayout->addWidget(titulo);
        column->addWidget(barra);
        auto* miolo = new QVBoxLayout;
        miolo->setContentsMargins(16, 12, 16, 12);
        // A short window scrolls the search and the map between the title and the actions.
        auto* rolagem = new VerticalScroll(buildConteudo(), QStringLiteral("mapaPinoRolagem"), nullptr);
        rolagem->widget()->setObjectName(QStringLiteral("mapaPinoConteudo"));
        // Both the scroll area and its content are made transparent, otherwise they would cover
        // the FinanceScreenBackground that wraps the body on the narrow layout.
        rolagem->setStyleSheet(QStringLiteral(
            "QScrollArea#mapaPinoRolagem, QWidget#mapaPinoConteudo { background: transparent; }"));
        miolo->addWidget(rolagem, 1);
        column->addLayout(miolo, 1);
    }

    auto* acoes = new QHBoxLayout;
    // On the wide layout the column already has its margins. The narrow column has none, so the
    // actions bring their own.
    acoes->setContentsMargins(m_desktop ? 0 : 16, 0, m_desktop ? 0 : 16, m_desktop ? 0 : 12);
    acoes->addStretch();
    m_cancelar = new QPushButton(s.allowSelection ? QStringLiteral("Cancelar") : QStringLiteral("Fechar"));
    m_cancelar->setObjectName(QStringLiteral("mapaPinoCancelar"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press this
    // one and drop the choice.
    m_cancelar->setAutoDefault(false);
    acoes->addWidget(m_cancelar);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A view-only opening gets no confirm button and no indicator beside it. sync() tests m_usar
    // before touching either of them.
    if (s.allowSelection) {
        m_usarProgresso = mpd::indicadorOcupado("mapaPinoUsarProgresso");
        acoes->addWidget(m_usarProgresso);
        m_usar = botaoPrimarioCacambas(QStringLiteral("Usar este pino"));
        m_usar->setObjectName(QStringLiteral("mapaPinoUsar"));
        // Enter uses the pin; in the CEP and the address it searches instead (keyPressEvent).
        m_usar->setAutoDefault(false);
        m_usar->setIcon(appIcon(AppIcon::check, Qt::white, 18));
        acoes->addWidget(m_usar);
        connect(m_usar, &QPushButton::clicked, m_controller, &MapaPinoController::confirmar);
    }
    column->addLayout(acoes);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_desktop) {
        outer->addWidget(corpo);
    } else {
        outer->addWidget(new FinanceScreenBackground(corpo));
    }

    connect(m_controller, &MapaPinoController::stateChanged, this, &MapaPinoDialog::sync);
    // The result is stored before accept(), because accept() leads to done() and the finished
    // signal, after which pickCoordinatesOnMap() reads it.
    connect(m_controller, &MapaPinoController::confirmado, this, [this](MapaPinoResultado resultado) {
        m_resultado = resultado;
        accept();
    });
    // The signal only reports later changes, so the opening state is painted here. It must come
    // after the content is built, since sync() writes to the coordinates label without testing it.
    sync();
    // The map's room as the wide dialog opens; a smaller window gets what it has.
    if (m_desktop)
        resize(QSize(mpd::kLarguraConteudo + 40, mpd::kAlturaConteudo + 110).expandedTo(minimumSizeHint()));
    // The field exists only when a pin can be chosen; the view-only form has no search to focus.
    if (m_endereco) m_endereco->setFocus();
}

void MapaPinoDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in the CEP or the address searches (their returnPressed): it does not use the pin too.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // QLineEdit emits returnPressed and still lets the key travel up to the dialog, where QDialog
    // would press its default button. Accepting the event here ends it after the search.
    if (enter && fieldAnswersEnter(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

MapaPinoDialog::~MapaPinoDialog() = default;

// Builds the explanation, the search when a pin may be chosen, the map and the coordinates line.
// Without the search its fields stay null, which is why sync() tests them before use.
QWidget* MapaPinoDialog::buildConteudo() {
    const MapaPinoState& s = m_controller->state();
    auto* conteudo = new QWidget;
    auto* column = new QVBoxLayout(conteudo);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* explicacao = new QLabel(
        s.allowSelection
            ? QStringLiteral("Digite rua, bairro ou cidade — as sugestões aparecem enquanto você digita. "
                             "Ajuste o pino no mapa se precisar.")
            : QStringLiteral("Visualização da localização cadastrada no mapa."));
    explicacao->setObjectName(QStringLiteral("mapaPinoExplicacao"));
    explicacao->setWordWrap(true);
    column->addWidget(explicacao);
    if (s.allowSelection) column->addWidget(buildBusca());

    m_mapa = new TileMapView;
    m_mapa->setObjectName(QStringLiteral("mapaPinoMapa"));
    // The agent and the tile hosts come from the configuration that pickCoordinatesOnMap() loads
    // before it creates the dialog, so a caller that builds the dialog directly must load them
    // first.
    m_mapa->setUserAgent(m_tiles->userAgent().value().toUtf8());
    m_mapa->setLayer(camadaTilesMapa(s.tipoMapa, *m_tiles));
    m_mapa->setMinimumHeight(200);
    m_mapa->moveTo(s.camera.centro.latitude, s.camera.centro.longitude, s.camera.zoom);
    // Remembers which camera request the map already shows, so that the first sync() does not move
    // it again.
    m_cameraVista = s.camera.vez;
    column->addWidget(m_mapa, 1);
    // Taps are passed on in the view-only form too, so what a tap does there is decided by the
    // controller and not by this window.
    connect(m_mapa, &TileMapView::tapped, m_controller, [this](double lat, double lon) {
        m_controller->tocar(GeoPonto{lat, lon});
    });
    // The selector floats over the map and belongs to no layout, so nothing places it by itself:
    // posicionarSeletor() does so now, and the event filter again at each resize of the map.
    m_seletor = seletorTipoMapa([this](TipoVisualizacaoMapa tipo) { m_controller->setTipoMapa(tipo); },
                                s.tipoMapa, false, m_mapa);
    m_mapa->installEventFilter(this);
    posicionarSeletor();

    m_coordenadas = new QLabel;
    m_coordenadas->setObjectName(QStringLiteral("mapaPinoCoordenadas"));
    m_coordenadas->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_coordenadas);
    return conteudo;
}

QWidget* MapaPinoDialog::buildBusca() {
    const MapaPinoState& s = m_controller->state();
    auto* busca = new QWidget;
    auto* column = new QVBoxLayout(busca);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_cep = new QLineEdit(s.cep);
    m_cep->setObjectName(QStringLiteral("mapaPinoCep"));
    m_cep->setPlaceholderText(QStringLiteral("CEP"));
    m_cep->setAccessibleName(QStringLiteral("CEP"));
    // With a validator set, QLineEdit emits returnPressed only when the validator finds the text
    // acceptable, so Enter on a CEP it does not accept starts no search.
    m_cep->setValidator(new CepInputFormatter(m_cep));
    m_cep->setInputMethodHints(Qt::ImhDigitsOnly);
    // textEdited fires for the user's typing but not for setText(). With textChanged, the text
    // that sync() writes back would return to the controller as if it had been typed.
    connect(m_cep, &QLineEdit::textEdited, m_controller, &MapaPinoController::editarCep);
    connect(m_cep, &QLineEdit::returnPressed, m_controller, [this] { m_controller->runSearch(); });

    m_endereco = new QLineEdit(s.endereco);
    m_endereco->setObjectName(QStringLiteral("mapaPinoEndereco"));
    m_endereco->setPlaceholderText(QStringLiteral("Ex.: Rua das Flores, Centro, São Paulo"));
    m_endereco->setAccessibleName(QStringLiteral("Buscar endereço"));
    m_endereco->setToolTip(QStringLiteral("Buscar endereço"));
    new SearchFieldIcon(m_endereco, appIcon(AppIcon::search, financePaletteOf(this).textSecondary, 18));
    connect(m_endereco, &QLineEdit::textEdited, m_controller, &MapaPinoController::editarEndereco);
    connect(m_endereco, &QLineEdit::returnPressed, m_controller, [this] { m_controller->runSearch(); });

    m_buscarAgora = new QToolButton;
    m_buscarAgora->setObjectName(QStringLiteral("mapaPinoBuscarAgora"));
    setButtonAppIcon(m_buscarAgora, AppIcon::search, QStringLiteral("Buscar agora"), 20);
    connect(m_buscarAgora, &QToolButton::clicked, m_controller, [this] { m_controller->runSearch(); });
    // Shares its place with the search button: sync() shows one or the other according to whether
    // the state is busy.
    m_progresso = mpd::indicadorOcupado("mapaPinoBuscando");

    auto* enderecoLinha = new QHBoxLayout;
    enderecoLinha->setSpacing(4);
    enderecoLinha->addWidget(m_endereco, 1);
    enderecoLinha->addWidget(m_progresso);
    enderecoLinha->addWidget(m_buscarAgora);
    // Puts a caption over a field. It takes a layout so that the single CEP field and the address
    // row with its button and indicator go through the same code; adding the layout also hands its
    // widgets to the box.
    const auto campo = [](const QString& rotulo, QLayout* inner) {
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* label = new QLabel(rotulo);
        label->setProperty("papel", QStringLiteral("rotulo"));
        v->addWidget(label);
        v->addLayout(inner);
        return box;
    };
    auto* cepLinha = new QHBoxLayout;
    cepLinha->addWidget(m_cep);
    QWidget* cepBox = campo(QStringLiteral("CEP"), cepLinha);
    QWidget* enderecoBox = campo(QStringLiteral("Buscar endereço"), enderecoLinha);
    // The CEP keeps a fixed 150 pixels on the wide layout and the address takes the rest. The
    // narrow one stacks them.
    if (m_desktop) {
        auto* linha = new QHBoxLayout;
        cepBox->setFixedWidth(150);
        linha->addWidget(cepBox);
        linha->addWidget(enderecoBox, 1);
        column->addLayout(linha);
    } else {
        column->addWidget(cepBox);
        column->addWidget(enderecoBox);
    }

    m_mensagem = new QLabel;
    m_mensagem->setObjectName(QStringLiteral("mapaPinoMensagem"));
    m_mensagem->setProperty("papel", QStringLiteral("erro"));
    m_mensagem->setWordWrap(true);
    m_mensagem->hide();
    column->addWidget(m_mensagem);

    auto* lista = new QWidget;
    m_listaSugestoes = new QVBoxLayout(lista);
    m_listaSugestoes->setContentsMargins(0, 0, 0, 0);
    m_listaSugestoes->setSpacing(0);
    m_caixaSugestoes = new PageScrollArea;
    m_caixaSugestoes->setObjectName(QStringLiteral("mapaPinoSugestoes"));
    m_caixaSugestoes->setWidgetResizable(true);
    m_caixaSugestoes->setWidget(lista);
    // A long list scrolls inside this height instead of pushing the map down.
    m_caixaSugestoes->setMaximumHeight(mpd::kAlturaMaxSugestoes);
    m_caixaSugestoes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_caixaSugestoes->setStyleSheet(QStringLiteral("QScrollArea#mapaPinoSugestoes { border: 1px solid %1;"
                                                   " border-radius: 6px; }")
                                        .arg(financePaletteOf(this).border.name()));
    // Hidden until there are suggestions. syncSugestoes() returns early while the list is still
    // the empty one, so it would not hide the box by itself at the start.
    m_caixaSugestoes->hide();
    column->addWidget(m_caixaSugestoes);
    return busca;
}

// A suggestion without a name is shown by its place in the list, counted from 1: the third one
// reads "Resultado 3".
QString MapaPinoDialog::textoSugestao(const JsonObject& item, int posicao) {
    const QString nome = item.text("display_name");
    return nome.isEmpty() ? QString(QStringLiteral("Resultado ") + QString::number(posicao)) : nome;
}

// Finds the rows by the object name that syncSugestoes() gives them, so the two names must stay
// equal. Without a search area the list is empty.
QList<QToolButton*> MapaPinoDialog::linhasSugestao() const {
    if (!m_caixaSugestoes) return {};
    return m_caixaSugestoes->widget()->findChildren<QToolButton*>(QStringLiteral("mapaPinoSugestao"));
}

void MapaPinoDialog::syncSugestoes() {
    const QList<JsonObject>& itens = m_controller->state().sugestoes;
    // sync() runs at every state change, for instance when a pin is being resolved. Rebuilding
    // only when the list differs keeps the rows, their focus and the scroll position in the
    // meantime.
    if (itens == m_sugestoesVistas) return;
    m_sugestoesVistas = itens;
    clearLayout(m_listaSugestoes, ClearedWidgets::detachThenDelete);
    const FinancePalette p = financePaletteOf(this);
    // The text's width inside a row, never under 200 because the hidden box may not have its final
    // size yet. A viewport of 600 gives 552; one of 100 would give 52 and is raised to 200.
    const int largura = std::max(200, m_caixaSugestoes->viewport()->width() - 48);
    for (int i = 0; i < itens.size(); ++i) {
        if (i > 0) {
            auto* divisor = new QFrame;
            divisor->setFrameShape(QFrame::HLine);
            divisor->setStyleSheet(QStringLiteral("color: %1;").arg(p.border.name()));
            m_listaSugestoes->addWidget(divisor);
        }
        const QString texto = textoSugestao(itens[i], i + 1);
        auto* linha = new QToolButton;
        linha->setObjectName(QStringLiteral("mapaPinoSugestao"));
        linha->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        linha->setAutoRaise(true);
        linha->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        linha->setIcon(appIconNamed(QStringLiteral("signpost"), p.accent, 18));
        // The row shows at most two lines, so the tooltip and the accessible name carry the whole
        // text.
        linha->setText(mpd::emDuasLinhas(texto, linha->fontMetrics(), largura));
        linha->setToolTip(texto);
        linha->setAccessibleName(texto);
        // The focused line keeps its tint and draws the ring too, chosen against the tint.
        linha->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding: 6px; color: %1; }"
                                            "QToolButton:hover, QToolButton:focus { background: %2; }")
                                 .arg(p.text.name(), p.raised.name()) +
                             focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window),
                                           p.raised, QStringLiteral("4px")));
        // The click keeps its own copy, because the controller's list may have been replaced by
        // the time the row is pressed.
        const JsonObject item = itens[i];
        connect(linha, &QToolButton::clicked, m_controller,
                [this, item] { m_controller->aplicarSugestaoEndereco(item); });
        m_listaSugestoes->addWidget(linha);
    }
    // Keeps a short list at the top of the box instead of spreading its rows over the height.
    m_listaSugestoes->addStretch();
    m_caixaSugestoes->setVisible(!itens.isEmpty());
}

// Copies the controller's whole state to the widgets. Each part first compares or tests, since it
// runs for every change and most changes touch only one part.
void MapaPinoDialog::sync() {
    const MapaPinoState& s = m_controller->state();
    if (s.fechado) return;
    // setText() moves the cursor to the end and clears the undo history, so writing an equal text
    // back at each keystroke would disturb someone editing in the middle of the field.
    if (m_endereco && m_endereco->text() != s.endereco) m_endereco->setText(s.endereco);
    if (m_cep && m_cep->text() != s.cep) m_cep->setText(s.cep);
    if (m_buscarAgora) {
        m_buscarAgora->setVisible(!s.ocupado());
        m_progresso->setVisible(s.ocupado());
    }
    if (m_mensagem) {
        m_mensagem->setText(s.mensagem.value_or(QString()));
        m_mensagem->setVisible(s.mensagem.has_value());
        syncSugestoes();
    }
    if (m_mapa) {
        const TileLayer layer = camadaTilesMapa(s.tipoMapa, *m_tiles);
        if (!(layer == m_mapa->layer())) m_mapa->setLayer(layer);
        // The map follows the camera only when its counter changes. If the view has seen 2 and the
        // state still says 2, the place the user dragged the map to is left alone; a 3 moves it.
        if (s.camera.vez != m_cameraVista) {
            m_cameraVista = s.camera.vez;
            m_mapa->moveTo(s.camera.centro.latitude, s.camera.centro.longitude, s.camera.zoom);
        }
        const QList<TileMapView::Marker> pino{
            TileMapView::Marker{s.ponto.latitude, s.ponto.longitude, QColor(0xd32f2f), QString()}};
        // The pin is sent again only when the map does not already hold exactly one at this
        // position. Its colour is fixed, so the position is all there is to compare.
        if (m_mapa->markers().size() != 1 || m_mapa->markers().first().latitude != s.ponto.latitude ||
            m_mapa->markers().first().longitude != s.ponto.longitude)
            m_mapa->setMarkers(pino);
    }
    m_coordenadas->setText(s.resolvendoPino
                               ? QStringLiteral("Buscando endereço do pino...")
                               : QString(QStringLiteral("Latitude: ") + mpd::numero6(s.ponto.latitude) +
                                         QStringLiteral(" · Longitude: ") + mpd::numero6(s.ponto.longitude)));
    if (m_usar) {
        // Both waits show the same indicator, while the button follows podeConfirmar() alone.
        const bool esperando = s.resolvendoPino || s.confirmando;
        m_usar->setEnabled(m_controller->podeConfirmar());
        m_usarProgresso->setVisible(esperando);
    }
}

void MapaPinoDialog::posicionarSeletor() {
    if (!m_seletor || !m_mapa) return;
    // The size must be settled before the position, which is measured from the right edge: on a
    // map 780 wide, a selector 120 wide goes to x = 650. raise() keeps it above the map's other
    // children.
    m_seletor->adjustSize();
    m_seletor->move(m_mapa->width() - m_seletor->width() - 10, 10);
    m_seletor->raise();
}

bool MapaPinoDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only watches: the event still goes on to the map, which needs it for its own layout.
    if (watched == m_mapa && event->type() == QEvent::Resize) posicionarSeletor();
    return QDialog::eventFilter(watched, event);
}

void MapaPinoDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first-frame step runs once the window has been drawn.
    QPointer<MapaPinoController> controller(m_controller);
    // A zero timer waits for the event loop, so the step does not run inside the show event
    // itself. The guarded pointer covers a controller deleted before the timer fires.
    QTimer::singleShot(0, this, [controller] {
        if (controller) controller->primeiroQuadro();
    });
}

// Accepting, rejecting, Escape and closing the window all pass through here. The controller is
// closed first, before QDialog::done() emits finished and the waiting coroutine can go on.
void MapaPinoDialog::done(int result) {
    m_controller->fechar();
    QDialog::done(result);
}

// Loads the tile settings, finds the opening point, shows the dialog and waits for it to finish.
// The texts and shared pointers are taken by value because the coroutine still uses them after it
// has been suspended.
OwnedTask<std::optional<MapaPinoResultado>> pickCoordinatesOnMap(
    QWidget* context, std::shared_ptr<PublicGeoClient> geo, std::shared_ptr<AddressSearchProviders> providers,
    QString endereco, QString cep, std::optional<GeoPonto> inicial, bool allowSelection, QString title) {
    auto tiles = std::make_shared<MapaTilesConfig>();
    co_await tiles->padraoHost().load();
    co_await tiles->sateliteHost().load();
    co_await tiles->userAgent().load();
    MapaPinoController::Abertura abertura{endereco, cep, inicial, allowSelection, title};
    // A given position is used as it is; the lookup by CEP and address runs only without one. It
    // needs geo, so it has to come before geo is moved into the dialog.
    if (!abertura.ponto) {
        abertura.ponto = co_await MapaPinoController::localizarAbertura(geo, cep, endereco);
    }
    if (!context) co_return std::nullopt;
    QWidget* janela = mpd::janelaPrincipal(context);
    // The layout follows the main window's width, not that of the form that opened the picker,
    // which may be much narrower.
    const bool desktop = CacambasScreen::ehLayoutDesktopCacambas(janela->width());
    // The dialog is a child of context and can be deleted with it during the wait; the guarded
    // pointer then turns null.
    QPointer<MapaPinoDialog> dialog(
        new MapaPinoDialog(std::move(geo), std::move(providers), tiles, abertura, desktop, context));
    // The narrow form covers the main window exactly, without a frame. The flag is set before
    // open(), as changing it on a visible window would hide it.
    if (!desktop) {
        dialog->setWindowFlag(Qt::FramelessWindowHint);
        dialog->setGeometry(janela->geometry());
    } else {
        // The constructor chose its size without knowing the main window: 860 by 730 over a window
        // of 800 by 600 is asked down to 800 by 600.
        dialog->resize(dialog->size().boundedTo(janela->size()));
    }
    // open() returns at once, unlike exec(), so no nested event loop runs; the coroutine is
    // suspended on finished instead.
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog) co_return std::nullopt;
    // Copied out before the dialog is released. It is empty after a cancel, since only the
    // controller's confirmado signal sets it.
    std::optional<MapaPinoResultado> resultado = dialog->resultado();
    // Deletion is left to the event loop because the coroutine may have been resumed from the
    // dialog's own finished signal.
    dialog->deleteLater();
    co_return allowSelection ? resultado : std::nullopt;
}

}  // namespace vk
