/*
 * Builds the day's finance screen: two total cards, a fiscal report button, two chips and a page
 * view holding the expense and revenue panels, all filled from one controller's state. The
 * constructor makes the lasting widgets once, and from then on a state change runs render, which
 * restyles them in place but builds both panels anew. Chips, arrow keys and drags all end in the
 * page index the controller keeps, and render brings dots, chips and panels in line with it. The
 * fiscal report is a chain of spawned steps held together by a flag in that state, which has to be
 * cleared wherever the chain ends.
 */
#include "presentation/features/finance/view/finance_dashboard.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/theme/css_color.h"
#include "core/time/clock.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "domain/errors/api_error.h"
#include "presentation/features/finance/view/finance_fiscal_report_dialog.h"
#include "presentation/features/finance/view/finance_monthly_dialog.h"
#include "presentation/features/finance/view/finance_page_view.h"
#include "presentation/features/finance/view/finance_revenue_pie.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/load_state_view.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

namespace finance_dashboard_detail {

// The panels' least height when the page scrolls as one on a short window: their heading and
// about two lines of the composition, which scrolls on inside the panel.
constexpr int kPanelsLeastHeight = 250;

// One page dot: 10 x 10 in the accent when active, 7 x 7 in the border colour otherwise.
class PageDot : public QWidget {
  public:
    // The widget measures 10 x 10 in both states, so the row of dots does not shift when the
    // active one changes; only the circle inside gets smaller.
    explicit PageDot(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }
    void setActive(bool active) {
        m_active = active;
        update();
    }
    bool active() const { return m_active; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const FinancePalette p = financePaletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_active ? p.accent : p.border);
        // Centred in the box: the inactive circle starts at (10 - 7) / 2 = 1.5 from the left and
        // the top, the active one at 0.
        const double d = m_active ? 10.0 : 7.0;
        painter.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
    }

  private:
    bool m_active = false;
};

QFrame* divider(const QColor& color, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssRgba(color)));
    return line;
}

// A column that scrolls vertically: the wheel, the keyboard and touch move it, a mouse drag does
// not (the drag goes on to the page view around it).
QScrollArea* panelScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new PageScrollArea(Qt::Vertical, parent);
    // Scroll area, viewport and content are each made transparent so that the panel behind them
    // shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(content);
    QScroller::grabGesture(scroll->viewport(), QScroller::TouchGesture);
    QScrollerProperties props = QScroller::scroller(scroll->viewport())->scrollerProperties();
    // Overshoot is switched off so that a flick stops at the column's end instead of pulling the
    // content past it.
    props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    // scrollerProperties() hands out a copy, so the changed metrics take effect only once they are
    // set back on the scroller.
    QScroller::scroller(scroll->viewport())->setScrollerProperties(props);
    return scroll;
}

// The form used in the log line: two parts read like "{a: 10, b: 2.5}" and an empty list reads
// "{}".
QString componentsText(const QList<QPair<QString, double>>& components) {
    QStringList parts;
    for (const auto& [key, value] : components) parts << key + QStringLiteral(": ") + QString::number(value);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace finance_dashboard_detail

// services is moved into the member before the body runs, so code in here has to read m_services
// and not the parameter. The order of the last three steps matters as well: connect, first render,
// then start.
FinanceDashboard::FinanceDashboard(SalesLocalDataSource& dataSource, Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    namespace d = finance_dashboard_detail;
    setObjectName(QStringLiteral("financeDashboard"));
    setFocusPolicy(Qt::StrongFocus);
    m_controller = new FinanceDashboardController(dataSource, this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(12);

    // Kept as a member because updateNarrowLayout changes its spacing and alignment after the
    // screen is built.
    m_cardsRow = new QHBoxLayout;
    m_cardsRow->setSpacing(16);
    buildTopSummaryCards(m_cardsRow);
    // The cards were made without a parent; adding their row to the column, which is content's
    // layout, gives them one.
    column->addLayout(m_cardsRow);

    m_dateLabel = new QLabel(content);
    m_dateLabel->setObjectName(QStringLiteral("financeHojeDate"));
    column->addWidget(m_dateLabel);

    m_reportButton = new QPushButton(QStringLiteral("Exportar Relatório Fiscal"), content);
    m_reportButton->setObjectName(QStringLiteral("financeFiscalReport"));
    m_reportButton->setProperty("vkButton", QStringLiteral("tonal"));
    m_reportButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_reportButton, &QPushButton::clicked, this, &FinanceDashboard::abrirRelatorioFiscal);
    m_reportSpin = new QTimer(this);
    // One turn takes 12 steps of 30 degrees, 12 x 80 = 960 ms. The timer runs only while a report
    // is being made; render starts and stops it.
    m_reportSpin->setInterval(80);
    connect(m_reportSpin, &QTimer::timeout, this, [this] {
        m_reportSpinAngle = (m_reportSpinAngle + 30) % 360;
        updateReportSpinner();
    });
    column->addWidget(m_reportButton);

    column->addWidget(buildComposicaoHojeSeletor());

    // The order in which pages are added is fixed by render, which picks them by number: 0 is the
    // spinner, 1 the panels.
    m_body = new QStackedWidget(content);
    auto* spinnerPage = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    m_spinner = new QProgressBar(spinnerPage);
    m_spinner->setObjectName(QStringLiteral("financeHojeSpinner"));
    // A range of 0 to 0 makes the bar a busy indicator, as the load has no known length.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(160, 6);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pageView = new FinanceHojePageView;
    m_pageView->setObjectName(QStringLiteral("financeHojePages"));
    // A stop of its own (the arrows turn its panels): read as the panels it holds.
    m_pageView->setAccessibleName(QStringLiteral("Composição de hoje"));
    m_pageView->setAccessibleDescription(
        QStringLiteral("Despesas e receitas; as setas para os lados mudam de painel"));
    giveAccessibleRole(m_pageView, QAccessible::Pane);
    m_pageView->setMinimumHeight(d::kPanelsLeastHeight);
    m_body->addWidget(spinnerPage);
    m_body->addWidget(m_pageView);
    // Totals that could not be read are the failed face, with "Tentar novamente": never panels
    // of zeros; totals read before stay under the notice.
    m_load = new LoadStateView(m_body, content);
    m_load->setObjectName(QStringLiteral("financeHojeCarga"));
    connect(m_load, &LoadStateView::retryRequested, this, &FinanceDashboard::recarregar);
    column->addWidget(m_load, 1);
    // Takes a page turned by hand or by animation into the state. A turn that settles on the page
    // already stored is not written again, since a write can set off another render and with it
    // two new panels.
    connect(m_pageView, &FinanceHojePageView::pageSettled, this, [this](int page) {
        if (page != m_controller->state().paginaComposicaoHoje) m_controller->setPaginaComposicaoHoje(page);
    });

    auto* dots = new QHBoxLayout;
    dots->setSpacing(8);
    dots->addStretch(1);
    // One dot per panel: the index in m_dots is the page number, which both render and activeDot
    // count on.
    for (int i = 0; i < 2; ++i) {
        m_dots[i] = new d::PageDot(content);
        m_dots[i]->setObjectName(QStringLiteral("financeHojeDot%1").arg(i));
        dots->addWidget(m_dots[i]);
    }
    dots->addStretch(1);
    column->addLayout(dots);

    // On a short window (a large scale) the cards, the report button and the panels scroll as
    // one, the panels at a height that still shows their lines; on a tall one the panels take
    // what is left.
    m_scroll = new PageScrollArea(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("financeHojeRolagem"));
    m_scroll->setWidget(new FinanceScreenBackground(content));
    // Lets eventFilter see the scroll area's key presses before the scroll area handles them.
    m_scroll->installEventFilter(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    // Focus given to the screen as a whole lands on the panels, where Left and Right work at once.
    setFocusProxy(m_pageView);

    // Connected before start so that no change made by the start is missed. The render in between
    // gives the widgets their texts, colours and current page from the initial state, without
    // waiting for a first change.
    connect(m_controller, &FinanceDashboardController::stateChanged, this, &FinanceDashboard::render);
    render();
    m_controller->start();
}

void FinanceDashboard::recarregar() {
    m_controller->recarregar();
}

// Sets only what stays fixed on the two cards: title, gradient, icon and height. Values and
// subtitles come from render, so both cards need to exist before its first call.
void FinanceDashboard::buildTopSummaryCards(QHBoxLayout* row) {
    FinanceGradientKpiCard::Options despesas;
    despesas.title = QStringLiteral("Total Despesas");
    despesas.gradient = {QColor::fromRgba(0xFFF857A6), QColor::fromRgba(0xFF9B36FF)};
    despesas.icon = QStringLiteral("trending_down");
    despesas.height = 118;
    m_despesasCard = new FinanceGradientKpiCard(despesas);
    m_despesasCard->setObjectName(QStringLiteral("financeTotalDespesas"));

    FinanceGradientKpiCard::Options receitas;
    receitas.title = QStringLiteral("Total Receitas");
    receitas.gradient = {QColor::fromRgba(0xFF4FACFE), QColor::fromRgba(0xFF0066FF)};
    receitas.icon = QStringLiteral("trending_up");
    receitas.height = 118;
    // Only the revenue card reacts to a tap. The flag keeps a further tap from opening a second
    // monthly dialog over the first.
    receitas.onTap = [this] {
        if (!m_monthlyOpen) spawn(this, showMonthlyDialog());
    };
    m_receitasCard = new FinanceGradientKpiCard(receitas);
    m_receitasCard->setObjectName(QStringLiteral("financeTotalReceitas"));
    row->addWidget(m_despesasCard, 1);
    row->addWidget(m_receitasCard, 1);
}

// Builds the two chips and the hint. The page numbers bound to the clicks, 0 for expenses and 1
// for revenue, have to match the order in which render passes the panels to setPages.
QWidget* FinanceDashboard::buildComposicaoHojeSeletor() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    m_chipDespesas = new QPushButton(QStringLiteral("Despesas"), box);
    m_chipReceitas = new QPushButton(QStringLiteral("Receitas"), box);
    m_chipDespesas->setObjectName(QStringLiteral("financeChipDespesas"));
    m_chipReceitas->setObjectName(QStringLiteral("financeChipReceitas"));
    for (QPushButton* chip : {m_chipDespesas, m_chipReceitas}) {
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        chip->setCursor(Qt::PointingHandCursor);
        // Tab reaches the chips, but a click does not take the focus, so focus that was on the
        // panels stays there and the arrow keys go on working.
        chip->setFocusPolicy(Qt::TabFocus);
        chips->addWidget(chip, 1);
    }
    connect(m_chipDespesas, &QPushButton::clicked, this, [this] { irParaPaginaComposicaoHoje(0); });
    connect(m_chipReceitas, &QPushButton::clicked, this, [this] { irParaPaginaComposicaoHoje(1); });
    column->addLayout(chips);
    m_hint = new QLabel(QStringLiteral("Arraste o painel para o lado ou toque em Despesas / Receitas"), box);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    return box;
}

// Writes the chip's whole style sheet again on each call because the colours are put in as text: a
// change of palette or of selection shows only after a new call.
void FinanceDashboard::styleIndicadorPaginaHoje(QPushButton* chip, bool selected) {
    namespace d = finance_dashboard_detail;
    const FinancePalette p = financePaletteOf(this);
    const QColor background = selected ? withOpacity(p.accent, 0.15) : p.raised;
    const QColor label = selected ? p.accent : p.textSecondary;
    chip->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; font-weight: %3; border: none; "
                       "border-radius: 10px; padding: 8px 12px; font-size: 14px; }"
                       "QPushButton:focus { border: 2px solid %4; }")
            .arg(cssRgba(background), cssRgba(label),
                 selected ? QStringLiteral("700") : QStringLiteral("500"), cssRgba(p.accent)));
    // Keeps the selection readable on the widget itself; the style sheet holds it only as colours
    // and a font weight.
    chip->setProperty("vkSelected", selected);
}

// Brings the wanted panel into view by one of three ways: wait when the page view cannot move now,
// animate when another page is in front, or just store the index when the page is already there.
void FinanceDashboard::irParaPaginaComposicaoHoje(int page) {
    if (!m_pageView->hasPages() || !m_pageView->isVisibleTo(this)) {
        // Not attached yet (the panels give way to the spinner): once the page view is back.
        const QPointer<FinanceDashboard> self(this);
        // After 16 ms the move is tried again if the panels are there and nothing is loading.
        // Otherwise only the index is stored, and the render that follows the load jumps to it.
        Clock::instance().schedule(16, this, [self, page] {
            if (self && self->m_pageView->hasPages() && !self->m_controller->state().carregando)
                self->irParaPaginaComposicaoHoje(page);
            else if (self)
                self->m_controller->setPaginaComposicaoHoje(page);
        });
        return;
    }
    // In the middle of a turn the position is a fraction, so the nearest page counts as the
    // current one: 0.4 is page 0 and 0.6 is page 1.
    const int current = static_cast<int>(std::lround(m_pageView->position()));
    if (page != current) {
        // The index is not stored here: it follows through pageSettled once the page view has come
        // to rest.
        m_pageView->animateToPage(page, 280);
        return;
    }
    // The panel is already in front but the state may still name the other page, so chips and dots
    // are brought in line.
    if (m_controller->state().paginaComposicaoHoje != page) m_controller->setPaginaComposicaoHoje(page);
}

// Gives the number of the lit dot, or -1 when none is lit. The cast holds because the constructor
// puts nothing but PageDot objects into m_dots.
int FinanceDashboard::activeDot() const {
    for (int i = 0; i < 2; ++i)
        if (static_cast<finance_dashboard_detail::PageDot*>(m_dots[i])->active()) return i;
    return -1;
}

// One expense line: label, amount, then a bar with its percentage. An amount of 30 in a total of
// 120 gives a share of 0.25 for the bar and "25.0%" as text; a total of 0 or less gives 0 for
// both, which avoids the division.
QWidget* FinanceDashboard::buildBreakdownRow(const QString& label, const QColor& color, double amount,
                                             double total) {
    const FinancePalette p = financePaletteOf(this);
    const double share = total > 0 ? amount / total : 0.0;
    const double percent = total > 0 ? share * 100.0 : 0.0;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("financeBreakdownRow"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    column->addWidget(financeLabel(label, p.text, 14, QFont::Normal, row));
    auto* money = financeLabel(fmt::money(amount), color, 14, QFont::DemiBold, row);
    money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(money);
    auto* barRow = new QHBoxLayout;
    barRow->setSpacing(8);
    barRow->addWidget(new FinanceShareBar(share, color, row), 1);
    auto* percentLabel = financeLabel(financePercentText(percent), p.textSecondary, 12, QFont::Normal, row);
    // The fixed width makes the bars of all rows end at the same place, whatever the length of the
    // percentage.
    percentLabel->setFixedWidth(50);
    percentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    barRow->addWidget(percentLabel);
    column->addLayout(barRow);
    return row;
}

// Builds the expense panel from scratch out of the current state, so nothing in it needs updating
// later. It ends in one of three forms: the parts with their total, a line saying there were no
// expenses, or the failure notice with no parts under it. The notice can also stand above a list
// of parts.
QWidget* FinanceDashboard::buildPainelDespesasHoje(const QString& periodo) {
    namespace d = finance_dashboard_detail;
    const FinancePalette p = financePaletteOf(this);
    const FinanceDashboardState& s = m_controller->state();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        financeLabel(QStringLiteral("Composição de Despesas"), p.text, 16, QFont::Bold, content));
    column->addWidget(
        financeLabel(QStringLiteral("Período: ") + periodo, p.textSecondary, 13, QFont::Normal, content));
    if (s.qtdComprasHoje > 0)
        column->addWidget(financeLabel(QString::number(s.qtdComprasHoje) + QStringLiteral(" compra(s) hoje"),
                                       p.textSecondary, 13, QFont::Normal, content));
    column->addWidget(d::divider(p.border, content));
    const QList<FinanceExpenseComponent> items = m_controller->itensDespesaHojeDialogo();
    // A text in this field is the sign that the payments could not be read; an empty one means
    // there is no failure to report.
    const bool pagamentosNaoLidos = !s.falhaPagamentosColaboradores.isEmpty();
    if (pagamentosNaoLidos) {
        // The payments part is missing, not zero: said above the parts that were read, with a
        // retry of that read alone.
        auto* failed = new QWidget(content);
        failed->setObjectName(QStringLiteral("financePagamentosFalha"));
        auto* failedRow = new QVBoxLayout(failed);
        failedRow->setContentsMargins(0, 0, 0, 0);
        failedRow->setSpacing(4);
        auto* text = financeLabel(QStringLiteral("Pagamento aos Colaboradores: não foi possível carregar os "
                                                 "pagamentos. Tente novamente."),
                                  p.text, 13, QFont::Normal, failed);
        text->setObjectName(QStringLiteral("financePagamentosFalhaTexto"));
        text->setWordWrap(true);
        failedRow->addWidget(text);
        auto* retry = new QPushButton(QStringLiteral("Tentar novamente"), failed);
        retry->setObjectName(QStringLiteral("financePagamentosTentarNovamente"));
        // Off while the payments are being read again, so one click starts one read. The button is
        // not switched back on here: the next render builds a new one.
        retry->setEnabled(!s.carregandoPagamentos);
        retry->setCursor(Qt::PointingHandCursor);
        retry->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                           " border-radius: 8px; padding: 4px 10px; font-size: 13px; }"
                           "QPushButton:focus { border: 2px solid %1; }")
                .arg(cssRgba(p.accent)));
        // The lambda holds a guarded pointer, so a click that comes after the controller is gone
        // does nothing.
        const QPointer<FinanceDashboardController> controller(m_controller);
        connect(retry, &QPushButton::clicked, failed, [controller] {
            if (controller) controller->recarregarPagamentosColaboradores();
        });
        failedRow->addWidget(retry, 0, Qt::AlignLeft);
        column->addWidget(failed);
    }
    // With the payments unread an empty list does not prove a day without expenses, so that
    // sentence is held back and the stretch only keeps the notice at the top.
    if (items.isEmpty() && pagamentosNaoLidos) {
        column->addStretch(1);
    } else if (items.isEmpty()) {
        auto* empty = financeLabel(QStringLiteral("Nenhuma despesa registrada hoje."), p.textSecondary, 14,
                                   QFont::Normal, content);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty, 1);
    } else {
        // The same figure serves as the base of each row's share and as the amount in the total
        // row, so percentages and total belong together.
        const double total = m_controller->totalDespesasHojeDialogo();
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 4, 0);
        rows->setSpacing(4);
        for (const FinanceExpenseComponent& item : items)
            rows->addWidget(buildBreakdownRow(item.rotulo, item.cor, item.valor, total));
        rows->addWidget(d::divider(p.border, list));
        auto* totalRow = new QHBoxLayout;
        // Without the payments the sum is only of the parts read, and says so.
        totalRow->addWidget(financeLabel(
            pagamentosNaoLidos ? QStringLiteral("Total sem os pagamentos") : QStringLiteral("Total"), p.text,
            15, QFont::Bold, list));
        totalRow->addStretch(1);
        auto* totalValue =
            financeLabel(fmt::money(total), QColor::fromRgba(0xFFF57C00), 15, QFont::Bold, list);
        totalValue->setObjectName(QStringLiteral("financeDespesasTotal"));
        totalRow->addWidget(totalValue);
        rows->addLayout(totalRow);
        rows->addStretch(1);
        // Only the list scrolls; heading, period and failure notice stay in place above it.
        column->addWidget(d::panelScroll(list, content), 1);
    }
    auto* panel = new FinanceDarkPanel(content, QMargins(16, 14, 16, 14));
    panel->setObjectName(QStringLiteral("financePainelDespesas"));
    return panel;
}

// Builds the revenue panel anew from the current state: heading, counts, then either a line for an
// empty day or the pie with its legend and total.
QWidget* FinanceDashboard::buildPainelPizzaReceitasHoje(const QString& periodo) {
    namespace d = finance_dashboard_detail;
    const FinancePalette p = financePaletteOf(this);
    const FinanceDashboardState& s = m_controller->state();
    const FinanceAmounts entries = itensReceitaHojeOrdenados(s.composicaoReceitasHoje, s.totalReceitasHoje);
    // The total is the sum of the entries shown, so pie, legend and total row agree: 60 and 40
    // give 100. The state's own total comes in only when no entry is above 0, as the amount of the
    // single "Vendas" entry.
    double total = 0.0;
    for (const auto& entry : entries) total += entry.second;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        financeLabel(QStringLiteral("Composição das Receitas"), p.text, 16, QFont::Bold, content));
    column->addWidget(
        financeLabel(QStringLiteral("Período: ") + periodo, p.textSecondary, 13, QFont::Normal, content));
    if (s.qtdVendasHoje > 0 || s.qtdVendasRecuperadosHoje > 0)
        column->addWidget(
            financeLabel(subtituloReceitasOperacionais(s.qtdVendasRecuperadosHoje, s.qtdVendasHoje),
                         p.textSecondary, 13, QFont::Normal, content));
    // Entries that reach this point are above 0, so the sum fails this test only when there are
    // none.
    if (!(total > 0)) {
        auto* empty = financeLabel(QStringLiteral("Nenhuma receita registrada hoje."), p.textSecondary, 14,
                                   QFont::Normal, content);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty, 1);
    } else {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 4, 0);
        rows->setSpacing(6);
        QList<FinancePieSection> sections;
        // The position handed to the colour choice is the one after sorting, so a label without a
        // fixed colour takes its colour from its rank by amount. Pie and legend read the same
        // sections and therefore match.
        for (int i = 0; i < entries.size(); ++i)
            sections.append(
                {entries.at(i).first, entries.at(i).second, corComposicaoReceita(entries.at(i).first, i)});
        rows->addWidget(createFinanceRevenuePie(sections, total, p.panel, p.text, list));
        for (const FinancePieSection& section : sections) {
            auto* legend = new QWidget(list);
            legend->setObjectName(QStringLiteral("financeReceitaLegenda"));
            auto* h = new QHBoxLayout(legend);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            auto* dot = new QLabel(legend);
            dot->setFixedSize(10, 10);
            dot->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 5px;").arg(cssRgba(section.color)));
            h->addWidget(dot);
            h->addWidget(financeLabel(section.label, p.text, 14, QFont::Normal, legend), 1);
            h->addWidget(financeLabel(fmt::money(section.amount), p.text, 14, QFont::Normal, legend));
            rows->addWidget(legend);
        }
        auto* totalRow = new QHBoxLayout;
        totalRow->addWidget(financeLabel(QStringLiteral("Total"), p.text, 15, QFont::Bold, list));
        totalRow->addStretch(1);
        auto* totalValue =
            financeLabel(fmt::money(total), QColor::fromRgba(0xFF4FACFE), 15, QFont::Bold, list);
        totalValue->setObjectName(QStringLiteral("financeReceitasTotal"));
        totalRow->addWidget(totalValue);
        rows->addLayout(totalRow);
        rows->addStretch(1);
        column->addWidget(d::panelScroll(list, content), 1);
    }
    auto* panel = new FinanceDarkPanel(content, QMargins(16, 14, 16, 14));
    panel->setObjectName(QStringLiteral("financePainelReceitas"));
    return panel;
}

// Draws one frame of the turning circle at the current angle and puts it on the button as its
// icon; the movement comes from calling it again with a larger angle.
void FinanceDashboard::updateReportSpinner() {
    // An 18 x 18 progress circle with a stroke of 2 in the accent colour, turning.
    const FinancePalette p = financePaletteOf(this);
    const qreal ratio = devicePixelRatioF();
    // The pixmap is made in device pixels and then told its ratio: on a screen of ratio 2 it holds
    // 36 x 36 pixels while the drawing below still counts in 18 x 18.
    QPixmap pixmap(QSize(18, 18) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(p.accent, 2, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, hence the factors of 16. Positive angles run
    // counter-clockwise, so the negated start turns the arc clockwise; the span of 270 leaves a
    // quarter open. The box of 15 at 1.5 leaves room for the stroke of 2, which reaches from 0.5
    // to 17.5.
    painter.drawArc(QRectF(1.5, 1.5, 15, 15), -m_reportSpinAngle * 16, 270 * 16);
    // Painting has to be finished before the pixmap is handed on to the icon.
    painter.end();
    m_reportButton->setIconSize(QSize(18, 18));
    m_reportButton->setIcon(QIcon(pixmap));
}

// First step of the report: make sure the day's purchases are loaded, then go on to grouping, or
// end with a message when there are none.
void FinanceDashboard::abrirRelatorioFiscal() {
    FinanceDashboardController* controller = m_controller;
    if (controller->state().carregando || controller->state().gerandoRelatorioFiscal) return;
    // Raised before the work is spawned, so that another click returns at the test above, and
    // render turns the button into a spinner.
    controller->setGerandoRelatorioFiscal(true);
    spawn(
        this, controller->garantirComprasHojeCarregadas(),
        [this] {
            // The purchases are read from the state again here, after the load has ended, and not
            // from a copy taken before it.
            if (!m_controller->state().comprasHoje.isEmpty()) {
                agruparRelatorioFiscal();
                return;
            }
            SnackBar::show(this, QStringLiteral("Nenhuma compra registrada hoje para o relatório fiscal."),
                           4000);
            encerrarRelatorioFiscal();
        },
        falhaRelatorioFiscal());
}

// Second step: turns the loaded purchases into groups by supplier. An empty result ends the report
// with a message, as the dialog would have nothing to list.
void FinanceDashboard::agruparRelatorioFiscal() {
    spawn(
        this, m_controller->montarGruposRelatorioFiscal(),
        [this](const QList<FinanceFiscalFornecedorGrupo>& grupos) {
            if (!grupos.isEmpty()) {
                mostrarRelatorioFiscal(grupos);
                return;
            }
            SnackBar::show(this, QStringLiteral("Não foi possível montar o relatório fiscal."), 4000);
            encerrarRelatorioFiscal();
        },
        falhaRelatorioFiscal());
}

// Last step. The flag stays up while the dialog is open and is cleared when its task ends, so the
// button keeps turning and stays off until then.
void FinanceDashboard::mostrarRelatorioFiscal(const QList<FinanceFiscalFornecedorGrupo>& grupos) {
    // The report carries the start of the loaded period as its date; the clock's time stands in
    // only when the state has no period.
    const QDateTime data = m_controller->state().periodoInicio.value_or(Clock::instance().now());
    // Without a currentUser function the permission is decided for no user at all, and the dialog
    // is told the outcome.
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    spawn(
        this, mostrarDialogoRelatorioFiscal(this, data, grupos, AccessControl::canExportFiscalReport(user)),
        [this] { encerrarRelatorioFiscal(); }, falhaRelatorioFiscal());
}

// Each way out of the report passes through here: no purchases, no groups, the dialog closed, or a
// failure. A new branch that skipped it would leave the button disabled and spinning.
void FinanceDashboard::encerrarRelatorioFiscal() {
    m_controller->setGerandoRelatorioFiscal(false);
}

// Makes the failure handler shared by the three steps. The error is thrown again inside so that
// its type can be told apart: an ApiError shows its own message for 6 seconds, anything else goes
// to the log and shows a general text for 4. Both then lower the flag.
std::function<void(std::exception_ptr)> FinanceDashboard::falhaRelatorioFiscal() {
    return [this](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const ApiError& e) {
            // The orders whose items could not be read, named.
            SnackBar::show(this, e.message(), 6000);
        } catch (...) {
            qDebug().noquote() << QStringLiteral("FinanceDashboard: erro relatório fiscal: ") +
                                      describeError(std::current_exception());
            SnackBar::show(this, QStringLiteral("Falha ao carregar relatório fiscal. Tente novamente."),
                           4000);
        }
        encerrarRelatorioFiscal();
    };
}

// Brings every visible part in line with the state and the palette. It runs on state changes and
// on style or palette changes, so it has to give the same result when called twice and must not
// change the state itself.
void FinanceDashboard::render() {
    namespace d = finance_dashboard_detail;
    // A style or palette change can call this before the page view has been made; there is nothing
    // to fill then.
    if (!m_pageView) return;
    const FinanceDashboardState& s = m_controller->state();
    const FinancePalette p = financePaletteOf(this);

    // The parts are used for the log line only; the card shows the separately computed total next
    // to it.
    const auto components = m_controller->expenseComponentsForCurrentFilter();
    const double cardTotal = m_controller->totalDespesasCartao();
    qDebug().noquote() << QString(QStringLiteral("FinanceDashboard card totals computed comps=") +
                                  d::componentsText(components) + QStringLiteral(" recomputed=") +
                                  QString::number(cardTotal));
    // Before any read of the totals answered there is no figure to show: a dash, not a zero.
    const bool semTotais = !s.totaisLidos && !s.falhaTotais.isEmpty();
    const QString semValor = QStringLiteral("—");
    m_despesasCard->setValue(semTotais ? semValor : fmt::money(cardTotal));
    // The count of orders stands even when the payments failed, and the added words tell that the
    // amount above is without them.
    m_despesasCard->setSubtitle(semTotais
                                    ? QString()
                                    : QString::number(s.qtdComprasHoje) + QStringLiteral(" pedidos hoje") +
                                          (s.falhaPagamentosColaboradores.isEmpty()
                                               ? QString()
                                               : QStringLiteral(" · sem os pagamentos (não carregados)")));
    m_receitasCard->setValue(semTotais ? semValor : fmt::money(s.totalReceitasHoje));
    m_receitasCard->setSubtitle(
        semTotais ? QString() : subtituloReceitasOperacionais(s.qtdVendasRecuperadosHoje, s.qtdVendasHoje));
    m_load->setState(LoadState::from(false, s.falhaTotais, false, s.totaisLidos));

    m_dateLabel->setText(QStringLiteral("Hoje · ") + fmt::date(Clock::instance().now().date()));
    styleFinanceLabel(m_dateLabel, p.textSecondary, 14, QFont::Bold);

    // Three things keep the report button off: a load under way, a report already being made, and
    // totals that have never been read.
    m_reportButton->setEnabled(!s.carregando && !s.gerandoRelatorioFiscal && !semTotais);
    if (s.gerandoRelatorioFiscal) {
        // Starting a running timer begins its interval again, so renders in quick succession would
        // hold the circle still; hence the test. The direct call after it shows the first frame
        // without waiting 80 ms.
        if (!m_reportSpin->isActive()) m_reportSpin->start();
        updateReportSpinner();
    } else {
        m_reportSpin->stop();
        m_reportButton->setIcon(appIconNamed(QStringLiteral("receipt_long"), p.accent, 20));
    }

    styleIndicadorPaginaHoje(m_chipDespesas, s.paginaComposicaoHoje == 0);
    styleIndicadorPaginaHoje(m_chipReceitas, s.paginaComposicaoHoje == 1);
    styleFinanceLabel(m_hint, p.textSecondary, 12, QFont::Normal);
    m_spinner->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(cssRgba(p.raised), cssRgba(p.accent)));

    // While loading only the stack turns to the spinner. The old panels are left as they are and
    // are replaced by the render that comes after the load.
    if (s.carregando) {
        m_body->setCurrentIndex(0);
    } else {
        const QString periodo = financePeriodoLabel(s.periodoInicio, s.periodoFim);
        const bool hadPages = m_pageView->hasPages();
        // Asked before the panels are replaced, because a focused button inside an old panel does
        // not outlive the exchange. The focus then goes to the page view, so the arrow keys keep
        // working after a reload.
        const bool hadFocus = m_pageView->isAncestorOf(focusWidget()) || m_pageView->hasFocus();
        // The place in this list is the page number: expenses 0, revenue 1, the same as for the
        // chips and the dots.
        m_pageView->setPages({buildPainelDespesasHoje(periodo), buildPainelPizzaReceitasHoje(periodo)});
        // The page index survives reloads; a page the user is moving is left to settle.
        if (!m_pageView->animating() && !m_pageView->dragging() &&
            (!hadPages || m_pageView->position() != double(s.paginaComposicaoHoje)))
            m_pageView->jumpToPage(s.paginaComposicaoHoje);
        // The stack turns only after the new panels are in and on the right page, so the ones from
        // before the load are not seen.
        m_body->setCurrentIndex(1);
        if (hadFocus) m_pageView->setFocus();
    }
    for (int i = 0; i < 2; ++i) static_cast<d::PageDot*>(m_dots[i])->setActive(s.paginaComposicaoHoje == i);
    update();
}

// Fits the card row to the window's width. It is called on each resize, so it leaves early when
// nothing has changed.
void FinanceDashboard::updateNarrowLayout() {
    const bool narrow = financeKpiEhMobile(width());
    // The spacing is compared as well as the flag: if the flag already says narrow while the row
    // still has its first spacing of 16, the row is adjusted all the same.
    if (narrow == m_narrow && m_cardsRow->spacing() == (narrow ? 10 : 16)) return;
    m_narrow = narrow;
    // Side by side in equal widths also when narrow: then top-aligned and a little closer.
    m_cardsRow->setSpacing(narrow ? 10 : 16);
    const Qt::Alignment align = narrow ? Qt::AlignTop : Qt::AlignVCenter;
    m_cardsRow->setAlignment(m_despesasCard, align);
    m_cardsRow->setAlignment(m_receitasCard, align);
}

void FinanceDashboard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateNarrowLayout();
}

// The colours are written into style sheets and labels as fixed values, so a new theme shows only
// after a render. render may set style sheets on child widgets but not on this one: that would
// send StyleChange here and call render again.
void FinanceDashboard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) render();
}

// Handles Left and Right without modifiers and tells whether the key was used. At the ends it is
// used up too: Left on page 0 gives -1, no panel turns, yet the event is accepted and goes no
// further.
bool FinanceDashboard::turnPanelsByKey(QKeyEvent* event) {
    if (event->modifiers() != Qt::NoModifier ||
        (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right))
        return false;
    const int page = m_controller->state().paginaComposicaoHoje + (event->key() == Qt::Key_Right ? 1 : -1);
    if (page >= 0 && page <= 1) irParaPaginaComposicaoHoje(page);
    event->accept();
    return true;
}

// Takes the keys that reach the screen itself; those that arrive at the scroll area come through
// eventFilter, and both use the same rule.
void FinanceDashboard::keyPressEvent(QKeyEvent* event) {
    if (!turnPanelsByKey(event)) QWidget::keyPressEvent(event);
}

// The event type is tested before the cast, since only a key press may be read as a QKeyEvent.
// Returning true keeps the key from the scroll area; everything else passes on unchanged.
bool FinanceDashboard::eventFilter(QObject* watched, QEvent* event) {
    // The page's scroll area would take Left and Right no control used for a sideways scroll it
    // has not: they turn the panels, as they did before the page scrolled.
    if (watched == m_scroll && event->type() == QEvent::KeyPress &&
        turnPanelsByKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// The flag is raised before the first wait and lowered when the dialog's task has finished, which
// covers the whole time in which a tap on the revenue card must not open another.
OwnedTask<void> FinanceDashboard::showMonthlyDialog() {
    m_monthlyOpen = true;
    // The dialog keeps the trend it opened with.
    co_await showFinanceMonthlyDialog(this, m_controller->dataSource(),
                                      m_controller->state().tendenciaReceitas);
    m_monthlyOpen = false;
}

}  // namespace vk
