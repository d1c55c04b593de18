/*
 * Times the remote signatures page against a loopback HTTP server, once for a filter switch and
 * once for a full reload. The server replies with prepared JSON, the page loads it through its own
 * controller, and the benchmark pumps the event loop by hand until loading ends. The server has to
 * listen before the page is built, since the page needs its port and starts loading as it is set
 * up.
 */
#include "bench_http_server.h"
#include "bench_support.h"
#include "core/json/json.h"
#include "presentation/features/assinaturas/view/sigvel_remoto_assinaturas_screen.h"
#include "services/termo_digital/sigvel_remote_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

// Goal: the remote signatures page with the 50 documents the service lists at most filters them,
// rebuilds its list and paints it in under 10 ms.
namespace bench_sigvel_remoto_lista_detail {

// An odd versao adds " (2)" to each title and changes nothing else, so two lists of equal length
// still differ in every document.
QByteArray lista(int quantos, int versao = 0) {
    static const char* const status[] = {"aguardando", "em_uso", "assinado", "expirado", "cancelado"};
    vk::Json items = vk::Json::array();
    for (int i = 0; i < quantos; ++i) {
        vk::Json d = vk::Json::object();
        d["id"] = i + 1;
        d["titulo"] = "Venda / carga de materiais " + std::to_string(i + 1) + (versao % 2 ? " (2)" : "");
        d["status"] = status[i % 5];
        d["codigoAcesso"] = "K" + std::to_string(100000 + i);
        d["criadoEm"] = "2026-05-10T14:30:00";
        // Matches the status "assinado" at index 2, so 10 of 50 documents have a PDF.
        d["temPdf"] = i % 5 == 2;
        items.push_back(std::move(d));
    }
    vk::Json body = vk::Json::object();
    body["items"] = std::move(items);
    return vk::dumpJson(body);
}

// Answers every request on loopback with the list; the bodies are taken in turn.
struct ListaServer {
    // The handler owns the bodies and its own counter, hence mutable. With two bodies the replies
    // go 0, 1, 0, 1; with one, the same body is sent each time. An empty list would make the
    // remainder divide by zero.
    explicit ListaServer(QList<QByteArray> bodies)
        : server([bodies = std::move(bodies), next = 0](const vk::bench::HttpRequest&) mutable {
              return vk::bench::HttpReply{200, "application/json", bodies[next++ % bodies.size()]};
          }) {}
    bool listen() { return server.start(); }
    quint16 serverPort() const { return server.serverPort(); }
    vk::bench::LoopbackHttpServer server;
};

// The page over the server, loaded; none when it did not load.
struct Pagina {
    std::unique_ptr<vk::SigvelRemotoAssinaturasScreen> screen;

    explicit Pagina(quint16 porta) {
        vk::SigvelRemotoAssinaturasScreen::Services services;
        services.controller.sigvel.baseUrl = QStringLiteral("http://127.0.0.1:") + QString::number(porta);
        // The lambda captures nothing, so the coroutine does not depend on the closure staying
        // alive.
        services.controller.sigvel.machineId = []() -> QCoro::Task<QString> {
            co_return QStringLiteral("bench");
        };
        screen = std::make_unique<vk::SigvelRemotoAssinaturasScreen>(std::move(services));
        screen->resize(1366, 768);
        screen->show();
        // The result is dropped here because a constructor cannot return it; whoever needs a
        // loaded page checks the document count afterwards.
        esperarCarga();
    }
    ~Pagina() { screen.reset(); }
    // Pumps events until the controller stops loading, for at most 10 s, and tells whether it
    // holds exactly 50 documents. The count is fixed, so lists served to this page must have that
    // length.
    bool esperarCarga() {
        QElapsedTimer espera;
        espera.start();
        QCoreApplication::processEvents();
        while (screen->controller().state().carregando && espera.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return screen->controller().state().documentos.size() == 50;
    }
};

}  // namespace bench_sigvel_remoto_lista_detail

static void sigvelRemotoFilterSwitch(benchmark::State& state) {
    namespace d = bench_sigvel_remoto_lista_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    d::ListaServer server({d::lista(50)});
    if (!server.listen()) {
        state.SkipWithError("no loopback listener");
        return;
    }
    // Declared after the server, so the page is destroyed first and its server outlives it.
    d::Pagina pagina(server.serverPort());
    if (pagina.screen->controller().state().documentos.size() != 50) {
        state.SkipWithError("the list did not load");
        return;
    }
    // Alternating the two filters makes each switch after the first a real change, between the 10
    // signed documents and the other filter's list.
    const QString filtros[] = {QStringLiteral("assinado"), QStringLiteral("todos")};
    int next = 0;
    // The first paint of the page happens before the timing starts.
    vk::bench::paintNow(*pagina.screen);
    for (auto _ : state) {
        pagina.screen->controller().setFiltro(filtros[next++ % 2]);
        // The switch is done when the page shows the other list: its cards laid out and painted.
        vk::bench::paintNow(*pagina.screen);
        benchmark::DoNotOptimize(pagina.screen->cards().size());
    }
}
BENCHMARK(sigvelRemotoFilterSwitch)->Unit(benchmark::kMillisecond);

// A reload that answers another list of 50: the request over loopback and every card rebuilt.
static void sigvelRemotoReloadAndRebuild(benchmark::State& state) {
    namespace d = bench_sigvel_remoto_lista_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    // Two versions in turn, so a reload brings titles that differ from those of the previous
    // reply.
    d::ListaServer server({d::lista(50, 0), d::lista(50, 1)});
    if (!server.listen()) {
        state.SkipWithError("no loopback listener");
        return;
    }
    d::Pagina pagina(server.serverPort());
    for (auto _ : state) {
        pagina.screen->controller().carregar();
        if (!pagina.esperarCarga()) {
            state.SkipWithError("the list did not load");
            break;
        }
        // Without a running event loop, processEvents leaves deleteLater objects waiting. Sending
        // their events here destroys them within the iteration that released them, so they do not
        // pile up and their cost is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(sigvelRemotoReloadAndRebuild)->Unit(benchmark::kMillisecond);
