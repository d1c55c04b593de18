#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class NativeChannel;
class WindowControl;

// The program's side of the background reader: the window runner watches the keyboard while
// another program is in front, collects a reader's burst and hands the code over the channel
// "varkendal/background_scanner"; this switches the runner's hook on and off with the setting
// "Leitor em segundo plano", forwards the scanners' pause to it and receives its calls. Only
// this company's PIX transaction id opens anything from the background. It never shows
// anything to the user and never fails to its callers; a runner without the hook leaves it
// off.
class WindowsBackgroundScanner : public QObject {
    Q_OBJECT
  public:
    using EnabledTest = std::function<bool()>;
    using OpenPayment = std::function<QCoro::Task<void>(QString code)>;

    static constexpr qint64 kOpenAfterFrontMs = 80;

    static WindowsBackgroundScanner& instance();

    // Stores both; the first time also installs the channel's call handler and the pause
    // listener.
    void bind(EnabledTest enabled, OpenPayment openPayment);
    // Starts the hook when the setting is on, codes are taken and the tenant is known;
    // otherwise stops it.
    QCoro::Task<void> sync();
    QCoro::Task<void> start(int tenantCode);
    QCoro::Task<void> stop();
    QCoro::Task<void> setPaused(bool paused);
    QCoro::Task<void> bringVarkendalWindowToFront();

    // The runner's calls: "onScan" and "onActivation"; anything else is ignored.
    QCoro::Task<void> onNativeCall(QString method, QVariant arguments);
    QCoro::Task<void> handleScan(QString code, bool tenantMatch);

    bool isBound() const { return m_bound; }
    bool isStarted() const { return m_started; }

    // The channel (the process-wide one unless set) and how the window comes forward when the
    // runner cannot bring it (none: nothing).
    void setChannel(NativeChannel* channel) { m_channel = channel; }
    void setWindowControl(std::function<WindowControl*()> window) { m_window = std::move(window); }

    void resetForTests();

  private:
    WindowsBackgroundScanner() = default;
    NativeChannel& channel() const;
    QCoro::Task<QVariant> invoke(QString method, QVariantList arguments = {});

    bool m_bound = false;
    bool m_started = false;
    EnabledTest m_enabled;
    OpenPayment m_openPayment;
    NativeChannel* m_channel = nullptr;
    std::function<WindowControl*()> m_window;
};

}  // namespace vk
