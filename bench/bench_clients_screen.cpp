#include "bench_http_server.h"
#include "bench_support.h"
#include "core/auth/permission_service.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/controller/clients_screen_controller.h"
#include "presentation/features/clients/view/clients_screen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>

#include <benchmark/benchmark.h>

#include <memory>

namespace bench_clients_screen_detail {

// The register as the server answers it: one in five a debtor, one in seven in credit, codes,
// documents and payees on most.
QByteArray register_(int clients) {
    QJsonArray list;
    for (int i = 0; i < clients; ++i) {
        QJsonObject c{{"id", 1000 + i},
                      {"nome", QStringLiteral("Sucataria São Cristóvão %1").arg(i)},
                      {"codigo", QString::number(100 + i)}};
        if (i % 3)
            c.insert("documento", QStringLiteral("123.456.%1-00").arg(i % 1000, 3, 10, QLatin1Char('0')));
        if (i % 4 == 0) c.insert("pagamento_id", 1 + i % 40);
        if (i % 5 == 0)
            c.insert("saldo_conta_corrente", -(150.0 + i));
        else if (i % 7 == 0)
            c.insert("saldo_conta_corrente", 25.5 + i);
        else if (i % 11)
            c.insert("saldo_conta_corrente", 0.0);
        list.append(c);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

int widgetsUnder(QWidget* w) {
    return static_cast<int>(w->findChildren<QWidget*>().size());
}

}  // namespace bench_clients_screen_detail

// The client register filled from one answer of 5 or of 1,500 clients (the register's cap) and
// its first screen painted, balances shown. Goal: the widgets of the screen do not grow with the
// clients ("widgets" reads the same for both), and 1,500 clients fill and paint in under 100 ms.
void clientsRegisterFill(benchmark::State& state) {
    namespace d = bench_clients_screen_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const int clients = static_cast<int>(state.range(0));
    const QByteArray answer = d::register_(clients);
    vk::bench::SignedInDesk desk;
    vk::bench::LoopbackHttpServer server([&answer](const vk::bench::HttpRequest& request) {
        vk::bench::HttpReply reply;
        const QByteArray path = request.pathOnly();
        if (path == "/api/clients")
            reply.body = answer;
        else if (path == "/api/price-tables/assignments")
            reply.body = R"({"assignments": []})";
        else
            reply.body = "{}";
        return reply;
    });
    if (!server.start()) {
        state.SkipWithError("no loopback port");
        return;
    }
    vk::PermissionService::setFromLogin(false, {QStringLiteral("clientes.extrato")}, true,
                                        QStringLiteral("usuario"));
    vk::SalesLocalDataSource source(server.baseUrl());
    int widgets = 0;
    for (auto _ : state) {
        vk::ClientsScreen::Services services;
        services.embedded = true;
        auto screen = std::make_unique<vk::ClientsScreen>(source, services);
        screen->resize(1366, 768);
        screen->show();
        while (screen->listArea()->model()->rowCount() < clients &&
               !screen->controller().state().errorMessage)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (screen->controller().state().errorMessage) {
            state.SkipWithError("the register could not be read");
            break;
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen->grab());
        widgets = d::widgetsUnder(screen.get());
    }
    vk::PermissionService::resetForTests();
    state.counters["widgets"] = widgets;
}
BENCHMARK(clientsRegisterFill)->Arg(5)->Arg(1500)->Unit(benchmark::kMillisecond);
