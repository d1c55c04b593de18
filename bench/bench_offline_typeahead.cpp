/*
 * Measures two costs of entering an offline purchase: filtering the materials for each text typed,
 * and saving a draft of many lines. The first is a plain function over lists in memory. The second
 * drives the section controller against a real database in a temporary folder, with secure storage
 * kept in memory and a form that does nothing, so no widget takes part. There the catalogue is
 * stored and reloaded before lines are submitted.
 */
#include "bench_support.h"
#include "offline/storage/offline_database.h"
#include "platform/secure_storage.h"
#include "presentation/features/offline/controller/offline_purchase_form_handle.h"
#include "presentation/features/offline/controller/offline_purchase_section_controller.h"
#include "presentation/features/offline/utils/offline_material_matching.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// Goals: the material matching rule over 3,000 materials under 5 ms per keystroke; the draft of
// a 200-line offline purchase saved under 10 ms.
namespace bench_offline_typeahead_detail {

QList<vk::OfflineMaterialRow> catalogue() {
    QList<vk::OfflineMaterialRow> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.append(vk::OfflineMaterialRow{i, QStringLiteral("M%1").arg(i),
                                           QStringLiteral("Material %1 alumínio latão").arg(i),
                                           QStringLiteral("KG"), 1.5 + i / 100.0, 2.0 + i / 100.0});
    return rows;
}

// What the field holds after each key of an operator typing a name, then a code.
QStringList keystrokes() {
    QStringList texts;
    // Prefixes start at one character, so an empty field is not measured. The two words give 11
    // and 3 texts, 14 in all.
    for (const QString& word : {QStringLiteral("alumínio 29"), QStringLiteral("M17")})
        for (int n = 1; n <= word.size(); ++n) texts << word.left(n);
    return texts;
}

void BM_OfflineTypeaheadKeystroke(benchmark::State& state) {
    const QList<vk::OfflineMaterialRow> materials = catalogue();
    const QStringList texts = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        const QList<vk::OfflineMaterialRow> shown = vk::filterOfflineMaterials(materials, texts[next]);
        benchmark::DoNotOptimize(shown.size());
        // Wraps around the 14 texts, so the time per iteration is a mean over the typing sequence,
        // not the cost of one given text.
        next = (next + 1) % texts.size();
    }
}
BENCHMARK(BM_OfflineTypeaheadKeystroke)->Unit(benchmark::kMillisecond);

// Takes the place of the form's widgets: its commands do nothing, its price is 0 and it resolves
// no material. The benchmark passes material, quantity and price straight to handleSubmit instead.
struct QuietForm : vk::OfflinePurchaseFormHandle {
    void clearForm() override {}
    void focusMaterialField() override {}
    double currentUnitPriceValue() const override { return 0; }
    std::optional<vk::OfflineMaterialRow> resolveMaterial() const override { return std::nullopt; }
    void refreshUnitPriceFromTable() override {}
    void populateForEdit(const QString&, const vk::OfflineMaterialRow&, double, double) override {}
};

// The section is held by reference, so it must outlive the task; the benchmark waits for each task
// before going on.
QCoro::Task<bool> persisted(vk::OfflinePurchaseSectionController& section) {
    co_await section.persistDraft();
    co_return true;
}

QCoro::Task<bool> reloaded(vk::OfflinePurchaseSectionController& section) {
    co_await section.reload();
    co_return true;
}

// The value read is discarded. The call exists to be waited for, which gives work already handed
// to the database's thread time to finish.
QCoro::Task<bool> settled(vk::OfflineDatabase& store) {
    (void)co_await store.getMeta(QStringLiteral("bench"));
    co_return true;
}

QCoro::Task<bool> seeded(vk::OfflineDatabase& store, QList<vk::OfflineMaterialRow> materials,
                         QList<vk::OfflineSupplierRow> suppliers) {
    co_await store.replaceCatalog(std::move(materials), std::move(suppliers));
    co_return true;
}

void BM_OfflinePersistDraft200Lines(benchmark::State& state) {
    vk::bench::ensureApplication();
    QTemporaryDir dir;
    vk::InMemorySecureStorage secure;
    // The instance is process-wide but points to a local, so it has to be reset before `secure`
    // goes out of scope. The inner block makes the section and the database go first, while the
    // storage is still installed.
    vk::SecureStorage::setInstance(&secure);
    {
        vk::OfflineDatabase store(dir.filePath(QStringLiteral("offline.db")));
        // The same 200 materials are stored and then submitted, so each draft line refers to a
        // material in the catalogue.
        QList<vk::OfflineMaterialRow> materials = catalogue().mid(0, 200);
        vk::OfflineSupplierRow supplier;
        supplier.id = 7;
        supplier.name = QStringLiteral("Silva");
        vk::bench::waitForTask(seeded(store, materials, QList<vk::OfflineSupplierRow>{supplier}));
        QuietForm form;
        vk::OfflinePurchaseSectionController::Ui ui;
        ui.showMessage = [](const QString&) {};
        vk::OfflinePurchaseSectionController section(
            vk::OfflinePurchaseSectionController::Deps{&store, nullptr, std::nullopt}, ui);
        section.setForm(&form);
        vk::bench::waitForTask(reloaded(section));
        for (const vk::OfflineMaterialRow& m : materials)
            section.handleSubmit(m, 12.345, m.purchasePrice, std::nullopt);
        // handleSubmit is not awaited, so this wait keeps work it may have started out of the
        // first timed save.
        vk::bench::waitForTask(settled(store));
        for (auto _ : state) vk::bench::waitForTask(persisted(section));
        // Waits again before the section and the database are destroyed.
        vk::bench::waitForTask(settled(store));
    }
    vk::SecureStorage::setInstance(nullptr);
}
BENCHMARK(BM_OfflinePersistDraft200Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench_offline_typeahead_detail
