/*
 * Recognises a code reader that types like a keyboard: characters that arrive in a fast burst,
 * closed by Enter, count as a scan. The service filters the application's key presses and feeds
 * them to the detector, which consumes nothing but the Enter of a recognised burst. On a scan the
 * service pauses detection, lets the key event finish, opens the payment or navigates, and resumes
 * after a delay. The pause flag is shared by the whole process, so it stops every detector at
 * once.
 */
#include "utils/cupom_wedge_detector.h"

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "utils/pix_txid.h"
#include "utils/qr_deep_link_navigation.h"
#include "utils/scanner_enter_guard.h"
#include "utils/scanner_pause_bridge.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>

namespace vk {

namespace cupom_wedge_detector_detail {

bool& pausedFlag() {
    static bool paused = false;
    return paused;
}

// A monotonic clock keeps the measured gaps right when the system time is changed.
qint64 nowMs() {
    return Clock::instance().monotonicMs();
}

bool isModifier(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
            return true;
        default:
            return false;
    }
}

bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Either mark is enough. The second is sought anywhere in the text, so a read that lost its first
// characters can still match.
bool looksLikePixPrefix(const QString& code) {
    const QString upper = code.trimmed().toUpper();
    return upper.startsWith(QLatin1String("000201")) || upper.contains(QLatin1String("BR.GOV.BCB.PIX"));
}

}  // namespace cupom_wedge_detector_detail

// ---- Detector --------------------------------------------------------------------------------

CupomWedgeDetector::CupomWedgeDetector(OnScan onScan) : m_onScan(std::move(onScan)) {}

bool CupomWedgeDetector::paused() {
    return cupom_wedge_detector_detail::pausedFlag();
}

void CupomWedgeDetector::setPaused(bool paused) {
    cupom_wedge_detector_detail::pausedFlag() = paused;
    // Sent on each call, even when the flag already had this value.
    ScannerPauseBridge::notify(paused);
}

void CupomWedgeDetector::resetForTests() {
    cupom_wedge_detector_detail::pausedFlag() = false;
}

// m_lastScanMs is left alone, because the repeat guard in finishWithEnter has to outlast the
// buffer.
void CupomWedgeDetector::reset() {
    m_buffer.clear();
    m_gaps.clear();
    m_lastKeyMs.reset();
    m_firstKeyMs.reset();
}

std::optional<QString> CupomWedgeDetector::printableChar(const QKeyEvent& event) {
    const QString text = event.text();
    if (!text.isEmpty()) {
        if (text == QLatin1String("\n") || text == QLatin1String("\r") || text == QLatin1String("\t"))
            return std::nullopt;
        // Control characters, such as those Ctrl with a letter can produce, are not part of a
        // code.
        if (text.at(0).unicode() > 31) return text;
        return std::nullopt;
    }
    // Some key events carry no text, so the character is then derived from the key code. A
    // one-character key name is taken as it is, with letters in upper case; longer names such as
    // "F1" or "Space" are rejected.
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return QString(QChar('0' + (key - Qt::Key_0)));
    const QString label = QKeySequence(key).toString();
    if (label.size() == 1 && label.at(0).unicode() >= 32 && label.at(0).unicode() <= 126) return label;
    return std::nullopt;
}

bool CupomWedgeDetector::handleKeyEvent(const QKeyEvent& event) {
    // While paused, keys are neither collected nor consumed, and the buffer stays as it was.
    // Auto-repeat is left out because a held key would otherwise look like a fast burst.
    if (paused() || event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
    const int key = event.key();
    // A reader may press Shift for capitals; that press must not disturb the buffer or the timing.
    if (cupom_wedge_detector_detail::isModifier(key)) return false;
    if (key == Qt::Key_Escape || key == Qt::Key_Backspace) {
        reset();
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return finishWithEnter();
    const std::optional<QString> character = printableChar(event);
    if (!character) return false;
    const qint64 now = cupom_wedge_detector_detail::nowMs();
    // Gaps lie between characters, so three keys at 0, 10 and 30 ms give the gaps 10 and 20,
    // provided both are within kMaxGapMs.
    if (m_lastKeyMs) {
        const qint64 gap = now - *m_lastKeyMs;
        if (gap <= kMaxGapMs)
            m_gaps.append(static_cast<int>(gap));
        else
            reset();  // a pause: this character starts a new burst
    }
    // Empty at the start and after a reset, so this character then dates the start of the burst.
    if (!m_firstKeyMs) m_firstKeyMs = now;
    m_lastKeyMs = now;
    m_buffer += *character;
    // Characters are never consumed, so the focused widget can receive the scanned text as well.
    return false;
}

// Gaps of 10, 20 and 30 give 20.0. The value for an empty list plays no part in burstTimingPasses,
// which handles that case before asking for an average.
double CupomWedgeDetector::averageGapMs(const QList<int>& gaps) {
    if (gaps.isEmpty()) return 999.0;
    qint64 sum = 0;
    for (const int g : gaps) sum += g;
    return static_cast<double>(sum) / static_cast<double>(gaps.size());
}

// The duration runs to the Enter, not to the last character: a first key at 1000 and Enter at 1200
// count as 200 ms. An Enter pressed by hand long after the text therefore fails the window.
bool CupomWedgeDetector::isRapidScannerBurst(const QString& code, qint64 nowMs) const {
    if (!m_firstKeyMs) return false;
    return burstTimingPasses(static_cast<int>(code.size()), m_gaps, nowMs - *m_firstKeyMs);
}

bool CupomWedgeDetector::burstTimingPasses(int length, const QList<int>& gaps, qint64 durationMs) {
    if (length < kMinLength) return false;
    if (durationMs > kBurstWindowMs) return false;
    // With no gaps there is no typing speed to average; this happens when a single key event
    // brought the whole text, and a separate duration limit applies.
    if (gaps.isEmpty()) {
        if (durationMs > kNoGapsBurstMs) return false;
    } else if (averageGapMs(gaps) > kMaxAverageGapMs) {
        return false;
    }
    if (length < kLongCodeLength) return true;
    // A long code must also have come as enough separate keys; with fewer gaps it fails, however
    // fast it arrived.
    return gaps.size() >= kLongCodeMinGaps;
}

// Wider than what can be routed: PIX payloads and plain digits count even if no route exists for
// them, so that finishWithEnter can still consume their Enter.
bool CupomWedgeDetector::looksLikeCupomOrOrder(const QString& code) {
    if (code.size() < kMinLength) return false;
    if (cupom_wedge_detector_detail::looksLikePixPrefix(code)) return true;
    if (looksLikePixEmvPayload(code)) return true;
    if (tryParseVarkendalPixFromQr(code) || parseVarkendalPixTxid(code)) return true;
    if (cupom_wedge_detector_detail::allDigits(code)) return true;
    return resolveQrCodeToAppRoute(code).has_value();
}

bool CupomWedgeDetector::finishWithEnter() {
    const QString code = m_buffer.trimmed();
    const qint64 now = cupom_wedge_detector_detail::nowMs();
    // Both tests run before reset, since the timing test reads the first key time and the gaps
    // that reset clears.
    const bool burst = isRapidScannerBurst(code, now);
    const bool looks = looksLikeCupomOrOrder(code);
    reset();
    // An ordinary Enter ends here and goes on to the focused widget, but the collected characters
    // are gone either way.
    if (!burst || !looks) return false;
    if (m_lastScanMs && now - *m_lastScanMs < kRepeatGuardMs) {
        // The reader's second Enter of the same read.
        ScannerEnterGuard::instance().marcarEnterDeLeitor();
        return true;
    }
    m_lastScanMs = now;
    // A fast code without a route is consumed but not handed on, so its Enter does not act on
    // whatever has the focus.
    if (!resolveQrCodeToAppRoute(code)) {
        qDebug().noquote() << QStringLiteral("[CupomWedge] Enter rápido ignorado (não é cupom/pedido): ") +
                                  code;
        ScannerEnterGuard::instance().marcarEnterDeLeitor();
        return true;
    }
    qDebug().noquote() << QStringLiteral("[CupomWedge] bip (rajada+Enter) → caixa: ") + code;
    ScannerEnterGuard::instance().marcarEnterDeLeitor();
    if (m_onScan) m_onScan(code);
    return true;
}

// ---- Pause -----------------------------------------------------------------------------------

ScopedScannerPause::ScopedScannerPause() : m_previous(CupomWedgeDetector::paused()) {
    CupomWedgeDetector::setPaused(true);
}

ScopedScannerPause::~ScopedScannerPause() {
    restore();
}

// May be called before the destructor, which then does nothing and cannot overwrite a later state.
// It puts back the saved value rather than false, so nested pauses work: an inner one saved true
// and leaves the outer pause in force. This needs them to end in reverse order.
void ScopedScannerPause::restore() {
    if (m_restored) return;
    m_restored = true;
    CupomWedgeDetector::setPaused(m_previous);
}

// ---- Service ---------------------------------------------------------------------------------

GlobalCupomWedgeService& GlobalCupomWedgeService::instance() {
    // Never deleted, so its destructor does not run during static destruction, when the
    // application object may be gone.
    static GlobalCupomWedgeService* service = new GlobalCupomWedgeService();
    return *service;
}

GlobalCupomWedgeService::~GlobalCupomWedgeService() = default;

void GlobalCupomWedgeService::ensureAttached(EnabledTest enabled, OpenPayment openPayment,
                                             NavigateToCaixa navigate) {
    // A repeated call replaces the three callbacks but keeps the detector and what it has
    // collected.
    m_enabled = std::move(enabled);
    m_openPayment = std::move(openPayment);
    m_navigate = std::move(navigate);
    if (!m_detector)
        m_detector = std::make_unique<CupomWedgeDetector>([this](const QString& code) { onScan(code); });
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object the callbacks are stored but nothing is filtered; another call
    // is needed once it exists.
    if (!app) return;
    // Qt runs the most recently installed filter first, so removing and installing again brings
    // this one back to the front.
    if (m_attached) app->removeEventFilter(this);
    // Installed after the Enter guard, so it sees each key first and may consume a reader's Enter.
    app->installEventFilter(this);
    m_attached = true;
}

void GlobalCupomWedgeService::detach() {
    if (!m_attached) return;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    m_attached = false;
    if (m_detector) m_detector->reset();
    m_once.reset();
}

bool GlobalCupomWedgeService::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    // An application filter can see one key press several times as Qt offers it to the window, the
    // widget and its parents. Repeats must be skipped, or a character would enter the buffer more
    // than once.
    if (!m_once.counts(watched, event)) return false;
    return onKeyEvent(*static_cast<QKeyEvent*>(event));
}

bool GlobalCupomWedgeService::onKeyEvent(const QKeyEvent& event) {
    // Asked anew for each key. Turning the service off drops a half-read code, so it cannot be
    // joined to keys typed after it is on again.
    if (!m_enabled || !m_enabled()) {
        if (m_detector) m_detector->reset();
        return false;
    }
    return m_detector ? m_detector->handleKeyEvent(event) : false;
}

void GlobalCupomWedgeService::onScan(const QString& code) {
    // Paused at once, before the deferred hand-over, so that keys arriving in between cannot start
    // a second scan.
    CupomWedgeDetector::setPaused(true);
    if (m_clearFocus) m_clearFocus();
    // After the key event that carried the Enter has finished.
    QTimer::singleShot(0, this, [this, code, open = m_openPayment, navigate = m_navigate] {
        // The callbacks were copied when the scan happened, so a later ensureAttached does not
        // change where this code goes.
        spawn(this, handOver(code, open, navigate));
    });
}

QCoro::Task<void> GlobalCupomWedgeService::handOver(QString code, OpenPayment open,
                                                    NavigateToCaixa navigate) {
    // Both handlers swallow the failure so that control reaches the end; if an exception escaped,
    // detection would stay paused.
    try {
        // The payment callback takes precedence; navigation is tried only when none was given.
        if (open) {
            co_await open(code);
        } else {
            bool routed = false;
            if (navigate) routed = co_await navigate(code);
            if (!routed) qDebug().noquote() << QStringLiteral("[CupomWedge] router indisponível");
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[CupomWedge] falha ao abrir o pagamento: ") +
                                  QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[CupomWedge] falha ao abrir o pagamento");
    }
    // The delay starts after the callback's task has finished, so detection stays off for that
    // whole time plus kResumeAfterMs.
    co_await Clock::instance().sleep(kResumeAfterMs);
    CupomWedgeDetector::setPaused(false);
}

void GlobalCupomWedgeService::resetForTests() {
    // First, because detach still uses the detector that is destroyed next.
    detach();
    m_detector.reset();
    m_enabled = {};
    m_openPayment = {};
    m_navigate = {};
    m_clearFocus = {};
}

}  // namespace vk
