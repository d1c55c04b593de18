#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace vk {

// Makes a camera picture an upright, landscape JPEG: the stored orientation applied, a
// portrait frame turned 90 degrees clockwise, encoded at quality 90. Synchronous: one decode
// and one encode on the calling thread.
class DvrStreamFrameNormalizer {
  public:
    // None for an empty input; the input unchanged when it is not an image the codec reads.
    static std::optional<QByteArray> prepararJpegCaptura(const QByteArray& bytes);
    // A portrait image turned 90 degrees clockwise; square and landscape ones as they are.
    static QImage orientarPaisagemDvr(const QImage& image);
};

}  // namespace vk
