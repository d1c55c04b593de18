#include "utils/windows_background_scanner.h"

#include "core/async/guarded_spawn.h"
#include "core/startup/window_front.h"
#include "core/time/clock.h"
#include "platform/native_channel.h"
#include "utils/background_scanner_logic.h"
#include "utils/coupon_preferences.h"
#include "utils/pix_txid.h"
#include "utils/scanner_pause_bridge.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace windows_background_scanner_detail {

QString channelName() {
    return QString::fromLatin1(kBackgroundScannerChannel);
}

void log(const QString& line) {
    qDebug().noquote() << line;
}

// The log lines are built outside the coroutines: GCC 12 miscompiles some string literals in
// coroutine bodies.
void logStarted(bool started, int tenant) {
    log(QStringLiteral("[BgScanner] hook ") +
        (started ? QStringLiteral("ligado") : QStringLiteral("falhou")) + QStringLiteral(" tenant=") +
        QString::number(tenant));
}
void logMissingPlugin() {
    log(QStringLiteral("[BgScanner] plugin ausente (runner sem hook)"));
}
void logStartFailed(const char* what) {
    log(QStringLiteral("[BgScanner] start falhou: ") + QString::fromUtf8(what));
}
void logStopFailed(const char* what) {
    log(QStringLiteral("[BgScanner] stop: ") + QString::fromUtf8(what));
}
void logNoTenant() {
    log(QStringLiteral("[BgScanner] tenant indisponível; hook não inicia"));
}
void logIgnored() {
    log(QStringLiteral("[BgScanner] ignorado (tenant diferente ou payload inválido)"));
}
QVariantList startArguments(int tenant) {
    return QVariantList{QVariantMap{{QStringLiteral("tenantCode"), tenant}}};
}
QVariantList pauseArguments(bool paused) {
    return QVariantList{QVariantMap{{QStringLiteral("paused"), paused}}};
}

}  // namespace windows_background_scanner_detail

WindowsBackgroundScanner& WindowsBackgroundScanner::instance() {
    static WindowsBackgroundScanner* scanner = new WindowsBackgroundScanner();
    return *scanner;
}

NativeChannel& WindowsBackgroundScanner::channel() const {
    return m_channel ? *m_channel : NativeChannel::instance();
}

QCoro::Task<QVariant> WindowsBackgroundScanner::invoke(QString method, QVariantList arguments) {
    co_return co_await channel().invoke(windows_background_scanner_detail::channelName(), method, arguments);
}

void WindowsBackgroundScanner::bind(EnabledTest enabled, OpenPayment openPayment) {
    m_enabled = std::move(enabled);
    m_openPayment = std::move(openPayment);
    if (m_bound) return;
    m_bound = true;
    channel().setMethodCallHandler(windows_background_scanner_detail::channelName(),
                                   [this](const QString& method, const QVariant& arguments) {
                                       spawn(this, onNativeCall(method, arguments));
                                   });
    ScannerPauseBridge::setListener([this](bool paused) { spawn(this, setPaused(paused)); });
}

QCoro::Task<void> WindowsBackgroundScanner::sync() {
    const QPointer<WindowsBackgroundScanner> self(this);
    const bool on = co_await CouponPreferences::getWindowsBackgroundScannerEnabled();
    if (!self) co_return;
    if (on && m_enabled && m_enabled()) {
        co_await PixTxidCache::ensureLoaded();
        if (!self) co_return;
        const std::optional<int> tenant = PixTxidCache::tenant();
        if (tenant && *tenant > 0) {
            co_await start(*tenant);
            co_return;
        }
        windows_background_scanner_detail::logNoTenant();
    }
    co_await stop();
}

QCoro::Task<void> WindowsBackgroundScanner::start(int tenantCode) {
    namespace d = windows_background_scanner_detail;
    const QPointer<WindowsBackgroundScanner> self(this);
    try {
        const QVariant answer = co_await invoke(QStringLiteral("start"), d::startArguments(tenantCode));
        if (!self) co_return;
        m_started = answer.isValid() && answer.toBool();
        d::logStarted(m_started, tenantCode);
    } catch (const MissingMethodError&) {
        if (!self) co_return;
        m_started = false;
        d::logMissingPlugin();
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_started = false;
        d::logStartFailed(e.what());
    }
}

QCoro::Task<void> WindowsBackgroundScanner::stop() {
    if (!m_started && !m_bound) co_return;
    // Without a native host (every start outside Windows) there is nothing to stop: asking would
    // only raise and swallow the missing method's error.
    if (!channel().hasHandler(windows_background_scanner_detail::channelName(), QStringLiteral("stop"))) {
        m_started = false;
        co_return;
    }
    const QPointer<WindowsBackgroundScanner> self(this);
    try {
        co_await invoke(QStringLiteral("stop"));
    } catch (const MissingMethodError&) {
    } catch (const std::exception& e) {
        windows_background_scanner_detail::logStopFailed(e.what());
    }
    if (self) m_started = false;
}

QCoro::Task<void> WindowsBackgroundScanner::setPaused(bool paused) {
    if (!m_started) co_return;
    try {
        co_await invoke(QStringLiteral("setPaused"),
                        windows_background_scanner_detail::pauseArguments(paused));
    } catch (...) {
    }
}

QCoro::Task<void> WindowsBackgroundScanner::bringVarkendalWindowToFront() {
    WindowControl* window = m_window ? m_window() : nullptr;
    co_await vk::bringVarkendalWindowToFront(channel(), window);
}

QCoro::Task<void> WindowsBackgroundScanner::onNativeCall(QString method, QVariant arguments) {
    const QPointer<WindowsBackgroundScanner> self(this);
    if (method == QLatin1String("onActivation")) {
        const QString code = arguments.isValid() ? arguments.toString().trimmed() : QString();
        if (code.isEmpty()) co_return;
        co_await bringVarkendalWindowToFront();
        if (!self || !m_openPayment) co_return;
        OpenPayment open = m_openPayment;
        co_await Clock::instance().sleep(kOpenAfterFrontMs);
        // The payment flow makes its own checks (rights, tenant, remembered codes).
        co_await open(code);
        co_return;
    }
    if (method == QLatin1String("onScan")) {
        QString code;
        bool tenantMatch = false;
        if (arguments.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = arguments.toMap();
            code = map.value(QStringLiteral("code")).toString();
            tenantMatch = map.value(QStringLiteral("tenantMatch")).toBool();
        } else if (arguments.typeId() == QMetaType::QString) {
            code = arguments.toString();  // a bare text carries no tenant answer
        }
        code = code.trimmed();
        if (!code.isEmpty()) co_await handleScan(code, tenantMatch);
    }
}

QCoro::Task<void> WindowsBackgroundScanner::handleScan(QString code, bool tenantMatch) {
    const QPointer<WindowsBackgroundScanner> self(this);
    co_await PixTxidCache::ensureLoaded();
    if (!self) co_return;
    std::optional<qint64> local;
    if (const std::optional<int> tenant = PixTxidCache::tenant()) local = *tenant;
    if (!tenantMatch || !shouldOpenCaixaFromBackgroundScan(local, code)) {
        windows_background_scanner_detail::logIgnored();
        co_return;
    }
    if (!m_enabled || !m_enabled() || !isWindowsBackgroundScannerPayload(code)) co_return;
    co_await bringVarkendalWindowToFront();
    if (!self || !m_openPayment) co_return;
    OpenPayment open = m_openPayment;
    co_await Clock::instance().sleep(kOpenAfterFrontMs);
    co_await open(code);
}

void WindowsBackgroundScanner::resetForTests() {
    if (m_bound) {
        channel().setMethodCallHandler(windows_background_scanner_detail::channelName(), {});
        ScannerPauseBridge::setListener({});
    }
    m_bound = false;
    m_started = false;
    m_enabled = {};
    m_openPayment = {};
    m_channel = nullptr;
    m_window = {};
}

}  // namespace vk
