/*
 * Wraps the router's host widget in a main window and ties session, theme, scanner, updater and
 * exit handling to that window's life. The constructor builds the router first and the exit guard
 * next, then installs the event filter and scan capture that depend on them. Work that needs a
 * shown window waits for the first show event, after which session changes start or stop the
 * session's work. Window closes and platform quits both end in the guard, whose hooks call back
 * here through a QPointer, and m_allowClose finally lets them through.
 */
#include "presentation/shell/root_view.h"
#include "core/async/owned_task.h"

#include "core/app_mode.h"
#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "core/time/clock.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "core/ui/write_confirmation_dialogs.h"
#include "core/window/app_exit_guard.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/utils/global_scan_hooks.h"
#include "presentation/routing/coletas_router.h"
#include "presentation/routing/router.h"
#include "services/update/update_hooks.h"
#include "utils/preference_store.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace vk {

namespace {

// Doubles as the mark by which dismissQuestion recognises the exit dialog among the window's
// dialogs, so the question must be asked with exactly this text.
const QString kExitMessage = QStringLiteral("Deseja realmente fechar o aplicativo?");

// With no widget left to ask over, the answer is yes, so an exit is not held up by a missing
// window. The texts are named locals, which keeps them in the coroutine frame while the dialog is
// awaited.
OwnedTask<bool> askExit(QPointer<QWidget> context) {
    if (!context) co_return true;
    const QString title = QStringLiteral("Fechar aplicativo");
    const QString message = kExitMessage;
    const QString yes = QStringLiteral("Sim");
    const QString no = QStringLiteral("Não");
    const bool answer = co_await showConfirmActionDialog(context.data(), title, message, yes, no, true);
    co_return answer;
}

// Takes the task by value so this coroutine's frame owns it until it finishes. The caller spawns
// it and awaits nothing, so a standard exception is logged here instead of leaving the coroutine.
QCoro::Task<void> runGuarded(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qDebug() << "RootView:" << e.what();
    }
}

// Owned by the window it closes.
OwnedTask<void> exitWhenAllowed(QPointer<RootView> view) {
    if (!view) co_return;
    const bool exit = co_await view->exitGuard().requestAppExit();
    if (exit) view->close();
}

}  // namespace

RootView::RootView(AuthController& auth, const RoutePages& pages, Services services, QWidget* parent)
    : QMainWindow(parent),
      m_auth(auth),
      m_scanHooks(std::move(services.scanHooks)),
      m_updateSteps(std::move(services.updateSteps)),
      m_startSessionWork(std::move(services.startSessionWork)),
      m_stopSessionWork(std::move(services.stopSessionWork)) {
    setObjectName(QStringLiteral("rootView"));
    setWindowTitle(AppProductConfig::materialAppTitle());
    fitToScreen();

    // The product is fixed when the application is built; the collections app has routes and
    // rules of its own.
    m_router =
        AppProductConfig::isColetas() ? createColetasRouter(m_auth) : std::make_unique<Router>(m_auth, pages);
    setCentralWidget(m_router->host());
    Navigator::setInstance(m_router.get());

    AppExitGuard::Hooks hooks;
    const QPointer<RootView> self(this);
    hooks.canAsk = [self] { return self && self->dialogContext() != nullptr; };
    hooks.ask = [self]() -> QCoro::Task<bool> { return askExit(self ? self->dialogContext() : nullptr); };
    hooks.dismissQuestion = [self] {
        if (!self) return;
        // The search covers nested children too; matching both visibility and message leaves other
        // open dialogs untouched.
        for (VarkenDialog* dialog : self->findChildren<VarkenDialog*>())
            if (dialog->isVisible() && dialog->options().message == kExitMessage)
                dialog->done(QDialog::Rejected);
    };
    // Holds its own copy of the steps, so unlike the other hooks it does not need the window to be
    // alive.
    hooks.updaterExitStep = [steps = m_updateSteps] { return steps.handleAppExit(); };
    // Goes through the member function, so a replacement given later to setEndProcess is the one
    // that runs.
    hooks.endProcess = [self] {
        if (self) self->endProcess();
    };
    m_exitGuard = std::make_unique<AppExitGuard>(std::move(hooks));
    m_endProcess = [] {
        // The configuration writes are atomic; let the started ones reach the disk first.
        LocalAppConfigStore::waitForPendingWrites();
        PreferenceStore::waitForPendingWrites();
        QCoreApplication::exit(0);
    };

    connect(&m_auth, &AuthController::stateChanged, this, &RootView::onSessionChanged);
    connect(&ThemeController::instance(), &ThemeController::stateChanged, this, &RootView::applyTheme);
    // Acts on a return to the foreground, not on every activation: inactive then active
    // re-attaches the capture and runs the check once, while a second active signal without a
    // departure in between does nothing.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            m_wasInactive = true;
            return;
        }
        if (!m_wasInactive) return;
        m_wasInactive = false;
        attachScanCapture();
        m_updateSteps.runBackgroundCheck();
    });
    // Must follow the creation of m_exitGuard, which eventFilter dereferences on a quit event.
    qApp->installEventFilter(this);
    // Order forms ask the guard before submitting on Enter, wherever the focus sits.
    ScannerEnterGuard::instance().ensureAttached();

    attachScanCapture();
    applyTheme();
}

RootView::~RootView() {
    // Nothing of the session's work runs on once its window is gone.
    if (m_stopSessionWork) m_stopSessionWork();
    qApp->removeEventFilter(this);
    ScannerEnterGuard::instance().detach();
    if (const auto& detach = m_scanHooks.detach) detach();
    // Cleared only while it still points at this router, so a navigator set by someone else stays.
    // The router itself is alive here, since members are destroyed after this body.
    if (Navigator::instance() == m_router.get()) Navigator::setInstance(nullptr);
    // The gate must not ask over a window that is gone.
    installWriteConfirmationDialogs([] { return static_cast<QWidget*>(nullptr); });
}

// Each dimension is limited on its own: an area of 1280 × 1000 gives 1280 × 768. An invalid or
// empty area gives the full design size.
QSize RootView::startSizeWithin(const QSize& available) {
    if (!available.isValid() || available.isEmpty()) return QSize(kDesignWidth, kDesignHeight);
    return QSize(kDesignWidth, kDesignHeight).boundedTo(available);
}

QSize RootView::minimumSizeWithin(const QSize& available) {
    const QSize smallest(kMinimumWidth, kMinimumHeight);
    if (!available.isValid() || available.isEmpty()) return smallest;
    return smallest.boundedTo(available);
}

void RootView::fitToScreen() {
    // The design size is in logical pixels: at 150 % or 200 % it is more than a 1366 × 768
    // screen holds, and a window taller than its screen hides its bottom rows. A minimum of our
    // own also keeps a page's wide layout from pushing the window past the screen's edges.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without a screen the size stays invalid, which both helpers answer with their unreduced
    // constants.
    const QSize available = screen ? screen->availableGeometry().size() : QSize();
    setMinimumSize(minimumSizeWithin(available));
    resize(startSizeWithin(available));
}

// 1024 / 1366 is 0.7496, which rounds to 0.75. The coarse step lets resizeEvent skip widths that
// differ by a few pixels.
double RootView::fontScaleForWidth(int width) {
    if (width <= 0) return 1.0;
    return std::round(100.0 * width / kDesignWidth) / 100.0;
}

void RootView::setEndProcess(std::function<void()> endProcess) {
    m_endProcess = std::move(endProcess);
}

bool RootView::handleBackRequest() {
    if (!m_router->canPop()) return false;
    m_router->pop();
    return true;
}

// Falls back to the window itself, so the result is never null and canAsk holds as long as the
// window exists.
QWidget* RootView::dialogContext() const {
    QWidget* page = m_router ? m_router->currentPage() : nullptr;
    return page ? page : const_cast<RootView*>(this);
}

void RootView::endProcess() {
    // Set before the end is run, so a close or quit event arriving meanwhile is accepted instead
    // of asking again.
    m_allowClose = true;
    if (m_endProcess) m_endProcess();
}

void RootView::applyTheme() {
    const ThemeSettings& settings = ThemeController::instance().state();
    const ThemeBrightness brightness =
        AppTheme::brightnessFor(settings.themeMode, SystemColorScheme::instance().brightness());
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        applyAppTheme(*app, AppTheme::resolve(settings, brightness), m_fontScale);
}

void RootView::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const double scale = fontScaleForWidth(width());
    // Exact comparison works because equal steps come from the same rounding; it spares restyling
    // the whole application on each resize event.
    if (scale == m_fontScale) return;
    m_fontScale = scale;
    applyTheme();
}

void RootView::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_firstFrameDone) return;
    m_firstFrameDone = true;
    // Show events repeat, hence the flag. The zero timer runs once control is back in the event
    // loop, and is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, &RootView::afterFirstFrame);
}

void RootView::afterFirstFrame() {
    m_updateSteps.runInitialize();
    const QPointer<RootView> self(this);
    installWriteConfirmationDialogs([self]() -> QWidget* { return self ? self->dialogContext() : nullptr; });
    // Covers a session already open at this point, for which no further state change need arrive.
    followSession();
}

void RootView::onSessionChanged() {
    followSession();
    if (const auto& sync = m_scanHooks.sync) sync();
}

// Runs on every state change, not just at sign-in and sign-out, so either step may be called
// several times in a row.
void RootView::followSession() {
    const std::function<void()>& step =
        m_auth.state().isAuthenticated() ? m_startSessionWork : m_stopSessionWork;
    if (step) step();
}

// Called at construction and on each return to the foreground, so the hook must accept being
// attached again.
void RootView::attachScanCapture() {
    const auto& attach = m_scanHooks.attach;
    if (!attach) return;
    const QPointer<RootView> self(this);
    attach([self] { return self && GlobalScanHooks::captureEnabled(self->m_auth.state()); },
           [self](const QString& code) {
               if (self) self->openCupomPayment(code);
           });
    if (const auto& sync = m_scanHooks.sync) sync();
}

void RootView::openCupomPayment(const QString& code) {
    const auto& open = m_scanHooks.openPaymentByCode;
    // A visible window opens the payment in place; otherwise the code and current time are turned
    // into a route, and an empty route means no navigation.
    if (open && isVisible()) {
        spawn(runGuarded(open(code)));
        return;
    }
    const QString route =
        GlobalScanHooks::cashDeskRouteForScan(code, Clock::instance().now().toMSecsSinceEpoch());
    if (!route.isEmpty()) m_router->go(route);
}

void RootView::closeEvent(QCloseEvent* event) {
    if (m_allowClose) {
        event->accept();
        return;
    }
    // The close waits for the guard's decision; the guard ends the process itself.
    event->ignore();
    spawn(m_exitGuard->onWindowClose());
}

bool RootView::eventFilter(QObject* watched, QEvent* event) {
    // The platform asks to quit (session end, a quit from the dock): ask first.
    if (watched == qApp && event->type() == QEvent::Quit && !m_allowClose && !m_exitGuard->immediateExit()) {
        event->ignore();
        spawn(exitWhenAllowed(QPointer<RootView>(this)));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace vk
