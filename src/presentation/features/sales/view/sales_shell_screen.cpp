#include "presentation/features/sales/view/sales_shell_screen.h"

#include "core/theme/system_color_scheme.h"
#include "presentation/features/pagamentos/controller/payee_register_ui.h"
#include "presentation/features/pesagem/widgets/balanca_dvr_live_preview.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "services/balanca/sales_operations_weighing.h"
#include "utils/sales_mobile_special_preferences.h"

#include "core/async/guarded_spawn.h"
#include "core/navigation/navigator.h"
#include "core/routing/route_match.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/controller/sales_shell_controller.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/view/sales_shell_key_handler.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/focus_in_view.h"
#include "presentation/widgets/shell_frame.h"
#include "presentation/widgets/tab_reset_on_activate.h"
#include "services/notifications/restored_draft_notice.h"
#include "services/update/update_manager.h"

#include <QApplication>
#include <QDialog>
#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include <qcoro/qcorosignal.h>

namespace vk {

namespace sales_shell_screen_detail {

ResolvedTheme currentTheme() {
    const ThemeSettings& settings = ThemeController::instance().state();
    return AppTheme::resolve(
        settings, AppTheme::brightnessFor(settings.themeMode, SystemColorScheme::instance().brightness()));
}

// The page being left, as it last looked, painted over the new page with a falling opacity.
// The pages themselves are drawn with no effect: an opacity effect on a page whose cards carry
// their own shadows painted one device with two painters.
class FadingSnapshot : public QWidget {
  public:
    FadingSnapshot(QPixmap picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture)) {
        setObjectName(QStringLiteral("salesFadingSnapshot"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    void setOpacity(double opacity) {
        if (qFuzzyCompare(opacity, m_opacity)) return;
        m_opacity = opacity;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

  private:
    QPixmap m_picture;
    double m_opacity = 1.0;
};

// Calls back whenever the watched widget changes size.
class ResizeWatcher : public QObject {
  public:
    ResizeWatcher(QWidget* watched, std::function<void()> onResize)
        : QObject(watched), m_onResize(std::move(onResize)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && m_onResize) m_onResize();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_onResize;
};

}  // namespace sales_shell_screen_detail

SalesShellScreen::SalesShellScreen(SalesView initialView, AuthController& auth, Navigator& navigator,
                                   const SalesViewFactories& views, Services services, QWidget* parent)
    : QWidget(parent), m_auth(auth), m_views(views), m_navigator(navigator), m_services(std::move(services)) {
    setObjectName(QStringLiteral("salesShellScreen"));
    // The router keeps this page while the location stays on the desk's paths.
    setProperty(kRouteGroupProperty, QStringLiteral("sales"));
    if (!m_services.updates) m_services.updates = &UpdateManager::instance();

    SalesShellController::Services controllerServices;
    AuthController* session = &m_auth;
    controllerServices.currentUser = [session] { return session->state().user; };
    controllerServices.sales = m_services.sales;
    m_controller = new SalesShellController(initialView, navigator, std::move(controllerServices), this);
    // The tabs built by the first render already use the hooks and shortcuts.
    createLifecycle();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The top bar: "Menu", the title (with the live weight in operations), the cluster; the
    // operation tabs on a second row.
    m_topBar = new QFrame;
    m_topBar->setObjectName(QStringLiteral("salesTopBar"));
    m_topBar->setAttribute(Qt::WA_StyledBackground);
    // Read first, before the view under it (whose columns may be read one after the other).
    m_topBar->setProperty("vkReadingRegion", true);
    auto* bar = new QVBoxLayout(m_topBar);
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(6);
    auto* first = new QHBoxLayout;
    m_firstRow = first;
    first->setSpacing(12);
    auto* menu = new DesktopDrawerMenuButton;
    first->addWidget(menu, 0, Qt::AlignVCenter);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("salesShellTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Elided to the room the label is given once the bar is laid out, not to the width it had
    // before a view change widened it ("Confi…" with half the bar free).
    new sales_shell_screen_detail::ResizeWatcher(m_title, [this] { updateTitleText(); });
    first->addWidget(m_title, 0, Qt::AlignVCenter);
    m_liveWeightSlot = new QWidget;
    m_liveWeightSlot->setObjectName(QStringLiteral("liveWeightSlot"));
    m_liveWeightSlot->setMinimumHeight(40);
    auto* weightRow = new QHBoxLayout(m_liveWeightSlot);
    weightRow->setContentsMargins(0, 0, 0, 0);
    weightRow->setAlignment(Qt::AlignCenter);
    first->addWidget(m_liveWeightSlot, 1);
    // The live weight, once the desk's quantity mode is read (the indicator decides at its
    // creation whether it shows at all).
    spawn(this, SalesMobileSpecialPreferences::ensureLoaded(), [weightRow] {
        if (weightRow->count() == 0) weightRow->addWidget(new BalancaPesoBarraTitulo(40));
    });
    m_cluster = new SalesTopBarCluster(auth, navigator, *m_services.updates, m_services.cluster);
    first->addWidget(m_cluster, 0, Qt::AlignVCenter);
    bar->addLayout(first);

    m_tabRow = new QWidget;
    auto* tabs = new QHBoxLayout(m_tabRow);
    tabs->setContentsMargins(0, 0, 0, 0);
    m_tabBar = new QTabBar;
    m_tabBar->setObjectName(QStringLiteral("salesOperationTabs"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->addTab(salesSubmenuLabel(SalesSubmenu::purchase));
    m_tabBar->addTab(salesSubmenuLabel(SalesSubmenu::sale));
    if (SalesShellController::partnerTabAvailable())
        m_tabBar->addTab(salesSubmenuLabel(SalesSubmenu::partner));
    tabs->addWidget(m_tabBar, 0, Qt::AlignLeft);
    tabs->addStretch(1);
    bar->addWidget(m_tabRow);
    column->addWidget(m_topBar);

    // The body: the DVR preview behind the content.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("salesShellBody"));
    auto* stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    m_dvrSlot = new QWidget;
    m_dvrSlot->setObjectName(QStringLiteral("dvrPreviewSlot"));
    auto* dvrLayout = new QVBoxLayout(m_dvrSlot);
    dvrLayout->setContentsMargins(0, 0, 0, 0);
    m_dvrSlot->hide();
    stack->addWidget(m_dvrSlot, 0, 0);
    m_contentHost = new QWidget;
    m_contentHost->setObjectName(QStringLiteral("salesShellContent"));
    m_contentLayout = new QGridLayout(m_contentHost);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_contentHost, 0, 0);
    column->addWidget(body, 1);

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_settingTab) m_controller->tabTapped(index);
    });
    connect(m_controller, &SalesShellController::stateChanged, this, &SalesShellScreen::render);
    connect(m_controller, &SalesShellController::tabIndexRequested, this,
            &SalesShellScreen::syncDesktopTabWithSubmenu);
    connect(m_controller, &SalesShellController::tabResetRequested, this, [this] {
        // Back to the first tab; the desk is then built again.
        m_settingTab = true;
        TabResetOnActivate::reset(m_tabBar, [this] { render(); });
        m_settingTab = false;
    });
    connect(m_controller, &SalesShellController::partnerNoticeRequested, this,
            &SalesShellScreen::showPartnerNotice);
    SalesShellController* controller = m_controller;
    m_navigator.watchLocation(m_controller, [controller] { controller->scheduleSyncWithRoute(); });
    connect(&m_auth, &AuthController::stateChanged, this, &SalesShellScreen::render);
    connect(&ThemeController::instance(), &ThemeController::stateChanged, this, &SalesShellScreen::applyLook);
    applyLook();
    render();
    startLifecycle();
}

void SalesShellScreen::createLifecycle() {
    SalesShellLifecycle::Services lifecycle;
    SalesShellController* controller = m_controller;
    lifecycle.currentView = [controller] { return controller->state().currentView; };
    lifecycle.sales = m_services.sales;
    lifecycle.holds = m_services.holds;
    if (InAppNotificationCenter* center = m_services.notices) {
        lifecycle.showRestoredDraftNotice = [center](RestoredDrafts drafts) {
            return showRestoredDraftRecoveryNotice(*center, drafts);
        };
    }
    lifecycle.showMessage = [this](QString text) { showMessage(text); };
    m_lifecycle = new SalesShellLifecycle(std::move(lifecycle), this);
    m_materialHooks = new SalesShellMaterialHooks(this);
    connect(m_controller, &SalesShellController::materialFocusRequested, m_materialHooks,
            &SalesShellMaterialHooks::scheduleMaterialFocusForSubmenu);
    // Every route sync: the hold follows the view the route shows.
    SalesShellLifecycle* hold = m_lifecycle;
    connect(m_controller, &SalesShellController::viewSynced, m_lifecycle,
            [hold](SalesView view) { spawn(hold, hold->sincronizarBalancaHubOperacoes(view)); });
}

void SalesShellScreen::startLifecycle() {
    SalesShellLifecycle* hold = m_lifecycle;
    SalesShellKeyHandler::Actions keys;
    keys.selectCounterparty = [hold] { hold->runSelectCounterparty(); };
    keys.selectDvrPerfil = [hold] { hold->runSelectDvrPerfil(); };
    const QPointer<SalesShellScreen> self(this);
    keys.scroll = [self](int delta) {
        if (self) self->scrollCurrentView(delta);
    };
    installKeyHandler(new SalesShellKeyHandler(std::move(keys)));
    m_lifecycle->start();
}

void SalesShellScreen::registerOperationShortcuts(std::function<void()> selectCounterparty,
                                                  std::function<void()> selectDvrPerfil) {
    m_lifecycle->registerOperationShortcuts(std::move(selectCounterparty), std::move(selectDvrPerfil));
}

void SalesShellScreen::shellKeyHandled(int key) {
    // F3 elsewhere opens the purchase tab, which puts the focus in its material field as it
    // starts; on the purchase tab itself it brings the focus back there from anywhere on it,
    // where Enter on the empty line finalizes.
    if (!isVisible()) return;
    // F4 opens the orders with the keys on their search, wherever they were on the desk.
    if (key == Qt::Key_F4 && m_content && !m_content->isAncestorOf(QApplication::focusWidget()))
        focusFirstStop(m_content);
    if (key != Qt::Key_F3) return;
    const SalesShellState& s = m_controller->state();
    if (s.currentView == SalesView::operations && s.currentSubmenu == SalesSubmenu::purchase)
        m_materialHooks->scheduleMaterialFocusForSubmenu(SalesSubmenu::purchase);
}

void SalesShellScreen::handleSelectDvrPerfilShortcut() {
    spawn(m_lifecycle, m_lifecycle->handleSelectDvrPerfilShortcut());
}

QScrollArea* SalesShellScreen::primaryScrollArea() const {
    if (!m_content) return nullptr;
    QList<QScrollArea*> outermost;
    for (QScrollArea* area : m_content->findChildren<QScrollArea*>()) {
        if (!area->isVisibleTo(m_content)) continue;
        if (area->property("primaryScroll").toBool()) return area;
        bool nested = false;
        for (QWidget* w = area->parentWidget(); w && w != m_content; w = w->parentWidget())
            if (qobject_cast<QScrollArea*>(w)) nested = true;
        if (!nested) outermost.append(area);
    }
    return outermost.size() == 1 ? outermost.first() : nullptr;
}

void SalesShellScreen::scrollCurrentView(int delta) {
    QScrollArea* area = primaryScrollArea();
    if (!area) return;
    QScrollBar* bar = area->verticalScrollBar();
    const int from = bar->value();
    const int target = std::clamp(from + delta, 0, bar->maximum());
    if (target == from) return;
    const qint64 started = Clock::instance().monotonicMs();
    const QPointer<QScrollBar> scroller(bar);
    m_scrollTicker.stop();
    m_scrollTicker.start(Clock::instance(), kFadeTickMs, [this, scroller, from, target, started] {
        if (!scroller) {
            m_scrollTicker.stop();
            return;
        }
        // The standard ease-out: quick at first, settling on the target.
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        const double t =
            std::clamp(static_cast<double>(Clock::instance().monotonicMs() - started) / kScrollMs, 0.0, 1.0);
        scroller->setValue(from + static_cast<int>(std::lround((target - from) * curve.valueForProgress(t))));
        if (t >= 1.0) m_scrollTicker.stop();
    });
}

SalesShellScreen::~SalesShellScreen() {
    // Closing the desk gives back its live-weight hold and stops its timers at once.
    m_lifecycle->dispose();
    m_materialHooks->dispose();
    m_scrollTicker.stop();
    m_fadeTicker.stop();
    // The tabs go first: they withdraw their material setters from hooks that still exist.
    delete m_fadingOut.data();
    delete m_content.data();
    if (m_keyHandler) qApp->removeEventFilter(m_keyHandler);
}

void SalesShellScreen::installKeyHandler(QObject* handler) {
    if (m_keyHandler == handler) return;
    if (m_keyHandler) {
        qApp->removeEventFilter(m_keyHandler);
        m_keyHandler->deleteLater();
    }
    m_keyHandler = handler;
    if (!handler) return;
    handler->setParent(this);
    qApp->installEventFilter(handler);
}

void SalesShellScreen::applyLook() {
    const ResolvedTheme theme = sales_shell_screen_detail::currentTheme();
    const AppColorScheme& c = theme.colors;
    m_topBar->setStyleSheet(
        QStringLiteral("QFrame#salesTopBar { background: %1; border-bottom: 1px solid %2; }"
                       "QLabel#salesShellTitle { color: %3; }")
            .arg(c.surfaceContainerLow.name(), c.outlineVariant.name(), c.onSurface.name()));
}

void SalesShellScreen::render() {
    // Where the keys were: in the view left, or on a part of the desk the new view hides, Qt
    // would hand them to whatever follows in the chain (the bell), the new view often holding
    // no stop of its own before its data comes.
    const QPointer<QWidget> keysBefore = QApplication::focusWidget();
    const bool keysInDesk = keysBefore && isAncestorOf(keysBefore);
    const bool keysInContent = keysInDesk && m_content && m_content->isAncestorOf(keysBefore);
    const QString contentBefore = m_contentKey;
    const SalesShellState& s = m_controller->state();
    const bool operations = s.currentView == SalesView::operations;
    m_fullTitle = m_controller->title();
    updateTitleText();
    // In operations the live weight takes the width after the title; elsewhere the title does.
    m_liveWeightSlot->setVisible(operations);
    m_title->setSizePolicy(operations ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                           QSizePolicy::Preferred);
    // The title keeps its whole width before the cluster keeps its optional parts: on a narrow
    // bar (a large scale) they give way first, and the title is cut only on a bar too narrow
    // even for the parts that stay.
    m_title->setMinimumWidth(operations ? 0 : m_title->fontMetrics().horizontalAdvance(m_fullTitle) + 2);
    m_firstRow->setStretchFactor(m_title, operations ? 0 : 1);
    m_tabRow->setVisible(m_controller->showsTabBar());
    m_cluster->setShowsUpdateCluster(m_controller->showsUpdateCluster());
    // The scale cameras' streams are kept playing while the desk works with the scale.
    const bool keepStreams = s.currentView == SalesView::balanceiro ||
                             (operations && SalesOperationsWeighing::operacoesExibemPreviewDvr());
    m_dvrSlot->setVisible(keepStreams);
    if (keepStreams && !m_dvrPreview) {
        m_dvrPreview = new BalancaDvrLivePreview(m_services.players, m_dvrSlot);
        m_dvrSlot->layout()->addWidget(m_dvrPreview);
    } else if (!keepStreams && m_dvrPreview) {
        delete m_dvrPreview;
        m_dvrPreview = nullptr;
    }
    syncDesktopTabWithSubmenu(salesSubmenuIndex(s.currentSubmenu));
    buildContent();
    if (keysInDesk && !contentBefore.isEmpty() && m_contentKey != contentBefore && m_content) {
        QWidget* now = QApplication::focusWidget();
        if (keysInContent || now != keysBefore || !now->isVisible()) focusFirstStop(m_content);
    }
    if (m_controller->isRestrictedOperator() && s.currentSubmenu != SalesSubmenu::purchase) {
        const QPointer<SalesShellController> controller(m_controller);
        QMetaObject::invokeMethod(
            m_controller,
            [controller] {
                if (controller) controller->selectSubmenu(SalesSubmenu::purchase);
            },
            Qt::QueuedConnection);
    }
}

void SalesShellScreen::updateTitleText() {
    const int width = m_title->width();
    const bool operations = m_controller->state().currentView == SalesView::operations;
    if (operations || width <= 0) {
        m_title->setText(m_fullTitle);
        return;
    }
    m_title->setText(m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, width));
}

void SalesShellScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateTitleText();
}

void SalesShellScreen::syncDesktopTabWithSubmenu(int index) {
    if (index < 0 || index >= m_tabBar->count() || m_tabBar->currentIndex() == index) return;
    m_settingTab = true;
    m_tabBar->setCurrentIndex(index);
    m_settingTab = false;
}

void SalesShellScreen::buildContent() {
    const SalesShellContent content = m_controller->content();
    if (content.contentKey == m_contentKey && content.storageKey == m_storageKey && m_content) {
        if (content.refused) m_controller->scheduleFallbackIfRefused();
        return;
    }
    const bool entered = content.contentKey != m_contentKey;
    QWidget* next = withPageStorageKey(buildContentFor(content), content.storageKey);
    QWidget* previous = m_content;
    m_contentKey = content.contentKey;
    m_storageKey = content.storageKey;
    m_content = next;
    m_contentLayout->addWidget(next, 0, 0);
    if (previous && entered) {
        crossFade(previous, next);
    } else {
        if (previous) {
            previous->hide();
            previous->deleteLater();
        }
        next->show();
    }
    if (content.refused) m_controller->scheduleFallbackIfRefused();
}

QWidget* SalesShellScreen::buildContentFor(const SalesShellContent& content) {
    if (content.shownView == SalesView::operations)
        return buildOperationsContent(content.section.value_or(SalesSubmenu::purchase));
    if (content.shownView == SalesView::balanceiro) return buildBalanceiroContent();
    return buildViewContent(content.shownView);
}

QWidget* SalesShellScreen::buildOperationsContent(SalesSubmenu submenu) {
    SalesSectionContext context;
    context.submenu = submenu;
    context.shell = this;
    context.sales = m_services.sales;
    if (submenu == SalesSubmenu::sale) {
        const QPointer<SalesShellScreen> self(this);
        context.showPixManagement = [self] {
            if (self) spawn(self.data(), self->showPixManagementDialog());
        };
    }
    QWidget* section = m_views.createSection(context);
    section->setObjectName(section->objectName().isEmpty() ? QStringLiteral("operationSection")
                                                           : section->objectName());
    section->setProperty("salesSection", salesSubmenuName(submenu));
    return section;
}

QWidget* SalesShellScreen::buildBalanceiroContent() {
    return buildViewContent(SalesView::balanceiro);
}

QWidget* SalesShellScreen::buildViewContent(SalesView view) {
    SalesViewContext context;
    context.view = view;
    context.shell = this;
    const QString here = m_navigator.currentLocation();
    const RouteLocation location(here);
    context.match = matchRoute(salesViewForPath(location.path()) == view ? here : salesViewPath(view));
    if (view == SalesView::orders) {
        // Called by a reopening that outlives the orders view; the desk may be gone by then.
        const QPointer<SalesShellController> controller(m_controller);
        context.reopenOrder = [controller](QString orderNumber,
                                           std::optional<JsonObject> order) -> QCoro::Task<bool> {
            if (!controller) return []() -> QCoro::Task<bool> { co_return false; }();
            return controller->handleOrderReopen(std::move(orderNumber), std::move(order));
        };
        const QString openOrder =
            context.match.queryValue(QStringLiteral("openOrder")).value_or(QString()).trimmed();
        if (!openOrder.isEmpty()) context.openOrder = openOrder;
    }
    if (view == SalesView::clients || view == SalesView::inventory) {
        SalesShellController* controller = m_controller;
        context.close = [controller] { controller->setView(SalesView::operations); };
    }
    return m_views.createView(context);
}

QWidget* SalesShellScreen::withPageStorageKey(QWidget* content, const QString& key) {
    auto* scope = new QWidget;
    scope->setObjectName(QStringLiteral("pageStorage:") + key);
    scope->setProperty("pageStorageKey", key);
    // The keys given the page go where the view starts them.
    scope->setFocusProxy(content);
    auto* layout = new QVBoxLayout(scope);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return scope;
}

void SalesShellScreen::crossFade(QWidget* previous, QWidget* next) {
    namespace d = sales_shell_screen_detail;
    for (QWidget* left : {m_fadingOut.data(), m_fadeSnapshot.data()}) {
        if (!left) continue;
        left->hide();
        left->deleteLater();
    }
    // The page left behind stays (hidden) until the fade ends, as its picture does.
    auto* snapshot = new d::FadingSnapshot(previous->grab(), m_contentHost);
    previous->hide();
    m_contentLayout->addWidget(snapshot, 0, 0);
    m_fadingOut = previous;
    m_fadeSnapshot = snapshot;
    m_fading = true;
    m_fadeStartMs = Clock::instance().monotonicMs();
    next->show();
    snapshot->show();
    snapshot->raise();
    const QPointer<SalesShellScreen> self(this);
    m_fadeTicker.start(Clock::instance(), kFadeTickMs, [self] {
        if (!self) return;
        const qint64 elapsed = Clock::instance().monotonicMs() - self->m_fadeStartMs;
        const double t = std::clamp(static_cast<double>(elapsed) / kCrossFadeMs, 0.0, 1.0);
        if (auto* picture =
                static_cast<sales_shell_screen_detail::FadingSnapshot*>(self->m_fadeSnapshot.data()))
            picture->setOpacity(1.0 - t);
        if (t >= 1.0) self->finishFade();
    });
}

void SalesShellScreen::finishFade() {
    m_fadeTicker.stop();
    m_fading = false;
    for (QWidget* left : {m_fadingOut.data(), m_fadeSnapshot.data()}) {
        if (!left) continue;
        left->hide();
        left->deleteLater();
    }
    m_fadingOut.clear();
    m_fadeSnapshot.clear();
}

void SalesShellScreen::showMessage(const QString& text) {
    if (!isVisible()) return;
    SnackBar::show(this, text);
}

OwnedTask<void> SalesShellScreen::showPixManagementDialog() {
    PayeeRegisterUi* payees = m_services.payees;
    if (!payees) {
        // Only a desk built without its register gets here; say so instead of a blank page.
        showMessage(QStringLiteral("Cadastro de usuários de pagamento indisponível nesta estação."));
        co_return;
    }
    (void)co_await payees->openManagementScreen(window(), {});
}

void SalesShellScreen::showPartnerNotice() {
    if (m_partnerNotice) return;
    auto* notice = new QDialog(this);
    notice->setObjectName(QStringLiteral("partnerNotice"));
    notice->setWindowTitle(QStringLiteral("Sócio em desenvolvimento"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setStyleSheet(QStringLiteral("QDialog#partnerNotice { border-radius: 16px; }"));
    auto* layout = new QVBoxLayout(notice);
    auto* heading = new QLabel(QStringLiteral("Sócio em desenvolvimento"));
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* message = new QLabel(QStringLiteral(
        "A tela de operações com sócio está em desenvolvimento e não pode ser aberta até a versão final."));
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    layout->addWidget(close, 0, Qt::AlignRight);
    // The notice only informs: its "Fechar" is the way out Escape also takes.
    connect(close, &QPushButton::clicked, notice, &QDialog::reject);
    m_partnerNotice = notice;
    notice->open();
}

void SalesShellScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    attachBell();
}

void SalesShellScreen::attachBell() {
    if (m_cluster->hasBell()) return;
    if (ShellFrame* shell = ShellFrame::around(parentWidget()))
        m_cluster->setBell(shell->makeBell(m_navigator));
}

QList<DrawerEntry> SalesShellScreen::drawerEntries() const {
    return SalesShellController::drawerEntriesFor(m_auth.state().user);
}

QString SalesShellScreen::drawerHighlightedPath() const {
    return m_controller->drawerHighlightedPath();
}

bool SalesShellScreen::activateDrawerEntry(const DrawerEntry& entry) {
    return m_controller->activateDrawerEntry(entry);
}

}  // namespace vk
