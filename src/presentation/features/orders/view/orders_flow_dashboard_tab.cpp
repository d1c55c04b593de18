/*
 * Shows when purchases happen over a chosen period, as two figures and a line chart. The period
 * chips, the clear button and the refresh button change the filter in the controller where needed
 * and start a load; they draw nothing themselves. Each stateChanged brings control back to
 * render(), which reads the state and the computed flow and writes them into widgets that the
 * constructor made once. The chart is the exception: it is built anew when its labels or counts
 * differ from those kept from the last drawing. The constructor has to create the widgets before
 * it connects render(), because render() uses them without null checks.
 */
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/orders/controller/orders_flow_dashboard_tab_controller.h"
#include "presentation/features/orders/utils/orders_flow_rules.h"
#include "presentation/widgets/charts.h"
#include "presentation/widgets/flow_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace orders_flow_tab_detail {

// Hands the two labels back through value and subtitle, so the caller can fill them later; the
// value starts empty. The parent owns the card. The name also becomes the style sheet's id
// selector, so it has to stay a plain identifier.
QFrame* metricCard(QWidget* parent, const QString& name, const QString& title, const QColor& color,
                   QLabel** value, QLabel** subtitle, const QString& subtitleText) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    // The id selector keeps the background on this card alone, while the second rule reaches the
    // labels inside it.
    card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:12px;} #%1 QLabel{color:white;}")
                            .arg(name, color.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    auto* head = new QLabel(title, card);
    column->addWidget(head);
    *value = new QLabel(card);
    (*value)->setObjectName(name + QStringLiteral("Value"));
    // The figure scales with the inherited font: 10 pt becomes 16 pt.
    QFont big = (*value)->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    (*value)->setFont(big);
    column->addWidget(*value);
    *subtitle = new QLabel(subtitleText, card);
    (*subtitle)->setObjectName(name + QStringLiteral("Subtitle"));
    (*subtitle)->setWordWrap(true);
    column->addWidget(*subtitle);
    return card;
}

}  // namespace orders_flow_tab_detail

// Builds the page from top to bottom, then connects, starts the controller and draws once. The
// first load is left to the event loop.
OrdersFlowDashboardTab::OrdersFlowDashboardTab(OrdersController& orders,
                                               std::function<QList<OrderSummary>()> listRows, QWidget* parent)
    : QWidget(parent) {
    namespace d = orders_flow_tab_detail;
    setObjectName(QStringLiteral("ordersFlowDashboardTab"));
    m_controller = new OrdersFlowDashboardTabController(orders, std::move(listRows), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    // The scroll area takes ownership of the body here, which is why it was made without a parent.
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);

    auto* controls = new QWidget(body);
    auto* flow = new FlowLayout(controls, 8);
    // The order matters: render() pairs the chips by index with a list of its own, so an entry
    // added or moved here needs the same change there.
    const std::pair<const char*, OrdersFilter> choices[] = {{"Todos", OrdersFilter::all},
                                                            {"Hoje", OrdersFilter::today},
                                                            {"Mês", OrdersFilter::month},
                                                            {"Período", OrdersFilter::customRange}};
    for (const auto& [label, filter] : choices) {
        auto* chip = new QPushButton(QString::fromUtf8(label), controls);
        chip->setObjectName(QStringLiteral("flowPeriod_") + toString(filter));
        // A click flips a checkable button by itself; render() then sets each chip again from the
        // filter in the state, which is what keeps one period chosen.
        chip->setCheckable(true);
        // The look's chip: the period in force reads as chosen.
        chip->setProperty("vkChip", true);
        chip->setCursor(Qt::PointingHandCursor);
        flow->addWidget(chip);
        m_chips.append(chip);
        if (filter == OrdersFilter::customRange) {
            m_rangeChip = chip;
            connect(chip, &QPushButton::clicked, this, [this] {
                // The tab goes in as a parameter and not as a capture. A coroutine's parameters
                // live in its frame, whereas captures die with the temporary lambda at the first
                // suspension.
                spawn(this, [](OrdersFlowDashboardTab* self) -> OwnedTask<void> {
                    const QDate today = Clock::instance().now().date();
                    // The calendar runs from January five years back to the end of next year: on a
                    // day in 2025, from 01/01/2020 to 31/12/2026.
                    const QDate first(today.year() - 5, 1, 1);
                    const QDate last(today.year() + 1, 12, 31);
                    const auto& s = self->m_controller->state();
                    // Starts at the period's present start, or a week ago without one. The clamp
                    // keeps the picker's initial day inside its bounds when the state holds an
                    // older or later date.
                    const QDate initial =
                        std::clamp(s.start ? s.start->date() : today.addDays(-7), first, last);
                    const std::optional<QDate> from = co_await pickDate(
                        self, initial, first, last, QStringLiteral("Selecione a data inicial"),
                        QStringLiteral("Cancelar"), QStringLiteral("Próximo"));
                    if (from) {
                        // The state is read again because it may have changed while the first
                        // picker was open.
                        const auto& now = self->m_controller->state();
                        // The second picker can't begin before the chosen start: with a start on
                        // 10 March, a stored end of 5 March gives 10 March, and one of 20 March is
                        // kept.
                        QDate endInitial = now.end && now.end->date() >= *from ? now.end->date() : *from;
                        endInitial = std::clamp(endInitial, *from, last);
                        const std::optional<QDate> to = co_await pickDate(
                            self, endInitial, *from, last, QStringLiteral("Selecione a data final"),
                            QStringLiteral("Cancelar"), QStringLiteral("Aplicar"));
                        // The range is set only when both dates were picked; cancelling either
                        // picker leaves the filter alone.
                        if (to) self->m_controller->setCustomRange(*from, *to);
                    }
                    // Runs after a cancelled pick as well, then with the period that was already
                    // in force.
                    co_await self->m_controller->load();
                }(this));
            });
        } else {
            connect(chip, &QPushButton::clicked, this, [this, filter = filter] {
                m_controller->setQuickFilter(filter);
                spawn(this, m_controller->load());
            });
        }
    }
    auto* clear = new QPushButton(QStringLiteral("Limpar"), controls);
    clear->setObjectName(QStringLiteral("flowClear"));
    connect(clear, &QPushButton::clicked, this, [this] {
        m_controller->setQuickFilter(OrdersFilter::today);
        spawn(this, m_controller->load());
    });
    flow->addWidget(clear);
    m_refresh = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Atualizar"),
                                controls);
    m_refresh->setObjectName(QStringLiteral("flowRefresh"));
    connect(m_refresh, &QPushButton::clicked, this, [this] { spawn(this, m_controller->load()); });
    flow->addWidget(m_refresh);
    column->addWidget(controls);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    // This subtitle is fixed text, so its label isn't kept; the peak card's is, because render()
    // rewrites it.
    QLabel* totalSub = nullptr;
    cards->addWidget(d::metricCard(body, QStringLiteral("flowTotalCard"), QStringLiteral("Total no período"),
                                   QColor(0x2E, 0x7D, 0x32), &m_total, &totalSub,
                                   QStringLiteral("Fluxo de compras no filtro atual")),
                     1);
    cards->addWidget(
        d::metricCard(body, QStringLiteral("flowPeakCard"), QStringLiteral("Horário/Período de pico"),
                      QColor(0x15, 0x65, 0xC0), &m_peak, &m_peakSub, QString()),
        1);
    column->addLayout(cards);

    auto* chartCard = new QFrame(body);
    chartCard->setObjectName(QStringLiteral("flowChartCard"));
    chartCard->setFrameShape(QFrame::StyledPanel);
    auto* chartColumn = new QVBoxLayout(chartCard);
    m_chartTitle = new QLabel(chartCard);
    m_chartTitle->setObjectName(QStringLiteral("flowChartTitle"));
    QFont bold = m_chartTitle->font();
    bold.setBold(true);
    m_chartTitle->setFont(bold);
    chartColumn->addWidget(m_chartTitle);
    m_chartStack = new QStackedWidget(chartCard);
    m_chartStack->setMinimumHeight(260);
    auto* empty = new QLabel(QStringLiteral("Sem dados para o período selecionado."), m_chartStack);
    empty->setObjectName(QStringLiteral("flowChartEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    // The empty text has to be the first page: render() picks it by index 0, and charts are added
    // after it.
    m_chartStack->addWidget(empty);
    chartColumn->addWidget(m_chartStack);
    auto* ends = new QHBoxLayout;
    m_first = new QLabel(chartCard);
    m_first->setObjectName(QStringLiteral("flowFirst"));
    m_last = new QLabel(chartCard);
    m_last->setObjectName(QStringLiteral("flowLast"));
    ends->addWidget(m_first);
    ends->addStretch();
    ends->addWidget(m_last);
    chartColumn->addLayout(ends);
    column->addWidget(chartCard, 1);

    // Connected before start(), so a change reported during the start is drawn too.
    connect(m_controller, &OrdersFlowDashboardTabController::stateChanged, this,
            &OrdersFlowDashboardTab::render);
    m_controller->start();
    // Draws the initial state even if start() reports no change.
    render();
    // Queued, so the load begins once the constructor has returned and the event loop runs. With
    // the tab as context, the call is dropped if the tab is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->load()); }, Qt::QueuedConnection);
}

// This and the next two read the text back from the labels, so they give what the last render()
// showed.
QString OrdersFlowDashboardTab::totalText() const {
    return m_total->text();
}
QString OrdersFlowDashboardTab::peakText() const {
    return m_peak->text();
}
QString OrdersFlowDashboardTab::chartTitle() const {
    return m_chartTitle->text();
}
// The labels and counts are the copies that render() keeps to tell whether the chart changed.
QStringList OrdersFlowDashboardTab::chartLabels() const {
    return m_labels;
}
QList<int> OrdersFlowDashboardTab::chartCounts() const {
    return m_counts;
}

// Copies the controller's state into the widgets and calls nothing that changes it, so it can run
// after any state change.
void OrdersFlowDashboardTab::render() {
    const auto& s = m_controller->state();
    const std::pair<const char*, OrdersFilter> order[] = {{"all", OrdersFilter::all},
                                                          {"today", OrdersFilter::today},
                                                          {"month", OrdersFilter::month},
                                                          {"custom", OrdersFilter::customRange}};
    // Position i here is position i in the constructor's list of choices; the strings in this list
    // aren't used.
    for (int i = 0; i < m_chips.size(); ++i) m_chips[i]->setChecked(s.filter == order[i].second);
    // The range chip shows its dates once both ends are set, such as "01/03/2025 - 15/03/2025",
    // and otherwise its plain name.
    m_rangeChip->setText(s.filter == OrdersFilter::customRange && s.start && s.end
                             ? s.start->toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                                   s.end->toString(QStringLiteral("dd/MM/yyyy"))
                             : QStringLiteral("Período"));
    // Blocks a second refresh while a load runs; the chips stay usable.
    m_refresh->setEnabled(!s.loading);

    const orders_flow::FlowComputation flow = m_controller->computation();
    const auto [peakLabel, peakCount] = orders_flow::peak(flow.points);
    m_total->setText(QString::number(flow.total) + QStringLiteral(" compras"));
    m_peak->setText(peakLabel + QStringLiteral(" (") + QString::number(peakCount) + QStringLiteral(")"));
    m_peakSub->setText(QStringLiteral("Primeira: ") + orders_flow::timeText(flow.first) +
                       QStringLiteral(" | Última: ") + orders_flow::timeText(flow.last));
    m_chartTitle->setText(QStringLiteral("Oscilação histórica por ") + orders_flow::kindName(flow.kind));
    m_first->setText(QStringLiteral("Primeira compra: ") + orders_flow::timeText(flow.first));
    m_last->setText(QStringLiteral("Última compra: ") + orders_flow::timeText(flow.last));

    QStringList labels;
    QList<int> counts;
    for (const orders_flow::FlowPoint& p : flow.points) {
        labels << p.label;
        counts << p.count;
    }
    // The chart is drawn again only when what it shows changed.
    if (labels == m_labels && counts == m_counts && m_chartView) return;
    // The first render() gets here even with empty lists, since no chart exists yet. The same
    // holds for each render of an empty period.
    m_labels = labels;
    m_counts = counts;
    if (m_chartView) {
        // removeWidget() takes the page out without deleting it. The pointer is cleared at once,
        // because the branch for an empty period returns without setting a new one.
        m_chartStack->removeWidget(m_chartView);
        m_chartView->deleteLater();
        m_chartView = nullptr;
    }
    // Has to come before the minimum and maximum below, which would dereference end() on an empty
    // list.
    if (flow.points.isEmpty()) {
        m_chartStack->setCurrentIndex(0);
        return;
    }
    const orders_flow::ChartLayout layout = orders_flow::chartLayout(flow.points);
    charts::CountLine line;
    line.counts = counts;
    // A point's x is its index in the list, and the layout picks which indices get a label.
    for (int k : layout.labelledPoints) line.x.labels.append({double(k), labels[k]});
    line.x.min = 0;
    // 24 points give an axis from 0 to 23; a single point would give 0 to 0, so the end is at
    // least 1.
    line.x.max = std::max(1, int(counts.size()) - 1);
    line.yMin = *std::min_element(counts.begin(), counts.end());
    line.yMax = *std::max_element(counts.begin(), counts.end());
    // Equal counts would leave the y axis without height: if each count is 3, it runs from 3 to 4.
    if (line.yMax - line.yMin < 0.001) line.yMax = line.yMin + 1;
    line.line = palette().color(QPalette::Highlight);
    line.text = palette().color(QPalette::WindowText);
    line.grid = palette().color(QPalette::Mid);
    line.grid.setAlphaF(0.35);
    const charts::Module* module = charts::module();
    QWidget* view = module ? module->countLine(line, m_chartStack) : charts::unavailable(m_chartStack);
    view->setObjectName(QStringLiteral("flowChart"));
    // A picture of the counts to read, nothing to operate: no Tab stop of its own.
    view->setAccessibleName(QStringLiteral("Gráfico do fluxo de pedidos"));
    view->setFocusPolicy(Qt::NoFocus);
    view->setStyleSheet(QStringLiteral("background:transparent;"));
    m_chartStack->addWidget(view);
    // Adding a page doesn't bring it forward, so the stack would stay on the empty text without
    // this.
    m_chartStack->setCurrentWidget(view);
    m_chartView = view;
}

}  // namespace vk
