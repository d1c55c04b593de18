/*
 * Builds a page that shows the material quantities of a period: a summary, value cards, a search
 * field and the list. The controller holds the state; user actions go to it, and its stateChanged
 * signal runs render, which writes that state into the widgets. The builders create the widgets,
 * applyLayout places them by width and applyLook colours them for light or dark, so the controller
 * must exist before the builders, and the widgets before the other steps. Loading starts from the
 * event loop after construction, and period changes run as coroutines started by buttons and menu
 * entries.
 */
#include "presentation/features/orders/view/filtered_order_quantity_screen.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/widgets/search_field_icon.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/dialog_owner.h"
#include "presentation/features/orders/controller/filtered_order_quantity_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/settings_app_bar.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace filtered_quantity_screen_detail {

namespace oq = orders_quantities;

// One bordered line per material: the name at the left, the kilograms in bold at the right.
class MaterialRowDelegate : public QStyledItemDelegate {
  public:
    // The card is drawn 3 px inside the row at the top and bottom, so 48 leaves a 42 px card and 6
    // px between neighbours.
    static constexpr int kRowHeight = 48;
    using QStyledItemDelegate::QStyledItemDelegate;

    // A token width is enough: a top-to-bottom QListView gives its items at least the viewport's
    // width. The fixed height is what allows the list's uniform item sizes.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {1, kRowHeight}; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QPalette& pal = option.palette;
        // The view's painter is shared by its rows, so pen, font and render hint are put back by
        // the matching restore.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(option.rect).adjusted(0, 3, -1, -3);
        QPainterPath path;
        path.addRoundedRect(card, 8, 8);
        p->fillPath(path, pal.color(QPalette::Base));
        QColor border = pal.color(QPalette::Mid);
        border.setAlphaF(0.7);
        p->setPen(QPen(border, 1.0));
        p->drawPath(path);
        const QRectF content = card.adjusted(14, 0, -14, 0);
        QFont bold = option.font;
        bold.setBold(true);
        // The view shows column 0 alone; the quantity text sits in column 1 of the same model row.
        const QString quantity = index.sibling(index.row(), 1).data().toString();
        // Measured in the bold font it is drawn with. In a content width of 400, a 90 px quantity
        // reserves 94, and after the 12 px gap the name has 294 left before it is elided.
        const qreal qtyWidth = QFontMetricsF(bold).horizontalAdvance(quantity) + 4;
        p->setFont(bold);
        p->setPen(pal.color(QPalette::Text));
        p->drawText(content, Qt::AlignRight | Qt::AlignVCenter, quantity);
        p->setFont(option.font);
        const QString name = index.data().toString();
        const QRectF nameRect = content.adjusted(0, 0, -qtyWidth - 12, 0);
        p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(option.font).elidedText(name, Qt::ElideRight, nameRect.width()));
        p->restore();
    }
};

QLabel* label(const QString& text, const QString& name, QWidget* parent, const char* role = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (role) l->setProperty("vkText", QString::fromLatin1(role));
    return l;
}

// The value in large bold type, made smaller until it fits the label's width.
class FittedValueLabel : public QLabel {
  public:
    // The label's initial font gives the upper size limit before any shrinking: 10 pt makes 19 pt.
    // fit works down from that, so the limit must not be taken from the current font later.
    FittedValueLabel(const QString& name, QWidget* parent) : QLabel(parent) {
        setObjectName(name);
        QFont big = font();
        big.setBold(true);
        m_largest = big.pointSizeF() * 1.9;
        setFont(big);
        setMinimumWidth(40);
        // Ignoring the text's own width leaves the width to the layout; otherwise a long amount
        // would widen its card instead of being made smaller.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setValue(const QString& text) {
        setText(text);
        fit();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }

  private:
    // Starts from the largest size on each call, so the text grows back when the label widens or
    // the value gets shorter. Steps of 0.5 pt stop at the first size that fits or at about 9 pt,
    // below which a longer text shrinks no further.
    void fit() {
        QFont f = font();
        qreal size = m_largest;
        f.setPointSizeF(size);
        const int room = std::max(40, contentsRect().width());
        while (size > 9 && QFontMetricsF(f).horizontalAdvance(text()) > room) {
            size -= 0.5;
            f.setPointSizeF(size);
        }
        // Setting a font asks for a new layout, which can resize the label and call fit again; an
        // unchanged font ends that circle.
        if (f != font()) setFont(f);
    }
    qreal m_largest = 18;
};

}  // namespace filtered_quantity_screen_detail

FilteredOrderQuantityScreen::FilteredOrderQuantityScreen(OrdersController& orders,
                                                         FilteredOrderQuantityInputs inputs, QWidget* parent)
    : QWidget(parent) {
    namespace d = filtered_quantity_screen_detail;
    setObjectName(QStringLiteral("filteredOrderQuantityScreen"));
    // Comes before the builders, which read its inputs for the value title and the profit card's
    // visibility; the inputs parameter is moved from here on.
    m_controller = new FilteredOrderQuantityController(orders, std::move(inputs), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* summary = new QWidget(this);
    summary->setObjectName(QStringLiteral("quantitySummaryArea"));
    m_summaryGrid = new QGridLayout(summary);
    m_summaryGrid->setContentsMargins(0, 0, 0, 0);
    m_summaryGrid->setHorizontalSpacing(12);
    m_summaryGrid->setVerticalSpacing(10);
    // Parented to the screen but not yet in the grid: the first applyLayout below places them,
    // which it knows by the empty grid.
    m_summaryCard = buildSummaryCard();
    m_valueRow = buildValueCards();
    m_quickButtons = buildDesktopQuickActionButtons();
    column->addWidget(summary);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("quantitySearch"));
    m_search->setPlaceholderText(QStringLiteral("Buscar por nome do material"));
    m_search->setAccessibleName(QStringLiteral("Buscar por nome do material"));
    m_search->setClearButtonEnabled(true);
    nameClearButton(m_search);
    m_searchIcon = m_search->addAction(appIcon(AppIcon::search, palette().color(QPalette::Text), 18),
                                       QLineEdit::LeadingPosition);
    // The magnifier is a button to a screen reader; it is named, it shows no text.
    for (QObject* shown : m_searchIcon->associatedObjects())
        if (auto* icon = qobject_cast<QWidget*>(shown); icon && icon != m_search)
            icon->setAccessibleName(QStringLiteral("Buscar"));
    // Each keystroke narrows the list at once; nothing is asked of the server.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_controller->setSearch(t); });
    searchRow->addWidget(m_search, 1);
    m_menuButton = buildQuickActionsMenuButton();
    searchRow->addWidget(m_menuButton);
    column->addLayout(searchRow);

    m_listStack = new QStackedWidget(this);
    // First page of the stack: render selects it by index 0.
    auto* spinnerPage = new QWidget(m_listStack);
    auto* spinnerColumn = new QVBoxLayout(spinnerPage);
    auto* spinner = new QProgressBar(spinnerPage);
    spinner->setObjectName(QStringLiteral("quantityLoading"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    spinnerColumn->addStretch(1);
    spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
    spinnerColumn->addStretch(1);
    m_listStack->addWidget(spinnerPage);
    // The column order is relied on: the delegate reads the name from column 0 and the quantity
    // from column 1, and shownRows joins them the same way.
    m_model = new RecordListModel<orders_quantities::MaterialQuantityRow>(
        {RecordColumn<orders_quantities::MaterialQuantityRow>::text(
             QStringLiteral("Material"),
             [](const orders_quantities::MaterialQuantityRow& r) { return r.material; }),
         RecordColumn<orders_quantities::MaterialQuantityRow>::text(
             QStringLiteral("Quantidade"),
             [](const orders_quantities::MaterialQuantityRow& r) {
                 return orders_quantities::rowQuantityText(r);
             })},
        this);
    m_list = new QListView(m_listStack);
    m_list->setObjectName(QStringLiteral("quantityList"));
    m_list->setAccessibleName(QStringLiteral("Materiais"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new d::MaterialRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(true);
    m_listStack->addWidget(m_list);
    m_empty = d::label(QString(), QStringLiteral("quantityEmpty"), m_listStack, "bodyLarge");
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_listStack->addWidget(m_empty);
    column->addWidget(m_listStack, 1);

    connect(m_controller, &FilteredOrderQuantityController::stateChanged, this,
            &FilteredOrderQuantityScreen::render);
    // applyLook sets the profit card's rules and render then sets the property they select on. The
    // connection above is already in place, so a later state change redraws through the same path.
    applyLayout();
    applyLook();
    render();
    // The first frame shows the loading state; the figures follow.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->loadQuantities()); }, Qt::QueuedConnection);
}

// Opens the page over the window of "from" and returns at once. The dialog deletes itself on
// closing, so a caller that keeps the pointer must guard it.
QDialog* FilteredOrderQuantityScreen::push(QWidget* from, OrdersController& orders,
                                           FilteredOrderQuantityInputs inputs) {
    QWidget* window = from ? from->window() : nullptr;
    auto* host = new QDialog(window);
    closeWithOwner(host, from);
    host->setObjectName(QStringLiteral("filteredOrderQuantityPage"));
    // Read before inputs is moved into the screen below.
    const QString title = orders_quantities::screenTitle(inputs.mode);
    host->setWindowTitle(title);
    host->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The app bar's callback holds a guarded pointer, so a call after the dialog is gone does
    // nothing.
    const QPointer<QDialog> guard(host);
    layout->addWidget(makeSettingsAppBar(title, nullptr, [guard] {
        if (guard) guard->accept();
    }));
    auto* screen = new FilteredOrderQuantityScreen(orders, std::move(inputs), host);
    // On a short window (a large scale) the summary, the search and the list scroll together,
    // rather than asking for more height than the screen has.
    auto* scroll = new PageScrollArea(Qt::Vertical, host);
    scroll->setObjectName(QStringLiteral("filteredOrderQuantityScroll"));
    scroll->setWidget(screen);
    layout->addWidget(scroll, 1);
    if (window) host->setGeometry(window->geometry());
    // open shows the dialog modally without a nested event loop, so the lines after it run while
    // it is on screen.
    host->open();
    // The hands go to the search: typing a material's name narrows the list at once.
    screen->searchField()->setFocus(Qt::OtherFocusReason);
    return host;
}

QWidget* FilteredOrderQuantityScreen::buildSummaryCard() {
    namespace d = filtered_quantity_screen_detail;
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("quantitySummaryCard"));
    card->setProperty("vkRole", QStringLiteral("card"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(4);
    col->addWidget(d::label(QStringLiteral("Resumo do período"), QStringLiteral("quantitySummaryTitle"), card,
                            "titleMedium"));
    col->addWidget(
        d::label(QStringLiteral("Intervalo"), QStringLiteral("quantityPeriodTitle"), card, "labelMedium"));
    m_period = d::label(QString(), QStringLiteral("quantityPeriod"), card, "bodyMedium");
    m_period->setWordWrap(true);
    col->addWidget(m_period);
    m_weight = d::label(QString(), QStringLiteral("quantityWeight"), card, "bodyMedium");
    // The type scale sets the weight of its styles; this line alone is bold.
    m_weight->setStyleSheet(QStringLiteral("font-weight: 700;"));
    col->addWidget(m_weight);
    m_unreadableNote = d::label(QString(), QStringLiteral("quantityUnreadableNote"), card, "bodySmall");
    m_unreadableNote->setWordWrap(true);
    // Hidden until render finds rows missing from the sum, so an empty line takes no space in the
    // card.
    m_unreadableNote->hide();
    col->addWidget(m_unreadableNote);
    m_orders = d::label(QString(), QStringLiteral("quantityOrders"), card, "bodyMedium");
    col->addWidget(m_orders);
    m_matched = d::label(QString(), QStringLiteral("quantityMatched"), card, "bodyMedium");
    m_matched->setWordWrap(true);
    col->addWidget(m_matched);
    // On a wide screen the card spans two grid rows; the stretch takes the spare height and keeps
    // the lines together at the top.
    col->addStretch(1);
    return card;
}

QWidget* FilteredOrderQuantityScreen::buildValueCards() {
    namespace d = filtered_quantity_screen_detail;
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("quantityValueRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Makes one card and hands its labels back through the pointers. The heading pointer may be
    // null, as for the value card, whose heading is set once and not kept.
    const auto card = [&](const QString& name, const QString& title, QLabel** titleLabel,
                          d::FittedValueLabel** value) {
        auto* frame = new QFrame(row);
        frame->setObjectName(name);
        frame->setProperty("vkRole", QStringLiteral("card"));
        auto* col = new QVBoxLayout(frame);
        col->setContentsMargins(16, 12, 16, 12);
        QLabel* head = d::label(title, name + QStringLiteral("Title"), frame, "labelLarge");
        col->addWidget(head);
        if (titleLabel) *titleLabel = head;
        *value = new d::FittedValueLabel(name + QStringLiteral("Value"), frame);
        col->addWidget(*value);
        // Equal stretch shares the row; when the profit card is hidden, the value card takes the
        // full width.
        layout->addWidget(frame, 1);
        return frame;
    };
    m_valueCard = card(QStringLiteral("quantityValueCard"),
                       orders_quantities::valueTitle(m_controller->inputs().mode), nullptr, &m_value);
    m_profitCard = card(QStringLiteral("quantityProfitCard"), QStringLiteral("Lucro aproximado"),
                        &m_profitTitle, &m_profit);
    m_profitCard->setVisible(m_controller->inputs().showProfit);
    return row;
}

QWidget* FilteredOrderQuantityScreen::buildDesktopQuickActionButtons() {
    namespace oq = orders_quantities;
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("quantityQuickButtons"));
    auto* flow = new FlowLayout(box, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    m_pickButton = new QPushButton(QStringLiteral("Filtrar por período"), box);
    m_pickButton->setObjectName(QStringLiteral("quantityPickPeriod"));
    m_pickButton->setCursor(Qt::PointingHandCursor);
    // The page's Enter is the search's: no quick button takes it.
    m_pickButton->setAutoDefault(false);
    connect(m_pickButton, &QPushButton::clicked, this,
            [this] { spawn(this, executeQuickAction(oq::QuantityQuickAction::selecionarPeriodo)); });
    flow->addWidget(m_pickButton);
    // The order must follow QuickPeriod: render checks the button at index i when the active
    // period's enum value is i, so today is 0, week 1 and month 2.
    const std::pair<const char*, oq::QuantityQuickAction> quick[] = {
        {"Dia", oq::QuantityQuickAction::periodoHoje},
        {"Semana", oq::QuantityQuickAction::periodoSemana},
        {"Mês", oq::QuantityQuickAction::periodoMes}};
    for (const auto& [text, action] : quick) {
        auto* b = new QPushButton(QString::fromUtf8(text), box);
        // The number is the action's enum value: 2 for the day, 3 for the week, 4 for the month,
        // so inserting an action before them renames the buttons.
        b->setObjectName(QStringLiteral("quantityQuick_") + QString::number(static_cast<int>(action)));
        b->setProperty("vkChip", true);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(false);
        // The action is copied into the lambda, since the array it comes from ends with this
        // function.
        connect(b, &QPushButton::clicked, this, [this, action = action] {
            render();  // a click must not leave the button checked before its period is the one shown
            spawn(this, executeQuickAction(action));
        });
        flow->addWidget(b);
        m_quickPeriodButtons.append(b);
    }
    m_sortButton = new QToolButton(box);
    m_sortButton->setObjectName(QStringLiteral("quantitySortMenu"));
    m_sortButton->setToolTip(QStringLiteral("Classificar lista"));
    m_sortButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortButton->setCursor(Qt::PointingHandCursor);
    auto* menu = new QMenu(m_sortButton);
    menu->setObjectName(QStringLiteral("quantitySortEntries"));
    for (oq::SortMode mode : {oq::SortMode::byQuantityDesc, oq::SortMode::byQuantityAsc,
                              oq::SortMode::byNameAsc, oq::SortMode::byNameDesc}) {
        QAction* a = menu->addAction(oq::sortEntryText(mode));
        connect(a, &QAction::triggered, this, [this, mode] { m_controller->setSortMode(mode); });
    }
    m_sortButton->setMenu(menu);
    flow->addWidget(m_sortButton);
    return box;
}

// The narrow layout's counterpart of the quick buttons: its entries run the same
// executeQuickAction, with a sort toggle in place of the four-way sort menu.
QToolButton* FilteredOrderQuantityScreen::buildQuickActionsMenuButton() {
    namespace oq = orders_quantities;
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("quantityMenuButton"));
    button->setText(QStringLiteral("Menu"));
    button->setToolTip(QStringLiteral("Abrir menu de filtros"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setCursor(Qt::PointingHandCursor);
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("quantityMenuEntries"));
    // The entries are made afresh each time: the sort entry names the other order.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // clear deletes the actions this menu owns, so the entries and their connections do not
        // pile up from one opening to the next.
        menu->clear();
        const QColor ink = menu->palette().color(QPalette::Text);
        const auto add = [&](AppIcon icon, const QString& text, oq::QuantityQuickAction action) {
            QAction* a = menu->addAction(appIcon(icon, ink, 18), text);
            connect(a, &QAction::triggered, this,
                    [this, action] { spawn(this, executeQuickAction(action)); });
        };
        add(AppIcon::dateRange, QStringLiteral("Filtrar por período"),
            oq::QuantityQuickAction::selecionarPeriodo);
        const oq::SortMode mode = m_controller->state().sortMode;
        const bool byName = mode == oq::SortMode::byNameAsc || mode == oq::SortMode::byNameDesc;
        add(byName ? AppIcon::list : AppIcon::sort, oq::sortToggleText(mode),
            oq::QuantityQuickAction::alternarOrdenacao);
        menu->addSeparator();
        add(AppIcon::today, QStringLiteral("Hoje"), oq::QuantityQuickAction::periodoHoje);
        add(AppIcon::event, QStringLiteral("Semana"), oq::QuantityQuickAction::periodoSemana);
        add(AppIcon::dateRange, QStringLiteral("Mês"), oq::QuantityQuickAction::periodoMes);
    });
    button->setMenu(menu);
    return button;
}

OwnedTask<void> FilteredOrderQuantityScreen::executeQuickAction(
    orders_quantities::QuantityQuickAction action) {
    namespace oq = orders_quantities;
    switch (action) {
        case oq::QuantityQuickAction::selecionarPeriodo:
            co_await pickPeriodStepByStep();
            co_return;
        case oq::QuantityQuickAction::alternarOrdenacao:
            m_controller->toggleSort();
            co_return;
        case oq::QuantityQuickAction::periodoHoje:
            co_await m_controller->applyQuickPeriod(oq::QuickPeriod::today);
            co_return;
        case oq::QuantityQuickAction::periodoSemana:
            co_await m_controller->applyQuickPeriod(oq::QuickPeriod::week);
            co_return;
        case oq::QuantityQuickAction::periodoMes:
            co_await m_controller->applyQuickPeriod(oq::QuickPeriod::month);
            co_return;
    }
}

OwnedTask<void> FilteredOrderQuantityScreen::pickPeriodStepByStep() {
    // Copied before the first dialog: the state may change while the dialogs are awaited, and both
    // ends should offer values from the same period.
    const QDateTime start = m_controller->state().start;
    const QDateTime end = m_controller->state().end;
    const QDate today = Clock::instance().now().date();
    // The pickers offer from 1 January ten years back to 31 December of next year; the clamps
    // below bring a current period outside that span into it, so that the offered date lies within
    // the limits.
    const QDate first(today.year() - 10, 1, 1);
    const QDate last(today.year() + 1, 12, 31);
    const QString cancel = QStringLiteral("Cancelar");
    const QString next = QStringLiteral("Avançar");
    const std::optional<QDate> startDate =
        co_await pickDate(this, std::clamp(start.date(), first, last), first, last,
                          QStringLiteral("Selecione a data inicial"), cancel, next);
    // Cancelling at this or a later step returns before applyPeriod, so the period shown stays as
    // it was.
    if (!startDate) co_return;
    const std::optional<QTime> startTime =
        co_await pickTime(this, QTime(start.time().hour(), start.time().minute()),
                          QStringLiteral("Selecione hora inicial"), cancel, next);
    if (!startTime) co_return;
    // The end date is not limited by the chosen start: pickedRange swaps the two when the end
    // comes first.
    const std::optional<QDate> endDate =
        co_await pickDate(this, std::clamp(end.date(), first, last), first, last,
                          QStringLiteral("Selecione a data final"), cancel, next);
    if (!endDate) co_return;
    const std::optional<QTime> endTime =
        co_await pickTime(this, QTime(end.time().hour(), end.time().minute()),
                          QStringLiteral("Selecione hora final"), cancel, QStringLiteral("Aplicar"));
    if (!endTime) co_return;
    const auto range = orders_quantities::pickedRange(*startDate, *startTime, *endDate, *endTime);
    co_await m_controller->applyPeriod(range.first, range.second);
}

// The rows left after the search, in their shown order, as "name|quantity", for example
// "Cobre|1.234,50 kg". They come from the model, so rows scrolled out of sight are included and
// the list need not be the current page.
QStringList FilteredOrderQuantityScreen::shownRows() const {
    QStringList out;
    for (int r = 0; r < m_model->rowCount(); ++r)
        out << m_model->index(r, 0).data().toString() + QLatin1Char('|') +
                   m_model->index(r, 1).data().toString();
    return out;
}

void FilteredOrderQuantityScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void FilteredOrderQuantityScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Child style sheets depend on the look, so a new palette or style asks for them again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyLook();
}

void FilteredOrderQuantityScreen::applyLayout() {
    const int w = width();
    const bool narrow = w < kNarrowWidth;
    // The widgets move when the narrow limit is crossed, or on the first call, when the grid is
    // still empty. Other resizes skip the move and go on to the visibility and stretches.
    const bool changed = narrow != m_narrow || m_summaryGrid->count() == 0;
    m_narrow = narrow;
    if (changed) {
        // removeWidget takes a widget out of the layout without deleting or hiding it, and does
        // nothing for one that is not in it, which the first call relies on.
        m_summaryGrid->removeWidget(m_summaryCard);
        m_summaryGrid->removeWidget(m_valueRow);
        m_summaryGrid->removeWidget(m_quickButtons);
        if (narrow) {
            m_summaryGrid->addWidget(m_summaryCard, 0, 0);
            m_summaryGrid->addWidget(m_valueRow, 1, 0);
            m_summaryGrid->setColumnStretch(1, 0);
        } else {
            m_summaryGrid->addWidget(m_summaryCard, 0, 0, 2, 1);
            m_summaryGrid->addWidget(m_valueRow, 0, 1);
            m_summaryGrid->addWidget(m_quickButtons, 1, 1, Qt::AlignTop);
        }
    }
    // In the narrow form the quick buttons are in no layout cell, so they must be hidden; the menu
    // button takes their place.
    m_quickButtons->setVisible(!narrow);
    m_menuButton->setVisible(narrow);
    if (narrow) {
        m_summaryGrid->setColumnStretch(0, 1);
        m_summaryGrid->setColumnStretch(1, 0);
    } else {
        // The summary takes a third of the width on a wide screen and 38 % below 980 px.
        const bool third = w >= kThirdFromWidth;
        // Both pairs add up to 300: 100 of 300 is a third and 114 of 300 is 38 %. They are set on
        // each call because this limit can be crossed without a change of the narrow form.
        m_summaryGrid->setColumnStretch(0, third ? 100 : 114);
        m_summaryGrid->setColumnStretch(1, third ? 200 : 186);
    }
}

void FilteredOrderQuantityScreen::applyLook() {
    const bool dark = isDarkPalette(palette());
    // Setting style sheets again is costly, so an event that leaves light or dark as it was ends
    // here.
    if (m_styledDark == int(dark)) return;
    m_styledDark = int(dark);
    // Light blue ground and dark blue text, in either look.
    m_pickButton->setIcon(
        appIcon(AppIcon::dateRange, dark ? QColor(0xBB, 0xDE, 0xFB) : QColor(0x0D, 0x47, 0xA1), 18));
    m_pickButton->setStyleSheet(
        (dark ? QStringLiteral("QPushButton{background:#0D3C61;color:#BBDEFB;border:none;border-radius:18px;"
                               "padding:8px 16px;font-weight:600;}QPushButton:hover{background:#12507F;}")
              : QStringLiteral("QPushButton{background:#E3F2FD;color:#0D47A1;border:none;border-radius:18px;"
                               "padding:8px 16px;font-weight:600;}QPushButton:hover{background:#BBDEFB;}")) +
        focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                      dark ? QColor(0x0D, 0x3C, 0x61) : QColor(0xE3, 0xF2, 0xFD), QStringLiteral("6px 14px"),
                      18));
    const QColor ink = palette().color(QPalette::Text);
    m_sortButton->setIcon(appIcon(AppIcon::sort, ink, 18));
    m_menuButton->setIcon(appIcon(AppIcon::menu, ink, 18));
    const QString boxed = QStringLiteral(
                              "QToolButton{border:1px solid palette(mid);border-radius:8px;padding:6px 10px;}"
                              "QToolButton::menu-indicator{image:none;}") +
                          focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window),
                                        QColor(), QStringLiteral("5px 9px"), 8);
    m_sortButton->setStyleSheet(boxed);
    m_menuButton->setStyleSheet(boxed);
    // The profit card: green from zero up, red below, with a dark text of the same hue.
    m_profitCard->setStyleSheet(
        dark ? QStringLiteral(
                   "#quantityProfitCard[vkProfit=\"positive\"]{background:#1B3A1E;border-radius:12px;}"
                   "#quantityProfitCard[vkProfit=\"positive\"] QLabel{color:#A5D6A7;}"
                   "#quantityProfitCard[vkProfit=\"negative\"]{background:#4A1C1C;border-radius:12px;}"
                   "#quantityProfitCard[vkProfit=\"negative\"] QLabel{color:#EF9A9A;}")
             : QStringLiteral(
                   "#quantityProfitCard[vkProfit=\"positive\"]{background:#E8F5E9;border-radius:12px;}"
                   "#quantityProfitCard[vkProfit=\"positive\"] QLabel{color:#1B5E20;}"
                   "#quantityProfitCard[vkProfit=\"negative\"]{background:#FFEBEE;border-radius:12px;}"
                   "#quantityProfitCard[vkProfit=\"negative\"] QLabel{color:#B71C1C;}"));
    m_searchIcon->setIcon(appIcon(AppIcon::search, ink, 18));
}

// Reads the state and changes none of it, so it can run as often as needed: after a state change,
// at the end of construction and from a click on a period button.
void FilteredOrderQuantityScreen::render() {
    namespace oq = orders_quantities;
    const FilteredOrderQuantityState& s = m_controller->state();
    const oq::FilteredQuantityMode mode = m_controller->inputs().mode;
    m_period->setText(oq::periodText(s.start, s.end));
    m_weight->setText(oq::weightText(mode, s.summary.totalWeight));
    const QString note = oq::unreadableNote(s.summary);
    m_unreadableNote->setText(note);
    m_unreadableNote->setVisible(!note.isEmpty());
    m_orders->setText(QStringLiteral("Pedidos: ") + QString::number(s.summary.orderCount));
    // The number of materials counts the summary's rows, unreadable ones included, whatever the
    // search hides.
    m_matched->setText(oq::matchedText(s.summary.matchedOrders, int(s.summary.rows.size())));
    m_value->setValue(fmt::money(s.summary.totalValue));
    m_profit->setValue(fmt::money(s.summary.profit));
    // A profit of exactly 0 takes the positive colours.
    const QString sign = s.summary.profit >= 0 ? QStringLiteral("positive") : QStringLiteral("negative");
    // Qt does not match property selectors again when a dynamic property changes; setting the same
    // sheet once more forces it. The comparison spares that work while the sign stays the same.
    if (m_profitCard->property("vkProfit").toString() != sign) {
        m_profitCard->setProperty("vkProfit", sign);
        m_profitCard->setStyleSheet(m_profitCard->styleSheet());
    }
    m_sortButton->setText(oq::sortLabel(s.sortMode));
    const std::optional<oq::QuickPeriod> quick = m_controller->activeQuickPeriod();
    // With no active quick period the buttons are all unchecked. setChecked does not emit clicked,
    // so no action starts from here.
    for (int i = 0; i < m_quickPeriodButtons.size(); ++i)
        m_quickPeriodButtons[i]->setChecked(quick && static_cast<int>(*quick) == i);

    const QList<oq::MaterialQuantityRow> rows = m_controller->filteredRows();
    m_model->setRecords(std::vector<oq::MaterialQuantityRow>(rows.begin(), rows.end()));
    // The order decides which page wins: loading hides a previous error and old rows, an error
    // hides rows, and an empty result comes last.
    if (s.loading) {
        m_listStack->setCurrentIndex(0);
    } else if (s.loadError) {
        m_empty->setText(*s.loadError);
        m_listStack->setCurrentWidget(m_empty);
    } else if (!rows.isEmpty()) {
        m_listStack->setCurrentWidget(m_list);
    } else {
        // Tested on the summary's unfiltered rows, which tells an empty period from a search that
        // matched nothing.
        m_empty->setText(oq::emptyListText(!s.summary.rows.isEmpty(), s.search));
        m_listStack->setCurrentWidget(m_empty);
    }
}

}  // namespace vk
