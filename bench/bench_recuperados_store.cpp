#include "bench_support.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"

#include <QBuffer>
#include <QImage>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_recuperados_store_detail {

// A phone photo sized picture stored inline in the product.
const QString& inlinePicture() {
    static const QString address = []() -> QString {
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(QColor(120, 90, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 80);
        return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
    }();
    return address;
}

QList<vk::RecuperadoVendaLinha> cart(int lines) {
    QList<vk::RecuperadoVendaLinha> out;
    for (int i = 0; i < lines; ++i) {
        vk::RecuperadoVendaLinha l;
        l.id = QStringLiteral("linha-") + QString::number(i + 1);
        l.produto.id = i + 1;
        l.produto.nome = QStringLiteral("Motor de arranque recuperado ") + QString::number(i);
        l.produto.unidadeMedida = i % 2 ? QStringLiteral("KG") : QStringLiteral("UN");
        l.quantidade = 2;
        l.pesoOrigem = 3.5;
        l.precoUnitario = 12.5;
        out.append(l);
    }
    return out;
}

}  // namespace bench_recuperados_store_detail

// Goal: a shown cart of 100 lines rebuilt and painted in under 30 ms.
void recuperadosCartOfHundredLines(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::RecuperadoLinhasTable table({});
    table.resize(800, 600);
    table.show();
    vk::bench::paintNow(table);
    const auto lines = bench_recuperados_store_detail::cart(100);
    for (auto _ : state) {
        table.setLinhas(lines);
        vk::bench::paintNow(table);
        benchmark::DoNotOptimize(table.rowCount());
    }
}
BENCHMARK(recuperadosCartOfHundredLines)->Unit(benchmark::kMillisecond);

// Goal: 500 decoded thumbnails hold under 60 MB (reported as the decoded bytes counter).
void recuperadosFiveHundredThumbnails(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::ProdutoRecuperado produto;
    produto.imagemUrl = bench_recuperados_store_detail::inlinePicture();
    qint64 decodedBytes = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<vk::ProdutoThumb>> thumbs;
        decodedBytes = 0;
        for (int i = 0; i < 500; ++i) {
            thumbs.push_back(std::make_unique<vk::ProdutoThumb>(produto, 40, vk::ProdutoThumb::Fetch{}));
            decodedBytes += thumbs.back()->decoded().sizeInBytes();
        }
        benchmark::DoNotOptimize(thumbs.size());
    }
    state.counters["decoded_MB"] = static_cast<double>(decodedBytes) / (1024.0 * 1024.0);
}
BENCHMARK(recuperadosFiveHundredThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1);
