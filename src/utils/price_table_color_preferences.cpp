#include "utils/price_table_color_preferences.h"

#include "platform/secure_storage.h"

#include <QDebug>

#include <cctype>

namespace vk {

QString PriceTableColorPreferences::storageKey(const QString& name) {
    return QStringLiteral("price_table_color_") + name.trimmed();
}

QString PriceTableColorPreferences::encode(const QColor& color) {
    return QString::number(static_cast<quint32>(color.rgba()), 16);
}

std::optional<QColor> PriceTableColorPreferences::decode(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 8) return std::nullopt;
    // Hexadecimal digits only: toUInt alone would also take a sign or a "0x" prefix.
    for (const QChar c : trimmed)
        if (!isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7f) return std::nullopt;
    bool ok = false;
    const uint value = trimmed.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return QColor::fromRgba(static_cast<QRgb>(value));
}

QCoro::Task<std::optional<QColor>> PriceTableColorPreferences::getColor(QString name) {
    const QString key = storageKey(name);
    try {
        const std::optional<QString> stored = co_await SecureStorage::instance().read(key);
        if (!stored) co_return std::nullopt;
        co_return decode(*stored);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("PriceTableColorPreferences: leitura falhou: ") +
                                  QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}

QCoro::Task<void> PriceTableColorPreferences::setColor(QString name, QColor color) {
    const QString key = storageKey(name);
    const QString value = encode(color);
    try {
        co_await SecureStorage::instance().write(key, value);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("PriceTableColorPreferences: gravação falhou: ") +
                                  QString::fromUtf8(e.what());
    }
}

}  // namespace vk
