/*
 * Shows an order line's photos one per page, with the controller holding the state and the widgets
 * drawing it. The side buttons, shortcuts and arrow keys call the controller, whose stateChanged
 * signal runs render(), which hands each page its slide and refreshes caption, buttons and
 * spinner. Each page owns its decoded image, zoom and drag offset, so moving to another photo and
 * back keeps them. Loading starts from a zero timer, after the constructor has connected the
 * signal and drawn the first state.
 */
#include "presentation/features/orders/widgets/galeria_item_pedido_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "utils/decoded_image_size.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vk {

namespace galeria_item_pedido_dialog_detail {

// The photo fitted whole inside the area, before zoom.
QRectF encaixe(const QSize& imagem, const QSizeF& area) {
    // A small photo is enlarged just as a large one is shrunk. For instance, 4000x3000 in an
    // 800x400 area scales to about 533x400 and starts at x 133, y 0. An empty image or area gives
    // a null rectangle before any ratio is taken.
    if (imagem.isEmpty() || area.isEmpty()) return {};
    const QSizeF scaled = QSizeF(imagem).scaled(area, Qt::KeepAspectRatio);
    return QRectF(QPointF((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2),
                  scaled);
}

// How far the zoomed area may be dragged along one axis: the zoomed content, with its 80 px
// margin, keeps covering the view; a content smaller than that stays centred.
double limitar(double offset, double view, double zoom, double margem) {
    // The content is the whole area scaled, not the photo's own rectangle. With an 800 px view,
    // zoom 2 and margin 80 it is 1600 px, and the offset may run from -480 to 480; at zoom 1 it
    // still has 80 px each way.
    const double content = view * zoom;
    // Past this test folga is above zero, which std::clamp needs, as its lower bound may not
    // exceed the upper one. At zoom 0.5 an 800 px view gives 400 + 160 <= 800, so the offset drops
    // to 0.
    if (content + 2 * margem <= view) return 0.0;
    const double folga = (content - view) / 2 + margem;
    return std::clamp(offset, -folga, folga);
}

}  // namespace galeria_item_pedido_dialog_detail

AreaImagemZoomavel::AreaImagemZoomavel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("galeriaAreaImagem"));
    setMinimumSize(160, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addStretch(1);
    m_spinner = form_parts::smallSpinner(QStringLiteral("galeriaCarregandoFoto"), this);
    column->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_erro = new QLabel;
    m_erro->setObjectName(QStringLiteral("galeriaErroFoto"));
    m_erro->setAlignment(Qt::AlignCenter);
    m_erro->setWordWrap(true);
    m_erro->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 179); background: transparent;"));
    column->addWidget(m_erro);
    column->addStretch(1);
    m_erro->hide();
    m_spinner->show();
    setCursor(Qt::OpenHandCursor);
}

// Runs for each page at every state change of the gallery, so decoding happens only when the bytes
// differ from the last ones.
void AreaImagemZoomavel::setSlide(const SlideCarregado& slide, int decodeBound) {
    // While loading, the last image, its bytes and its zoom stay as they are; only the spinner and
    // the error label change.
    if (slide.loading) {
        m_spinner->show();
        m_erro->hide();
        update();
        return;
    }
    m_spinner->hide();
    if (slide.error) {
        m_erro->setText(*slide.error);
        m_erro->show();
    } else {
        m_erro->hide();
    }
    // Comparing the bytes keeps the user's zoom and drag when another slide's change triggers a
    // render. New bytes start fitted again, at zoom 1 and offset 0; missing bytes clear the image.
    // A different decodeBound alone does not decode again.
    if (slide.bytes != m_bytes) {
        m_bytes = slide.bytes;
        m_imagem = m_bytes ? decodeImageWithin(*m_bytes, decodeBound) : QImage();
        if (m_bytes && m_imagem.isNull()) {
            m_erro->setText(GaleriaItemPedidoController::kFalhaCarregar);
            m_erro->show();
        }
        m_zoom = 1.0;
        m_offset = {};
    }
    update();
}

QString AreaImagemZoomavel::erro() const {
    // isVisibleTo(this) ignores whether the area itself is on screen, so the error of a page
    // behind the current one is still returned, where isVisible() would say no.
    return m_erro->isVisibleTo(this) ? m_erro->text() : QString();
}

void AreaImagemZoomavel::setZoom(double zoom) {
    // Zoom is clamped before the offset, because the offset's limit depends on it. In an 800 px
    // view, zoom 5 allows 1680 px of drag each way and zoom 1 only 80, so zooming out pulls a far
    // photo back into reach.
    m_zoom = std::clamp(zoom, kZoomMin, kZoomMax);
    limitarDeslocamento();
    update();
}

void AreaImagemZoomavel::arrastar(const QPointF& delta) {
    m_offset += delta;
    limitarDeslocamento();
    update();
}

void AreaImagemZoomavel::limitarDeslocamento() {
    namespace d = galeria_item_pedido_dialog_detail;
    // Has to follow any change of zoom, offset or widget size that could leave m_offset out of
    // range, because paintEvent uses it as it is.
    m_offset.setX(d::limitar(m_offset.x(), width(), m_zoom, kMargemArraste));
    m_offset.setY(d::limitar(m_offset.y(), height(), m_zoom, kMargemArraste));
}

void AreaImagemZoomavel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(clip, Qt::black);
    if (m_imagem.isNull()) return;
    painter.setClipPath(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF fitted = galeria_item_pedido_dialog_detail::encaixe(m_imagem.size(), size());
    const QPointF centre = QRectF(rect()).center();
    // Zoomed about the area's centre, then moved by the drag.
    const QRectF target(centre + (fitted.topLeft() - centre) * m_zoom + m_offset, fitted.size() * m_zoom);
    // With a 400x400 area filled by the photo, zoom 2 puts the corner at 200 + (0 - 200) * 2 =
    // -200 and the size at 800x800, so the middle stays in place.
    painter.drawImage(target, m_imagem);
}

void AreaImagemZoomavel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    limitarDeslocamento();
}

void AreaImagemZoomavel::wheelEvent(QWheelEvent* event) {
    if (m_imagem.isNull()) return;
    // A standard wheel notch is 120 units, so one notch multiplies the zoom by 1.2 and one back
    // divides by it. A finer device sending 60 gives half a step, about 1.095. From zoom 1, nine
    // notches would give 5.16 and are held at 5.
    const double steps = event->angleDelta().y() / 120.0;
    setZoom(m_zoom * std::pow(1.2, steps));
    event->accept();
}

void AreaImagemZoomavel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // m_arrastando holds the last pointer position, and having a value means a drag is under
        // way.
        m_arrastando = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AreaImagemZoomavel::mouseMoveEvent(QMouseEvent* event) {
    if (m_arrastando) {
        // Each move adds only the distance since the last event, so the position must be stored
        // again afterwards. The limit is applied at each step: motion past the edge is dropped,
        // and turning back moves the photo at once.
        arrastar(event->position() - *m_arrastando);
        m_arrastando = event->position();
    }
    QWidget::mouseMoveEvent(event);
}

void AreaImagemZoomavel::mouseReleaseEvent(QMouseEvent* event) {
    m_arrastando.reset();
    setCursor(Qt::OpenHandCursor);
    QWidget::mouseReleaseEvent(event);
}

void AreaImagemZoomavel::mouseDoubleClickEvent(QMouseEvent* event) {
    m_offset = {};
    setZoom(1.0);
    // The base handler forwards a double click to mousePressEvent, so keeping the left button down
    // after it starts a new drag.
    QWidget::mouseDoubleClickEvent(event);
}

BotaoNavegacao::BotaoNavegacao(bool proxima, const QString& tooltip, QWidget* parent)
    : QToolButton(parent), m_proxima(proxima) {
    setObjectName(proxima ? QStringLiteral("galeriaProxima") : QStringLiteral("galeriaAnterior"));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedWidth(48);
    setMinimumHeight(48);
    setIconSize(QSize(32, 32));
    setProperty("vkButton", QStringLiteral("tonal"));
    setFocusPolicy(Qt::NoFocus);
    setHabilitado(true);
}

void BotaoNavegacao::setHabilitado(bool habilitado) {
    setEnabled(habilitado);
    // The colour is baked into the pixmap, so the icon has to be drawn again at each change of
    // state.
    const ResolvedTheme theme = themeOf(this);
    const QColor color = habilitado ? theme.colors.onSecondaryContainer
                                    : palette().color(QPalette::Disabled, QPalette::ButtonText);
    QPixmap glyph = appIconPixmap(AppIcon::chevronRight, color, 32, devicePixelRatioF());
    if (!m_proxima) glyph = glyph.transformed(QTransform().scale(-1, 1));
    setIcon(QIcon(glyph));
}

GaleriaItemPedidoDialog::GaleriaItemPedidoDialog(SalesItemImagesOps* dataSource,
                                                 QList<ItemPedidoImagemSlide> slides, QString title,
                                                 QWidget* parent)
    : QDialog(parent),
      m_controller(new GaleriaItemPedidoController(dataSource, std::move(slides), std::move(title), this)) {
    setObjectName(QStringLiteral("galeriaItemPedido"));
    setWindowTitle(GaleriaItemPedidoController::tituloGaleria(m_controller->titulo()));
    setModal(true);
    const QWidget* host = parent ? parent->window() : nullptr;
    const int hostWidth = host ? host->width() : 1366;
    // Compact is settled once from the host window's width and does not change when that window is
    // resized later. A width of 519 is compact, 520 is not, and without a parent 1366 gives the
    // wide layout.
    m_compacta = hostWidth < kLarguraCompacta;
    QScreen* screen = host && host->screen() ? host->screen() : QGuiApplication::primaryScreen();
    // Without a screen m_decodeBound keeps its initial 2048. It must be settled before the first
    // render(), which passes it to the pages.
    if (screen) m_decodeBound = decodedImageCacheForViewport(screen->size(), screen->devicePixelRatio());
    const ResolvedTheme theme = themeOf(parent);
    setStyleSheet(
        QStringLiteral("QDialog#galeriaItemPedido { background: %1; }").arg(theme.colors.surface.name()));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m_compacta ? 8 : 16, 12, m_compacta ? 8 : 16, 12);
    column->setSpacing(8);

    // Header.
    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_titulo = new QLabel(windowTitle());
    m_titulo->setObjectName(QStringLiteral("galeriaTitulo"));
    QFont titleFont = m_titulo->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setBold(true);
    m_titulo->setFont(titleFont);
    m_titulo->setWordWrap(true);
    m_titulo->setMaximumHeight(QFontMetrics(titleFont).lineSpacing() * 2 + 2);
    texts->addWidget(m_titulo);
    m_legenda = new QLabel;
    m_legenda->setObjectName(QStringLiteral("galeriaLegenda"));
    m_legenda->setProperty("vkRole", QStringLiteral("muted"));
    texts->addWidget(m_legenda);
    header->addLayout(texts, 1);
    auto* closeIcon = new QToolButton;
    closeIcon->setObjectName(QStringLiteral("galeriaFecharIcone"));
    closeIcon->setToolTip(QStringLiteral("Fechar (Esc)"));
    closeIcon->setAccessibleName(QStringLiteral("Fechar (Esc)"));
    closeIcon->setIcon(appIcon(AppIcon::close, theme.colors.onSurface, 24));
    closeIcon->setIconSize(QSize(24, 24));
    closeIcon->setAutoRaise(true);
    closeIcon->setFocusPolicy(Qt::NoFocus);
    header->addWidget(closeIcon, 0, Qt::AlignTop);
    column->addLayout(header);

    // The photos.
    auto* area = new QHBoxLayout;
    area->setSpacing(m_compacta ? 4 : 8);
    m_anterior = new BotaoNavegacao(false, QStringLiteral("Foto anterior"));
    m_proxima = new BotaoNavegacao(true, QStringLiteral("Proxima foto"));
    m_paginas = new QStackedWidget;
    m_paginas->setObjectName(QStringLiteral("galeriaPaginas"));
    for (qsizetype i = 0; i < m_controller->slides().size(); ++i) {
        auto* page = new QWidget;
        auto* pageRow = new QHBoxLayout(page);
        pageRow->setContentsMargins(m_compacta ? 4 : 8, 0, m_compacta ? 4 : 8, 0);
        auto* zoom = new AreaImagemZoomavel;
        pageRow->addWidget(zoom);
        // m_areas grows in slide order; render() and areaAtual() rely on the index being the same
        // as in the controller.
        m_areas.append(zoom);
        m_paginas->addWidget(page);
    }
    if (!m_compacta) area->addWidget(m_anterior, 0, Qt::AlignVCenter);
    area->addWidget(m_paginas, 1);
    if (!m_compacta) area->addWidget(m_proxima, 0, Qt::AlignVCenter);
    m_anterior->setVisible(!m_compacta);
    m_proxima->setVisible(!m_compacta);
    column->addLayout(area, 1);

    // Footer.
    const bool varias = m_controller->slides().size() > 1;
    m_dica = new QLabel(m_compacta ? QStringLiteral("Deslize ou use as setas laterais")
                                   : QStringLiteral("Use as setas do teclado ou os botoes laterais"));
    m_dica->setObjectName(QStringLiteral("galeriaDica"));
    m_dica->setProperty("vkRole", QStringLiteral("muted"));
    m_dica->setWordWrap(true);
    m_dica->setVisible(varias);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    if (m_compacta) {
        column->addWidget(m_dica);
    } else {
        footer->addWidget(m_dica, 1);
    }
    footer->addStretch(m_compacta ? 1 : 0);
    m_spinner = form_parts::smallSpinner(QStringLiteral("galeriaCarregando"), this);
    m_spinner->setFixedSize(18, 18);
    footer->addWidget(m_spinner);
    m_salvar = new QPushButton(QStringLiteral("Salvar"));
    m_salvar->setObjectName(QStringLiteral("galeriaSalvar"));
    m_salvar->setProperty("vkButton", QStringLiteral("outlined"));
    setButtonTextIcon(m_salvar, AppIcon::save, 18);
    footer->addWidget(m_salvar);
    m_compartilhar = new QPushButton(QStringLiteral("Compartilhar"));
    m_compartilhar->setObjectName(QStringLiteral("galeriaCompartilhar"));
    m_compartilhar->setProperty("vkButton", QStringLiteral("filled"));
    setButtonTextIcon(m_compartilhar, AppIcon::share, 18);
    footer->addWidget(m_compartilhar);
    m_fechar = new QPushButton(QStringLiteral("Fechar"));
    m_fechar->setObjectName(QStringLiteral("galeriaFechar"));
    m_fechar->setProperty("vkButton", QStringLiteral("text"));
    m_fechar->setDefault(true);
    footer->addWidget(m_fechar);
    column->addLayout(footer);
    // Enter never saves or shares by accident.
    for (QPushButton* button : {m_salvar, m_compartilhar, m_fechar}) button->setAutoDefault(false);

    connect(closeIcon, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_anterior, &QToolButton::clicked, m_controller, [this] { m_controller->anterior(); });
    connect(m_proxima, &QToolButton::clicked, m_controller, [this] { m_controller->proxima(); });
    connect(m_salvar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->salvar()); });
    connect(m_compartilhar, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->compartilhar()); });
    // The arrows move between photos wherever the focus is inside the gallery; a held key's
    // repeats do nothing.
    for (const auto& [key, direction] : {std::pair{Qt::Key_Left, false}, std::pair{Qt::Key_Right, true}}) {
        // Lambdas can capture structured bindings only from C++20 on, so a plain copy goes in.
        const bool forward = direction;
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setAutoRepeat(false);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_controller, [this, forward] {
            if (forward) {
                m_controller->proxima();
            } else {
                m_controller->anterior();
            }
        });
    }
    connect(m_controller, &GaleriaItemPedidoController::stateChanged, this, &GaleriaItemPedidoDialog::render);
    m_controller->setContext(this);
    m_controller->setShowMessage([this](const QString& text) { SnackBar::show(this, text, 4000); });
    ajustarAoHost();
    render();
    // Enter closes the gallery, or clicks the button that has the keys.
    enterClicksFocusedButton(this);
    // The window takes the arrows with no ring of its own: no Tab stop, its buttons are.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    // Right after the gallery is made, so the first photo arrives first.
    QTimer::singleShot(0, this, [this] { spawn(this, m_controller->carregarTodos()); });
}

void GaleriaItemPedidoDialog::ajustarAoHost() {
    const QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect frame = host ? QRect(host->mapToGlobal(QPoint(0, 0)), host->size()) : QRect(0, 0, 1366, 768);
    // A 1366x768 host gives 1256x706, as int() drops the fraction; a compact 500x700 host gives
    // 490x672. A tiny host still gets at least 300x320.
    const QSize size = m_compacta ? QSize(int(frame.width() * 0.98), int(frame.height() * 0.96))
                                  : QSize(int(frame.width() * 0.92), int(frame.height() * 0.92));
    resize(size.expandedTo(QSize(300, 320)));
    // Runs after resize(), because it centres with the width and height just set.
    move(frame.center() - QPoint(width() / 2, height() / 2));
}

QImage GaleriaItemPedidoDialog::currentImage() const {
    const AreaImagemZoomavel* area = areaAtual();
    return area ? area->imagem() : QImage();
}

AreaImagemZoomavel* GaleriaItemPedidoDialog::areaAtual() const {
    const int index = currentIndex();
    return index >= 0 && index < m_areas.size() ? m_areas.at(index) : nullptr;
}

void GaleriaItemPedidoDialog::render() {
    const GaleriaItemPedidoState& s = m_controller->state();
    if (s.carregados.isEmpty()) return;
    // Pages behind the current one are updated too, so their photos are decoded as soon as the
    // bytes arrive.
    for (qsizetype i = 0; i < m_areas.size() && i < s.carregados.size(); ++i)
        m_areas.at(i)->setSlide(s.carregados.at(i), m_decodeBound);
    m_paginas->setCurrentIndex(s.indice);
    const ItemPedidoImagemSlide& slide = m_controller->slides().at(s.indice);
    // indice counts from 0 and the caption from 1: index 0 of three slides reads "1 de 3".
    m_legenda->setText(slide.rotulo + QStringLiteral("  ·  ") + QString::number(s.indice + 1) +
                       QStringLiteral(" de ") + QString::number(m_controller->slides().size()));
    // The ends do not wrap round: the first photo disables one button, the last the other, and a
    // single photo both.
    m_anterior->setHabilitado(s.indice > 0);
    m_proxima->setHabilitado(s.indice < m_controller->slides().size() - 1);
    const bool pronta = m_controller->imagemAtualPronta();
    m_salvar->setEnabled(pronta);
    m_compartilhar->setEnabled(pronta);
    m_spinner->setVisible(m_controller->atual().loading);
}

void GaleriaItemPedidoDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Covers arrows that reach the dialog as plain key presses; a press taken by the shortcuts
    // does not arrive here, so one press moves one photo. Repeats of a held key are accepted
    // without moving.
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (!event->isAutoRepeat()) {
            if (key == Qt::Key_Left) {
                m_controller->anterior();
            } else {
                m_controller->proxima();
            }
        }
        event->accept();
        return;
    }
    // Only a fresh press of Escape may close the gallery: the repeats of a key held since before
    // it opened stop here and do not reach QDialog, which would reject.
    if (key == Qt::Key_Escape && event->isAutoRepeat()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace vk
