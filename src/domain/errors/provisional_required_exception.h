#pragma once

#include <QString>
#include <QVariantMap>

#include <stdexcept>

namespace vk {

// The server accepted an order write only after the operator confirms (missing stock,
// warnings). Carries a copy of the server's answer so the screen can show what to confirm.
class ProvisionalRequiredException : public std::runtime_error {
  public:
    // rendered: the answer in the map rendering "{key: value, ...}", in the server's key order
    // (a QVariantMap sorts its keys).
    ProvisionalRequiredException(QVariantMap answer, const QString& rendered)
        : std::runtime_error(
              QString(QStringLiteral("ProvisionalRequiredException: ") + rendered).toStdString()),
          m_answer(std::move(answer)) {}

    const QVariantMap& answer() const { return m_answer; }

  private:
    QVariantMap m_answer;
};

}  // namespace vk
