#include "bench_http_server.h"
#include "bench_support.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_screen.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// A page of 30 orders as the server sends it, numbered on from `first` downwards.
QByteArray pageJson(int first) {
    QByteArray rows = "[";
    for (int i = 0; i < 30; ++i) {
        const int n = first - i;
        if (i) rows += ",";
        rows += QStringLiteral(R"({"orderNumber":"%1","clientName":"Sucataria Paraná %2","total":%3,)"
                               R"("type":"%4","timestamp":"2026-12-14 09:%5:00","usuario":"joao",)"
                               R"("alreadyPaid":%6})")
                    .arg(n)
                    .arg(n % 173)
                    .arg(80.5 + n % 1000)
                    .arg(n % 3 ? QStringLiteral("compra") : QStringLiteral("venda"))
                    .arg(n % 60, 2, 10, QLatin1Char('0'))
                    .arg(n % 2 ? QStringLiteral("true") : QStringLiteral("false"))
                    .toUtf8();
    }
    return "{\"data\": " + rows + "]}";
}

// A loopback server answering every ask for a page with the next 30 orders, numbered downwards.
struct PageServer {
    int next = 900000;
    vk::bench::LoopbackHttpServer server{[this](const vk::bench::HttpRequest&) {
        vk::bench::HttpReply reply;
        reply.body = pageJson(next);
        next -= 30;
        return reply;
    }};
};

// An order screen over its own list, shown, reading its pages from the server at baseUrl.
struct PagedScreen {
    PagedScreen(const QString& baseUrl, int rows) : source(baseUrl), orders(source), loadedRows(rows) {
        vk::OrdersScreen::Services services;
        services.orders = &orders;
        services.dataSource = &source;
        screen = std::make_unique<vk::OrdersScreen>(services);
        screen->resize(1366, 768);
        screen->show();
        QCoreApplication::processEvents();
        while (orders.state().loading) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The list back at its size, laid out and painted.
    void reset(int salt) {
        orders.setState(loaded(loadedRows, salt));
        QCoreApplication::processEvents();
        (void)screen->listView()->viewport()->grab();
    }
    // One page read, appended and painted.
    void nextPage() {
        auto reading = [this]() -> QCoro::Task<int> {
            co_await orders.loadNextPage();
            co_return 0;
        };
        vk::bench::waitForTask(reading());
        // The view lays its grown list out on its next turn of the event loop: that turn is
        // this page's, not the other screen's.
        QCoreApplication::processEvents();
        (void)screen->listView()->viewport()->grab();
    }

    // One key typed in the search, up to the debounce's pause, and the rows in view painted.
    void typeKey() {
        screen->searchField()->insert(QStringLiteral("s"));
        (void)screen->listView()->viewport()->grab();
    }

    vk::SalesLocalDataSource source;
    LoadedOrders orders;
    int loadedRows;
    std::unique_ptr<vk::OrdersScreen> screen;
};

// Rounds of one step on each of two screens, the one that goes first alternating (the second of
// a round finds the code and data warm); every `every` rounds, with the timing paused, `between`
// puts both back. Sets the "ratio" counter: the large screen's time over the small one's.
template <class Step, class Between>
void sideBySide(benchmark::State& state, PagedScreen& small, PagedScreen& large, int every, Step step,
                Between between) {
    using Clock = std::chrono::steady_clock;
    Clock::duration smallTime{};
    Clock::duration largeTime{};
    int rounds = 0;
    for (auto _ : state) {
        if (rounds++ % every == 0) {
            state.PauseTiming();
            between(small, rounds);
            between(large, rounds);
            state.ResumeTiming();
        }
        const bool smallFirst = rounds % 2 == 0;
        PagedScreen& first = smallFirst ? small : large;
        PagedScreen& second = smallFirst ? large : small;
        const auto t0 = Clock::now();
        step(first);
        const auto t1 = Clock::now();
        step(second);
        const auto t2 = Clock::now();
        (smallFirst ? smallTime : largeTime) += t1 - t0;
        (smallFirst ? largeTime : smallTime) += t2 - t1;
    }
    state.counters["ratio"] = double(largeTime.count()) / double(std::max<Clock::rep>(smallTime.count(), 1));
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

// One page read on scroll with 1,000 or 50,000 orders already loaded: the page asked of a
// loopback server, its rows appended to the list and the model, the count, and the rows in
// view painted, at each size in a process of its own. The goal (a page costs at 50,000 loaded
// what it costs at 1,000) is judged side by side, below.
void ordersScrollPage(benchmark::State& state) {
    namespace d = bench_orders_screen_detail;
    if (!d::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const int loadedRows = static_cast<int>(state.range(0));
    vk::bench::SignedInDesk desk;
    d::PageServer pages;
    if (!pages.server.start()) {
        state.SkipWithError("no loopback port");
        return;
    }
    // The opening's own load runs first; the loaded list replaces its page.
    d::PagedScreen screen(pages.server.baseUrl(), loadedRows);
    int read = 0;
    for (auto _ : state) {
        if (read++ % 20 == 0) {
            // The list back at its size: twenty pages add 600 rows at most.
            state.PauseTiming();
            screen.reset(read);
            state.ResumeTiming();
        }
        screen.nextPage();
    }
    if (screen.screen->listView()->model()->rowCount() <= loadedRows)
        state.SkipWithError("no page was appended");
    state.counters["loaded"] = loadedRows;
}
BENCHMARK(ordersScrollPage)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same page with 1,000 and with 50,000 orders loaded, side by side: each round reads one
// page into each of two screens, the one that goes first alternating, so that whatever the
// machine does meanwhile weighs on both alike. The figure is the ratio of the two times (goal: a
// page costs at 50,000 what it costs at 1,000).
void ordersScrollPageSideBySide(benchmark::State& state) {
    namespace d = bench_orders_screen_detail;
    if (!d::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::bench::SignedInDesk desk;
    d::PageServer pages;
    if (!pages.server.start()) {
        state.SkipWithError("no loopback port");
        return;
    }
    d::PagedScreen small(pages.server.baseUrl(), 1000);
    d::PagedScreen large(pages.server.baseUrl(), 50000);
    // Twenty pages add 600 rows at most.
    d::sideBySide(
        state, small, large, 20, [](d::PagedScreen& screen) { screen.nextPage(); },
        [](d::PagedScreen& screen, int round) { screen.reset(round); });
    if (small.screen->listView()->model()->rowCount() <= 1000 ||
        large.screen->listView()->model()->rowCount() <= 50000)
        state.SkipWithError("no page was appended");
}
BENCHMARK(ordersScrollPageSideBySide)->Unit(benchmark::kMillisecond)->Repetitions(5);

// One key typed in the search with 1,000 or 50,000 orders loaded, up to the debounce's pause,
// and the rows in view painted, at each size in a process of its own. Goal, judged side by side
// below: the same at 50,000 as at 1,000 (the narrowing and the reload wait for the last key;
// what is left is the paint).
void ordersSearchKeystroke(benchmark::State& state) {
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
    orders.setState(d::loaded(static_cast<int>(state.range(0)), 1));
    QCoreApplication::processEvents();
    QLineEdit* search = screen->searchField();
    int keys = 0;
    for (auto _ : state) {
        if (keys++ % 50 == 0) {
            state.PauseTiming();
            search->clear();
            state.ResumeTiming();
        }
        search->insert(QStringLiteral("s"));
        (void)screen->listView()->viewport()->grab();
    }
}
BENCHMARK(ordersSearchKeystroke)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same key with 1,000 and with 50,000 orders loaded, side by side: each round types one key
// into each of two screens, the one that goes first alternating, so that whatever the machine
// does meanwhile weighs on both alike. The figure is the ratio of the two times.
void ordersSearchKeystrokeSideBySide(benchmark::State& state) {
    namespace d = bench_orders_screen_detail;
    if (!d::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    // Nothing answers at this address: the screens' opening loads fail at once and the loaded
    // lists replace them.
    const QString nowhere = QStringLiteral("http://127.0.0.1:9");
    d::PagedScreen small(nowhere, 1000);
    d::PagedScreen large(nowhere, 50000);
    small.reset(1);
    large.reset(1);
    d::sideBySide(
        state, small, large, 50, [](d::PagedScreen& screen) { screen.typeKey(); },
        [](d::PagedScreen& screen, int) { screen.screen->searchField()->clear(); });
}
BENCHMARK(ordersSearchKeystrokeSideBySide)->Unit(benchmark::kMillisecond)->Repetitions(5);
