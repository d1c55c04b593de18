#include "bench_http_server.h"
#include "bench_support.h"
#include "core/json/json.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/utils/cacambas_enderecos.h"
#include "presentation/features/sales/utils/cacambas_rows.h"
#include "presentation/features/sales/view/cacambas_cadastradas_lista.h"
#include "presentation/features/sales/view/cacambas_logistica.h"
#include "presentation/features/sales/view/cacambas_screen.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

// The register of skips and the customer addresses of the skips screen, each a dialog of cards
// opened over a yard with more records than the dialog shows (the lists' caps).
namespace bench_cacambas_register_detail {

constexpr int kCacambas = vk::cacambas::kMaxCacambasListadas + 20;
constexpr int kEnderecos = vk::cacambas::kMaxEnderecosListados + 20;

QByteArray items(const vk::Json& list) {
    vk::Json body = vk::Json::object();
    body["items"] = list;
    return QByteArray::fromStdString(body.dump());
}

// Skips of every status, allocated ones at a client's address.
QByteArray cacambas() {
    static const char* const status[] = {"disponivel", "alocada", "manutencao", "", "alocada"};
    vk::Json list = vk::Json::array();
    for (int i = 1; i <= kCacambas; ++i) {
        vk::Json c = vk::Json::object();
        c["id"] = i;
        c["codigo"] = "CX" + std::to_string(1000 + i);
        c["modelo"] = i % 2 ? "5m³" : "3m³";
        c["medidas"] = "3,20 x 1,80 x 1,10";
        c["tara"] = 450 + i % 50;
        c["status"] = status[i % 5];
        if (c["status"] == "alocada") {
            c["alocacao_id"] = 5000 + i;
            c["endereco_descricao"] = "Obra " + std::to_string(i % 90) + " - Rua Comendador Araújo, Batel";
            c["nome_cliente"] = "Construtora São João " + std::to_string(i % 40);
        }
        list.push_back(std::move(c));
    }
    return items(list);
}

QByteArray enderecos() {
    vk::Json list = vk::Json::array();
    for (int i = 1; i <= kEnderecos; ++i) {
        vk::Json e = vk::Json::object();
        e["id"] = i;
        e["cliente_id"] = 1 + i % 40;
        e["nome_cliente"] = "Construtora São João " + std::to_string(i % 40);
        e["nome_local"] = "Obra " + std::to_string(i);
        e["rua"] = "Rua Comendador Araújo";
        e["numero"] = std::to_string(10 + i);
        if (i % 3) e["complemento"] = "Bloco " + std::to_string(i % 7);
        e["bairro"] = "Batel";
        e["cidade"] = "Curitiba";
        e["uf"] = "PR";
        e["cep"] = "80420-000";
        e["principal"] = i % 40 == 1;
        e["latitude"] = -25.44 - i * 0.0001;
        e["longitude"] = -49.29 - i * 0.0001;
        list.push_back(std::move(e));
    }
    return items(list);
}

QByteArray clientes() {
    vk::Json list = vk::Json::array();
    for (int i = 1; i <= 40; ++i) {
        vk::Json c = vk::Json::object();
        c["id"] = i;
        c["nome"] = "Construtora São João " + std::to_string(i);
        list.push_back(std::move(c));
    }
    return QByteArray::fromStdString(list.dump());
}

// The skips screen of a signed-in desk over a loopback server holding the yard, loaded.
struct Patio {
    Patio()
        : respostaCacambas(cacambas()),
          respostaEnderecos(enderecos()),
          respostaClientes(clientes()),
          server([this](const vk::bench::HttpRequest& request) {
              vk::bench::HttpReply reply;
              const QByteArray path = request.pathOnly();
              if (path == "/api/cacambas")
                  reply.body = respostaCacambas;
              else if (path == "/api/enderecos")
                  reply.body = respostaEnderecos;
              else if (path == "/api/clients")
                  reply.body = respostaClientes;
              else if (path == "/api/cacambas/mapa" || path == "/api/cacambas/historico")
                  reply.body = R"({"items": []})";
              else
                  reply.body = "{}";
              return reply;
          }) {}

    // False when the loopback port or the first load failed.
    bool abrir() {
        if (!server.start()) return false;
        source = std::make_unique<vk::SalesLocalDataSource>(server.baseUrl());
        services.dataSource = source.get();
        vk::CacambasLogistica::instalar(services);
        screen = std::make_unique<vk::CacambasScreen>(services);
        screen->resize(1366, 768);
        screen->show();
        QElapsedTimer espera;
        espera.start();
        while (!carregado() && espera.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        vk::bench::paintNow(*screen);
        return carregado();
    }
    bool carregado() const {
        return !screen->state().carregando && screen->state().cadastradas() == kCacambas &&
               screen->state().enderecos.size() == kEnderecos;
    }

    QByteArray respostaCacambas;
    QByteArray respostaEnderecos;
    QByteArray respostaClientes;
    vk::bench::SignedInDesk desk;
    vk::bench::LoopbackHttpServer server;
    std::unique_ptr<vk::SalesLocalDataSource> source;
    vk::CacambasScreen::Services services;
    std::unique_ptr<vk::CacambasScreen> screen;
};

// The cards shown: the widgets of that name, or the rows of a painted list of that name.
int cards(const QDialog& dialog, const QString& name) {
    int n = 0;
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->objectName() != name) continue;
        const auto* view = qobject_cast<const QAbstractItemView*>(w);
        n += view && view->model() ? view->model()->rowCount() : 1;
    }
    return n;
}

// The cards of the register's painted list.
int cacambasListadas(const QDialog& dialog) {
    const auto* lista = dialog.findChild<vk::CacambasCadastradasLista*>();
    return lista ? lista->rowCount() : 0;
}

// Opens the dialog, shown and painted in the timed part; closes it outside.
template <class Open, class Count>
void abrirEPintar(benchmark::State& state, Open open, Count count) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    Patio patio;
    if (!patio.abrir()) {
        state.SkipWithError("the skips screen did not load");
        return;
    }
    int shown = 0;
    for (auto _ : state) {
        QDialog* dialog = open(patio);
        vk::bench::paintNow(*dialog);
        state.PauseTiming();
        shown = count(*dialog);
        delete dialog;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["cards"] = shown;
}

}  // namespace bench_cacambas_register_detail

// "Caçambas cadastradas" opened over a yard with more skips than its cap: the cards built, the
// dialog shown and painted (goal: the register list at its cap under 50 ms).
void cacambasRegisterAtCap(benchmark::State& state) {
    namespace d = bench_cacambas_register_detail;
    d::abrirEPintar(
        state, [](d::Patio& patio) { return patio.screen->showCacambasCadastradasDialog(); },
        d::cacambasListadas);
}
BENCHMARK(cacambasRegisterAtCap)->Unit(benchmark::kMillisecond);

// "Endereços cadastrados" opened over more addresses than its cap: the cards listed, the dialog
// shown and painted (goal: the address dialog at its cap of cards under 60 ms).
void cacambasAddressesAtCap(benchmark::State& state) {
    namespace d = bench_cacambas_register_detail;
    d::abrirEPintar(
        state,
        [](d::Patio& patio) {
            return vk::CacambasLogistica::of(*patio.screen, *patio.source).showEnderecosCadastradosDialog();
        },
        [](const QDialog& dialog) { return d::cards(dialog, QStringLiteral("enderecosLista")); });
}
BENCHMARK(cacambasAddressesAtCap)->Unit(benchmark::kMillisecond);
