/*
 * Times a whole export against a loopback HTTP server in the same process, which answers the
 * service's requests for item lines and attachments while the result goes to a temporary
 * directory. The invented order numbers and the item reply depend on each other, because the reply
 * is built by searching the request body for numbers of a fixed shape. The replacement clock is
 * installed before the data source is built and must be taken out before it goes out of scope. The
 * run is accepted only when all 300 purchases come back with a term.
 */
#include "bench_http_server.h"
#include "bench_support.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/fiscal_export/fiscal_termos_export_service.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

// Goal: an export of 300 purchases, every one with a signed term, written as its tree,
// manifests, indexes and zip in under 10 s, the pauses between requests taking no time.
namespace bench_fiscal_termos_export_detail {

// The program's clock with the short waits (the pause after each request) cut to nothing; the
// long ones, the requests' time limits, stay as they are.
class PausesCutClock final : public vk::Clock {
  public:
    QDateTime now() const override { return m_system.now(); }
    qint64 monotonicMs() const override { return m_system.monotonicMs(); }
    TimerId schedule(qint64 delayMs, QObject* context, std::function<void()> fn) override {
        // Waits up to and including 1,000 ms become 0: 300 ms is cut, 30,000 ms passes unchanged.
        // Both go through m_system, so the id returned is one that cancel() can hand back to it.
        return m_system.schedule(delayMs <= 1000 ? 0 : delayMs, context, std::move(fn));
    }
    void cancel(TimerId id) override { m_system.cancel(id); }

  private:
    vk::SystemClock m_system;
};

QList<vk::OrderSummary> compras(int total) {
    QList<vk::OrderSummary> out;
    const QDateTime inicio(QDate(2026, 11, 2), QTime(7, 30));
    for (int i = 0; i < total; ++i) {
        vk::OrderSummary o;
        // Five digits beginning with 5 (50000 to 50299 for 300 purchases). itensDoLote()
        // recognises order numbers by that shape, so numbers from another range would get no
        // items.
        o.orderNumber = QString::number(50000 + i);
        o.clientName = QStringLiteral("Fornecedor %1 Sucatas Ltda").arg(i % 37);
        o.total = 150.0 + i * 3.25;
        o.timestamp = inicio.addSecs(qint64(i) * 50 * 60);  // about 15 days of purchases
        out.append(o);
    }
    return out;
}

// A signed term of about 180 KB, as the signing service returns them.
QByteArray termoPdf() {
    QByteArray pdf = "%PDF-1.4\n";
    while (pdf.size() < 180 * 1024) pdf += "0123456789 termo de compra assinado digitalmente\n";
    return pdf + "%%EOF\n";
}

QByteArray itensDoLote(const QByteArray& corpo) {
    // Three lines for every order number the batch asks for.
    QByteArray out = "{";
    bool primeiro = true;
    // A quote followed by 5 opens a number; its closing quote does not match, as a comma or
    // bracket follows it. A body of ["50000","50001"] gives two keys, and one without a match
    // gives {}.
    for (qsizetype at = corpo.indexOf("\"5"); at >= 0; at = corpo.indexOf("\"5", at + 1)) {
        const QByteArray numero = corpo.mid(at + 1, 5);
        if (!primeiro) out += ',';
        primeiro = false;
        out += "\"" + numero +
               "\":[{\"material\":\"Cobre misto\",\"quantity\":42.5,\"unitPrice\":31.2},"
               "{\"material\":\"Alumínio perfil\",\"quantity\":120,\"unitPrice\":7.8},"
               "{\"material\":\"Ferro pesado\",\"quantity\":860,\"unitPrice\":0.92}]";
    }
    return out + "}";
}

}  // namespace bench_fiscal_termos_export_detail

static void fiscalExport300ComprasComTermos(benchmark::State& state) {
    namespace d = bench_fiscal_termos_export_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    // The server's handler holds this by reference, so it is declared first and outlives the
    // server.
    const QByteArray termo = d::termoPdf();
    vk::bench::LoopbackHttpServer server([&termo](const vk::bench::HttpRequest& r) {
        const QByteArray path = r.path.left(r.path.indexOf('?') < 0 ? r.path.size() : r.path.indexOf('?'));
        if (path == "/api/orders/items-batch")
            return vk::bench::HttpReply{200, "application/json", d::itensDoLote(r.body)};
        if (path.endsWith("/attachments/content")) return vk::bench::HttpReply{200, "application/pdf", termo};
        if (path.endsWith("/attachments"))
            return vk::bench::HttpReply{
                200, "application/json",
                R"({"attachments":[{"tipo":"foto","name":"balanca.jpg"},{"tipo":"termo","nome":"termo_assinado"}]})"};
        return vk::bench::HttpReply{404, "application/json", R"({"error":"nao"})"};
    });
    if (!server.start()) {
        state.SkipWithError("no loopback listener");
        return;
    }
    vk::bench::SignedInDesk desk;
    d::PausesCutClock clock;
    vk::Clock::setInstance(&clock);
    vk::SalesLocalDataSource ds(server.baseUrl());
    const QList<vk::OrderSummary> orders = d::compras(300);
    for (auto _ : state) {
        QTemporaryDir base;
        vk::FiscalTermosExportService service(ds, base.path());
        auto exportar = [&]() -> QCoro::Task<int> {
            // A failure inside the coroutine, or a result without a zip path, becomes -1, so the
            // one comparison with 300 below covers every outcome.
            try {
                const vk::FiscalTermosExportResult r =
                    co_await service.exportarComprasComTermos([](const QString&, double) {}, orders);
                co_return r.caminhoZip ? r.comTermo : -1;
            } catch (const std::exception&) {
                co_return -1;
            }
        };
        // The coroutine reads its captures from the exportar object, which therefore has to live
        // until this wait returns.
        const int comTermo = vk::bench::waitForTask(exportar());
        if (comTermo != 300) state.SkipWithError("not every purchase was exported with its term");
        benchmark::DoNotOptimize(comTermo);
    }
    // The installed clock is a local of this function; left in place, the pointer would dangle for
    // the next benchmark.
    vk::Clock::setInstance(nullptr);
}
BENCHMARK(fiscalExport300ComprasComTermos)->Unit(benchmark::kMillisecond)->Iterations(1);
