#pragma once

#include <QString>

#include <stdexcept>

namespace vk {

// A login that did not go through, carrying the Portuguese text the login screen shows.
class AuthFailure : public std::runtime_error {
  public:
    explicit AuthFailure(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString message() const { return m_message; }

  private:
    QString m_message;
};

}  // namespace vk
