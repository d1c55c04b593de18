/*
 * Runs the price dialogs as coroutines: take the starting prices, wait for the typed text, save,
 * refresh the screen, then summarise old against new. A cancelled dialog ends its flow before
 * anything is written, and a refused save of a single material ends it with a message and no
 * refresh. The starting prices are kept in locals across the waits, because the refresh replaces
 * what the screen holds. The data source, screen and prompts are held by reference and must
 * outlive the editor and its running tasks.
 */
#include "presentation/features/materials/controller/catalogue_price_editor.h"
#include "core/async/owned_task.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/materials/controller/materials_controller.h"

#include <QPointer>

#include <algorithm>

namespace vk {

CataloguePriceEditor::CataloguePriceEditor(SalesLocalDataSource& dataSource, MaterialsController& screen,
                                           CataloguePricePrompts& prompts, QObject* parent)
    : QObject(parent), m_dataSource(dataSource), m_screen(screen), m_prompts(prompts) {}

OwnedTask<void> CataloguePriceEditor::reloadTables() {
    MaterialsController& screen = m_screen;
    // The screen can be destroyed while the tables load. The pointer then turns null and the price
    // map is not applied to a dead object.
    const QPointer<MaterialsController> alive(&screen);
    co_await screen.loadPriceTables();
    if (alive) screen.applyActivePriceMap();
}

OwnedTask<void> CataloguePriceEditor::editDatabasePrice(MaterialItem material) {
    // The starting prices, the save and the summary label all use the item the screen resolves,
    // not the copy the caller passed in.
    const MaterialItem latest = m_screen.resolveMaterialItem(material);
    const double reference = m_screen.purchasePriceFor(latest);
    const double current = latest.salePrice;
    CataloguePricePrompts& prompts = m_prompts;
    const std::optional<QString> typed = co_await prompts.editSalePrice(latest, reference, current);
    if (!typed) co_return;
    const double value = MaterialPriceRules::readOr(*typed, current);
    SalesLocalDataSource& ds = m_dataSource;
    // The empty last argument is the purchase price: this dialog offers the sale price alone.
    const bool ok = co_await ds.updateMaterialPrice(latest.code, latest.id, latest.name, value, std::nullopt);
    if (!ok) {
        m_prompts.showMessage(QStringLiteral("Não foi possível atualizar o preço."));
        co_return;
    }
    m_screen.patchLocalMaterialPrices(latest, std::nullopt, true, value);
    co_await m_screen.reloadMaterialsFromServer();
    co_await reloadTables();
    m_screen.reloadDesk();
    // The old value was read before the dialog opened, so the summary can still show it after the
    // patch and reload.
    const QList<MaterialPriceChange> changes{
        MaterialPriceChange{MaterialPriceChange::labelFor(latest), QStringLiteral("Venda"), current, value}};
    co_await showPriceChangesSummary(changes, QStringLiteral("Preço atualizado"));
}

OwnedTask<void> CataloguePriceEditor::showAlterPricesDialog(MaterialItem material) {
    const MaterialItem latest = m_screen.resolveMaterialItem(material);
    const double startPurchase = m_screen.purchasePriceFor(latest);
    const double startSale = latest.salePrice;
    CataloguePricePrompts& prompts = m_prompts;
    const auto typed = co_await prompts.alterPrices(latest, startPurchase, startSale);
    if (!typed) co_return;
    const double purchase = MaterialPriceRules::readOr(typed->first, startPurchase);
    const double sale = MaterialPriceRules::readOr(typed->second, startSale);
    // Checked on the parsed numbers before the server is called, so a rejected pair changes
    // nothing on either side.
    if (MaterialPriceRules::purchaseExceedsSale(purchase, sale)) {
        m_prompts.showMessage(CataloguePriceChecks::purchaseAboveSale());
        co_return;
    }
    SalesLocalDataSource& ds = m_dataSource;
    // Sale comes before purchase here, while patchLocalMaterialPrices takes purchase first. Both
    // are plain numbers, so swapping them would compile without complaint.
    const bool ok = co_await ds.updateMaterialPrice(latest.code, latest.id, latest.name, sale, purchase);
    if (!ok) {
        m_prompts.showMessage(QStringLiteral("Falha ao atualizar preços."));
        co_return;
    }
    m_screen.patchLocalMaterialPrices(latest, purchase, true, sale);
    co_await m_screen.reloadMaterialsFromServer();
    co_await reloadTables();
    // The list shows the saved values even when the reload brought older ones.
    m_screen.patchLocalMaterialPrices(latest, purchase, true, sale);
    // Prices left as they were are not listed: purchase 5 to 5 with sale 8 to 9 gives one "Venda"
    // row. When neither changed, the list stays empty and showPriceChangesSummary shows its
    // message instead.
    QList<MaterialPriceChange> changes;
    const QString label = MaterialPriceChange::labelFor(latest);
    if (MaterialPriceRules::changed(startPurchase, purchase))
        changes.append({label, QStringLiteral("Compra"), startPurchase, purchase});
    if (MaterialPriceRules::changed(startSale, sale))
        changes.append({label, QStringLiteral("Venda"), startSale, sale});
    co_await showPriceChangesSummary(changes, QStringLiteral("Preços atualizados"));
}

QList<CataloguePriceChecks::SaleRow> CataloguePriceEditor::bulkRows() const {
    const MaterialsScreenState& s = m_screen.state();
    // This is a separate list, so sorting it does not reorder the one on the screen. When no
    // material is visible, the whole catalogue is used.
    QList<MaterialItem> materials = s.visibleMaterials.isEmpty() ? s.allMaterials : s.visibleMaterials;
    // A stable sort keeps materials whose names differ only in case, or not at all, in their
    // existing order.
    std::stable_sort(materials.begin(), materials.end(), [](const MaterialItem& a, const MaterialItem& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    QList<CataloguePriceChecks::SaleRow> rows;
    rows.reserve(materials.size());
    for (const MaterialItem& m : materials)
        rows.append({m, m_screen.purchasePriceFor(m), CataloguePriceChecks::bulkFieldText(m.salePrice)});
    return rows;
}

OwnedTask<void> CataloguePriceEditor::openEditSaleFromMaterials() {
    const QList<CataloguePriceChecks::SaleRow> rows = bulkRows();
    if (rows.isEmpty()) {
        m_prompts.showMessage(QStringLiteral("Nenhum material disponível para editar venda."));
        co_return;
    }
    CataloguePricePrompts& prompts = m_prompts;
    const auto edited = co_await prompts.editSalePrices(rows);
    if (!edited) co_return;
    QList<MaterialPriceChange> successes;
    // Counts attempted saves, so it equals successes plus failures. With 5 rows, 3 of them edited
    // and 1 refused, it is 3, with 2 successes and 1 failure.
    int changed = 0;
    int failures = 0;
    SalesLocalDataSource& ds = m_dataSource;
    // Each save is awaited before the next starts, and a refusal is counted without stopping the
    // loop, so later rows still get their turn.
    for (const CataloguePriceChecks::SaleRow& row : *edited) {
        if (!row.changed()) continue;
        ++changed;
        const double value = row.value();
        const MaterialItem& m = row.material;
        const bool ok = co_await ds.updateMaterialPrice(m.code, m.id, m.name, value, std::nullopt);
        if (ok)
            successes.append({MaterialPriceChange::labelFor(m), QStringLiteral("Venda"), m.salePrice, value});
        else
            ++failures;
    }
    // Tests the attempts rather than the successes: if every save was refused, the user must hear
    // of the failures, not that nothing was edited.
    if (changed == 0) {
        m_prompts.showMessage(QStringLiteral("Nenhum preço de venda foi alterado."));
        co_return;
    }
    // Without an accepted save the server's prices are what they were, so there is nothing to
    // fetch.
    if (!successes.isEmpty()) {
        co_await m_screen.reloadMaterialsFromServer();
    }
    // A mixed result shows the counts first and then lists the accepted prices; when all were
    // refused, the message stands alone.
    if (failures > 0) {
        m_prompts.showMessage(
            MaterialPriceRules::partialMessage(static_cast<int>(successes.size()), failures));
        if (!successes.isEmpty())
            co_await showPriceChangesSummary(successes, QStringLiteral("Preços atualizados (parcial)"));
        co_return;
    }
    co_await showPriceChangesSummary(successes, QStringLiteral("Preços de venda atualizados"));
}

// The list and title are taken by value so that the coroutine owns them while the dialog is open,
// even if the caller's copies are gone.
OwnedTask<void> CataloguePriceEditor::showPriceChangesSummary(QList<MaterialPriceChange> changes,
                                                              QString title) {
    if (changes.isEmpty()) {
        m_prompts.showMessage(QStringLiteral("Nenhum preço foi alterado."));
        co_return;
    }
    CataloguePricePrompts& prompts = m_prompts;
    co_await prompts.showSummary(changes, title);
}

}  // namespace vk
