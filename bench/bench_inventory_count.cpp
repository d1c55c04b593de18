#include "bench_support.h"
#include "presentation/features/inventory/utils/inventory_audit_pdf.h"
#include "presentation/features/inventory/view/inventory_physical_count.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace bench_inventory_count_detail {

// A physical count of 2,000 materials: accented names, kilos and units, some stock below zero.
const QList<vk::InventoryItem>& materiais() {
    static const QList<vk::InventoryItem> items = [] {
        static const QStringList families{QStringLiteral("Cobre"), QStringLiteral("Alumínio"),
                                          QStringLiteral("Latão"), QStringLiteral("Ferro"),
                                          QStringLiteral("Inox"),  QStringLiteral("Bateria")};
        QList<vk::InventoryItem> out;
        for (int i = 0; i < 2000; ++i) {
            vk::InventoryItem item;
            item.code = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
            item.name =
                families.at(i % families.size()) + QStringLiteral(" sucata tipo ") + QString::number(i);
            item.unit = i % 9 == 0 ? QStringLiteral("UN") : QStringLiteral("KG");
            item.quantity = (i % 11 == 0) ? -(i % 37) - 0.5 : (i * 37 % 1000) + 0.25;
            out.append(item);
        }
        return out;
    }();
    return items;
}

}  // namespace bench_inventory_count_detail

// The conference sheet of an open count of 2,000 materials, a third of them counted apart from
// the system, from the count's values to the PDF's bytes (goal: under 0.5 s in a release build).
// The company block is left out: it is a read of the server before drawing.
void inventoryCountPdf2000(benchmark::State& state) {
    namespace d = bench_inventory_count_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    QList<QPair<double, vk::InventoryItem>> contagem;
    for (int i = 0; i < d::materiais().size(); ++i) {
        const vk::InventoryItem& item = d::materiais()[i];
        contagem.append({i % 3 == 0 ? item.quantity + 1.5 : item.quantity, item});
    }
    const QDateTime at(QDate(2026, 12, 16), QTime(18, 0));
    // The font database is loaded once per process, not per document.
    benchmark::DoNotOptimize(
        vk::InventoryAuditPdfBuilder(1, QStringLiteral("aberto"), {}, {}, at, {}, {}).render({}, at).size());
    qsizetype bytes = 0;
    for (auto _ : state) {
        const vk::InventoryAuditPdfBuilder builder(
            77, QStringLiteral("aberto"), QStringLiteral("gerente"), QStringLiteral("Contagem do pátio"), at,
            std::nullopt, vk::InventoryAuditPdfBuilder::linhasFromContagem(contagem));
        const QByteArray pdf = builder.render({}, at);
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_KiB"] = double(bytes) / 1024.0;
    state.SetItemsProcessed(state.iterations() * contagem.size());
}
BENCHMARK(inventoryCountPdf2000)->Unit(benchmark::kMillisecond);

// One key typed in the "Estoque real" field of a shown count of 2,000 materials: the row's line
// (system, counted, difference and its colour) updated and the dialog painted (goal: under
// 5 ms). The keys alternate between a digit and a backspace on the first row, in view.
void inventoryCountKeystroke2000(benchmark::State& state) {
    namespace d = bench_inventory_count_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::InventoryCountDialog dialog(77, d::materiais());
    dialog.show();
    vk::bench::paintNow(dialog);
    const vk::InventoryItem& first = d::materiais().first();
    QLineEdit* field = dialog.field(first.code);
    if (!field) {
        state.SkipWithError("the count has no field for its first material");
        return;
    }
    field->setFocus();
    field->selectAll();
    bool digit = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, digit ? Qt::Key_5 : Qt::Key_Backspace, Qt::NoModifier,
                        digit ? QStringLiteral("5") : QString());
        QCoreApplication::sendEvent(field, &press);
        digit = !digit;
        vk::bench::paintNow(dialog);
    }
    if (!dialog.alterado(first) && !digit) state.SkipWithError("the keys did not reach the field");
    benchmark::DoNotOptimize(dialog.rowSubtitle(first.code).size());
}
BENCHMARK(inventoryCountKeystroke2000)->Unit(benchmark::kMillisecond);

// Opening the count of 2,000 materials: the dialog built, shown and painted once, then closed.
void inventoryCountOpen2000(benchmark::State& state) {
    namespace d = bench_inventory_count_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    for (auto _ : state) {
        vk::InventoryCountDialog dialog(77, d::materiais());
        dialog.show();
        vk::bench::paintNow(dialog);
        benchmark::DoNotOptimize(dialog.rowSubtitle(d::materiais().first().code).size());
    }
}
BENCHMARK(inventoryCountOpen2000)->Unit(benchmark::kMillisecond);
