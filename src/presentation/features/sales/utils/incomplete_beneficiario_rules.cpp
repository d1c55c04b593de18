/*
 * Draws the confirmation code from two random bytes at a time and picks a register id from search
 * rows. The byte source is passed in as a function, so the drawing arithmetic is the same
 * whichever source supplies it.
 */
#include "presentation/features/sales/utils/incomplete_beneficiario_rules.h"

#include "core/crypto/crypto.h"

#include <QMetaType>
#include <QVariant>

namespace vk {

RandomByteSource secureRandomByteSource() {
    return [](int count) { return crypto::randomBytes(count); };
}

QString drawIncompleteBeneficiarioCode(const RandomByteSource& source) {
    constexpr quint32 range = 9000;
    constexpr quint32 space = 65536;
    constexpr quint32 limit = space - space % range;  // 63000: values above would favour small codes
    for (int attempt = 0; attempt < 256; ++attempt) {
        const QByteArray bytes = source ? source(2) : QByteArray();
        if (bytes.size() < 2) continue;
        // The first byte is the high one, and the quint8 casts keep bytes above 127 from turning
        // negative. Bytes 0x23 and 0x28 give 9000, whose remainder 0 makes the code "1000".
        const quint32 value = (static_cast<quint8>(bytes[0]) << 8) | static_cast<quint8>(bytes[1]);
        if (value >= limit) continue;
        return QString::number(1000 + value % range);
    }
    return QStringLiteral("1000");
}

QString incompleteBeneficiarioWrongCodeMessage(const QString& code) {
    return QStringLiteral("Código incorreto. Digite ") + code + QLatin1Char('.');
}

std::optional<qint64> firstUsuarioPagamentoIdFromRows(const QList<JsonObject>& rows) {
    for (const JsonObject& row : rows) {
        const QVariant id = row.variant("id");
        // A null id is passed over, whereas an id sent as the text "7" ends the walk below.
        if (!id.isValid() || id.isNull()) continue;
        const int type = id.typeId();
        const bool integral = type == QMetaType::LongLong || type == QMetaType::Int ||
                              type == QMetaType::ULongLong || type == QMetaType::UInt;
        if (!integral) return std::nullopt;
        if (id.toLongLong() > 0) return id.toLongLong();
    }
    return std::nullopt;
}

}  // namespace vk
