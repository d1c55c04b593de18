#pragma once

#include <QString>
#include <QVariantMap>

#include <stdexcept>

namespace vk {

// The server accepted an order write only after the operator confirms (missing stock,
// warnings). Carries a copy of the server's answer so the screen can show what to confirm.
class ProvisionalRequiredException : public std::runtime_error {
  public:
    explicit ProvisionalRequiredException(QVariantMap answer)
        : std::runtime_error(describe(answer).toStdString()), m_answer(std::move(answer)) {}

    const QVariantMap& answer() const { return m_answer; }

  private:
    static QString describe(const QVariantMap& answer) {
        QString text = QStringLiteral("ProvisionalRequiredException: {");
        bool first = true;
        for (auto it = answer.cbegin(); it != answer.cend(); ++it) {
            if (!first) text += QStringLiteral(", ");
            first = false;
            text += it.key() + QStringLiteral(": ") + it.value().toString();
        }
        text += QLatin1Char('}');
        return text;
    }
    QVariantMap m_answer;
};

}  // namespace vk
