#include "bench_peak_memory.h"
#include "infrastructure/sales/orders_page_parser.h"
#include "presentation/features/orders/controller/orders_controller.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>

#include <chrono>

namespace {

// A page as the server sends it: 1,000 orders of 5 lines each, day-first dates on half of them.
QByteArray generatedPage(int orders, int lines) {
    QByteArray out = R"({"data": [)";
    for (int i = 0; i < orders; ++i) {
        if (i) out += ',';
        out += "{\"numero_pedido\": \"" + QByteArray::number(100000 + i) +
               "\", \"nome_cliente\": \"Cliente " + QByteArray::number(i) +
               "\", \"cliente_id\": " + QByteArray::number(i % 97) +
               ", \"tipo\": \"purchase\", \"usuario\": \"maria\", \"codigo_autenticacao\": \"AB" +
               QByteArray::number(i) + "\", \"total\": \"" + QByteArray::number(i * 3.5, 'f', 2) + "\", ";
        if (i % 2)
            out += "\"data_hora\": \"05/01/2024 10:" + QByteArray::number(10 + i % 50) + "\"";
        else
            out += "\"timestamp\": \"2024-01-05T10:" + QByteArray::number(10 + i % 50) + ":00\"";
        out += ", \"items\": [";
        for (int l = 0; l < lines; ++l) {
            if (l) out += ',';
            out += "{\"id\": " + QByteArray::number(i * 10 + l) +
                   ", \"material\": \"Cobre\", \"quantity\": 12.5, \"unitPrice\": 30.25, \"material_id\": 7}";
        }
        out += "]}";
    }
    out +=
        R"(], "page": 1, "pageSize": 1000, "total": 52000, "totalValor": "1234,56", "meta": {"has_more": true}})";
    return out;
}

// The page as the finance and client screens read it (SalesOrderPagesOps::
// fetchRecentOrdersPageResult): a map per row, without the rows' item lines, which those
// screens read from the items batch. The same page with its lines, a map per line, is the
// reference beside it.
void parseOrdersPage(benchmark::State& state, vk::OrderItemLines lines) {
    const QByteArray body = generatedPage(1000, 5);
    const vk::bench::PeakMemory peak;
    for (auto _ : state) benchmark::DoNotOptimize(vk::buildOrdersPage(body, 1000, lines));
    peak.report(state);
    state.counters["body_KiB"] = double(body.size()) / 1024.0;
    state.SetItemsProcessed(state.iterations() * 1000);
}

void parseOrdersPage1000x5(benchmark::State& state) {
    parseOrdersPage(state, vk::OrderItemLines::leftOut);
}
BENCHMARK(parseOrdersPage1000x5)->Unit(benchmark::kMillisecond);

void parseOrdersPageWithLines1000x5(benchmark::State& state) {
    parseOrdersPage(state, vk::OrderItemLines::kept);
}
BENCHMARK(parseOrdersPageWithLines1000x5)->Unit(benchmark::kMillisecond);

// What the order list waits for, over the same 649 KiB page: the floor (Qt's bare decode of the
// bytes), the rows built through a map per row (the reader as it was before the in-place rows;
// kept here as the reference), the rows read in place from Qt's document (the general reader,
// which odd bodies still take) and the rows read in one pass over the bytes (what the list
// gets for a well-formed page).
QList<vk::OrderSummary> rowsViaMaps(const QByteArray& body) {
    const vk::OrdersPage page = vk::buildOrdersPage(body, 1000);
    QList<vk::OrderSummary> rows;
    rows.reserve(page.orders.size());
    for (const QVariantMap& row : page.orders) rows.append(vk::OrdersController::parseOrderRow(row));
    return rows;
}

QList<vk::OrderSummary> summariesOf(const vk::OrdersRowPage& page) {
    QList<vk::OrderSummary> rows;
    rows.reserve(page.rows.size());
    for (const vk::OrdersPageRow& row : page.rows) rows.append(vk::OrdersController::parseOrderRow(row));
    return rows;
}

QList<vk::OrderSummary> rowsViaDocument(const QByteArray& body) {
    return summariesOf(vk::readOrdersRowPageViaDocument(body, 1000));
}

QList<vk::OrderSummary> rowsInPlace(const QByteArray& body) {
    return summariesOf(vk::readOrdersRowPage(body, 1000));
}

// The page must take the one-pass reader, or the figures measure the general one.
bool readInOnePass(benchmark::State& state, const QByteArray& body) {
    if (vk::readOrdersRowPageInOnePass(body, 1000)) return true;
    state.SkipWithError("the page fell back to the general reader");
    return false;
}

void orderPageBareDecode(benchmark::State& state) {
    const QByteArray body = generatedPage(1000, 5);
    for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(orderPageBareDecode)->Unit(benchmark::kMillisecond)->Repetitions(5);

void orderListRowsViaMaps(benchmark::State& state) {
    const QByteArray body = generatedPage(1000, 5);
    const vk::bench::PeakMemory peak;
    for (auto _ : state) benchmark::DoNotOptimize(rowsViaMaps(body));
    peak.report(state);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(orderListRowsViaMaps)->Unit(benchmark::kMillisecond)->Repetitions(5);

void orderListRowsViaDocument(benchmark::State& state) {
    const QByteArray body = generatedPage(1000, 5);
    const vk::bench::PeakMemory peak;
    for (auto _ : state) benchmark::DoNotOptimize(rowsViaDocument(body));
    peak.report(state);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(orderListRowsViaDocument)->Unit(benchmark::kMillisecond)->Repetitions(5);

void orderListRowsInPlace(benchmark::State& state) {
    const QByteArray body = generatedPage(1000, 5);
    const vk::bench::PeakMemory peak;
    if (!readInOnePass(state, body)) return;
    for (auto _ : state) benchmark::DoNotOptimize(rowsInPlace(body));
    peak.report(state);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(orderListRowsInPlace)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The one-pass rows against the bare decode, timed side by side in each iteration so that a
// busy machine slows both alike; "ratio" is the figure to hold (at most 1.5).
void orderListRowsOverBareDecode(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QByteArray body = generatedPage(1000, 5);
    if (!readInOnePass(state, body)) return;
    Clock::duration decode{};
    Clock::duration parse{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(rowsInPlace(body));
        const auto t2 = Clock::now();
        decode += t1 - t0;
        parse += t2 - t1;
    }
    state.counters["ratio"] = double(parse.count()) / double(std::max<Clock::rep>(decode.count(), 1));
}
BENCHMARK(orderListRowsOverBareDecode)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

// Pages shaped as the server writes its rows: the plain row keys only (no other spellings), a
// few item lines, with the numbers as numbers or as text, pretty-printed, or with every
// non-ASCII letter escaped. The one-pass reader must take each and give the general reader's
// rows; "ratio" is its time over the bare decode of the same bytes, timed side by side.
namespace bench_orders_page_server_detail {

enum class Shape { numbers, numbersAsText, prettyPrinted, asciiEscaped };

QByteArray escapedAscii(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
        } else {
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        }
    }
    return out;
}

QByteArray serverShapedPage(int orders, Shape shape) {
    const bool pretty = shape == Shape::prettyPrinted;
    const bool asText = shape == Shape::numbersAsText;
    const QByteArray nl = pretty ? "\n" : "";
    const QByteArray in1 = pretty ? "    " : "";
    const QByteArray in2 = pretty ? "        " : "";
    const QByteArray in3 = pretty ? "            " : "";
    const QByteArray colon = pretty ? ": " : ":";
    const QByteArray comma = QByteArray(",") + nl;
    // Each returns a QByteArray: a string builder would keep references to its temporaries.
    auto text = [&](const QString& s) -> QByteArray {
        return '"' + (shape == Shape::asciiEscaped ? escapedAscii(s) : s.toUtf8()) + '"';
    };
    auto number = [&](const QByteArray& n) -> QByteArray { return asText ? QByteArray('"' + n + '"') : n; };
    auto member = [&](const QByteArray& indent, const char* key, const QByteArray& value) -> QByteArray {
        return indent + '"' + key + '"' + colon + value;
    };
    QByteArray out = "{" + nl + in1 + "\"data\"" + colon + "[" + nl;
    for (int i = 0; i < orders; ++i) {
        if (i) out += comma;
        QList<QByteArray> m;
        m << member(in2, "orderNumber", text(QString::number(200000 + i)))
          << member(in2, "clientName", text(QStringLiteral("Reciclagem São João Conceição %1").arg(i % 211)))
          << member(in2, "clienteId", number(QByteArray::number(i % 211 + 1)))
          << member(in2, "usuario", text(QStringLiteral("joão.balança")))
          << member(in2, "type", text(i % 3 ? QStringLiteral("purchase") : QStringLiteral("sale")))
          << member(in2, "authenticationCode", text(QStringLiteral("AC%1").arg(i * 7919 % 100000)))
          << member(in2, "total", number(QByteArray::number(15.75 + i * 3.5, 'f', 2)))
          << member(in2, "timestamp",
                    text(QStringLiteral("2026-03-%1T%2:%3:00.000")
                             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                             .arg(7 + i % 11, 2, 10, QLatin1Char('0'))
                             .arg(i % 60, 2, 10, QLatin1Char('0'))));
        // A few lines: most orders carry one or two, some none.
        QByteArray items = "[";
        const int lines = i % 4 == 3 ? 0 : 1 + i % 2;
        for (int l = 0; l < lines; ++l) {
            if (l) items += ",";
            items += nl + in3 + "{" + "\"material\"" + colon + text(QStringLiteral("Alumínio latinha")) +
                     "," + "\"quantity\"" + colon + number("12.5") + "," + "\"unitPrice\"" + colon +
                     number("7.3") + "}";
        }
        items += (lines ? QByteArray(nl + in2) : QByteArray()) + "]";
        m << member(in2, "items", items);
        out += in1 + "{" + nl;
        for (qsizetype k = 0; k < m.size(); ++k) out += (k ? comma : QByteArray()) + m[k];
        out += nl + in1 + "}";
    }
    out += nl + in1 + "]" + comma + member(in1, "page", "1") + comma + member(in1, "pageSize", "1000") +
           comma + member(in1, "total", number("52000")) + comma +
           member(in1, "totalValor", number("1234.56")) + comma +
           member(in1, "meta", "{\"has_more\"" + colon + "true}") + nl + "}";
    return out;
}

QList<vk::OrderSummary> onePassRows(const QByteArray& body) {
    return summariesOf(*vk::readOrdersRowPageInOnePass(body, 1000));
}

void serverPageOverBareDecode(benchmark::State& state, Shape shape) {
    using Clock = std::chrono::steady_clock;
    const QByteArray body = serverShapedPage(1000, shape);
    if (!readInOnePass(state, body)) return;
    const QList<vk::OrderSummary> expected = rowsViaDocument(body);
    if (onePassRows(body) != expected || expected.size() != 1000) {
        state.SkipWithError("the one-pass rows differ from the general reader's");
        return;
    }
    if (!QJsonDocument::fromJson(body).isObject()) {
        state.SkipWithError("the page is not valid JSON");
        return;
    }
    Clock::duration decode{};
    Clock::duration parse{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(rowsInPlace(body));
        const auto t2 = Clock::now();
        decode += t1 - t0;
        parse += t2 - t1;
    }
    state.counters["ratio"] = double(parse.count()) / double(std::max<Clock::rep>(decode.count(), 1));
    state.counters["body_KiB"] = double(body.size()) / 1024.0;
}

}  // namespace bench_orders_page_server_detail

void serverOrderPageOverBareDecode(benchmark::State& state, bench_orders_page_server_detail::Shape shape) {
    bench_orders_page_server_detail::serverPageOverBareDecode(state, shape);
}
BENCHMARK_CAPTURE(serverOrderPageOverBareDecode, numbers, bench_orders_page_server_detail::Shape::numbers)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(serverOrderPageOverBareDecode, numbersAsText,
                  bench_orders_page_server_detail::Shape::numbersAsText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(serverOrderPageOverBareDecode, prettyPrinted,
                  bench_orders_page_server_detail::Shape::prettyPrinted)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(serverOrderPageOverBareDecode, asciiEscaped,
                  bench_orders_page_server_detail::Shape::asciiEscaped)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
