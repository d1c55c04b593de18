/*
 * Holds the catalogue, the price tables and the counterparties' table assignments of one screen in
 * a single state, and keeps the copies inside it in step. Loads take a ticket before they wait and
 * write only if no newer load has started, so a slow old answer cannot replace a fresh one. A
 * failed read leaves the data already shown and is logged or returned as text. Purchase prices are
 * looked up in a map derived from the selected table, which has to be rebuilt whenever the table
 * or its lines change. Assigning a table rereads assignments and clients first, since the save
 * covers all of the listed counterparties.
 */
#include "presentation/features/materials/controller/materials_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/theme/resolved_theme.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/materials/controller/materials_screen_prompts.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/state/load_state.h"
#include "utils/price_table_color_preferences.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace vk {

namespace materials_controller_detail {

void log(const QString& line) {
    qDebug().noquote() << line;
}

// Lets a scheme that leaves an optional colour unset fall back to a related one.
QColor orElse(const QColor& colour, const QColor& fallback) {
    return colour.isValid() ? colour : fallback;
}

}  // namespace materials_controller_detail

MaterialsController::MaterialsController(SalesLocalDataSource& dataSource, MaterialsScreenPrompts& prompts,
                                         Services services, QObject* parent)
    : StateController<MaterialsScreenState>(MaterialsScreenState{}, parent),
      m_dataSource(dataSource),
      m_prompts(prompts),
      m_services(std::move(services)) {}

OwnedTask<void> MaterialsController::start() {
    // The tables come first because load() derives the active prices from the selected table. A
    // failed load() returns before that step, so the last call still builds the map from the
    // tables.
    co_await loadPriceTables();
    co_await load();
    applyActivePriceMap();
}

// --- Catalogue --------------------------------------------------------------------------------------

OwnedTask<void> MaterialsController::load() {
    const RequestTicket::Number ticket = m_loads.next();
    update([](MaterialsScreenState& s) {
        s.isLoading = true;
        s.loadError.reset();
    });
    SalesLocalDataSource& ds = m_dataSource;
    QList<MaterialItem> fetched;
    std::optional<QString> error;
    // A catalogue that could not be read is no empty catalogue: the failed face, never
    // "Nenhum material encontrado.".
    try {
        ReadResult<QList<MaterialItem>> lidos = co_await ds.fetchMaterialsResult();
        if (lidos)
            fetched = std::move(lidos).value();
        else
            error = lidos.error();
    } catch (...) {
        error = describeError(std::current_exception());
    }
    // An overtaken load leaves isLoading alone as well: the newer one is still running and clears
    // it itself.
    if (!m_loads.isLatest(ticket)) co_return;
    if (error) {
        materials_controller_detail::log(QStringLiteral("Erro ao carregar materiais: ") + *error);
        // The technical text has gone to the log; the screen gets a plain sentence instead. The
        // lists are not touched, so an earlier catalogue survives a failed reload.
        error = loadFailedMessage(QStringLiteral("os materiais"));
        update([&](MaterialsScreenState& s) {
            s.loadError = error;
            s.isLoading = false;
            s.loadedOnce = true;
        });
        co_return;
    }
    update([&](MaterialsScreenState& s) {
        // The search text is applied again only when it next changes.
        s.allMaterials = fetched;
        s.visibleMaterials = fetched;
        s.isLoading = false;
        s.loadedOnce = true;
        // Rebuilt here because the selected table may have changed while the catalogue was being
        // read.
        s.activePurchasePrices = activePriceMapFor(s.priceTableItems.value(s.selectedPriceTable));
    });
}

OwnedTask<void> MaterialsController::reloadMaterialsFromServer() {
    // The three reloads run one after the other. Each of the later two has its own catch, so a
    // failing sales desk does not keep the orders from being reloaded.
    co_await load();
    if (SalesController* sales = m_services.sales) {
        try {
            co_await sales->loadInitialData(true);
        } catch (...) {
            materials_controller_detail::log(QStringLiteral("MaterialsScreen: recarga da mesa falhou: ") +
                                             describeError(std::current_exception()));
        }
    }
    if (OrdersController* orders = m_services.orders) {
        try {
            co_await orders->load();
        } catch (...) {
            materials_controller_detail::log(QStringLiteral("MaterialsScreen: recarga dos pedidos falhou: ") +
                                             describeError(std::current_exception()));
        }
    }
}

QList<MaterialItem> MaterialsController::filterMaterials(const QList<MaterialItem>& all,
                                                         const QString& text) {
    const QString query = text.trimmed();
    if (query.isEmpty()) return all;
    QList<MaterialItem> shown;
    for (const MaterialItem& m : all)
        if (m.matches(query)) shown.append(m);
    return shown;
}

void MaterialsController::applyFilter(const QString& text) {
    // Filters the full list rather than the visible one; otherwise shortening the search text
    // could not bring rows back.
    QList<MaterialItem> shown = filterMaterials(state().allMaterials, text);
    update([&](MaterialsScreenState& s) {
        s.searchText = text;
        s.visibleMaterials = std::move(shown);
    });
}

// None leaves a price as it is, while 0 is a real value and is written.
MaterialItem MaterialsController::materialWithPrices(const MaterialItem& material,
                                                     std::optional<double> purchasePrice,
                                                     std::optional<double> salePrice) {
    MaterialItem copy = material;
    if (purchasePrice) copy.purchasePrice = *purchasePrice;
    if (salePrice) copy.salePrice = *salePrice;
    return copy;
}

// A purchase price belongs first to the selected table and reaches the material itself only with
// patchCatalogPurchase. With 8 given and the flag off, the active map and the table line say 8
// while the material keeps its own purchase price. The sale price has no table and is written to
// the material whenever it is given.
void MaterialsController::patchLocalMaterialPrices(const MaterialItem& material,
                                                   std::optional<double> purchasePrice,
                                                   bool patchCatalogPurchase,
                                                   std::optional<double> salePrice) {
    const QString key = materialPriceKey(material);
    const auto sameMaterial = [&material](const MaterialItem& other) {
        // When both sides have an id it decides alone: ids "7" and "9" are different materials
        // even if both carry the code "A1". The code counts only when an id is missing, and an
        // empty code matches nothing.
        if (!material.id.isEmpty() && !other.id.isEmpty()) return other.id == material.id;
        return !material.code.isEmpty() && other.code == material.code;
    };
    const std::optional<double> catalogPurchase = patchCatalogPurchase ? purchasePrice : std::nullopt;
    update([&](MaterialsScreenState& s) {
        if (purchasePrice) {
            // purchasePriceFor() reads this map, so the new price shows without rebuilding it from
            // the table.
            s.activePurchasePrices.insert(key, *purchasePrice);
            if (const QList<PriceTableItem>* found = s.priceTableItems.find(s.selectedPriceTable)) {
                // The lines are changed in a copy that is then stored back under the same table
                // name. If the selected table has no lines entry, only the active map receives the
                // price.
                QList<PriceTableItem> items = *found;
                bool matched = false;
                for (PriceTableItem& item : items) {
                    const QString itemKey = item.key();
                    // Lines may be keyed by the material's price key or by its plain code, so both
                    // are accepted.
                    if (itemKey == key || itemKey == material.code) {
                        item.purchasePrice = *purchasePrice;
                        matched = true;
                    }
                }
                // A material the table did not list yet gets its own line; without it the price
                // would vanish the next time the map is rebuilt from the lines.
                if (!matched) items.append(PriceTableItem{key, material.code, *purchasePrice});
                s.priceTableItems.insert(s.selectedPriceTable, items);
            }
        }
        // The two lists hold separate copies of the materials, so a patch to one alone would show
        // old prices after the next change of the search text.
        for (QList<MaterialItem>* list : {&s.allMaterials, &s.visibleMaterials})
            for (MaterialItem& m : *list)
                if (sameMaterial(m)) m = materialWithPrices(m, catalogPurchase, salePrice);
    });
}

// Swaps a possibly outdated copy for the one in the catalogue. The first row that matches by id or
// by code is taken, blank values match nothing, and an unknown material comes back unchanged.
MaterialItem MaterialsController::resolveMaterialItem(const MaterialItem& material) const {
    const QString id = material.id.trimmed();
    const QString code = material.code.trimmed();
    for (const MaterialItem& m : state().allMaterials) {
        if (!id.isEmpty() && m.id.trimmed() == id) return m;
        if (!code.isEmpty() && m.code.trimmed() == code) return m;
    }
    return material;
}

QString MaterialsController::materialImagePreviewKey(const MaterialItem& material) {
    // The prefix keeps the two kinds of key apart: id "12" and code "12" would otherwise share one
    // preview.
    return material.id.isEmpty() ? QStringLiteral("code:") + material.code
                                 : QStringLiteral("id:") + material.id;
}

void MaterialsController::setPendingImage(const QString& previewKey, const QByteArray& bytes) {
    update([&](MaterialsScreenState& s) { s.pendingImageBytes.insert(previewKey, bytes); });
}

void MaterialsController::clearPendingImage(const QString& previewKey) {
    update([&](MaterialsScreenState& s) { s.pendingImageBytes.remove(previewKey); });
}

void MaterialsController::clearPendingImageIfSame(const QString& previewKey, const QByteArray& bytes) {
    const auto it = state().pendingImageBytes.constFind(previewKey);
    // Removes the preview only if it is still the one the caller set. If picture A is replaced by
    // picture B while A is being sent, the end of A finds B's bytes here and leaves them.
    if (it == state().pendingImageBytes.constEnd() || *it != bytes) return;
    clearPendingImage(previewKey);
}

// Stricter than the match used for prices: without an id, code and name must both agree, so
// materials that share only a code do not change status together.
bool MaterialsController::sameMaterialForStatus(const MaterialItem& material, const MaterialItem& other) {
    if (!material.id.isEmpty()) return other.id == material.id;
    return other.code == material.code && other.name == material.name;
}

void MaterialsController::applyStatusChange(const MaterialItem& material, const QString& status) {
    update([&](MaterialsScreenState& s) {
        for (QList<MaterialItem>* list : {&s.allMaterials, &s.visibleMaterials})
            for (MaterialItem& m : *list)
                if (sameMaterialForStatus(material, m)) m.status = status;
    });
}

void MaterialsController::removeMaterialsWithCode(const QString& code) {
    update([&](MaterialsScreenState& s) {
        // The comparison is exact, with no trimming or case folding, and rows sharing the code
        // leave both lists together.
        const auto same = [&code](const MaterialItem& m) { return m.code == code; };
        s.allMaterials.removeIf(same);
        s.visibleMaterials.removeIf(same);
        s.activePurchasePrices.remove(code);
    });
}

QColor MaterialsController::colorForIndex(const AppColorScheme& scheme, int position) {
    using materials_controller_detail::orElse;
    const QColor colours[8] = {
        scheme.primary,
        scheme.secondary,
        orElse(scheme.tertiary, scheme.secondary),
        orElse(scheme.primaryContainer, scheme.primary),
        orElse(scheme.secondaryContainer, scheme.secondary),
        scheme.tertiaryContainer,
        scheme.error,
        orElse(scheme.outlineVariant, scheme.onSurface),
    };
    // The second modulo is for negative positions, where C++ gives a negative remainder: -1
    // becomes -1, then 7. Position 10 gives 2.
    const int index = ((position % 8) + 8) % 8;
    return blend(colours[index], scheme.surface, 0.12);
}

// --- Price tables -----------------------------------------------------------------------------------

OwnedTask<void> MaterialsController::loadPriceTables() {
    // Counted apart from the catalogue loads, so that a new catalogue read does not make a running
    // table read look outdated.
    const RequestTicket::Number ticket = m_tableLoads.next();
    SalesLocalDataSource& ds = m_dataSource;
    try {
        const ReadResult<PriceTablesLoadResult> read = co_await ds.loadPriceTables();
        // Tables the server could not give are no tables: the ones shown stay, as on any other
        // failure of this load.
        if (!read) {
            materials_controller_detail::log(
                QStringLiteral("MaterialsScreen: falha ao carregar tabelas de preço da API: ") +
                read.error());
            co_return;
        }
        const PriceTablesLoadResult& result = read.value();
        // The returned error is not used: tables are still worth showing when the assignments
        // could not be read, and those known before stay.
        co_await loadCounterpartyAssignments();
        if (!m_tableLoads.isLatest(ticket)) co_return;
        OrderedMap<QList<PriceTableItem>> items;
        for (const auto& [name, prices] : result.tables) {
            QList<PriceTableItem> lines;
            lines.reserve(prices.size());
            // The load gives one key per price, and it fills both the key and the code of the
            // line.
            for (const auto& [key, price] : prices) lines.append(PriceTableItem{key, key, price});
            items.insert(name, lines);
        }
        // The load holds the default table last; the selector offers it first.
        QStringList names{kDefaultPriceTableName};
        for (const QString& name : result.tables.keys())
            if (name != kDefaultPriceTableName) names.append(name);
        OrderedMap<std::optional<QColor>> colours;
        for (const QString& name : names) {
            const std::optional<QColor> colour = co_await PriceTableColorPreferences::getColor(name);
            colours.insert(name, colour);
        }
        // Checked a second time because each colour read above may suspend, and a newer load can
        // start in between.
        if (!m_tableLoads.isLatest(ticket)) co_return;
        // Names, lines, ids and colours change together so that no listener sees a name without
        // its lines. The selection returns to the default table; the active prices are not derived
        // here, which is why start() does it afterwards.
        update([&](MaterialsScreenState& s) {
            s.priceTableItems = items;
            s.priceTableNames = names;
            s.priceTableIds = result.tableIds;
            s.priceTableColors = colours;
            s.selectedPriceTable = names.first();
        });
    } catch (...) {
        materials_controller_detail::log(
            QStringLiteral("MaterialsScreen: falha ao carregar tabelas de preço da API: ") +
            describeError(std::current_exception()));
    }
}

// Lines without a key are left out, and of two lines with the same key the later price stands.
QHash<QString, double> MaterialsController::activePriceMapFor(const QList<PriceTableItem>& items) {
    QHash<QString, double> prices;
    prices.reserve(items.size());
    for (const PriceTableItem& item : items) {
        const QString key = item.key();
        if (key.isEmpty()) continue;
        prices.insert(key, item.purchasePrice);
    }
    return prices;
}

void MaterialsController::applyActivePriceMap() {
    QHash<QString, double> prices =
        activePriceMapFor(state().priceTableItems.value(state().selectedPriceTable));
    update([&](MaterialsScreenState& s) { s.activePurchasePrices = std::move(prices); });
}

void MaterialsController::selectPriceTable(const QString& name) {
    // Only a null name is refused; an empty but non-null one goes through.
    if (name.isNull()) return;
    QHash<QString, double> prices = activePriceMapFor(state().priceTableItems.value(name));
    // Selection and prices change in one step, so the new table's name is not shown with the old
    // table's prices.
    update([&](MaterialsScreenState& s) {
        s.selectedPriceTable = name;
        s.activePurchasePrices = std::move(prices);
    });
}

double MaterialsController::purchasePriceIn(const QHash<QString, double>& prices,
                                            const MaterialItem& material) {
    const auto it = prices.constFind(materialPriceKey(material));
    // A price of 0 in the table is a real entry and is returned; only a material missing from the
    // table falls back to its own purchase price.
    return it == prices.constEnd() ? material.purchasePrice : *it;
}

double MaterialsController::purchasePriceFor(const MaterialItem& material) const {
    return purchasePriceIn(state().activePurchasePrices, material);
}

// Accepts the name with or without the accent, in any letter case and with outer blanks.
bool MaterialsController::isDefaultPriceTableName(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n == QStringLiteral("padrão") || n == QLatin1String("padrao");
}

bool MaterialsController::isDefaultPriceTable(const std::optional<QString>& name) const {
    // Without a name the question is about the selected table.
    return isDefaultPriceTableName(name.value_or(state().selectedPriceTable));
}

QString MaterialsController::priceTableTitleFor(const QString& tableName, const QDate& date) {
    const QString monthYear = fmt::ptBr().toString(date, QStringLiteral("MMMM/yyyy")).toLower();
    const QString name = tableName.trimmed();
    // The default table is left out of the title. The comparison is exact after trimming, not the
    // looser one of isDefaultPriceTableName().
    if (!name.isEmpty() && name != kDefaultPriceTableName)
        return QStringLiteral("Tabela de preços ") + name + QStringLiteral(" - ") + monthYear;
    return QStringLiteral("Tabela de preços - ") + monthYear;
}

QString MaterialsController::priceTableTitle(const QDate& date) const {
    return priceTableTitleFor(state().selectedPriceTable, date);
}

// Adds a new table or replaces one of the same name, and selects it. An id that is absent or not
// positive leaves the stored one, and a missing colour leaves the present colour. The active
// prices are not rebuilt here; applyActivePriceMap() does that from the new selection.
void MaterialsController::applySavedPriceTable(const QString& name, const QList<PriceTableItem>& items,
                                               std::optional<qint64> tableId,
                                               const std::optional<QColor>& color) {
    update([&](MaterialsScreenState& s) {
        if (tableId && *tableId > 0) s.priceTableIds.insert(name, *tableId);
        s.priceTableItems.insert(name, items);
        if (!s.priceTableNames.contains(name)) s.priceTableNames.append(name);
        s.selectedPriceTable = name;
        if (color) s.priceTableColors.insert(name, color);
    });
}

void MaterialsController::setPriceTableColor(const QString& name, const QColor& color) {
    update([&](MaterialsScreenState& s) { s.priceTableColors.insert(name, color); });
}

// --- Assignments ------------------------------------------------------------------------------------

OrderedMap<QString> MaterialsController::normalizeAssignments(const OrderedMap<QString>& raw) {
    OrderedMap<QString> out;
    for (const auto& [key, table] : raw) {
        const QString k = normalizeAssignmentKey(key);
        const QString t = table.trimmed();
        // An entry needs both sides: a blank key could not be looked up, and a blank table says
        // nothing about the counterparty.
        if (!k.isEmpty() && !t.isEmpty()) out.insert(k, t);
    }
    return out;
}

// None means success and a text is the error to show, the reverse of a usual optional result.
// loadCounterpartyOptions() follows the same convention.
OwnedTask<std::optional<QString>> MaterialsController::loadCounterpartyAssignments() {
    SalesLocalDataSource& ds = m_dataSource;
    const ReadResult<OrderedMap<QString>> raw = co_await ds.loadCounterpartyPriceTableAssignmentsResult();
    // Assignments that could not be read are no "nobody has a table": the ones known stay.
    if (!raw) co_return raw.error();
    const OrderedMap<QString> normalised = normalizeAssignments(raw.value());
    update([&](MaterialsScreenState& s) { s.counterpartyAssignments = normalised; });
    co_return std::nullopt;
}

// Summaries without an id are dropped, and an id seen before in the same spelling is skipped. For
// the ids "A1", "A1" and "a1", the second is skipped and the third replaces the first under the
// key "a1". The label falls back from the name to the code and then to the id, so no option is
// without text.
QList<CounterpartyOption> MaterialsController::optionsFromSummaries(const QList<ContactSummary>& summaries) {
    OrderedMap<CounterpartyOption> byKey;
    QSet<QString> takenIds;
    for (const ContactSummary& summary : summaries) {
        const QString id = summary.id.value_or(QString()).trimmed();
        const QString name = summary.nome.trimmed();
        const QString code = summary.codigo.value_or(QString()).trimmed();
        if (id.isEmpty() || takenIds.contains(id)) continue;
        takenIds.insert(id);
        CounterpartyOption option;
        option.key = id.toLower();
        option.label = !name.isEmpty() ? name : !code.isEmpty() ? code : QStringLiteral("ID ") + id;
        option.id = id;
        if (!code.isEmpty()) option.code = code;
        // Ids that differ only in letter case are one counterparty: the later one stands.
        byKey.insert(option.key, option);
    }
    QList<CounterpartyOption> options;
    for (const auto& entry : byKey) options.append(entry.second);
    // The stable sort keeps options with equal labels in the order they were collected, so they do
    // not swap places between loads of the same data.
    std::stable_sort(options.begin(), options.end(),
                     [](const CounterpartyOption& a, const CounterpartyOption& b) {
                         return a.label.toLower() < b.label.toLower();
                     });
    return options;
}

OwnedTask<std::optional<QString>> MaterialsController::loadCounterpartyOptions() {
    SalesLocalDataSource& ds = m_dataSource;
    QList<ContactSummary> summaries;
    try {
        summaries = co_await ds.fetchClientSummaries(QString());
    } catch (...) {
        materials_controller_detail::log(QStringLiteral("MaterialsScreen: falha ao carregar clientes: ") +
                                         describeError(std::current_exception()));
        // A register that could not be read has clients all the same: the options known stay.
        co_return readFailedMessage(QStringLiteral("os clientes"));
    }
    const QList<CounterpartyOption> options = optionsFromSummaries(summaries);
    update([&](MaterialsScreenState& s) { s.counterpartyOptions = options; });
    co_return std::nullopt;
}

QString MaterialsController::assignedTableIn(const OrderedMap<QString>& assignments,
                                             const CounterpartyOption& option) {
    // Assignments may be stored under the id, the label or the code. The keys are tried in that
    // order and the first one with a non-blank table wins; without one the counterparty counts as
    // having the default table.
    QStringList keys{option.key, normalizeAssignmentKey(option.label)};
    if (option.code) keys.append(normalizeAssignmentKey(*option.code));
    for (const QString& key : keys) {
        const QString* table = assignments.find(key);
        if (table && !table->trimmed().isEmpty()) return table->trimmed();
    }
    return kDefaultPriceTableName;
}

QString MaterialsController::assignedTableForOption(const CounterpartyOption& option) const {
    return assignedTableIn(state().counterpartyAssignments, option);
}

// Looks for the table under each of the keys and, unlike assignedTableIn(), does not fall back to
// the default. A counterparty without an entry is therefore not assigned to anything, not even to
// the default table.
bool MaterialsController::isOptionAssignedToTable(const CounterpartyOption& option,
                                                  const QString& tableName) const {
    const QString wanted = normalizeTableName(tableName);
    if (wanted.isEmpty()) return false;
    QStringList keys{option.key, normalizeAssignmentKey(option.label)};
    if (option.code) keys.append(normalizeAssignmentKey(*option.code));
    for (const QString& key : keys) {
        const QString* table = state().counterpartyAssignments.find(key);
        if (table && normalizeTableName(*table) == wanted) return true;
    }
    return false;
}

// Builds an entry for each option with a key, not only for the changed ones. When saving table B,
// a ticked option gets B, an unticked one that had B goes to the default, and an unticked one with
// C keeps C. Unticking somebody in the default table changes nothing, because the default is also
// where they are sent.
OrderedMap<QString> MaterialsController::assignmentsAfterSave(const QList<CounterpartyOption>& options,
                                                              const QSet<QString>& selection,
                                                              const QString& tableName,
                                                              const OrderedMap<QString>& assignments) {
    const QString table = tableName.trimmed();
    const QString wanted = normalizeTableName(table);
    OrderedMap<QString> next;
    for (const CounterpartyOption& option : options) {
        const QString key = option.key.trimmed();
        if (key.isEmpty()) continue;
        const QString current = assignedTableIn(assignments, option);
        if (selection.contains(option.key))
            next.insert(key, table);
        else if (normalizeTableName(current) == wanted)
            next.insert(key, kDefaultPriceTableName);
        else
            next.insert(key, current);
    }
    return next;
}

bool MaterialsController::optionMatchesFilter(const CounterpartyOption& option, const QString& text) {
    const QString query = text.trimmed().toLower();
    if (query.isEmpty()) return true;
    // The fixed words are part of what can be searched, so typing "forn" keeps all options in the
    // list.
    return option.label.toLower().contains(query) || QStringLiteral("cliente/fornecedor").contains(query) ||
           (option.code && option.code->toLower().contains(query));
}

bool MaterialsController::canAssignTables() const {
    // Without a function that gives the current user, the permission check receives none.
    return AccessControl::canEditClient(m_services.currentUser ? m_services.currentUser() : std::nullopt);
}

void MaterialsController::reloadDesk() {
    SalesController* sales = m_services.sales;
    if (!sales) return;
    // Counted before the task starts, and both callbacks count it down again, so a failed reload
    // does not stay pending. The caller does not wait for the desk.
    ++m_pending;
    spawn(
        this, sales->loadInitialData(true), [this] { --m_pending; },
        [this](std::exception_ptr error) {
            --m_pending;
            materials_controller_detail::log(QStringLiteral("MaterialsScreen: recarga da mesa falhou: ") +
                                             describeError(error));
        });
}

OwnedTask<void> MaterialsController::openAssignTableDialog() {
    if (!canAssignTables()) {
        m_prompts.showMessage(QStringLiteral("Sem permissão para editar clientes."));
        co_return;
    }
    if (state().savingAssignments) co_return;
    // The name is copied before the waits below, so the dialog, the save and the final message
    // speak of the same table even if the selection changes meanwhile.
    const QString table = state().selectedPriceTable.trimmed();
    if (table.isEmpty()) {
        m_prompts.showMessage(QStringLiteral("Selecione uma tabela de preços."));
        co_return;
    }
    // The dialog starts from who has the table now and saves every counterparty's table after
    // it: from assignments it could not read it would take tables away or give them twice.
    const std::optional<QString> unread = co_await loadCounterpartyAssignments();
    if (unread) {
        m_prompts.showMessage(*unread);
        co_return;
    }
    const std::optional<QString> noClients = co_await loadCounterpartyOptions();
    if (noClients) {
        m_prompts.showMessage(*noClients);
        co_return;
    }
    const QList<CounterpartyOption> options = state().counterpartyOptions;
    if (options.isEmpty()) {
        m_prompts.showMessage(QStringLiteral("Nenhum cliente/fornecedor encontrado para atribuir."));
        co_return;
    }
    QSet<QString> initial;
    for (const CounterpartyOption& option : options)
        if (isOptionAssignedToTable(option, table)) initial.insert(option.key);
    MaterialsScreenPrompts& prompts = m_prompts;
    const std::optional<QSet<QString>> chosen = co_await prompts.pickAssignments(table, options, initial);
    // Closing the dialog without a choice sends nothing; an empty set is a choice and takes the
    // table from those who had it.
    if (!chosen) co_return;

    const OrderedMap<QString> next =
        assignmentsAfterSave(options, *chosen, table, state().counterpartyAssignments);
    const OrderedMap<qint64> ids = state().priceTableIds;
    // Covers only the sending and its aftermath, not the time the dialog is open. While it is set,
    // the check near the top turns further calls away.
    update([](MaterialsScreenState& s) { s.savingAssignments = true; });
    SalesLocalDataSource& ds = m_dataSource;
    bool failed = false;
    try {
        const PriceTableAssignmentsSaveResult sent =
            co_await ds.saveCounterpartyPriceTableAssignments(next, ids);
        // A result that is not ok is handled like an exception, since the server may have kept
        // only part of what was sent.
        failed = !sent.ok();
    } catch (...) {
        materials_controller_detail::log(QStringLiteral("MaterialsScreen: falha ao atribuir tabela: ") +
                                         describeError(std::current_exception()));
        failed = true;
    }
    if (failed) {
        // What the server kept replaces what was sent.
        co_await loadCounterpartyAssignments();
        // Released only after the reread, so that the next dialog does not start while the kept
        // assignments are still on their way.
        update([](MaterialsScreenState& s) { s.savingAssignments = false; });
        reloadDesk();
        m_prompts.showMessage(QStringLiteral("Falha ao atribuir tabela."));
        co_return;
    }
    // The new assignments enter the state only once the server has accepted them, together with
    // the release of the flag.
    update([&](MaterialsScreenState& s) {
        s.counterpartyAssignments = next;
        s.savingAssignments = false;
    });
    // The desk is reloaded after success and failure alike, because even a failed save may have
    // changed some assignments.
    reloadDesk();
    m_prompts.showMessage(QStringLiteral("Atribuições da tabela \"") + table +
                          QStringLiteral("\" atualizadas."));
}

}  // namespace vk
