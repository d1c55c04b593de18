/*
 * Two checkable buttons in a rounded, shadowed frame choose between the standard map and satellite
 * imagery. A click goes through escolher, which stores the choice, redraws and emits changed;
 * setTipo stores and redraws without the signal, so setting the type from code does not echo back
 * to listeners. aplicarVisual derives the style sheet, checked states and icons from m_tipo,
 * m_compacto and the palette, and changeEvent runs it again when the look changes.
 */
#include "presentation/features/sales/widgets/seletor_tipo_mapa.h"

#include "core/theme/focus_ring_rule.h"
#include "presentation/widgets/app_icon.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QToolButton>

namespace vk {

SeletorTipoMapa::SeletorTipoMapa(TipoVisualizacaoMapa tipo, bool compacto, QWidget* parent)
    : QFrame(parent), m_tipo(tipo), m_compacto(compacto) {
    // The style sheet built in aplicarVisual selects by this name, so the two must change
    // together.
    setObjectName(QStringLiteral("seletorTipoMapa"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    const auto makeButton = [this, layout](const QString& text, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setToolTip(tip);
        // There is no exclusive group: Qt toggles the clicked button itself, then aplicarVisual
        // sets both buttons from m_tipo.
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        layout->addWidget(button);
        return button;
    };
    m_padrao = makeButton(compacto ? QStringLiteral("Pad.") : QStringLiteral("Padrão"),
                          QStringLiteral("Mapa padrão"));
    m_satelite = makeButton(compacto ? QStringLiteral("Sat.") : QStringLiteral("Satélite"),
                            QStringLiteral("Imagem de satélite"));
    connect(m_padrao, &QToolButton::clicked, this, [this] { escolher(TipoVisualizacaoMapa::padrao); });
    connect(m_satelite, &QToolButton::clicked, this, [this] { escolher(TipoVisualizacaoMapa::satelite); });
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 90));
    setGraphicsEffect(shadow);
    // Comes after both buttons are made, because aplicarVisual dereferences them.
    aplicarVisual();
}

QToolButton* SeletorTipoMapa::botao(TipoVisualizacaoMapa tipo) const {
    return tipo == TipoVisualizacaoMapa::satelite ? m_satelite : m_padrao;
}

void SeletorTipoMapa::setTipo(TipoVisualizacaoMapa tipo) {
    m_tipo = tipo;
    aplicarVisual();
}

void SeletorTipoMapa::escolher(TipoVisualizacaoMapa tipo) {
    if (tipo == m_tipo) {
        aplicarVisual();  // a click on the chosen segment must not leave it unchecked
        return;
    }
    m_tipo = tipo;
    aplicarVisual();
    // Emitted last, so a slot that calls tipo() already reads the new choice.
    Q_EMIT changed(tipo);
}

void SeletorTipoMapa::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The colours are written into the style sheet and icons as fixed values, so a new palette
    // shows only once they are rebuilt.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) aplicarVisual();
}

void SeletorTipoMapa::aplicarVisual() {
    // setStyleSheet raises style and palette changes of its own.
    if (m_aplicandoVisual) return;
    m_aplicandoVisual = true;
    const QPalette pal = palette();
    const QColor surface = pal.color(QPalette::Base);
    const QColor accent = pal.color(QPalette::Highlight);
    const QColor onAccent = pal.color(QPalette::HighlightedText);
    const QColor text = pal.color(QPalette::Text);
    const int pad = m_compacto ? 4 : 8;
    const int iconSize = m_compacto ? 16 : 20;
    // The ring of the chosen segment is drawn against its own fill, the other's against the
    // selector's surface; the ring's width comes out of the padding, so the focus moves nothing.
    const QString focado = QStringLiteral("2px %1px").arg(pad - 2);
    // Each arg call fills the lowest placeholders left, so pad must come between the two colour
    // pairs. In full size pad is 8 and the focused padding is "2px 6px"; in compact size pad is 4
    // and it is "2px 2px".
    setStyleSheet(
        QStringLiteral("#seletorTipoMapa { background: %1; border-radius: 10px; }"
                       "#seletorTipoMapa QToolButton { color: %2; border: none; border-radius: 8px;"
                       " padding: 4px %3px; font-weight: 600; outline: none; }"
                       "#seletorTipoMapa QToolButton:checked { background: %4; color: %5; }")
            .arg(surface.name(), text.name())
            .arg(pad)
            .arg(accent.name(), onAccent.name()) +
        focusRingRule(QStringLiteral("#seletorTipoMapa QToolButton"), surface, QColor(), focado, 8) +
        focusRingRule(QStringLiteral("#seletorTipoMapa QToolButton:checked"), accent, accent, focado, 8));
    // setChecked does not emit clicked, so this cannot lead back into escolher.
    m_padrao->setChecked(m_tipo == TipoVisualizacaoMapa::padrao);
    m_satelite->setChecked(m_tipo == TipoVisualizacaoMapa::satelite);
    // Runs after the checked states are set, since they pick each icon's colour.
    for (QToolButton* b : {m_padrao, m_satelite}) {
        b->setIcon(appIconNamed(b == m_padrao ? QStringLiteral("map") : QStringLiteral("satellite"),
                                b->isChecked() ? onAccent : text, iconSize));
        b->setIconSize(QSize(iconSize, iconSize));
    }
    m_aplicandoVisual = false;
}

SeletorTipoMapa* seletorTipoMapa(std::function<void(TipoVisualizacaoMapa)> onChanged,
                                 TipoVisualizacaoMapa tipo, bool compacto, QWidget* parent) {
    auto* seletor = new SeletorTipoMapa(tipo, compacto, parent);
    // An empty function is not connected, as calling it would throw. With the selector as context,
    // the connection ends with it.
    if (onChanged) QObject::connect(seletor, &SeletorTipoMapa::changed, seletor, std::move(onChanged));
    return seletor;
}

}  // namespace vk
