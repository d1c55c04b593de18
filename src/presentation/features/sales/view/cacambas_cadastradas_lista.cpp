/*
 * Shows a scrolling list of cards, painted by a delegate in place of a widget per card, and turns
 * clicks and keys on them into signals carrying the card's record. Painting, row heights and hit
 * tests all go through the same box layout in the delegate, so what is drawn and what answers the
 * mouse can't drift apart. An event filter on the view and its viewport updates the hover and
 * press state and the chosen button, which the delegate reads on the next repaint. Wrapped texts
 * and heights are kept by row number, so they must be dropped whenever the records, the font or
 * the look change.
 */
#include "presentation/features/sales/view/cacambas_cadastradas_lista.h"

#include "core/models/record_list_model.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/painted_card.h"

#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace vk {

namespace cacambas_cadastradas_lista_detail {

// A card's parts, as the card of widgets had them: the panel's 14 by 12 of inner margin inside
// its 1 px border (and the shadow's room around it), the 28 px icon, 12 px to the texts, the
// title over the two lines 2 px apart, 8 px down to the buttons, 8 px between the buttons; 4 px
// around every card (8 between two).
constexpr int kInsetX = 14;
constexpr int kInsetY = 12;
constexpr int kIcon = 28;
constexpr int kIconGap = 12;
constexpr int kTextSpacing = 2;
constexpr int kButtonsGap = 8;
constexpr int kButtonSpacing = 8;
constexpr int kCardSpacing = 4;
constexpr int kTitlePx = 15;
constexpr int kLinePx = 13;

using Acao = CacambasCadastradasLista::Acao;
// The order must match the values of Acao: painting takes a button by its position here, while
// acaoRect and botao take it by the enum's value cast to an index.
constexpr std::array<Acao, 3> kAcoes = {Acao::editar, Acao::status, Acao::excluir};

// Takes the family and other traits of the base font but fixes the size in pixels, so the base's
// own size has no effect on the cards.
QFont fontOf(const QFont& base, int pixels, QFont::Weight weight) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// The boxes of one card laid in the item's rectangle.
struct Caixas {
    QRect painel;  // the painted box (inside the shadow's room)
    QRect icone;
    QRect titulo;
    QRect medidas;
    QRect situacao;
    // One box per button, by the value of Acao; they stay null when the card has no actions.
    std::array<QRect, 3> botoes;
};

// What a hover, a press and the keyboard's choice are at, for the delegate to draw.
struct Interacao {
    // A row of -1 means no button is hovered (or pressed below), and the Acao beside it then
    // counts for nothing.
    int hoverRow = -1;
    Acao hoverAcao = Acao::editar;
    int pressedRow = -1;
    Acao pressedAcao = Acao::editar;
};

// Lays out and paints the cards, and answers where each part lies. It holds no records: it asks
// for the card by row every time, and a null answer paints nothing. The view is its parent and so
// destroys it.
class CartaoDelegate : public QStyledItemDelegate {
  public:
    using CartaoAt = std::function<const CacambaCartao*(int row)>;
    // botoes: hidden buttons made as a card's buttons were; the cards draw them as they would.
    CartaoDelegate(CartaoAt cartao, std::array<QPushButton*, 3> botoes, const Acao* escolhida,
                   QListView* view, QWidget* context)
        : QStyledItemDelegate(view),
          m_cartao(std::move(cartao)),
          m_botoes(botoes),
          m_escolhida(escolhida),
          m_view(view),
          m_context(context) {}

    QFont tituloFont() const { return fontOf(m_view->font(), kTitlePx, QFont::Bold); }
    QFont linhaFont() const { return fontOf(m_view->font(), kLinePx, QFont::Normal); }

    int botaoHeight() const {
        int h = 0;
        for (QPushButton* b : m_botoes) {
            // A hidden button may not have had its style applied yet, and its size hint would then
            // lack the style's padding and font.
            b->ensurePolished();
            h = std::max(h, b->sizeHint().height());
        }
        // The tallest of the three, so that the row of buttons shares one height.
        return h;
    }

    // The card's two wrapped lines at that width of text, laid out once per width.
    struct Linhas {
        // No real width matches -1 (caixas passes at least 1), so a new entry is laid out on first
        // use.
        int width = -1;
        QStringList medidas;
        QStringList situacao;
    };
    // Only the last width is kept for a row; another width replaces it. The reference points into
    // the hash, so it must not be held across a call that adds another row.
    const Linhas& linhas(int row, const CacambaCartao& c, int textWidth) const {
        Linhas& kept = m_linhas[row];
        if (kept.width != textWidth) {
            const QFont linha = linhaFont();
            kept = {textWidth, paintedWrappedLines(c.medidas, linha, textWidth),
                    paintedWrappedLines(c.situacao, linha, textWidth)};
        }
        return kept;
    }

    // The card's boxes in `item` (the rectangle the view gives the row).
    Caixas caixas(int row, const CacambaCartao& c, const QRect& item) const {
        Caixas b;
        b.painel = item.marginsRemoved(kPaintedPanelShadow);
        // The extra 1 on each side is the border: a panel 402 wide leaves a content of 402 - 2 *
        // 15 = 372.
        const QRect content = b.painel.adjusted(kInsetX + 1, kInsetY + 1, -(kInsetX + 1), -(kInsetY + 1));
        b.icone = QRect(content.left(), content.top(), kIcon, kIcon);
        const int textLeft = content.left() + kIcon + kIconGap;
        // QRect's right() is the last pixel inside, hence the + 1. With a content of 372 the text
        // gets 372 - 28 - 12 = 332; the floor of 1 keeps a very narrow view from giving a zero or
        // negative width.
        const int textWidth = std::max(1, content.right() - textLeft + 1);
        const QFontMetrics tituloMetrics(tituloFont());
        const QFontMetrics linhaMetrics(linhaFont());
        b.titulo = QRect(textLeft, content.top(), textWidth, tituloMetrics.height());
        const Linhas& texto = linhas(row, c, textWidth);
        const int medidasHeight = paintedLinesHeight(texto.medidas, linhaMetrics);
        // bottom() is inclusive as well: a title at top 0 and 20 high ends at 19, so the next text
        // starts at 19 + 1 + 2 = 22.
        b.medidas = QRect(textLeft, b.titulo.bottom() + 1 + kTextSpacing, textWidth, medidasHeight);
        const int situacaoHeight = paintedLinesHeight(texto.situacao, linhaMetrics);
        b.situacao = QRect(textLeft, b.medidas.bottom() + 1 + kTextSpacing, textWidth, situacaoHeight);
        // The buttons go below whichever reaches lower, the icon or the texts, so short texts
        // can't pull them up over the icon.
        const int topBottom = std::max(b.icone.bottom(), b.situacao.bottom());
        if (c.acoes) {
            const int h = botaoHeight();
            // For a content of 372 this is (372 - 16) / 3 = 118. The last button starts at 2 *
            // (118 + 8) = 252 and gets 372 - 252 = 120, the two pixels lost in the division.
            const int w = std::max(1, (content.width() - 2 * kButtonSpacing) / 3);
            const int top = topBottom + 1 + kButtonsGap;
            for (int i = 0; i < 3; ++i) {
                // The last one takes what the division leaves, so the row ends at the margin.
                const int left = content.left() + i * (w + kButtonSpacing);
                const int width = i == 2 ? content.right() - left + 1 : w;
                b.botoes[static_cast<size_t>(i)] = QRect(left, top, width, h);
            }
        }
        return b;
    }

    // Runs the real layout in a rectangle far taller than needed and reads where the content ends;
    // caixas hangs everything from the top, so the spare height changes nothing. The item starts
    // at 0, so the shadow's room, border and margin at the top are already in that bottom, and the
    // same three are added below it. Any new part at the foot of a card must be counted here too.
    int alturaDoCartao(int row, const CacambaCartao& c, int width) const {
        const QRect item(0, 0, width, 10000);
        const Caixas b = caixas(row, c, item);
        const int bottom = c.acoes ? b.botoes[0].bottom() : std::max(b.icone.bottom(), b.situacao.bottom());
        const QMargins shadow = kPaintedPanelShadow;
        return bottom + 1 + kInsetY + 1 + shadow.bottom();
    }

    // The width the view gives a row (the viewport less the spacing on both sides).
    int larguraDoItem() const { return std::max(1, m_view->viewport()->width() - 2 * kCardSpacing); }

    // The width comes from the viewport and not from the option. The hint's own width is just 1,
    // since a vertical list stretches its rows and a wide hint could only make the contents wider
    // than the view.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const CacambaCartao* c = m_cartao(index.row());
        if (!c) return {};
        const int width = larguraDoItem();
        // The view asks every row at each width it tries; a card's height is kept per width.
        auto& kept = m_alturas[index.row()];
        // A new entry starts as 0, 0 and the width is at least 1, so it never passes for a kept
        // height.
        if (kept.first != width) kept = {width, alturaDoCartao(index.row(), *c, width)};
        return {1, kept.second};
    }

    // The look's colours, read once until the look changes (resolving them costs more than a card).
    const FinancePalette& palette() const {
        if (!m_palette) m_palette = financePaletteOf(m_context);
        return *m_palette;
    }
    // Drops the heights and wrapped lines too, because a new look can bring another font and with
    // it other line breaks.
    void esquecerAparencia() {
        m_palette.reset();
        m_icones.clear();
        esquecerAlturas();
    }

    void esquecerAlturas() {
        m_alturas.clear();
        m_linhas.clear();
    }

    // Lays the boxes out again for the rectangle given and draws from the panel up: panel, icon,
    // texts, buttons, then the ring on top. The painter's state is saved and restored, as the view
    // goes on to paint other rows with it.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const CacambaCartao* c = m_cartao(index.row());
        if (!c) return;
        const FinancePalette& pal = palette();
        const Caixas b = caixas(index.row(), *c, option.rect);
        p->save();
        // The light look's panels cast a faint shadow; the dark look's do not.
        paintCardPanel(p, b.painel, pal.panel, pal.border, pal.panel.lightness() >= 128);
        p->drawPixmap(b.icone, icone(*c, p->device()->devicePixelRatioF()));

        const QFont titulo = tituloFont();
        const QFontMetrics tituloMetrics(titulo);
        p->setFont(titulo);
        p->setPen(pal.text);
        p->drawText(b.titulo, Qt::AlignLeft | Qt::AlignVCenter,
                    tituloMetrics.elidedText(c->titulo, Qt::ElideRight, b.titulo.width()));
        const QFont linha = linhaFont();
        const QFontMetrics linhaMetrics(linha);
        p->setFont(linha);
        p->setPen(pal.textSecondary);
        // Asked with the width caixas has just used, so this returns the kept lines and they fit
        // the boxes measured for them.
        const Linhas& texto = linhas(index.row(), *c, b.medidas.width());
        drawPaintedLines(p, b.medidas, texto.medidas, linhaMetrics);
        drawPaintedLines(p, b.situacao, texto.situacao, linhaMetrics);

        // Both are needed: the view keeps its current card after losing the focus, and the marks
        // should show only while keys reach the list.
        const bool escolhido = m_view->hasFocus() && m_view->currentIndex() == index;
        if (c->acoes) {
            for (size_t i = 0; i < kAcoes.size(); ++i) {
                PaintedButtonState state;
                state.hovered = interacao.hoverRow == index.row() && interacao.hoverAcao == kAcoes[i];
                state.pressed = interacao.pressedRow == index.row() && interacao.pressedAcao == kAcoes[i];
                // Read through the pointer at each paint, so the list only has to repaint after
                // changing its choice.
                state.focused = escolhido && *m_escolhida == kAcoes[i];
                paintProbeButton(p, m_botoes[i], b.botoes[i], state);
            }
        }
        // The card chosen from the keyboard has a ring in the accent colour.
        if (escolhido) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(pal.accent, 2));
            p->setBrush(Qt::NoBrush);
            // A 2 px pen spreads 1 px to each side of its path, so drawing 1 px inside the panel
            // keeps the whole ring within it.
            p->drawRoundedRect(QRectF(b.painel).adjusted(1, 1, -1, -1), 11, 11);
        }
        p->restore();
    }

    // The title in full when the card shows it cut; else nothing.
    QString tituloToolTip(int row, const CacambaCartao& c, const QRect& item, const QPoint& at) const {
        const Caixas b = caixas(row, c, item);
        if (!b.titulo.contains(at)) return {};
        return QFontMetrics(tituloFont()).horizontalAdvance(c.titulo) > b.titulo.width() ? c.titulo
                                                                                         : QString();
    }

    QPushButton* botao(Acao acao) const { return m_botoes[static_cast<size_t>(acao)]; }

    Interacao interacao;

  private:
    // The pixmap is kept by icon, colour and pixel ratio, for example "3:4278190080:1.5" for icon
    // 3 in opaque black at 1.5. A move to a screen of another ratio thus makes a new pixmap
    // instead of scaling the old one.
    QPixmap icone(const CacambaCartao& c, qreal dpr) const {
        const QString key = QString::number(static_cast<int>(c.icone)) + QLatin1Char(':') +
                            QString::number(c.corIcone.rgba()) + QLatin1Char(':') + QString::number(dpr);
        auto it = m_icones.find(key);
        if (it == m_icones.end()) it = m_icones.insert(key, appIconPixmap(c.icone, c.corIcone, kIcon, dpr));
        return *it;
    }

    CartaoAt m_cartao;
    std::array<QPushButton*, 3> m_botoes;
    // Points at the list widget's own field, which has to outlive every paint.
    const Acao* m_escolhida;
    QListView* m_view;
    QWidget* m_context;
    mutable QHash<QString, QPixmap> m_icones;
    mutable std::optional<FinancePalette> m_palette;
    mutable QHash<int, std::pair<int, int>> m_alturas;  // row: width, height
    mutable QHash<int, Linhas> m_linhas;
};

}  // namespace cacambas_cadastradas_lista_detail

// The order matters towards the end: the delegate needs the view, the model and the hidden
// buttons, and both the event filters and setCartoes use the delegate, so they come after it.
CacambasCadastradasLista::CacambasCadastradasLista(QWidget* parent) : QWidget(parent) {
    namespace d = cacambas_cadastradas_lista_detail;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The text and the list share the column, and setCartoes shows just one of them at a time.
    m_vazia = financeLabel(QStringLiteral("Nenhuma caçamba cadastrada."),
                           financePaletteOf(this).textSecondary, 14, QFont::Normal, this);
    m_vazia->setObjectName(QStringLiteral("cacambasNenhuma"));
    m_vazia->setAlignment(Qt::AlignCenter);
    column->addWidget(m_vazia, 1);

    m_model = new RecordListModel<CacambaCartao>(
        {RecordColumn<CacambaCartao>::text(QStringLiteral("Caçamba"),
                                           [](const CacambaCartao& c) { return c.titulo; })},
        this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("cacambasCadastradasView"));
    m_list->setAccessibleName(QStringLiteral("Caçambas cadastradas"));
    m_list->setModel(m_model);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Nothing is ever selected; the view's current index alone says which card is chosen.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A resize lays the rows out again, which asks sizeHint for heights at the new width; without
    // it the wrapped texts would keep the old ones.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSpacing(d::kCardSpacing);
    m_list->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and hovering would not show.
    m_list->setMouseTracking(true);
    // The cards stand on the dialog's (or the panel's) own surface.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    // Its ring shows along its edge while it holds the keys (the chosen card shows which one).
    m_list->setStyleSheet(
        QStringLiteral("QListView { background: transparent; border: 2px solid transparent; }") +
        focusRingRule(QStringLiteral("QListView"), financePaletteOf(this).panel));
    column->addWidget(m_list, 1);

    // The buttons the cards draw: made as a card of widgets made them, hidden.
    std::array<QPushButton*, 3> botoes = {
        botaoAcaoLista(this, QStringLiteral("edit"), QStringLiteral("Editar")),
        botaoAcaoLista(this, QStringLiteral("swap_horiz"), QStringLiteral("Status")),
        botaoAcaoLista(this, QStringLiteral("delete_outline"), QStringLiteral("Excluir"), true)};
    for (QPushButton* b : botoes) {
        b->setParent(this);
        // Never shown, they serve as a source of style, size and text, and as children of this
        // widget they are destroyed with it.
        b->hide();
    }
    m_delegate = new d::CartaoDelegate(
        [this](int row) -> const CacambaCartao* {
            // The pointer leads into the model's records, so it is good only until they are next
            // replaced.
            return row >= 0 && row < m_model->rowCount() ? &m_model->recordAt(row) : nullptr;
        },
        botoes, &m_escolhida, m_list, this);
    m_list->setItemDelegate(m_delegate);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    // Starts in the empty state, with the text visible and the list hidden.
    setCartoes({});
}

// Replaces all the cards and keeps the chosen position by row number, not by record. With row 4
// chosen and 3 new cards, the choice falls to min(4, 2) = 2.
void CacambasCadastradasLista::setCartoes(const QList<CacambaCartao>& cartoes) {
    // Read before the records change, since replacing them can drop the view's current index.
    const int current = m_list->currentIndex().row();
    // Cleared before the model changes, because the view may ask for sizes at once and would get
    // those of the former cards in the same rows.
    m_delegate->esquecerAlturas();
    // A press begun on an old card is forgotten, so its release can't act on the card now in that
    // row.
    m_delegate->interacao = {};
    m_model->setRecords(std::vector<CacambaCartao>(cartoes.cbegin(), cartoes.cend()));
    m_vazia->setVisible(cartoes.isEmpty());
    m_list->setVisible(!cartoes.isEmpty());
    if (current >= 0 && !cartoes.isEmpty())
        m_list->setCurrentIndex(m_model->index(std::min(current, static_cast<int>(cartoes.size()) - 1), 0));
}

int CacambasCadastradasLista::rowCount() const {
    return m_model->rowCount();
}

// Null for a row out of range, including the -1 of an invalid index, so callers can pass an
// index's row unchecked. The pointer must not be kept past the next setCartoes.
const CacambaCartao* CacambasCadastradasLista::cartaoAt(int row) const {
    return row >= 0 && row < m_model->rowCount() ? &m_model->recordAt(row) : nullptr;
}

int CacambasCadastradasLista::rowStartingWith(const QString& prefix) const {
    return m_model->findRow([&prefix](const CacambaCartao& c) { return c.titulo.startsWith(prefix); });
}

// In the viewport's coordinates, as are acaoRect and the positions in mouse events; a card
// scrolled out of view has a rectangle outside the viewport.
QRect CacambasCadastradasLista::cartaoRect(int row) const {
    return cartaoAt(row) ? m_list->visualRect(m_model->index(row, 0)) : QRect();
}

QRect CacambasCadastradasLista::acaoRect(int row, Acao acao) const {
    const CacambaCartao* c = cartaoAt(row);
    if (!c || !c->acoes) return {};
    // The same layout as in paint, from the same rectangle, so a button's box is exactly where it
    // was drawn.
    return m_delegate->caixas(row, *c, cartaoRect(row)).botoes[static_cast<size_t>(acao)];
}

// Off every card the row is -1, acaoRect gives null rectangles and these contain no point, so the
// search falls through to the -1 answer. The Acao returned with -1 has no meaning; callers must
// test the row first.
std::pair<int, CacambasCadastradasLista::Acao> CacambasCadastradasLista::acaoAt(const QPoint& at) const {
    const int row = m_list->indexAt(at).row();
    for (Acao acao : cacambas_cadastradas_lista_detail::kAcoes)
        if (acaoRect(row, acao).contains(at)) return {row, acao};
    return {-1, Acao::editar};
}

// Mouse and keyboard both end here, so the check for a card without actions covers the two.
void CacambasCadastradasLista::acionar(int row, Acao acao) {
    const CacambaCartao* c = cartaoAt(row);
    if (!c || !c->acoes) return;
    // A copy: the action may reload the register, which replaces the cards.
    const JsonObject skip = c->row;
    switch (acao) {
        case Acao::editar:
            Q_EMIT editar(skip);
            break;
        case Acao::status:
            Q_EMIT alterarStatus(skip);
            break;
        case Acao::excluir:
            Q_EMIT excluir(skip);
            break;
    }
}

// Returns true only when the event must not reach the view. Presses and moves are noted and passed
// on; a release that fires an action and the tooltip are kept from it.
bool CacambasCadastradasLista::viewportEvent(QEvent* event) {
    auto& interacao = m_delegate->interacao;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            const auto [row, acao] = acaoAt(mouse->position().toPoint());
            // A press off the buttons stores -1, which makes the release that follows do nothing.
            interacao.pressedRow = row;
            interacao.pressedAcao = acao;
            if (row >= 0) {
                // The clicked button also becomes the keyboard's choice, so the arrow keys go on
                // from there.
                m_escolhida = acao;
                m_list->viewport()->update();
            }
            // The view makes the card pressed the current one.
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            // Cleared before the action runs, so no button is left looking pressed whatever the
            // signal's receivers do. The second press of a double click arrives as another event
            // type, so its release finds -1 here and doesn't fire again.
            const int pressed = std::exchange(interacao.pressedRow, -1);
            if (pressed < 0) return false;
            m_list->viewport()->update();
            const auto [row, acao] = acaoAt(mouse->position().toPoint());
            // The action needs press and release on the same button of the same card; dragging off
            // before letting go cancels it.
            if (row != pressed || acao != interacao.pressedAcao) return false;
            acionar(row, acao);
            return true;
        }
        case QEvent::MouseMove: {
            const auto [row, acao] = acaoAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Repaints only when the button under the mouse changes, not at every pixel moved.
            if (row != interacao.hoverRow || acao != interacao.hoverAcao) {
                interacao.hoverRow = row;
                interacao.hoverAcao = acao;
                m_list->viewport()->update();
            }
            return false;
        }
        case QEvent::Leave:
            if (interacao.hoverRow >= 0) {
                interacao.hoverRow = -1;
                m_list->viewport()->update();
            }
            return false;
        // Over a button the tip is its text; elsewhere on a card it is the title, if the mouse is
        // on it and it was cut; otherwise it is empty.
        case QEvent::ToolTip: {
            auto* help = static_cast<QHelpEvent*>(event);
            const auto [row, acao] = acaoAt(help->pos());
            QString tip;
            if (row >= 0) {
                tip = m_delegate->botao(acao)->text();
            } else if (const CacambaCartao* c = cartaoAt(m_list->indexAt(help->pos()).row())) {
                const QModelIndex index = m_list->indexAt(help->pos());
                tip = m_delegate->tituloToolTip(index.row(), *c, m_list->visualRect(index), help->pos());
            }
            showPaintedToolTip(help->globalPos(), tip, m_list->viewport());
            return true;
        }
        default:
            return false;
    }
}

// True means the key is used up. Other keys, such as Up and Down, return false and go to the view,
// which moves between cards.
bool CacambasCadastradasLista::keyPress(QKeyEvent* key) {
    const QModelIndex current = m_list->currentIndex();
    const CacambaCartao* c = cartaoAt(current.row());
    if (!c) return false;
    switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // Swallowed even with no buttons to choose, so that the view doesn't act on the arrow.
            if (!c->acoes) return true;
            const int step = key->key() == Qt::Key_Left ? -1 : 1;
            // Stops at the ends instead of going round: Left on 0 gives -1, held at 0, and Right
            // on 2 stays at 2. The choice is one for the whole list, so it stays on the same
            // button when another card becomes current.
            m_escolhida = static_cast<Acao>(std::clamp(static_cast<int>(m_escolhida) + step, 0, 2));
            m_list->viewport()->update(m_list->visualRect(current));
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            acionar(current.row(), m_escolhida);
            return true;
        case Qt::Key_Delete:
            // Acts on the current card whichever button is chosen.
            acionar(current.row(), Acao::excluir);
            return true;
        default:
            return false;
    }
}

void CacambasCadastradasLista::changeEvent(QEvent* event) {
    // A new look (or font) draws the cards anew in its colours and sizes.
    const bool look = event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
                      event->type() == QEvent::FontChange;
    // A change can arrive while the widget is still being built, before there is a delegate to
    // tell.
    if (look && m_delegate) {
        m_delegate->esquecerAparencia();
        // Comes after the caches are dropped, as it asks every row for its size again and would
        // otherwise get the old heights.
        m_list->doItemsLayout();
    }
    QWidget::changeEvent(event);
}

// Mouse and tooltip events come through the viewport, keys and focus through the view itself,
// which is why both are watched.
bool CacambasCadastradasLista::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && viewportEvent(event)) return true;
    if (watched == m_list) {
        if (event->type() == QEvent::KeyPress && keyPress(static_cast<QKeyEvent*>(event))) return true;
        // The first card becomes the chosen one when the list takes the focus with none chosen.
        if (event->type() == QEvent::FocusIn && !m_list->currentIndex().isValid() && m_model->rowCount() > 0)
            m_list->setCurrentIndex(m_model->index(0, 0));
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vk
