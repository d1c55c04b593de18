/*
 * Paints one order as a rounded card and explains shortened names in a tooltip. The delegate keeps
 * no order data: painting and tooltips both ask a callback for the row's look, then derive the
 * same content and text rectangles from it, so what the tooltip reports matches what was cut. Card
 * backgrounds come from a small pixmap cache, and the text, pills, check box and dots are drawn
 * over them on each paint. A free function gives the menu button's rectangle from the row
 * rectangle alone, with offsets that must follow the painted dots.
 */
#include "presentation/features/orders/view/order_row_delegate.h"

#include "core/theme/contrast.h"
#include "presentation/features/orders/widgets/order_kind_colors.h"

#include <QAbstractItemView>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace vk {

namespace order_row_delegate_detail {

// Rows are known only by number: the callback has to answer for each row the view paints or asks a
// tooltip for.
class OrderRowDelegate : public QStyledItemDelegate {
  public:
    OrderRowDelegate(std::function<OrderRowLook(int)> look, QObject* parent)
        : QStyledItemDelegate(parent), m_look(std::move(look)) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The list stretches every row to its width.
        return {1, kOrderRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const OrderRowLook r = m_look(index.row());
        const QPalette& pal = option.palette;
        const bool dark = isDarkPalette(pal);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // These insets are repeated in contentOf and cardPicture; change them together, or the
        // dots, texts and card outline drift apart.
        const QRectF card = QRectF(option.rect).adjusted(8, 4, -8, -4);
        QColor border = pal.color(QPalette::Mid);
        qreal width = 1.35;
        QColor fill = pal.color(QPalette::Base);
        // A marked row always gets the stronger border, but the tinted fill only in marking mode.
        // Unmarked rows in marking mode get a faint highlight border instead.
        if (r.marked) {
            border = pal.color(QPalette::Highlight);
            width = 1.8;
            if (r.markingMode) {
                QColor tint = pal.color(QPalette::Highlight);
                tint.setAlphaF(0.35);
                fill = tint;
            }
        } else if (r.markingMode) {
            border = pal.color(QPalette::Highlight);
            border.setAlphaF(0.45);
        } else {
            border.setAlphaF(0.55);
        }
        // Hover comes last and replaces the marking tint too; the border still tells a marked row.
        if (option.state & QStyle::State_MouseOver) fill = pal.color(QPalette::AlternateBase);
        p->drawPixmap(option.rect.topLeft(),
                      cardPicture(option.rect.size(), pal.color(QPalette::Base), fill, border, width,
                                  p->device() ? p->device()->devicePixelRatioF() : 1.0));

        const QRectF content = contentOf(option.rect, r);
        if (r.markingMode) {
            // The check box stands in the room the content leaves it on the left.
            const QRectF box(content.left() - 26, content.top() + 2, 16, 16);
            p->setPen(QPen(r.marked ? pal.color(QPalette::Highlight) : pal.color(QPalette::Text), 1.4));
            p->setBrush(r.marked ? pal.color(QPalette::Highlight) : QColor(Qt::transparent));
            p->drawRoundedRect(box, 3, 3);
            p->setBrush(Qt::NoBrush);
            if (r.marked) {
                p->setPen(QPen(pal.color(QPalette::HighlightedText), 2.2));
                // The tick is two strokes. Measured from the box's top left corner they run from
                // (3, 8) to (7, 12), then up to (13, 4).
                p->drawLine(box.left() + 3, box.center().y(), box.center().x() - 1, box.bottom() - 4);
                p->drawLine(box.center().x() - 1, box.bottom() - 4, box.right() - 3, box.top() + 4);
            }
        }
        const QRectF textCol = textColumn(content, r);
        QFont base = option.font;
        QFont bold = base;
        bold.setBold(true);
        const QFontMetricsF fm(base);
        // Height of one text line. The three lines start at 0, lh and 2 * lh below the top of the
        // text column.
        const qreal lh = fm.height() + 4;

        p->setPen(pal.color(QPalette::Text));
        p->setFont(base);
        const QString lead = QStringLiteral("Pedido: ");
        // This drawText overload takes a baseline point, so the ascent is added; the overloads
        // with a rectangle below start from its top.
        p->drawText(QPointF(textCol.left(), textCol.top() + fm.ascent()), lead);
        p->setFont(bold);
        p->drawText(QPointF(textCol.left() + fm.horizontalAdvance(lead), textCol.top() + fm.ascent()),
                    r.number);
        // If both flags are set, sale wins, here as in the tag further down.
        const QColor amountColor = r.sale       ? order_kind_colors::sale(dark)
                                   : r.purchase ? order_kind_colors::purchase(dark)
                                                : pal.color(QPalette::Text);
        p->setPen(amountColor);
        // Shares the first line with the order number and is still in bold; neither is elided.
        p->drawText(QRectF(textCol.left(), textCol.top(), textCol.width(), lh), Qt::AlignRight | Qt::AlignTop,
                    r.amount);
        p->setFont(base);
        p->setPen(pal.color(QPalette::Text));
        p->drawText(QRectF(textCol.left(), textCol.top() + lh, textCol.width(), lh),
                    Qt::AlignLeft | Qt::AlignTop,
                    fm.elidedText(r.counterparty, Qt::ElideRight, textCol.width()));
        QColor muted = pal.color(QPalette::Text);
        muted.setAlphaF(0.72);
        p->setPen(muted);
        p->drawText(QRectF(textCol.left(), textCol.top() + 2 * lh, textCol.width(), lh),
                    Qt::AlignLeft | Qt::AlignTop, r.date);
        // The operator is right-aligned in its fixed width on the date's line, so it does not move
        // with the date or the chip.
        if (r.op) {
            const QString op = fm.elidedText(operatorText(r), Qt::ElideRight, kOperatorWidth);
            p->drawText(QRectF(textCol.right() - kOperatorWidth, textCol.top() + 2 * lh, kOperatorWidth, lh),
                        Qt::AlignRight | Qt::AlignTop, op);
        }
        // The chip starts 12 past the measured end of the date, and its 14 extra width leaves 7 on
        // each side of the text.
        if (r.editing) {
            const QString chip = QStringLiteral("Em edição");
            const QRectF chipRect(textCol.left() + fm.horizontalAdvance(r.date) + 12, textCol.top() + 2 * lh,
                                  fm.horizontalAdvance(chip) + 14, lh - 2);
            QPainterPath chipPath;
            chipPath.addRoundedRect(chipRect, 8, 8);
            p->fillPath(chipPath, dark ? QColor(0x5D, 0x30, 0x1A) : QColor(0xFF, 0xE0, 0xB2));
            p->setPen(dark ? QColor(0xFF, 0xAB, 0x91) : order_kind_colors::sale(false));
            p->drawText(chipRect, Qt::AlignCenter, chip);
        }
        if (r.sale || r.purchase) {
            // For a row 600 wide starting at 0, the content ends at 578, so the pills start at
            // 392, 10 past the text column's end at 382.
            qreal x = content.right() - 36 - kSideColumn;
            const auto pill = [&](const QString& text, const QColor& fg, const QColor& bg, qreal left) {
                // One point smaller than the row's font, but at least 7: 9 gives 8, 7.5 gives 7. A
                // font sized in pixels reports -1 and so gets 7 as well.
                QFont f = bold;
                f.setPointSizeF(std::max(7.0, base.pointSizeF() - 1));
                const QFontMetricsF m(f);
                const QRectF rect(left, content.top(), m.horizontalAdvance(text) + 16, m.height() + 6);
                QPainterPath pp;
                pp.addRoundedRect(rect, 9, 9);
                p->fillPath(pp, bg);
                p->setPen(fg);
                p->setFont(f);
                p->drawText(rect, Qt::AlignCenter, text);
                return rect.width();
            };
            // Three cases: no value draws no payment pill and the tag takes its place, true draws
            // "Pago", false "Pendente". The pill's returned width plus 6 moves the tag to its
            // right.
            if (r.paid) {
                const QColor fg =
                    *r.paid ? order_kind_colors::purchase(dark) : order_kind_colors::pending(dark);
                x += pill(*r.paid ? QStringLiteral("Pago") : QStringLiteral("Pendente"), fg,
                          order_kind_colors::pillBackground(fg), x) +
                     6;
            }
            const QColor tagFg = r.sale ? order_kind_colors::sale(dark) : order_kind_colors::purchase(dark);
            pill(r.sale ? QStringLiteral("Venda") : QStringLiteral("Compra"), tagFg,
                 order_kind_colors::pillBackground(tagFg), x);
        }
        // The trailing actions button ("Ações do pedido"): three dots.
        p->setPen(Qt::NoPen);
        p->setBrush(pal.color(QPalette::Text));
        const QPointF dots(content.right() - 12, card.center().y());
        for (int i = -1; i <= 1; ++i) p->drawEllipse(dots + QPointF(0, i * 6), 2, 2);
        p->restore();
    }

    // The names the card cuts short at its width (the counterparty, the operator), whole, one a
    // line, for the tooltip; none when every one shows whole.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // Same rectangles and font metrics as in paint; a change to the layout there has to reach
        // this check. The mouse position within the row does not matter.
        const OrderRowLook r = m_look(index.row());
        const QRectF textCol = textColumn(contentOf(option.rect, r), r);
        const QFontMetricsF fm(option.font);
        QStringList cut;
        if (fm.horizontalAdvance(r.counterparty) > textCol.width()) cut << r.counterparty;
        if (r.op && fm.horizontalAdvance(operatorText(r)) > kOperatorWidth) cut << operatorText(r);
        // Hides a tooltip left over from another row.
        if (cut.isEmpty()) {
            QToolTip::hideText();
            return false;
        }
        QToolTip::showText(event->globalPos(), cut.join(QLatin1Char('\n')), view->viewport(), option.rect);
        return true;
    }

  private:
    static constexpr qreal kOperatorWidth = 160;
    // The badge and tag column on the right, top-aligned.
    static constexpr qreal kSideColumn = 150;

    // The card's inside, past its border and padding and, while marking, its check box.
    static QRectF contentOf(const QRect& rowRect, const OrderRowLook& r) {
        // First the card's margin, then its padding. A row of 600 by 100 at the origin gives
        // content from (22, 12) to (578, 88); in marking mode the left edge moves to 48.
        QRectF content = QRectF(rowRect).adjusted(8, 4, -8, -4).adjusted(14, 8, -14, -8);
        if (r.markingMode) content.setLeft(content.left() + 26);
        return content;
    }
    // The texts' column: the card's inside less the badge and tag column on the right.
    static QRectF textColumn(const QRectF& content, const OrderRowLook& r) {
        // The 46 is kept free for the dots on every row; the side column is taken off only when
        // there is a tag to draw.
        const qreal side = (r.sale || r.purchase) ? kSideColumn : 0;
        return content.adjusted(0, 0, -side - 46, 0);
    }
    // The prefix is part of the measured text, so it counts towards kOperatorWidth both when
    // eliding and in the tooltip check.
    static QString operatorText(const OrderRowLook& r) {
        return r.op ? QStringLiteral("Op: ") + *r.op : QString();
    }

    // The card's rounded fill and border, drawn once per look and size: every row then copies
    // it, where filling and stroking the rounded shape row by row split each row's painting
    // over the painting threads and waited for them.
    const QPixmap& cardPicture(QSize size, const QColor& base, const QColor& fill, const QColor& border,
                               qreal width, qreal ratio) const {
        // Whatever changes the picture must be among these compared fields, or a row would get
        // another look's card. The returned reference holds only until the next call, which may
        // clear or grow the vector.
        for (const Card& c : m_cards)
            if (c.size == size && c.base == base && c.fill == fill && c.border == border &&
                c.width == width && c.ratio == ratio)
                return c.picture;
        // Sized in device pixels: 600 by 100 at ratio 1.5 becomes 900 by 150. Setting the ratio
        // lets the drawing below stay in logical units.
        QPixmap picture((QSizeF(size) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined; clearing it lets the list's background show around
        // the rounded corners.
        picture.fill(Qt::transparent);
        {
            // The inner block ends this painter before the pixmap is copied into the cache.
            QPainter q(&picture);
            q.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(8, 4, -8, -4), 10, 10);
            // The fill can be translucent, as the marking tint is, so the base goes under it;
            // otherwise the list's background would show through.
            q.fillPath(path, base);
            q.fillPath(path, fill);
            q.setPen(QPen(border, width));
            q.drawPath(path);
        }
        // A few looks (plain, hovered, marked) at the list's width; a new width starts again.
        if (m_cards.size() >= 8) m_cards.clear();
        m_cards.push_back(Card{size, base, fill, border, width, ratio, picture});
        return m_cards.back().picture;
    }

    struct Card {
        QSize size;
        QColor base;
        QColor fill;
        QColor border;
        qreal width = 0;
        qreal ratio = 1;
        QPixmap picture;
    };
    // Called without a check, so an empty function must not be passed in.
    std::function<OrderRowLook(int)> m_look;
    // Mutable because paint is const and still adds to the cache.
    mutable std::vector<Card> m_cards;
};

}  // namespace order_row_delegate_detail

// The parent owns the delegate; with a null parent the caller has to delete it.
QStyledItemDelegate* makeOrderRowDelegate(std::function<OrderRowLook(int)> look, QObject* parent) {
    return new order_row_delegate_detail::OrderRowDelegate(std::move(look), parent);
}

// The click area around the painted dots, as tall as the card. QRect::right() is left + width - 1,
// so a row 600 wide at 0 gives 599 - 50 = 549 and an area 32 wide, with the dots' centre at 566
// near its middle.
QRect orderRowMenuButtonRect(const QRect& rowRect) {
    return QRect(rowRect.right() - 8 - 14 - 28, rowRect.top() + 4, 32, rowRect.height() - 8);
}

}  // namespace vk
