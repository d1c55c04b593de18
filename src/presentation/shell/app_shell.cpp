/*
 * Frames the current page with a top bar, overlays and a drawer laid over a scrim. The router's
 * location goes into m_controller, whose stateChanged signal leads to render, and render fills the
 * bar and the drawer. A page can take part by implementing DrawerContentProvider, to list its own
 * drawer entries, or ShellKeyFollower, to hear of handled shortcuts. An event filter on the whole
 * application catches those shortcuts, Escape and presses on the scrim.
 */
#include "presentation/shell/app_shell.h"

#include "core/theme/app_theme.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "presentation/features/app_shell/controller/app_shell_controller.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/notifications/controller/notification_bell_controller.h"
#include "presentation/features/notifications/widgets/notification_bell.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/features/quick_notes/view/quick_notes_overlay.h"
#include "presentation/routing/router.h"
#include "presentation/shell/app_drawer.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/connection_degraded_overlay.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

// Returns true if at least one visible dialog was asked to close. reject makes a dialog's exec
// return as cancelled.
bool AppShell::closeOpenDialogs() {
    bool any = false;
    // The newest first, as Escape would close them one after another.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (auto* dialog = qobject_cast<QDialog*>(*it); dialog && dialog->isVisible()) {
            dialog->reject();
            any = true;
        }
    }
    return any;
}

AppShell::AppShell(AuthController& auth, Router& router, Services services, QWidget* parent)
    : ShellHost(parent), m_router(router) {
    setObjectName(QStringLiteral("appShell"));

    // The hooks read m_drawer, which is made further down, so they must not be called before the
    // constructor has got that far.
    AppShellController::Hooks hooks;
    hooks.isDrawerOpen = [this] { return isDrawerOpen(); };
    hooks.closeDrawer = [this] { closeDrawer(); };
    hooks.closeDialogs = [] { return closeOpenDialogs(); };
    hooks.hasPushedPages = [this] { return m_router.canPop(); };
    hooks.openCupomScan = std::move(services.openCupomScan);
    m_controller = new AppShellController(auth, router, std::move(hooks), this);

    NotificationBellController::Sources sources;
    sources.fetchReminders = std::move(services.fetchReminders);
    sources.countPendingSync = [counts = services.pendingCounts] { return counts.countPendingSync(); };
    sources.countPendingPagamentoSync = [counts = services.pendingCounts] {
        return counts.countPendingPagamentoSync();
    };
    // services.notices is dereferenced here, so the caller has to supply one.
    m_bellController = new NotificationBellController(*services.notices, std::move(sources), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_appBar = new QFrame;
    m_appBar->setObjectName(QStringLiteral("appShellBar"));
    m_appBar->setFixedHeight(56);
    auto* bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(0, 0, 8, 0);
    bar->setSpacing(0);
    auto* leading = new QWidget;
    leading->setFixedWidth(120);
    auto* leadingRow = new QHBoxLayout(leading);
    leadingRow->setContentsMargins(8, 0, 0, 0);
    auto* menu = new DesktopDrawerMenuButton;
    leadingRow->addWidget(menu, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(leading);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("appShellTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    bar->addWidget(m_title, 1);
    m_bell = new NotificationBell(*m_bellController, router);
    bar->addWidget(m_bell);
    // The same way out as the trading desk's top bar, so a page outside "/sales" (the cash
    // desk) does not need the drawer to sign out.
    m_logout = new QToolButton;
    m_logout->setObjectName(QStringLiteral("appShellLogout"));
    m_logout->setToolTip(QStringLiteral("Sair"));
    m_logout->setAccessibleName(QStringLiteral("Sair"));
    m_logout->setAutoRaise(true);
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setIconSize(QSize(20, 20));
    bar->addSpacing(4);
    bar->addWidget(m_logout);
    connect(m_logout, &QToolButton::clicked, m_controller, &AppShellController::logout);
    connect(&ThemeController::instance(), &ThemeController::stateChanged, this, &AppShell::render);
    column->addWidget(m_appBar);

    m_pageHolder = new QWidget;
    m_pageHolder->setObjectName(QStringLiteral("appShellPage"));
    m_pageLayout = new QVBoxLayout(m_pageHolder);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    ConnectionDegradedOverlay::Services connection;
    connection.enterOffline = promptOfflineEntry;
    // The page holder goes into the connection overlay and that into the quick notes, so only the
    // outermost joins the column. Pages change inside the holder while both overlays stay.
    m_connection = new ConnectionDegradedOverlay(auth, std::move(connection), m_pageHolder);
    m_quickNotes = new QuickNotesOverlay(m_connection, nullptr, std::move(services.epiPanel));
    column->addWidget(m_quickNotes, 1);

    m_scrim = new QWidget(this);
    m_scrim->setObjectName(QStringLiteral("appDrawerScrim"));
    m_scrim->setStyleSheet(QStringLiteral("QWidget#appDrawerScrim { background: rgba(0, 0, 0, 0.45); }"));
    m_scrim->setAttribute(Qt::WA_StyledBackground);
    m_scrim->installEventFilter(this);
    m_scrim->hide();
    m_drawer = new AppDrawer(this);
    m_drawer->hide();
    // A page with its own entries gets the first say, and navigation by path follows only if it
    // declines. The drawer closes before the page acts, because closeDrawer gives the focus back
    // and would otherwise undo a focus the page had just set.
    connect(m_drawer, &AppDrawer::entryActivated, this, [this](const DrawerEntry& entry) {
        if (auto* provider = dynamic_cast<DrawerContentProvider*>(m_page.data())) {
            closeDrawer();
            if (provider->activateDrawerEntry(entry)) return;
        }
        m_controller->navigateFromDrawer(entry.path, entry.label);
    });
    connect(m_drawer, &AppDrawer::lerCupomRequested, m_controller, &AppShellController::lerCupomFromDrawer);
    connect(m_drawer, &AppDrawer::logoutRequested, m_controller, &AppShellController::logout);

    connect(m_controller, &AppShellController::stateChanged, this, &AppShell::render);
    connect(&m_router, &Router::locationChanged, m_controller, &AppShellController::setLocation);
    // The process-wide keys live as long as the shell.
    qApp->installEventFilter(this);
    // No page is set yet: the cast of a null m_page gives null, so the drawer starts with the
    // controller's entries.
    render();
}

// Shares m_bellController with the bar's own bell but navigates through the given navigator. The
// bell is returned without a parent.
QWidget* AppShell::makeBell(Navigator& navigator) {
    return new NotificationBell(*m_bellController, navigator);
}

AppShell::~AppShell() {
    qApp->removeEventFilter(this);
}

void AppShell::setPage(QWidget* page) {
    if (m_page == page) return;
    // deleteLater lets a page be replaced from one of its own handlers, as when a click in it
    // navigates. It lives on until the event loop runs, so it is hidden at once.
    if (m_page) {
        m_pageLayout->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = page;
    if (page) m_pageLayout->addWidget(page);
    m_controller->setLocation(m_router.currentLocation());
    // Called even if the location did not change, since the new page may bring its own drawer
    // entries.
    render();
}

QString AppShell::title() const {
    return m_appBar->isVisibleTo(const_cast<AppShell*>(this)) ? m_title->text() : QString();
}

// Can run at any time and as often as needed: it writes the whole state again, and the drawer
// ignores content it already has.
void AppShell::render() {
    const AppShellState& s = m_controller->state();
    m_appBar->setVisible(s.showsAppBar);
    m_title->setText(s.title);
    m_logout->setVisible(s.header.hasUser);
    {
        const ThemeSettings& settings = ThemeController::instance().state();
        // The look the window wears ("Sistema" follows the desktop), as the bar's own colours
        // come from it: a fixed brightness drew a light ink on the dark bar.
        const ResolvedTheme theme = AppTheme::resolve(
            settings,
            AppTheme::brightnessFor(settings.themeMode, SystemColorScheme::instance().brightness()));
        m_logout->setIcon(appIcon(AppIcon::logout, theme.colors.onSurface, 20));
    }
    if (auto* provider = dynamic_cast<DrawerContentProvider*>(m_page.data()))
        m_drawer->setContent(s.header, provider->drawerEntries(), provider->drawerHighlightedPath());
    else
        m_drawer->setContent(s.header, s.entries);
    m_bellController->refreshAllowed();
}

// isVisible also needs the shell itself to be showing, so a drawer left open in a hidden shell
// counts as closed.
bool AppShell::isDrawerOpen() const {
    return m_drawer->isVisible();
}

void AppShell::openDrawer() {
    // A page listing its own entries is asked again now: they follow its view and the rights.
    render();
    placeDrawer();
    // The order of the raises matters: the scrim goes above the page, then the drawer above the
    // scrim. The focus is noted only while the drawer is closed; a second call would otherwise
    // note one of the drawer's own buttons.
    m_scrim->show();
    m_scrim->raise();
    // The keys go where the drawer opened from once it closes again.
    if (!m_drawer->isVisible()) m_focusBeforeDrawer = QApplication::focusWidget();
    m_drawer->show();
    m_drawer->raise();
    m_drawer->focusFirstEntry();
}

void AppShell::closeDrawer() {
    // Read before hiding, because Qt moves the focus away from a widget that gets hidden. If the
    // focus was already elsewhere, it stays there.
    const bool hadFocus = m_drawer->isAncestorOf(QApplication::focusWidget());
    m_drawer->hide();
    m_scrim->hide();
    if (hadFocus && m_focusBeforeDrawer && m_focusBeforeDrawer->isVisible())
        m_focusBeforeDrawer->setFocus(Qt::OtherFocusReason);
    m_focusBeforeDrawer = nullptr;
}

// Scrim and drawer lie over the page outside any layout, so they are placed by hand on opening and
// on each resize.
void AppShell::placeDrawer() {
    m_scrim->setGeometry(rect());
    m_drawer->setGeometry(0, 0, AppDrawer::kWidth, height());
}

void AppShell::resizeEvent(QResizeEvent* event) {
    ShellHost::resizeEvent(event);
    placeDrawer();
}

bool AppShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scrim && event->type() == QEvent::MouseButtonPress) {
        closeDrawer();
        return true;
    }
    // A shell on its way out (the router hid it) no longer takes the keys.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key the controller does not take goes on to the focused widget. For one it takes,
        // returning true ends the delivery. m_page is read after the handling, so the page in
        // place by then is told.
        if ((key->key() == Qt::Key_F3 || key->key() == Qt::Key_F4) &&
            m_controller->handleGlobalShortcutKey(key->key(), true, key->isAutoRepeat())) {
            key->accept();
            if (auto* follower = dynamic_cast<ShellKeyFollower*>(m_page.data()))
                follower->shellKeyHandled(key->key());
            return true;
        }
    }
    // An open modal dialog keeps Escape for itself: with one above the drawer, the first press
    // goes to the dialog and a later one closes the drawer.
    if (event->type() == QEvent::KeyPress && isDrawerOpen() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        QApplication::activeModalWidget() == nullptr) {
        closeDrawer();
        return true;
    }
    return ShellHost::eventFilter(watched, event);
}

}  // namespace vk
