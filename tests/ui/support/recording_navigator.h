#pragma once

#include "core/navigation/navigator.h"

#include <QStringList>

namespace vk::test {

// Records where the screens went; installs itself as the process navigator while it lives.
class RecordingNavigator : public Navigator {
  public:
    RecordingNavigator() { Navigator::setInstance(this); }
    ~RecordingNavigator() override { Navigator::setInstance(nullptr); }

    void go(const QString& location) override {
        gone.append(location);
        m_current = location;
    }
    void push(const QString& location) override { pushed.append(location); }
    void pop() override { ++pops; }
    QString currentLocation() const override { return m_current; }

    QStringList gone;
    QStringList pushed;
    int pops = 0;

  private:
    QString m_current;
};

}  // namespace vk::test
