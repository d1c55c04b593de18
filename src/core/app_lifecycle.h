#pragma once

#include <QObject>

namespace vk {

// The application's foreground and background changes, forwarded from the GUI application so
// tests can announce a deactivation without a window system.
class AppLifecycle : public QObject {
    Q_OBJECT
  public:
    static AppLifecycle& instance();

    // Announces a state as the window system would.
    void announce(Qt::ApplicationState state) { Q_EMIT stateChanged(state); }

    static bool isInactive(Qt::ApplicationState state) { return state != Qt::ApplicationActive; }

  Q_SIGNALS:
    void stateChanged(Qt::ApplicationState state);

  private:
    AppLifecycle();
};

}  // namespace vk
