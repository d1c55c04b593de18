// The whole-decimal scan of order pages over any bytes, cut anywhere: every read must stay
// inside the body, which is handed over in a block of exactly its size.
#include "infrastructure/sales/integral_decimals.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> exact(new char[size ? size : 1]);
    if (size) std::memcpy(exact.get(), data, size);
    const QByteArray body = QByteArray::fromRawData(exact.get(), static_cast<qsizetype>(size));
    const std::vector<vk::JsonPath> found = vk::findIntegralDecimals(body);
    QVariant value = QVariantMap{};
    for (const vk::JsonPath& path : found) vk::makeDoubleAt(value, path);
    return 0;
}
