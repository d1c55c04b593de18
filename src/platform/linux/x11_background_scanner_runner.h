#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vk {

class NativeChannel;

// The window runner's background hook on a Linux desktop. In an X11 session it reads the raw
// key presses of the whole desktop through XInput 2 (key codes mapped with the current
// keymap), collects a reader's burst with the program's timing rule and, for a burst that
// carries the program's PIX transaction id, calls "onScan" on the channel
// "varkendal/background_scanner". It answers "start", "stop" and "setPaused"; "bringToFront"
// is left to the window manager. Elsewhere (Wayland, no display, no XInput) it installs
// nothing, as a runner without the hook. Keys are never logged nor kept past a burst.
class X11BackgroundScannerRunner : public QObject {
    Q_OBJECT
  public:
    struct Rules {
        // A longer gap between two characters starts a new burst.
        qint64 maxGapMs = 120;
        // Whether characters of that count, with those gaps, over that time are a reader's.
        std::function<bool(int length, const QList<int>& gaps, qint64 durationMs)> isBurst;
        // Whether the code holds the program's PIX transaction id; nothing else is passed on.
        std::function<bool(const QString& code)> carriesTxid;
        // Whether that transaction id is of the tenant "start" gave.
        std::function<bool(qint64 tenantCode, const QString& code)> tenantMatches;
        // While the program has the keyboard, its own reader takes the keys.
        std::function<bool()> appInFront;
    };

    // One key press as the hook reads it.
    enum class KeyKind { character, enter, reset, modifier, other };

    X11BackgroundScannerRunner(NativeChannel& channel, Rules rules, QString displayName = {},
                               QObject* parent = nullptr);
    ~X11BackgroundScannerRunner() override;

    // Whether an X11 display with XInput can be opened (DISPLAY, or the given name). XInput 2 is
    // asked for when the reader starts, which fails without it.
    static bool available(const QString& displayName = {});
    // Installs the channel's methods when available; the runner then lives as long as parent.
    static X11BackgroundScannerRunner* installIfAvailable(NativeChannel& channel, Rules rules,
                                                          QObject* parent, const QString& displayName = {});

    bool isRunning() const;
    bool isPaused() const { return m_paused; }

    // The burst step, fed by the X11 reader (times in milliseconds of the X server).
    void onKey(KeyKind kind, const QString& text, qint64 timeMs);

  private:
    bool start(qint64 tenantCode);
    void stop();
    void readEvents();
    void resetBurst();

    struct X11;
    NativeChannel& m_channel;
    Rules m_rules;
    QString m_displayName;
    std::unique_ptr<X11> m_x;
    qint64 m_tenant = 0;
    bool m_paused = false;
    QString m_buffer;
    QList<int> m_gaps;
    qint64 m_firstMs = -1;
    qint64 m_lastMs = -1;
};

}  // namespace vk
