/*
 * Hosts offline mode: a header over a stack that shows a loading page until the permissions step
 * ends, then a body with the purchase and orders tabs. A hidden QTabBar holds the current tab for
 * the header buttons, the body and the shell's own handlers. A tab reset builds the body anew, and
 * the guarded pointers m_section and m_orders then follow the new tabs. The tabs reach one another
 * through shell callbacks: changed orders reload the list and the next order number, and an order
 * to edit is passed to the purchase section.
 */
#include "presentation/features/offline/view/offline_shell_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/navigation/navigator.h"
#include "core/ui/theme_apply.h"
#include "offline/offline_access_launcher.h"
#include "offline/services/offline_rbac_snapshot_service.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/view/offline_orders_tab.h"
#include "presentation/features/offline/view/offline_purchase_section.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/features/offline/widgets/offline_shell_header.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/eliding_label.h"
#include "presentation/widgets/tab_reset_on_activate.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

// Takes over the section, which must not be null and is deleted together with this tab.
OfflinePurchaseTab::OfflinePurchaseTab(OfflinePurchaseSection* section, QWidget* parent)
    : QWidget(parent), m_section(section) {
    setObjectName(QStringLiteral("offlinePurchaseTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    section->setParent(this);
    layout->addWidget(section);
}

OfflineShellScreen::OfflineShellScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("offlineShell"));
    OfflineAccessLauncher::consumeGrant();
    applyThemeTo(*this, OfflineTheme::theme());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    m_tabs = new QTabBar(this);
    // The order is relied on elsewhere: 0 is the purchase tab and 1 the orders tab in the list
    // buildBody passes on and in the index checks of onTabChanged and editOrder.
    m_tabs->addTab(QStringLiteral("Compra"));
    m_tabs->addTab(QStringLiteral("Pedidos"));
    m_tabs->hide();  // the header's own buttons show the tabs

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("offlineShellHeader"));
    // Read first, before the page under it (whose columns may be read one after the other).
    header->setProperty("vkReadingRegion", true);
    auto* bar = new QHBoxLayout(header);
    bar->setContentsMargins(16, 8, 8, 8);
    bar->setSpacing(0);
    auto* title = new ElidingLabel(QStringLiteral("Varkendal — Modo offline"), header);
    title->setObjectName(QStringLiteral("offlineShellTitle"));
    title->setProperty("vkText", QStringLiteral("titleLarge"));
    title->setMinimumWidth(60);
    // With the Ignored policy a long title does not widen the window; it can shrink to the 60
    // pixels set above.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The title takes the room it needs first; the gap before the badge gets what is left.
    title->setAtMostItsText(true);
    bar->addWidget(title, 1);
    bar->addSpacing(12);
    m_headerTabs = new OfflineHeaderTabBar(m_tabs, header);
    bar->addWidget(m_headerTabs);
    bar->addSpacing(12);
    bar->addStretch(0);
    bar->addWidget(new OfflineModeBadge(header));
    bar->addSpacing(8);
    auto* leave = new QPushButton(QStringLiteral("Sair"), header);
    leave->setObjectName(QStringLiteral("offlineShellExit"));
    leave->setProperty("vkButton", QStringLiteral("text"));
    leave->setIcon(appIcon(AppIcon::logout, Qt::white, 20));
    leave->setAutoDefault(false);
    leave->setFocusPolicy(Qt::TabFocus);
    bar->addWidget(leave);
    bar->addSpacing(8);
    outer->addWidget(header);
    auto* rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: rgba(255,255,255,140);"));
    outer->addWidget(rule);

    auto* pagesHost = new QWidget(this);
    m_pages = new QStackedLayout(pagesHost);
    m_loading = makeOfflineLoadingPage(pagesHost, QStringLiteral("offlineShellLoading"));
    m_pages->addWidget(m_loading);
    m_bodyHost = new QWidget(pagesHost);
    auto* bodyLayout = new QVBoxLayout(m_bodyHost);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_bodyHost);
    outer->addWidget(pagesHost, 1);

    // Leaving happens after the click that asked for it has finished.
    connect(leave, &QPushButton::clicked, this, &OfflineShellScreen::exitOffline);
    // Qt calls slots in the order they were connected, so this handler runs before those of a body
    // made later. onTabChanged counts on that to tell a kept orders tab from one about to be
    // built.
    connect(m_tabs, &QTabBar::currentChanged, this, &OfflineShellScreen::onTabChanged);
    m_tabReset = new TabResetOnActivateMixin(this);
    connect(m_tabReset, &TabResetOnActivateMixin::tabBodyResetKeyChanged, this, [this](int) {
        // A reset that comes before the permissions step has ended is dropped, since start builds
        // the body at that point anyway.
        if (m_ready) buildBody();
    });
    m_tabReset->initTabResetOnActivate(m_tabs);
    start();
}

OfflineShellScreen::~OfflineShellScreen() {
    OfflineAccessLauncher::shellClosed();
}

void OfflineShellScreen::start() {
    const auto open = [this] {
        m_ready = true;
        buildBody();
    };
    // Without the kept permissions the shell opens with what the permission set has.
    const auto openAnyway = [open](std::exception_ptr) { open(); };
    if (m_services.applyPermissions)
        spawn(this, m_services.applyPermissions(), open, openAnyway);
    else
        spawn(this, OfflineRbacSnapshotService::applyToPermissionService(m_services.store), open, openAnyway);
}

void OfflineShellScreen::buildBody() {
    if (m_body) {
        m_body->setController(nullptr);  // the old body builds nothing more
        // A hidden widget takes no room in the layout, so the old body does not sit beside the new
        // one. Deletion waits for the event loop because a reset may come from a signal that is
        // still being handled.
        m_body->hide();
        m_body->deleteLater();
    }
    QPointer<OfflineShellScreen> self(this);
    auto purchase = [self]() -> QWidget* {
        OfflinePurchaseSection::Services s;
        s.store = self->m_services.store;
        s.dataSource = self->m_services.dataSource;
        s.adjustUi = self->m_services.adjustPurchaseUi;
        s.onOrdersChanged = [self] {
            if (self) self->refreshOrdersTab();
        };
        auto* section = new OfflinePurchaseSection(std::move(s));
        self->m_section = section;
        return new OfflinePurchaseTab(section);
    };
    auto orders = [self]() -> QWidget* {
        OfflineOrdersTab::Services s;
        s.store = self->m_services.store;
        s.dateFormat = QStringLiteral("dd/MM/yyyy HH:mm");
        s.confirmCode = self->m_services.confirmCode;
        s.onEditOrder = [self](const OfflineOrderRow& row) {
            if (self) self->editOrder(row);
        };
        s.onOrdersChanged = [self] {
            if (self) self->refreshOrdersTab();
        };
        auto* tab = new OfflineOrdersTab(std::move(s));
        self->m_orders = tab;
        ++self->m_ordersReloads;  // a new tab loads its list once
        return tab;
    };
    // The old tabs live until the event loop deletes them, so without this the pointers would
    // still lead callbacks to them. It comes before the new body because the factories above set
    // the pointers, and clearing afterwards could wipe them.
    m_section.clear();
    m_orders.clear();
    // Going from tab 1 back to 0 would emit currentChanged before the new body exists. The signal
    // is held back here and sent by hand at the end of this method.
    m_tabs->blockSignals(true);
    m_tabs->setCurrentIndex(0);
    m_tabs->blockSignals(false);
    m_body = new TabIndexedStackBody(m_tabs, {purchase, orders}, m_bodyHost);
    m_bodyHost->layout()->addWidget(m_body);
    m_pages->setCurrentWidget(m_bodyHost);
    // The header follows the controller even when its signal was held back.
    Q_EMIT m_tabs->currentChanged(0);
}

OfflinePurchaseSection* OfflineShellScreen::purchaseSection() const {
    return m_section.data();
}

OfflineOrdersTab* OfflineShellScreen::ordersTab() const {
    return m_orders.data();
}

void OfflineShellScreen::onTabChanged(int index) {
    // A tab built by this visit loads by itself (it does not exist yet when this runs); a kept
    // one is reloaded on every visit.
    if (index != 1 || !m_orders) return;
    m_orders->reload();
    ++m_ordersReloads;
}

// The read of the next number is tied to the section, not to the shell, because a rebuild can
// delete the section while the shell stays open.
void OfflineShellScreen::refreshOrdersTab() {
    if (m_orders) {
        m_orders->reload();
        ++m_ordersReloads;
    }
    // Orders deleted, sent or queued elsewhere: the purchase tab's next number follows the store.
    if (m_section && !m_section->controller().state().saving)
        spawn(m_section, m_section->controller().refreshNextLocalOrderNumber());
}

void OfflineShellScreen::editOrder(const OfflineOrderRow& row) {
    if (m_tabs->currentIndex() == 1) m_tabs->setCurrentIndex(0);
    QPointer<OfflineShellScreen> self(this);
    // Waits for the event loop, so the tab change and the handler that asked for the edit finish
    // first. The row is copied into the lambda, since the caller's reference may be gone by then,
    // and the section is looked up when the timer fires.
    QTimer::singleShot(0, this, [self, row] {
        if (self && self->m_section) self->m_section->loadOrderForEdit(row);
    });
}

void OfflineShellScreen::exitOffline() {
    QPointer<OfflineShellScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // A navigate service, when given, takes the place of the global navigator; with neither,
        // the click has no effect.
        if (self->m_services.navigate)
            self->m_services.navigate(QStringLiteral("/login"));
        else if (Navigator* navigator = Navigator::instance())
            navigator->go(QStringLiteral("/login"));
    });
}

}  // namespace vk
