#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <stdexcept>

namespace vk {

// The server accepted an order write only after the operator confirms (missing stock,
// warnings). Carries a copy of the server's answer so the screen can show what to confirm.
class ProvisionalRequiredException : public std::runtime_error {
  public:
    explicit ProvisionalRequiredException(QVariantMap answer)
        : ProvisionalRequiredException(answer, render(QVariant(answer))) {}
    // rendered: the answer in the map rendering "{key: value, ...}", in the server's key order
    // (a QVariantMap sorts its keys).
    ProvisionalRequiredException(QVariantMap answer, const QString& rendered)
        : std::runtime_error(
              QString(QStringLiteral("ProvisionalRequiredException: ") + rendered).toStdString()),
          m_answer(std::move(answer)) {}

    const QVariantMap& answer() const { return m_answer; }

  private:
    static QString render(const QVariant& value) {
        if (!value.isValid() || value.isNull()) return QStringLiteral("null");
        if (value.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            QStringList parts;
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                parts << QString(it.key() + QStringLiteral(": ") + render(it.value()));
            return QString(QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}'));
        }
        if (value.typeId() == QMetaType::QVariantList) {
            QStringList parts;
            for (const QVariant& element : value.toList()) parts << render(element);
            return QString(QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']'));
        }
        return value.toString();
    }
    QVariantMap m_answer;
};

}  // namespace vk
