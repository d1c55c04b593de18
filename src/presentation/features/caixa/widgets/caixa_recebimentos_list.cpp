/*
 * Draws receivables as table rows or as cards and turns mouse releases on their painted buttons
 * into signals. The buttons are not widgets: one function computes their rectangles for both
 * painting and hit testing, so the two must be given the same area, font metrics and compact flag.
 * Each delegate looks its record up in the model by row and emits detalhesRequested or
 * receberRequested with that row. For cards, one routine lays out the texts both to measure the
 * height and to draw, which keeps the size hint in step with the painting.
 */
#include "presentation/features/caixa/widgets/caixa_recebimentos_list.h"

#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "presentation/widgets/painted_card.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace vk {

namespace caixa_recebimentos_list_detail {

// These texts are drawn and also measured for the button widths, so a longer wording widens the
// button, its hit area and the table column's hint.
const QString kDetalhes = QStringLiteral("Detalhes");
const QString kReceber = QStringLiteral("Receber");

// The extra pixels are padding shared by both sides: a text 50 px wide gives a button of 76, or 68
// when compact.
int buttonWidth(const QString& text, const QFontMetrics& fm, bool compact) {
    return fm.horizontalAdvance(text) + (compact ? 18 : 26);
}

// Answers null for a missing model, an invalid index or a row past the end, and callers test for
// that. The pointer refers to the model's own record, so it is for use within the call and not to
// be kept across a change of the model.
const caixa_recebimentos::ReceivableListRow* rowAt(CaixaRecebimentosModel* model, const QModelIndex& index) {
    if (!model || !index.isValid() || index.row() >= model->rowCount()) return nullptr;
    return &model->recordAt(index.row());
}

// Which button a release at pos hit, if any.
std::optional<CaixaRecebimentoButtons::Which> hit(const QRect& area, const QPoint& pos, bool canReceive,
                                                  const QFontMetrics& fm, bool compact) {
    // Tests the very rectangles that paint draws, so a release in the gap between the buttons hits
    // neither.
    if (CaixaRecebimentoButtons::rect(area, CaixaRecebimentoButtons::detalhes, canReceive, fm, compact)
            .contains(pos))
        return CaixaRecebimentoButtons::detalhes;
    if (canReceive &&
        CaixaRecebimentoButtons::rect(area, CaixaRecebimentoButtons::receber, canReceive, fm, compact)
            .contains(pos))
        return CaixaRecebimentoButtons::receber;
    return std::nullopt;
}

}  // namespace caixa_recebimentos_list_detail

// Places the buttons from the right edge inwards. In an area 300 px wide starting at 0, with
// widths 70 and 80, "Receber" covers 226 to 295 and "Detalhes" 140 to 219, with 6 px between them.
// Without "Receber", "Detalhes" moves to the right edge. The + 1 is there because QRect::right()
// is the last pixel inside the rectangle.
QRect CaixaRecebimentoButtons::rect(const QRect& area, Which which, bool canReceive, const QFontMetrics& fm,
                                    bool compact) {
    namespace d = caixa_recebimentos_list_detail;
    // A low area shrinks the button: with 30 px of room and a font 16 px high, the result is 26
    // rather than 28.
    const int h = std::min(area.height() - 4, fm.height() + (compact ? 8 : 12));
    const int gap = 6;
    const int wReceber = canReceive ? d::buttonWidth(d::kReceber, fm, compact) : 0;
    const int wDetalhes = d::buttonWidth(d::kDetalhes, fm, compact);
    const int top = area.top() + (area.height() - h) / 2;
    int right = area.right() - 4;
    if (which == receber) {
        // An empty rectangle, which contains no point.
        if (!canReceive) return {};
        return QRect(right - wReceber + 1, top, wReceber, h);
    }
    if (canReceive) right -= wReceber + gap;
    return QRect(right - wDetalhes + 1, top, wDetalhes, h);
}

void CaixaRecebimentoButtons::paint(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area,
                                    bool canReceive, bool enabled, bool compact) {
    namespace d = caixa_recebimentos_list_detail;
    // Drawn here rather than by the style: inside a list the style's flat look leaves no frame
    // in the light look, and "Receber" has to read as a button. "Detalhes" is outlined in the
    // accent, "Receber" filled with it.
    const QPalette& pal = option.palette;
    const QColor base = pal.color(QPalette::Base);
    const QColor accent = readableOn(pal.color(QPalette::Highlight), base, 3.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = option.font;
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    for (Which which : {detalhes, receber}) {
        if (which == receber && !canReceive) continue;
        // Measured with option.fontMetrics and not with the DemiBold font set above, because the
        // hit test uses those metrics too and both must agree on the widths. The half-pixel inset
        // puts the outline on pixel centres, where antialiasing does not smear a straight edge
        // over two rows.
        const QRectF box =
            QRectF(rect(area, which, canReceive, option.fontMetrics, compact)).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor frame = accent;
        QColor fill = which == receber ? accent : base;
        QColor ink = which == receber ? inkOn({accent}) : readableOn(accent, base);
        // The softened frame colour is worked out first, since the fill and the ink are derived
        // from it. The ink of "Receber" is chosen again for the paler fill.
        if (!enabled) {
            frame = blendOver(QColor(frame.red(), frame.green(), frame.blue(), 110), base);
            fill = which == receber ? frame : base;
            ink = which == receber ? inkOn({fill}) : frame;
        }
        painter->setPen(QPen(frame, 1.2));
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 6, 6);
        painter->setPen(ink);
        painter->drawText(box, Qt::AlignCenter, which == detalhes ? d::kDetalhes : d::kReceber);
    }
    painter->restore();
}

// ---- Table -----------------------------------------------------------------------------------

CaixaRecebimentosTableDelegate::CaixaRecebimentosTableDelegate(CaixaRecebimentosModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// The fonts are set here because the base class calls this for painting and for its size hint
// alike, so bold text is also measured as bold. The base call has to come first: it fills in the
// option from the model and would otherwise overwrite the font.
void CaixaRecebimentosTableDelegate::initStyleOption(QStyleOptionViewItem* option,
                                                     const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* row = caixa_recebimentos_list_detail::rowAt(m_model, index);
    if (!row) return;
    if (index.column() == caixa_recebimentos::colVencimento && row->overdue) option->font.setBold(true);
    if (index.column() == caixa_recebimentos::colStatus) option->font.setWeight(QFont::DemiBold);
}

void CaixaRecebimentosTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    if (index.column() != caixa_recebimentos::colAcoes) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);  // the background and selection
    // The buttons go on after the base painting, which would cover them if it came later.
    const auto* row = caixa_recebimentos_list_detail::rowAt(m_model, index);
    if (!row) return;
    CaixaRecebimentoButtons::paint(painter, option, option.rect, row->receivable.canReceive, m_enabled,
                                   false);
}

QSize CaixaRecebimentosTableDelegate::sizeHint(const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.column() == caixa_recebimentos::colAcoes) {
        namespace d = caixa_recebimentos_list_detail;
        // Room for both buttons whether or not the row can be received, so the column's width does
        // not depend on its rows. The 18 covers the 6 px gap and the 4 px right inset, with 8 to
        // spare.
        size.setWidth(d::buttonWidth(d::kDetalhes, option.fontMetrics, false) +
                      d::buttonWidth(d::kReceber, option.fontMetrics, false) + 18);
    }
    // Lets the buttons keep their full height: a font 16 px high gives a row of at least 34, of
    // which rect may use 30 and needs 28.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 18));
    return size;
}

// Acts on the release of the left button over the actions column. Other events, misses and a
// disabled list go on to the base class.
bool CaixaRecebimentosTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                 const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) {
    if (index.column() == caixa_recebimentos::colAcoes && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* row = caixa_recebimentos_list_detail::rowAt(m_model, index);
        if (row && m_enabled && mouse->button() == Qt::LeftButton) {
            // The same rectangle, metrics and compact flag as in paint; a difference in any of
            // them would shift the clickable zones away from the drawn buttons.
            const auto which =
                caixa_recebimentos_list_detail::hit(option.rect, mouse->position().toPoint(),
                                                    row->receivable.canReceive, option.fontMetrics, false);
            // An empty optional compares unequal to either value, so a miss emits nothing.
            // Returning true marks the event as handled and keeps the base class out of it.
            if (which == CaixaRecebimentoButtons::detalhes) Q_EMIT detalhesRequested(index.row());
            if (which == CaixaRecebimentoButtons::receber) Q_EMIT receberRequested(index.row());
            if (which) return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ---- Cards -----------------------------------------------------------------------------------

CaixaRecebimentoCardDelegate::CaixaRecebimentoCardDelegate(CaixaRecebimentosModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

namespace caixa_recebimentos_list_detail {

// The room a card leaves around its texts, and between them and its buttons.
constexpr int kCardMarginX = 12;
constexpr int kCardMarginY = 8;
// buttonsArea writes this 38 as a literal, so the two have to change together, or the texts and
// the buttons would overlap or drift apart.
constexpr int kButtonsHeight = 38;  // the buttons' row, its gap above included (buttonsArea)

// Keeps 1 px on each side for the outline, half of whose width falls outside the path, and leaves
// kGap at the foot as the space between cards.
QRect cardOf(const QRect& item) {
    return item.adjusted(1, 1, -1, -CaixaRecebimentoCardDelegate::kGap - 1);
}

// Lays out a card's texts in `inner` from its top and, given a painter, draws them; answers the
// height they take. Every text is a figure or holds one (the sale's number, its value and
// status, dates, amounts): none is cut short. The sale, its value and its status share the
// first line where they fit, else the value goes on a line of its own (and the status too where
// it does not fit beside the sale); the amounts received and pending share a line where they
// fit, else each takes one; a text wider than the card wraps at its blanks.
int cardTexts(QPainter* painter, const QStyleOptionViewItem& option, const QRect& inner,
              const caixa_recebimentos::ReceivableListRow& row, bool dark) {
    using namespace caixa_recebimentos;
    const CashReceivable& r = row.receivable;
    const QColor textColour = option.palette.color(QPalette::Text);
    QColor secondary = textColour;
    secondary.setAlphaF(0.72);
    const QFont font = option.font;
    QFont bold = font;
    bold.setBold(true);
    QFont heavy = font;
    heavy.setWeight(QFont::ExtraBold);
    const QFontMetrics fm(font);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics heavyMetrics(heavy);
    // One line height for all three fonts, taken from the tallest, so texts of different weight on
    // a shared line are centred alike.
    const int line = std::max({fm.height(), boldMetrics.height(), heavyMetrics.height()}) + 4;
    const int width = inner.width();
    // The running top of the next line. The lambdas below capture it by reference and move it on,
    // so the order of the calls is the order on the card.
    int y = inner.top();
    const auto draw = [&](const QRect& box, const QFont& f, const QColor& ink, Qt::Alignment align,
                          const QString& text) {
        // Without a painter only the drawing is skipped; y still advances, and measuring gives the
        // height that drawing will take.
        if (!painter) return;
        painter->setFont(f);
        painter->setPen(ink);
        painter->drawText(box, align | Qt::AlignVCenter, text);
    };
    // A text on lines of its own, wrapped at its blanks to the card's width.
    const auto lines = [&](const QString& text, const QFont& f, const QColor& ink) {
        // Wrapped with the same font that draws the text, so a bold line is broken by its bold
        // width.
        for (const QString& part : paintedWrappedLines(text, f, width)) {
            draw(QRect(inner.left(), y, width, line), f, ink, Qt::AlignLeft, part);
            y += line;
        }
    };

    const QString status = statusLabel(r.status);
    const QString value = fmt::money(r.valorOriginal);
    const QString sale =
        QStringLiteral("Venda ") + (r.saleNumber.isEmpty() ? QStringLiteral("-") : r.saleNumber);
    // The few extra pixels are slack around each text, so that its box is a little wider than the
    // measured advance.
    const int statusW = boldMetrics.horizontalAdvance(status) + 4;
    const int valueW = heavyMetrics.horizontalAdvance(value) + 12;
    const int saleW = boldMetrics.horizontalAdvance(sale) + 1;
    const QColor valueInk = dark ? QColor::fromRgba(0xFFFF8A65) : QColor::fromRgba(0xFFE64A19);
    QColor statusInk = statusColor(r.status);
    // A status without a colour of its own takes the secondary text colour. On a dark look the
    // status colours are brightened by half.
    if (!statusInk.isValid())
        statusInk = secondary;
    else if (dark)
        statusInk = statusInk.lighter(150);
    // Computed before y moves, so it belongs to the first line; the last branch does not use it.
    const QRect statusBox(inner.right() - statusW + 1, y, statusW, line);
    // With widths of 90 for the sale, 92 for the value and 84 for the status, the sum with the gap
    // is 274. A card 300 wide takes all three on one line; at 260 the value drops to its own line,
    // since 90 + 8 + 84 = 182 still fits; at 180 each text takes its own.
    if (saleW + 8 + valueW + statusW <= width) {
        draw(QRect(inner.left(), y, width - statusW - valueW - 8, line), bold, textColour, Qt::AlignLeft,
             sale);
        draw(QRect(inner.right() - statusW - valueW, y, valueW, line), heavy, valueInk, Qt::AlignRight,
             value);
        draw(statusBox, bold, statusInk, Qt::AlignRight, status);
        y += line;
    } else if (saleW + 8 + statusW <= width) {
        draw(QRect(inner.left(), y, width - statusW - 8, line), bold, textColour, Qt::AlignLeft, sale);
        draw(statusBox, bold, statusInk, Qt::AlignRight, status);
        y += line;
        lines(value, heavy, valueInk);
    } else {
        lines(sale, bold, textColour);
        lines(value, heavy, valueInk);
        lines(status, bold, statusInk);
    }

    lines(QStringLiteral("Data: ") + formatSaleDateTime(r.saleDate), font, secondary);
    const QString vencimento = QStringLiteral("Vencimento: ") + formatDate(r.dueDate);
    // An overdue date is bold as well as coloured, so it can wrap earlier and make the card taller
    // than the same date in the normal font.
    if (row.overdue)
        lines(vencimento, bold, overdueText(dark));
    else
        lines(vencimento, font, secondary);
    // This line is optional, so cards differ in height. The test depends on the record alone and
    // comes out the same for measuring and drawing.
    if (cardShowsReceivedAt(r))
        lines(QStringLiteral("Recebido em: ") + formatSaleDateTime(r.lastPaymentDate), font, secondary);
    const QString recebido = QStringLiteral("Val. recebido: ") + fmt::money(r.valorRecebido);
    const QString pendente = QStringLiteral("Pendente: ") + fmt::money(r.valorPendente);
    const QString both = recebido + QStringLiteral("  ·  ") + pendente;
    // The test includes the separator. If the joined text is too wide it is split between the two
    // amounts rather than wrapped at some blank within one of them.
    if (fm.horizontalAdvance(both) <= width) {
        lines(both, font, textColour);
    } else {
        lines(recebido, font, textColour);
        lines(pendente, font, textColour);
    }
    // The height of the lines laid out: five lines of 20 px answer 100, wherever the card stands
    // in the view.
    return y - inner.top();
}

// Used by both sizeHint and paint, so the texts wrap at one width in each. Its height still spans
// the buttons' row, but cardTexts reads just the left, right, top and width.
QRect innerOf(const QRect& item) {
    return cardOf(item).adjusted(kCardMarginX, kCardMarginY, -kCardMarginX, -kCardMarginY);
}

}  // namespace caixa_recebimentos_list_detail

QSize CaixaRecebimentoCardDelegate::sizeHint(const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    namespace d = caixa_recebimentos_list_detail;
    // One card per line: the list stretches it to its view. A width of its own (the view's, read
    // before the vertical bar came) would scroll the cards sideways under that bar. Its height
    // is what its texts take at the view's width over its buttons, the usual card's at least.
    const auto* row = d::rowAt(m_model, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Without a record or a view there is no width to wrap at, so the usual card's height is
    // answered.
    if (!row || !view) return QSize(1, kCardHeight + kGap);
    // The texts are measured in an item at the origin; its width is what counts, and its height
    // has no effect on the result.
    const QRect item(0, 0, view->viewport()->width(), kCardHeight + kGap);
    const int texts = d::cardTexts(nullptr, option, d::innerOf(item), *row, m_dark);
    // The item's edges around the card, the card's margin above its texts, a gap, then the
    // buttons' row at the card's foot.
    const int height = texts + d::kCardMarginY + 4 + d::kButtonsHeight + 1 + 2 + kGap;
    // Texts 120 px high need 120 + 8 + 4 + 38 + 1 + 2 = 173 plus kGap. Short texts fall back to
    // the usual height, so cards do not shrink below it.
    return QSize(1, std::max(kCardHeight + kGap, height));
}

// The strip at the card's foot where the buttons are drawn and clicked. In a card 171 px high it
// starts 132 below the top; texts of 120 under the 8 px margin end at 128, which leaves the 4 px
// gap counted in sizeHint.
QRect CaixaRecebimentoCardDelegate::buttonsArea(const QRect& item) {
    const QRect card = caixa_recebimentos_list_detail::cardOf(item);
    return QRect(card.left() + 12, card.bottom() - 38, card.width() - 24, 34);
}

// Draws the whole card without calling the base class, in layers: background, outline, texts, then
// buttons.
void CaixaRecebimentoCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    using namespace caixa_recebimentos;
    namespace d = caixa_recebimentos_list_detail;
    const auto* row = d::rowAt(m_model, index);
    if (!row) return;
    const CashReceivable& r = row->receivable;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(d::cardOf(option.rect));
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    const QColor base = option.palette.color(QPalette::Base);
    painter->fillPath(path, base);
    // The overdue tint goes over the base fill, and the outline is drawn after both so that the
    // fills do not cover its inner half.
    if (row->overdue) {
        painter->fillPath(path, overdueBackground(m_dark, 0.35));
        painter->setPen(QPen(QColor::fromRgba(0xFFEF5350), 1.8));
    } else {
        QColor divider = option.palette.color(QPalette::Mid);
        divider.setAlphaF(0.55);
        painter->setPen(QPen(divider, 1.35));
    }
    painter->drawPath(path);
    // Gets the same inner rectangle and dark flag as the measuring pass in sizeHint, which is what
    // keeps the last line clear of the buttons.
    d::cardTexts(painter, option, d::innerOf(option.rect), *row, m_dark);
    painter->restore();

    QStyleOptionViewItem buttonOption = option;
    // Compact here, and compact in editorEvent's hit test: the flag changes the buttons' width and
    // height, so both calls must pass the same value.
    CaixaRecebimentoButtons::paint(painter, buttonOption, buttonsArea(option.rect), r.canReceive, m_enabled,
                                   true);
}

// Works like the table's handler, except that a card has no actions column: the release is tested
// against the strip at its foot, and one elsewhere on the card goes to the base class.
bool CaixaRecebimentoCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* row = caixa_recebimentos_list_detail::rowAt(m_model, index);
        if (row && m_enabled && mouse->button() == Qt::LeftButton) {
            // The area comes from option.rect, as in paint, so the test follows the card wherever
            // the list has scrolled it.
            const auto which =
                caixa_recebimentos_list_detail::hit(buttonsArea(option.rect), mouse->position().toPoint(),
                                                    row->receivable.canReceive, option.fontMetrics, true);
            // The signals carry the row number and not the record, so a receiver has to look it up
            // while the model still has the same rows.
            if (which == CaixaRecebimentoButtons::detalhes) Q_EMIT detalhesRequested(index.row());
            if (which == CaixaRecebimentoButtons::receber) Q_EMIT receberRequested(index.row());
            if (which) return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace vk
