#pragma once

#include <QString>

#include <stdexcept>

namespace vk {

// The failure of a submission at the trading desk: one Portuguese sentence that the screens
// show unchanged.
class SalesSubmissionException : public std::runtime_error {
  public:
    explicit SalesSubmissionException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

  private:
    QString m_message;
};

}  // namespace vk
