/*
 * Times three operations on price tables: listing the changes between two price maps, writing a
 * table as text to share, and rendering it as a PDF. One generated catalogue feeds them all. The
 * change list needs a real editor, so its benchmark assembles the controller and both editors with
 * prompts that answer at once, then puts the catalogue in as screen state before timing. The two
 * document benchmarks need only rows of name and purchase price.
 */
#include "bench_support.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/materials/controller/catalogue_price_editor.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/controller/materials_screen_prompts.h"
#include "presentation/features/materials/controller/price_table_editor.h"
#include "presentation/features/materials/utils/price_table_documents.h"

#include <benchmark/benchmark.h>

namespace bench_price_tables_detail {

// The screen's catalogue put in directly, as a finished load would publish it.
class LoadedMaterials : public vk::MaterialsController {
  public:
    using vk::MaterialsController::MaterialsController;
    using vk::MaterialsController::setState;
};

// Stands in for the dialogs the controller would open: a question completes at once with no answer
// and a message is dropped, so the benchmark can never wait for a user.
class QuietScreenPrompts final : public vk::MaterialsScreenPrompts {
  public:
    QCoro::Task<std::optional<QSet<QString>>> pickAssignments(QString, QList<vk::CounterpartyOption>,
                                                              QSet<QString>) override {
        co_return std::nullopt;
    }
    void showMessage(const QString&) override {}
};

// Every question about a price ends with an empty optional, so no new price comes from here.
class QuietCataloguePrompts final : public vk::CataloguePricePrompts {
  public:
    QCoro::Task<std::optional<QString>> editSalePrice(vk::MaterialItem, double, double) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<std::pair<QString, QString>>> alterPrices(vk::MaterialItem, double,
                                                                        double) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QList<vk::CataloguePriceChecks::SaleRow>>> editSalePrices(
        QList<vk::CataloguePriceChecks::SaleRow>) override {
        co_return std::nullopt;
    }
    QCoro::Task<void> showSummary(QList<vk::MaterialPriceChange>, QString) override { co_return; }
    void showMessage(const QString&) override {}
};

// Gives no table or price back, like the other two prompts.
class QuietTablePrompts final : public vk::PriceTablePrompts {
  public:
    QCoro::Task<std::optional<vk::PriceTableEditorInput>> editTable(vk::PriceTableEditorInput) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<std::pair<QString, QString>>> editTablePrice(vk::MaterialItem, QString, double,
                                                                           double) override {
        co_return std::nullopt;
    }
    // Returns without calling the SaveTable callback, so nothing is saved through it.
    QCoro::Task<void> createTable(QList<vk::MaterialItem>, SaveTable) override { co_return; }
    void showMessage(const QString&) override {}
};

// A catalogue of the given size with codes and accented names; every fifth material is known
// to the tables by its code only.
QList<vk::MaterialItem> catalogue(int count) {
    // Static, so the family names are built once and reused by later calls.
    static const QStringList families{QStringLiteral("Cobre"), QStringLiteral("Alumínio"),
                                      QStringLiteral("Latão"), QStringLiteral("Ferro"),
                                      QStringLiteral("Inox"),  QStringLiteral("Papelão")};
    QList<vk::MaterialItem> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        vk::MaterialItem m;
        // Materials 0, 5, 10 and so on keep an empty id and can be told apart only by code.
        if (i % 5 != 0) m.id = QString::number(i + 1);
        // For i = 7 the material has id 8, code M0007, the name "Alumínio tipo 7", purchase price
        // 1.07 and sale price 1.284. The running number keeps names and codes unique.
        m.code = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
        m.name = families.at(i % families.size()) + QStringLiteral(" tipo ") + QString::number(i);
        m.purchasePrice = 1 + i * 0.01;
        m.salePrice = 1.2 + i * 0.012;
        out.append(m);
    }
    return out;
}

}  // namespace bench_price_tables_detail

// The change list of a table save over 5,000 keys, every price changed, with a label per key
// from the catalogue of 5,000 materials (goal: under 10 ms).
void priceTableDiff5000(benchmark::State& state) {
    namespace d = bench_price_tables_detail;
    if (!vk::bench::ensureApplication()) {
        // SkipWithError does not leave the function, so the return is needed to keep the
        // widgetless run from going on to the loop.
        state.SkipWithError("a QApplication is needed");
        return;
    }
    // The order of these declarations matters: locals are destroyed in reverse, so the source and
    // the prompts outlive the controller and editors that are given them.
    vk::SalesLocalDataSource source(QStringLiteral("http://127.0.0.1:9"));
    d::QuietScreenPrompts screenPrompts;
    d::QuietCataloguePrompts cataloguePrompts;
    d::QuietTablePrompts tablePrompts;
    d::LoadedMaterials screen(source, screenPrompts, vk::MaterialsController::Services{});
    vk::CataloguePriceEditor catalogueEditor(source, screen, cataloguePrompts);
    vk::PriceTableEditor editor(source, screen, tablePrompts, catalogueEditor);

    vk::MaterialsScreenState loaded;
    loaded.allMaterials = d::catalogue(5000);
    loaded.visibleMaterials = loaded.allMaterials;
    // The state must be in place before the loop, because the editor takes the label of each
    // changed key from this catalogue.
    screen.setState(loaded);

    vk::OrderedMap<double> before;
    vk::OrderedMap<double> after;
    for (const vk::MaterialItem& m : loaded.allMaterials) {
        // The controller's own key function is used, so the maps are keyed as the editor expects,
        // including the materials without an id.
        const QString key = vk::MaterialsController::materialPriceKey(m);
        before.insert(key, m.purchasePrice);
        // Half a unit is added to every price, so no key is skipped as unchanged and the list has
        // its full length.
        after.insert(key, m.purchasePrice + 0.5);
    }
    // The new prices are the first argument and the old ones the second.
    for (auto _ : state) benchmark::DoNotOptimize(editor.diffPurchasePriceMap(after, before));
    // Reports keys per second; the factor must match the size of the catalogue above.
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(priceTableDiff5000)->Unit(benchmark::kMillisecond);

namespace bench_price_tables_detail {

QList<vk::price_table_documents::Row> documentRows(int count) {
    QList<vk::price_table_documents::Row> rows;
    rows.reserve(count);
    // The catalogue is a temporary that the range-for keeps alive until the loop ends; each row
    // gets its own name and price.
    for (const vk::MaterialItem& m : catalogue(count)) rows.append({m.name, m.purchasePrice});
    return rows;
}

}  // namespace bench_price_tables_detail

// The text shared for a table of 2,000 materials (goal: under 300 ms).
void priceTableShareText2000(benchmark::State& state) {
    // Building the rows stays outside the loop, so only composing the text is timed.
    const QList<vk::price_table_documents::Row> rows = bench_price_tables_detail::documentRows(2000);
    const QString title = QStringLiteral("Tabela Sucata A - dezembro de 2026");
    for (auto _ : state) benchmark::DoNotOptimize(vk::price_table_documents::shareText(title, rows));
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(priceTableShareText2000)->Unit(benchmark::kMillisecond);

// The PDF of a table of 2,000 materials (goal: under 300 ms).
void priceTablePdf2000(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QList<vk::price_table_documents::Row> rows = bench_price_tables_detail::documentRows(2000);
    const QString title = QStringLiteral("Tabela Sucata A - dezembro de 2026");
    // The font database is loaded once per process, not per document.
    benchmark::DoNotOptimize(vk::price_table_documents::pdf(title, rows.mid(0, 3)).size());
    for (auto _ : state) {
        const QByteArray pdf = vk::price_table_documents::pdf(title, rows);
        benchmark::DoNotOptimize(pdf.size());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(priceTablePdf2000)->Unit(benchmark::kMillisecond);
