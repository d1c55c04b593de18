/*
 * Draws what the stock audit tab and a material's movement history share: kind chips and badges,
 * which are widgets, and the rows of two lists, which delegates paint. Chips and badges take their
 * colours once, when they are built, while the delegates ask for the theme at every paint. A
 * delegate reads its record through the model it was given, and its sizeHint() and paint() must
 * agree on line counts, paddings and gaps. Accent colours are made readable against the surface
 * before they colour text or icons; fills use the raw colour at a low opacity.
 */
#include "presentation/features/inventory/widgets/inventory_audit_parts.h"

#include "core/models/record_list_model.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace vk {

namespace audit_parts {

AppIcon kindIcon(AuditMovementKind kind) {
    switch (kind) {
        case AuditMovementKind::todos:
            return AppIcon::list;
        case AuditMovementKind::compra:
            return AppIcon::shoppingCart;
        case AuditMovementKind::venda:
            return AppIcon::pointOfSale;
        case AuditMovementKind::ajusteEntrada:
            return AppIcon::trendingUp;
        case AuditMovementKind::ajusteSaida:
            return AppIcon::trendingDown;
        case AuditMovementKind::outro:
            return AppIcon::swapHoriz;
    }
    // Reached by a value outside the enumerators, such as one cast from an int. The switch has no
    // default, so a compiler can warn when a new kind lacks an icon.
    return AppIcon::list;
}

// Uses the theme of the given widget, so one colour can come back in different shades under
// different looks. 4.5 is the contrast ratio asked for, the usual minimum for normal-size text.
QColor onSurface(const QColor& color, const QWidget* context) {
    const ResolvedTheme theme = themeOf(context);
    return readableOn(color, theme.colors.surface, 4.5);
}

// The parent must not be null, since its palette gives the window colour for the focus ring. The
// kind is kept as an int in the auditKind property, which InventoryAuditTab::refresh() reads back
// to decide whether the chip is checked. The chip filters nothing itself; its creator connects
// clicked().
QPushButton* kindChip(AuditMovementKind kind, QWidget* parent) {
    const QColor colour = AuditMovementKindUi::color(kind);
    const QColor ink = onSurface(colour, parent);
    auto* chip = new QPushButton(AuditMovementKindUi::label(kind), parent);
    chip->setObjectName(QStringLiteral("auditKindChip"));
    chip->setProperty("vkChip", true);
    chip->setProperty("auditKind", static_cast<int>(kind));
    chip->setCheckable(true);
    chip->setAutoDefault(false);
    chip->setIcon(appIcon(kindIcon(kind), ink, 16));
    chip->setIconSize(QSize(16, 16));
    chip->setAccessibleName(AuditMovementKindUi::label(kind));
    // Style sheets take the alpha of rgba() as 0 to 255, so 0.22 is written as 56. Each arg()
    // fills the lowest marker left, so the order of the calls must follow %1 to %5.
    QColor fill = colour;
    fill.setAlphaF(0.22f);
    chip->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: rgba(%1, %2, %3, %4); "
                                       "border: 1px solid %5; }")
                            .arg(fill.red())
                            .arg(fill.green())
                            .arg(fill.blue())
                            .arg(fill.alpha())
                            .arg(ink.name()) +
                        focusRingRule(QStringLiteral("QPushButton"),
                                      parent->palette().color(QPalette::Window),
                                      blendOver(fill, parent->palette().color(QPalette::Window))));
    return chip;
}

QFrame* buildAuditBadge(const QColor& color, AppIcon icon, const QString& label, const QString& value,
                        const QString& objectName, QWidget* parent) {
    const ResolvedTheme theme = themeOf(parent);
    const QColor ink = readableOn(color, theme.colors.surface, 4.5);
    auto* pill = new QFrame(parent);
    pill->setObjectName(objectName);
    QColor fill = color;
    fill.setAlphaF(0.12f);
    QColor edge = color;
    edge.setAlphaF(0.35f);
    // Tied to the object name because QLabel is itself a QFrame: a bare QFrame selector would draw
    // the border and tint round the icon, caption and value too.
    pill->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: rgba(%2, %3, %4, %5); border: 1px solid "
                       "rgba(%6, %7, %8, %9); border-radius: 14px; }")
            .arg(objectName)
            .arg(fill.red())
            .arg(fill.green())
            .arg(fill.blue())
            .arg(fill.alpha())
            .arg(edge.red())
            .arg(edge.green())
            .arg(edge.blue())
            .arg(edge.alpha()));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    auto* glyph = new QLabel(pill);
    glyph->setPixmap(appIconPixmap(icon, ink, 16, pill->devicePixelRatioF()));
    auto* caption = new QLabel(label + QStringLiteral(": "), pill);
    caption->setProperty("vkText", QStringLiteral("bodySmall"));
    auto* shown = new QLabel(value, pill);
    // The audit tab finds this label by the badge's name plus "Value" to change its text later, so
    // both names have to change together.
    shown->setObjectName(objectName + QStringLiteral("Value"));
    QFont heavy = shown->font();
    heavy.setWeight(QFont::Black);
    shown->setFont(heavy);
    shown->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    row->addWidget(glyph);
    row->addWidget(caption);
    row->addWidget(shown);
    return pill;
}

}  // namespace audit_parts

namespace audit_parts_detail {

// Blank pixels under a material's card: sizeHint() adds them to the row and paint() takes them off
// again.
constexpr int kRowGap = 6;

QColor normalText(const QWidget* widget) {
    return themeOf(widget).colors.onSurface;
}

QColor mutedText(const QWidget* widget) {
    return themeOf(widget).colors.onSurfaceVariant;
}

}  // namespace audit_parts_detail

// --- Materials --------------------------------------------------------------------------------------

AuditItemDelegate::AuditItemDelegate(RecordListModel<InventoryAuditItem>* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// Room for two lines plus 18 of padding, at least 46, then the gap. A font 16 high gives 2 * 16 +
// 18 = 50, so a row of 56; one 12 high gives 42, raised to 46, so 52. The index plays no part,
// which is what lets the list use uniform item sizes.
QSize AuditItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int line = QFontMetrics(option.font).height();
    // The list stretches every row to its view (a width of its own scrolls it sideways).
    return {1, std::max(46, 2 * line + 18) + audit_parts_detail::kRowGap};
}

// Lays the row out from the right: chevron, quantity at its measured width, then the name in what
// is left. With a card 300 wide from x = 0, the inner right edge is 291 and the chevron starts at
// 271; a quantity 40 wide starts at 225, and the name gets 225 - 8 - 12 = 205.
void AuditItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    namespace d = audit_parts_detail;
    const InventoryAuditItem* item = m_model->recordAtIndex(index);
    if (!item) return;
    const QWidget* widget = option.widget;
    const ResolvedTheme theme = themeOf(widget);
    const QRect card = option.rect.adjusted(0, 0, 0, -d::kRowGap);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QColor fill = item->isNegative() ? inventory_audit::statusTint(item->status)
                                           : withOpacity(theme.colors.surfaceContainerHighest, 0.45);
    p->fillPath(path, fill);
    if (option.state & (QStyle::State_HasFocus | QStyle::State_MouseOver)) {
        p->setPen(QPen(theme.colors.primary, option.state & QStyle::State_HasFocus ? 1.6 : 1.0));
        p->drawPath(path);
    }
    const QRect inner = card.adjusted(12, 6, -8, -6);
    const QRect chevron(inner.right() - 20, inner.center().y() - 10, 20, 20);
    p->drawPixmap(chevron, appIconPixmap(AppIcon::chevronRight, d::mutedText(widget), 20,
                                         p->device()->devicePixelRatioF()));

    QFont quantityFont = option.font;
    quantityFont.setPixelSize(13);
    quantityFont.setWeight(QFont::Black);
    const QString quantity = inventory_audit::formatQuantity(item->estoqueAtual);
    const int quantityWidth = QFontMetrics(quantityFont).horizontalAdvance(quantity) + 2;
    const QRect quantityRect(chevron.left() - 6 - quantityWidth, inner.top(), quantityWidth, inner.height());
    p->setFont(quantityFont);
    p->setPen(item->isNegative() ? audit_parts::onSurface(QColor(0xFFD32F2Fu), widget)
                                 : d::normalText(widget));
    p->drawText(quantityRect, Qt::AlignRight | Qt::AlignVCenter, quantity);

    QFont nameFont = option.font;
    nameFont.setPixelSize(13);
    nameFont.setBold(true);
    p->setFont(nameFont);
    p->setPen(d::normalText(widget));
    const QRect nameRect(inner.left(), inner.top(), quantityRect.left() - 8 - inner.left(), inner.height());
    const QFontMetrics fm(nameFont);
    // Two lines at most, the second cut with an ellipsis.
    const QString name = item->displayName();
    QString first = name;
    QString second;
    if (fm.horizontalAdvance(name) > nameRect.width()) {
        // Drops characters until the line fits, keeping at least one, then backs up to the last
        // blank at or before the cut so that a word stays whole. In "Cimento Portland CP II" a cut
        // at 12 falls inside the second word; the blank is at 7, so the lines are "Cimento" and
        // "Portland CP II". A first word wider than the line has no blank to go back to and is
        // split.
        int cut = name.size();
        while (cut > 1 && fm.horizontalAdvance(name.left(cut)) > nameRect.width()) --cut;
        const int blank = name.lastIndexOf(QLatin1Char(' '), cut);
        if (blank > 0) cut = blank;
        first = name.left(cut);
        second = fm.elidedText(name.mid(cut).trimmed(), Qt::ElideRight, nameRect.width());
    }
    if (second.isEmpty()) {
        p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, first);
    } else {
        const int h = fm.height();
        const int top = nameRect.center().y() - h;
        p->drawText(QRect(nameRect.left(), top, nameRect.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                    first);
        p->drawText(QRect(nameRect.left(), top + h, nameRect.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                    second);
    }
    p->restore();
}

// --- Movements --------------------------------------------------------------------------------------

AuditMovementDelegate::AuditMovementDelegate(RecordListModel<InventoryAuditMovement>* model, bool compact,
                                             QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_compact(compact) {}

QString AuditMovementDelegate::title(const InventoryAuditMovement& m) {
    static const QString dot = QStringLiteral(" • ");
    return AuditMovementKindUi::label(m.kind()) + dot + m.origemLabel() + dot +
           inventory_audit::formatQuantity(m.quantidade);
}

// The line break is an agreement with paint(), which splits on it to give the balance its own
// line. The wide form leaves the balance out because paint() writes it at the right edge.
QString AuditMovementDelegate::subtitle(const InventoryAuditMovement& m, bool compact) {
    QString text = m.dateLabel() + QStringLiteral(" • Usuário: ") + m.userLabel() +
                   QStringLiteral(" • Ref.: ") + m.referenceLabel();
    if (compact)
        text += QStringLiteral("\nSaldo após movimentação: ") +
                inventory_audit::formatQuantity(m.saldoAposMovimentacao);
    return text;
}

QSize AuditMovementDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Must match the line count and paddings in paint(). With a line of 16 the compact tile is 3 *
    // 16 + 16 + 1 = 65 high and the wide one 2 * 16 + 14 + 1 = 47; the last pixel is the
    // divider's.
    const int line = QFontMetrics(option.font).height();
    // The list stretches every row to its view (a width of its own scrolls it sideways).
    return {1, (m_compact ? 3 : 2) * line + (m_compact ? 16 : 14) + 1};
}

void AuditMovementDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    namespace d = audit_parts_detail;
    const InventoryAuditMovement* m = m_model->recordAtIndex(index);
    if (!m) return;
    const QWidget* widget = option.widget;
    const ResolvedTheme theme = themeOf(widget);
    const AuditMovementKind kind = m->kind();
    const QColor colour = AuditMovementKindUi::color(kind);
    const QColor ink = audit_parts::onSurface(colour, widget);
    const QRect tile = option.rect.adjusted(0, 0, 0, -1);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(tile, withOpacity(colour, 0.06));
    // The tile stops one pixel short of the row and QRect::bottom() still lies inside it, so
    // bottom() + 1 is the pixel kept for the divider.
    p->fillRect(QRect(tile.left(), tile.bottom() + 1, tile.width(), 1), theme.colors.outlineVariant);
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(theme.colors.primary, 1.4));
        p->drawRect(QRectF(tile).adjusted(0.7, 0.7, -0.7, -0.7));
    }
    const int padX = m_compact ? 10 : 14;
    const QRect inner = tile.adjusted(padX, m_compact ? 6 : 7, -padX, m_compact ? -6 : -7);
    const QRect circle(inner.left(), tile.center().y() - 16, 32, 32);
    p->setPen(Qt::NoPen);
    p->setBrush(withOpacity(colour, 0.18));
    p->drawEllipse(circle);
    // QRect::center() rounds down: in a circle 32 wide it is left + 15, so the 18 pixel icon
    // starts at left + 7 and has 7 free on both sides.
    p->drawPixmap(QRect(circle.center().x() - 8, circle.center().y() - 8, 18, 18),
                  appIconPixmap(audit_parts::kindIcon(kind), ink, 18, p->device()->devicePixelRatioF()));

    int right = inner.right();
    QFont bold = option.font;
    bold.setBold(true);
    if (!m_compact) {
        const QString balance =
            QStringLiteral("Saldo: ") + inventory_audit::formatQuantity(m->saldoAposMovimentacao);
        const int w = QFontMetrics(bold).horizontalAdvance(balance) + 2;
        p->setFont(bold);
        p->setPen(d::normalText(widget));
        p->drawText(QRect(right - w, inner.top(), w, inner.height()), Qt::AlignRight | Qt::AlignVCenter,
                    balance);
        right -= w + 12;
    }
    const int left = circle.right() + 12;
    const int width = right - left;
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics plain(option.font);
    const int line = plain.height();
    const int lines = m_compact ? 3 : 2;
    // Centres the block of text: three lines of 16 start 24 above the middle. The title takes one
    // line and the subtitle one part when wide or two when compact, which adds up to lines.
    int y = tile.center().y() - (lines * line) / 2;
    p->setFont(bold);
    p->setPen(ink);
    p->drawText(QRect(left, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                boldMetrics.elidedText(title(*m), Qt::ElideRight, width));
    y += line;
    p->setFont(option.font);
    p->setPen(d::mutedText(widget));
    for (const QString& part : subtitle(*m, m_compact).split(QLatin1Char('\n'))) {
        p->drawText(QRect(left, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                    plain.elidedText(part, Qt::ElideRight, width));
        y += line;
    }
    p->restore();
}

}  // namespace vk
