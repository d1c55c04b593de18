#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace vk {

// Re-encodes image bytes within a bounding size (pixels, both sides) at a JPEG quality; nothing
// when it cannot.
using ImageUploadCompressor =
    std::function<std::optional<QByteArray>(const QByteArray& bytes, int size, int quality)>;

// Photos above this many bytes are shrunk before they are sent.
inline constexpr qsizetype kImageUploadLimitBytes = 204800;

// Shrinks a photo toward 200 KiB before an upload: at most six encodings, from 1280 px at
// quality 60 down to 786 px at 28, stopping at the first one within the limit. Never fails: a
// compressor that cannot encode leaves the last bytes kept (the input at first). Without a
// compressor given, the photo is decoded once with QImage and encoded as JPEG.
QByteArray compressImageForUpload(const QByteArray& bytes, const ImageUploadCompressor& compressor = {});

}  // namespace vk
