/*
 * Lists the orders waiting to be sent, with a tick on each, and starts the sending. The controller
 * owns the state: clicks call it, and each stateChanged leads to rebuild(), which compares that
 * state with the m_shown copies and redraws only what differs. Order rows are built in batches,
 * the next one when the scroll bar comes near its end. The dialogs and messages the controller
 * needs reach it as callbacks, which hold a guarded pointer to the screen because its work can
 * outlast the window.
 */
#include "presentation/features/offline/view/offline_orders_sync_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/features/offline/widgets/offline_pagamento_send_flow.h"
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

// How many order rows are built at a time.
constexpr int kOfflineSyncRowBatch = 40;

// The order of the steps matters: the callbacks are complete before the controller takes them, and
// every widget that rebuild() touches exists before its first call at the end.
OfflineOrdersSyncScreen::OfflineOrdersSyncScreen(Services services, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("offlineOrdersSyncScreen"));
    setWindowTitle(QStringLiteral("Enviar pedidos offline"));
    applyThemeTo(*this, OfflineTheme::theme());
    // Width and height are capped separately: a 1200 by 650 window gives a 900 by 650 dialog.
    resize(parentWidget() ? parentWidget()->size().boundedTo(QSize(900, 700)) : QSize(820, 640));

    // Turns null when the screen is destroyed, so a callback run after that can tell.
    QPointer<QWidget> page(this);
    OfflineOrdersSyncController::Ui ui;
    ui.errorDialog = [page](OfflineSyncErrorInfo info, QString label) {
        return showOfflineSyncErrorDialog(page, std::move(info), std::move(label));
    };
    ui.confirmDismiss = [page](QString title, QString message, QString confirm) {
        return showConfirmActionDialog(page, std::move(title), std::move(message), std::move(confirm),
                                       QStringLiteral("Cancelar"), true);
    };
    ui.showSnack = [page](const QString& text, int ms) {
        if (page) SnackBar::show(page, text, ms);
    };
    // page is tested first, because m_closed may be read only while the screen exists. m_closed
    // covers the time between the dialog's finish and its deletion, when page is still set.
    ui.stillShown = [this, page] { return page && !m_closed; };
    // The payee correction works on the screen's own payee service (the controller's).
    ui.correctPayee = [this, page](OfflinePagamentoRecord payee) -> QCoro::Task<std::optional<qint64>> {
        // m_controller isn't assigned yet when this lambda is made. It is read when the callback
        // runs, by which time the controller has been created.
        return revisarEEnviarPagamentoOffline(page, std::move(payee), m_controller->pagamentoService(),
                                              QStringLiteral("Corrigir PIX/conta do pedido"));
    };
    // This is the one point where a caller can replace the callbacks: the defaults are already
    // set, and the next statement moves ui into the controller.
    if (services.adjustUi) services.adjustUi(ui);
    m_controller =
        new OfflineOrdersSyncController({services.dataSource, services.store}, std::move(ui), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(10);
    auto* title = new QLabel(windowTitle(), this);
    title->setProperty("vkText", QStringLiteral("titleLarge"));
    outer->addWidget(title);

    m_progressBox = new QWidget(this);
    auto* progress = new QVBoxLayout(m_progressBox);
    progress->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar(m_progressBox);
    // An empty range makes the bar a busy indicator, as no percentage is known.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    m_status = new QLabel(m_progressBox);
    m_status->setObjectName(QStringLiteral("offlineSyncStatus"));
    progress->addWidget(bar);
    progress->addWidget(m_status);
    outer->addWidget(m_progressBox);

    m_listScroll = makeOfflineListScroll(this, m_listHost, m_list);
    m_listScroll->setObjectName(QStringLiteral("offlineSyncScroll"));
    connect(m_listScroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &OfflineOrdersSyncScreen::appendUnbuiltIfNearTheEnd);
    // A first batch shorter than the view leaves nothing to scroll, so valueChanged would not
    // come. The range change after layout or a resize triggers the check instead.
    connect(m_listScroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &OfflineOrdersSyncScreen::appendUnbuiltIfNearTheEnd);
    m_load = new LoadStateView(m_listScroll, this);
    m_load->setObjectName(QStringLiteral("offlineSyncLoad"));
    m_load->setEmptyText(QStringLiteral("Nenhum pedido aguardando envio."));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { spawn(this, m_controller->reload()); });
    outer->addWidget(m_load, 1);
    // One sheet for every order's frame, not one on each.
    m_listHost->setStyleSheet(
        OfflineTheme::cardBorder().styleSheet(QStringLiteral("QFrame#offlineSyncOrder")));
    QVBoxLayout* resultsLayout = nullptr;
    auto* resultsScroll = makeOfflineListScroll(this, m_resultsHost, resultsLayout);
    m_results = resultsLayout;
    // The cap leaves the remaining height to the order list, and longer results scroll inside
    // their own box.
    resultsScroll->setMaximumHeight(160);
    m_resultsScroll = resultsScroll;
    outer->addWidget(resultsScroll);

    auto* buttons = new QHBoxLayout;
    m_sendSelected = new QPushButton(QStringLiteral("Enviar selecionados"), this);
    m_sendSelected->setObjectName(QStringLiteral("offlineSyncSendSelected"));
    m_sendSelected->setProperty("vkButton", QStringLiteral("outlined"));
    // Push buttons in a QDialog are auto-default, so without this Enter could start a send.
    m_sendSelected->setAutoDefault(false);
    m_sendAll = new QPushButton(QStringLiteral("Enviar todos"), this);
    m_sendAll->setObjectName(QStringLiteral("offlineSyncSendAll"));
    m_sendAll->setProperty("vkButton", QStringLiteral("filled"));
    m_sendAll->setAutoDefault(false);
    buttons->addWidget(m_sendSelected, 1);
    buttons->addWidget(m_sendAll, 1);
    outer->addLayout(buttons);
    connect(m_sendSelected, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->syncSelected(false)); });
    connect(m_sendAll, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->syncSelected(true)); });
    // finished comes for accept and reject alike, so stillShown turns false however the user
    // closes the dialog.
    connect(this, &QDialog::finished, this, [this] { m_closed = true; });
    connect(m_controller, &OfflineOrdersSyncController::stateChanged, this,
            &OfflineOrdersSyncScreen::rebuild);
    // Draws the controller's initial state at once, and the reload then brings in the orders
    // through stateChanged.
    rebuild();
    spawn(this, m_controller->reload());
}

// A screen destroyed along with its parent may not have emitted finished, and page is not null yet
// at this point, so the flag is set here too.
OfflineOrdersSyncScreen::~OfflineOrdersSyncScreen() {
    m_closed = true;
}

void OfflineOrdersSyncScreen::rebuild() {
    const OfflineOrdersSyncState& s = m_controller->state();
    m_progressBox->setVisible(s.statusText.has_value());
    m_status->setText(s.statusText.value_or(QString()));
    m_sendSelected->setEnabled(m_controller->canSendSelected());
    m_sendAll->setEnabled(m_controller->canSendAll());
    // Results are redrawn as a whole when their number differs from the last one drawn: going from
    // 3 to 4 builds four lines anew.
    if (m_shownResults != s.results.size()) rebuildResults();
    m_load->setState(LoadState::from(s.loading, s.erro, s.orders));
    // syncing is compared as well because rows are built differently during a send: their ticks
    // are disabled and they have no dismiss button. A change of selection alone skips the rebuild,
    // which keeps the scroll position and the batches already built.
    if (!m_listBuilt || m_shownOrders != s.orders || m_shownLoading != s.loading ||
        m_shownSyncing != s.syncing) {
        rebuildList();
        return;
    }
    for (auto it = m_ticks.cbegin(); it != m_ticks.cend(); ++it) {
        if (!it.value()) continue;
        // setChecked would emit toggled, and that would send the controller's own selection back
        // to it through setSelected. Orders not built yet have no entry here and take their tick
        // from the state when their row is made.
        const QSignalBlocker block(it.value().data());
        it.value()->setChecked(s.selectedUuids.contains(it.key()));
    }
}

void OfflineOrdersSyncScreen::rebuildResults() {
    const OfflineOrdersSyncState& s = m_controller->state();
    m_shownResults = s.results.size();
    clearOfflineList(m_results);
    m_resultsScroll->setVisible(!s.results.isEmpty());
    for (const OfflineSyncProgress& r : s.results) {
        auto* line = new QWidget(m_resultsHost);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(line);
        icon->setPixmap(
            appIconPixmap(r.success ? AppIcon::checkCircle : AppIcon::errorOutline, Qt::white, 18));
        row->addWidget(icon);
        auto* label = new QLabel(OfflineOrdersSyncController::resultText(r), line);
        label->setObjectName(QStringLiteral("offlineSyncResult"));
        label->setWordWrap(true);
        row->addWidget(label, 1);
        m_results->addWidget(line);
    }
    m_results->addStretch(1);
}

void OfflineOrdersSyncScreen::rebuildList() {
    const OfflineOrdersSyncState& s = m_controller->state();
    // The shown state is recorded before the early return below, so an empty list also counts as
    // built and isn't cleared again on each state change.
    m_shownOrders = s.orders;
    m_shownLoading = s.loading;
    m_shownSyncing = s.syncing;
    m_listBuilt = true;
    // Forgets the old ticks and the rows still waiting before their widgets go, so nothing of the
    // previous list is carried into the new one.
    m_ticks.clear();
    m_unbuilt.clear();
    clearOfflineList(m_list);
    // Loading, nothing waiting and a failed read are the load view's faces around the list.
    if (s.orders.isEmpty()) return;
    m_unbuilt = s.orders;
    // The stretch goes in first and must remain the last entry, as appendUnbuilt() inserts just
    // before it. With 100 orders, 40 rows are built here and 60 wait, to follow as 40 and 20.
    m_list->addStretch(1);
    appendUnbuilt(kOfflineSyncRowBatch);
}

// Stops at count or when no order is left, whichever comes first. With two rows and the stretch in
// the layout, count() is 3 and the new row goes in at index 2.
void OfflineOrdersSyncScreen::appendUnbuilt(int count) {
    for (int built = 0; built < count && !m_unbuilt.isEmpty(); ++built)
        m_list->insertWidget(m_list->count() - 1,
                             buildOrderRow(m_unbuilt.takeFirst()));  // before the stretch
    // The rows built now come after the actions below them in the chain made at creation.
    chainTabsInReadingOrder(this);
}

void OfflineOrdersSyncScreen::appendUnbuiltIfNearTheEnd() {
    if (m_unbuilt.isEmpty()) return;
    const QScrollBar* bar = m_listScroll->verticalScrollBar();
    // The next batch is due within one page of the end: with a maximum of 1000 and a page of 300,
    // from 700 on. Without any scrolling the maximum is 0 and the test always holds.
    if (bar->value() >= bar->maximum() - bar->pageStep()) appendUnbuilt(kOfflineSyncRowBatch);
}

// Reads the state at the moment of building, so a row from a later batch shows the current
// selection. The order may be a temporary taken from m_unbuilt, so the handlers below keep copies
// and never the reference.
QWidget* OfflineOrdersSyncScreen::buildOrderRow(const OfflineOrderRow& order) {
    const OfflineOrdersSyncState& s = m_controller->state();
    auto* frame = new QFrame(m_listHost);
    frame->setObjectName(QStringLiteral("offlineSyncOrder"));
    frame->setProperty("orderUuid", order.uuid);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 8, 10, 8);
    auto* tick = new QCheckBox(frame);
    tick->setObjectName(QStringLiteral("offlineSyncTick"));
    // Set before the signal is connected, so building a row doesn't report a selection to the
    // controller.
    tick->setChecked(s.selectedUuids.contains(order.uuid));
    tick->setEnabled(!s.syncing);
    tick->setAccessibleName(OfflineOrdersSyncController::supplierLabel(order));
    const QString uuid = order.uuid;
    connect(tick, &QCheckBox::toggled, this, [this, uuid](bool on) { m_controller->setSelected(uuid, on); });
    m_ticks.insert(uuid, tick);
    row->addWidget(tick, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The OFF number first: it is what the provisional receipt in the operator's hand shows.
    auto* title = new QLabel(
        order.displayLabel() + QStringLiteral(" · ") + OfflineOrdersSyncController::supplierLabel(order),
        frame);
    title->setObjectName(QStringLiteral("offlineSyncTitle"));
    setOfflineTextStyle(title, true);
    texts->addWidget(title);
    QString subtitle = fmt::dateTime(order.createdAt);
    if (!order.isRestrictedPurchase()) subtitle += QStringLiteral(" · ") + fmt::money(order.total);
    // The suspected duplicate only adds a warning to the text. The tick still follows
    // selectedUuids, and the operator can set it.
    if (const auto original = s.likelyDuplicateOf.constFind(order.uuid);
        original != s.likelyDuplicateOf.cend())
        subtitle += QStringLiteral("\n⚠ Possível duplicado de ") + *original +
                    QStringLiteral(": mesmo fornecedor, itens e total. Marque só se for outra carga.");
    const OfflineOrderValidation validation = OfflineOrdersSyncService::validateOrder(order);
    if (!validation.warnings.isEmpty()) subtitle += QStringLiteral("\n⚠ ") + validation.warnings.first();
    // The text is added only if the stored error isn't blank and its readable form isn't empty
    // either, so the heading never stands alone.
    const QString lastError = OfflineSyncErrorInfo::humanizeStored(order.lastError);
    if (order.lastError && !order.lastError->trimmed().isEmpty() && !lastError.isEmpty())
        subtitle += QStringLiteral("\nÚltimo erro: ") + lastError;
    auto* sub = new QLabel(subtitle, frame);
    sub->setObjectName(QStringLiteral("offlineSyncSubtitle"));
    sub->setWordWrap(true);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    // The end of a send changes syncing, which rebuilds the list and brings this button back.
    if (!s.syncing) {
        auto* drop = new QToolButton(frame);
        drop->setObjectName(QStringLiteral("offlineSyncDismiss"));
        drop->setToolTip(QStringLiteral("Nao enviar este pedido"));
        drop->setAccessibleName(drop->toolTip());
        drop->setIcon(appIcon(AppIcon::deleteOutline, Qt::white, 20));
        drop->setAutoRaise(true);
        connect(drop, &QToolButton::clicked, this,
                [this, order] { spawn(this, m_controller->dismissOrder(order)); });
        row->addWidget(drop, 0, Qt::AlignTop);
    }
    // A failed validation takes precedence over an earlier error: an invalid order gets the error
    // icon even if it also has a stored error, a valid one with a stored error the info icon, and
    // others none.
    if (!validation.isValid() || (order.lastError && !order.lastError->trimmed().isEmpty())) {
        auto* status = new QLabel(frame);
        status->setPixmap(
            appIconPixmap(!validation.isValid() ? AppIcon::errorOutline : AppIcon::info, Qt::white, 20));
        row->addWidget(status, 0, Qt::AlignTop);
    }
    return frame;
}

// open() returns at once, so the coroutine waits for the dialog's end without a nested event loop.
OwnedTask<void> openOfflineOrdersSync(QWidget* context, SalesLocalDataSource* dataSource) {
    OfflineOrdersSyncScreen::Services services;
    services.dataSource = dataSource;
    QPointer<OfflineOrdersSyncScreen> screen = new OfflineOrdersSyncScreen(std::move(services), context);
    screen->open();
    co_await awaitDialogFinished(screen.data());
    // The window's owner may have destroyed the screen during the wait, hence the check. Deletion
    // is deferred because this can resume while the dialog is still emitting finished.
    if (screen) screen->deleteLater();
}

}  // namespace vk
