#include "core/models/record_list_model.h"
#include "domain/usecases/client_fidelizacao.h"
#include "domain/usecases/client_gains.h"
#include "domain/usecases/client_order_history.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace bench_client_analytics_tabs_detail {

const QDateTime kBase(QDate(2026, 1, 1), QTime(8, 0));

// The read's limit: 5,000 converted accounts, some without dates.
QList<vk::GainsClientRow> gainsRows() {
    QList<vk::GainsClientRow> out;
    for (int i = 0; i < 5000; ++i) {
        vk::GainsClientRow r;
        r.name = QStringLiteral("Conta %1 %2")
                     .arg(i)
                     .arg(i % 7 ? QStringLiteral("Ferro Velho") : QStringLiteral("Maria"));
        r.nameLower = r.name.toLower();
        if (i % 5) r.dataCadastro = kBase.addSecs(i * 3600);
        r.primeiroPedido = kBase.addSecs(i * 4000);
        r.qtdPedidos = i % 13;
        r.valorTotal = (i * 37) % 1000 + 0.5;
        r.ultimaMovimentacao = kBase.addDays(i % 90);
        out.append(r);
    }
    return out;
}

QList<vk::FidRow> loyaltyRows() {
    static const QStringList statuses{QStringLiteral("fiel"),          QStringLiteral("Em risco"),
                                      QStringLiteral("inativo"),       QStringLiteral("observacao"),
                                      QStringLiteral("Em Observação"), QString()};
    QList<vk::FidRow> out;
    for (int i = 0; i < 5000; ++i) {
        vk::FidRow r;
        r.name = QStringLiteral("Conta %1 %2")
                     .arg(i)
                     .arg(i % 3 ? QStringLiteral("Silva") : QStringLiteral("Souza"));
        r.nameLower = r.name.toLower();
        r.status = statuses[i % statuses.size()];
        r.className = vk::client_fidelizacao::classOf(r.status);
        r.rank = vk::client_fidelizacao::rank(r.status);
        out.append(r);
    }
    return out;
}

}  // namespace bench_client_analytics_tabs_detail

// One keystroke of the gains list: search, sort by a column and hand the rows to the table.
static void BM_GainsSearchAndSortKeystroke(benchmark::State& state) {
    const QList<vk::GainsClientRow> rows = bench_client_analytics_tabs_detail::gainsRows();
    using Col = vk::RecordColumn<vk::GainsClientRow>;
    std::vector<Col> columns;
    columns.push_back(Col::text(QStringLiteral("Nome"), [](const vk::GainsClientRow& r) { return r.name; }));
    vk::RecordListModel<vk::GainsClientRow> model(std::move(columns));
    const QStringList keys{QStringLiteral("cadastro"), QStringLiteral("valor"), QStringLiteral("nome")};
    int n = 0;
    for (auto _ : state) {
        const QString search = (n % 2) ? QStringLiteral("fer") : QString();
        const QList<vk::GainsClientRow> visible =
            vk::client_gains::applySearchAndSort(rows, search, keys[n % keys.size()], n % 4 < 2);
        model.setRecords(std::vector<vk::GainsClientRow>(visible.begin(), visible.end()));
        benchmark::DoNotOptimize(model.rowCount());
        ++n;
    }
}
BENCHMARK(BM_GainsSearchAndSortKeystroke)->Unit(benchmark::kMillisecond);

// One change of the loyalty filter or search.
static void BM_LoyaltyFilterAndSort(benchmark::State& state) {
    const QList<vk::FidRow> rows = bench_client_analytics_tabs_detail::loyaltyRows();
    int n = 0;
    for (auto _ : state) {
        const auto filtro = (n % 2) ? vk::FidelizacaoFiltro::todos : vk::FidelizacaoFiltro::emRisco;
        const QList<vk::FidRow> visible =
            vk::client_fidelizacao::applyFilter(rows, filtro, (n % 3) ? QStringLiteral("silva") : QString());
        benchmark::DoNotOptimize(visible.size());
        ++n;
    }
}
BENCHMARK(BM_LoyaltyFilterAndSort)->Unit(benchmark::kMillisecond);

// The client history's figures over 10,000 orders of five lines each, as the panel builds them
// once its reads are in: half the orders purchases and half sales, each kind's orders and lines
// read once for all of its figures (material rows, profit, chart points, totals).
static void BM_ClientHistoryBuilders(benchmark::State& state) {
    QList<vk::ScoreOrder> purchases;
    QList<vk::ScoreOrder> sales;
    vk::ScoreItemsByOrder purchaseItems;
    vk::ScoreItemsByOrder saleItems;
    for (int i = 0; i < 10000; ++i) {
        const QString number = QString::number(100000 + i);
        const bool purchase = i % 2 == 0;
        (purchase ? purchases : sales)
            .append({{QStringLiteral("orderNumber"), number},
                     {QStringLiteral("total"), 100.0 + i % 50},
                     {QStringLiteral("timestamp"),
                      bench_client_analytics_tabs_detail::kBase.addSecs(-i * 3600).toString(Qt::ISODate)}});
        QList<vk::ScoreItem> lines;
        for (int j = 0; j < 5; ++j)
            lines.append({{QStringLiteral("material_id"), QString::number(j + i % 20)},
                          {QStringLiteral("material"), QStringLiteral("Material %1").arg(j + i % 20)},
                          {QStringLiteral("quantidade"), 10.0 + j},
                          {QStringLiteral("valor_unitario"), 2.5 + j}});
        (purchase ? purchaseItems : saleItems).insert(number, lines);
    }
    QList<vk::MaterialItem> materials;
    for (int m = 0; m < 30; ++m) {
        vk::MaterialItem item;
        item.id = QString::number(m);
        item.name = QStringLiteral("Material %1").arg(m);
        item.salePrice = 5.0 + m;
        item.averageCost = 2.0 + m;
        materials.append(item);
    }
    const auto reference = vk::client_history::buildCurrentMaterialReferenceData(materials);
    for (auto _ : state) {
        const auto purchase = vk::client_history::buildKindFigures(vk::ClientHistoryMode::purchase, purchases,
                                                                   purchaseItems, reference);
        const auto sale =
            vk::client_history::buildKindFigures(vk::ClientHistoryMode::sale, sales, saleItems, reference);
        benchmark::DoNotOptimize(purchase.materialRows.size() + purchase.profit.orderRows.size() +
                                 purchase.points.size() + sale.materialRows.size() +
                                 sale.profit.orderRows.size() + sale.points.size());
    }
}
BENCHMARK(BM_ClientHistoryBuilders)->Unit(benchmark::kMillisecond);
