/*
 * Shows how many new PIX accounts turned into ordering clients: filters, six metric cards, a line
 * chart and a sortable, searchable account list. User actions go to the controller, which holds
 * the filter, search and sort state; its stateChanged signal runs render(), which copies that
 * state into the widgets. relayout() picks a wide or a narrow layout from the current widths, and
 * buildBody() discards the old widgets and makes new ones. Both layouts feed from one record
 * model, shown in a table on wide windows and in a bottom sheet on narrow ones. render() does
 * nothing until a body has been built, so state that arrives earlier is picked up by the render()
 * that ends relayout().
 */
#include "presentation/features/orders/view/orders_client_gains_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/models/record_list_model.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/orders/widgets/pix_account_views.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/series_line_chart.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace gains_tab_detail {

// Ties a filter value to its two labels, so that the wide chips and the compact menu are built
// from the same rows and cannot offer different periods.
struct PeriodSpec {
    GainsPeriodFilter period;
    const char* chip;  // wide chip
    const char* menu;  // compact menu entry
};

// The order is a contract: buildDesktopFilters() appends one chip per row and render() maps chip i
// back to row i. The custom range has no row here; its chip comes after these four, at index 4, so
// a new row also means changing the literal 4 in render().
constexpr PeriodSpec kPeriods[] = {
    {GainsPeriodFilter::today, "Hoje", "Hoje"},
    {GainsPeriodFilter::week, "Esta Semana", "Esta semana"},
    {GainsPeriodFilter::month, "Este Mes", "Este mes"},
    {GainsPeriodFilter::last90, "Ultimos 90 dias", "Ultimos 90 dias"},
};

// The chip label serves the wide filter bar, the segment label the narrow segmented control.
struct GroupSpec {
    GainsGroupMode mode;
    const char* chip;
    const char* segment;
};

// Chips and segments are both appended in this order, and render() finds the mode of button i by
// reading row i.
constexpr GroupSpec kGroups[] = {
    {GainsGroupMode::day, "Por Dia", "Dia"},
    {GainsGroupMode::week, "Por Semana", "Semana"},
    {GainsGroupMode::month, "Por Mes", "Mes"},
};

struct CardSpec {
    const char* wide;
    const char* compact;
};

// Row i is the title of the card whose value cardValue() returns for index i. The two must be
// reordered together, and buildCards() loops over exactly six.
constexpr CardSpec kCards[] = {
    {"Novos cadastros", "Novos"}, {"Usaram em mais de um pedido", "Recorrentes"},
    {"Conversao", "Conversao"},   {"Retencao 30d", "Ret. 30d"},
    {"Retencao 60d", "Ret. 60d"}, {"Retencao 90d", "Ret. 90d"},
};

// Counts and rates have separate formatters, so a new metric has to pick the right one. Index 5,
// and any index outside 0 to 4, falls to the 90-day retention.
QString cardValue(const GainsSummary& s, int index) {
    switch (index) {
        case 0:
            return client_gains::countText(s.novosCadastros);
        case 1:
            return client_gains::countText(s.clientesRecorrentes);
        case 2:
            return client_gains::rateText(s.taxaConversao);
        case 3:
            return client_gains::rateText(s.retencao30);
        case 4:
            return client_gains::rateText(s.retencao60);
        default:
            return client_gains::rateText(s.retencao90);
    }
}

// Relative widths of the six table columns. They add up to 12 (3+2+2+1+2+2), the divisor used in
// fitColumns(), so both have to change together.
constexpr int kColumnWeights[] = {3, 2, 2, 1, 2, 2};

QLabel* paneText(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    if (bold) f.setWeight(QFont::Bold);
    label->setFont(f);
    return label;
}

}  // namespace gains_tab_detail

// Sort keys by column position, in the same order as the columns pushed in the constructor. A
// header click turns a section into a key, and render() turns the key back into a section; for
// example section 3 and "qtd" stand for each other.
const QStringList& OrdersClientGainsTab::columnKeys() {
    static const QStringList keys{QStringLiteral("nome"),     QStringLiteral("cadastro"),
                                  QStringLiteral("primeiro"), QStringLiteral("qtd"),
                                  QStringLiteral("valor"),    QStringLiteral("ultima")};
    return keys;
}

// The data source is dereferenced here, so it must not be null. No widgets are built yet, because
// the layout depends on widths that are settled only on the first resize or show.
OrdersClientGainsTab::OrdersClientGainsTab(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("ordersClientGainsTab"));
    m_controller = new OrdersClientGainsTabController(*m_services.dataSource, this);
    using Col = RecordColumn<GainsClientRow>;
    std::vector<Col> columns;
    columns.push_back(Col::text(QStringLiteral("Nome"), [](const GainsClientRow& r) { return r.name; }));
    columns.push_back(Col::text(QStringLiteral("Data cadastro"), [](const GainsClientRow& r) {
        return client_gains::dateText(r.dataCadastro);
    }));
    columns.push_back(Col::text(QStringLiteral("Primeiro pedido"), [](const GainsClientRow& r) {
        return client_gains::dateTimeText(r.primeiroPedido);
    }));
    Col qtd = Col::text(QStringLiteral("Qtd pedidos"),
                        [](const GainsClientRow& r) { return client_gains::countText(r.qtdPedidos); });
    // Text columns don't set an alignment here, so the count column is turned to the right by hand
    // before it is pushed.
    qtd.alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns.push_back(qtd);
    columns.push_back(
        Col::money(QStringLiteral("Valor total"), [](const GainsClientRow& r) { return r.valorTotal; }));
    columns.push_back(Col::text(QStringLiteral("Ultimo pedido"), [](const GainsClientRow& r) {
        return client_gains::dateTimeText(r.ultimaMovimentacao);
    }));
    m_model = std::make_unique<RecordListModel<GainsClientRow>>(std::move(columns));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_controller, &StateControllerBase::stateChanged, this, [this] { render(); });
    // The first load runs right after the tab is made.
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

// The record model is a member and is destroyed before QWidget's destructor deletes the child
// widgets. Both views therefore let go of it first, so that neither outlives a model it still
// points to.
OrdersClientGainsTab::~OrdersClientGainsTab() {
    if (m_table) m_table->setModel(nullptr);
    if (m_sheetList) m_sheetList->setModel(nullptr);
}

// Nothing is handled on completion here: loading, result and error all reach the widgets through
// the controller's state and render().
void OrdersClientGainsTab::load() {
    spawn(this, m_controller->load());
}

// load() takes no arguments and works from the controller's state, so the new period has to be
// stored first.
void OrdersClientGainsTab::choosePeriod(GainsPeriodFilter period) {
    m_controller->setPeriod(period);
    load();
}

void OrdersClientGainsTab::chooseGroupMode(GainsGroupMode mode) {
    m_controller->setGroupMode(mode);
    load();
}

// Opens the range picker without blocking; the filter changes only in the continuation, once a
// range has been confirmed. The controller supplies both the initial range and the first and last
// dates that may be picked.
void OrdersClientGainsTab::pickCustomRange() {
    const auto [initialStart, initialEnd] = m_controller->pickerInitialRange();
    DateRangePickerTexts texts;
    texts.helpText = QStringLiteral("Selecione o periodo");
    texts.cancelText = QStringLiteral("Cancelar");
    texts.confirmText = QStringLiteral("Aplicar");
    spawn(this,
          pickDateRange(this, initialStart, initialEnd, m_controller->pickerFirstDate(),
                        m_controller->pickerLastDate(), texts),
          [this](std::optional<std::pair<QDate, QDate>> picked) {
              // An empty result means that no range was picked: the current period stays and
              // nothing is loaded.
              if (!picked) return;
              m_controller->setCustomRange(picked->first, picked->second);
              load();
          });
}

// Rebuilds only when the layout would really differ. Narrowness is judged by the whole window,
// card wrapping by the tab's own width. While the layout stays narrow a change in wrapping is
// ignored, because narrow cards sit in a scrolling strip either way; leaving narrow mode rebuilds
// anyway and picks up the new value.
void OrdersClientGainsTab::relayout(bool force) {
    const bool narrow = window()->width() <= kNarrowWidth;
    const bool wrap = width() >= kWrapCardsWidth;
    if (!force && m_built && narrow == m_narrow && (narrow || wrap == m_wrapCards)) return;
    // Both flags are set before buildBody(), which reads them throughout, and m_built before
    // render(), which returns at once without it.
    m_narrow = narrow;
    m_wrapCards = wrap;
    buildBody();
    m_built = true;
    render();
}

// Replaces the whole body instead of adapting it. Search text, sort and filters survive because
// they live in the controller; the selected inner tab is the one piece of view state carried over
// by hand.
void OrdersClientGainsTab::buildBody() {
    if (m_body) {
        // deleteLater() leaves the old table alive until control returns to the event loop, so it
        // is cut off from the shared model now.
        if (m_table) m_table->setModel(nullptr);
        // The narrow layout has no inner tabs and skips this line, so the last wide choice is kept
        // through a narrow spell and restored on widening.
        if (m_innerTabs) m_innerTab = m_innerTabs->currentIndex();
        m_body->hide();
        m_body->deleteLater();
    }
    // These lists point into the body just discarded. render() loops over them without null
    // checks, so an old entry left here would be a dangling pointer.
    m_periodChips.clear();
    m_groupChips.clear();
    m_segments.clear();
    m_cards.clear();
    m_cardTitles.clear();
    m_cardValues.clear();
    // Pointers that only one of the layouts fills go back to null, and render() tests them to
    // learn what exists. Others, such as m_refresh, m_error and m_stack, get a new value in both
    // layouts.
    m_customChip = nullptr;
    m_periodField = nullptr;
    m_innerTabs = nullptr;
    m_search = nullptr;
    m_table = nullptr;
    m_handle = nullptr;
    m_chart = nullptr;
    // The old chart goes away with the old body. Clearing this flag makes buildChart() create one
    // in the new holder even when the points are unchanged.
    m_chartBuilt = false;
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    auto* v = new QVBoxLayout(m_body);
    v->setContentsMargins(12, 10, 12, m_narrow ? 0 : 10);
    v->setSpacing(10);
    v->addWidget(m_narrow ? buildMobileFilters() : buildDesktopFilters());
    m_error = analysis_tab_parts::errorLine(QStringLiteral("gainsError"), m_body);
    v->addWidget(m_error);
    m_stack = new QStackedWidget(m_body);
    m_progress = analysis_tab_parts::progressPage(m_stack);
    // The page order matters: render() selects page 0 while loading and page 1, the scrolled
    // content, otherwise.
    m_stack->addWidget(m_progress);
    auto* content = new QWidget(m_stack);
    auto* cv = new QVBoxLayout(content);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(10);
    cv->addWidget(buildCards(content));
    // The narrow layout has no Lista pane and so leaves m_table and m_search null; its accounts
    // are reached through the handle added at the bottom.
    if (m_narrow) {
        cv->addWidget(buildGraficoPane(content), 1);
    } else {
        m_innerTabs = new QTabWidget(content);
        m_innerTabs->setObjectName(QStringLiteral("gainsInnerTabs"));
        m_innerTabs->addTab(buildGraficoPane(m_innerTabs), QStringLiteral("Grafico"));
        m_innerTabs->addTab(buildListaPane(m_innerTabs), QStringLiteral("Lista"));
        m_innerTabs->setCurrentIndex(m_innerTab);
        cv->addWidget(m_innerTabs, 1);
    }
    // The cards and the chart keep their heights; on a short window (a large scale) the tab
    // scrolls rather than cutting the chart at its bottom edge.
    auto* contentScroll = new PageScrollArea(Qt::Vertical, m_stack);
    contentScroll->setObjectName(QStringLiteral("gainsContentScroll"));
    contentScroll->setWidget(content);
    m_stack->addWidget(contentScroll);
    v->addWidget(m_stack, 1);
    if (m_narrow) {
        m_handle = new BottomSheetHandle(QStringLiteral("Ver contas PIX"), m_body);
        m_handle->setObjectName(QStringLiteral("gainsHandle"));
        connect(m_handle, &BottomSheetHandle::activated, this, [this] { abrirListaBottomSheet(); });
        v->addWidget(m_handle);
    }
    // A widget created under a parent that is already visible starts hidden, as happens on every
    // rebuild of a visible tab.
    m_body->show();
}

QWidget* OrdersClientGainsTab::buildDesktopFilters() {
    namespace d = gains_tab_detail;
    auto* bar = new QWidget(m_body);
    bar->setObjectName(QStringLiteral("gainsFilters"));
    auto* flow = new FlowLayout(bar, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const d::PeriodSpec& spec : d::kPeriods) {
        QPushButton* c = analysis_tab_parts::chip(QString::fromUtf8(spec.chip), bar);
        const GainsPeriodFilter period = spec.period;
        // clicked is emitted for user clicks but not for setChecked(), so render() can update the
        // chips without starting another load.
        connect(c, &QPushButton::clicked, this, [this, period] { choosePeriod(period); });
        flow->addWidget(c);
        m_periodChips.append(c);
    }
    m_customChip = analysis_tab_parts::chip(QStringLiteral("Periodo"), bar);
    m_customChip->setObjectName(QStringLiteral("gainsCustomChip"));
    m_customChip->setIcon(appIcon(AppIcon::dateRange, palette().color(QPalette::ButtonText), 16));
    connect(m_customChip, &QPushButton::clicked, this, [this] { pickCustomRange(); });
    flow->addWidget(m_customChip);
    // Appended last on purpose: render() treats any chip past the four fixed periods as the custom
    // one.
    m_periodChips.append(m_customChip);
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(12);
    flow->addWidget(gap);
    for (const d::GroupSpec& spec : d::kGroups) {
        QPushButton* c = analysis_tab_parts::chip(QString::fromUtf8(spec.chip), bar);
        const GainsGroupMode mode = spec.mode;
        connect(c, &QPushButton::clicked, this, [this, mode] { chooseGroupMode(mode); });
        flow->addWidget(c);
        m_groupChips.append(c);
    }
    auto* refresh = new QPushButton(QStringLiteral("Atualizar"), bar);
    refresh->setObjectName(QStringLiteral("gainsRefresh"));
    refresh->setIcon(appIcon(AppIcon::refresh, palette().color(QPalette::ButtonText), 18));
    connect(refresh, &QPushButton::clicked, this, [this] { load(); });
    flow->addWidget(refresh);
    m_refresh = refresh;
    return bar;
}

// Fills m_periodField and m_segments in place of the chip lists, which stay empty, so the chip
// loops in render() do nothing in this layout.
QWidget* OrdersClientGainsTab::buildMobileFilters() {
    namespace d = gains_tab_detail;
    auto* bar = new QWidget(m_body);
    bar->setObjectName(QStringLiteral("gainsFilters"));
    auto* v = new QVBoxLayout(bar);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Periodo"), bar);
    caption->setProperty("vkText", QStringLiteral("inputLabel"));
    m_periodField = new QToolButton(bar);
    m_periodField->setObjectName(QStringLiteral("gainsPeriodField"));
    m_periodField->setToolTip(QStringLiteral("Periodo"));
    m_periodField->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_periodField->setIcon(appIcon(AppIcon::dateRange, palette().color(QPalette::ButtonText), 18));
    // The button has no action of its own, so a press opens the menu at once.
    m_periodField->setPopupMode(QToolButton::InstantPopup);
    m_periodField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_periodField->setMinimumHeight(36);
    auto* menu = new QMenu(m_periodField);
    menu->setObjectName(QStringLiteral("gainsPeriodMenu"));
    menu->setToolTip(QStringLiteral("Periodo"));
    for (const d::PeriodSpec& spec : d::kPeriods) {
        const GainsPeriodFilter period = spec.period;
        menu->addAction(QString::fromUtf8(spec.menu), this, [this, period] { choosePeriod(period); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Periodo personalizado…"), this, [this] { pickCustomRange(); });
    m_periodField->setMenu(menu);
    auto* field = new QVBoxLayout;
    field->setSpacing(2);
    field->addWidget(caption);
    field->addWidget(m_periodField);
    row->addLayout(field, 1);
    auto* refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("gainsRefresh"));
    setButtonAppIcon(refresh, AppIcon::refresh, QStringLiteral("Atualizar"), 22);
    connect(refresh, &QToolButton::clicked, this, [this] { load(); });
    // Bottom alignment lines the button up with the period field rather than with the caption
    // above it.
    row->addWidget(refresh, 0, Qt::AlignBottom);
    m_refresh = refresh;
    v->addLayout(row);
    // The grouping as one segmented control: only a change of selection loads.
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto* group = new QButtonGroup(bar);
    group->setExclusive(true);
    for (const d::GroupSpec& spec : d::kGroups) {
        auto* b = new QPushButton(QString::fromUtf8(spec.segment), bar);
        b->setCheckable(true);
        b->setProperty("vkChip", true);
        b->setCursor(Qt::PointingHandCursor);
        group->addButton(b);
        const GainsGroupMode mode = spec.mode;
        // Moving from day to week emits toggled twice, off for day and on for week. Testing "on"
        // leaves one load, and comparing with the stored mode drops a signal for a mode that is
        // already in force.
        connect(b, &QPushButton::toggled, this, [this, mode](bool on) {
            if (on && m_controller->state().groupMode != mode) chooseGroupMode(mode);
        });
        segments->addWidget(b, 1);
        m_segments.append(b);
    }
    v->addLayout(segments);
    return bar;
}

// Makes the six cards and records their frames, titles and values at matching indexes, which
// render() and the metric accessors rely on. The cards wrap only in a wide layout with enough
// room; otherwise they form one row that scrolls sideways.
QWidget* OrdersClientGainsTab::buildCards(QWidget* parent) {
    namespace d = gains_tab_detail;
    const QSize size = m_narrow ? QSize(148, 88) : QSize(210, 120);
    const QPalette pal = palette();
    auto makeCard = [&](int i, QWidget* host) {
        auto* card = new QFrame(host);
        card->setObjectName(QStringLiteral("gainsMetricCard"));
        card->setFixedSize(size);
        // The object name in the selector keeps the border and the rounding on the card itself.
        // QLabel is a QFrame too, so a selector by type would also frame the labels inside.
        card->setStyleSheet(
            QStringLiteral("#gainsMetricCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                .arg(pal.color(QPalette::Base).name(), pal.color(QPalette::Mid).name()));
        auto* cv = new QVBoxLayout(card);
        cv->setContentsMargins(12, 10, 12, 10);
        cv->setSpacing(4);
        auto* title = d::paneText(QString::fromUtf8(m_narrow ? d::kCards[i].compact : d::kCards[i].wide),
                                  m_narrow ? 11 : 13, false, card);
        title->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                 .arg(pal.color(QPalette::PlaceholderText).name()));
        auto* value = d::paneText(QString(), m_narrow ? 18 : 24, true, card);
        value->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        value->setObjectName(QStringLiteral("gainsMetricValue"));
        cv->addWidget(title);
        cv->addStretch(1);
        cv->addWidget(value);
        m_cards.append(card);
        m_cardTitles.append(title);
        m_cardValues.append(value);
        return card;
    };
    if (!m_narrow && m_wrapCards) {
        auto* host = new QWidget(parent);
        host->setObjectName(QStringLiteral("gainsCards"));
        auto* flow = new FlowLayout(host, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 6; ++i) flow->addWidget(makeCard(i, host));
        return host;
    }
    auto* strip = new PageScrollArea(parent);
    strip->setObjectName(QStringLiteral("gainsCards"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(strip);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m_narrow ? 8 : 10);
    for (int i = 0; i < 6; ++i) row->addWidget(makeCard(i, inner));
    strip->setWidget(inner);
    // Reserves room for the horizontal scroll bar below the cards, so that it doesn't cover them.
    // With a bar 16 pixels high, narrow cards give 88 + 16 + 2 = 106.
    strip->setFixedHeight(size.height() + strip->horizontalScrollBar()->sizeHint().height() + 2);
    return strip;
}

// Leaves m_chartHolder empty; buildChart() puts the chart there on the next render(). The stretch
// at the end keeps titles and chart at the top when the pane is taller than they are.
QWidget* OrdersClientGainsTab::buildGraficoPane(QWidget* parent) {
    namespace d = gains_tab_detail;
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("gainsGraficoPane"));
    auto* v = new QVBoxLayout(pane);
    v->setContentsMargins(m_narrow ? 0 : 8, 8, m_narrow ? 0 : 8, 0);
    v->setSpacing(4);
    m_chartTitle = d::paneText(m_narrow ? QStringLiteral("Contas PIX convertidas")
                                        : QStringLiteral("Contas PIX convertidas por periodo (1o pedido)"),
                               m_narrow ? 14 : 16, true, pane);
    m_chartSubtitle = d::paneText(
        m_narrow ? QStringLiteral("Cadastros PIX do periodo com pedido vinculado.")
                 : QStringLiteral("Cadastros de conta PIX no periodo que ja tiveram pedido vinculado."),
        12, false, pane);
    m_chartSubtitle->setStyleSheet(
        QStringLiteral("color: %1;").arg(palette().color(QPalette::PlaceholderText).name()));
    v->addWidget(m_chartTitle);
    v->addWidget(m_chartSubtitle);
    m_chartHolder = new QVBoxLayout;
    m_chartHolder->setContentsMargins(0, 6, 0, 0);
    v->addLayout(m_chartHolder);
    v->addStretch(1);
    return pane;
}

QWidget* OrdersClientGainsTab::buildListaPane(QWidget* parent) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("gainsListaPane"));
    auto* v = new QVBoxLayout(pane);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(8);
    m_search = analysis_tab_parts::searchField(QStringLiteral("gainsSearch"),
                                               QStringLiteral("Pesquisar conta PIX"), pane);
    // The text is set before the signal is connected, so restoring a search after a rebuild
    // doesn't send it back to the controller.
    m_search->setText(m_controller->state().search);
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_controller->setSearch(t); });
    v->addWidget(m_search);
    m_table = analysis_tab_parts::table(QStringLiteral("gainsTable"), m_model.get(), pane);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionsClickable(true);
    // Hidden until render() finds a sort key in the state; the header shows the controller's sort
    // and doesn't sort anything itself.
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < columnKeys().size()) m_controller->toggleSort(columnKeys().at(section));
    });
    v->addWidget(m_table, 1);
    return pane;
}

// The chart takes its data through its constructor, so new data means a new widget. As render()
// runs on every state change, the chart is kept while points and mode equal those last drawn. The
// mode counts because the tooltips are written for it.
void OrdersClientGainsTab::buildChart() {
    const auto& s = m_controller->state();
    if (m_chartBuilt && m_chartPoints == s.points && m_chartMode == s.groupMode) return;
    if (m_chart) {
        m_chart->hide();
        m_chart->deleteLater();
    }
    VarkendalSeriesLineChart::Config config;
    for (const GainsChartPoint& point : s.points)
        config.points.append({point.periodKey, static_cast<double>(point.gains),
                              client_gains::chartTooltip(point, s.groupMode)});
    config.color = palette().color(QPalette::Highlight);
    config.height = 280;
    config.emptyText = QStringLiteral("Sem dados no periodo.");
    config.maxPointsWithoutScroll = 6;
    config.minPointSpacing = 64;
    m_chart = new VarkendalSeriesLineChart(std::move(config));
    m_chart->setObjectName(QStringLiteral("gainsChart"));
    m_chartHolder->addWidget(m_chart);
    // Remembers what was drawn, for the comparison at the top of the next call.
    m_chartPoints = s.points;
    m_chartMode = s.groupMode;
    m_chartBuilt = true;
}

// value() gives null for an index out of range, and also before the cards exist, so the caller
// gets an empty string in those cases.
QString OrdersClientGainsTab::metricTitle(int index) const {
    return m_cardTitles.value(index) ? m_cardTitles.value(index)->text() : QString();
}

QString OrdersClientGainsTab::metricValue(int index) const {
    return m_cardValues.value(index) ? m_cardValues.value(index)->text() : QString();
}

// Copies the controller's state into whichever widgets the current layout has. It must be free to
// run at any time and repeatedly, so programmatic changes to the segments and search fields are
// kept from coming back as user input.
void OrdersClientGainsTab::render() {
    namespace d = gains_tab_detail;
    // The controller can change state before the first layout, when m_refresh, m_error and m_stack
    // have not been created.
    if (!m_built) return;
    const OrdersClientGainsTabState& s = m_controller->state();
    m_refresh->setEnabled(!s.loading);
    m_error->setText(s.error.value_or(QString()));
    m_error->setVisible(s.error.has_value());
    m_stack->setCurrentIndex(s.loading ? 0 : 1);
    for (int i = 0; i < m_periodChips.size(); ++i) {
        const GainsPeriodFilter period = i < 4 ? d::kPeriods[i].period : GainsPeriodFilter::custom;
        m_periodChips[i]->setChecked(s.period == period);
    }
    if (m_customChip)
        m_customChip->setText(client_gains::periodChipLabel(s.period, s.customStart, s.customEnd));
    for (int i = 0; i < m_groupChips.size(); ++i)
        m_groupChips[i]->setChecked(s.groupMode == d::kGroups[i].mode);
    for (int i = 0; i < m_segments.size(); ++i) {
        // setChecked() emits toggled, which is wired to chooseGroupMode(). In an exclusive group,
        // unchecking the selected segment has no effect; it is released when the loop checks
        // another one.
        const QSignalBlocker block(m_segments[i]);
        m_segments[i]->setChecked(s.groupMode == d::kGroups[i].mode);
    }
    if (m_periodField)
        m_periodField->setText(client_gains::periodShortLabel(s.period, s.customStart, s.customEnd));
    for (int i = 0; i < m_cardValues.size(); ++i) m_cardValues[i]->setText(d::cardValue(s.summary, i));
    buildChart();
    // Writing only on a difference keeps the cursor in place while the user types, since setText()
    // moves it to the end. The blocker stops the write from calling setSearch() again.
    if (m_search && m_search->text() != s.search) {
        const QSignalBlocker block(m_search);
        m_search->setText(s.search);
    }
    // The sheet's field follows the same search text, so the table and the sheet show one filtered
    // list.
    if (m_sheetSearch && m_sheetSearch->text() != s.search) {
        const QSignalBlocker block(m_sheetSearch);
        m_sheetSearch->setText(s.search);
    }
    std::vector<GainsClientRow> rows(s.visible.begin(), s.visible.end());
    // An unchanged list leaves the model, and the views attached to it, undisturbed.
    if (m_model->records() != rows) m_model->setRecords(std::move(rows));
    if (m_table) {
        QHeaderView* header = m_table->horizontalHeader();
        // No sort key, or one that is not among the column keys, gives -1, which hides the
        // indicator.
        const int column = s.sortKey ? static_cast<int>(columnKeys().indexOf(*s.sortKey)) : -1;
        header->setSortIndicatorShown(column >= 0);
        if (column >= 0)
            header->setSortIndicator(column, s.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        fitColumns();
    }
    if (m_handle) m_handle->setPillText(client_gains::accountsBadge(s.visible.size()));
    if (m_sheetStack) m_sheetStack->setCurrentIndex(s.visible.isEmpty() ? 1 : 0);
}

// Shares the viewport width out by weight: 1200 pixels give 300, 200, 200, 100, 200 and 200.
// Integer division can leave a few pixels over, as 1000 gives columns adding up to 997. The floor
// of 100 keeps the columns from collapsing to zero before the table has a real size.
void OrdersClientGainsTab::fitColumns() {
    if (!m_table) return;
    namespace d = gains_tab_detail;
    const int w = std::max(m_table->viewport()->width(), 100);
    for (int i = 0; i < 6; ++i) m_table->setColumnWidth(i, w * d::kColumnWeights[i] / 12);
}

// Builds a second view on the same model as the table, so later searches and loads update the open
// sheet through render(). The content is created without a parent and handed to showBottomSheet().
void OrdersClientGainsTab::abrirListaBottomSheet() {
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    QLineEdit* search = analysis_tab_parts::searchField(QStringLiteral("gainsSheetSearch"),
                                                        QStringLiteral("Buscar"), content);
    search->setText(m_controller->state().search);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller->setSearch(t); });
    v->addWidget(search);
    auto* stack = new QStackedWidget(content);
    auto* delegate = new PixAccountCardDelegate(
        [this](int row) {
            PixAccountCardLook look;
            // A row outside the model yields an empty card instead of reading past the records.
            if (row < 0 || row >= m_model->rowCount()) return look;
            const GainsClientRow& r = m_model->recordAt(row);
            look.name = r.name;
            look.pills = {{QStringLiteral("Pedidos"), client_gains::countText(r.qtdPedidos)},
                          {QStringLiteral("Total"), fmt::money(r.valorTotal)},
                          {QStringLiteral("Cadastro"), client_gains::dateText(r.dataCadastro)},
                          {QStringLiteral("Ultimo"), client_gains::dateText(r.ultimaMovimentacao)}};
            return look;
        },
        false, stack);
    QListView* list =
        analysis_tab_parts::cardList(m_model.get(), delegate, QStringLiteral("gainsSheetList"), stack);
    // Read aloud by what it lists, as the sheet's title says.
    list->setAccessibleName(QStringLiteral("Contas PIX"));
    // The list must be page 0 and the empty text page 1, as both render() and the end of this
    // method select them by number.
    stack->addWidget(list);
    auto* empty = new QLabel(QStringLiteral("Nenhuma conta neste filtro."), stack);
    empty->setObjectName(QStringLiteral("gainsSheetEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    stack->addWidget(empty);
    v->addWidget(stack, 1);
    // Stored in members so that render() can keep the sheet's search text and its empty page up to
    // date while it is open.
    m_sheetSearch = search;
    m_sheetList = list;
    m_sheetEmpty = empty;
    m_sheetStack = stack;
    m_sheet = showBottomSheet(this, QStringLiteral("Contas PIX"), content, 1.0, 0.5);
    // Opening the sheet doesn't run render(), so the first page is chosen here.
    stack->setCurrentIndex(m_controller->state().visible.isEmpty() ? 1 : 0);
    search->setFocus();
}

// relayout() comes first because it may replace the table or remove it; fitColumns() then sizes
// the current one, or returns when there is none.
void OrdersClientGainsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout(false);
    fitColumns();
}

// The window's width may have changed without this tab being resized, so the layout is checked
// again on show. If nothing differs, relayout() returns at once.
void OrdersClientGainsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout(false);
}

}  // namespace vk
