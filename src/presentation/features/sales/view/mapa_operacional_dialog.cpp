// The operational skips map's window and the routines that open it.
#include "presentation/features/sales/view/mapa_operacional_dialog.h"
#include "core/formatting/br_format.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/utils/cacambas_alocacao.h"
#include "presentation/features/sales/utils/cacambas_rows.h"
#include "presentation/features/sales/utils/mapa_tiles.h"
#include "presentation/features/sales/view/cacambas_logistica.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/features/sales/widgets/seletor_tipo_mapa.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/tile_map_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace mapa_operacional_dialog_detail {

// Width in pixels of the side panel in the wide layout. The title is cut to this width less 40, so
// 380 gives it 340; the panel's own margins take 16 on either side and leave 348, so a wider
// margin has to be weighed against that 40.
constexpr int kLarguraPainel = 380;
// The least height of the map over the narrow window's bottom panel.
constexpr int kAlturaMinimaMapa = 150;
// In widget pixels, not map degrees, so the reach of a tap stays the same at any zoom. tocarMapa()
// starts its search from this value and asks for a strictly smaller distance: a pin at exactly 28
// is not hit.
constexpr double kRaioToquePino = 28;
// Serves both the company's pin and its label, which sets it apart from the unfocused skips, whose
// labels are near-black.
const QColor kCorEmpresa(0x1565c0);
const QColor kRotuloPino(0x212121);
const QColor kVerdeChip(0x2e7d32);
const QColor kLaranjaChip(0xe65100);

// The test is made on the trimmed text but the text comes back as it was: "   " gives the
// placeholder, while " 12 " keeps its spaces.
QString seVazio(const QString& text, const QString& vazio = QStringLiteral("-")) {
    return text.trimmed().isEmpty() ? vazio : text;
}

// The two halves fall back separately, so a row with a latitude and no readable longitude still
// shows the latitude beside "Lng -".
QString coordenadasTexto(const JsonObject& row) {
    const auto lat = cacambas::toDouble(row.variant("latitude"));
    const auto lon = cacambas::toDouble(row.variant("longitude"));
    return QStringLiteral("Lat ") + (lat ? fmt::pointDecimal(*lat, 6) : QStringLiteral("-")) +
           QStringLiteral(" · Lng ") + (lon ? fmt::pointDecimal(*lon, 6) : QStringLiteral("-"));
}

// "rua" wins over "logradouro" when both are filled. The result may still be empty, which the
// callers leave to juntar() to drop.
QString ruaDaLinha(const JsonObject& row) {
    const QString rua = cacambas::toText(row.variant("rua"));
    return rua.isEmpty() ? cacambas::toText(row.variant("logradouro")) : rua;
}

// Blank parts are left out before joining, so the separator is not doubled and does not stand at
// either end: "Obra", "" and "nº 5" with " · " give "Obra · nº 5". When all parts are blank the
// result is empty, and callers test for that to choose their fallback text.
QString juntar(const QStringList& parts, const QString& sep) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(sep);
}

// A filled or outlined action; the icon gives way to a busy bar while its action runs.
QPushButton* botaoAcaoMapaPainel(const QColor& cor, const QColor& corTexto, const QString& icone,
                                 const QString& rotulo, bool contorno, bool ocupado) {
    // The label doubles as the button's identity: botao() and the focus handling in
    // reconstruirPainel() look buttons up by their text, and a busy button carries " …" after it.
    // The button is made without a parent and gets one from the layout it is added to.
    auto* b = new QPushButton(ocupado ? QString(rotulo + QStringLiteral(" …")) : rotulo);
    b->setObjectName(QStringLiteral("mapaAcao"));
    // Inside a QDialog push buttons are auto-default unless told otherwise, and Enter could then
    // press one of them without it having been chosen.
    b->setAutoDefault(false);
    b->setMinimumHeight(38);
    // A busy action shows the "schedule" icon in place of its own.
    b->setIcon(appIconNamed(ocupado ? QStringLiteral("schedule") : icone, corTexto, 18));
    // Outlined: the border in the colour, the text in the panel's own (a pin colour may be light).
    b->setStyleSheet(
        (contorno ? QStringLiteral("QPushButton { background: transparent; color: %2; border: 2px solid %1;"
                                   " border-radius: 8px; padding: 6px 10px; font-weight: 700; }"
                                   "QPushButton:disabled { color: #9E9E9E; border-color: #9E9E9E; }")
                        .arg(cor.name(), corTexto.name())
                  : QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px;"
                                   " padding: 6px 10px; font-weight: 700; }"
                                   "QPushButton:disabled { background: #9E9E9E; }")
                        .arg(cor.name(), corTexto.name())) +
        focusRingRule(QStringLiteral("QPushButton"), QApplication::palette().color(QPalette::Window),
                      contorno ? QColor() : cor,
                      contorno ? QStringLiteral("6px 10px") : QStringLiteral("4px 8px"), 8));
    return b;
}

// The rule is tied to the object name because QLabel derives from QFrame: a plain "QFrame"
// selector would draw the border round the two labels inside as well. A blank value shows as "-".
QWidget* chip(const QString& rotulo, const QString& valor, const QColor& cor, const FinancePalette& p) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("mapaChip"));
    box->setStyleSheet(
        QStringLiteral("QFrame#mapaChip { border: 1px solid %1; border-radius: 8px; }").arg(cor.name()));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(2);
    v->addWidget(financeLabel(rotulo, p.textSecondary, 11, QFont::DemiBold));
    auto* valorLabel = financeLabel(seVazio(valor), p.text, 13, QFont::Bold);
    valorLabel->setWordWrap(true);
    v->addWidget(valorLabel);
    return box;
}

// The caption has a fixed width so that the values of rows placed one under another start at the
// same x. It is aligned to the top because a long value wraps over several lines. The name is
// given to the value label, not to the row, so the text can be found by it.
QWidget* linhaDetalhe(const QString& rotulo, const QString& valor, const FinancePalette& p,
                      const char* nome) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto* r = financeLabel(rotulo, p.textSecondary, 12, QFont::DemiBold);
    r->setFixedWidth(96);
    h->addWidget(r, 0, Qt::AlignTop);
    auto* v = financeLabel(seVazio(valor), p.text, 13, QFont::Normal);
    v->setObjectName(QLatin1String(nome));
    v->setWordWrap(true);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    h->addWidget(v, 1);
    return w;
}

// The panel's lightness decides between the two colour pairs, with 128 as the border: pale text on
// dark red below it, dark text on pale red from it upwards. The other red tones of this window are
// chosen by the same test.
QLabel* erroLabel(const QString& texto, const FinancePalette& p) {
    const bool escuro = p.panel.lightness() < 128;
    auto* l = financeLabel(texto, escuro ? QColor(0xffdad6) : QColor(0x410002), 13, QFont::Bold);
    l->setObjectName(QStringLiteral("mapaErroRota"));
    l->setWordWrap(true);
    // Appended, since setStyleSheet() replaces the whole sheet and would drop whatever
    // financeLabel() had put there.
    l->setStyleSheet(l->styleSheet() +
                     QStringLiteral("QLabel { background: %1; border-radius: 6px; padding: 8px; }")
                         .arg(escuro ? QStringLiteral("#93000a") : QStringLiteral("#ffdad6")));
    return l;
}

}  // namespace mapa_operacional_dialog_detail

namespace mod_view = mapa_operacional_dialog_detail;

// Height of the bottom panel for a given window height. Under 430 the map's 150 pixels come first:
// a window of 400 gives 250, and one of 100 gives 0 and not a negative height. At 430 both rules
// agree on 280, so the panel does not jump there while the window is resized.
int MapaOperacionalDialog::alturaPainelInferiorMapaMobile(int alturaJanela) {
    // A short window keeps the map's own least height; the panel's details scroll.
    if (alturaJanela - mod_view::kAlturaMinimaMapa < 280)
        return std::max(0, alturaJanela - mod_view::kAlturaMinimaMapa);
    // 46 percent of the window, held between 280 and 400: 600 gives 276 and is lifted to 280, 720
    // gives 331, and 1000 gives 460 and is cut to 400.
    return std::clamp(static_cast<int>(alturaJanela * 0.46), 280, 400);
}

// Builds up to three lines, leaving out what is blank: place, street and number; then district and
// city; then the reference. For example "Obra · Rua A · nº 10", then "Centro · Itu/SP". A house
// number without a street is still shown.
QString MapaOperacionalDialog::resumoEnderecoMapaCompacto(const JsonObject& row) {
    const QString numero = cacambas::toText(row.variant("numero"));
    const QString linha1 =
        mod_view::juntar({cacambas::toText(row.variant("nome_local")), mod_view::ruaDaLinha(row),
                          numero.isEmpty() ? QString() : QString(QStringLiteral("nº ") + numero)},
                         QStringLiteral(" · "));
    // Here the state appears only behind a city; a row with a state alone shows neither. The wide
    // panel's address does show a lone state.
    const QString cidade = cacambas::toText(row.variant("cidade"));
    const QString uf = cacambas::toText(row.variant("uf"));
    const QString cidadeUf =
        cidade.isEmpty() ? QString() : (uf.isEmpty() ? cidade : cidade + QLatin1Char('/') + uf);
    const QString linha2 =
        mod_view::juntar({cacambas::toText(row.variant("bairro")), cidadeUf}, QStringLiteral(" · "));
    const QString texto = mod_view::juntar({linha1, linha2}, QStringLiteral("\n"));
    // The reference is skipped when it merely repeats the place's name, which already opens the
    // first line. It can also stand alone, without a line break before it, so the "not informed"
    // text is left for rows where nothing at all was filled in.
    const QString ref = cacambas::toText(row.variant("endereco_descricao"));
    if (!ref.isEmpty() && ref != cacambas::toText(row.variant("nome_local")))
        return texto.isEmpty() ? QString(QStringLiteral("Ref.: ") + ref)
                               : texto + QStringLiteral("\nRef.: ") + ref;
    return texto.isEmpty() ? QStringLiteral("Endereço não informado") : texto;
}

MapaOperacionalDialog::MapaOperacionalDialog(CacambasScreen& screen, CacambasLogistica& logistica,
                                             MapaOperacionalController::Servicos servicos,
                                             QList<JsonObject> linhas, int indice,
                                             std::shared_ptr<MapaTilesConfig> tiles, bool desktop,
                                             QWidget* parent)
    : QDialog(parent),
      m_screen(screen),
      m_logistica(logistica),
      m_tiles(std::move(tiles)),
      m_desktop(desktop) {
    // The controller is a child of the dialog and goes with it. It has to exist before the map is
    // set up, because the first camera position and map look are read from its state. The screen
    // and the logistics object are held by reference and must outlive the dialog.
    m_controller = new MapaOperacionalController(std::move(servicos), std::move(linhas), indice, this);
    setObjectName(QStringLiteral("mapaOperacional"));
    setModal(true);
    const FinancePalette p = financePaletteOf(&screen);

    m_mapa = new TileMapView;
    m_mapa->setObjectName(QStringLiteral("mapaOperacionalMapa"));
    const MapaOperacionalState& s = m_controller->state();
    m_mapa->moveTo(s.camera.centro.latitude, s.camera.centro.longitude, s.camera.zoom);
    // Marks the opening camera as already applied, so the first sync() does not move the map a
    // second time.
    m_cameraVista = s.camera.vez;
    connect(m_mapa, &TileMapView::tapped, this, &MapaOperacionalDialog::tocarMapa);
    // The selector lies over the map and is not managed by a layout; posicionarSobreposicoes()
    // gives it its size and place.
    m_seletor = seletorTipoMapa([this](TipoVisualizacaoMapa tipo) { m_controller->setTipoMapa(tipo); },
                                s.tipoMapa, !m_desktop, m_mapa);
    // The wide layout alone has this button over the map; the narrow one puts a close icon in its
    // panel's top row. m_fechar therefore stays null there, and code that uses it has to test it.
    if (m_desktop) {
        m_fechar = new QPushButton(QStringLiteral("Fechar"), m_mapa);
        m_fechar->setObjectName(QStringLiteral("mapaFechar"));
        m_fechar->setAutoDefault(false);
        const QColor erro = p.panel.lightness() < 128 ? QColor(0xff8a80) : QColor(0xb3261e);
        m_fechar->setIcon(appIcon(AppIcon::close, erro, 18));
        m_fechar->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: 1.5px solid %2;"
                           " border-radius: 8px; padding: 6px 14px; font-weight: 700; }")
                .arg(p.panel.name(), erro.name()) +
            // Over the map's tiles: the ring takes the place of the red edge, so it is chosen
            // against that red.
            focusRingRule(QStringLiteral("QPushButton"), erro, QColor(), QStringLiteral("5px 13px"), 8));
        // reject() ends in done(), so closing by this button also tells the controller.
        connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);
    }

    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("mapaOperacionalCorpo"));
    corpo->setStyleSheet(
        QStringLiteral("QWidget#mapaOperacionalCorpo { background: %1; }").arg(p.panel.name()));
    // Both layouts put this host in a different place, but from there on the panel is handled
    // alike: reconstruirPainel() swaps the single panel inside it without knowing where the host
    // sits.
    m_painelHost = new QVBoxLayout;
    m_painelHost->setContentsMargins(0, 0, 0, 0);
    if (m_desktop) {
        auto* row = new QHBoxLayout(corpo);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* lado = new QWidget;
        // Tab reads the panel, then the map with its controls.
        lado->setProperty("vkReadingRegion", true);
        m_mapa->setProperty("vkReadingRegion", true);
        lado->setFixedWidth(mod_view::kLarguraPainel);
        lado->setLayout(m_painelHost);
        row->addWidget(lado);
        row->addWidget(m_mapa, 1);
    } else {
        auto* column = new QVBoxLayout(corpo);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_mapa, 1);
        auto* baixo = new QWidget;
        baixo->setObjectName(QStringLiteral("mapaPainelInferior"));
        // Tab reads the map with its controls, then the panel under it.
        m_mapa->setProperty("vkReadingRegion", true);
        baixo->setProperty("vkReadingRegion", true);
        baixo->setLayout(m_painelHost);
        column->addWidget(baixo);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FinanceScreenBackground(corpo));

    // Connected after the controller was built, so anything it signalled while being constructed
    // has been missed; the direct sync() further down draws that first state. sync() needs the map
    // and the panel host, which is why it comes after the layout.
    connect(m_controller, &MapaOperacionalController::stateChanged, this, &MapaOperacionalDialog::sync);
    // The pin colours come from the screen's map at every rebuild.
    connect(&m_screen.controller(), &CacambasController::stateChanged, this, &MapaOperacionalDialog::sync);
    sync();
    spawn(
        this,
        [](std::shared_ptr<MapaTilesConfig> tiles) -> QCoro::Task<void> {
            // The tile settings are awaited one after another while the window is already usable
            // without tiles. The pointer is passed as a parameter, not captured: a coroutine keeps
            // its parameters in its own frame, whereas captures belong to the temporary lambda and
            // would be gone after the first suspension.
            co_await tiles->padraoHost().load();
            co_await tiles->sateliteHost().load();
            co_await tiles->userAgent().load();
        }(m_tiles),
        [this] {
            // Has to be set before the sync() below, which leaves the tile layer untouched as long
            // as this is false.
            m_tilesProntos = true;
            // Given to the map before sync() sets its first layer, so the agent is in place by the
            // time tiles are wanted.
            m_mapa->setUserAgent(m_tiles->userAgent().value().toUtf8());
            sync();
        });
}

MapaOperacionalDialog::~MapaOperacionalDialog() = default;

// Returns a reference to a member that the next call fills again, so the caller must use it at
// once or copy it. The work has two stages: m_base caches position, colour and code for the rows,
// and m_pinos is put together from it on each call according to the focus.
const QList<TileMapView::Marker>& PinosMapaOperacional::para(const MapaOperacionalState& s,
                                                             const CacambasState& tela) {
    // The rows' own pins are read once per list and colours; a focus change only reorders them.
    if (s.linhas.constData() != m_linhas.constData() || s.linhas.size() != m_linhas.size() ||
        tela.coresMarcadores != m_cores) {
        // This shared copy is what makes the address comparison above sound. While it is held, the
        // old list's memory cannot be reused for another one, and a change to the state's list has
        // to detach to a new address. Keeping a bare pointer instead could take a new list for the
        // old one.
        m_linhas = s.linhas;
        m_cores = tela.coresMarcadores;
        m_base.clear();
        m_base.reserve(s.linhas.size());
        for (int i = 0; i < s.linhas.size(); ++i) {
            const JsonObject& row = s.linhas.at(i);
            const auto ponto = cacambas::pontoDaLinha(row);
            // A row without coordinates gets no pin, so positions in m_base and in the list drift
            // apart; that is why the row's index is stored with its pin. With rows 0, 1 and 2 and
            // no point on row 1, m_base holds rows 0 and 2, and a focus on 2 still finds its pin.
            if (!ponto) continue;
            const QString codigo = cacambas::codigoDaLinha(row);
            m_base.append({i,
                           {ponto->latitude, ponto->longitude, QColor::fromRgba(tela.corMarcadorDaLinha(row)),
                            codigo.isEmpty() ? QStringLiteral("Sem código") : codigo}});
        }
    }
    m_pinos.clear();
    m_pinos.reserve(m_base.size() + 1);
    // Every pin keeps its skip's colour; the label is near-black but on the focused pin, whose
    // label takes the pin's colour and whose pin is drawn larger.
    const Base* selecionado = nullptr;
    for (const Base& b : m_base) {
        // The pointer stays valid because m_base is not changed until the function returns. If the
        // focused row has no point, nothing matches, the pointer stays null and no pin is
        // emphasised.
        if (b.linha == s.indice) {
            selecionado = &b;
            continue;
        }
        // A copy, so the cached pin keeps no trace of the current focus and can be used again when
        // the focus moves.
        TileMapView::Marker pino = b.pino;
        pino.labelBackground = mapa_operacional_dialog_detail::kRotuloPino;
        m_pinos.append(std::move(pino));
    }
    // The selected pin is drawn last, over the others.
    if (selecionado) {
        TileMapView::Marker pino = selecionado->pino;
        pino.labelBackground = pino.color;
        pino.emphasized = true;
        m_pinos.append(std::move(pino));
    }
    // Added after the focused pin too, and only when the company's point is known.
    if (s.pontoEmpresa) {
        TileMapView::Marker empresa{s.pontoEmpresa->latitude, s.pontoEmpresa->longitude,
                                    mapa_operacional_dialog_detail::kCorEmpresa, QStringLiteral("Empresa")};
        empresa.labelBackground = mapa_operacional_dialog_detail::kCorEmpresa;
        m_pinos.append(std::move(empresa));
    }
    return m_pinos;
}

// Finds a button by its exact visible text and gives null when there is none. The texts differ
// between the wide and the narrow layout, and a busy action has " …" at its end. The narrow
// panel's arrows and close icon are tool buttons and are not found here.
QPushButton* MapaOperacionalDialog::botao(const QString& label) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == label) return b;
    return nullptr;
}

// Applies the whole state to the window, whatever part of it changed. It answers both the map's
// own controller and the skips screen, so it runs often: the costly or disturbing steps (tile
// layer, camera, pin data) are guarded by comparisons, while the panel is rebuilt each time.
void MapaOperacionalDialog::sync() {
    const MapaOperacionalState& s = m_controller->state();
    // Signals may still arrive once the map is closed, such as a change of the screen's state;
    // they must not rebuild a window on its way out.
    if (s.fechado) return;
    setWindowTitle(MapaOperacionalController::titulo(s));
    if (m_tilesProntos) {
        const TileLayer layer = camadaTilesMapa(s.tipoMapa, *m_tiles);
        if (!(layer == m_mapa->layer())) m_mapa->setLayer(layer);
    }
    // The camera is moved when vez differs from the last one applied, not when the position
    // differs. Without this, any state change, such as a route button becoming busy, would pull
    // the map back from where the user had dragged it.
    if (s.camera.vez != m_cameraVista) {
        m_cameraVista = s.camera.vez;
        m_mapa->moveTo(s.camera.centro.latitude, s.camera.centro.longitude, s.camera.zoom);
    }
    m_mapa->setMarkers(m_pinos.para(s, m_screen.state()));
    // Points go in as x = latitude and y = longitude. The line is set even when the route is
    // empty, so an earlier route does not stay on the map.
    QList<QPointF> linha;
    for (const GeoPonto& p : s.rotaPontos) linha.append(QPointF(p.latitude, p.longitude));
    m_mapa->setPolyline(linha);
    reconstruirPainel();
    // Put off to the next turn of the event loop, when the layouts have had the chance to give the
    // map its size; the controls are placed from that size. With the dialog as context the call is
    // dropped if the dialog is gone by then.
    QTimer::singleShot(0, this, [this] { posicionarSobreposicoes(); });
}

// Places the controls in the map's own coordinates, measured from its right edge: on a map 800
// wide, a selector of 120 goes to x = 670. They are resized first because their width enters the
// sum, and raised so that they stay above other children of the map.
void MapaOperacionalDialog::posicionarSobreposicoes() {
    if (m_seletor) {
        m_seletor->adjustSize();
        m_seletor->move(m_mapa->width() - m_seletor->width() - 10, 10);
        m_seletor->raise();
    }
    if (m_fechar) {
        m_fechar->adjustSize();
        m_fechar->move(m_mapa->width() - m_fechar->width() - 12, m_mapa->height() - m_fechar->height() - 30);
        m_fechar->raise();
    }
}

// The layout kind is fixed when the dialog is built, so resizing does not turn a wide map into a
// narrow one. Only the narrow panel has a fixed height that must follow the window; beside the map
// the layout takes care of it.
void MapaOperacionalDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!m_desktop && m_painel) m_painel->setFixedHeight(alturaPainelInferiorMapaMobile(height()));
    QTimer::singleShot(0, this, [this] { posicionarSobreposicoes(); });
}

void MapaOperacionalDialog::reconstruirPainel() {
    // The focus and the button's text must be read before the old panel leaves the window, since
    // the focus is lost with it. The text is the link between the old and the new button, as the
    // objects themselves are not the same.
    QWidget* focado = focusWidget();
    const QString focadoTexto =
        qobject_cast<QPushButton*>(focado) ? qobject_cast<QPushButton*>(focado)->text() : QString();
    const bool focoNoPainel = m_painel && focado && m_painel->isAncestorOf(focado);
    if (m_painel) {
        // Out of the tree at once (a button of it may be in its own click), deleted afterwards.
        m_painel->hide();
        // Leaving its parent also takes the old panel out of m_painelHost, so the host holds one
        // panel again, and botao() no longer meets the old buttons while they wait to be deleted.
        m_painel->setParent(nullptr);
        m_painel->deleteLater();
    }
    m_painel = new QWidget;
    m_painel->setObjectName(QStringLiteral("mapaPainel"));
    auto* column = new QVBoxLayout(m_painel);
    if (m_desktop) {
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(10);
        column->addWidget(buildTopoPainelMapaOperacional());
        column->addWidget(buildDetalhesScrollMapaOperacional(), 1);
    } else {
        column->setContentsMargins(12, 8, 12, 8);
        column->addWidget(buildPainelInferiorMapaMobile());
        // The same rule as in resizeEvent(): a panel made anew between two resizes would otherwise
        // have no fixed height until the next one.
        m_painel->setFixedHeight(alturaPainelInferiorMapaMobile(height()));
    }
    m_painelHost->addWidget(m_painel);
    // Comes after the panel was added to its host, because Qt sets a tab order only between
    // widgets of the same window.
    ordenarTabs();
    // The keys stay where the hands were: a rebuilt button takes the focus back.
    if (focoNoPainel && !focadoTexto.isEmpty())
        for (QPushButton* b : m_painel->findChildren<QPushButton*>())
            if (b->text() == focadoTexto && b->isEnabled()) b->setFocus();
}

void MapaOperacionalDialog::ordenarTabs() {
    // The panel is made anew after the map's own controls (its look selector and "Fechar"):
    // Tab reads the panel beside the map first, or the map above the panel first.
    const auto paradas = [](QWidget* raiz) {
        QList<QWidget*> out;
        // The root comes first when it is a stop itself, as the map is; its controls follow in
        // child order. Scroll areas are passed over, but the search goes on inside them, so the
        // action buttons in the details are still collected.
        if (raiz->focusPolicy() & Qt::TabFocus) out << raiz;
        for (QWidget* w : raiz->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractScrollArea*>(w)) out << w;
        return out;
    };
    const QList<QWidget*> mapa = paradas(m_mapa);
    const QList<QWidget*> painel = paradas(m_painel);
    const QList<QWidget*> ordem = m_desktop ? painel + mapa : mapa + painel;
    // Qt leaves a pair alone when it is already in order counting round the window's end: a stop
    // of the moment at the chain's end keeps the end from counting (as chainTabsInReadingOrder
    // does, which does not reach the controls laid over the map, a stop itself).
    QWidget fim(this);
    // The extra stop lives until the function returns, which keeps it in the chain during the
    // whole loop; its destruction then takes it out again.
    fim.setFocusPolicy(Qt::TabFocus);
    // Links neighbours from the front: first and second, then second and third. With fewer than
    // two stops the loop does nothing.
    for (qsizetype i = 1; i < ordem.size(); ++i) QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));
}

QWidget* MapaOperacionalDialog::buildTopoPainelMapaOperacional() {
    const MapaOperacionalState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(&m_screen);
    auto* topo = new QWidget;
    auto* column = new QVBoxLayout(topo);
    column->setContentsMargins(0, 0, 0, 0);
    auto* titulo = financeLabel(QString(), p.text, 18, QFont::ExtraBold);
    titulo->setObjectName(QStringLiteral("mapaTitulo"));
    const QString texto = MapaOperacionalController::titulo(s);
    // Cut with the label's own font metrics, and the full title is kept as tooltip. Without the
    // cut, a long title would ask for more room than the fixed panel has.
    titulo->setText(titulo->fontMetrics().elidedText(texto, Qt::ElideRight, mod_view::kLarguraPainel - 40));
    titulo->setToolTip(texto);
    column->addWidget(titulo);
    // A map opened for a single skip has nothing to step through, so the two buttons are left out
    // and not just disabled.
    if (!s.single) {
        auto* nav = new QHBoxLayout;
        auto* anterior = mod_view::botaoAcaoMapaPainel(p.accent, p.text, QStringLiteral("arrow_back"),
                                                       QStringLiteral("Anterior"), true, false);
        auto* proximo = mod_view::botaoAcaoMapaPainel(p.accent, p.text, QStringLiteral("chevron_right"),
                                                      QStringLiteral("Próximo"), true, false);
        // Enabled for the row shown at this moment; a step changes the controller's state, and
        // sync() then builds new buttons with fresh values.
        anterior->setEnabled(s.temAnterior());
        proximo->setEnabled(s.temProximo());
        connect(anterior, &QPushButton::clicked, m_controller, &MapaOperacionalController::anterior);
        connect(proximo, &QPushButton::clicked, m_controller, &MapaOperacionalController::proximo);
        nav->addWidget(anterior, 1);
        nav->addWidget(proximo, 1);
        column->addLayout(nav);
    }
    return topo;
}

QWidget* MapaOperacionalDialog::buildDetalhesScrollMapaOperacional() {
    const MapaOperacionalState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(&m_screen);
    const JsonObject& row = s.atual();
    // The colour belongs to the screen's state, not to the map's controller, which is why the
    // dialog also listens to the screen's controller.
    const QColor cor = QColor::fromRgba(m_screen.state().corMarcadorDaLinha(row));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(10);

    auto* cabecalho = new QFrame;
    cabecalho->setObjectName(QStringLiteral("mapaCabecalho"));
    cabecalho->setStyleSheet(
        QStringLiteral("QFrame#mapaCabecalho { border: 2px solid %1; border-radius: 10px; }")
            .arg(cor.name()));
    auto* ch = new QHBoxLayout(cabecalho);
    auto* disco = new QLabel;
    disco->setFixedSize(40, 40);
    disco->setAlignment(Qt::AlignCenter);
    disco->setPixmap(appIcon(AppIcon::truck, Qt::white, 22).pixmap(22, 22));
    // A radius of 20 on a label of 40 by 40 makes it a full circle.
    disco->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 20px; }").arg(cor.name()));
    ch->addWidget(disco);
    auto* textos = new QVBoxLayout;
    textos->addWidget(financeLabel(QStringLiteral("CAÇAMBA"), p.textSecondary, 11, QFont::Bold));
    auto* codigo = financeLabel(mod_view::seVazio(cacambas::codigoDaLinha(row), QStringLiteral("Sem código")),
                                p.text, 17, QFont::ExtraBold);
    codigo->setObjectName(QStringLiteral("mapaCodigo"));
    textos->addWidget(codigo);
    ch->addLayout(textos, 1);
    const QString modelo = cacambas::toText(row.variant("modelo"));
    if (!modelo.isEmpty()) {
        auto* m = financeLabel(modelo, p.text, 12, QFont::Bold);
        m->setStyleSheet(m->styleSheet() +
                         QStringLiteral("QLabel { background: %1; border-radius: 10px; padding: 3px 8px; }")
                             .arg(p.raised.name()));
        ch->addWidget(m);
    }
    column->addWidget(cabecalho);

    column->addWidget(mod_view::linhaDetalhe(
        QStringLiteral("CLIENTE"), cacambas::toText(row.variant("nome_cliente")), p, "mapaCliente"));
    const QString numero = cacambas::toText(row.variant("numero"));
    const QString rua = mod_view::juntar(
        {mod_view::ruaDaLinha(row), numero.isEmpty() ? QString() : QString(QStringLiteral("nº ") + numero)},
        QStringLiteral(", "));
    const QString cidade = cacambas::toText(row.variant("cidade"));
    const QString uf = cacambas::toText(row.variant("uf"));
    // City and state with " - " between them, or whichever of the two is filled: "Itu - SP", "Itu"
    // or "SP".
    const QString cidadeUf = !cidade.isEmpty() && !uf.isEmpty() ? cidade + QStringLiteral(" - ") + uf
                                                                : (cidade.isEmpty() ? uf : cidade);
    const QString bairro =
        mod_view::juntar({cacambas::toText(row.variant("bairro")), cidadeUf}, QStringLiteral(" · "));
    QStringList endereco;
    const QString local = cacambas::toText(row.variant("nome_local"));
    if (!local.isEmpty()) endereco << local;
    // The street line is the one part that is shown even when missing, so the address is not
    // empty. The place, the district and the reference add a line only when they are filled.
    endereco << (rua.isEmpty() ? QStringLiteral("Rua não informada") : rua);
    if (!bairro.isEmpty()) endereco << bairro;
    const QString ref = cacambas::toText(row.variant("endereco_descricao"));
    if (!ref.isEmpty()) endereco << QStringLiteral("Ref.: ") + ref;
    column->addWidget(mod_view::linhaDetalhe(QStringLiteral("ENDEREÇO"), endereco.join(QLatin1Char('\n')), p,
                                             "mapaEndereco"));

    auto* chips = new QHBoxLayout;
    chips->addWidget(mod_view::chip(QStringLiteral("Entrega"),
                                    cacambas::formatDateTime(row.variant("data_entrega")),
                                    mod_view::kVerdeChip, p));
    chips->addWidget(mod_view::chip(QStringLiteral("Coleta prev."),
                                    cacambas::formatDateTime(row.variant("previsao_coleta")),
                                    mod_view::kLaranjaChip, p));
    column->addLayout(chips);
    // Worked out from the clock while the panel is built. It does not tick: the time shown moves
    // on at the next sync().
    column->addWidget(mod_view::chip(QStringLiteral("Tempo alocada"),
                                     cacambas::formatTempoAlocada(row, Clock::instance().now()), p.accent,
                                     p));
    column->addWidget(mod_view::linhaDetalhe(QStringLiteral("Coordenadas"), mod_view::coordenadasTexto(row),
                                             p, "mapaCoordenadas"));
    if (!s.resumoRota.isEmpty())
        column->addWidget(mod_view::linhaDetalhe(QStringLiteral("Rota"), s.resumoRota, p, "mapaResumoRota"));
    // Tested apart from the summary above, so an error and an earlier route's summary can stand
    // together if the state holds both.
    if (s.erroRota) column->addWidget(mod_view::erroLabel(*s.erroRota, p));
    column->addWidget(financeLabel(QStringLiteral("Ações"), p.text, 15, QFont::Bold));
    column->addWidget(buildAcoes(false));
    column->addStretch();

    auto* scroll = new PageScrollArea(Qt::Vertical);
    scroll->setObjectName(QStringLiteral("mapaDetalhes"));
    // setWidget() switches on the content's autoFillBackground, so the flag has to be cleared
    // after this call and not before it.
    scroll->setWidget(inner);
    // The details lie on the column's own panel, not in the window's colour a scroll area's
    // content would fill itself with.
    inner->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget* MapaOperacionalDialog::buildPainelInferiorMapaMobile() {
    const MapaOperacionalState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(&m_screen);
    const JsonObject& row = s.atual();
    auto* painel = new QWidget;
    auto* column = new QVBoxLayout(painel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The title, the arrows and the close icon stay outside the scroll area, so they remain in
    // reach while the details scroll in a low panel.
    auto* topo = new QHBoxLayout;
    // These buttons show an icon only, so the hint is also set as the accessible name; a screen
    // reader would otherwise have no text for them.
    const auto icone = [&](const QString& nome, const QString& dica, const QColor& cor) {
        auto* b = new QToolButton;
        b->setIcon(appIconNamed(nome, cor, 22));
        b->setToolTip(dica);
        b->setAccessibleName(dica);
        b->setAutoRaise(true);
        return b;
    };
    if (!s.single) {
        QToolButton* ant = icone(QStringLiteral("arrow_back"), QStringLiteral("Anterior"), p.text);
        ant->setEnabled(s.temAnterior());
        connect(ant, &QToolButton::clicked, m_controller, &MapaOperacionalController::anterior);
        topo->addWidget(ant);
    }
    auto* titulo = financeLabel(MapaOperacionalController::titulo(s), p.text, 15, QFont::ExtraBold);
    titulo->setObjectName(QStringLiteral("mapaTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    topo->addWidget(titulo, 1);
    if (!s.single) {
        QToolButton* prox = icone(QStringLiteral("chevron_right"), QStringLiteral("Próximo"), p.text);
        prox->setEnabled(s.temProximo());
        connect(prox, &QToolButton::clicked, m_controller, &MapaOperacionalController::proximo);
        topo->addWidget(prox);
    }
    QToolButton* fechar = icone(QStringLiteral("close"), QStringLiteral("Fechar"),
                                p.panel.lightness() < 128 ? QColor(0xff8a80) : QColor(0xb3261e));
    fechar->setObjectName(QStringLiteral("mapaFecharIcone"));
    connect(fechar, &QToolButton::clicked, this, &QDialog::reject);
    topo->addWidget(fechar);
    column->addLayout(topo);

    auto* inner = new QWidget;
    auto* info = new QVBoxLayout(inner);
    info->setContentsMargins(0, 0, 4, 0);
    info->setSpacing(4);
    QString cabecalho =
        QStringLiteral("CAÇAMBA ") + mod_view::seVazio(cacambas::codigoDaLinha(row), QStringLiteral("—"));
    const QString modelo = cacambas::toText(row.variant("modelo"));
    if (!modelo.isEmpty()) cabecalho += QStringLiteral(" · ") + modelo;
    info->addWidget(financeLabel(cabecalho, p.text, 14, QFont::Bold));
    const qint64 alocacao = cacambas::idAlocacaoDaLinha(row);
    // An id of zero or less counts as no allocation, and the line is then left out.
    if (alocacao > 0)
        info->addWidget(financeLabel(QStringLiteral("ID alocação: ") + QString::number(alocacao),
                                     p.textSecondary, 12, QFont::Normal));
    info->addWidget(financeLabel(
        QStringLiteral("CLIENTE ") +
            mod_view::seVazio(cacambas::toText(row.variant("nome_cliente")), QStringLiteral("—")),
        p.text, 13, QFont::Normal));
    auto* endereco = financeLabel(resumoEnderecoMapaCompacto(row), p.text, 13, QFont::Normal);
    endereco->setObjectName(QStringLiteral("mapaEnderecoCompacto"));
    endereco->setWordWrap(true);
    info->addWidget(endereco);
    auto* mini = new QHBoxLayout;
    mini->addWidget(mod_view::chip(QStringLiteral("Entrega"),
                                   cacambas::formatDateTimeCurto(row.variant("data_entrega")),
                                   mod_view::kVerdeChip, p));
    mini->addWidget(mod_view::chip(QStringLiteral("Coleta prev."),
                                   cacambas::formatDateTimeCurto(row.variant("previsao_coleta")),
                                   mod_view::kLaranjaChip, p));
    mini->addWidget(mod_view::chip(QStringLiteral("Tempo alocada"),
                                   cacambas::formatTempoAlocada(row, Clock::instance().now()), p.accent, p));
    info->addLayout(mini);
    info->addWidget(financeLabel(QStringLiteral("Coordenadas: ") + mod_view::coordenadasTexto(row),
                                 p.textSecondary, 12, QFont::Normal));
    if (!s.resumoRota.isEmpty()) {
        auto* rota = financeLabel(QStringLiteral("Rota: ") + s.resumoRota, p.text, 12, QFont::Normal);
        rota->setObjectName(QStringLiteral("mapaResumoRota"));
        rota->setWordWrap(true);
        info->addWidget(rota);
    }
    if (s.erroRota) info->addWidget(mod_view::erroLabel(*s.erroRota, p));
    info->addWidget(financeLabel(QStringLiteral("Ações"), p.text, 14, QFont::Bold));
    info->addWidget(buildAcoes(true));
    auto* scroll = new PageScrollArea(Qt::Vertical);
    scroll->setWidget(inner);
    inner->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    return painel;
}

// Builds the same five actions for both layouts; grade chooses the short labels and the grid,
// otherwise long labels in one column. What may be pressed comes from the controller's state, so
// the buttons are right only for the state they were built from and are made again by sync().
QWidget* MapaOperacionalDialog::buildAcoes(bool grade) {
    const MapaOperacionalState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(&m_screen);
    const JsonObject& row = s.atual();
    const QColor cor = QColor::fromRgba(m_screen.state().corMarcadorDaLinha(row));
    const QColor erro = p.panel.lightness() < 128 ? QColor(0xc62828) : QColor(0xb3261e);
    const QColor azul(0x1565c0);
    auto* rotaCacamba = mod_view::botaoAcaoMapaPainel(
        azul, Qt::white, QStringLiteral("gps_fixed"),
        grade ? QStringLiteral("Rota caçamba") : QStringLiteral("Traçar rota até caçamba"), false,
        s.rotaCacambaOcupada);
    rotaCacamba->setEnabled(s.podeRotaCacamba());
    connect(rotaCacamba, &QPushButton::clicked, m_controller,
            &MapaOperacionalController::tracarRotaAteCacambaExterna);
    auto* rotaEmpresa = mod_view::botaoAcaoMapaPainel(
        QColor(0x2e7d32), Qt::white, QStringLiteral("storefront"),
        grade ? QStringLiteral("Rota empresa") : QStringLiteral("Rota até a empresa"), false,
        s.rotaEmpresaOcupada);
    rotaEmpresa->setEnabled(s.podeRotaEmpresa());
    connect(rotaEmpresa, &QPushButton::clicked, m_controller,
            &MapaOperacionalController::tracarRotaAteEmpresa);
    // On a dark panel the solid blue would hardly show as a thin border, so a lighter one takes
    // its place.
    const QColor contorno = p.panel.lightness() < 128 ? QColor(0x90caf9) : azul;
    auto* compartilhar = mod_view::botaoAcaoMapaPainel(
        contorno, p.text, QStringLiteral("share"),
        grade ? QStringLiteral("Compartilhar") : QStringLiteral("Compartilhar localização"), true,
        s.compartilhando);
    compartilhar->setEnabled(s.podeCompartilhar());
    connect(compartilhar, &QPushButton::clicked, m_controller,
            &MapaOperacionalController::compartilharCacambaExterna);
    auto* corPino = mod_view::botaoAcaoMapaPainel(
        cor, p.text, QStringLiteral("format_paint"),
        grade ? QStringLiteral("Cor do pino") : QStringLiteral("Cor do pino no mapa"), true, false);
    // The same condition as in escolherCor(): a colour is stored for a skip's id, and a row
    // without one has nothing to attach it to.
    corPino->setEnabled(cacambas::idCacambaDaLinha(row) > 0);
    connect(corPino, &QPushButton::clicked, this, &MapaOperacionalDialog::escolherCor);
    auto* fin = mod_view::botaoAcaoMapaPainel(
        erro, Qt::white, QStringLiteral("check_circle"),
        grade ? QStringLiteral("Finalizar") : QStringLiteral("Finalizar alocação"), false, false);
    connect(fin, &QPushButton::clicked, this, &MapaOperacionalDialog::finalizar);
    auto* w = new QWidget;
    if (!grade) {
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        // The buttons get their parent here, one by one, and ordenarTabs() collects children in
        // that order. The order of this list is therefore the order on screen and also that of the
        // Tab key.
        for (QPushButton* b : {rotaCacamba, rotaEmpresa, compartilhar, corPino, fin}) v->addWidget(b);
        return w;
    }
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(rotaCacamba, 0, 0);
    g->addWidget(rotaEmpresa, 0, 1);
    g->addWidget(compartilhar, 0, 2);
    g->addWidget(corPino, 1, 0);
    g->addWidget(fin, 1, 1);
    // Equal stretch keeps the three columns the same width, although the second row fills only two
    // of them.
    for (int c = 0; c < 3; ++c) g->setColumnStretch(c, 1);
    return w;
}

void MapaOperacionalDialog::tocarMapa(double latitude, double longitude) {
    // A tap on a pin selects its skip: the nearest pin under the finger (its body sits above the point).
    const QPointF toque = m_mapa->pointToWidget(latitude, longitude);
    const MapaOperacionalState& s = m_controller->state();
    // Stays -1 when no pin is within reach, and the tap then changes nothing.
    int melhor = -1;
    double menor = mod_view::kRaioToquePino;
    for (int i = 0; i < s.linhas.size(); ++i) {
        const auto ponto = cacambas::pontoDaLinha(s.linhas.at(i));
        if (!ponto) continue;
        // Measured from 18 pixels above the geographic point. For a pin whose point is at (100,
        // 200) the centre is (100, 182); a tap at (110, 190) is 10 and 8 away, about 12.8, and
        // hits.
        const QPointF pino = m_mapa->pointToWidget(ponto->latitude, ponto->longitude) - QPointF(0, 18);
        const double d = std::hypot(pino.x() - toque.x(), pino.y() - toque.y());
        // Strictly smaller, so of two pins at the same distance the one earlier in the list keeps
        // the tap.
        if (d < menor) {
            menor = d;
            melhor = i;
        }
    }
    if (melhor >= 0) m_controller->focusIndex(melhor);
}

void MapaOperacionalDialog::escolherCor() {
    // A copy of the row, so the values used below stay the same even if the state changes
    // meanwhile.
    const JsonObject row = m_controller->state().atual();
    const qint64 id = cacambas::idCacambaDaLinha(row);
    if (id <= 0) return;
    const QString codigo = cacambas::codigoDaLinha(row);
    m_screen.escolherCorMarcadorCacamba(id, codigo.isEmpty() ? QStringLiteral("Sem código") : codigo,
                                        m_screen.state().corMarcadorDaLinha(row));
}

void MapaOperacionalDialog::finalizar() {
    // Everything the later call needs is copied out of the dialog first: accept() closes it, and a
    // dialog set to be deleted on close may be gone when the timer fires. For the same reason the
    // lambda does not capture this.
    const JsonObject row = m_controller->state().atual();
    QPointer<CacambasScreen> screen(&m_screen);
    // A plain pointer, used only after the screen was found alive, so the logistics object has to
    // live at least as long as the screen.
    CacambasLogistica* logistica = &m_logistica;
    accept();
    // The map is closed before the pick-up opens, and not opened again afterwards.
    QTimer::singleShot(0, screen.data(), [screen, logistica, row] {
        if (screen) logistica->finalizarCacamba(row);
    });
}

// accept(), reject() and the Escape key all end here, which makes it the one place to tell the
// controller. That is done before the base class closes the window, so later results meet a
// controller that already knows.
void MapaOperacionalDialog::done(int result) {
    m_controller->fechar();
    QDialog::done(result);
}

// Opens the map and returns at once, or shows a message and returns null when it cannot be opened.
// Without itens the screen's own map list is used; an empty list passed in is taken as given and
// not replaced by the screen's.
QDialog* showMapaAtivoDialog(CacambasScreen& screen, CacambasLogistica& logistica,
                             SalesLocalDataSource& dataSource, std::optional<QList<JsonObject>> itens,
                             int indiceInicial) {
    const MapaOperacionalController::Abertura abertura = MapaOperacionalController::prepararAbertura(
        itens.value_or(screen.state().cacambasMapa), indiceInicial);
    if (abertura.mensagem) {
        screen.mostrarMensagem(*abertura.mensagem);
        return nullptr;
    }
    QPointer<CacambasScreen> guard(&screen);
    // The map covers the whole window: its messages and its question show over it while it is open.
    auto sobre = std::make_shared<QPointer<QWidget>>();
    // The services are needed to build the dialog, yet must refer to it. They share the holder
    // above, which is empty now and is filled once the dialog exists. It holds a QPointer, so it
    // becomes empty again by itself when the dialog is destroyed.
    MapaOperacionalController::Servicos servicos;
    SalesLocalDataSource* ds = &dataSource;
    // The data source is captured as a plain pointer and is called whenever the controller asks,
    // so it must outlive the dialog.
    servicos.empresaLogada = [ds] { return ds->getEmpresaLogada(); };
    servicos.geo = logistica.geoCompartilhado();
    servicos.mensagem = [guard, sobre](QString texto) {
        // The message goes to the map while it is visible, else to the screen if that still
        // exists, and is otherwise dropped. A route that ends after the map was closed can thus
        // still report on the screen.
        if (*sobre && (*sobre)->isVisible())
            SnackBar::show(sobre->data(), texto);
        else if (guard)
            guard->mostrarMensagem(texto);
    };
    servicos.confirmar = ownedBy(
        guard, [sobre](auto guard, QString titulo, QString texto, QString confirmar) -> OwnedTask<bool> {
            // With neither the map nor the screen left there is nowhere to ask, and the answer is
            // no. The texts are taken by value because the coroutine still needs them after it has
            // been suspended.
            QWidget* contexto = *sobre ? sobre->data() : guard.data();
            if (!contexto) co_return false;
            const bool sim = co_await showConfirmActionDialog(contexto, titulo, texto, confirmar);
            co_return sim;
        });
    auto tiles = std::make_shared<MapaTilesConfig>();
    QWidget* janela = screen.window();
    // Decided once from the width of the main window, not from that of the screen widget, and kept
    // for the life of this map.
    const bool desktop = CacambasScreen::ehLayoutDesktopCacambas(janela->width());
    auto* dialog = new MapaOperacionalDialog(screen, logistica, std::move(servicos), abertura.linhas,
                                             abertura.indice, tiles, desktop, &screen);
    *sobre = dialog;
    // The dialog deletes itself after closing, so a caller that keeps the returned pointer should
    // hold it in a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlag(Qt::FramelessWindowHint);
    // Starts at the global position of the window's inner corner and takes its inner size, so the
    // frameless map covers the contents and leaves the window's title bar free.
    dialog->setGeometry(QRect(janela->mapToGlobal(QPoint(0, 0)), janela->size()));
    // open() does not wait for the dialog to close, unlike exec(), so results are handled through
    // the services and signals.
    dialog->open();
    return dialog;
}

// Opens the map for one row only, after checking that the row can be shown. The null result has
// two sources: the check here, with its message, and a refusal inside showMapaAtivoDialog().
QDialog* abrirCacambaAlocadaNoMapa(CacambasScreen& screen, CacambasLogistica& logistica,
                                   SalesLocalDataSource& dataSource, const JsonObject& row) {
    if (const auto mensagem = MapaOperacionalController::mensagemCacambaAlocada(row)) {
        screen.mostrarMensagem(*mensagem);
        return nullptr;
    }
    return showMapaAtivoDialog(screen, logistica, dataSource, QList<JsonObject>{row}, 0);
}

}  // namespace vk
