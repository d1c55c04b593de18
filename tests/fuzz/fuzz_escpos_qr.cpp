// The printer's own QR over any text: either a store command whose count is the data's exact
// length, or the fallback line; no byte of a refused text reaches the stream.
#include "utils/coupon_escpos_blocks.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Short inputs are stretched so that texts past the QR's capacity are reached too.
    const QByteArray seed(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const int repeat = size ? 1 + data[0] % 64 : 1;
    const QString text = QString::fromUtf8(seed.repeated(repeat));
    QByteArray out;
    vk::coupon_escpos::appendEscPosNativeQr([&out](const QByteArray& bytes) { out += bytes; }, text,
                                            size ? data[size - 1] : 4);
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > vk::coupon_escpos::kEscPosNativeQrMaxBytes) {
        const QByteArray fallback = QByteArray("\x1b\x61\x01", 3) + "QR indisponivel (dados longos)\n" +
                                    QByteArray("\x1b\x61\x00", 3);
        if (out != fallback) std::abort();
        return 0;
    }
    // Header of the store command: GS ( k pL pH 49 80 48, then the data.
    const qsizetype header = out.indexOf(QByteArray("\x31\x50\x30", 3));
    if (header < 5) std::abort();
    const int count = static_cast<uint8_t>(out[header - 2]) + 256 * static_cast<uint8_t>(out[header - 1]);
    if (count != utf8.size() + 3) std::abort();
    if (out.mid(header + 3, utf8.size()) != utf8) std::abort();
    return 0;
}
