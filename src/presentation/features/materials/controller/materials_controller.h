#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "core/theme/material_scheme.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/materials/state/materials_screen_state.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class MaterialsScreenPrompts;
class OrdersController;
class SalesController;
class SalesLocalDataSource;

// The materials screen's logic: the catalogue and its search, the price tables with the
// selected table's prices laid over the list, the local price patches after a saved price and
// the assignment of a table to clients and suppliers. Only the newest catalogue load and the
// newest table load are applied.
class MaterialsController : public StateController<MaterialsScreenState> {
    Q_OBJECT
  public:
    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        SalesController* sales = nullptr;    // the desk, reloaded after changes
        OrdersController* orders = nullptr;  // the order list, reloaded after price changes
    };

    static constexpr int kCompactDialogWidth = 700;
    static constexpr int kNarrowWidth = 900;

    MaterialsController(SalesLocalDataSource& dataSource, MaterialsScreenPrompts& prompts, Services services,
                        QObject* parent = nullptr);

    // The price tables, then the catalogue, then the selected table's prices, each awaited.
    OwnedTask<void> start();

    // --- Catalogue ------------------------------------------------------------------------------
    OwnedTask<void> load();
    // load, then the desk's forced reload, then the order list; their failures are dropped.
    OwnedTask<void> reloadMaterialsFromServer();
    void applyFilter(const QString& text);
    // Puts newly saved prices into the lists and the selected table, without a reload.
    void patchLocalMaterialPrices(const MaterialItem& material, std::optional<double> purchasePrice,
                                  bool patchCatalogPurchase = true,
                                  std::optional<double> salePrice = std::nullopt);
    // The latest copy of the material in the catalogue (same id, else same code), else itself.
    MaterialItem resolveMaterialItem(const MaterialItem& material) const;
    void setPendingImage(const QString& previewKey, const QByteArray& bytes);
    void clearPendingImage(const QString& previewKey);
    // Drops the pending picture only while it is still these bytes (a newer pick keeps its own).
    void clearPendingImageIfSame(const QString& previewKey, const QByteArray& bytes);
    // Every copy of the material (same non-empty id, else same code and name) takes the status.
    void applyStatusChange(const MaterialItem& material, const QString& status);
    // Every material with the code leaves the lists; the active price map loses the code.
    void removeMaterialsWithCode(const QString& code);
    // The same material for a status change: same non-empty id, else same code and name.
    static bool sameMaterialForStatus(const MaterialItem& material, const MaterialItem& other);
    // The desk's forced reload, not awaited; its failure is logged and dropped.
    void reloadDesk();

    static MaterialItem materialWithPrices(const MaterialItem& material, std::optional<double> purchasePrice,
                                           std::optional<double> salePrice);
    // The materials whose name or code holds the trimmed text (all for a blank text), in order.
    static QList<MaterialItem> filterMaterials(const QList<MaterialItem>& all, const QString& text);
    static bool isCompactDialog(int windowWidth) { return windowWidth < kCompactDialogWidth; }
    static bool isNarrow(int windowWidth) { return windowWidth < kNarrowWidth; }
    // The dot of the card at a list position: eight scheme colours in turn, each 12 % towards
    // the surface colour.
    static QColor colorForIndex(const AppColorScheme& scheme, int position);
    // "id:" + id, else "code:" + code.
    static QString materialImagePreviewKey(const MaterialItem& material);

    // --- Price tables ---------------------------------------------------------------------------
    OwnedTask<void> loadPriceTables();
    void applyActivePriceMap();
    // Chooses a table of the selector; the list then shows its prices.
    void selectPriceTable(const QString& name);
    double purchasePriceFor(const MaterialItem& material) const;
    // The selected table when no name is given.
    bool isDefaultPriceTable(const std::optional<QString>& name = std::nullopt) const;
    QString priceTableTitle(const QDate& date) const;
    // A saved table: its items replace the old ones, it joins the selector when new and is
    // selected; its id and colour are kept when given.
    void applySavedPriceTable(const QString& name, const QList<PriceTableItem>& items,
                              std::optional<qint64> tableId, const std::optional<QColor>& color);
    void setPriceTableColor(const QString& name, const QColor& color);

    static QString materialPriceKey(const MaterialItem& material) {
        return material.id.isEmpty() ? material.code : material.id;
    }
    static bool isDefaultPriceTableName(const QString& name);
    static QString priceTableTitleFor(const QString& tableName, const QDate& date);
    static QHash<QString, double> activePriceMapFor(const QList<PriceTableItem>& items);
    static double purchasePriceIn(const QHash<QString, double>& prices, const MaterialItem& material);

    // --- Assignments ----------------------------------------------------------------------------
    // The server's assignments replace the ones held; when they cannot be read those stay and
    // the failure's sentence comes back.
    OwnedTask<std::optional<QString>> loadCounterpartyAssignments();
    // The clients as options; when they cannot be read the ones held stay and the failure's
    // sentence comes back.
    OwnedTask<std::optional<QString>> loadCounterpartyOptions();
    QString assignedTableForOption(const CounterpartyOption& option) const;
    bool isOptionAssignedToTable(const CounterpartyOption& option, const QString& tableName) const;
    // "Atribuir tabela": the right, the dialog of the selected table, the save and the desk reload.
    OwnedTask<void> openAssignTableDialog();

    static QString normalizeAssignmentKey(const QString& key) { return key.trimmed().toLower(); }
    static QString normalizeTableName(const QString& name) { return name.trimmed().toLower(); }
    static OrderedMap<QString> normalizeAssignments(const OrderedMap<QString>& raw);
    static QList<CounterpartyOption> optionsFromSummaries(const QList<ContactSummary>& summaries);
    static QString assignedTableIn(const OrderedMap<QString>& assignments, const CounterpartyOption& option);
    // Every option's table after "Salvar": ticked ones on the table, unticked ones that were on
    // it back to "Padrão", the others where they were.
    static OrderedMap<QString> assignmentsAfterSave(const QList<CounterpartyOption>& options,
                                                    const QSet<QString>& selection, const QString& tableName,
                                                    const OrderedMap<QString>& assignments);

    // The dialog's filter: the trimmed, lower-cased text in the label, in "cliente/fornecedor" or
    // in the code (never the id); a blank text shows every option.
    static bool optionMatchesFilter(const CounterpartyOption& option, const QString& text);

    bool canAssignTables() const;
    // Background work still running (desk reloads started without waiting).
    int pendingTasks() const { return m_pending; }

  private:
    SalesLocalDataSource& m_dataSource;
    MaterialsScreenPrompts& m_prompts;
    Services m_services;
    RequestTicket m_loads;
    RequestTicket m_tableLoads;
    int m_pending = 0;
};

}  // namespace vk
