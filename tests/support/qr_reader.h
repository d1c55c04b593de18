#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk::test {

// The text of the one QR code in the image, read back with an independent decoder; none when
// no QR code is found.
std::optional<QString> decodeQr(const QImage& image);
// The texts of every QR code in the image (any order).
QStringList decodeAllQr(const QImage& image);

}  // namespace vk::test
