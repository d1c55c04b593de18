/*
 * Draws the controller's list of offline orders as cards, waiting orders ahead of completed ones.
 * Every stateChanged signal runs rebuild, which discards the old widgets, queues headings and
 * orders in m_pending and builds the first batch; the scroll bar's signals then take further
 * batches from the same queue. Buttons on a card keep their own copy of the row and start the
 * controller's coroutines, or the details dialog, through spawn. The controller talks back through
 * the Ui callbacks, so the constructor fills these in before it creates the controller.
 */
#include "presentation/features/offline/view/offline_orders_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "offline/models/offline_sync_error.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/utils/offline_orders_view_data.h"
#include "presentation/features/offline/view/offline_order_details_screen.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace offline_orders_tab_detail {

// The card's text part: a click opens the details.
class ClickableRow : public QWidget {
  public:
    ClickableRow(std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press that is dragged off the row and released outside it does nothing, as with a push
        // button. The event position and rect() are both in this widget's own coordinates.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
        QWidget::mouseReleaseEvent(event);
    }

  private:
    std::function<void()> m_onClick;
};

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("offlineOrdersHeading"));
    label->setProperty("vkText", QStringLiteral("titleMedium"));
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return label;
}

}  // namespace offline_orders_tab_detail

// How many order cards are built at a time.
constexpr int kOfflineOrderCardBatch = 40;

namespace oot_detail = offline_orders_tab_detail;

OfflineOrdersTab::OfflineOrdersTab(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("offlineOrdersTab"));
    setFocusPolicy(Qt::StrongFocus);
    OfflineOrdersTabController::Ui ui;
    // The dialog and the snack bar may be asked for after a wait, so they go through a QPointer,
    // which reads null once the tab is destroyed.
    QPointer<QWidget> page(this);
    ui.confirmCode = m_services.confirmCode
                         ? m_services.confirmCode
                         : [page](QString title, QString message, QString confirm) -> QCoro::Task<bool> {
        return showRandomCodeConfirmDialog(page, std::move(title), std::move(message), std::move(confirm));
    };
    ui.showMessage = [page](const QString& text) {
        if (page) SnackBar::show(page, text);
    };
    // m_details is a QPointer too: a dialog that is already deleted reads as null and nothing is
    // rejected.
    ui.popOverlayRoutesIfAny = [this] {
        if (m_details) m_details->reject();
    };
    ui.onEditOrder = [this](const OfflineOrderRow& row) {
        if (m_services.onEditOrder) m_services.onEditOrder(row);
    };
    ui.onOrdersChanged = [this] {
        if (m_services.onOrdersChanged) m_services.onOrdersChanged();
    };
    // ui is moved from here, so each callback has to be assigned above this line.
    m_controller = new OfflineOrdersTabController(m_services.store, std::move(ui), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Sets m_host and m_list, which the style sheet below and rebuild() dereference; it has to
    // come before both.
    auto* scroll = makeOfflineListScroll(this, m_host, m_list, QMargins(16, 12, 16, 16), 8);
    m_scroll = scroll;
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &OfflineOrdersTab::appendPendingIfNearTheEnd);
    // The range changes when cards are laid out or the window grows. Without this signal, a batch
    // shorter than the viewport would leave nothing to scroll, valueChanged would not fire and the
    // remaining orders would stay unbuilt.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &OfflineOrdersTab::appendPendingIfNearTheEnd);
    scroll->setObjectName(QStringLiteral("offlineOrdersScroll"));
    // One sheet for every card, not one on each.
    m_host->setStyleSheet(OfflineTheme::cardBorder().styleSheet(QStringLiteral("QFrame#offlineOrderCard")));
    m_load = new LoadStateView(scroll, this);
    m_load->setObjectName(QStringLiteral("offlineOrdersLoad"));
    m_load->setEmptyText(QStringLiteral("Nenhum pedido offline registrado."));
    connect(m_load, &LoadStateView::retryRequested, this, &OfflineOrdersTab::reload);
    outer->addWidget(m_load);
    connect(m_controller, &OfflineOrdersTabController::stateChanged, this, &OfflineOrdersTab::rebuild);
    // Draws the state the controller starts with. The connection above is made before reload() so
    // that no change reported by the read is missed.
    rebuild();
    reload();
}

// Null until details are first shown and again after that dialog is deleted.
OfflineOrderDetailsScreen* OfflineOrdersTab::openDetails() const {
    return m_details.data();
}

void OfflineOrdersTab::reload() {
    spawn(this, m_controller->reload());
}

void OfflineOrdersTab::keyPressEvent(QKeyEvent* event) {
    // F5 stands in for pulling the list down.
    if (event->key() == Qt::Key_F5) {
        // Returns without calling the base class, so the key counts as handled and does not go on
        // to the parent.
        reload();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The row comes by value because the coroutine is still running after the click handler that
// started it has returned. For an order that is not open, both callbacks stay empty
// std::functions.
OwnedTask<void> OfflineOrdersTab::showDetails(OfflineOrderRow row) {
    QPointer<OfflineOrdersTab> self(this);
    const bool open = offlineOrderIsOpen(row.status);
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    if (open) {
        onEdit = [self, row] {
            if (self) spawn(self, self->m_controller->editOrder(row));
        };
        onDelete = [self, row] {
            if (self) spawn(self, self->m_controller->deleteOrder(row));
        };
    }
    m_details = new OfflineOrderDetailsScreen(row, onEdit, onDelete, m_services.store, this);
    // A second call can put another dialog in m_details while this one waits, so each call keeps
    // its own pointer and deletes only the dialog it opened. After the wait just this local is
    // used, since the tab may be gone by then.
    QPointer<OfflineOrderDetailsScreen> details = m_details;
    details->open();
    co_await awaitDialogFinished(details.data());
    if (details) details->deleteLater();
}

void OfflineOrdersTab::rebuild() {
    clearOfflineList(m_list);
    // Entries left from the previous state would otherwise be appended below the new list.
    m_pending.clear();
    const OfflineOrdersTabState& s = m_controller->state();
    // Has to come before the return for no rows: the loading, empty and failed faces are shown
    // from here.
    m_load->setState(LoadState::from(s.loading, s.erro, s.rows));
    if (s.rows.isEmpty()) return;
    const QList<OfflineOrderRow> waiting = s.waiting();
    const QList<OfflineOrderRow> completed = s.completed();
    // The banner is added directly and not queued, so it tops the list even while the completed
    // cards themselves still wait in m_pending.
    if (!completed.isEmpty()) {
        auto* banner = new QFrame(m_host);
        banner->setObjectName(QStringLiteral("offlineOrdersBanner"));
        banner->setStyleSheet(
            OfflineTheme::cardBorder().styleSheet(QStringLiteral("QFrame#offlineOrdersBanner")));
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(12, 10, 12, 10);
        auto* icon = new QLabel(banner);
        icon->setPixmap(appIconPixmap(AppIcon::cloudDone, Qt::white, 22));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* text = new QLabel(offlineCompletedBannerText(static_cast<int>(completed.size())), banner);
        text->setObjectName(QStringLiteral("offlineOrdersBannerText"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        m_list->addWidget(banner);
    }
    // A heading is queued only for a group that has orders. With 3 waiting and 2 completed,
    // m_pending holds 7 entries: heading, 3 orders, heading, 2 orders.
    if (!waiting.isEmpty()) {
        m_pending.append({QStringLiteral("Aguardando envio ou correcao"), std::nullopt});
        for (const OfflineOrderRow& r : waiting) m_pending.append({QString(), r});
    }
    if (!completed.isEmpty()) {
        m_pending.append({QStringLiteral("Concluidos (gravados online)"), std::nullopt});
        for (const OfflineOrderRow& r : completed) m_pending.append({QString(), r});
    }
    // The stretch must be the last item before the first batch is built, because appendPending
    // inserts just ahead of the last item.
    m_list->addStretch(1);
    appendPending(kOfflineOrderCardBatch);
}

// Headings do not count towards the batch. With 30 waiting and 25 completed orders, a batch of 40
// builds both headings, the 30 waiting cards and 10 completed ones, and leaves 15 entries. With
// exactly 40 waiting, the second heading stays queued for the next batch.
void OfflineOrdersTab::appendPending(int cards) {
    // Before the closing stretch.
    int built = 0;
    while (!m_pending.isEmpty() && built < cards) {
        const PendingEntry entry = m_pending.takeFirst();
        QWidget* widget =
            entry.order ? buildOrderCard(*entry.order, m_host) : oot_detail::heading(entry.heading, m_host);
        // count() - 1 is the index of the stretch. With a banner and the stretch in the layout,
        // count() is 2 and the first heading goes in at index 1, between them.
        m_list->insertWidget(m_list->count() - 1, widget);
        if (entry.order) ++built;
    }
}

void OfflineOrdersTab::appendPendingIfNearTheEnd() {
    if (m_pending.isEmpty() || !m_scroll) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // True within one page of the bottom: with a maximum of 3000 and a page step of 600, from 2400
    // on. When everything fits, maximum and value are both 0, so the test holds and the next batch
    // is built at once.
    if (bar->value() >= bar->maximum() - bar->pageStep()) appendPending(kOfflineOrderCardBatch);
}

QWidget* OfflineOrdersTab::buildOrderCard(const OfflineOrderRow& row, QWidget* parent) {
    // The two flags are tested separately: a status for which neither holds gets a card with the
    // details button alone, and its stored error if there is one.
    const bool completed = offlineOrderIsCompleted(row.status);
    const bool open = offlineOrderIsOpen(row.status);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("offlineOrderCard"));
    card->setProperty("orderUuid", row.uuid);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 8);
    column->setSpacing(4);
    if (completed) {
        auto* done = new QHBoxLayout;
        auto* icon = new QLabel(card);
        icon->setPixmap(appIconPixmap(AppIcon::checkCircle, Qt::white, 18));
        done->addWidget(icon);
        auto* title = new QLabel(QStringLiteral("Concluido"), card);
        setOfflineTextStyle(title, true);
        done->addWidget(title);
        if (row.serverOrderNumber)
            done->addWidget(new QLabel(
                QStringLiteral("Pedido online #") + QString::number(*row.serverOrderNumber), card));
        done->addStretch(1);
        column->addLayout(done);
    }
    QPointer<OfflineOrdersTab> self(this);
    // The lambda holds a copy of the row, because the controller's list may be replaced while the
    // card is on screen.
    auto* body = new oot_detail::ClickableRow(
        [self, row] {
            if (self) spawn(self, self->showDetails(row));
        },
        card);
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    if (completed) {
        auto* lock = new QLabel(body);
        lock->setPixmap(appIconPixmap(AppIcon::shield, Qt::white, 18));
        bodyRow->addWidget(lock, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(row.displayLabel() + QStringLiteral(" · ") + row.supplierName, body);
    title->setObjectName(QStringLiteral("offlineOrderTitle"));
    setOfflineTextStyle(title, true);
    texts->addWidget(title);
    texts->addWidget(new QLabel(row.createdAt.toString(m_services.dateFormat), body));
    auto* status = new QLabel(offlineOrderStatusLabel(row.status), body);
    status->setObjectName(QStringLiteral("offlineOrderStatus"));
    if (completed) setOfflineTextStyle(status, true);
    texts->addWidget(status);
    // The read-only note takes the place of the error: a completed order that still carries a
    // lastError does not show it, and a lastError of blanks alone adds no label.
    if (completed) {
        auto* note = new QLabel(QStringLiteral("Somente leitura. Edicao apenas na versao online."), body);
        setOfflineTextStyle(note, false, true);
        texts->addWidget(note);
    } else if (row.lastError && !row.lastError->trimmed().isEmpty()) {
        auto* error = new QLabel(OfflineSyncErrorInfo::humanizeStored(row.lastError), body);
        error->setObjectName(QStringLiteral("offlineOrderError"));
        error->setWordWrap(true);
        setOfflineTextStyle(error, false, true);
        texts->addWidget(error);
    }
    bodyRow->addLayout(texts, 1);
    // For a restricted purchase no label is made at all, so the card shows no amount.
    if (!row.isRestrictedPurchase()) {
        auto* total = new QLabel(fmt::money(row.total), body);
        total->setObjectName(QStringLiteral("offlineOrderTotal"));
        setOfflineTextStyle(total, true);
        bodyRow->addWidget(total, 0, Qt::AlignTop);
    }
    column->addWidget(body);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    // Captures the local layout and card by reference, so it may be called only while this
    // function runs. The run callback is moved into the connection and lives on there. The tip
    // doubles as accessible name since the button has no text.
    const auto action = [&](AppIcon icon, const QString& tip, std::function<void()> run) {
        auto* b = new QToolButton(card);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setIcon(appIcon(icon, Qt::white, 20));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, std::move(run));
        actions->addWidget(b);
    };
    action(AppIcon::visibility, QStringLiteral("Ver detalhes"), [self, row] {
        if (self) spawn(self, self->showDetails(row));
    });
    // The same test as in showDetails, so the card and the details dialog offer edit and delete
    // for the same orders.
    if (open) {
        action(AppIcon::edit, QStringLiteral("Editar pedido"), [self, row] {
            if (self) spawn(self, self->m_controller->editOrder(row));
        });
        action(AppIcon::deleteOutline, QStringLiteral("Excluir pedido"), [self, row] {
            if (self) spawn(self, self->m_controller->deleteOrder(row));
        });
    }
    column->addLayout(actions);
    return card;
}

}  // namespace vk
