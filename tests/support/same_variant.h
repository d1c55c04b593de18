#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstring>

namespace vk::test {

// Same type and value all the way down. QVariant's own == takes 12 and 12.0 as equal; here the
// number kinds must match too, and doubles match bit for bit (-0.0 and 0.0 differ).
inline bool sameVariant(const QVariant& a, const QVariant& b) {
    if (a.typeId() != b.typeId()) return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size()) return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameVariant(x[i], y[i])) return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        if (x.keys() != y.keys()) return false;
        for (auto it = x.constBegin(); it != x.constEnd(); ++it)
            if (!sameVariant(*it, y.value(it.key()))) return false;
        return true;
    }
    if (a.typeId() == QMetaType::Double)
        return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
    return a == b;
}

}  // namespace vk::test
