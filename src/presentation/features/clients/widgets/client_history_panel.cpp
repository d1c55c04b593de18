/*
 * Shows one client's purchase and sale history as tabs of totals, profit and a chart. Header
 * actions set the filter on the controller and call reload(); the results are not returned to the
 * caller but read from the controller's state when stateChanged runs render(). That method shows
 * progress, an error or the data, and for data it throws the old tab pages away and builds new
 * ones, so anything that must survive a redraw lives in the panel or the controller. The pages are
 * tied to the tab bar by index alone, so titles and pages must be added in the same order. The
 * compact or wide layout depends on the window's width and is checked again on resize and on show.
 */
#include "presentation/features/clients/widgets/client_history_panel.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/clients/controller/client_history_panel_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/series_line_chart.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vk {

namespace client_history_panel_detail {

QString quantityText(double value) {
    return fmt::number(value, 2);
}

// Converts to local time before formatting, so the hour shown is the one on the user's clock. An
// order without a date gives "-".
QString dateTimeText(const std::optional<QDateTime>& date) {
    return date ? date->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("-");
}

// Starts from the label's own font and changes only the weight, so family and size still follow
// the style. Wrapping is on by default here; a caller that needs a single line must turn it off,
// as tile() does.
QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setWordWrap(true);
    return label;
}

// The object name is shared by all cards made here, so a lookup by that name can match several
// frames.
QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("clientHistoryCard"));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A list line: title and subtitle at the left, the trailing text at the right.
QWidget* tile(const QString& title, const QString& subtitle, const QString& trailing, QWidget* parent,
              const QString& trailingColor = {}) {
    // The texts take all the spare width (stretch 1) and the trailing label takes only what it
    // needs, so a long title wraps instead of pushing the amount out.
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("clientHistoryTile"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 6, 8, 6);
    auto* texts = new QVBoxLayout;
    auto* titleLabel = new QLabel(title, row);
    titleLabel->setWordWrap(true);
    auto* subtitleLabel = new QLabel(subtitle, row);
    subtitleLabel->setWordWrap(true);
    subtitleLabel->setObjectName(QStringLiteral("clientHistorySubtitle"));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    h->addLayout(texts, 1);
    auto* trailingLabel = boldLabel(fmt::keepMoneyTogether(trailing), row);
    // boldLabel() turned wrapping on; an amount has to stay on one line.
    trailingLabel->setWordWrap(false);
    trailingLabel->setObjectName(QStringLiteral("clientHistoryTrailing"));
    // With no colour given the label gets no style sheet and keeps the normal text colour.
    if (!trailingColor.isEmpty())
        trailingLabel->setStyleSheet(QStringLiteral("color: %1;").arg(trailingColor));
    h->addWidget(trailingLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

// Zero counts as a gain: 0.00 is green, -0.01 is red.
QString profitColor(double profit) {
    return profit >= 0 ? QStringLiteral("#388E3C") : QStringLiteral("#F44336");
}

// The scroll area takes ownership of the content, which is why callers create it without a parent.
// They also fill its layout before calling this. Being resizable, the content follows the
// viewport's width and its wrapped labels reflow.
QScrollArea* scrolling(QWidget* content, QWidget* parent) {
    auto* area = new PageScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

// Gives the label the "empty" object name; the constructor replaces it for the label that shows
// errors.
QLabel* centred(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("clientHistoryEmpty"));
    return label;
}

// The dynamic property lets a style sheet select chips apart from ordinary push buttons.
QPushButton* chip(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("vkChip", true);
    return button;
}

// Checkable chips act on every press, also when already selected: a press re-asserts the
// state the panel decides instead of toggling.
void connectChip(QPushButton* button, QObject* context, std::function<void()> action) {
    // The wrapper drops the checked flag that clicked() carries, since the button has already
    // toggled itself by then and the flag says nothing about the filter. The context object ends
    // the connection when it is destroyed.
    QObject::connect(button, &QPushButton::clicked, context, [action = std::move(action)] { action(); });
}

QString modeLabel(ClientHistoryMode mode) {
    return mode == ClientHistoryMode::purchase ? QStringLiteral("Compras") : QStringLiteral("Vendas");
}

// The switch has no default, so a compiler can warn when a new period is added without a label.
// The empty return covers only values outside the enum.
QString periodLabel(ClientHistoryPeriodFilter period) {
    switch (period) {
        case ClientHistoryPeriodFilter::all:
            return QStringLiteral("Todos");
        case ClientHistoryPeriodFilter::year:
            return QStringLiteral("Ano");
        case ClientHistoryPeriodFilter::month:
            return QStringLiteral("Mês");
    }
    return {};
}

}  // namespace client_history_panel_detail

namespace chp = client_history_panel_detail;

// The header and all body pages must exist before the first render(), which uses them without null
// checks. The controller is a child of the panel and is created in the initialiser list, so the
// header's handlers can rely on it.
ClientHistoryPanel::ClientHistoryPanel(SalesLocalDataSource& dataSource, ContactSummary client,
                                       ClientHistoryFilter initialFilter, QWidget* parent)
    : QWidget(parent),
      m_controller(new ClientHistoryPanelController(dataSource, std::move(client), initialFilter, this)) {
    setObjectName(QStringLiteral("clientHistoryPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    buildHeader(layout);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("clientHistoryTabs"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    // The order is a contract with render(), which adds its pages as purchases, sales, profit and
    // chart. Moving a title here without moving its page there would open the wrong content.
    for (const char* title : {"Compras", "Vendas", "Lucro", "Gráfico"})
        m_tabBar->addTab(QString::fromUtf8(title));
    layout->addWidget(m_tabBar);

    m_body = new QStackedWidget(this);
    // The order of the pages in this stack matters: 0 is progress, 1 the error text, 2 the tab
    // pages. render() selects them by these numbers.
    m_body->addWidget(
        form_parts::busyPage(m_body, QStringLiteral("clientHistoryProgress"), Qt::AlignHCenter));
    m_error = chp::centred(QString(), m_body);
    // Overrides the name set by centred(), so the error label can be told from the empty-list
    // labels.
    m_error->setObjectName(QStringLiteral("clientHistoryError"));
    m_body->addWidget(m_error);
    m_views = new QStackedWidget(m_body);
    m_body->addWidget(m_views);
    layout->addWidget(m_body, 1);

    // Until the first data arrives m_views has no pages, and a stacked widget ignores an index it
    // does not have. The tab bar still remembers the choice, and render() applies it once the
    // pages exist.
    connect(m_tabBar, &QTabBar::currentChanged, m_views, &QStackedWidget::setCurrentIndex);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // Must come before render(), which picks header and layouts from this flag. The width measured
    // here may not be final, so showEvent() and resizeEvent() check it again.
    m_compact = computeCompact();
    render();
    // The first load starts once the panel is built, so its first pass shows the progress.
    QMetaObject::invokeMethod(
        this, [this] { reload(); }, Qt::QueuedConnection);
}

// Measures the whole window rather than the panel, so a narrow panel inside a wide window keeps
// the wide layout. The limit itself counts as compact.
bool ClientHistoryPanel::computeCompact() const {
    const QWidget* top = window();
    return (top ? top->width() : width()) <= kCompactWidth;
}

// Creates both header shapes at once, the row of chips and the single menu button. updateHeader()
// shows one and hides the other, so crossing the width limit needs no new header widgets.
void ClientHistoryPanel::buildHeader(QVBoxLayout* layout) {
    m_wideHeader = new QWidget(this);
    auto* h = new QHBoxLayout(m_wideHeader);
    h->setContentsMargins(0, 0, 0, 0);
    m_chipToday = chp::chip(QStringLiteral("Hoje"), m_wideHeader);
    m_chipMonth = chp::chip(QStringLiteral("Mês"), m_wideHeader);
    m_chipAll = chp::chip(QStringLiteral("Todos"), m_wideHeader);
    // Starts without text because its label is the date range, which updateHeader() writes on each
    // pass.
    m_chipRange = chp::chip(QString(), m_wideHeader);
    m_chipRange->setObjectName(QStringLiteral("clientHistoryRangeChip"));
    m_clear = new QPushButton(QStringLiteral("Limpar"), m_wideHeader);
    m_refresh = new QPushButton(QStringLiteral("Atualizar"), m_wideHeader);
    setButtonAppIcon(m_refresh, AppIcon::refresh, QStringLiteral("Atualizar"));
    // Set after the icon call, so the visible text does not depend on what that helper does with
    // the button's text.
    m_refresh->setText(QStringLiteral("Atualizar"));
    m_refresh->setDefault(true);
    for (QWidget* w : {static_cast<QWidget*>(m_chipToday), static_cast<QWidget*>(m_chipMonth),
                       static_cast<QWidget*>(m_chipAll), static_cast<QWidget*>(m_chipRange)})
        h->addWidget(w);
    h->addStretch(1);
    h->addWidget(m_clear);
    h->addWidget(m_refresh);
    // A press only passes the filter on. Which chip looks selected is decided later by
    // updateHeader() from the controller's state.
    chp::connectChip(m_chipToday, this, [this] { applyFilter(ClientHistoryFilter::today); });
    chp::connectChip(m_chipMonth, this, [this] { applyFilter(ClientHistoryFilter::month); });
    chp::connectChip(m_chipAll, this, [this] { applyFilter(ClientHistoryFilter::all); });
    chp::connectChip(m_chipRange, this, [this] { applyFilter(ClientHistoryFilter::customRange); });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_controller->setQuickFilter(ClientHistoryFilter::today);
        reload();
    });
    connect(m_refresh, &QPushButton::clicked, this, [this] { reload(); });
    layout->addWidget(m_wideHeader);

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("clientHistoryFilterMenu"));
    setButtonAppIcon(m_menuButton, AppIcon::tune, QStringLiteral("Filtros do histórico"));
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own: a press opens the menu at once.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_menuButton);
    menu->setObjectName(QStringLiteral("clientHistoryFilterEntries"));
    // The entries are made each time the menu opens, because the date range in the text and the
    // icon colour from the palette may have changed since. Without the clear() the entries would
    // pile up with each opening.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const QColor ink = palette().color(QPalette::WindowText);
        auto menuIcon = [&ink](AppIcon icon) { return appIcon(icon, ink, 18); };
        menu->addAction(menuIcon(AppIcon::today), QStringLiteral("Hoje"), this,
                        [this] { applyFilter(ClientHistoryFilter::today); });
        menu->addAction(menuIcon(AppIcon::dateRange), QStringLiteral("Mês"), this,
                        [this] { applyFilter(ClientHistoryFilter::month); });
        menu->addAction(menuIcon(AppIcon::dateRange), QStringLiteral("Todos"), this,
                        [this] { applyFilter(ClientHistoryFilter::all); });
        menu->addAction(menuIcon(AppIcon::dateRange),
                        QStringLiteral("Período (") + rangeText() + QStringLiteral(")"), this,
                        [this] { applyFilter(ClientHistoryFilter::customRange); });
        menu->addSeparator();
        menu->addAction(menuIcon(AppIcon::close), QStringLiteral("Limpar"), this, [this] {
            m_controller->setQuickFilter(ClientHistoryFilter::today);
            reload();
        });
        menu->addAction(menuIcon(AppIcon::refresh), QStringLiteral("Atualizar"), this, [this] { reload(); });
    });
    // setMenu() does not take ownership; the menu is freed because the button is its parent.
    m_menuButton->setMenu(menu);
    layout->addWidget(m_menuButton, 0, Qt::AlignLeft);
}

// Asks the controller for resolved ends instead of reading the optional rangeStart and rangeEnd,
// so there is a range to print even when no custom one was chosen. The range chip and the menu
// entry share this text.
QString ClientHistoryPanel::rangeText() const {
    return m_controller->resolvedStart().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
           m_controller->resolvedEnd().toString(QStringLiteral("dd/MM/yyyy"));
}

// Starts the load and returns at once. Nothing is read from the task here: new data, progress and
// errors reach the screen through the state and render(). A filter must therefore be set before
// this call.
void ClientHistoryPanel::reload() {
    spawn(this, m_controller->loadHistory());
}

void ClientHistoryPanel::applyFilter(ClientHistoryFilter filter) {
    // A custom range is not a filter yet, only a request for two dates. The current filter stays
    // in force until both are picked, so this path neither sets it nor loads here.
    if (filter == ClientHistoryFilter::customRange) {
        pickCustomRange();
        return;
    }
    m_controller->setQuickFilter(filter);
    reload();
}

// Both days, then the list again (also when the choice was dropped).
void ClientHistoryPanel::pickCustomRange() {
    // The pickers accept whole years, from 1 January five years back to 31 December of next year.
    // With today in 2030 that is 01/01/2025 to 31/12/2031. Today comes from the application's
    // clock, not straight from the system.
    const QDate today = Clock::instance().now().date();
    const QDate first(today.year() - 5, 1, 1);
    const QDate last(today.year() + 1, 12, 31);
    const auto& s = m_controller->state();
    QDate initialStart = s.rangeStart ? s.rangeStart->date() : today;
    // An older saved start would lie outside the range the picker is given, so it is moved up to
    // the first allowed day.
    if (initialStart < first) initialStart = first;
    // Copied by value because the second picker opens only after the first has been answered, when
    // the state behind the reference may have changed.
    const std::optional<QDateTime> previousEnd = s.rangeEnd;
    spawn(this,
          pickDate(this, initialStart, first, last, QStringLiteral("Selecione a data inicial"),
                   QStringLiteral("Cancelar"), QStringLiteral("Próximo")),
          [this, previousEnd, last](std::optional<QDate> start) {
              // The press has already toggled the chip, although the filter did not change.
              // Loading again leads to a redraw in which updateHeader() sets the checks from the
              // state.
              if (!start) {
                  reload();
                  return;
              }
              // The second picker opens on the previous end, but never before the new start: with
              // an old end of 10/03 and a new start of 15/03 it opens on 15/03. The start is also
              // its lower limit, so the range cannot be reversed there.
              QDate initialEnd = previousEnd ? previousEnd->date() : *start;
              if (initialEnd < *start) initialEnd = *start;
              spawn(this,
                    pickDate(this, initialEnd, *start, last, QStringLiteral("Selecione a data final"),
                             QStringLiteral("Cancelar"), QStringLiteral("Aplicar")),
                    [this, start = *start](std::optional<QDate> end) {
                        // The range is stored only when both days are known. Cancelling here drops
                        // the start just picked and leaves the earlier filter as it was.
                        if (end) m_controller->setCustomRange(start, *end);
                        reload();
                    });
          });
}

// Copies the controller's state into both header shapes, including the hidden one, so either is up
// to date when it becomes visible. setChecked() does not emit clicked(), which is what the chips
// listen to, so this cannot start another load.
void ClientHistoryPanel::updateHeader() {
    const auto& s = m_controller->state();
    m_wideHeader->setVisible(!m_compact);
    m_menuButton->setVisible(m_compact);
    m_chipToday->setChecked(s.filter == ClientHistoryFilter::today);
    m_chipMonth->setChecked(s.filter == ClientHistoryFilter::month);
    m_chipAll->setChecked(s.filter == ClientHistoryFilter::all);
    m_chipRange->setChecked(s.filter == ClientHistoryFilter::customRange);
    m_chipRange->setText(rangeText());
    // While a load is running, clear, refresh and the compact menu are disabled.
    m_clear->setEnabled(!s.loading);
    m_refresh->setEnabled(!s.loading);
    m_menuButton->setEnabled(!s.loading);
    QString label;
    switch (s.filter) {
        case ClientHistoryFilter::today:
            label = QStringLiteral("Hoje");
            break;
        case ClientHistoryFilter::month:
            label = QStringLiteral("Mês");
            break;
        case ClientHistoryFilter::all:
            label = QStringLiteral("Todos");
            break;
        case ClientHistoryFilter::customRange:
            label = QStringLiteral("Período");
            break;
    }
    m_menuButton->setText(QStringLiteral("Filtros · ") + label);
}

// Loading wins over an error, and an error wins over data, so an old message is not shown during a
// new attempt. In the first two cases the old tab pages stay built behind the visible page and are
// replaced only when data is shown.
void ClientHistoryPanel::render() {
    updateHeader();
    const auto& s = m_controller->state();
    if (s.loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (s.error) {
        m_error->setText(*s.error);
        m_body->setCurrentIndex(1);
        return;
    }
    // Taken from the tab bar before the pages go, because removing pages changes the current index
    // of m_views.
    const int current = m_tabBar->currentIndex();
    while (m_views->count() > 0) {
        QWidget* old = m_views->widget(0);
        m_views->removeWidget(old);
        // A control inside one of these pages may have caused this redraw, such as a chart chip
        // that sets the mode. Deleting its page at once would destroy the button while its signal
        // is still being handled, so deletion waits for the event loop.
        old->deleteLater();
    }
    // The pages are added in the order of the tab titles; the index is their only link.
    m_views->addWidget(buildMaterialTab(QStringLiteral("Sem histórico de compras para este período."),
                                        s.purchaseOrderCount, s.purchaseMaterialRows, s.purchaseTotal));
    m_views->addWidget(buildMaterialTab(QStringLiteral("Sem histórico de vendas para este período."),
                                        s.saleOrderCount, s.saleMaterialRows, s.saleTotal));
    m_views->addWidget(buildProfitTab());
    m_views->addWidget(buildHistoryTab());
    // A tab bar with no current tab reports -1, which is raised to the first page.
    m_views->setCurrentIndex(std::max(0, current));
    m_body->setCurrentIndex(2);
}

// Serves both purchases and sales; the caller passes the matching numbers and empty text. The
// summary card is shown even without rows, so the order count and total remain visible next to the
// empty message.
QWidget* ClientHistoryPanel::buildMaterialTab(const QString& emptyText, int count,
                                              const QList<ClientMaterialHistoryRow>& rows, double total) {
    auto* page = new QWidget(m_views);
    auto* v = new QVBoxLayout(page);
    auto* summary = chp::card(page);
    // The same two labels are stacked on a compact window and placed side by side on a wide one.
    // There the count takes the spare width and the total sits at the right edge.
    auto* sl = new QBoxLayout(m_compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, summary);
    sl->addWidget(
        chp::boldLabel(QStringLiteral("Número total de pedidos: ") + QString::number(count), summary), 1);
    auto* totalLabel =
        chp::boldLabel(fmt::keepMoneyTogether(QStringLiteral("Valor total: ") + fmt::money(total)), summary);
    if (!m_compact) totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sl->addWidget(totalLabel);
    v->addWidget(summary);
    if (rows.isEmpty()) {
        v->addWidget(chp::centred(emptyText, page), 1);
        return page;
    }
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    for (int i = 0; i < rows.size(); ++i) {
        // Lines go between rows only: three rows get two dividers, a single row none.
        if (i > 0) list->addWidget(chp::divider(content));
        const auto& row = rows.at(i);
        list->addWidget(chp::tile(row.materialName,
                                  QStringLiteral("Quantidade: ") + chp::quantityText(row.quantity),
                                  fmt::money(row.value), content));
    }
    // Takes up the leftover height, so a short list stays at the top instead of spreading out.
    list->addStretch(1);
    v->addWidget(chp::scrolling(content, page), 1);
    return page;
}

// Lays out two sections, purchases and sales, with their own inner tab bar. No profit is
// calculated here: totals and rows come ready from the state, and the rule shown in each summary
// is only explanatory text.
QWidget* ClientHistoryPanel::buildProfitTab() {
    const auto& s = m_controller->state();
    auto* page = new QWidget(m_views);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QTabBar(page);
    bar->setObjectName(QStringLiteral("clientHistoryProfitTabs"));
    bar->addTab(QStringLiteral("Compra"));
    bar->addTab(QStringLiteral("Venda"));
    v->addWidget(bar);
    auto* stack = new QStackedWidget(page);
    // Captures by reference, which is sound because it is called only within this method. The
    // returned scroll area already has the stack as its parent.
    auto section = [&](const QString& title, const QString& subtitle, int orderCount, double orderTotal,
                       double profitTotal, const QList<ClientOrderProfitRow>& orderRows,
                       const QList<ClientMaterialHistoryRow>& materialRows, const QString& emptyOrders,
                       const QString& emptyMaterials) {
        auto* content = new QWidget;
        auto* c = new QVBoxLayout(content);
        c->addWidget(chp::boldLabel(title, content));
        auto* summary = chp::card(content);
        auto* sl = new QVBoxLayout(summary);
        sl->addWidget(chp::boldLabel(
            fmt::keepMoneyTogether(QStringLiteral("Lucro total: ") + fmt::money(profitTotal)), summary));
        sl->addWidget(
            new QLabel(QStringLiteral("Pedidos no filtro: ") + QString::number(orderCount), summary));
        sl->addWidget(new QLabel(
            fmt::keepMoneyTogether(QStringLiteral("Total movimentado: ") + fmt::money(orderTotal)), summary));
        auto* rule = new QLabel(subtitle, summary);
        rule->setWordWrap(true);
        sl->addWidget(rule);
        c->addWidget(summary);
        c->addWidget(chp::boldLabel(QStringLiteral("Lucro por pedido"), content));
        auto* orders = chp::card(content);
        auto* ol = new QVBoxLayout(orders);
        // An empty list keeps its card and heading and shows the message inside, so the two parts
        // of a section do not vanish when one has no data.
        if (orderRows.isEmpty()) ol->addWidget(chp::centred(emptyOrders, orders));
        for (int i = 0; i < orderRows.size(); ++i) {
            if (i > 0) ol->addWidget(chp::divider(orders));
            const auto& row = orderRows.at(i);
            ol->addWidget(
                chp::tile(QStringLiteral("Pedido ") + row.orderNumber,
                          QStringLiteral("Data: ") + chp::dateTimeText(row.date) + QStringLiteral("\n") +
                              fmt::keepMoneyTogether(QStringLiteral("Total: ") + fmt::money(row.total)),
                          fmt::money(row.profit), orders, chp::profitColor(row.profit)));
        }
        c->addWidget(orders);
        c->addWidget(chp::boldLabel(QStringLiteral("Lucro por material"), content));
        auto* materials = chp::card(content);
        auto* ml = new QVBoxLayout(materials);
        if (materialRows.isEmpty()) ml->addWidget(chp::centred(emptyMaterials, materials));
        for (int i = 0; i < materialRows.size(); ++i) {
            if (i > 0) ml->addWidget(chp::divider(materials));
            const auto& row = materialRows.at(i);
            ml->addWidget(chp::tile(row.materialName,
                                    QStringLiteral("Quantidade: ") + chp::quantityText(row.quantity),
                                    fmt::money(row.profit), materials, chp::profitColor(row.profit)));
        }
        c->addWidget(materials);
        c->addStretch(1);
        return chp::scrolling(content, stack);
    };
    stack->addWidget(
        section(QStringLiteral("Histórico de lucro - Compras"),
                QStringLiteral("Regra de compra preservada (valor de compra vs valor de venda cadastrado)."),
                s.purchaseOrderCount, s.purchaseTotal, s.purchaseProfitTotal, s.purchaseProfitOrderRows,
                s.purchaseProfitMaterialRows,
                QStringLiteral("Sem dados de lucro por pedido de compra para este período."),
                QStringLiteral("Sem dados de lucro por material em compras para este período.")));
    stack->addWidget(section(
        QStringLiteral("Histórico de lucro - Vendas"),
        QStringLiteral("Regra de venda: custo médio atual (valor_medio; fallback preço do material) vs valor "
                       "vendido do item (itens_pedido.valor)."),
        s.saleOrderCount, s.saleTotal, s.saleProfitTotal, s.saleProfitOrderRows, s.saleProfitMaterialRows,
        QStringLiteral("Sem dados de lucro por pedido de venda para este período."),
        QStringLiteral("Sem dados de lucro por material em vendas para este período.")));
    v->addWidget(stack, 1);
    // The page is rebuilt on each data redraw, so the inner tab is restored from the panel's
    // member. Both widgets are set by hand because the signal that keeps them together is
    // connected only afterwards.
    bar->setCurrentIndex(m_profitSubTab);
    stack->setCurrentIndex(m_profitSubTab);
    // The bar and the stack belong to the same page and go away together, so the captured stack is
    // valid whenever the bar emits.
    connect(bar, &QTabBar::currentChanged, this, [this, stack](int index) {
        m_profitSubTab = index;
        stack->setCurrentIndex(index);
    });
    return page;
}

// Sorts a local copy by date, oldest first, with undated orders ahead of all dated ones. Two
// undated orders compare as equal and the stable sort keeps their order: 05/03, none, 02/03
// becomes none, 02/03, 05/03. The chart and the order lists both use this result, so they agree.
QList<ClientOrderHistoryPoint> ClientHistoryPanel::chartPoints() const {
    QList<ClientOrderHistoryPoint> points = m_controller->filteredHistoryPoints();
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) {
        if (a.date && b.date) return *a.date < *b.date;
        return !a.date && b.date;
    });
    return points;
}

// The row is created without a parent, so the caller must give it one. The buckets have to be
// counted with the same historyBucketLabel() over the same points; a label missing from them would
// show a frequency of 0. If three orders share a label, each of their rows shows 3.
QWidget* ClientHistoryPanel::orderTile(const ClientOrderHistoryPoint& point,
                                       const QHash<QString, int>& buckets) {
    const QString bucket = m_controller->historyBucketLabel(point.date);
    return chp::tile(QStringLiteral("Pedido ") + point.orderNumber,
                     QStringLiteral("Data: ") + chp::dateTimeText(point.date) + QStringLiteral("\nPeso: ") +
                         chp::quantityText(point.quantity) + QStringLiteral(" kg\nFrequência em ") + bucket +
                         QStringLiteral(": ") + QString::number(buckets.value(bucket)),
                     fmt::money(point.total), nullptr);
}

// Builds the chart page in either shape. Its controls only set the mode or period on the
// controller and do not call reload(), unlike the header's filters. The page then changes when the
// state change leads to a new render().
QWidget* ClientHistoryPanel::buildHistoryTab() {
    const auto& s = m_controller->state();
    auto* page = new QWidget(m_views);
    auto* v = new QVBoxLayout(page);
    if (m_compact) {
        auto* button = new QToolButton(page);
        button->setObjectName(QStringLiteral("clientHistoryChartMenu"));
        setButtonAppIcon(button, AppIcon::tune, QStringLiteral("Filtros do gráfico"));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setPopupMode(QToolButton::InstantPopup);
        // The compact button names the current mode and period, since the entries of its menu
        // carry no check marks.
        button->setText(chp::modeLabel(s.mode) + QStringLiteral(" · ") + chp::periodLabel(s.periodFilter));
        // This menu can be filled once, because the whole page is rebuilt when the state changes.
        auto* menu = new QMenu(button);
        menu->setObjectName(QStringLiteral("clientHistoryChartEntries"));
        menu->addAction(QStringLiteral("Compras"), this,
                        [this] { m_controller->setMode(ClientHistoryMode::purchase); });
        menu->addAction(QStringLiteral("Vendas"), this,
                        [this] { m_controller->setMode(ClientHistoryMode::sale); });
        menu->addSeparator();
        menu->addAction(QStringLiteral("Período: Todos"), this,
                        [this] { m_controller->setPeriodFilter(ClientHistoryPeriodFilter::all); });
        menu->addAction(QStringLiteral("Período: Ano"), this,
                        [this] { m_controller->setPeriodFilter(ClientHistoryPeriodFilter::year); });
        menu->addAction(QStringLiteral("Período: Mês"), this,
                        [this] { m_controller->setPeriodFilter(ClientHistoryPeriodFilter::month); });
        button->setMenu(menu);
        v->addWidget(button, 0, Qt::AlignLeft);
    } else {
        auto* filters = new QHBoxLayout;
        // The selected flag is taken when the page is built. The action is moved into the
        // connection, so it outlives this local helper.
        auto addChip = [&](const QString& text, bool selected, std::function<void()> action) {
            auto* c = chp::chip(text, page);
            c->setChecked(selected);
            chp::connectChip(c, this, std::move(action));
            filters->addWidget(c);
        };
        addChip(QStringLiteral("Compras"), s.mode == ClientHistoryMode::purchase,
                [this] { m_controller->setMode(ClientHistoryMode::purchase); });
        addChip(QStringLiteral("Vendas"), s.mode == ClientHistoryMode::sale,
                [this] { m_controller->setMode(ClientHistoryMode::sale); });
        filters->addSpacing(16);
        addChip(QStringLiteral("Todos"), s.periodFilter == ClientHistoryPeriodFilter::all,
                [this] { m_controller->setPeriodFilter(ClientHistoryPeriodFilter::all); });
        addChip(QStringLiteral("Ano"), s.periodFilter == ClientHistoryPeriodFilter::year,
                [this] { m_controller->setPeriodFilter(ClientHistoryPeriodFilter::year); });
        addChip(QStringLiteral("Mês"), s.periodFilter == ClientHistoryPeriodFilter::month,
                [this] { m_controller->setPeriodFilter(ClientHistoryPeriodFilter::month); });
        filters->addStretch(1);
        v->addLayout(filters);
    }

    const QList<ClientOrderHistoryPoint> points = chartPoints();
    // Counts orders per period label. The labels A, A, B give A=2 and B=1: the summary then says 2
    // periods, while the rows of A show a frequency of 2. Undated orders are counted too, under
    // the label the controller gives for a missing date.
    QHash<QString, int> buckets;
    for (const auto& point : points) ++buckets[m_controller->historyBucketLabel(point.date)];

    auto* summary = chp::card(page);
    auto* sl = new QBoxLayout(m_compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, summary);
    sl->addWidget(
        chp::boldLabel(QStringLiteral("Pedidos no gráfico: ") + QString::number(points.size()), summary), 1);
    auto* frequency = new QLabel(
        QStringLiteral("Frequência: ") + QString::number(buckets.size()) + QStringLiteral(" período(s)"),
        summary);
    QFont semi = frequency->font();
    semi.setWeight(QFont::DemiBold);
    frequency->setFont(semi);
    frequency->setObjectName(QStringLiteral("clientHistoryFrequency"));
    sl->addWidget(frequency);
    v->addWidget(summary);

    const QString empty = QStringLiteral("Sem pedidos para o filtro selecionado.");
    auto* chartCard = chp::card(page);
    auto* cl = new QVBoxLayout(chartCard);
    // Without points the page ends here, so there is neither a chart nor an order list or button
    // below it.
    if (points.isEmpty()) {
        cl->addWidget(chp::centred(empty, chartCard));
        v->addWidget(chartCard, 1);
        return page;
    }
    VarkendalSeriesLineChart::Config config;
    for (const auto& point : points) {
        VarkendalLineChartPoint p;
        // The day is taken after the change to local time, because it can differ: 01:30 UTC on
        // 02/05 is still 01/05 at UTC-3. An undated order is labelled by its number instead, for
        // example "#123".
        p.label = point.date ? fmt::ptBr().toString(point.date->toLocalTime().date(), QStringLiteral("dd/MM"))
                             : QStringLiteral("#") + point.orderNumber;
        p.value = point.total;
        p.tooltip = QStringLiteral("Pedido #") + point.orderNumber + QStringLiteral("\n") +
                    (point.date ? point.date->toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))
                                : QStringLiteral("-")) +
                    QStringLiteral("\n") + fmt::money(point.total) + QStringLiteral("\n") +
                    chp::quantityText(point.quantity) + QStringLiteral(" kg");
        config.points.append(p);
    }
    // Blue marks purchases and green marks sales.
    config.color =
        s.mode == ClientHistoryMode::purchase ? QColor(0x1E, 0x88, 0xE5) : QColor(0x43, 0xA0, 0x47);
    config.height = 250;
    config.emptyText = empty;
    // Captures nothing, so the chart can keep it after this method has returned.
    config.yLabelFormatter = [](double value) { return fmt::money(value); };
    config.maxPointsWithoutScroll = 8;
    config.minPointSpacing = 72;
    auto* chart = new VarkendalSeriesLineChart(std::move(config), chartCard);
    chart->setObjectName(QStringLiteral("clientHistoryChart"));
    cl->addWidget(chart);
    v->addWidget(chartCard, 1);

    // A compact window has no room for the orders under the chart, so they open in a sheet. The
    // wide shape lists them on the page, where the chart card and the list card have equal
    // stretch.
    if (m_compact) {
        auto* open = new QPushButton(
            QStringLiteral("Ver pedidos do gráfico (") + QString::number(points.size()) + QStringLiteral(")"),
            page);
        open->setObjectName(QStringLiteral("clientHistoryOpenOrders"));
        // The text with its count is kept in a variable because it serves twice: as the label
        // passed with the icon and as the text set again after that call.
        const QString openText = open->text();
        setButtonAppIcon(open, AppIcon::receipt, openText);
        open->setText(openText);
        connect(open, &QPushButton::clicked, this, [this] { showChartOrders(); });
        v->addWidget(open);
    } else {
        auto* content = new QWidget;
        auto* list = new QVBoxLayout(content);
        for (int i = 0; i < points.size(); ++i) {
            if (i > 0) list->addWidget(chp::divider(content));
            QWidget* row = orderTile(points.at(i), buckets);
            // orderTile() returns a row without a parent; it is handed to the scrolled content
            // before it enters the layout.
            row->setParent(content);
            list->addWidget(row);
        }
        list->addStretch(1);
        auto* listCard = chp::card(page);
        auto* ll = new QVBoxLayout(listCard);
        ll->addWidget(chp::scrolling(content, listCard));
        v->addWidget(listCard, 1);
    }
    return page;
}

// Reads the points and counts the buckets again at the moment of the press, with the same calls as
// buildHistoryTab(), so the sheet follows the controller's current mode and period and repeats no
// stored list.
void ClientHistoryPanel::showChartOrders() {
    const QList<ClientOrderHistoryPoint> points = chartPoints();
    QHash<QString, int> buckets;
    for (const auto& point : points) ++buckets[m_controller->historyBucketLabel(point.date)];
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("clientHistoryOrdersSheet"));
    auto* list = new QVBoxLayout(content);
    for (int i = 0; i < points.size(); ++i) {
        if (i > 0) list->addWidget(chp::divider(content));
        QWidget* row = orderTile(points.at(i), buckets);
        row->setParent(content);
        list->addWidget(row);
    }
    list->addStretch(1);
    // The scroll area is made without a parent because it is passed to the sheet as its content.
    showBottomSheet(
        this, QStringLiteral("Pedidos do gráfico (") + QString::number(points.size()) + QStringLiteral(")"),
        chp::scrolling(content, nullptr), 0.7, 0.4);
}

// Most resizes change nothing here: the pages are rebuilt only when the window crosses the compact
// limit. The flag has to be stored before render(), which reads it. The data is drawn again from
// the state, without a new load.
void ClientHistoryPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = computeCompact();
    if (compact == m_compact) return;
    m_compact = compact;
    render();
}

// The panel may have been built before it was placed in its final window, so the width the
// constructor measured can be wrong. Checking on show corrects the layout even if no resize
// follows.
void ClientHistoryPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const bool compact = computeCompact();
    if (compact == m_compact) return;
    m_compact = compact;
    render();
}

}  // namespace vk
