/*
 * Draws one card for each line of a sale and turns clicks, keys and menu entries into the
 * callbacks the rows carry. Measuring, painting, hit tests and tooltips share layoutFor, and the
 * icons, the menu and the spoken description share actionsFor, so what is shown is what can be
 * pressed. Clicks, keys and menu entries reach onActionPressed by a queued call, because a
 * callback may replace the rows while the input is still being handled. setRows then keeps the
 * keyboard's place, picks the list or the empty card, and slides to the end when the count grew.
 */
#include "presentation/features/sales/widgets/lines_table.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace vk {

namespace lines_table_detail {

constexpr int kCardGap = 6;   // above and below each card
constexpr int kCardSide = 2;  // room for the border at the sides
// The space between a card's edge and its content. leastWidth adds the side padding back to the
// width of the figures, so it has to use the same value as layoutFor.
constexpr int kPadX = 14;
constexpr int kPadY = 10;
constexpr int kLineGap = 4;
constexpr int kTitlePx = 16;

// The list itself, with its pending layout done on demand before the slide to the end.
class LinesListView : public QListView {
  public:
    using QListView::QListView;
    // The call is protected in Qt's view, hence this subclass. Until it has run after a change,
    // row rectangles and the scroll bar's maximum may still be those of the old rows. LinesTable
    // casts m_list to this type, so the list must be created as one.
    void layoutNow() { executeDelayedItemsLayout(); }
};

// The rows' model, which also tells a screen reader what each row says and what it can do.
class LinesModel final : public RecordListModel<LineRowData> {
  public:
    using RecordListModel<LineRowData>::RecordListModel;
    // The model does not own the painter. While none is set, data() words its texts for the full
    // row.
    void setPainter(const LineRow* painter) { m_painter = painter; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::AccessibleTextRole || role == Qt::AccessibleDescriptionRole) {
            const LineRowData* row = recordAtIndex(index);
            // An index without a record gives an empty answer instead of reaching a row that is
            // not there.
            if (!row) return {};
            const bool single = m_painter && m_painter->singleLine();
            return role == Qt::AccessibleTextRole ? LineRow::accessibleText(*row, single)
                                                  : LineRow::accessibleDescription(*row, single);
        }
        return RecordListModel<LineRowData>::data(index, role);
    }

  private:
    const LineRow* m_painter = nullptr;
};

// The family comes from the view's font but the size is fixed in pixels; chipFont does the same,
// while semiBold keeps the base size.
QFont titleFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(kTitlePx);
    f.setBold(true);
    return f;
}

QFont chipFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    return f;
}

QFont semiBold(const QFont& base) {
    QFont f = base;
    f.setWeight(QFont::DemiBold);
    return f;
}

// Wraps the text in at most maxLines lines of the width; the last one ends with an ellipsis when
// text is left over.
QStringList wrapLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList out;
    // No lines come back for an empty text or for a box without width; layoutFor still reserves
    // the height of one line then.
    if (text.isEmpty() || width <= 0) return out;
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Remembers where the last kept line begins, so the ellipsis can be worked out from there to
    // the end of the text.
    int lastStart = 0;
    bool leftOver = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // Checked once another line is known to exist: with maxLines 2, a third line proves that
        // text is left over and is not kept itself.
        if (out.size() == maxLines) {
            leftOver = true;
            break;
        }
        lastStart = line.textStart();
        // A word longer than the whole width cannot break: it gives way with an ellipsis, its
        // whole text on the pointer, instead of running past its box.
        const QString piece = text.mid(line.textStart(), line.textLength()).trimmed();
        out << (fm.horizontalAdvance(piece) > width ? fm.elidedText(piece, Qt::ElideRight, width) : piece);
    }
    layout.endLayout();
    // The whole rest of the text is elided, not just the last line's share, so the line is filled
    // up to the width before the ellipsis. simplified() turns line breaks in that rest into
    // spaces.
    if (leftOver && !out.isEmpty())
        out.last() = fm.elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, width);
    return out;
}

// Takes the left, top and width from the rectangle but not its height: lines run on downwards, so
// the caller must have sized the box with linesHeight.
void drawLines(QPainter* p, const QStringList& lines, const QFont& font, const QRect& rect,
               Qt::Alignment align) {
    p->setFont(font);
    const QFontMetrics fm(font);
    int y = rect.top();
    for (const QString& line : lines) {
        p->drawText(QRect(rect.left(), y, rect.width(), fm.height()), align | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

int linesHeight(const QStringList& lines, const QFont& font) {
    if (lines.isEmpty()) return 0;
    const QFontMetrics fm(font);
    // The last line adds its height without the gap below it: three lines of height 20 and spacing
    // 24 take 20 + 2 x 24 = 68. drawLines steps by the same spacing.
    return fm.height() + (static_cast<int>(lines.size()) - 1) * fm.lineSpacing();
}

const QString kChipText = QStringLiteral("Em edição");

int chipWidth(const QFont& base) {
    // The 16 px are shared by both sides, as the text is centred: 8 px each.
    return QFontMetrics(chipFont(base)).horizontalAdvance(kChipText) + 16;
}

}  // namespace lines_table_detail

// The places of one row, in the coordinates of the rectangle given to layoutFor. A compact row
// leaves profit and total empty, and the chip has no size unless the row is being edited.
struct LineRow::Layout {
    QRect card;
    QRect title;
    QStringList titleLines;
    QRect chip;
    // In drawing order, with the places of empty slots included, so each user of this list has to
    // skip those itself.
    std::vector<std::pair<LineActionButton, QRect>> actions;
    QRect quantity;
    QStringList quantityLines;
    QRect profit;
    QString profitLine;
    QRect total;
    QString totalLine;
    // The card and the gaps above and below it, which is what sizeHint reports to the list.
    int height = 0;
};

// The view is the parent and also the source of the font, the theme and the width to measure with.
LineRow::LineRow(QListView* view) : QStyledItemDelegate(view), m_view(view) {}

bool LineRow::isEmptySlot(const LineActionButton& button) {
    // An item without photos keeps the photo button's place, so the icons of every row stand
    // in one column, but shows nothing there: a faint photo icon read as "this item has photos".
    return button.action == LineAction::viewPhotos && !button.enabled;
}

// The order here is the order of the icons, of the menu and of the spoken description. In the full
// row the two moves stay in place but disabled when they have no callback, which keeps the icons
// from shifting; photos, edit and tara are left out instead.
std::vector<LineActionButton> LineRow::actionsFor(const LineRowData& row, bool singleLine) {
    std::vector<LineActionButton> out;
    if (singleLine) {
        out.push_back({LineAction::viewPhotos, QStringLiteral("Ver imagens do item"), AppIcon::photoLibrary,
                       static_cast<bool>(row.onViewPhotos)});
        if (row.onEdit) out.push_back({LineAction::edit, QStringLiteral("Editar item"), AppIcon::edit, true});
        out.push_back({LineAction::remove, QStringLiteral("Excluir item"), AppIcon::remove, true});
        return out;
    }
    // The full row asks for both the flag and the callback, whereas the compact one above looks at
    // the callback alone.
    if (row.hasPhotos && row.onViewPhotos)
        out.push_back(
            {LineAction::viewPhotos, QStringLiteral("Ver fotos da pesagem"), AppIcon::photoCamera, true});
    if (row.onEdit) out.push_back({LineAction::edit, QStringLiteral("Editar item"), AppIcon::edit, true});
    if (row.onTara)
        out.push_back({LineAction::tara, QStringLiteral("Tara (descontar peso)"), AppIcon::scale, true});
    out.push_back({LineAction::moveUp, QStringLiteral("Mover para cima"), AppIcon::arrowUp,
                   static_cast<bool>(row.onMoveUp)});
    out.push_back({LineAction::moveDown, QStringLiteral("Mover para baixo"), AppIcon::arrowDown,
                   static_cast<bool>(row.onMoveDown)});
    out.push_back({LineAction::remove, QStringLiteral("Excluir item"), AppIcon::remove, true});
    return out;
}

LineRowTexts LineRow::textsFor(const LineRowData& row, bool singleLine) {
    LineRowTexts texts;
    // The quantity is all that is left when money is hidden. The empty total then makes
    // figuresWidth return 0, and the layout gives the quantity the whole width.
    texts.quantity = row.quantityText;
    // Money never shows in the compact row.
    if (singleLine || row.hideMoney) return texts;
    // accessibleText looks for this exact separator, with two spaces on each side, to have it read
    // as a plain x. Both places must change together.
    texts.quantity += QStringLiteral("  X  ") + row.unitPriceText;
    // The caption goes along with an amount and is not shown alone.
    if (!row.profitText.isEmpty()) texts.profit = row.profitCaption + row.profitText;
    texts.total = QStringLiteral("Total: ") + row.totalText;
    return texts;
}

// These names are text for tooltips and menus; the keys themselves are handled in
// LinesTable::eventFilter, and the two have to agree. An empty name means the action has no key of
// its own.
QString LineRow::keyNameFor(LineAction action) {
    switch (action) {
        case LineAction::edit:
            return QStringLiteral("Enter");
        case LineAction::remove:
            return QStringLiteral("Delete");
        case LineAction::moveUp:
            return QStringLiteral("Ctrl+Seta para cima");
        case LineAction::moveDown:
            return QStringLiteral("Ctrl+Seta para baixo");
        case LineAction::viewPhotos:
        case LineAction::tara:
            return {};
    }
    return {};
}

QString LineRow::accessibleText(const LineRowData& row, bool singleLine) {
    const LineRowTexts texts = textsFor(row, singleLine);
    QStringList parts{row.material};
    if (row.isBeingEdited) parts << lines_table_detail::kChipText;
    parts << QString(texts.quantity).replace(QStringLiteral("  X  "), QStringLiteral(" x "));
    for (const QString& text : {texts.profit, texts.total})
        if (!text.isEmpty()) parts << text;
    // An empty material or quantity would leave a stray comma in the spoken text.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString LineRow::accessibleDescription(const LineRowData& row, bool singleLine) {
    QStringList actions;
    for (const LineActionButton& b : actionsFor(row, singleLine)) {
        // A screen reader hears what can be done now: a first line without a move up does not
        // mention it.
        if (!b.enabled || isEmptySlot(b)) continue;
        const QString key = keyNameFor(b.action);
        actions << (key.isEmpty() ? b.toolTip : b.toolTip + QStringLiteral(" (") + key + QLatin1Char(')'));
    }
    return QStringLiteral("Ações: ") + actions.join(QStringLiteral("; ")) +
           QStringLiteral(". Shift+F10 abre o menu de ações.");
}

int LineRow::figuresWidth(const LineRowTexts& texts, const QFont& base) {
    // textsFor fills the profit only together with the total, so no total means no figures at all.
    if (texts.total.isEmpty()) return 0;
    const int profit = texts.profit.isEmpty() ? 0 : QFontMetrics(base).horizontalAdvance(texts.profit);
    // A couple of pixels spare: the advance is rounded and must never elide a text that fits.
    return std::max(profit, QFontMetrics(lines_table_detail::semiBold(base)).horizontalAdvance(texts.total)) +
           2;
}

int LineRow::leastWidth(const LineRowData& row) const {
    using namespace lines_table_detail;
    // A compact row shows no money, so nothing in it asks for more width than the list has.
    if (m_singleLine) return 0;
    // Figures of 150 px need 150 + 28 for the padding + 4 for the borders = 182 px.
    return figuresWidth(textsFor(row, false), m_view->font()) + 2 * kPadX + 2 * kCardSide;
}

// The height of rowRect is not read, since the height is a result: sizeHint can pass 0 and take it
// from the layout. The card's own height is filled in at the end.
LineRow::Layout LineRow::layoutFor(const QRect& rowRect, const LineRowData& row) const {
    using namespace lines_table_detail;
    Layout l;
    const QFont base = m_view->font();
    const QFont title = titleFont(base);
    const QFont strong = semiBold(base);
    const QFontMetrics fm(base);
    l.card = QRect(rowRect.left() + kCardSide, rowRect.top() + kCardGap, rowRect.width() - 2 * kCardSide, 0);
    const QRect inner(l.card.left() + kPadX, l.card.top() + kPadY, l.card.width() - 2 * kPadX, 0);
    const std::vector<LineActionButton> buttons = actionsFor(row, m_singleLine);
    // Spacing stands between icons and not after the last: three icons take three sizes and two
    // spacings.
    const int actionsWidth = static_cast<int>(buttons.size()) * (kActionSize + kActionSpacing) -
                             (buttons.empty() ? 0 : kActionSpacing);
    // The chip's room and an 8 px gap are taken from the title beforehand, so the name wraps
    // before it reaches the chip.
    const int chipW = row.isBeingEdited ? chipWidth(base) + 8 : 0;
    int contentHeight = 0;

    if (m_singleLine) {
        // Material 55 parts, quantity 20, actions 25.
        const int titleW = inner.width() * 55 / 100;
        // The divisions round down and the actions get what is left, so the three parts add up to
        // the card: 402 px split into 221, 80 and 101.
        const int quantityW = inner.width() * 20 / 100;
        const int actionsW = inner.width() - titleW - quantityW;
        l.titleLines = wrapLines(row.material, title, titleW - chipW, 2);
        // A row without a material still gets the height of one title line.
        const int titleH = std::max(linesHeight(l.titleLines, title), QFontMetrics(title).height());
        // The taller of name and icons sets the row's height; the other is centred in it.
        const int rowH = std::max(titleH, kActionSize);
        l.title = QRect(inner.left(), inner.top() + (rowH - titleH) / 2, titleW - chipW, titleH);
        l.quantity = QRect(inner.left() + titleW, inner.top(), quantityW, rowH);
        l.quantityLines =
            QStringList{QFontMetrics(strong).elidedText(row.quantityText, Qt::ElideRight, quantityW)};
        // The icons stand at the right end of their part. If they are wider than it, they start at
        // its left edge instead of lying over the quantity.
        int x = inner.left() + titleW + quantityW + std::max(0, actionsW - actionsWidth);
        for (const LineActionButton& b : buttons) {
            l.actions.emplace_back(
                b, QRect(x, inner.top() + (rowH - kActionSize) / 2, kActionSize, kActionSize));
            x += kActionSize + kActionSpacing;
        }
        contentHeight = rowH;
    } else {
        // With 300 px inside the card and 180 px of icons, the name gets 300 - 180 - 8 = 112 px.
        // The floor of 40 keeps the width positive for wrapLines when the icons fill the card.
        const int titleW = std::max(40, inner.width() - actionsWidth - 8 - chipW);
        l.titleLines = wrapLines(row.material, title, titleW, 2);
        const int titleH = std::max(linesHeight(l.titleLines, title), QFontMetrics(title).height());
        const int firstH = std::max(titleH, kActionSize);
        l.title = QRect(inner.left(), inner.top() + (firstH - titleH) / 2, titleW, titleH);
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the edge
        // from which the icons are measured back.
        int x = inner.right() + 1 - actionsWidth;
        for (const LineActionButton& b : buttons) {
            l.actions.emplace_back(
                b, QRect(x, inner.top() + (firstH - kActionSize) / 2, kActionSize, kActionSize));
            x += kActionSize + kActionSpacing;
        }

        const int secondTop = inner.top() + firstH + kLineGap;
        const LineRowTexts texts = textsFor(row, false);
        const int figuresW = figuresWidth(texts, base);
        // The figures stand beside the quantity while half the card holds them; on a narrow card
        // they go under it, on lines as wide as the card, so a total is never cut short.
        const bool under = figuresW > inner.width() / 2;
        // On a card narrower than its figures the box stops at the card's width, and paint may
        // then have to shorten the text.
        const int rightW = std::min(figuresW, inner.width());
        // With 300 px inside, figures of 120 fit in half and leave 300 - 120 - 12 = 168 for the
        // quantity. Figures of 180 do not fit, so they go under and the quantity gets all 300, as
        // it does when there are no figures.
        const int leftW = under || rightW == 0 ? inner.width() : std::max(40, inner.width() - rightW - 12);
        l.quantityLines = wrapLines(texts.quantity, base, leftW, 2);
        const int leftH = std::max(linesHeight(l.quantityLines, base), fm.height());
        l.quantity = QRect(inner.left(), secondTop, leftW, leftH);
        const int figuresTop = under ? secondTop + leftH + kLineGap : secondTop;
        int rightH = 0;
        if (!texts.total.isEmpty()) {
            if (!texts.profit.isEmpty()) {
                l.profitLine = texts.profit;
                // The total starts this far below the profit, or at the very top when there is no
                // profit.
                rightH = fm.height() + kLineGap;
            }
            l.totalLine = texts.total;
            l.profit = QRect(inner.right() + 1 - rightW, figuresTop, rightW, fm.height());
            l.total =
                QRect(inner.right() + 1 - rightW, figuresTop + rightH, rightW, QFontMetrics(strong).height());
            rightH += QFontMetrics(strong).height();
        }
        // Side by side, the taller column counts; stacked, both do. With a first line of 32, a
        // quantity of 18 and figures of 40, the content is 32 + 4 + 40 = 76 or 32 + 4 + 18 + 4 +
        // 40 = 98.
        contentHeight = firstH + kLineGap + (under ? leftH + kLineGap + rightH : std::max(leftH, rightH));
    }
    if (row.isBeingEdited) {
        const QFontMetrics titleMetrics(title);
        // Despite its name this ends up as the width of the widest title line, so the chip clears
        // both lines of a wrapped name.
        int lastWidth = 0;
        for (const QString& line : l.titleLines)
            lastWidth = std::max(lastWidth, titleMetrics.horizontalAdvance(line));
        // Held to the title's box, the chip starts at most 8 px past it, in the room set aside by
        // chipW.
        lastWidth = std::min(lastWidth, l.title.width());
        l.chip = QRect(l.title.left() + lastWidth + 8, l.title.top() + (titleMetrics.height() - 22) / 2,
                       chipWidth(base), 22);
    }
    // Set last, as the height depends on how the texts wrapped.
    l.card.setHeight(contentHeight + 2 * kPadY);
    l.height = l.card.height() + 2 * kCardGap;
    return l;
}

// Gives null for a model of another kind or an index without a record. Callers have to check, as
// the delegate's Qt entry points do.
const LineRowData* LineRow::rowAt(const QModelIndex& index) const {
    const auto* model = dynamic_cast<const RecordListModel<LineRowData>*>(index.model());
    return model ? model->recordAtIndex(index) : nullptr;
}

QPixmap LineRow::iconPixmap(AppIcon icon, const QColor& color) const {
    // The colour is written with its alpha, so a faded icon and a full one are cached apart, and a
    // new theme's colours simply make new entries. The colour name starts with #, which keeps the
    // number from running into it.
    const QString key = QString::number(static_cast<int>(icon)) + color.name(QColor::HexArgb);
    auto it = m_icons.find(key);
    if (it == m_icons.end()) it = m_icons.insert(key, appIconPixmap(icon, color, 18, 2.0));
    return *it;
}

QSize LineRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LineRowData* row = rowAt(index);
    if (!row) return QStyledItemDelegate::sizeHint(option, index);
    const int width = m_view->viewport()->width();
    // A control character between the texts keeps "ab" + "c" and "a" + "bc" from giving the same
    // key.
    const QChar sep(0x1f);
    // The key has to hold whatever the row contributes to the height: the width, the texts and the
    // flags that add or remove icons. A new field that changes the layout must join it, or a row
    // would reuse a height measured for other content. The font is not in it, which is why
    // changeEvent clears the cache.
    const QString key =
        QString::number(width) + sep + row->material + sep + row->quantityText + sep + row->unitPriceText +
        sep + row->totalText + sep + row->profitCaption + row->profitText + sep +
        QString::number(int(row->isBeingEdited) | int(row->hideMoney) << 1 |
                        int(row->hasPhotos && row->onViewPhotos) << 2 | int(bool(row->onEdit)) << 3 |
                        int(bool(row->onTara)) << 4 | int(bool(row->onViewPhotos)) << 5);
    // As wide as the list, or as the figures need when the list is narrower: a total is never
    // cut short unseen.
    const int least = std::max(width, leastWidth(*row));
    auto it = m_heights.constFind(key);
    if (it != m_heights.constEnd()) return {least, *it};
    // Every new width or text adds an entry, so resizing a long list keeps filling the cache.
    // Dropping it whole costs no more than measuring the rows again.
    if (m_heights.size() > 20000) m_heights.clear();
    // The position does not matter for measuring, so the row is laid out at the origin.
    const int height = layoutFor(QRect(0, 0, width, 0), *row).height;
    m_heights.insert(key, height);
    return {least, height};
}

void LineRow::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    using namespace lines_table_detail;
    const LineRowData* row = rowAt(index);
    if (!row) return;
    const ResolvedTheme theme = themeOf(m_view);
    const AppColorScheme& c = theme.colors;
    // The same function as in the hit tests, called with the row's real rectangle, so icons are
    // pressed where they are drawn.
    const Layout l = layoutFor(option.rect, *row);
    const QFont base = m_view->font();

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Half the width of the 0.8 border, so that the stroke stays within the card's rectangle.
    card.addRoundedRect(QRectF(l.card).adjusted(0.4, 0.4, -0.4, -0.4), 12, 12);
    p->fillPath(card, theme.components.card.isValid() ? theme.components.card : c.surface);
    p->setPen(QPen(
        withOpacity(theme.components.divider.isValid() ? theme.components.divider : c.outlineVariant, 0.45),
        0.8));
    p->drawPath(card);
    // The row the keyboard stands on.
    if (option.state & QStyle::State_HasFocus) {
        const QColor fill = theme.components.card.isValid() ? theme.components.card : c.surface;
        p->setPen(QPen(focusRingColor(m_view->palette().color(QPalette::Window), fill), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(l.card).adjusted(1, 1, -1, -1), 11, 11);
    }

    p->setPen(c.onSurface);
    drawLines(p, l.titleLines, titleFont(base), l.title, Qt::AlignLeft);

    if (row->isBeingEdited) {
        QPainterPath chip;
        chip.addRoundedRect(QRectF(l.chip), 8, 8);
        p->fillPath(chip, c.primaryContainer);
        p->setPen(c.onPrimaryContainer);
        p->setFont(chipFont(base));
        p->drawText(l.chip, Qt::AlignCenter, kChipText);
    }

    for (const auto& [button, rect] : l.actions) {
        // The place was counted in the layout, so leaving it blank does not move the other icons.
        if (isEmptySlot(button)) continue;
        QColor colour = button.action == LineAction::remove ? c.error : c.onSurfaceVariant;
        // Comes after the choice of colour, so a disabled icon is faded whatever its action is.
        if (!button.enabled) colour = withOpacity(c.onSurface, 0.38);
        const QPixmap pm = iconPixmap(button.icon, colour);
        // The pixmap may hold more pixels than it covers on screen; centring needs the size it
        // covers.
        const QSize size = pm.deviceIndependentSize().toSize();
        p->drawPixmap(rect.left() + (rect.width() - size.width()) / 2,
                      rect.top() + (rect.height() - size.height()) / 2, pm);
    }

    // The compact quantity is one line, and drawLines starts at the top of its box, so the box is
    // moved down to centre it: with a row of 32 and a font height of 18, by 7 px.
    if (m_singleLine) {
        p->setPen(c.onSurface);
        drawLines(p, l.quantityLines, semiBold(base),
                  QRect(l.quantity.left(),
                        l.quantity.top() + (l.quantity.height() - QFontMetrics(base).height()) / 2,
                        l.quantity.width(), l.quantity.height()),
                  Qt::AlignRight);
    } else {
        p->setPen(c.onSurfaceVariant);
        drawLines(p, l.quantityLines, base, l.quantity, Qt::AlignLeft);
        p->setPen(c.onSurface);
        // Shortened from the left if at all, so the amount at the end of the text stays readable.
        // The total is treated likewise.
        if (!l.profitLine.isEmpty())
            drawLines(p, {QFontMetrics(base).elidedText(l.profitLine, Qt::ElideLeft, l.profit.width())}, base,
                      l.profit, Qt::AlignRight);
        if (!l.totalLine.isEmpty())
            drawLines(p,
                      {QFontMetrics(semiBold(base)).elidedText(l.totalLine, Qt::ElideLeft, l.total.width())},
                      semiBold(base), l.total, Qt::AlignRight);
    }
    p->restore();
}

// The rectangle is empty when the row has no such icon. An empty photo slot still has its place
// and gives it.
QRect LineRow::actionRect(const QRect& rowRect, const LineRowData& row, LineAction action) const {
    const Layout l = layoutFor(rowRect, row);
    for (const auto& [button, rect] : l.actions)
        if (button.action == action) return rect;
    return {};
}

bool LineRow::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                          const QModelIndex& index) {
    // Keys, moves and other events keep the base class's handling.
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress &&
        event->type() != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const LineRowData* row = rowAt(index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Other mouse buttons are left to the view, whose context menu request opens the action menu.
    if (!row || mouse->button() != Qt::LeftButton) return false;
    const Layout l = layoutFor(option.rect, *row);
    for (const auto& [button, rect] : l.actions) {
        if (!rect.contains(mouse->position().toPoint())) continue;
        // The release is what fires; a press or double click on an icon is taken up without
        // effect. A disabled icon swallows the click as well.
        if (button.enabled && event->type() == QEvent::MouseButtonRelease)
            Q_EMIT actionPressed(index.row(), button.action);
        return true;  // a press on an icon never selects the row
    }
    return false;
}

bool LineRow::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                        const QModelIndex& index) {
    // rowAt may give null, and the event then falls through to the base class.
    const LineRowData* row = rowAt(index);
    if (row && event->type() == QEvent::ToolTip) {
        const Layout l = layoutFor(option.rect, *row);
        for (const auto& [button, rect] : l.actions) {
            // A disabled icon still explains itself on the pointer; an empty slot does not, as
            // nothing is drawn there.
            if (!rect.contains(event->pos()) || isEmptySlot(button)) continue;
            QToolTip::showText(event->globalPos(), button.toolTip, view->viewport(), rect);
            return true;
        }
        // A material's name cut short at the end of its lines shows whole on the pointer.
        const QChar ellipsis(0x2026);
        // Wrapping marks a shortened name by the ellipsis at its end. A material whose own name
        // ends in one is left out, since that mark would prove nothing.
        if (l.title.contains(event->pos()) && !l.titleLines.isEmpty() &&
            l.titleLines.last().endsWith(ellipsis) && !row->material.endsWith(ellipsis)) {
            QToolTip::showText(event->globalPos(), row->material, view->viewport(), l.title);
            return true;
        }
        // The pointer is over neither an icon nor a shortened name, so a tip left from before is
        // taken away.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

OwnedTask<bool> LineRow::confirmAction(QWidget* context, QString title, QString message,
                                       QString confirmLabel) {
    // The look of the dialog follows from the button's wording: "Excluir" counts as destructive
    // and "Editar" does not. Changing a label can therefore change the dialog as well.
    const bool destructive = confirmLabel.toLower().contains(QStringLiteral("excluir"));
    const QString cancel = QStringLiteral("Cancelar");
    const bool yes =
        co_await showConfirmActionDialog(context, title, message, confirmLabel, cancel, destructive);
    co_return yes;
}

LinesTable::LinesTable(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("linesTable"));
    // Kept under its own type until the painter exists, because setPainter belongs to this
    // subclass.
    auto* model = new lines_table_detail::LinesModel(
        std::vector<RecordColumn<LineRowData>>{RecordColumn<LineRowData>::text(
            QStringLiteral("Material"), [](const LineRowData& r) { return r.material; })},
        this);
    m_model = model;

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_emptyCard = new QFrame(this);
    m_emptyCard->setObjectName(QStringLiteral("linesTableEmpty"));
    // The cart's own card frames the message: a frame of its own drew a second box inside it.
    m_emptyCard->setFrameShape(QFrame::NoFrame);
    auto* emptyLayout = new QVBoxLayout(m_emptyCard);
    emptyLayout->setContentsMargins(24, 24, 24, 24);
    m_emptyLabel = new QLabel(m_emptyCard);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    // The label spans the card and centres its own text: aligned in the layout, a wrapping
    // label is laid out at its narrow hint and breaks a one-line text into short lines.
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(m_emptyLabel);
    emptyLayout->addStretch(1);
    m_stack->addWidget(m_emptyCard);

    auto* list = new lines_table_detail::LinesListView(this);
    m_list = list;
    m_list->setObjectName(QStringLiteral("linesTableList"));
    m_list->setModel(m_model);
    m_list->setFrameShape(QFrame::NoFrame);
    // The current row is enough for the keyboard and the focus ring, so no row is ever selected.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cards are tall and differ in height. Pixel steps also make the scroll bar's values pixels,
    // which stepScroll needs for an even slide.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A row's height depends on the width, so the rows must be laid out anew when the list is
    // resized.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    // The style rule selects the list by its object name, which is set above.
    paintListFrame();
    m_list->setAccessibleName(QStringLiteral("Itens"));
    m_list->setAccessibleDescription(
        QStringLiteral("As setas escolhem o item. Enter edita, Delete exclui, Ctrl+Seta para cima e "
                       "Ctrl+Seta para baixo movem, Shift+F10 abre o menu de ações."));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_list->indexAt(pos);
        // A request on the empty space below the rows opens nothing.
        if (index.isValid()) openActionMenu(index.row(), pos);
    });
    // The filter sees keys before the list does, so Enter, Delete and Ctrl with an arrow can be
    // taken over.
    m_list->installEventFilter(this);
    m_rowPainter = new LineRow(m_list);
    // From here on the spoken texts follow the painter's compact or full mode.
    model->setPainter(m_rowPainter);
    m_list->setItemDelegate(m_rowPainter);
    connect(m_rowPainter, &LineRow::actionPressed, this, [this](int row, LineAction action) {
        // The tab's action may rebuild the rows; let the click finish first.
        QMetaObject::invokeMethod(
            this, [this, row, action] { onActionPressed(row, action); }, Qt::QueuedConnection);
    });
    m_stack->addWidget(m_list);
    // The empty card stands until setRows brings a line.
    m_stack->setCurrentWidget(m_emptyCard);
}

LinesTable::~LinesTable() {
    // The scheduled callback captures this table, so it must not remain pending once the table is
    // gone. Zero means that none is scheduled.
    if (m_frameTimer) Clock::instance().cancel(m_frameTimer);
}

void LinesTable::setEmptyMessage(const QString& message) {
    m_emptyLabel->setText(message);
}

QString LinesTable::emptyMessage() const {
    return m_emptyLabel->text();
}

void LinesTable::setSingleLineRows(bool singleLine) {
    if (m_rowPainter->singleLine() == singleLine) return;
    m_rowPainter->setSingleLine(singleLine);
    // Switching the mode changes the heights, so the view has to ask for the size hints again.
    m_list->doItemsLayout();
}

void LinesTable::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Scaled fonts or a new look: the rows are measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Cleared before the layout below, which would otherwise be given heights measured with
        // the old font.
        m_rowPainter->clearMeasures();
        m_list->doItemsLayout();
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) paintListFrame();
}

void LinesTable::paintListFrame() {
    // The keys move among the rows inside the list: a ring round it says the list has them,
    // chosen against the card it lies on. The transparent edge keeps the rows still.
    const QString sheet =
        QStringLiteral(
            "QListView#linesTableList { background: transparent; border: 2px solid transparent; "
            "border-radius: 8px; }") +
        focusRingRule(QStringLiteral("QListView#linesTableList"), themeOf(this).components.card);
    // Setting a style sheet makes Qt restyle the list, so an unchanged one is not set again.
    if (m_list->styleSheet() != sheet) m_list->setStyleSheet(sheet);
}

QSize LinesTable::minimumSizeHint() const {
    QSize hint = QWidget::minimumSizeHint();
    // A whole line in view at least, the material's name with it: squeezed on a small screen at
    // a large scale, a sliver of the first line told nothing.
    if (showsList() && m_model->rowCount() > 0)
        hint.setHeight(std::max(hint.height(), m_list->sizeHintForRow(0) + 2 * m_list->frameWidth()));
    return hint;
}

bool LinesTable::showsList() const {
    return m_stack->currentWidget() == m_list;
}

void LinesTable::setRows(std::vector<LineRowData> rows) {
    const std::size_t count = rows.size();
    // Growth is judged by the count alone: going from 3 to 4 lines slides to the end, while 4
    // lines replaced by 4 others stay where they are.
    const bool grew = count > m_previousCount;
    m_previousCount = count;
    // The keyboard's row survives the rebuild: the same line where it still is (a moved line
    // is followed), else the row in its place.
    const QModelIndex current = m_list->currentIndex();
    std::optional<QString> currentKey;
    // The key is copied out before setRecords discards the old rows. Afterwards just the row
    // number of the old index is used.
    if (current.isValid()) currentKey = m_model->recordAt(current.row()).rowKey;
    m_model->setRecords(std::move(rows));
    if (current.isValid() && count > 0) {
        int row =
            currentKey ? m_model->findRow([&](const LineRowData& r) { return r.rowKey == currentKey; }) : -1;
        // The line is gone, so its place is kept or, failing that, the last row: from row 4 with 3
        // lines left, row 2 becomes current.
        if (row < 0) row = std::min(current.row(), static_cast<int>(count) - 1);
        // Restored quietly: the list scrolls only for the keyboard's own moves.
        const bool autoScroll = m_list->hasAutoScroll();
        m_list->setAutoScroll(false);
        m_list->setCurrentIndex(m_model->index(row, 0));
        m_list->setAutoScroll(autoScroll);
        // With the keyboard in the list its row must not end up out of view; otherwise the scroll
        // position is left alone.
        if (m_list->hasFocus()) m_list->scrollTo(m_list->currentIndex());
    }
    m_stack->setCurrentWidget(count == 0 ? static_cast<QWidget*>(m_emptyCard) : m_list);
    // The least height depends on which page shows and on the first line, and both may just have
    // changed.
    updateGeometry();
    if (grew && count > 0) scrollToEndAfterFrame();
}

QRect LinesTable::actionRect(int row, LineAction action) const {
    if (row < 0 || row >= m_model->rowCount()) return {};
    // visualRect answers from the last layout done, so a pending one has to run first. The result
    // is in the viewport's coordinates.
    static_cast<lines_table_detail::LinesListView*>(m_list)->layoutNow();
    const QRect rowRect = m_list->visualRect(m_model->index(row, 0));
    return m_rowPainter->actionRect(rowRect, m_model->recordAt(row), action);
}

bool LinesTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_list) return QWidget::eventFilter(watched, event);
    // Narrower, a line wraps taller: the least height the cart asks for follows.
    if (event->type() == QEvent::Resize && m_model->rowCount() > 0) {
        const int line = m_list->sizeHintForRow(0);
        // Asking for new geometry on each resize would make the parent lay itself out again and
        // again; the height is compared so that it happens on a real change.
        if (line != m_firstLineHeight) {
            m_firstLineHeight = line;
            updateGeometry();
        }
    }
    // Arriving by Tab puts the keyboard on the first row at once. A mouse click picks its own row
    // and is left out.
    if (event->type() == QEvent::FocusIn && !m_list->currentIndex().isValid() && m_model->rowCount() > 0 &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
        m_list->setCurrentIndex(m_model->index(0, 0));
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = m_list->currentIndex().row();
    // Without a current row the number is -1, and the key goes on to the list.
    if (row < 0 || row >= m_model->rowCount()) return QWidget::eventFilter(watched, event);
    // The Enter of the number pad carries this modifier and would otherwise fail the test for no
    // modifiers.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // A row that cannot be edited offers its other actions instead.
        if (!runFromKeyboard(row, LineAction::edit)) openActionMenu(row, {});
        return true;
    }
    if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        // The key is taken even if the action is not on offer, so the list does not interpret it
        // in its own way.
        runFromKeyboard(row, LineAction::remove);
        return true;
    }
    // At the first or last line, where the move has no callback, the key is still taken, so the
    // current row does not move instead of the line.
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && mods == Qt::ControlModifier) {
        runFromKeyboard(row, key->key() == Qt::Key_Up ? LineAction::moveUp : LineAction::moveDown);
        return true;
    }
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        // The null point tells openActionMenu to find a place by itself.
        openActionMenu(row, {});
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QMenu* LinesTable::actionMenu() const {
    return m_menu;
}

// Looks the action up in the same list the icons come from, so a key cannot do what the row does
// not offer. True means that the action was queued, not that it has run.
bool LinesTable::runFromKeyboard(int row, LineAction action) {
    for (const LineActionButton& b :
         LineRow::actionsFor(m_model->recordAt(row), m_rowPainter->singleLine())) {
        if (b.action != action || !b.enabled || LineRow::isEmptySlot(b)) continue;
        // As a click: the action may rebuild the rows, so it runs once the key is handled.
        QMetaObject::invokeMethod(
            this, [this, row, action] { onActionPressed(row, action); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

void LinesTable::openActionMenu(int row, const QPoint& viewportPos) {
    // One menu at a time: an open one is closed before another takes its place.
    if (m_menu) m_menu->close();
    const LineRowData& data = m_model->recordAt(row);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("linesTableActions"));
    // The menu deletes itself on closing, as nothing waits here for its end.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Ações do item ") + data.material);
    QPoint at = viewportPos;
    for (const LineActionButton& b : LineRow::actionsFor(data, m_rowPainter->singleLine())) {
        if (LineRow::isEmptySlot(b)) continue;
        const QString key = LineRow::keyNameFor(b.action);
        // QMenu shows what follows a tab in its shortcut column. This is display text and
        // registers no shortcut.
        QAction* entry = menu->addAction(key.isEmpty() ? b.toolTip : b.toolTip + QLatin1Char('\t') + key);
        entry->setEnabled(b.enabled);
        const LineAction action = b.action;
        connect(entry, &QAction::triggered, this, [this, row, action] {
            QMetaObject::invokeMethod(
                this, [this, row, action] { onActionPressed(row, action); }, Qt::QueuedConnection);
        });
        // From the keyboard the menu opens under the row's first icon.
        if (at.isNull()) at = actionRect(row, b.action).bottomLeft();
    }
    // Reached when neither the pointer nor an icon gave a place.
    if (at.isNull()) at = m_list->visualRect(m_model->index(row, 0)).center();
    m_menu = menu;
    // popup() returns at once, and the choice arrives later through the triggered signals.
    menu->popup(m_list->viewport()->mapToGlobal(at));
}

// The one place where an action meets its callback. Photos, tara and the moves run at once, while
// edit and remove ask first.
void LinesTable::onActionPressed(int row, LineAction action) {
    // The call was queued, so the rows may have changed since; a number out of range is dropped.
    if (row < 0 || row >= m_model->rowCount()) return;
    const LineRowData& data = m_model->recordAt(row);
    switch (action) {
        case LineAction::viewPhotos:
            // Calling an empty std::function throws, so each callback is tested first.
            if (data.onViewPhotos) data.onViewPhotos();
            return;
        case LineAction::tara:
            if (data.onTara) data.onTara();
            return;
        case LineAction::moveUp:
            if (data.onMoveUp) data.onMoveUp();
            return;
        case LineAction::moveDown:
            if (data.onMoveDown) data.onMoveDown();
            return;
        case LineAction::edit: {
            if (!data.onEdit) return;
            // The rows may be rebuilt while the question is open; the pressed line's own
            // action is kept.
            const std::function<void()> edit = data.onEdit;
            spawn(
                this,
                LineRow::confirmAction(this, QStringLiteral("Confirmar edicao"),
                                       QStringLiteral("Deseja editar este item?"), QStringLiteral("Editar")),
                [edit](bool yes) {
                    if (yes) edit();
                });
            return;
        }
        case LineAction::remove: {
            if (!data.onRemove) return;
            // Copied for the same reason as the edit callback: data refers to the model's row,
            // which may be replaced before the user answers.
            const std::function<void()> remove = data.onRemove;
            spawn(this,
                  LineRow::confirmAction(this, QStringLiteral("Confirmar exclusao"),
                                         QStringLiteral("Deseja excluir este item?"),
                                         QStringLiteral("Excluir")),
                  [remove](bool yes) {
                      if (yes) remove();
                  });
            return;
        }
    }
}

void LinesTable::scrollToEndAfterFrame() {
    // Several calls of setRows in quick succession leave one slide, the last one asked for.
    if (m_frameTimer) Clock::instance().cancel(m_frameTimer);
    m_frameTimer = Clock::instance().schedule(0, this, [this] {
        // Cleared first, because this timer has fired and is no longer there to be cancelled.
        m_frameTimer = 0;
        // The maximum is read next and would be too small if the new rows were not laid out yet.
        static_cast<lines_table_detail::LinesListView*>(m_list)->layoutNow();
        QScrollBar* bar = m_list->verticalScrollBar();
        // All the rows fit, so there is nothing to slide.
        if (bar->maximum() <= 0) return;
        m_scrollFrom = bar->value();
        m_scrollStartMs = Clock::instance().monotonicMs();
        // A step every 16 ms comes to about 60 a second.
        m_scrollTicker.start(Clock::instance(), 16, [this] { stepScroll(); });
    });
}

void LinesTable::stepScroll() {
    QScrollBar* bar = m_list->verticalScrollBar();
    // Progress follows the clock and not the number of steps, so late ticks make the slide coarser
    // but not longer.
    const qint64 elapsed = Clock::instance().monotonicMs() - m_scrollStartMs;
    const double t = std::clamp(static_cast<double>(elapsed) / kScrollToEndMs, 0.0, 1.0);
    static const QEasingCurve easeOut(QEasingCurve::OutCubic);
    // Read at every step, so the slide still ends at the bottom if the list grows or is resized on
    // the way.
    const int target = bar->maximum();
    // The curve starts fast and slows down: halfway in time it has covered 0.875 of the way, so
    // from 100 towards 500 the bar stands at 450.
    bar->setValue(m_scrollFrom +
                  static_cast<int>(std::lround((target - m_scrollFrom) * easeOut.valueForProgress(t))));
    // At 1.0 the bar has been set to its maximum, and the ticker has no more to do.
    if (t >= 1.0) m_scrollTicker.stop();
}

}  // namespace vk
