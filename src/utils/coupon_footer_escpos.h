#pragma once

#include "utils/coupon_escpos_blocks.h"
#include "utils/coupon_footer_templates.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The footer message at the end of an ESC/POS receipt: centred wrapped lines, the program's
// signature apart from the company's message, the product's web address in bold, and for the
// two ready-made messages a picture (five stars and the map icon, or the Instagram icon).
// Missing or broken pictures are left out; nothing here throws on odd text.
QCoro::Task<void> appendCouponFooterEscPosBlock(QString text, CouponFormat format, int width,
                                                EscPosByteWriter writeBytes, EscPosTextWriter writeText);

namespace coupon_footer_escpos {

inline const QString kGoogleMapsAsset = QStringLiteral("assets/coupon_footer/google_maps.png");
inline const QString kInstagramAsset = QStringLiteral("assets/coupon_footer/instagram.png");

// The picture sizes of a paper format.
struct FooterPictureMetrics {
    int paper = 576;
    int instagramWidth = 317;
    int googleRowWidth = 530;
    int mapIconHeight = 72;
    int starSize = 66;
    int starGap = 7;
    int starIconGap = 9;
    int starRowWidth = 358;
};
FooterPictureMetrics footerPictureMetrics(CouponFormat format);

// n "-" characters, one when n is below 1.
QString dashedLine(int n);
// An asset of the bundle, resized to maxWidth (else maxHeight) keeping its aspect ratio; none
// when missing or undecodable. Paths are relative to the bundle's root.
QCoro::Task<std::optional<QImage>> loadAssetRaster(QString path, std::optional<int> maxWidth = std::nullopt,
                                                   std::optional<int> maxHeight = std::nullopt);
// White paper-wide image with the picture centred; a picture at least as wide is unchanged.
QImage centerOnPaper(const QImage& image, CouponFormat format);
QImage buildFiveStarsRow(int gap, int size);
QImage buildStarBitmap(int size);
QList<QPointF> starVertices(double cx, double cy, double outer, double inner);
bool pointInPolygon(const QList<QPointF>& points, double x, double y);
// The finished Google Maps picture (stars, gap, icon) before centring.
QCoro::Task<QImage> buildGoogleMapsPicture(CouponFormat format);

// Seam for tests: where assets are read from (empty restores the bundle, ":/").
void setAssetRootForTests(const QString& root);

}  // namespace coupon_footer_escpos

}  // namespace vk
