#include "bench_support.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_screen.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace bench_orders_screen_detail {

using vk::bench::ensureApplication;

// The list's state put in directly, as a finished load would publish it.
class LoadedOrders : public vk::OrdersController {
  public:
    using vk::OrdersController::OrdersController;
    using vk::OrdersController::setState;
};

vk::OrdersState loaded(int rows, int salt) {
    vk::OrdersState s;
    s.filter = vk::OrdersFilter::all;
    s.totalCount = rows;
    for (int i = 0; i < rows; ++i) {
        vk::OrderSummary r;
        r.orderNumber = QString::number(400000 + i);
        r.clientName = QStringLiteral("Ferro Velho São João %1").arg((i + salt) % 211);
        r.total = i * 1.75 + salt;
        r.timestamp = QDateTime(QDate(2026, 12, 15), QTime(8, 0)).addSecs(-qint64(i) * 600);
        r.transactionType = i % 3 ? QStringLiteral("compra") : QStringLiteral("venda");
        r.usuario = QStringLiteral("joao");
        r.alreadyPaid = i % 2 == 0;
        s.orders.append(r);
    }
    return s;
}

}  // namespace bench_orders_screen_detail

// One rebuild of the order list with 1,000 rows: the visible list, the count and the model,
// then the rows in view painted.
void ordersScreenRebuild1000(benchmark::State& state) {
    namespace d = bench_orders_screen_detail;
    if (!d::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::SalesLocalDataSource source(QStringLiteral("http://127.0.0.1:9"));
    d::LoadedOrders orders(source);
    vk::OrdersScreen::Services services;
    services.orders = &orders;
    services.dataSource = &source;
    auto screen = std::make_unique<vk::OrdersScreen>(services);
    screen->resize(1366, 768);
    screen->show();
    QCoreApplication::processEvents();
    int salt = 0;
    for (auto _ : state) {
        orders.setState(d::loaded(1000, ++salt));
        (void)screen->grab();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ordersScreenRebuild1000)->Unit(benchmark::kMillisecond);

// Scrolling the 1,000-row list from top to bottom, one screenful at a time, painting each.
void ordersScreenScroll1000(benchmark::State& state) {
    namespace d = bench_orders_screen_detail;
    if (!d::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::SalesLocalDataSource source(QStringLiteral("http://127.0.0.1:9"));
    d::LoadedOrders orders(source);
    vk::OrdersScreen::Services services;
    services.orders = &orders;
    services.dataSource = &source;
    auto screen = std::make_unique<vk::OrdersScreen>(services);
    screen->resize(1366, 768);
    screen->show();
    QCoreApplication::processEvents();
    orders.setState(d::loaded(1000, 1));
    QCoreApplication::processEvents();
    QScrollBar* bar = screen->listView()->verticalScrollBar();
    for (auto _ : state) {
        for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
            bar->setValue(v);
            (void)screen->listView()->viewport()->grab();
        }
    }
}
BENCHMARK(ordersScreenScroll1000)->Unit(benchmark::kMillisecond);
