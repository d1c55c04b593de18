#pragma once

#include "utils/key_event_once.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QKeyEvent;

namespace vk {

// The keyboard-wedge reader of receipt codes. A USB reader types its code as a fast run of key
// presses ended by Enter; the detector tells such a burst from a person typing by its timing
// and hands a code that looks like a receipt or an order to its callback. Characters always go
// on to the focused field; only the Enter of a recognised burst is consumed.
//
// While paused (class-wide), a reader's burst is ordinary typing and no payment opens: a
// scanned code's payment flow and every dialog with free text input pause it so the reader
// can type into their fields. Times come from the process clock (monotonic milliseconds).
class CupomWedgeDetector {
  public:
    using OnScan = std::function<void(const QString& code)>;

    static constexpr double kMaxAverageGapMs = 55.0;
    static constexpr int kMinLength = 4;
    static constexpr qint64 kBurstWindowMs = 5000;
    static constexpr qint64 kMaxGapMs = 120;
    static constexpr qint64 kNoGapsBurstMs = 100;
    static constexpr int kLongCodeLength = 6;
    static constexpr int kLongCodeMinGaps = 2;
    static constexpr qint64 kRepeatGuardMs = 800;

    explicit CupomWedgeDetector(OnScan onScan);

    // True when the event is consumed (the Enter of a recognised burst).
    bool handleKeyEvent(const QKeyEvent& event);
    // Forgets the current burst (not the last scan time).
    void reset();

    // The character a key press typed, or none.
    static std::optional<QString> printableChar(const QKeyEvent& event);
    // The sum of the gaps over their count; 999 without gaps.
    static double averageGapMs(const QList<int>& gaps);
    static bool looksLikeCupomOrOrder(const QString& code);
    bool isRapidScannerBurst(const QString& code, qint64 nowMs) const;
    // The timing rule alone, for any collector of bursts (the background hook uses it too): a
    // code of that length whose characters came with those gaps over that many milliseconds.
    static bool burstTimingPasses(int length, const QList<int>& gaps, qint64 durationMs);

    const QString& buffer() const { return m_buffer; }
    const QList<int>& gaps() const { return m_gaps; }

    // Class-wide, false at start.
    static bool paused();
    // Stores the value, then tells the background hook through ScannerPauseBridge.
    static void setPaused(bool paused);
    static void resetForTests();

  private:
    bool finishWithEnter();

    OnScan m_onScan;
    QString m_buffer;
    QList<int> m_gaps;
    std::optional<qint64> m_lastKeyMs;
    std::optional<qint64> m_firstKeyMs;
    std::optional<qint64> m_lastScanMs;
};

// Pauses the scanners for its lifetime and puts back the value it found, on every way out.
class ScopedScannerPause {
  public:
    ScopedScannerPause();
    ~ScopedScannerPause();
    ScopedScannerPause(const ScopedScannerPause&) = delete;
    ScopedScannerPause& operator=(const ScopedScannerPause&) = delete;

    bool previous() const { return m_previous; }
    // Puts the value back now; later calls and the destructor do nothing more.
    void restore();

  private:
    bool m_previous = false;
    bool m_restored = false;
};

// The app-wide key handler of the wedge: one application event filter that sees every key
// press of the program and owns the detector. A recognised code pauses the scanners, takes the
// keyboard focus away from the field it was typed into and, after the current event, opens the
// payment; the pause ends 500 ms after that whole flow.
class GlobalCupomWedgeService : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kResumeAfterMs = 500;

    // Whether codes are taken now (a signed-in user who may open the cash desk).
    using EnabledTest = std::function<bool()>;
    // The payment flow of a code, awaited to its end.
    using OpenPayment = std::function<QCoro::Task<void>(QString code)>;
    // Sends the code to the cash desk's route; false when there is no router to do it.
    using NavigateToCaixa = std::function<QCoro::Task<bool>(QString code)>;

    static GlobalCupomWedgeService& instance();

    // Stores the three, creates the detector the first time, and (re)installs the filter so
    // that one stays installed.
    void ensureAttached(EnabledTest enabled, OpenPayment openPayment, NavigateToCaixa navigate);
    // Removes the filter and forgets the current burst.
    void detach();
    bool isAttached() const { return m_attached; }
    CupomWedgeDetector* detector() const { return m_detector.get(); }

    // How the focused element loses the focus (the widget layer gives it).
    void setClearFocus(std::function<void()> clearFocus) { m_clearFocus = std::move(clearFocus); }

    // The key handler itself: true consumes the event.
    bool onKeyEvent(const QKeyEvent& event);

    void resetForTests();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    GlobalCupomWedgeService() = default;
    ~GlobalCupomWedgeService() override;
    void onScan(const QString& code);
    QCoro::Task<void> handOver(QString code, OpenPayment open, NavigateToCaixa navigate);

    bool m_attached = false;
    std::unique_ptr<CupomWedgeDetector> m_detector;
    EnabledTest m_enabled;
    OpenPayment m_openPayment;
    NavigateToCaixa m_navigate;
    std::function<void()> m_clearFocus;
    KeyEventOnce m_once;
};

}  // namespace vk
