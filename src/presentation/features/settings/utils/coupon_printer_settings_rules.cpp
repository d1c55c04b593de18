/*
 * Turns what the coupon settings page holds into values to store, print or preview. The small
 * functions normalise single inputs: printer port, QR switch, term text and logo. The rest builds
 * a sample purchase coupon from fixed materials, where each line goes through the same helper and
 * the totals are added up alongside. These functions save no settings themselves, and the sample's
 * time comes in with its inputs.
 */
#include "presentation/features/settings/utils/coupon_printer_settings_rules.h"
#include "core/formatting/typed_number.h"
#include "services/cupom/coupon_builder.h"

#include "core/formatting/br_format.h"
#include "domain/entities/trade_lines.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace vk::coupon_settings {

namespace coupon_settings_detail {

// Side in pixels of the square logo box; scaling, centring and the output size all depend on it.
constexpr int kLogoBox = 144;

struct SampleItem {
    const char* nome;
    double bruto;
    double tara;
    double liquido;
    double preco;
};

// The total uses the unrounded net weight, not the quantity as printed: 12.5 kg at 35 gives
// 437.50. The tare detail needs both the user's switch and allowTara, which is false for lines
// that have no tare to show.
CouponLine sampleLine(const SampleItem& item, bool allowTara, const SampleCouponInputs& in) {
    CouponLine line;
    line.description = QString::fromUtf8(item.nome);
    line.quantityLabel = formatSampleQty(item.liquido, in.quantityDecimals) + QStringLiteral(" KG");
    line.unitPriceLabel = fmt::money(item.preco);
    line.totalLabel = fmt::money(item.liquido * item.preco);
    if (allowTara && in.showTaraOnPurchase) {
        const int decimals = in.quantityDecimals;
        line.detail = itemPesoDescontoCupomDetail(
            item.tara, [decimals](double v) { return formatSampleQty(v, decimals); }, item.bruto,
            ItemPesoDescontoTipo::tara, QStringLiteral("KG"));
    }
    return line;
}

}  // namespace coupon_settings_detail

// Falls back to 9100 for text that is not a number or is outside 1 to 65535: " 9101 " gives 9101,
// while "0", "70000" and blank text give 9100.
int normalizeEscPosPort(const QString& typed) {
    bool ok = false;
    const int port = typed.trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? port : 9100;
}

// Changes only the QR half and carries the code half over, so turning the switch off and on again
// returns to the same choice. From none, switching on gives qrOnly.
CouponAuthDisplay authDisplayForQrSwitch(bool qrOn, CouponAuthDisplay current) {
    const bool code = showsCode(current);
    if (qrOn) return code ? CouponAuthDisplay::qrAndCode : CouponAuthDisplay::qrOnly;
    return code ? CouponAuthDisplay::codeOnly : CouponAuthDisplay::none;
}

// Text equal to the default, ignoring outer spaces, is returned as an empty string, the same
// result as a blank field. Any other text is returned trimmed.
QString termoTextToStore(const QString& typed, const QString& defaultText) {
    const QString text = typed.trimmed();
    return text == defaultText.trimmed() ? QString() : text;
}

QByteArray normalizeLogoForEscPosBox(const QByteArray& bytes) {
    using coupon_settings_detail::kLogoBox;
    QImage picture;
    // Bytes that Qt cannot decode are returned unchanged, so the result is not guaranteed to be a
    // PNG of the box size.
    if (!picture.loadFromData(bytes) || picture.isNull()) return bytes;
    // Qt's smooth scaling averages the source pixels under each target pixel when shrinking.
    const QImage scaled = picture.scaled(kLogoBox, kLogoBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // This format has no alpha, and the white fill shows through the logo's transparent parts as
    // well as in the margins.
    QImage box(kLogoBox, kLogoBox, QImage::Format_RGB32);
    box.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before box is
        // saved. A 288 by 144 logo is scaled to 144 by 72 and drawn at x 0, y 36.
        QPainter painter(&box);
        const int x = static_cast<int>(std::lround((kLogoBox - scaled.width()) / 2.0));
        const int y = static_cast<int>(std::lround((kLogoBox - scaled.height()) / 2.0));
        painter.drawImage(x, y, scaled);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    box.save(&buffer, "PNG");
    return out;
}

QString formatSampleQty(double value, int decimals) {
    // Infinity and NaN are shown as zero with the same number of decimals.
    if (!std::isfinite(value)) return fmt::number(0, decimals);
    // Rounding to six places first removes tiny binary residue, so 12.4999999999 counts as 12.5
    // before the final rounding to the shown decimals.
    const double rounded = num::roundedAsWritten(value, 6);
    return fmt::number(rounded, decimals);
}

CouponData buildSampleCoupon(const SampleCouponInputs& in) {
    using coupon_settings_detail::SampleItem;
    // In each row the net weight is gross minus tare, as in 500 - 50 = 450. Nothing computes it,
    // so a changed row must keep the sum right.
    static const SampleItem kMaterials[] = {
        {"SUCATA MISTA", 500, 50, 450, 0.8}, {"COBRE #1", 13.2, 0.7, 12.5, 35}, {"ALUMINIO", 90, 5, 85, 8.5},
        {"FERRO", 340, 20, 320, 0.45},       {"LATÃO", 30, 1.7, 28.3, 22},
    };
    QList<CouponLine> lines;
    double total = 0;
    double weight = 0;
    int itemCount = 0;
    // Line, total and weight grow together here, so the printed sums match the lines in both
    // modes. The ungrouped sample comes to 895.8 kg and 2286.60.
    const auto add = [&](const SampleItem& item, bool allowTara) {
        lines << coupon_settings_detail::sampleLine(item, allowTara, in);
        total += item.liquido * item.preco;
        weight += item.liquido;
    };
    if (in.itemDisplayMode == CouponItemDisplayMode::groupedByMaterial) {
        // Splits aluminium into five weighings, 150 kg in all, so that grouping has something to
        // group. They carry no tare, hence false. With the other four materials this makes nine
        // lines but an item count of five.
        for (const double kg : {15.0, 15.0, 70.0, 25.0, 25.0}) add({"ALUMINIO", kg, 0, kg, 8.5}, false);
        for (const SampleItem& item : kMaterials)
            if (QString::fromUtf8(item.nome) != QLatin1String("ALUMINIO")) add(item, true);
        itemCount = 5;  // the materials, not the weighings
    } else {
        for (const SampleItem& item : kMaterials) add(item, true);
        itemCount = static_cast<int>(lines.size());
    }

    // The first header line becomes the company name and only the remaining ones go to
    // headerLines, so the name is not passed twice. Without header lines the name falls back to
    // the corporate name, the trade name and then a fixed text.
    const QStringList header = CompanyPreferences::buildHeaderLines(in.profile, in.headerFields);
    QString companyName;
    if (!header.isEmpty())
        companyName = header.first();
    else if (!in.profile.corporateName.isEmpty())
        companyName = in.profile.corporateName;
    else if (!in.profile.tradeName.isEmpty())
        companyName = in.profile.tradeName;
    else
        companyName = QStringLiteral("Varkendal Desktop");

    CouponData data;
    data.companyName = companyName;
    data.transactionLabel = QStringLiteral("compra");
    data.orderNumber = QStringLiteral("3212");
    data.timestamp = in.now;
    data.total = total;
    data.itemCount = itemCount;
    data.lines = lines;
    data.totalWeightKg = weight;
    data.headerLines = header.size() >= 2 ? header.mid(1) : QStringList();
    data.companyStyle = in.style;
    data.logoPath = in.style.logoPath;
    data.logoBytes = in.logoBytes;
    data.counterpartyLabel = QStringLiteral("Cliente");
    data.counterpartyName = QStringLiteral("Não identificado");
    data.authenticationCode = QStringLiteral("A7K2M9Q4X1");
    data.footerMessage =
        appendCustomCouponFooterMessage(defaultFooterMessageFor(QStringLiteral("compra")), in.footerText);
    // The trade name stands in for the operator; a blank one gives way to the company name chosen
    // above.
    const QString trade = in.profile.tradeName.trimmed();
    data.operatorName = trade.isEmpty() ? companyName : trade;
    data.pixIncludeAmountInQr = in.pixIncludeAmount;
    data.pixIncludeOrderTxidInQr = in.pixIncludeOrderTxid;
    return data;
}

}  // namespace vk::coupon_settings
