/*
 * Builds the receivables tab: a progress strip, a row of filters, and a list shown as a table, as
 * cards or as an empty-list label. Clicks, keys and delegate signals become controller calls
 * started through spawn(); the controller answers with stateChanged, and render() brings the
 * widgets in line with its state. Table and cards share one model, so a row number means the same
 * record in both, and receiveRow() and detalhesRow() look it up there. buildServices() gives the
 * controller its dialogs and data access, taking the container's entries where they are set and
 * built-in ones elsewhere. The widgets have to exist before the first render(), and a delegate or
 * model swapped by applyStyle() needs a render() after it.
 */
#include "presentation/features/caixa/widgets/caixa_recebimentos_tab.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/refresh/app_data_refresh.h"
#include "core/theme/contrast.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/caixa/view/caixa_payment_receipt_offer.h"
#include "presentation/features/caixa/view/caixa_recebimento_detalhes_dialog.h"
#include "presentation/features/caixa/widgets/caixa_payment_notices.h"
#include "presentation/widgets/elided_cell_tips.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/row_activation.h"
#include "utils/pix_txid.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace caixa_recebimentos_tab_detail {

// Entries are copied out of the container, which is not itself kept: the raw data source and
// payees pointers must outlive the controller that uses these services. The two callback
// parameters are pointers to the tab's own members, so that a callback assigned after construction
// is still found.
CaixaRecebimentosController::Services buildServices(QWidget* tab, SalesLocalDataSource* given,
                                                    std::shared_ptr<const CaixaPaymentByCodeContainer> c,
                                                    std::function<void()>* onCaixaChanged,
                                                    std::function<void()>* onInitialOpenHandled) {
    CaixaRecebimentosController::Services s;
    // An explicitly given data source wins over the container's. With neither, the pointer stays
    // null, and the receipt and details services below return without doing anything.
    s.dataSource = given ? given : (c ? c->dataSource : nullptr);
    SalesLocalDataSource* dataSource = s.dataSource;
    if (c && c->currentUser) s.currentUser = c->currentUser;
    auto snack = c && c->snack ? c->snack : std::function<void(QWidget*, const QString&)>();
    s.snack = [tab, snack](const QString& message) {
        if (snack)
            snack(tab, message);
        else
            SnackBar::show(tab, message);
    };
    // The two tenant hooks fall back separately. A container that sets just one of them leaves the
    // other on PixTxidCache, so override both when they must speak of the same tenant.
    s.ensureTenantLoaded =
        c && c->ensureTenantLoaded
            ? c->ensureTenantLoaded
            : std::function<QCoro::Task<void>()>([] { return PixTxidCache::ensureLoaded(); });
    s.localTenant = c && c->localTenant
                        ? c->localTenant
                        : std::function<std::optional<int>()>([] { return PixTxidCache::tenant(); });
    s.bumpRefresh =
        c && c->bumpRefresh ? c->bumpRefresh : std::function<void()>([] { bumpAppDataRefresh(); });
    // The member is read at each call, not now: while it is still empty the call does nothing.
    s.onCaixaChanged = [onCaixaChanged] {
        if (*onCaixaChanged) (*onCaixaChanged)();
    };
    s.onInitialOpenHandled = [onInitialOpenHandled] {
        if (*onInitialOpenHandled) (*onInitialOpenHandled)();
    };
    s.pickDate = [tab](QDate initial, QDate first, QDate last) {
        return vk::pickDate(tab, initial, first, last);
    };
    s.showAlreadyPaid = [tab](QString message, QVariantMap lookup) {
        return showCaixaAlreadyPaidDialog(tab, std::optional<QString>(message), lookup);
    };
    // The lambda's own tab parameter, handed in by ownedBy, hides the raw pointer of the same
    // name; the body works with the former. Without a price divergence the task ends with no
    // dialog.
    s.showPriceDivergenceIfAny = ownedBy(tab, [](auto tab, QVariantMap lookup) -> OwnedTask<void> {
        if (caixaPaymentHasPriceDivergence(lookup)) co_await showCaixaPriceDivergenceDialog(tab, lookup);
    });
    auto showDialog = c && c->showFinancialDialog
                          ? c->showFinancialDialog
                          : std::function<QCoro::Task<std::optional<CaixaFinancialConfirmPayload>>(
                                QWidget*, CashPaymentLookup, CaixaFinancialDialogArgs)>(
                                showCaixaFinancialConfirmationDialog);
    // May be empty, with or without a container; the dialog then gets no action for the order's
    // images.
    auto images = c ? c->showOrderImages : std::function<QCoro::Task<void>(QWidget*, QString)>();
    PayeeRegisterUi* payees = c ? c->payees : nullptr;
    // One data source serves the credit, payee and order operations of the dialog. The request
    // comes by value, so its lookup can be moved on into the dialog at the end.
    s.showFinancialDialog = [tab, showDialog, images, dataSource, payees](CaixaReceiveDialogRequest request) {
        CaixaFinancialDialogArgs args;
        args.caixaAberto = request.caixaAberto;
        args.canReviewRestrictedPurchase = request.canReviewRestrictedPurchase;
        args.onReviewPurchase = request.onReviewPurchase;
        args.creditOps = dataSource;
        args.payeeOps = dataSource;
        args.orderOps = dataSource;
        args.payees = payees;
        // The images action needs both an order number and a handler. It can run later than this
        // call, hence the QPointer: if the tab is gone by then, the handler receives null instead
        // of a dangling pointer.
        if (!request.orderNumber.isEmpty() && images) {
            const QPointer<QWidget> where(tab);
            const QString number = request.orderNumber;
            args.onShowOrderImages = [images, where, number]() -> QCoro::Task<void> {
                return images(where.data(), number);
            };
        }
        return showDialog(tab, std::move(request.lookup), std::move(args));
    };
    const CaixaReceiptOfferServices receipt = c ? c->receipt : CaixaReceiptOfferServices{};
    s.offerReceipt =
        ownedBy(tab, [dataSource, receipt](auto tab, CaixaPaymentReceiptInputs inputs) -> OwnedTask<void> {
            if (!dataSource) co_return;
            co_await offerCaixaPaymentReceiptPrint(tab, std::move(inputs), *dataSource, receipt);
        });
    s.openDetails = ownedBy(tab, [dataSource](auto tab, qint64 id, QString number) -> OwnedTask<void> {
        if (!dataSource) co_return;
        co_await showCaixaRecebimentoDetalhesDialog(tab, *dataSource, id, std::move(number));
    });
    return s;
}

// The key is stored on the button because render() finds the chip to check by comparing chipKey
// with the state's filter. The recebimentosChip property is what the style sheet in applyStyle()
// selects on.
QPushButton* chip(const QString& text, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("recebimentosChip_") + key);
    b->setCheckable(true);
    b->setProperty("recebimentosChip", true);
    b->setProperty("chipKey", key);
    // Inside a dialog a push button is auto-default, and Enter could press it; this keeps Enter
    // for the search field and the rows.
    b->setAutoDefault(false);
    return b;
}

}  // namespace caixa_recebimentos_tab_detail

// The order matters: the controller comes first since chooseLayout() and render() read its state,
// then the widgets, and then the stateChanged connection, because render() touches widgets that
// build() creates.
CaixaRecebimentosTab::CaixaRecebimentosTab(SalesLocalDataSource* dataSource,
                                           std::shared_ptr<const CaixaPaymentByCodeContainer> services,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("caixaRecebimentosTab"));
    m_controller = new CaixaRecebimentosController(
        caixa_recebimentos_tab_detail::buildServices(this, dataSource, std::move(services), &m_onCaixaChanged,
                                                     &m_onInitialOpenHandled),
        this);
    build();
    connect(m_controller, &CaixaRecebimentosController::stateChanged, this, &CaixaRecebimentosTab::render);
    // A refresh that arrives while the tab is hidden is dropped here, not remembered for later.
    connect(&AppDataRefreshController::instance(), &AppDataRefreshController::stateChanged, this, [this] {
        if (m_followsAppRefresh && isVisible()) reload();
    });
    // The first load starts once the tab's creation has returned.
    reload();
    // Shows the controller's starting state at once, since the queued load runs only after control
    // is back in the event loop.
    render();
}

CaixaRecebimentosTab::~CaixaRecebimentosTab() = default;

// The constructor has already queued the first load, so inputs set before control returns to the
// event loop are in place when that load runs.
void CaixaRecebimentosTab::setInputs(const Inputs& inputs) {
    const bool routeChanged = m_controller->setInputs(inputs);
    const bool first = !m_hadInputs;
    m_hadInputs = true;
    // The first build's route is taken by the first load; a later change opens once the frame
    // has been drawn, if the tab is still shown.
    if (routeChanged && !first)
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) spawn(this, m_controller->handleInitialOpen());
        });
}

// Merges bursts: three calls before the event loop turns start one load. The flag falls before the
// load starts, so a call made while that load is running queues another one.
void CaixaRecebimentosTab::reload() {
    if (m_loadQueued) return;
    m_loadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_loadQueued = false;
        spawn(this, m_controller->loadItems());
    });
}

// Reads the page on display, so this and showsCards() are both false while the empty-list label is
// up.
bool CaixaRecebimentosTab::showsTable() const {
    return m_list->currentWidget() == m_table;
}

bool CaixaRecebimentosTab::showsCards() const {
    return m_list->currentWidget() == m_cards;
}

// ---- Building --------------------------------------------------------------------------------

void CaixaRecebimentosTab::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->setSpacing(10);
    // The host keeps its 3 pixels when the bar is hidden, so the filters and list do not jump each
    // time the busy state changes.
    auto* progressHost = new QWidget(this);
    progressHost->setFixedHeight(3);
    auto* pl = new QVBoxLayout(progressHost);
    pl->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(progressHost);
    m_progress->setObjectName(QStringLiteral("recebimentosProgress"));
    // An empty range makes the bar an indeterminate busy indicator; no value is ever set on it.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    pl->addWidget(m_progress);
    root->addWidget(progressHost);
    root->addWidget(buildFilters());

    // The stack sits in an area of its own so that chooseLayout() can measure the room available,
    // whichever page is showing.
    m_listArea = new QWidget(this);
    m_listArea->setObjectName(QStringLiteral("recebimentosListArea"));
    auto* ll = new QVBoxLayout(m_listArea);
    ll->setContentsMargins(0, 0, 0, 0);
    m_list = new QStackedWidget(m_listArea);
    ll->addWidget(m_list);
    m_empty = new QLabel(QStringLiteral("Nenhum recebimento encontrado."), m_list);
    m_empty->setObjectName(QStringLiteral("recebimentosEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_list->addWidget(m_empty);

    m_table = new QTableView(m_list);
    m_table->setObjectName(QStringLiteral("recebimentosTable"));
    m_table->setAccessibleName(QStringLiteral("Recebimentos"));
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrows move between the rows; Tab leaves the table for the next control.
    m_table->setTabKeyNavigation(false);
    // Rows have one fixed height, set in renderList(), with room for a single line.
    m_table->setWordWrap(false);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->installEventFilter(this);
    // A client's name longer than its column shows whole on the pointer.
    tipElidedCells(m_table);
    m_list->addWidget(m_table);

    m_cards = new QListView(m_list);
    m_cards->setObjectName(QStringLiteral("recebimentosCards"));
    m_cards->setAccessibleName(QStringLiteral("Recebimentos"));
    // A card grows where its figures wrap: each card its own height.
    m_cards->setUniformItemSizes(false);
    // Lays the cards out again when the view is resized, which they need because their height
    // depends on its width.
    m_cards->setResizeMode(QListView::Adjust);
    m_cards->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_cards->setFrameShape(QFrame::NoFrame);
    m_cards->installEventFilter(this);
    m_list->addWidget(m_cards);
    root->addWidget(m_listArea, 1);
    // Resizes of the area reach eventFilter(), which picks table or cards again.
    m_listArea->installEventFilter(this);
    // Enter on the current row opens its details (Ctrl+Enter, which receives, is the lists'
    // filter's); a double click's activation is no button's.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_table), static_cast<QAbstractItemView*>(m_cards)}) {
        keepEnterOnRows(view);
        connect(view, &QAbstractItemView::activated, this, [this, view](const QModelIndex& index) {
            if (activatedByEnter(view)) detalhesRow(index.row());
        });
    }

    // The first model uses the light columns, and m_shownDark has to say so. In a dark palette,
    // applyStyle() at the end of build() sees the difference and swaps the model.
    m_model = new CaixaRecebimentosModel(caixa_recebimentos::tableColumns(false), this);
    m_shownDark = false;
    m_tableDelegate = new CaixaRecebimentosTableDelegate(m_model, this);
    m_cardDelegate = new CaixaRecebimentoCardDelegate(m_model, this);
    m_table->setItemDelegate(m_tableDelegate);
    m_cards->setItemDelegate(m_cardDelegate);
    m_table->setModel(m_model);
    m_cards->setModel(m_model);
    // Wire before styling: applyStyle() may replace both delegates, and then wires the new pair
    // itself.
    wireDelegates();
    applyStyle();
}

// Creates m_count and m_total but leaves them blank; render() fills them. applyStyle() uses
// m_total, so this has to run before it.
QWidget* CaixaRecebimentosTab::buildSummaryCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("recebimentosSummary"));
    card->setProperty("recebimentosCard", true);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 6, 14, 6);
    layout->setSpacing(12);
    // The label is handed back through the reference, which sets the member. The caption is drawn
    // at nine tenths of the font size, such as 9 points beside a 10 point value.
    const auto column = [card](const QString& caption, QLabel*& value, const QString& name) {
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        auto* title = new QLabel(caption, card);
        QFont small = title->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        title->setFont(small);
        value = new QLabel(card);
        value->setObjectName(name);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        box->addWidget(title);
        box->addWidget(value);
        return box;
    };
    layout->addLayout(column(QStringLiteral("A receber"), m_count, QStringLiteral("recebimentosCount")));
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    // Disabled so that the line takes the palette's muted colours; it has no input to lose.
    divider->setEnabled(false);
    layout->addWidget(divider);
    layout->addLayout(column(QStringLiteral("Total pendente"), m_total, QStringLiteral("recebimentosTotal")));
    return card;
}

QWidget* CaixaRecebimentosTab::buildFilters() {
    namespace d = caixa_recebimentos_tab_detail;
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("recebimentosFilters"));
    auto* flow = new FlowLayout(row, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(buildSummaryCard(row));
    m_chips = new QButtonGroup(this);
    // An exclusive group checks the clicked chip at once, before the controller has accepted the
    // choice. That is why the click handler below calls render() straight after.
    m_chips->setExclusive(true);
    for (const caixa_recebimentos::StatusFilter& f : caixa_recebimentos::statusFilters()) {
        QPushButton* b = d::chip(f.label, f.key, row);
        m_chips->addButton(b);
        flow->addWidget(b);
        // The handler needs its own copy, since f ends with the loop.
        const QString key = f.key;
        connect(b, &QPushButton::clicked, this, [this, key] {
            spawn(this, m_controller->chooseStatusFilter(key));
            render();  // a refused choice puts the current chip back
        });
    }
    m_search = new QLineEdit(row);
    m_search->setObjectName(QStringLiteral("recebimentosSearch"));
    m_search->setPlaceholderText(QStringLiteral("Cliente ou nº pedido"));
    m_search->setAccessibleName(QStringLiteral("Cliente ou nº pedido"));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedWidth(220);
    flow->addWidget(m_search);
    // Typing keeps the controller's search text current but loads nothing; a load waits for Enter
    // or the Filtrar button.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller->setSearchText(text); });
    // textEdited is silent when code changes the field, so the text is handed over again before
    // loading. The Filtrar button does the same.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        m_controller->setSearchText(m_search->text());
        spawn(this, m_controller->loadItems());
    });
    m_inicio = new QPushButton(row);
    m_inicio->setObjectName(QStringLiteral("recebimentosInicio"));
    m_fim = new QPushButton(row);
    m_fim->setObjectName(QStringLiteral("recebimentosFim"));
    m_filtrar = new QPushButton(QStringLiteral("Filtrar"), row);
    m_filtrar->setObjectName(QStringLiteral("recebimentosFiltrar"));
    m_filtrar->setProperty("caixaPrimary", true);
    for (QPushButton* b : {m_inicio, m_fim, m_filtrar}) {
        b->setAutoDefault(false);
        flow->addWidget(b);
    }
    // The argument picks the end of the period: true for the start date, false for the end date.
    connect(m_inicio, &QPushButton::clicked, this, [this] { spawn(this, m_controller->pickDate(true)); });
    connect(m_fim, &QPushButton::clicked, this, [this] { spawn(this, m_controller->pickDate(false)); });
    connect(m_filtrar, &QPushButton::clicked, this, [this] {
        m_controller->setSearchText(m_search->text());
        spawn(this, m_controller->loadItems());
    });
    return row;
}

// Runs from build() and on each palette change. The style sheets are always set anew; the model
// and delegates are replaced only when the palette crosses between light and dark, because the
// columns are made for one of the two.
void CaixaRecebimentosTab::applyStyle() {
    const bool dark = isDarkPalette(palette());
    const QString border = dark ? QStringLiteral("#4A4F55") : QStringLiteral("#D5D9DE");
    const QString checked = dark ? QStringLiteral("#1E3A5F") : QStringLiteral("#E3F2FD");
    const QString checkedText = dark ? QStringLiteral("#90CAF9") : QStringLiteral("#0D47A1");
    setStyleSheet(
        QStringLiteral("QFrame[recebimentosCard=\"true\"] { border: 1px solid %1; border-radius: 10px; }"
                       "QFrame[recebimentosCard=\"true\"] QLabel { border: none; background: transparent; }"
                       "QPushButton[recebimentosChip=\"true\"] { border: 1px solid %1; border-radius: 14px;"
                       " padding: 5px 14px; }"
                       "QPushButton[recebimentosChip=\"true\"]:checked { background: %2; color: %3;"
                       " border-color: %3; }")
            .arg(border, checked, checkedText) +
        focusRingRule(QStringLiteral("QPushButton[recebimentosChip=\"true\"]"),
                      palette().color(QPalette::Window), QColor(), QStringLiteral("4px 13px"), 14));
    // A style sheet colour: the cash desk's own sheet would override a palette one.
    m_total->setStyleSheet(QStringLiteral("color: %1;").arg(palette().color(QPalette::Highlight).name()));
    m_cardDelegate->setDark(dark);
    if (dark != m_shownDark) {
        m_shownDark = dark;
        auto* fresh = new CaixaRecebimentosModel(caixa_recebimentos::tableColumns(dark), this);
        // The records go over before the old model is released. A new model also gives each view a
        // new selection, so the current row is lost in the switch.
        fresh->setRecords(m_model->records());
        m_table->setModel(fresh);
        m_cards->setModel(fresh);
        // The delegates read the rows through the model they were given.
        auto* tableDelegate = new CaixaRecebimentosTableDelegate(fresh, this);
        auto* cardDelegate = new CaixaRecebimentoCardDelegate(fresh, this);
        cardDelegate->setDark(dark);
        m_table->setItemDelegate(tableDelegate);
        m_cards->setItemDelegate(cardDelegate);
        // Deferred deletion: the old objects last until control is back in the event loop, by
        // which time the views and members point to the new ones.
        m_tableDelegate->deleteLater();
        m_cardDelegate->deleteLater();
        m_model->deleteLater();
        m_model = fresh;
        m_tableDelegate = tableDelegate;
        m_cardDelegate = cardDelegate;
        wireDelegates();
        // Makes the next renderList() refill the rows and set up the header for the new model,
        // even if the items have not changed.
        m_listBuilt = false;
    }
}

// Connects whatever the two members point to now, so call it once per new pair: a second call on
// the same pair would make each button act twice.
void CaixaRecebimentosTab::wireDelegates() {
    connect(m_tableDelegate, &CaixaRecebimentosTableDelegate::detalhesRequested, this,
            &CaixaRecebimentosTab::detalhesRow);
    connect(m_tableDelegate, &CaixaRecebimentosTableDelegate::receberRequested, this,
            &CaixaRecebimentosTab::receiveRow);
    connect(m_cardDelegate, &CaixaRecebimentoCardDelegate::detalhesRequested, this,
            &CaixaRecebimentosTab::detalhesRow);
    connect(m_cardDelegate, &CaixaRecebimentoCardDelegate::receberRequested, this,
            &CaixaRecebimentosTab::receiveRow);
}

// ---- Rendering -------------------------------------------------------------------------------

void CaixaRecebimentosTab::render() {
    // Sets everything from the state and keeps no memory of the last call, so it can be called at
    // any time after build(), including just to undo a refused chip.
    const CaixaRecebimentosTabState& s = m_controller->state();
    m_progress->setVisible(s.busy);
    m_count->setText(caixa_recebimentos::summaryCountText(s.receivableCount));
    m_total->setText(fmt::money(s.pendingTotal));
    for (QAbstractButton* b : m_chips->buttons()) {
        // Keeps the chip's toggled signal quiet while the state is copied in. In an exclusive
        // group the checked chip ignores setChecked(false) and is released when another is
        // checked, so a filter matching no chip leaves the old one checked.
        const QSignalBlocker block(b);
        b->setChecked(b->property("chipKey").toString() == s.statusFilter);
        b->setEnabled(!s.busy);
    }
    m_inicio->setText(caixa_recebimentos::periodButtonText(true, s.periodStart));
    m_fim->setText(caixa_recebimentos::periodButtonText(false, s.periodEnd));
    for (QPushButton* b : {m_inicio, m_fim, m_filtrar}) b->setEnabled(!s.busy);
    // This sets a flag and repaints nothing, hence the viewport updates at the end.
    m_tableDelegate->setEnabledButtons(!s.busy);
    m_cardDelegate->setEnabledButtons(!s.busy);
    renderList();
    m_table->viewport()->update();
    m_cards->viewport()->update();
}

void CaixaRecebimentosTab::renderList() {
    const CaixaRecebimentosTabState& s = m_controller->state();
    // Rows are rebuilt only when the items differ from those shown. A change of the busy state
    // alone leaves the model, and with it the selection and scroll position, untouched.
    if (!m_listBuilt || s.items != m_shownItems) {
        m_shownItems = s.items;
        m_listBuilt = true;
        // The rows are worked out against the clock's date at this moment.
        m_model->setRecords(caixa_recebimentos::listRows(s.items, Clock::instance().now().date()));
        QHeaderView* header = m_table->horizontalHeader();
        // General mode first, then the exception: the call without a column sets every section and
        // would undo the stretch of the client column. The model must already have its columns for
        // the second call.
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(caixa_recebimentos::colCliente, QHeaderView::Stretch);
        header->setMinimumSectionSize(60);
        m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // A row is as tall as its cells ask, its grid line below them.
        m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 18 +
                                                         (m_table->showGrid() ? 1 : 0));
    }
    chooseLayout();
}

void CaixaRecebimentosTab::chooseLayout() {
    // No items means the label, at any width. Otherwise a width exactly at kTableMinWidth still
    // gets the table, and one pixel less gets the cards.
    QWidget* wanted = m_empty;
    if (!m_controller->state().items.isEmpty())
        wanted = m_listArea->width() >= caixa_recebimentos::kTableMinWidth ? static_cast<QWidget*>(m_table)
                                                                           : static_cast<QWidget*>(m_cards);
    if (m_list->currentWidget() != wanted) m_list->setCurrentWidget(wanted);
}

bool CaixaRecebimentosTab::eventFilter(QObject* watched, QEvent* event) {
    // The resize is not consumed: the area still has to lay out its stack.
    if (watched == m_listArea && event->type() == QEvent::Resize) chooseLayout();
    if ((watched == m_table || watched == m_cards) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QAbstractItemView* view =
            watched == m_table ? static_cast<QAbstractItemView*>(m_table) : m_cards;
        const QModelIndex current = view->currentIndex();
        // The modifier is tested as a bit, so Ctrl with Shift counts too, as does Enter on the
        // keypad, which carries a modifier of its own.
        if (current.isValid() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() & Qt::ControlModifier) {
            receiveRow(current.row());
            // Keeps the key from the view, also when receiveRow() turned the row down because the
            // tab is busy.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CaixaRecebimentosTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Style first, then render: freshly made delegates start with their buttons enabled, and
        // render() gives them the real busy state and refills the model.
        applyStyle();
        render();
    }
}

// Serves both the delegates' Receber buttons and Ctrl+Enter. The key does not pass through the
// delegates' enabled flag, so busy is checked here again; the range check keeps recordAt() within
// the current rows.
void CaixaRecebimentosTab::receiveRow(int row) {
    if (m_controller->state().busy || row < 0 || row >= m_model->rowCount()) return;
    spawn(this, m_controller->receive(m_model->recordAt(row).receivable));
}

void CaixaRecebimentosTab::detalhesRow(int row) {
    // Details are held back while busy as well, for the button and for Enter alike.
    if (m_controller->state().busy || row < 0 || row >= m_model->rowCount()) return;
    spawn(this, m_controller->openDetalhes(m_model->recordAt(row).receivable));
}

}  // namespace vk
