/*
 * Draws the list of stock materials with its search field, sort selector and row menu, and hands
 * each choice to callbacks given by the owner. Items enter through setItems, refilter turns them
 * into sorted rows, and the delegate paints those rows. Painting, clicks, tool tips and the
 * keyboard menu take their rectangles from one geometry function, so what is drawn and what reacts
 * stay together. The delegate keeps no look of its own: it asks the panel through hooks for the
 * narrow flag and the highlighted index at each paint.
 */
#include "presentation/features/inventory/widgets/inventory_list_panel.h"

#include "core/models/record_list_model.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/painted_card.h"
#include "presentation/widgets/search_field_icon.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextLayout>
#include <QVBoxLayout>

namespace vk {

namespace inventory_list_panel_detail {

// Tied to the offsets in InventoryRowGeometry::of. A wide row of 60 loses 6 to the card inset and
// 12 to the padding, leaving 42: 24 for the name and 18 for the gain line. A narrow row of 80
// leaves 62: 40 for the name, a gap of 2 and 20 for the second line. Change a height and its
// offsets together.
constexpr int kWideRowHeight = 60;
constexpr int kNarrowRowHeight = 80;
constexpr int kButton = 32;
constexpr int kPad = 12;
const QColor kGainGreen = QColor::fromRgb(0xFF388E3C);

const QString kTraceTip = QStringLiteral("Rastrear origem do estoque (FIFO)");
const QString kTraceOffTip = QStringLiteral("Rastreio indisponível com estoque zerado ou negativo");
const QString kMenuTip = QStringLiteral("Opcoes de estoque");

// There is no default case, so a compiler that checks enum switches can point out an action added
// without an icon; the return after the switch covers a value outside the enum.
AppIcon actionIcon(InventoryAction action) {
    switch (action) {
        case InventoryAction::zero:
            return AppIcon::remove;  // the bin
        case InventoryAction::adjust:
            return AppIcon::tune;
        case InventoryAction::add:
            return AppIcon::addCircle;
        case InventoryAction::remove:
            return AppIcon::removeCircle;
        case InventoryAction::transfer:
            return AppIcon::swapHoriz;
    }
    return AppIcon::tune;
}

// The name in at most two lines, the second cut with an ellipsis.
void drawTwoLines(QPainter* p, const QRect& area, const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    // The layout is used only to find where the first line breaks. The drawing itself is done line
    // by line with drawText, so both lines can be centred as a block.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    int start = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        // Invalid once the text is used up, so a name that fits in one line gives a single entry.
        if (!line.isValid()) break;
        line.setLineWidth(area.width());
        if (lines.size() == 1) {
            // The second line takes the whole remainder and not just what the layout would put
            // there, so the ellipsis appears exactly when something is left over.
            lines << fm.elidedText(text.mid(start), Qt::ElideRight, area.width());
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        // The length includes the space at the break, so the second line starts at a word; the
        // first is trimmed for the same space.
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // An empty name leaves no lines, and the loop below then draws nothing.
    lines.removeAll(QString());
    const int lineHeight = fm.height();
    // Centres the block: in an area 40 high with lines of 16, one line starts 12 below the top and
    // two lines start 4 below it.
    int y = area.top() + (area.height() - lineHeight * static_cast<int>(lines.size())) / 2;
    p->setFont(font);
    for (const QString& line : lines) {
        p->drawText(QRect(area.left(), y, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

}  // namespace inventory_list_panel_detail

// Works in the coordinates of the given rectangle, which for the view are viewport coordinates. It
// is laid out from both edges inwards: the buttons from the right, the dot from the left, and the
// text in what remains. The same rectangle and flag must be used for painting and hit testing, or
// clicks miss the icons.
InventoryRowGeometry InventoryRowGeometry::of(const QRect& rect, bool narrow) {
    namespace d = inventory_list_panel_detail;
    InventoryRowGeometry g;
    g.card = rect.adjusted(0, 3, -2, -3);
    const QRect inner = g.card.adjusted(d::kPad, 6, -8, -6);
    if (!narrow) {
        const int cy = inner.center().y();
        // QRect::right() is the last pixel inside, hence the + 1. For a row at 0,0 of 600 by 60,
        // inner runs from x 12 to 589, the menu takes 558 to 589 and the trace button 522 to 553.
        g.menu = QRect(inner.right() - d::kButton + 1, cy - d::kButton / 2, d::kButton, d::kButton);
        g.trace = g.menu.translated(-d::kButton - 4, 0);
        g.dot = QRect(inner.left(), cy - 6, 12, 12);
        const int textLeft = g.dot.right() + 10;
        // Never below zero, so a very slim row gives empty text areas instead of negative widths.
        // In the 600 wide row the text starts at 33 and has 481, of which the name takes 288 and
        // the quantity 193.
        const int textWidth = std::max(0, g.trace.left() - 8 - textLeft);
        const int nameWidth = textWidth * 6 / 10;
        g.name = QRect(textLeft, inner.top(), nameWidth, inner.height() - 18);
        g.gain = QRect(textLeft, inner.bottom() - 17, nameWidth, 18);
        g.quantity = QRect(textLeft + nameWidth, inner.top(), textWidth - nameWidth, inner.height());
    } else {
        // The middle of the 40 high name area, so the dot and both buttons line up with the name
        // and leave the second line free for gain and quantity.
        const int lineOne = inner.top() + 20;
        g.menu = QRect(inner.right() - d::kButton + 1, lineOne - d::kButton / 2, d::kButton, d::kButton);
        g.trace = g.menu.translated(-d::kButton - 4, 0);
        g.dot = QRect(inner.left(), lineOne - 6, 12, 12);
        const int textLeft = g.dot.right() + 10;
        g.name = QRect(textLeft, inner.top(), std::max(0, g.trace.left() - 8 - textLeft), 40);
        const int lineTwoTop = inner.top() + 42;
        const int half = inner.width() / 2;
        g.gain = QRect(inner.left(), lineTwoTop, half, inner.bottom() - lineTwoTop + 1);
        // Takes the full width less the first half, so an odd pixel is not lost.
        g.quantity =
            QRect(inner.left() + half, lineTwoTop, inner.width() - half, inner.bottom() - lineTwoTop + 1);
    }
    return g;
}

// The model must outlive the delegate, which only keeps the pointer. Hooks may be left unset; each
// use checks first.
InventoryRowDelegate::InventoryRowDelegate(RecordListModel<InventoryListRow>* model, Hooks hooks,
                                           QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_hooks(std::move(hooks)) {}

QSize InventoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    namespace d = inventory_list_panel_detail;
    // Without the hook the row is wide. The same test stands in paint, editorEvent and helpEvent,
    // and they must agree.
    const bool narrow = m_hooks.narrow && m_hooks.narrow();
    return QSize(option.rect.width(), narrow ? d::kNarrowRowHeight : d::kWideRowHeight);
}

void InventoryRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    namespace d = inventory_list_panel_detail;
    const InventoryListRow* row = m_model->recordAtIndex(index);
    if (!row) return;
    const QWidget* widget = option.widget;
    const FinancePalette palette = financePaletteOf(widget);
    const bool narrow = m_hooks.narrow && m_hooks.narrow();
    const InventoryRowGeometry g = InventoryRowGeometry::of(option.rect, narrow);
    const QColor colour = m_hooks.colorFor ? m_hooks.colorFor(row->colorIndex) : palette.accent;
    const std::optional<int> highlighted = m_hooks.highlighted ? m_hooks.highlighted() : std::nullopt;
    // Compares the material's colour index, not the row number, so the mark stays on the same
    // material when the list is sorted or filtered.
    const bool marked = highlighted && *highlighted == row->colorIndex;

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel inset puts a 1 pixel stroke on pixel centres, which keeps the border crisp.
    card.addRoundedRect(QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p->fillPath(card, marked ? withOpacity(colour, 0.22) : MaterialsInventorySurface::card(widget));
    p->setPen(QPen(marked ? withOpacity(colour, 0.65) : MaterialsInventorySurface::borda(widget),
                   marked ? 1.4 : 1.0));
    p->drawPath(card);
    // Drawn over the normal border, so a row can show the highlight and the keyboard focus at
    // once.
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(palette.accent, 1.6));
        p->drawPath(card);
    }

    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->drawEllipse(g.dot);

    QFont nameFont = option.font;
    nameFont.setWeight(QFont::DemiBold);
    p->setPen(palette.text);
    const std::optional<QString> gain = stockGainLine(row->item);
    // Without a gain line the name takes its place too, centred in the row.
    d::drawTwoLines(p, gain || narrow ? g.name : g.name.united(g.gain), row->item.name, nameFont);

    if (gain) {
        QFont small = option.font;
        small.setPixelSize(12);
        p->setFont(small);
        p->setPen(d::kGainGreen);
        // A 14 pixel icon centred on the line; the text starts 18 from the left, which leaves a
        // gap of 4.
        const QRect icon(g.gain.left(), g.gain.center().y() - 7, 14, 14);
        p->drawPixmap(
            icon, appIconPixmap(AppIcon::trendingUp, d::kGainGreen, 14, p->device()->devicePixelRatioF()));
        p->drawText(g.gain.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, *gain);
    }

    QFont quantityFont = option.font;
    if (narrow) quantityFont.setBold(true);
    p->setFont(quantityFont);
    p->setPen(narrow ? palette.textSecondary : palette.text);
    p->drawText(g.quantity, Qt::AlignRight | Qt::AlignVCenter, formatRowQuantity(row->item));

    // On only if the item can be traced and the owner takes traces. A missing traceAvailable hook
    // counts as available. editorEvent repeats this test, so a dimmed icon does not react.
    const bool traceOn = traceEnabled(row->item) && (!m_hooks.traceAvailable || m_hooks.traceAvailable());
    const qreal dpr = p->device()->devicePixelRatioF();
    const QColor onSurface =
        themeOf(widget).colors.onSurface.isValid() ? themeOf(widget).colors.onSurface : palette.text;
    const QColor traceColour = traceOn ? palette.text : withOpacity(onSurface, 0.35);
    // Takes 6 off each side of the 32 pixel button, giving the 20 pixels the icon is made for; the
    // click area stays 32.
    p->drawPixmap(g.trace.adjusted(6, 6, -6, -6), appIconPixmap(AppIcon::visibility, traceColour, 20, dpr));
    p->drawPixmap(g.menu.adjusted(6, 6, -6, -6), appIconPixmap(AppIcon::moreVert, palette.text, 20, dpr));
    p->restore();
}

// Acts on the release of the left button, and returns true only when one of the two painted
// buttons was hit, so that a release elsewhere on the row is left to the view.
bool InventoryRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const InventoryListRow* row = m_model->recordAtIndex(index);
    if (!row) return false;
    const bool narrow = m_hooks.narrow && m_hooks.narrow();
    const InventoryRowGeometry g = InventoryRowGeometry::of(option.rect, narrow);
    const QPoint pos = mouse->position().toPoint();
    if (g.menu.contains(pos)) {
        // The point is in viewport coordinates; openRowMenu maps it to the screen.
        if (m_hooks.onMenu) m_hooks.onMenu(index.row(), g.menu.bottomLeft());
        return true;
    }
    if (g.trace.contains(pos)) {
        const bool traceOn = traceEnabled(row->item) && (!m_hooks.traceAvailable || m_hooks.traceAvailable());
        if (traceOn && m_hooks.onTrace) m_hooks.onTrace(*row);
        // Consumed even when tracing is off, so the dimmed button swallows the click.
        return true;
    }
    return false;
}

bool InventoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    namespace d = inventory_list_panel_detail;
    const InventoryListRow* row = m_model->recordAtIndex(index);
    if (!row || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const bool narrow = m_hooks.narrow && m_hooks.narrow();
    const InventoryRowGeometry g = InventoryRowGeometry::of(option.rect, narrow);
    QString tip;
    // The two buttons lie 4 pixels apart, so at most one of these tests holds. Elsewhere on the
    // row the tip stays empty.
    if (g.menu.contains(event->pos())) tip = d::kMenuTip;
    if (g.trace.contains(event->pos())) tip = traceEnabled(row->item) ? d::kTraceTip : d::kTraceOffTip;
    showPaintedToolTip(event->globalPos(), tip, view);
    return true;
}

// --- The panel ------------------------------------------------------------------------------------

InventoryListPanel::InventoryListPanel(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    // Signals are connected only after everything is built, and restyle and updateLook come last
    // because they touch the labels, the list and the model.
    setObjectName(QStringLiteral("inventoryListPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);
    column->setSpacing(8);

    m_title = new QLabel(QStringLiteral("Materiais"), this);
    m_title->setObjectName(QStringLiteral("inventoryListTitle"));
    column->addWidget(m_title);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(8);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("inventorySearch"));
    m_search->setPlaceholderText(QStringLiteral("Buscar material"));
    m_search->setAccessibleName(QStringLiteral("Buscar material"));
    m_search->setClearButtonEnabled(true);
    new SearchFieldIcon(m_search, appIcon(AppIcon::search, financePaletteOf(this).textSecondary, 18));
    m_search->installEventFilter(this);
    auto* sortBox = new QWidget(this);
    auto* sortColumn = new QHBoxLayout(sortBox);
    sortColumn->setContentsMargins(0, 0, 0, 0);
    sortColumn->setSpacing(6);
    m_sortCaption = new QLabel(QStringLiteral("Classificação"), sortBox);
    m_sort = new QComboBox(sortBox);
    m_sort->setObjectName(QStringLiteral("inventorySort"));
    m_sort->setAccessibleName(QStringLiteral("Classificação"));
    // The option travels as the entry's data, and refilter reads it back from there, so the order
    // and wording of entries can change freely.
    for (InventorySortOption option : inventorySortOptions())
        m_sort->addItem(inventorySortLabel(option), static_cast<int>(option));
    m_sortCaption->setBuddy(m_sort);
    sortColumn->addWidget(m_sortCaption);
    sortColumn->addWidget(m_sort, 1);
    filters->addWidget(m_search, 3);
    filters->addWidget(sortBox, 2);
    column->addLayout(filters);

    m_headings = new QWidget(this);
    auto* headings = new QHBoxLayout(m_headings);
    // Lines the captions up with the wide row: its names start near x 33, and the 6 to 4 stretch
    // matches the name's share of the text width.
    headings->setContentsMargins(36, 0, 88, 0);
    m_nameHeading = new QLabel(QStringLiteral("Material"), m_headings);
    m_quantityHeading = new QLabel(QStringLiteral("Quantidade"), m_headings);
    m_quantityHeading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headings->addWidget(m_nameHeading, 6);
    headings->addWidget(m_quantityHeading, 4);
    column->addWidget(m_headings);

    m_body = new QStackedWidget(this);
    m_model = new RecordListModel<InventoryListRow>(
        {RecordColumn<InventoryListRow>::text(QStringLiteral("Material"),
                                              [](const InventoryListRow& r) { return r.item.name; })},
        this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("inventoryRows"));
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    // Keeps its room reserved, so the painted buttons do not shift sideways when filtering
    // shortens the list.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setAccessibleName(QStringLiteral("Materiais"));
    m_list->installEventFilter(this);
    // The lambdas read the panel's members at call time, so a new highlight or look needs no new
    // delegate.
    InventoryRowDelegate::Hooks hooks;
    hooks.colorFor = m_options.colorFor;
    hooks.highlighted = [this] { return m_highlighted; };
    hooks.narrow = [this] { return m_narrow; };
    hooks.traceAvailable = [this] { return static_cast<bool>(m_options.onTrace); };
    hooks.onTrace = [this](const InventoryListRow& row) {
        if (m_options.onTrace) m_options.onTrace(row.item);
    };
    hooks.onMenu = [this](int row, QPoint at) { openRowMenu(row, at); };
    m_delegate = new InventoryRowDelegate(m_model, hooks, this);
    m_list->setItemDelegate(m_delegate);
    m_empty = new QLabel(QStringLiteral("Nenhum material encontrado."), m_body);
    m_empty->setObjectName(QStringLiteral("inventoryNoMatch"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The first page added is the one shown, so before setItems an empty list appears and not the
    // message.
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);

    // Connected after the sort entries are added: adding the first one changes the current index,
    // which would otherwise run refilter during construction.
    connect(m_search, &QLineEdit::textChanged, this, [this] { refilter(); });
    connect(m_sort, &QComboBox::currentIndexChanged, this, [this] { refilter(); });
    restyle();
    updateLook();
}

InventoryListPanel::~InventoryListPanel() {
    if (m_menu) m_menu->close();
}

// Measures the whole window and not the panel: 719 is narrow, 720 is wide. The answer is taken up
// by updateLook when the panel is resized.
bool InventoryListPanel::isNarrow() const {
    return window()->width() < 720;
}

void InventoryListPanel::setItems(QList<InventoryItem> items) {
    m_items = std::move(items);
    refilter();
}

void InventoryListPanel::setHighlightedIndex(std::optional<int> index) {
    if (m_highlighted == index) return;
    m_highlighted = index;
    // Only the colours change, so a repaint is enough and the rows stay as they are.
    m_list->viewport()->update();
}

// Rebuilds the rows from the full item list each time, so clearing the search brings everything
// back. m_rows and the model must get the same rows in the same order, since openRowMenu looks up
// a model row in m_rows.
void InventoryListPanel::refilter() {
    const auto sort = static_cast<InventorySortOption>(m_sort->currentData().toInt());
    m_rows = filteredRows(m_items, m_search->text(), sort);
    m_model->setRecords(std::vector<InventoryListRow>(m_rows.cbegin(), m_rows.cend()));
    m_body->setCurrentWidget(m_rows.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
}

// visualRect gives the rectangle the delegate is painted with, so a menu opened by key appears at
// the same spot as one opened by mouse.
InventoryRowGeometry InventoryListPanel::rowGeometry(int row) const {
    return InventoryRowGeometry::of(m_list->visualRect(m_model->index(row, 0)), m_narrow);
}

void InventoryListPanel::openRowMenu(int row, QPoint viewportPos) {
    if (row < 0 || row >= m_rows.size()) return;
    // A copy, which the entries capture in turn: popup returns at once, and a refilter while the
    // menu is open may reorder or replace m_rows.
    const InventoryItem item = m_rows[row].item;
    if (m_menu) m_menu->close();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("inventoryRowMenu"));
    // The menu deletes itself when closed, so closing the previous one is also what frees it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(inventory_list_panel_detail::kMenuTip);
    const QColor iconColour = palette().color(QPalette::WindowText);
    for (InventoryAction action : inventoryActions()) {
        QAction* entry =
            menu->addAction(appIcon(inventory_list_panel_detail::actionIcon(action), iconColour, 20),
                            inventoryActionLabel(action));
        // Transfer stays in the menu but disabled when the owner does not offer it.
        entry->setEnabled(action != InventoryAction::transfer || m_options.transferAvailable);
        connect(entry, &QAction::triggered, this, [this, item, action] {
            if (m_options.onAction) m_options.onAction(item, action);
        });
    }
    // The row's trace button, painted in the row, is here too with its own words, so the keys
    // reach it; off where the button is.
    if (m_options.onTrace) {
        menu->addSeparator();
        QAction* trace = menu->addAction(appIcon(AppIcon::visibility, iconColour, 20),
                                         inventory_list_panel_detail::kTraceTip);
        trace->setObjectName(QStringLiteral("inventoryRowTrace"));
        // Being inside the onTrace check, this item test gives the same result as the painted
        // button.
        trace->setEnabled(InventoryRowDelegate::traceEnabled(item));
        connect(trace, &QAction::triggered, this, [this, item] {
            if (m_options.onTrace) m_options.onTrace(item);
        });
    }
    m_menu = menu;
    menu->popup(m_list->viewport()->mapToGlobal(viewportPos));
}

void InventoryListPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLook();
}

void InventoryListPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
}

bool InventoryListPanel::eventFilter(QObject* watched, QEvent* event) {
    // The keyboard reaches the row menu: Enter, the menu key or Shift+F10 on the current row.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool menuKey = key->key() == Qt::Key_Menu ||
                             (key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier) ||
                             key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QModelIndex current = m_list->currentIndex();
        if (menuKey && current.isValid()) {
            // Uses the painted menu button's corner. With no current row the key is not consumed
            // and goes on to the list.
            openRowMenu(current.row(), rowGeometry(current.row()).menu.bottomLeft());
            return true;
        }
    }
    // Down from the search field goes to the rows.
    if (watched == m_search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && !m_rows.isEmpty()) {
        m_list->setFocus(Qt::TabFocusReason);
        // A row that was already current is kept; otherwise the first one becomes current, so
        // Enter can open its menu straight away.
        if (!m_list->currentIndex().isValid()) m_list->setCurrentIndex(m_model->index(0, 0));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void InventoryListPanel::updateLook() {
    const bool narrow = isNarrow();
    // The property marks that the look was applied once. Without it the first call would return
    // early whenever the window's look equals the flag's initial value, leaving the heading unset.
    if (narrow == m_narrow && m_list->property("vkLookSet").toBool()) return;
    // Must be set before the records are given again, because the delegate's size hint reads it
    // through the hook. With uniform item sizes the view reuses one hint for all rows.
    m_narrow = narrow;
    m_list->setProperty("vkLookSet", true);
    m_quantityHeading->setVisible(!narrow);
    // Row heights change with the look.
    m_model->setRecords(std::vector<InventoryListRow>(m_rows.cbegin(), m_rows.cend()));
}

// Copies colours out of the current palette into labels and style sheet, so it has to run again on
// each palette or style change; changeEvent sees to that.
void InventoryListPanel::restyle() {
    const FinancePalette palette = financePaletteOf(this);
    FinanceTextStyle title = FinanceDashboardTheme::tituloSecao(this);
    title.font.setPixelSize(18);
    applyFinanceTextStyle(m_title, title);
    for (QLabel* label : {m_nameHeading, m_quantityHeading, m_sortCaption})
        styleFinanceLabel(label, palette.textSecondary, 12, QFont::DemiBold);
    styleFinanceLabel(m_empty, palette.textSecondary, 14, QFont::Normal);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }") +
                          focusRingRule(QStringLiteral("QListView"), palette.panel));
}

}  // namespace vk
