#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <optional>

namespace vk {

// Pictures are decoded at the size they are shown, not at their stored resolution, so screens
// that list many of them stay light on memory.

// Logical size × device pixel ratio, clamped to minPx..maxPx, rounded.
int decodedImageCachePx(double logicalSize, double devicePixelRatio, int maxPx, int minPx = 48);
// For a picture meant to fill the screen: the longer side when the screen is close to square
// (shorter side above 0.6 × the longer), else the shorter; at most 2048, at least 320.
int decodedImageCacheForViewport(const QSizeF& screenLogicalSize, double devicePixelRatio);
// The logical size a picture view decodes for: its width when given, else its height, else 96.
double decodedImageLogicalSize(std::optional<double> width, std::optional<double> height);
// Decodes the bytes at that width (the height follows the aspect ratio); a null image when the
// bytes are not a picture.
QImage decodeImageAtWidth(const QByteArray& bytes, int targetWidth);
// Decodes the bytes so that the longer side is at most maxSidePx (never enlarged), the
// picture turned as its EXIF says; a null image when the bytes are not a picture.
QImage decodeImageWithin(const QByteArray& bytes, int maxSidePx);

}  // namespace vk
