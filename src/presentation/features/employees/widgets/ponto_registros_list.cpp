/*
 * Draws punch records as cards in a list view and reports the action a user asks for on one of
 * them through a signal. One function, layoutDe, computes where the text, badges and buttons of a
 * row go; the delegate uses it for the row's height and for painting, and the view uses it for
 * clicks and tooltips, so what is drawn is what responds. The layout depends on the detail flag
 * and the window's width, so changes to either schedule a new items layout. The view also reserves
 * space at its bottom when a floating button overlaps it.
 */
#include "presentation/features/employees/widgets/ponto_registros_list.h"

#include "core/ui/theme_apply.h"
#include "presentation/features/quick_notes/view/quick_notes_overlay.h"
#include "presentation/widgets/app_icon.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace vk {

namespace ponto_registros_list_detail {

using ponto_lista::AcaoRegistro;
using ponto_lista::Badge;
using ponto_lista::CorBadge;
using ponto_lista::LinhaRegistro;

// Sizes in pixels shared by painting and layout. The card margin applies in full at the sides and
// by half above and below, so a row's height is its content + 2 * 10 + 4: content of 28 gives 52.
constexpr int kMargemCartao = 4;
constexpr int kPadding = 10;
constexpr int kBadgeAltura = 20;
constexpr int kBotao = 28;
constexpr int kGap = 6;
constexpr int kLinha = 18;

// The pills are measured with metrics of this font in layoutDe and painted with it, so a change
// here reaches both.
QFont fonteBadge(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * 0.82);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont fontePequena(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * 0.88);
    return f;
}

// Text width plus 8 pixels on each side: a 40-pixel text gives a 56-pixel pill.
int larguraBadge(const QFontMetrics& fm, const Badge& b) {
    return fm.horizontalAdvance(b.texto) + 16;
}

// Returns background and text colour, in that order. The RGB pairs stay the same under any theme,
// while the remaining cases follow the colour scheme; superficie leaves the switch for the
// fallback pair.
std::pair<QColor, QColor> coresBadge(CorBadge cor, const AppColorScheme& c) {
    switch (cor) {
        case CorBadge::verde:
            return {QColor(0xC8, 0xE6, 0xC9), QColor(0x1B, 0x5E, 0x20)};
        case CorBadge::laranja:
            return {QColor(0xFF, 0xE0, 0xB2), QColor(0xE6, 0x51, 0x00)};
        case CorBadge::azul:
            return {QColor(0xBB, 0xDE, 0xFB), QColor(0x0D, 0x47, 0xA1)};
        case CorBadge::vermelho:
            return {QColor(0xFF, 0xCD, 0xD2), QColor(0xB7, 0x1C, 0x1C)};
        case CorBadge::cinza300:
            return {QColor(0xE0, 0xE0, 0xE0), QColor(0x42, 0x42, 0x42)};
        case CorBadge::cinza200:
            return {QColor(0xEE, 0xEE, 0xEE), QColor(0x42, 0x42, 0x42)};
        case CorBadge::ambar:
            return {QColor(0xFF, 0xEC, 0xB3), QColor(0xFF, 0x6F, 0x00)};
        case CorBadge::secundario:
            return {c.secondaryContainer, c.onSecondaryContainer};
        case CorBadge::terciario:
            return {c.tertiaryContainer, c.onTertiaryContainer};
        case CorBadge::superficie:
            break;
    }
    return {c.surfaceContainerHighest, c.onSurfaceVariant};
}

// invalidar leaves the switch for the last return, so the function has a result on each path;
// corAcao is built the same way.
AppIcon iconeAcao(AcaoRegistro a) {
    switch (a) {
        case AcaoRegistro::historico:
            return AppIcon::history;
        case AcaoRegistro::confirmarRh:
            return AppIcon::checklist;
        case AcaoRegistro::reativar:
            return AppIcon::undo;
        case AcaoRegistro::invalidar:
            break;
    }
    return AppIcon::block;
}

QColor corAcao(AcaoRegistro a, const AppColorScheme& c) {
    switch (a) {
        case AcaoRegistro::historico:
            return c.onSurfaceVariant;
        case AcaoRegistro::confirmarRh:
        case AcaoRegistro::reativar:
            return c.primary;
        case AcaoRegistro::invalidar:
            break;
    }
    return c.error;
}

// Used to measure the name for the layout and the tooltip. The delegate draws the name in the same
// weight, and the two must stay alike or the name is cut at the wrong width.
QFont fonteNome(const QFont& base) {
    QFont f = base;
    f.setWeight(QFont::DemiBold);
    return f;
}

// What the one-line row shows after the name: the document (once the name is resolved) and the
// time. Values: they keep their whole width, the name gives way.
QStringList valoresLinha(const LinhaRegistro& l) {
    QStringList valores;
    if (l.temNomeResolvido) valores << l.documento;
    valores << l.dataHoraTexto;
    return valores;
}

// Also goes before the first value, between it and the name, so width measurements include it
// there.
const QString kSeparador = QStringLiteral(" · ");

// The narrowest name the one-line row shows beside its values before they go under it.
constexpr int kNomeMinimo = 80;

// Holds no row geometry of its own: height and positions come from the view's layoutDe, and
// records from its model.
class PontoRegistroDelegate : public QStyledItemDelegate {
  public:
    explicit PontoRegistroDelegate(PontoRegistrosList* list) : QStyledItemDelegate(list), m_list(list) {}

    // The rectangle passed has height 0 because layoutDe reads only its left, right and top edges;
    // the height is what it computes. A row without a record gets a fixed 40.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const LinhaRegistro* l = m_list->linhas().recordAtIndex(index);
        const int largura = m_list->viewport()->width();
        if (!l) return {largura, 40};
        return {largura, m_list->layoutDe(*l, QRect(0, 0, largura, 0)).altura};
        Q_UNUSED(option);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const LinhaRegistro* l = m_list->linhas().recordAtIndex(index);
        if (!l) return;
        const AppColorScheme& c = m_cores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Applies to the whole card, badges and buttons included, until restore().
        if (l->invalidado) p->setOpacity(0.55);
        const QRect cartao =
            option.rect.adjusted(kMargemCartao, kMargemCartao / 2, -kMargemCartao, -kMargemCartao / 2);
        QPainterPath fundo;
        // The half-pixel inset centres the 1-pixel border on the pixel grid, which keeps it crisp
        // under antialiasing.
        fundo.addRoundedRect(QRectF(cartao).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p->fillPath(fundo, c.surfaceContainerLow);
        QColor borda = (option.state & QStyle::State_HasFocus) ? c.primary : c.outlineVariant;
        p->setPen(QPen(borda, 1));
        p->drawPath(fundo);

        // Laid out in the row's real rectangle, as the hit tests do with visualRect, so the
        // buttons react where they are drawn.
        const PontoRegistrosList::Layout lay = m_list->layoutDe(*l, option.rect);
        const QFont base = option.font;
        QFont negrito = base;
        negrito.setWeight(QFont::DemiBold);
        const QFont pequena = fontePequena(base);
        QColor muted = c.onSurfaceVariant;
        const QRect t = lay.texto;
        if (m_list->linhaCompacta()) {
            p->setFont(negrito);
            p->setPen(c.onSurface);
            const QFontMetrics fn(negrito);
            const QRect r1(t.left(), t.top(), t.width(), kLinha + 2);
            // Cut to the width layoutDe left for the name, so the values that follow on the same
            // line keep their room.
            const QString nome = fn.elidedText(l->nomeExibicao, Qt::ElideRight, lay.larguraNome);
            p->drawText(r1, Qt::AlignLeft | Qt::AlignVCenter, nome);
            int y = r1.bottom() + 2;
            if (!lay.valoresAbaixo) {
                // The values start right after the name as drawn, so a short name leaves no hole
                // before them.
                const int x = t.left() + fn.horizontalAdvance(nome);
                // QRect::right() is the last pixel inside, hence the + 1: text from 20 to 119 with
                // x at 50 leaves 70 pixels.
                p->drawText(QRect(x, t.top(), t.right() + 1 - x, kLinha + 2),
                            Qt::AlignLeft | Qt::AlignVCenter, kSeparador + valoresLinha(*l).join(kSeparador));
            } else {
                p->setFont(base);
                for (const QString& valor : valoresLinha(*l)) {
                    p->drawText(QRect(t.left(), y, t.width(), kLinha + 2), Qt::AlignLeft | Qt::AlignVCenter,
                                valor);
                    // The same step layoutDe counts per text line; a different one would push the
                    // lines out of the computed height.
                    y += kLinha + 2;
                }
            }
            if (!l->linhaManual.isEmpty()) {
                p->setFont(pequena);
                p->setPen(muted);
                p->drawText(QRect(t.left(), y, t.width(), kLinha), Qt::AlignLeft | Qt::AlignVCenter,
                            QFontMetrics(pequena).elidedText(l->linhaManual, Qt::ElideRight, t.width()));
            }
        } else {
            int y = t.top();
            // The detail form draws no name or document, and layoutDe allows it a single main
            // line.
            if (!m_list->detalheColaborador()) {
                QFont nome = negrito;
                nome.setStrikeOut(l->invalidado);
                p->setFont(nome);
                p->setPen(c.onSurface);
                p->drawText(QRect(t.left(), y, t.width(), kLinha + 2), Qt::AlignLeft | Qt::AlignVCenter,
                            QFontMetrics(nome).elidedText(l->nomeExibicao, Qt::ElideRight, t.width()));
                y += kLinha + 2;
                // layoutDe adds a line for the document under this same condition, so the two must
                // change together.
                if (l->temNomeResolvido && l->documento != QLatin1String("-")) {
                    p->setFont(pequena);
                    p->setPen(muted);
                    p->drawText(QRect(t.left(), y, t.width(), kLinha), Qt::AlignLeft | Qt::AlignVCenter,
                                l->documento);
                    y += kLinha;
                }
            }
            p->setFont(base);
            p->setPen(c.onSurface);
            p->drawText(QRect(t.left(), y, t.width(), kLinha + 2), Qt::AlignLeft | Qt::AlignVCenter,
                        l->dataHoraTexto);
            // The lines under the top row span the card.
            int yb = option.rect.top() + lay.altura - kPadding - kMargemCartao / 2;
            // The extra lines are placed upwards from the bottom padding, the manual line lowest
            // and the invalidation line above it. With a row at 0 of height 100, yb starts at 88,
            // the manual line goes to 70 and the invalidation line to 52.
            const int larguraTotal = cartao.width() - 2 * kPadding;
            p->setFont(pequena);
            p->setPen(muted);
            const QFontMetrics fp(pequena);
            if (!l->linhaManual.isEmpty()) {
                yb -= kLinha;
                p->drawText(QRect(cartao.left() + kPadding, yb, larguraTotal, kLinha),
                            Qt::AlignLeft | Qt::AlignVCenter,
                            fp.elidedText(l->linhaManual, Qt::ElideRight, larguraTotal));
            }
            if (!l->linhaInvalidacao.isEmpty()) {
                yb -= kLinha;
                p->drawText(QRect(cartao.left() + kPadding, yb, larguraTotal, kLinha),
                            Qt::AlignLeft | Qt::AlignVCenter,
                            fp.elidedText(l->linhaInvalidacao, Qt::ElideRight, larguraTotal));
            }
        }

        const QFont fb = fonteBadge(base);
        p->setFont(fb);
        // Each entry pairs a rectangle with the badge's index in the record, since layoutDe may
        // leave a badge out or move it to another line.
        for (const auto& [rect, i] : lay.badges) {
            const Badge& b = l->badges.at(i);
            const auto [bg, fg] = coresBadge(b.cor, c);
            QPainterPath pill;
            pill.addRoundedRect(QRectF(rect), kBadgeAltura / 2.0, kBadgeAltura / 2.0);
            p->fillPath(pill, bg);
            p->setPen(fg);
            p->drawText(rect, Qt::AlignCenter, b.texto);
        }
        const qreal dpr = p->device()->devicePixelRatioF();
        for (const auto& [rect, acao] : lay.acoes) {
            const int s = 20;
            p->drawPixmap(rect.left() + (rect.width() - s) / 2, rect.top() + (rect.height() - s) / 2,
                          appIconPixmap(iconeAcao(acao), corAcao(acao, c), s, dpr));
        }
        p->restore();
    }

    // Colours are cached so that painting does not look the theme up for each row. It has to run
    // before the first paint and again when the theme may have changed; setLinhas does so with
    // each new set of records.
    void refreshTheme() { m_cores = themeOf(m_list).colors; }

  private:
    PontoRegistrosList* m_list;
    AppColorScheme m_cores;
};

}  // namespace ponto_registros_list_detail

namespace prlw_d = ponto_registros_list_detail;

PontoRegistrosList::PontoRegistrosList(QWidget* parent)
    : QListView(parent), m_metricasBadge(prlw_d::fonteBadge(font())) {
    setObjectName(QStringLiteral("pontoRegistrosLista"));
    setAccessibleName(QStringLiteral("Registros de ponto"));
    // The one column supplies the name as the row's text; the delegate draws the rest straight
    // from the record.
    m_model = new RecordListModel<ponto_lista::LinhaRegistro>(
        {RecordColumn<ponto_lista::LinhaRegistro>::text(
            QStringLiteral("Batida"), [](const ponto_lista::LinhaRegistro& l) { return l.nomeExibicao; })},
        this);
    setModel(m_model);
    auto* delegate = new prlw_d::PontoRegistroDelegate(this);
    delegate->refreshTheme();
    setItemDelegate(delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Rows differ in height and can be tall, so scrolling by pixel avoids jumps of a whole card.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setResizeMode(QListView::Adjust);
}

void PontoRegistrosList::setLinhas(std::vector<ponto_lista::LinhaRegistro> linhas) {
    // The cast holds because the constructor installs this delegate type. The colours are
    // refreshed before the records change, so the repaint that follows uses them.
    static_cast<prlw_d::PontoRegistroDelegate*>(itemDelegate())->refreshTheme();
    m_model->setRecords(std::move(linhas));
}

void PontoRegistrosList::setDetalheColaborador(bool detalhe) {
    if (m_detalhe == detalhe) return;
    m_detalhe = detalhe;
    // The form decides the row heights, so a repaint is not enough: the items have to be measured
    // again.
    scheduleDelayedItemsLayout();
}

// Compares the width of the whole window, not of the list. The delegate, layoutDe and resizeEvent
// share this answer, so they agree on the form in use.
bool PontoRegistrosList::linhaCompacta() const {
    return !m_detalhe && window()->width() >= kLarguraLinhaCompacta;
}

// Computes a row's geometry in the coordinates of the given rectangle, for three forms: one
// compact line, the list column and the detail column. It changes nothing in the view, and callers
// run it again instead of keeping the result.
PontoRegistrosList::Layout PontoRegistrosList::layoutDe(const ponto_lista::LinhaRegistro& l,
                                                        const QRect& rect) const {
    using namespace prlw_d;
    Layout lay;
    const QFontMetrics& fb = m_metricasBadge;
    const int esquerda = rect.left() + kMargemCartao + kPadding;
    const int direita = rect.right() - kMargemCartao - kPadding;
    const int topo = rect.top() + kMargemCartao / 2 + kPadding;
    if (linhaCompacta()) {
        // Items left to right: status badges, buttons, analysis badges.
        struct Item {
            int largura;
            int badge;  // -1 for a button
            ponto_lista::AcaoRegistro acao;
        };
        QList<Item> antes;   // status badges and buttons
        QList<Item> depois;  // analysis badges
        const int n = static_cast<int>(l.badges.size());
        // The second test guards against a record that announces more leading badges than it has.
        for (int i = 0; i < l.badgesAntesDosBotoes && i < n; ++i)
            antes.append({larguraBadge(fb, l.badges.at(i)), i, {}});
        for (ponto_lista::AcaoRegistro a : l.acoes) antes.append({kBotao, -1, a});
        // When the manual badge is to be omitted, the first badge after the leading ones is
        // skipped. With 5 badges and 2 leading, 0 and 1 go before the buttons, 2 is left out, and
        // 3 and 4 follow.
        for (int i = l.badgesAntesDosBotoes + (l.omitirManualNaLinha ? 1 : 0); i < n; ++i)
            depois.append({larguraBadge(fb, l.badges.at(i)), i, {}});
        // Counts a gap after each item, the last one too: widths 50 and 28 give 90. The start
        // positions below add one kGap back for it.
        const auto largura = [](const QList<Item>& itens) {
            int total = 0;
            for (const Item& it : itens) total += it.largura + kGap;
            return total;
        };
        constexpr int kTextoMinimo = 140;
        // When everything does not fit beside the text, the analysis badges go to a second
        // line under the buttons, so nothing is cut at the card's edge.
        const int livre = direita - esquerda - kTextoMinimo;
        QList<Item> primeira = antes;
        QList<Item> segunda;
        // With 300 pixels free, 180 before and 150 after, the total of 330 does not fit, but the
        // first 180 do, so just the analysis badges move down.
        if (largura(antes) + largura(depois) > livre) {
            segunda = depois;
            if (largura(antes) > livre) {
                // Even the status badges do not fit beside the buttons: they lead the second line.
                primeira.clear();
                segunda.clear();
                // Buttons stay on the first line and badges go to the second, each group keeping
                // its order.
                for (const Item& it : antes) (it.badge < 0 ? primeira : segunda).append(it);
                segunda += depois;
            }
        } else {
            primeira += depois;
        }
        const bool duasLinhas = !segunda.isEmpty();
        // Aligns the items to the right edge but never starts them inside the 140 pixels kept for
        // text. With the edge at 800 and a counted width of 90, they start at 716.
        const int inicio = qMax(esquerda + kTextoMinimo, direita - largura(primeira) + kGap);
        // The second line may reach back to the left edge, since it lies below the name.
        const int inicioSegunda = qMax(esquerda, direita - largura(segunda) + kGap);
        // The name line beside the buttons; a second text line stops before the badges.
        const int larguraTexto =
            duasLinhas
                ? qMax(40, (l.linhaManual.isEmpty() ? inicio : qMin(inicio, inicioSegunda)) - esquerda - 8)
                : inicio - esquerda - 8;
        // Measured in the name's font because, on the shared line, the delegate draws the values
        // in it too.
        const int larguraValores =
            QFontMetrics(fonteNome(font())).horizontalAdvance(kSeparador + valoresLinha(l).join(kSeparador));
        // With 300 pixels of text and values 230 wide, the name would get 70, under the minimum of
        // 80, so the values move below it and the name takes all 300.
        lay.valoresAbaixo = larguraTexto - larguraValores < kNomeMinimo;
        lay.larguraNome = lay.valoresAbaixo ? larguraTexto : larguraTexto - larguraValores;
        // The name, each value moved below it and the manual line count one line each. Two values
        // below plus a manual line make 4 lines, or 80 pixels. The invalidation line is neither
        // counted nor drawn in this form.
        const int linhasTexto = 1 + (lay.valoresAbaixo ? static_cast<int>(valoresLinha(l).size()) : 0) +
                                (l.linhaManual.isEmpty() ? 0 : 1);
        const int alturaTexto = linhasTexto * (kLinha + 2);
        const int alturaItens = duasLinhas ? kBotao + 4 + kBadgeAltura : kBotao;
        const int alturaConteudo = qMax(alturaTexto, alturaItens);
        lay.altura = alturaConteudo + 2 * kPadding + kMargemCartao;
        // On two item lines the name is centred on the row of buttons, 4 pixels below the top;
        // otherwise the whole text block is centred in the content.
        const int topoTexto =
            duasLinhas ? topo + (kBotao - kLinha - 2) / 2 : topo + (alturaConteudo - alturaTexto) / 2;
        lay.texto = QRect(esquerda, topoTexto, larguraTexto, alturaTexto);
        // Places items from x rightwards, centred vertically on meio, so 28-pixel buttons and
        // 20-pixel badges share an axis. A badge index below 0 marks a button.
        const auto colocar = [&](const QList<Item>& itens, int x, int meio) {
            for (const Item& it : itens) {
                if (it.badge < 0)
                    lay.acoes.append({QRect(x, meio - kBotao / 2, kBotao, kBotao), it.acao});
                else
                    lay.badges.append(
                        {QRect(x, meio - kBadgeAltura / 2, it.largura, kBadgeAltura), it.badge});
                x += it.largura + kGap;
            }
        };
        const int meio = duasLinhas ? topo + kBotao / 2 : topo + alturaConteudo / 2;
        colocar(primeira, inicio, meio);
        if (duasLinhas) colocar(segunda, inicioSegunda, topo + kBotao + 4 + kBadgeAltura / 2);
        return lay;
    }

    // Column forms: the main column, and at the end edge the buttons, then the badges (one
    // under the other; wrapped in the detail form).
    const int alturaPrincipal =
        m_detalhe
            ? kLinha + 2
            : (kLinha + 2) * 2 + ((l.temNomeResolvido && l.documento != QLatin1String("-")) ? kLinha : 0);
    int larguraBotoes = 0;
    // Adds 2 pixels between buttons but not before the first: three buttons take 28 + 30 + 30 =
    // 88.
    for (int i = 0; i < l.acoes.size(); ++i) larguraBotoes += kBotao + (i ? 2 : 0);
    int y = topo;
    int x = direita - larguraBotoes;
    for (ponto_lista::AcaoRegistro a : l.acoes) {
        // direita is the last usable pixel, so the + 1 makes the last button end exactly on it.
        lay.acoes.append({QRect(x + 1, y, kBotao, kBotao), a});
        x += kBotao + 2;
    }
    int larguraDireita = larguraBotoes;
    if (!l.acoes.isEmpty()) y += kBotao + 4;
    if (m_detalhe) {
        // Leaves 160 pixels for the text, but gives the badges at least 120 in a narrow view.
        const int limite = qMax(direita - esquerda - 160, 120);
        // Lines of badges right-aligned, filled from the right.
        QList<QList<int>> linhasBadges(1);
        int usada = 0;
        for (int i = 0; i < l.badges.size(); ++i) {
            const int w = larguraBadge(fb, l.badges.at(i));
            // With a limit of 200 and widths 90, 80 and 70, the first two use 182 with their gaps
            // and the third starts a new line. The test on usada lets a badge wider than the limit
            // take a line of its own without leaving an empty one before it.
            if (usada > 0 && usada + w > limite) {
                linhasBadges.append(QList<int>());
                usada = 0;
            }
            linhasBadges.last().append(i);
            usada += w + kGap;
        }
        for (const QList<int>& linha : linhasBadges) {
            // The list starts with one empty line, which remains when there are no badges and must
            // not add height.
            if (linha.isEmpty()) continue;
            int largura = 0;
            for (int i : linha) largura += larguraBadge(fb, l.badges.at(i)) + kGap;
            larguraDireita = qMax(larguraDireita, largura);
            // Starts the line so that its last badge ends at the right edge, adding back the gap
            // counted after it.
            int bx = direita - largura + kGap;
            for (int i : linha) {
                const int w = larguraBadge(fb, l.badges.at(i));
                lay.badges.append({QRect(bx, y, w, kBadgeAltura), i});
                bx += w + kGap;
            }
            y += kBadgeAltura + 4;
        }
    } else {
        for (int i = 0; i < l.badges.size(); ++i) {
            const int w = larguraBadge(fb, l.badges.at(i));
            // The widest badge or the row of buttons, whichever is larger, sets how much width the
            // text gives up.
            larguraDireita = qMax(larguraDireita, w);
            lay.badges.append({QRect(direita - w + 1, y, w, kBadgeAltura), i});
            y += kBadgeAltura + 4;
        }
    }
    const int alturaDireita = y - topo;
    // The text keeps 8 pixels of distance from the right column and at least 40 of width, even if
    // that makes them overlap in a very narrow view.
    lay.texto = QRect(esquerda, topo, qMax(40, direita - esquerda - larguraDireita - 8), alturaPrincipal);
    // Set only where a name is drawn; the name tooltip checks that this width is above 0.
    if (!m_detalhe) lay.larguraNome = lay.texto.width();
    int altura = qMax(alturaPrincipal, alturaDireita);
    // These lines go below the taller of the two columns, 18 pixels each, which is the step the
    // delegate uses when it places them from the bottom.
    if (!l.linhaInvalidacao.isEmpty()) altura += kLinha;
    if (!l.linhaManual.isEmpty()) altura += kLinha;
    lay.altura = altura + 2 * kPadding + kMargemCartao;
    return lay;
}

// Returns an empty rectangle for a row out of range or an action the row does not offer.
// Coordinates are those of the viewport.
QRect PontoRegistrosList::acaoRect(int row, ponto_lista::AcaoRegistro acao) const {
    if (row < 0 || row >= m_model->rowCount()) return {};
    const QRect r = visualRect(m_model->index(row, 0));
    for (const auto& [rect, a] : layoutDe(m_model->recordAt(row), r).acoes)
        if (a == acao) return rect;
    return {};
}

void PontoRegistrosList::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first, so its own handling of the release is finished before a slot
    // reacts to the signal.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex i = indexAt(pos);
    if (!i.isValid()) return;
    // A copy, so the record sent with the signal stays valid even if a slot replaces the list's
    // records.
    const ponto_lista::LinhaRegistro linha = m_model->recordAt(i.row());
    for (const auto& [rect, a] : layoutDe(linha, visualRect(i)).acoes)
        if (rect.contains(pos)) {
            Q_EMIT acaoPedida(linha, a);
            return;
        }
}

void PontoRegistrosList::keyPressEvent(QKeyEvent* event) {
    // Enter opens the punch's history; Delete invalidates an active punch.
    const QModelIndex i = currentIndex();
    if (i.isValid()) {
        const ponto_lista::LinhaRegistro& l = m_model->recordAt(i.row());
        // Emits the request only if the row offers that action and tells whether it did, so a key
        // without a matching action falls through to the list's usual handling.
        const auto pedir = [&](ponto_lista::AcaoRegistro a) {
            if (!l.acoes.contains(a)) return false;
            Q_EMIT acaoPedida(l, a);
            return true;
        };
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            pedir(ponto_lista::AcaoRegistro::historico))
            return;
        if (event->key() == Qt::Key_Delete && pedir(ponto_lista::AcaoRegistro::invalidar)) return;
    }
    QListView::keyPressEvent(event);
}

// Tooltips are looked up by position: buttons first, then badges that have a text, then a
// shortened name. Other events go to the base class.
bool PontoRegistrosList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Qt delivers the ToolTip type as a QHelpEvent, which makes the cast valid.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex i = indexAt(help->pos());
        if (i.isValid()) {
            const ponto_lista::LinhaRegistro& l = m_model->recordAt(i.row());
            const Layout lay = layoutDe(l, visualRect(i));
            for (const auto& [rect, a] : lay.acoes)
                if (rect.contains(help->pos())) {
                    QToolTip::showText(help->globalPos(), ponto_lista::rotuloAcao(a, l.duplicata), viewport(),
                                       rect);
                    return true;
                }
            for (const auto& [rect, b] : lay.badges)
                if (rect.contains(help->pos()) && !l.badges.at(b).tooltip.isEmpty()) {
                    QToolTip::showText(help->globalPos(), l.badges.at(b).tooltip, viewport(), rect);
                    return true;
                }
            // A name cut short shows whole over the card's text.
            if (lay.texto.contains(help->pos()) && lay.larguraNome > 0 &&
                QFontMetrics(prlw_d::fonteNome(font())).horizontalAdvance(l.nomeExibicao) > lay.larguraNome) {
                // The name is measured whole, so a 200-pixel name in a 150-pixel space gets the
                // tooltip while one of 120 does not.
                QToolTip::showText(help->globalPos(), l.nomeExibicao, viewport(), lay.texto);
                return true;
            }
        }
        // Nothing here has a tooltip, so one left from a neighbouring item is removed; returning
        // true keeps the base class from handling the event again.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QListView::viewportEvent(event);
}

void PontoRegistrosList::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // QFontMetrics keeps the font it was built with, so it is rebuilt here; the new text sizes
        // also change the row heights.
        m_metricasBadge = QFontMetrics(prlw_d::fonteBadge(font()));
        scheduleDelayedItemsLayout();
    }
}

void PontoRegistrosList::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    QWidget* botao = nullptr;
    // Searched on showing because the list may be put under the overlay after its construction.
    // The walk goes up the parents and stops at the first overlay that gives a button.
    for (QWidget* w = parentWidget(); w && !botao; w = w->parentWidget())
        if (auto* notas = qobject_cast<QuickNotesOverlay*>(w)) botao = notas->notesButton();
    if (botao != m_botaoFlutuante) {
        // The filter moves from the old button to the new one, so a button no longer in use stops
        // triggering updates.
        if (m_botaoFlutuante) m_botaoFlutuante->removeEventFilter(this);
        m_botaoFlutuante = botao;
        if (botao) botao->installEventFilter(this);
    }
    afastarDoBotaoFlutuante();
}

void PontoRegistrosList::moveEvent(QMoveEvent* event) {
    QListView::moveEvent(event);
    // A move changes the overlap with the button even when the list's size stays the same.
    afastarDoBotaoFlutuante();
}

// Follows the button's position, size and visibility. The event is just observed and passed on, so
// the button still handles it.
bool PontoRegistrosList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_botaoFlutuante) {
        const QEvent::Type t = event->type();
        if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide)
            afastarDoBotaoFlutuante();
    }
    return QListView::eventFilter(watched, event);
}

// Shrinks the viewport from below so that the last rows can scroll clear of the floating button. A
// hidden button, or one that does not overlap, needs no reserve.
void PontoRegistrosList::afastarDoBotaoFlutuante() {
    constexpr int kFolga = 8;
    int reserva = 0;
    if (m_botaoFlutuante && m_botaoFlutuante->isVisible() && isVisible()) {
        // The button has another parent, so its position goes through global coordinates to reach
        // the list's own.
        const QRect botao(mapFromGlobal(m_botaoFlutuante->mapToGlobal(QPoint(0, 0))),
                          m_botaoFlutuante->size());
        // With a height of 600 and the button's top at 540, the reserve is 600 - 540 + 8 = 68. The
        // upper limit of height - 1 leaves the viewport at least a pixel when the button covers
        // the top.
        if (botao.intersects(rect()))
            reserva = std::clamp(height() - botao.top() + kFolga, 0, std::max(0, height() - 1));
    }
    // Changing the margins resizes the viewport, and resizeEvent calls this method again. This
    // check ends that loop, which is why the field is stored before the margins are set.
    if (reserva == m_reservaInferior) return;
    m_reservaInferior = reserva;
    setViewportMargins(0, 0, 0, reserva);
}

void PontoRegistrosList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Our own size changes where the floating button falls (a no-op when nothing moved).
    afastarDoBotaoFlutuante();
    // The form depends on the window's width, so it can switch even when the list's own width does
    // not change.
    const bool compacta = linhaCompacta();
    // The cards are as wide as the viewport, and the list lays its items out again only when
    // its height changes: a new width (a vertical scroll bar that came or went) would leave
    // them a bar's width too wide, behind a horizontal scroll bar with nothing to show.
    if (compacta != m_compactaAntes || event->size().width() != event->oldSize().width()) {
        m_compactaAntes = compacta;
        scheduleDelayedItemsLayout();
    }
}

}  // namespace vk
