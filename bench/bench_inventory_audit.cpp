/*
 * Times the inventory audit's list functions on generated data, with no window or application
 * object. Both data sets are built on first use and then shared by reference, so repeated passes
 * read the same values. One benchmark searches and sorts materials; the other filters movements by
 * date and then sums the filtered list once per kind, as two dependent steps. The values follow
 * from the index alone, which keeps the share of each case fixed between runs.
 */
#include "presentation/features/inventory/data/inventory_audit.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace bench_inventory_audit_detail {

using namespace vk;

// A yard audit of 2,000 materials: accented names, a fifth with negative stock.
const QList<InventoryAuditItem>& audit() {
    static const QList<InventoryAuditItem> items = [] {
        static const QStringList families{QStringLiteral("Cobre"), QStringLiteral("Alumínio"),
                                          QStringLiteral("Latão"), QStringLiteral("Ferro"),
                                          QStringLiteral("Inox"),  QStringLiteral("Bateria")};
        QList<InventoryAuditItem> out;
        for (int i = 0; i < 2000; ++i) {
            InventoryAuditItem item;
            item.materialId = i + 1;
            item.codigo = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
            item.material = families.at(i % families.size()) + QStringLiteral(" tipo ") + QString::number(i);
            // Every fifth material is below zero, and the -0.5 keeps it so even when i % 37 is 0:
            // i = 0 gives -0.5 and i = 40 gives -3.5. The others are positive, such as 259.25 for
            // i = 7.
            item.estoqueAtual = (i % 5 == 0) ? -(i % 37) - 0.5 : (i * 37 % 1000) + 0.25;
            // The steps of 3 and 4 mix the cases: i = 4 has both purchases and an outgoing
            // adjustment, i = 3 has neither.
            item.totalCompras = i % 3 ? 10.0 : 0.0;
            item.totalAjusteSaida = i % 4 ? 0.0 : -2.0;
            out.append(item);
        }
        return out;
    }();
    return items;
}

// 1,500 movements of one material over a month, of every kind, some undated.
const QList<InventoryAuditMovement>& movements() {
    static const QList<InventoryAuditMovement> list = [] {
        // Origins and types are paired by position, both with six entries. Adding to just one list
        // would shift the pairs and change which combinations are measured.
        static const QStringList origins{QStringLiteral("pedido_compra"), QStringLiteral("venda"),
                                         QStringLiteral("ajuste_manual"), QStringLiteral("Inventário geral"),
                                         QStringLiteral("transferencia"), QString()};
        static const QStringList types{QStringLiteral("entrada"),      QStringLiteral("saida_venda"),
                                       QStringLiteral("entrada"),      QStringLiteral("saida"),
                                       QStringLiteral("saída_manual"), QStringLiteral("entrada")};
        QList<InventoryAuditMovement> out;
        const QDateTime start(QDate(2025, 3, 1), QTime(7, 0));
        for (int i = 0; i < 1500; ++i) {
            InventoryAuditMovement m;
            m.origem = origins.at(i % origins.size());
            m.tipo = types.at(i % types.size());
            // The half keeps quantities away from zero. The sign follows the parity of i, not the
            // type: at i = 4 a "saída_manual" is +4.5, and at i = 5 an "entrada" is -5.5.
            m.quantidade = (i % 2 ? -1.0 : 1.0) * (i % 17 + 0.5);
            // Thirty of the 1,500 keep the default date. The rest are 1,700 seconds apart, so the
            // last falls about 29.5 days after the start.
            if (i % 50 != 0) m.data = start.addSecs(i * 1700);
            out.append(m);
        }
        return out;
    }();
    return list;
}

// Goal: under 5 ms for a search and the negative sort over 2,000 items.
void displayedItemsWithSearchAndNegativeSort(benchmark::State& state) {
    // The text "tipo 1" occurs in 1,111 of the 2,000 names (1, 10 to 19, 100 to 199, 1000 to
    // 1999), and 222 of those have negative stock, leaving the sort plenty to order.
    for (auto _ : state)
        benchmark::DoNotOptimize(inventory_audit::displayedItems(audit(), QStringLiteral("tipo 1"),
                                                                 AuditMovementKind::todos,
                                                                 InventoryAuditSortOrder::negativeStock));
}
BENCHMARK(displayedItemsWithSearchAndNegativeSort)->Unit(benchmark::kMicrosecond);

// Goal: under 5 ms for the filtered list and the five sums over 1,500 movements.
void filteredAndFiveSums(benchmark::State& state) {
    // The bounds lie inside the generated month, so dated movements fall before, within and after
    // them.
    const std::optional<QDateTime> from = QDateTime(QDate(2025, 3, 3), QTime(0, 0));
    const std::optional<QDateTime> to = QDateTime(QDate(2025, 3, 25), QTime(23, 59, 59));
    for (auto _ : state) {
        const QList<InventoryAuditMovement> shown =
            inventory_audit::filtered(movements(), AuditMovementKind::todos, from, to);
        double total = 0;
        for (AuditMovementKind kind :
             {AuditMovementKind::compra, AuditMovementKind::venda, AuditMovementKind::ajusteEntrada,
              AuditMovementKind::ajusteSaida, AuditMovementKind::outro})
            total += inventory_audit::sumByKind(shown, kind);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(filteredAndFiveSums)->Unit(benchmark::kMicrosecond);

}  // namespace bench_inventory_audit_detail
