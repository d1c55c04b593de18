#pragma once

#include <QString>

#include <stdexcept>

namespace vk {

// A failure of the user management API, carrying the Portuguese text to show.
class UserManagementException : public std::runtime_error {
  public:
    explicit UserManagementException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString message() const { return m_message; }

  private:
    QString m_message;
};

}  // namespace vk
