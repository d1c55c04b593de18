/*
 * Times two conversions of a 300-line store cart: encoding it to stored text and decoding it
 * again, and turning it into coupon data for a receipt. Both benchmarks read one constant cart,
 * built on first use and fetched before their loops, so making it is not timed.
 */
#include "core/formatting/br_format.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "presentation/features/produtos_recuperados/utils/recuperados_carrinho_preferences.h"

#include <benchmark/benchmark.h>

namespace bench_recuperados_carrinho_detail {

// A cart of 300 lines mixing the store's kinds: resale units, pieces from a weighed origin with
// a token-bearing picture address, and kilograms.
const QList<vk::RecuperadoVendaLinha>& carrinho() {
    static const QList<vk::RecuperadoVendaLinha> linhas = [] {
        QList<vk::RecuperadoVendaLinha> out;
        for (int i = 0; i < 300; ++i) {
            vk::ProdutoRecuperado p;
            p.id = i + 1;
            p.nome = QStringLiteral("Produto recuperado %1").arg(i + 1);
            p.descricao = QStringLiteral("Peça revisada, sem garantia");
            // The remainder gives 100 lines of each kind. Fields that a case does not set keep the
            // product's defaults, so the kinds differ in which fields are filled as well as in
            // their values.
            switch (i % 3) {
                case 0:
                    p.tipoEstoque = QStringLiteral("REVENDA");
                    p.estoqueProprio = 12;
                    p.precoCompra = 40;
                    break;
                case 1:
                    p.materialOrigemId = 40;
                    p.materialOrigemNome = QStringLiteral("Sucata mista");
                    p.materialOrigemUnidade = QStringLiteral("KG — Quilograma");
                    p.pesoPadrao = 2.5;
                    // The id in the query follows i, so no two lines share a picture address. The
                    // adjacent literals join into one string before arg() fills in %1.
                    p.imagemUrl = QStringLiteral(
                                      "https://api.example/api/produtos-recuperados/imagens/"
                                      "content?id=%1&token=t&machine_id=m")
                                      .arg(i);
                    break;
                default:
                    p.unidadeMedida = QStringLiteral("KG");
                    break;
            }
            vk::RecuperadoVendaLinha l;
            l.id = QStringLiteral("linha-%1").arg(i + 1);
            l.produto = p;
            l.quantidade = 2 + i % 5;
            // The origin weight is set per line at 1.5 per unit, apart from the product's own
            // pesoPadrao. Line i = 4 has quantity 2 + 4 = 6 and origin weight 9, while 6 times its
            // pesoPadrao of 2.5 would be 15.
            l.pesoOrigem = l.quantidade * 1.5;
            l.precoUnitario = 7.25;
            out.append(l);
        }
        return out;
    }();
    return linhas;
}

}  // namespace bench_recuperados_carrinho_detail

// What a save and a load of the store's cart cost besides the preference store itself.
static void BM_RecuperadosCarrinhoSaveLoad300(benchmark::State& state) {
    const auto& linhas = bench_recuperados_carrinho_detail::carrinho();
    for (auto _ : state) {
        // The encoder's bytes are read as UTF-8 because the decoder takes a QString. This
        // conversion is part of the timed round trip, and the accented product texts depend on it.
        const QString text = QString::fromUtf8(
            vk::RecuperadosCarrinhoPreferences::encode(15, QStringLiteral("Ana Souza"), linhas, 300));
        auto draft = vk::RecuperadosCarrinhoPreferences::decode(text);
        benchmark::DoNotOptimize(draft);
    }
}
BENCHMARK(BM_RecuperadosCarrinhoSaveLoad300)->Unit(benchmark::kMillisecond);

static void BM_RecuperadoCupomFromCarrinho300(benchmark::State& state) {
    const auto& linhas = bench_recuperados_carrinho_detail::carrinho();
    // The builder receives its money formatting as a callable, so whatever it formats through this
    // is timed along with the build.
    const vk::RecuperadoMoneyFormat money = [](double v) { return vk::fmt::money(v); };
    for (auto _ : state) {
        // The current time is read in every pass, so the coupon's date differs between passes and
        // the clock read is part of the measurement.
        vk::CouponData data = vk::buildRecuperadoCouponDataFromCarrinho(
            money, linhas, QStringLiteral("Ana"), QStringLiteral("caixa"), QDateTime::currentDateTime(), 1);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_RecuperadoCupomFromCarrinho300)->Unit(benchmark::kMillisecond);
