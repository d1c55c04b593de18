#pragma once

#include "utils/company_preferences.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vk::coupon_settings {

// The network printer's port as typed: a whole number from 1 to 65535 (blanks around it
// allowed), else the usual raw-printing port 9100.
int normalizeEscPosPort(const QString& typed);

// The receipt's authentication block once the "QR code" switch is set: the switch decides only
// whether the QR prints; whether the code prints stays as it was.
CouponAuthDisplay authDisplayForQrSwitch(bool qrOn, CouponAuthDisplay current);

// The term text to store: empty when it is the default text (blanks around either ignored), so
// that receipts keep following the default; else the typed text trimmed.
QString termoTextToStore(const QString& typed, const QString& defaultText);

// Any picture as the thermal receipt's logo box: a 144 x 144 white PNG with the picture fitted
// inside it (aspect kept) and centred, transparent parts turned white. Bytes that are not a
// picture come back unchanged.
QByteArray normalizeLogoForEscPosBox(const QByteArray& bytes);

// What the sample receipt is built from: the page's current choices.
struct SampleCouponInputs {
    CompanyProfile profile;
    CompanyHeaderFields headerFields;
    CouponCompanyStyle style;
    std::optional<QByteArray> logoBytes;
    QString footerText;
    CouponItemDisplayMode itemDisplayMode = CouponItemDisplayMode::traditional;
    bool showTaraOnPurchase = false;
    bool pixIncludeAmount = false;
    bool pixIncludeOrderTxid = true;
    int quantityDecimals = 2;
    QDateTime now;
};

// The sample purchase receipt "Pré-visualizar cupom de exemplo" opens: five weighed materials
// listed one by one, or grouped with five aluminium weighings first.
CouponData buildSampleCoupon(const SampleCouponInputs& in);

// formatQty of the sample: not finite gives zero; else rounded to six decimals and written with
// the pt_BR pattern with exactly `decimals` decimals.
QString formatSampleQty(double value, int decimals);

}  // namespace vk::coupon_settings
