#pragma once

#include <QString>

#include <stdexcept>

namespace vk {

// A write to the server that failed, carrying the Portuguese message to show and, when the
// server answered, its status.
class ApiError : public std::runtime_error {
  public:
    explicit ApiError(const QString& message, int statusCode = 0, QString code = {})
        : std::runtime_error(message.toStdString()),
          m_message(message),
          m_status(statusCode),
          m_code(std::move(code)) {}

    QString message() const { return m_message; }
    int statusCode() const { return m_status; }
    // A machine-readable code from the answer, when the server gave one.
    QString code() const { return m_code; }

  private:
    QString m_message;
    int m_status;
    QString m_code;
};

}  // namespace vk
