/*
 * Trims the text and handles blank input and widths below 1 before wrapping.
 */
#include "utils/coupon_text_wrap.h"

#include "utils/coupon_pdf.h"

namespace vk {

QStringList wrapCouponTextLines(const QString& text, int width) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    if (width < 1) return {t};
    return coupon_pdf::wrap(t, width);
}

}  // namespace vk
