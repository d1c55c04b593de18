/*
 * Paints address cards in one list view and turns clicks and keys on their painted buttons into
 * signals. setEnderecos builds the cards' texts from the records and hands them to the model. From
 * there the delegate's boxesOf is the one source of geometry: row heights, painting, hit testing
 * and the rectangle getters all go through it, so what is drawn and what answers the mouse agree.
 * Mouse and keyboard share the chosen action, and both end in acionar, which checks that the
 * action is enabled before it emits. Heights are cached by row number, so new records must come in
 * through setEnderecos, which drops that cache first.
 */
#include "presentation/features/sales/view/cacambas_enderecos_lista.h"

#include "core/models/record_list_model.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/features/sales/utils/cacambas_enderecos.h"
#include "presentation/features/sales/utils/cacambas_rows.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/painted_card.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <utility>

namespace vk {

namespace cacambas_enderecos_lista_detail {

// A card's parts, as its built form laid them out: the list's 4 px margin, 8 px between cards
// (4 above and 4 below each), the panel's shadow room and 1 px border, 14 by 12 px inside it;
// the 26 px icon 12 px left of the texts (title and line 2 px apart), the buttons 8 px below,
// 8 px apart. Texts wrap in up to three lines each.
constexpr int kListMargin = 4;
constexpr int kHalfGap = 4;
constexpr int kInsetX = 14;
constexpr int kInsetY = 12;
constexpr int kIcon = 26;
constexpr int kIconGap = 12;
constexpr int kTextSpacing = 2;
constexpr int kButtonsGap = 8;
constexpr int kButtonSpacing = 8;
constexpr int kMaxLines = 3;
constexpr int kAcoes = 3;

// One record made ready for painting. The texts are worked out once in setEnderecos, so painting
// and measuring never read the record; the whole row is kept because the signals carry it, and the
// id is what the deletion check is asked about.
struct Card {
    JsonObject row;
    qint64 id = 0;
    QString titulo;
    QString linha;
    bool principal = false;
};

// One card's layout, in the coordinates of the item rectangle given to boxesOf: the viewport's
// when painting or hit testing, an origin of 0,0 when measuring. The wrapped lines travel with
// their rectangles so that painting need not wrap again, and the two cut flags decide whether a
// tooltip has text to show.
struct Boxes {
    QRect panel;
    QRect icon;
    QRect titulo;
    QRect linha;
    std::array<QRect, kAcoes> acoes;
    QStringList tituloLinhas;
    QStringList linhaLinhas;
    bool tituloCortado = false;
    bool linhaCortada = false;
};

QFont fonte(const QFont& base, int pixelSize, int weight) {
    QFont f = base;
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// The text in lines of the width; a text that fits on one line is not laid out word by word
// (the list asks the height of every card at its cap).
QStringList linhasDe(const QString& text, const QFont& font, int width, bool* cortado) {
    *cortado = false;
    // A text of 180 px in a width of 200 comes back whole as one line, and an empty text as one
    // empty line. The cut flag is already false by then, so this early return leaves it right. A
    // line break in the text forces the full layout however short the text is.
    if (!text.contains(QLatin1Char('\n')) && QFontMetrics(font).horizontalAdvance(text) <= width)
        return {text};
    return paintedWrappedLines(text, font, width, kMaxLines, cortado);
}

// Measures and paints the cards. It reads the list's private state (model, probes, hover, press,
// chosen action) instead of keeping copies, and as a child of the list it does not outlive the
// pointer it holds.
class EnderecoCardDelegate : public QStyledItemDelegate {
  public:
    explicit EnderecoCardDelegate(EnderecosCadastradosLista* lista)
        : QStyledItemDelegate(lista), m_lista(lista) {}

    // Null for a row outside the model, which sizeHint and paint check for. The pointer leads into
    // the model's own records, so it must not be kept across setEnderecos.
    const Card* card(int row) const {
        return row >= 0 && row < m_lista->m_model->rowCount() ? &m_lista->m_model->recordAt(row) : nullptr;
    }

    QFont tituloFont() const { return fonte(m_lista->font(), 15, QFont::Bold); }
    QFont linhaFont() const { return fonte(m_lista->font(), 13, QFont::Normal); }

    // The tallest of the probe buttons, measured on first use and kept until esquecerAlturas sets
    // it back to -1. Polishing comes first because a style sheet can change a button's size hint,
    // and a hidden button has not necessarily been polished yet.
    int buttonHeight() const {
        if (m_buttonHeight < 0) {
            for (QPushButton* probe : m_lista->m_probes) {
                probe->ensurePolished();
                m_buttonHeight = std::max(m_buttonHeight, probe->sizeHint().height());
            }
        }
        return m_buttonHeight;
    }

    // The heights asked for are kept for the width they were laid out at: the view asks every
    // row's height at each layout, and only a new width or new rows change them.
    void esquecerAlturas() const {
        m_alturas.clear();
        m_buttonHeight = -1;
    }

    // Lays the card out from the top down, so the height of the item rectangle affects nothing but
    // the panel's bottom edge; sizeHint relies on this. Leaving the shadow's room aside, an item
    // 400 px wide gives 400 - 8 - 30 = 362 px of content, and 362 - 38 = 324 px for the texts
    // beside the icon.
    Boxes boxesOf(const QRect& item, const Card& c) const {
        Boxes b;
        const QRect outer = item.adjusted(kListMargin, kHalfGap, -kListMargin, -kHalfGap);
        b.panel = outer.marginsRemoved(kPaintedPanelShadow);
        const QRect content = b.panel.adjusted(1 + kInsetX, 1 + kInsetY, -(1 + kInsetX), -(1 + kInsetY));
        b.icon = QRect(content.topLeft(), QSize(kIcon, kIcon));
        const int textsLeft = content.left() + kIcon + kIconGap;
        // QRect::right() is left + width - 1, hence the + 1 here and after each bottom() below.
        // The floor of 1 keeps the wrapping width positive when the view is narrower than the
        // margins and the icon.
        const int width = std::max(1, content.right() - textsLeft + 1);
        const QFont tf = tituloFont();
        const QFont lf = linhaFont();
        b.tituloLinhas = linhasDe(c.titulo, tf, width, &b.tituloCortado);
        b.linhaLinhas = linhasDe(c.linha, lf, width, &b.linhaCortada);
        b.titulo =
            QRect(textsLeft, content.top(), width, paintedLinesHeight(b.tituloLinhas, QFontMetrics(tf)));
        b.linha = QRect(textsLeft, b.titulo.bottom() + 1 + kTextSpacing, width,
                        paintedLinesHeight(b.linhaLinhas, QFontMetrics(lf)));
        // The buttons start below the taller of icon and texts. With a title 18 px high and a line
        // of 15, the texts take 18 + 2 + 15 = 35 px, more than the icon's 26, so the buttons begin
        // 35 + 8 = 43 px below the content's top.
        const int top = std::max(kIcon, b.linha.bottom() + 1 - content.top());
        const QRect botoes(content.left(), content.top() + top + kButtonsGap, content.width(),
                           buttonHeight());
        const QList<QRect> acoes = equalButtonBoxes(botoes, kAcoes, kButtonSpacing);
        // The array has exactly kAcoes places, so the count asked of equalButtonBoxes must remain
        // kAcoes for this copy to stay in bounds.
        std::copy(acoes.cbegin(), acoes.cend(), b.acoes.begin());
        return b;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const Card* c = card(index.row());
        if (!c) return {};
        const int width = m_lista->viewport()->width();
        // Wrapping depends on the width, so a resized viewport makes all the kept heights stale at
        // once. The starting value of -1 matches no real width, which makes the first call take
        // this path too.
        if (width != m_largura) {
            m_alturas.clear();
            m_largura = width;
        }
        const auto known = m_alturas.constFind(index.row());
        if (known != m_alturas.cend()) return {1, *known};
        // The 10000 is just a generous height: the button boxes read below do not depend on it.
        const Boxes b = boxesOf(QRect(0, 0, width, 10000), *c);
        // Adds below the buttons what boxesOf took off at the bottom edge: inset, border, shadow
        // and half gap. Buttons ending at y = 100 give 100 + 12 + 1 + 4 = 117 px plus the shadow's
        // bottom room. A change to the margins in boxesOf must be matched here, or cards would
        // overlap or drift apart.
        const int height = b.acoes[0].bottom() + 1 + kInsetY + 1 + kPaintedPanelShadow.bottom() + kHalfGap;
        m_alturas.insert(index.row(), height);
        return {1, height};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Card* c = card(index.row());
        if (!c) return;
        const FinancePalette pal = financePaletteOf(m_lista);
        const bool escuro = pal.panel.lightness() < 128;
        const Boxes b = boxesOf(option.rect, *c);
        p->save();
        paintCardPanel(p, b.panel, pal.panel, pal.border, !escuro);
        const qreal ratio = m_lista->devicePixelRatioF();
        const QPixmap icon =
            c->principal ? appIconPixmap(AppIcon::premium, QColor::fromRgba(0xFFFFB300), kIcon, ratio)
                         : appIconPixmapNamed(QStringLiteral("home_work"), pal.textSecondary, kIcon, ratio);
        p->drawPixmap(b.icon.topLeft(), icon);
        const QFont tf = tituloFont();
        const QFont lf = linhaFont();
        p->setFont(tf);
        p->setPen(pal.text);
        drawPaintedLines(p, b.titulo, b.tituloLinhas, QFontMetrics(tf), false);
        p->setFont(lf);
        p->setPen(pal.textSecondary);
        drawPaintedLines(p, b.linha, b.linhaLinhas, QFontMetrics(lf), false);
        // The keyboard rings need both focus and the current row, which is why the focus handlers
        // repaint the viewport.
        const bool atual = m_lista->hasFocus() && m_lista->currentIndex() == index;
        for (int i = 0; i < kAcoes; ++i) {
            // The index i stands for the action, its probe and its box alike, so these three must
            // keep the same order.
            const EnderecosCadastradosLista::Alvo alvo{index.row(), i};
            PaintedButtonState state;
            state.enabled =
                m_lista->acaoHabilitada(index.row(), static_cast<EnderecosCadastradosLista::Acao>(i));
            state.hovered = m_lista->m_hover == alvo;
            // A held button looks pressed only while the pointer is over it, which matches the
            // release rule: letting go elsewhere runs nothing.
            state.pressed = m_lista->m_pressed == alvo && state.hovered;
            paintProbeButton(p, m_lista->m_probes[i], b.acoes[static_cast<std::size_t>(i)], state);
            if (atual && static_cast<int>(m_lista->m_escolhida) == i)
                paintKeyboardRing(p, b.acoes[static_cast<std::size_t>(i)].adjusted(-3, -3, 3, 3), pal.accent,
                                  8);
        }
        if (atual) paintKeyboardRing(p, b.panel, pal.accent, 12);
        p->restore();
    }

  private:
    EnderecosCadastradosLista* m_lista;
    mutable QHash<int, int> m_alturas;
    mutable int m_largura = -1;
    mutable int m_buttonHeight = -1;
};

}  // namespace cacambas_enderecos_lista_detail

// The callback tells whether the address with a given id is being deleted; it may be empty, and
// then deletion is enabled on each card.
EnderecosCadastradosLista::EnderecosCadastradosLista(std::function<bool(qint64)> excluindo, QWidget* parent)
    : QListView(parent), m_excluindo(std::move(excluindo)) {
    namespace d = cacambas_enderecos_lista_detail;
    m_model = new RecordListModel<d::Card>(
        {RecordColumn<d::Card>::text(QStringLiteral("Endereço"), [](const d::Card& c) { return c.titulo; })},
        this);
    setModel(m_model);
    setUpPaintedRowList(this, QStringLiteral("enderecosLista"), QStringLiteral("Endereços cadastrados"));
    // The cards stand on the dialog's own surface, as the built list did (the theme gives lists
    // a surface of their own).
    // a surface of their own); its ring shows along its edge while it holds the keys.
    setStyleSheet(
        QStringLiteral(
            "QListView#enderecosLista { background: transparent; border: 2px solid transparent; }") +
        focusRingRule(QStringLiteral("QListView#enderecosLista"), financePaletteOf(this).panel));
    // The buttons every card shows, made as a built card's buttons were and drawn in their place.
    QWidget* contexto = parent ? parent : this;
    // The order must follow the values of Acao, since painting picks the probe by the same index
    // it casts to the action.
    m_probes = {botaoAcaoLista(contexto, QStringLiteral("gps_fixed"), QStringLiteral("Mapa")),
                botaoAcaoLista(contexto, QStringLiteral("edit"), QStringLiteral("Editar")),
                botaoAcaoLista(contexto, QStringLiteral("delete_outline"), QStringLiteral("Excluir"), true)};
    // The probes become children of the list, which then owns them. The explicit hide() matters:
    // Qt shows child widgets along with their parent unless they were hidden explicitly, and these
    // would then lie over the cards.
    for (QPushButton* probe : m_probes) {
        probe->setParent(this);
        probe->hide();
    }
    // Made after the probes because the delegate measures and draws with them.
    m_delegate = new d::EnderecoCardDelegate(this);
    setItemDelegate(m_delegate);
}

// Replaces the whole list. The rows are taken by value, so each record can be moved into its card
// instead of copied. The action chosen from the keyboard survives the reload.
void EnderecosCadastradosLista::setEnderecos(QList<JsonObject> rows) {
    namespace d = cacambas_enderecos_lista_detail;
    std::vector<d::Card> cards;
    cards.reserve(static_cast<std::size_t>(rows.size()));
    for (JsonObject& row : rows) {
        d::Card c;
        c.id = cacambas::toInt(row.variant("id"));
        c.titulo = cacambas::tituloCardEndereco(row);
        c.linha = cacambas::linhaCardEndereco(row);
        c.principal = cacambas::enderecoPrincipal(row);
        // The move comes last because the lines above still read from the row.
        c.row = std::move(row);
        cards.push_back(std::move(c));
    }
    // Must come before setRecords: the view may ask for heights as soon as the model changes, and
    // heights kept by row number would then belong to the former cards.
    m_delegate->esquecerAlturas();
    m_model->setRecords(std::move(cards));
    // Hover and press name a row by number, which may now be another address. Clearing the press
    // means that a button held down during a reload runs nothing when released.
    m_hover = {};
    m_pressed = {};
}

int EnderecosCadastradosLista::rowCount() const {
    return m_model->rowCount();
}

// Neither this nor the three getters below check the row, so the caller must keep it within 0 and
// rowCount() - 1. The reference points into the model and must not be used after the next
// setEnderecos; acionar takes a copy for that reason.
const JsonObject& EnderecosCadastradosLista::endereco(int row) const {
    return m_model->recordAt(row).row;
}

QString EnderecosCadastradosLista::titulo(int row) const {
    return m_model->recordAt(row).titulo;
}

QString EnderecosCadastradosLista::linha(int row) const {
    return m_model->recordAt(row).linha;
}

bool EnderecosCadastradosLista::principal(int row) const {
    return m_model->recordAt(row).principal;
}

// This and the three rectangle getters below lay the card out again at its present place, so the
// answer follows scrolling and should be asked for afresh. A row outside the list gives an empty
// rectangle.
QRect EnderecosCadastradosLista::cardRect(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return m_delegate->boxesOf(visualRect(m_model->index(row, 0)), m_model->recordAt(row)).panel;
}

QRect EnderecosCadastradosLista::tituloRect(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return m_delegate->boxesOf(visualRect(m_model->index(row, 0)), m_model->recordAt(row)).titulo;
}

QRect EnderecosCadastradosLista::linhaRect(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return m_delegate->boxesOf(visualRect(m_model->index(row, 0)), m_model->recordAt(row)).linha;
}

QRect EnderecosCadastradosLista::acaoRect(int row, Acao acao) const {
    if (row < 0 || row >= rowCount()) return {};
    return m_delegate->boxesOf(visualRect(m_model->index(row, 0)), m_model->recordAt(row))
        .acoes[static_cast<std::size_t>(acao)];
}

// Deletion is the one action that can be disabled, while the callback reports that card's id as
// being deleted. If it answers true for id 7, the card with id 7 still offers map and edit. The
// callback is asked at each call and nothing is stored, so a changed answer shows at the next
// repaint.
bool EnderecosCadastradosLista::acaoHabilitada(int row, Acao acao) const {
    if (row < 0 || row >= rowCount()) return false;
    return acao != Acao::excluir || !m_excluindo || !m_excluindo(m_model->recordAt(row).id);
}

// Three outcomes: an empty target off the cards, the row with action -1 on a card but between its
// buttons, and row and action on a button. Disabled buttons are reported too, so callers check
// acaoHabilitada themselves.
EnderecosCadastradosLista::Alvo EnderecosCadastradosLista::alvoEm(const QPoint& at) const {
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) return {};
    const auto b = m_delegate->boxesOf(visualRect(index), m_model->recordAt(index.row()));
    for (int i = 0; i < cacambas_enderecos_lista_detail::kAcoes; ++i)
        if (b.acoes[static_cast<std::size_t>(i)].contains(at)) return {index.row(), i};
    return {index.row(), -1};
}

void EnderecosCadastradosLista::acionar(int row, Acao acao) {
    // Checked here as well as on press, because the keyboard paths come straight here and the
    // state may change between press and release.
    if (!acaoHabilitada(row, acao)) return;
    // A copy: what the action opens may reload the list under it.
    const JsonObject alvo = endereco(row);
    switch (acao) {
        case Acao::mapa:
            Q_EMIT mapaPedido(alvo);
            break;
        case Acao::editar:
            Q_EMIT editarPedido(alvo);
            break;
        case Acao::excluir:
            Q_EMIT excluirPedido(alvo);
            break;
    }
}

// Handles the painted buttons and passes most events on, so the base class still does its own work
// on presses and moves. A double click is not handled here: its second press arrives as another
// event type, no target is recorded, and the action runs once.
bool EnderecosCadastradosLista::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            const Alvo alvo = alvoEm(mouse->position().toPoint());
            if (alvo.acao >= 0 && acaoHabilitada(alvo.row, static_cast<Acao>(alvo.acao))) {
                m_pressed = alvo;
                // The keyboard's choice follows the mouse, so Enter after a click repeats the
                // button last pressed.
                m_escolhida = static_cast<Acao>(alvo.acao);
                viewport()->update();
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            // The press is taken and cleared before anything else, so no path out of this case
            // leaves a button held.
            const Alvo pressed = std::exchange(m_pressed, Alvo{});
            if (pressed.row < 0) break;
            viewport()->update();
            if (alvoEm(mouse->position().toPoint()) != pressed) break;
            // The base class finishes the release first, because the action may open something or
            // reload the list. Returning true afterwards keeps the base class from getting the
            // same event twice.
            QListView::viewportEvent(event);
            acionar(pressed.row, static_cast<Acao>(pressed.acao));
            return true;
        }
        case QEvent::MouseMove: {
            Alvo hover = alvoEm(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Being on a card but off its buttons counts as no hover, so the viewport repaints
            // when the button under the pointer changes and not at each movement.
            if (hover.acao < 0) hover = {};
            if (hover != m_hover) {
                m_hover = hover;
                viewport()->update();
            }
            break;
        }
        case QEvent::Leave:
            if (m_hover.row >= 0) {
                m_hover = {};
                viewport()->update();
            }
            break;
        case QEvent::ToolTip: {
            // The whole text of a title or line shown cut.
            auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex index = indexAt(help->pos());
            QString texto;
            if (index.isValid()) {
                const auto& card = m_model->recordAt(index.row());
                const auto b = m_delegate->boxesOf(visualRect(index), card);
                if (b.tituloCortado && b.titulo.contains(help->pos()))
                    texto = card.titulo;
                else if (b.linhaCortada && b.linha.contains(help->pos()))
                    texto = card.linha;
            }
            // The text stays empty when nothing under the pointer is cut. The event ends here in
            // either case, so the base class shows no tooltip of its own.
            showPaintedToolTip(help->globalPos(), texto, viewport());
            return true;
        }
        default:
            break;
    }
    return QListView::viewportEvent(event);
}

// Left and Right choose the action, Enter and Space run it, and other keys, such as Up and Down,
// go to the base class. With no current card, the running keys go there too.
void EnderecosCadastradosLista::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int step = event->key() == Qt::Key_Left ? -1 : 1;
            // The choice stops at the ends and does not wrap: Right from 2 gives 3, held at 2, and
            // Left from 0 stays at 0.
            const int chosen = std::clamp(static_cast<int>(m_escolhida) + step, 0,
                                          cacambas_enderecos_lista_detail::kAcoes - 1);
            m_escolhida = static_cast<Acao>(chosen);
            viewport()->update();
            event->accept();
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (current.isValid()) {
                acionar(current.row(), m_escolhida);
                event->accept();
                return;
            }
            break;
        case Qt::Key_Delete:
            if (current.isValid()) {
                // Runs deletion whatever action is chosen and leaves that choice as it was. If
                // deletion is disabled for the card, acionar does nothing, yet the key still
                // counts as handled.
                acionar(current.row(), Acao::excluir);
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    QListView::keyPressEvent(event);
}

void EnderecosCadastradosLista::focusInEvent(QFocusEvent* event) {
    chooseFirstRowOnFocus(this, event);
    QListView::focusInEvent(event);
    viewport()->update();
}

// Repaints so that the rings of the current card, drawn only while the list has focus, go away.
void EnderecosCadastradosLista::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    viewport()->update();
}

}  // namespace vk
