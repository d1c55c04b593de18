#include "bench_http_server.h"
#include "bench_support.h"
#include "core/json/json.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_imagem_normalizacao.h"
#include "presentation/features/produtos_recuperados/view/recuperados_catalogo_tab.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

#include <benchmark/benchmark.h>

// Goal: a 6000x4000 camera picture normalised in the worker in under 1.5 s, while the UI
// thread never stalls for more than 30 ms (a 1 ms timer measures its longest gap).
namespace bench_recuperado_imagem_detail {

// A picture a phone camera would take: smooth light with fine grain, about as large as theirs.
QByteArray fotoDeCamera() {
    QImage img(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator rng(11);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int grain = int(rng.bounded(24));
            line[x] = qRgb((x / 24 + grain) & 0xFF, (y / 16 + grain) & 0xFF, ((x + y) / 40 + grain) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 90);
    return bytes;
}

}  // namespace bench_recuperado_imagem_detail

static void recuperadoImagem6000x4000InWorker(benchmark::State& state) {
    namespace d = bench_recuperado_imagem_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QByteArray foto = d::fotoDeCamera();
    state.counters["file_MB"] = double(foto.size()) / (1024.0 * 1024.0);
    qint64 maiorPausa = 0;
    for (auto _ : state) {
        QElapsedTimer desdeUltimo;
        desdeUltimo.start();
        qint64 pausa = 0;
        QTimer batida;
        batida.setInterval(1);
        QObject::connect(&batida, &QTimer::timeout, [&] { pausa = std::max(pausa, desdeUltimo.restart()); });
        batida.start();
        auto selecionar = [&]() -> QCoro::Task<qsizetype> {
            const vk::RecuperadoImagemSelecao s =
                co_await vk::recuperado_imagem::montarSelecaoLocal(foto, QStringLiteral("IMG_0001.JPG"));
            co_return s.bytes ? s.bytes->size() : 0;
        };
        const qsizetype tamanho = vk::bench::waitForTask(selecionar());
        batida.stop();
        pausa = std::max(pausa, desdeUltimo.elapsed());
        maiorPausa = std::max(maiorPausa, pausa);
        if (tamanho <= 0 || tamanho > vk::recuperado_imagem::kMaxJpegBytes)
            state.SkipWithError("the picture was not normalised");
        benchmark::DoNotOptimize(tamanho);
    }
    state.counters["ui_longest_stall_ms"] = double(maiorPausa);
}
BENCHMARK(recuperadoImagem6000x4000InWorker)->Unit(benchmark::kMillisecond)->Iterations(3);

// Goal: the catalogue grid of 1,000 products rebuilt in under 100 ms. Measured from the reload
// to the painted grid: the list read over loopback, the products parsed and every tile made.
namespace bench_recuperado_imagem_detail {

QByteArray catalogo(int total) {
    vk::Json lista = vk::Json::array();
    for (int i = 0; i < total; ++i) {
        vk::Json p = vk::Json::object();
        p["id"] = i + 1;
        p["codigo"] = vk::toStd(QStringLiteral("PR-%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        p["nome"] = vk::toStd(QStringLiteral("Motor elétrico recuperado %1").arg(i + 1));
        p["descricao"] = "Revisado, com rolamentos novos";
        p["preco_sugerido"] = 35.5 + i % 40;
        p["unidade_medida"] = i % 3 == 0 ? "KG" : "UN";
        p["tipo_estoque"] = i % 4 == 0 ? "REVENDA" : "RECICLAVEL";
        p["estoque_proprio"] = i % 9;
        p["ativo"] = i % 10 != 0;
        lista.push_back(std::move(p));
    }
    return vk::dumpJson(lista);
}

}  // namespace bench_recuperado_imagem_detail

// "Catálogo" rebuilt over a catalogue of 1,000 products: the list fetched from a loopback server
// and read, the old cards dropped and the first batch of cards built (a screenful and more of an
// 1366-wide tab; the rest is built as the grid is scrolled). Goal: under 100 ms.
static void recuperadosCatalogoGrid1000(benchmark::State& state) {
    namespace d = bench_recuperado_imagem_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QByteArray corpo = d::catalogo(1000);
    vk::bench::LoopbackHttpServer server([&corpo](const vk::bench::HttpRequest& r) {
        if (r.path.startsWith("/api/produtos-recuperados"))
            return vk::bench::HttpReply{200, "application/json", corpo};
        return vk::bench::HttpReply{200, "application/json", "{}"};
    });
    if (!server.start()) {
        state.SkipWithError("no loopback listener");
        return;
    }
    vk::bench::SignedInDesk desk;
    vk::SalesLocalDataSource ds(server.baseUrl());
    vk::ProdutosRecuperadosController produtos(ds);
    vk::RecuperadosCatalogoServices servicos;
    servicos.produtos = &produtos;
    servicos.imageFetch = [](QString) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; };
    servicos.fetchMateriais = [](QString) -> QCoro::Task<QList<vk::MaterialItem>> {
        co_return QList<vk::MaterialItem>();
    };
    vk::RecuperadosTabRights direitos;
    direitos.catalogoCadastrar = direitos.catalogoEditar = true;
    vk::CatalogoTab tab(servicos, direitos, {});
    tab.resize(1366, 700);
    tab.show();
    // A read of the catalogue and its first batch of cards, waited for in place.
    auto recarregar = [&tab] {
        QEventLoop loop;
        bool shown = false;
        tab.reload([&] {
            shown = true;
            loop.quit();
        });
        if (!shown) loop.exec();
        return int(tab.tiles().size());
    };
    recarregar();
    for (auto _ : state) {
        const int tiles = recarregar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (tiles != vk::CatalogoTab::kCardsPorLote || tab.produtos().size() != 1000)
            state.SkipWithError("the grid does not show the first batch of the catalogue");
        benchmark::DoNotOptimize(tiles);
    }
}
BENCHMARK(recuperadosCatalogoGrid1000)->Unit(benchmark::kMillisecond);
