#pragma once

#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QImage>

namespace vk {

// The receipt's company header as the printer of the format prints it, drawn by the renderers
// of the receipt itself: on a roll (58 or 80 mm) the dots of the ESC/POS header the encoder
// sends (renderEscPosDots), paper wide at one pixel a dot; on A4 the header row of the A4 PDF
// at pixelsPerPoint. The logo is the receipt's bytes, its logo file, else the product's icon,
// as the renderers resolve it when the company store has none.
QImage couponHeaderPicture(const CouponData& data, CouponFormat format, const CouponLayoutSettings& layout,
                           double pixelsPerPoint = 1.25);

// The ESC/POS bytes of the header alone: the printer initialisation the encoder starts every
// receipt with, then the company header.
QByteArray couponHeaderEscPosBytes(const CouponData& data, CouponFormat format);

}  // namespace vk
