/*
 * Measures gathering an order's photos over HTTP from a loopback server in the same process. The
 * server answers each request with one large JPEG; the order lines supply the photo paths, and a
 * coroutine loads them line by line through the sales data source, counting the photos and those
 * above the size limit. The benchmark waits for that coroutine in place and reports an error when
 * the count or a size is not as expected.
 */
#include "bench_http_server.h"
#include "bench_support.h"
#include "core/json/json.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/termo_digital/sigvel_remote_client.h"
#include "services/termo_digital/termo_digital_launcher.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

// Goal: the photos of an order term of 20 lines, three 2 MB photos each, gathered from the
// server in under 10 s, every photo under 200 KB in the term.
namespace bench_termo_fotos_detail {

// A photo of about 2 MB: noise keeps JPEG from shrinking it.
QByteArray foto2Mb() {
    QImage img(2000, 1500, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // The upper byte is the opaque alpha; the other 24 bits are random colour. The fixed seed
        // makes the same photo in every run.
        for (int x = 0; x < img.width(); ++x) line[x] = 0xFF000000u | (rng.generate() & 0xFFFFFFu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 80);
    return bytes;
}

QList<vk::JsonObject> linhas() {
    QList<vk::JsonObject> out;
    for (int i = 0; i < 20; ++i) {
        vk::Json linha = vk::Json::object();
        linha["id"] = i + 1;
        linha["material"] = "Cobre " + std::to_string(i + 1);
        vk::Json imagens = vk::Json::array();
        for (int j = 0; j < 3; ++j) {
            vk::Json f = vk::Json::object();
            // A path without a host, such as "/api/itens-pedido/1/imagens/0/content"; the server's
            // address is given to the data source instead.
            f["content_url"] =
                "/api/itens-pedido/" + std::to_string(i + 1) + "/imagens/" + std::to_string(j) + "/content";
            f["tipo"] = j == 0 ? "painel_balanca" : "foto";
            imagens.push_back(std::move(f));
        }
        linha["imagens"] = std::move(imagens);
        out << vk::JsonObject(std::move(linha));
    }
    return out;
}

// The lines are taken by value, so the coroutine keeps its own copy while suspended. The data
// source and the counter are only referred to and must outlive the task, which holds because the
// caller waits for it.
QCoro::Task<int> reunir(vk::SalesLocalDataSource& ds, QList<vk::JsonObject> linhas, int* acimaDoLimite) {
    int total = 0;
    for (const vk::JsonObject& linha : linhas) {
        const vk::ReadResult<QList<vk::TermoDigitalItemImagem>> lidas =
            co_await vk::carregarImagensItemParaSigvel(ds, linha);
        // One failed line ends the whole gathering with -1, a total that can never equal the
        // expected 60.
        if (!lidas) co_return -1;
        const QList<vk::TermoDigitalItemImagem> fotos = lidas.value();
        for (const vk::TermoDigitalItemImagem& f : fotos) {
            const std::optional<QByteArray> bytes = vk::SigvelRemoteClient::decodeDataUrl(f.dataUrl);
            // The size is checked on the decoded bytes, not on the longer data URL text. The limit
            // is 204,800 bytes, which itself still passes; a photo that cannot be decoded counts
            // as above it.
            if (!bytes || bytes->size() > 200 * 1024) ++*acimaDoLimite;
            ++total;
        }
    }
    co_return total;
}

}  // namespace bench_termo_fotos_detail

static void termoPedidoFotosDoServidor(benchmark::State& state) {
    namespace d = bench_termo_fotos_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QByteArray foto = d::foto2Mb();
    // The handler holds the photo by reference, so the photo is declared before the server and
    // destroyed after it.
    vk::bench::LoopbackHttpServer server([&foto](const vk::bench::HttpRequest&) {
        return vk::bench::HttpReply{200, "image/jpeg", foto};
    });
    if (!server.start()) {
        state.SkipWithError("no loopback listener");
        return;
    }
    // A signed-in desk: the photos are read with the session.
    vk::bench::SignedInDesk desk;
    vk::SalesLocalDataSource ds(server.baseUrl());
    const QList<vk::JsonObject> linhas = d::linhas();
    for (auto _ : state) {
        int acima = 0;
        const int total = vk::bench::waitForTask(d::reunir(ds, linhas, &acima));
        // 20 lines of three photos each.
        if (total != 60) state.SkipWithError("not every photo was gathered");
        if (acima != 0) state.SkipWithError("a photo is above 200 KB");
        benchmark::DoNotOptimize(total);
    }
}
// One gathering is the whole measurement; without this the library would choose the number of
// passes itself.
BENCHMARK(termoPedidoFotosDoServidor)->Unit(benchmark::kMillisecond)->Iterations(1);
