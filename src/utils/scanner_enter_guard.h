#pragma once

#include "core/input/enter_submit_gate.h"
#include "utils/key_event_once.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

namespace vk {

// Keyboard-wedge scanners type their payload as a fast burst of keys ended by Enter. When the
// focus sits in an order form's field, that Enter would submit the field with the scanned text
// in it. The guard watches every key press of the application (it never swallows one), tells a
// scanner's burst from a person's typing, and after a scanner's Enter skips the submit actions
// of the next 600 ms and puts the focused text field back as it was before the burst.
//
// A password field (any echo mode but Normal) is never watched nor rewritten: keys typed there
// end the current burst, and a password manager's fast typing is taken as typed.
//
// Fields that submit on Enter run their action through runIfHumanEnter; while attached the guard
// is also the gate the shared dialog asks before an Enter accepts it. The gaps between keys are
// timed by the key events' own time (when the keyboard produced them), so keys that waited in the
// queue while a dialog opened or a search ran are still a person's typing; an event without a
// time of its own (made by the program) is timed when it is handled, in whole milliseconds. The
// ignore window runs on the process clock.
class ScannerEnterGuard : public QObject, public EnterSubmitGate {
    Q_OBJECT
  public:
    static constexpr qint64 kMaxKeyGapMs = 80;
    static constexpr qint64 kMaxBurstMs = 4000;
    static constexpr int kMinBurstChars = 5;
    static constexpr qint64 kIgnoreWindowMs = 600;

    static ScannerEnterGuard& instance();

    // Starts watching the application's keys; calling it again keeps one registration.
    void ensureAttached();
    // Stops watching and forgets the current burst.
    void detach();
    bool isAttached() const { return m_attached; }

    // Forgets the current burst (not the ignore window).
    void reset();
    // Marks the current Enter as a scanner's: opens the ignore window, repairs the focused
    // field, forgets the burst.
    void marcarEnterDeLeitor();
    // Puts the focused text field back: to its text when the burst began, or, without that,
    // clears it when it holds 12 characters or more, a letter, or a PIX payload mark.
    void limparCampoFocadoSePoluido();
    // Whether a submit now falls in the ignore window.
    bool deveIgnorarSubmitEnter() const;

    // Runs the action unless a scanner's Enter just happened; then the field is repaired instead.
    static void runIfHumanEnter(const std::function<void()>& action);
    // The gate's answer: runIfHumanEnter's decision, with its log line and repair.
    bool refuseEnterSubmit() override;

    // Whether a fast burst's text looks like what a scanner reads: no blanks, and a digit, only
    // capitals, a link, or a payment payload mark. A typed name (small letters, accents,
    // blanks) does not.
    static bool readsAsCode(const QString& text);

    // Detaches and forgets everything, the ignore window included.
    void resetForTests();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ScannerEnterGuard() = default;
    ~ScannerEnterGuard() override;

    void onKeyEvent(const QKeyEvent& event);
    void aoEnter();

    bool m_attached = false;
    QString m_buffer;
    std::optional<qint64> m_firstKeyMs;
    std::optional<qint64> m_lastKeyMs;
    // Whether the burst's times are the events' own (true) or the handling's (false): the two
    // clocks are never compared.
    bool m_timesFromEvents = false;
    bool m_burst = false;
    std::optional<QString> m_fieldSnapshot;
    std::optional<qint64> m_ignoreSubmitUntilMs;
    KeyEventOnce m_once;
};

}  // namespace vk
