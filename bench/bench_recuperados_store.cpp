/*
 * Times the store's widgets with realistic loads: a cart table of 100 lines, a list of 500
 * products with pictures, shown again or for the first time, and 500 separate thumbnails. The
 * pictures are JPEGs made in memory and placed in the products as data addresses, so no server is
 * needed. The products are prepared before the timed loops, and the table and list benchmarks call
 * for a paint in every pass, so drawing is measured as well as filling. Each benchmark first makes
 * sure that an application exists, since Qt widgets cannot be created without one.
 */
#include "bench_support.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"
#include "presentation/features/produtos_recuperados/view/recuperados_cart_parts.h"
#include "presentation/features/produtos_recuperados/view/recuperados_produtos_lista.h"

#include <QBuffer>
#include <QImage>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_recuperados_store_detail {

// A phone photo sized picture stored inline in the product.
const QString& inlinePicture() {
    // Encoded on the first call only; later calls return the same string.
    static const QString address = []() -> QString {
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(QColor(120, 90, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The image writer needs an open device. QBuffer writes straight into the byte array,
        // which is therefore complete once save() returns and must outlive the buffer.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 80);
        return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
    }();
    return address;
}

// A phone photo per product, each its own picture (a list of one picture repeated would decode
// it once).
QString inlinePicture(int which) {
    QImage image(1600, 1200, QImage::Format_RGB32);
    // Keeps the colour within what fromHsv accepts: hue 0 to 359 and value 90 to 209. Picture 10
    // gets hue 370 % 360 = 10 and value 100.
    image.fill(QColor::fromHsv((which * 37) % 360, 160, 90 + which % 120));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

// The store's product list: recyclable pieces sold by kg and resale goods, each with its picture.
const QList<vk::ProdutoRecuperado>& storeProducts() {
    // Filling this list encodes 500 large JPEGs, which is slow. It is static so that the two list
    // benchmarks share one copy, and both fetch it before their loops.
    static const QList<vk::ProdutoRecuperado> out = [] {
        QList<vk::ProdutoRecuperado> list;
        for (int i = 0; i < 500; ++i) {
            vk::ProdutoRecuperado p;
            p.id = i + 1;
            // Every third product gets the longer name with accents, so the rows have texts of
            // different widths to lay out.
            p.nome = (i % 3 ? QStringLiteral("Motor de arranque recuperado ")
                            : QStringLiteral("Alternador revisado com polia e regulador de tensão ")) +
                     QString::number(i);
            // Unit, stock type and origin material all follow the parity of i: odd products are
            // recyclable, sold by KG and have an origin, while even ones are resale goods sold by
            // UN without one.
            p.unidadeMedida = i % 2 ? QStringLiteral("KG") : QStringLiteral("UN");
            p.tipoEstoque = i % 2 ? QStringLiteral("RECICLAVEL") : QStringLiteral("REVENDA");
            p.precoSugerido = 10.0 + i;
            if (i % 2) p.materialOrigemNome = QStringLiteral("Cobre misto");
            p.imagemUrl = inlinePicture(i);
            list.append(p);
        }
        return list;
    }();
    return out;
}

// Gives each line its own id and product id, counted from 1. Unlike the store's product list,
// these products are given no picture address, so the cart is measured without inline pictures to
// decode.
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
    // The table is shown and painted once before timing, so the cost of its first appearance stays
    // out of the loop.
    vk::bench::paintNow(table);
    const auto lines = bench_recuperados_store_detail::cart(100);
    for (auto _ : state) {
        table.setLinhas(lines);
        vk::bench::paintNow(table);
        benchmark::DoNotOptimize(table.rowCount());
    }
}
BENCHMARK(recuperadosCartOfHundredLines)->Unit(benchmark::kMillisecond);

// Goal: the shown product list of 500 products with thumbnails rebuilt and painted in under
// 30 ms. Each round lists them in the other order, as a new search answer would.
void recuperadosStoreFiveHundredProducts(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QList<vk::ProdutoRecuperado>& produtos = bench_recuperados_store_detail::storeProducts();
    // Both orders are ready before the loop, so that reversing the list is not timed.
    QList<vk::ProdutoRecuperado> reversed(produtos.crbegin(), produtos.crend());
    vk::RecuperadoProdutosLista lista({});
    lista.resize(560, 640);
    lista.show();
    lista.setProdutos(reversed);
    vk::bench::paintNow(lista);
    bool flip = false;
    for (auto _ : state) {
        // The list starts out reversed and flip starts false, so the first pass already changes
        // the order, and each later pass does too. Starting with the same order in both places
        // would make the first pass set what is already shown.
        lista.setProdutos(flip ? reversed : produtos);
        flip = !flip;
        vk::bench::paintNow(lista);
        benchmark::DoNotOptimize(lista.rowCount());
    }
}
BENCHMARK(recuperadosStoreFiveHundredProducts)->Unit(benchmark::kMillisecond);

// The same list shown for the first time: a new list, 500 products, painted.
void recuperadosStoreFiveHundredProductsFirstShow(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QList<vk::ProdutoRecuperado>& produtos = bench_recuperados_store_detail::storeProducts();
    for (auto _ : state) {
        // The widget lives inside the loop, so creating, showing and destroying it all count
        // towards the time, unlike in the benchmark above.
        vk::RecuperadoProdutosLista lista({});
        lista.resize(560, 640);
        lista.show();
        lista.setProdutos(produtos);
        vk::bench::paintNow(lista);
        benchmark::DoNotOptimize(lista.rowCount());
    }
}
BENCHMARK(recuperadosStoreFiveHundredProductsFirstShow)->Unit(benchmark::kMillisecond);

// Goal: 500 decoded thumbnails hold under 60 MB (reported as the decoded bytes counter).
void recuperadosFiveHundredThumbnails(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::ProdutoRecuperado produto;
    // All the thumbnails use this one product, so its picture is encoded once, before the timing
    // starts.
    produto.imagemUrl = bench_recuperados_store_detail::inlinePicture();
    qint64 decodedBytes = 0;
    for (auto _ : state) {
        // Owns all 500 thumbnails until the end of the pass, so they are alive together, and
        // destroying them is timed too.
        std::vector<std::unique_ptr<vk::ProdutoThumb>> thumbs;
        // Reset in each pass so that the counter reports one set of thumbnails, however many
        // passes run.
        decodedBytes = 0;
        for (int i = 0; i < 500; ++i) {
            thumbs.push_back(std::make_unique<vk::ProdutoThumb>(produto, 40, vk::ProdutoThumb::Fetch{}));
            // Adds the size of the image each thumbnail reports right after construction. If each
            // held 6,400 bytes, the sum would be 3,200,000 bytes, shown as about 3.05 MB.
            decodedBytes += thumbs.back()->decoded().sizeInBytes();
        }
        benchmark::DoNotOptimize(thumbs.size());
    }
    state.counters["decoded_MB"] = static_cast<double>(decodedBytes) / (1024.0 * 1024.0);
}
// Fixed at one pass, so the time is a single sample; the decoded size is the figure to compare
// with the goal.
BENCHMARK(recuperadosFiveHundredThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1);
