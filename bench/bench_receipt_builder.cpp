/*
 * Times two stages of preparing a large receipt: turning a header map and item maps into coupon
 * data, and resolving that data into display lines grouped by material. Both use the same item
 * list, built on first use and then shared by reference. The grouping benchmark builds its coupon
 * data before the loop, so that only the grouping is timed.
 */
#include "services/cupom/coupon_builder.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_shared.h"

#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace bench_receipt_builder_detail {

// A large reprint: 1,000 weighings of 40 materials, spelled as the server sends them, with
// tare details, units and texts in both decimal marks.
const QList<QVariantMap>& thousandItems() {
    static const QList<QVariantMap> items = [] {
        QList<QVariantMap> out;
        for (int i = 0; i < 1000; ++i) {
            QVariantMap item;
            item.insert(QStringLiteral("material"), QStringLiteral("Material %1").arg(i % 40));
            // Odd rows carry text with a decimal comma under one key, even rows a double under
            // another: i = 3 gives "3,5" and i = 4 gives 14.25. As 40 is even, the 25 rows of one
            // material all use the same spelling.
            if (i % 2)
                item.insert(QStringLiteral("quantidade"), QStringLiteral("%1,5").arg(i % 97));
            else
                item.insert(QStringLiteral("quantity"), 10.25 + i % 13);
            // Seven prices from 1.5 to 2.1. As 7 and 40 have no common factor, the rows of one
            // material go through all seven, so a group holds mixed prices.
            item.insert(QStringLiteral("valor"), 1.5 + (i % 7) * 0.1);
            // The unit is constant within a material, because 40 is a multiple of 10: only
            // materials 0, 10, 20 and 30 are sold by "un".
            item.insert(QStringLiteral("unit"), i % 10 == 0 ? QStringLiteral("un") : QStringLiteral("kg"));
            item.insert(QStringLiteral("desconto_peso"), 0.5);
            item.insert(QStringLiteral("peso_bruto"), 20.0);
            item.insert(QStringLiteral("tipo_desconto"), QStringLiteral("TARA"));
            out.append(item);
        }
        return out;
    }();
    return items;
}

QVariantMap purchaseHeader() {
    QVariantMap h;
    h.insert(QStringLiteral("type"), QStringLiteral("pedido"));
    h.insert(QStringLiteral("orderNumber"), QStringLiteral("123456"));
    h.insert(QStringLiteral("timestamp"), QStringLiteral("2026-02-10T09:30:00"));
    h.insert(QStringLiteral("supplier"), QStringLiteral("Ferro Velho Silva"));
    h.insert(QStringLiteral("chave_pix"), QStringLiteral("maria@exemplo.com"));
    h.insert(QStringLiteral("status_pagamento"), QStringLiteral("pago"));
    h.insert(QStringLiteral("forma_pagamento"), QStringLiteral("Pix"));
    h.insert(QStringLiteral("valorPago"), 1000.0);
    return h;
}

void buildFromThousandItems(benchmark::State& bench) {
    const QVariantMap header = purchaseHeader();
    // Taken before the loop, so the one-time filling of the static list stays out of the timing.
    const QList<QVariantMap>& items = thousandItems();
    for (auto _ : bench)
        benchmark::DoNotOptimize(vk::buildCouponDataFromHeaderItems(header, items, QStringLiteral("123456")));
}
BENCHMARK(buildFromThousandItems)->Unit(benchmark::kMillisecond);

void groupThousandLines(benchmark::State& bench) {
    const vk::CouponData data =
        vk::buildCouponDataFromHeaderItems(purchaseHeader(), thousandItems(), QStringLiteral("123456"));
    // Only the display mode is chosen here; the first argument, the authentication display, is
    // passed as nullopt.
    const vk::CouponLayoutSettings layout =
        vk::CouponLayoutSettings().copyWith(std::nullopt, vk::CouponItemDisplayMode::groupedByMaterial);
    for (auto _ : bench) benchmark::DoNotOptimize(vk::resolveCouponDisplayLines(data, layout));
}
BENCHMARK(groupThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace bench_receipt_builder_detail
