/*
 * Builds the client analysis tab and redraws it from its controller's state. The period chips, the
 * filter field and the buttons pass the user's choice to the controller, and where orders have to
 * be read again they also start its load() as a spawned task. The controller's stateChanged signal
 * then leads to render(), which rewrites the chips, the counter, the list and the load frame. A
 * click or Enter on a row goes the other way: the row's entry is taken from m_visible, its details
 * are read in the background and a dialog shows them.
 */
#include "presentation/features/orders/view/orders_client_analysis_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/models/record_list_model.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/orders/controller/orders_client_analysis_tab_controller.h"
#include "presentation/state/checked_read.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/row_activation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vk {

namespace orders_client_analysis_tab_detail {

// Makes a word-wrapped label that `parent` owns; `name` becomes its object name, by which the
// dialog's values can be found.
QLabel* line(QWidget* parent, const QString& text, const QString& name, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (bold) {
        // font() gives the font for reading, so a copy is made bold and set back on the label.
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

}  // namespace orders_client_analysis_tab_detail

// Builds the widgets once; later changes go through render(). The click handlers read m_filter and
// m_controller when they run, so a handler may be connected before the widget it uses exists.
OrdersClientAnalysisTab::OrdersClientAnalysisTab(SalesLocalDataSource& dataSource, OrdersController& orders,
                                                 std::function<std::optional<UserAccount>()> currentUser,
                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ordersClientAnalysisTab"));
    // Created ahead of the widgets because the connections below and the first render() use it; as
    // a child of the tab it goes away with it.
    m_controller = new OrdersClientAnalysisTabController(dataSource, orders, std::move(currentUser), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto* chips = new QWidget(this);
    auto* flow = new FlowLayout(chips, 8);
    // render() marks the chips by position, so this order must stay the same as that of its
    // `order` array.
    const std::pair<const char*, OrdersFilter> choices[] = {{"Todos", OrdersFilter::all},
                                                            {"Hoje", OrdersFilter::today},
                                                            {"Mês", OrdersFilter::month},
                                                            {"Período", OrdersFilter::customRange}};
    for (const auto& [label, filter] : choices) {
        auto* chip = new QPushButton(QString::fromUtf8(label), chips);
        chip->setObjectName(QStringLiteral("analysisPeriod_") + toString(filter));
        // A checkable button toggles itself on a click; render() sets the mark again from the
        // filter in force.
        chip->setCheckable(true);
        // The look's chip: the period in force reads as chosen.
        chip->setProperty("vkChip", true);
        flow->addWidget(chip);
        m_chips.append(chip);
        if (filter == OrdersFilter::customRange) {
            m_rangeChip = chip;
            connect(chip, &QPushButton::clicked, this, [this] {
                // The coroutine takes the tab as a parameter and captures nothing: a lambda's
                // captures live in the lambda object, which is gone by the time a suspended
                // coroutine resumes, while parameters are kept in the coroutine's frame.
                spawn(this, [](OrdersClientAnalysisTab* self) -> OwnedTask<void> {
                    const QDate today = Clock::instance().now().date();
                    // The days on offer run from January five years back to the end of next year:
                    // on 10/03/2025 that is 01/01/2020 to 31/12/2026.
                    const QDate first(today.year() - 5, 1, 1);
                    const QDate last(today.year() + 1, 12, 31);
                    const auto& s = self->m_controller->state();
                    // The first picker opens on the start already chosen, or a week ago if there
                    // is none, held within the days on offer.
                    const QDate initial =
                        std::clamp(s.start ? s.start->date() : today.addDays(-7), first, last);
                    const std::optional<QDate> from = co_await pickDate(
                        self, initial, first, last, QStringLiteral("Selecione a data inicial"),
                        QStringLiteral("Cancelar"), QStringLiteral("Próximo"));
                    if (from) {
                        // The state is read afresh, since other events may have run while the
                        // first picker was open.
                        const auto& now = self->m_controller->state();
                        // The second picker opens on the earlier end date unless that falls before
                        // the new start: with a start of 10/03, an end of 05/03 opens on 10/03 and
                        // one of 20/03 stays.
                        const QDate endInitial =
                            std::clamp(now.end ? std::max(now.end->date(), *from) : *from, *from, last);
                        // The chosen start is passed as the earliest day, which keeps the range
                        // from running backwards.
                        const std::optional<QDate> to = co_await pickDate(
                            self, endInitial, *from, last, QStringLiteral("Selecione a data final"),
                            QStringLiteral("Cancelar"), QStringLiteral("Aplicar"));
                        // The range is set when both dates were chosen; cancelling either picker
                        // leaves the previous filter as it was.
                        if (to) self->m_controller->setCustomRange(*from, *to);
                    }
                    // Reached after a cancelled pick too, in which case the orders are read again
                    // under the unchanged filter.
                    co_await self->m_controller->load();
                }(this));
            });
        } else {
            // `filter` is a structured binding, so it is copied into a capture of its own.
            connect(chip, &QPushButton::clicked, this, [this, filter = filter] {
                m_controller->setQuickFilter(filter);
                spawn(this, m_controller->load());
            });
        }
    }
    flow->addWidget(new QLabel(QStringLiteral("Somente compras"), chips));
    auto* clear = new QPushButton(QStringLiteral("Limpar"), chips);
    clear->setObjectName(QStringLiteral("analysisClear"));
    // Emptying the field fires textChanged, which hands the empty text to the controller. The
    // period goes back to today, not to the whole history, and the filter is set before the load
    // starts.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_filter->clear();
        m_controller->setQuickFilter(OrdersFilter::today);
        spawn(this, m_controller->load());
    });
    flow->addWidget(clear);
    column->addWidget(chips);

    auto* row = new QHBoxLayout;
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("analysisFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filtrar por cliente"));
    m_filter->setAccessibleName(QStringLiteral("Filtrar por cliente"));
    m_filter->setClearButtonEnabled(true);
    // Typing narrows the clients already read: the text goes to the controller and no load is
    // started.
    connect(m_filter, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_controller->setFilterText(t); });
    row->addWidget(m_filter, 1);
    m_read = new QLabel(this);
    m_read->setObjectName(QStringLiteral("analysisRead"));
    row->addWidget(m_read);
    m_refresh =
        new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Atualizar"), this);
    m_refresh->setObjectName(QStringLiteral("analysisRefresh"));
    connect(m_refresh, &QPushButton::clicked, this, [this] { spawn(this, m_controller->load()); });
    row->addWidget(m_refresh);
    column->addLayout(row);

    m_model = new RecordListModel<orders_client_analysis::ClientAnalysisEntry>(
        {RecordColumn<orders_client_analysis::ClientAnalysisEntry>::text(
            QStringLiteral("Cliente"),
            [](const orders_client_analysis::ClientAnalysisEntry& e) -> QString {
                // A client with 12 orders reads as the name, a dash and "12 pedidos".
                return e.displayName + QStringLiteral("  —  ") + QString::number(e.count) +
                       QStringLiteral(" pedidos");
            })},
        this);
    // The list and its own empty line; loading and a failed read are the house's load frame
    // around them.
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_list = new QListView(body);
    m_list->setObjectName(QStringLiteral("analysisList"));
    m_list->setAccessibleName(QStringLiteral("Clientes do período"));
    m_list->setModel(m_model);
    m_list->setSpacing(2);
    // Serves both the click and Enter. The model and m_visible are filled from the same list in
    // render(), so a row number means the same client in both; an invalid index has row -1 and is
    // dropped by the check.
    const auto showRow = [this](const QModelIndex& index) {
        if (index.row() < 0 || index.row() >= m_visible.size()) return;
        showClientDetails(m_visible.at(index.row()));
    };
    connect(m_list, &QListView::clicked, this, showRow);
    // Enter on the current row shows the client too; a double click's activation is the click's.
    keepEnterOnRows(m_list);
    connect(m_list, &QListView::activated, this, [this, showRow](const QModelIndex& index) {
        if (activatedByEnter(m_list)) showRow(index);
    });
    bodyColumn->addWidget(m_list, 1);
    m_empty = new QLabel(QStringLiteral("Nenhum cliente encontrado para o filtro informado."), body);
    m_empty->setObjectName(QStringLiteral("analysisEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The list and this line have the same stretch, and render() shows at most one of them, so the
    // one shown gets the whole space.
    bodyColumn->addWidget(m_empty, 1);
    // The frame is what goes into the column; the list and its empty line reach the screen through
    // it.
    m_load = new LoadStateView(body, this);
    m_load->setObjectName(QStringLiteral("analysisLoad"));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { spawn(this, m_controller->load()); });
    column->addWidget(m_load, 1);

    connect(m_controller, &OrdersClientAnalysisTabController::stateChanged, this,
            &OrdersClientAnalysisTab::render);
    // Draws the controller's initial state, for which no signal has come.
    render();
    // The first load waits for the event loop, so it starts after the constructor has returned; if
    // the tab is destroyed before that, Qt drops the call.
    QMetaObject::invokeMethod(
        this, [this] { spawn(this, m_controller->load()); }, Qt::QueuedConnection);
}

// Reads the label itself, so it gives what the last render() wrote.
QString OrdersClientAnalysisTab::readText() const {
    return m_read->text();
}

// Rewrites the whole tab from the state and keeps nothing from the previous pass but the widgets,
// so it can be called at any time after construction.
void OrdersClientAnalysisTab::render() {
    const auto& s = m_controller->state();
    const OrdersFilter order[] = {OrdersFilter::all, OrdersFilter::today, OrdersFilter::month,
                                  OrdersFilter::customRange};
    for (int i = 0; i < m_chips.size(); ++i) m_chips[i]->setChecked(s.filter == order[i]);
    // The chip shows the dates, such as "01/03/2025 - 15/03/2025", when the custom range is in
    // force and has both ends; otherwise it goes back to its plain name.
    m_rangeChip->setText(s.filter == OrdersFilter::customRange && s.start && s.end
                             ? s.start->toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                                   s.end->toString(QStringLiteral("dd/MM/yyyy"))
                             : QStringLiteral("Período"));
    // Keeps the button from starting a second read while one is running.
    m_refresh->setEnabled(!s.loading);
    m_read->setText(QStringLiteral("Pedidos lidos: ") + fmt::ptBr().toString(s.ordersRead));
    // Emptied during a load, so that a row of the previous period can't be opened meanwhile.
    // m_visible and the model must be changed together, because showRow looks up the clicked row
    // here.
    m_visible =
        s.loading ? QList<orders_client_analysis::ClientAnalysisEntry>() : m_controller->visibleRows();
    m_model->setRecords(
        std::vector<orders_client_analysis::ClientAnalysisEntry>(m_visible.begin(), m_visible.end()));
    m_list->setVisible(!m_visible.isEmpty());
    // While loading, neither the list nor this line is visible; afterwards exactly one of them is.
    m_empty->setVisible(!s.loading && m_visible.isEmpty());
    // The clients of an earlier read may be of another period: a failed read shows its own page.
    // No client is the tab's own line, under the filters.
    m_load->setState(LoadState::from(s.loading, s.erro, false));
}

// The callback holds its own copy of the entry: the reference may point into m_visible, which
// render() can replace before the details arrive.
void OrdersClientAnalysisTab::showClientDetails(const orders_client_analysis::ClientAnalysisEntry& entry) {
    spawn(
        this, m_controller->details(entry),
        [this, entry](const ReadResult<std::optional<OrdersClientAnalysisTabController::Details>>& details) {
            // A failed read is told in a snack bar and opens no dialog; a read that succeeds
            // without details opens nothing either.
            if (failedAndTold(details, [this](const QString& text) { SnackBar::show(this, text); })) return;
            if (details.value()) showClientDetailsDialog(entry, *details.value());
        });
}

// Lays out the totals first and then one block per material. `restricted` goes to the helpers that
// write the PIX key and the money values, while the profit permission decides whether the profit
// lines are made at all.
void OrdersClientAnalysisTab::showClientDetailsDialog(
    const orders_client_analysis::ClientAnalysisEntry& entry,
    const OrdersClientAnalysisTabController::Details& details) {
    namespace d = orders_client_analysis_tab_detail;
    namespace ca = orders_client_analysis;
    const bool restricted = m_controller->restricted();
    const bool profit = m_controller->mayViewProfit();
    // Has no parent yet; it is handed to the dialog through options.details below.
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->addWidget(d::line(body, QStringLiteral("Chave PIX: ") + ca::pixText(details.pix, restricted),
                           QStringLiteral("analysisPix")));
    // An entry without a usable client name gets one more line with the first counterpart's name,
    // or "Não identificado" if that is blank.
    if (ca::isUnknownClientName(entry.displayName))
        col->addWidget(
            d::line(body,
                    QStringLiteral("Fornecedor: ") + (entry.firstCounterpartName.trimmed().isEmpty()
                                                          ? QStringLiteral("Não identificado")
                                                          : entry.firstCounterpartName),
                    QStringLiteral("analysisSupplier")));
    col->addWidget(d::line(body, QStringLiteral("Pedidos no filtro: ") + QString::number(details.orders),
                           QStringLiteral("analysisOrders")));
    // Counts the material rows, not their quantity: rows of 10 and 5 give 2 here and add up in the
    // line below.
    col->addWidget(
        d::line(body, QStringLiteral("Total de materiais: ") + QString::number(details.materials.rows.size()),
                QStringLiteral("analysisMaterialCount")));
    col->addWidget(
        d::line(body, QStringLiteral("Quantidade total: ") + ca::quantityText(details.materials.quantity),
                QStringLiteral("analysisQuantity"), true));
    col->addWidget(
        d::line(body, QStringLiteral("Valor total: ") + ca::moneyText(details.materials.total, restricted),
                QStringLiteral("analysisValue"), true));
    if (profit)
        col->addWidget(d::line(body,
                               QStringLiteral("Lucro da empresa: ") + fmt::money(details.materials.profit),
                               QStringLiteral("analysisProfit"), true));
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);
    // The totals above stay even without materials; the loop after this then adds nothing.
    if (details.materials.rows.isEmpty()) {
        auto* none = d::line(body, QStringLiteral("Sem itens de material para este cliente."),
                             QStringLiteral("analysisNoMaterials"));
        none->setAlignment(Qt::AlignCenter);
        col->addWidget(none);
    }
    for (const ca::ClientMaterialRow& m : details.materials.rows) {
        auto* rowBox = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        left->addWidget(d::line(body, m.name, QStringLiteral("analysisMaterialName"), true));
        left->addWidget(d::line(body, QStringLiteral("Quantidade: ") + ca::quantityText(m.quantity),
                                QStringLiteral("analysisMaterialQuantity")));
        if (profit) {
            auto* gain = d::line(body, QStringLiteral("\u25B2 + Lucro: ") + fmt::money(m.profit),
                                 QStringLiteral("analysisMaterialProfit"), true);
            gain->setStyleSheet(QStringLiteral("color:#2E7D32;"));
            left->addWidget(gain);
        }
        // The left column takes the spare width, which pushes the row's total to the right edge.
        rowBox->addLayout(left, 1);
        rowBox->addWidget(
            d::line(body, ca::moneyText(m.total, restricted), QStringLiteral("analysisMaterialTotal"), true),
            0, Qt::AlignRight | Qt::AlignVCenter);
        col->addLayout(rowBox);
    }
    VarkenDialogOptions options;
    options.title = entry.displayName;
    options.details = body;
    options.detailsMaxHeight = 460;
    options.actions = {VarkenDialogAction{QStringLiteral("Fechar"), QStringLiteral("close"), true}};
    // The dialog's answer isn't used, hence the empty callback: its one action just closes it.
    spawn(this, showVarkenDialog(this, options, VarkenDialogPriority::normal, false), {});
}

}  // namespace vk
