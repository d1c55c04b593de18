#pragma once

#include <QString>

#include <stdexcept>

namespace vk {

// A refusal of an offline store or service; its message is the Portuguese sentence to show as
// it is (userFacingError passes it through).
class OfflineStateError : public std::runtime_error {
  public:
    explicit OfflineStateError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString message() const { return m_message; }

  private:
    QString m_message;
};

}  // namespace vk
