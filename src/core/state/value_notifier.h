#pragma once

#include <QObject>

#include <utility>

namespace vk {

// The signal half of a ValueNotifier (a template cannot carry Q_OBJECT).
class ValueNotifierBase : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  Q_SIGNALS:
    // The value was replaced by a different one; read it again with value().
    void changed();
};

// One observable value: the settings stores publish their cached values through these so a
// screen can follow a setting without polling. setValue emits only when the value differs.
template <class T>
class ValueNotifier : public ValueNotifierBase {
  public:
    explicit ValueNotifier(T initial = T{}, QObject* parent = nullptr)
        : ValueNotifierBase(parent), m_value(std::move(initial)) {}

    const T& value() const { return m_value; }

    void setValue(T next) {
        if (next == m_value) return;
        m_value = std::move(next);
        Q_EMIT changed();
    }

  private:
    T m_value;
};

}  // namespace vk
