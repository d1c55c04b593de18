/*
 * Edits, creates and saves purchase price tables for the materials screen. The first half holds
 * stateless rules that turn materials and typed text into rows, prices, error sentences and tints;
 * the editor methods after them await the prompts, apply those rules, send the result to the data
 * source and push it into the screen's state. A table flagged as the catalogue is saved material
 * by material, while other tables go through savePriceTable, which replaces the table whole. That
 * save gives no value when it failed and an empty list when it succeeded with nothing to report,
 * and callers depend on the difference.
 */
#include "presentation/features/materials/controller/price_table_editor.h"
#include "core/async/guarded_spawn.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/theme/app_theme.h"
#include "domain/entities/price_tables.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/materials/controller/catalogue_price_editor.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "utils/price_table_color_preferences.h"

#include <QDebug>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace vk {

namespace price_table_editor_detail {

const QString kSaveFailed = QStringLiteral("Não foi possível salvar a tabela de preços.");

QString quoted(const QString& name) {
    return QStringLiteral("Tabela \"") + name + QStringLiteral("\"");
}

// A key names the first material of the catalogue whose id or code, trimmed, equals it.
// Built once per change list so that a save of thousands of keys does not scan the whole
// catalogue once per key.
QHash<QString, const MaterialItem*> labelIndex(const QList<MaterialItem>& materials) {
    // The values point into the list passed in, so the index is valid only while that list lives
    // unmodified. It must not be kept across a co_await.
    QHash<QString, const MaterialItem*> index;
    index.reserve(materials.size() * 2);
    for (const MaterialItem& m : materials) {
        // The first entry for a key wins, across ids and codes alike: if an early material has
        // code "7" and a later one has id "7", the key "7" names the early one.
        for (const QString& k : {m.id.trimmed(), m.code.trimmed()})
            if (!index.contains(k)) index.insert(k, &m);
    }
    return index;
}

QString labelOf(const MaterialItem& m) {
    const QString code = m.code.trimmed();
    return code.isEmpty() ? m.name : m.name + QStringLiteral(" (") + code + QStringLiteral(")");
}

// A key that matches no material is shown as its own trimmed text, so a price whose material has
// left the catalogue still appears in the change list.
QString labelFor(const QHash<QString, const MaterialItem*>& index, const QString& key) {
    const QString k = key.trimmed();
    const MaterialItem* m = index.value(k, nullptr);
    return m ? labelOf(*m) : k;
}

}  // namespace price_table_editor_detail

// --- Rules ------------------------------------------------------------------------------------------

const QList<QColor>& PriceTableChecks::palette() {
    // The first swatch is fully transparent and stands for "no colour": isUsable refuses it, so
    // usableOrNone turns it into no value before a save.
    static const QList<QColor> swatches{
        QColor::fromRgba(0x00000000), QColor::fromRgba(0xFFF44336), QColor::fromRgba(0xFFFFCDD2),
        QColor::fromRgba(0xFF4CAF50), QColor::fromRgba(0xFFC8E6C9), QColor::fromRgba(0xFF2196F3),
        QColor::fromRgba(0xFFBBDEFB), QColor::fromRgba(0xFFFFEB3B), QColor::fromRgba(0xFFFFF9C4),
        QColor::fromRgba(0xFFFF9800), QColor::fromRgba(0xFFFFCC80), QColor::fromRgba(0xFF9C27B0),
        QColor::fromRgba(0xFFE1BEE7), QColor::fromRgba(0xFF9E9E9E), QColor::fromRgba(0xFFE0E0E0),
        QColor::fromRgba(0xFF009688), QColor::fromRgba(0xFFB2DFDB), QColor::fromRgba(0xFFE91E63),
        QColor::fromRgba(0xFFF8BBD0), QColor::fromRgba(0xFFBCAAA4),
    };
    return swatches;
}

// On the 0 to 255 alpha scale the limit falls between 5 (about 0.0196, refused) and 6 (about
// 0.0235, accepted).
bool PriceTableChecks::isUsable(const std::optional<QColor>& color) {
    return color && color->isValid() && color->alphaF() > 0.02;
}

std::optional<QColor> PriceTableChecks::usableOrNone(const std::optional<QColor>& color) {
    return isUsable(color) ? color : std::nullopt;
}

// Two absent colours are equal, and one absent against one present is a change. Two present
// colours are compared with their alpha included.
bool PriceTableChecks::colorChanged(const std::optional<QColor>& before, const std::optional<QColor>& after) {
    if (!before || !after) return before.has_value() != after.has_value();
    return before->rgba() != after->rgba();
}

// Derives every shade from one hue and saturation by moving only the lightness. The steps run in
// order: the name line is darkened against the finished background, and the border may then borrow
// the name line.
PriceTableTint PriceTableChecks::tintFor(const std::optional<QColor>& tableColor,
                                         const QColor& themePrimary) {
    const QColor base = isUsable(tableColor) ? tableColor->toRgb() : themePrimary.toRgb();
    const QColor hsl = base.toHsl();
    // Qt reports a hue of -1 for greys, which is no valid input for fromHslF. Zero serves instead,
    // since hue has no effect without saturation.
    const double h = hsl.hslHueF() < 0 ? 0.0 : hsl.hslHueF();
    const double s = hsl.hslSaturationF();
    const double l = hsl.lightnessF();
    const auto at = [h, s](double lightness, double low, double high) {
        return QColor::fromHslF(static_cast<float>(h), static_cast<float>(s),
                                static_cast<float>(std::clamp(lightness, low, high)))
            .toRgb();
    };
    PriceTableTint tint;
    tint.base = base;
    // With a base lightness of 0.5 the three shades land at 0.92, 0.30 and 0.15. The clamps take
    // over at the extremes: a base of 0.9 would give a background of 1.32 and is held at 0.96.
    tint.background = at(l + 0.42, 0.88, 0.96);
    tint.border = at(l - 0.2, 0.15, 0.45);
    tint.nameLine = at(l - 0.35, 0.08, 0.32);
    // A bright hue (yellow) keeps too much light at that lightness to be read on the pale
    // background: it goes darker, same hue, until it reads.
    const auto contrast = [](const QColor& a, const QColor& b) {
        const double la = AppTheme::relativeLuminance(a);
        const double lb = AppTheme::relativeLuminance(b);
        // This is the WCAG contrast ratio, from 1 for equal colours to 21 for black on white.
        // Taking max and min makes the order of the arguments irrelevant.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    // The counter and the colour step down together by 0.03, with the earlier 0.08 floor lifted to
    // 0. Starting at 0.32 at most, the loop ends after about ten steps even if 4.5 is never
    // reached.
    for (double lightness = tint.nameLine.toHsl().lightnessF();
         lightness > 0.02 && contrast(tint.nameLine, tint.background) < 4.5; lightness -= 0.03)
        tint.nameLine = at(lightness - 0.03, 0.0, 1.0);
    // This has to follow the loop, because the border falls back on the name line as already
    // darkened. A border needs a ratio of only 3, against 4.5 for text.
    tint.border = contrast(tint.border, tint.background) < 3.0 ? tint.nameLine : tint.border;
    const QColor dark = QColor::fromRgba(0xFF121212);
    tint.text = AppTheme::relativeLuminance(tint.background) > 0.45 ? dark : QColor(Qt::white);
    // Judged on the base itself and not on the pale background, so the two text colours can
    // differ: a black base gets white here while tint.text stays dark.
    tint.onBase = AppTheme::relativeLuminance(base) > 0.45 ? dark : QColor(Qt::white);
    return tint;
}

// An untouched row gives back its exact start price instead of reading its field text again, so
// opening and saving a table cannot alter a price the user left alone.
double PriceTableChecks::rowValue(const PriceTableRow& row) {
    if (!row.touched()) return row.startPrice;
    return MaterialPriceRules::readOr(row.text, row.material.purchasePrice);
}

bool PriceTableChecks::rowChanged(const PriceTableRow& row) {
    if (!row.touched()) return false;
    const double value =
        row.text.trimmed().isEmpty() ? 0.0 : MaterialPriceRules::readOr(row.text, row.startPrice);
    return MaterialPriceRules::changed(row.startPrice, value);
}

bool PriceTableChecks::editorHasChanges(const PriceTableEditorInput& input) {
    if (colorChanged(input.initialColor, input.selectedColor)) return true;
    return std::any_of(input.rows.cbegin(), input.rows.cend(), &PriceTableChecks::rowChanged);
}

// Untouched rows are included with their start price, so this is a full price list and not a list
// of edits. Saving it also writes prices for materials the table did not hold before.
OrderedMap<double> PriceTableChecks::rowPrices(const QList<PriceTableRow>& rows) {
    OrderedMap<double> prices;
    for (const PriceTableRow& row : rows) prices.insert(row.key, rowValue(row));
    return prices;
}

PriceTableEditResult PriceTableChecks::editorResult(const PriceTableEditorInput& input) {
    return PriceTableEditResult{rowPrices(input.rows), usableOrNone(input.selectedColor)};
}

// Applies to the catalogue table only. Untouched rows are skipped, so a purchase price that was
// already above the sale price does not block other edits. The first offending row in list order
// supplies the sentence.
std::optional<QString> PriceTableChecks::catalogueEditorError(const PriceTableEditorInput& input) {
    if (!input.catalogue) return std::nullopt;
    for (const PriceTableRow& row : input.rows) {
        if (!row.touched()) continue;
        if (MaterialPriceRules::purchaseExceedsSale(rowValue(row), row.material.salePrice))
            return QStringLiteral("Compra de ") + row.material.code +
                   QStringLiteral(" não pode ser maior que a venda.");
    }
    return std::nullopt;
}

QString PriceTableChecks::tablePriceAboveSale() {
    return QStringLiteral(
        "A compra desta tabela não pode ser maior que a venda do catálogo. Ajuste a venda no catálogo "
        "antes, ou reduza a compra.");
}

std::optional<QString> PriceTableChecks::tablePriceError(const QString& text, double currentPrice,
                                                         double salePrice) {
    if (MaterialPriceRules::purchaseExceedsSale(MaterialPriceRules::readOr(text, currentPrice), salePrice))
        return tablePriceAboveSale();
    return std::nullopt;
}

bool PriceTableChecks::tablePriceHasChanges(const QString& text, double currentPrice) {
    return MaterialPriceRules::changed(currentPrice, MaterialPriceRules::readOr(text, currentPrice));
}

// The default name is refused because it denotes the catalogue's own prices, which are saved by
// another route. The name is trimmed first, so surrounding spaces do not get it past the check.
std::optional<QString> PriceTableChecks::newTableNameError(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Informe um nome para a tabela.");
    if (isTabelaPrecoPadrao(trimmed))
        return QStringLiteral("Escolha outro nome: Padrão é a tabela do catálogo.");
    return std::nullopt;
}

bool PriceTableChecks::newTableHasChanges(const QString& name, const std::optional<QColor>& color,
                                          const QList<PriceTableRow>& rows) {
    if (!name.trimmed().isEmpty() || color) return true;
    return std::any_of(rows.cbegin(), rows.cend(), &PriceTableChecks::rowChanged);
}

// The rows start from the catalogue's purchase prices, with the same text as both start text and
// current text, so a fresh form counts as unchanged.
QList<PriceTableRow> PriceTableChecks::newTableRows(const QList<MaterialItem>& materials) {
    QList<MaterialItem> sorted = materials;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MaterialItem& a, const MaterialItem& b) { return a.name < b.name; });
    QList<PriceTableRow> rows;
    rows.reserve(sorted.size());
    for (const MaterialItem& m : sorted) {
        const QString text = MaterialPriceRules::fieldText(m.purchasePrice);
        rows.append(PriceTableRow{m, MaterialsController::materialPriceKey(m), m.purchasePrice, text, text});
    }
    return rows;
}

// Keys are trimmed here and again in savePriceTable, so that both sides of a merge or comparison
// use the same form. Items with a blank key are dropped.
OrderedMap<double> PriceTableChecks::pricesFromItems(const QList<PriceTableItem>& items) {
    OrderedMap<double> prices;
    for (const PriceTableItem& item : items) {
        const QString key = item.key().trimmed();
        if (!key.isEmpty()) prices.insert(key, item.purchasePrice);
    }
    return prices;
}

// --- Editor -----------------------------------------------------------------------------------------

PriceTableEditor::PriceTableEditor(SalesLocalDataSource& dataSource, MaterialsController& screen,
                                   PriceTablePrompts& prompts, CataloguePriceEditor& catalogue,
                                   QObject* parent)
    : QObject(parent),
      m_dataSource(dataSource),
      m_screen(screen),
      m_prompts(prompts),
      m_catalogue(catalogue) {}

// Gives one row for each catalogue material, including those the table has no price for.
QList<PriceTableRow> PriceTableEditor::editorRows(const OrderedMap<double>& prices) const {
    QList<MaterialItem> sorted = m_screen.state().allMaterials;
    // Comparing in lower case puts "areia" before "Zinco", which a plain comparison would reverse.
    // The stable sort keeps catalogue order among equal names.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MaterialItem& a, const MaterialItem& b) {
        return a.name.toLower() < b.name.toLower();
    });
    QList<PriceTableRow> rows;
    rows.reserve(sorted.size());
    for (const MaterialItem& m : sorted) {
        const QString key = MaterialsController::materialPriceKey(m);
        // The lookup gives a pointer so that a stored price of 0 stays 0. Only a material absent
        // from the table starts from its catalogue price.
        const double* given = prices.find(key);
        const double start = given ? *given : m.purchasePrice;
        const QString text = MaterialPriceRules::fieldText(start);
        rows.append(PriceTableRow{m, key, start, text, text});
    }
    return rows;
}

OwnedTask<void> PriceTableEditor::editSelectedTable() {
    // A second call while an edit is still open returns at once, so two editors never work on the
    // same table together.
    if (m_editing) co_return;
    const MaterialsScreenState& s = m_screen.state();
    // The name is copied because the selection may change while the dialog is open. The save must
    // still go to the table the user opened.
    const QString name = s.selectedPriceTable;
    PriceTableEditorInput input;
    input.tableName = name;
    input.initialColor = s.priceTableColors.value(name);
    input.selectedColor = input.initialColor;
    input.rows = editorRows(PriceTableChecks::pricesFromItems(s.priceTableItems.value(name)));
    input.catalogue = m_screen.isDefaultPriceTable(name);
    m_editing = true;
    try {
        PriceTablePrompts& prompts = m_prompts;
        // A refused save opens the editor again with everything that was typed.
        while (true) {
            std::optional<PriceTableEditorInput> edited = co_await prompts.editTable(input);
            if (!edited) break;
            if (edited->catalogue) {
                co_await saveCatalogueTable(*edited);
                // The catalogue path does not reopen the editor: its rows are saved one by one,
                // and saveCatalogueTable reports any failures itself.
                break;
            }
            const PriceTableEditResult result = PriceTableChecks::editorResult(*edited);
            const std::optional<QList<MaterialPriceChange>> changes =
                co_await savePriceTable(name, result.prices, result.color);
            m_screen.applyActivePriceMap();
            if (!changes) {
                input = *edited;
                continue;
            }
            co_await showSaved(name, *changes, QStringLiteral("atualizada"));
            break;
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("MaterialsScreen: falha ao editar tabela: ") +
                                  describeError(std::current_exception());
    }
    // Placed after the catch so that an exception also releases the flag. Otherwise no table could
    // be edited again with this object.
    m_editing = false;
}

// The arguments are taken by value because a coroutine may outlive the caller's temporaries once
// it suspends. An empty change list gives a plain message, and otherwise the summary opens under
// the same sentence.
OwnedTask<void> PriceTableEditor::showSaved(QString name, QList<MaterialPriceChange> changes, QString verb) {
    namespace d = price_table_editor_detail;
    if (changes.isEmpty()) {
        m_prompts.showMessage(d::quoted(name) + QStringLiteral(" ") + verb + QStringLiteral("."));
        co_return;
    }
    CataloguePriceEditor& catalogue = m_catalogue;
    co_await catalogue.showPriceChangesSummary(changes, d::quoted(name) + QStringLiteral(" ") + verb);
}

// Sends one request per changed row, in sequence, so the outcome can be partial: some prices saved
// and others refused. The colour is stored first and stays even when prices are refused.
OwnedTask<void> PriceTableEditor::saveCatalogueTable(PriceTableEditorInput edited) {
    const QString name = edited.tableName;
    if (const std::optional<QColor> color = PriceTableChecks::usableOrNone(edited.selectedColor)) {
        co_await PriceTableColorPreferences::setColor(name, *color);
        m_screen.setPriceTableColor(name, *color);
    }
    QList<MaterialPriceChange> successes;
    int failures = 0;
    SalesLocalDataSource& ds = m_dataSource;
    for (const PriceTableRow& row : edited.rows) {
        if (!PriceTableChecks::rowChanged(row)) continue;
        const double value = PriceTableChecks::rowValue(row);
        const MaterialItem m = row.material;
        const bool ok = co_await ds.updateMaterialPrice(m.code, m.id, m.name, std::nullopt, value);
        // A refused row is counted and the loop goes on, so one bad material does not hold back
        // the rest.
        if (!ok) {
            ++failures;
            continue;
        }
        successes.append({MaterialPriceChange::labelFor(m), QStringLiteral("Compra"), row.startPrice, value});
        m_screen.patchLocalMaterialPrices(m, value, true);
    }
    // With nothing saved there is nothing to fetch. Otherwise the active price map is applied
    // last, over both the fresh catalogue and the fresh tables.
    if (!successes.isEmpty()) {
        co_await m_screen.reloadMaterialsFromServer();
        co_await m_screen.loadPriceTables();
        m_screen.applyActivePriceMap();
    }
    std::stable_sort(successes.begin(), successes.end(),
                     [](const MaterialPriceChange& a, const MaterialPriceChange& b) {
                         return a.label.toLower() < b.label.toLower();
                     });
    // If five rows changed and two were refused, the message gets 3 and 2 and the summary lists
    // the three. If all were refused, only the message appears.
    if (failures > 0) {
        m_prompts.showMessage(
            MaterialPriceRules::partialMessage(static_cast<int>(successes.size()), failures));
        if (!successes.isEmpty()) {
            CataloguePriceEditor& catalogue = m_catalogue;
            co_await catalogue.showPriceChangesSummary(successes,
                                                       QStringLiteral("Preços atualizados (parcial)"));
        }
        co_return;
    }
    co_await showSaved(name, successes, QStringLiteral("atualizada"));
}

// On failure it has already shown a message and gives no value. The flag behind refusedWithReason
// is written only when the server answers with a refusal, so the caller must set it to false
// beforehand and keep it alive until the task ends.
OwnedTask<std::optional<QList<MaterialPriceChange>>> PriceTableEditor::savePriceTable(
    QString tableName, OrderedMap<double> prices, std::optional<QColor> color, bool* refusedWithReason) {
    namespace d = price_table_editor_detail;
    try {
        const MaterialsScreenState& s = m_screen.state();
        // Copied before the request goes out, since the screen's state may change while the answer
        // is awaited and the later comparison needs the old prices.
        const OrderedMap<double> oldPrices =
            PriceTableChecks::pricesFromItems(s.priceTableItems.value(tableName));
        std::optional<qint64> tableId;
        if (!m_screen.isDefaultPriceTable(tableName))
            if (const qint64* id = s.priceTableIds.find(tableName)) tableId = *id;
        // Every price the table holds goes back with the edits over it: the server replaces
        // the whole table, so a price left out would be lost.
        OrderedMap<double> sent = oldPrices;
        // For a table holding A at 10 and B at 20, an edit of B to 25 sends A at 10 and B at 25.
        // Without the trim, " B" would become a second entry beside "B".
        for (const auto& [key, price] : prices) {
            const QString k = key.trimmed();
            if (!k.isEmpty()) sent.insert(k, price);
        }
        SalesLocalDataSource& ds = m_dataSource;
        const PriceTableSaveResult answer = co_await ds.upsertPriceTable(tableName, sent, tableId);
        if (!answer.ok) {
            if (refusedWithReason) *refusedWithReason = !answer.message.isEmpty();
            m_prompts.showMessage(answer.message.isEmpty() ? d::kSaveFailed : answer.message);
            co_return std::nullopt;
        }
        // The colour is stored only once the server has accepted the table, so a refused save
        // leaves the preference as it was.
        if (color) co_await PriceTableColorPreferences::setColor(tableName, *color);
        QList<PriceTableItem> items;
        items.reserve(sent.size());
        for (const auto& [key, price] : sent) items.append(PriceTableItem{std::nullopt, key, price});
        // A table that had no prices reports no changes. Compared with nothing, its whole content
        // would be listed as rising from 0.
        const QList<MaterialPriceChange> changes =
            oldPrices.isEmpty() ? QList<MaterialPriceChange>() : diffPurchasePriceMap(sent, oldPrices);
        m_screen.applySavedPriceTable(tableName, items, answer.tableId, color);
        m_screen.reloadDesk();
        co_return changes;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("MaterialsScreen: falha ao salvar tabela na API: ") +
                                  describeError(std::current_exception());
    }
    // Reached only after an exception, since every path inside the try returns. The caller's flag
    // is left untouched here.
    m_prompts.showMessage(d::kSaveFailed);
    co_return std::nullopt;
}

// Walks the old keys first and then those only the new map has. A missing side counts as 0, so an
// added price of 12 shows as 0 to 12 and a dropped price of 8 as 8 to 0.
QList<MaterialPriceChange> PriceTableEditor::diffPurchasePriceMap(const OrderedMap<double>& newPrices,
                                                                  const OrderedMap<double>& oldPrices) const {
    QStringList keys = oldPrices.keys();
    for (const QString& key : newPrices.keys())
        if (!oldPrices.contains(key)) keys.append(key);
    namespace d = price_table_editor_detail;
    const QHash<QString, const MaterialItem*> index = d::labelIndex(m_screen.state().allMaterials);
    QList<MaterialPriceChange> changes;
    for (const QString& key : keys) {
        const double before = oldPrices.value(key, 0.0);
        const double after = newPrices.value(key, 0.0);
        if (MaterialPriceRules::changed(before, after))
            changes.append({d::labelFor(index, key), QStringLiteral("Compra"), before, after});
    }
    // Each label is lower-cased once here instead of at every comparison of the sort. Equal labels
    // keep the key order from above.
    QList<std::pair<QString, MaterialPriceChange>> keyed;
    keyed.reserve(changes.size());
    for (const MaterialPriceChange& c : changes) keyed.append({c.label.toLower(), c});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    changes.clear();
    for (const auto& entry : keyed) changes.append(entry.second);
    return changes;
}

// Follows the same first-match rule as the index, but scans directly, which is cheaper than
// building an index for a single key.
QString PriceTableEditor::materialLabelForPriceKey(const QString& key) const {
    namespace d = price_table_editor_detail;
    const QString k = key.trimmed();
    for (const MaterialItem& m : m_screen.state().allMaterials)
        if (m.id.trimmed() == k || m.code.trimmed() == k) return d::labelOf(m);
    return k;
}

// False means the name was refused or the save failed, with a message already shown. True comes
// only after showSaved has finished.
OwnedTask<bool> PriceTableEditor::saveNewTable(QString name, OrderedMap<double> prices,
                                               std::optional<QColor> color) {
    const QString trimmed = name.trimmed();
    if (const std::optional<QString> refused = PriceTableChecks::newTableNameError(trimmed)) {
        m_prompts.showMessage(*refused);
        co_return false;
    }
    const std::optional<QList<MaterialPriceChange>> changes = co_await savePriceTable(trimmed, prices, color);
    m_screen.applyActivePriceMap();
    if (!changes) co_return false;
    co_await showSaved(trimmed, *changes, QStringLiteral("salva"));
    co_return true;
}

OwnedTask<void> PriceTableEditor::openPriceTableCreator() {
    // A copy, so the dialog keeps a steady list even if the catalogue is reloaded while it is
    // open.
    const QList<MaterialItem> materials = m_screen.state().allMaterials;
    if (materials.isEmpty()) {
        m_prompts.showMessage(QStringLiteral("Carregue os materiais antes de criar uma tabela."));
        co_return;
    }
    // The lambda is a coroutine, so it captures nothing and takes its data by value: parameters
    // live in the coroutine's own frame, while captures would die with the lambda object.
    PriceTablePrompts::SaveTable onSave = ownedBy(this,
                                                  [](auto self, QString name, OrderedMap<double> prices,
                                                     std::optional<QColor> color) -> OwnedTask<bool> {
                                                      const bool saved =
                                                          co_await self->saveNewTable(name, prices, color);
                                                      co_return saved;
                                                  });
    PriceTablePrompts& prompts = m_prompts;
    co_await prompts.createTable(materials, onSave);
}

// Changes one price of the selected table by saving the whole table again with that price
// replaced. The material, table name and both prices are fixed before the dialog opens, so later
// changes of selection do not redirect the save.
OwnedTask<void> PriceTableEditor::editCustomTablePrice(MaterialItem material) {
    const MaterialItem latest = m_screen.resolveMaterialItem(material);
    const double current = m_screen.purchasePriceFor(latest);
    const double sale = latest.salePrice;
    const QString table = m_screen.state().selectedPriceTable;
    PriceTablePrompts& prompts = m_prompts;
    const std::optional<std::pair<QString, QString>> answer =
        co_await prompts.editTablePrice(latest, table, current, sale);
    if (!answer) co_return;
    // The user asked to change the sale price instead. That belongs to the catalogue, so control
    // passes to its editor and the table is not saved.
    if (answer->first == QLatin1String("edit_sale")) {
        CataloguePriceEditor& catalogue = m_catalogue;
        co_await catalogue.editDatabasePrice(latest);
        co_return;
    }
    const double value = MaterialPriceRules::readOr(answer->second, current);
    if (MaterialPriceRules::purchaseExceedsSale(value, sale)) {
        m_prompts.showMessage(PriceTableChecks::tablePriceAboveSale());
        co_return;
    }
    // Read after the dialog closes, so prices that reached the table in the meantime are kept.
    OrderedMap<double> prices =
        PriceTableChecks::pricesFromItems(m_screen.state().priceTableItems.value(table));
    prices.insert(MaterialsController::materialPriceKey(latest), value);
    bool refusedWithReason = false;
    // No colour is passed, so the stored colour preference is not written.
    const std::optional<QList<MaterialPriceChange>> saved =
        co_await savePriceTable(table, prices, std::nullopt, &refusedWithReason);
    if (!saved) {
        // The server's reason for refusing is what the user needs; a generic line over it
        // would hide it.
        if (!refusedWithReason) m_prompts.showMessage(QStringLiteral("Não foi possível atualizar o preço."));
        co_return;
    }
    // The false leaves the catalogue's own purchase price alone, because this value belongs to the
    // selected table only. The catalogue save passes true at the same point.
    m_screen.patchLocalMaterialPrices(latest, value, false);
    co_await m_screen.reloadMaterialsFromServer();
    m_screen.applyActivePriceMap();
    // The list shows the saved value even when the reload brought an older one.
    m_screen.patchLocalMaterialPrices(latest, value, false);
    const QString label = MaterialPriceChange::labelFor(latest);
    QList<MaterialPriceChange> changes = *saved;
    const bool listed = std::any_of(changes.cbegin(), changes.cend(), [&label](const MaterialPriceChange& c) {
        return c.label == label && c.kind == QLatin1String("Compra");
    });
    // Fills the gap left when the table was empty before: savePriceTable then reports nothing, so
    // a move from 10 to 12 is added here. The listed check prevents a second line for the same
    // material.
    if (MaterialPriceRules::changed(current, value) && !listed)
        changes.prepend({label, QStringLiteral("Compra"), current, value});
    CataloguePriceEditor& catalogue = m_catalogue;
    co_await catalogue.showPriceChangesSummary(changes, QStringLiteral("Preço da tabela atualizado"));
}

}  // namespace vk
