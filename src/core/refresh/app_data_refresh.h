#pragma once

#include <QObject>

namespace vk {

// A process-wide counter raised after data that several screens show has changed (a payment
// confirmed at the cash desk); screens that show it reload when it changes.
class AppDataRefreshController : public QObject {
    Q_OBJECT
  public:
    int state() const { return m_state; }
    int bump();

    static AppDataRefreshController& instance();

  Q_SIGNALS:
    void stateChanged(int value);

  private:
    int m_state = 0;
};

inline int bumpAppDataRefresh() {
    return AppDataRefreshController::instance().bump();
}

}  // namespace vk
