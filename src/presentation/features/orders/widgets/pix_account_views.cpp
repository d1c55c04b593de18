/*
 * Paints account cards for a list view and builds the plain widgets that surround such lists and
 * tables. The delegate asks its callback for a row's content on every paint, while its size hint
 * is the same for all rows, which the list builder relies on when it declares uniform sizes.
 * Measuring and painting share the same fonts and spacing constants, so a change to the layout of
 * one has to be matched in the other. The builders parent their widgets under the one given, but
 * models and delegates stay with their own owners.
 */
#include "presentation/features/orders/widgets/pix_account_views.h"

#include "core/theme/contrast.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/search_field_icon.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>

namespace vk {

namespace pix_account_views_detail {

constexpr int kPad = 12;
constexpr int kPillHeight = 24;
constexpr int kGap = 6;

// The sizes are in pixels, so only the family and remaining traits of the base font carry over,
// not its size.
QFont nameFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont smallFont(const QFont& base, bool bold) {
    QFont f = base;
    f.setPixelSize(11);
    if (bold) f.setWeight(QFont::Bold);
    return f;
}

}  // namespace pix_account_views_detail

// The callback is kept for the delegate's whole life and called with a row number, so what it
// captures must live as long.
PixAccountCardDelegate::PixAccountCardDelegate(std::function<PixAccountCardLook(int)> look, bool withStatus,
                                               QObject* parent)
    : QStyledItemDelegate(parent), m_look(std::move(look)), m_withStatus(withStatus) {}

// The height always reserves two name lines, even for a short name, so it does not depend on the
// row. With name lines of 18 and a status line of 13 it is 4+12+36+6+13+6+24+12+4 = 117, or 98
// without status. The width of 1 is nominal, since painting works from the rectangle it is given.
QSize PixAccountCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    namespace d = pix_account_views_detail;
    const QFontMetrics name(d::nameFont(option.font));
    const QFontMetrics smallMetrics(d::smallFont(option.font, true));
    int h = 4 + d::kPad + 2 * name.lineSpacing() + d::kGap;
    if (m_withStatus) h += smallMetrics.lineSpacing() + d::kGap;
    h += d::kPillHeight + d::kPad + 4;
    return {1, h};
}

void PixAccountCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    namespace d = pix_account_views_detail;
    const PixAccountCardLook look = m_look(index.row());
    const QPalette& pal = option.palette;
    // The view draws its other rows with the same painter, so the state changed below is put back
    // at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The inset of 4 above and below leaves 8 pixels between stacked cards.
    const QRectF card = QRectF(option.rect).adjusted(2, 4, -2, -4);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    QColor fill = pal.color(QPalette::Base);
    if (option.state & QStyle::State_Selected) fill = pal.color(QPalette::AlternateBase);
    p->fillPath(path, fill);
    QColor border = pal.color(QPalette::Mid);
    // Focus shows in the border and selection in the fill, so a card can show both at once.
    p->setPen(QPen((option.state & QStyle::State_HasFocus) ? pal.color(QPalette::Highlight) : border, 1));
    p->drawPath(path);

    const QRectF content = card.adjusted(d::kPad, d::kPad - 4, -d::kPad, -d::kPad + 4);
    const QFont nf = d::nameFont(option.font);
    const QFontMetricsF nm(nf);
    // The name on at most two lines, the second cut with an ellipsis.
    QTextLayout layout(look.name, nf);
    layout.beginLayout();
    QStringList lines;
    int consumed = 0;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Setting the width is what breaks the line; the text length read next is meaningless
        // before it.
        line.setLineWidth(content.width());
        QString text = look.name.mid(line.textStart(), line.textLength());
        consumed = line.textStart() + line.textLength();
        // The second line is cut from all the text that remains, not just its own part, so the
        // ellipsis lands at the right edge. A name breaking as "Maria Aparecida", "dos Santos",
        // "Oliveira" has "dos Santos Oliveira" elided.
        if (i == 1 && consumed < look.name.size())
            text = nm.elidedText(look.name.mid(line.textStart()), Qt::ElideRight, content.width());
        lines << text.trimmed();
    }
    layout.endLayout();
    p->setFont(nf);
    p->setPen(pal.color(QPalette::Text));
    qreal y = content.top();
    for (const QString& line : lines) {
        p->drawText(QRectF(content.left(), y, content.width(), nm.lineSpacing()),
                    Qt::AlignLeft | Qt::AlignVCenter, line);
        y += nm.lineSpacing();
    }
    // Restarts from the space of two name lines, whatever number was drawn, so the status and
    // pills line up across cards and end within the hinted height.
    y = content.top() + 2 * nm.lineSpacing() + d::kGap;
    if (m_withStatus) {
        const QFont sf = d::smallFont(option.font, true);
        const QFontMetricsF sm(sf);
        qreal x = content.left();
        // An invalid colour means no dot, and the label then starts at the left edge. Otherwise
        // the dot covers 0.5 to 9.5 of the 14 pixels it takes.
        if (look.statusColor.isValid()) {
            p->setPen(Qt::NoPen);
            p->setBrush(look.statusColor);
            p->drawEllipse(QPointF(x + 5, y + sm.lineSpacing() / 2), 4.5, 4.5);
            x += 14;
        }
        p->setFont(sf);
        // The dot keeps the raw colour; the text takes a shifted one to stand out from the card.
        p->setPen(look.statusColor.isValid() ? analysis_tab_parts::readableOnBase(look.statusColor, pal)
                                             : pal.color(QPalette::Text));
        p->drawText(QRectF(x, y, content.right() - x, sm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                    look.statusLabel);
        y += sm.lineSpacing() + d::kGap;
    }
    const QFont lf = d::smallFont(option.font, false);
    const QFont vf = d::smallFont(option.font, true);
    const QFontMetricsF lm(lf);
    const QFontMetricsF vm(vf);
    qreal x = content.left();
    QColor muted = pal.color(QPalette::PlaceholderText);
    for (const auto& [label, value] : look.pills) {
        const QString lead = label + QStringLiteral(" ");
        const qreal w = lm.horizontalAdvance(lead) + vm.horizontalAdvance(value) + 16;
        // The first pill that does not fit ends the row, even if a later one is shorter, so the
        // pills shown are always the leading ones. In a width of 220 with pills of 106, the second
        // ends at 218 and the third would start at 224. The half pixel absorbs rounding in the
        // fractional widths.
        if (x + w > content.right() + 0.5) break;
        const QRectF pill(x, y, w, d::kPillHeight);
        QPainterPath pp;
        pp.addRoundedRect(pill, 8, 8);
        p->fillPath(pp, pal.color(QPalette::Window));
        p->setPen(QPen(border, 1));
        p->drawPath(pp);
        p->setFont(lf);
        p->setPen(muted);
        p->drawText(pill.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, lead);
        p->setFont(vf);
        p->setPen(pal.color(QPalette::Text));
        // The value starts where the measured label ends, so the two fonts read as one run of
        // text.
        p->drawText(pill.adjusted(8 + lm.horizontalAdvance(lead), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    value);
        x += w + 6;
    }
    p->restore();
}

namespace analysis_tab_parts {

// Chips under one parent can be checked together; a caller wanting a single choice must enforce
// it.
QPushButton* chip(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setAutoExclusive(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("vkChip", true);
    return button;
}

QWidget* progressPage(QWidget* parent) {
    QWidget* page = form_parts::busyPage(parent, {}, Qt::AlignHCenter);
    page->setObjectName(QStringLiteral("analysisTabProgress"));
    return page;
}

// Starts hidden and empty, so the caller sets the text and shows it. The parent must not be null:
// its palette picks the red, once, at this call.
QLabel* errorLine(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    const bool dark = isDarkPalette(parent->palette());
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(dark ? QStringLiteral("#FF8A80") : QStringLiteral("#C62828")));
    label->hide();
    return label;
}

QListView* cardList(QAbstractItemModel* model, PixAccountCardDelegate* delegate, const QString& name,
                    QWidget* parent) {
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setModel(model);
    list->setItemDelegate(delegate);
    // The view may measure one row and reuse the result, which holds only while the delegate's
    // size hint ignores the index.
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return list;
}

QLineEdit* searchField(const QString& name, const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    // Gives assistive tools a name for the field, which has no separate label here.
    field->setAccessibleName(placeholder);
    field->setClearButtonEnabled(true);
    new SearchFieldIcon(field,
                        appIcon(AppIcon::search, parent->palette().color(QPalette::PlaceholderText), 18));
    return field;
}

// Rows are selected whole, one at a time, and cells are read-only. Column widths are left to the
// caller, and with no horizontal scroll bar they should fit the viewport; text too long for its
// cell ends in an ellipsis.
QTableView* table(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    // Tab leaves the table for what follows; the arrows move between its rows.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = view->horizontalHeader();
    header->setHighlightSections(false);
    QFont hf = header->font();
    hf.setBold(true);
    header->setFont(hf);
    return view;
}

// Drawn at double density to stay sharp on dense screens: size 10 gives 20 by 20 real pixels,
// painted in 10 by 10 logical ones. The ratio has to be set before the painter opens, or the dot
// would fill only a quarter.
QIcon dotIcon(const QColor& color, int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return QIcon(pixmap);
}

// A fixed shift, not a measured contrast: on a light base a colour value of 240 drops to 160, on a
// dark one 200 rises to 230.
QColor readableOnBase(const QColor& color, const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() > 128 ? color.darker(150) : color.lighter(115);
}

// The body must not have a layout yet, since one is installed here and handed back through foot.
// Rows the caller adds to foot stay below the scroll area, which takes the spare height; scrolling
// content goes into the returned column, which still needs its own layout.
QWidget* scrolledAboveFoot(QWidget* body, const QString& name, QVBoxLayout*& foot) {
    foot = new QVBoxLayout(body);
    foot->setContentsMargins(12, 0, 12, 0);
    foot->setSpacing(10);
    auto* scroll = new PageScrollArea(Qt::Vertical, body);
    scroll->setObjectName(name);
    auto* column = new QWidget(scroll);
    scroll->setWidget(column);
    foot->addWidget(scroll, 1);
    return column;
}

}  // namespace analysis_tab_parts

}  // namespace vk
