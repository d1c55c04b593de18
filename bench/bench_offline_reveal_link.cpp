/*
 * Times the building of a reveal link for a made-up receipt, and the key derivation by itself.
 * Both use the same passphrase, and their inputs are made before the loops, so the gap between the
 * two results approximates the cost of everything in the link other than the derivation.
 */
#include "presentation/features/offline/utils/offline_cupom_secure_payload.h"
#include "utils/coupon_shared.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

// Goal: one reveal link for a 30-line receipt under 150 ms. The key derivation (100000
// HMAC-SHA-256 rounds) dominates; the second benchmark measures it alone to report its share.
namespace bench_offline_reveal_link_detail {

vk::CouponData thirtyLines() {
    vk::CouponData data;
    data.companyName = QStringLiteral("Ferro Velho São Jorge");
    data.transactionLabel = QStringLiteral("compra");
    data.orderNumber = QStringLiteral("OFF-128");
    data.timestamp = QDateTime(QDate(2026, 3, 5), QTime(9, 30));
    data.counterpartyName = QStringLiteral("José da Silva");
    data.total = 4321.5;
    // Set apart from the loop below: a change to the number of lines has to be made in both
    // places.
    data.itemCount = 30;
    data.totalWeightKg = 812.5;
    data.pixBeneficiaryName = QStringLiteral("José da Silva");
    data.pixKey = QStringLiteral("jose@exemplo.com");
    data.pixKeyType = QStringLiteral("E-mail");
    for (int i = 1; i <= 30; ++i) {
        vk::CouponLine line;
        line.description = QStringLiteral("Alumínio perfil %1").arg(i);
        line.quantityLabel = QStringLiteral("%1,50 KG").arg(i);
        line.unitPriceLabel = QStringLiteral("R$ 8,%1").arg(i % 100, 2, 10, QLatin1Char('0'));
        line.totalLabel = QStringLiteral("R$ %1,00").arg(i * 8);
        data.lines.append(line);
    }
    return data;
}

void BM_OfflineRevealLink30Lines(benchmark::State& state) {
    const vk::CouponData data = thirtyLines();
    for (auto _ : state) {
        const QString url = vk::OfflineCupomSecurePayload::buildRevealUrl(data, QStringLiteral("segredo1"));
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(BM_OfflineRevealLink30Lines)->Unit(benchmark::kMillisecond);

void BM_OfflineRevealKeyDerivation(benchmark::State& state) {
    // A fixed 16-byte salt repeats the same derivation in every iteration and leaves salt
    // generation out of the measure.
    const QByteArray salt(16, '\x5a');
    for (auto _ : state) {
        const QByteArray key = vk::OfflineCupomSecurePayload::deriveKey(QStringLiteral("segredo1"), salt);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_OfflineRevealKeyDerivation)->Unit(benchmark::kMillisecond);

}  // namespace bench_offline_reveal_link_detail
