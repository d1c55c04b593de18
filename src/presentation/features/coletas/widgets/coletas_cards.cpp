/*
 * Builds the small widgets of the collection pages: text and button factories, accent colours, a
 * label that clamps its text to a number of lines, and the summary, confirmation and item cards.
 * Text size and button kind travel as the vkText and vkButton properties, while colours and
 * weights come from style sheets. Each card works out its colours once, in its constructor, from
 * the theme of its parent, or from its own when it has none. Taps and key presses leave the cards
 * through the callbacks given at construction, and an empty callback turns the action off.
 */
#include "presentation/features/coletas/widgets/coletas_cards.h"

#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/coletas/controller/coletas_nova_controller.h"
#include "presentation/widgets/app_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace coletas_cards_detail {

// An empty css leaves the label without a style sheet of its own, which the item card relies on so
// that the sheet of the surrounding list can style it. There is no word wrap here; callers that
// need it turn it on.
QLabel* texto(const QString& t, const char* estilo, const QString& css, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setProperty("vkText", QString::fromLatin1(estilo));
    if (!css.isEmpty()) l->setStyleSheet(css);
    return l;
}

// QColor::name() writes #rrggbb, so any transparency is lost here: the accent gives "color:
// #bf00ff;".
QString cor(const QColor& c) {
    return QStringLiteral("color: %1;").arg(c.name());
}

bool escuro(const QWidget* w) {
    return themeOf(w).brightness == ThemeBrightness::dark;
}

}  // namespace coletas_cards_detail

namespace ccd = coletas_cards_detail;

// The object name is set only when one is given; it is what style sheet selectors and findChild go
// by.
QLabel* coletasLabel(const QString& text, const char* style, QWidget* parent, const QString& name) {
    auto* l = new QLabel(text, parent);
    l->setProperty("vkText", QString::fromLatin1(style));
    l->setWordWrap(true);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QPushButton* coletasButton(const QString& text, const char* kind, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("vkButton", QString::fromLatin1(kind));
    b->setMinimumHeight(40);
    return b;
}

QColor coletasAccent() {
    return QColor(0xBF, 0x00, 0xFF);
}

QColor coletasAccentText(const QWidget* context) {
    return ccd::escuro(context) ? blend(coletasAccent(), Qt::white, 0.45)
                                : blend(coletasAccent(), Qt::black, 0.25);
}

// --- Clamped text ------------------------------------------------------------------------------

ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(parent), m_maxLines(std::max(1, maxLines)) {
    // Ignored makes the layout disregard the size hint, which follows the text on show. Otherwise
    // a long name would ask for its full width and push its neighbours aside instead of being
    // clamped. The minimum of 24 px keeps the label from shrinking to nothing.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(24);
    setTextoCompleto(text);
}

// The visible text may be cut, so the tool tip and the accessible name carry the whole of it.
// Change the text through here: a plain setText would be overwritten by the next refit, which
// starts from m_texto.
void ClampedLabel::setTextoCompleto(const QString& text) {
    m_texto = text;
    setToolTip(text);
    setAccessibleName(text);
    refit();
}

// The width at construction is not the final one, so the lines are worked out again whenever the
// layout gives the label a new size.
void ClampedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

// The cards set the text style and the style sheet after building the label, so the font can
// change after the first fit and the old line breaks would no longer match. The base class goes
// first, so that the refit comes after its own handling of the change.
void ClampedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) refit();
}

// Fills every line but the last with as many whole words as fit, then puts what remains on the
// last one and elides it. With two lines and room for "Ferro velho", the text "Ferro velho misto"
// breaks at index 11 and leaves "misto" for the second line. With one line the loop does not run
// at all.
void ClampedLabel::refit() {
    // Before the first layout the contents may have no width; at least 1 px keeps the measuring
    // below on a positive number.
    const int w = std::max(1, contentsRect().width());
    const QFontMetrics fm(font());
    QStringList linhas;
    // simplified() turns line breaks and runs of blanks into single spaces, so a space is the only
    // break to look for and the text does not begin with one.
    QString resto = m_texto.simplified();
    while (!resto.isEmpty() && linhas.size() < m_maxLines - 1 && fm.horizontalAdvance(resto) > w) {
        // The longest run of whole words that fits; a single word too long is cut.
        int corte = -1;
        // Each space is tried and the last one whose prefix still fits wins, so corte stays -1
        // when even the first word is too wide.
        for (int i = 0; i < resto.size(); ++i)
            if (resto.at(i) == QLatin1Char(' ') && fm.horizontalAdvance(resto.left(i)) <= w) corte = i;
        // Without a usable break the loop ends and the whole remainder is elided on the current
        // line, even if more lines were allowed.
        if (corte <= 0) break;
        linhas << resto.left(corte);
        // The space at the break is skipped, so the next line starts with a word.
        resto = resto.mid(corte + 1);
    }
    if (!resto.isEmpty()) linhas << fm.elidedText(resto, Qt::ElideRight, w);
    const QString shown = linhas.join(QLatin1Char('\n'));
    // setText makes the layout measure again, which can lead to another resize and refit; leaving
    // an unchanged text alone ends that cycle.
    if (shown != text()) setText(shown);
}

// --- Summary ------------------------------------------------------------------------------------

ColetaResumoCard::ColetaResumoCard(QString codigo, QString clienteNome, double pesoTotalKg, int qtdItens,
                                   QColor accent, bool compact, std::function<void()> onTapCliente,
                                   QWidget* parent)
    : QFrame(parent), m_onTapCliente(std::move(onTapCliente)) {
    // The style sheets below select by this name, so the background or border lands on the card
    // itself and is not inherited by its child labels. Name and selector must change together.
    setObjectName(compact ? QStringLiteral("coletaResumoCompacto") : QStringLiteral("coletaResumoCard"));
    const ResolvedTheme theme = themeOf(parent ? parent : this);
    const QColor texto = coletasAccentText(parent ? parent : this);
    const QColor dica = theme.colors.onSurfaceVariant;
    const QColor borda = theme.colors.outlineVariant;
    setAttribute(Qt::WA_StyledBackground);
    if (compact) {
        // The 10 percent tint lives in the alpha channel, so the colour is written as #AARRGGBB;
        // the short form would paint the full accent.
        setStyleSheet(QStringLiteral("#coletaResumoCompacto { background: %1; border-radius: 10px; }")
                          .arg(withOpacity(accent, 0.10).name(QColor::HexArgb)));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(10);
        auto* nome =
            new ClampedLabel(clienteNome.isEmpty() ? QStringLiteral("Cliente") : clienteNome, 1, this);
        nome->setProperty("vkText", QStringLiteral("titleSmall"));
        nome->setStyleSheet(QStringLiteral("font-weight: 700;"));
        nome->setObjectName(QStringLiteral("coletaResumoCliente"));
        // The client takes all the spare width, while the weight and the item count keep their
        // natural size.
        row->addWidget(nome, 1);
        // A weight of zero, a negative one and NaN all fail the comparison and show a dash instead
        // of a figure.
        auto* peso = ccd::texto(pesoTotalKg > 0
                                    ? ColetasNovaController::formatoPeso2(pesoTotalKg) + QStringLiteral(" kg")
                                    : QStringLiteral("— kg"),
                                "titleSmall", ccd::cor(texto) + QStringLiteral("font-weight: 800;"), this);
        peso->setObjectName(QStringLiteral("coletaResumoPeso"));
        row->addWidget(peso);
        row->addWidget(ccd::texto(QString::number(qtdItens) + QStringLiteral(" it."), "bodySmall", {}, this));
        // Only a card with a callback looks clickable and takes the keyboard focus. Here the whole
        // strip is the target, so cursor and tool tip go on the card.
        if (m_onTapCliente) {
            auto* edit = new QLabel(this);
            edit->setPixmap(appIconPixmap(AppIcon::edit, dica, 16, devicePixelRatioF()));
            row->addWidget(edit);
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
            setToolTip(QStringLiteral("Trocar cliente"));
        }
        // m_clienteBloco stays null on this path, and mouseReleaseEvent takes that as leave to
        // answer anywhere on the strip.
        return;
    }

    // On a phone-wide window the code and the weight take a size smaller, so the client keeps room.
    const bool estreito = parent && parent->window()->width() < 480;
    // The window width is read once, so a later resize does not change the text size; a card
    // without a parent takes the larger one.
    const char* grande = estreito ? "titleMedium" : "titleLarge";
    setStyleSheet(
        QStringLiteral("#coletaResumoCard { border: 1px solid %1; border-radius: 12px; }").arg(borda.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);

    auto* esquerda = new QVBoxLayout;
    esquerda->setSpacing(0);
    esquerda->addWidget(ccd::texto(QStringLiteral("Coleta"), "labelSmall", ccd::cor(dica), this));
    auto* cod = new ClampedLabel(codigo, 1, this);
    // The clamped label gives up its width freely, so the code gets a floor of its own: its
    // measured width plus 4 px, but at most 120. A code 50 px wide reserves 54, and one of 200 px
    // reserves 120 and may be elided.
    cod->setMinimumWidth(std::min(120, cod->fontMetrics().horizontalAdvance(codigo) + 4));
    cod->setProperty("vkText", QString::fromLatin1(grande));
    cod->setStyleSheet(QStringLiteral("font-weight: 800;"));
    cod->setObjectName(QStringLiteral("coletaResumoCodigo"));
    esquerda->addWidget(cod);
    row->addLayout(esquerda, 1);

    // The client block is a widget rather than a bare layout, because its geometry serves as the
    // click area and it carries its own cursor and tool tip.
    m_clienteBloco = new QWidget(this);
    m_clienteBloco->setObjectName(QStringLiteral("coletaResumoClienteBloco"));
    auto* meio = new QVBoxLayout(m_clienteBloco);
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    auto* rotulo = new QHBoxLayout;
    rotulo->setSpacing(4);
    rotulo->addWidget(ccd::texto(QStringLiteral("Cliente"), "labelSmall", ccd::cor(dica), m_clienteBloco));
    if (m_onTapCliente) {
        auto* edit = new QLabel(m_clienteBloco);
        edit->setPixmap(appIconPixmap(AppIcon::edit, dica, 14, devicePixelRatioF()));
        rotulo->addWidget(edit);
        m_clienteBloco->setCursor(Qt::PointingHandCursor);
        m_clienteBloco->setToolTip(QStringLiteral("Trocar cliente"));
        // The focus goes to the card and not to the block, since it is the card's keyPressEvent
        // that handles Enter and Space.
        setFocusPolicy(Qt::StrongFocus);
    }
    rotulo->addStretch(1);
    meio->addLayout(rotulo);
    // The client name may run to two lines here, against one in the compact strip.
    auto* nome =
        new ClampedLabel(clienteNome.isEmpty() ? QStringLiteral("—") : clienteNome, 2, m_clienteBloco);
    nome->setProperty("vkText", QStringLiteral("titleSmall"));
    nome->setStyleSheet(QStringLiteral("font-weight: 700;"));
    nome->setObjectName(QStringLiteral("coletaResumoCliente"));
    meio->addWidget(nome);
    row->addWidget(m_clienteBloco, 1);

    auto* direita = new QVBoxLayout;
    direita->setSpacing(0);
    auto* pesoRotulo = ccd::texto(QStringLiteral("Peso"), "labelSmall", ccd::cor(dica), this);
    pesoRotulo->setAlignment(Qt::AlignRight);
    direita->addWidget(pesoRotulo);
    auto* peso =
        ccd::texto(pesoTotalKg > 0 ? ColetasNovaController::formatoPeso2(pesoTotalKg) + QStringLiteral(" KG")
                                   : QStringLiteral("—"),
                   grande, ccd::cor(texto) + QStringLiteral("font-weight: 800;"), this);
    peso->setObjectName(QStringLiteral("coletaResumoPeso"));
    peso->setAlignment(Qt::AlignRight);
    direita->addWidget(peso);
    row->addLayout(direita);
    column->addLayout(row);
    auto* itens = ccd::texto(QStringLiteral("Itens: ") + QString::number(qtdItens), "bodySmall", {}, this);
    itens->setObjectName(QStringLiteral("coletaResumoItens"));
    column->addWidget(itens);
}

// Acts on the release of the left button. The event position and the block's geometry are both in
// the card's coordinates, because the block is a direct child; nesting it deeper would call for a
// mapping.
void ColetaResumoCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (!m_onTapCliente || event->button() != Qt::LeftButton) return;
    // The full card answers on its client block only; the compact strip everywhere.
    if (m_clienteBloco && !m_clienteBloco->geometry().contains(event->position().toPoint())) return;
    m_onTapCliente();
}

// The keyboard has no position, so the keys work the same in both forms. A handled key is not
// passed on, which keeps it from also triggering something in a parent; other keys, or a card
// without a callback, go to the base class.
void ColetaResumoCard::keyPressEvent(QKeyEvent* event) {
    if (m_onTapCliente &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        m_onTapCliente();
        return;
    }
    QFrame::keyPressEvent(event);
}

// --- Flash --------------------------------------------------------------------------------------

ColetaFlashCard::ColetaFlashCard(QColor accent, QString titulo, QString detalhe, bool isEdit, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("coletaFlashCard"));
    setAttribute(Qt::WA_StyledBackground);
    const QWidget* ctx = parent ? parent : this;
    // The heading and the detail use the fixed accent of coletasAccentText, while background,
    // border and title derive from the accent passed in.
    const QColor texto = coletasAccentText(ctx);
    // The tint is mixed into the surface colour because name() below writes no alpha.
    const QColor fundo = blend(themeOf(ctx).colors.surface, accent, 0.10);
    setStyleSheet(
        QStringLiteral("#coletaFlashCard { background: %1; border: 2px solid %2; border-radius: 14px; }")
            .arg(fundo.name(), accent.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(2);
    column->addWidget(
        ccd::texto(isEdit ? QStringLiteral("Item atualizado") : QStringLiteral("Item adicionado"),
                   "labelMedium", ccd::cor(texto) + QStringLiteral("font-weight: 600;"), this));
    // The title is mixed further towards white or black than the other texts, 0.6 against 0.45 in
    // the dark look and 0.45 against 0.25 in the light one, so that it stands out most.
    const QColor forte = ccd::escuro(ctx) ? blend(accent, Qt::white, 0.6) : blend(accent, Qt::black, 0.45);
    auto* t = ccd::texto(titulo.toUpper(), "headlineSmall",
                         ccd::cor(forte) + QStringLiteral("font-weight: 900;"), this);
    t->setObjectName(QStringLiteral("coletaFlashTitulo"));
    t->setWordWrap(true);
    column->addWidget(t);
    auto* d = ccd::texto(detalhe, "bodyMedium", ccd::cor(texto) + QStringLiteral("font-weight: 600;"), this);
    d->setObjectName(QStringLiteral("coletaFlashDetalhe"));
    d->setWordWrap(true);
    column->addWidget(d);
}

// --- Item ---------------------------------------------------------------------------------------

QString ColetaItemCard::folhaDeEstilo(const QWidget* context) {
    // The selectors match the object names the constructor gives its labels; renaming one there
    // drops its style without an error. The colours are written in as fixed values, so after a
    // theme change the sheet has to be built and set again.
    const ResolvedTheme theme = themeOf(context);
    return QStringLiteral(
               "QLabel#coletaItemTitulo { font-weight: 800; }"
               "QLabel#coletaItemSubtitulo { color: %1; }"
               "QLabel#coletaItemQtd { color: %2; font-weight: 700; }")
        .arg(theme.colors.onSurfaceVariant.name(), coletasAccentText(context).name());
}

ColetaItemCard::ColetaItemCard(QColor accent, QString titulo, QString subtitulo, QString qtdTexto,
                               std::function<void()> onEditar, std::function<void()> onExcluir,
                               QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("coletaItemCard"));
    const QWidget* ctx = parent ? parent : this;
    const ResolvedTheme theme = themeOf(ctx);
    const QColor texto = coletasAccentText(ctx);
    // Background and border are kept as colours for paintEvent rather than put in a style sheet,
    // which Qt would have to parse for every card in a long list.
    m_fundo = blend(theme.colors.surface, accent, 0.05);
    m_borda = withOpacity(accent, 0.55);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 6, 8);
    row->setSpacing(4);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* t = ccd::texto(titulo, "titleSmall", {}, this);
    t->setObjectName(QStringLiteral("coletaItemTitulo"));
    t->setWordWrap(true);
    column->addWidget(t);
    // An empty subtitle gets no label at all, so it leaves no gap, and a lookup of
    // "coletaItemSubtitulo" then finds nothing.
    if (!subtitulo.isEmpty()) {
        auto* s = ccd::texto(subtitulo, "bodySmall", {}, this);
        s->setObjectName(QStringLiteral("coletaItemSubtitulo"));
        s->setWordWrap(true);
        column->addWidget(s);
    }
    auto* q = ccd::texto(QStringLiteral("Qtd: ") + qtdTexto, "labelLarge", {}, this);
    q->setObjectName(QStringLiteral("coletaItemQtd"));
    column->addWidget(q);
    // The stretch gives the texts the spare width and keeps both buttons at the right edge.
    row->addLayout(column, 1);
    m_editar = new QToolButton(this);
    m_editar->setObjectName(QStringLiteral("coletaItemEditar"));
    m_editar->setAutoRaise(true);
    m_editar->setIcon(appIcon(AppIcon::edit, texto, 20));
    m_editar->setToolTip(QStringLiteral("Editar"));
    m_editar->setAccessibleName(QStringLiteral("Editar"));
    row->addWidget(m_editar, 0, Qt::AlignTop);
    m_excluir = new QToolButton(this);
    m_excluir->setObjectName(QStringLiteral("coletaItemExcluir"));
    m_excluir->setAutoRaise(true);
    m_excluir->setIcon(appIcon(AppIcon::deleteOutline, theme.colors.error, 20));
    m_excluir->setToolTip(QStringLiteral("Excluir"));
    m_excluir->setAccessibleName(QStringLiteral("Excluir"));
    row->addWidget(m_excluir, 0, Qt::AlignTop);
    // The callback moves into the connection and lives as long as it does; an empty one leaves the
    // button visible but without effect.
    connect(m_editar, &QToolButton::clicked, this, [f = std::move(onEditar)] {
        if (f) f();
    });
    connect(m_excluir, &QToolButton::clicked, this, [f = std::move(onExcluir)] {
        if (f) f();
    });
}

void ColetaItemCard::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_borda, 1));
    p.setBrush(m_fundo);
    // A 1 px pen is centred on its path, so the rectangle is drawn in by half a pixel: on a 200 by
    // 60 card it runs from 0.5 to 199.5 and from 0.5 to 59.5, and no side of the border is
    // clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QFrame::paintEvent(event);
}

}  // namespace vk
